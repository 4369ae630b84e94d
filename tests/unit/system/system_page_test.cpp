/*
 * Checks how the system menu is built, enabled and acted on. The menu function turns an account
 * class and a lookup of offered functions into frames of entries; the page model turns the
 * connection status into enabled flags and sends activated entries to the navigator. The navigator
 * and the system object are process-wide, so a test that reads the route stack first resets it
 * with replaceAll. The logout test runs against a live login, the others on local state.
 */
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/system/system_page_model.h"
#include "tests/unit/system/live_system.h"

#include <QSignalSpy>

using namespace kestil;
using namespace kestil::test;

namespace {

// Keeps the nesting, so an entry that lands in the wrong frame fails the comparison even when the
// overall order is right.
QList<QStringList> namesOf(const QList<QList<SystemEntry>>& frames)
{
    QList<QStringList> names;
    for (const auto& frame : frames) {
        QStringList row;
        for (const SystemEntry& e : frame)
            row << e.name;
        names << row;
    }
    return names;
}

// Flattens the frames in menu order, so the result can be compared with one list; the frame
// borders are lost here.
QStringList enabledEntries(const SystemPageModel& page)
{
    QStringList names;
    for (const QVariant& frame : page.frames())
        for (const QVariant& row : frame.toList())
            if (row.toMap().value("enabled").toBool())
                names << row.toMap().value("name").toString();
    return names;
}

} // namespace

TEST(SystemMenu, EntriesFollowTheAccountClassAndTheOfferedFunctions)
{
    const QStringList all{"schedule", "interlock", "change_over", "iaq_mon", "history"};
    const QStringList common2{"lang", "passwd"};
    const QStringList logout{"logout"};
    struct Case
    {
        const char* label;
        QString accountClass;
        QStringList offered;
        QList<QStringList> expected;
    };
    // An offered key and its entry need not share a name: offering iaq_mon yields the entry
    // iaq_room_set. For Admin, dev_settings and user_admin appear even with nothing offered.
    const Case cases[] = {
        {"user sees the same whatever is offered",
         "User",
         all,
         {common2, {"term_cond", "ver_info"}, logout}},
        {"service is not admin", "Service", all, {common2, {"term_cond", "ver_info"}, logout}},
        {"the class compares exactly", "admin", all, {common2, {"term_cond", "ver_info"}, logout}},
        {"admin without functions",
         "Admin",
         {},
         {{"dev_settings", "user_admin"},
          common2,
          {"qr_code_gen", "term_cond", "ver_info"},
          logout}},
        {"admin with everything",
         "Admin",
         all,
         {{"schedule", "interlock", "change_over", "dev_settings", "user_admin", "iaq_room_set",
           "history"},
          common2,
          {"qr_code_gen", "term_cond", "ver_info"},
          logout}},
        {"admin with some",
         "Admin",
         {"interlock", "history"},
         {{"interlock", "dev_settings", "user_admin", "history"},
          common2,
          {"qr_code_gen", "term_cond", "ver_info"},
          logout}},
    };
    for (const Case& c : cases) {
        const auto frames =
            systemMenu([&](const QString& key) { return c.offered.contains(key); }, c.accountClass);
        EXPECT_EQ(namesOf(frames), c.expected) << c.label;
    }
    // Each entry opens its page; only logout opens none.
    const auto frames = systemMenu([](const QString&) { return true; }, "Admin");
    // With everything offered, the first frame is schedule, interlock, change_over, dev_settings,
    // user_admin and so on, so index 4 is user_admin; frame 3 is the logout frame.
    EXPECT_EQ(frames[0][0].page, "SchedulePage");
    EXPECT_EQ(frames[0][4].page, "UserAdminPage");
    EXPECT_EQ(frames[0][4].icon, "assets/icons/user_administration.svg");
    EXPECT_EQ(frames[3][0].page, "");
}

TEST(SystemMenu, TheConnectionDecidesWhichEntriesAct)
{
    KestilController* controller =
        makeCurrentController("Admin", Json{{"schedule", true}, {"history", true}});
    ASSERT_NE(controller, nullptr);
    controller->loginStatusProvider()->set("login");
    SystemPageModel page;
    page.watchConnectionStatus();
    // Created after watchConnectionStatus, so signals from the initial set-up are not counted.
    QSignalSpy rebuilt(&page, &SystemPageModel::framesChanged);
    Navigator::instance().replaceAll("MainPage");

    controller->loginStatusProvider()->set("waiting");
    EXPECT_TRUE(page.disconnected());
    EXPECT_GE(rebuilt.size(), 1);
    EXPECT_EQ(enabledEntries(page),
              (QStringList{"lang", "qr_code_gen", "term_cond", "ver_info", "logout"}));
    // Both entries are disabled while waiting, so activating them must leave the route stack as it
    // was.
    page.activate("schedule");
    page.activate("passwd");
    EXPECT_EQ(Navigator::instance().routes(), QStringList{"MainPage"});
    page.activate("ver_info");
    EXPECT_EQ(Navigator::instance().currentRoute(), "VersionInfoPage");

    controller->loginStatusProvider()->set("login");
    // Two offered functions, schedule and history, join dev_settings, user_admin, lang, passwd,
    // qr_code_gen, term_cond, ver_info and logout: ten entries.
    EXPECT_EQ(enabledEntries(page).size(), 10);
    page.activate("schedule");
    EXPECT_EQ(Navigator::instance().currentRoute(), "SchedulePage");
}

TEST(SystemMenu, ClockShowsTheControllersTimeInTheSavedLanguage)
{
    const QDateTime at(QDate(2026, 12, 13), QTime(14, 5, 42));
    // The seconds are dropped, not rounded: 14:05:42 gives 14:05.
    EXPECT_EQ(systemClockText(at, "en_GB"), "13 Dec 2026 14:05");
    // The date follows the language, the time stays 24-hour.
    EXPECT_TRUE(systemClockText(at, "ja").endsWith(" 14:05"));
    EXPECT_TRUE(systemClockText(at, "ja").contains(QString::fromUtf8("2026年12月13日")));

    loadShellCore();
    SystemPageModel page;
    page.watchConnectionStatus();
    ksys().dateTimeInfo()->set(QVariantMap{{"date", "2026-01-02"}, {"time", "09:07:00"}});
    QCoreApplication::processEvents();
    // Compares the end alone, because the date in front depends on the saved language.
    EXPECT_TRUE(page.clockText().endsWith("09:07")) << page.clockText().toStdString();
}

TEST(SystemMenu, LogoutLeavesTheLoginPageAloneAndEndsTheLogin)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    Navigator::instance().replaceAll("MainPage");
    Navigator::instance().push("VersionInfoPage");
    SystemPageModel page;
    page.watchConnectionStatus();
    page.activate("logout");
    // Logout replaces the whole stack: neither MainPage nor VersionInfoPage remains below
    // LoginPage to go back to.
    EXPECT_EQ(Navigator::instance().routes(), QStringList{"LoginPage"});
    EXPECT_EQ(live.controller->loginStatus(), "logout");
    EXPECT_EQ(live.fixture.host.logoutReason, "");
}
