// Gates in order: function key, the operation's own class test, the name rule, then the request
// routine's class check.
#include "KestilLib/program_operations.h"

#include "KestilLib/api_impl.h"
#include "KestilLib/operation_shapes.h"

namespace kestil {

namespace {

// {id: value}
Json keyed(const QString& id, Json value)
{
    // With id "7" and value {"enable":true} this gives {"7":{"enable":true}}, the shape in which
    // the modify and enable commands name their target.
    Json map = Json::object();
    map[str(id)] = std::move(value);
    return map;
}

// `held`: the group as the controller holds it (empty for a new group). The guard time and the
// differentials, which no page edits, are the fixed ones for a new group and what the group held
// for a change, as is every member that this record does not set.
Json changeoverRecord(bool enable, const QString& name, const QString& mode, const Json& points,
                      const Json& target, bool heatOverride, const Json& weight,
                      const Json& held = Json::object())
{
    // Only a JSON number is taken over from the held group; a missing member, a null or a text
    // falls back to the fixed value. A held guard_timer of 30 stays 30, while an empty group gets
    // 15.
    const auto heldNumber = [&held](const char* key, Json fixed) {
        const Json& value = json::field(held, key);
        return value.is_number() ? value : fixed;
    };
    Json record{{"enable", enable},
                {"name", str(name)},
                {"guard_timer", heldNumber("guard_timer", 15)},
                {"points", points},
                {"mode", str(mode)},
                {"target", target},
                {"heat_override", heatOverride},
                {"diff", heldNumber("diff", 0.75)},
                {"hodiff", heldNumber("hodiff", 2)},
                {"weight", weight}};
    // This comes last, when the record has all the members it sets itself, so that the held group
    // only adds the others.
    return withHeld(std::move(record), held, {heldActionPairs});
}

// These keys are for isAvailable() only. The frames spell their function out again, and for
// changeover the two differ: "change_over" is asked for here, "changeover" is sent.
const QString kSchedule = QStringLiteral("schedule");
const QString kInterlock = QStringLiteral("interlock");
const QString kChangeOver = QStringLiteral("change_over");

} // namespace

// ---- Schedules

QCoro::Task<std::optional<Json>> ProgramOperations::getScheduleSettings()
{
    // An empty map means that the function is not offered, which callers can tell from the nullopt
    // of a failed request.
    if (!_api.isAvailable(kSchedule))
        co_return Json::object();
    Json frame = request("schedule", "get_program");
    co_return co_await _api.requestFuncMap(std::move(frame), true);
}

// Parameters are taken by value because a coroutine keeps its own copies in its frame; a reference
// to a caller's temporary could dangle once the task is suspended.
QCoro::Task<Json> ProgramOperations::addScheduleProgram(QString name, Json target, Json action)
{
    // Either failed test ends the call before a frame is built, and both give the same empty map,
    // so the result does not say which one failed.
    if (!_api.isAvailable(kSchedule) || !nameRuleHolds(name))
        co_return Json::object();
    // A new program goes out with exec false, whatever the page shows; modifyScheduleProgram() can
    // send true later.
    Json program{{"name", str(name)},
                 {"exec", false},
                 {"target", std::move(target)},
                 {"action", std::move(action)}};
    Json frame = request("schedule", "add_program", std::move(program));
    co_return co_await _api._requestFuncData(std::move(frame), true);
}

QCoro::Task<bool> ProgramOperations::modifyScheduleProgram(QString id, QString name, bool exec,
                                                           Json target, Json action, Json held)
{
    // The name is tested even when only other members change, so a program whose present name
    // breaks the rule cannot be modified here. Enabling and deleting do not look at the name.
    if (!_api.isAvailable(kSchedule) || !nameRuleHolds(name))
        co_return false;
    Json program{{"name", str(name)},
                 {"exec", exec},
                 {"target", std::move(target)},
                 {"action", std::move(action)}};
    // The members set above win and held fills in the rest. Without held, only these four members
    // go out.
    Json frame = request("schedule", "modify_program",
                         keyed(id, withHeld(std::move(program), held, {heldActionPairs})));
    co_return co_await _api._sendFuncCommand(std::move(frame), true);
}

QCoro::Task<bool> ProgramOperations::deleteScheduleProgram(QString id)
{
    if (!_api.isAvailable(kSchedule))
        co_return false;
    // Deleting sends the bare id as text, not a map keyed by it.
    Json frame = request("schedule", "delete_program", str(id));
    co_return co_await _api._sendFuncCommand(std::move(frame), true);
}

QCoro::Task<bool> ProgramOperations::enableScheduleProgram(QString id, bool enable)
{
    if (!_api.isAvailable(kSchedule))
        co_return false;
    // Only the flag travels, so the caller needs no copy of the program: id "3" switched on is
    // sent as {"3":{"enable":true}}.
    Json frame = request("schedule", "enable", keyed(id, Json{{"enable", enable}}));
    co_return co_await _api._sendFuncCommand(std::move(frame), true);
}

QCoro::Task<Json> ProgramOperations::addActions(Json action)
{
    if (!_api.isAvailable(kSchedule))
        co_return Json::object();
    // A pattern has no name parameter and so no name test; it is sent under the fixed name
    // "action".
    Json frame =
        request("schedule", "add_pattern", Json{{"name", "action"}, {"action", std::move(action)}});
    co_return co_await _api._requestFuncData(std::move(frame), true);
}

QCoro::Task<bool> ProgramOperations::modifyActions(QString id, Json action, Json held)
{
    if (!_api.isAvailable(kSchedule))
        co_return false;
    // The app names its patterns "action"; a name given elsewhere stays.
    const Json& name = json::field(held, "name");
    // The name reference may point into held, so held must stay unchanged until the pattern is
    // built. A held name that is not text, such as a number, is replaced by "action".
    Json pattern{{"name", name.is_string() ? name : Json("action")}, {"action", std::move(action)}};
    Json frame = request("schedule", "modify_pattern",
                         keyed(id, withHeld(std::move(pattern), held, {heldActionPairs})));
    co_return co_await _api._sendFuncCommand(std::move(frame), true);
}

QCoro::Task<bool> ProgramOperations::deleteActions(QString id)
{
    if (!_api.isAvailable(kSchedule))
        co_return false;
    Json frame = request("schedule", "delete_pattern", str(id));
    co_return co_await _api._sendFuncCommand(std::move(frame), true);
}

// ---- Interlock programs

QCoro::Task<std::optional<Json>> ProgramOperations::getInterlockSettings()
{
    if (!_api.isAvailable(kInterlock))
        co_return Json::object();
    Json frame = request("interlock", "get_program");
    // The answer is awaited here instead of being returned directly, because its actions still
    // have to be converted.
    const std::optional<Json> payload = co_await _api.requestFuncMap(std::move(frame), true);
    // A failed request must stay nullopt; turning it into an empty map would look like a function
    // that is not offered.
    if (!payload)
        co_return std::nullopt;
    // Pages work with action maps, while the controller uses lists. This conversion and
    // actionMapToList() in the add and modify calls are the two directions, so a change to one
    // needs the other.
    co_return interlockProgramsWithActionMaps(*payload);
}

QCoro::Task<Json> ProgramOperations::addInterlockProgram(QString name, QString execCondition,
                                                         Json duration, Json condition, Json action)
{
    if (!_api.isAvailable(kInterlock) || !nameRuleHolds(name))
        co_return Json::object();
    // As with schedules, a new program is sent with exec false. The action map becomes a list only
    // here, on its way out.
    Json program{{"name", str(name)},
                 {"exec", false},
                 {"exec_condition", str(execCondition)},
                 {"duration", std::move(duration)},
                 {"condition", std::move(condition)},
                 {"action", actionMapToList(action)}};
    Json frame = request("interlock", "add_program", std::move(program));
    co_return co_await _api._requestFuncData(std::move(frame), true);
}

QCoro::Task<bool> ProgramOperations::modifyInterlockProgram(QString id, QString name, bool exec,
                                                            QString execCondition, Json duration,
                                                            Json condition, Json action, Json held)
{
    if (!_api.isAvailable(kInterlock) || !nameRuleHolds(name))
        co_return false;
    Json program{{"name", str(name)},
                 {"exec", exec},
                 {"exec_condition", str(execCondition)},
                 {"duration", std::move(duration)},
                 {"condition", std::move(condition)},
                 {"action", actionMapToList(action)}};
    // The action is already a list when withHeld() merges it, so held must be in the controller's
    // form too, not in the map form that getInterlockSettings() returns.
    Json frame = request("interlock", "modify_program",
                         keyed(id, withHeld(std::move(program), held, {heldActionPairs})));
    co_return co_await _api._sendFuncCommand(std::move(frame), true);
}

QCoro::Task<bool> ProgramOperations::deleteInterlockProgram(QString id)
{
    if (!_api.isAvailable(kInterlock))
        co_return false;
    Json frame = request("interlock", "delete_program", str(id));
    co_return co_await _api._sendFuncCommand(std::move(frame), true);
}

QCoro::Task<bool> ProgramOperations::enableInterlockProgram(QString id, bool enable)
{
    if (!_api.isAvailable(kInterlock))
        co_return false;
    // The flag is sent as "enable", while the add and modify records carry theirs as "exec"; the
    // two names are not interchangeable.
    Json frame = request("interlock", "enable", keyed(id, Json{{"enable", enable}}));
    co_return co_await _api._sendFuncCommand(std::move(frame), true);
}

// ---- Changeover groups

QCoro::Task<std::optional<Json>> ProgramOperations::getChangeOverSettings()
{
    if (!_api.isAvailable(kChangeOver))
        co_return Json::object();
    // The changeover sub-commands have their own names: "get_groups", "add", "modify" and
    // "delete", without the "_program" ending used for schedules and interlocks.
    Json frame = request("changeover", "get_groups");
    co_return co_await _api.requestFuncMap(std::move(frame), true);
}

QCoro::Task<Json> ProgramOperations::addChangeOverProgram(QString name, QString mode, Json points,
                                                          Json target, bool heatOverride,
                                                          Json weight)
{
    if (!_api.isAvailable(kChangeOver) || !nameRuleHolds(name))
        co_return Json::object();
    // No held group is passed, so a new one starts disabled with guard_timer 15, diff 0.75 and
    // hodiff 2.
    Json frame = request("changeover", "add",
                         changeoverRecord(false, name, mode, points, target, heatOverride, weight));
    co_return co_await _api._requestFuncData(std::move(frame), true);
}

QCoro::Task<bool> ProgramOperations::modifyChangeOverProgram(QString id, QString name, bool enable,
                                                             QString mode, Json points, Json target,
                                                             bool heatOverride, Json weight,
                                                             Json held)
{
    if (!_api.isAvailable(kChangeOver) || !nameRuleHolds(name))
        co_return false;
    // Here held serves twice: for the three numbers and for the members the record does not set.
    // With guard_timer 30 and diff 1 held but no hodiff, the record carries 30, 1 and 2.
    Json record = changeoverRecord(enable, name, mode, points, target, heatOverride, weight, held);
    Json frame = request("changeover", "modify", keyed(id, std::move(record)));
    co_return co_await _api._sendFuncCommand(std::move(frame), true);
}

QCoro::Task<bool> ProgramOperations::deleteChangeOverProgram(QString id)
{
    if (!_api.isAvailable(kChangeOver))
        co_return false;
    Json frame = request("changeover", "delete", str(id));
    co_return co_await _api._sendFuncCommand(std::move(frame), true);
}

QCoro::Task<bool> ProgramOperations::enableChangeOverProgram(QString id, bool enable)
{
    if (!_api.isAvailable(kChangeOver))
        co_return false;
    // Sending the flag alone leaves the points, target and weight out of the frame, so stale
    // copies on a page cannot overwrite them.
    Json frame = request("changeover", "enable", keyed(id, Json{{"enable", enable}}));
    co_return co_await _api._sendFuncCommand(std::move(frame), true);
}

} // namespace kestil
