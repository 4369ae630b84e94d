// Schedules, interlock programs, changeover groups and group editing. Gates in order: function
// key, the operation's own class test, the name rule, then the request routine's class check.
#include "api_impl.h"
#include "operation_shapes.h"

namespace kestil {

namespace {

// Json holds its strings as UTF-8 std::string, which toStdString produces. A null QString becomes
// an empty string, so a field built through here is never JSON null.
std::string str(const QString& text)
{
    return text.toStdString();
}

// Nests the sub-command and its argument in an inner list: deleting schedule "7" gives
// ["schedule", ["delete_program", "7"]]. The argument is taken by value and moved in, so a caller
// that moves its record here must not read it again.
Json request(const char* command, const char* sub, Json argument)
{
    return Json::array({command, Json::array({sub, std::move(argument)})});
}

// With no argument the inner list has one element, as in ["schedule", ["get_program"]]. No null is
// put in the argument's place.
Json request(const char* command, const char* sub)
{
    return Json::array({command, Json::array({sub})});
}

// {id: value}
Json keyed(const QString& id, Json value)
{
    // The id becomes the only key and is not repeated inside the value: id "7" with {"enable":
    // true} gives {"7": {"enable": true}}.
    Json map = Json::object();
    map[str(id)] = std::move(value);
    return map;
}

// Shared by add and modify, so both send the same ten fields. The JSON arguments are copied into
// the record, so the references need only last for the call. Name and mode have the same type, as
// do points, target and weight: swapping two of them still compiles and sends the wrong fields.
Json changeoverRecord(bool enable, const QString& name, const QString& mode, const Json& points,
                      const Json& target, bool heatOverride, const Json& weight)
{
    // The controller's guard time and differentials are fixed: sent again on every change.
    return Json{{"enable", enable},
                {"name", str(name)},
                {"guard_timer", 15},
                {"points", points},
                {"mode", str(mode)},
                {"target", target},
                {"heat_override", heatOverride},
                {"diff", 0.75},
                {"hodiff", 2},
                {"weight", weight}};
}

// Used by addGroup and modifyGroup, so a change of fields reaches both. The group's id is not part
// of the record; modifyGroup sends it beside this one.
Json groupRecord(const QString& name, const QString& icon, const Json& mp, const QString& tempTarg,
                 const QString& valueTarg)
{
    return Json{{"name", str(name)},
                {"icon", str(icon)},
                {"mp", mp},
                {"temp_targ", str(tempTarg)},
                {"value_targ", str(valueTarg)}};
}

// These keys are for isAvailable only. The commands in the frames are spelled out separately, so
// changing a key here does not change what is sent.
const QString kSchedule = QStringLiteral("schedule");
const QString kInterlock = QStringLiteral("interlock");
// The function key has an underscore, but the command sent to the controller is "changeover". The
// two must not be merged into one constant.
const QString kChangeOver = QStringLiteral("change_over");

} // namespace

// ---- Schedules

QCoro::Task<Json> ApiImpl::getScheduleSettings()
{
    // A closed gate ends the coroutine before a frame is built, and the caller gets an empty
    // object. The reading and adding operations that return Json refuse this way; those returning
    // bool give false.
    if (!isAvailable(kSchedule))
        co_return Json::object();
    Json frame = request("schedule", "get_program");
    co_return co_await _requestFuncData(std::move(frame), true);
}

QCoro::Task<Json> ApiImpl::addScheduleProgram(QString name, Json target, Json action)
{
    // The tests short-circuit: the name is looked at only when the function is available.
    if (!isAvailable(kSchedule) || !nameRuleHolds(name))
        co_return Json::object();
    // The record goes out with exec false and the caller has no say in it. Target and action are
    // the coroutine's own copies, so they can be moved into the record.
    Json program{{"name", str(name)},
                 {"exec", false},
                 {"target", std::move(target)},
                 {"action", std::move(action)}};
    Json frame = request("schedule", "add_program", std::move(program));
    co_return co_await _requestFuncData(std::move(frame), true);
}

QCoro::Task<bool> ApiImpl::modifyScheduleProgram(QString id, QString name, bool exec, Json target,
                                                 Json action)
{
    if (!isAvailable(kSchedule) || !nameRuleHolds(name))
        co_return false;
    // The record is sent whole, exec included. A caller that only renames a program must still
    // pass its present exec, target and action, or the new values go out with the name.
    Json program{{"name", str(name)},
                 {"exec", exec},
                 {"target", std::move(target)},
                 {"action", std::move(action)}};
    Json frame = request("schedule", "modify_program", keyed(id, std::move(program)));
    co_return co_await _sendFuncCommand(std::move(frame), true);
}

QCoro::Task<bool> ApiImpl::deleteScheduleProgram(QString id)
{
    // No name is sent, so only the function key is tested here, as in the other delete and enable
    // operations on programs.
    if (!isAvailable(kSchedule))
        co_return false;
    Json frame = request("schedule", "delete_program", str(id));
    co_return co_await _sendFuncCommand(std::move(frame), true);
}

QCoro::Task<bool> ApiImpl::enableScheduleProgram(QString id, bool enable)
{
    if (!isAvailable(kSchedule))
        co_return false;
    // Sends the flag alone, without name, target or action. The key is "enable" here, while the
    // record in addScheduleProgram and modifyScheduleProgram calls its flag "exec".
    Json frame = request("schedule", "enable", keyed(id, Json{{"enable", enable}}));
    co_return co_await _sendFuncCommand(std::move(frame), true);
}

QCoro::Task<Json> ApiImpl::addActions(Json action)
{
    if (!isAvailable(kSchedule))
        co_return Json::object();
    // Actions travel as patterns, and the name is the constant "action". With no name from the
    // caller there is nothing for nameRuleHolds to test.
    Json frame =
        request("schedule", "add_pattern", Json{{"name", "action"}, {"action", std::move(action)}});
    co_return co_await _requestFuncData(std::move(frame), true);
}

QCoro::Task<bool> ApiImpl::modifyActions(QString id, Json action)
{
    if (!isAvailable(kSchedule))
        co_return false;
    // The same fixed name goes with the new action, keyed by the pattern's id: {"7": {"name":
    // "action", "action": ...}}.
    Json frame = request("schedule", "modify_pattern",
                         keyed(id, Json{{"name", "action"}, {"action", std::move(action)}}));
    co_return co_await _sendFuncCommand(std::move(frame), true);
}

QCoro::Task<bool> ApiImpl::deleteActions(QString id)
{
    if (!isAvailable(kSchedule))
        co_return false;
    Json frame = request("schedule", "delete_pattern", str(id));
    co_return co_await _sendFuncCommand(std::move(frame), true);
}

// ---- Interlock programs

QCoro::Task<Json> ApiImpl::getInterlockSettings()
{
    if (!isAvailable(kInterlock))
        co_return Json::object();
    Json frame = request("interlock", "get_program");
    // The reply is kept in the coroutine while it is reshaped, so callers receive the result of
    // interlockProgramsWithActionMaps and not the raw payload. A refusal above returns before this
    // step.
    const Json payload = co_await _requestFuncData(std::move(frame), true);
    co_return interlockProgramsWithActionMaps(payload);
}

QCoro::Task<Json> ApiImpl::addInterlockProgram(QString name, QString execCondition, Json duration,
                                               Json condition, Json action)
{
    if (!isAvailable(kInterlock) || !nameRuleHolds(name))
        co_return Json::object();
    // The action passes through actionMapToList on its way out, the counterpart of the reshaping
    // in getInterlockSettings. Duration and condition are sent as given. As with schedules, a new
    // program carries exec false.
    Json program{{"name", str(name)},
                 {"exec", false},
                 {"exec_condition", str(execCondition)},
                 {"duration", std::move(duration)},
                 {"condition", std::move(condition)},
                 {"action", actionMapToList(action)}};
    Json frame = request("interlock", "add_program", std::move(program));
    co_return co_await _requestFuncData(std::move(frame), true);
}

QCoro::Task<bool> ApiImpl::modifyInterlockProgram(QString id, QString name, bool exec,
                                                  QString execCondition, Json duration,
                                                  Json condition, Json action)
{
    if (!isAvailable(kInterlock) || !nameRuleHolds(name))
        co_return false;
    // Needs the same action conversion as addInterlockProgram; without it the two would send
    // different shapes for one field. Here exec comes from the caller.
    Json program{{"name", str(name)},
                 {"exec", exec},
                 {"exec_condition", str(execCondition)},
                 {"duration", std::move(duration)},
                 {"condition", std::move(condition)},
                 {"action", actionMapToList(action)}};
    Json frame = request("interlock", "modify_program", keyed(id, std::move(program)));
    co_return co_await _sendFuncCommand(std::move(frame), true);
}

QCoro::Task<bool> ApiImpl::deleteInterlockProgram(QString id)
{
    if (!isAvailable(kInterlock))
        co_return false;
    Json frame = request("interlock", "delete_program", str(id));
    co_return co_await _sendFuncCommand(std::move(frame), true);
}

QCoro::Task<bool> ApiImpl::enableInterlockProgram(QString id, bool enable)
{
    if (!isAvailable(kInterlock))
        co_return false;
    Json frame = request("interlock", "enable", keyed(id, Json{{"enable", enable}}));
    co_return co_await _sendFuncCommand(std::move(frame), true);
}

// ---- Changeover groups

QCoro::Task<Json> ApiImpl::getChangeOverSettings()
{
    if (!isAvailable(kChangeOver))
        co_return Json::object();
    // Changeover uses sub-commands of its own: get_groups, add, modify and delete, without the
    // _program ending of schedules and interlocks.
    Json frame = request("changeover", "get_groups");
    co_return co_await _requestFuncData(std::move(frame), true);
}

QCoro::Task<Json> ApiImpl::addChangeOverProgram(QString name, QString mode, Json points,
                                                Json target, bool heatOverride, Json weight)
{
    if (!isAvailable(kChangeOver) || !nameRuleHolds(name))
        co_return Json::object();
    // The leading false is the enable flag, so a new group is sent disabled whatever the caller
    // passes.
    Json frame = request("changeover", "add",
                         changeoverRecord(false, name, mode, points, target, heatOverride, weight));
    co_return co_await _requestFuncData(std::move(frame), true);
}

QCoro::Task<bool> ApiImpl::modifyChangeOverProgram(QString id, QString name, bool enable,
                                                   QString mode, Json points, Json target,
                                                   bool heatOverride, Json weight)
{
    if (!isAvailable(kChangeOver) || !nameRuleHolds(name))
        co_return false;
    // Enable comes first in the helper but after the name in this method's parameters.
    Json record = changeoverRecord(enable, name, mode, points, target, heatOverride, weight);
    Json frame = request("changeover", "modify", keyed(id, std::move(record)));
    co_return co_await _sendFuncCommand(std::move(frame), true);
}

QCoro::Task<bool> ApiImpl::deleteChangeOverProgram(QString id)
{
    if (!isAvailable(kChangeOver))
        co_return false;
    Json frame = request("changeover", "delete", str(id));
    co_return co_await _sendFuncCommand(std::move(frame), true);
}

QCoro::Task<bool> ApiImpl::enableChangeOverProgram(QString id, bool enable)
{
    if (!isAvailable(kChangeOver))
        co_return false;
    // Unlike schedules and interlocks, the flag has the same key, "enable", in this message and in
    // the full record.
    Json frame = request("changeover", "enable", keyed(id, Json{{"enable", enable}}));
    co_return co_await _sendFuncCommand(std::move(frame), true);
}

// ---- Group editing

QCoro::Task<bool> ApiImpl::addGroup(QString name, QString icon, Json mp, QString tempTarg,
                                    QString valueTarg)
{
    // Group editing is tied to the account class and asks for no function key. It returns a bool,
    // so unlike the other add operations it hands no reply data to the caller.
    if (accountClass() != QLatin1String("Admin") || !nameRuleHolds(name))
        co_return false;
    Json frame = request("group", "add", groupRecord(name, icon, mp, tempTarg, valueTarg));
    co_return co_await _sendFuncCommand(std::move(frame), true);
}

QCoro::Task<bool> ApiImpl::modifyGroup(QString id, QString name, QString icon, Json mp,
                                       QString tempTarg, QString valueTarg)
{
    if (accountClass() != QLatin1String("Admin") || !nameRuleHolds(name))
        co_return false;
    // The id and the record travel as a two-element list, not as a map keyed by the id.
    Json argument = Json::array({str(id), groupRecord(name, icon, mp, tempTarg, valueTarg)});
    Json frame = request("group", "modify", std::move(argument));
    co_return co_await _sendFuncCommand(std::move(frame), true);
}

QCoro::Task<bool> ApiImpl::deleteGroup(QString id)
{
    // The class test stands alone because a deletion carries no name.
    if (accountClass() != QLatin1String("Admin"))
        co_return false;
    // The id goes as a bare string, giving ["group", ["delete", "7"]], where modifyGroup wraps it
    // in a list with the record.
    Json frame = request("group", "delete", str(id));
    co_return co_await _sendFuncCommand(std::move(frame), true);
}

} // namespace kestil
