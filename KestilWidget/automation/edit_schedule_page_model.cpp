/*
 * Edits one weekly schedule, which the controller stores in two records: a pattern with commands
 * by time of day, and a program that names the pattern, its days and its targets. setup reads both
 * from the shared settings into providers, and rebuild redraws the cards when the target or the
 * pattern changes. Saving stores the pattern first and the program second, because the program
 * needs the pattern's id; deleting goes the other way round. The outcome of a save travels in
 * _saveWord, which is empty on success. What the page cannot show is held aside and merged back
 * when saving.
 */
#include "KestilWidget/automation/edit_schedule_page_model.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/json_variant.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/operation_shapes.h"
#include "KestilLib/request_channel.h"
#include "KestilWidget/automation/shared_json.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

#include <algorithm>

namespace kestil {

namespace {

// Serves both as the key of the first choice and as the target provider's value for no target, so
// hasTarget compares with it.
const QString kNone = QStringLiteral("none");

using json::field;
using json::text;

// The pattern's entries ordered by their "HH:MM" text.
Json byTime(const Json& pattern)
{
    if (!pattern.is_object())
        return Json::object();
    // Sorting the texts gives the order of the day because the hours have two digits: "07:30"
    // comes before "18:05", while "7:30" would come after it.
    std::vector<std::string> times;
    for (const auto& [time, commands] : pattern.items())
        times.push_back(time);
    std::sort(times.begin(), times.end());
    // Json keeps its members in the order they were added, so filling a fresh object from the
    // sorted times is what orders it.
    Json sorted = Json::object();
    for (const std::string& time : times)
        sorted[time] = pattern[time];
    return sorted;
}

// A heading among the choices, not a target. Its "title" is a text, and keepsUnshown recognises a
// heading by that.
Json header(const char* word)
{
    return {{"wordkey", word}, {"title", "true"}};
}

} // namespace

// The card list belongs to the page and exists from the start; its contents come with the first
// rebuild.
EditSchedulePageModel::EditSchedulePageModel(QQuickItem* parent)
    : KestilScreen(parent), _cards(new ScheduleActionList(this))
{}

// An object that is no SharedJson leaves the settings null. The page then finds no record or
// pattern, just as with an empty answer.
void EditSchedulePageModel::setSettings(QObject* settings)
{
    _settingsHolder = settings;
    // The map itself, kept even if the list takes a newer answer while this page is open.
    auto* held = qobject_cast<SharedJson*>(settings);
    _settings = held ? held->json() : nullptr;
    Q_EMIT setupChanged();
}

// The list's reload counter. leave raises it after a successful save or deletion; the page itself
// does not read it.
void EditSchedulePageModel::setReloadTick(StateProvider* tick)
{
    _tick = tick;
    Q_EMIT setupChanged();
}

void EditSchedulePageModel::setProgramId(const QString& id)
{
    _programId = id;
    Q_EMIT setupChanged();
}

// QML has assigned the initial properties by now, so setup sees the settings and the program id
// together.
void EditSchedulePageModel::componentComplete()
{
    KestilScreen::componentComplete();
    setup();
}

// Gives a reference into the settings, or to a static empty object when the program is new or not
// found. The settings pointer held by the page keeps the found record alive.
const Json& EditSchedulePageModel::programRecord() const
{
    static const Json none = Json::object();
    if (!editing() || !_settings || !_settings->is_object())
        return none;
    const auto programs = _settings->find("program");
    if (programs == _settings->end() || !programs->is_object())
        return none;
    const auto found = programs->find(_programId.toStdString());
    return found != programs->end() && found->is_object() ? *found : none;
}

// Keyed by scene id, in the form setup merges into the choices. A scene without data still gets an
// entry, with an empty name.
Json EditSchedulePageModel::_createSceneMap() const
{
    Json scenes = Json::object();
    KestilController* controller = currentController();
    if (!controller)
        return scenes;
    for (const QString& id : controller->sceneIdList()) {
        const auto scene = controller->sceneData(id);
        const Json record = scene ? *scene : Json::object();
        scenes[id.toStdString()] = {
            {"text", text(field(record, "name")).toStdString()},
            {"icon", KestilIcons::sceneIcon(text(field(record, "icon"))).toStdString()}};
    }
    return scenes;
}

// Runs once. The choices have to be complete before the starting target is picked, and the target
// before its provider is made; the connections come after that, so the first rebuild is called by
// hand.
void EditSchedulePageModel::setup()
{
    if (_setUp)
        return;
    _setUp = true;
    setTitle(editing() ? QStringLiteral("edit_sched") : QStringLiteral("add_sched"));

    const Json& record = programRecord();
    const Json action = field(record, "action");
    // The page edits the first entry of the action map, whose key is the pattern's id. With
    // entries "p1" and "p2" it edits "p1", and "p2" goes to _otherEntries to be sent back as it
    // is.
    _patternId = action.is_object() && !action.empty()
                     ? QString::fromStdString(action.begin().key())
                     : QString();
    _scheduleName = text(field(record, "name"));
    QVariantList days;
    if (!editing()) {
        // A new schedule starts with all seven days chosen. An existing program without a pattern
        // entry starts with none.
        days = {0, 1, 2, 3, 4, 5, 6};
    } else if (!_patternId.isEmpty()) {
        const Json stored = field(action.begin().value(), "exec_dow");
        // Entries that are no integers are not shown. They are lost only if the days are changed,
        // since actionToSend returns the stored list when they are not.
        if (stored.is_array())
            for (const Json& day : stored)
                if (day.is_number_integer())
                    days << day.get<int>();
    }
    if (!_patternId.isEmpty()) {
        _heldEntry = action.begin().value().is_object() ? action.begin().value() : Json::object();
        for (auto entry = std::next(action.begin()); entry != action.end(); ++entry)
            _otherEntries[entry.key()] = entry.value();
    }
    // Kept for actionToSend, which compares it with the provider to see whether the days were
    // changed.
    _initialDays = days;
    const Json& targets = field(record, "target");
    _heldTargets = targets.is_array() ? targets : Json::array();
    Json pattern = Json::object();
    if (!_patternId.isEmpty() && _settings) {
        // The times are not in the program: its action entry gives the pattern's id, and the
        // commands are found under that id in the settings. A missing pattern leaves the page with
        // no times.
        const Json patterns = field(*_settings, "pattern");
        const Json stored = field(field(patterns, _patternId.toUtf8().constData()), "action");
        if (stored.is_object())
            pattern = stored;
    }

    _choices = Json::object();
    // The order of insertion is the order shown: "none", then the points under their heading, then
    // the scenes under theirs. A heading is added only when its section has entries.
    _choices[kNone.toStdString()] = {{"wordkey", "none"}};
    // Schedules drive no lock.
    const QSet<QString> types{
        QStringLiteral("Switch"),  QStringLiteral("Level"),  QStringLiteral("LevelSw"),
        QStringLiteral("Ac"),      QStringLiteral("Hrv"),    QStringLiteral("Rgbw"),
        QStringLiteral("Shutter"), QStringLiteral("Dehumi"), QStringLiteral("Apu")};
    const Json devices = createDeviceMap(types);
    if (!devices.empty()) {
        _choices["dev"] = header("dev");
        _choices.update(devices);
    }
    const Json scenes = _createSceneMap();
    if (!scenes.empty()) {
        _choices["scene"] = header("scene");
        _choices.update(scenes);
    }
    // The target shown: the program's first that the page offers, else its first (a point the
    // app does not hold, kept as it is).
    QString target = kNone;
    // With the targets "x" and "y" where only "y" is offered, "y" is shown although "x" comes
    // first. The loop below applies when none of them is offered, and then takes the first text
    // that is not empty.
    for (const Json& held : _heldTargets)
        if (held.is_string() && (devices.contains(held.get<std::string>()) ||
                                 scenes.contains(held.get<std::string>()))) {
            target = text(held);
            break;
        }
    if (target == kNone)
        for (const Json& held : _heldTargets)
            if (held.is_string() && !text(held).isEmpty()) {
                target = text(held);
                break;
            }
    // targetsToSend needs the starting target to know which held entry a new choice replaces.
    _initialTarget = target;

    _name = providers().add(keys::name_provider, new TextProvider(_scheduleName));
    _dow = providers().add(keys::sched::dow_provider, new ListProvider(days));
    _dev = providers().add(keys::sched::dev_provider, new TextProvider(target));
    _pattern = providers().add(keys::sched::pattern, new JsonProvider(pattern));
    // The cards depend on the target and the pattern. The name and the days do not affect them and
    // are read when saving.
    connect(_dev, &StateProvider::valueChanged, this, &EditSchedulePageModel::rebuild);
    connect(_pattern, &StateProvider::valueChanged, this, &EditSchedulePageModel::rebuild);
    rebuild();
    Q_EMIT setupChanged();
}

// Refreshes the sorted pattern as well as the cards. The sorted copy is what storeSteps sends, so
// it has to be renewed on a pattern change even when no target is chosen.
void EditSchedulePageModel::rebuild()
{
    _schedulePattern = byTime(_pattern ? _pattern->get() : Json::object());
    Json point = Json::object();
    // With no target the controller is not asked. A target without a point record leaves this
    // object empty, and the cards are then made without the point's details.
    if (KestilController* controller = hasTarget() ? currentController() : nullptr)
        if (const auto record = controller->pointData(_dev->get()); record && record->is_object())
            point = *record;
    // With no target the times stay in the pattern, unseen.
    _cards->setPattern(hasTarget() ? _schedulePattern : Json::object(), point,
                       ActionLineContext::current());
    Q_EMIT targetChanged();
}

QVariantMap EditSchedulePageModel::targetChoices() const
{
    return jsonToVariantMap(_choices);
}

// The choices reach QML as a QVariantMap, which sorts by key and loses the headings' places. This
// list gives the intended order separately.
QStringList EditSchedulePageModel::targetOrder() const
{
    QStringList order;
    for (const auto& [key, item] : _choices.items())
        order << QString::fromStdString(key);
    return order;
}

// Also false before setup and after the providers are cleared, so callers may read _dev once this
// has answered true.
bool EditSchedulePageModel::hasTarget() const
{
    return _dev && !_dev->get().isEmpty() && _dev->get() != kNone;
}

// Expects a chosen target; its callers check hasTarget first. An unchanged choice returns the held
// list as it is, and a program that started without a target gets a list of one.
Json EditSchedulePageModel::targetsToSend() const
{
    const QString target = _dev ? _dev->get() : kNone;
    if (target == _initialTarget && !_heldTargets.empty())
        return _heldTargets;
    if (_initialTarget == kNone)
        return Json::array({target.toStdString()});
    Json targets = Json::array();
    bool placed = false;
    // The new target takes the place of the old one and appears once. From "a", "b", "c" with "a"
    // shown, choosing "d" gives "d", "b", "c"; choosing "c" gives "c", "b", as the later "c" is
    // dropped.
    for (const Json& held : _heldTargets) {
        if (held != Json(_initialTarget.toStdString()) && held != Json(target.toStdString())) {
            targets.push_back(held);
        } else if (!placed) {
            targets.push_back(target.toStdString());
            placed = true;
        }
    }
    return targets;
}

// Tests from the stored data towards the choice: further patterns and calendar days, then unknown
// members, then the targets. It uses targetsToSend, so the answer follows the target now chosen.
bool EditSchedulePageModel::keepsUnshown() const
{
    if (!_otherEntries.empty() || !json::array(_heldEntry, "exec_cal").empty())
        return true;
    // Members the program or its pattern hold beyond what the page edits.
    const Json pattern = _settings && !_patternId.isEmpty()
                             ? field(field(*_settings, "pattern"), _patternId.toStdString().c_str())
                             : Json();
    if (holdsOtherMembers(programRecord(), {"name", "exec", "target", "action"}) ||
        holdsOtherMembers(pattern, {"name", "action"}) ||
        holdsOtherMembers(_heldEntry, {"exec_dow", "exec_cal"}))
        return true;
    // Without a target there is no list to compare, and the target checks below would read an
    // unset choice.
    if (!hasTarget())
        return false;
    const std::string shown = _dev->get().toStdString();
    const auto choice = _choices.find(shown);
    // A heading's key is in the choices too, but it does not count as an offered target.
    const bool offered = choice != _choices.end() && !field(*choice, "title").is_string();
    for (const Json& target : targetsToSend())
        if (target != Json(shown) || !offered)
            return true;
    return false;
}

// Puts the edited entry under the current _patternId. storeSteps therefore calls it after the
// pattern is stored, when that id is settled.
Json EditSchedulePageModel::actionToSend(const Json& days) const
{
    Json entry = _heldEntry;
    // Untouched days go back as the program held them.
    const Json& heldDays = field(_heldEntry, "exec_dow");
    // A stored list with an entry the page could not show goes back whole as long as the chosen
    // days equal the starting ones.
    entry["exec_dow"] =
        _dow && _dow->get() == _initialDays && heldDays.is_array() ? heldDays : days;
    if (!field(entry, "exec_cal").is_array())
        entry["exec_cal"] = Json::array();
    Json action = Json::object();
    action[_patternId.toStdString()] = std::move(entry);
    // If "p1" had to be replaced by a new pattern "p3", the result holds "p3" and the untouched
    // "p2", and the program no longer names "p1". An entry already written under the same id is
    // not overwritten.
    for (const auto& [id, other] : _otherEntries.items())
        if (!action.contains(id))
            action[id] = other;
    return action;
}

void EditSchedulePageModel::addAction()
{
    run(addActionTask());
}

QCoro::Task<void> EditSchedulePageModel::addActionTask()
{
    if (busy())
        co_return;
    // The action editor is opened for a particular target, so one has to be chosen first.
    if (!hasTarget()) {
        co_await ConfDialog::error(this, QStringLiteral("sel_device"));
        co_return;
    }
    Navigator::instance().push(Routes::scheduleAction(_dev->get()));
}

// A row without a time opens nothing. Otherwise the editor gets the time and its commands along
// with the target.
void EditSchedulePageModel::editAction(int row)
{
    const QString time = _cards->timeAt(row);
    if (!busy() && hasTarget() && !time.isEmpty())
        Navigator::instance().push(
            Routes::scheduleAction(_dev->get(), time, _cards->actionsAt(row)));
}

void EditSchedulePageModel::save()
{
    run(saveTask());
}

// Guards and frames the save: a second call ends at once while the first is busy or a dialog is
// open, and the busy state covers both the requests and the closing step in finishSave.
QCoro::Task<void> EditSchedulePageModel::saveTask()
{
    if (busy() || asking())
        co_return;
    // storeSteps reads the providers without null checks, so they must be there before it starts.
    if (!_setUp)
        setup();
    // The page can be destroyed while the controller is answering. The guarded pointer is tested
    // before the members are touched again.
    QPointer<EditSchedulePageModel> self(this);
    setBusy(true);
    _saveWord.clear();
    // Named: a task made inside the awaited expression does not outlive it with g++ 12.
    QCoro::Task<void> steps = storeSteps();
    co_await run(std::move(steps), [this](bool answered) { return finishSave(answered); },
                 {.waiting = true});
    if (self)
        setBusy(false);
}

// Reports through _saveWord instead of a return value: a word stops the steps and is shown by
// finishSave. The name and the target are checked before the first request, so a refusal there
// leaves the controller unchanged.
QCoro::Task<void> EditSchedulePageModel::storeSteps()
{
    QPointer<EditSchedulePageModel> self(this);
    const QString name = _name->get();
    _saveWord = nameRefusal(name);
    if (!_saveWord.isEmpty())
        co_return;
    if (!hasTarget()) {
        _saveWord = QStringLiteral("no_target");
        co_return;
    }
    Json days = Json::array();
    for (const QVariant& day : _dow->get())
        days.push_back(day.toInt());
    // A copy, because a rebuild during a wait can replace the member, and the second request must
    // send the same times as the first.
    const Json pattern = _schedulePattern;

    // The pattern first: the program names it.
    bool stored = false;
    if (!_patternId.isEmpty()) {
        KestilController* controller = currentController();
        // The pattern record as held: what the page does not show of it goes back.
        const Json held =
            _settings ? field(field(*_settings, "pattern"), _patternId.toStdString().c_str())
                      : Json::object();
        QCoro::Task<bool> request =
            controller ? controller->modifyActions(_patternId, pattern, held) : ready(false);
        // A false answer is not the end of the save: the same times are then stored as a new
        // pattern below.
        stored = co_await std::move(request);
        if (!self)
            co_return;
    }
    if (!stored) {
        // A pattern the controller does not take back is left there; a new one replaces it.
        KestilController* controller = currentController();
        QCoro::Task<Json> request =
            controller ? controller->addActions(pattern) : ready(Json::object());
        const Json added = co_await std::move(request);
        if (!self)
            co_return;
        // The new pattern's id: the answer's first key.
        if (!added.is_object() || added.empty()) {
            _saveWord = QStringLiteral("set_fail");
            co_return;
        }
        // Remembered at once, before the program is sent. If that next request fails, another save
        // modifies this pattern instead of adding one more.
        _patternId = QString::fromStdString(added.begin().key());
    }

    // Both are taken after the pattern step, since the action entry is keyed by the id that step
    // may have changed.
    const Json action = actionToSend(days);
    const Json targets = targetsToSend();
    KestilController* controller = currentController();
    if (editing()) {
        // The enable switch as the list last confirmed it.
        const bool exec = field(programRecord(), "exec") == Json(true);
        QCoro::Task<bool> request =
            controller ? controller->modifyScheduleProgram(_programId, name, exec, targets, action,
                                                           programRecord())
                       : ready(false);
        const bool modified = co_await std::move(request);
        // _saveWord is a member, so the page's existence is tested before it is written.
        if (self && !modified) {
            _saveWord = QStringLiteral("set_fail");
            co_return;
        }
    } else {
        // Adding sends no enable flag. The answer has to be a map with at least one entry to count
        // as stored.
        QCoro::Task<Json> request = controller
                                        ? controller->addScheduleProgram(name, targets, action)
                                        : ready(Json::object());
        const Json added = co_await std::move(request);
        if (self && (!added.is_object() || added.empty()))
            _saveWord = QStringLiteral("set_fail");
    }
}

// Three outcomes: success closes the page, a word from storeSteps is shown, and a lost answer has
// its own word whatever _saveWord says. In the last two the page stays open with its edits.
QCoro::Task<void> EditSchedulePageModel::finishSave(bool answered)
{
    if (answered && _saveWord.isEmpty()) {
        leave();
        co_return;
    }
    // Only the controller's failures can be for want of a login; the names and targets are ours.
    const bool controllerFailed = _saveWord == QLatin1String("set_fail");
    co_await ConfDialog::error(this, !answered ? lostAnswerWordKey()
                                     : controllerFailed
                                         ? failureWordKey(currentController(), _saveWord)
                                         : _saveWord);
}

void EditSchedulePageModel::remove()
{
    run(removeTask());
}

namespace {

// The program first: a refused deletion must not leave it naming a deleted pattern. Then its
// pattern, whose answer changes nothing: the program is gone either way.
QCoro::Task<bool> deleteProgramThenPattern(QPointer<KestilController> controller, QString programId,
                                           QString patternId)
{
    // A refusal ends here with the pattern untouched. A timeout of this first deletion is not
    // caught and passes to the caller, since it is then unknown whether the program is gone.
    if (!controller || !co_await controller->deleteScheduleProgram(programId))
        co_return false;
    // The controller is tested again because it may have been destroyed during the wait. The
    // parameters are copies and nothing here refers to the page.
    if (!patternId.isEmpty() && controller) {
        // A timeout here is swallowed so that the result stays true. Passed on, it would look like
        // a lost answer to the program's deletion.
        try {
            co_await controller->deleteActions(patternId);
        } catch (const ReplyTimeoutError&) {
        }
    }
    co_return true;
}

} // namespace

// Does nothing for a new schedule, which has no stored program. The busy state begins after the
// confirmation, so a declined question leaves the page as it was.
QCoro::Task<void> EditSchedulePageModel::removeTask()
{
    if (!editing() || busy() || asking())
        co_return;
    QCoro::Task<bool> ask = confirmed(ConfDialog::deleteConfirm(this));
    if (!co_await std::move(ask))
        co_return;
    QPointer<EditSchedulePageModel> self(this);
    setBusy(true);
    // Named: a task made inside the awaited expression does not outlive it with g++ 12.
    QCoro::Task<bool> request =
        deleteProgramThenPattern(currentController(), _programId, _patternId);
    co_await run(std::move(request),
                 [this](std::optional<bool> deleted) { return finishRemove(deleted); },
                 {.waiting = true});
    if (self)
        setBusy(false);
}

// An empty value means that no answer came, false that the deletion was refused, and true that it
// was done. A refusal alone keeps the page open.
QCoro::Task<void> EditSchedulePageModel::finishRemove(std::optional<bool> deleted)
{
    if (!deleted) {
        // The program may be gone: the page closes, and the list reads it again at the next
        // login.
        _removeProvider();
        closeOwnPageTelling(lostAnswerWordKey());
        co_return;
    }
    if (!*deleted) {
        co_await ConfDialog::error(this,
                                   failureWordKey(currentController(), QStringLiteral("del_fail")));
        co_return;
    }
    leave();
}

// The way out after a stored change. It raises the list's tick before closing; a tick that is
// missing or no IntProvider is skipped, and the page closes all the same.
void EditSchedulePageModel::leave()
{
    if (auto* tick = qobject_cast<IntProvider*>(_tick.data()))
        bumpReloadTick(*tick);
    _removeProvider();
    closeOwnPage();
}

// Leaves without raising the tick, as nothing was stored. Edits still in the providers are dropped
// with them.
void EditSchedulePageModel::back()
{
    // A save or a deletion under way ends the page itself.
    if (busy())
        return;
    _removeProvider();
    closeOwnPage();
}

// Shared by the ways out of the page and called before it closes. It clears the handle as a whole,
// after which hasTarget answers false.
void EditSchedulePageModel::_removeProvider()
{
    providers().clear();
}

} // namespace kestil
