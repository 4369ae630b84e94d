// The start-up core over fake hosts: portable, run natively and under wine.
#include "runner/core/engine_host.h"
#include "runner/core/startup.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace kestil::runner;

namespace {

using Log = std::vector<std::string>;

// Each case scales the 10,10 origin and the 1280x720 size. At 120 dpi the factor is 1.25, so 10
// becomes 12.5 and is cut to 12, while 1280 and 720 give exactly 1600 and 900. At 144 dpi the
// factor is 1.5, giving 15 and 1920x1080.
TEST(RunnerCore, ScaleByDpiTruncatesThePlacementOfEachDpi)
{
    struct Case
    {
        unsigned dpi;
        int x, y, width, height;
    };
    for (const Case& c : {Case{96, 10, 10, 1280, 720}, Case{120, 12, 12, 1600, 900},
                          Case{144, 15, 15, 1920, 1080}}) {
        // The divisor is a double on purpose: in integer arithmetic 120 / 96 would be 1 and the
        // scaling would vanish.
        const double factor = c.dpi / 96.0;
        EXPECT_EQ(ScaleByDpi(kWindowOrigin.x, factor), c.x) << c.dpi;
        EXPECT_EQ(ScaleByDpi(kWindowOrigin.y, factor), c.y) << c.dpi;
        EXPECT_EQ(ScaleByDpi(kWindowSize.width, factor), c.width) << c.dpi;
        EXPECT_EQ(ScaleByDpi(kWindowSize.height, factor), c.height) << c.dpi;
    }
    // The product is -12.5; rounding down would give -13.
    EXPECT_EQ(ScaleByDpi(-10, 1.25), -12); // toward zero, not down
}

// The separator is an argument, so both path styles can be checked on whichever platform runs the
// test. The arguments start out empty here; start-up fills them in from the host.
TEST(RunnerCore, TheEngineProjectNamesTheDataFolderWithThePlatformsSeparator)
{
    const EngineProject windows = makeEngineProject("data", '\\');
    EXPECT_EQ(windows.assetFolder, "data\\assets");
    EXPECT_EQ(windows.icuDataFile, "data\\icudtl.dat");
    EXPECT_EQ(windows.application, "data\\app.so");
    EXPECT_TRUE(windows.entryArguments.empty());
    EXPECT_EQ(makeEngineProject("data", '/').application, "data/app.so");
}

// Writes into the log of the host that made it, so window events and host steps share one
// sequence. It keeps a reference, so that log must outlive the window.
class FakeWindow : public MainWindow
{
public:
    FakeWindow(Log& log, bool opens) : _log(log), _opens(opens) {}
    // Logged so that the test can see where the window's end falls relative to the release of COM.
    ~FakeWindow() override { _log.push_back("window destroyed"); }
    bool Open(const std::string& title, Point origin, Size size) override
    {
        _log.push_back("open " + title + " " + std::to_string(origin.x) + "," +
                       std::to_string(origin.y) + " " + std::to_string(size.width) + "x" +
                       std::to_string(size.height));
        // False plays a window that could not be opened; the attempt is logged either way.
        return _opens;
    }
    void SetQuitWhenClosed(bool quit) override { _log.push_back(quit ? "quit on close" : "stay"); }

private:
    Log& _log;
    bool _opens;
};

// Each logged step appends its name, so the log is the order in which runKestilHub called the
// host. The two flags choose which step fails, and by default neither does.
class FakeStartupHost : public StartupHost
{
public:
    Log log;
    bool prepares = true;
    bool opens = true;
    // What createMainWindow was given, kept because the window itself is gone once runKestilHub
    // returns.
    EngineProject project;

    void attachConsole() override { log.push_back("console"); }
    void initialiseCom() override { log.push_back("com"); }
    char pathSeparator() const override { return '\\'; }
    std::vector<std::string> readArguments() override
    {
        log.push_back("arguments");
        // The second argument contains a space, which shows that arguments are passed on whole and
        // not split again.
        return {"a", "b c"};
    }
    bool prepare() override
    {
        log.push_back("prepare");
        return prepares;
    }
    std::unique_ptr<MainWindow> createMainWindow(EngineProject p) override
    {
        log.push_back("window");
        project = std::move(p);
        return std::make_unique<FakeWindow>(log, opens);
    }
    int runMessageLoop() override
    {
        log.push_back("loop");
        return 0;
    }
    void uninitialiseCom() override { log.push_back("com released"); }
};

// The whole log is compared, so a missing, extra or misplaced step fails the case. On the
// successful path COM is released before the window is destroyed, and a change that swaps the two
// will fail here. When preparation fails, the value of opens has no effect, as no window is made.
TEST(RunnerCore, StartUpRunsTheStepsInOrderAndEndsEachWayOut)
{
    struct Case
    {
        const char* name;
        bool prepares;
        bool opens;
        int exitCode;
        Log log;
    };
    const std::string open = "open KestilHub 10,10 1280x720";
    const Case cases[] = {
        {"runs",
         true,
         true,
         0,
         {"console", "com", "arguments", "prepare", "window", open, "quit on close", "loop",
          "com released", "window destroyed"}},
        // No loop, and COM stays initialised on the failure paths.
        {"window fails",
         true,
         false,
         1,
         {"console", "com", "arguments", "prepare", "window", open, "window destroyed"}},
        {"preparation fails", false, true, 1, {"console", "com", "arguments", "prepare"}},
    };
    for (const Case& c : cases) {
        FakeStartupHost host;
        host.prepares = c.prepares;
        host.opens = c.opens;
        EXPECT_EQ(runKestilHub(host), c.exitCode) << c.name;
        EXPECT_EQ(host.log, c.log) << c.name;
    }
    // A further run with the defaults checks what reached the window: the host's arguments, and a
    // library path built with the host's own backslash.
    FakeStartupHost host;
    runKestilHub(host);
    EXPECT_EQ(host.project.entryArguments, (std::vector<std::string>{"a", "b c"}));
    EXPECT_EQ(host.project.application, "data\\app.so");
}

} // namespace

// The plugin registrar of this fake engine: which plugin it was made for.
struct kestil::runner::PluginRegistrar
{
    std::string plugin;
};

namespace {

class FakeController : public ViewController
{
public:
    // Held by pointer so that the addresses handed out by registrarFor stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<PluginRegistrar>> registrars;
};

// Logs creation, registration and release. Clearing hasEngine makes creation return null, while a
// view of 0 is a controller that has no view to show.
class FakeEngine : public EngineHost
{
public:
    Log log;
    bool hasEngine = true;
    // Any non-zero value would do; the test expects startView to return exactly this one.
    NativeHandle view = 42;

    void resynchroniseOutput() override {}
    unsigned monitorDpi(NativeHandle) override { return 96; }
    std::unique_ptr<ViewController> createViewController(const EngineProject&, int width,
                                                         int height) override
    {
        // Logged before the failure check, so a failed creation still leaves its "create" entry.
        log.push_back("create " + std::to_string(width) + "x" + std::to_string(height));
        if (!hasEngine)
            return nullptr;
        return std::make_unique<FakeController>();
    }
    NativeHandle viewWindow(ViewController&) override { return view; }
    std::optional<std::intptr_t> topLevelWindowProc(ViewController&, NativeHandle, unsigned,
                                                    std::uintptr_t, std::intptr_t) override
    {
        return std::nullopt;
    }
    void reloadSystemFonts(ViewController&) override {}
    PluginRegistrar* registrarFor(ViewController& controller, std::string_view plugin) override
    {
        log.push_back("registrar " + std::string(plugin));
        // The cast holds because the controllers passed in here are FakeControllers, made by
        // createViewController or by the test itself.
        auto& registrars = static_cast<FakeController&>(controller).registrars;
        registrars.push_back(
            std::make_unique<PluginRegistrar>(PluginRegistrar{std::string(plugin)}));
        return registrars.back().get();
    }
    // Takes ownership, so the controller and its registrars are destroyed when the call ends.
    void release(std::unique_ptr<ViewController>) override { log.push_back("release"); }
};

// Filled by recordEntry, which has no object to write to. It outlives a single test block, so it
// must be cleared before each use.
Log entered;
void recordEntry(PluginRegistrar* registrar)
{
    entered.push_back(registrar->plugin);
}

// Three situations: a full start, a start that yields no view, and registration alone with the
// plugins' entries replaced.
TEST(RunnerCore, TheViewStartsOnlyWithEngineAndViewAndThenRegistersThePluginsInOrder)
{
    // The order is part of the expectation: these follow the "create" entry exactly as listed.
    const Log registrations = {"registrar file_selector", "registrar mobile_backend_core",
                               "registrar secure_store",  "registrar permission_handler",
                               "registrar url_launcher",  "registrar web_view"};
    const EngineProject project = makeEngineProject("data", '\\');
    {
        FakeEngine engine;
        std::unique_ptr<ViewController> controller;
        EXPECT_EQ(startView(engine, controller, project, 1264, 681, pluginTable()), 42u);
        Log expected = {"create 1264x681"};
        expected.insert(expected.end(), registrations.begin(), registrations.end());
        EXPECT_EQ(engine.log, expected);
        releaseView(engine, controller);
        releaseView(engine, controller); // once only
        EXPECT_EQ(engine.log.back(), "release");
        // One creation, six registrations and one release make eight entries; a second release
        // would make nine.
        EXPECT_EQ(engine.log.size(), expected.size() + 1);
    }
    for (const bool hasEngine : {false, true}) {
        // No engine, or an engine without a view: nothing registered, no view to host.
        FakeEngine engine;
        engine.hasEngine = hasEngine;
        // Zero in both rounds, so the second round has a controller but still no view. startView
        // returns 0 each time, and only the second round leaves a controller behind.
        engine.view = 0;
        std::unique_ptr<ViewController> controller;
        EXPECT_EQ(startView(engine, controller, project, 10, 10, pluginTable()), 0u);
        EXPECT_EQ(engine.log, Log{"create 10x10"});
        EXPECT_EQ(controller != nullptr, hasEngine); // released with the window, as any other
    }
    {
        // Each entry is handed the registrar made for its own plugin.
        FakeEngine engine;
        FakeController controller;
        PluginTable plugins = pluginTable();
        // Only the entries are replaced; names and order stay those of the real table, so the
        // recorded names show which registrar each call received.
        for (Plugin& plugin : plugins)
            plugin.entry = &recordEntry;
        entered.clear();
        registerPlugins(engine, controller, plugins);
        EXPECT_EQ(entered, (Log{"file_selector", "mobile_backend_core", "secure_store",
                                "permission_handler", "url_launcher", "web_view"}));
    }
}

} // namespace
