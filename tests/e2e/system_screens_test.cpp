// The System menu and every page it opens, in the app's root view on a real display (Xvfb),
// with the fixture's admin logged in to the fake controller, reached and left as a user does:
// taps on the drawn items, the wheel, key presses and typed text. Each page is saved to
// KESTIL_SCREENSHOT_DIR and checked for what it must show.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_json.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/ui_host.h"
#include "KestilWidget/system/qr_code_image.h"
#include "KestilWidget/system/qr_code_page_model.h"
#include "KestilWidget/system/user_admin_page_model.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QPointer>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::runTask;
using kestil::test::waitUntil;

namespace {

// The Text items under `from` that draw `text`.
QList<QPointer<QQuickItem>> textsDrawing(QQuickItem* from, const QString& text)
{
    QList<QPointer<QQuickItem>> found;
    if (!from)
        return found;
    if (from->inherits("QQuickText") && test::textOf(from) == text)
        found << from;
    for (QQuickItem* child : from->childItems())
        found << textsDrawing(child, text);
    return found;
}

// The texts of the shown Text items under `from`.
QStringList visibleTexts(QQuickItem* from)
{
    QStringList texts;
    if (!from || !from->isVisible())
        return texts;
    if (from->inherits("QQuickText") && !test::textOf(from).isEmpty())
        texts << test::textOf(from);
    for (QQuickItem* child : from->childItems())
        texts << visibleTexts(child);
    return texts;
}

// Each word of language `from` -> the word of the same key in `to`, from the app's table.
QHash<QString, QString> wordsBetween(const char* from, const char* to)
{
    QFile file(QStringLiteral(":/assets/StringTable.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const Json table = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    QHash<QString, QString> words;
    for (const auto& [key, word] : table[from].items())
        words.insert(QString::fromStdString(word.get<std::string>()),
                     QString::fromStdString(table[to].value(key, word.get<std::string>())));
    return words;
}

// The language row of that code in the open language sheet.
QQuickItem* languageRow(QQuickItem* root, const QString& code)
{
    return test::findItemIf(root, [&](QQuickItem* it) {
        return it->property("wordKey").toString() == code && it->property("chosen").isValid();
    });
}

} // namespace

// The admin's login stored, as the login page stores it.
class SystemScreens : public test::SignedInApp
{
protected:
    void beforeWindow() override
    {
        ASSERT_TRUE(runTask(ksys().updateLoginInfo(user, passwd)).value_or(false));
    }
};

TEST_F(SystemScreens, EveryPageOfTheSystemMenu)
{
    const Json record = fixture.record();
    using test::pressKey;
    using test::scrollTo;
    using test::tap;
    using test::typeText;

    // The System menu, from the navigation bar: the admin sees every entry, no banner, the
    // controller's clock.
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    QQuickItem* main = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(main, "navItem_sys")); }));
    ASSERT_TRUE(tap(window, test::findItem(main, "navItem_sys")));
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(main, "entry_lang")); }));
    screen.shot(QStringLiteral("system-1-menu.png"));
    for (const char* entry :
         {"entry_schedule", "entry_interlock", "entry_change_over", "entry_dev_settings",
          "entry_user_admin", "entry_iaq_room_set", "entry_history", "entry_lang"})
        EXPECT_TRUE(shown(test::findItem(main, entry))) << entry;
    EXPECT_FALSE(shown(test::findItem(main, "disconnectedBanner")));
    EXPECT_TRUE(
        test::textOf(test::findItem(main, "clock")).contains(QRegularExpression(" \\d\\d:\\d\\d$")))
        << test::textOf(test::findItem(main, "clock")).toStdString();
    // The rest of the menu, with the wheel down to its end.
    QQuickItem* menu = test::findItem(main, "menu");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(scrollTo(window, menu, test::findItem(main, "entry_logout")));
    screen.shot(QStringLiteral("system-1b-menu-end.png"));
    for (const char* entry :
         {"entry_passwd", "entry_qr_code_gen", "entry_term_cond", "entry_ver_info", "entry_logout"})
        EXPECT_TRUE(shown(test::findItem(main, entry))) << entry;

    // Opens a menu entry by a tap, scrolling the menu to it first.
    auto open = [&](const char* entry, const char* type) {
        QQuickItem* row = test::findItem(main, entry);
        return scrollTo(window, menu, row) && tap(window, row) &&
               waitUntil([&] { return screen.onPage(type); });
    };
    // Picks a language in the language page's sheet and closes the sheet by its close button;
    // with a name, the open sheet's ten names are saved first, its top and its end.
    auto chooseLanguage = [&](const QString& code, const QString& shotName = QString()) {
        QQuickItem* page = screen.currentPage();
        EXPECT_TRUE(tap(window, test::findItem(page, "langSelection")));
        QQuickItem* list = nullptr;
        EXPECT_TRUE(
            waitUntil([&] { return shown(list = test::findItem(screen.root.get(), "listArea")); }));
        if (!shotName.isEmpty())
            for (const char* end : {"EN", "JP"}) {
                EXPECT_TRUE(scrollTo(window, list, languageRow(list, QString::fromLatin1(end))));
                screen.shot(shotName.arg(QString::fromLatin1(end)));
            }
        QQuickItem* row = languageRow(list, code);
        EXPECT_TRUE(scrollTo(window, list, row)) << code.toStdString();
        EXPECT_TRUE(tap(window, row)) << code.toStdString();
        EXPECT_TRUE(tap(window, test::findItem(screen.root.get(), "sheetClose")));
        EXPECT_TRUE(waitUntil([&] { return !test::findItem(screen.root.get(), "listArea"); }));
    };

    // Language: the saved language, EN, is chosen.
    ASSERT_TRUE(open("entry_lang", "LanguagePage"));
    screen.shot(QStringLiteral("system-2-language.png"));
    EXPECT_TRUE(shown(test::findItem(screen.currentPage(), "langSelection")));
    EXPECT_EQ(ksys().getProviderAs<IntProvider>(QStringLiteral("lang"))->get(), 0);

    // Another language redraws the words at once: the page's title bar, and under it the
    // System menu's title, its entries and the navigation bar, before the menu is rebuilt on
    // leaving the page. Words of a language without entries of its own are their keys.
    QQuickItem* page = screen.currentPage();
    struct Case
    {
        const char* what;
        QQuickItem* under;
        QString key;
    };
    const Case cases[] = {
        {"title bar", page, "lang"},
        {"System menu title and navigation bar", main, "sys"},
        {"menu entry", test::findItem(main, "entry_lang"), "lang"},
        {"menu entry", test::findItem(main, "entry_ver_info"), "ver_info"},
    };
    std::vector<std::pair<QString, QList<QPointer<QQuickItem>>>> drawn;
    for (const Case& c : cases) {
        const QString english = ksys().getWord(c.key);
        ASSERT_NE(english, c.key) << c.what;
        drawn.emplace_back(english, textsDrawing(c.under, english));
        ASSERT_FALSE(drawn.back().second.isEmpty()) << c.what;
    }
    const int revision = ksys().wordRevision();
    chooseLanguage(QStringLiteral("JP"));
    ASSERT_TRUE(waitUntil([&] { return ksys().wordRevision() > revision; }));
    ASSERT_EQ(ksys().localSettings().lang().value_or(QString()), "JP");
    ASSERT_NE(ksys().getWord("sys"), drawn[1].first);
    screen.shot(QStringLiteral("system-2b-language-changed.png"));
    for (size_t i = 0; i < drawn.size(); ++i)
        for (const QPointer<QQuickItem>& text : drawn[i].second) {
            ASSERT_TRUE(text) << cases[i].what;
            EXPECT_EQ(test::textOf(text), ksys().getWord(cases[i].key))
                << cases[i].what << ": still " << drawn[i].first.toStdString();
        }
    ASSERT_TRUE(tap(window, test::findItem(page, "backButton")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    // Back on the rebuilt menu, every word is in the new language.
    screen.shot(QStringLiteral("system-2c-menu-changed.png"));
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_TRUE(textsDrawing(main, drawn[i].first).isEmpty()) << cases[i].what;
        EXPECT_FALSE(textsDrawing(main, ksys().getWord(cases[i].key)).isEmpty()) << cases[i].what;
    }
    // No text of the main page and its whole menu is still an English word whose Japanese
    // word differs (controller and user names pass unchanged, and some words are the same).
    const QHash<QString, QString> japaneseOf = wordsBetween("EN", "JP");
    ASSERT_FALSE(japaneseOf.isEmpty());
    for (const QString& text : visibleTexts(main))
        EXPECT_EQ(japaneseOf.value(text, text), text) << "still English: " << text.toStdString();

    // Every language: its page with the sheet of the ten names open, and the System tab with the
    // controller's date in that language.
    for (const auto& [code, name] : GlobalAccess::supportedLanguages()) {
        ASSERT_TRUE(open("entry_lang", "LanguagePage")) << code.toStdString();
        // The sheet is drawn in the language in force when it opens.
        chooseLanguage(code, QStringLiteral("language-sheet-%1-%2.png")
                                 .arg(ksys().stringTable().lang(), QStringLiteral("%1")));
        ASSERT_EQ(ksys().stringTable().lang(), code);
        ASSERT_TRUE(tap(window, test::findItem(screen.currentPage(), "backButton")));
        ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
        ASSERT_TRUE(scrollTo(window, menu, test::findItem(main, "entry_schedule")));
        screen.shot(QStringLiteral("main-system-%1.png").arg(code));
    }
    // And back to English the same way, leaving by Escape.
    ASSERT_TRUE(open("entry_lang", "LanguagePage"));
    chooseLanguage(QStringLiteral("EN"));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    EXPECT_EQ(ksys().getWord("sys"), drawn[1].first);

    // Password: "save" with the fields empty shows the rule it broke; typed passwords that
    // differ show theirs.
    ASSERT_TRUE(open("entry_passwd", "PasswordPage"));
    page = screen.currentPage();
    EXPECT_TRUE(shown(test::findItem(page, "firstInput")));
    EXPECT_TRUE(shown(test::findItem(page, "secondInput")));
    EXPECT_EQ(test::textOf(test::findItem(page, "message")), "");
    ASSERT_TRUE(tap(window, test::findItem(page, "saveButton")));
    screen.shot(QStringLiteral("system-3-password.png"));
    EXPECT_TRUE(shown(test::findItem(page, "message")));
    EXPECT_EQ(test::textOf(test::findItem(page, "message")), ksys().getWord("no_password"));
    ASSERT_TRUE(
        tap(window, test::findItem(page, "firstInput")->property("input").value<QQuickItem*>()));
    typeText(window, QStringLiteral("Kestil-new-1"));
    ASSERT_TRUE(
        tap(window, test::findItem(page, "secondInput")->property("input").value<QQuickItem*>()));
    typeText(window, QStringLiteral("Kestil-new-2"));
    EXPECT_EQ(ksys().getProviderAs<TextProvider>(QStringLiteral("firstinput"))->get(),
              "Kestil-new-1");
    ASSERT_TRUE(tap(window, test::findItem(page, "saveButton")));
    screen.shot(QStringLiteral("system-3b-password-mismatch.png"));
    EXPECT_EQ(test::textOf(test::findItem(page, "message")), ksys().getWord("pass_err_mismatch"));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));

    // Version information, after a check: the fake has nothing newer.
    fixture.backend.setUpdateAvailable(false);
    ASSERT_TRUE(open("entry_ver_info", "VersionInfoPage"));
    page = screen.currentPage();
    ASSERT_TRUE(tap(window, test::findItem(page, "checkUpdate")));
    ASSERT_TRUE(waitUntil([&] { return page->property("resultVisible").toBool(); }));
    ASSERT_TRUE(waitUntil([] { return !UiHost::instance().waitingVisible(); }));
    screen.shot(QStringLiteral("system-4-version.png"));
    EXPECT_EQ(
        test::textOf(test::findItem(test::findItem(page, "row_controller_name"), "valueText")),
        QString::fromStdString(record["name"].get<std::string>()));
    EXPECT_EQ(test::textOf(test::findItem(test::findItem(page, "row_model_number"), "valueText")),
              "QMV" + QString::fromStdString(record["model"].get<std::string>()));
    EXPECT_TRUE(shown(test::findItem(page, "result")));
    EXPECT_EQ(test::textOf(test::findItem(page, "result")), ksys().getWord("no_new_update"));
    ASSERT_TRUE(tap(window, test::findItem(page, "backButton")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));

    // QR code: the symbol on screen is the controller's QR text, module for module.
    ASSERT_TRUE(open("entry_qr_code_gen", "QrCodePage"));
    page = screen.currentPage();
    const QImage qr = screen.shot(QStringLiteral("system-5-qrcode.png"));
    auto* symbol = qobject_cast<QrCodeImage*>(test::findItem(page, "qrCode"));
    ASSERT_TRUE(symbol && shown(symbol));
    EXPECT_EQ(symbol->text(), controllerQrText(controller->controllerInfo()));
    const int n = symbol->modules();
    ASSERT_GE(n, 21);
    const double module = (symbol->width() - 2 * symbol->quietMargin()) / n;
    const QPointF origin =
        symbol->mapToScene(QPointF(symbol->quietMargin(), symbol->quietMargin()));
    const qreal dpr = window.devicePixelRatio();
    int wrong = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const QPointF at = origin + QPointF((x + 0.5) * module, (y + 0.5) * module);
            const bool dark = qGray(qr.pixel(int(at.x() * dpr), int(at.y() * dpr))) < 128;
            wrong += dark != symbol->matrix()[y * n + x] ? 1 : 0;
        }
    EXPECT_EQ(wrong, 0);
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));

    // User administration: the admin and user1, never the service account.
    ASSERT_TRUE(open("entry_user_admin", "UserAdminPage"));
    QQuickItem* list = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return list->property("listState") == "loaded"; }));
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(list, "account_user1")); }));
    screen.shot(QStringLiteral("system-6-users.png"));
    EXPECT_TRUE(shown(test::findItem(list, "account_admin")));
    EXPECT_EQ(test::findItem(list, "account_svc"), nullptr);
    EXPECT_TRUE(shown(test::findItem(list, "addButton")));
    EXPECT_FALSE(shown(test::findItem(list, "timeout")));
    // A fetch the controller refuses says so above the accounts held, which stay.
    auto* users = qobject_cast<UserAdminPageModel*>(list);
    ASSERT_TRUE(users);
    fixture.fake.setNg("get_account_list");
    bumpReloadTick(*users->refresh());
    QQuickItem* notRead = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(notRead = test::findItem(list, "timeout")); }));
    EXPECT_EQ(test::textOf(notRead), ksys().getWord("read_refused"));
    QQuickItem* first = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(first = test::findItem(list, "account_admin")); }));
    EXPECT_LE(notRead->mapToScene(QPointF(0, notRead->height())).y(),
              first->mapToScene(QPointF(0, 0)).y());
    screen.shot(QStringLiteral("system-6b-users-not-read.png"));
    fixture.fake.clearReplyRules();
    bumpReloadTick(*users->refresh());
    ASSERT_TRUE(waitUntil([&] {
        return users->listState() == "loaded" && shown(test::findItem(list, "addButton"));
    }));

    // The editor for a new account, by "+": the administrator layout, no delete button.
    ASSERT_TRUE(tap(window, test::findItem(list, "addButton")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("EditUserPage"); }));
    page = screen.currentPage();
    screen.shot(QStringLiteral("system-7-new-user.png"));
    EXPECT_TRUE(shown(test::findItem(page, "nameInput")));
    EXPECT_FALSE(test::findItem(page, "nameInput")->property("readOnly").toBool());
    // The fields write into the providers this editor registered.
    EXPECT_EQ(test::findItem(page, "nameInput")->property("provider").value<QObject*>(),
              ksys().getProvider(QStringLiteral("name")));
    EXPECT_TRUE(shown(test::findItem(page, "notifyFrame")));
    EXPECT_FALSE(shown(test::findItem(page, "deleteButton")));
    // The language button stays inside its card.
    QQuickItem* classFrame = test::findItem(page, "classFrame");
    QQuickItem* language = test::findItem(page, "langSelection");
    ASSERT_TRUE(classFrame && shown(language));
    const qreal cardLeft =
        classFrame->mapToScene(QPointF(classFrame->property("leftMargin").toReal(), 0)).x();
    const QRectF face =
        language->mapRectToScene(QRectF(0, 0, language->width(), language->height()));
    EXPECT_GE(face.left(), cardLeft + 9);
    EXPECT_LE(face.right(), cardLeft + classFrame->property("cardWidth").toReal() - 9);
    ASSERT_TRUE(tap(window, test::findItem(page, "backButton")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("UserAdminPage"); }));

    // The editor for user1, by a tap on its row: the user layout with its six devices, and the
    // delete button.
    ASSERT_TRUE(tap(window, test::findItem(list, "account_user1")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("EditUserPage"); }));
    page = screen.currentPage();
    screen.shot(QStringLiteral("system-8-edit-user.png"));
    EXPECT_EQ(page->property("userClass"), "user");
    EXPECT_TRUE(test::findItem(page, "nameInput")->property("readOnly").toBool());
    EXPECT_EQ(test::textOf(test::findItem(page, "nameInput")), "user1");
    EXPECT_TRUE(shown(test::findItem(page, "limitFrame")));
    EXPECT_EQ(page->property("registeredRows").toList().size(), 6);
    EXPECT_TRUE(shown(test::findItem(page, "deleteButton")));

    // The device sheet, by "+": every point, the last one reached with the wheel and ticked
    // inside the sheet; its close button closes it.
    ASSERT_TRUE(tap(window, test::findItem(page, "addDevices")));
    QQuickItem* devices = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        devices = test::findItem(screen.root.get(), "deviceList");
        return shown(devices) && !UiHost::instance().waitingVisible();
    }));
    const int points = int(controller->pointIdList().size());
    ASSERT_GT(points, 6);
    screen.shot(QStringLiteral("system-9-device-sheet.png"));
    QQuickItem* last = test::findItem(devices, QStringLiteral("multiRow%1").arg(points - 1));
    ASSERT_TRUE(scrollTo(window, devices, last));
    QQuickItem* sheetBody = devices->parentItem();
    const QRectF sheetBox =
        sheetBody->mapRectToScene(QRectF(0, 0, sheetBody->width(), sheetBody->height()));
    const QRectF lastBox = last->mapRectToScene(QRectF(0, 0, last->width(), last->height()));
    EXPECT_TRUE(sheetBox.contains(lastBox));
    ASSERT_TRUE(tap(window, test::findItem(last, "tickBox")));
    EXPECT_TRUE(ksys()
                    .getProviderAs<ListProvider>(QStringLiteral("selected_points"))
                    ->get()
                    .contains(points - 1));
    screen.shot(QStringLiteral("system-9b-device-sheet-end.png"));
    ASSERT_TRUE(tap(window, test::findItem(screen.root.get(), "sheetClose")));
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(screen.root.get(), "deviceList"); }));
    EXPECT_EQ(page->property("registeredRows").toList().size(), 7);
    screen.shot(QStringLiteral("system-9c-edit-user-ticked.png"));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("UserAdminPage"); }));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));

    controller->logout();
}

// Accounts of a class the app does not know, opened from the list and saved untouched, the first
// by taps, the second by the keyboard alone: each keeps its class and its rights, and one whose
// class is no text is not shown as an administrator.
TEST_F(SystemScreens, AnUntouchedSaveKeepsAnUnknownClassAndItsRights)
{
    using test::tap;
    struct Account
    {
        const char* name;
        const char* cls;
        const char* subtitle; // drawn under the name; empty: none
        const char* classWord;
    };
    const Account accounts[] = {{"installer", R"("Installer")", "Administrator", "admin"},
                                {"legacy", "42", "", ""}};
    const Json auth = Json::parse(
        R"({"user_reg": true, "sp_proh": true, "mode_proh": false, "points": {"p003": true}})");
    int n = 20;
    for (const Account& a : accounts)
        fixture.backend.accounts()[a.name] = {{"passwd", "pw"},
                                              {"record",
                                               {{"id", "u00" + std::to_string(n++)},
                                                {"name", a.name},
                                                {"class", Json::parse(a.cls)},
                                                {"auth", auth},
                                                {"lang", "EN"},
                                                {"notify", false},
                                                {"mail_alert", false},
                                                {"mail_addr", Json::array()}}}};

    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    QQuickItem* main = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(main, "navItem_sys")); }));
    ASSERT_TRUE(tap(window, test::findItem(main, "navItem_sys")));
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(main, "entry_user_admin")); }));
    ASSERT_TRUE(tap(window, test::findItem(main, "entry_user_admin")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("UserAdminPage"); }));
    QQuickItem* list = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(list, "account_legacy")); }));
    screen.shot(QStringLiteral("system-10-unknown-classes.png"));

    Json expectedAuth = auth;
    expectedAuth.erase("user_reg");
    for (const Account& a : accounts) {
        SCOPED_TRACE(a.name);
        QQuickItem* row = test::findItem(list, QStringLiteral("account_") + a.name);
        ASSERT_TRUE(row);
        QQuickItem* subtitle = test::findItem(row, "subtitle");
        ASSERT_TRUE(subtitle);
        EXPECT_EQ(shown(subtitle) ? test::textOf(subtitle) : QString(), a.subtitle);
        const bool byKeys = &a != accounts;
        if (byKeys) {
            ASSERT_TRUE(test::tabTo(window, row));
            test::pressKey(window, Qt::Key_Return);
        } else {
            ASSERT_TRUE(tap(window, row));
        }
        ASSERT_TRUE(waitUntil([&] { return screen.onPage("EditUserPage"); }));
        QQuickItem* page = screen.currentPage();
        EXPECT_EQ(page->property("classWord"), QString::fromLatin1(a.classWord));
        screen.shot(QStringLiteral("system-11-edit-%1.png").arg(QLatin1String(a.name)));
        const size_t from = fixture.fake.receivedFrames().size();
        if (byKeys) {
            // Enter in the last field saves.
            ASSERT_TRUE(test::tabTo(window, test::findItem(page, "passwdInput")));
            test::pressKey(window, Qt::Key_Return);
        } else {
            ASSERT_TRUE(tap(window, test::findItem(page, "saveButton")));
        }
        ASSERT_TRUE(waitUntil([&] { return screen.onPage("UserAdminPage"); }));
        const auto sent = fixture.innerFramesOf("modify_account", from);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0][1]["class"], Json::parse(a.cls));
        EXPECT_EQ(sent[0][1]["auth"], expectedAuth);
        list = screen.currentPage();
        ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(list, "account_legacy")); }));
    }
    EXPECT_EQ(fixture.backend.accounts()["installer"]["record"]["class"], "Installer");
    EXPECT_EQ(fixture.backend.accounts()["legacy"]["record"]["auth"], auth);
    // Escape leaves the list as its back arrow does.
    test::pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    controller->logout();
}
