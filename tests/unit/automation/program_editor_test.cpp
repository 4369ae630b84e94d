// The editors that save or delete one program whole (changeover groups, interlocks) through
// their shared base, against the fake controller: a save without a name, a refusal or a save
// without an answer keeps the page with its edits and says why, and Back then drops the page's
// keys; a deletion without an answer says so and closes the page (the program may be gone).
#include "KestilLib/kestil_config.h"
#include "KestilWidget/shell/navigator.h"
#include "tests/support/config_guard.h"
#include "tests/unit/automation/program_pages.h"
#include "tests/unit/system/live_system.h"

#include <algorithm>

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

TEST(ProgramEditors, AFailedSaveOrDeleteSaysWhyAndKeepsOrClosesThePage)
{
    enum class Program
    {
        New,
        First,
        Second
    };
    enum class Fault
    {
        None,
        Refuse,
        NoReply
    };
    struct Case
    {
        const char* label;
        Program program;
        bool remove; // the delete button, else save
        Fault fault;
        const char* name; // typed
        size_t sent;      // requests that reach the controller
        const char* word; // the dialog's word
        bool closes;      // the page closes itself
    };
    const Case cases[] = {
        {"no name", Program::New, false, Fault::None, "", 0, "no_name", false},
        // 51 UTF-16 units, one past the controller's bound (as another client may have left it).
        {"a name past the bound", Program::First, false, Fault::None,
         "Porch, hall and stairs lights after sunset each day", 0, "name_too_long", false},
        {"a refused add", Program::New, false, Fault::Refuse, "Kept", 1, "set_fail", false},
        {"a refused modify", Program::First, false, Fault::Refuse, "Kept", 1, "set_fail", false},
        {"a refused delete", Program::First, true, Fault::Refuse, "Kept", 1, "del_fail", false},
        {"a modify without reply", Program::Second, false, Fault::NoReply, "Kept", 1,
         "outcome_unknown", false},
        {"a delete without reply", Program::Second, true, Fault::NoReply, "Kept", 1,
         "outcome_unknown", true},
    };
    const auto sortedKeys = [] {
        QStringList keys = ksys().providerKeys();
        keys.sort();
        return keys;
    };
    ScriptedUiHost ui;
    ui.answer = true; // the delete confirmation
    for (const ProgramEditorKind& kind : programEditors())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.label);
            // A link whose request got no answer is dropped: each case starts signed in anew.
            LiveSystem live;
            ASSERT_TRUE(live.loggedIn);
            const auto list = kind.makeList();
            ASSERT_TRUE(waitUntil([&] { return list->listState() == "loaded"; }));
            ui.dialogs.clear();
            const std::string& sub = c.program == Program::New ? kind.add
                                     : c.remove                ? kind.remove
                                                               : kind.modify;
            if (c.fault == Fault::Refuse)
                live.fixture.fake.setNg(kind.command, sub);
            else if (c.fault == Fault::NoReply)
                live.fixture.fake.withholdReplies(kind.command, sub);
            const ConfigGuard config;
            kestilConfig().replyTimeout = 200ms;
            const QStringList keys = sortedKeys();
            const QString id = c.program == Program::New     ? QString()
                               : c.program == Program::First ? kind.stored[0]
                                                             : kind.stored[1];
            auto page = openProgramEditor(kind, *list, id);
            provider<TextProvider>(kind.nameKey)->set(QString::fromLatin1(c.name));
            kind.complete();
            const qint64 tick = list->reload()->get();
            const size_t from = live.fixture.fake.receivedFrames().size();
            ASSERT_TRUE(runTask(c.remove ? page->removeTask() : page->saveTask()));
            EXPECT_EQ(live.framesOf(kind.command, from).size(), c.sent);
            // A deletion asks first.
            ASSERT_EQ(ui.dialogs.size(), c.remove ? 2u : 1u);
            EXPECT_EQ(ui.dialogs.back().text, ksys().getWord(c.word));
            EXPECT_FALSE(UiHost::instance().waitingVisible());
            // The list reads the programs again at the next login, not while the link is down.
            EXPECT_EQ(list->reload()->get(), tick);
            if (c.closes) {
                EXPECT_EQ(Navigator::instance().currentRoute(), kind.listRoute);
                EXPECT_EQ(sortedKeys(), keys);
                continue;
            }
            EXPECT_EQ(Navigator::instance().currentRoute(), kind.editorRoute);
            EXPECT_EQ(provider<TextProvider>(kind.nameKey)->get(), c.name);

            // Back: the page's keys go and nothing more is sent.
            page->back();
            EXPECT_EQ(Navigator::instance().currentRoute(), kind.listRoute);
            EXPECT_EQ(sortedKeys(), keys);
            EXPECT_EQ(live.framesOf(kind.command, from).size(), c.sent);
        }
}

// Once its deletion is answered the editor is leaving: a save that still reaches it (a tap while
// the page slides away) asks nothing and sends nothing for the deleted program.
TEST(ProgramEditors, NothingIsSavedOnceTheDeletionAnswered)
{
    ScriptedUiHost ui;
    ui.answer = true; // the delete confirmation
    for (const ProgramEditorKind& kind : programEditors()) {
        SCOPED_TRACE(kind.name);
        LiveSystem live;
        ASSERT_TRUE(live.loggedIn);
        const auto list = kind.makeList();
        ASSERT_TRUE(waitUntil([&] { return list->listState() == "loaded"; }));
        auto page = openProgramEditor(kind, *list, kind.stored[0]);
        kind.complete();
        const size_t from = live.fixture.fake.receivedFrames().size();
        ASSERT_TRUE(runTask(page->removeTask()));
        ASSERT_EQ(live.framesOf(kind.command, from).size(), 1u);
        EXPECT_EQ(Navigator::instance().currentRoute(), kind.listRoute);
        ui.dialogs.clear();
        ASSERT_TRUE(runTask(page->saveTask()));
        EXPECT_EQ(live.framesOf(kind.command, from).size(), 1u);
        EXPECT_TRUE(ui.dialogs.empty());
    }
}
