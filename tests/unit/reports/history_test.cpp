// The event history: the texts of a row for every kind, the filter and order of a day, the
// filter page's choices, and the history page against the fake controller.
#include "KestilLib/json_variant.h"
#include "KestilLib/kestil_config.h"
#include "KestilWidget/reports/history_filter_page_model.h"
#include "KestilWidget/reports/history_page_model.h"
#include "KestilWidget/reports/history_record.h"
#include "KestilWidget/reports/point_name.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "tests/support/config_guard.h"
#include "tests/unit/system/live_system.h"

#include <QSignalSpy>

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

// Expected texts are put together from looked-up words, so the cases hold whatever wording the
// word table has.
QString w(const char* key)
{
    return ksys().getWord(QString::fromLatin1(key));
}

// Callers use the result at once, so the provider has to exist. Those of the filter page are gone
// again after its done() or back().
ListProvider* listProvider(const QString& key)
{
    return ksys().getProviderAs<ListProvider>(key);
}

QStringList texts(const QVariantList& list)
{
    QStringList out;
    for (const QVariant& v : list)
        out << v.toString();
    return out;
}

// The fixture's points the rows name, with one unit-less point and two of the same name.
const char* kPoints = R"({
    "p001": {"name": "Living AC", "type": "Ac"},
    "p005": {"name": "Living Temperature", "type": "Value", "usage": "temp", "unit": "°C"},
    "p027": {"name": "Bathroom Humidity", "type": "Value", "usage": "humidity", "unit": "%"},
    "p030": {"name": "Meter", "type": "Value"},
    "p031": {"name": "Hall", "type": "Switch"},
    "p032": {"name": "Hall", "type": "Switch"}})";

// The shell's core is loaded once for the suite, while each test gets a controller of its own with
// the points above. The temperature unit is a shared setting that would outlast a test, so
// TearDown puts it back to C whatever the last case used.
class History : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadShellCore(); }
    void SetUp() override
    {
        makeCurrentController(QStringLiteral("Admin"), Json::parse(R"({"history": true})"),
                              Json::parse(kPoints));
    }
    void TearDown() override { unit("C"); }
    static void unit(const QString& letter) { runTask(ksys().setTempUnit(letter)); }
};

} // namespace

// An entry is a list of stamp, kind, action, target, detail and operator. The stamp is year,
// month, day, hour and minute without separators, so "202405010631" reads "06:31", and "2024" is
// too short to give a time. An item that is null or absent at the end of the list counts as
// missing.
TEST_F(History, RowTextsOfEveryKind)
{
    const QString degC = QStringLiteral("°C");
    const QString degF = QStringLiteral("°F");
    const QString sep = QStringLiteral(",  ");
    struct Case
    {
        const char* label;
        const char* unit;
        // Some types are read leniently: the text "true" sets an alert code as the boolean does,
        // and a stamp sent as a number still gives its time. A list in place of the kind, or a
        // number in place of the target or operator, reads as missing.
        const char* entry;
        QString time;
        // For entries about a point this is its name, or the bare id if the controller does not
        // hold it, as with p099. System and function entries, and kinds of their own such as
        // notice, have the word of the action here, to which a login adds its operator.
        QString title;
        // Attributes such as name, csp_limit and notify are hidden, and a fixed phrase is used
        // when no other is left. An operation ends with its operator, as in " - user1". An alert
        // code named like its kind adds nothing to the word, while A1 follows it after a colon.
        QString description;
        QString chip;
        // Stays false for a cos or op entry whose attributes are all hidden, since the fixed
        // phrase contains no value.
        bool valuesAsSent = false; // the description words values by their text form
    };
    // There are two ways from C to F. A temperature is calculated, 25.5 * 1.8 + 32 = 77.9, but a
    // set point is looked up: 24 gives 75.0, where the formula would give 75.2. The plain value av
    // is converted at a temperature point, 22.5 to 72.5, and a humidity of 58.5 is left alone. The
    // set point "--" is shown without a unit, while a text such as "?" drops its part.
    const std::vector<Case> cases{
        {"cos in C: set point and temperature, the name hidden", "C",
         R"(["202405010631", "cos", "status", "p001", {"csp": 24, "temp": 25.5, "name": "X"}, null])",
         "06:31", "Living AC", w("csp") + ": 24.0" + degC + sep + w("temp") + ": 25.5" + degC,
         w("cos"), true},
        {"cos in F: the set point from the table, the temperature converted", "F",
         R"(["202405010631", "cos", "status", "p001", {"csp": 24, "temp": 25.5, "name": "X"}, null])",
         "06:31", "Living AC", w("csp") + ": 75.0" + degF + sep + w("temp") + ": 77.9" + degF,
         w("cos"), true},
        {"a set point of -- has no unit", "F",
         R"(["202405011000", "cos", "status", "p001", {"sp": "--", "stat": "on"}, null])", "10:00",
         "Living AC", w("sp") + ": --" + sep + w("stat") + ": " + w("on"), w("cos"), true},
        {"cos with every attribute hidden", "C",
         R"(["202405011020", "cos", "status", "p001", {"name": "A", "csp_limit": [20, 30]}, null])",
         "10:20", "Living AC", w("attr_changed"), w("cos")},
        {"op with every attribute hidden, by admin", "C",
         R"(["202405011025", "op", "operate", "p001", {"notify": true, "x": null}, "admin"])",
         "10:25", "Living AC", w("attr_change") + " - admin", w("op")},
        {"op with a value, by user1", "C",
         R"(["202405011625", "op", "operate", "p001", {"stat": "off"}, "user1"])", "16:25",
         "Living AC", w("stat") + ": " + w("off") + " - user1", w("op"), true},
        {"a boolean value is worded by its text form", "C",
         R"(["202405011626", "op", "operate", "p001", {"stat": true}, "user1"])", "16:26",
         "Living AC", w("stat") + ": " + w("true") + " - user1", w("op"), true},
        {"a humidity value stays as sent in F, with the point's unit", "F",
         R"(["202405010712", "cos", "status", "p027", {"av": 58.5}, null])", "07:12",
         "Bathroom Humidity", w("av") + ": 58.5%", w("cos"), true},
        {"a temperature point's value is converted and has the unit setting's unit", "F",
         R"(["202405011500", "cos", "status", "p005", {"av": 22.5}, null])", "15:00",
         "Living Temperature", w("av") + ": 72.5" + degF, w("cos"), true},
        {"a point without a unit", "C",
         R"(["202405011500", "cos", "status", "p030", {"av": 7}, null])", "15:00", "Meter",
         w("av") + ": 7", w("cos"), true},
        {"an alert of its own kind", "C",
         R"(["202405010930", "alert", "occur", "p001", {"alert": {"alert": true}}, null])", "09:30",
         "Living AC", w("alert"), w("alert")},
        {"an alert code set as text", "C",
         R"(["202405010950", "alert", "occur", "p001", {"alert": {"A1": "true"}}, null])", "09:50",
         "Living AC", w("alert") + ": " + w("A1"), w("alert")},
        {"an alert code cleared", "C",
         R"(["202405011130", "alert", "recover", "p001", {"alert": {"A1": false}}, null])", "11:30",
         "Living AC", w("clear") + ": " + w("A1"), w("alert")},
        {"of several error codes the last stands", "C",
         R"(["202405010840", "error", "occur", "p099", {"error": {"E01": false, "E02": true}}, null])",
         "08:40", "p099", w("error") + ": E02", w("error")},
        {"login by admin", "C", R"(["202405010746", "system", "login", null, null, "admin"])",
         "07:46", w("login") + ": admin", "", w("system")},
        {"login failed", "C",
         R"(["202405010745", "system", "login_fail", null, {"result": "wrong_passwd"}, "guest"])",
         "07:45", w("login_fail") + ": guest", w("wrong_passwd"), w("system")},
        {"a device found", "C",
         R"(["202405010810", "system", "find", "p001", {"dev": "ir_blaster", "key": "pair_button"}, null])",
         "08:10", w("find"), w("ir_blaster") + " (Living AC,  " + w("pair_button") + ")",
         w("system")},
        {"a device connected that the controller does not hold", "C",
         R"(["202405010006", "system", "connect", "p099", {"dev": "ir_blaster"}, null])", "00:06",
         w("connect"), w("ir_blaster") + ": p099", w("system")},
        {"the system started", "C",
         R"(["202405010005", "system", "sys_start", null, {"model": "controller", "ver": "2.4.1"}, null])",
         "00:05", w("sys_start"), w("controller") + " 2.4.1", w("system")},
        {"a device not registered", "C",
         R"(["202405011410", "system", "not_registered", null,
             {"pro_name": "Plug", "manu_id": "0x1A", "pro_id": "0x42", "pro_type": "plug"}, null])",
         "14:10", w("not_registered"), "Plug,  0x1A,  0x42,  plug", w("system")},
        {"a scene ran", "C", R"(["202405011200", "func", "scene", null, {"exec": "Away"}, null])",
         "12:00", w("scene"), w("exec") + " Away", w("func")},
        {"the cost split", "C", R"(["202405011300", "func", "ppd_calc", null, {"x": 1}, null])",
         "13:00", w("ppd_calc"), "", w("func")},
        {"a kind of its own", "C",
         R"(["202405011800", "notice", "backup", null, "backup_done", null])", "18:00", w("backup"),
         w("backup_done"), w("notice")},
        // Shapes the rows do not expect: nothing throws, what is missing reads "".
        {"a short stamp and missing items", "C", R"(["2024", "cos"])", "", "", w("attr_changed"),
         w("cos")},
        {"an error without its code map", "C",
         R"(["202405010840", "error", "occur", "p001", "oops", null])", "08:40", "Living AC", "",
         w("error")},
        {"a find without its detail", "C", R"(["202405010810", "system", "find", "p001", 3, null])",
         "08:10", w("find"), " (Living AC,  )", w("system")},
        // Items and members of another type read as missing ones, never as their JSON text.
        {"a stamp as a number, a list for the kind", "C",
         R"([202405010810, [], "find", "p001", {"dev": 42, "key": []}, null])", "08:10", w("find"),
         "", ""},
        {"a login by an operator of another type", "C",
         R"(["202405010746", "system", "login", null, null, 42])", "07:46", w("login"), "",
         w("system")},
        {"values of another type give no part", "F",
         R"(["202405011000", "cos", "status", "p001",
             {"temp": "x", "csp": [1], "sp": "?", "av": {}, "stat": "on", "mode": []}, null])",
         "10:00", "Living AC", w("stat") + ": " + w("on"), w("cos"), true},
        {"a scene run without a text", "C",
         R"(["202405011200", "func", "scene", null, {"exec": 7}, null])", "12:00", w("scene"),
         w("exec") + " ", w("func")},
        {"a target of another type", "C",
         R"(["202405011625", "op", "operate", 5, {"stat": "off"}, "user1"])", "16:25", "",
         w("stat") + ": " + w("off") + " - user1", w("op"), true},
    };
    for (const Case& c : cases) {
        // The unit is set before the context is taken, so that the row is worded in this case's
        // unit. Neighbouring cases differ in it, so neither step can move out of the loop.
        unit(QString::fromLatin1(c.unit));
        const HistoryRow row = historyRowTexts(Json::parse(c.entry), HistoryRowContext::current());
        EXPECT_EQ(row.time, c.time) << c.label;
        EXPECT_EQ(row.title, c.title) << c.label;
        EXPECT_EQ(row.description, c.description) << c.label;
        EXPECT_EQ(row.chip, c.chip) << c.label;
        EXPECT_EQ(row.valuesAsSent, c.valuesAsSent) << c.label;
    }
}

// The entries are an hour apart, so the hour alone identifies each one. Two have no operator: at
// 01 the item is null, at 05 it is absent. Both fail a filter that names operators, which leaves
// 02, 03 and 04.
TEST_F(History, FilterAndOrder)
{
    const Json day = Json::parse(R"([
        ["202405010100", "cos", "status", "p001", {"stat": "on"}, null],
        ["202405010200", "op", "operate", "p001", {"stat": "off"}, "admin"],
        ["202405010300", "system", "login", null, null, "admin"],
        ["202405010400", "op", "operate", "p027", {"stat": "on"}, "user1"],
        ["202405010500", "cos", "status", "p027", {"av": 50}]])");
    struct Case
    {
        const char* label;
        // Four lists in the order kind, action, target, operator. One match within a list is
        // enough, but every list that is not empty has to match. For op or cos, p027 and user1 the
        // kinds leave 01, 02, 04 and 05, the target 04 and 05, and the operator 04.
        HistoryFilter filter;
        bool reverse;
        QStringList hours;
    };
    const std::vector<Case> cases{
        {"empty lists pass all, reversed", {}, true, {"05", "04", "03", "02", "01"}},
        {"the controller's order", {}, false, {"01", "02", "03", "04", "05"}},
        {"cos only", {{"cos"}, {}, {}, {}}, false, {"01", "05"}},
        {"values compare exactly", {{"co", "COS"}, {}, {}, {}}, false, {}},
        {"every list narrows", {{"op", "cos"}, {}, {"p027"}, {"user1"}}, true, {"04"}},
        {"a missing operator passes only the empty list",
         {{}, {}, {}, {"admin", "user1"}},
         false,
         {"02", "03", "04"}},
        {"a value absent from the day", {{}, {"find"}, {}, {}}, true, {}},
    };
    for (const Case& c : cases) {
        QStringList hours;
        // Characters 8 and 9 of the stamp are the hour: "202405010400" gives "04".
        for (const Json& entry : shownEntries(day, c.filter, c.reverse))
            hours << historyItem(entry, 0).mid(8, 2);
        EXPECT_EQ(hours, c.hours) << c.label;
    }
}

// The choice exists in two forms. The saved lists hold values such as "op", while the open page
// holds row numbers into what the day offers. Opening turns values into numbers and done() turns
// them back, so a saved value that the day lacks, here "find", is gone from the filter after
// done().
TEST_F(History, FilterPageOffersTheDaysValuesAndWritesTheChoice)
{
    // Leaving the filter page has to lead back to HistoryPage, so that route must lie beneath it
    // before the page is opened.
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    Navigator::instance().push(QStringLiteral("HistoryPage"));
    HistoryPageModel history;
    attachToTop(&history);
    // p031 and p032 share the name Hall. The third entry has no target and the fourth an empty
    // action; neither blank becomes a choice.
    const Json day = Json::parse(R"([
        ["202405010100", "cos", "status", "p031", {"stat": "on"}, null],
        ["202405010200", "op", "operate", "p032", {"stat": "off"}, "admin"],
        ["202405010300", "system", "login", null, null, "admin"],
        ["202405010400", "op", "", "p099", {"stat": "on"}, "user1"],
        ["202405010500", "cos", "status", "p031", {"av": 50}]])");
    listProvider(keys::filterTypeSelected)->set({"system", "find", "op"});
    listProvider(keys::filterOperatorSelected)->set({"user1"});

    // Each block gets a page of its own and destroys it at its end. The saved lists have to be set
    // beforehand, because the page starts from them.
    auto open = [&](const Json& entries) {
        Navigator::instance().push(QStringLiteral("HistoryFilterPage"));
        auto page = std::make_unique<HistoryFilterPageModel>();
        attachToTop(page.get());
        page->setEntries(jsonToVariant(entries).toList());
        return page;
    };
    {
        auto page = open(day);
        using C = HistoryFilterPageModel::Category;
        // Choices stand in the order of their first occurrence, each once: cos is row 0, op row 1
        // and system row 2. The saved "system", "find", "op" therefore become rows 2 and 1.
        EXPECT_EQ(page->values(C::Type), (QStringList{"cos", "op", "system"}));
        EXPECT_EQ(page->values(C::Action), (QStringList{"status", "operate", "login"}));
        // Same-named points are two rows; an id the controller does not hold shows itself.
        EXPECT_EQ(page->values(C::Target), (QStringList{"p031", "p032", "p099"}));
        EXPECT_EQ(page->labels(C::Target), (QStringList{"Hall", "Hall", "p099"}));
        EXPECT_EQ(page->values(C::Operator), (QStringList{"admin", "user1"}));
        // The saved filter in its order; "find" does not occur on this day.
        EXPECT_EQ(listProvider(keys::typeSelectedinFilter)->get(), (QVariantList{2, 1}));
        EXPECT_EQ(listProvider(keys::operatorSelectedinFilter)->get(), (QVariantList{1}));
        // Kinds and actions are the app's words; targets and operators are names, drawn as held.
        EXPECT_EQ(page->typeItems().at(0).toMap(), (QVariantMap{{"wordkey", "cos"}}));
        EXPECT_EQ(page->actionItems().at(0).toMap(), (QVariantMap{{"wordkey", "status"}}));
        EXPECT_EQ(page->targetItems().at(0).toMap(), (QVariantMap{{"text", "Hall"}}));
        EXPECT_EQ(page->operatorItems().at(0).toMap(), (QVariantMap{{"text", "admin"}}));

        // Row 7 lies beyond the three targets and is passed over. Row 1 is the second "Hall"; its
        // id is what gets saved, since the name would fit both points.
        listProvider(keys::targetSelectedinFilter)->set({1, 7});
        page->done();
        EXPECT_EQ(texts(listProvider(keys::filterTypeSelected)->get()),
                  (QStringList{"system", "op"}));
        EXPECT_EQ(texts(listProvider(keys::filterTargetSelected)->get()), QStringList{"p032"});
        EXPECT_EQ(texts(listProvider(keys::filterOperatorSelected)->get()), QStringList{"user1"});
        // The page object is still alive here, so it is done() and not the destructor that removes
        // the page's providers.
        EXPECT_EQ(ksys().getProvider(keys::typeSelectedinFilter), nullptr);
        EXPECT_EQ(Navigator::instance().currentRoute(), "HistoryPage");
    }
    {
        // Back leaves the filter as it was.
        auto page = open(day);
        // Row 0 stands for "cos". The choice is held only in the page's own provider until done(),
        // so back() can drop it without having to undo anything.
        listProvider(keys::typeSelectedinFilter)->set({0});
        page->back();
        EXPECT_EQ(texts(listProvider(keys::filterTypeSelected)->get()),
                  (QStringList{"system", "op"}));
        EXPECT_EQ(ksys().getProvider(keys::typeSelectedinFilter), nullptr);
    }
    {
        // A day without entries: four empty categories, and "done" clears the filter.
        auto page = open(Json::array());
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(page->values(HistoryFilterPageModel::Category(c)).isEmpty());
        // No row is selected, so four empty lists are saved, and an empty list lets every entry
        // pass.
        page->done();
        for (const QString& key : {keys::filterTypeSelected, keys::filterActionSelected,
                                   keys::filterTargetSelected, keys::filterOperatorSelected})
            EXPECT_TRUE(listProvider(key)->get().isEmpty()) << key.toStdString();
    }
}

TEST(HistoryPage, AsksTheFakeForTheChosenDay)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    const Json& fixtureDay = live.fixture.backend.data()["history"];
    HistoryPageModel page;
    auto stamps = [&] {
        QStringList out;
        for (const HistoryRow& row : page.rows()->rows())
            out << row.time;
        return out;
    };
    // Creating the page is enough to ask for the first day; the answer comes in later, so the test
    // has to wait for it.
    ASSERT_TRUE(waitUntil([&] { return page.listState() == "loaded"; }));
    ASSERT_EQ(page.rows()->count(), int(fixtureDay.size()));
    // Reversed: the last entry the controller sent comes first.
    EXPECT_EQ(page.rows()->rows().front().time,
              historyRowTexts(fixtureDay.back(), HistoryRowContext::current()).time);
    // The page holds the day's entries apart from the rows it shows, and in the controller's
    // order, so filter and order can change without another request.
    EXPECT_EQ(page.dayEntries().size(), fixtureDay.size());

    // A filter, then another day: asked for by its year, month and day, the filter kept.
    listProvider(keys::filterTypeSelected)->set({"cos"});
    // Counted before the date changes, so that framesOf() looks only at what is sent from here on
    // and the request for the first day is not mistaken for the new one.
    size_t from = live.fixture.fake.receivedFrames().size();
    ksys()
        .getProviderAs<DateProvider>(keys::historyDateSelection)
        ->set(QDateTime(QDate(2024, 6, 2), QTime(0, 0)));
    ASSERT_TRUE(waitUntil([&] { return !live.framesOf("data", from).empty(); }));
    EXPECT_EQ(live.framesOf("data", from)[0],
              Json::parse(R"(["data", ["get_history", {"year": 2024, "month": 6, "day": 2}]])"));
    // The list state alone could still be that of the former day; the stamp shows that the new one
    // is held. It belongs to an entry at 00:05, which the cos filter keeps out of the rows but not
    // out of dayEntries().
    ASSERT_TRUE(waitUntil(
        [&] { return page.listState() == "loaded" && page.dayEntries()[0][0] == "202406020005"; }));
    const QStringList reversed = stamps();
    EXPECT_EQ(reversed, (QStringList{"15:00", "10:20", "10:00", "07:12", "06:31"}));
    EXPECT_EQ(texts(listProvider(keys::filterTypeSelected)->get()), QStringList{"cos"});

    // The order button re-sorts what is held and sends nothing.
    from = live.fixture.fake.receivedFrames().size();
    page.toggleOrder();
    EXPECT_FALSE(page.reverseOrder());
    EXPECT_EQ(stamps(), (QStringList{"06:31", "07:12", "10:00", "10:20", "15:00"}));
    // Nothing signals that a frame was not sent, so the test lets 100 ms pass in which a late one
    // would show up.
    waitUntil([] { return false; }, 100ms);
    EXPECT_TRUE(live.framesOf("data", from).empty());

    // A filter value absent from the day empties the list, quietly.
    listProvider(keys::filterOperatorSelected)->set({"nobody"});
    // Checked without waiting, since the new filter is applied to the held entries within set().
    EXPECT_EQ(page.listState(), "empty");
    EXPECT_EQ(page.emptyMessage(), "");
    // Lifted again, so that the empty state further down comes from the missing reply and not from
    // this filter.
    listProvider(keys::filterOperatorSelected)->set({});

    // A reply withheld: the spinner, then the empty state with the timeout's word; picking a
    // date again asks again.
    const ConfigGuard config;
    // The timeout belongs to the shared configuration, so the guard is in place before it is
    // changed. The wait below allows 5 s against these 200 ms, which leaves room for a slow run.
    kestilConfig().replyTimeout = 200ms;
    live.fixture.fake.withholdReplies("data", "get_history");
    ksys()
        .getProviderAs<DateProvider>(keys::historyDateSelection)
        ->set(QDateTime(QDate(2024, 6, 3), QTime(0, 0)));
    EXPECT_EQ(page.listState(), "loading");
    EXPECT_TRUE(waitUntil([&] { return page.listState() == "empty"; }, 5s));
    EXPECT_EQ(page.emptyMessage(), "connection_timeout");
}

// The message tells two kinds of empty list apart: a controller without the history function gives
// no message, a missing controller gives "disconnected".
TEST(HistoryPage, WithoutTheFunctionAQuietEmptyDayWithoutAControllerNotConnected)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    // The function is switched off between logout and login, so that the new session starts
    // without it.
    live.controller->logout();
    live.fixture.backend.functions()["history"] = false;
    ASSERT_TRUE(
        runTask(live.controller->login(QStringLiteral("admin"), QStringLiteral("kestil-admin")),
                std::chrono::seconds(10))
            .value_or(false));
    // Counted after the login, so that frames of the earlier session, in which history was still
    // available, are left out.
    const size_t from = live.fixture.fake.receivedFrames().size();
    {
        // This page is destroyed at the end of the block, before the controller is deleted.
        HistoryPageModel page;
        ASSERT_TRUE(waitUntil([&] { return page.listState() == "empty"; }));
        EXPECT_EQ(page.emptyMessage(), "");
        EXPECT_TRUE(live.framesOf("data", from).empty());
    }
    // No current controller: nothing is asked, and the page says it is not connected rather
    // than showing an empty day or a timeout.
    delete ksys().currentController();
    // Deleting the controller has to clear the current one too, or the next page would be built on
    // a dangling pointer. live.controller is not used from here on.
    ASSERT_EQ(KestilScreen::currentController(), nullptr);
    HistoryPageModel page;
    ASSERT_TRUE(waitUntil([&] { return page.listState() == "empty"; }));
    EXPECT_FALSE(page.historyRequest()->error().isEmpty());
    EXPECT_EQ(page.emptyMessage(), "disconnected");
    // With no controller to look the name up in, the id itself is returned.
    EXPECT_EQ(checkPointName(QStringLiteral("p001")), "p001");
}
