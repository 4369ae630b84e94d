/*
 * Edits the commands of one time in a schedule's pattern. setup() registers the time and the
 * command editor's values as providers of this page; doneTask() and removeTask() write the changed
 * map back to the shared pattern provider, and back() leaves it as it was. Each of these ways out
 * clears the page's providers and then closes the page.
 */
#include "KestilWidget/automation/schedule_action_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

ScheduleActionPageModel::ScheduleActionPageModel(QQuickItem* parent) : KestilScreen(parent) {}

void ScheduleActionPageModel::setTarget(const QString& target)
{
    _target = target;
    Q_EMIT setupChanged();
}

void ScheduleActionPageModel::setTime(const QString& time)
{
    _time = time;
    Q_EMIT setupChanged();
}

void ScheduleActionPageModel::setActions(const QString& actions)
{
    _actions = actions;
    Q_EMIT setupChanged();
}

void ScheduleActionPageModel::componentComplete()
{
    KestilScreen::componentComplete();
    setup();
}

void ScheduleActionPageModel::setup()
{
    // The providers and the editor are made once; a second call would register them again over
    // values already being edited.
    if (_setUp)
        return;
    _setUp = true;
    setTitle(_actions.isEmpty() ? QStringLiteral("add_action") : QStringLiteral("edit_action"));
    _timeProvider = providers().add(keys::sched::time,
                                    new TextProvider(editing() ? _time : QStringLiteral("00:00")));
    // Parsing with exceptions off gives a discarded value for text that is not JSON. That is no
    // object either, so the editor then starts with no commands.
    const Json stored = Json::parse(_actions.toStdString(), nullptr, false);
    _editor = new OperationScreen(_target, stored.is_object() ? stored : Json::object(),
                                  providers(), this);
    KestilController* controller = currentController();
    const auto point = controller ? controller->pointData(_target) : nullptr;
    // A target without a point record, or with a name that is not text, leaves the point name
    // empty.
    const Json name = point && point->is_object() ? json::field(*point, "name") : Json();
    _pointName = name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString();
    Q_EMIT setupChanged();
}

JsonProvider* ScheduleActionPageModel::patternProvider() const
{
    return ksys().getProviderAs<JsonProvider>(keys::sched::pattern);
}

Json ScheduleActionPageModel::workingMap() const
{
    const JsonProvider* pattern = patternProvider();
    // This is a local copy, so the shared pattern changes only when a caller passes the result to
    // set().
    Json working = pattern ? pattern->get() : Json::object();
    if (!working.is_object())
        working = Json::object();
    if (editing())
        working.erase(_time.toStdString());
    return working;
}

void ScheduleActionPageModel::done()
{
    run(doneTask());
}

QCoro::Task<void> ScheduleActionPageModel::doneTask()
{
    if (busy() || asking() || !_setUp)
        co_return;
    // A value that cannot be sent is no command: the page stays with it and says so.
    if (const QString refusal = _editor->refusal(ksys()); !refusal.isEmpty()) {
        // The page may be destroyed while the dialog is open, so the flag is reset only through
        // the guard.
        QPointer<ScheduleActionPageModel> self(this);
        setAsking(true);
        co_await ConfDialog::error(this, refusal);
        if (self)
            setAsking(false);
        co_return;
    }
    // Time and commands are read before _removeProviders() runs, as the page's providers are
    // cleared there.
    const std::string time = _timeProvider->get().toStdString();
    const Json commands = _editor->getActions(ksys());
    Json working = workingMap();
    // An unchanged time lands here too, because workingMap() already took its old entry out;
    // commands removed in the editor therefore do not come back. The other branch is for a time
    // held by another entry: {"a": 1, "b": 2} at 09:00 and an edited {"b": 3} moved there give
    // {"a": 1, "b": 3}.
    if (!working.contains(time) || !working[time].is_object()) {
        working[time] = commands;
    } else {
        // Onto a time that another entry holds: the edited commands win, the others stay.
        for (const auto& [key, value] : commands.items())
            working[time][key] = value;
    }
    if (JsonProvider* pattern = patternProvider())
        pattern->set(working);
    _removeProviders();
    closeOwnPage();
}

void ScheduleActionPageModel::remove()
{
    run(removeTask());
}

QCoro::Task<void> ScheduleActionPageModel::removeTask()
{
    // A new entry is not in the pattern yet, so there is nothing to remove.
    if (!editing() || busy() || asking())
        co_return;
    QCoro::Task<bool> ask = confirmed(ConfDialog::deleteConfirm(this));
    if (!co_await std::move(ask))
        co_return;
    // workingMap() already leaves out the entry being edited, so storing it as it is amounts to
    // the removal.
    if (JsonProvider* pattern = patternProvider())
        pattern->set(workingMap());
    _removeProviders();
    closeOwnPage();
}

void ScheduleActionPageModel::back()
{
    if (busy())
        return;
    // The pattern was not written to, so clearing the page's own providers is enough to drop what
    // was entered.
    _removeProviders();
    closeOwnPage();
}

void ScheduleActionPageModel::_removeProviders()
{
    // "time" and every key the command editor registered.
    providers().clear();
}

} // namespace kestil
