// The interlock list, editor, condition editor and action editor against the fake controller:
// the records they make, what they show, and what reaches the controller.
#include "KestilLib/kestil_config.h"
#include "KestilWidget/automation/edit_interlock_action_page_model.h"
#include "KestilWidget/automation/edit_interlock_condition_page_model.h"
#include "KestilWidget/automation/edit_interlock_page_model.h"
#include "KestilWidget/automation/interlock_page_model.h"
#include "KestilWidget/automation/interlock_records.h"
#include "KestilWidget/controls/selector_logic.h"
#include "KestilWidget/operation/operation_screen.h"
#include "KestilWidget/shell/navigator.h"
#include "tests/support/config_guard.h"
#include "tests/unit/automation/program_pages.h"
#include "tests/unit/system/live_system.h"

#include <QSignalSpy>
#include <algorithm>

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

// Parsing throws on malformed text, so a typing slip in a table of this test ends the test with an
// exception and does not pass as an empty record.
Json jsonOf(const char* text)
{
    return Json::parse(text);
}

// Reads the list the open interlock editor shares under the name "conditions". The provider exists
// from the editor's setup until back() or a finished save removes it, so this needs an open
// editor.
Json conditions()
{
    return provider<JsonProvider>("conditions")->get();
}

// The same for the commands per target. The value is an object keyed by point or scene id, while a
// sent frame carries the same data as a list of pairs.
Json actions()
{
    return provider<JsonProvider>("actions")->get();
}

// The editor as the list opens it, on the navigation stack above the list.
std::unique_ptr<EditInterlockPageModel> openEditor(InterlockPageModel& list, const QString& id = {})
{
    // The stack is rebuilt from the main page, so a route left by an earlier case cannot stay
    // below the editor. The editor's own route has to be on top before attachToTop binds the page
    // to it.
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    Navigator::instance().push(QStringLiteral("InterlockPage"));
    Navigator::instance().push(QStringLiteral("EditInterlockPage"));
    auto page = std::make_unique<EditInterlockPageModel>();
    attachToTop(page.get());
    page->setPrograms(list.held());
    // The editor gets the list's own reload provider. Raising that tick after a save is what makes
    // the list read again, so the list has to live as long as the page.
    page->setReloadTick(list.reload());
    // An empty id opens a new program, titled "add_interlock". The id and the held programs are
    // handed over before setup(), which fills the shared providers from them.
    page->setProgramId(id);
    page->setup();
    return page;
}

std::unique_ptr<EditInterlockConditionPageModel> openCondition(int index = -1)
{
    Navigator::instance().push(QStringLiteral("EditInterlockConditionPage"));
    auto page = std::make_unique<EditInterlockConditionPageModel>();
    attachToTop(page.get());
    // The index is the record's position in the held "conditions" list. The default -1 starts a
    // new record, and 0 or more edits the one at that place, even if another has the same point
    // and type.
    page->setConditionIndex(index);
    page->setup();
    return page;
}

// Without a target the page offers the editor's current choices and adds an action. With one it
// opens that target's existing action. The choices are asked for at each opening, so targets added
// in between are already left out.
std::unique_ptr<EditInterlockActionPageModel> openAction(const EditInterlockPageModel& editor,
                                                         const QString& target = {})
{
    Navigator::instance().push(QStringLiteral("EditInterlockActionPage"));
    auto page = std::make_unique<EditInterlockActionPageModel>();
    attachToTop(page.get());
    if (target.isEmpty())
        page->setDeviceList(editor.targetList());
    else
        page->setPntId(target);
    page->setup();
    return page;
}

// The position of a point in the condition editor's point choice.
int pointAt(const EditInterlockConditionPageModel& page, const QString& id)
{
    const QVariantList items = page.pointItems();
    for (int at = 0; at < items.size(); ++at)
        if (items[at].toMap().value("id") == id)
            return at;
    return -1;
}

QStringList rowSummaries(const EditInterlockPageModel& page)
{
    QStringList shown;
    for (const QVariant& row : page.conditionRows())
        shown << row.toMap().value("summary").toString();
    return shown;
}

// Only the program of `id` in a sent "modify_program" frame.
Json modified(const Json& frame, const char* id)
{
    // A frame looks like ["interlock", ["modify_program", {"ilk001": {...}}]], so [1][1] reaches
    // the object keyed by program id. The frame is const, so the lookup cannot insert a missing
    // key: the id must be in it.
    return frame[1][1][id];
}

// Switches the display unit for one scope. It has to be declared after the LiveSystem: locals are
// destroyed in reverse order, so the unit goes back to C while the system is still there. The
// destructor sets C whatever unit was set before.
class UnitScope
{
public:
    explicit UnitScope(const char* unit) { runTask(ksys().setTempUnit(QString::fromLatin1(unit))); }
    ~UnitScope() { runTask(ksys().setTempUnit(QStringLiteral("C"))); }
};

} // namespace

// Checks the one function that turns the condition editor's raw inputs into a stored record. An
// empty object is its way to say that the inputs make no valid record, which the editor answers
// with a dialog.
TEST(InterlockRecords, TheInputsMakeTheRecordOrNone)
{
    // The points differ in what decides the value: the type alone, the modes offered, or the
    // selection labels. In "sel" the label "Economy" belongs to both Eco and Eco2, and the later
    // key wins, so choosing it stores "Eco2".
    const Json points = jsonOf(R"({
        "occ": {"type": "Occupied"},
        "value": {"type": "Value", "usage": "temp", "unit": "°C"},
        "ac": {"type": "Ac", "mode_cap": {"C": true, "H": false, "A": true}},
        "bare_ac": {"type": "Ac", "mode_cap": {}},
        "hrv": {"type": "Hrv", "vmode_cap": {"A": false, "HX": true, "S": true}},
        "sel": {"type": "Selection", "selection": {"Active": "On duty", "Inactive": "Off",
                                                    "Eco": "Economy", "Eco2": "Economy"}},
        "lock": {"type": "Lock"},
        "multi": {"type": "MultiStat", "selection": {"1": "Idle"}}})");
    struct Case
    {
        const char* label;
        const char* point;
        // The kind is the editor's word, not the stored type: occupancy, lock and status are all
        // written as "stat", and the point's type tells them apart again when the record is read.
        const char* kind;
        // True picks the first of the two operators, which is "=" for states and ">" for numbers.
        // False gives "!=" or "<".
        bool first;
        // Used by the two-way kinds: true is on, open or occurred, false is close or cleared.
        // Kinds that take a text or a number ignore it, as the case "no multi-state chosen" shows
        // with true.
        bool state;
        // The text as typed or chosen. Numbers must use a decimal point and be finite, so "26.5"
        // and "-3" pass, while "26,5", "nan", "inf" and an empty text give no record.
        const char* value;
        const char* record; // "{}": none
    };
    const Case cases[] = {
        {"occupancy is stored as stat on/off", "occ", "occupancy", true, true, "",
         R"({"mp": "occ", "type": "stat", "condition": "=", "value": {"fix": "on"}})"},
        {"an alert cleared, not equal", "value", "alert", false, false, "",
         R"({"mp": "value", "type": "alert", "condition": "!=", "value": {"fix": false}})"},
        {"a room temperature above a typed decimal", "ac", "rt", true, false, "26.5",
         R"({"mp": "ac", "type": "rt", "condition": ">", "value": {"fix": 26.5}})"},
        {"a value below a signed whole number", "value", "value", false, false, "-3",
         R"({"mp": "value", "type": "value", "condition": "<", "value": {"fix": -3.0}})"},
        {"nan is no number", "ac", "rt", true, false, "nan", "{}"},
        {"inf is no number", "value", "value", true, false, "inf", "{}"},
        {"a decimal comma is no number", "value", "value", true, false, "26,5", "{}"},
        {"an empty text is no number", "value", "value", true, false, "", "{}"},
        {"a mode key", "ac", "mode", false, false, "A",
         R"({"mp": "ac", "type": "mode", "condition": "!=", "value": {"fix": "A"}})"},
        {"a ventilation mode", "hrv", "mode", true, false, "HX",
         R"({"mp": "hrv", "type": "mode", "condition": "=", "value": {"fix": "HX"}})"},
        {"no mode offered: none", "bare_ac", "mode", true, false, "C", "{}"},
        {"a selection label becomes its last key", "sel", "status", true, false, "Economy",
         R"({"mp": "sel", "type": "stat", "condition": "=", "value": {"fix": "Eco2"}})"},
        {"a selection text that is no label is kept", "sel", "status", true, false, "Gone",
         R"({"mp": "sel", "type": "stat", "condition": "=", "value": {"fix": "Gone"}})"},
        {"no selection label chosen", "sel", "status", true, false, "", "{}"},
        {"a lock opened", "lock", "lock", true, true, "",
         R"({"mp": "lock", "type": "stat", "condition": "=", "value": {"fix": "open"}})"},
        {"a lock closed", "lock", "lock", false, false, "",
         R"({"mp": "lock", "type": "stat", "condition": "!=", "value": {"fix": "close"}})"},
        {"a multi-state point's state becomes its key", "multi", "status", true, false, "Idle",
         R"({"mp": "multi", "type": "stat", "condition": "=", "value": {"fix": "1"}})"},
        {"no multi-state chosen", "multi", "status", true, true, "", "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        interlock::ConditionInput input;
        input.pointId = QString::fromLatin1(c.point);
        input.point = points[c.point];
        input.kind = QString::fromLatin1(c.kind);
        input.first = c.first;
        input.state = c.state;
        input.value = QString::fromUtf8(c.value);
        const Json record = interlock::createNewCondition(input);
        EXPECT_EQ(record, jsonOf(c.record));
        // Json equality treats -3 and -3.0 as the same number, so the comparison above cannot tell
        // them apart. The type is checked on its own because a typed whole number must be stored
        // as a float.
        if (record.contains("value") && record["value"]["fix"].is_number()) {
            EXPECT_TRUE(record["value"]["fix"].is_number_float());
        }
    }
}

// Covers both directions: which kinds a point offers for a new condition, and which kind a stored
// record is shown as when it is opened again.
TEST(InterlockRecords, KindsPerPointTypeAndKindsFoundBack)
{
    struct Case
    {
        const char* point;
        // The order counts, because "type_provider" holds a position in this list. For a Status
        // point 0 is stat, 1 is error and 2 is alert, and the page tests choose kinds by those
        // numbers.
        QStringList kinds;
        // The kind a stored "stat" record on this point is found back as.
        const char* statKind;
    };
    // "hide_mode" takes away the room temperature along with the mode. "no_intlock" changes
    // nothing here, as it decides whether the condition editor offers the point. A type without
    // kinds, such as Meter, still reads a stored "stat" back as "stat".
    const Case cases[] = {
        {R"({"type": "Status"})", {"stat", "error", "alert"}, "stat"},
        {R"({"type": "Value", "no_intlock": true})", {"value", "alert"}, "stat"},
        {R"({"type": "Ac"})", {"stat", "mode", "rt", "error", "alert"}, "stat"},
        {R"({"type": "Ac", "hide_mode": true})", {"stat", "error", "alert"}, "stat"},
        {R"({"type": "Hrv"})", {"stat", "mode", "error", "alert"}, "stat"},
        {R"({"type": "Selection"})", {"status"}, "status"},
        {R"({"type": "MultiStat"})", {"status"}, "status"},
        {R"({"type": "SensorStat"})", {"status", "alert"}, "status"},
        {R"({"type": "Lock"})", {"lock", "alert"}, "lock"},
        {R"({"type": "Occupied"})", {"occupancy", "alert"}, "occupancy"},
        {R"({"type": "LevelSw"})", {"stat", "value"}, "stat"},
        {R"({"type": "Dehumi"})", {"stat", "value", "error"}, "stat"},
        {R"({"type": "Meter"})", {}, "stat"},
        {"{}", {}, "stat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        const Json point = jsonOf(c.point);
        EXPECT_EQ(interlock::selectableKinds(point), c.kinds);
        // Only "stat" is ambiguous and needs the point's type to be resolved: it becomes "lock" on
        // a Lock and "occupancy" on an Occupied point. "alert" and "rt" come back unchanged
        // whatever the point.
        EXPECT_EQ(interlock::kindOf("stat", point), c.statKind);
        EXPECT_EQ(interlock::kindOf("alert", point), "alert");
        EXPECT_EQ(interlock::kindOf("rt", point), "rt");
    }
}

TEST(InterlockRecords, TheSummaryOfEachConditionType)
{
    // Wraps what goes through the word lookup, so the expected texts show which parts are
    // translated and which are written as they are. In "70w(%)" the unit is looked up and the
    // number is not.
    const auto word = [](const QString& key) { return QStringLiteral("w(%1)").arg(key); };
    // Stands in for the display unit's conversion: 25 gives 25 * 1.8 + 32 = 77, shown as "77.0". A
    // value that is not a temperature must not pass through it, so 70 stays "70".
    const auto fahrenheit = [](double c) { return c * 1.8 + 32; };
    struct Case
    {
        const char* label;
        const char* record;
        const char* point;
        // No summary and a blank one are different results. nullopt means the record gets no row,
        // for example when its selection key is gone, while an unknown type gives just the three
        // leading spaces and keeps its row.
        std::optional<QString> summary;
    };
    // A switch value other than "on" reads as off, even the number 1. An error or alert is
    // stricter: its value has to be a boolean, so the text "yes" gives no summary at all.
    const Case cases[] = {
        {"a switch on", R"({"type": "stat", "condition": "=", "value": {"fix": "on"}})",
         R"({"type": "Switch"})", "   w(=) w(son)"},
        {"a switch anything else", R"({"type": "stat", "condition": "!=", "value": {"fix": 1}})",
         R"({"type": "Switch"})", "   w(!=) w(soff)"},
        {"occupancy off", R"({"type": "stat", "condition": "=", "value": {"fix": "off"}})",
         R"({"type": "Occupied"})", "   w(=) w(unocc)"},
        {"a selection label", R"({"type": "stat", "condition": "=", "value": {"fix": "Eco"}})",
         R"({"type": "Selection", "selection": {"Eco": "Economy"}})", "   w(=) w(Economy)"},
        {"a selection key gone: no row",
         R"({"type": "stat", "condition": "=", "value": {"fix": "Gone"}})",
         R"({"type": "Selection", "selection": {"Eco": "Economy"}})", std::nullopt},
        {"a lock", R"({"type": "stat", "condition": "=", "value": {"fix": "close"}})",
         R"({"type": "Lock"})", "   w(=) w(close)"},
        {"a mode", R"({"type": "mode", "condition": "!=", "value": {"fix": "HX"}})",
         R"({"type": "Hrv"})", "   w(!=) w(HX)"},
        {"an alert occurred", R"({"type": "alert", "condition": "=", "value": {"fix": true}})",
         R"({"type": "Status"})", "   w(alert) w(=) w(occur)"},
        {"an error cleared", R"({"type": "error", "condition": "!=", "value": {"fix": false}})",
         R"({"type": "Status"})", "   w(error) w(!=) w(clear)"},
        {"an error of the wrong kind: no row",
         R"({"type": "error", "condition": "=", "value": {"fix": "yes"}})", R"({"type": "Status"})",
         std::nullopt},
        {"a value with its unit", R"({"type": "value", "condition": ">", "value": {"fix": 70}})",
         R"({"type": "Value", "unit": "%"})", "   w(>) 70w(%)"},
        {"a value without unit", R"({"type": "value", "condition": "<", "value": {"fix": 2.5}})",
         R"({"type": "Level"})", "   w(<) 2.5"},
        {"a temperature value in the display unit",
         R"({"type": "value", "condition": "<", "value": {"fix": 25}})",
         R"({"type": "Value", "usage": "temp", "unit": "°C"})", "   w(<) 77.0w(DEG)"},
        {"a room temperature", R"({"type": "rt", "condition": ">", "value": {"fix": 25}})",
         R"({"type": "Ac"})", "   w(rt) w(>) 77.0w(DEG)"},
        {"another type: empty", R"({"type": "odd", "condition": "="})", R"({"type": "Ac"})", "   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(interlock::conditionSummary(jsonOf(c.record), jsonOf(c.point), word, fahrenheit),
                  c.summary);
    }
}

// A failed read has to be told apart from a controller without programs. Both show no rows, so the
// state "failed" carries the difference.
TEST(InterlockPage, ListsTheProgramsAndAReadNotReadShowsTheTimeout)
{
    struct Case
    {
        const char* label;
        int fault; // 0 none, 1 refused, 2 no answer
        const char* state;
        int rows;
    };
    const Case cases[] = {
        {"answered", 0, "loaded", 4},
        {"refused: not read, never an empty list", 1, "failed", 0},
        {"no answer in time", 2, "failed", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new system for each case, so the refusing or silent reply rule of one case does not
        // reach the next.
        LiveSystem live;
        ASSERT_TRUE(live.loggedIn);
        const ConfigGuard config;
        // Shortens the wait for the case without an answer, which ends in "failed" only once this
        // time has run out. It must be set before the list is made, because the list starts to
        // read without a further call.
        kestilConfig().replyTimeout = 100ms;
        if (c.fault == 1)
            live.fixture.fake.setNg("interlock", "get_program");
        else if (c.fault == 2)
            live.fixture.fake.withholdReplies("interlock", "get_program");
        InterlockPageModel list;
        // Waits for the end of "loading" and not for "loaded", since two of the cases end in
        // "failed". Waiting for "loaded" would run into the limit there.
        EXPECT_TRUE(waitUntil([&] { return list.listState() != "loading"; }));
        EXPECT_EQ(list.listState(), c.state);
        EXPECT_EQ(list.rows()->count(), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(list.rows()->idAt(0), "ilk001");
            // The switch follows the program's "exec": ilk001 is held with false and ilk002 with
            // true.
            EXPECT_FALSE(list.rows()->enabledAt(0));
            EXPECT_TRUE(list.rows()->enabledAt(1));
        }
    }
}

// The editor sends the whole program, "exec" included, from the list's held copy. If a confirmed
// switch did not reach that copy, saving the editor would quietly turn the program off again.
TEST(InterlockPage, AConfirmedSwitchIsWhatTheEditorSends)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    const auto list = loadedList<InterlockPageModel>();
    QSignalSpy back(list.get(), &ProgramListPage::switchBack);
    live.fixture.fake.setNg("interlock", "enable");
    // The task ends normally though the controller refuses, so its result says nothing about
    // success. The switchBack signal does: it carries the id and the value to return to, here
    // false.
    ASSERT_TRUE(runTask(list->enableTask(QStringLiteral("ilk001"), true)));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0], (QVariantList{"ilk001", false}));
    live.fixture.fake.clearReplyRules();
    ASSERT_TRUE(runTask(list->enableTask(QStringLiteral("ilk001"), true)));
    // Still the one signal from the refusal: an accepted switch must not be set back.
    EXPECT_EQ(back.size(), 1);
    auto page = openEditor(*list, QStringLiteral("ilk001"));
    // Marks where the record of received frames stands, so that only frames from the save onwards
    // are looked at and not the reads and switches before it.
    const size_t from = live.fixture.fake.receivedFrames().size();
    ASSERT_TRUE(runTask(page->saveTask()));
    const auto sent = live.framesOf("interlock", from);
    // More than one frame may follow, because a save makes the list read again. The save itself
    // comes first, so the tests look at sent[0].
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(modified(sent[0], "ilk001")["exec"], true);
}

TEST(EditInterlockPage, OpensWithTheProgramsValues)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    const auto list = loadedList<InterlockPageModel>();
    struct Case
    {
        QString id;
        const char* title;
        // The choice comes from the stored "exec_condition": "all" opens as all_valid, "one" as
        // one_valid, and a number as n_valid with that number in "n_cond". Without a stored number
        // "n_cond" starts at "2".
        const char* choice;
        const char* count;
        const char* duration;
        int conditions;
        // The counts offered run from 2 to the number of held conditions, and "2" is there even
        // when there are fewer. Four conditions give 2, 3, 4, and one or none gives just 2.
        QStringList counts;
    };
    const Case cases[] = {
        {{}, "add_interlock", "all_valid", "2", "0", 0, {"2"}},
        {"ilk001", "edit_interlock", "all_valid", "2", "5", 1, {"2"}},
        {"ilk002", "edit_interlock", "one_valid", "2", "10", 4, {"2", "3", "4"}},
        {"ilk003", "edit_interlock", "n_valid", "3", "0", 5, {"2", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        auto page = openEditor(*list, c.id);
        EXPECT_EQ(page->title(), c.title);
        EXPECT_EQ(provider<TextProvider>("condition")->get(), c.choice);
        EXPECT_EQ(provider<TextProvider>("n_cond")->get(), c.count);
        EXPECT_EQ(provider<TextProvider>("duration")->get(), c.duration);
        EXPECT_EQ(provider<IntProvider>("tab_selection")->get(), 0);
        EXPECT_EQ(int(conditions().size()), c.conditions);
        EXPECT_EQ(page->conditionCounts(), c.counts);
        page->back();
        // Closing the page has to unregister its providers. They are found by fixed names, so the
        // next case would otherwise meet the values of this one.
        EXPECT_EQ(ksys().getProvider(QStringLiteral("conditions")), nullptr);
    }
}

// Two programs together cover the summary forms. The first editor is closed in its own block
// before the second opens, because both register providers under the same names.
TEST(EditInterlockPage, RowsAndCardsShowEverySummaryForm)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    const auto list = loadedList<InterlockPageModel>();
    {
        auto page = openEditor(*list, QStringLiteral("ilk003"));
        EXPECT_EQ(rowSummaries(*page), (QStringList{"   = Vacant", "   = Economy", "   = Close",
                                                    "   Alert = Occurred", "   Error != Cleared"}));
        const QVariantList cards = page->actionCards();
        ASSERT_EQ(cards.size(), 3);
        const QVariantList rgbw = cards[0].toMap().value("lines").toList();
        ASSERT_EQ(rgbw.size(), 2);
        // The stored colour 4278190080 is FF000000 in hexadecimal. The three upper bytes make the
        // shown "#ff0000", and the lowest byte is not part of it.
        EXPECT_EQ(rgbw[1].toMap().value("colour"), "#ff0000");
        // A scene that does not run shows its name and no line.
        EXPECT_EQ(cards[2].toMap().value("title"), "Movie Night");
        EXPECT_TRUE(cards[2].toMap().value("lines").toList().isEmpty());
        page->back();
    }
    auto page = openEditor(*list, QStringLiteral("ilk002"));
    // Temperatures are shown with one decimal, so a stored 18 reads "18.0", while 70 percent keeps
    // its plain form. The mode key C is shown as its word, "Cool".
    EXPECT_EQ(rowSummaries(*page), (QStringList{"   Room temperature > 25.3°C", "   < 18.0°C",
                                                "   = Cool", "   > 70%"}));
    const QVariantList cards = page->actionCards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0].toMap().value("title"), "Living AC");
    EXPECT_EQ(cards[1].toMap().value("lines").toList()[0].toMap().value("text"), "40%");
    const QVariantList scene = cards[2].toMap().value("lines").toList();
    ASSERT_EQ(scene.size(), 1);
    EXPECT_EQ(scene[0].toMap().value("text"), "execute");
    // A condition or action whose point is gone keeps no row but stays in the lists.
    JsonProvider* held = provider<JsonProvider>("conditions");
    Json list2 = held->get();
    list2.push_back(jsonOf(R"({"mp": "p999", "type": "stat", "condition": "=",
                              "value": {"fix": "on"}})"));
    held->set(list2);
    // Five conditions are held now, but p999 is no known point and so has no summary. The rows
    // stay at four while the counts follow the held list: 2, 3, 4, 5, which makes four entries.
    EXPECT_EQ(page->conditionRows().size(), 4);
    EXPECT_EQ(page->conditionCounts().size(), 4); // "2" to "5"
}

// A stored temperature must survive being shown in another unit. 25.3 °C is 77.54 °F and is shown
// as "77.5"; turning that text back would give 25.28, so an unedited record has to be sent from
// the stored number.
TEST(EditInterlockPage, TemperaturesShowInFahrenheitAndGoBackAsStored)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    UnitScope fahrenheit("F");
    // A reference into the fake controller's own data. It is changed before the list is loaded,
    // because the editor works on what the list has read.
    auto& programs = live.fixture.backend.interlock()["program"];
    programs["ilk002"]["condition"] = jsonOf(R"([
        {"mp": "p001", "type": "rt", "condition": ">", "value": {"fix": 25}},
        {"mp": "p005", "type": "value", "condition": "<", "value": {"fix": 25.3}},
        {"mp": "p027", "type": "value", "condition": ">", "value": {"fix": 70}}])");
    const auto list = loadedList<InterlockPageModel>();
    struct Case
    {
        const char* label;
        // Positions follow the list written above: 0 is the room temperature, 1 the temperature
        // value and 2 the percentage.
        int edit;          // the condition opened in the condition editor, -1 none
        const char* typed; // its new value text, or nullptr to leave it
        const char* shown; // the value the editor starts with
        // The record text tells how a number went out. An untouched temperature is sent as a
        // float, so 25 becomes 25.0, while an untouched 70 stays whole. A typed 80 °F is (80 - 32)
        // / 1.8 = 26.666..., stored as 26.67, and a typed 75 percent becomes 75.0 without
        // conversion.
        const char* sent;
    };
    const Case cases[] = {
        {"untouched: 25 goes back as 25.0, 25.3 as 25.3", -1, nullptr, nullptr,
         R"([{"mp": "p001", "type": "rt", "condition": ">", "value": {"fix": 25.0}},
             {"mp": "p005", "type": "value", "condition": "<", "value": {"fix": 25.3}},
             {"mp": "p027", "type": "value", "condition": ">", "value": {"fix": 70}}])"},
        {"done without a change keeps the stored value", 1, nullptr, "77.5",
         R"([{"mp": "p001", "type": "rt", "condition": ">", "value": {"fix": 25.0}},
             {"mp": "p005", "type": "value", "condition": "<", "value": {"fix": 25.3}},
             {"mp": "p027", "type": "value", "condition": ">", "value": {"fix": 70}}])"},
        {"a typed 80 °F is stored in °C", 0, "80", "77.0",
         R"([{"mp": "p001", "type": "rt", "condition": ">", "value": {"fix": 26.67}},
             {"mp": "p005", "type": "value", "condition": "<", "value": {"fix": 25.3}},
             {"mp": "p027", "type": "value", "condition": ">", "value": {"fix": 70}}])"},
        {"a value that is no temperature is not converted", 2, "75", "70",
         R"([{"mp": "p001", "type": "rt", "condition": ">", "value": {"fix": 25.0}},
             {"mp": "p005", "type": "value", "condition": "<", "value": {"fix": 25.3}},
             {"mp": "p027", "type": "value", "condition": ">", "value": {"fix": 75.0}}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // From the second round on the list is reading again after the tick at the end of the
        // loop. The editor takes the list's held programs when it opens, so it has to wait for
        // them.
        ASSERT_TRUE(waitUntil([&] { return list->listState() == "loaded"; }));
        auto page = openEditor(*list, QStringLiteral("ilk002"));
        EXPECT_EQ(rowSummaries(*page),
                  (QStringList{"   Room temperature > 77.0°F", "   < 77.5°F", "   > 70%"}));
        if (c.edit >= 0) {
            auto editor = openCondition(c.edit);
            EXPECT_EQ(provider<TextProvider>("value_provider")->get(), c.shown);
            if (c.typed)
                provider<TextProvider>("value_provider")->set(c.typed);
            ASSERT_TRUE(runTask(editor->doneTask()));
            // Bad input and duplicates are reported in a dialog while the task still ends
            // normally, so an empty dialog list is the sign that the record was accepted.
            EXPECT_TRUE(ui.dialogs.empty());
        }
        const size_t from = live.fixture.fake.receivedFrames().size();
        ASSERT_TRUE(runTask(page->saveTask()));
        const auto sent = live.framesOf("interlock", from);
        ASSERT_GE(sent.size(), 1u);
        const Json condition = modified(sent[0], "ilk002")["condition"];
        EXPECT_EQ(condition, jsonOf(c.sent));
        // Equality alone would accept 25 for 25.0. Comparing the written text also fixes the form
        // of each number and the order of the keys.
        EXPECT_EQ(condition.dump(), jsonOf(c.sent).dump());
        // The list reads again; the fake keeps what came, so put the case's start back.
        programs["ilk002"]["condition"] = jsonOf(R"([
            {"mp": "p001", "type": "rt", "condition": ">", "value": {"fix": 25}},
            {"mp": "p005", "type": "value", "condition": "<", "value": {"fix": 25.3}},
            {"mp": "p027", "type": "value", "condition": ">", "value": {"fix": 70}}])");
        // The stored program was changed behind the list's back, so the tick is raised by hand to
        // make it read the start values again.
        list->reload()->set(list->reload()->get() + 1);
    }
}

// Records have no id of their own, so the editor must go by position. Finding them by point and
// type would hit the wrong one as soon as two are alike.
TEST(EditInterlockConditionPage, EditsAndDeletesOnlyTheOpenedRecord)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    // Confirmations are answered with yes, which removeTask needs before it deletes anything.
    ui.answer = true;
    const auto list = loadedList<InterlockPageModel>();
    auto page = openEditor(*list, QStringLiteral("ilk001"));
    // Two records with the same point and type, differing just in their value. A search by content
    // instead of by index would change the first when the second is meant.
    const Json twins = jsonOf(R"([
        {"mp": "p007", "type": "stat", "condition": "=", "value": {"fix": "on"}},
        {"mp": "p007", "type": "stat", "condition": "=", "value": {"fix": "off"}}])");
    provider<JsonProvider>("conditions")->set(twins);

    // The second one opened and changed: only the second changes.
    {
        auto editor = openCondition(1);
        // False because the second record's value is "off". The first one's "on" would have given
        // true, so this shows which record was opened.
        EXPECT_FALSE(provider<BoolProvider>("stat_selection")->get());
        provider<BoolProvider>("cond_selection")->set(false);
        ASSERT_TRUE(runTask(editor->doneTask()));
    }
    Json expected = twins;
    expected[1]["condition"] = "!=";
    EXPECT_EQ(conditions(), expected);
    EXPECT_EQ(Navigator::instance().currentRoute(), "EditInterlockPage");
    // Finishing also removes the condition editor's providers, while those of the interlock editor
    // below it stay in use.
    EXPECT_EQ(ksys().getProvider(QStringLiteral("value_provider")), nullptr);

    // Done without a change keeps the record where it is.
    {
        auto editor = openCondition(0);
        // The check for an equal point and type must leave an existing record alone when it is
        // edited. Otherwise this one could be refused because of its twin.
        ASSERT_TRUE(runTask(editor->doneTask()));
    }
    EXPECT_EQ(conditions(), expected);

    // The second one deleted: the first stays.
    {
        auto editor = openCondition(1);
        ASSERT_TRUE(runTask(editor->removeTask()));
    }
    EXPECT_EQ(conditions(), Json::array({twins[0]}));

    // A new record on the same point and type: "same_cond", nothing changes.
    {
        auto editor = openCondition();
        // A new record starts at the first point offered, so the point is chosen first. That also
        // puts the kind back to the point's first one, here "stat", which the list already has.
        provider<IntProvider>("dev_provider_cond")->set(pointAt(*editor, "p007"));
        EXPECT_EQ(editor->kind(), "stat");
        ASSERT_TRUE(runTask(editor->doneTask()));
        ASSERT_EQ(ui.dialogs.size(), 2u); // the delete confirmation, then this
        EXPECT_EQ(ui.dialogs.back().text, ksys().getWord("same_cond"));
        // After the refusal the page is still open with its input, so the same editor is used
        // again below. Point and type together decide what counts as a duplicate, so "alert" on
        // p007 is accepted and goes to the end.
        EXPECT_EQ(Navigator::instance().currentRoute(), "EditInterlockConditionPage");
        // Another kind of the same point is a new record.
        provider<IntProvider>("type_provider")->set(2);
        EXPECT_EQ(editor->kind(), "alert");
        provider<BoolProvider>("stat_selection")->set(true);
        ASSERT_TRUE(runTask(editor->doneTask()));
    }
    EXPECT_EQ(conditions(), jsonOf(R"([
        {"mp": "p007", "type": "stat", "condition": "=", "value": {"fix": "on"}},
        {"mp": "p007", "type": "alert", "condition": "=", "value": {"fix": true}}])"));
}

// Follows one editor through a row of choices. A change of point resets the kind, and a change of
// kind resets operator, state and value, so an input made for one kind cannot end up in a record
// of another.
TEST(EditInterlockConditionPage, PointsKindsAndValuesAsTheChoiceChanges)
{
    LiveSystem live(QStringLiteral("admin"), QStringLiteral("kestil-admin"),
                    [](ControllerFixture& f) {
                        f.backend.points()["p033"]["no_intlock"] = true;
                        // The flag is present here but false, so the point is still offered: the
                        // value counts, not the presence of the key.
                        f.backend.points()["p027"]["no_intlock"] = false;
                        f.backend.points()["p004"]["no_intlock"] = true;
                    });
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    const auto list = loadedList<InterlockPageModel>();
    auto page = openEditor(*list);
    auto editor = openCondition();
    EXPECT_EQ(editor->title(), "add_cond");
    // Values kept out of interlocks are not offered; other types with the flag are.
    EXPECT_EQ(pointAt(*editor, "p033"), -1);
    EXPECT_GE(pointAt(*editor, "p027"), 0);
    EXPECT_GE(pointAt(*editor, "p004"), 0);
    EXPECT_EQ(pointAt(*editor, "p009"), -1); // a meter carries no condition
    // The first point and its first kind start chosen.
    EXPECT_EQ(editor->_selectedId(), editor->pointItems()[0].toMap().value("id"));

    // A status point: "!=" and "on" for "stat", then the kind "error" starts at "=" and
    // "clear"; another point starts at its first kind.
    auto* device = provider<IntProvider>("dev_provider_cond");
    // These pointers are taken once and used across the changes below. That holds because the page
    // resets the values inside its providers and does not replace them; they are good until
    // doneTask closes the page.
    auto* type = provider<IntProvider>("type_provider");
    auto* first = provider<BoolProvider>("cond_selection");
    auto* state = provider<BoolProvider>("stat_selection");
    auto* value = provider<TextProvider>("value_provider");
    device->set(pointAt(*editor, "p007"));
    // Both are moved away from their start values first, so the reset made by the change of kind
    // can be seen.
    first->set(false);
    state->set(true);
    type->set(1);
    EXPECT_EQ(editor->kind(), "error");
    EXPECT_TRUE(first->get());
    EXPECT_FALSE(state->get());
    EXPECT_EQ(editor->trueLabel(), "occur");
    EXPECT_EQ(editor->falseLabel(), "clear");
    // The same providers stay registered throughout.
    EXPECT_EQ(provider<BoolProvider>("cond_selection"), first);

    // An air conditioner's mode starts on its first offered mode.
    device->set(pointAt(*editor, "p001"));
    // The kind was 1 on the status point. Choosing another point puts it back to 0, since the same
    // position means something else there: 1 is "error" on a status point and "mode" on an air
    // conditioner.
    EXPECT_EQ(type->get(), 0);
    type->set(1);
    EXPECT_EQ(editor->kind(), "mode");
    EXPECT_EQ(editor->valueControl(), "mode");
    EXPECT_EQ(value->get(), "C");
    type->set(2);
    EXPECT_EQ(editor->valueControl(), "compare");
    EXPECT_EQ(editor->firstOperator(), ">");
    EXPECT_EQ(editor->unitWord(), "DEG");
    // The "C" left from the mode is gone. Had it stayed, the temperature field would open with a
    // mode key in it.
    EXPECT_EQ(value->get(), "");
    value->set("abc");
    ASSERT_TRUE(runTask(editor->doneTask()));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, ksys().getWord("invalid_input"));
    // What was entered stays.
    EXPECT_EQ(value->get(), "abc");
    value->set("26.5");
    ASSERT_TRUE(runTask(editor->doneTask()));
    EXPECT_EQ(conditions(), jsonOf(R"([{"mp": "p001", "type": "rt", "condition": ">",
                                       "value": {"fix": 26.5}}])"));

    // A hidden-mode air conditioner offers no mode; a selection point its labels.
    editor = openCondition();
    // The providers are looked up again by name, because the ones taken above belonged to the page
    // that doneTask closed.
    provider<IntProvider>("dev_provider_cond")->set(pointAt(*editor, "p026"));
    // The three left are stat, error and alert; both mode and room temperature are missing.
    EXPECT_EQ(editor->kindItems().size(), 3);
    provider<IntProvider>("dev_provider_cond")->set(pointAt(*editor, "p008"));
    EXPECT_EQ(editor->valueControl(), "selection");
    EXPECT_EQ(editor->selectionLabels(), (QStringList{"Active", "Economy"}));
    provider<TextProvider>("value_provider")->set("Economy");
    ASSERT_TRUE(runTask(editor->doneTask()));
    // The label "Economy" is chosen but its key "Eco" is stored, so the record does not depend on
    // how the label reads.
    EXPECT_EQ(conditions()[1], jsonOf(R"({"mp": "p008", "type": "stat", "condition": "=",
                                         "value": {"fix": "Eco"}})"));
}

// Checks the round trip: a record is turned into editor inputs, and done without a change must
// write back exactly the same record.
TEST(EditInterlockConditionPage, AnExistingRecordStartsFromItsValues)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    const auto list = loadedList<InterlockPageModel>();
    auto page = openEditor(*list, QStringLiteral("ilk003"));
    // Replaces the conditions the program came with. The second and third are alike in point and
    // type, so they too have to be opened by position.
    provider<JsonProvider>("conditions")->set(jsonOf(R"([
        {"mp": "p020", "type": "stat", "condition": "!=", "value": {"fix": "on"}},
        {"mp": "p008", "type": "stat", "condition": "=", "value": {"fix": "Eco"}},
        {"mp": "p008", "type": "stat", "condition": "=", "value": {"fix": "Gone"}},
        {"mp": "p010", "type": "stat", "condition": "=", "value": {"fix": "open"}},
        {"mp": "p002", "type": "mode", "condition": "=", "value": {"fix": "S"}},
        {"mp": "p021", "type": "stat", "condition": "!=", "value": {"fix": "2"}}])"));
    struct Case
    {
        int index;
        const char* kind;
        bool first;
        bool state;
        const char* value;
    };
    // A stored key is shown as its label, so "Eco" opens as "Economy" and "2" as "Heating". "Gone"
    // has no label and is shown as it is; on the way back a text that is no label is kept, which
    // returns the same record.
    const Case cases[] = {
        {0, "occupancy", false, true, "on"}, {1, "status", true, false, "Economy"},
        {2, "status", true, false, "Gone"},  {3, "lock", true, true, "open"},
        {4, "mode", true, false, "S"},       {5, "status", false, false, "Heating"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        auto editor = openCondition(c.index);
        EXPECT_EQ(editor->title(), "edit_cond");
        EXPECT_EQ(editor->kind(), c.kind);
        // An existing record offers just its own point and kind. To move a condition to another
        // point it has to be deleted and made anew.
        EXPECT_EQ(editor->kindItems().size(), 1);
        EXPECT_EQ(editor->pointItems().size(), 1);
        EXPECT_EQ(provider<BoolProvider>("cond_selection")->get(), c.first);
        EXPECT_EQ(provider<BoolProvider>("stat_selection")->get(), c.state);
        EXPECT_EQ(provider<TextProvider>("value_provider")->get(), c.value);
        const Json before = conditions();
        ASSERT_TRUE(runTask(editor->doneTask()));
        EXPECT_EQ(conditions(), before);
    }
}

// A point or scene named like one of the app's words is offered under its name as held; the
// app's own choices beside it ("none", the headers) stay words.
TEST(EditInterlockPage, NamesAreOfferedAsHeldNotAsWords)
{
    LiveSystem live(QStringLiteral("admin"), QStringLiteral("kestil-admin"),
                    [](ControllerFixture& f) {
                        f.backend.points()["p004"]["name"] = "scene";
                        f.backend.scenes()["scen002"]["name"] = "dev";
                    });
    ASSERT_TRUE(live.loggedIn);
    const auto list = loadedList<InterlockPageModel>();
    auto page = openEditor(*list);
    auto condition = openCondition();
    const auto word = [](const QString& key) { return ksys().getWord(key); };
    // Guards the test itself: if the word for "scene" were "scene", a name wrongly looked up would
    // read the same and the cases below would prove nothing.
    ASSERT_NE(word("scene"), "scene");
    ASSERT_NE(word("dev"), "dev");
    struct Case
    {
        const char* what;
        // The case keeps its own copy of the list, so the search's begin and end belong to one
        // container. Calling targetList() for each would give iterators of two different lists.
        QVariantList items;
        const char* field;
        const char* value;
        QString shown;
    };
    // The keys "dev" and "scene" mark the headers, while the point and the scene are found by
    // their ids. The same text therefore appears twice in the targets, once as a name to keep and
    // once as a word to look up.
    const Case cases[] = {
        {"a point among the targets", page->targetList(), "key", "p004", "scene"},
        {"a scene among the targets", page->targetList(), "key", "scen002", "dev"},
        {"the header of the points", page->targetList(), "key", "dev", word("dev")},
        {"the header of the scenes", page->targetList(), "key", "scene", word("scene")},
        {"no target", page->targetList(), "key", "none", word("none")},
        {"a point to compare", condition->pointItems(), "id", "p004", "scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto item = std::find_if(c.items.cbegin(), c.items.cend(), [&](const QVariant& i) {
            return i.toMap().value(QLatin1String(c.field)) == QLatin1String(c.value);
        });
        // Stops before the item is read below, since a search without a match gives the end of the
        // list.
        ASSERT_NE(item, c.items.cend());
        EXPECT_EQ(selectors::itemText(item->toMap(), word).toStdString(), c.shown.toStdString());
    }
}

// Walks one program through refusing, adding, editing and deleting actions. "expected" is changed
// in step with the page, starting from the actions the program opened with.
TEST(EditInterlockActionPage, ChoosesATargetAndWritesItsCommands)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    ui.answer = true;
    const auto list = loadedList<InterlockPageModel>();
    auto page = openEditor(*list, QStringLiteral("ilk002"));
    const Json before = actions();

    // The offered targets: no target already used, headers before points and scenes.
    const QVariantList targets = page->targetList();
    QStringList keys;
    for (const QVariant& item : targets)
        keys << item.toMap().value("key").toString();
    // The order is "none", the header "dev", the points, the header "scene", then the scenes. p001
    // and scen001 are missing because ilk002 already acts on them.
    EXPECT_EQ(keys.first(), "none");
    EXPECT_EQ(keys[1], "dev");
    EXPECT_FALSE(keys.contains("p001"));
    EXPECT_FALSE(keys.contains("scen001"));
    EXPECT_FALSE(keys.contains("p005")); // a value point takes no action
    EXPECT_LT(keys.indexOf("p004"), keys.indexOf("scene"));
    EXPECT_LT(keys.indexOf("scene"), keys.indexOf("scen002"));

    // Nothing chosen: "no_target".
    {
        auto editor = openAction(*page);
        // Finishing is allowed before a target is chosen; the refusal comes from doneTask as a
        // dialog. The page stays open after it, which is why back() is called here.
        EXPECT_TRUE(editor->canFinish());
        EXPECT_EQ(editor->screen(), nullptr);
        ASSERT_TRUE(runTask(editor->doneTask()));
        EXPECT_EQ(ui.dialogs.back().text, ksys().getWord("no_target"));
        editor->back();
    }
    EXPECT_EQ(actions(), before);

    // A point with "stat" included, then another point: that one's rows start afresh.
    {
        auto editor = openAction(*page);
        // This choice holds the target's id as text, unlike the point choice of the condition
        // editor, which holds a position. Setting it builds the operation screen for that target.
        provider<TextProvider>("dev_provider_act")->set("p004");
        OperationScreen* first = editor->screen();
        ASSERT_NE(first, nullptr);
        // A command goes into the action only if its enable provider is on. The first entry is
        // "stat"; p004 gets it switched on here and must still leave no trace in the result.
        first->enableProviders[0].second->set(true);
        provider<TextProvider>("dev_provider_act")->set("p015");
        ASSERT_NE(editor->screen(), first);
        // With nothing included a fresh screen gives an empty object, so the "stat" switched on
        // for p004 was not carried over. From here on the old screen's pointer is compared but no
        // longer used.
        EXPECT_EQ(editor->screen()->getActions(ksys()), Json::object());
        editor->screen()->enableProviders[0].second->set(true);
        ASSERT_TRUE(runTask(editor->doneTask()));
    }
    // A scene left as it starts runs; new targets come last.
    {
        auto editor = openAction(*page);
        provider<TextProvider>("dev_provider_act")->set("scen002");
        ASSERT_TRUE(runTask(editor->doneTask()));
    }
    Json expected = before;
    // Including "stat" without touching its value stores the start value "off". There is no entry
    // for p004, because the target was changed before done.
    expected["p015"] = jsonOf(R"({"stat": "off"})");
    expected["scen002"] = jsonOf(R"({"exec": true})");
    // Compared as text because the order of the targets matters: equal contents in another order
    // would run in another order on the list of pairs that is sent.
    EXPECT_EQ(actions().dump(), expected.dump());

    // An existing action keeps its place; deleting removes only that target.
    {
        auto editor = openAction(*page, QStringLiteral("p012"));
        EXPECT_EQ(editor->title(), "edit_action");
        EXPECT_EQ(editor->targetOrder(), QStringList{"p012"});
        EXPECT_EQ(editor->targetItems().value("p012").toMap().value("text"), "Dining Dimmer");
        provider<TextProvider>("av")->set("55");
        ASSERT_TRUE(runTask(editor->doneTask()));
    }
    // The entry is replaced in place, so p012 stays between p001 and scen001. The typed "55" is
    // stored as the float 55.0, where the untouched value had been the whole number 40.
    expected["p012"] = jsonOf(R"({"av": 55.0})");
    EXPECT_EQ(actions().dump(), expected.dump());
    {
        auto editor = openAction(*page, QStringLiteral("p012"));
        ASSERT_TRUE(runTask(editor->removeTask()));
    }
    expected.erase("p012");
    EXPECT_EQ(actions().dump(), expected.dump());
    EXPECT_EQ(ksys().getProvider(QStringLiteral("dev_provider_act")), nullptr);
    // The operation screen registers providers of its own, such as "stat". They must go with the
    // page too, or the next target's screen would meet old values.
    EXPECT_EQ(ksys().getProvider(QStringLiteral("stat")), nullptr);
}

// Compares whole frames as sent. The cases share one system, so their saves add up, and the checks
// after the loop rely on that.
TEST(EditInterlockPage, SavesTheFrameAndReloadsTheList)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    struct Case
    {
        const char* label;
        QString id;
        // Runs after the editor is open and not while the table is built, since the providers it
        // sets do not exist before that.
        std::function<void()> edit;
        const char* frame;
    };
    // Duration is held as text but sent as a number, while a count of conditions stays text ("4").
    // That count is sent as chosen even when fewer conditions are held, here none. The actions,
    // held as an object, go out as [id, commands] pairs, which fix their order.
    const Case cases[] = {
        {"a new program: exec false, empty lists",
         {},
         [] { provider<TextProvider>("prog_name")->set("Night"); },
         R"(["interlock", ["add_program", {"name": "Night", "exec": false, "exec_condition": "all",
             "duration": 0, "condition": [], "action": []}]])"},
        {"one condition must hold, the timer a whole number, exec as held", "ilk002",
         [] { provider<TextProvider>("duration")->set("45"); },
         R"(["interlock", ["modify_program", {"ilk002": {"name": "Warm evening", "exec": true,
             "exec_condition": "one", "duration": 45,
             "condition": [{"mp": "p001", "type": "rt", "condition": ">", "value": {"fix": 25.3}},
                           {"mp": "p005", "type": "value", "condition": "<", "value": {"fix": 18.0}},
                           {"mp": "p001", "type": "mode", "condition": "=", "value": {"fix": "C"}},
                           {"mp": "p027", "type": "value", "condition": ">", "value": {"fix": 70}}],
             "action": [["p001", {"stat": "on", "mode": "C", "sp": 25.0, "fanstep": "L"}],
                        ["p012", {"av": 40}], ["scen001", {"exec": true}]]}}]])"},
        {"a number of conditions is sent as chosen, as text", "ilk003",
         [] {
             provider<TextProvider>("n_cond")->set("4");
             provider<JsonProvider>("conditions")->set(Json::array());
         },
         R"(["interlock", ["modify_program", {"ilk003": {"name": "Away", "exec": false,
             "exec_condition": "4", "duration": 0, "condition": [],
             "action": [["p016", {"stat": "on", "rgbw": 4278190080}], ["p013", {"stat": "off"}],
                        ["scen004", {"exec": false}]]}}]])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto list = loadedList<InterlockPageModel>();
        auto page = openEditor(*list, c.id);
        c.edit();
        const size_t from = live.fixture.fake.receivedFrames().size();
        ASSERT_TRUE(runTask(page->saveTask()));
        const auto sent = live.framesOf("interlock", from);
        ASSERT_GE(sent.size(), 1u);
        // The text comparison also catches a number in the wrong form, such as 45.0 for the whole
        // 45, and keys in another order.
        EXPECT_EQ(sent[0].dump(), jsonOf(c.frame).dump());
        EXPECT_TRUE(ui.dialogs.empty());
        // The waiting display must be gone and the route back at the list: a save that got stuck
        // halfway would leave one of them behind.
        EXPECT_FALSE(UiHost::instance().waitingVisible());
        EXPECT_EQ(Navigator::instance().currentRoute(), "InterlockPage");
        EXPECT_EQ(ksys().getProvider(QStringLiteral("prog_name")), nullptr);
        // The tick was raised by the save through the provider handed over in openEditor. The next
        // line waits for the read it starts to finish before the list is dropped.
        EXPECT_GT(list->reload()->get(), 0);
        EXPECT_TRUE(waitUntil([&] { return list->listState() == "loaded"; }));
    }
    // The saved programs read back as sent: "3" and "one" open as they were.
    const auto list = loadedList<InterlockPageModel>();
    // Four programs at the start and one added by the first case; the two modified ones kept their
    // ids and so added no row.
    EXPECT_EQ(list->rows()->count(), 5);
    auto page = openEditor(*list, QStringLiteral("ilk003"));
    EXPECT_EQ(provider<TextProvider>("condition")->get(), "n_valid");
    // The count comes back as saved though the program has no conditions left, so opening it does
    // not cut the number down to the conditions held.
    EXPECT_EQ(provider<TextProvider>("n_cond")->get(), "4");
}
