// The changeover list and editor against the fake controller: what they offer, what they send
// and what they show for each kind of answer.
#include "KestilLib/kestil_config.h"
#include "KestilWidget/automation/changeover_page_model.h"
#include "KestilWidget/automation/edit_changeover_page_model.h"
#include "KestilWidget/shell/navigator.h"
#include "tests/support/config_guard.h"
#include "tests/unit/automation/program_pages.h"
#include "tests/unit/system/live_system.h"

#include <QSignalSpy>
#include <optional>

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

Json parse(const char* text)
{
    return Json::parse(text);
}

// The editor as the list opens it: on the navigation stack above the list, over the list's
// very map and tick.
std::unique_ptr<EditChangeoverPageModel> openEditor(SharedJson* groups, IntProvider* tick,
                                                    const QString& id = {})
{
    // Three routes deep, so that closing the editor leads back to ChangeoverPage, which the save
    // test checks.
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    Navigator::instance().push(QStringLiteral("ChangeoverPage"));
    Navigator::instance().push(QStringLiteral("EditChangeoverPage"));
    auto page = std::make_unique<EditChangeoverPageModel>();
    attachToTop(page.get());
    // The page gets plain pointers, so the map and the tick must outlive it; callers declare them
    // before the page. All three values are set before setup(), and an empty id opens the editor
    // for a new group.
    page->setGroups(groups);
    page->setReloadTick(tick);
    page->setGroupId(id);
    page->setup();
    return page;
}

// Keeps the order of the offer, because the selected members are stored as positions in it.
QStringList offeredIds(const EditChangeoverPageModel& page)
{
    QStringList ids;
    for (const Json& item : page.offered())
        ids << QString::fromStdString(item["id"].get<std::string>());
    return ids;
}

} // namespace

TEST(EditChangeoverPage, OffersAirConditionersOfNoOtherGroupWithoutHiddenOnes)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    // The fixture's air conditioners: p001, p013 (cog001), p023, p024 (cog002), p025 (no
    // group), p026 (hidden).
    struct Case
    {
        // `members` holds positions in `offered`, while `target` is a position among the members.
        // In the last row p025 is offered at 4 and is the only member, so members is {4} and
        // target is 0. A target of -1 means that no member is chosen.
        const char* label;
        const char* groups;
        QString id;
        QStringList offered;
        QVariantList members;
        qint64 target;
        const char* mode;
    };
    // The groups come from this text and not from the backend; only the points themselves are the
    // live system's.
    const char* fixture = R"({
        "cog001": {"name": "House", "enable": true, "mode": "vote", "points": ["p001", "p013"],
                   "target": "p013", "heat_override": true, "weight": {"p001": 2}},
        "cog002": {"name": "Office", "enable": false, "mode": "fix", "points": ["p023", "p024"],
                   "target": "p024", "heat_override": false, "weight": {}}})";
    // A point is offered when it is visible and in no other group. With both groups present, only
    // p025 is free for a new one. Editing cog001 brings back its own p001 and p013, but not p023
    // and p024. The last two rows hold a single group, so all five visible points are offered.
    const Case cases[] = {
        {"a new group: only the free point", fixture, {}, {"p025"}, {}, 0, "vote"},
        {"the edited group's points are offered again",
         fixture,
         "cog001",
         {"p001", "p013", "p025"},
         {0, 1},
         1,
         "vote"},
        {"the other group's points never are",
         fixture,
         "cog002",
         {"p023", "p024", "p025"},
         {0, 1},
         1,
         "fix"},
        {"a stored target that is no member leaves no choice",
         R"({"cog009": {"name": "X", "mode": "fix", "points": ["p025"], "target": "p001"}})",
         "cog009",
         {"p001", "p013", "p023", "p024", "p025"},
         {4},
         -1,
         "fix"},
        {"a hidden member is not offered and drops out",
         R"({"cog009": {"name": "X", "mode": "vote", "points": ["p026", "p025"], "target": "p025"}})",
         "cog009",
         {"p001", "p013", "p023", "p024", "p025"},
         {4},
         0,
         "vote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SharedJson groups;
        groups.set(std::make_shared<Json>(parse(c.groups)));
        IntProvider tick;
        // Made anew for each row and destroyed before the groups and the tick it points to.
        const auto page = openEditor(&groups, &tick, c.id);
        EXPECT_EQ(offeredIds(*page), c.offered);
        EXPECT_EQ(provider<ListProvider>("selected_dev_provider")->get(), c.members);
        EXPECT_EQ(provider<IntProvider>("target_provider")->get(), c.target);
        EXPECT_EQ(provider<TextProvider>("mode_provider")->get(), c.mode);
        // The title is compared as a word key, not as translated text.
        EXPECT_EQ(page->title(), c.id.isEmpty() ? "add_group" : "edit_group");
    }
}

TEST(EditChangeoverPage, SavesTheWholeGroupAndReloadsTheList)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    // A reference, so groups.size() at the end of each turn counts what the backend holds by then.
    auto& groups = live.fixture.backend.changeover();
    // The frames for cog001 expect this 30. A new group is sent with 15, so a save that lost the
    // stored time would show.
    ASSERT_EQ(groups["cog001"]["guard_timer"], 30);
    struct Case
    {
        const char* label;
        QString id;
        // Runs once the editor is open and sets the providers the way the page's controls would.
        std::function<void()> edit;
        const char* frame;
    };
    // The rows run in order against one backend, so a later row starts from what the earlier ones
    // saved. In the first, target position 1 among p001 and p013 is p013, and the typed "3" is
    // sent as the number 3 beside the stored 2. In the second, position 5 lies outside the two
    // members, so the target is empty. The third selects position 0 of the offer, p025. "modify"
    // carries the group under its id; "add" carries it bare, as it has no id yet.
    const Case cases[] = {
        {"vote: typed weights as ints, the target at its position, the map's enable, the guard "
         "time the group held",
         "cog001",
         [] {
             ksys().getProviderAs<TextProvider>("p013")->set("3");
             provider<IntProvider>("target_provider")->set(1);
         },
         R"(["changeover", ["modify", {"cog001": {"enable": true, "name": "House changeover",
             "guard_timer": 30, "points": ["p001", "p013"], "mode": "vote", "target": "p013",
             "heat_override": false, "diff": 0.75, "hodiff": 2,
             "weight": {"p001": 2, "p013": 3}}}]])"},
        {"fix: no weights, a target out of range is empty, heat override as set", "cog002",
         [] {
             provider<IntProvider>("target_provider")->set(5);
             provider<BoolProvider>("hor_provider")->set(false);
         },
         R"(["changeover", ["modify", {"cog002": {"enable": false, "name": "Office changeover",
             "guard_timer": 15, "points": ["p023", "p024"], "mode": "fix", "target": "",
             "heat_override": false, "diff": 0.75, "hodiff": 2, "weight": {}}}]])"},
        {"a new group: stored disabled, its first member the target, weight 1 by default",
         {},
         [] {
             provider<TextProvider>("name_provider")->set("Guest");
             provider<ListProvider>("selected_dev_provider")->set({0});
         },
         R"(["changeover", ["add", {"enable": false, "name": "Guest", "guard_timer": 15,
             "points": ["p025"], "mode": "vote", "target": "p025", "heat_override": false,
             "diff": 0.75, "hodiff": 2, "weight": {"p025": 1}}]])"},
        {"no members: no points and no target", "cog001",
         [] { provider<ListProvider>("selected_dev_provider")->set({}); },
         R"(["changeover", ["modify", {"cog001": {"enable": true, "name": "House changeover",
             "guard_timer": 30, "points": [], "mode": "vote", "target": "",
             "heat_override": false, "diff": 0.75, "hodiff": 2, "weight": {}}}]])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Read again each turn, since the save before has changed the groups.
        const auto list = loadedList<ChangeoverPageModel>();
        auto page = openEditor(list->held(), list->reload(), c.id);
        c.edit();
        // Marks the log before the save, so that frames of the loading and of earlier turns do not
        // count.
        const size_t from = live.fixture.fake.receivedFrames().size();
        // Checks only that the task finished in time, as the optional is then set. What it did is
        // checked from the frame on.
        ASSERT_TRUE(runTask(page->saveTask()));
        const auto sent = live.framesOf("changeover", from);
        // At least one, not exactly one: the list may already have asked for the groups again. The
        // save must still come first.
        ASSERT_GE(sent.size(), 1u);
        EXPECT_EQ(sent[0], parse(c.frame));
        EXPECT_TRUE(ui.dialogs.empty());
        EXPECT_FALSE(UiHost::instance().waitingVisible());
        // Closed, its keys gone, and the list fetches the groups again.
        EXPECT_EQ(Navigator::instance().currentRoute(), "ChangeoverPage");
        // `page` is still alive here, so it is the closing that removed the keys, not the
        // destructor.
        EXPECT_EQ(ksys().getProvider(QStringLiteral("name_provider")), nullptr);
        EXPECT_EQ(ksys().getProvider(QStringLiteral("p001")), nullptr);
        EXPECT_GT(list->reload()->get(), 0);
        // The reload runs on the event loop, so the new row count is waited for.
        EXPECT_TRUE(waitUntil([&] {
            return list->listState() == "loaded" && list->rows()->count() == int(groups.size());
        }));
    }
}

// Goes from vote to fix and back without saving in between, then checks that the typed weight, the
// selection and the heat override all reach the frame.
TEST(EditChangeoverPage, AWeightTypedInVoteSurvivesASwitchToFixAndBack)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    const auto list = loadedList<ChangeoverPageModel>();
    auto page = openEditor(list->held(), list->reload(), QStringLiteral("cog001"));
    // Each member's weight has a text provider registered under the point's id.
    auto* weight = ksys().getProviderAs<TextProvider>("p013");
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(weight->get(), "1"); // none stored
    EXPECT_EQ(ksys().getProviderAs<TextProvider>("p001")->get(), "2");
    // Zero is a real weight and must not be taken for a missing one, which would become 1.
    weight->set("0");
    provider<TextProvider>("mode_provider")->set("fix");
    provider<BoolProvider>("hor_provider")->set(true);
    provider<TextProvider>("mode_provider")->set("vote");
    // The very same provider, not a new one with the same key: a new one would start from the
    // stored weights and lose the typed text.
    EXPECT_EQ(ksys().getProviderAs<TextProvider>("p013"), weight);
    EXPECT_EQ(provider<ListProvider>("selected_dev_provider")->get(), (QVariantList{0, 1}));
    const size_t from = live.fixture.fake.receivedFrames().size();
    ASSERT_TRUE(runTask(page->saveTask()));
    const auto sent = live.framesOf("changeover", from);
    ASSERT_GE(sent.size(), 1u);
    // The path follows the frame ["changeover", ["modify", {id: group}]]: the first 1 is the body,
    // the second the map of groups.
    EXPECT_EQ(sent[0][1][1]["cog001"]["weight"], parse(R"({"p001": 2, "p013": 0})"));
    // Set while the mode was fix, and still sent after the return to vote.
    EXPECT_EQ(sent[0][1][1]["cog001"]["heat_override"], true);
}

// Follows cog002 through a refused and then a confirmed switch. After each, an editor opened over
// the list's map must send the same enable value as the list shows.
TEST(ChangeoverPage, ListsTheGroupsAndPutsARefusedSwitchBack)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    const auto list = loadedList<ChangeoverPageModel>();
    // The controller's order.
    ASSERT_EQ(list->rows()->count(), 2);
    EXPECT_EQ(list->rows()->idAt(0), "cog001");
    EXPECT_EQ(list->rows()->idAt(1), "cog002");
    EXPECT_TRUE(list->rows()->enabledAt(0));
    EXPECT_FALSE(list->rows()->enabledAt(1));

    // Refused: the switch goes back to the map's value, nothing else is sent or shown.
    QSignalSpy back(list.get(), &ProgramListPage::switchBack);
    // The fake now refuses this sub-command, while reads and saves are still answered.
    live.fixture.fake.setNg("changeover", "enable");
    size_t from = live.fixture.fake.receivedFrames().size();
    // A refusal does not throw: the task finishes normally and reports through switchBack.
    ASSERT_TRUE(runTask(list->enableTask(QStringLiteral("cog002"), true)));
    ASSERT_EQ(back.size(), 1);
    // The signal carries the id and the value to return to, here false after the attempt to set
    // true.
    EXPECT_EQ(back[0], (QVariantList{"cog002", false}));
    // Exactly one frame, so a refusal does not make the list read the groups again.
    EXPECT_EQ(live.framesOf("changeover", from).size(), 1u);
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_FALSE(list->rows()->enabledAt(1));
    EXPECT_EQ((*list->held()->json())["cog002"]["enable"], false);
    {
        // The block ends this editor before another one is opened over the same keys.
        auto page = openEditor(list->held(), list->reload(), QStringLiteral("cog002"));
        from = live.fixture.fake.receivedFrames().size();
        ASSERT_TRUE(runTask(page->saveTask()));
        EXPECT_EQ(live.framesOf("changeover", from)[0][1][1]["cog002"]["enable"], false);
    }

    // Confirmed: the map holds it, and the editor opened next sends it.
    live.fixture.fake.clearReplyRules();
    // The save above made the list reload, so the next switch waits until that read is over.
    ASSERT_TRUE(waitUntil([&] { return list->listState() == "loaded"; }));
    // Drops the signal of the refusal, so that the next check sees only the confirmed attempt.
    back.clear();
    ASSERT_TRUE(runTask(list->enableTask(QStringLiteral("cog002"), true)));
    EXPECT_TRUE(back.isEmpty());
    EXPECT_TRUE(list->rows()->enabledAt(1));
    EXPECT_EQ((*list->held()->json())["cog002"]["enable"], true);
    auto page = openEditor(list->held(), list->reload(), QStringLiteral("cog002"));
    from = live.fixture.fake.receivedFrames().size();
    ASSERT_TRUE(runTask(page->saveTask()));
    // Nothing was edited on the page, so true can only have come from the map the switch updated.
    EXPECT_EQ(live.framesOf("changeover", from)[0][1][1]["cog002"]["enable"], true);
}

// A read refused, or without an answer, is not read: never an empty list, and the rows of the
// list read before stay.
TEST(ChangeoverPage, AReadNotReadShowsTheTimeoutOverTheRowsHeld)
{
    // `refuse` picks between a refusal and silence, and `readBefore` whether the list already
    // holds rows when the failing read begins.
    struct Case
    {
        const char* label;
        bool refuse;
        bool readBefore;
        const char* state;
        int rows;
    };
    const Case cases[] = {
        {"refused", true, false, "failed", 0},
        {"no answer in time", false, false, "failed", 0},
        {"a reload refused", true, true, "failed", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LiveSystem live;
        ASSERT_TRUE(live.loggedIn);
        // Set up after the login, which thus keeps the long reply timeout. The guard puts the
        // value back at the end of each turn, before the live system goes.
        const ConfigGuard config;
        kestilConfig().replyTimeout = 100ms;
        // Optional, because constructing the list starts its first read, and the rows need that
        // before or after the fake is told to fail.
        std::optional<ChangeoverPageModel> list;
        if (c.readBefore) {
            list.emplace();
            ASSERT_TRUE(waitUntil([&] { return list->listState() == "loaded"; }));
        }
        // Must come before the read that is to fail, and after the good one when there is one.
        if (c.refuse)
            live.fixture.fake.setNg("changeover", "get_groups");
        else
            live.fixture.fake.withholdReplies("changeover", "get_groups");
        // A held list reads again through its tick; otherwise construction itself is the failing
        // read.
        if (list)
            bumpReloadTick(*list->reload());
        else
            list.emplace();
        // Checked without running the event loop, so the state has to change as soon as the read
        // is started.
        EXPECT_EQ(list->listState(), "loading");
        EXPECT_TRUE(waitUntil([&] { return list->listState() != "loading"; }));
        EXPECT_EQ(list->listState(), c.state);
        // A refusal is worded as one: the controller was reached.
        EXPECT_EQ(list->failureWord(), c.refuse ? "read_refused" : "connection_timeout");
        // Two rows remain after a failed reload, and a first read that fails has none to keep.
        EXPECT_EQ(list->rows()->count(), c.rows);
    }
}
