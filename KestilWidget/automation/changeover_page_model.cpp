/*
 * Describes changeover groups to ProgramListPage as a ProgramKind: how to read them, switch one on
 * or off and open its editor; the page adds nothing else of its own.
 */
#include "KestilWidget/automation/changeover_page_model.h"

#include "KestilLib/kestil_controller.h"

namespace kestil {

namespace {

ProgramKind changeoverKind()
{
    ProgramKind kind;
    kind.command = QStringLiteral("changeover");
    // The callbacks capture nothing and get the controller as an argument, so they stay valid
    // after this function returns.
    kind.read = [](KestilController& controller) { return controller.getChangeoverPrograms(); };
    kind.enableField = "enable";
    kind.enable = [](KestilController& controller, QString id, bool on) {
        return controller.enableChangeoverProgram(std::move(id), on);
    };
    kind.editor = [](SharedJson* groups, StateProvider* tick, const QString& id) {
        return Routes::editChangeover(groups, tick, id);
    };
    return kind;
}

} // namespace

ChangeoverPageModel::ChangeoverPageModel(QQuickItem* parent)
    : ProgramListPage(QStringLiteral("change_over"), changeoverKind(), parent)
{}

} // namespace kestil
