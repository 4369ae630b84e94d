// The System menu's pages against the fake controller: what they send and what they show for
// each kind of answer.
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/system/edit_user_page_model.h"
#include "KestilWidget/system/language_page_model.h"
#include "KestilWidget/system/system_page_model.h"
#include "KestilWidget/system/user_admin_page_model.h"
#include "KestilWidget/system/version_info_page_model.h"
#include "tests/unit/system/live_system.h"

#include <optional>

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

// The frame without its password, which is checked apart so a failure never prints it.
std::string withoutPasswd(Json frame)
{
    if (frame.is_array() && frame.size() > 1 && frame[1].is_object())
        frame[1].erase("passwd");
    return frame.dump();
}

std::optional<std::string> passwdOf(const Json& frame)
{
    if (frame.is_array() && frame.size() > 1 && frame[1].is_object() && frame[1].contains("passwd"))
        return frame[1]["passwd"].get<std::string>();
    return std::nullopt;
}

QStringList rowNames(const UserAdminPageModel& page)
{
    QStringList names;
    for (int row = 0; row < page.rows()->rowCount(); ++row)
        names << page.rows()->index(row).data(UserListModel::NameRole).toString();
    return names;
}

} // namespace

// ---- Version information

TEST(VersionInfoPage, CheckAndUpdateFollowTheControllersAnswers)
{
    enum class Hook
    {
        None,
        RefuseUpdate,
        NoCheckReply
    };
    struct Case
    {
        const char* label;
        bool available;
        Hook hook;
        bool confirm;
        bool visible;
        const char* key;
        size_t dialogs;
        size_t updates;
    };
    const Case cases[] = {
        {"already latest", false, Hook::None, true, true, "no_new_update", 0, 0},
        {"newer software, updated", true, Hook::None, true, true, "update_comp", 1, 1},
        {"newer software, cancelled", true, Hook::None, false, false, "no_new_update", 1, 0},
        {"update refused", true, Hook::RefuseUpdate, true, true, "update_fail", 1, 1},
        // No reply is no proof of being up to date, and no refusal either.
        {"check gets no reply", false, Hook::NoCheckReply, true, true, "connection_timeout", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LiveSystem live;
        ASSERT_TRUE(live.loggedIn);
        kestilConfig().replyTimeout = 100ms;
        live.fixture.backend.setUpdateAvailable(c.available);
        if (c.hook == Hook::RefuseUpdate)
            live.fixture.fake.setNg("update");
        if (c.hook == Hook::NoCheckReply)
            live.fixture.fake.withholdReplies("check_update");
        ScriptedUiHost ui;
        ui.answer = c.confirm;
        VersionInfoPageModel page;
        const size_t from = live.fixture.fake.receivedFrames().size();

        ASSERT_TRUE(runTask(page.checkTask(), 5s));
        EXPECT_EQ(page.resultVisible(), c.visible);
        EXPECT_EQ(page.resultKey(), c.key);
        EXPECT_FALSE(UiHost::instance().waitingVisible());
        EXPECT_EQ(live.framesOf("check_update", from).size(), 1u);
        ASSERT_EQ(ui.dialogs.size(), c.dialogs);
        if (c.dialogs) {
            EXPECT_EQ(ui.dialogs[0].text, ksys().getWord("confirm_update"));
        }
        const auto updates = live.framesOf("update", from);
        ASSERT_EQ(updates.size(), c.updates);
        if (c.updates) {
            EXPECT_EQ(updates[0], Json::array({"update"}));
        }

        // A second check hides the earlier result as soon as it starts (once logged in again
        // after a check without a reply).
        if (c.visible) {
            if (c.hook == Hook::NoCheckReply) {
                ASSERT_TRUE(
                    waitUntil([&] { return live.controller->loginStatus() != "login"; }, 5s));
            }
            ASSERT_TRUE(waitUntil([&] { return live.controller->loginStatus() == "login"; }, 5s));
            QObject scope;
            QList<bool> seen;
            QObject::connect(&page, &VersionInfoPageModel::resultChanged, &scope,
                             [&] { seen << page.resultVisible(); });
            ASSERT_TRUE(runTask(page.checkTask(), 5s));
            ASSERT_FALSE(seen.isEmpty());
            EXPECT_FALSE(seen.first());
            EXPECT_TRUE(page.resultVisible());
            EXPECT_EQ(page.resultKey(), c.key);
        }
    }
}

// ---- Language

TEST(LanguagePage, AChoiceAppliesAtOnceAndLeavingRelabelsTheSystemMenu)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ASSERT_TRUE(runTask(ksys().setLang("EN")).value_or(false));
    // The login page registers it; the main page and the System menu watch it.
    auto* change = new TextProvider(QStringLiteral("EN"));
    ksys().setProvider(QStringLiteral("language_change"), change);
    ksys().dateTimeInfo()->set(QVariantMap{{"date", "2026-12-13"}, {"time", "14:05:00"}});
    SystemPageModel menu;
    menu.watchConnectionStatus();
    ASSERT_EQ(menu.clockText(), "13 Dec 2026 14:05");
    const int revision = menu.labelRevision();
    Navigator::instance().replaceAll("MainPage");
    Navigator::instance().push("LanguagePage");

    auto* page = attachToTop(new LanguagePageModel);
    auto* lang = ksys().getProviderAs<IntProvider>(QStringLiteral("lang"));
    ASSERT_NE(lang, nullptr);
    EXPECT_EQ(page->items().at(lang->get()).toMap().value("wordkey"), "EN");
    const int jp = LanguagePageModel::indexOf(QStringLiteral("JP"));
    lang->set(jp);
    // Applied and saved with the choice, before the page closes.
    EXPECT_TRUE(waitUntil([] { return ksys().localSettings().lang() == QStringLiteral("JP"); }));
    EXPECT_EQ(change->get(), "EN");

    ASSERT_TRUE(runTask(page->leave()));
    EXPECT_EQ(ksys().getProvider(QStringLiteral("lang")), nullptr);
    EXPECT_EQ(change->get(), "JP");
    EXPECT_EQ(Navigator::instance().routes(), QStringList{"MainPage"});
    // The menu rebuilt: its words are looked up again and the clock's date is Japanese, the
    // time still 24-hour.
    EXPECT_GT(menu.labelRevision(), revision);
    EXPECT_TRUE(menu.clockText().contains(QString::fromUtf8("2026年12月13日")))
        << menu.clockText().toStdString();
    EXPECT_TRUE(menu.clockText().endsWith(" 14:05"));

    // Opened again, the page starts on the saved language.
    delete page;
    LanguagePageModel again;
    EXPECT_EQ(ksys().getProviderAs<IntProvider>(QStringLiteral("lang"))->get(), jp);
    ksys().removeProvider(QStringLiteral("lang"));
    ASSERT_TRUE(runTask(ksys().setLang("EN")).value_or(false));
}

// ---- Accounts

TEST(UserAdminPage, AFetchNotReadShowsTheTimeoutViewOverTheAccountsHeld)
{
    enum class Hook
    {
        None,
        Refuse,
        ArrayReply,
        TextReply,
        BadRecord,
        NoReply
    };
    struct Case
    {
        const char* label;
        QString user;
        QString passwd;
        Hook hook;
        const char* state;
        QStringList rows;
        size_t requests;
        // The hook hits the fetch again after a first one that was answered.
        bool again = false;
    };
    const QString admin = QStringLiteral("admin"), adminPw = QStringLiteral("kestil-admin");
    const Case cases[] = {
        {"the service account is never listed",
         admin,
         adminPw,
         Hook::None,
         "loaded",
         {"admin", "user1"},
         1},
        // Not read, never an empty list.
        {"refused", admin, adminPw, Hook::Refuse, "failed", {}, 1},
        {"a list instead of a map", admin, adminPw, Hook::ArrayReply, "failed", {}, 1},
        {"a text instead of a map", admin, adminPw, Hook::TextReply, "failed", {}, 1},
        {"an account that is not a record", admin, adminPw, Hook::BadRecord, "failed", {}, 1},
        {"no reply", admin, adminPw, Hook::NoReply, "failed", {}, 1},
        {"a user may not ask", "user1", "kestil-user", Hook::None, "loaded", {}, 0},
        {"refused again: the accounts held stay",
         admin,
         adminPw,
         Hook::Refuse,
         "failed",
         {"admin", "user1"},
         2,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LiveSystem live(c.user, c.passwd);
        ASSERT_TRUE(live.loggedIn);
        kestilConfig().replyTimeout = 100ms;
        auto& fake = live.fixture.fake;
        const size_t from = fake.receivedFrames().size();
        std::optional<UserAdminPageModel> page;
        if (c.again) {
            page.emplace();
            ASSERT_TRUE(waitUntil([&] { return page->listState() == "loaded"; }, 5s));
        }
        switch (c.hook) {
        case Hook::None:
            break;
        case Hook::Refuse:
            fake.setNg("get_account_list");
            break;
        case Hook::ArrayReply:
            fake.setReply("get_account_list",
                          Json::parse(R"(["get_account_list", ["admin", "user1"]])"));
            break;
        case Hook::TextReply:
            fake.setReply("get_account_list", Json::parse(R"(["get_account_list", "admin"])"));
            break;
        case Hook::BadRecord:
            fake.setReply(
                "get_account_list",
                Json::parse(
                    R"(["get_account_list", {"admin": {"class": "Admin"}, "user1": "User"}])"));
            break;
        case Hook::NoReply:
            fake.withholdReplies("get_account_list");
            break;
        }
        if (page)
            bumpReloadTick(*page->refresh());
        else
            page.emplace();
        ASSERT_TRUE(waitUntil([&] { return page->listState() != "loading"; }, 5s));
        EXPECT_EQ(page->listState(), c.state);
        EXPECT_EQ(rowNames(*page), c.rows);
        EXPECT_EQ(live.framesOf("get_account_list", from).size(), c.requests);
    }
}

TEST(EditUserPage, SavingSendsTheAccountAndTheListShowsIt)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    ui.answer = true;
    auto& fake = live.fixture.fake;
    const QStringList ids = live.controller->pointIdList();
    ASSERT_GE(ids.size(), 5);
    Navigator::instance().replaceAll("MainPage");
    Navigator::instance().push("UserAdminPage");
    UserAdminPageModel list;
    attachToTop(&list);
    ASSERT_TRUE(waitUntil([&] { return list.listState() == "loaded"; }));
    auto text = [](const char* key) {
        return ksys().getProviderAs<TextProvider>(QLatin1String(key));
    };

    // A new administrator: JP, notifications, the mail alert with an address.
    {
        Navigator::instance().push("EditUserPage");
        EditUserPageModel page;
        attachToTop(&page);
        page.setRefresh(list.refresh());
        page.setup();
        EXPECT_EQ(page.titleKey(), "add_account");
        text("name")->set("ops");
        text("passwd")->set("Ops-secret-1");
        ksys().getProviderAs<IntProvider>("lang")->set(
            LanguagePageModel::indexOf(QStringLiteral("JP")));
        page.notify()->set(true);
        page.mailAlert()->set(true);
        text("email")->set("ops@example.org");
        const size_t from = fake.receivedFrames().size();
        ASSERT_TRUE(runTask(page.saveTask()));
        const auto sent = live.framesOf("add_account", from);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(passwdOf(sent[0]), "Ops-secret-1");
        EXPECT_EQ(withoutPasswd(sent[0]),
                  R"(["add_account",{"name":"ops","class":"Admin","auth":{"user_reg":true,)"
                  R"("sp_proh":false,"mode_proh":false,"points":{}},"notify":true,)"
                  R"("mail_alert":true,"lang":"JP","mail_addr":["ops@example.org"]}])");
        EXPECT_TRUE(ui.dialogs.empty());
        EXPECT_EQ(Navigator::instance().currentRoute(), "UserAdminPage");
        EXPECT_EQ(ksys().getProvider(QStringLiteral("name")), nullptr);
        // Back on the list, the new account shows without any further action.
        EXPECT_TRUE(waitUntil([&] { return rowNames(list).contains("ops"); }));
    }

    // A new user with three devices: the language and notifications are forced.
    {
        Navigator::instance().push("EditUserPage");
        EditUserPageModel page;
        attachToTop(&page);
        page.setRefresh(list.refresh());
        page.setup();
        text("name")->set("guest");
        text("passwd")->set("Guest-secret-1");
        text("userClass")->set("user");
        EXPECT_EQ(page.userClass(), "user");
        ksys().getProviderAs<IntProvider>("lang")->set(
            LanguagePageModel::indexOf(QStringLiteral("JP")));
        page.notify()->set(true);
        page.opLimit()->set(true);
        ksys().getProviderAs<ListProvider>("selected_points")->set({4, 0, 2});
        EXPECT_EQ(page.registeredRows().size(), 3);
        const size_t from = fake.receivedFrames().size();
        ASSERT_TRUE(runTask(page.saveTask()));
        const auto sent = live.framesOf("add_account", from);
        ASSERT_EQ(sent.size(), 1u);
        const std::string points = R"({")" + ids[4].toStdString() + R"(":true,")" +
                                   ids[0].toStdString() + R"(":true,")" + ids[2].toStdString() +
                                   R"(":true})";
        EXPECT_EQ(withoutPasswd(sent[0]),
                  R"(["add_account",{"name":"guest","class":"User","auth":{"user_reg":true,)"
                  R"("sp_proh":true,"mode_proh":false,"points":)" +
                      points +
                      R"(},"notify":false,"mail_alert":false,"lang":"EN","mail_addr":[]}])");
        EXPECT_TRUE(waitUntil([&] { return rowNames(list).contains("guest"); }));
    }

    // The same name again: the controller's refusal is told and the editor stays.
    {
        Navigator::instance().push("EditUserPage");
        EditUserPageModel page;
        attachToTop(&page);
        page.setRefresh(list.refresh());
        page.setup();
        text("name")->set("guest");
        text("passwd")->set("Guest-secret-1");
        ASSERT_TRUE(runTask(page.saveTask()));
        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(ui.dialogs[0].text, ksys().getWord("same_acname_exist"));
        EXPECT_EQ(Navigator::instance().currentRoute(), "EditUserPage");
        EXPECT_EQ(text("name")->get(), "guest");
        Navigator::instance().pop();
    }

    // Editing user1: without a new password none is sent; with one it is.
    const int user1 = rowNames(list).indexOf("user1");
    ASSERT_GE(user1, 0);
    for (const QString& newPasswd : {QString(), QStringLiteral("User1-secret-2")}) {
        SCOPED_TRACE(newPasswd.isEmpty() ? "no new password" : "a new password");
        Navigator::instance().push("EditUserPage");
        EditUserPageModel page;
        attachToTop(&page);
        page.setRefresh(list.refresh());
        page.setUserInfo(list.rows()->record(user1));
        page.setup();
        EXPECT_EQ(page.titleKey(), "edit_account");
        EXPECT_EQ(page.userClass(), "user");
        EXPECT_TRUE(page.modeLimit()->get());
        text("passwd")->set(newPasswd);
        const size_t from = fake.receivedFrames().size();
        ASSERT_TRUE(runTask(page.saveTask()));
        const auto sent = live.framesOf("modify_account", from);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(passwdOf(sent[0]),
                  newPasswd.isEmpty() ? std::nullopt : std::optional(newPasswd.toStdString()));
        // The member order is the controller's: the password, when sent, follows the name.
        if (!newPasswd.isEmpty()) {
            EXPECT_EQ(std::next(sent[0][1].begin(), 2).key(), "passwd");
        }
        EXPECT_EQ(withoutPasswd(sent[0]),
                  R"(["modify_account",{"id":"u0002","name":"user1","class":"User","auth":)"
                  R"({"sp_proh":false,"mode_proh":true,"points":{"p001":true,"p002":true,)"
                  R"("p003":true,"p004":true,"p005":true,"p006":true}},"notify":false,)"
                  R"("mail_alert":false,"mail_addr":[],"lang":"EN"}])");
        EXPECT_EQ(Navigator::instance().currentRoute(), "UserAdminPage");
    }

    // An administrator with two mail addresses and a language the app does not offer: the
    // editor shows the first address and no language, and says it keeps what it does not show;
    // a typed address replaces the first, the second and the language go back as held.
    {
        Json admin = live.fixture.backend.accounts()["admin"]["record"];
        admin["mail_addr"] = Json::array({"first@example.org", "second@example.org"});
        admin["lang"] = "FR";
        Navigator::instance().push("EditUserPage");
        EditUserPageModel page;
        attachToTop(&page);
        page.setRefresh(list.refresh());
        page.setUserInfo(QString::fromStdString(admin.dump()));
        page.setup();
        EXPECT_EQ(page.initialName(), "admin");
        EXPECT_EQ(page.initialEmail(), "first@example.org");
        EXPECT_EQ(ksys().getProviderAs<IntProvider>("lang")->get(), -1);
        EXPECT_TRUE(page.keepsUnshown());
        text("email")->set("new@example.org");
        const size_t from = fake.receivedFrames().size();
        ASSERT_TRUE(runTask(page.saveTask()));
        const auto sent = live.framesOf("modify_account", from);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0][1]["mail_addr"], Json::array({"new@example.org", "second@example.org"}));
        EXPECT_EQ(sent[0][1]["lang"], "FR");
        EXPECT_EQ(sent[0][1]["class"], "Admin");
        EXPECT_EQ(sent[0][1]["notify"], true);
    }
    EXPECT_EQ(ui.dialogs.size(), 1u);
}

TEST(EditUserPage, ASecondSaveWhileTheFirstRunsSendsNothing)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    auto& fake = live.fixture.fake;
    // Slow enough that the second tap comes while the first request is out.
    fake.delayReplies("add_account", {}, 200ms);
    Navigator::instance().replaceAll("MainPage");
    Navigator::instance().push("EditUserPage");
    EditUserPageModel page;
    attachToTop(&page);
    page.setup();
    ksys().getProviderAs<TextProvider>("name")->set("twice");
    ksys().getProviderAs<TextProvider>("passwd")->set("Twice-secret-1");
    const size_t from = fake.receivedFrames().size();
    page.save();
    page.save();
    ASSERT_TRUE(waitUntil([&] { return Navigator::instance().currentRoute() == "MainPage"; }));
    EXPECT_EQ(live.framesOf("add_account", from).size(), 1u);
    EXPECT_TRUE(ui.dialogs.empty());
    fake.clearReplyRules();
}

TEST(EditUserPage, AFailedDeleteShowsTheWordOfItsResult)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    ui.answer = true;
    live.fixture.fake.setNg("delete_account");
    Json user1 = live.fixture.backend.accounts()["user1"]["record"];
    Navigator::instance().replaceAll("MainPage");
    Navigator::instance().push("EditUserPage");
    EditUserPageModel page;
    attachToTop(&page);
    page.setUserInfo(QString::fromStdString(user1.dump()));
    page.setup();
    ASSERT_TRUE(runTask(page.removeTask()));
    // The confirmation, then the error with the result's own word, not the key.
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_NE(ksys().getWord("fail"), "fail");
    EXPECT_EQ(ui.dialogs[1].text, ksys().getWord("fail"));
    EXPECT_EQ(Navigator::instance().currentRoute(), "EditUserPage");
    live.fixture.fake.clearReplyRules();
}

// Accounts saved through the editor, opened from the list: a class the page cannot choose and
// rights it cannot show go back as they came, so a save nobody chose never makes an account an
// administrator nor takes its rights; what the person changes goes on top of the record's own.
// Each account is then deleted from an editor opened the same way. Both go by the name the list
// shows, the record's own name being no text or empty included.
TEST(EditUserPage, ASaveKeepsTheClassAndTheRightsNobodyChanged)
{
    using Change = std::function<void(EditUserPageModel&, const QStringList& ids)>;
    // The points are held by value: a stored change outlives the table's braced lists.
    auto select = [](QStringList points) {
        return [points](EditUserPageModel&, const QStringList& ids) {
            QVariantList positions;
            for (const QString& id : points)
                positions << int(ids.indexOf(id));
            ksys().getProviderAs<ListProvider>("selected_points")->set(positions);
        };
    };
    struct Case
    {
        const char* name;
        const char* record; // "class" and "auth" members, "{}" for none
        const char* classWord;
        const char* layout;
        Change change;
        const char* sentAuth;             // nullptr: the record's own, as it came
        const char* nameMember = nullptr; // the record's "name" as JSON; nullptr: the list's key
    };
    const std::vector<Case> cases = {
        {"c_admin",
         R"({"class": "Admin", "auth": {"user_reg": true, "sp_proh": true,
            "mode_proh": false, "points": {"p002": true}}})",
         "admin",
         "admin",
         {},
         nullptr},
        {"c_user",
         R"({"class": "User", "auth": {"sp_proh": "yes", "mode_proh": true,
            "points": {"p001": true, "p404": true, "p002": "x", "p003": false}}})",
         "user",
         "user",
         {},
         nullptr},
        {"c_guest",
         R"({"class": "Guest", "auth": {"user_reg": false, "sp_proh": true,
            "mode_proh": true, "points": {"p003": true}}})",
         "admin",
         "admin",
         {},
         nullptr},
        {"c_number",
         R"({"class": 42, "auth": {"sp_proh": false, "mode_proh": true,
            "points": {"p004": true}}})",
         "",
         "admin",
         {},
         nullptr},
        {"c_null",
         R"({"class": null, "auth": {"sp_proh": true, "mode_proh": false,
            "points": {"p005": true}}})",
         "",
         "admin",
         {},
         nullptr},
        {"c_list",
         R"({"class": ["User"], "auth": {"sp_proh": true, "mode_proh": true,
            "points": {"p001": true}}})",
         "",
         "admin",
         {},
         nullptr},
        {"c_none",
         R"({"auth": {"sp_proh": true, "mode_proh": true, "points": {"p006": true}}})",
         "",
         "admin",
         {},
         nullptr},
        // Rights the page cannot read.
        {"c_user_text", R"({"class": "User", "auth": "all"})", "user", "user", {}, nullptr},
        {"c_user_list",
         R"({"class": "User", "auth": {"sp_proh": 1, "mode_proh": null,
            "points": ["p001", "p002"]}})",
         "user",
         "user",
         {},
         nullptr},
        {"c_guest_num", R"({"class": "Guest", "auth": 42})", "admin", "admin", {}, nullptr},
        // The person's changes: one device off, two on (one held as "x"), the operation limit
        // turned on; the rights the page could not show stay.
        {"c_user_changed", R"({"class": "User", "auth": {"sp_proh": "yes", "mode_proh": true,
            "points": {"p001": true, "p404": true, "p002": "x"}}})",
         "user", "user",
         [&](EditUserPageModel& page, const QStringList& ids) {
             select({"p003", "p002"})(page, ids);
             page.opLimit()->set(true);
         },
         R"({"sp_proh": true, "mode_proh": true, "points": {"p404": true, "p002": true,
             "p003": true}})"},
        // Devices chosen where the rights could not be read: the choice replaces them.
        {"c_user_list_changed", R"({"class": "User", "auth": {"sp_proh": false,
            "mode_proh": false, "points": ["p001"]}})",
         "user", "user", select({"p004"}),
         R"({"sp_proh": false, "mode_proh": false, "points": {"p004": true}})"},
        // A name that is no text, or an empty one: the account goes by the name the list holds it
        // under.
        {"n_number",
         R"({"class": "User", "auth": {"sp_proh": false, "mode_proh": true,
            "points": {"p001": true}}})",
         "user",
         "user",
         {},
         nullptr,
         "42"},
        {"n_null",
         R"({"class": "Admin", "auth": {"sp_proh": false, "mode_proh": false,
            "points": {}}})",
         "admin",
         "admin",
         {},
         nullptr,
         "null"},
        {"n_empty",
         R"({"class": "User", "auth": {"sp_proh": true, "mode_proh": false,
            "points": {"p002": true}}})",
         "user",
         "user",
         {},
         nullptr,
         R"("")"},
    };

    LiveSystem live("admin", "kestil-admin", [&](ControllerFixture& fixture) {
        int n = 10;
        for (const Case& c : cases) {
            Json record = Json::parse(c.record);
            record["id"] = "u00" + std::to_string(n++);
            record["name"] = c.nameMember ? Json::parse(c.nameMember) : Json(c.name);
            record["lang"] = "EN";
            record["notify"] = false;
            record["mail_alert"] = false;
            record["mail_addr"] = Json::array();
            fixture.backend.accounts()[c.name] = {{"passwd", "pw"}, {"record", record}};
        }
    });
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    ui.answer = true; // the deletions' confirmation
    const QStringList ids = live.controller->pointIdList();
    Navigator::instance().replaceAll("MainPage");
    Navigator::instance().push("UserAdminPage");
    UserAdminPageModel list;
    attachToTop(&list);
    // An editor opened from the list's row, as the page stack makes it: with the route's
    // arguments as its properties.
    auto open = [&](const QVariantMap& args) {
        Navigator::instance().push(Routes::editUserPage, args);
        auto page = std::make_unique<EditUserPageModel>();
        attachToTop(page.get());
        for (auto it = args.begin(); it != args.end(); ++it)
            EXPECT_TRUE(page->setProperty(it.key().toUtf8().constData(), it.value()))
                << it.key().toStdString();
        page->setup();
        return page;
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each save and deletion reloads the list (and a save moves its account to the end).
        ASSERT_TRUE(waitUntil([&] { return list.listState() == "loaded"; }));
        const int row = int(rowNames(list).indexOf(QLatin1String(c.name)));
        ASSERT_GE(row, 0);
        const Json held = Json::parse(list.rows()->record(row).toStdString());
        list.edit(row);
        const QVariantMap args = Navigator::instance().currentArgs();
        Navigator::instance().pop();
        const size_t dialogs = ui.dialogs.size();
        {
            auto page = open(args);
            EXPECT_EQ(page->initialName(), QString::fromLatin1(c.name));
            EXPECT_EQ(page->classWord(), c.classWord);
            EXPECT_EQ(page->userClass(), c.layout);
            if (c.change)
                c.change(*page, ids);
            const size_t from = live.fixture.fake.receivedFrames().size();
            ASSERT_TRUE(runTask(page->saveTask()));
            const auto sent = live.framesOf("modify_account", from);
            ASSERT_EQ(sent.size(), 1u);
            const Json& account = sent[0][1];
            EXPECT_EQ(account.value("name", Json()), c.name);

            // The class as it came, none when the record had none: never "Admin" unless it was.
            EXPECT_EQ(account.contains("class"), held.contains("class"));
            if (held.contains("class")) {
                EXPECT_EQ(account["class"], held["class"]);
            }
            // The rights as they came ("user_reg" is the controller's to keep), or the person's.
            Json expected = c.sentAuth ? Json::parse(c.sentAuth) : held["auth"];
            if (expected.is_object())
                expected.erase("user_reg");
            EXPECT_EQ(account["auth"], expected);
            EXPECT_EQ(Navigator::instance().currentRoute(), "UserAdminPage");
            EXPECT_EQ(ui.dialogs.size(), dialogs);
        }
        {
            auto page = open(args);
            const size_t from = live.fixture.fake.receivedFrames().size();
            ASSERT_TRUE(runTask(page->removeTask()));
            const auto sent = live.framesOf("delete_account", from);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0][1], (Json{{"name", c.name}}));
            EXPECT_FALSE(live.fixture.backend.accounts().contains(c.name));
            EXPECT_EQ(Navigator::instance().currentRoute(), "UserAdminPage");
            // The confirmation alone, no error.
            EXPECT_EQ(ui.dialogs.size(), dialogs + 1);
        }
    }
}
