// The System menu and every page it opens, in the app's root view on a real display (Xvfb),
// with the fixture's admin logged in to the fake controller. Each page is saved to
// KESTIL_SCREENSHOT_DIR and checked for what it must show.
#include "tests/e2e/app_screen.h"
#include "tests/support/controller_fixture.h"
#include "KestilLib/global_access.h"
#include "kestil_qml_plugins.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/system/qr_code_image.h"
#include "KestilWidget/system/qr_code_page_model.h"
#include "tests/support/run_task.h"
#include "KestilWidget/shell/ui_host.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::runTask;
using kestil::test::waitUntil;

namespace {

// The item of that name under `from` (delegates of repeaters included), or null.
QQuickItem* item(QQuickItem* from, const QString& name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem* child : from->childItems())
        if (QQuickItem* found = item(child, name))
            return found;
    return nullptr;
}

// Shown: visible, of some size and inside the window.
bool shown(QQuickWindow& window, QQuickItem* it)
{
    if (!it || !it->isVisible() || it->width() <= 0 || it->height() <= 0)
        return false;
    const QRectF r = it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
    return QRectF(QPointF(0, 0), QSizeF(window.size())).contains(r);
}

QString textOf(QQuickItem* it)
{
    return it ? it->property("text").toString() : QString();
}

// The Text items under `from` that draw `text`.
QList<QPointer<QQuickItem>> textsDrawing(QQuickItem* from, const QString& text)
{
    QList<QPointer<QQuickItem>> found;
    if (!from)
        return found;
    if (from->inherits("QQuickText") && textOf(from) == text)
        found << from;
    for (QQuickItem* child : from->childItems())
        found << textsDrawing(child, text);
    return found;
}

} // namespace

TEST(SystemScreens, EveryPageOfTheSystemMenu)
{
    test::prepareLook();
    QTemporaryDir settings;
    ksys().setStorage(settings.path(), std::make_shared<MemorySecureStore>());

    test::ControllerFixture fixture;
    ASSERT_TRUE(fixture.start());
    const Json record = fixture.record();
    KestilController* controller = test::signInAppToFixture(fixture);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(runTask(ksys().updateLoginInfo("admin", "kestil-admin")).value_or(false));

    test::AppScreen screen;
    ASSERT_TRUE(screen.root);
    QQuickWindow& window = screen.window;

    // The System menu: the admin sees every entry, no banner, the controller's clock.
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    QQuickItem* main = screen.currentPage();
    const QVariantList tabs = main->property("tabs").toList();
    int sys = -1;
    for (int i = 0; i < tabs.size(); ++i)
        if (tabs[i].toMap().value("name") == "sys")
            sys = i;
    ASSERT_GE(sys, 0);
    QMetaObject::invokeMethod(main, "select", Q_ARG(int, sys));
    ASSERT_TRUE(waitUntil([&] { return shown(window, item(main, "entry_lang")); }));
    screen.shot(QStringLiteral("system-1-menu.png"));
    for (const char* entry :
         {"entry_schedule", "entry_interlock", "entry_change_over", "entry_dev_settings",
          "entry_user_admin", "entry_iaq_room_set", "entry_history", "entry_lang"})
        EXPECT_TRUE(shown(window, item(main, entry))) << entry;
    EXPECT_FALSE(shown(window, item(main, "disconnectedBanner")));
    EXPECT_TRUE(textOf(item(main, "clock")).contains(QRegularExpression(" \\d\\d:\\d\\d$")))
        << textOf(item(main, "clock")).toStdString();
    // The rest of the menu, scrolled to its end.
    QQuickItem* menu = item(main, "menu");
    ASSERT_NE(menu, nullptr);
    menu->setProperty("contentY", menu->property("contentHeight").toReal() - menu->height());
    screen.shot(QStringLiteral("system-1b-menu-end.png"));
    for (const char* entry :
         {"entry_passwd", "entry_qr_code_gen", "entry_term_cond", "entry_ver_info", "entry_logout"})
        EXPECT_TRUE(shown(window, item(main, entry))) << entry;

    // Language: the saved language, EN, is chosen.
    Navigator::instance().push(QStringLiteral("LanguagePage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("LanguagePage"); }));
    screen.shot(QStringLiteral("system-2-language.png"));
    EXPECT_TRUE(shown(window, item(screen.currentPage(), "langSelection")));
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
        {"menu entry", item(main, "entry_lang"), "lang"},
        {"menu entry", item(main, "entry_ver_info"), "ver_info"},
    };
    std::vector<std::pair<QString, QList<QPointer<QQuickItem>>>> drawn;
    for (const Case& c : cases) {
        const QString english = ksys().getWord(c.key);
        ASSERT_NE(english, c.key) << c.what;
        drawn.emplace_back(english, textsDrawing(c.under, english));
        ASSERT_FALSE(drawn.back().second.isEmpty()) << c.what;
    }
    const auto& languages = GlobalAccess::supportedLanguages();
    const auto jp = std::find_if(languages.begin(), languages.end(),
                                 [](const auto& l) { return l.first == "JP"; });
    ASSERT_NE(jp, languages.end());
    const int revision = ksys().wordRevision();
    ksys().getProviderAs<IntProvider>(QStringLiteral("lang"))->set(jp - languages.begin());
    ASSERT_TRUE(waitUntil([&] { return ksys().wordRevision() > revision; }));
    ASSERT_EQ(ksys().getWord("sys"), "sys");
    screen.shot(QStringLiteral("system-2b-language-changed.png"));
    for (size_t i = 0; i < drawn.size(); ++i)
        for (const QPointer<QQuickItem>& text : drawn[i].second) {
            ASSERT_TRUE(text) << cases[i].what;
            EXPECT_EQ(textOf(text), ksys().getWord(cases[i].key))
                << cases[i].what << ": still " << drawn[i].first.toStdString();
        }
    QMetaObject::invokeMethod(page, "back");
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    // Back on the rebuilt menu, every word is in the new language.
    screen.shot(QStringLiteral("system-2c-menu-changed.png"));
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_TRUE(textsDrawing(main, drawn[i].first).isEmpty()) << cases[i].what;
        EXPECT_FALSE(textsDrawing(main, ksys().getWord(cases[i].key)).isEmpty()) << cases[i].what;
    }
    ASSERT_TRUE(runTask(ksys().setLang(QStringLiteral("EN"))).value_or(false));

    // Password: "save" with the fields empty shows the rule it broke.
    Navigator::instance().push(QStringLiteral("PasswordPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("PasswordPage"); }));
    page = screen.currentPage();
    EXPECT_TRUE(shown(window, item(page, "firstInput")));
    EXPECT_TRUE(shown(window, item(page, "secondInput")));
    EXPECT_EQ(textOf(item(page, "message")), "");
    QMetaObject::invokeMethod(page, "save");
    screen.shot(QStringLiteral("system-3-password.png"));
    EXPECT_TRUE(shown(window, item(page, "message")));
    EXPECT_EQ(textOf(item(page, "message")), ksys().getWord("no_password"));
    QMetaObject::invokeMethod(page, "back");
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));

    // Version information, after a check: the fake has nothing newer.
    fixture.backend.setUpdateAvailable(false);
    Navigator::instance().push(QStringLiteral("VersionInfoPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("VersionInfoPage"); }));
    page = screen.currentPage();
    QMetaObject::invokeMethod(page, "checkUpdate");
    ASSERT_TRUE(waitUntil([&] { return page->property("resultVisible").toBool(); }));
    ASSERT_TRUE(waitUntil([] { return !UiHost::instance().waitingVisible(); }));
    screen.shot(QStringLiteral("system-4-version.png"));
    EXPECT_EQ(textOf(item(item(page, "row_controller_name"), "valueText")),
              QString::fromStdString(record["name"].get<std::string>()));
    EXPECT_EQ(textOf(item(item(page, "row_model_number"), "valueText")),
              "QMV" + QString::fromStdString(record["model"].get<std::string>()));
    EXPECT_TRUE(shown(window, item(page, "result")));
    EXPECT_EQ(textOf(item(page, "result")), ksys().getWord("no_new_update"));
    Navigator::instance().pop();
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));

    // QR code: the symbol on screen is the controller's QR text, module for module.
    Navigator::instance().push(QStringLiteral("QrCodePage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("QrCodePage"); }));
    page = screen.currentPage();
    const QImage qr = screen.shot(QStringLiteral("system-5-qrcode.png"));
    auto* symbol = qobject_cast<QrCodeImage*>(item(page, "qrCode"));
    ASSERT_TRUE(symbol && shown(window, symbol));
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
    Navigator::instance().pop();
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));

    // User administration: the admin and user1, never the service account.
    Navigator::instance().push(QStringLiteral("UserAdminPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("UserAdminPage"); }));
    QQuickItem* list = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return list->property("listState") == "loaded"; }));
    screen.shot(QStringLiteral("system-6-users.png"));
    EXPECT_TRUE(shown(window, item(list, "account_admin")));
    EXPECT_TRUE(shown(window, item(list, "account_user1")));
    EXPECT_EQ(item(list, "account_svc"), nullptr);
    EXPECT_TRUE(shown(window, item(list, "addButton")));
    EXPECT_FALSE(shown(window, item(list, "timeout")));

    // The editor for a new account: the administrator layout, no delete button.
    QMetaObject::invokeMethod(list, "add");
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("EditUserPage"); }));
    page = screen.currentPage();
    screen.shot(QStringLiteral("system-7-new-user.png"));
    EXPECT_TRUE(shown(window, item(page, "nameInput")));
    EXPECT_FALSE(item(page, "nameInput")->property("readOnly").toBool());
    // The fields write into the providers this editor registered.
    EXPECT_EQ(item(page, "nameInput")->property("provider").value<QObject*>(),
              ksys().getProvider(QStringLiteral("name")));
    EXPECT_TRUE(shown(window, item(page, "notifyFrame")));
    EXPECT_FALSE(shown(window, item(page, "deleteButton")));
    // The language button stays inside its card.
    QQuickItem* classFrame = item(page, "classFrame");
    QQuickItem* language = item(page, "langSelection");
    ASSERT_TRUE(classFrame && shown(window, language));
    const qreal cardLeft =
        classFrame->mapToScene(QPointF(classFrame->property("leftMargin").toReal(), 0)).x();
    const QRectF face =
        language->mapRectToScene(QRectF(0, 0, language->width(), language->height()));
    EXPECT_GE(face.left(), cardLeft + 9);
    EXPECT_LE(face.right(), cardLeft + classFrame->property("cardWidth").toReal() - 9);
    Navigator::instance().pop();
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("UserAdminPage"); }));

    // The editor for user1: the user layout with its six devices, and the delete button.
    const auto* rows = list->property("rows").value<QAbstractItemModel*>();
    ASSERT_NE(rows, nullptr);
    int user1 = -1;
    for (int i = 0; i < rows->rowCount(); ++i)
        if (rows->index(i, 0).data(Qt::DisplayRole) == "user1")
            user1 = i;
    ASSERT_GE(user1, 0);
    QMetaObject::invokeMethod(list, "edit", Q_ARG(int, user1));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("EditUserPage"); }));
    page = screen.currentPage();
    screen.shot(QStringLiteral("system-8-edit-user.png"));
    EXPECT_EQ(page->property("userClass"), "user");
    EXPECT_TRUE(item(page, "nameInput")->property("readOnly").toBool());
    EXPECT_EQ(textOf(item(page, "nameInput")), "user1");
    EXPECT_TRUE(shown(window, item(page, "limitFrame")));
    EXPECT_EQ(page->property("registeredRows").toList().size(), 6);
    EXPECT_TRUE(shown(window, item(page, "deleteButton")));

    controller->logout();
}
