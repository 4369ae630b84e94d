// The command editor against the fixture's points, signed in to the fake controller as the
// administrator or as a plain user: what it starts from, which rows it offers and what it returns.
#include "KestilWidget/automation/edit_interlock_action_page_model.h"
#include "KestilWidget/automation/edit_scene_action_page_model.h"
#include "KestilWidget/automation/schedule_action_page_model.h"
#include "KestilWidget/operation/operation_screen.h"
#include "KestilWidget/shell/kestil_screen.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "tests/unit/system/live_system.h"

#include <QColor>
#include <functional>

using namespace kestil;
using namespace kestil::test;

namespace {

const QString admin = QStringLiteral("admin");
const QString user1 = QStringLiteral("user1");

// Only `user1` gets credentials of its own; every other name falls through to the
// default-constructed LiveSystem. A case for another account needs a branch here, or it runs under
// the default sign-in without complaint.
LiveSystem signIn(const QString& user)
{
    return user == user1 ? LiveSystem(user1, QStringLiteral("kestil-user")) : LiveSystem();
}

// An editing step of a case: a registered value or an include switch changed after construction.
using Step = std::function<void(OperationScreen&)>;

// The step ignores the editor it is handed and goes through the registry, so the value lands in
// whichever provider holds the key when the step runs. It therefore has to run after the editor
// under test is constructed. Key and value are captured by copy because the step outlives the
// arguments it was made from.
Step write(const QString& key, QVariant value)
{
    return [key, value](OperationScreen&) { ksys().getProvider(key)->setValue(value); };
}

// Searches the editor's own attribute and switch pairs instead of the registry. A key without a
// pair changes nothing and reports nothing, so a wrong key shows up only as unexpected JSON. Just
// the switch moves, and the value stays what the editor began with: including the fan step of an
// AC that has none stored gives "L".
Step include(const QString& key, bool on = true)
{
    return [key, on](OperationScreen& editor) {
        for (const auto& [attribute, included] : editor.enableProviders)
            if (attribute == key)
                included->set(on);
    };
}

Step exclude(const QString& key)
{
    return include(key, false);
}

// One run of the editor: sign in as `user`, open `target` (a point or a scene id) on the `stored`
// commands, apply `steps` in order, then read back. The result is compared as text, so the
// spelling of numbers counts as well as the order of keys: an untouched set point stays `22`,
// while one written as 25.0 must come out as `25.0`.
struct ActionsCase
{
    const char* name;
    QString user;
    QString target;
    const char* stored; // JSON; "null" for nothing stored
    std::vector<Step> steps;
    const char* expected; // compact JSON, in order
    // The editor says it keeps what no row shows.
    bool keepsUnshown = false;
};

} // namespace

// The cases pin down one merging rule. A stored key keeps its place and its exact value until its
// row is changed, a changed row is rewritten in that place, a row switched off drops its key, and
// a row switched on is appended. Level text that is no number yields no key at all, so `{"av":60}`
// emptied becomes `{}`, yet a stored empty level nobody touched still goes back as it was.
TEST(OperationScreen, GetActionsByCase)
{
    // In the longest case the four prohibition boxes are written as true, false, false, true.
    // `rfan_proh` is already stored, so it stays first, and the other three are appended after
    // `stat` in box order. Meanwhile `sb_hsp` turns from "--" into 18.0 in its place and `fanstep`
    // disappears. The picked colour is one packed integer: 4278190335 is 0xFF0000FF, the channels
    // 255, 0, 0, 255 at a byte apiece, and the untouched default 255 is 0x000000FF.
    const std::vector<ActionsCase> cases = {
        {"scene, nothing stored", admin, "scen001", "null", {}, R"({"exec":true})"},
        {"scene, not to run", admin, "scen001", R"({"exec":false})", {}, R"({"exec":false})"},
        {"scene, exec not a bool goes back as stored",
         admin,
         "scen001",
         R"({"exec":"no"})",
         {},
         R"({"exec":"no"})",
         true},
        {"scene, exec not a bool, switched off",
         admin,
         "scen001",
         R"({"exec":"no"})",
         {write(keys::prog, false)},
         R"({"exec":false})",
         true},
        {"ac stored stat and sp untouched, as stored",
         admin,
         "p001",
         R"({"stat":"on","sp":22})",
         {},
         R"({"stat":"on","sp":22})"},
        {"ac set point moved",
         admin,
         "p001",
         R"({"stat":"on","sp":22})",
         {write(keys::sp, 23.5)},
         R"({"stat":"on","sp":23.5})"},
        {"a key without a row goes back, untouched",
         admin,
         "p001",
         R"({"stat":"on","mode":"C","csp":24.0})",
         {},
         R"({"stat":"on","mode":"C","csp":24.0})",
         true},
        {"a key without a row stays, a changed row changes in its place",
         admin,
         "p001",
         R"({"stat":"on","mode":"C","csp":24.0})",
         {write(keys::mode, "H")},
         R"({"stat":"on","mode":"H","csp":24.0})",
         true},
        {"a key without a row stays, a row switched off goes",
         admin,
         "p001",
         R"({"stat":"on","mode":"C","csp":24.0})",
         {exclude(keys::mode)},
         R"({"stat":"on","csp":24.0})",
         true},
        {"a key without a row stays, a row switched on comes last",
         admin,
         "p001",
         R"({"stat":"on","mode":"C","csp":24.0})",
         {include(keys::fanstep)},
         R"({"stat":"on","mode":"C","csp":24.0,"fanstep":"L"})",
         true},
        {"a row switched off and on again is untouched",
         admin,
         "p001",
         R"({"sp":22})",
         {exclude(keys::sp), include(keys::sp)},
         R"({"sp":22})"},
        {"ac setback off untouched", admin, "p001", R"({"sb_hsp":"--"})", {}, R"({"sb_hsp":"--"})"},
        {"ac setback box ticked",
         admin,
         "p001",
         R"({"sb_hsp":"--"})",
         {write(keys::sb_hsp_enable, true)},
         R"({"sb_hsp":18.0})"},
        {"ac one prohibition stored, untouched",
         admin,
         "p001",
         R"({"rop_proh":true})",
         {},
         R"({"rop_proh":true})"},
        {"ac a prohibition box ticked gives all four",
         admin,
         "p001",
         R"({"rop_proh":true})",
         {write(keys::rc_proh, QVariantList{true, false, true, false})},
         R"({"rop_proh":true,"rsp_proh":false,"rmode_proh":true,"rfan_proh":false})"},
        {"hrv prohibition: the one box has its key, the other key no row",
         admin,
         "p002",
         R"({"rop_proh":true,"rsp_proh":true})",
         {write(keys::rc_proh, QVariantList{false})},
         R"({"rop_proh":false,"rsp_proh":true})",
         true},
        {"colour switched on untouched",
         admin,
         "p016",
         "{}",
         {include(keys::rgbw)},
         R"({"rgbw":255})"},
        {"colour picked",
         admin,
         "p016",
         R"({"rgbw":255})",
         {write(keys::rgbw, QColor(255, 0, 0, 255))},
         R"({"rgbw":4278190335})"},
        {"level number",
         admin,
         "p012",
         "{}",
         {include(keys::av), write(keys::av, "12.5")},
         R"({"av":12.5})"},
        {"level not a number",
         admin,
         "p012",
         "{}",
         {include(keys::av), write(keys::av, "abc")},
         "{}"},
        {"level with a comma",
         admin,
         "p015",
         R"({"stat":"off"})",
         {include(keys::av), write(keys::av, "12,5")},
         R"({"stat":"off"})"},
        {"level empty, untouched", admin, "p012", R"({"av":""})", {}, R"({"av":""})"},
        {"level emptied", admin, "p012", R"({"av":60})", {write(keys::av, "")}, "{}"},
        {"level with blanks around it",
         admin,
         "p012",
         "{}",
         {include(keys::av), write(keys::av, " 12.5 ")},
         R"({"av":12.5})"},
        {"level stored number", admin, "p012", R"({"av":60})", {}, R"({"av":60})"},
        {"user keeps the hidden off timer",
         user1,
         "p004",
         R"({"off_timer":"on"})",
         {},
         R"({"off_timer":"on"})",
         true},
        {"switch turned off",
         admin,
         "p004",
         R"({"stat":"on"})",
         {write(keys::stat, false)},
         R"({"stat":"off"})"},
        {"key order and numeric texts, untouched",
         admin,
         "p001",
         R"({"rfan_proh":true,"sb_hsp":"--","sb_csp":26,"fanstep":"H","mode":"X","sp":"23.5",)"
         R"("off_timer":"off","stat":"on"})",
         {},
         R"({"rfan_proh":true,"sb_hsp":"--","sb_csp":26,"fanstep":"H","mode":"X","sp":"23.5",)"
         R"("off_timer":"off","stat":"on"})"},
        {"key order and numeric texts, rows changed in their places",
         admin,
         "p001",
         R"({"rfan_proh":true,"sb_hsp":"--","sb_csp":26,"fanstep":"H","mode":"X","sp":"23.5",)"
         R"("off_timer":"off","stat":"on"})",
         {write(keys::sp, 25.0), write(keys::sb_hsp_enable, true), exclude(keys::fanstep),
          write(keys::rc_proh, QVariantList{true, false, false, true})},
         R"({"rfan_proh":true,"sb_hsp":18.0,"sb_csp":26,"mode":"X","sp":25.0,"off_timer":"off",)"
         R"("stat":"on","rop_proh":true,"rsp_proh":false,"rmode_proh":false})"},
        {"set point not a number, untouched",
         admin,
         "p001",
         R"({"sp":"warm"})",
         {},
         R"({"sp":"warm"})",
         true},
        {"set point not a number, moved",
         admin,
         "p001",
         R"({"sp":"warm"})",
         {write(keys::sp, 26.0)},
         R"({"sp":26.0})",
         true},
        {"dehumidifier humidity as text, another fan step",
         admin,
         "p017",
         R"({"hum_sp":"55","fanstep":"Q"})",
         {write(keys::fanstep, "L")},
         R"({"hum_sp":"55","fanstep":"L"})"},
        {"switches on with defaults",
         admin,
         "p003",
         "{}",
         {include(keys::apu_mode), include(keys::fanstep)},
         R"({"apu_mode":"MA","fanstep":"L"})"},
        {"lock", admin, "p010", R"({"lock":"close"})", {}, R"({"lock":"close"})"},
        {"shutter default", admin, "p011", "{}", {include(keys::shutter)}, R"({"shutter":"open"})"},
        {"point of a type without rows", admin, "p005", R"({"av":3})", {}, R"({"av":3})", true},
        {"unknown point", admin, "p999", R"({"stat":"on"})", {}, R"({"stat":"on"})", true},
    };
    for (const ActionsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new system for each case keeps the steps of one from showing in the next. The order of
        // declaration matters too: locals go in reverse, so the editor is destroyed before the
        // page whose providers it was given, and the page before the system.
        LiveSystem system = signIn(c.user);
        ASSERT_TRUE(system.loggedIn);
        KestilScreen page;
        OperationScreen editor(c.target, Json::parse(c.stored), page.providers(), &page);
        // Steps run in the order listed, which matters where two touch the same row: excluding the
        // set point and then including it must leave the stored 22 untouched.
        for (const Step& step : c.steps)
            step(editor);
        const Json first = editor.getActions(ksys());
        // Comparing the dump and not the parsed value also catches a reordered key, or a 22 that
        // comes back as 22.0.
        EXPECT_EQ(first.dump(), c.expected);
        // Reading changes nothing.
        EXPECT_EQ(editor.getActions(ksys()), first);
        // Asked after the steps on purpose, since the answer depends on what was stored and not on
        // what is returned. With "warm" stored as the set point it is still true after the row has
        // been moved to 26.0.
        EXPECT_EQ(editor.keepsUnshown(), c.keepsUnshown);
    }
}

// What Done makes of a level: refused ("invalid_input") when it is no number as every number box
// reads them, or lies outside the point's limits, so the page keeps it; the commands read as typed,
// a comma standing for the point where the language writes it so.
TEST(OperationScreen, ALevelThatCannotBeSentIsRefused)
{
    // `refusal` and `actions` are separate answers and have to be read together. Text that is no
    // number is refused and also missing from the commands, but a number outside the limits is
    // refused while getActions still returns it: "-250" gives "invalid_input" and `{"av":-250.0}`.
    // A page must therefore ask for the refusal before it writes the commands.
    struct Case
    {
        const char* name;
        const char* lang;
        QString target;
        const char* typed;
        // When false, the row's switch is left off, and then even "abc" is no reason to refuse,
        // because the level would not be sent.
        bool included;
        // The key of the word to show, or an empty text when the level is accepted.
        const char* refusal;
        const char* actions;
        // Changes the live record before the editor is made.
        std::function<void(Json&)> change = {};
    };
    // Both limits are inclusive: on p012 100 passes and 100.5 does not, on p015 10 passes and 5
    // does not. The comma is read as a decimal sign in Spanish and Indonesian but not in English
    // or Japanese, and Spanish takes the point as well. "1e3" is refused although common number
    // parsers would read it as 1000.
    const Case cases[] = {
        {"a comma in English", "EN", "p012", "50,5", true, "invalid_input", "{}"},
        {"a comma in Spanish", "ES", "p012", "50,5", true, "", R"({"av":50.5})"},
        {"a comma in Indonesian", "BAH", "p012", "50,5", true, "", R"({"av":50.5})"},
        {"a point in Spanish", "ES", "p012", "50.5", true, "", R"({"av":50.5})"},
        {"a comma in Japanese", "JP", "p012", "50,5", true, "invalid_input", "{}"},
        {"a percent sign", "EN", "p012", "50%", true, "invalid_input", "{}"},
        {"an exponent", "EN", "p012", "1e3", true, "invalid_input", "{}"},
        {"nothing typed", "EN", "p012", "", true, "invalid_input", "{}"},
        {"blanks around it", "EN", "p012", " 50 ", true, "", R"({"av":50.0})"},
        {"below the limits", "EN", "p012", "-250", true, "invalid_input", R"({"av":-250.0})"},
        {"at the upper limit", "EN", "p012", "100", true, "", R"({"av":100.0})"},
        {"above the limits", "EN", "p012", "100.5", true, "invalid_input", R"({"av":100.5})"},
        {"under a lower limit above 0", "EN", "p015", "5", true, "invalid_input", R"({"av":5.0})"},
        {"at that lower limit", "EN", "p015", "10", true, "", R"({"av":10.0})"},
        {"not included", "EN", "p012", "abc", false, "", "{}"},
        {"the range where no limits are held", "EN", "p015", "60", true, "invalid_input",
         R"({"av":60.0})",
         [](Json& r) {
             // With `limit` gone, `range` is the bound that remains, so 60 is refused for
             // exceeding 50. The next case removes `limit` without supplying a range, and there
             // even -250 is accepted.
             r.erase("limit");
             r["range"] = Json::array({0, 50});
         }},
        {"no bounds held", "EN", "p012", "-250", true, "", R"({"av":-250.0})",
         [](Json& r) { r.erase("limit"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveSystem system;
        ASSERT_TRUE(system.loggedIn);
        // The language has to be in place before the level is read, since it decides whether
        // "50,5" is a number. runTask drives the coroutine to its end, and a task that gives no
        // value counts as a failure here.
        ASSERT_TRUE(runTask(ksys().setLang(QString::fromLatin1(c.lang))).value_or(false));
        if (c.change)
            c.change(*system.controller->pointData(c.target));
        KestilScreen page;
        // Nothing is stored, so the level starts out switched off and the case has to include it
        // before the typed text can count.
        OperationScreen editor(c.target, Json::object(), page.providers(), &page);
        if (c.included)
            include(keys::av)(editor);
        write(keys::av, QString::fromLatin1(c.typed))(editor);
        EXPECT_EQ(editor.refusal(ksys()).toStdString(), c.refusal);
        EXPECT_EQ(editor.getActions(ksys()).dump(), c.actions);
        // Leaves English behind. The page test further down types "50,5" and expects a refusal
        // without setting a language itself.
        ASSERT_TRUE(runTask(ksys().setLang(QStringLiteral("EN"))).value_or(false));
    }
}

namespace {

// An action page over the map its editor keeps, where "done" writes the target's commands.
struct ActionPage
{
    // Used for the trace and for checking that a refused page is still on top. The `open` function
    // pushes its own literal, so the two must name the same route.
    const char* route;
    // Makes the page into `holder` for the target's commands stored in `map` (its key when it
    // holds them, a new action when it is empty) and gives its command editor.
    std::function<OperationScreen*(std::unique_ptr<KestilScreen>& holder, const QString& target,
                                   const Json& map)>
        open;
    // The key of the map it writes, which the editor below it registers.
    QString mapKey;
    // The key of the stored action in that map: the target, or the schedule's time.
    std::function<std::string(const QString& target)> entryOf;
};

// The route is pushed before the page is constructed, and the page is then attached to that top
// entry, the order a real opening follows. `holder` owns the page and destroys any earlier one on
// reset. The raw pointer returned keeps the concrete type, whose setters the base pointer in
// `holder` does not offer, and it is valid only while `holder` keeps the page.
template <typename Page> Page* pushed(std::unique_ptr<KestilScreen>& holder, const char* route)
{
    Navigator::instance().push(QString::fromLatin1(route));
    auto* page = new Page;
    holder.reset(page);
    attachToTop(page);
    return page;
}

// Built once, on the first call, and shared by both page tests. The functions capture nothing, so
// whatever differs between runs comes in through their arguments. In each of them the properties
// are set before setup(), and the command editor is fetched after it.
const std::vector<ActionPage>& actionPages()
{
    static const std::vector<ActionPage> pages = {
        {"EditSceneActionPage",
         [](std::unique_ptr<KestilScreen>& holder, const QString& target, const Json& map) {
             // This page receives the whole action map as text and finds the target's commands in
             // it by the device id.
             auto* page = pushed<EditSceneActionPageModel>(holder, "EditSceneActionPage");
             page->setActionMap(QString::fromStdString(map.dump()));
             page->setDeviceId(target);
             page->setup();
             return page->screen();
         },
         keys::sceneData, [](const QString& target) { return target.toStdString(); }},
        {"ScheduleActionPage",
         [](std::unique_ptr<KestilScreen>& holder, const QString& target, const Json& map) {
             auto* page = pushed<ScheduleActionPageModel>(holder, "ScheduleActionPage");
             page->setTarget(target);
             // An entry at 07:00 means a stored action is being edited. Without one, time and
             // actions stay at the page's defaults, and the finished action is then written under
             // "00:00", which the first page test looks for.
             if (map.contains("07:00")) {
                 page->setTime(QStringLiteral("07:00"));
                 page->setActions(QString::fromStdString(map["07:00"].dump()));
             }
             page->setup();
             return page->editor();
         },
         keys::sched::pattern, [](const QString&) { return std::string("07:00"); }},
        {"EditInterlockActionPage",
         [](std::unique_ptr<KestilScreen>& holder, const QString& target, const Json&) {
             // The map argument is unused because this page is handed nothing but the point's id.
             // Stored commands reach it through the provider registered under
             // `keys::ilock::actions`, so a test has to register that provider before it calls
             // `open`.
             auto* page = pushed<EditInterlockActionPageModel>(holder, "EditInterlockActionPage");
             page->setPntId(target);
             page->setup();
             return page->screen();
         },
         keys::ilock::actions, [](const QString& target) { return target.toStdString(); }},
    };
    return pages;
}

} // namespace

// Done on each action page refuses a level it cannot send with the word for an invalid number,
// writes nothing and keeps the page; the same level typed right is written and the page closes.
TEST(ActionPages, DoneKeepsThePageOnALevelItCannotSend)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    for (const ActionPage& p : actionPages()) {
        SCOPED_TRACE(p.route);
        // Resets the stack for each page, so that a successful Done, which pops the action page,
        // leads back to MainPage whatever the previous round left.
        Navigator::instance().replaceAll(QStringLiteral("MainPage"));
        // Stands in for the editor below the action page: it registers the map that Done writes
        // to. It is declared before `page` so that it outlives it, and `map` can still be read
        // after the action page has closed.
        KestilScreen editor;
        auto* map = editor.providers().add(p.mapKey, new JsonProvider(Json::object()));
        std::unique_ptr<KestilScreen> page;
        // The Dining Dimmer (limits 0 to 100), a new action.
        OperationScreen* commands = p.open(page, QStringLiteral("p012"), Json::object());
        ASSERT_TRUE(commands);
        include(keys::av)(*commands);
        write(keys::av, QStringLiteral("50,5"))(*commands);
        // The host is shared by the three pages, so the questions of the previous round are
        // dropped before this one is counted.
        ui.dialogs.clear();
        // Called by name because `page` is held through its base class. On the same thread the
        // call runs at once, so its effects can be checked on the next line, and a false result
        // means that no such invokable method was found.
        ASSERT_TRUE(QMetaObject::invokeMethod(page.get(), "done"));
        // Has to stop the test on failure, since the next check indexes the first dialog.
        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(ui.dialogs[0].text, ksys().getWord(QStringLiteral("invalid_input")));
        EXPECT_EQ(Navigator::instance().currentRoute().toStdString(), p.route);
        EXPECT_EQ(map->get(), Json::object());
        // The refused text must survive exactly as typed, so that the person can correct it and
        // does not have to start again.
        EXPECT_EQ(ksys().getProviderAs<TextProvider>(keys::av)->get(), "50,5");

        // Corrects the level in the same editor, which shows that a refusal leaves the page
        // usable. The dialog count staying at 1 afterwards means that the second Done raised no
        // message.
        write(keys::av, QStringLiteral("50.5"))(*commands);
        ASSERT_TRUE(QMetaObject::invokeMethod(page.get(), "done"));
        EXPECT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(Navigator::instance().currentRoute(), "MainPage");
        // Kept in a local because `dimmer` below may refer into it.
        const Json written = map->get();
        // Under the dimmer, or under the schedule's new time.
        const Json& dimmer =
            written.contains("p012") ? json::field(written, "p012") : json::field(written, "00:00");
        EXPECT_EQ(dimmer.dump(), R"({"av":50.5})") << written.dump();
    }
}

// Done on a stored action of the Living AC, on each action page: the key the command editor has
// no row for ("csp") goes back as stored, whatever the person did with the rows, and the page
// says it keeps it.
TEST(ActionPages, DoneKeepsTheKeysTheEditorHasNoRowFor)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    // `csp` is written as 24.0 so that a round trip turning it into 24 would show in the dump.
    const Json stored = Json::parse(R"({"stat": "on", "mode": "C", "csp": 24.0})");
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        const char* written;
    };
    // `csp` stands last among the stored keys, so the third case also shows where an added key
    // goes: `stat` is dropped, `mode` and `csp` close up, and the fan step follows them with its
    // default "L".
    const Case cases[] = {
        {"untouched", {}, R"({"stat":"on","mode":"C","csp":24.0})"},
        {"another mode", {write(keys::mode, "H")}, R"({"stat":"on","mode":"H","csp":24.0})"},
        {"on/off switched off, the fan step on",
         {exclude(keys::stat), include(keys::fanstep)},
         R"({"mode":"C","csp":24.0,"fanstep":"L"})"},
    };
    // Three pages times three cases, on one live system. The runs are kept apart by resetting the
    // stack and by building a new map, editor and page in every round.
    for (const ActionPage& p : actionPages())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.route) + ": " + c.name);
            Navigator::instance().replaceAll(QStringLiteral("MainPage"));
            const QString target = QStringLiteral("p001");
            Json held = Json::object();
            // The stored commands sit under "p001" for the scene and interlock pages, but under
            // "07:00" for the schedule page.
            held[p.entryOf(target)] = stored;
            KestilScreen editor;
            auto* map = editor.providers().add(p.mapKey, new JsonProvider(held));
            std::unique_ptr<KestilScreen> page;
            OperationScreen* commands = p.open(page, target, held);
            ASSERT_TRUE(commands);
            // Checked before any step, since the stored `csp` alone makes it true.
            EXPECT_TRUE(commands->keepsUnshown());
            for (const Step& step : c.steps)
                step(*commands);
            ASSERT_TRUE(QMetaObject::invokeMethod(page.get(), "done"));
            // The dialogs are not cleared between rounds, because no round is expected to raise
            // one.
            EXPECT_TRUE(ui.dialogs.empty());
            EXPECT_EQ(Navigator::instance().currentRoute(), "MainPage");
            EXPECT_EQ(json::field(map->get(), p.entryOf(target).c_str()).dump(), c.written)
                << map->get().dump();
        }
}

// Several editors live side by side on one page and use the same registry keys, so this checks
// that each still answers from the commands it was given. The inner block exists to destroy the
// page before the registry is inspected.
TEST(OperationScreen, PointAfterSceneAndPageGoing)
{
    LiveSystem system;
    ASSERT_TRUE(system.loggedIn);
    {
        KestilScreen page;
        // A null Json counts as nothing stored, and a scene then defaults to being run.
        OperationScreen scene(QStringLiteral("scen002"), Json(), page.providers(), &page);
        EXPECT_EQ(scene.getActions(ksys()).dump(), R"({"exec":true})");
        OperationScreen point(QStringLiteral("p004"), Json::parse(R"({"stat":"on"})"),
                              page.providers(), &page);
        EXPECT_EQ(point.getActions(ksys()).dump(), R"({"stat":"on"})");
        // A second editor starts afresh from its own commands.
        OperationScreen again(QStringLiteral("p004"), Json::object(), page.providers(), &page);
        EXPECT_EQ(again.getActions(ksys()).dump(), "{}");
        // The registry now answers for `again`: the switch reads false although `point` had
        // started it at true from "on". The row is not included, which is why its commands are
        // still empty.
        EXPECT_EQ(ksys().getProviderAs<BoolProvider>(keys::stat)->get(), false);
        // A point's editor made on another page neither removes nor reads this page's flag.
        OperationScreen run(QStringLiteral("scen001"), Json::parse(R"({"exec":false})"),
                            page.providers(), &page);
        // Taken to compare identity, not value: the registered object itself must be the same one
        // after the second page's editor has been made.
        StateProvider* flag = ksys().getProvider(keys::prog);
        KestilScreen other;
        OperationScreen light(QStringLiteral("p004"), Json::parse(R"({"stat":"on"})"),
                              other.providers(), &other);
        EXPECT_EQ(ksys().getProvider(keys::prog), flag);
        EXPECT_EQ(light.getActions(ksys()).dump(), R"({"stat":"on"})");
        EXPECT_EQ(run.getActions(ksys()).dump(), R"({"exec":false})");
    }
    // The embedding page's going takes every key an editor registered.
    for (const QString& key : keys::operationScreen)
        EXPECT_FALSE(ksys().providerKeys().contains(key)) << key.toStdString();
}

TEST(OperationScreen, RowsFollowTheOfferedFunctions)
{
    // The functions are switched off through the hook given to the constructor, so they are
    // settled before the first editor is built.
    LiveSystem system(admin, QStringLiteral("kestil-admin"), [](ControllerFixture& fixture) {
        fixture.backend.functions()["setback"] = false;
        fixture.backend.functions()["rc_proh"] = false;
    });
    ASSERT_TRUE(system.loggedIn);
    KestilScreen page;
    OperationScreen ac(QStringLiteral("p001"), Json(), page.providers(), &page);
    QStringList rows;
    for (const OperationRow& row : ac._createPanels())
        rows << row.settings.value(QStringLiteral("providerKey")).toString();
    // The administrator's full list for this AC has eight rows. Without `setback` the two rows
    // `sb_csp` and `sb_hsp` go, and without `rc_proh` the prohibition row goes, which leaves these
    // five in their usual order.
    EXPECT_EQ(rows.join(u',').toStdString(), "stat,off_timer,sp,mode,fanstep");
    // The hidden rows' attributes still come back as stored, and the editor says it keeps them.
    OperationScreen stored(QStringLiteral("p001"),
                           Json::parse(R"({"sb_csp":"--","rop_proh":true})"), page.providers(),
                           &page);
    EXPECT_EQ(stored.getActions(ksys()).dump(), R"({"sb_csp":"--","rop_proh":true})");
    EXPECT_TRUE(stored.keepsUnshown());
}

namespace {

// The order of `rows` is part of the expectation, since both lists are joined to text before they
// are compared.
struct RowsCase
{
    const char* name;
    QString user;
    QString target;
    // Changes the live record before the editor is made.
    std::function<void(Json&)> change;
    QStringList rows; // the rows' provider keys; "-" for a placeholder
};

// A placeholder is written as "-" so that its position is still checked. A dehumidifier without
// `hum_range` keeps the slot of its humidity row this way and does not close the gap.
QStringList rowKeys(const OperationScreen& editor)
{
    QStringList keys;
    for (const OperationRow& row : editor._createPanels())
        keys << (row.kind == QLatin1String("placeholder")
                     ? QStringLiteral("-")
                     : row.settings.value(QStringLiteral("providerKey")).toString());
    return keys;
}

} // namespace

TEST(OperationScreen, RowsByTypeAccountAndCapability)
{
    // A missing capability usually removes the row: erasing `sp_cap` drops `sp`. The account
    // matters as well: on p001 the plain user loses the off timer, the mode, both setbacks and the
    // prohibitions, and on p002 the off timer and the prohibitions.
    const std::vector<RowsCase> cases = {
        {"ac, administrator",
         admin,
         "p001",
         {},
         {"stat", "off_timer", "sp", "mode", "fanstep", "sb_csp", "sb_hsp", "rc_proh"}},
        {"ac, user without mode operation", user1, "p001", {}, {"stat", "sp", "fanstep"}},
        {"ac hiding its mode", admin, "p026", {}, {"stat", "off_timer", "sp", "fanstep"}},
        {"ac without sp_cap",
         admin,
         "p013",
         [](Json& r) { r.erase("sp_cap"); },
         {"stat", "off_timer", "mode", "fanstep"}},
        {"ac with one fan step and no modes",
         admin,
         "p023",
         [](Json& r) {
             // A single fan step leaves nothing to choose, so the row goes, and an empty
             // `mode_cap` does the same to the mode row.
             r["fanstep_cap"]["S"] = 1;
             r["mode_cap"] = Json::object();
         },
         {"stat", "off_timer", "sp", "sb_csp", "sb_hsp"}},
        {"hrv, administrator",
         admin,
         "p002",
         {},
         {"stat", "off_timer", "vmode", "vamount", "rc_proh"}},
        {"hrv, user", user1, "p002", {}, {"stat", "vmode", "vamount"}},
        {"hrv without automatic modes",
         admin,
         "p002",
         [](Json& r) {
             // Two separate removals: turning off "A" takes away `vmode`, and erasing
             // `vamount_cap` takes away `vamount`.
             r["vmode_cap"]["A"] = false;
             r.erase("vamount_cap");
         },
         {"stat", "off_timer", "rc_proh"}},
        {"purifier", admin, "p003", {}, {"stat", "off_timer", "apu_mode", "fanstep"}},
        {"dehumidifier", admin, "p017", {}, {"stat", "off_timer", "hum_sp", "fanstep"}},
        {"dehumidifier without a range",
         admin,
         "p017",
         [](Json& r) { r.erase("hum_range"); },
         {"stat", "off_timer", "-", "fanstep"}},
        {"colour light", admin, "p016", {}, {"stat", "off_timer", "rgbw"}},
        {"switch, user", user1, "p004", {}, {"stat"}},
        {"level", admin, "p012", {}, {"av"}},
        {"level switch", admin, "p015", {}, {"stat", "off_timer", "av"}},
        {"lock", admin, "p010", {}, {"lock"}},
        {"shutter", admin, "p011", {}, {"shutter"}},
        {"sensor", admin, "p005", {}, {}},
        {"scene", admin, "scen001", {}, {"prog"}},
    };
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.name);
        LiveSystem system = signIn(c.user);
        ASSERT_TRUE(system.loggedIn);
        // Most cases leave `change` empty, and calling an empty std::function throws.
        if (c.change)
            c.change(*system.controller->pointData(c.target));
        KestilScreen page;
        OperationScreen editor(c.target, Json(), page.providers(), &page);
        EXPECT_EQ(rowKeys(editor).join(u',').toStdString(), c.rows.join(u',').toStdString());
    }
}

TEST(OperationPanel, FanStepChoicesAndSetPointStep)
{
    const QString icons = QStringLiteral("assets/icons/");
    struct Case
    {
        const char* cap;
        QStringList values;
        QStringList labels;
        QStringList icons; // file names, "" for none
    };
    // `S` sets the manual steps: 2 gives L and H, 3 adds M, 5 adds LM and MH, while 4 gives none.
    // `SA` adds an automatic variant per manual step for 2 and 3, so S=2 yields AL and AH, but
    // adds nothing for 5. A flag has to be a real true: "yes" for `Q` is ignored. Labels put "f"
    // before a plain step and leave AL, AM, AH and AS as they are.
    const std::vector<Case> cases = {
        {R"({"S":3,"A":true,"Q":false,"SA":true,"AS":false})",
         {"L", "M", "H", "A", "AL", "AM", "AH"},
         {"fL", "fM", "fH", "fA", "AL", "AM", "AH"},
         {"fan3_1.svg", "fan3_2.svg", "fan3_3.svg", "fan3_auto.svg", "fan3_1auto.svg",
          "fan3_2auto.svg", "fan3_3auto.svg"}},
        {R"({"S":2,"A":false})", {"L", "H"}, {"fL", "fH"}, {"fan2_1.svg", "fan2_2.svg"}},
        {R"({"S":2,"Q":true,"SA":true})",
         {"L", "H", "Q", "AL", "AH"},
         {"fL", "fH", "fQ", "AL", "AH"},
         {"fan2_1.svg", "fan2_2.svg", "", "fan2_1auto.svg", "fan2_2auto.svg"}},
        {R"({"S":5,"A":true,"Q":"yes","SA":true,"AS":true})",
         {"L", "LM", "M", "MH", "H", "A", "AS"},
         {"fL", "fLM", "fM", "fMH", "fH", "fA", "AS"},
         {"fan5_1.svg", "fan5_2.svg", "fan5_3.svg", "fan5_4.svg", "fan5_5.svg", "fan5_auto.svg",
          "fan_airside.svg"}},
        {R"({"S":4,"A":true})", {"A"}, {"fA"}, {""}},
        // A whole count written as a real is that count; 3.5 is no count at all.
        {R"({"S":2.0})", {"L", "H"}, {"fL", "fH"}, {"fan2_1.svg", "fan2_2.svg"}},
        {R"({"S":3.5,"A":true})", {"A"}, {"fA"}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cap);
        Json record;
        record["fanstep_cap"] = Json::parse(c.cap);
        QStringList values, labels, files;
        for (const auto& choice : OperationPanel::fanstepChoices(record)) {
            values << choice.value;
            labels << choice.label;
            // Cuts the folder off by length without looking at it, so the check below confirms
            // that the prefix really was there. An empty icon stays empty to match the "" in the
            // table.
            files << (choice.icon.isEmpty() ? QString() : choice.icon.mid(icons.size()));
            EXPECT_TRUE(choice.icon.isEmpty() || choice.icon.startsWith(icons));
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(files, c.icons);
    }

    // A step of 0.1 is answered with 0.5, the same as a record without `sp_step`. Exact comparison
    // works here because 0.5 and 1.0 have exact binary representations.
    const std::vector<std::pair<const char*, double>> steps = {{R"({"sp_step":1.0})", 1.0},
                                                               {R"({"sp_step":0.5})", 0.5},
                                                               {R"({"sp_step":0.1})", 0.5},
                                                               {"{}", 0.5}};
    for (const auto& [record, step] : steps)
        EXPECT_EQ(OperationPanel::spStep(Json::parse(record)), step) << record;
}
