/*
 * Supplies the shared program list page with what is particular to interlock programs: the read
 * and enable calls, the record key, the enable field and the editor route.
 */
#include "KestilWidget/automation/interlock_page_model.h"

#include "KestilLib/kestil_controller.h"

namespace kestil {

namespace {

ProgramKind interlockKind()
{
    ProgramKind kind;
    kind.command = QStringLiteral("interlock");
    // The callbacks capture nothing and receive the controller as an argument, so the kind holds
    // no controller of its own.
    kind.read = [](KestilController& controller) { return controller.getInterlockProgram(); };
    kind.recordsKey = "program";
    kind.enableField = "exec";
    kind.enable = [](KestilController& controller, QString id, bool on) {
        return controller.enableInterlockProgram(std::move(id), on);
    };
    kind.editor = [](SharedJson* programs, StateProvider* tick, const QString& id) {
        return Routes::editInterlock(programs, tick, id);
    };
    return kind;
}

} // namespace

InterlockPageModel::InterlockPageModel(QQuickItem* parent)
    : ProgramListPage(QStringLiteral("interlock"), interlockKind(), parent)
{}

} // namespace kestil
