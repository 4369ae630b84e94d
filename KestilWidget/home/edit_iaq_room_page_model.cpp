/*
 * Edits one air-quality room through two shared providers, the name and the map of threshold
 * pairs, which setup() fills from the controller's record. The threshold editor page writes into
 * the same map, and its change signal refreshes the entries shown here. Saving converts the map
 * back to the controller's units and sends it with the name; saving and deleting both hand their
 * answer to finishChange(), which closes the page or tells what went wrong. Pages and dialogs can
 * outlive or end one another, so the coroutines check a guarded pointer before touching the page
 * after a wait.
 */
#include "KestilWidget/home/edit_iaq_room_page_model.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/home/iaq_kinds.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "KestilWidget/shell/routes.h"

namespace kestil {

namespace {

using json::text;

// The "usage" words that let a "Value" point into candidates(); a sensor with another usage is not
// offered.
const QStringList kCandidateUsages{QStringLiteral("temp"), QStringLiteral("humi"),
                                   QStringLiteral("co2"),  QStringLiteral("co"),
                                   QStringLiteral("pm25"), QStringLiteral("tvoc")};

} // namespace

EditIaqRoomPageModel::EditIaqRoomPageModel(QQuickItem* parent) : KestilScreen(parent) {}

void EditIaqRoomPageModel::setRefreshTick(StateProvider* tick)
{
    _tick = tick;
    Q_EMIT setupChanged();
}

void EditIaqRoomPageModel::setRoomID(const QString& id)
{
    _roomID = id;
    Q_EMIT setupChanged();
}

void EditIaqRoomPageModel::setHideDelete(bool hide)
{
    _hideDelete = hide;
    Q_EMIT setupChanged();
}

// QML has assigned the initial properties by now. setup() needs that, as the room id decides
// between a new room and an existing one.
void EditIaqRoomPageModel::componentComplete()
{
    KestilScreen::componentComplete();
    setup();
}

// Gives an empty object when there is no controller, no such point or a record that is no object,
// so callers can read fields without checking first.
Json EditIaqRoomPageModel::pointRecord(const QString& id) const
{
    KestilController* controller = currentController();
    const auto record = controller ? controller->pointData(id) : nullptr;
    return record && record->is_object() ? *record : Json::object();
}

// Runs once: a second call would replace the edited name and thresholds with those of the record.
// saveTask() calls it too, in case the page was not completed before.
void EditIaqRoomPageModel::setup()
{
    if (_setUp)
        return;
    _setUp = true;
    setTitle(newRoom() ? QStringLiteral("add_iaq_room") : QStringLiteral("edit_iaq_room"));
    KestilController* controller = currentController();
    // A new room asks the controller for nothing, so the name and the map start empty.
    const auto room = controller && !newRoom() ? controller->roomIaqData(_roomID) : nullptr;
    const Json record = room && room->is_object() ? *room : Json::object();
    _initialName = text(record, "name");
    Json data = Json::object();
    const Json stored = json::object(record, "data");
    for (const auto& [id, pair] : stored.items()) {
        double yellow = iaq::thresholdAt(pair, 0);
        double red = iaq::thresholdAt(pair, 1);
        // Only temperatures depend on the display unit; other kinds are shown as held. With a
        // display in °F, a held 25 becomes 77.
        if (iaq::isTemperature(pointRecord(QString::fromStdString(id)))) {
            yellow = ksys().tempConvert(yellow);
            red = ksys().tempConvert(red);
        }
        data[id] = Json::array({yellow, red});
        // Kept beside the shown pair under the same id, unconverted, so that dataToSend() can
        // return exactly this value for a threshold nobody changed.
        _opened[id] = Json::array(
            {RoomIaqStore::heldThreshold(pair, 0), RoomIaqStore::heldThreshold(pair, 1)});
    }
    _openedShown = data;
    _name = providers().add(keys::roomname, new TextProvider(_initialName));
    _data = providers().add(keys::roomdata, new JsonProvider(data));
    // Connected after the provider has its first value; the signals at the end of setup() announce
    // that one.
    connect(_data, &StateProvider::valueChanged, this, &EditIaqRoomPageModel::entriesChanged);
    // The room held by its id across reads: renamed here it stays, gone from the file it goes.
    if (controller && !newRoom())
        connect(controller, &KestilController::roomsChanged, this,
                &EditIaqRoomPageModel::roomChanged);
    Q_EMIT setupChanged();
    Q_EMIT entriesChanged();
    Q_EMIT roomChanged();
}

bool EditIaqRoomPageModel::keepsUnshown() const
{
    KestilController* controller = currentController();
    return controller && !newRoom() && controller->roomKeepsUnshown(_roomID);
}

// Not gone before setup(), when the room id may still be unset, and not for a new room, which has
// no record to lose. Without a controller an existing room counts as gone.
bool EditIaqRoomPageModel::gone() const
{
    KestilController* controller = currentController();
    return _setUp && !newRoom() && (!controller || !controller->roomIaqData(_roomID));
}

QVariantList EditIaqRoomPageModel::entries() const
{
    QVariantList rows;
    if (!_data)
        return rows;
    const Json data = _data->get();
    for (const auto& [id, pair] : data.items()) {
        const Json point = pointRecord(QString::fromStdString(id));
        const QString kind = iaq::kindOf(point);
        rows << QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(id)},
            {QStringLiteral("name"), text(point, "name")},
            {QStringLiteral("kind"), kind},
            {QStringLiteral("unitKey"), iaq::unitKeyOf(point)},
            {QStringLiteral("range"), iaq::isRangeKind(kind)},
            {QStringLiteral("yellow"), iaq::thresholdText(iaq::thresholdAt(pair, 0))},
            {QStringLiteral("red"), iaq::thresholdText(iaq::thresholdAt(pair, 1))}};
    }
    return rows;
}

// When adding, points already in the map are left out, so a point cannot be added twice. When
// editing they stay in, since the edited point is one of them.
QStringList EditIaqRoomPageModel::candidates(bool adding) const
{
    QStringList ids;
    KestilController* controller = currentController();
    if (!controller)
        return ids;
    const Json data = _data ? _data->get() : Json::object();
    for (const QString& id : controller->pointIdList()) {
        const Json point = pointRecord(id);
        const QString type = text(point, "type");
        const bool sensor =
            type == QLatin1String("Value") && kCandidateUsages.contains(text(point, "usage"));
        // Only a JSON true hides the unit; any other value leaves it in the list.
        const bool ac =
            type == QLatin1String("Ac") && json::field(point, "hide_mode") != Json(true);
        if (!sensor && !ac)
            continue;
        if (adding && data.contains(id.toStdString()))
            continue;
        ids << id;
    }
    return ids;
}

void EditIaqRoomPageModel::addEntry()
{
    if (busy())
        return;
    // The empty point id is what puts the threshold editor into adding mode; both thresholds start
    // at 0.
    Navigator::instance().push(
        Routes::editIaqValue(candidates(true), QString(), QVariantList{0.0, 0.0}));
}

void EditIaqRoomPageModel::editEntry(const QString& pointId)
{
    if (busy())
        return;
    // Taken from the map, not from the controller, so an earlier unsaved edit is what the editor
    // opens with. The values are already in the display unit.
    const Json pair = _data ? json::field(_data->get(), pointId.toStdString().c_str()) : Json();
    Navigator::instance().push(
        Routes::editIaqValue(candidates(false), pointId,
                             QVariantList{iaq::thresholdAt(pair, 0), iaq::thresholdAt(pair, 1)}));
}

void EditIaqRoomPageModel::deleteEntry(const QString& pointId)
{
    run(deleteEntryTask(pointId));
}

QCoro::Task<void> EditIaqRoomPageModel::deleteEntryTask(QString pointId)
{
    if (busy())
        co_return;
    QPointer<EditIaqRoomPageModel> self(this);
    const ConfDialog::Result sure = co_await ConfDialog::deleteConfirm(this);
    // The page is checked first, because _data is its member and cannot be read once it is gone. A
    // dialog closed without an answer counts as no.
    if (!self || !sure.value_or(false) || !_data)
        co_return;
    Json data = _data->get();
    data.erase(pointId.toStdString());
    _data->set(data);
}

// Works on a copy, so the map on screen keeps its display units if the save fails and the page
// stays open.
Json EditIaqRoomPageModel::dataToSend() const
{
    Json data = _data ? _data->get() : Json::object();
    for (auto& [id, pair] : data.items()) {
        const bool temperature = iaq::isTemperature(pointRecord(QString::fromStdString(id)));
        const bool opened = _openedShown.contains(id);
        Json sent = Json::array();
        for (size_t i = 0; i < 2; ++i) {
            const double shown = iaq::thresholdAt(pair, i);
            // Each threshold is decided on its own. If a point opened as 77 and 86 °F and only the
            // second became 88, the first goes out as the held value and only 88 is converted
            // back. A point added on this page has no held pair, so both of its values are
            // converted.
            if (opened && iaq::thresholdAt(_openedShown[id], i) == shown)
                sent.push_back(_opened[id][i]);
            else
                sent.push_back(temperature ? ksys().tempRevConvert(shown) : shown);
        }
        // The loop variable refers into the copy, so this replaces the pair under its id and
        // leaves the order of the points alone.
        pair = std::move(sent);
    }
    return data;
}

void EditIaqRoomPageModel::save()
{
    run(saveTask());
}

QCoro::Task<void> EditIaqRoomPageModel::saveTask()
{
    // A second press is dropped both while a request runs and while the "no_name" message is open.
    if (busy() || asking())
        co_return;
    if (!_setUp)
        setup();
    QPointer<EditIaqRoomPageModel> self(this);
    const QString name = _name->get();
    if (name.isEmpty()) {
        // Only told: the page is not busy, so the keys go back to the save icon.
        setAsking(true);
        co_await ConfDialog::error(this, QStringLiteral("no_name"));
        if (self)
            setAsking(false);
        co_return;
    }
    setBusy(true);
    {
        // The three cases share one answer type, so a missing controller goes through
        // finishChange() like a refusal: "load_fail" tells the user and keeps the page open.
        // Changing a room also passes the thresholds held at opening.
        KestilController* controller = currentController();
        const Json data = dataToSend();
        // Named: a task made inside the awaited expression does not outlive it with g++ 12.
        QCoro::Task<RoomChange> request =
            !controller ? ready(RoomChange{{}, QStringLiteral("load_fail")})
            : newRoom() ? controller->addRoomIaq(name, data)
                        : controller->modifyRoomIaq(_roomID, name, data, _opened);
        co_await run(std::move(request),
                     [this](std::optional<RoomChange> change) {
                         return finishChange(std::move(change), QStringLiteral("set_fail"));
                     },
                     {.waiting = true});
    }
    // finishChange() may have closed the page, and the page may be deleted by now, so the flag is
    // reset only if it still exists.
    if (self)
        setBusy(false);
}

void EditIaqRoomPageModel::remove()
{
    run(removeTask());
}

QCoro::Task<void> EditIaqRoomPageModel::removeTask()
{
    // A new room has nothing on the controller to delete.
    if (newRoom() || busy() || asking())
        co_return;
    QCoro::Task<bool> ask = confirmed(ConfDialog::deleteConfirm(this));
    if (!co_await std::move(ask))
        co_return;
    QPointer<EditIaqRoomPageModel> self(this);
    setBusy(true);
    {
        KestilController* controller = currentController();
        // Without a controller the answer is "no_room", so the page closes as for a room that has
        // vanished; a save in the same state keeps it open.
        QCoro::Task<RoomChange> request = controller
                                              ? controller->deleteRoomIaq(_roomID)
                                              : ready(RoomChange{{}, QStringLiteral("no_room")});
        co_await run(std::move(request),
                     [this](std::optional<RoomChange> change) {
                         return finishChange(std::move(change), QStringLiteral("error"));
                     },
                     {.waiting = true});
    }
    if (self)
        setBusy(false);
}

// An empty change means no answer came, one with an error is a refusal. The refusal word has two
// uses: it is the fallback for the failure message, and "set_fail" marks the call as a save. If
// saveTask() passed another word, a save with a lost answer would close the page and drop the
// edits.
QCoro::Task<void> EditIaqRoomPageModel::finishChange(std::optional<RoomChange> change,
                                                     QString refusalWord)
{
    if (change && change->ok()) {
        _popPage();
        co_return;
    }
    if (!change) {
        // No answer: the controller may hold the change, and the rooms are read again at the
        // next login. A deletion closes the page (the room may be gone), a save keeps it.
        if (refusalWord == QLatin1String("set_fail")) {
            co_await ConfDialog::error(this, lostAnswerWordKey());
        } else {
            providers().clear();
            closeOwnPageTelling(lostAnswerWordKey());
        }
        co_return;
    }
    if (change->error == QLatin1String("no_room")) {
        // Gone from the controller while the page was open: nothing was written, and nothing
        // of it is left to edit.
        providers().clear();
        // The opener is told to reload here as well, as its list may still show the vanished room.
        if (auto* tick = qobject_cast<IntProvider*>(_tick.data()))
            bumpReloadTick(*tick);
        closeOwnPageTelling(QStringLiteral("iaq_room_gone"));
        co_return;
    }
    // Only a clash of names is the user's to mend; any other refusal is a failure. Rooms not
    // read are not written over (the controller may hold others): the page says so.
    const bool sameName = change->error == QLatin1String("same_name");
    const bool notRead = change->error == QLatin1String("load_fail");
    co_await ConfDialog::error(this, sameName  ? QStringLiteral("same_name")
                                     : notRead ? QStringLiteral("iaq_not_read")
                                               : failureWordKey(currentController(), refusalWord));
}

// Leaves through the same path as a successful save, so the opener reloads even though nothing was
// sent.
void EditIaqRoomPageModel::back()
{
    // A save or a deletion under way ends the page itself.
    if (busy())
        return;
    _popPage();
}

// The page is closed last, once its keys are removed and the opener has been told. A tick that is
// unset, deleted or no IntProvider is skipped, and the page closes all the same.
void EditIaqRoomPageModel::_popPage()
{
    providers().clear();
    if (auto* tick = qobject_cast<IntProvider*>(_tick.data()))
        bumpReloadTick(*tick);
    closeOwnPage();
}

} // namespace kestil
