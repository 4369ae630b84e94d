// The Linux host: the app library's entries as the engine, the window, and the way out when the
// app library cannot be loaded.
#include "KestilLib/kestil_app_info.h"
#include "KestilLib/kestil_websocket.h"
#include "runner/platform/linux/linux_host.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kestil::runner;

namespace {

// Takes the place of the app library's start and shutdown functions. These are plain functions
// without an object, so what they record is static and carries over between rounds; the test
// resets the result and the shutdown count itself.
struct Entries
{
    static inline int result = 0;
    static inline QQuickWindow* window = nullptr;
    static inline std::vector<std::string> arguments;
    static inline int shutdowns = 0;

    static int appMain(QQuickWindow* w, int argc, const char* const* argv)
    {
        window = w;
        // Copies the strings, so the check does not depend on argv outliving the call.
        arguments.assign(argv, argv + argc);
        return result;
    }
    static void appShutdown() { ++shutdowns; }
};

} // namespace

// A result of 0 means the app started. With 1, Open returns false and the window stays hidden, yet
// the app is still shut down exactly once.
TEST(LinuxHost, TheAppStartsInTheWindowWhichShowsOnlyThenAndIsReleasedEitherWay)
{
    for (const int result : {0, 1}) {
        Entries::result = result;
        Entries::shutdowns = 0;
        // Declared outside the inner scope, so the engine is still there when the window is
        // destroyed.
        AppLibraryEngine engine(&Entries::appMain, &Entries::appShutdown);
        EngineProject project = makeEngineProject(kDataFolder, '/');
        project.entryArguments = {"a", "b c"};
        {
            // The inner scope ends the window's life: the shutdown count is 0 inside it and 1 just
            // after.
            QuickMainWindow window(engine, project);
            EXPECT_EQ(window.Open(kWindowTitle, kWindowOrigin, kWindowSize), result == 0);
            EXPECT_EQ(Entries::window, &window.window());
            EXPECT_EQ(Entries::arguments, project.entryArguments);
            EXPECT_EQ(window.window().title(), QStringLiteral("KestilHub"));
            EXPECT_EQ(window.window().geometry(), QRect(10, 10, 1280, 720));
            EXPECT_EQ(window.window().isVisible(), result == 0);
            EXPECT_EQ(Entries::shutdowns, 0);
        }
        EXPECT_EQ(Entries::shutdowns, 1) << result;
    }
}

TEST(LinuxHost, ArgumentsAfterTheProgramAreForwardedAsUtf8)
{
    char program[] = "KestilHub";
    char a[] = "a";
    char bc[] = "b c";
    char umlaut[] = "\xc3\xbc";
    // As in main, the list ends with a null that argc does not count: four strings, of which the
    // first, the program name, is dropped.
    char* argv[] = {program, a, bc, umlaut, nullptr};
    int argc = 4;
    LinuxStartupHost host(argc, argv);
    EXPECT_EQ(host.readArguments(), (std::vector<std::string>{"a", "b c", "\xc3\xbc"}));
}

TEST(LinuxHost, WithoutItsAppLibraryTheProgramEndsWithOneBeforeAnyWindow)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // A program folder without data/app.so, and a link that leads nowhere.
    const QString self = scratch.filePath(QStringLiteral("self"));
    ASSERT_TRUE(QFile::link(scratch.filePath(QStringLiteral("KestilHub")), self));
    for (const QString& link : {self, scratch.filePath(QStringLiteral("gone"))}) {
        char program[] = "KestilHub";
        char* argv[] = {program, nullptr};
        int argc = 1;
        // Needs a name of its own, because the host is given a pointer into its bytes.
        const QByteArray selfLink = QFile::encodeName(link);
        LinuxStartupHost host(argc, argv, selfLink.constData());
        EXPECT_EQ(runKestilHub(host), 1) << link.toStdString();
        // Counts the windows of the whole process, so one left over from an earlier test would
        // fail this too.
        EXPECT_EQ(QGuiApplication::topLevelWindows().size(), 0);
    }
}

TEST(LinuxHost, TheVersionTheAppTellsTheControllerIsTheProducts)
{
    // The Windows program's version resource says the same (its test reads it back).
    EXPECT_EQ(kestil::KestilAppInfo::appVersion(), QStringLiteral(KESTIL_VERSION_TEXT));
    EXPECT_STREQ(kestil::kAppVersion, KESTIL_VERSION_TEXT);
}
