// The device settings list and the attribute editor against the fake controller: the limit
// texts, the exact "op" frames a save sends, the order of the checks, and where a tap on the
// list leads for each answer to "irblaster.json".
#include "KestilLib/failure_word.h"
#include "KestilLib/kestil_clock.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/list_models.h"
#include "KestilWidget/devices/device_list_model.h"
#include "KestilWidget/devices/device_setting_page_model.h"
#include "KestilWidget/devices/edit_device_page_model.h"
#include "KestilWidget/operation/dev_operation_page_model.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "tests/support/config_guard.h"
#include "tests/unit/system/live_system.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

void setUnit(const char* unit)
{
    ASSERT_TRUE(runTask(ksys().setTempUnit(QString::fromLatin1(unit))).value_or(false));
}

TextProvider* text(const QString& key)
{
    return ksys().getProviderAs<TextProvider>(key);
}

QString dialogWord(const QString& key)
{
    return ConfDialog::errorSpec(key).text;
}

// Where the rows of the list lead, by point id.
int rowOf(const DeviceSettingPageModel& list, const char* id)
{
    for (int row = 0; row < list.rows()->count(); ++row)
        if (list.rows()->row(row)->id == QLatin1String(id))
            return row;
    return -1;
}

} // namespace

TEST(EditDevicePage, LimitTextsInAndOut)
{
    loadShellCore();
    struct Shown
    {
        Json value;
        bool temperature;
        const char* unit;
        QString text;
    };
    const std::vector<Shown> shown{
        {20, true, "C", "20.0"},    {30, true, "F", "86.0"},    {25.3, true, "F", "77.5"},
        {-18.0, true, "F", "-0.4"}, {0, false, "C", "0"},       {100, false, "F", "100"},
        {25.0, false, "F", "25.0"}, {25.5, false, "C", "25.5"}, {nullptr, true, "F", ""},
        {"25", false, "C", ""},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.value.dump() + " " + s.unit);
        setUnit(s.unit);
        EXPECT_EQ(EditDevicePageModel::limitText(s.value, s.temperature), s.text);
    }
    struct Parsed
    {
        const char* text;
        bool temperature;
        const char* unit;
        std::optional<Json> value; // none: "invalid_input"
    };
    const std::vector<Parsed> parsed{
        {"77.5", true, "F", 25.28}, {"25.3", true, "C", 25.3}, {" 5 ", false, "C", 5.0},
        {".5", false, "C", 0.5},    {"5.", false, "F", 5.0},   {"+2.5", false, "C", 2.5},
        {"-3", false, "C", -3.0},   {"", true, "F", Json()},   {"  ", false, "C", Json()},
        {".", false, "C", {}},      {"5,5", false, "C", {}},   {"1e3", false, "C", {}},
        {"inf", false, "C", {}},    {"nan", false, "C", {}},   {"abc", true, "F", {}},
        {"1.2.3", false, "C", {}},  {"--1", false, "C", {}},   {"0x10", false, "C", {}},
    };
    for (const Parsed& p : parsed) {
        SCOPED_TRACE(std::string(p.text) + " " + p.unit);
        setUnit(p.unit);
        const auto value =
            EditDevicePageModel::parseLimit(QString::fromLatin1(p.text), p.temperature);
        ASSERT_EQ(value.has_value(), p.value.has_value());
        if (value) {
            EXPECT_EQ(value->dump(), p.value->dump());
        }
    }
    setUnit("C");
}

TEST(EditDevicePage, SavesSendExactFramesAndTheFakeStoresThem)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    const ClockGuard realClock;
    clock::setNow(QDateTime::fromMSecsSinceEpoch(1717000000000));
    struct Case
    {
        const char* label;
        const char* id;
        const char* unit;
        std::function<void()> edit;
        const char* frame;
        std::vector<std::pair<QString, QString>> texts; // the fields as they opened
    };
    const std::vector<Case> cases{
        {"a temperature value point, unchanged, in Celsius",
         "p005",
         "C",
         [] {},
         R"({"name":"Living Temperature","icon":"Temp.png","unit":"°C","limit_valid":true,"limit":[20.0,30.0]})",
         {{keys::limit_l, "20.0"}, {keys::limit_u, "30.0"}}},
        {"the same in Fahrenheit",
         "p005",
         "F",
         [] {},
         R"({"name":"Living Temperature","icon":"Temp.png","unit":"°C","limit_valid":true,"limit":[20.0,30.0]})",
         {{keys::limit_l, "68.0"}, {keys::limit_u, "86.0"}}},
        {"an edited limit in Fahrenheit goes back through the conversion",
         "p005",
         "F",
         [] { text(keys::limit_u)->set("77.50"); },
         R"({"name":"Living Temperature","icon":"Temp.png","unit":"°C","limit_valid":true,"limit":[20.0,25.28]})",
         {}},
        {"integer limits go as reals; an emptied field as null",
         "p027",
         "C",
         [] { text(keys::limit_l)->set(""); },
         R"({"name":"Bathroom Humidity","icon":"Humid.png","unit":"%","limit_valid":false,"limit":[null,100.0]})",
         {{keys::limit_l, "0"}, {keys::limit_u, "100"}}},
        {"a null limit stays null",
         "p006",
         "C",
         [] {},
         R"({"name":"Living CO2","icon":"CO2.png","unit":"ppm","limit_valid":false,"limit":[null,1500.0]})",
         {{keys::limit_l, ""}, {keys::limit_u, "1500"}}},
        {"hidden rows still send the record's own values",
         "p026",
         "F",
         [] {},
         R"({"name":"Server Room AC","icon":"AC2.png","notify":false,"temp_limit_valid":false,"temp_limit":[16.0,28.0]})",
         {{keys::temp_limit_l, "60.8"}, {keys::temp_limit_u, "82.4"}}},
        {"an air conditioner's switches and room limits",
         "p001",
         "C",
         [] { text(keys::temp_limit_u)->set("29"); },
         R"({"name":"Living AC","icon":"AC1.png","notify":true,"temp_limit_valid":true,"temp_limit":[18.0,29.0]})",
         {}},
        {"a refrigerator below zero in Fahrenheit",
         "p022",
         "F",
         [] {},
         R"({"name":"Freezer","icon":"Status1.png","notify":true,"temp_limit_valid":true,"temp_limit":[-25.0,-15.5]})",
         {{keys::temp_limit_l, "-13.0"}, {keys::temp_limit_u, "4.1"}}},
        {"a meter renamed",
         "p009",
         "C",
         [] { text(keys::name)->set("Energy Meter"); },
         R"({"name":"Energy Meter","icon":"Meter.png","unit":"kWh"})",
         {}},
        {"a type of no set: name and icon, no notify without a value",
         "p011",
         "C",
         [] { text(keys::icon)->set("Curtain.png"); },
         R"({"name":"Bedroom Shutter","icon":"Curtain.png"})",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        setUnit(c.unit);
        Navigator::instance().replaceAll("MainPage");
        Navigator::instance().push(Routes::deviceSettingPage);
        DeviceSettingPageModel list;
        attachToTop(&list);
        Navigator::instance().push(Routes::editDevice(c.id));
        EditDevicePageModel page;
        attachToTop(&page);
        page.setPointId(c.id);
        page.setup();
        for (const auto& [key, shown] : c.texts)
            EXPECT_EQ(text(key)->get(), shown) << key.toStdString();
        c.edit();
        const size_t from = live.fixture.fake.receivedFrames().size();
        ASSERT_TRUE(runTask(page.saveTask()));
        ASSERT_TRUE(waitUntil([&] { return !live.framesOf("op", from).empty(); }));
        const auto sent = live.framesOf("op", from);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0][1][c.id].dump(), c.frame);
        EXPECT_TRUE(ui.dialogs.empty());
        // The list is told, the page is gone with its keys.
        EXPECT_EQ(list.rows()->count(), live.controller->pointIdList().size());
        EXPECT_EQ(ksys().getProvider(keys::updateDeviceList)->value().toLongLong(), 1717000000000);
        EXPECT_EQ(Navigator::instance().currentRoute(), Routes::deviceSettingPage);
        for (const QString& key : {keys::name, keys::icon, keys::unit, keys::limit_l, keys::limit_u,
                                   keys::temp_limit_l, keys::temp_limit_u})
            EXPECT_EQ(ksys().getProvider(key), nullptr) << key.toStdString();
        // The fake took the well-formed save.
        const Json stored = live.fixture.backend.points()[c.id];
        const Json saved = Json::parse(c.frame);
        for (const auto& [key, value] : saved.items())
            EXPECT_EQ(stored[key], value) << key;
    }
    setUnit("C");
}

// A save the controller did not take, or that could not go out, or whose answer never came:
// the page stays with what was typed and says why in the other editors' words, and neither the
// record nor the list shows the new name.
TEST(EditDevicePage, ASaveNotKeptKeepsThePageAndTheRecord)
{
    enum class Fault
    {
        Refused,
        NotLoggedIn,
        Unanswered,
    };
    const std::pair<Fault, QString> cases[] = {
        {Fault::Refused, QStringLiteral("set_fail")},
        {Fault::NotLoggedIn, QStringLiteral("disconnected")},
        {Fault::Unanswered, lostAnswerWordKey()},
    };
    for (const auto& [fault, word] : cases) {
        SCOPED_TRACE(word.toStdString());
        LiveSystem live;
        ASSERT_TRUE(live.loggedIn);
        const ConfigGuard config;
        // Only the save without an answer waits out its deadline: a short one there, and the
        // fixture's own for the others, so a slow refusal is never taken for no answer.
        if (fault == Fault::Unanswered)
            kestilConfig().replyTimeout = 300ms;
        ScriptedUiHost ui;
        Navigator::instance().replaceAll("MainPage");
        Navigator::instance().push(Routes::deviceSettingPage);
        DeviceSettingPageModel list;
        attachToTop(&list);
        const qint64 told = ksys().getProvider(keys::updateDeviceList)->value().toLongLong();
        Navigator::instance().push(Routes::editDevice("p005"));
        EditDevicePageModel page;
        attachToTop(&page);
        page.setPointId("p005");
        page.setup();
        text(keys::name)->set("Lounge Temperature");
        text(keys::limit_u)->set("40");
        const size_t from = live.fixture.fake.receivedFrames().size();
        if (fault == Fault::Refused)
            live.fixture.fake.setNg("op");
        if (fault == Fault::NotLoggedIn)
            live.controller->logout();
        if (fault == Fault::Unanswered)
            live.fixture.fake.withholdReplies("op");
        ASSERT_TRUE(runTask(page.saveTask(), 5s));
        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(ui.dialogs[0].text, dialogWord(word));
        EXPECT_EQ(live.framesOf("op", from).size(), fault == Fault::NotLoggedIn ? 0u : 1u);
        // The page stays with what was typed, and takes a save again.
        EXPECT_EQ(Navigator::instance().currentRoute(), Routes::editDevicePage);
        EXPECT_FALSE(page.busy());
        EXPECT_EQ(text(keys::name)->get(), "Lounge Temperature");
        EXPECT_EQ(text(keys::limit_u)->get(), "40");
        // Nothing shows the save as kept: the list is not told, and the record keeps what the
        // controller holds (without an answer, its push or the next login's point list says
        // what that is), which the list shows.
        EXPECT_EQ(ksys().getProvider(keys::updateDeviceList)->value().toLongLong(), told);
        EXPECT_EQ(list.rows()->row(rowOf(list, "p005"))->name,
                  json::text(*live.controller->pointData("p005"), "name"));
        if (fault != Fault::Unanswered) {
            EXPECT_EQ(json::text(*live.controller->pointData("p005"), "name"),
                      "Living Temperature");
            EXPECT_EQ(json::field(*live.controller->pointData("p005"), "limit").dump(), "[20,30]");
        }
        page.back();
    }
}

TEST(EditDevicePage, ChecksInOrderAndBackSendsNothing)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    ui.answer = true;
    struct Case
    {
        const char* label;
        const char* id;
        std::vector<std::pair<QString, const char*>> texts;
        const char* word;
    };
    const std::vector<Case> cases{
        {"an empty name first", "p005", {{keys::name, ""}, {keys::limit_l, "abc"}}, "no_name"},
        {"then the lower limit",
         "p005",
         {{keys::limit_l, "abc"}, {keys::limit_u, "x"}},
         "invalid_input"},
        {"a comma is no decimal point", "p005", {{keys::limit_u, "5,5"}}, "invalid_input"},
        {"the room-temperature limits", "p001", {{keys::temp_limit_l, "1e2"}}, "invalid_input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ui.dialogs.clear();
        Navigator::instance().replaceAll("MainPage");
        Navigator::instance().push(Routes::editDevice(c.id));
        EditDevicePageModel page;
        attachToTop(&page);
        page.setPointId(c.id);
        page.setup();
        for (const auto& [key, value] : c.texts)
            text(key)->set(QString::fromUtf8(value));
        const size_t from = live.fixture.fake.receivedFrames().size();
        ASSERT_TRUE(runTask(page.saveTask()));
        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(ui.dialogs[0].text, dialogWord(c.word));
        // Nothing sent, the page and its input stay.
        EXPECT_TRUE(live.framesOf("op", from).empty());
        EXPECT_EQ(Navigator::instance().currentRoute(), Routes::editDevicePage);
        EXPECT_EQ(text(c.texts[0].first)->get(), QString::fromUtf8(c.texts[0].second));
    }

    // A new icon, then back: nothing is sent and the record keeps its icon.
    Navigator::instance().replaceAll("MainPage");
    Navigator::instance().push(Routes::editDevice("p004"));
    EditDevicePageModel page;
    attachToTop(&page);
    page.setPointId("p004");
    page.setup();
    EXPECT_TRUE(page.showNotify());
    EXPECT_FALSE(page.showUnit() || page.showLimits() || page.showTempLimits());
    text(keys::icon)->set("Light4.png");
    EXPECT_EQ(page.iconName(), "Light4.png");
    const size_t from = live.fixture.fake.receivedFrames().size();
    ASSERT_TRUE(Navigator::instance().back(&page));
    EXPECT_EQ(Navigator::instance().currentRoute(), "MainPage");
    EXPECT_EQ(ksys().getProvider(keys::icon), nullptr);
    QTest::qWait(50);
    EXPECT_TRUE(live.framesOf("op", from).empty());
    EXPECT_EQ((*live.controller->pointData("p004"))["icon"], "Light1.png");
}

// The list's tests: the admin logged in, dialogs answered, the fake's blaster file at hand.
class DeviceSettingPage : public ::testing::Test
{
protected:
    void SetUp() override { ui.answer = true; }

    LiveSystem live;
    ScriptedUiHost ui;
    fake::FakeEndpoint& fake = live.fixture.fake;
    Json& file = live.fixture.backend.files()["irblaster.json"];
    const Json blasters = file;
    const Json rooms = live.fixture.backend.files()["iaq_monitoring_settings.json"];
};

TEST_F(DeviceSettingPage, RowsAndWhereATapLeads)
{
    ASSERT_TRUE(live.loggedIn);

    enum class Answer
    {
        // Answered only after the row's tap: the row waits for it, then judges.
        Held,
        Withheld,
        Ng,
        List,
        Rooms,
        NeverSaved,
        Empty,
        Unusable,
        Usable
    };
    struct Case
    {
        const char* label;
        Answer answer;
        bool addShown;
        bool irOpens;
        // The dialog's word when the editor does not open.
        const char* word = "no_irblaster_reg";
    };
    // Not read is no "no blaster registered": the controller may hold one.
    const char* unread = "irblaster_unreadable";
    const std::vector<Case> cases{
        {"NG", Answer::Ng, false, false, unread},
        {"a list", Answer::List, false, false, unread},
        {"the rooms file answered", Answer::Rooms, false, false, unread},
        {"a file never saved", Answer::NeverSaved, false, false},
        {"an empty object", Answer::Empty, false, false},
        {"no usable blaster", Answer::Unusable, false, false},
        {"the blasters", Answer::Usable, true, true},
        {"tapped before the answer", Answer::Held, true, true},
        // Last: the controller keeps waiting for the withheld reply. No answer is no word on
        // the blasters the controller holds.
        {"no answer", Answer::Withheld, false, false, "connection_timeout"},
    };
    const ConfigGuard config;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fake.clearReplyRules();
        // Written by name: a file never saved is taken out of the fake's files.
        Json& files = live.fixture.backend.files();
        files["irblaster.json"] = c.answer == Answer::List    ? Json::array({1, 2})
                                  : c.answer == Answer::Rooms ? rooms
                                  : c.answer == Answer::Empty ? Json::object()
                                  : c.answer == Answer::Unusable
                                      ? Json::parse(R"({"x": {"mac": "x"}})")
                                      : blasters;
        if (c.answer == Answer::NeverSaved)
            files.erase("irblaster.json");
        if (c.answer == Answer::Withheld) {
            kestilConfig().replyTimeout = 300ms;
            fake.withholdReplies("read_json");
        }
        if (c.answer == Answer::Held)
            fake.holdReplies("read_json");
        if (c.answer == Answer::Ng)
            fake.setNg("read_json");
        ui.dialogs.clear();
        Navigator::instance().replaceAll("MainPage");
        Navigator::instance().push(Routes::deviceSettingPage);
        const size_t from = fake.receivedFrames().size();
        DeviceSettingPageModel list;
        attachToTop(&list);
        QAbstractItemModelTester tester(list.rows(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        ASSERT_TRUE(waitUntil([&] { return live.framesOf("read_json", from).size() == 1; }));
        if (c.answer == Answer::Held) {
            // Tapped while the read waits: nothing is judged until its answer.
            QCoro::Task<void> tapped = list.openTask(rowOf(list, "p014"));
            QTest::qWait(50);
            EXPECT_TRUE(ui.dialogs.empty());
            EXPECT_EQ(Navigator::instance().currentRoute(), Routes::deviceSettingPage);
            fake.releaseHeldReplies();
            ASSERT_TRUE(runTask(std::move(tapped)));
            EXPECT_EQ(Navigator::instance().currentRoute(), Routes::editIrDevicePage);
            Navigator::instance().pop();
        }
        if (c.answer != Answer::Withheld) {
            ASSERT_TRUE(waitUntil([&] { return !list.blasterRequest()->loading(); }));
        }
        EXPECT_EQ(list.hasBlasters(), c.addShown);

        // The rows: every point in the controller's order.
        ASSERT_EQ(list.rows()->count(), live.controller->pointIdList().size());
        EXPECT_EQ(list.rows()->row(0)->id, live.controller->pointIdList().first());
        EXPECT_EQ(list.rows()->row(rowOf(list, "p028"))->icon, "Garage.png");

        // An IR device: its editor with the blasters as the file holds them, or the word.
        ASSERT_TRUE(runTask(list.openTask(rowOf(list, "p014"))));
        if (c.irOpens) {
            EXPECT_TRUE(ui.dialogs.empty());
            EXPECT_EQ(Navigator::instance().currentRoute(), Routes::editIrDevicePage);
            const QVariantMap args = Navigator::instance().currentArgs();
            EXPECT_EQ(args.value("deviceId"), "p014");
            EXPECT_EQ(args.value("blasters").toString().toStdString(), blasters.dump());
            Navigator::instance().pop();
        } else {
            ASSERT_EQ(ui.dialogs.size(), 1u);
            EXPECT_EQ(ui.dialogs[0].text, dialogWord(c.word));
            EXPECT_EQ(Navigator::instance().currentRoute(), Routes::deviceSettingPage);
        }
        // Any other point: the attribute editor.
        ASSERT_TRUE(runTask(list.openTask(rowOf(list, "p005"))));
        EXPECT_EQ(Navigator::instance().currentRoute(), Routes::editDevicePage);
        EXPECT_EQ(Navigator::instance().currentArgs().value("pointId"), "p005");
        fake.clearReplyRules();
    }
}

TEST_F(DeviceSettingPage, TheAddButtonReadsAgainAndARefreshReadsNothing)
{
    ASSERT_TRUE(live.loggedIn);
    Navigator::instance().replaceAll("MainPage");
    Navigator::instance().push(Routes::deviceSettingPage);
    const size_t from = fake.receivedFrames().size();
    DeviceSettingPageModel list;
    attachToTop(&list);
    ASSERT_TRUE(waitUntil([&] { return list.hasBlasters(); }));

    // The second read decides: the editor for a new device with the map as read now.
    struct Case
    {
        Json file;
        bool opens;
        // The dialog's word when the editor does not open.
        const char* word = "no_irblaster_reg";
    };
    const std::vector<Case> cases{
        {blasters, true},
        {Json::object(), false},
        {Json::parse(R"({"a": {"local_name": "A", "mac": "a", "did": 7, "cookie": ""}})"), false},
        {Json::parse(R"({"b": {"local_name": "B", "mac": "b", "did": "d", "cookie": ""}, "z": 1})"),
         true},
        // Not read: no word on what the controller holds.
        {rooms, false, "irblaster_unreadable"},
        {Json::array({blasters}), false, "irblaster_unreadable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.dump());
        file = c.file;
        ui.dialogs.clear();
        ASSERT_TRUE(runTask(list.addTask()));
        if (c.opens) {
            EXPECT_EQ(Navigator::instance().currentRoute(), Routes::editIrDevicePage);
            EXPECT_FALSE(Navigator::instance().currentArgs().contains("deviceId"));
            EXPECT_EQ(
                Navigator::instance().currentArgs().value("blasters").toString().toStdString(),
                c.file.dump());
            Navigator::instance().pop();
        } else {
            ASSERT_EQ(ui.dialogs.size(), 1u);
            EXPECT_EQ(ui.dialogs[0].text, dialogWord(c.word));
            EXPECT_EQ(Navigator::instance().currentRoute(), Routes::deviceSettingPage);
        }
    }
    // Taps while the read runs are ignored.
    fake.withholdReplies("read_json");
    const size_t beforeAdds = live.framesOf("read_json", from).size();
    list.add();
    list.add();
    QTest::qWait(50);
    EXPECT_EQ(live.framesOf("read_json", from).size(), beforeAdds + 1);
    fake.clearReplyRules();

    // A save elsewhere renames a point: the rows follow the counter, with no new read.
    const int row = rowOf(list, "p004");
    (*live.controller->pointData("p004"))["name"] = "Garden Light";
    EXPECT_EQ(list.rows()->row(row)->name, "Porch Light");
    const size_t reads = live.framesOf("read_json", from).size();
    ksys().getProvider(keys::updateDeviceList)->setValue(qint64(42));
    EXPECT_EQ(list.rows()->row(row)->name, "Garden Light");
    EXPECT_EQ(live.framesOf("read_json", from).size(), reads);

    // A new login whose point list no longer holds the entrance lock: its row goes, with no new
    // read.
    live.fixture.backend.points().erase("p010");
    fake.closeAllConnections();
    ASSERT_TRUE(waitUntil([&] { return live.controller->loginStatus() != "login"; }));
    ASSERT_TRUE(waitUntil([&] { return live.controller->loginStatus() == "login"; }));
    EXPECT_EQ(rowOf(list, "p010"), -1);
    EXPECT_NE(rowOf(list, "p004"), -1);
    EXPECT_EQ(live.framesOf("read_json", from).size(), reads);
}

// The rows follow their records, whatever told them: another client's rename pushed while the
// list is open, then a rename saved here, which the record takes only with the controller's
// push after the answer (the status holds a pushed name, which an operation's own write leaves
// to the controller), so after the save's own refresh of the rows.
TEST_F(DeviceSettingPage, RowsFollowTheirRecordsWhateverToldThem)
{
    ASSERT_TRUE(live.loggedIn);
    Navigator::instance().replaceAll("MainPage");
    Navigator::instance().push(Routes::deviceSettingPage);
    DeviceSettingPageModel list;
    attachToTop(&list);
    const int row = rowOf(list, "p004");
    ASSERT_EQ(list.rows()->row(row)->name, "Porch Light");

    live.fixture.backend.points()["p004"]["name"] = "Garden Light";
    live.fixture.backend.push(Json::parse(R"(["cos", {"p004": {"name": "Garden Light"}}])"));
    EXPECT_TRUE(waitUntil([&] { return list.rows()->row(row)->name == "Garden Light"; }));

    // A controller that takes the rename without pushing it: the name pushed before is no
    // reason to keep showing it. The list, the tiles' model and the record follow at once.
    live.fixture.backend.setPushAfterOp(false);
    DevOperationPageModel device;
    device.setPointId("p004");
    device.setup();
    ASSERT_EQ(device.name(), "Garden Light");
    Navigator::instance().push(Routes::editDevice("p004"));
    EditDevicePageModel page;
    attachToTop(&page);
    page.setPointId("p004");
    page.setup();
    text(keys::name)->set("Back Light");
    ASSERT_TRUE(runTask(page.saveTask()));
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(Navigator::instance().currentRoute(), Routes::deviceSettingPage);
    PointListModel* tiles = live.controller->pointListModel();
    const QModelIndex tile = tiles->index(tiles->rowOf("p004"));
    EXPECT_EQ(list.rows()->row(row)->name, "Back Light");
    EXPECT_EQ(tiles->data(tile, PointListModel::NameRole), "Back Light");
    EXPECT_EQ(json::text(*live.controller->pointData("p004"), "name"), "Back Light");
    EXPECT_TRUE(waitUntil([&] { return device.name() == "Back Light"; }));
    EXPECT_EQ(live.fixture.backend.points()["p004"]["name"], "Back Light");

    // The controller's later word wins.
    live.fixture.backend.push(Json::parse(R"(["cos", {"p004": {"name": "Shed Light"}}])"));
    EXPECT_TRUE(waitUntil([&] { return list.rows()->row(row)->name == "Shed Light"; }));
    EXPECT_EQ(tiles->data(tile, PointListModel::NameRole), "Shed Light");
    EXPECT_TRUE(waitUntil([&] { return device.name() == "Shed Light"; }));
}
