// Editors closed by the answer to their deletion, against the fake controller: from then on the
// page is leaving, and a Save pressed before it has gone (the turn of the event loop before the
// stack view pops it) sends no change for the record just deleted.

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/automation/scene_edit_page_model.h"
#include "KestilWidget/home/group_edit_page_model.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/system/edit_user_page_model.h"
#include "tests/unit/shell/shell_env.h"
#include "tests/unit/system/live_system.h"

#include <gtest/gtest.h>
#include <memory>

using namespace kestil;
using kestil::test::LiveSystem;
using kestil::test::runTask;
using kestil::test::ScriptedUiHost;

namespace {

// The page as the navigator shows it: pushed over the route it is opened from, and named to the
// navigator as the stack view names it.
template <typename Page> std::unique_ptr<Page> pushed(const char* from, const char* route)
{
    Navigator& nav = Navigator::instance();
    nav.replaceAll(QStringLiteral("MainPage"));
    if (from)
        nav.push(QString::fromLatin1(from));
    nav.push(QString::fromLatin1(route));
    auto page = std::make_unique<Page>();
    kestil::test::attachToTop(page.get());
    return page;
}

} // namespace

TEST(LeavingEditors, SendNoChangeOnceTheirDeletionWasAnswered)
{
    struct Case
    {
        const char* name;
        // The deletion's request and the change a save would send, each a command and a sub
        // (empty: the command alone).
        const char* command;
        const char* deletion;
        const char* changeCommand;
        const char* change;
        // Where the closed editor leads.
        const char* after;
    };
    const Case cases[] = {
        {"scene", "scene", "delete_scene", "scene", "modify_scene", "MainPage"},
        // Opened from the group's contents, which go with the group.
        {"group", "group", "delete", "group", "modify", "MainPage"},
        {"account", "delete_account", "", "modify_account", "", "UserAdminPage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveSystem live;
        ASSERT_TRUE(live.loggedIn);
        ScriptedUiHost ui;
        ui.answer = true;
        IntProvider tick;
        std::unique_ptr<KestilScreen> editor;
        std::function<QCoro::Task<void>()> remove;
        std::function<QCoro::Task<void>()> save;
        const std::string which = c.name;
        if (which == "scene") {
            auto scene = pushed<SceneEditPageModel>(nullptr, "SceneEditPage");
            scene->setReloadTick(&tick);
            scene->setSceneId(QStringLiteral("scen002"));
            scene->setup();
            remove = [page = scene.get()] { return page->removeTask(); };
            save = [page = scene.get()] { return page->saveTask(); };
            editor = std::move(scene);
        } else if (which == "group") {
            auto group = pushed<GroupEditPageModel>("GroupContentsPage", "GroupEditPage");
            group->setGroupId(QStringLiteral("g001"));
            group->setPopOnce(true);
            group->setup();
            remove = [page = group.get()] { return page->removeTask(); };
            save = [page = group.get()] { return page->saveTask(); };
            editor = std::move(group);
        } else {
            auto account = pushed<EditUserPageModel>("UserAdminPage", "EditUserPage");
            const Json user1 = live.fixture.backend.accounts()["user1"]["record"];
            account->setUserInfo(QString::fromStdString(user1.dump()));
            account->setup();
            remove = [page = account.get()] { return page->removeTask(); };
            save = [page = account.get()] { return page->saveTask(); };
            editor = std::move(account);
        }
        const auto framesOf = [&](const char* command, const char* sub, size_t from) {
            return live.fixture.innerFramesOf(command, sub, from);
        };

        const size_t from = live.fixture.fake.receivedFrames().size();
        ASSERT_TRUE(runTask(remove()));
        ASSERT_EQ(framesOf(c.command, c.deletion, from).size(), 1u);
        EXPECT_EQ(Navigator::instance().currentRoute(), c.after);
        EXPECT_TRUE(editor->leaving());
        EXPECT_TRUE(editor->busy());

        // The page is still there: Save, and a second Delete.
        const size_t answered = live.fixture.fake.receivedFrames().size();
        ASSERT_TRUE(runTask(save()));
        ASSERT_TRUE(runTask(remove()));
        EXPECT_TRUE(framesOf(c.changeCommand, c.change, answered).empty())
            << Json(framesOf(c.changeCommand, c.change, answered)).dump();
        EXPECT_EQ(live.fixture.fake.receivedFrames().size(), answered);
        EXPECT_EQ(Navigator::instance().currentRoute(), c.after);
        EXPECT_EQ(ui.dialogs.size(), 1u) << "one question: the first deletion's";
    }
}
