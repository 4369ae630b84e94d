// Every editor saving a record that holds more than the editor shows (a record made by another
// client), against the fake controller: the save changes only what the person changed, and
// sends the rest back as the controller holds it; the editor says that it keeps what it cannot
// show.
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/automation/edit_interlock_condition_page_model.h"
#include "KestilWidget/automation/edit_schedule_page_model.h"
#include "KestilWidget/automation/scene_edit_page_model.h"
#include "KestilWidget/automation/schedule_page_model.h"
#include "KestilWidget/devices/edit_device_page_model.h"
#include "KestilWidget/home/group_edit_page_model.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "KestilWidget/system/edit_user_page_model.h"
#include "KestilWidget/system/user_admin_page_model.h"
#include "KestilWidget/system/user_list_model.h"
#include "tests/unit/automation/program_pages.h"
#include "tests/unit/system/live_system.h"

using namespace kestil;
using namespace kestil::test;

namespace {

// An editor opened on the stack as its list or menu opens it, and what the row does with it.
struct Opened
{
    // Declaring the move constructor takes away the implicit default one, so it is asked back
    // here.
    Opened() = default;
    // The openers return an Opened by value, and the destructor below would otherwise suppress the
    // move. Moving the vector leaves the source empty, so a moved-from Opened destroys nothing,
    // and the page objects keep their heap addresses, so `editor` and the pointer inside `save`
    // stay valid.
    Opened(Opened&&) = default;
    // The editor goes before the list it was opened over.
    ~Opened()
    {
        // A vector does not promise to destroy its elements from the back, so they are popped one
        // at a time: last opened, first gone.
        while (!pages.empty())
            pages.pop_back();
    }
    // Owns everything the editor works over, in the order of opening. Whatever an editor points to
    // must be pushed before the editor, so that it outlives it.
    std::vector<std::unique_ptr<QObject>> pages;
    // Points into `pages` and owns nothing. The test reads the keepsUnshown property through it.
    QObject* editor = nullptr;
    // Starts the save each time it is called. It captures the bare page pointer, so it may be
    // called only while `pages` still holds that page.
    std::function<QCoro::Task<void>()> save;
};

// Puts the route on the stack, then makes its page model, attaches it and hands it to `opened`. It
// does not call setup(): the caller first sets the properties of its page, such as the id, and
// calls setup() last.
template <typename Page> Page* push(Opened& opened, const char* route)
{
    // The route goes first, so that the top of the stack is this page's own entry when attachToTop
    // runs.
    Navigator::instance().push(QString::fromLatin1(route));
    auto page = std::make_unique<Page>();
    // Taken before the move below, which empties `page` but leaves the object where it is.
    Page* made = page.get();
    attachToTop(made);
    opened.pages.push_back(std::move(page));
    return made;
}

// The list an editor opens from, read and on the stack.
template <typename List> List* openList(Opened& opened, const char* route)
{
    auto list = std::make_unique<List>();
    List* made = list.get();
    // EXPECT and not ASSERT, since ASSERT can return only from a void function. A list that fails
    // to load is reported, and the opening goes on with it as it is.
    EXPECT_TRUE(waitUntil([&] { return made->listState() == "loaded"; }));
    Navigator::instance().push(QString::fromLatin1(route));
    // Pushed before the editor is made, so the destructor of Opened takes the editor down first.
    opened.pages.push_back(std::move(list));
    return made;
}

// Opens the group editor over the route of the group's contents. That route gets no model here: it
// only stands on the stack under the editor.
Opened groupEditor(const char* id)
{
    Opened opened;
    Navigator::instance().push(QStringLiteral("GroupContentsPage"));
    auto* page = push<GroupEditPageModel>(opened, "GroupEditPage");
    page->setGroupId(QString::fromLatin1(id));
    page->setPopOnce(true);
    page->setup();
    opened.editor = page;
    // Captures the page pointer by value. A reference to the local `opened` would dangle once this
    // function has returned.
    opened.save = [page] { return page->saveTask(); };
    return opened;
}

// The scene editor opened last, for a row that reads what it shows.
SceneEditPageModel* lastScene = nullptr;

// Opens the scene editor without its list. The reload tick it needs is therefore a provider made
// here.
Opened sceneEditor(const char* id)
{
    Opened opened;
    auto tick = std::make_unique<IntProvider>();
    IntProvider* held = tick.get();
    // The tick goes into `pages` ahead of the editor that holds a pointer to it, so it is
    // destroyed after the editor.
    opened.pages.push_back(std::move(tick));
    auto* page = push<SceneEditPageModel>(opened, "SceneEditPage");
    page->setReloadTick(held);
    page->setSceneId(QString::fromLatin1(id));
    page->setup();
    opened.editor = page;
    // Usable only while the Opened returned here lives. Each scene row sets it anew, so it must
    // not be read from the row of another editor.
    lastScene = page;
    opened.save = [page] { return page->saveTask(); };
    return opened;
}

// Opens the schedule editor over a real, loaded list, because the editor takes its settings and
// its reload tick from that list.
Opened scheduleEditor(const char* id)
{
    Opened opened;
    auto* held = openList<SchedulePageModel>(opened, "SchedulePage");
    auto* page = push<EditSchedulePageModel>(opened, "EditSchedulePage");
    page->setSettings(held->held());
    page->setReloadTick(held->reload());
    page->setProgramId(QString::fromLatin1(id));
    page->setup();
    opened.editor = page;
    opened.save = [page] { return page->saveTask(); };
    return opened;
}

// The changeover (0) or interlock (1) editor over its list's answer.
Opened programEditor(size_t kind, const char* id)
{
    // `kind` indexes programEditors(), so the order of that table decides which editor a row gets:
    // rows pass 0 for changeover and 1 for interlock.
    Opened opened;
    auto list = programEditors()[kind].makeList();
    EXPECT_TRUE(waitUntil([&] { return list->listState() == "loaded"; }));
    // The editor is opened on `*list` while `list` is still a local. Moving the unique_ptr into
    // `pages` afterwards does not move the list itself, so a reference to it stays good.
    auto page = openProgramEditor(programEditors()[kind], *list, QString::fromLatin1(id));
    opened.editor = page.get();
    // Captures the bare pointer and not the unique_ptr: a std::function needs a copyable closure,
    // and the ownership goes to `pages` below.
    opened.save = [page = page.get()] { return page->saveTask(); };
    // The list before the page: the destructor of Opened pops from the back, so the editor goes
    // first.
    opened.pages.push_back(std::move(list));
    opened.pages.push_back(std::move(page));
    return opened;
}

// Opens the device editor by the point's id alone. No list model is needed under it, only the
// route of the settings page.
Opened deviceEditor(const char* id)
{
    Opened opened;
    Navigator::instance().push(Routes::deviceSettingPage);
    auto* page = push<EditDevicePageModel>(opened, "EditDevicePage");
    page->setPointId(QString::fromLatin1(id));
    page->setup();
    opened.editor = page;
    opened.save = [page] { return page->saveTask(); };
    return opened;
}

// The account editor as User administration opens it on the account of that name.
Opened accountEditor(const char* name)
{
    Opened opened;
    auto* held = openList<UserAdminPageModel>(opened, "UserAdminPage");
    int row = 0;
    // The bound is tested first, so no row past the end is read. The name must be in the list: for
    // one that is not, the loop ends with `row` equal to rowCount(), and that is what record(row)
    // is asked for below.
    while (row < held->rows()->rowCount() &&
           held->rows()->index(row).data(UserListModel::NameRole).toString() != QLatin1String(name))
        ++row;
    auto* page = push<EditUserPageModel>(opened, "EditUserPage");
    page->setRefresh(held->refresh());
    // The editor starts from the list's record and not from an id, so the members it does not show
    // must already be in that record for the save to send them back.
    page->setUserInfo(held->rows()->record(row));
    page->setup();
    opened.editor = page;
    opened.save = [page] { return page->saveTask(); };
    return opened;
}

// The condition of that position opened in the condition editor over the open interlock editor,
// changed by `change` and closed by "done".
void doneOnCondition(int index, const std::function<void()>& change = {})
{
    // Needs the interlock editor on top of the stack: the last check expects the route to be back
    // there once the condition is done.
    Navigator::instance().push(QStringLiteral("EditInterlockConditionPage"));
    EditInterlockConditionPageModel page;
    attachToTop(&page);
    page.setConditionIndex(index);
    page.setup();
    // Calling an empty std::function throws, so a condition that is only opened and closed skips
    // this.
    if (change)
        change();
    // The page is a local, so the task has to be finished before this function returns and
    // destroys it.
    EXPECT_TRUE(runTask(page.doneTask()));
    EXPECT_EQ(Navigator::instance().currentRoute(), "EditInterlockPage");
}

// Changes a field as the person would, through the shared provider of that key, so the page must
// be open. The text is read as UTF-8.
void setText(const QString& key, const char* text)
{
    ksys().getProviderAs<TextProvider>(key)->set(QString::fromUtf8(text));
}

// The link drops and the app logs in again by itself, reading the lists anew.
void loginAgain(LiveSystem& live)
{
    KestilController& c = *live.controller;
    // Records that another client is to have changed must be set in the backend before this call,
    // because the login that follows is what reads them.
    live.fixture.fake.closeAllConnections();
    // The loss has to be seen first. Without this wait the next one would be met at once by the
    // old login, and the row would go on before the lists were read again. A failed ASSERT leaves
    // only this function, not the row that called it.
    ASSERT_TRUE(waitUntil([&] { return c.loginStatus() != QLatin1String("login"); }));
    ASSERT_TRUE(waitUntil([&] { return c.loginStatus() == QLatin1String("login"); }));
}

} // namespace

// Each row gets its own live system: the backend is prepared, the account logs in, the editor
// opens, the person's changes are made and the save runs. The frames the controller then received
// are compared whole, so a member lost, added or moved within an array fails the row.
TEST(UntouchedSaves, SendBackWhatTheEditorDoesNotShow)
{
    struct Case
    {
        const char* label;
        // The records another client made, before the login.
        std::function<void(ControllerFixture&)> prepare;
        // Called after the login and with MainPage as the only route, so an opener can rely on
        // loaded lists and a known stack.
        std::function<Opened()> open;
        // What the person changes on the open page (the live system at hand).
        std::function<void(LiveSystem&)> edit;
        // The first element of the frames to compare. Frames of other commands are not looked at.
        const char* command;
        // The change frames the save sends, in order.
        const char* sent;
        // What the editor's property of that name must say after `edit`, and so after any login
        // made within it.
        bool keepsUnshown;
        // The account logged in: the administrator when none.
        const char* user = nullptr;
        // Defaults separately from `user`, so a row that names a user must give the password as
        // well.
        const char* password = nullptr;
    };
    const Case cases[] = {
        {"group: a rename keeps the targets outside the members and a member not listed",
         [](ControllerFixture& f) {
             // p404 is not in the app's point list. It is held second but expected last: the
             // members the app lists come first, and the one it does not list follows them.
             f.backend.groups()["g001"]["mp"] = Json::parse(R"(["p001", "p404", "p003", "p007"])");
         },
         [] { return groupEditor("g001"); }, [](LiveSystem&) { setText(keys::name, "Lounge"); },
         "group",
         R"([["group", ["modify", ["g001", {"name": "Lounge", "icon": "LivingRoom.png",
             "mp": ["p001", "p003", "p007", "p404"], "temp_targ": "p005",
             "value_targ": "p006"}]]]])",
         true},
        {"group: another client's rename, icon and member come at a login, the person's removal "
         "stays",
         {},
         [] { return groupEditor("g001"); },
         [](LiveSystem& live) {
             // The selection holds positions in this list and not ids, so ids are turned into
             // indexes both for setting it and for checking it.
             const QStringList ids = live.controller->pointIdList();
             ksys()
                 .getProviderAs<ListProvider>(keys::selection)
                 ->set({ids.indexOf("p001"), ids.indexOf("p003")});
             // Three versions meet here. The person has left p001 and p003, taking p007 out; the
             // other client's record has p001, p003, p004 and p007. The result is p001, p003 and
             // p004: the new p004 comes in, and p007 stays out although the controller still holds
             // it.
             Json& group = live.fixture.backend.groups()["g001"];
             group["name"] = "Living B";
             group["icon"] = "House.png";
             group["mp"] = Json::parse(R"(["p001", "p003", "p004", "p007"])");
             loginAgain(live);
             // The page shows what the controller holds now where the person changed nothing.
             EXPECT_TRUE(waitUntil([] {
                 // The name is waited for because the page takes up the new record some time after
                 // the login. The icon and the selection are then checked without a wait of their
                 // own.
                 return ksys().getProviderAs<TextProvider>(keys::name)->get() == "Living B";
             }));
             EXPECT_EQ(ksys().getProviderAs<TextProvider>(keys::icon)->get(), "House.png");
             EXPECT_EQ(
                 ksys().getProviderAs<ListProvider>(keys::selection)->get(),
                 (QVariantList{ids.indexOf("p001"), ids.indexOf("p003"), ids.indexOf("p004")}));
         },
         "group",
         R"([["group", ["modify", ["g001", {"name": "Living B", "icon": "House.png",
             "mp": ["p001", "p003", "p004"], "temp_targ": "p005", "value_targ": "p006"}]]]])",
         false},
        {"group: a member of the record the app does not know",
         [](ControllerFixture& f) { f.backend.groups()["g002"]["note"] = "made elsewhere"; },
         [] { return groupEditor("g002"); }, [](LiveSystem&) { setText(keys::name, "Doors"); },
         "group",
         R"([["group", ["modify", ["g002", {"name": "Doors", "icon": "House.png",
             "mp": ["p007", "p019"], "temp_targ": "", "value_targ": "",
             "note": "made elsewhere"}]]]])",
         true},
        {"scene: another client's rename, action and member come at a login, the person's "
         "action stays",
         {},
         [] { return sceneEditor("scen001"); },
         [](LiveSystem& live) {
             // The person changes the AC's action and adds the porch light.
             auto* actions = ksys().getProviderAs<JsonProvider>(keys::sceneData);
             // A copy, changed and set back whole, so that the provider sees one change with both
             // actions in it.
             Json mine = actions->get();
             // Both sides change p001: the person to off, the other client to on with mode H. The
             // person's action is the one that must be sent.
             mine["p001"] = Json::parse(R"({"stat": "off"})");
             mine["p004"] = Json::parse(R"({"stat": "on"})");
             actions->set(mine);
             Json& scene = live.fixture.backend.scenes()["scen001"];
             scene["name"] = "Rise";
             scene["action"]["p001"] = Json::parse(R"({"stat": "on", "mode": "H"})");
             // Only the other client touches p009, so it must come into the editor at the login
             // and sit beside the person's own p004.
             scene["action"]["p009"] = Json::parse(R"({"stat": "off"})");
             // The record had no such member when the editor opened. That keepsUnshown is expected
             // true shows that it is worked out again from the record read at the login.
             scene["note"] = "made elsewhere";
             loginAgain(live);
             EXPECT_TRUE(waitUntil(
                 [] { return ksys().getProviderAs<TextProvider>(keys::name)->get() == "Rise"; }));
             EXPECT_EQ(actions->get(), Json::parse(R"({"p001": {"stat": "off"},
                 "p009": {"stat": "off"}, "p004": {"stat": "on"}})"));
         },
         "scene",
         R"([["scene", ["modify_scene", {"scen001": {"name": "Rise", "icon": "Wakeup.png",
             "owner": "Admin", "action": {"p001": {"stat": "off"}, "p009": {"stat": "off"},
             "p004": {"stat": "on"}}, "note": "made elsewhere"}}]]])",
         true},
        {"scene: a user's save keeps the actions on points it does not see or that went, in "
         "their places, and the person's removal and change",
         [](ControllerFixture& f) {
             // Not a point, one the user may not see, three it sees.
             f.backend.scenes()["scen003"]["action"] = Json::parse(
                 R"({"p404": {"stat": "on"}, "p001": {"stat": "on"}, "p012": {"av": 30},
                     "p002": {"stat": "on"}, "p003": {"stat": "off"}})");
         },
         [] { return sceneEditor("scen003"); },
         [](LiveSystem& live) {
             // Reads the ids from the page's rows and not from the provider, so it tells what the
             // person sees.
             const auto shownIds = [] {
                 QStringList ids;
                 for (const QVariant& row : lastScene->rows())
                     ids << row.toMap().value("id").toString();
                 return ids;
             };
             // Five actions are held and three shown: p404 is no point, and p012 is not among the
             // points user1 may see.
             EXPECT_EQ(shownIds(), (QStringList{"p001", "p002", "p003"}));
             auto* actions = ksys().getProviderAs<JsonProvider>(keys::sceneData);
             // The person removes p002 and turns p001 off; p003 is left as it was.
             actions->set(Json::parse(R"({"p001": {"stat": "off"}, "p003": {"stat": "off"}})"));
             // The air purifier leaves the list at the next login: its action is kept unshown.
             live.fixture.backend.points().erase("p003");
             loginAgain(live);
             // The wait is for p003 to leave the rows. On a timeout the ids still shown are
             // printed.
             EXPECT_TRUE(waitUntil([&] { return shownIds() == QStringList{"p001"}; }))
                 << shownIds().join(' ').toStdString();
             // The provider no longer has p003, yet the save must send its action. The frame has
             // p404, p001, p012 and p003 in the order held, with p002 gone because the person
             // removed it.
             EXPECT_EQ(actions->get(), Json::parse(R"({"p001": {"stat": "off"}})"));
         },
         "scene",
         R"([["scene", ["modify_scene", {"scen003": {"name": "Dinner", "icon": "Lunch.png",
             "owner": "u0002", "action": {"p404": {"stat": "on"}, "p001": {"stat": "off"},
             "p012": {"av": 30}, "p003": {"stat": "off"}}}}]]])",
         true, "user1", "kestil-user"},
        {"schedule: the other targets, the one not held, the dates and the other patterns",
         [](ControllerFixture& f) {
             // p404 stands first among the targets but is no point the app holds, so the editor
             // shows the next one, p004. Of the two patterns it edits pat001, and pat002 has to go
             // back untouched inside the program.
             f.backend.schedule()["program"]["prog009"] = Json::parse(
                 R"({"name": "Night lamp", "exec": true, "target": ["p404", "p004", "p011"],
                     "action": {"pat001": {"exec_dow": [1, 2], "exec_cal": ["20241224"]},
                                "pat002": {"exec_dow": [0], "exec_cal": []}}})");
         },
         [] { return scheduleEditor("prog009"); },
         [](LiveSystem&) {
             // The target shown is the one the app holds.
             EXPECT_EQ(ksys().getProviderAs<TextProvider>(keys::sched::dev_provider)->get(),
                       "p004");
             // Only the name changes, yet two frames are expected: the pattern first, then the
             // program that refers to it.
             setText(keys::name_provider, "Porch lamp");
         },
         "schedule",
         R"([["schedule", ["modify_pattern", {"pat001": {"name": "action",
                 "action": {"07:00": {"stat": "on"}, "22:30": {"stat": "off"}}}}]],
             ["schedule", ["modify_program", {"prog009": {"name": "Porch lamp", "exec": true,
                 "target": ["p404", "p004", "p011"],
                 "action": {"pat001": {"exec_dow": [1, 2], "exec_cal": ["20241224"]},
                            "pat002": {"exec_dow": [0], "exec_cal": []}}}}]]])",
         true},
        {"schedule: another target replaces only the one shown",
         [](ControllerFixture& f) {
             f.backend.schedule()["program"]["prog009"] = Json::parse(
                 R"({"name": "Night lamp", "exec": false, "target": ["p404", "p004", "p011"],
                     "action": {"pat002": {"exec_dow": [0], "exec_cal": ["20241231"]}}})");
         },
         [] { return scheduleEditor("prog009"); },
         [](LiveSystem&) {
             // The person picks p011, which is already a target. It takes the place of p004, the
             // one shown, and is not sent twice: p404, p004, p011 becomes p404, p011.
             setText(keys::sched::dev_provider, "p011");
             // Replaces the days [0] by [5, 6]. The date in exec_cal belongs to the same entry and
             // must survive that.
             ksys().getProviderAs<ListProvider>(keys::sched::dow_provider)->set({5, 6});
         },
         "schedule",
         R"([["schedule", ["modify_pattern", {"pat002": {"name": "action",
                 "action": {"20:00": {"exec": true}}}}]],
             ["schedule", ["modify_program", {"prog009": {"name": "Night lamp", "exec": false,
                 "target": ["p404", "p011"],
                 "action": {"pat002": {"exec_dow": [5, 6], "exec_cal": ["20241231"]}}}}]]])",
         true},
        {"schedule: members the app does not know, of the program, its days and its pattern",
         [](ControllerFixture& f) {
             // The unknown members sit at two depths, `skip` beside the days of the pattern and
             // `note` on the program, so keeping only the top level would not be enough.
             f.backend.schedule()["program"]["prog009"] = Json::parse(
                 R"({"name": "Night lamp", "exec": true, "target": ["p004"],
                     "action": {"pat001": {"exec_dow": [1, 2], "exec_cal": [], "skip": 1}},
                     "note": "made elsewhere"})");
             // The pattern is a record of its own, sent in its own frame, so its name and its note
             // have to be kept apart from those of the program.
             Json& pattern = f.backend.schedule()["pattern"]["pat001"];
             pattern["name"] = "Evening";
             pattern["note"] = "made elsewhere";
         },
         [] { return scheduleEditor("prog009"); },
         [](LiveSystem&) { setText(keys::name_provider, "Porch lamp"); }, "schedule",
         R"([["schedule", ["modify_pattern", {"pat001": {"name": "Evening",
                 "action": {"07:00": {"stat": "on"}, "22:30": {"stat": "off"}},
                 "note": "made elsewhere"}}]],
             ["schedule", ["modify_program", {"prog009": {"name": "Porch lamp", "exec": true,
                 "target": ["p004"],
                 "action": {"pat001": {"exec_dow": [1, 2], "exec_cal": [], "skip": 1}},
                 "note": "made elsewhere"}}]]])",
         true},
        {"changeover: the guard time, the differentials, a hidden member and a member not held",
         [](ControllerFixture& f) {
             Json& group = f.backend.changeover()["cog001"];
             // Held as p001, p026, p013, p404 and expected as p001, p013, p026, p404: the held
             // members are sent in the app's order, and the one not held comes last.
             group["points"] = Json::parse(R"(["p001", "p026", "p013", "p404"])");
             // Keyed by id, so the weights stay right although the points change their order.
             group["weight"] = Json::parse(R"({"p001": 2, "p013": 1, "p026": 3})");
             // Differs, as hodiff does, from the 0.75 and 2 that the other changeover rows send,
             // so a fixed value sent in place of the held one would show.
             group["diff"] = 1.5;
             group["hodiff"] = 3;
             group["season"] = "winter";
         },
         [] { return programEditor(0, "cog001"); },
         [](LiveSystem&) { setText(QStringLiteral("name_provider"), "Whole house"); }, "changeover",
         R"([["changeover", ["modify", {"cog001": {"enable": true, "name": "Whole house",
             "guard_timer": 30, "points": ["p001", "p013", "p026", "p404"], "mode": "vote",
             "target": "p001", "heat_override": false, "diff": 1.5, "hodiff": 3,
             "weight": {"p001": 2, "p013": 1, "p026": 3}, "season": "winter"}}]]])",
         true},
        {"changeover: a target that is no member",
         [](ControllerFixture& f) { f.backend.changeover()["cog002"]["target"] = "p025"; },
         [] { return programEditor(0, "cog002"); },
         [](LiveSystem&) { setText(QStringLiteral("name_provider"), "Office"); }, "changeover",
         R"([["changeover", ["modify", {"cog002": {"enable": false, "name": "Office",
             "guard_timer": 15, "points": ["p023", "p024"], "mode": "fix", "target": "p025",
             "heat_override": true, "diff": 0.75, "hodiff": 2, "weight": {}}}]]])",
         true},
        {"changeover: weights held as a list",
         [](ControllerFixture& f) {
             // The other rows have the weights as an object. This list must go back as a list, not
             // turned into an object and not emptied.
             f.backend.changeover()["cog001"]["weight"] = {2, 1};
         },
         [] { return programEditor(0, "cog001"); },
         [](LiveSystem&) { setText(QStringLiteral("name_provider"), "Whole house"); }, "changeover",
         R"([["changeover", ["modify", {"cog001": {"enable": true, "name": "Whole house",
             "guard_timer": 30, "points": ["p001", "p013"], "mode": "vote", "target": "p001",
             "heat_override": false, "diff": 0.75, "hodiff": 2, "weight": [2, 1]}}]]])",
         true},
        {"interlock: an action without a target stays in its place",
         {},
         [] { return programEditor(1, "ilk001"); },
         [](LiveSystem&) { setText(QStringLiteral("prog_name"), "Door"); },
         "interlock",
         R"([["interlock", ["modify_program", {"ilk001": {"name": "Door", "exec": false,
             "exec_condition": "all", "duration": 5,
             "condition": [{"mp": "p007", "type": "stat", "condition": "=", "value": {"fix": "on"}}],
             "action": [[null, {"stat": "on"}], ["p004", {"stat": "on"}],
                        ["scen002", {"exec": true}]]}}]]])",
         true},
        {"interlock: a target named twice, one of its actions changed",
         [](ControllerFixture& f) {
             // The actions the page works on are keyed by target, which cannot tell the two
             // entries of p002 apart or name the one without a target. The save must still send
             // four entries in the held order, each p002 with its own action.
             f.backend.interlock()["program"]["ilk004"]["action"] = Json::parse(
                 R"([["p002", {"stat": "on"}], [null, {"stat": "off"}], ["p004", {"stat": "on"}],
                     ["p002", {"stat": "on", "vmode": "HX"}]])");
         },
         [] { return programEditor(1, "ilk004"); },
         [](LiveSystem&) {
             Json actions = ksys().getProviderAs<JsonProvider>("actions")->get();
             // Only p004 changes, so the third entry alone may differ in the frame.
             actions["p004"] = Json::parse(R"({"stat": "off"})");
             ksys().getProviderAs<JsonProvider>("actions")->set(actions);
         },
         "interlock",
         R"([["interlock", ["modify_program", {"ilk004": {"name": "Ventilation boost",
             "exec": true, "exec_condition": "all", "duration": 30,
             "condition": [{"mp": "p002", "type": "mode", "condition": "=", "value": {"fix": "HX"}},
                           {"mp": "p021", "type": "stat", "condition": "=", "value": {"fix": "2"}},
                           {"mp": "p019", "type": "stat", "condition": "!=", "value": {"fix": "on"}}],
             "action": [["p002", {"stat": "on"}], [null, {"stat": "off"}], ["p004", {"stat": "off"}],
                        ["p002", {"stat": "on", "vmode": "HX"}]]}}]]])",
         true},
        {"interlock: a member the app does not know, conditions with their other members",
         [](ControllerFixture& f) {
             Json& program = f.backend.interlock()["program"]["ilk002"];
             program["note"] = "made elsewhere";
             // One `hyst` beside the value and one inside it: the condition and its value are
             // separate objects, and each has to keep what it does not know.
             program["condition"][0]["hyst"] = 1.0;
             program["condition"][1]["value"]["hyst"] = 0.5;
         },
         [] { return programEditor(1, "ilk002"); },
         [](LiveSystem&) {
             // One opened and closed as it is, one given another operator.
             doneOnCondition(0);
             // Conditions 0 and 1 go through the condition editor, 2 and 3 are never opened. All
             // four must come back in place, with only the operator of the second changed, to ">".
             doneOnCondition(1, [] {
                 ksys().getProviderAs<BoolProvider>(keys::ilock::cond_selection)->set(true);
             });
         },
         "interlock",
         R"([["interlock", ["modify_program", {"ilk002": {"name": "Warm evening", "exec": true,
             "exec_condition": "one", "duration": 10,
             "condition": [
                 {"mp": "p001", "type": "rt", "condition": ">", "value": {"fix": 25.3}, "hyst": 1.0},
                 {"mp": "p005", "type": "value", "condition": ">", "value": {"fix": 18.0, "hyst": 0.5}},
                 {"mp": "p001", "type": "mode", "condition": "=", "value": {"fix": "C"}},
                 {"mp": "p027", "type": "value", "condition": ">", "value": {"fix": 70}}],
             "action": [["p001", {"stat": "on", "mode": "C", "sp": 25.0, "fanstep": "L"}],
                        ["p012", {"av": 40}], ["scen001", {"exec": true}]],
             "note": "made elsewhere"}}]]])",
         true},
        {"account: only the password changed; every mail address and the language go back",
         [](ControllerFixture& f) {
             // The fake controller keeps the account's data under "record", apart from the rest of
             // its entry.
             Json& user = f.backend.accounts()["user1"]["record"];
             user["lang"] = "FR";
             user["notify"] = true;
             user["mail_alert"] = true;
             // Two addresses, so that sending back only the first would fail the row.
             user["mail_addr"] = {"first@example.org", "second@example.org"};
         },
         [] { return accountEditor("user1"); },
         [](LiveSystem&) { setText(keys::passwd, "User1-secret-2"); }, "modify_account",
         R"([["modify_account", {"id": "u0002", "name": "user1", "passwd": "User1-secret-2",
             "class": "User", "auth": {"sp_proh": false, "mode_proh": true,
             "points": {"p001": true, "p002": true, "p003": true, "p004": true, "p005": true,
                        "p006": true}},
             "notify": true, "mail_alert": true,
             "mail_addr": ["first@example.org", "second@example.org"], "lang": "FR"}]])",
         true},
        {"account: only the password changed; a member and a right the app does not know go "
         "back, the right to manage accounts does not",
         [](ControllerFixture& f) {
             Json& user = f.backend.accounts()["user1"]["record"];
             user["note"] = "made elsewhere";
             // An unknown right lies inside `auth`, next to rights the app does know. It must be
             // sent back there, while the expected `auth` has no right to manage accounts.
             user["auth"]["scope"] = Json::parse(R"({"rooms": ["Attic"]})");
         },
         [] { return accountEditor("user1"); },
         [](LiveSystem&) { setText(keys::passwd, "User1-secret-2"); }, "modify_account",
         R"([["modify_account", {"id": "u0002", "name": "user1", "passwd": "User1-secret-2",
             "class": "User", "auth": {"sp_proh": false, "mode_proh": true,
             "points": {"p001": true, "p002": true, "p003": true, "p004": true, "p005": true,
                        "p006": true}, "scope": {"rooms": ["Attic"]}},
             "notify": false, "mail_alert": false, "mail_addr": [], "lang": "EN",
             "note": "made elsewhere"}]])",
         true},
        {"device settings: a name and a limit changed elsewhere while the page was open",
         {},
         [] { return deviceEditor("p001"); },
         [](LiveSystem& live) {
             // A pushed change reaches the open page without a new login. The other client sets
             // the limits to 17 and 30 and the person then types 29 as the upper one, so the save
             // sends 17 and 29, with the new name.
             live.fixture.backend.push(
                 Json::parse(R"(["cos", {"p001": {"name": "Porch AC", "temp_limit": [17, 30]}}])"));
             // The person's change must come after the pushed one, so the row waits until the
             // controller holds the new name.
             EXPECT_TRUE(waitUntil([&] {
                 return json::text(live.controller->pointData("p001"), "name") == "Porch AC";
             }));
             // The person's own change is sent as typed.
             setText(keys::temp_limit_u, "29");
         },
         "op",
         R"([["op", {"p001": {"name": "Porch AC", "icon": "AC1.png", "notify": true,
             "temp_limit_valid": true, "temp_limit": [17.0, 29.0]}}]])",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // `prepare` is handed to the constructor because it has to run before the login reads the
        // records.
        LiveSystem live(QString::fromLatin1(c.user ? c.user : "admin"),
                        QString::fromLatin1(c.password ? c.password : "kestil-admin"), c.prepare);
        // A failed ASSERT in this loop ends the whole test, so the rows after it do not run.
        ASSERT_TRUE(live.loggedIn);
        // Declared before `opened`, so the pages are destroyed while the scripted host and the
        // live system still exist.
        ScriptedUiHost ui;
        // The navigator is shared by all rows, so the routes the last one left are cleared here.
        Navigator::instance().replaceAll(QStringLiteral("MainPage"));
        Opened opened = c.open();
        ASSERT_NE(opened.editor, nullptr);
        c.edit(live);
        // Read by name through QObject: a property that does not exist would read as false, so
        // only the rows expecting true prove that it is there.
        EXPECT_EQ(opened.editor->property("keepsUnshown").toBool(), c.keepsUnshown);
        // Counted just before the save, so that frames sent while logging in, opening and editing
        // are left out.
        const size_t from = live.fixture.fake.receivedFrames().size();
        ASSERT_TRUE(runTask(opened.save()));
        ASSERT_TRUE(waitUntil([&] { return !live.framesOf(c.command, from).empty(); }));
        // An explicit array, so that an empty result is compared and printed as [] and not as
        // null.
        Json sent = Json::array();
        for (const Json& frame : live.framesOf(c.command, from))
            if (!frame[1].is_array() ||
                (frame[1][0] != "get_program" && frame[1][0] != "get_groups" &&
                 frame[1][0] != "get_scenes"))
                sent.push_back(frame);
        EXPECT_EQ(sent, Json::parse(c.sent)) << sent.dump();
        // A save that ends well must not have put up a dialog.
        EXPECT_TRUE(ui.dialogs.empty());
    }
}
