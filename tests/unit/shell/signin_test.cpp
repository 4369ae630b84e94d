// The sign-in page models against the real app core on scratch storage, with a fake UI host
// and the controller's side of the login replaced.

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/ui_host.h"
#include "KestilWidget/signin/controller_registration_page_model.h"
#include "KestilWidget/signin/delete_controller_page_model.h"
#include "KestilWidget/signin/language_selection_page_model.h"
#include "KestilWidget/signin/login_page_model.h"
#include "KestilWidget/signin/qr_scan_page_model.h"
#include "KestilWidget/signin/terms_condition_page_model.h"
#include "tests/support/config_guard.h"
#include "tests/support/run_task.h"
#include "tests/unit/shell/shell_env.h"

#include <QAbstractItemModelTester>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::attachToTop;
using kestil::test::loadShellCore;
using kestil::test::runTask;
using kestil::test::shellSecureStore;

namespace {

// Installs itself as the UI host for as long as it lives. It counts the waiting overlays pages
// open and answers their dialogs from `answer`, so tests need no real window.
class CountingUiHost : public UiHost
{
public:
    // The destructor installs null whichever host is current, so two of these must not overlap:
    // the first to go would take the other's place away.
    CountingUiHost() : UiHost(nullptr) { UiHost::install(this); }
    ~CountingUiHost() override { UiHost::install(nullptr); }
    bool openWaiting(const QObject* owner) override
    {
        ++opened;
        // The call still goes to the base class, so waitingVisible() and the page's own waiting()
        // report real overlay state and not a stub's.
        return UiHost::openWaiting(owner);
    }
    QCoro::Task<QVariant> showDialog(DialogSpec spec, const QObject*) override
    {
        // The spec is kept before the answer is given, and the coroutine never suspends, so
        // `answer` must be set before the page asks. Left as an invalid QVariant it stands for a
        // dismissed dialog.
        dialogs.push_back(spec);
        co_return answer;
    }
    int opened = 0;
    std::vector<DialogSpec> dialogs;
    QVariant answer;
};

// What the controller does at each step, and the order the page asked for them.
class ScriptedLoginPage : public LoginPageModel
{
public:
    // One entry per request, in the order asked. The login entry carries its arguments, so an
    // empty user and password give "login /".
    QStringList calls;
    // The steps whose answer waited while the page's waiting overlay was not up.
    QStringList uncovered;
    // The callbacks run after the simulated wait, so one that throws raises its error inside the
    // page's co_await, where a late failure would appear.
    std::function<bool()> loginResult = [] { return true; };
    std::function<void()> rooms = [] {};
    QStringList groups{QStringLiteral("g1"), QStringLiteral("g2")};
    std::function<Json()> appLink = [] { return Json(true); };
    // Whether the login holds once the reads ended.
    std::function<bool()> holds = [] { return true; };

protected:
    QCoro::Task<bool> controllerLogin(QString user, QString passwd) override
    {
        // Recorded before the wait, so the list still shows a step that was asked for and then
        // failed or threw.
        calls << QStringLiteral("login %1/%2").arg(user, passwd);
        co_await answer(QStringLiteral("login"));
        co_return loginResult();
    }
    QCoro::Task<void> loadRooms() override
    {
        calls << QStringLiteral("rooms");
        co_await answer(QStringLiteral("rooms"));
        rooms();
    }
    QStringList groupIds() override
    {
        // This step answers at once, without a wait, so it appears in `calls` but has no overlay
        // check.
        calls << QStringLiteral("groups");
        return groups;
    }
    QCoro::Task<Json> readAppLink() override
    {
        calls << QStringLiteral("applink");
        co_await answer(QStringLiteral("applink"));
        co_return appLink();
    }
    QCoro::Task<bool> loginHolds() override
    {
        // This check is left out of `calls`, so the expected lists end at "applink" even when the
        // login is found lost here. The overlay check still covers it.
        co_await answer(QStringLiteral("holds"));
        co_return holds();
    }

private:
    // The controller's answer comes at a later turn of the event loop, as it does over the link.
    QCoro::Task<void> answer(QString step)
    {
        // Even a sleep of zero suspends until the event loop runs again. The overlay is tested
        // after that, so a page that closed it between two steps gets the step's name in
        // `uncovered`.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!waiting())
            uncovered << step;
    }
};

// The address is the one reset() spares and selects again, so the two must stay equal.
const Json kSigninHome{{"macaddr", "aa:01"},
                       {"ipaddr", "127.0.0.1"},
                       {"name", "Home"},
                       {"model", "K1"},
                       {"version", "2.0"}};

// Each test starts from the shared core with "Home" alone registered and selected, and leaves
// it that way for the other shell tests.
class SignIn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loadShellCore();
        reset();
        Navigator::instance().replaceAll(QStringLiteral("StartPage"));
    }
    void TearDown() override { reset(); }
    // Runs before and after each test because the core outlives them. The controller must be
    // selected before the login and terms are cleared, as those calls name no controller.
    static void reset()
    {
        // A copy of the list, so deleting controllers inside the loop cannot disturb the
        // iteration.
        const Json list = ksys().controllerList();
        for (const auto& [mac, name] : list.items())
            if (mac != "aa:01")
                runTask(ksys().deleteController(QString::fromStdString(mac)));
        runTask(ksys().updateControllerInfo(kSigninHome));
        runTask(ksys().selectController(QStringLiteral("aa:01")));
        runTask(ksys().updateLoginInfo(QString(), QString()));
        runTask(ksys().setTermsAndConditions(false));
        ksys().logoutReason()->set(QString());
        ksys().setAppLink(false);
        for (const char* id : {"g1", "g2"})
            runTask(ksys().setFavoriteGroup(Json(id), false));
        // Page models share these providers through the core by key. One left by an earlier test
        // would bring its old value into the next page.
        for (const char* key : {"sel", "user", "passwd", "ctrl_sel", "lang"})
            ksys().removeProvider(QString::fromLatin1(key));
    }
    static QString route() { return Navigator::instance().currentRoute(); }

    // As a fixture member it is built before SetUp() and destroyed after TearDown(), so a host is
    // installed during both resets as well.
    CountingUiHost host;
};

TEST_F(SignIn, LoginRunsItsStepsInOrderUnderTheOverlayThenOpensTheMainPage)
{
    // Building the page also creates the "user" and "passwd" providers used below, so it has to
    // come before them.
    ScriptedLoginPage page;
    EXPECT_FALSE(page.loginEnabled()); // terms not accepted yet
    page.terms()->set(true);
    EXPECT_TRUE(page.loginEnabled());
    EXPECT_TRUE(ksys().getTermsAndConditions());

    // The page takes the typed login from the shared providers, so setting them by key does the
    // work of typing into the fields.
    ksys().getProviderAs<TextProvider>(QStringLiteral("user"))->set(QStringLiteral("admin"));
    ksys().getProviderAs<TextProvider>(QStringLiteral("passwd"))->set(QStringLiteral("pw"));
    EXPECT_EQ(runTask(page.runLogin()), std::optional<bool>(true));

    EXPECT_EQ(page.calls, (QStringList{"login admin/pw", "rooms", "groups", "applink"}));
    // The spinner holds until the login has ended, the reads of the files too.
    EXPECT_EQ(page.uncovered, QStringList());
    // One overlay spans the whole login. A page that opened a new one for each step would count
    // higher here.
    EXPECT_EQ(host.opened, 1);
    EXPECT_FALSE(host.waitingVisible());
    EXPECT_EQ(route(), "MainPage");
    EXPECT_TRUE(ksys().appLink());
    // No favourite groups before: every group became one.
    EXPECT_TRUE(ksys().isFavoriteGroup(Json("g1")));
    EXPECT_TRUE(ksys().isFavoriteGroup(Json("g2")));
    for (const char* key : {"sel", "user", "passwd"})
        EXPECT_EQ(ksys().getProvider(QString::fromLatin1(key)), nullptr) << key;
    // The typed login was saved for the controller before connecting.
    const Json record = ksys().localSettings().selectedControllerInfo().value_or(Json());
    EXPECT_EQ(record.value("user", ""), "admin");
}

TEST_F(SignIn, AFailedLoginStaysWithTheReasonAndClosesTheOverlay)
{
    // One way for the login to fail. The defaults describe a login refused at the first step:
    // reset() left user and password empty, so the only call is "login /".
    struct Case
    {
        const char* name;
        std::function<bool()> login;
        QString reasonWord;
        // Makes the secure store refuse writes during this case's run, which stops the login
        // before its first request.
        bool storeRefuses = false;
        // While the rooms are read.
        std::function<void()> rooms = [] {};
        QStringList calls{"login /"};
        std::function<bool()> holds = [] { return true; };
    };
    // The controller ends the login itself: its link lost, the new login refused.
    const auto loginEnds = [] {
        // The reason is set before the signal, so a slot run directly by the emit already finds
        // it.
        ksys().logoutReason()->set(QStringLiteral("ng_passwd"));
        // A failed cast gives null, and the assertion then leaves only this lambda, not the test.
        // The test goes on, but is marked as failed.
        auto* controller = qobject_cast<KestilController*>(ksys().currentController());
        ASSERT_NE(controller, nullptr);
        Q_EMIT controller->loginEnded();
    };
    // The values fill the members by position, so a case that sets `calls` must also spell out
    // storeRefuses and rooms before it. An explicit {} for `calls` means no calls at all, while
    // leaving it out keeps the default "login /".
    const std::vector<Case> cases{
        {"refused",
         [] {
             ksys().logoutReason()->set(QStringLiteral("ng_passwd"));
             return false;
         },
         ksys().getWord("ng_passwd")},
        {"no reply in time", []() -> bool { throw ReplyTimeoutError("timeout"); },
         ksys().getWord("connection_timeout")},
        // The login cannot be kept: nothing is sent to the controller.
        {"secure store refuses the login",
         [] { return true; },
         ksys().getWord("login_save_failed"),
         true,
         [] {},
         {}},
        // Ended before the main page opened: nothing more is asked, and it never opens.
        {"the login ends while the rooms are read",
         [] { return true; },
         ksys().getWord("ng_passwd"),
         false,
         loginEnds,
         {"login /", "rooms"}},
        // The link dropped under the reads, and the app's new login is refused.
        {"the new login after a link lost under the reads is refused",
         [] { return true; },
         ksys().getWord("ng_passwd"),
         false,
         [] {},
         {"login /", "rooms", "groups", "applink"},
         [] {
             ksys().logoutReason()->set(QStringLiteral("ng_passwd"));
             return false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on each pass, so a reason left by the previous case cannot pass for this one's.
        ksys().logoutReason()->set(QString());
        shellSecureStore().failWrites = c.storeRefuses;
        ScriptedLoginPage page;
        page.loginResult = c.login;
        page.rooms = c.rooms;
        page.holds = c.holds;
        EXPECT_EQ(runTask(page.runLogin()), std::optional<bool>(false));
        // The store is shared, so it is put right straight after the run, before the next case or
        // the closing reset() needs to write.
        shellSecureStore().failWrites = false;
        EXPECT_EQ(page.calls, c.calls);
        EXPECT_FALSE(host.waitingVisible());
        EXPECT_FALSE(page.waiting());
        EXPECT_FALSE(page.busy()); // "login" works again
        EXPECT_EQ(route(), "StartPage");
        EXPECT_EQ(page.message(), c.reasonWord);
        // A failed login keeps the page's providers, where a successful one removes them, so the
        // user can try again on the same page.
        EXPECT_NE(ksys().getProvider(QStringLiteral("sel")), nullptr);
    }
    // The loop compares getWord() with getWord(), which would also hold if both merely echoed the
    // key. This makes sure the two words have a text of their own.
    for (const char* word : {"connection_timeout", "login_save_failed"})
        EXPECT_NE(ksys().getWord(word), word);
}

// Once the controller has accepted the login, the rooms and the app link are extras: a timeout or
// a value of the wrong type in them must not turn the login into a failure.
TEST_F(SignIn, AfterLoginFailedRoomsOrAppLinkStillReachTheMainPage)
{
    struct Case
    {
        const char* name;
        bool roomsThrow;
        std::function<Json()> appLink;
    };
    const std::vector<Case> cases{
        {"rooms time out", true, [] { return Json(true); }},
        {"applink times out", false, []() -> Json { throw ReplyTimeoutError("timeout"); }},
        {"applink not a boolean", false, [] { return Json("yes"); }},
        {"applink missing", false, [] { return Json(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous pass ended on the main page, so the stack is set back. Otherwise the route
        // check below would pass without any navigation.
        Navigator::instance().replaceAll(QStringLiteral("LoginPage"));
        ScriptedLoginPage page;
        attachToTop(&page);
        if (c.roomsThrow)
            page.rooms = [] { throw ReplyTimeoutError("timeout"); };
        page.appLink = c.appLink;
        EXPECT_EQ(runTask(page.runLogin()), std::optional<bool>(true));
        EXPECT_EQ(route(), "MainPage");
        EXPECT_FALSE(host.waitingVisible());
        // The rooms case is the one whose app link answers a true boolean, so its flag doubles as
        // the expected value. That case runs first and leaves the setting true, so the later ones
        // also prove that a bad answer clears it and does not keep the old value.
        EXPECT_EQ(ksys().appLink(), c.roomsThrow); // only a true boolean sets it
    }
}

TEST_F(SignIn, TermsFlagFollowsTheBoxAndNeedsAController)
{
    {
        // The inner scope destroys this page with the box ticked, so the next one can only start
        // ticked from what was saved.
        LoginPageModel page;
        page.terms()->set(true);
        EXPECT_TRUE(ksys().getTermsAndConditions());
        page.terms()->set(false);
        EXPECT_FALSE(ksys().getTermsAndConditions());
        page.terms()->set(true);
    }
    LoginPageModel again; // starts ticked from the saved flag
    EXPECT_TRUE(again.terms()->get());
    EXPECT_TRUE(again.loginEnabled());

    // With the last controller gone the terms read as not accepted, although they were accepted a
    // moment ago, and login stays disabled.
    runTask(ksys().deleteController(QStringLiteral("aa:01")));
    LoginPageModel empty;
    EXPECT_TRUE(empty.items().isEmpty());
    EXPECT_FALSE(empty.loginEnabled());
    EXPECT_FALSE(ksys().getTermsAndConditions());
    empty.login(); // disabled: nothing happens
    // No overlay was opened, so login() gave up before its first step.
    EXPECT_EQ(host.opened, 0);
}

TEST_F(SignIn, ChoosingAnotherControllerSavesItAndLoadsItsLogin)
{
    Json office{{"macaddr", "bb:02"},
                {"ipaddr", "127.0.0.2"},
                {"name", "Office"},
                {"model", "K1"},
                {"version", "2.0"}};
    // Saving a new controller also selects it, so the login saved next belongs to Office. Home is
    // then selected again and keeps its empty login.
    runTask(ksys().updateControllerInfo(office));
    runTask(ksys().updateLoginInfo(QStringLiteral("boss"), QStringLiteral("pw2")));
    runTask(ksys().selectController(QStringLiteral("aa:01")));

    LoginPageModel page;
    ASSERT_EQ(page.items().size(), 2);
    EXPECT_EQ(page.selectedIndex(), 0);
    EXPECT_EQ(page.userName(), "");
    // Stands for picking the second entry: index 0 is Home and 1 is Office.
    ksys().getProviderAs<IntProvider>(QStringLiteral("sel"))->set(1);
    // The new choice is saved and its login loaded asynchronously, so the test waits for the user
    // name before checking the rest.
    ASSERT_TRUE(kestil::test::waitUntil([&] { return page.userName() == "boss"; }));
    EXPECT_EQ(page.password(), "pw2");
    EXPECT_EQ(ksys().localSettings().selected().value_or(QString()), "bb:02");
    // The shared provider must follow too, since that is where runLogin() takes the user name
    // from.
    EXPECT_EQ(ksys().getProviderAs<TextProvider>(QStringLiteral("user"))->get(), "boss");
}

TEST_F(SignIn, RegistrationKeepsAChoiceOnlyWhileTheFoundListHoldsIt)
{
    ControllerRegistrationPageModel page;
    // Checks the model's signals against its rows at each replaceFound() below and aborts on a
    // mismatch. Declared after the page, it is destroyed before the model it watches.
    QAbstractItemModelTester tester(page.tiles(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto rec = [](const char* mac, const char* name) {
        return Json{{"macaddr", mac},
                    {"ipaddr", "127.0.0.9"},
                    {"name", name},
                    {"model", "K21"},
                    {"version", "1.0.0"}};
    };
    // "cc:03" stands ahead of "aa:01" on purpose: a list sorted by address would put Home in row 0
    // and fail the first tile check.
    page.replaceFound(Json{
        {"cc:03", rec("cc:03", "Shop")}, {"aa:01", kSigninHome}, {"dd:04", rec("dd:04", "Barn")}});
    const ControllerTileModel* tiles = page.tiles();
    const auto tile = [tiles](int row, ControllerTileModel::Role role) {
        return tiles->index(row).data(role);
    };
    ASSERT_EQ(tiles->property("count"), 3);
    EXPECT_EQ(tile(0, ControllerTileModel::MacRole), "cc:03"); // the found order, not sorted
    EXPECT_TRUE(tile(0, ControllerTileModel::ActiveRole).toBool());
    EXPECT_FALSE(tile(1, ControllerTileModel::ActiveRole).toBool()); // already registered
    EXPECT_EQ(tile(2, ControllerTileModel::NameRole), "Barn");
    EXPECT_EQ(tile(2, ControllerTileModel::ModelNameRole), "K21");
    EXPECT_EQ(tile(2, ControllerTileModel::VersionRole), "1.0.0");
    EXPECT_EQ(tile(2, ControllerTileModel::IpaddrRole), "127.0.0.9");

    auto* choice = ksys().getProviderAs<TextProvider>(QStringLiteral("ctrl_sel"));
    ASSERT_NE(choice, nullptr);
    choice->set(QStringLiteral("cc:03"));
    // Same address, new name: the choice is matched by address, so a changed record does not drop
    // it.
    page.replaceFound(Json{{"cc:03", rec("cc:03", "Shop 2")}});
    EXPECT_EQ(page.chosen(), "cc:03");
    page.replaceFound(Json{{"dd:04", rec("dd:04", "Barn")}});
    EXPECT_EQ(page.chosen(), "");

    // A choice the list does not hold registers nothing.
    choice->set(QStringLiteral("ee:05"));
    EXPECT_EQ(runTask(page.registerChosen()), std::optional<bool>(false));
    EXPECT_FALSE(ksys().controllerList().contains("ee:05"));
    EXPECT_EQ(route(), "StartPage");

    choice->set(QStringLiteral("dd:04"));
    EXPECT_EQ(runTask(page.registerChosen()), std::optional<bool>(true));
    // The controller list maps an address to a name, so the registered entry is the plain text
    // "Barn" and not the whole record.
    EXPECT_EQ(ksys().controllerList().value("dd:04", Json()), "Barn");
    // Registering also selects the new controller, so the login page that opens next starts on it.
    EXPECT_EQ(ksys().localSettings().selected().value_or(QString()), "dd:04");
    EXPECT_EQ(route(), "LoginPage");
}

// The secure store answers the registration's save late and refuses it (a keyring whose
// password prompt was cancelled) after the page went (Back, when it was opened from the login
// page): the registration ends unregistered without reading the page, and nothing navigates.
TEST_F(SignIn, ARegistrationRefusedAfterThePageWentReadsNothingOfIt)
{
    // Sets the shared store to refuse late, and restores it in the destructor so that it is undone
    // however the test ends.
    struct SlowRefusingStore
    {
        SlowRefusingStore()
        {
            shellSecureStore().failWrites = true;
            // The delay keeps the save pending while the page is deleted. With an immediate
            // refusal the registration could end first and the test would prove nothing.
            shellSecureStore().writeDelay = std::chrono::milliseconds(50);
        }
        ~SlowRefusingStore()
        {
            shellSecureStore().failWrites = false;
            shellSecureStore().writeDelay = {};
        }
    };
    // On the heap, so the test can destroy it in the middle of the registration.
    auto* page = new ControllerRegistrationPageModel;
    page->replaceFound(Json{{"ee:05",
                             {{"macaddr", "ee:05"},
                              {"ipaddr", "127.0.0.9"},
                              {"name", "Loft"},
                              {"model", "K21"},
                              {"version", "1.0.0"}}}});
    ksys().getProviderAs<TextProvider>(QStringLiteral("ctrl_sel"))->set(QStringLiteral("ee:05"));
    const SlowRefusingStore store;
    // A QCoro task starts running when called and returns at its first suspension, so what it
    // needs from the page has to be read before the delete on the next line.
    QCoro::Task<bool> registering = page->registerChosen();
    delete page;
    // The task can only be moved. Running it here lets the late refusal arrive after the page has
    // gone.
    EXPECT_EQ(runTask(std::move(registering)), std::optional<bool>(false));
    EXPECT_EQ(route(), "StartPage");
}

// Returns void because ASSERT_TRUE needs that. A failed open leaves only this helper, and the file
// is flushed and closed when it goes out of scope.
void writeQrc(const QString& folder, const QString& name, const QByteArray& text)
{
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Builds a readable file body: Base64 over JSON. Its fields are mac_addr and ip_addr, where
// controller records use macaddr and ipaddr, so the two forms are not interchangeable.
QByteArray qrcText(const char* mac, const char* name)
{
    const Json body{{"model", "K21"},
                    {"version", "1.0.0"},
                    {"mac_addr", mac},
                    {"name", name},
                    {"ip_addr", "192.0.2.7"}};
    return QByteArray::fromStdString(body.dump()).toBase64();
}

// The Downloads folder the QR import reads, for one test.
struct DownloadsFolder
{
    QTemporaryDir dir;
    // Declared between the folder and the constructor body, so the guard exists before the setting
    // is changed and is destroyed while the folder still exists.
    const test::ConfigGuard config;
    DownloadsFolder() { kestilConfig().downloadsFolder = dir.path(); }
    QString path() const { return dir.path(); }
};

TEST_F(SignIn, QrEntriesOpenTheScanPageOnTopWithTheFoundList)
{
    Navigator::instance().replaceAll(QStringLiteral("ControllerRegistrationPage"));
    ControllerRegistrationPageModel registration;
    attachToTop(&registration);
    for (const bool picture : {true, false}) {
        SCOPED_TRACE(picture);
        registration.openQrScan(picture);
        EXPECT_EQ(Navigator::instance().routes(),
                  (QStringList{"ControllerRegistrationPage", "QrScanPage"}));
        const QVariantMap args = Navigator::instance().currentArgs();
        EXPECT_EQ(args.value("pictureMode"), picture);
        // The scan page receives the registration page's own object and not a copy, which is how
        // its results get back to the page below.
        EXPECT_EQ(args.value("found").value<QObject*>(), registration.found());
        // Drops the scan page so the second mode starts from the same one-page stack.
        Navigator::instance().pop();
    }
}

TEST_F(SignIn, LeavingTheQrPageImportsDownloadsInPlaceOfEarlierResults)
{
    DownloadsFolder downloads;
    writeQrc(downloads.path(), "cabin.qrc", qrcText("02:00:00:00:00:07", "Cabin"));
    // A file that cannot be decoded is skipped; the page still returns.
    writeQrc(downloads.path(), "broken.qrc", "%%% not base64 %%%");

    Navigator::instance().replaceAll(QStringLiteral("LoginPage"));
    // Two pages are stacked under the scan page so that a second pop would show: the stack would
    // end with one route instead of two.
    Navigator::instance().push(QStringLiteral("ControllerRegistrationPage"));
    ControllerRegistrationPageModel registration;
    attachToTop(&registration);
    const Json shop{{"macaddr", "cc:03"}, {"name", "Shop"}, {"model", "K21"}};
    const Json cabin{{"macaddr", "02:00:00:00:00:07"}, {"name", "Old cabin"}, {"model", "K21"}};
    // The earlier list holds the same address under another name, so the checks below can tell a
    // replaced record ("Cabin") from a kept one ("Old cabin").
    registration.replaceFound(Json{{"cc:03", shop}, {"02:00:00:00:00:07", cabin}}); // a search
    ksys()
        .getProviderAs<TextProvider>(QStringLiteral("ctrl_sel"))
        ->set(QStringLiteral("02:00:00:00:00:07"));
    registration.openQrScan(false);

    QrScanPageModel page;
    attachToTop(&page);
    // From here both pages work on one list: what the import writes appears in the registration
    // page's tiles.
    page.setFound(registration.found());
    QrWebView view;
    page.setWebView(&view);
    page.back();
    page.back(); // a second press while leaving does nothing more
    // back() only starts the leaving, and the import finishes on a later turn of the event loop,
    // so the route is polled.
    ASSERT_TRUE(kestil::test::waitUntil([&] { return route() == "ControllerRegistrationPage"; }));
    EXPECT_EQ(Navigator::instance().routes().size(), 2);
    EXPECT_TRUE(view.closed());
    // One row is left out of two: the import replaces the list and does not merge, so "cc:03" from
    // the search is gone.
    ASSERT_EQ(registration.tiles()->rowCount(), 1);
    EXPECT_EQ(registration.tiles()->index(0).data(ControllerTileModel::NameRole), "Cabin");
    EXPECT_EQ(registration.found()->get().keys(), QStringList{"02:00:00:00:00:07"});
    EXPECT_EQ(registration.chosen(), "02:00:00:00:00:07"); // still in the list: kept

    // Leaving without a scan and without files: the list empties and the choice goes with it.
    for (const char* name : {"cabin.qrc", "broken.qrc"})
        ASSERT_TRUE(QDir(downloads.path()).remove(QString::fromLatin1(name)));
    // Starts with a filled list and a valid choice, so the empty result at the end must come from
    // leaving the scan page.
    registration.replaceFound(Json{{"cc:03", shop}});
    ksys().getProviderAs<TextProvider>(QStringLiteral("ctrl_sel"))->set(QStringLiteral("cc:03"));
    registration.openQrScan(true);
    QrScanPageModel empty;
    attachToTop(&empty);
    empty.setFound(registration.found());
    // No web view was set on this page, and leaving must work without one.
    EXPECT_EQ(runTask(empty.leave()), std::optional<bool>(true));
    EXPECT_EQ(route(), "ControllerRegistrationPage");
    EXPECT_EQ(registration.tiles()->rowCount(), 0);
    EXPECT_EQ(registration.chosen(), "");
}

TEST(UrlNotifier, TurnsTrueOnceAndTellsOnlyThen)
{
    UrlNotifier notifier;
    int told = 0;
    QObject::connect(&notifier, &UrlNotifier::valueChanged, [&told] { ++told; });
    EXPECT_FALSE(notifier.value());
    notifier.set();
    // The value is already true, so this call emits nothing and the count stays at 1.
    notifier.set();
    EXPECT_TRUE(notifier.value());
    EXPECT_EQ(told, 1);
}

TEST_F(SignIn, DeletingAsksFirstAndTheBackArrowFollowsWhatIsLeft)
{
    DeleteControllerPageModel page;
    ASSERT_EQ(page.controllers().size(), 1);
    // A plain no. It and the dismissal below must both leave the controller registered, so only an
    // explicit true deletes.
    host.answer = false;
    EXPECT_EQ(runTask(page.deleteController(QStringLiteral("aa:01"))), std::optional<bool>(false));
    host.answer = QVariant(); // dismissed
    EXPECT_EQ(runTask(page.deleteController(QStringLiteral("aa:01"))), std::optional<bool>(false));
    EXPECT_EQ(page.controllers().size(), 1);
    // A controller is still registered, so back leads to the login page. Once the list is empty
    // there is nothing to log in to, and it leads to registration.
    page.back();
    EXPECT_EQ(route(), "LoginPage");

    host.answer = true;
    EXPECT_EQ(runTask(page.deleteController(QStringLiteral("aa:01"))), std::optional<bool>(true));
    EXPECT_TRUE(page.controllers().isEmpty());
    // Three calls, three questions: the two refusals did not spare the last call from asking.
    EXPECT_EQ(host.dialogs.size(), 3u);
    page.back();
    EXPECT_EQ(route(), "ControllerRegistrationPage");
    EXPECT_EQ(Navigator::instance().currentArgs().value("firsttime"), true);
}

// A controller the start found registered (and chose) is logged in to; registration comes first
// only while none is registered, as it would show every registered one taken.
TEST_F(SignIn, LanguageNextAppliesTheChoiceAndOpensLoginOrFirstTimeRegistration)
{
    // The language lives in the shared core, so it is remembered here and put back at the end for
    // the other tests.
    const QString before = ksys().localSettings().lang().value_or(QStringLiteral("EN"));
    // The order matters: the second pass deletes the only controller and relies on the language
    // the first pass saved.
    for (const bool registered : {true, false}) {
        SCOPED_TRACE(registered ? "a controller registered" : "none registered");
        if (!registered)
            runTask(ksys().deleteController(QStringLiteral("aa:01")));
        LanguageSelectionPageModel page;
        ASSERT_EQ(page.codes().first(), "EN");
        auto* lang = ksys().getProviderAs<IntProvider>(QStringLiteral("lang"));
        ASSERT_NE(lang, nullptr);
        // The provider holds an index into codes(), not a code. The first pass starts on the
        // language saved before the test, the second on "JP", which the first pass stored.
        EXPECT_EQ(page.codes().at(int(lang->get())), registered ? before : QStringLiteral("JP"));
        lang->set(page.codes().indexOf("JP"));
        runTask(page.nextTask());
        EXPECT_EQ(ksys().localSettings().lang().value_or(QString()), "JP");
        EXPECT_EQ(ksys().getProvider(QStringLiteral("lang")), nullptr);
        EXPECT_EQ(route(), registered ? "LoginPage" : "ControllerRegistrationPage");
        // With a controller registered the argument may be absent: the missing key gives an
        // invalid QVariant, which toBool() reads as false.
        EXPECT_EQ(Navigator::instance().currentArgs().value("firsttime").toBool(), !registered);
    }
    runTask(ksys().setLang(before));
}

TEST(TermsText, TheAssetHasBothDocumentsAndTheContactBlockLast)
{
    QFile file(QStringLiteral(KESTIL_SOURCE_DIR "/assets/TermsConditions.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QVariantList entries = TermsConditionPageModel::parseEntries(file.readAll());
    QStringList titles;
    int definitions = 0;
    for (const QVariant& e : entries) {
        const QVariantMap m = e.toMap();
        if (m["kind"] == "title")
            titles << m["text"].toString();
        if (m["kind"] == "definition") {
            ++definitions;
            EXPECT_FALSE(m["term"].toString().isEmpty());
        }
    }
    // The comparison covers order as well as content, so a third title or swapped documents would
    // fail.
    EXPECT_EQ(titles, (QStringList{"Terms of Use", "Privacy Policy"}));
    EXPECT_GT(definitions, 0);
    // Must stop the test here, because last() on an empty list is undefined.
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.last().toMap()["kind"], "contact");
    // Text that is not JSON gives an empty list and no exception.
    EXPECT_TRUE(TermsConditionPageModel::parseEntries("not json").isEmpty());
}

} // namespace
