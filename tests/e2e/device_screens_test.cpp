// The device settings in the app's root view on a real display (Xvfb), with the fixture's admin
// logged in to the fake controller, used as a person does: the list from the System menu, the
// editor of a temperature point in Fahrenheit with its icon sheet, a rename of an air
// conditioner saved with Enter, the IR rows and the add button, and the IR operation page of
// an air conditioner (°C and °F) and a TV, and the IR editor's brand and model pages (a long
// brand list with the keys alone). Each page is saved to KESTIL_SCREENSHOT_DIR.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/devices/ir_cloud_handle.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/ui_host.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/ir_service.h"
#include "tests/support/run_task.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::runTask;
using kestil::test::tabTo;
using kestil::test::waitUntil;

namespace {

// The IR operation page of an air conditioner in °C and °F and of a TV, opened by its route and
// used with taps and keys; what reaches the fake controller is the blaster's command.
void irOperationPage(test::ControllerFixture& fixture, test::AppScreen& screen)
{
    using namespace std::chrono_literals;
    QQuickWindow& window = screen.window;
    using test::findItem;
    using test::pressKey;
    using test::tap;
    auto shown = [&](QQuickItem* it) { return test::shownIn(window, it); };
    auto irOps = [&](size_t from) {
        std::vector<Json> found;
        for (const Json& f : fixture.innerFramesOf("op", from))
            found.push_back(f[1]);
        return found;
    };

    ASSERT_TRUE(runTask(ksys().setTempUnit(QStringLiteral("C"))).value_or(false));
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));

    // The air conditioner: three "+" within the pause send one command, power goes at once.
    Navigator::instance().push(Routes::irDevOperation(QStringLiteral("p030")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("IrDevOperationPage"); }));
    QQuickItem* page = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(page, "dialPlus")); }));
    EXPECT_EQ(test::textOf(findItem(page, "title")), "Study Air Con");
    EXPECT_EQ(test::textOf(findItem(page, "dialFigures")), "24");
    EXPECT_FALSE(shown(findItem(page, "tvPad")));
    screen.shot(QStringLiteral("devices-ir-op-ac-C.png"));
    size_t from = fixture.fake.receivedFrames().size();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(tap(window, findItem(page, "dialPlus")));
    ASSERT_TRUE(tap(window, findItem(page, "mode")));
    EXPECT_EQ(test::textOf(findItem(page, "dialFigures")), "27");
    ASSERT_TRUE(waitUntil([&] { return !irOps(from).empty(); }, 3s));
    // A wait that proves the presses went as one command, not several.
    QTest::qWait(700);
    EXPECT_EQ(irOps(from), std::vector<Json>{Json::parse(R"({"p030": {"ir": {"powerState": "OFF",
        "model": "HEAT", "windspeed": "LOW", "fixedTargetTemperature": 27}}})")});
    from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, findItem(page, "power")));
    ASSERT_TRUE(waitUntil([&] { return !irOps(from).empty(); }, 400ms));
    EXPECT_EQ(irOps(from)[0]["p030"]["ir"]["powerState"], "ON");
    // Keyboard: Tab to the power button, Enter sends at once; Space on the mode starts the wait.
    from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tabTo(window, findItem(page, "power")));
    pressKey(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !irOps(from).empty(); }, 400ms));
    EXPECT_EQ(irOps(from)[0]["p030"]["ir"]["powerState"], "OFF");
    from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tabTo(window, findItem(page, "mode")));
    pressKey(window, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return !irOps(from).empty(); }, 3s));
    EXPECT_EQ(irOps(from)[0]["p030"]["ir"]["model"], "COLD");
    // Escape leaves as the back arrow does, and takes the providers with it.
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    EXPECT_EQ(ksys().getProvider(QStringLiteral("sp")), nullptr);

    // In °F the dial steps in whole °F and the command carries the Celsius without fraction.
    ASSERT_TRUE(runTask(ksys().setTempUnit(QStringLiteral("F"))).value_or(false));
    Navigator::instance().push(Routes::irDevOperation(QStringLiteral("p029")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("IrDevOperationPage"); }));
    page = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(page, "dialPlus")); }));
    EXPECT_EQ(test::textOf(findItem(page, "dialFigures")), "77");
    screen.shot(QStringLiteral("devices-ir-op-ac-F.png"));
    from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, findItem(page, "dialPlus")));
    ASSERT_TRUE(waitUntil([&] { return !irOps(from).empty(); }, 3s));
    // 78 °F is 25.55... °C.
    EXPECT_EQ(irOps(from)[0], Json::parse(R"({"p029": {"ir": {"powerState": "ON", "model": "HEAT",
        "windspeed": "MEDIUM", "fixedTargetTemperature": 25}}})"));
    ASSERT_TRUE(tap(window, findItem(page, "back")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    ASSERT_TRUE(runTask(ksys().setTempUnit(QStringLiteral("C"))).value_or(false));

    // The TV: its icon over the pad; each button sends its code at once, untaught ones null.
    Navigator::instance().push(Routes::irDevOperation(QStringLiteral("p014")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("IrDevOperationPage"); }));
    page = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(page, "key_ok")); }));
    EXPECT_TRUE(shown(findItem(page, "deviceIcon")));
    EXPECT_FALSE(shown(findItem(page, "dial")));
    screen.shot(QStringLiteral("devices-ir-op-tv.png"));
    from = fixture.fake.receivedFrames().size();
    for (const char* key : {"power", "channel_up", "up", "menu"})
        ASSERT_TRUE(tap(window, findItem(page, QStringLiteral("key_") + key))) << key;
    ASSERT_TRUE(waitUntil([&] { return irOps(from).size() == 4; }, 3s));
    EXPECT_EQ(irOps(from),
              (std::vector<Json>{Json::parse(R"({"p014": {"ir": {"general": "pw"}}})"),
                                 Json::parse(R"({"p014": {"ir": {"general": null}}})"),
                                 Json::parse(R"({"p014": {"ir": {"general": null}}})"),
                                 Json::parse(R"({"p014": {"ir": {"general": null}}})")}));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
}

// The brand and model pages over the fake IR service, as the IR editor opens them: a tap
// chooses, "done" writes the editor's provider and goes back.
void irSelectionPages(test::AppScreen& screen)
{
    using namespace std::chrono_literals;
    QQuickWindow& window = screen.window;
    using test::findItem;
    using test::tap;
    auto shown = [&](QQuickItem* it) { return test::shownIn(window, it); };
    test::IrService ir;
    ASSERT_TRUE(ir.started);
    fake::FakeIrCloud& service = ir.service;
    service.fixture()["codesets"]["31"] = Json::array({"3002", "900", "3001"});
    IrCloudHandle cloud(std::make_shared<IrCloud>(Json::parse(
        R"({"local_name": "Living Blaster", "mac": "02:00:00:00:10:01", "did": "ir-0001",
            "cookie": "eyJwYWlya2V5IjoiazEiLCJ0IjoxfQ=="})")));
    // What the editor registers.
    auto* brand = new MapProvider(QVariantMap());
    auto* model = new JsonProvider(Json::object());
    ksys().setProvider(QStringLiteral("brand"), brand);
    ksys().setProvider(QStringLiteral("model"), model);

    Navigator::instance().push(Routes::selectBrand(IrCloud::acType, &cloud, {}));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("SelectBrandPage"); }));
    QQuickItem* page = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(page, "choice_Coolair")); }, 5s));
    EXPECT_FALSE(shown(findItem(page, "saveButton")));
    ASSERT_TRUE(tap(window, findItem(page, "choice_Coolair")));
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(page, "saveButton")); }));
    screen.shot(QStringLiteral("devices-ir-select-brand.png"));
    ASSERT_TRUE(tap(window, findItem(page, "saveButton")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    EXPECT_EQ(brand->get(), (QVariantMap{{"brand", "Coolair"}, {"code", qint64(31)}}));

    Navigator::instance().push(Routes::selectModel(IrCloud::acType, 31, &cloud, "3001"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("SelectModelPage"); }));
    page = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(page, "choice_3001")); }, 5s));
    // The service's order, the choice so far marked, "done" at once.
    EXPECT_LT(findItem(page, "choice_900")->mapToScene({0, 0}).y(),
              findItem(page, "choice_3001")->mapToScene({0, 0}).y());
    EXPECT_GT(findItem(page, "choice_900")->mapToScene({0, 0}).y(),
              findItem(page, "choice_3002")->mapToScene({0, 0}).y());
    EXPECT_TRUE(shown(findItem(findItem(page, "choice_3001"), "checkMark")));
    EXPECT_TRUE(shown(findItem(page, "saveButton")));
    screen.shot(QStringLiteral("devices-ir-select-model.png"));
    ASSERT_TRUE(tap(window, findItem(page, "choice_3002")));
    ASSERT_TRUE(tap(window, findItem(page, "saveButton")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }, 5s));
    EXPECT_EQ(model->get()["model"], "3002");
    EXPECT_EQ(model->get()["command"]["mode"], Json::parse(R"(["COLD", "HEAT"])"));
    ksys().removeProvider(QStringLiteral("brand"));
    ksys().removeProvider(QStringLiteral("model"));
}

// A long brand list used with the keys alone, as a person reaches a brand far down: only the
// rows in sight are made, yet Tab walks every row in order, each scrolled into sight with its
// focus frame; Shift+Tab walks back; past the last row the focus leaves the list and Shift+Tab
// comes back to it; the keys carry on from a row the wheel took away; Space chooses, Tab to
// "done" and Enter write the brand; Escape goes back without writing.
void irBrandKeys(test::AppScreen& screen)
{
    using namespace std::chrono_literals;
    QQuickWindow& window = screen.window;
    using test::findItem;
    using test::pressKey;
    test::IrService ir;
    ASSERT_TRUE(ir.started);
    Json brands = Json::array();
    for (int i = 10; i < 70; ++i)
        brands.push_back({{"enbrand", "Brand " + std::to_string(i)}, {"brandid", 100 + i}});
    ir.service.fixture()["brands"]["3"] = brands;
    IrCloudHandle cloud(std::make_shared<IrCloud>(Json::parse(
        R"({"local_name": "Living Blaster", "mac": "02:00:00:00:10:01", "did": "ir-0001",
            "cookie": "eyJwYWlya2V5IjoiazEiLCJ0IjoxfQ=="})")));
    auto* brand = new MapProvider(QVariantMap());
    ksys().setProvider(QStringLiteral("brand"), brand);

    Navigator::instance().push(Routes::selectBrand(IrCloud::acType, &cloud, {}));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("SelectBrandPage"); }));
    QQuickItem* page = screen.currentPage();
    QQuickItem* list = findItem(page, "choices");
    ASSERT_TRUE(list);
    ASSERT_TRUE(
        waitUntil([&] { return test::shownIn(window, findItem(page, "choice_Brand 10")); }, 5s));
    EXPECT_FALSE(findItem(page, "choice_Brand 69")) << "every row made at once";
    // The brand whose row holds the keyboard focus, if that row is in sight with its frame.
    auto focused = [&]() -> std::string {
        for (QQuickItem* at = window.activeFocusItem(); at; at = at->parentItem()) {
            if (!at->objectName().startsWith(QLatin1String("choice_")))
                continue;
            const QRectF r = at->mapRectToItem(list, QRectF(0, 0, at->width(), at->height()));
            const QQuickItem* ring = findItem(at, "focusRing");
            if (r.top() < 0 || r.bottom() > list->height() || !ring || !ring->isVisible())
                return "hidden " + at->objectName().toStdString();
            return at->objectName().mid(7).toStdString();
        }
        return {};
    };
    auto brandAt = [](int i) { return "Brand " + std::to_string(i); };

    ASSERT_TRUE(tabTo(window, findItem(page, "choice_Brand 10")));
    EXPECT_EQ(focused(), brandAt(10));
    for (int i = 11; i < 70; ++i) {
        pressKey(window, Qt::Key_Tab);
        ASSERT_EQ(focused(), brandAt(i));
        if (i == 45)
            screen.shot(QStringLiteral("devices-ir-select-brand-keys.png"));
    }
    for (int i = 68; i > 64; --i) {
        pressKey(window, Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(focused(), brandAt(i));
    }
    pressKey(window, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] {
        return test::shownIn(window, findItem(findItem(page, "choice_Brand 65"), "checkMark"));
    }));
    EXPECT_TRUE(test::shownIn(window, findItem(page, "saveButton")));
    for (int i = 66; i < 70; ++i)
        pressKey(window, Qt::Key_Tab);
    EXPECT_EQ(focused(), brandAt(69));
    pressKey(window, Qt::Key_Tab);
    EXPECT_EQ(focused(), "");
    pressKey(window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), brandAt(69));
    // The wheel takes the row with the focus out of sight and its delegate goes: the keys carry
    // on from that row.
    auto wheelAway = [&](const QString& row, int notches) {
        const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        for (int turn = 0; turn < 40 && findItem(page, row); ++turn)
            test::turnWheel(window, at, notches);
        return !findItem(page, row);
    };
    ASSERT_TRUE(wheelAway(QStringLiteral("choice_Brand 69"), 1));
    pressKey(window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), brandAt(68));
    ASSERT_TRUE(wheelAway(QStringLiteral("choice_Brand 68"), 1));
    pressKey(window, Qt::Key_Space);
    EXPECT_EQ(focused(), brandAt(68));
    EXPECT_TRUE(findItem(findItem(page, "choice_Brand 68"), "checkMark")->isVisible());
    // From the title bar's "done" Tab enters at the first row, and Shift+Tab goes back to it.
    QQuickItem* done = findItem(page, "saveButton");
    ASSERT_TRUE(tabTo(window, done));
    pressKey(window, Qt::Key_Tab);
    EXPECT_EQ(focused(), brandAt(10));
    pressKey(window, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(findItem(done, "focusRing")->isVisible());
    pressKey(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    EXPECT_EQ(brand->get(), (QVariantMap{{"brand", "Brand 68"}, {"code", qint64(168)}}));

    Navigator::instance().push(Routes::selectBrand(IrCloud::acType, &cloud, "Brand 68"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("SelectBrandPage"); }));
    page = screen.currentPage();
    ASSERT_TRUE(
        waitUntil([&] { return test::shownIn(window, findItem(page, "choice_Brand 10")); }, 5s));
    ASSERT_TRUE(tabTo(window, findItem(page, "choice_Brand 10")));
    pressKey(window, Qt::Key_Space);
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    EXPECT_EQ(brand->get().value("brand"), "Brand 68");

    // The ends keep the list's margins in sight: in a short window, whichever way the list had
    // scrolled, the first and the last row reached by Tab or Shift+Tab show their whole ring
    // inside the list.
    window.resize(1280, 360);
    Navigator::instance().push(Routes::selectBrand(IrCloud::acType, &cloud, {}));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("SelectBrandPage"); }));
    page = screen.currentPage();
    list = findItem(page, "choices");
    ASSERT_TRUE(
        waitUntil([&] { return test::shownIn(window, findItem(page, "choice_Brand 10")); }, 5s));
    auto ringInList = [&](const char* shot) {
        screen.shot(QStringLiteral("devices-ir-brand-%1.png").arg(QLatin1String(shot)));
        for (QQuickItem* at = window.activeFocusItem(); at; at = at->parentItem())
            if (at->objectName().startsWith(QLatin1String("choice_"))) {
                const QQuickItem* ring = findItem(at, "focusRing");
                if (!ring || !ring->isVisible())
                    return false;
                const QRectF r = ring->mapRectToItem(list, ring->boundingRect());
                return QRectF(0, 0, list->width(), list->height()).contains(r);
            }
        return false;
    };
    ASSERT_TRUE(tabTo(window, findItem(page, "choice_Brand 10")));
    for (int i = 11; i < 70; ++i) {
        pressKey(window, Qt::Key_Tab);
        ASSERT_EQ(focused(), brandAt(i));
    }
    EXPECT_TRUE(ringInList("last-tab"));
    pressKey(window, Qt::Key_Tab);
    ASSERT_EQ(focused(), "");
    pressKey(window, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), brandAt(69));
    EXPECT_TRUE(ringInList("last-backtab"));
    // Tab past the last row and round the window to the first: the list was at its end, and
    // the first row's delegate is made only as Tab arrives.
    for (int presses = 0; presses < 10 && focused() != brandAt(10); ++presses)
        pressKey(window, Qt::Key_Tab);
    ASSERT_EQ(focused(), brandAt(10));
    EXPECT_TRUE(ringInList("first-tab"));
    for (int i = 11; i < 30; ++i)
        pressKey(window, Qt::Key_Tab);
    ASSERT_EQ(focused(), brandAt(29));
    for (int i = 28; i >= 10; --i) {
        pressKey(window, Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(focused(), brandAt(i));
    }
    EXPECT_TRUE(ringInList("first-backtab"));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    window.resize(1280, 720);
    ksys().removeProvider(QStringLiteral("brand"));
}

// The IR editor from the device list: a new TV through "+" with its brand and model picked on
// their pages, a test send and the save; then the air conditioner of an IR row.
void irEditor(test::ControllerFixture& fixture, test::AppScreen& screen, QQuickItem* list)
{
    using namespace std::chrono_literals;
    QQuickWindow& window = screen.window;
    using test::findItem;
    using test::tap;
    auto shown = [&](QQuickItem* it) { return test::shownIn(window, it); };
    test::IrService ir;
    ASSERT_TRUE(ir.started);
    fake::FakeIrCloud& service = ir.service;
    auto pick = [&](const char* button, const char* route, const QString& choice) {
        QQuickItem* editor = screen.currentPage();
        ASSERT_TRUE(tap(window, findItem(editor, button)));
        ASSERT_TRUE(waitUntil([&] { return screen.onPage(route); }));
        QQuickItem* page = screen.currentPage();
        ASSERT_TRUE(waitUntil([&] { return shown(findItem(page, choice)); }, 5s));
        ASSERT_TRUE(tap(window, findItem(page, choice)));
        ASSERT_TRUE(waitUntil([&] { return shown(findItem(page, "saveButton")); }));
        ASSERT_TRUE(tap(window, findItem(page, "saveButton")));
        ASSERT_TRUE(waitUntil([&] { return screen.onPage("EditIrDevicePage"); }, 5s));
    };

    ASSERT_TRUE(tap(window, findItem(list, "addButton")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("EditIrDevicePage"); }));
    QQuickItem* editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(editor, "brandButton")); }));
    EXPECT_EQ(test::textOf(findItem(findItem(editor, "brandButton"), "label")),
              ksys().getWord(QStringLiteral("select")));
    ASSERT_TRUE(tap(window, findItem(editor, "nameInput")));
    test::typeText(window, QStringLiteral("Den TV"));
    ASSERT_NO_FATAL_FAILURE(
        pick("brandButton", "SelectBrandPage", QStringLiteral("choice_Cinema")));
    ASSERT_NO_FATAL_FAILURE(pick("modelButton", "SelectModelPage", QStringLiteral("choice_1300")));
    editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] {
        return test::textOf(findItem(findItem(editor, "modelButton"), "label")) == "1300";
    }));
    QQuickItem* test = findItem(editor, "test_power");
    ASSERT_TRUE(test::scrollTo(window, findItem(editor, "editBody"), test));
    screen.shot(QStringLiteral("devices-ir-edit-tv.png"));
    ASSERT_TRUE(tap(window, test));
    ASSERT_TRUE(waitUntil([&] { return !service.sent().empty(); }, 5s))
        << service.requests().size();
    EXPECT_EQ(service.sent()[0].value("function", Json()), "power");
    size_t from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, findItem(editor, "saveButton")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("DeviceSettingPage"); }, 5s));
    const auto added = fixture.innerFramesOf("add_ir_point", from);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0][1]["name"], "Den TV");
    EXPECT_EQ(added[0][1]["code"], "1300");
    EXPECT_EQ(added[0][1]["btn_assign"]["power"], "power");
    EXPECT_EQ(added[0][1]["btn_assign"]["ok"], "");

    // The air conditioner of its row: its choices and what it offers.
    QQuickItem* body = findItem(list, "deviceList");
    ASSERT_TRUE(waitUntil([&] { return findItem(list, "device_p029"); }));
    ASSERT_TRUE(test::scrollTo(window, body, findItem(list, "device_p029")));
    ASSERT_TRUE(tap(window, findItem(list, "device_p029")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("EditIrDevicePage"); }));
    editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(editor, "acTest")); }));
    EXPECT_EQ(test::textOf(findItem(findItem(editor, "modelButton"), "label")), "3001");
    service.clearLog();
    ASSERT_TRUE(test::scrollTo(window, findItem(editor, "editBody"), findItem(editor, "acTest")));
    screen.shot(QStringLiteral("devices-ir-edit-ac.png"));
    ASSERT_TRUE(tap(window, findItem(editor, "acTest")));
    // No fan speed taught on this record: nothing goes until one is chosen (a wait that proves
    // nothing went).
    QTest::qWait(300);
    EXPECT_TRUE(service.sent().empty());
    from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, findItem(editor, "saveButton")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("DeviceSettingPage"); }, 5s));
    const auto modified = fixture.innerFramesOf("modify_ir_point", from);
    ASSERT_EQ(modified.size(), 1u);
    EXPECT_EQ(
        modified[0][1]["p029"]["btn_assign"].dump(),
        R"({"p_on":"ON","p_off":"OFF","cool_mode":"COLD","heat_mode":"HEAT","fan_mode":"VENT",)"
        R"("dry_mode":"DEHUMI","auto_mode":"AUTO","fan_l":"LOW","fan_m":"MEDIUM","fan_h":"HIGH",)"
        R"("fan_auto":"AUTO"})");

    // Keyboard through the editor of the other air conditioner: Tab to "test" and Space sends,
    // Tab to "save" and Enter saves and goes back; Escape on a reopened editor goes back too.
    ASSERT_TRUE(waitUntil([&] { return findItem(list, "device_p030"); }));
    ASSERT_TRUE(test::scrollTo(window, body, findItem(list, "device_p030")));
    ASSERT_TRUE(tap(window, findItem(list, "device_p030")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("EditIrDevicePage"); }));
    editor = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(editor, "acTest")); }));
    service.clearLog();
    ASSERT_TRUE(tabTo(window, findItem(editor, "acTest"), 60));
    test::pressKey(window, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return !service.sent().empty(); }, 5s));
    EXPECT_EQ(service.sent()[0].value("state", Json()).value("mode", Json()), "COLD");
    from = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tabTo(window, findItem(editor, "saveButton"), 60));
    test::pressKey(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("DeviceSettingPage"); }, 5s));
    ASSERT_EQ(fixture.innerFramesOf("modify_ir_point", from).size(), 1u);
    ASSERT_TRUE(tap(window, findItem(list, "device_p030")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("EditIrDevicePage"); }));
    test::pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("DeviceSettingPage"); }));
    EXPECT_EQ(ksys().getProvider(QStringLiteral("brand")), nullptr);
}

} // namespace

using DeviceScreens = test::SignedInApp;

TEST_F(DeviceScreens, TheListAndTheAttributeEditor)
{
    using test::findItem;
    using test::pressKey;
    using test::scrollTo;
    using test::tap;
    using test::typeText;
    ASSERT_TRUE(test::activate(window));

    // From the System menu's entry.
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
    QQuickItem* main = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(main, "navItem_sys")); }));
    ASSERT_TRUE(tap(window, findItem(main, "navItem_sys")));
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (entry = findItem(main, "entry_dev_settings")); }));
    ASSERT_TRUE(scrollTo(window, findItem(main, "menu"), entry));
    const size_t start = fixture.fake.receivedFrames().size();
    ASSERT_TRUE(tap(window, entry));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("DeviceSettingPage"); }));
    QQuickItem* list = screen.currentPage();

    // Every point in the controller's order, the add button once the blasters are in.
    ASSERT_TRUE(waitUntil([&] { return shown(findItem(list, "addButton")); }));
    screen.shot(QStringLiteral("devices-1-list.png"));
    EXPECT_EQ(fixture.innerFramesOf("read_json", start).size(), 1u);
    QQuickItem* body = findItem(list, "deviceList");
    const QStringList ids = controller->pointIdList();
    for (const char* id : {"p001", "p005", "p014", "p028"})
        ASSERT_TRUE(findItem(list, QStringLiteral("device_") + id)) << id;
    EXPECT_EQ(test::textOf(findItem(findItem(list, "device_p001"), "label")), "Living AC");
    // A point whose icon has no drawing is listed without one.
    EXPECT_FALSE(findItem(findItem(list, "device_p028"), "icon")->isVisible());
    EXPECT_TRUE(findItem(findItem(list, "device_p001"), "icon")->isVisible());
    ASSERT_TRUE(scrollTo(window, body, findItem(list, "device_" + ids.last())));
    screen.shot(QStringLiteral("devices-1b-list-end.png"));

    // The temperature point in Fahrenheit: its limits in the display unit.
    ASSERT_TRUE(runTask(ksys().setTempUnit(QStringLiteral("F"))).value_or(false));
    ASSERT_TRUE(scrollTo(window, body, findItem(list, "device_p005")));
    ASSERT_TRUE(tap(window, findItem(list, "device_p005")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("EditDevicePage"); }));
    QQuickItem* page = screen.currentPage();
    screen.shot(QStringLiteral("devices-2-edit-temperature-F.png"));
    EXPECT_EQ(test::textOf(findItem(page, "nameInput")), "Living Temperature");
    EXPECT_EQ(test::textOf(findItem(page, "upperLimit")), "86.0");
    EXPECT_EQ(test::textOf(findItem(page, "lowerLimit")), "68.0");
    EXPECT_EQ(test::textOf(findItem(page, "unitInput")), QString::fromUtf8("°C"));
    for (const char* row : {"row_unit", "row_limit_mon", "row_up_lim", "row_low_lim"})
        EXPECT_TRUE(shown(findItem(page, row))) << row;
    for (const char* row : {"row_notify", "row_temp_limit"})
        EXPECT_FALSE(shown(findItem(page, row))) << row;

    // The icon sheet from the tile's pen: a tap chooses, the tile follows; then Escape leaves
    // without sending anything.
    ASSERT_TRUE(tap(window, findItem(page, "iconEdit")));
    QQuickItem* icons = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        icons = findItem(screen.root.get(), "iconList");
        return shown(icons) && !UiHost::instance().waitingVisible();
    }));
    ASSERT_TRUE(waitUntil([&] { return test::popupsOpened(screen.root.get()); }));
    screen.shot(QStringLiteral("devices-3-icon-sheet.png"));
    // It opens at the point's icon.
    EXPECT_TRUE(shown(findItem(icons, "iconChoice_Temp.png")));
    // The wheel turns the row to the start.
    QQuickItem* humid = findItem(icons, "iconChoice_Humid.png");
    ASSERT_TRUE(scrollTo(window, icons, humid));
    ASSERT_TRUE(tap(window, humid));
    ASSERT_TRUE(waitUntil([&] { return !findItem(screen.root.get(), "iconList"); }));
    EXPECT_EQ(findItem(page, "tileIcon")->property("asset"), "assets/icons/humid.svg");
    const size_t beforeBack = fixture.fake.receivedFrames().size();
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("DeviceSettingPage"); }));
    // A wait that proves leaving sent nothing.
    QTest::qWait(50);
    EXPECT_TRUE(fixture.innerFramesOf("op", beforeBack).empty());
    EXPECT_EQ((*controller->pointData("p005"))["icon"], "Temp.png");
    ASSERT_TRUE(runTask(ksys().setTempUnit(QStringLiteral("C"))).value_or(false));

    // An air conditioner: its switches and room limits; a rename saved with Enter shows in the
    // list at once, without another read of the blasters.
    ASSERT_TRUE(scrollTo(window, body, findItem(list, "device_p001")));
    ASSERT_TRUE(tap(window, findItem(list, "device_p001")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("EditDevicePage"); }));
    page = screen.currentPage();
    screen.shot(QStringLiteral("devices-4-edit-ac.png"));
    for (const char* row : {"row_notify", "row_temp_limit", "row_rt_ulim", "row_rt_llim"})
        EXPECT_TRUE(shown(findItem(page, row))) << row;
    EXPECT_EQ(test::textOf(findItem(page, "upperTempLimit")), "30.0");
    QQuickItem* name = findItem(page, "nameInput");
    ASSERT_TRUE(tap(window, name->property("input").value<QQuickItem*>()));
    pressKey(window, Qt::Key_A, Qt::ControlModifier);
    typeText(window, QStringLiteral("Lounge AC"));
    const size_t beforeSave = fixture.fake.receivedFrames().size();
    pressKey(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("DeviceSettingPage"); }));
    ASSERT_TRUE(waitUntil([&] { return !fixture.innerFramesOf("op", beforeSave).empty(); }));
    EXPECT_EQ(
        fixture.innerFramesOf("op", beforeSave)[0][1]["p001"].dump(),
        R"({"name":"Lounge AC","icon":"AC1.png","notify":true,"temp_limit_valid":true,"temp_limit":[18.0,30.0]})");
    EXPECT_TRUE(waitUntil([&] {
        return test::textOf(findItem(findItem(list, "device_p001"), "label")) == "Lounge AC";
    }));
    EXPECT_EQ(fixture.backend.points()["p001"]["name"], "Lounge AC");
    screen.shot(QStringLiteral("devices-5-list-renamed.png"));
    EXPECT_EQ(fixture.innerFramesOf("read_json", start).size(), 1u);

    // An IR device opens its editor with the blasters; so does the add button, for a new one.
    ASSERT_TRUE(scrollTo(window, body, findItem(list, "device_p014")));
    ASSERT_TRUE(tap(window, findItem(list, "device_p014")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("EditIrDevicePage"); }));
    EXPECT_EQ(Navigator::instance().currentArgs().value("deviceId"), "p014");
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("DeviceSettingPage"); }));
    ASSERT_TRUE(tap(window, findItem(list, "addButton")));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("EditIrDevicePage"); }));
    EXPECT_FALSE(Navigator::instance().currentArgs().contains("deviceId"));
    EXPECT_EQ(fixture.innerFramesOf("read_json", start).size(), 2u);
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("DeviceSettingPage"); }));
    ASSERT_NO_FATAL_FAILURE(irEditor(fixture, screen, list));

    // Keyboard: Tab walks to a row, Enter opens it, Escape comes back, Escape leaves the list.
    ASSERT_TRUE(scrollTo(window, body, findItem(list, "device_p001")));
    ASSERT_TRUE(tabTo(window, findItem(list, "device_p004"), 20));
    pressKey(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("EditDevicePage"); }));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("DeviceSettingPage"); }));
    pressKey(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));

    ASSERT_NO_FATAL_FAILURE(irOperationPage(fixture, screen));
    ASSERT_NO_FATAL_FAILURE(irSelectionPages(screen));
    ASSERT_NO_FATAL_FAILURE(irBrandKeys(screen));
}
