// The scene editor and the scene action editor against the fake controller: who may change a
// scene, the frames a save or a deletion sends and what each kind of answer leaves, and what the
// action editor offers, keeps and writes back.
#include "KestilLib/kestil_config.h"
#include "KestilWidget/automation/edit_scene_action_page_model.h"
#include "KestilWidget/automation/scene_edit_page_model.h"
#include "KestilWidget/automation/scene_screen_model.h"
#include "KestilWidget/operation/operation_screen.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "tests/support/config_guard.h"
#include "tests/unit/system/live_system.h"

#include <algorithm>

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

// The editor as the scene list opens it: on the stack above the main page, over the list's tick.
std::unique_ptr<SceneEditPageModel> openScene(IntProvider* tick, const QString& id = {})
{
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    Navigator::instance().push(QStringLiteral("SceneEditPage"));
    auto page = std::make_unique<SceneEditPageModel>();
    attachToTop(page.get());
    page->setReloadTick(tick);
    page->setSceneId(id);
    page->setup();
    return page;
}

// The action editor as the scene editor opens it, over the editor's ActionMap.
std::unique_ptr<EditSceneActionPageModel> openAction(const SceneEditPageModel& scene,
                                                     const QString& deviceId = {})
{
    Navigator::instance().push(QStringLiteral("EditSceneActionPage"));
    auto page = std::make_unique<EditSceneActionPageModel>();
    attachToTop(page.get());
    page->setActionMap(QString::fromStdString(scene.actionMap().dump()));
    page->setDeviceId(deviceId);
    page->setup();
    return page;
}

QStringList candidateIds(const EditSceneActionPageModel& page)
{
    QStringList ids;
    for (const QVariant& item : page.candidates())
        ids << item.toMap().value("id").toString();
    return ids;
}

// Switches the attribute's row on in the action editor's command editor.
void include(EditSceneActionPageModel& page, const QString& key)
{
    for (const auto& [attribute, on] : page.screen()->enableProviders)
        if (attribute == key)
            on->set(true);
}

void setValue(const QString& key, const QVariant& value)
{
    ksys().getProvider(key)->setValue(value);
}

} // namespace

// Who may change a scene: the editor (editable or read-only) and the tile's long press (the
// scene tab's rule) for each account and owner.
TEST(SceneEditPage, RightsFollowTheAccountAndTheOwner)
{
    struct Case
    {
        const char* label;
        const char* user;
        const char* passwd;
        QString sceneId; // empty: a new scene
        bool editable;
        // The fixture changed before the login.
        std::function<void(ControllerFixture&)> prepare;
    };
    const auto noOwner = [](ControllerFixture& f) { f.backend.scenes()["scen003"].erase("owner"); };
    const auto emptyOwner = [](ControllerFixture& f) {
        f.backend.scenes()["scen003"]["owner"] = "";
    };
    const auto emptyIds = [](ControllerFixture& f) {
        f.backend.accounts()["user1"]["record"]["id"] = "";
        f.backend.scenes()["scen003"]["owner"] = "";
    };
    const std::vector<Case> cases = {
        {"Admin, another's scene", "admin", "kestil-admin", "scen003", true, {}},
        {"User, own scene", "user1", "kestil-user", "scen003", true, {}},
        {"User, another's scene", "user1", "kestil-user", "scen001", false, {}},
        {"User, a scene without owner", "user1", "kestil-user", "scen003", false, noOwner},
        {"Admin, a scene without owner", "admin", "kestil-admin", "scen003", true, noOwner},
        {"User, an empty owner", "user1", "kestil-user", "scen003", false, emptyOwner},
        {"User, empty account id and owner", "user1", "kestil-user", "scen003", false, emptyIds},
        {"User, a new scene", "user1", "kestil-user", "", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LiveSystem live(c.user, c.passwd, c.prepare);
        ASSERT_TRUE(live.loggedIn);
        ScriptedUiHost ui;
        ui.answer = true;
        IntProvider tick;
        const auto page = openScene(&tick, c.sceneId);
        EXPECT_EQ(page->editable(), c.editable);
        if (!c.sceneId.isEmpty()) {
            // The tile's long press follows the same rule, over the owner its row gives the tile.
            const SceneScreenModel tab;
            const SceneTileModel* tiles = tab.tiles();
            const auto role = [tiles](const char* name) {
                return tiles->roleNames().key(name, -1);
            };
            const QModelIndexList found =
                tiles->match(tiles->index(0, 0), role("sceneId"), c.sceneId, 1, Qt::MatchExactly);
            EXPECT_EQ(found.size(), 1) << "no tile of the scene";
            const QVariant owner = found.value(0).data(role("owner"));
            EXPECT_TRUE(owner.isValid());
            EXPECT_EQ(tab.mayChange(owner.toString()), c.editable);
        }
        if (c.editable)
            continue;
        // A read-only page sends nothing, asks nothing and opens no action editor.
        const size_t from = live.fixture.fake.receivedFrames().size();
        const Json before = page->actionMap();
        const QString held =
            before.empty() ? QStringLiteral("p001") : QString::fromStdString(before.begin().key());
        page->addAction();
        page->openAction(held);
        EXPECT_EQ(Navigator::instance().currentRoute(), "SceneEditPage");
        ASSERT_TRUE(runTask(page->saveTask()));
        ASSERT_TRUE(runTask(page->removeTask()));
        ASSERT_TRUE(runTask(page->removeActionTask(held)));
        EXPECT_TRUE(live.framesOf("scene", from).empty());
        EXPECT_TRUE(ui.dialogs.empty());
        EXPECT_EQ(page->actionMap(), before);
    }
}

TEST(SceneEditPage, ANewSceneGoesOutWithItsActionsInTheOrderTheyWereAdded)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    ui.answer = true;
    IntProvider tick;
    auto scene = openScene(&tick);
    EXPECT_EQ(scene->title(), "add_scene");
    setValue(keys::name, "Evening");
    setValue(keys::icon, "Night.png");

    // Three targets added: a switch, the colour light, the dimmer.
    const auto add = [&](const QString& id, const QString& key, const QVariant& value) {
        auto action = openAction(*scene);
        const int at = int(candidateIds(*action).indexOf(id));
        ASSERT_GE(at, 0);
        setValue(keys::dev_sel, at);
        ASSERT_EQ(action->targetId(), id);
        include(*action, key);
        setValue(key, value);
        action->done();
    };
    add("p004", "stat", true);
    add("p016", "stat", false);
    add("p012", "av", "40");
    // The first changed in place keeps its place; the second removed.
    {
        auto action = openAction(*scene, "p004");
        include(*action, "off_timer");
        action->done();
    }
    ASSERT_TRUE(runTask(scene->removeActionTask("p016")));
    EXPECT_EQ(scene->actionMap().dump(),
              R"({"p004":{"stat":"on","off_timer":"off"},"p012":{"av":40.0}})");
    QStringList rowIds;
    for (const QVariant& row : scene->rows())
        rowIds << row.toMap().value("id").toString();
    EXPECT_EQ(rowIds, (QStringList{"p004", "p012"}));

    const size_t from = live.fixture.fake.receivedFrames().size();
    ASSERT_TRUE(runTask(scene->saveTask()));
    const auto frames = live.framesOf("scene", from);
    ASSERT_GE(frames.size(), 1u);
    EXPECT_EQ(frames[0].dump(),
              R"(["scene",["add_scene",{"name":"Evening","icon":"Night.png",)"
              R"("action":{"p004":{"stat":"on","off_timer":"off"},"p012":{"av":40.0}}}]])");
    // The scenes were downloaded again, the list's tick moved and the editor went back to main.
    const QStringList ids = live.controller->sceneIdList();
    EXPECT_TRUE(std::any_of(ids.begin(), ids.end(), [&](const QString& id) {
        return live.controller->sceneData(id)->value("name", Json()) == "Evening";
    }));
    EXPECT_GT(tick.get(), 0);
    EXPECT_EQ(Navigator::instance().currentRoute(), "MainPage");
    // Leaving: held until it has gone.
    EXPECT_TRUE(scene->leaving());
    EXPECT_TRUE(scene->busy());
    EXPECT_EQ(ksys().getProvider(keys::name), nullptr);
    EXPECT_EQ(ksys().getProvider(keys::icon), nullptr);
}

TEST(SceneEditPage, SaveAndDeleteByAnswer)
{
    enum class Hook
    {
        None,
        Refuse,
        NoReply
    };
    struct Case
    {
        const char* label;
        const char* sceneId;
        const char* sub; // the request the hook answers
        Hook hook;
        bool remove;       // the delete button, else save
        const char* frame; // the first "scene" frame; "" for none
        const char* error; // the dialog after the answer; "" for none
    };
    const Case cases[] = {
        {"an administrator keeps a user's owner", "scen003", "modify_scene", Hook::None, false,
         R"(["scene",["modify_scene",{"scen003":{"name":"Dinner","icon":"Lunch.png",)"
         R"("owner":"u0002","action":{"p012":{"av":30}}}}]])",
         ""},
        {"refused save", "scen003", "modify_scene", Hook::Refuse, false, nullptr, "no_name"},
        {"save without reply", "scen003", "modify_scene", Hook::NoReply, false, nullptr,
         "outcome_unknown"},
        {"delete", "scen002", "delete_scene", Hook::None, true,
         R"(["scene",["delete_scene","scen002"]])", ""},
        {"refused delete", "scen002", "delete_scene", Hook::Refuse, true, nullptr, "false"},
        {"delete without reply", "scen002", "delete_scene", Hook::NoReply, true, nullptr,
         "outcome_unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LiveSystem live;
        ASSERT_TRUE(live.loggedIn);
        ScriptedUiHost ui;
        ui.answer = true;
        IntProvider tick;
        auto scene = openScene(&tick, c.sceneId);
        ASSERT_TRUE(scene->editable());
        if (c.hook == Hook::Refuse)
            live.fixture.fake.setNg("scene", c.sub);
        else if (c.hook == Hook::NoReply)
            live.fixture.fake.withholdReplies("scene", c.sub);
        const ConfigGuard config;
        kestilConfig().replyTimeout = 200ms;
        const size_t from = live.fixture.fake.receivedFrames().size();
        ASSERT_TRUE(runTask(c.remove ? scene->removeTask() : scene->saveTask()));
        const bool ok = c.hook == Hook::None;
        const auto frames = live.framesOf("scene", from);
        ASSERT_FALSE(frames.empty());
        if (c.frame) {
            EXPECT_EQ(frames[0].dump(), Json::parse(c.frame).dump());
        }
        // A deletion without an answer closes the page: the scene may be gone.
        const bool closes = ok || (c.remove && c.hook == Hook::NoReply);
        // A closed editor stays held till it has gone; a kept one takes the next tap.
        EXPECT_EQ(scene->busy(), closes);
        EXPECT_FALSE(scene->waiting());
        EXPECT_EQ(tick.get() > 0, ok);
        EXPECT_EQ(Navigator::instance().currentRoute(), closes ? "MainPage" : "SceneEditPage");
        if (closes) {
            EXPECT_EQ(ksys().getProvider(keys::name), nullptr);
            EXPECT_EQ(ksys().getProvider(keys::icon), nullptr);
        }
        if (*c.error) {
            ASSERT_FALSE(ui.dialogs.empty());
            EXPECT_EQ(ui.dialogs.back().text, ksys().getWord(c.error));
        }
        if (*c.error && !closes) {
            // The values stay for another try.
            EXPECT_EQ(ksys().getProviderAs<TextProvider>(keys::name)->get(),
                      QString::fromStdString(
                          live.controller->sceneData(c.sceneId)->value("name", std::string())));
        }
    }
}

TEST(SceneEditPage, OwnerlessSceneGoesOutAsAdminsAndANameItCannotSendIsRefusedSayingWhy)
{
    // A scene held under a name past the controller's bound (51 UTF-16 units).
    const std::string over = "Porch, hall and stairs lights after sunset each day";
    LiveSystem live("admin", "kestil-admin", [&](ControllerFixture& f) {
        f.backend.scenes()["scen003"].erase("owner");
        f.backend.scenes()["scen002"]["name"] = over;
    });
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    IntProvider tick;
    auto scene = openScene(&tick, "scen003");
    size_t from = live.fixture.fake.receivedFrames().size();
    ASSERT_TRUE(runTask(scene->saveTask()));
    ASSERT_FALSE(live.framesOf("scene", from).empty());
    EXPECT_EQ(live.framesOf("scene", from)[0][1][1]["scen003"]["owner"], "Admin");

    scene = openScene(&tick);
    from = live.fixture.fake.receivedFrames().size();
    ASSERT_TRUE(runTask(scene->saveTask()));
    EXPECT_TRUE(live.framesOf("scene", from).empty());
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, ksys().getWord("no_name"));
    EXPECT_EQ(Navigator::instance().currentRoute(), "SceneEditPage");

    // Opened whole; its save says why it cannot go.
    scene = openScene(&tick, "scen002");
    EXPECT_EQ(ksys().getProviderAs<TextProvider>(keys::name)->get().toStdString(), over);
    ui.dialogs.clear();
    from = live.fixture.fake.receivedFrames().size();
    ASSERT_TRUE(runTask(scene->saveTask()));
    EXPECT_TRUE(live.framesOf("scene", from).empty());
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, ksys().getWord("name_too_long"));
    EXPECT_EQ(Navigator::instance().currentRoute(), "SceneEditPage");
}

TEST(SceneEditPage, TwoQuickSavesSendOneFrame)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    ScriptedUiHost ui;
    IntProvider tick;
    auto scene = openScene(&tick, "scen001");
    const size_t from = live.fixture.fake.receivedFrames().size();
    auto first = scene->saveTask();
    auto second = scene->saveTask();
    ASSERT_TRUE(runTask(std::move(first)));
    ASSERT_TRUE(runTask(std::move(second)));
    const auto frames = live.framesOf("scene", from);
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                            [](const Json& f) { return f[1][0] == "modify_scene"; }),
              1);
}

TEST(EditSceneActionPage, OffersEligiblePointsInListOrderWithoutHeldOnes)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    IntProvider tick;
    auto scene = openScene(&tick, "scen001"); // holds p001 and p009
    auto action = openAction(*scene);
    QStringList expected;
    for (const QString& id : live.controller->pointIdList()) {
        const QString type =
            QString::fromStdString(live.controller->pointData(id)->value("type", std::string()));
        if (EditSceneActionPageModel::eligibleTypes().contains(type) && id != "p001")
            expected << id;
    }
    EXPECT_EQ(candidateIds(*action), expected);
    EXPECT_TRUE(action->choosable());
    EXPECT_FALSE(candidateIds(*action).contains("p005")); // a "Value" point
    EXPECT_FALSE(candidateIds(*action).contains("p007")); // a "Status" point
    // A new action starts on the first candidate.
    EXPECT_EQ(action->targetId(), expected.value(0));

    // An existing action: its one point, not to be changed.
    auto existing = openAction(*scene, "p001");
    EXPECT_EQ(candidateIds(*existing), QStringList{"p001"});
    EXPECT_FALSE(existing->choosable());
    EXPECT_EQ(existing->targetId(), "p001");
}

TEST(EditSceneActionPage, AnotherTargetStartsAfreshAndARebuildKeepsValues)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    IntProvider tick;
    auto scene = openScene(&tick);
    auto action = openAction(*scene);
    const int dimmer = int(candidateIds(*action).indexOf("p012"));
    const int hall = int(candidateIds(*action).indexOf("p015"));
    setValue(keys::dev_sel, dimmer);
    include(*action, "av");
    setValue(keys::av, "55");
    // The same choice again (a rebuild) keeps the editor and its values.
    OperationScreen* editor = action->screen();
    setValue(keys::dev_sel, dimmer);
    EXPECT_EQ(action->screen(), editor);
    EXPECT_EQ(editor->getActions(ksys()).dump(), R"({"av":55.0})");
    // Another point starts with nothing included.
    setValue(keys::dev_sel, hall);
    EXPECT_NE(action->screen(), editor);
    EXPECT_EQ(action->screen()->getActions(ksys()).dump(), "{}");
    // "done" stores the empty map of the point chosen last, and only that.
    action->done();
    EXPECT_EQ(scene->actionMap().dump(), R"({"p015":{}})");
    ASSERT_EQ(scene->rows().size(), 1);
    EXPECT_TRUE(scene->rows()[0].toMap().value("lines").toList().isEmpty());
    // Its keys went with it.
    for (const QString& key : QStringList{keys::dev_sel, keys::stat, keys::av, keys::off_timer})
        EXPECT_EQ(ksys().getProvider(key), nullptr) << key.toStdString();
}

TEST(EditSceneActionPage, BackChangesNothingAndRemovesItsKeys)
{
    LiveSystem live;
    ASSERT_TRUE(live.loggedIn);
    IntProvider tick;
    auto scene = openScene(&tick, "scen001");
    const std::string before = scene->actionMap().dump();
    auto action = openAction(*scene, "p001");
    EXPECT_EQ(action->screen()->getActions(ksys()).dump(), R"({"stat":"on","mode":"C","sp":25.0})");
    include(*action, "fanstep");
    action->back();
    EXPECT_EQ(scene->actionMap().dump(), before);
    EXPECT_EQ(Navigator::instance().currentRoute(), "SceneEditPage");
    for (const QString& key : keys::operationScreen + QStringList{keys::dev_sel})
        EXPECT_EQ(ksys().getProvider(key), nullptr) << key.toStdString();
    // The scene editor's keys stay.
    EXPECT_NE(ksys().getProvider(keys::sceneData), nullptr);
}
