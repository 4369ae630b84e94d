#include "KestilLib/kestil_clock.h"
#include "KestilLib/kestil_startup.h"
#include "KestilWidget/automation/schedule_page_model.h"
#include "KestilWidget/home/dashboard_page_model.h"
#include "KestilWidget/home/group_page_model.h"
#include "KestilWidget/reports/history_page_model.h"
#include "KestilWidget/reports/report_page_model.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/kestil_screen.h"
#include "KestilWidget/shell/main_page_model.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"
#include "KestilWidget/shell/ui_host.h"
#include "KestilWidget/system/system_page_model.h"
#include "tests/support/config_guard.h"
#include "tests/support/expect_critical.h"
#include "tests/support/run_task.h"
#include "tests/unit/shell/shell_env.h"

#include <QCoroTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

// A UI host that answers dialogs from a script and remembers what it was asked.
class FakeUiHost : public UiHost
{
public:
    FakeUiHost() : UiHost(nullptr) { UiHost::install(this); }
    ~FakeUiHost() override { UiHost::install(nullptr); }
    QCoro::Task<QVariant> showDialog(DialogSpec spec, const QObject*) override
    {
        dialogs.push_back(spec);
        co_return answer;
    }
    std::vector<DialogSpec> dialogs;
    QVariant answer;
};

QStringList namesOf(const QList<MainTab>& tabs)
{
    QStringList names;
    for (const MainTab& t : tabs)
        names << t.name;
    return names;
}

} // namespace

TEST(MainTabs, FollowTheOfferedFunctionsAndTheAccountClass)
{
    struct Case
    {
        QStringList offered;
        QString accountClass;
        QStringList tabs;
        QStringList asked; // in order, "class" for the account class
    };
    const QStringList allReports{"err_report", "op_report",   "trend_graph", "energy_graph",
                                 "ppd",        "ppd_billing", "rt_energy"};
    const Case cases[] = {
        {{}, "User", {"home", "sys"}, {"group", "scene", "class"}},
        {{"group", "scene", "err_report"},
         "User",
         {"home", "group", "scene", "sys"},
         {"group", "scene", "class"}},
        {{"group", "scene", "op_report"},
         "Admin",
         {"home", "group", "scene", "report", "sys"},
         QStringList{"group", "scene", "class", "err_report", "op_report"}},
        {{"rt_energy"},
         "Admin",
         {"home", "report", "sys"},
         QStringList{"group", "scene", "class"} + allReports},
        {{"scene", "rt_energy"},
         "Admin",
         {"home", "scene", "report", "sys"},
         QStringList{"group", "scene", "class"} + allReports},
        {{"group"},
         "Admin",
         {"home", "group", "sys"},
         QStringList{"group", "scene", "class"} + allReports},
        {{"err_report", "ppd"}, "Service", {"home", "sys"}, {"group", "scene", "class"}},
    };
    for (const Case& c : cases) {
        QStringList asked;
        const auto tabs = mainTabs(
            [&](const QString& key) {
                asked << key;
                return c.offered.contains(key);
            },
            [&] {
                asked << "class";
                return c.accountClass;
            });
        EXPECT_EQ(namesOf(tabs), c.tabs) << c.offered.join(',').toStdString();
        EXPECT_EQ(asked, c.asked) << c.offered.join(',').toStdString();
    }
}

TEST(MainTabs, EachTabHasItsIconsAndPage)
{
    const auto tabs =
        mainTabs([](const QString&) { return true; }, [] { return QStringLiteral("Admin"); });
    ASSERT_EQ(tabs.size(), 5);
    EXPECT_EQ(tabs[0].icon, "assets/icons/tab_homepage_default.svg");
    EXPECT_EQ(tabs[0].activeIcon, "assets/icons/tab_homepage_active.svg");
    EXPECT_EQ(tabs[3].icon, "assets/icons/tab_report_default.svg");
    EXPECT_EQ(tabs[4].activeIcon, "assets/icons/tab_setting_active.svg");
    QStringList pages;
    for (const MainTab& t : tabs)
        pages << t.pageType;
    EXPECT_EQ(pages,
              (QStringList{"DashboardPage", "GroupPage", "ScenePage", "ReportPage", "SystemPage"}));
}

TEST(MainPageObject, MakesEachTabPageOnceWhenFirstShownAndWritesOnlyANewIndex)
{
    makeCurrentController("Admin", Json{{"group", true}, {"scene", false}, {"rt_energy", true}});
    std::unique_ptr<QObject> object(createQml("import Kestil.Shell\nMainPageModel {}"));
    auto* page = qobject_cast<MainPageModel*>(object.get());
    ASSERT_NE(page, nullptr);
    const QVariantList tabs = page->tabs();
    ASSERT_EQ(tabs.size(), 4);
    EXPECT_TRUE(page->refusesBack());
    // Only the tab shown is made with the page; another when it is first asked for.
    EXPECT_EQ(page->findChildren<DashboardPageModel*>().size(), 1);
    EXPECT_TRUE(page->findChildren<GroupPageModel*>().isEmpty());
    EXPECT_TRUE(page->findChildren<SystemPageModel*>().isEmpty());
    EXPECT_NE(qobject_cast<DashboardPageModel*>(page->contentsPage(0)), nullptr);
    QObject* const groups = page->contentsPage(1);
    EXPECT_NE(qobject_cast<GroupPageModel*>(groups), nullptr);
    EXPECT_NE(qobject_cast<ReportPageModel*>(page->contentsPage(2)), nullptr);
    EXPECT_NE(qobject_cast<SystemPageModel*>(page->contentsPage(3)), nullptr);
    EXPECT_EQ(page->contentsPage(4), nullptr);
    // The dashboard registered its favourites tab index.
    ASSERT_NE(ksys().getProvider("favorite"), nullptr);
    EXPECT_EQ(ksys().getProvider("favorite")->value().toInt(), 0);

    QSignalSpy writes(page->tabIndex(), &StateProvider::valueChanged);
    page->select(0); // the tab already shown
    EXPECT_EQ(writes.size(), 0);
    page->select(2);
    EXPECT_EQ(writes.size(), 1);
    EXPECT_EQ(page->currentIndex(), 2);
    page->select(9); // no such tab
    EXPECT_EQ(page->currentIndex(), 2);
    // The pages stay the same objects while the page lives.
    EXPECT_EQ(page->contentsPage(1), groups);
    EXPECT_EQ(page->findChildren<GroupPageModel*>().size(), 1);
}

TEST(MainPageObject, AUserWithoutGroupsOrScenesGetsHomeAndSystem)
{
    makeCurrentController("User", Json{{"group", false}, {"err_report", true}});
    std::unique_ptr<QObject> object(createQml("import Kestil.Shell\nMainPageModel {}"));
    auto* page = qobject_cast<MainPageModel*>(object.get());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->tabs().size(), 2);
    EXPECT_EQ(page->tabs().at(0).toMap().value("name"), "home");
    EXPECT_EQ(page->tabs().at(1).toMap().value("name"), "sys");
}

// Each login, the app's own after a lost link too, works the tabs out from the account's
// functions then: a tab that stays keeps its page, and the one shown stays shown while offered.
TEST(MainPageObject, EachLoginWorksTheTabsOutAnew)
{
    KestilController* controller =
        makeCurrentController("Admin", Json{{"group", true}, {"scene", true}, {"rt_energy", true}});
    std::unique_ptr<QObject> object(createQml("import Kestil.Shell\nMainPageModel {}"));
    auto* page = qobject_cast<MainPageModel*>(object.get());
    ASSERT_NE(page, nullptr);
    const auto names = [page] {
        QStringList found;
        for (const QVariant& tab : page->tabs())
            found << tab.toMap().value("name").toString();
        return found;
    };
    const auto login = [controller](const char* accountClass, const Json& functions) {
        controller->api()->setAccountInfo(
            Json{{"class", accountClass}, {"id", "u1"}, {"functions", functions}});
        controller->loginStatusProvider()->set("waiting");
        controller->loginStatusProvider()->set("login");
    };
    ASSERT_EQ(names(), (QStringList{"home", "group", "scene", "report", "sys"}));
    QObject* const groups = page->contentsPage(1);
    const QPointer<QObject> scenes = page->contentsPage(2);
    ASSERT_TRUE(groups && scenes);
    page->select(2);
    QSignalSpy remade(page, &MainPageModel::tabsChanged);
    QSignalSpy moved(page, &MainPageModel::currentIndexChanged);

    // The same functions: nothing is made again.
    login("Admin", Json{{"group", true}, {"scene", true}, {"rt_energy", true}});
    EXPECT_EQ(remade.size(), 0);
    EXPECT_EQ(moved.size(), 0);
    EXPECT_EQ(page->currentIndex(), 2);

    struct Step
    {
        const char* name;
        // The tab shown before the login.
        const char* shownBefore;
        const char* accountClass;
        Json functions;
        QStringList tabs;
        const char* shownAfter;
    };
    const Step steps[] = {
        // The scene tab shown goes: home is shown, and the scene page goes with its tab.
        {"scenes withdrawn",
         "scene",
         "Admin",
         Json{{"group", true}, {"rt_energy", true}},
         {"home", "group", "report", "sys"},
         "home"},
        {"scenes offered again",
         "home",
         "Admin",
         Json{{"group", true}, {"scene", true}, {"rt_energy", true}},
         {"home", "group", "scene", "report", "sys"},
         "home"},
        // The tab shown stays shown where it now stands.
        {"a User account",
         "sys",
         "User",
         Json{{"scene", true}, {"group", true}, {"rt_energy", true}},
         {"home", "group", "scene", "sys"},
         "sys"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        page->select(int(names().indexOf(step.shownBefore)));
        ASSERT_EQ(names().value(page->currentIndex()), step.shownBefore);
        login(step.accountClass, step.functions);
        EXPECT_EQ(names(), step.tabs);
        EXPECT_EQ(names().value(page->currentIndex()), step.shownAfter);
        EXPECT_EQ(page->contentsPage(int(names().indexOf("group"))), groups);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(scenes.isNull());
}

// ---- Waiting overlay

TEST(WaitingOverlay, TwoShowsAndOneCloseLeaveNothingOpen)
{
    UiHost host(nullptr);
    UiHost::install(&host);
    KestilScreen page, other;
    page.showWaitingScreen();
    page.showWaitingScreen();
    EXPECT_TRUE(host.waitingVisible());
    EXPECT_TRUE(page.waiting());
    page.closeWaitingScreen();
    EXPECT_FALSE(host.waitingVisible());
    EXPECT_FALSE(page.waiting());

    // A page closes only its own overlay.
    other.showWaitingScreen();
    page.closeWaitingScreen();
    EXPECT_TRUE(host.waitingVisible());
    other.closeWaitingScreen();
    EXPECT_FALSE(host.waitingVisible());
    UiHost::install(nullptr);
}

TEST(WaitingOverlay, ClosesWhenThePageGoesAway)
{
    UiHost host(nullptr);
    UiHost::install(&host);
    auto page = std::make_unique<KestilScreen>();
    page->showWaitingScreen();
    EXPECT_TRUE(host.waitingVisible());
    page.reset();
    EXPECT_FALSE(host.waitingVisible());
    UiHost::install(nullptr);
}

namespace {

// The root view in small: a page stack and the host's view over it, in a window of its own.
const char* const kStackWithHost = R"qml(
import QtQuick
import QtQuick.Controls
import Kestil.Shell
Window {
    id: window
    width: 400
    height: 300
    property alias hostView: hostView
    // The host this engine's views carry out.
    property QtObject viewedHost: UiHost
    function openPage() {
        return pages.push(page, {}, StackView.Immediate)
    }
    function closePage() {
        pages.pop(StackView.Immediate)
    }
    StackView {
        id: pages
        anchors.fill: parent
    }
    UiHostView {
        id: hostView
        anchors.fill: parent
        pages: pages
    }
    Component {
        id: page
        FocusScope {
            property alias field: field
            TextInput { id: field; width: 100; height: 20 }
        }
    }
}
)qml";

} // namespace

// The waiting overlay keeps the keys off the page while it waits, then gives them back to the
// field that had them; to the page now on top when that field's page left under it, or when a
// page was pushed over it as the wait began (a page whose first load waits).
TEST(WaitingOverlay, GivesTheKeysToThePageOnTopWhenThePageUnderItLeft)
{
    const QSGRendererInterface::GraphicsApi api = QQuickWindow::graphicsApi();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    enum class Meanwhile
    {
        Nothing,
        Popped,
        Pushed
    };
    for (const Meanwhile meanwhile : {Meanwhile::Nothing, Meanwhile::Popped, Meanwhile::Pushed}) {
        SCOPED_TRACE(int(meanwhile));
        Navigator& nav = Navigator::instance();
        std::unique_ptr<QObject> made(createQml(QString::fromLatin1(kStackWithHost)));
        auto* window = qobject_cast<QQuickWindow*>(made.get());
        ASSERT_NE(window, nullptr);
        auto* host = qobject_cast<UiHost*>(window->property("viewedHost").value<QObject*>());
        ASSERT_NE(host, nullptr);
        UiHost::install(host);
        window->show();
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        auto openPage = [&] {
            QVariant page;
            QMetaObject::invokeMethod(window, "openPage", Q_RETURN_ARG(QVariant, page));
            return qvariant_cast<QQuickItem*>(page);
        };
        nav.replaceAll(Routes::mainPage);
        QQuickItem* under = openPage();
        nav.push(Routes::sceneEditPage);
        QQuickItem* top = meanwhile == Meanwhile::Pushed ? nullptr : openPage();
        QQuickItem* field = (top ? top : under)->property("field").value<QQuickItem*>();
        field->forceActiveFocus();
        ASSERT_EQ(window->activeFocusItem(), field);

        KestilScreen waiting;
        auto* overlay =
            window->property("hostView").value<QObject*>()->findChild<QObject*>("waitingOverlay");
        ASSERT_NE(overlay, nullptr);
        waiting.showWaitingScreen();
        ASSERT_TRUE(waitUntil([&] { return overlay->property("opened").toBool(); }));
        EXPECT_NE(window->activeFocusItem(), field);
        if (meanwhile == Meanwhile::Popped) {
            nav.pop();
            QMetaObject::invokeMethod(window, "closePage");
        }
        if (meanwhile == Meanwhile::Pushed)
            top = openPage();
        ASSERT_NE(top, nullptr);
        waiting.closeWaitingScreen();
        // Gone at once: nothing unseen stays over the page to take a tap.
        EXPECT_FALSE(overlay->property("visible").toBool());
        QQuickItem* expected = meanwhile == Meanwhile::Nothing  ? field
                               : meanwhile == Meanwhile::Popped ? under
                                                                : top;
        EXPECT_TRUE(waitUntil([&] { return window->activeFocusItem() == expected; }, 2s))
            << (window->activeFocusItem() ? window->activeFocusItem()->metaObject()->className()
                                          : "nothing");
    }
    UiHost::install(nullptr);
    QQuickWindow::setGraphicsApi(api);
}

namespace {
QCoro::Task<int> answerLater(int value)
{
    co_await QCoro::sleepFor(5ms);
    co_return value;
}
QCoro::Task<int> timeOutLater()
{
    co_await QCoro::sleepFor(5ms);
    throw ReplyTimeoutError("no reply");
}
QCoro::Task<int> failLater()
{
    co_await QCoro::sleepFor(5ms);
    throw std::logic_error("broken");
}
// Awaits a page's run as a page coroutine does; true when it ended in OpenerGone.
QCoro::Task<bool> endsInOpenerGone(QCoro::Task<void> running)
{
    try {
        co_await std::move(running);
    } catch (const OpenerGone&) {
        co_return true;
    }
    co_return false;
}
} // namespace

TEST(PageRunner, ClosesTheOverlayOnEveryOutcomeAndHandsOverOnlyResultOrTimeout)
{
    UiHost host(nullptr);
    UiHost::install(&host);
    QStringList bugs;
    KestilScreen::setUnexpectedErrorHook([&](const QString& error) { bugs << error; });
    struct Case
    {
        const char* name;
        std::function<QCoro::Task<int>()> task;
        bool pageGoes;
        std::vector<std::optional<int>> handed; // what the handler received
        bool bug;
    };
    const std::vector<Case> cases{
        {"result", [] { return answerLater(7); }, false, {7}, false},
        {"reply timeout", timeOutLater, false, {std::nullopt}, false},
        {"any other error is a bug", failLater, false, {}, true},
        {"page goes while it waits", [] { return answerLater(1); }, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bugs.clear();
        // The bug case prints a critical on purpose.
        ExpectCriticals criticals;
        auto page = std::make_unique<KestilScreen>();
        QSignalSpy visibility(&host, &UiHost::waitingVisibleChanged);
        std::vector<std::optional<int>> handed;
        bool overlayWhenHanded = false;
        auto running = page->run(c.task(),
                                 [&](std::optional<int> outcome) {
                                     overlayWhenHanded = host.waitingVisible();
                                     handed.push_back(outcome);
                                 },
                                 {.waiting = true});
        EXPECT_TRUE(host.waitingVisible()); // open while the task runs
        if (c.pageGoes)
            page.reset();
        // A page gone under its task ends the run in OpenerGone: whoever awaits it in that page
        // unwinds instead of going on.
        EXPECT_EQ(runTask(endsInOpenerGone(std::move(running))), std::optional<bool>(c.pageGoes));
        EXPECT_FALSE(host.waitingVisible());
        EXPECT_EQ(visibility.size(), 2);
        EXPECT_FALSE(overlayWhenHanded); // closed before the page hears the outcome
        EXPECT_EQ(handed, c.handed);
        EXPECT_EQ(bugs.size(), c.bug ? 1 : 0);
        if (c.bug) {
            EXPECT_TRUE(bugs.value(0).contains("broken")) << bugs.value(0).toStdString();
        }
        EXPECT_EQ(criticals.messages().size(), c.bug ? 1 : 0);
        if (page) {
            EXPECT_FALSE(page->waiting());
        }
    }
    // Without the overlay nothing opens; a task of void hands over whether it ended in time.
    KestilScreen page;
    std::vector<bool> done;
    runTask(page.run([]() -> QCoro::Task<void> { co_return; }(),
                     [&](bool inTime) { done.push_back(inTime); }));
    EXPECT_EQ(done, std::vector<bool>{true});
    EXPECT_FALSE(host.waitingVisible());
    KestilScreen::setUnexpectedErrorHook(
        [](const QString& error) { ADD_FAILURE() << "page task failed: " << error.toStdString(); });
    UiHost::install(nullptr);
}

// Two reads of one page at once (a period changed twice): the overlay stays until the later
// one has its answer too.
TEST(PageRunner, TheOverlayStaysWhileAnyOfThePagesRunsWaits)
{
    UiHost host(nullptr);
    UiHost::install(&host);
    KestilScreen page;
    std::vector<int> handed;
    auto first = page.run(answerLater(1), [&](std::optional<int> v) { handed.push_back(*v); },
                          {.waiting = true});
    auto second = page.run(
        []() -> QCoro::Task<int> {
            co_await QCoro::sleepFor(200ms);
            co_return 2;
        }(),
        [&](std::optional<int> v) { handed.push_back(*v); }, {.waiting = true});
    runTask(std::move(first));
    EXPECT_EQ(handed, std::vector<int>{1});
    EXPECT_TRUE(host.waitingVisible());
    EXPECT_TRUE(page.waiting());
    runTask(std::move(second));
    EXPECT_EQ(handed, (std::vector<int>{1, 2}));
    EXPECT_FALSE(host.waitingVisible());
    EXPECT_FALSE(page.waiting());
    UiHost::install(nullptr);
}

TEST(PageRunner, AHostGoneUnderItsDialogEndsThePageTaskUnheard)
{
    auto host = std::make_unique<UiHost>(nullptr);
    UiHost::install(host.get());
    KestilScreen page;
    bool handed = false;
    page.run(ConfDialog::deleteConfirm(nullptr), [&](auto) { handed = true; }, {.waiting = true});
    EXPECT_TRUE(page.waiting());
    host.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(handed);         // no handler, and no bug reported (a critical fails the test)
    EXPECT_FALSE(page.waiting()); // the overlay's guard went with the task
}

// A page leaves only once the navigator closed it or it went off the stack otherwise: a page the
// navigator keeps (the bottom one, one it was never told of) stays usable. A page that went takes
// its overlay with it at once, and the answer of a read it waited on is dropped.
TEST(PageBase, LeavesOnlyWhenItIsOffTheStack)
{
    UiHost host(nullptr);
    UiHost::install(&host);
    Navigator& nav = Navigator::instance();
    struct Case
    {
        const char* what;
        // Who closes: "main" (the bottom page), "editor" (with the report over it), "stray"
        // (never attached), or "pop" (the report is popped by the back keys).
        const char* closer;
        bool mainLeaves, editorLeaves, reportLeaves;
    };
    const Case cases[] = {
        {"the bottom page is kept", "main", false, false, false},
        {"a page never attached", "stray", false, false, false},
        {"a page with one over it", "editor", false, true, true},
        {"a page popped", "pop", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KestilScreen main, editor, report, stray;
        nav.replaceAll(Routes::mainPage);
        nav.attach(nav.entryToken(), &main);
        nav.push(Routes::sceneEditPage);
        nav.attach(nav.entryToken(), &editor);
        nav.push(Routes::historyPage);
        nav.attach(nav.entryToken(), &report);
        QSignalSpy mainBusy(&main, &KestilScreen::busyChanged);
        // The report's read waits under the overlay.
        std::optional<int> handed;
        auto reading =
            report.run(answerLater(5), [&](std::optional<int> answer) { handed = answer; },
                       {.waiting = true, .leavable = true});
        EXPECT_TRUE(host.mayLeave(&report));

        const QString closer = QLatin1String(c.closer);
        if (closer == "pop")
            nav.pop();
        else
            (closer == "main" ? main : closer == "editor" ? editor : stray).closeOwnPage();
        EXPECT_EQ(main.busy(), c.mainLeaves);
        EXPECT_EQ(mainBusy.size(), 0);
        EXPECT_EQ(editor.leaving(), c.editorLeaves);
        EXPECT_EQ(report.leaving(), c.reportLeaves);
        EXPECT_EQ(host.waitingVisible(), !c.reportLeaves);
        EXPECT_EQ(runTask(endsInOpenerGone(std::move(reading))),
                  std::optional<bool>(c.reportLeaves));
        EXPECT_EQ(handed, c.reportLeaves ? std::nullopt : std::optional<int>(5));
        EXPECT_FALSE(host.waitingVisible());
    }
    nav.replaceAll(Routes::mainPage);
    UiHost::install(nullptr);
}

// The back keys may leave a page under the overlay only while every wait is a read, and only the
// page that waits on one.
TEST(WaitingOverlay, MayBeLeftOnlyWhileItHoldsNothingButReads)
{
    UiHost host(nullptr);
    KestilScreen reader, editor;
    EXPECT_FALSE(host.mayLeave(&reader));
    host.openWaiting(&reader);
    EXPECT_FALSE(host.mayLeave(&reader));
    QSignalSpy changes(&host, &UiHost::waitingVisibleChanged);
    host.setWaitingLeavable(&reader);
    EXPECT_TRUE(host.mayLeave(&reader));
    EXPECT_TRUE(host.waitingLeavable());
    EXPECT_FALSE(host.mayLeave(&editor));
    host.openWaiting(&editor);
    EXPECT_FALSE(host.mayLeave(&reader));
    EXPECT_FALSE(host.waitingLeavable());
    host.closeWaiting(&editor);
    EXPECT_TRUE(host.mayLeave(&reader));
    EXPECT_EQ(changes.size(), 3);
    host.closeWaiting(&reader);
    // A later wait of the same page is no read unless it says so.
    host.openWaiting(&reader);
    EXPECT_FALSE(host.mayLeave(&reader));
    host.closeWaiting(&reader);
}

// ---- Navigator

TEST(Navigator, CarriesOutPushReplaceAndPopUntil)
{
    Navigator nav(nullptr);
    QSignalSpy pushes(&nav, &Navigator::pushRequested);
    QSignalSpy replaces(&nav, &Navigator::replaceRequested);
    QSignalSpy pops(&nav, &Navigator::popRequested);

    nav.replaceAll(Routes::startPage);
    nav.replace(Routes::loginPage, {{"from", "start"}});
    EXPECT_EQ(nav.routes(), QStringList{"LoginPage"});
    EXPECT_EQ(nav.currentArgs().value("from"), "start");
    nav.push(Routes::termsConditionPage);
    nav.push(Routes::qrScanPage);
    nav.push(Routes::historyPage);
    EXPECT_EQ(pushes.size(), 3);
    EXPECT_EQ(replaces.size(), 1);
    EXPECT_EQ(nav.currentRoute(), "HistoryPage");

    nav.popUntil(Routes::termsConditionPage);
    EXPECT_EQ(nav.routes(), (QStringList{"LoginPage", "TermsConditionPage"}));
    ASSERT_EQ(pops.size(), 1);
    EXPECT_EQ(pops.at(0).at(0).toInt(), 2);

    nav.popUntil(Routes::termsConditionPage); // already on top
    EXPECT_EQ(pops.size(), 1);
    nav.push(Routes::versionInfoPage);
    nav.popUntil("Nowhere"); // no such route: down to the first, which stays
    EXPECT_EQ(nav.routes(), QStringList{"LoginPage"});
    EXPECT_FALSE(nav.pop());
    EXPECT_EQ(nav.routes(), QStringList{"LoginPage"});

    // Names that are no page type never reach the stack.
    nav.push("Page {} Item");
    nav.push("lower");
    nav.replace("");
    EXPECT_EQ(nav.routes(), QStringList{"LoginPage"});
}

QCoro::Task<> pushAndNote(Navigator& nav, Route route, bool& gone)
{
    co_await nav.pushAndWait(std::move(route));
    gone = true;
}

// A push that waits ends when its own entry leaves the stack, by whatever change, and not before.
TEST(Navigator, PushAndWaitEndsWhenItsEntryLeaves)
{
    struct Case
    {
        const char* what;
        std::function<void(Navigator&)> leave;
    };
    const Case cases[] = {
        {"pop", [](Navigator& nav) { nav.pop(); }},
        {"pop until main",
         [](Navigator& nav) {
             nav.push(Routes::versionInfoPage);
             nav.popUntil(Routes::mainPage);
         }},
        {"replaced", [](Navigator& nav) { nav.replace(Routes::historyPage); }},
        {"all replaced", [](Navigator& nav) { nav.replaceAll(Routes::loginPage); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Navigator nav(nullptr);
        nav.replaceAll(Routes::mainPage);
        bool gone = false;
        QCoro::Task<> waiting = pushAndNote(nav, {Routes::roomIaqPage, {}}, gone);
        // Pages over it, and another entry of its own route, come and go without ending it.
        nav.push(Routes::roomIaqPage);
        nav.push(Routes::editIaqRoomPage);
        nav.pop();
        nav.pop();
        QCoreApplication::processEvents();
        ASSERT_FALSE(gone);
        ASSERT_EQ(nav.currentRoute(), Routes::roomIaqPage);
        c.leave(nav);
        EXPECT_TRUE(waitUntil([&] { return gone; }, 2s));
    }

    // A route refused by name never reaches the stack: nothing to wait for.
    Navigator nav(nullptr);
    nav.replaceAll(Routes::mainPage);
    bool gone = false;
    QCoro::Task<> refused = pushAndNote(nav, {QStringLiteral("lower"), {}}, gone);
    EXPECT_TRUE(gone);
}

TEST(Navigator, TypedRoutesCarryTheirArguments)
{
    Navigator nav(nullptr);
    QObject found;
    IntProvider refresh(0);
    nav.replaceAll(Routes::controllerRegistration(true));
    EXPECT_EQ(nav.routes(), QStringList{"ControllerRegistrationPage"});
    EXPECT_EQ(nav.currentArgs(), (QVariantMap{{"firsttime", true}}));
    nav.push(Routes::qrScan(true, &found));
    EXPECT_EQ(nav.currentRoute(), "QrScanPage");
    EXPECT_EQ(nav.currentArgs().value("pictureMode"), true);
    EXPECT_EQ(nav.currentArgs().value("found").value<QObject*>(), &found);
    nav.replace(Routes::editUser(&refresh, QVariantMap{{"name", 7}}, "ann"));
    EXPECT_EQ(nav.currentRoute(), "EditUserPage");
    EXPECT_EQ(nav.currentArgs().value("refresh").value<QObject*>(), &refresh);
    EXPECT_EQ(nav.currentArgs().value("userInfo").toMap().value("name"), 7);
    EXPECT_EQ(nav.currentArgs().value("listedName"), "ann");
    nav.replace(Routes::newUser(&refresh));
    EXPECT_FALSE(nav.currentArgs().contains("userInfo"));
    EXPECT_FALSE(nav.currentArgs().contains("listedName"));
    EXPECT_EQ(nav.routes(), (QStringList{"ControllerRegistrationPage", "EditUserPage"}));
}

namespace {

// The warnings of the app's navigation printed while it lives.
class UiWarnings
{
public:
    UiWarnings() { previous = qInstallMessageHandler(&collect); }
    ~UiWarnings() { qInstallMessageHandler(previous); }
    static QStringList& lines()
    {
        static QStringList printed;
        return printed;
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg && qstrcmp(context.category, "kestil.ui") == 0)
            lines() << text;
        if (previous)
            previous(type, context, text);
    }
    static inline QtMessageHandler previous = nullptr;
};

} // namespace

// A page closes itself with every page over it, and never a page that did not ask: not the main
// page under a tab's screen, nothing once it has left, and nothing for a page nobody attached.
TEST(Navigator, ClosesThePageThatAsksWithWhatIsOverIt)
{
    const QStringList all{"MainPage", "SceneEditPage", "EditSceneActionPage"};
    struct Case
    {
        const char* what;
        // The page (or item) asking, from the main page, the editor, the action editor over it,
        // a tab's screen inside the main page, an item inside the action editor, and a page
        // the stack view never named.
        const char* asker;
        bool leftFirst; // the action editor popped before it asks
        QStringList routesAfter;
        bool warned;
    };
    const Case cases[] = {
        {"the page on top", "action", false, {"MainPage", "SceneEditPage"}, false},
        {"an item inside the page on top", "inAction", false, {"MainPage", "SceneEditPage"}, false},
        {"a page under another, with it", "editor", false, {"MainPage"}, false},
        {"a page already gone", "action", true, {"MainPage", "SceneEditPage"}, false},
        {"the bottom page", "main", false, all, false},
        {"a tab's screen inside the main page", "tab", false, all, false},
        {"a page never attached", "stray", false, all, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Navigator nav(nullptr);
        QQuickItem main;
        QQuickItem editor;
        QQuickItem action;
        QQuickItem tab(&main);
        QQuickItem inAction(&action);
        QQuickItem stray;
        const QHash<QString, QObject*> pages{{"main", &main},         {"editor", &editor},
                                             {"action", &action},     {"tab", &tab},
                                             {"inAction", &inAction}, {"stray", &stray}};
        nav.replaceAll(Routes::mainPage);
        nav.attach(nav.entryToken(), &main);
        nav.push(Routes::sceneEditPage);
        nav.attach(nav.entryToken(), &editor);
        nav.push(Routes::editSceneActionPage);
        nav.attach(nav.entryToken(), &action);
        if (c.leftFirst)
            nav.pop();
        const QStringList before = nav.routes();
        QSignalSpy pops(&nav, &Navigator::popRequested);
        UiWarnings warnings;
        UiWarnings::lines().clear();

        const bool closed = nav.close(pages.value(QLatin1String(c.asker)));
        EXPECT_EQ(nav.routes().join(", ").toStdString(), c.routesAfter.join(", ").toStdString());
        EXPECT_EQ(closed, nav.routes() != before);
        // One change of the stack view for all the pages it drops.
        EXPECT_EQ(pops.size(), closed ? 1 : 0);
        if (closed) {
            EXPECT_EQ(pops.at(0).at(0).toInt(), before.size() - c.routesAfter.size());
        }
        EXPECT_EQ(!UiWarnings::lines().isEmpty(), c.warned)
            << UiWarnings::lines().join('\n').toStdString();
    }
}

TEST(Navigator, BackIsRefusedByPagesThatSaySo)
{
    Navigator nav(nullptr);
    nav.replaceAll(Routes::loginPage);
    nav.push(Routes::mainPage);
    KestilScreen page;
    page.setRefusesBack(true);
    EXPECT_FALSE(nav.back(&page));
    EXPECT_EQ(nav.currentRoute(), "MainPage");
    page.setRefusesBack(false);
    EXPECT_TRUE(nav.back(&page));
    EXPECT_EQ(nav.currentRoute(), "LoginPage");
    EXPECT_FALSE(nav.back(nullptr)); // the last route stays
}

// Every route names a page of the module: the page itself opens, never the placeholder.
TEST(Navigator, EveryRouteOpensItsOwnPage)
{
    shellEngine();
    makeCurrentController("Admin", Json::object());
    Navigator& nav = Navigator::instance();
    ExpectCriticals criticals;
    for (const QString& route : Routes::all()) {
        SCOPED_TRACE(route.toStdString());
        QQmlComponent* component = nav.component(route);
        ASSERT_NE(component, nullptr);
        EXPECT_TRUE(component->isReady()) << component->errorString().toStdString();
        // The scanning page needs the web engine: qr_web_tests makes it from its route.
        if (route == Routes::qrScanPage || route == Routes::startPage)
            continue;
        std::unique_ptr<QObject> page(component->create());
        ASSERT_NE(page, nullptr) << component->errorString().toStdString();
        EXPECT_FALSE(page->property("routeName").isValid());
        EXPECT_TRUE(QString::fromLatin1(page->metaObject()->className()).startsWith(route))
            << page->metaObject()->className();
    }
    EXPECT_EQ(criticals.messages(), QStringList());
}

// A route that names no page is a mistake: reported, and the placeholder keeps the app going.
TEST(Navigator, AnUnknownRouteOpensThePlaceholder)
{
    shellEngine();
    Navigator& nav = Navigator::instance();
    ExpectCriticals criticals;
    const QString route = QStringLiteral("NoSuchPage");
    QQmlComponent* pending = nav.component(route);
    ASSERT_NE(pending, nullptr);
    std::unique_ptr<QObject> page(pending->create());
    ASSERT_NE(page, nullptr) << pending->errorString().toStdString();
    EXPECT_EQ(page->property("routeName").toString(), route);
    EXPECT_EQ(page->property("title").toString(), route);
    auto* notBuilt = page->findChild<QObject*>("notBuilt");
    ASSERT_NE(notBuilt, nullptr);
    EXPECT_EQ(notBuilt->property("title").toString(), "page_not_built");
    EXPECT_NE(page->findChild<QObject*>("back"), nullptr);
    ASSERT_EQ(criticals.messages().size(), 1);
    EXPECT_TRUE(criticals.messages().first().contains("unknown route: NoSuchPage"))
        << criticals.messages().first().toStdString();
    EXPECT_EQ(nav.component("not a route"), nullptr);
}

// QML names its routes as text: each must be a route the navigator knows.
TEST(Navigator, TheViewsNavigateOnlyToKnownRoutes)
{
    static const QRegularExpression call(
        QStringLiteral(R"re(Navigator\.(push|replace|replaceAll|popUntil)\(\s*"([^"]*)")re"));
    QStringList named;
    QDirIterator it(QStringLiteral(KESTIL_SOURCE_DIR "/KestilWidget"), {QStringLiteral("*.qml")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& m : call.globalMatch(text)) {
            named << m.captured(2);
            EXPECT_TRUE(Navigator::isKnownRoute(m.captured(2)))
                << file.fileName().toStdString() << ": " << m.captured(2).toStdString();
        }
    }
    EXPECT_TRUE(named.contains(Routes::startPage)); // the root view's first page
}

TEST(Navigator, AnUnknownRouteIsReported)
{
    shellEngine();
    Navigator nav(nullptr);
    nav.setEngine(&shellEngine());
    nav.replaceAll(Routes::loginPage);
    const std::function<void()> uses[] = {
        [&] { nav.push("SettingsPage"); },
        [&] { nav.replace("SettingsPage"); },
        [&] { nav.replaceAll("SettingsPage"); },
        [&] { nav.component("SettingsPage"); },
    };
    for (const auto& use : uses) {
        ExpectCriticals criticals;
        use();
        ASSERT_EQ(criticals.messages().size(), 1);
        EXPECT_EQ(criticals.messages().at(0), "ERR: unknown route: SettingsPage");
    }
    // The app still goes there, to the placeholder.
    EXPECT_EQ(nav.currentRoute(), "SettingsPage");
    std::unique_ptr<QObject> page(nav.component("SettingsPage")->create());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->property("routeName").toString(), "SettingsPage");
}

// The routine's decision as the navigator carries it out, on fresh storage per case; a settings
// file that could not be read is told over the page once the root view made it.
TEST(StartupRouting, ReachesThePageTheSettingsCallFor)
{
    shellEngine();
    loadShellCore();
    FakeUiHost host;
    host.answer = true;
    struct Case
    {
        bool language;
        bool selected;
        bool registered;
        bool damaged;
        QString route;
    };
    const Case cases[] = {{false, false, true, false, startroutes::languageSelection},
                          {true, false, false, false, startroutes::controllerRegistration},
                          {true, false, true, false, startroutes::login},
                          {true, true, true, false, startroutes::login},
                          {true, true, true, true, startroutes::login}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route.toStdString() + (c.registered ? "" : ", none registered") +
                     (c.damaged ? ", damaged" : ""));
        QTemporaryDir dir;
        auto store = std::make_shared<MemorySecureStore>();
        store->values.insert("PEM", "key");
        if (c.registered)
            store->values.insert("CTRL", QString::fromStdString(Json{
                                             {"aa:01",
                                              {{"macaddr", "aa:01"},
                                               {"ipaddr", "127.0.0.1"},
                                               {"name", "A"},
                                               {"model", "K1"},
                                               {"version", "2"}}}}.dump()));
        {
            GlobalAccess earlier(dir.path(), store);
            runTask(earlier.load());
            if (c.language)
                runTask(earlier.setLang("EN"));
            if (c.selected)
                runTask(earlier.selectController("aa:01"));
        }
        if (c.damaged) {
            QFile file(QDir(dir.path()).filePath("settings.json"));
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write("\n}");
        }
        GlobalAccess access(dir.path(), store);
        access.createNotifiers();
        Navigator nav(nullptr);
        nav.setEngine(&shellEngine());
        nav.replaceAll("StartPage");
        KestilStartup startup;
        ASSERT_TRUE(runTask(startup.start(access, nav)));
        EXPECT_EQ(nav.routes(), QStringList{c.route});
        EXPECT_EQ(nav.currentArgs().value("firsttime").toBool(),
                  c.route == startroutes::controllerRegistration);
        // The route opens the sign-in page itself, not the placeholder.
        std::unique_ptr<QObject> page(nav.component(c.route)->create());
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->property("routeName").isValid());
        // The root view names the page it made; a word told waits for it.
        host.dialogs.clear();
        nav.attach(nav.entryToken(), page.get());
        QCoreApplication::processEvents();
        ASSERT_EQ(host.dialogs.size(), c.damaged ? 1u : 0u);
        if (c.damaged) {
            EXPECT_EQ(host.dialogs[0].text, ksys().getWord(startroutes::settingsUnreadable));
        }
    }
}

// ---- Device lists

TEST(DeviceLists, KeepTheControllerOrderAndSkipExcludedAndOtherTypes)
{
    const Json points = Json::parse(R"({
        "p3": {"type": "Ac", "name": "Hall AC", "icon": "AC2.png"},
        "p1": {"type": "Light", "name": "Lamp", "icon": "Light1.png"},
        "p2": {"type": "Ac", "name": "Bed AC", "icon": "Nope.png"},
        "p4": {"type": "Ac", "name": "Spare AC"},
        "p5": {"type": "Switch", "name": "Fan switch", "icon": "Switch1.png"}
    })");
    const DeviceListSource source{{"p3", "p1", "p2", "p4", "p5", "p9"}, [&](const QString& id) {
                                      return points.value(id.toStdString(), Json::object());
                                  }};
    const Json list = createDeviceList(source, {"Ac", "Switch"}, {"p4"});
    EXPECT_EQ(list, Json::parse(R"([
        {"id": "p3", "text": "Hall AC", "icon": "assets/icons/ac_2.svg"},
        {"id": "p2", "text": "Bed AC", "icon": "assets/icons/question.svg"},
        {"id": "p5", "text": "Fan switch", "icon": "assets/icons/switch_2.svg"}
    ])"));
    const Json map = createDeviceMap(source, {"Ac"});
    std::vector<std::string> keys;
    for (const auto& [key, value] : map.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"p3", "p2", "p4"}));
    EXPECT_EQ(map["p4"], (Json{{"text", "Spare AC"}, {"icon", "assets/icons/question.svg"}}));
}

TEST(DeviceLists, ComeFromTheCurrentController)
{
    makeCurrentController("Admin", Json::object(), Json::parse(R"({
        "a": {"type": "Ac", "name": "One", "icon": "AC1.png"},
        "b": {"type": "Hrv", "name": "Two", "icon": "Hrv.png"}})"));
    KestilScreen page;
    EXPECT_EQ(page.createDeviceList(QSet<QString>{"Hrv"}),
              Json::parse(R"([{"id": "b", "text": "Two", "icon": "assets/icons/hrv.svg"}])"));
    const QVariantList forQml = page.createDeviceList(QStringList{"Ac", "Hrv"}, QStringList{"b"});
    ASSERT_EQ(forQml.size(), 1);
    EXPECT_EQ(forQml.at(0).toMap().value("text"), "One");
}

// ---- Connection watch

TEST(ConnectionWatch, AnythingButLoginIsDisconnected)
{
    KestilController* controller = makeCurrentController("User", Json::object());
    ASSERT_NE(controller, nullptr);
    KestilScreen page;
    page.watchConnectionStatus();
    for (const char* status : {"login", "waiting", "logout", "login"}) {
        controller->loginStatusProvider()->set(QLatin1String(status));
        EXPECT_EQ(page.disconnected(), QLatin1String(status) != QLatin1String("login")) << status;
    }
    // A new controller is watched from then on.
    KestilController* next = makeCurrentController("User", Json::object());
    next->loginStatusProvider()->set("waiting");
    EXPECT_TRUE(page.disconnected());
}

namespace {

// A page whose question and busy state the test reaches.
class AskingPage : public KestilScreen
{
public:
    using KestilScreen::asking;
    using KestilScreen::confirmed;
    using KestilScreen::setBusy;
};

// A question answered a turn of the event loop later, after what happened meanwhile: whether the
// page was asking then, a request of the page going out, or the page going.
QCoro::Task<std::optional<bool>> answerLater(AskingPage* page, std::optional<bool> answer,
                                             bool sendMeanwhile, bool pageGoes, bool* asked)
{
    co_await QCoro::sleepFor(1ms);
    *asked = page->asking();
    if (sendMeanwhile)
        page->setBusy(true);
    if (pageGoes)
        delete page;
    co_return answer;
}

} // namespace

// The page goes on with its deletion only when it was confirmed, the page is still there and no
// request of it went out meanwhile; it asks nothing twice while the question is open, and asks
// again once it was answered.
TEST(PageQuestion, GoesOnOnlyWhenConfirmedOnAPageStillThereAndNotBusy)
{
    struct Case
    {
        const char* name;
        std::optional<bool> answer;
        bool sendMeanwhile;
        bool pageGoes;
        bool goesOn;
    };
    const Case cases[] = {
        {"confirmed", true, false, false, true},
        {"cancelled", false, false, false, false},
        {"closed unanswered", std::nullopt, false, false, false},
        {"confirmed after a request went out", true, true, false, false},
        {"confirmed after the page went", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* page = new AskingPage;
        QPointer<AskingPage> alive(page);
        bool asked = false;
        QCoro::Task<bool> ask =
            page->confirmed(answerLater(page, c.answer, c.sendMeanwhile, c.pageGoes, &asked));
        EXPECT_EQ(runTask(std::move(ask)), std::optional<bool>(c.goesOn));
        EXPECT_TRUE(asked);
        EXPECT_EQ(alive.isNull(), c.pageGoes);
        if (alive) {
            EXPECT_FALSE(alive->asking());
        }
        delete alive.data();
    }
}

// ---- Confirmation dialogs

TEST(ConfDialog, TextsButtonsAndResults)
{
    loadShellCore();
    FakeUiHost host;
    host.answer = true;
    EXPECT_EQ(runTask(ConfDialog::deleteConfirm(nullptr)), std::optional<bool>(true));
    host.answer = false;
    EXPECT_EQ(runTask(ConfDialog::save(nullptr, "/tmp/Trend.csv")), std::optional<bool>(false));
    host.answer = QVariant(); // tapped outside
    const auto dismissed = runTask(ConfDialog::updateConfirm(nullptr));
    ASSERT_TRUE(dismissed.has_value());   // finished
    EXPECT_FALSE(dismissed->has_value()); // with null
    host.answer = true;
    EXPECT_EQ(runTask(ConfDialog::error(nullptr, "no_such_word_key")), std::optional<bool>(true));

    ASSERT_EQ(host.dialogs.size(), 4u);
    const DialogSpec& del = host.dialogs[0];
    EXPECT_EQ(del.text, ksys().getWord("conf_del"));
    ASSERT_EQ(del.buttons.size(), 2);
    EXPECT_EQ(del.buttons[0].label, "cancel");
    EXPECT_FALSE(del.buttons[0].result);
    EXPECT_EQ(del.buttons[1].label, "delete");
    EXPECT_TRUE(del.buttons[1].result);
    EXPECT_EQ(del.buttons[1].color, QColor::fromRgba(0xFFF14444));
    EXPECT_EQ(host.dialogs[1].text, ksys().getWord("save") + ": /tmp/Trend.csv");
    EXPECT_EQ(host.dialogs[2].buttons[1].label, "update");
    const DialogSpec& error = host.dialogs[3];
    EXPECT_EQ(error.text, "no_such_word_key");
    EXPECT_EQ(error.textColor, QColor::fromRgba(0xFFF14444));
    ASSERT_EQ(error.buttons.size(), 1);
    EXPECT_EQ(error.buttons[0].label, "ok");
}

TEST(ConfDialog, TheRootViewAnswersThroughFinish)
{
    UiHost host(nullptr);
    UiHost::install(&host);
    QSignalSpy requests(&host, &UiHost::dialogRequested);
    QObject::connect(&host, &UiHost::dialogRequested, &host, [&](int id, const QVariantMap&) {
        QTimer::singleShot(0, &host, [&host, id] {
            host.finish(id + 100, true); // someone else's dialog
            host.finish(id, QVariant());
        });
    });
    const auto result = runTask(ConfDialog::deleteConfirm(nullptr));
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(requests.size(), 1);
    UiHost::install(nullptr);
}

// ---- Pages of the other areas register what the main page and the System menu rely on

TEST(LeastPages, RegisterTheirProviders)
{
    loadShellCore();
    {
        // The page's day is the clock's: one minute before midnight, read a moment later.
        clock::setNow(QDateTime(QDate(2026, 3, 31), QTime(23, 59, 30)));
        const test::ClockGuard realClock;
        HistoryPageModel history;
        for (const char* key :
             {"historyDateSelection", "filterTypeSelected", "filterActionSelected",
              "filterTargetSelected", "filterOperatorSelected"})
            EXPECT_NE(ksys().getProvider(key), nullptr) << key;
        EXPECT_EQ(ksys().getProvider("historyDateSelection")->value().toDateTime().date(),
                  QDate(2026, 3, 31));
        EXPECT_TRUE(ksys().getProvider("filterTypeSelected")->value().toList().isEmpty());
        EXPECT_TRUE(history.reverseOrder());
        EXPECT_EQ(history.title(), "history");
    }
    // Gone with their page.
    EXPECT_EQ(ksys().getProvider("historyDateSelection"), nullptr);

    std::unique_ptr<QObject> devices(createQml("import Kestil.Devices\nDeviceSettingPage {}"));
    ASSERT_NE(ksys().getProvider("updateDeviceList"), nullptr);
    EXPECT_EQ(ksys().getProvider("updateDeviceList")->value().toInt(), 0);
    SchedulePageModel schedule;
    EXPECT_EQ(schedule.reload()->get(), 0);
}
