// The schedule list, the schedule editor and its time editor against the fake controller: what
// they offer, what they send, in which order, and what they show for each kind of answer.
#include "KestilLib/kestil_config.h"
#include "KestilWidget/automation/edit_schedule_page_model.h"
#include "KestilWidget/automation/schedule_action.h"
#include "KestilWidget/automation/schedule_action_page_model.h"
#include "KestilWidget/automation/schedule_page_model.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "tests/support/config_guard.h"
#include "tests/unit/automation/program_pages.h"
#include "tests/unit/system/live_system.h"

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

// Expected values are compared as parsed Json, so spaces and line breaks in the literals do not
// matter.
Json scheduleJson(const char* text)
{
    return Json::parse(text);
}

// The editor as the list opens it: above the list, over the list's very map and tick.
std::unique_ptr<EditSchedulePageModel> openEditor(SchedulePageModel& list, const QString& id = {})
{
    // The stack is rebuilt from the root, so nothing an earlier case left open remains.
    // SchedulePage must lie under the editor, because a successful save or delete is expected to
    // return to it.
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    Navigator::instance().push(QStringLiteral("SchedulePage"));
    Navigator::instance().push(QStringLiteral("EditSchedulePage"));
    auto page = std::make_unique<EditSchedulePageModel>();
    attachToTop(page.get());
    // Map, tick and id go in before setup(), and the tests read the results only after it. The
    // page works on what the list holds, so the list is declared first and outlives it.
    page->setSettings(list.held());
    page->setReloadTick(list.reload());
    page->setProgramId(id);
    page->setup();
    return page;
}

// The time editor above the schedule editor, for a stored time or (empty) a new one.
std::unique_ptr<ScheduleActionPageModel> openTime(const QString& target, const QString& time = {},
                                                  const char* actions = "")
{
    // Only pushes its own route, so openEditor() has to come first: each way out of this page is
    // expected to land on EditSchedulePage.
    Navigator::instance().push(QStringLiteral("ScheduleActionPage"));
    auto page = std::make_unique<ScheduleActionPageModel>();
    attachToTop(page.get());
    page->setTarget(target);
    page->setTime(time);
    page->setActions(QString::fromLatin1(actions));
    page->setup();
    return page;
}

// The keys come in the map's own iteration order, so comparing them checks the order too.
QStringList keysOf(const Json& map)
{
    QStringList keys;
    for (const auto& [key, value] : map.items())
        keys << QString::fromStdString(key);
    return keys;
}

// The sub-commands of the "schedule" frames the fake received from `from`.
QStringList subsOf(const LiveSystem& live, size_t from)
{
    QStringList subs;
    // A frame has the form ["schedule", [sub-command, payload]], so frame[1][0] is the name of the
    // sub-command.
    for (const Json& frame : live.framesOf("schedule", from))
        subs << QString::fromStdString(frame[1][0].get<std::string>());
    return subs;
}

// The id the fake gave the last record it stored under `kind` ("program", "pattern").
std::string lastId(LiveSystem& live, const char* kind)
{
    // Takes the last key in the map's own order, which relies on the newest record standing at the
    // end. With no record the result is an empty string, since there is nothing before end() to
    // step back to.
    const Json& records = live.fixture.backend.schedule()[kind];
    return records.empty() ? std::string() : std::prev(records.end()).key();
}

// Replaces the whole working pattern at once, which lets a test prepare times without going
// through the time editor.
void setPattern(const char* pattern)
{
    provider<JsonProvider>(keys::sched::pattern)->set(scheduleJson(pattern));
}

} // namespace

TEST(EditSchedulePage, TakesItsValuesFromTheSettingsAndOffersTargetsInOrder)
{
    // The extra programs must be in the backend before the list is loaded, because the editors
    // opened below read the map that the list holds.
    LiveSystem live(
        QStringLiteral("admin"), QStringLiteral("kestil-admin"), [](ControllerFixture& fixture) {
            // A program without a pattern, and one naming two patterns.
            fixture.backend.schedule()["program"]["prog008"] =
                scheduleJson(R"({"name": "Bare", "exec": true, "target": ["p004"], "action": {}})");
            // pat003 is written before pat001 and is the one expected below: the written order
            // decides, not the order of the ids. Its days, {2}, are expected with it, and pat001's
            // day 3 is not mixed in.
            fixture.backend.schedule()["program"]["prog009"] = scheduleJson(
                R"({"name": "Two", "exec": false, "target": ["scen002"],
                                "action": {"pat003": {"exec_dow": [2]}, "pat001": {"exec_dow": [3]}}})");
        });
    ASSERT_TRUE(live.loggedIn);
    const auto list = loadedList<SchedulePageModel>();
    struct Case
    {
        const char* label;
        QString id;
        QString patternId;
        QString name;
        QVariantList days;
        QString target;
        QStringList times;
        const char* title;
    };
    // An empty id means a new program, with all seven days preset and the title "add_sched". An id
    // that is not found gets no days and keeps the title "edit_sched", so the title follows from
    // whether an id was given, not from whether it was found.
    const Case cases[] = {
        {"a new program", {}, {}, {}, {0, 1, 2, 3, 4, 5, 6}, "none", {}, "add_sched"},
        {"a stored one",
         "prog001",
         "pat001",
         "Weekday AC",
         {1, 2, 3, 4, 5},
         "p001",
         {"07:00", "22:30"},
         "edit_sched"},
        {"an unknown id", "prog404", {}, {}, {}, "none", {}, "edit_sched"},
        {"no pattern", "prog008", {}, "Bare", {}, "p004", {}, "edit_sched"},
        {"the first of two patterns",
         "prog009",
         "pat003",
         "Two",
         {2},
         "scen002",
         {"06:30", "23:00"},
         "edit_sched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto page = openEditor(*list, c.id);
        EXPECT_EQ(page->patternId(), c.patternId);
        // Name, days and target live in providers found by key, not in the page. The page of one
        // case is destroyed at the end of its turn, before the next case opens an editor on the
        // same keys.
        EXPECT_EQ(provider<TextProvider>(keys::name_provider)->get(), c.name);
        EXPECT_EQ(provider<ListProvider>(keys::sched::dow_provider)->get(), c.days);
        EXPECT_EQ(provider<TextProvider>(keys::sched::dev_provider)->get(), c.target);
        EXPECT_EQ(keysOf(page->workingPattern()), c.times);
        EXPECT_EQ(page->title(), c.title);
    }

    // "none", then the points of the nine types in the controller's order (no lock, no
    // sensor), then the scenes with their icons.
    const auto page = openEditor(*list);
    // The whole order is compared, so a lock or a sensor that slipped in would fail here, as would
    // a scene placed before the points.
    EXPECT_EQ(page->targetOrder(),
              (QStringList{"none", "dev",  "p001",  "p002",    "p003",    "p004",    "p011",
                           "p012", "p013", "p015",  "p016",    "p017",    "p023",    "p024",
                           "p025", "p026", "scene", "scen001", "scen002", "scen003", "scen004"}));
    // "dev" is a heading and not a target: it is marked as a title and labelled through a word
    // key, while a scene brings its own text and icon.
    EXPECT_EQ(page->choices()["dev"], scheduleJson(R"({"wordkey": "dev", "title": "true"})"));
    EXPECT_EQ(
        page->choices()["scen001"],
        scheduleJson(R"({"text": "Good Morning", "icon": "assets/icons/scene_wake_up.svg"})"));
    // An icon name the table does not hold: the default scene's.
    EXPECT_EQ(page->choices()["scen002"]["icon"], "assets/icons/default_scene.svg");
}

TEST(EditSchedulePage, ShowsTimesAscendingOnlyWhileATargetIsChosen)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    const auto list = loadedList<SchedulePageModel>();
    const auto page = openEditor(*list);
    // Two times are stored while the target of the new program is still "none", so the empty card
    // list below comes from the missing target and not from missing times.
    setPattern(R"({"22:30": {"stat": "off"}, "07:00": {"stat": "on"}})");
    EXPECT_EQ(page->actionCards()->count(), 0);
    EXPECT_FALSE(page->hasTarget());
    provider<TextProvider>(keys::sched::dev_provider)->set("p001");
    ASSERT_EQ(page->actionCards()->count(), 2);
    // 22:30 was written first, yet 07:00 is card 0: the cards are sorted by time. Card 1 then
    // carries the commands of 22:30 as compact JSON text.
    EXPECT_EQ(page->actionCards()->timeAt(0), "07:00");
    EXPECT_EQ(page->actionCards()->actionsAt(1), R"({"stat":"off"})");
    // Back to no target and to another: the times were kept.
    provider<TextProvider>(keys::sched::dev_provider)->set("none");
    EXPECT_EQ(page->actionCards()->count(), 0);
    provider<TextProvider>(keys::sched::dev_provider)->set("scen001");
    EXPECT_EQ(page->actionCards()->count(), 2);
}

TEST(ScheduleAction, ASceneRunShowsExecuteAndANotRunSceneNoValue)
{
    const ActionLineContext words{[](const QString& key) { return key == "scene" ? "Scene" : key; },
                                  [](double x) { return x; }, [](double x) { return x; }};
    const auto lines = scheduleActionLines(scheduleJson(R"({"exec": true, "sb_csp": "--"})"),
                                           Json::object(), words);
    // One line for each command, in the order the commands are written; the size is asserted first
    // because the lines are then read by index.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].label, "Scene");
    EXPECT_EQ(lines[0].text, "execute");
    EXPECT_EQ(lines[1].text, "--");
    // "exec": false still gives a line with its label; only the text stays empty.
    const auto off = scheduleActionLines(scheduleJson(R"({"exec": false})"), Json::object(), words);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].label, "Scene");
    EXPECT_EQ(off[0].text, "");
}

TEST(EditSchedulePage, SavesThePatternFirstThenTheProgram)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    const auto list = loadedList<SchedulePageModel>();

    // A new program: times added "22:30" then "07:00", no day chosen.
    {
        // The block destroys this page before the second editor opens on the same provider keys.
        auto page = openEditor(*list);
        provider<TextProvider>(keys::name_provider)->set("Night");
        // An empty day list is allowed: the program is saved with "exec_dow": [] instead of being
        // refused.
        provider<ListProvider>(keys::sched::dow_provider)->set({});
        provider<TextProvider>(keys::sched::dev_provider)->set("p004");
        setPattern(R"({"22:30": {"stat": "off"}})");
        setPattern(R"({"22:30": {"stat": "off"}, "07:00": {"stat": "on"}})");
        // Counted after the edits and right before the save, so index 0 below is the first frame
        // the save sends.
        const size_t from = live.fixture.fake.receivedFrames().size();
        ASSERT_TRUE(runTask(page->saveTask()));
        const auto sent = live.framesOf("schedule", from);
        // Only a lower bound, as further schedule frames may follow the two of the save; just the
        // first two are compared.
        ASSERT_GE(sent.size(), 2u);
        // The times go out ascending, although 22:30 was entered first.
        EXPECT_EQ(sent[0], scheduleJson(R"(["schedule", ["add_pattern", {"name": "action", "action":
                                 {"07:00": {"stat": "on"}, "22:30": {"stat": "off"}}}]])"));
        Json program = scheduleJson(R"(["schedule", ["add_program", {"name": "Night", "exec": false,
                                 "target": ["p004"], "action": {}}]])");
        // The program names its pattern by an id that the controller gives out when it stores the
        // pattern. That is why the pattern must be sent first, and why the expected frame can be
        // completed only after the save.
        program[1][1]["action"][lastId(live, "pattern")] =
            scheduleJson(R"({"exec_dow": [], "exec_cal": []})");
        EXPECT_EQ(sent[1], program);
        EXPECT_TRUE(ui.dialogs.empty());
        EXPECT_FALSE(UiHost::instance().waitingVisible());
        EXPECT_EQ(Navigator::instance().currentRoute(), "SchedulePage");
        // The page object is still alive here, so the providers must go when the save closes the
        // page, not when the page is destroyed.
        for (const QString& key : {keys::name_provider, keys::sched::dow_provider,
                                   keys::sched::dev_provider, keys::sched::pattern})
            EXPECT_EQ(ksys().getProvider(key), nullptr) << key.toStdString();
        // The list reads the programs again after the save, which takes a while, hence the wait:
        // three stored programs and the new one make 4.
        EXPECT_TRUE(
            waitUntil([&] { return list->listState() == "loaded" && list->rows()->count() == 4; }));
        EXPECT_EQ(list->rows()->idAt(3).toStdString(), lastId(live, "program"));
    }

    // A stored program: the pattern modified, then the program with the list's "exec".
    auto page = openEditor(*list, QStringLiteral("prog002"));
    // Only the days are edited. Both frames still carry the complete record, with the name, target
    // and times taken from the stored program.
    provider<ListProvider>(keys::sched::dow_provider)->set({6});
    const size_t from = live.fixture.fake.receivedFrames().size();
    ASSERT_TRUE(runTask(page->saveTask()));
    EXPECT_EQ(live.framesOf("schedule", from)[0],
              scheduleJson(R"(["schedule", ["modify_pattern", {"pat002": {"name": "action",
                    "action": {"20:00": {"exec": true}}}}]])"));
    EXPECT_EQ(live.framesOf("schedule", from)[1],
              scheduleJson(R"(["schedule", ["modify_program", {"prog002": {"name": "Weekend movie",
                    "exec": false, "target": ["scen004"],
                    "action": {"pat002": {"exec_dow": [6], "exec_cal": []}}}}]])"));
}

TEST(EditSchedulePage, ARefusedPatternIsAddedAnewAndAPatternStoredIsKept)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    const auto list = loadedList<SchedulePageModel>();

    // "NG" on modify_pattern: a new pattern, which the program then names.
    live.fixture.fake.setNg("schedule", "modify_pattern");
    {
        auto page = openEditor(*list, QStringLiteral("prog001"));
        const size_t from = live.fixture.fake.receivedFrames().size();
        ASSERT_TRUE(runTask(page->saveTask()));
        // Only the first three frames are compared, because others may follow a successful save.
        EXPECT_EQ(subsOf(live, from).mid(0, 3),
                  (QStringList{"modify_pattern", "add_pattern", "modify_program"}));
        // The program now names the new pattern alone: its link to pat001 is replaced, not
        // extended.
        EXPECT_EQ(keysOf(live.fixture.backend.schedule()["program"]["prog001"]["action"]),
                  QStringList{QString::fromStdString(lastId(live, "pattern"))});
        // The old pattern stays in the controller; the save does not delete it.
        EXPECT_TRUE(live.fixture.backend.schedule()["pattern"].contains("pat001"));
    }
    live.fixture.fake.clearReplyRules();
    // The next editor takes the list's map, so the reload after the first save has to be finished
    // before it opens.
    ASSERT_TRUE(waitUntil([&] { return list->listState() == "loaded"; }));

    // "NG" on add_program after a new pattern: "set_fail", and the next save modifies it.
    live.fixture.fake.setNg("schedule", "add_program");
    auto page = openEditor(*list);
    provider<TextProvider>(keys::name_provider)->set("Lights");
    provider<TextProvider>(keys::sched::dev_provider)->set("p004");
    setPattern(R"({"18:00": {"stat": "on"}})");
    // Not const, since the second save sets the starting point again.
    size_t from = live.fixture.fake.receivedFrames().size();
    ASSERT_TRUE(runTask(page->saveTask()));
    // The full list is compared here, without mid(): after the refusal nothing more is sent.
    EXPECT_EQ(subsOf(live, from), (QStringList{"add_pattern", "add_program"}));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, ksys().getWord("set_fail"));
    EXPECT_FALSE(UiHost::instance().waitingVisible());
    EXPECT_EQ(Navigator::instance().currentRoute(), "EditSchedulePage");
    const std::string added = lastId(live, "pattern");
    // The page takes over the id of the pattern already stored. Without it, each retry would add
    // one more pattern that no program names.
    EXPECT_EQ(page->patternId().toStdString(), added);
    live.fixture.fake.clearReplyRules();
    from = live.fixture.fake.receivedFrames().size();
    ASSERT_TRUE(runTask(page->saveTask()));
    EXPECT_EQ(subsOf(live, from).mid(0, 2), (QStringList{"modify_pattern", "add_program"}));
    Json action = Json::object();
    // The key is known only at run time, so the object is built in two steps. All seven days
    // appear because a new program starts with them and this test never changes them.
    action[added] = scheduleJson(R"({"exec_dow": [0, 1, 2, 3, 4, 5, 6], "exec_cal": []})");
    // at(1) is the second frame, [1] its sub-command with payload, and the second [1] the payload
    // itself.
    EXPECT_EQ(live.framesOf("schedule", from).at(1)[1][1]["action"], action);
}

TEST(EditSchedulePage, NoNameNoTargetOrNoAnswerKeepTheEditsAndSendNothingMore)
{
    struct Case
    {
        const char* label;
        const char* name;
        const char* target;
        bool withhold;
        const char* word;
        // The sub-commands expected on the wire; an empty list means the save stops before it
        // sends anything.
        QStringList sent;
    };
    const Case cases[] = {
        {"no name", "", "p004", false, "no_name", {}},
        {"a name past the bound (51 units)",
         "Porch, hall and stairs lights after sunset each day",
         "p004",
         false,
         "name_too_long",
         {}},
        {"no target", "Night", "none", false, "no_target", {}},
        {"no answer to the pattern", "Night", "p004", true, "outcome_unknown", {"add_pattern"}},
    };
    // One host serves every case, so its dialogs are cleared in each turn before they are counted.
    ScriptedUiHost ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A link whose request got no answer is dropped: each case starts signed in anew.
        LiveSystem live;
        ASSERT_TRUE(live.loggedIn);
        const auto list = loadedList<SchedulePageModel>();
        ui.dialogs.clear();
        if (c.withhold)
            live.fixture.fake.withholdReplies("schedule", "add_pattern");
        const ConfigGuard config;
        // The case without an answer ends through this limit, so it takes about 200 ms.
        kestilConfig().replyTimeout = 200ms;
        auto page = openEditor(*list);
        provider<TextProvider>(keys::name_provider)->set(c.name);
        provider<TextProvider>(keys::sched::dev_provider)->set(c.target);
        const size_t from = live.fixture.fake.receivedFrames().size();
        ASSERT_TRUE(runTask(page->saveTask()));
        // In the unanswered case add_program must not follow: without a reply there is no pattern
        // id for the program to name.
        EXPECT_EQ(subsOf(live, from), c.sent);
        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(ui.dialogs[0].text, ksys().getWord(c.word));
        EXPECT_FALSE(UiHost::instance().waitingVisible());
        EXPECT_EQ(Navigator::instance().currentRoute(), "EditSchedulePage");
        // The entered name is still in its provider, so the user can correct the input and save
        // again.
        EXPECT_EQ(provider<TextProvider>(keys::name_provider)->get(), c.name);
    }

    // The add button with no target: "sel_device", and no page opens.
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    const auto list = loadedList<SchedulePageModel>();
    auto page = openEditor(*list);
    ui.dialogs.clear();
    // A new program starts with the target "none", so nothing needs to be set to get the refusal.
    ASSERT_TRUE(runTask(page->addActionTask()));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, ksys().getWord("sel_device"));
    EXPECT_FALSE(UiHost::instance().waitingVisible());
    EXPECT_EQ(Navigator::instance().currentRoute(), "EditSchedulePage");
}

TEST(EditSchedulePage, DeletesTheProgramBeforeItsPattern)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    ui.answer = true; // the delete confirmation
    const auto list = loadedList<SchedulePageModel>();

    // Refused: "del_fail", the pattern untouched, the page open.
    live.fixture.fake.setNg("schedule", "delete_program");
    {
        auto page = openEditor(*list, QStringLiteral("prog003"));
        const size_t from = live.fixture.fake.receivedFrames().size();
        ASSERT_TRUE(runTask(page->removeTask()));
        // The exact list shows that a refused program deletion ends the sequence; deleting the
        // pattern anyway would leave the program naming one that is gone.
        EXPECT_EQ(subsOf(live, from), QStringList{"delete_program"});
        // Dialog 0 is the confirmation and dialog 1 the failure message.
        ASSERT_EQ(ui.dialogs.size(), 2u);
        EXPECT_EQ(ui.dialogs[1].text, ksys().getWord("del_fail"));
        EXPECT_EQ(Navigator::instance().currentRoute(), "EditSchedulePage");
        EXPECT_TRUE(live.fixture.backend.schedule()["pattern"].contains("pat003"));
    }
    live.fixture.fake.clearReplyRules();
    ui.dialogs.clear();

    auto page = openEditor(*list, QStringLiteral("prog003"));
    // Read after the refused attempt, so the growth checked below belongs to the successful
    // deletion alone.
    const qint64 tick = list->reload()->get();
    const size_t from = live.fixture.fake.receivedFrames().size();
    // A second tap while the first deletion waits for its answer does nothing.
    QCoro::Task<void> first = page->removeTask();
    ASSERT_TRUE(runTask(page->removeTask()));
    ASSERT_TRUE(runTask(std::move(first)));
    // The program goes first, so at no moment does it name a pattern that no longer exists.
    EXPECT_EQ(live.framesOf("schedule", from)[0],
              scheduleJson(R"(["schedule", ["delete_program", "prog003"]])"));
    EXPECT_EQ(live.framesOf("schedule", from)[1],
              scheduleJson(R"(["schedule", ["delete_pattern", "pat003"]])"));
    // A single confirmation for two calls: the second one returned before asking.
    EXPECT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(Navigator::instance().currentRoute(), "SchedulePage");
    EXPECT_GT(list->reload()->get(), tick);
    EXPECT_EQ(ksys().getProvider(keys::sched::pattern), nullptr);
}

TEST(ScheduleActionPage, WritesThePatternForEachWayOut)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    ui.answer = true; // the delete confirmation
    const auto list = loadedList<SchedulePageModel>();
    // Each case starts from this pattern, set again in the loop, so the cases do not build on each
    // other although they share one system.
    const char* start = R"({"07:00": {"stat": "on", "sp": 22.0},
                            "22:30": {"stat": "off", "fanstep": "L"}})";
    enum class Exit
    {
        Done,
        Delete,
        Back
    };
    struct Case
    {
        const char* label;
        const char* time;
        const char* actions;
        // May be empty, as in the delete case, so it is tested before the call; calling an empty
        // std::function throws.
        std::function<void(ScheduleActionPageModel&)> edit;
        Exit exit;
        const char* pattern;
    };
    // Builds an edit that turns off the enable switch of one command. A command switched off is
    // left out of what is written: with "sp" off, {"stat": "on", "sp": 22.0} becomes {"stat":
    // "on"}.
    auto switchOff = [](const char* key) {
        return [key](ScheduleActionPageModel& page) {
            for (auto& [k, on] : page.editor()->enableProviders)
                if (k == QLatin1String(key))
                    on->set(false);
        };
    };
    // Builds an edit that changes only the time. The entry moves with its commands, and the old
    // time must be gone from the pattern.
    auto moveTo = [](const char* time) {
        return [time](ScheduleActionPageModel&) {
            provider<TextProvider>(keys::sched::time)->set(QString::fromLatin1(time));
        };
    };
    // In the merge case 22:30 holds stat "off" and fanstep "L", and the moved entry brings stat
    // "on" and sp 22.0. The result has stat "on" from the moved entry, fanstep "L" kept from the
    // old one and sp 22.0 added, and 07:00 no longer exists.
    const Case cases[] = {
        {"same time: its commands replaced", "07:00", R"({"stat": "on", "sp": 22.0})",
         switchOff("sp"), Exit::Done,
         R"({"07:00": {"stat": "on"}, "22:30": {"stat": "off", "fanstep": "L"}})"},
        {"a moved time", "07:00", R"({"stat": "on", "sp": 22.0})", moveTo("06:15"), Exit::Done,
         R"({"06:15": {"stat": "on", "sp": 22.0}, "22:30": {"stat": "off", "fanstep": "L"}})"},
        {"onto another time: merged, the edited commands win", "07:00",
         R"({"stat": "on", "sp": 22.0})", moveTo("22:30"), Exit::Done,
         R"({"22:30": {"stat": "on", "fanstep": "L", "sp": 22.0}})"},
        {"a new time", "", "",
         [](ScheduleActionPageModel& page) {
             // With no stored time the page starts at midnight.
             EXPECT_EQ(provider<TextProvider>(keys::sched::time)->get(), "00:00");
             // Turns every switch off except the one for stat, so the new entry holds that single
             // command.
             for (auto& [k, on] : page.editor()->enableProviders)
                 on->set(k == keys::stat);
             // The provider holds a boolean, which the pattern stores as "on".
             ksys().getProvider(keys::stat)->setValue(true);
             provider<TextProvider>(keys::sched::time)->set("12:00");
         },
         Exit::Done,
         R"({"07:00": {"stat": "on", "sp": 22.0}, "12:00": {"stat": "on"},
             "22:30": {"stat": "off", "fanstep": "L"}})"},
        {"deleted",
         "22:30",
         R"({"stat": "off", "fanstep": "L"})",
         {},
         Exit::Delete,
         R"({"07:00": {"stat": "on", "sp": 22.0}})"},
        {"back after edits: unchanged", "07:00", R"({"stat": "on", "sp": 22.0})",
         [switchOff](ScheduleActionPageModel& page) {
             provider<TextProvider>(keys::sched::time)->set("09:00");
             // switchOff("stat") only builds the edit; the second pair of parentheses applies it
             // to this page.
             switchOff("stat")(page);
         },
         Exit::Back, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Kept for the whole turn, because the time page changes the pattern that this editor
        // works on and the result is read from the editor below.
        const auto editor = openEditor(*list);
        provider<TextProvider>(keys::sched::dev_provider)->set("p001");
        setPattern(start);
        const auto page = openTime(QStringLiteral("p001"), QString::fromLatin1(c.time), c.actions);
        // The title depends on the commands passed in: empty text means a new time.
        EXPECT_EQ(page->title(), *c.actions ? "edit_action" : "add_action");
        EXPECT_EQ(page->pointName(), "Living AC");
        if (c.edit)
            c.edit(*page);
        // Only the deletion is a task to be waited for, as it asks for confirmation first. done()
        // and back() have finished when they return, so the route and the pattern can be checked
        // at once.
        if (c.exit == Exit::Done)
            page->done();
        else if (c.exit == Exit::Delete)
            ASSERT_TRUE(runTask(page->removeTask()));
        else
            page->back();
        EXPECT_EQ(Navigator::instance().currentRoute(), "EditSchedulePage");
        EXPECT_EQ(editor->workingPattern(), scheduleJson(c.pattern));
        // The page still exists at this point, so leaving it must itself release the time provider
        // and those of the operation controls; otherwise the next time opened could start with old
        // values.
        for (const QString& key : QStringList{keys::sched::time} + keys::operationScreen)
            EXPECT_EQ(ksys().getProvider(key), nullptr) << key.toStdString();
    }
}

TEST(SchedulePage, ListsTheProgramsInTheControllersOrder)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    const auto list = loadedList<SchedulePageModel>();
    // Asserted, because the rows are read by index afterwards.
    ASSERT_EQ(list->rows()->count(), 3);
    EXPECT_EQ(list->rows()->idAt(0), "prog001");
    EXPECT_EQ(list->rows()->idAt(2), "prog003");
    // The switch shows the stored "exec" value: row 1 is off, in line with prog002, which the save
    // test above sends with "exec": false.
    EXPECT_TRUE(list->rows()->enabledAt(0));
    EXPECT_FALSE(list->rows()->enabledAt(1));
    EXPECT_EQ(list->title(), "schedule");
}
