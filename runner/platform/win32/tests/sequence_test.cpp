// The whole start-up and run over the Win32 host, with a console fake and COM recorded.
#include "runner/platform/win32/arguments.h"
#include "runner/platform/win32/standin_engine.h"
#include "runner/platform/win32/win32_host.h"

#include <gtest/gtest.h>

using namespace kestil::runner;
using Log = std::vector<std::string>;

namespace {

// With no parent console and no debugger, the console choice ends without opening one, so the
// engine's record holds no output resynchronisation in these tests.
class NoConsole : public ConsoleApi
{
public:
    bool attachToParent() override { return false; }
    bool debuggerPresent() override { return false; }
    bool allocate() override { return false; }
    void reopenStandardStreams() override {}
};

// Logs each step and then runs the real one, so COM is really initialised and real messages are
// pumped while the order stays checkable.
class RecordingHost : public Win32StartupHost
{
public:
    using Win32StartupHost::Win32StartupHost;
    Log log;

    void initialiseCom() override
    {
        log.push_back("com");
        Win32StartupHost::initialiseCom();
    }
    void uninitialiseCom() override
    {
        log.push_back("com released");
        Win32StartupHost::uninitialiseCom();
    }
    // The user closes the window as soon as the loop runs.
    int runMessageLoop() override
    {
        log.push_back("loop");
        // The window must already be open when the loop starts, since nothing after this point
        // creates it.
        const HWND window = FindWindowW(WindowClassRegistry::className(), L"KestilHub");
        EXPECT_NE(window, nullptr);
        // Posted, not sent, so the close is handled by the loop itself: WM_CLOSE destroys the
        // window, WM_DESTROY posts the quit message, and GetMessageW then returns 0.
        PostMessageW(window, WM_CLOSE, 0, 0);
        return Win32StartupHost::runMessageLoop();
    }
};

} // namespace

TEST(Win32Sequence, ClosingTheWindowEndsTheLoopAndTheProgramWithZero)
{
    NoConsole console;
    StandInEngine engine;
    RecordingHost host(console, engine);
    EXPECT_EQ(runKestilHub(host), 0);
    // COM is initialised before the loop and released after it.
    EXPECT_EQ(host.log, (Log{"com", "loop", "com released"}));

    // The created size depends on the window frame, so that entry is copied from the record and
    // only its prefix is checked. The other entries are fixed, including the order of the plugins
    // between the view and the release.
    Log expected = {"monitor dpi", engine.calls().at(1), "view window"};
    EXPECT_EQ(engine.calls().at(1).rfind("create ", 0), 0u);
    for (const char* plugin : {"file_selector", "mobile_backend_core", "secure_store",
                               "permission_handler", "url_launcher", "web_view"})
        expected.push_back(std::string("registrar ") + plugin);
    expected.push_back("release");
    EXPECT_EQ(engine.calls(), expected);

    EXPECT_EQ(engine.project().application, "data\\app.so");
    EXPECT_EQ(engine.project().assetFolder, "data\\assets");
    EXPECT_EQ(engine.project().entryArguments, ReadArguments());
    // The main window object is gone once runKestilHub returns, and the last one to go also
    // unregisters the class.
    EXPECT_EQ(Win32Window::liveWindowCount(), 0);
    EXPECT_FALSE(WindowClassRegistry::instance().registered());
}

TEST(Win32Sequence, AViewControllerWithoutAViewEndsWithOneBeforeTheLoop)
{
    NoConsole console;
    StandInEngine engine({.noView = true});
    RecordingHost host(console, engine);
    // Stderr is captured only around the run, so the text can be searched and shown if a check
    // fails.
    testing::internal::CaptureStderr();
    const int exitCode = runKestilHub(host);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 1);
    // No loop, and COM stays initialised.
    EXPECT_EQ(host.log, Log{"com"});
    EXPECT_NE(printed.find("the view controller has no view"), std::string::npos) << printed;
    // No plugins for an engine without a view; the controller is still released.
    EXPECT_EQ(engine.calls().back(), "release");
    // rfind with position 0 can match only at the start, so this counts the calls that begin with
    // "registrar".
    EXPECT_EQ(std::count_if(engine.calls().begin(), engine.calls().end(),
                            [](const std::string& c) { return c.rfind("registrar", 0) == 0; }),
              0);
    // The first check counts window objects, the second asks Windows for a window left behind by
    // the failed start.
    EXPECT_EQ(Win32Window::liveWindowCount(), 0);
    EXPECT_EQ(FindWindowW(WindowClassRegistry::className(), nullptr), nullptr);
}

// The built program itself: its window opens at its place, and closing it ends the program with 0.
TEST(Win32Program, KestilHubOpensItsWindowAndEndsWithZeroWhenClosed)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring program(path, length);
    program = program.substr(0, program.find_last_of(L"\\/") + 1) + L"KestilHub.exe";
    // The quotes keep a program path with spaces in one piece. CreateProcessW may write to the
    // command line, so it gets the string's own mutable buffer.
    std::wstring commandLine = L"\"" + program + L"\" a \"b c\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &startup, &process));
    HWND window = nullptr;
    // The window belongs to another process and appears at some later time, so this polls for up
    // to 200 x 25 ms, about 5 seconds.
    for (int i = 0; i < 200 && !window; ++i) {
        window = FindWindowW(WindowClassRegistry::className(), L"KestilHub");
        if (!window)
            Sleep(25);
    }
    ASSERT_NE(window, nullptr);
    RECT rect{};
    GetWindowRect(window, &rect);
    // These numbers hold at 96 dpi, where the scale factor is 1; at 120 dpi the same window would
    // be at 12, 12 and measure 1600x900.
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 10);
    EXPECT_EQ(rect.right - rect.left, 1280);
    EXPECT_EQ(rect.bottom - rect.top, 720);
    PostMessageW(window, WM_CLOSE, 0, 0);
    // The wait is bounded at 10 seconds, so a program that ignores the close fails the test
    // instead of hanging it.
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
    // Starts at a value other than 0, so a failed query cannot pass for a successful exit.
    DWORD exitCode = 99;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}
