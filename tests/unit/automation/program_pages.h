#pragma once
// What the tests of the program lists and editors (changeovers, schedules, interlocks) share.

#include "KestilLib/global_access.h"
#include "KestilWidget/automation/changeover_page_model.h"
#include "KestilWidget/automation/edit_changeover_page_model.h"
#include "KestilWidget/automation/edit_interlock_page_model.h"
#include "KestilWidget/automation/interlock_page_model.h"
#include "KestilWidget/shell/navigator.h"
#include "tests/support/run_task.h"
#include "tests/unit/shell/shell_env.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kestil::test {

// A provider the page registered, by its key.
template <typename P> P* provider(const QString& key)
{
    return ksys().getProviderAs<P>(key);
}

// A program list page over the fake's programs, once its first load is done.
template <typename List> std::unique_ptr<List> loadedList()
{
    auto list = std::make_unique<List>();
    EXPECT_TRUE(waitUntil([&] { return list->listState() == "loaded"; }));
    return list;
}

// An editor that saves or deletes one program whole (a ProgramEditorPage), with its list.
struct ProgramEditorKind
{
    const char* name;
    // The command word of its requests and their subcommands.
    std::string command;
    std::string add;
    std::string modify;
    std::string remove;
    QString listRoute;
    QString editorRoute;
    // Two stored programs of the fake's.
    QStringList stored;
    // The key of the program's name.
    QString nameKey;
    std::function<std::unique_ptr<ProgramListPage>()> makeList;
    // The editor over the list's answer and tick, of program `id` (empty: a new one).
    std::function<std::unique_ptr<ProgramEditorPage>(ProgramListPage& list, const QString& id)>
        makeEditor;
    // What a new program needs besides its name to be sent.
    std::function<void()> complete;
};

inline const std::vector<ProgramEditorKind>& programEditors()
{
    static const std::vector<ProgramEditorKind> kinds{
        {"changeover",
         "changeover",
         "add",
         "modify",
         "delete",
         QStringLiteral("ChangeoverPage"),
         QStringLiteral("EditChangeoverPage"),
         {QStringLiteral("cog001"), QStringLiteral("cog002")},
         QStringLiteral("name_provider"),
         [] { return std::make_unique<ChangeoverPageModel>(); },
         [](ProgramListPage& list, const QString& id) {
             auto page = std::make_unique<EditChangeoverPageModel>();
             page->setGroups(list.held());
             page->setGroupId(id);
             return std::unique_ptr<ProgramEditorPage>(std::move(page));
         },
         [] { provider<ListProvider>(QStringLiteral("selected_dev_provider"))->set({0}); }},
        {"interlock",
         "interlock",
         "add_program",
         "modify_program",
         "delete_program",
         QStringLiteral("InterlockPage"),
         QStringLiteral("EditInterlockPage"),
         {QStringLiteral("ilk001"), QStringLiteral("ilk002")},
         QStringLiteral("prog_name"),
         [] { return std::make_unique<InterlockPageModel>(); },
         [](ProgramListPage& list, const QString& id) {
             auto page = std::make_unique<EditInterlockPageModel>();
             page->setPrograms(list.held());
             page->setProgramId(id);
             return std::unique_ptr<ProgramEditorPage>(std::move(page));
         },
         [] {}},
    };
    return kinds;
}

// The editor as its list opens it: on the navigation stack above the list, over the list's
// very answer and tick.
inline std::unique_ptr<ProgramEditorPage>
openProgramEditor(const ProgramEditorKind& kind, ProgramListPage& list, const QString& id = {})
{
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    Navigator::instance().push(kind.listRoute);
    Navigator::instance().push(kind.editorRoute);
    auto page = kind.makeEditor(list, id);
    attachToTop(page.get());
    page->setReloadTick(list.reload());
    page->setup();
    return page;
}

} // namespace kestil::test
