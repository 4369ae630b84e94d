// The device and group operation pages in the app's root view on a real display (Xvfb), with
// the fixture's admin logged in to the fake controller: opened by route, driven with taps and
// keys, each panel and tab saved to KESTIL_SCREENSHOT_DIR, and the frames the fake received
// checked.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::waitUntil;

namespace {

// The drawn text `text` under `from`.
QQuickItem* textItem(QObject* from, const QString& text)
{
    return test::findItemIf(from, [&](QQuickItem* it) {
        return it->isVisible() && it->property("text").toString() == text;
    });
}

// The largest step in grey level across the right and the bottom edge of `area` (scene
// coordinates) in `image`: a shadow cut off by a clipping edge shows as a step there.
int edgeStep(const QImage& image, const QRectF& area)
{
    const QRect r = area.toAlignedRect();
    int step = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        step = std::max(step, std::abs(qGray(image.pixel(r.right(), y)) -
                                       qGray(image.pixel(r.right() + 1, y))));
    for (int x = r.left(); x <= r.right(); ++x)
        step = std::max(step, std::abs(qGray(image.pixel(x, r.bottom())) -
                                       qGray(image.pixel(x, r.bottom() + 1))));
    return step;
}

using OperationScreens = test::SignedInApp;

} // namespace

TEST_F(OperationScreens, DeviceAndGroupPages)
{
    kestilConfig().operationPause = 100ms;
    using test::pressKey;
    using test::tap;
    auto sent = [&](size_t from, const char* frame) {
        const Json wanted = Json::parse(frame);
        return waitUntil(
            [&] {
                const auto frames = fixture.innerFramesOf("op", from);
                return std::find(frames.begin(), frames.end(), wanted) != frames.end();
            },
            5s);
    };

    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(onPage("MainPage"));

    // The air conditioner that shows every control: the cooling dial, the whole button row.
    Navigator::instance().push(Routes::devOperation(QStringLiteral("p001")));
    ASSERT_TRUE(onPage("DevOperationPage"));
    QQuickItem* page = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] {
        return shown(test::findItem(page, "op_stat")) && shown(test::findItem(page, "dial"));
    }));
    EXPECT_EQ(test::findItem(page, "title")->property("text"), "Living AC");
    screen.shot(QStringLiteral("operation-ac-cooling.png"));

    // Power off at the tap; the mode button steps C -> H and goes after the pause.
    size_t from = fixture.innerFramesReceived().size();
    ASSERT_TRUE(tap(window, test::findItem(page, "op_stat")));
    EXPECT_TRUE(sent(from, R"(["op", {"p001": {"stat": "off"}}])"));
    ASSERT_TRUE(tap(window, test::findItem(page, "op_mode")));
    EXPECT_TRUE(sent(from, R"(["op", {"p001": {"mode": "H"}}])"));
    // The push turned the centre grey and kept the dial.
    EXPECT_TRUE(waitUntil([&] { return fixture.backend.points()["p001"]["stat"] == "off"; }));

    // The keyboard: Tab to the power button, Space turns it on again.
    ASSERT_TRUE(test::activate(window));
    QQuickItem* power = test::findItem(page, "op_stat");
    for (int i = 0; i < 30 && !power->hasActiveFocus() &&
                    !(window.activeFocusItem() && power->isAncestorOf(window.activeFocusItem()));
         ++i)
        pressKey(window, Qt::Key_Tab);
    from = fixture.innerFramesReceived().size();
    pressKey(window, Qt::Key_Space);
    EXPECT_TRUE(sent(from, R"(["op", {"p001": {"stat": "on"}}])"));

    // The advanced sheet: duration, prohibitions, limits and setbacks.
    ASSERT_TRUE(tap(window, test::findItem(page, "advanced")));
    QQuickItem* sheetList = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(sheetList = test::findItem(root, "advancedList")); }));
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(sheetList, "op_rop_proh")); }));
    screen.shot(QStringLiteral("operation-ac-advanced.png"));
    from = fixture.innerFramesReceived().size();
    ASSERT_TRUE(tap(
        window, test::findItem(test::findItem(sheetList, "op_rop_proh"), "prohSwitch_rop_proh")));
    EXPECT_TRUE(sent(from, R"(["op", {"p001": {"rop_proh": true}}])"));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(root, "advancedList"); }));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("MainPage"));

    // Every other panel type, each saved.
    struct Panel
    {
        const char* point;
        const char* shot;
        const char* control;
    };
    const Panel panels[] = {
        {"p025", "operation-ac-heating.png", "dial"},
        {"p003", "operation-apu.png", "op_apu_mode"},
        {"p002", "operation-hrv.png", "op_vmode"},
        {"p016", "operation-rgbw.png", "op_rgb"},
        {"p017", "operation-dehumi.png", "op_hum_sp"},
        {"p012", "operation-level.png", "op_av"},
        {"p015", "operation-levelsw.png", "op_av"},
        {"p004", "operation-switch.png", "op_stat"},
        {"p010", "operation-lock.png", "op_lock"},
        {"p011", "operation-shutter.png", "op_close"},
    };
    for (const Panel& p : panels) {
        SCOPED_TRACE(p.point);
        Navigator::instance().push(Routes::devOperation(QString::fromLatin1(p.point)));
        ASSERT_TRUE(onPage("DevOperationPage"));
        page = screen.currentPage();
        EXPECT_TRUE(
            waitUntil([&] { return shown(test::findItem(page, QString::fromLatin1(p.control))); }));
        const QImage shot = screen.shot(QString::fromLatin1(p.shot));
        // The square buttons' shadows fall whole inside the strip that clips them.
        QQuickItem* strip = test::findItem(page, "buttonRow");
        if (strip && strip->isVisible()) {
            EXPECT_LE(edgeStep(shot, strip->mapRectToScene(strip->boundingRect())), 3);
        }
        if (QString::fromLatin1(p.point) == QLatin1String("p011")) {
            from = fixture.innerFramesReceived().size();
            ASSERT_TRUE(tap(window, test::findItem(page, "op_close")));
            EXPECT_TRUE(sent(from, R"(["op", {"p011": {"shutter": "close"}}])"));
        }
        Navigator::instance().pop();
        ASSERT_TRUE(onPage("MainPage"));
    }

    // The group page of the two office air conditioners: each tab, a mode tap for both members,
    // "disable" on the cooling limit, and Escape removes the page's keys.
    Navigator::instance().push(Routes::groupOperation(QStringLiteral("g005"), true, false, false));
    ASSERT_TRUE(onPage("GroupOperationPage"));
    page = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(page, "op_stat")); }));
    EXPECT_EQ(test::findItem(page, "groupName")->property("text"), "Office");
    screen.shot(QStringLiteral("operation-group-general.png"));
    from = fixture.innerFramesReceived().size();
    ASSERT_TRUE(tap(window, test::findItem(test::findItem(page, "op_stat"), "stat_on")));
    EXPECT_TRUE(sent(from, R"(["op", {"p023": {"stat": "on"}}])"));
    EXPECT_TRUE(sent(from, R"(["op", {"p024": {"stat": "on"}}])"));

    ASSERT_TRUE(tap(window, textItem(test::findItem(page, "tabs"), ksys().getWord("ac"))));
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(page, "mode_H")); }));
    screen.shot(QStringLiteral("operation-group-ac.png"));
    from = fixture.innerFramesReceived().size();
    ASSERT_TRUE(tap(window, test::findItem(page, "mode_H")));
    EXPECT_TRUE(sent(from, R"(["op", {"p023": {"mode": "H"}}])"));
    EXPECT_TRUE(sent(from, R"(["op", {"p024": {"mode": "H"}}])"));

    ASSERT_TRUE(tap(window, textItem(test::findItem(page, "tabs"), ksys().getWord("advanced"))));
    QQuickItem* disable = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (disable = test::findItem(page, "csp_limit_disable")) != nullptr; }));
    screen.shot(QStringLiteral("operation-group-advanced.png"));
    ASSERT_TRUE(test::scrollTo(window, test::findItem(page, "body"), disable));
    from = fixture.innerFramesReceived().size();
    ASSERT_TRUE(tap(window, disable));
    EXPECT_TRUE(sent(from, R"(["op", {"p023": {"csp_limit_valid": false}}])"));

    ASSERT_TRUE(test::activate(window));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(onPage("MainPage"));
    for (const char* key :
         {"tabs", "sp", "hum_sp", "duration", "setback_c", "setback_h", "sp_range_c", "sp_range_h"})
        EXPECT_EQ(ksys().getProvider(QString::fromLatin1(key)), nullptr) << key;

    // The dehumidifier's group: the "ac" tab with the humidity and fan rows.
    Navigator::instance().push(Routes::groupOperation(QStringLiteral("g004"), false, false, true));
    ASSERT_TRUE(onPage("GroupOperationPage"));
    page = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(page, "op_stat")); }));
    ASSERT_TRUE(tap(window, textItem(test::findItem(page, "tabs"), ksys().getWord("ac"))));
    ASSERT_TRUE(waitUntil([&] { return shown(test::findItem(page, "humSlider")); }));
    screen.shot(QStringLiteral("operation-group-dehumi.png"));
}

// The open page of an air conditioner follows its point's pushes (the dial's room line, the
// centre's colour) and says when the link is lost.
TEST_F(OperationScreens, DevicePageFollowsPushesAndALostLink)
{
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    Navigator::instance().push(Routes::devOperation(QStringLiteral("p001")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("DevOperationPage"); }));
    QQuickItem* page = screen.currentPage();
    QQuickItem* room = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(room = test::findItem(page, "dialRoom")); }));
    EXPECT_EQ(room->property("text").toString().trimmed(), QString::fromUtf8("27.5 °C"));
    QQuickItem* line = test::findItem(page, "disconnected");
    ASSERT_TRUE(line);
    EXPECT_FALSE(shown(line));

    // The power button names the state the unit is in, in Spanish too.
    ASSERT_TRUE(test::runTask(ksys().setLang(QStringLiteral("ES"))).value_or(false));
    EXPECT_TRUE(waitUntil(
        [&] { return textItem(test::findItem(page, "op_stat"), QStringLiteral("Encendido")); }));
    screen.shot(QStringLiteral("operation-ac-ES.png"));
    ASSERT_TRUE(test::runTask(ksys().setLang(QStringLiteral("EN"))).value_or(false));

    for (const double temp : {19.0, 18.5, 17.0}) {
        fixture.backend.push(Json::array({"cos", {{"p001", {{"temp", temp}}}}}));
        const QString drawn = QString::number(temp, 'f', 1) + QString::fromUtf8(" °C");
        EXPECT_TRUE(waitUntil([&] { return room->property("text").toString().trimmed() == drawn; }))
            << room->property("text").toString().toStdString();
    }
    EXPECT_TRUE(page->property("centreOn").toBool());
    fixture.backend.push(Json::array({"cos", {{"p001", {{"stat", "off"}}}}}));
    EXPECT_TRUE(waitUntil([&] { return !page->property("centreOn").toBool(); }));
    // The mode the unit runs in recolours the ring (a heating dial is made for "hsp").
    auto ring = [&] {
        QQuickItem* dial = test::findItem(page, "dial");
        return dial ? dial->property("modeColor").value<QColor>() : QColor();
    };
    const QColor cooling = ring();
    ASSERT_TRUE(cooling.isValid());
    fixture.backend.push(Json::array({"cos", {{"p001", {{"actual_mode", "H"}}}}}));
    EXPECT_TRUE(waitUntil([&] { return ring().isValid() && ring() != cooling; }));
    screen.shot(QStringLiteral("operation-ac-pushed.png"));

    // The link drops and the controller refuses the next login for a while.
    ASSERT_TRUE(fixture.fake.setRefuseConnections(true));
    fixture.fake.closeAllConnections();
    EXPECT_TRUE(waitUntil([&] { return shown(line); }));
    EXPECT_EQ(line->property("text"), ksys().word("disconnected", 0));
    screen.shot(QStringLiteral("operation-ac-disconnected.png"));
    ASSERT_TRUE(fixture.fake.setRefuseConnections(false));
    EXPECT_TRUE(waitUntil([&] { return !shown(line); }, 20s));
}

// The device page shows what the controller holds. A pushed "off" with another mode moves the
// power and the mode button, sending nothing; a device that stops answering is said so and its
// buttons take no tap; a tap on power during a drop goes back at once and stays the controller's
// after the new login; a mode change lost with the link shows the controller's mode after the
// next one.
TEST_F(OperationScreens, DevicePageShowsWhatTheControllerHolds)
{
    kestilConfig().operationPause = 100ms;
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    Navigator::instance().push(Routes::devOperation(QStringLiteral("p001")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("DevOperationPage"); }));
    QQuickItem* page = screen.currentPage();
    QQuickItem* power = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(power = test::findItem(page, "op_stat")); }));
    QQuickItem* mode = test::findItem(page, "op_mode");
    ASSERT_TRUE(mode);
    auto on = [&] { return power->property("on").toBool(); };
    auto modeShown = [&] { return mode->property("presentValue").toString(); };
    ASSERT_TRUE(on());
    ASSERT_EQ(modeShown(), QStringLiteral("C"));
    const size_t from = fixture.fake.receivedFrames().size();

    // The unit is switched off at its remote, in heating.
    Json& unit = fixture.backend.points()["p001"];
    unit["stat"] = "off";
    unit["mode"] = "H";
    fixture.backend.push(Json::parse(R"(["cos", {"p001": {"stat": "off", "mode": "H"}}])"));
    EXPECT_TRUE(waitUntil([&] { return !on() && modeShown() == QStringLiteral("H"); }));

    // The unit stops answering the controller, then answers again. The advanced sheet, open by
    // the keys, says so too: its rows fade and take nothing, the keys go to its close button.
    QQuickItem* silent = test::findItem(page, "notAnswering");
    ASSERT_TRUE(silent);
    EXPECT_FALSE(shown(silent));
    ASSERT_TRUE(test::activate(window));
    ASSERT_TRUE(test::tabTo(window, test::findItem(page, "advanced")));
    test::pressKey(window, Qt::Key_Return);
    QQuickItem* rows = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(rows = test::findItem(root, "advancedList")); }));
    ASSERT_TRUE(waitUntil([&] { return test::focusIn(window, rows); }));
    fixture.backend.push(
        Json::parse(R"(["cos", {"p001": {"comm_stat": false, "error": {"E01": true}}}])"));
    ASSERT_TRUE(waitUntil([&] { return shown(silent); }));
    EXPECT_EQ(test::textOf(silent), ksys().getWord(QStringLiteral("E01")));
    QQuickItem* sheetSilent = test::findItem(root, "sheetNotAnswering");
    EXPECT_TRUE(waitUntil([&] { return shown(sheetSilent); }));
    EXPECT_EQ(test::textOf(sheetSilent), ksys().getWord(QStringLiteral("E01")));
    EXPECT_FALSE(rows->isEnabled());
    // With its ring on show.
    QQuickItem* close = test::findItem(root, "sheetClose");
    EXPECT_TRUE(waitUntil([&] {
        return test::focusIn(window, close) && test::findItemIf(close, [](QQuickItem* it) {
                   return it->property("shown").toBool();
               });
    }));
    screen.shot(QStringLiteral("operation-ac-advanced-not-answering.png"));
    test::pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !test::findItem(root, "advancedList"); }));
    screen.shot(QStringLiteral("operation-ac-not-answering.png"));
    test::tap(window, mode);
    EXPECT_EQ(modeShown(), QStringLiteral("H"));
    fixture.backend.push(
        Json::parse(R"(["cos", {"p001": {"comm_stat": true, "error": {"E01": false}}}])"));
    ASSERT_TRUE(waitUntil([&] { return !shown(silent); }));

    // A tap while the link is down goes nowhere: the button shows the controller's "off" again.
    QQuickItem* line = test::findItem(page, "disconnected");
    ASSERT_TRUE(fixture.fake.setRefuseConnections(true));
    fixture.fake.closeAllConnections();
    ASSERT_TRUE(waitUntil([&] { return shown(line); }));
    auto* stat = ksys().getProviderAs<BoolProvider>(QStringLiteral("stat"));
    ASSERT_TRUE(stat);
    // The tap moves the button (and it goes back before anyone could see it).
    bool moved = false;
    const QMetaObject::Connection heard =
        QObject::connect(stat, &StateProvider::valueChanged, [&moved] { moved = true; });
    ASSERT_TRUE(test::tap(window, power));
    QObject::disconnect(heard);
    EXPECT_TRUE(moved);
    EXPECT_FALSE(on());
    ASSERT_TRUE(fixture.fake.setRefuseConnections(false));
    ASSERT_TRUE(waitUntil([&] { return !shown(line); }, 20s));
    EXPECT_FALSE(on());

    // A mode change whose link drops as it arrives: the controller never took it.
    bool dropped = false;
    const QMetaObject::Connection watch =
        QObject::connect(controller->loginStatusProvider(), &StateProvider::valueChanged,
                         [&] { dropped = dropped || controller->loginStatus() != "login"; });
    fixture.fake.dropLinkOn("op");
    ASSERT_TRUE(test::tap(window, mode));
    const QString chosen = modeShown();
    EXPECT_NE(chosen, QStringLiteral("H"));
    ASSERT_TRUE(waitUntil([&] { return dropped; }));
    QObject::disconnect(watch);
    fixture.fake.clearReplyRules();
    ASSERT_TRUE(waitUntil([&] { return controller->loginStatus() == "login"; }, 20s));
    EXPECT_TRUE(waitUntil([&] { return modeShown() == QStringLiteral("H"); }))
        << modeShown().toStdString();
    EXPECT_FALSE(on());
    screen.shot(QStringLiteral("operation-ac-after-lost-mode.png"));
    // Only the mode went out; the log holds the frames that reached the controller.
    const std::vector<Json> sent = fixture.innerFramesOf("op", from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][1]["p001"]["mode"], chosen.toStdString());
}

// A set point pressed just before the link drops never reaches the controller (its pause ends
// while logged out): once the app has logged in again the dial shows what the controller holds,
// not the value pressed, and nothing is sent for it.
TEST_F(OperationScreens, ASetPointTheLinkDroppedShowsTheControllersAfterTheNewLogin)
{
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    Navigator::instance().push(Routes::devOperation(QStringLiteral("p001")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("DevOperationPage"); }));
    QQuickItem* page = screen.currentPage();
    QQuickItem* plus = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(plus = test::findItem(page, "dialPlus")); }));
    auto drawn = [&] {
        return test::textOf(test::findItem(page, "dialFigures")) +
               test::textOf(test::findItem(page, "dialDecimal"));
    };
    EXPECT_EQ(drawn(), QStringLiteral("26.0"));
    const size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(test::tap(window, plus));
    ASSERT_TRUE(waitUntil([&] { return drawn() == QStringLiteral("26.5"); }));
    ASSERT_TRUE(fixture.fake.setRefuseConnections(true));
    fixture.fake.closeAllConnections();
    QQuickItem* line = test::findItem(page, "disconnected");
    ASSERT_TRUE(waitUntil([&] { return shown(line); }));
    // The pause ends while logged out.
    test::settle(kestilConfig().operationPause * 2);
    ASSERT_TRUE(fixture.fake.setRefuseConnections(false));
    ASSERT_TRUE(waitUntil([&] { return !shown(line); }, 20s));
    EXPECT_TRUE(waitUntil([&] { return drawn() == QStringLiteral("26.0"); }))
        << drawn().toStdString();
    screen.shot(QStringLiteral("operation-ac-setpoint-after-drop.png"));
    EXPECT_TRUE(fixture.innerFramesOf("op", from).empty());
}

// The same on the group page: a set point moved by the keys just before the link drops never
// reaches the controller. Once the app has logged in again the slider shows the group's value as
// the controller holds it (the group's status holds no set point: the page's first), not the
// value moved to, and nothing is sent for it.
TEST_F(OperationScreens, AGroupSetPointTheLinkDroppedShowsTheControllersAfterTheNewLogin)
{
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    Navigator::instance().push(Routes::groupOperation(QStringLiteral("g005"), true, false, false));
    ASSERT_TRUE(onPage("GroupOperationPage"));
    QQuickItem* page = screen.currentPage();
    QQuickItem* tab = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return shown(tab = textItem(test::findItem(page, "tabs"), ksys().getWord("ac"))); }));
    ASSERT_TRUE(test::tap(window, tab));
    QQuickItem* slider = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(slider = test::findItem(page, "spSlider")); }));
    QQuickItem* tooltip = test::findItem(slider, "tooltip");
    const QString first = test::textOf(tooltip);
    ASSERT_FALSE(first.isEmpty());

    ASSERT_TRUE(test::activate(window));
    ASSERT_TRUE(test::tabTo(window, test::findItem(slider, "slider")));
    const size_t from = fixture.fake.receivedFrames().size();
    test::pressKey(window, Qt::Key_Right);
    ASSERT_TRUE(waitUntil([&] { return test::textOf(tooltip) != first; }));
    const QString moved = test::textOf(tooltip);
    ASSERT_TRUE(fixture.fake.setRefuseConnections(true));
    fixture.fake.closeAllConnections();
    QQuickItem* line = test::findItem(page, "disconnected");
    ASSERT_TRUE(waitUntil([&] { return shown(line); }));
    // The pause ends while logged out.
    test::settle(kestilConfig().operationPause * 2);
    EXPECT_EQ(test::textOf(tooltip), moved);
    ASSERT_TRUE(fixture.fake.setRefuseConnections(false));
    ASSERT_TRUE(waitUntil([&] { return !shown(line); }, 20s));
    EXPECT_TRUE(waitUntil([&] { return test::textOf(tooltip) == first; }))
        << test::textOf(tooltip).toStdString();
    screen.shot(QStringLiteral("operation-group-setpoint-after-drop.png"));
    test::settle();
    EXPECT_TRUE(fixture.innerFramesOf("op", from).empty());
}

// The air conditioner's button row in every language: each caption fits its square whole and no
// two buttons carry the same word.
TEST_F(OperationScreens, ButtonCaptionsFitAndDifferInEveryLanguage)
{
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(onPage("MainPage"));
    Navigator::instance().push(Routes::devOperation(QStringLiteral("p001")));
    ASSERT_TRUE(onPage("DevOperationPage"));
    QQuickItem* page = screen.currentPage();
    QQuickItem* strip = nullptr;
    ASSERT_TRUE(waitUntil([&] { return shown(strip = test::findItem(page, "buttonRow")); }));

    auto captions = [&] {
        std::vector<QQuickItem*> found;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* it) {
            const QString name = it->objectName();
            if ((name == "operationCaption" || name == "stateWord") && it->isVisible())
                found.push_back(it);
            for (QQuickItem* child : it->childItems())
                walk(child);
        };
        walk(strip);
        return found;
    };
    for (const char* lang : {"EN", "BR", "ES", "VN", "THAI", "BAH", "CH", "TW", "HK", "JP"}) {
        SCOPED_TRACE(lang);
        ASSERT_TRUE(test::runTask(ksys().setLang(QString::fromLatin1(lang))).value_or(false));
        const QString power = ksys().getWord("on");
        ASSERT_TRUE(waitUntil([&] { return textItem(test::findItem(page, "op_stat"), power); }));
        const std::vector<QQuickItem*> texts = captions();
        EXPECT_GE(texts.size(), 10u);
        QStringList words;
        for (QQuickItem* text : texts) {
            const QString word = text->property("text").toString();
            // The square the caption sits in, without the frame's margins.
            const qreal room = text->parentItem()->parentItem()->width();
            EXPECT_FALSE(text->property("truncated").toBool()) << word.toStdString();
            EXPECT_LE(text->property("contentWidth").toReal(), room) << word.toStdString();
            if (text->objectName() == "operationCaption") {
                EXPECT_FALSE(words.contains(word)) << word.toStdString();
                words.append(word);
            }
        }
        // The two with the longest words.
        if (QLatin1String(lang) == QLatin1String("BR") ||
            QLatin1String(lang) == QLatin1String("BAH"))
            screen.shot(QStringLiteral("operation-ac-%1.png").arg(QLatin1String(lang)));
    }
    ASSERT_TRUE(test::runTask(ksys().setLang(QStringLiteral("EN"))).value_or(false));
}
