/*
 * Fits the shared program list page to schedules: one ProgramKind carries the controller calls,
 * the key names and the editor route, and the page class adds nothing beyond passing it to its
 * base.
 */
#include "KestilWidget/automation/schedule_page_model.h"

#include "KestilLib/kestil_controller.h"

namespace kestil {

namespace {

ProgramKind scheduleKind()
{
    ProgramKind kind;
    kind.command = QStringLiteral("schedule");
    kind.read = [](KestilController& controller) { return controller.getScheduleSettings(); };
    kind.recordsKey = "program";
    kind.enableField = "exec";
    kind.enable = [](KestilController& controller, QString id, bool on) {
        return controller.enableScheduleProgram(std::move(id), on);
    };
    // The editor receives the list's own settings object instead of an id alone.
    kind.editor = [](SharedJson* settings, StateProvider* tick, const QString& id) {
        return Routes::editSchedule(settings, tick, id);
    };
    return kind;
}

} // namespace

SchedulePageModel::SchedulePageModel(QQuickItem* parent)
    : ProgramListPage(QStringLiteral("schedule"), scheduleKind(), parent)
{}

} // namespace kestil
