/*
 * Edits the two thresholds of one point and hands them to the room editor through the shared
 * "roomdata" provider; nothing here talks to the controller except to read point records. An empty
 * device id means adding, where a selection index picks from the candidates; otherwise the point
 * is fixed. Name, icon, kind and unit all derive from chosenId(), so one signal refreshes them
 * together. doneTask() checks the input, writes the pair and closes, while back() closes without
 * writing.
 */
#include "KestilWidget/home/edit_iaq_value_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/home/iaq_kinds.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

namespace {

using json::text;

// A missing controller, empty id, unknown point or non-object record all give an empty object, so
// the getters below need no checks of their own.
Json recordOf(const QString& id)
{
    KestilController* controller = KestilScreen::currentController();
    const auto record = controller && !id.isEmpty() ? controller->pointData(id) : nullptr;
    return record && record->is_object() ? *record : Json::object();
}

QString iconOf(const Json& point)
{
    return KestilIcons::pointIcon(text(point, "icon"));
}

} // namespace

EditIaqValuePageModel::EditIaqValuePageModel(QQuickItem* parent) : KestilScreen(parent) {}

void EditIaqValuePageModel::setCandidates(const QStringList& ids)
{
    _candidates = ids;
    Q_EMIT setupChanged();
    // While adding, the chosen point is looked up in this list, so a new list can change it
    // without the index moving.
    Q_EMIT chosenChanged();
}

void EditIaqValuePageModel::setDeviceID(const QString& id)
{
    _deviceID = id;
    Q_EMIT setupChanged();
    Q_EMIT chosenChanged();
}

void EditIaqValuePageModel::setThresholds(const QVariantList& pair)
{
    _thresholds = pair;
    Q_EMIT setupChanged();
}

void EditIaqValuePageModel::componentComplete()
{
    KestilScreen::componentComplete();
    setup();
}

// Runs once, so typed texts are not reset. The device id must be set before: it decides the title
// and whether a selection index is registered at all.
void EditIaqValuePageModel::setup()
{
    if (_setUp)
        return;
    _setUp = true;
    setTitle(adding() ? QStringLiteral("add_iaq_val") : QStringLiteral("edit_iaq_val"));
    const auto at = [this](int index) {
        // A list shorter than two gives 0 for what is missing.
        return iaq::thresholdText(index < _thresholds.size() ? _thresholds[index].toDouble() : 0.0);
    };
    _yellow = providers().add(keys::yellowinput, new TextProvider(at(0)));
    _red = providers().add(keys::redinput, new TextProvider(at(1)));
    if (adding()) {
        _sel = providers().add(keys::devicesel, new IntProvider(0));
        connect(_sel, &StateProvider::valueChanged, this, &EditIaqValuePageModel::chosenChanged);
    }
    Q_EMIT setupChanged();
    Q_EMIT chosenChanged();
}

QVariantList EditIaqValuePageModel::candidateItems() const
{
    QVariantList items;
    for (const QString& id : _candidates) {
        const Json point = recordOf(id);
        items << QVariantMap{{QStringLiteral("text"), text(point, "name")},
                             {QStringLiteral("icon"), iconOf(point)}};
    }
    return items;
}

// With three candidates, index 2 gives the last one and 3 gives an empty id. The same happens with
// no candidates, and doneTask() then does nothing.
QString EditIaqValuePageModel::chosenId() const
{
    if (!adding())
        return _deviceID;
    const qint64 at = _sel ? _sel->get() : 0;
    return at >= 0 && at < _candidates.size() ? _candidates[int(at)] : QString();
}

Json EditIaqValuePageModel::chosenRecord() const
{
    return recordOf(chosenId());
}

QString EditIaqValuePageModel::chosenName() const
{
    return text(chosenRecord(), "name");
}

QString EditIaqValuePageModel::chosenIcon() const
{
    return iconOf(chosenRecord());
}

QString EditIaqValuePageModel::kind() const
{
    return iaq::kindOf(chosenRecord(), QStringLiteral("?"));
}

QString EditIaqValuePageModel::unitKey() const
{
    return iaq::unitKeyOf(chosenRecord());
}

bool EditIaqValuePageModel::rangeForm() const
{
    return iaq::isRangeKind(kind());
}

void EditIaqValuePageModel::done()
{
    run(doneTask());
}

QCoro::Task<void> EditIaqValuePageModel::doneTask()
{
    const QString id = chosenId();
    if (id.isEmpty() || !_yellow || !_red)
        co_return;
    // The texts and the choice are read before the keys go.
    // An empty box (blanks are nothing) counts as 0.
    const auto number = [](const QString& typed) {
        return typed.trimmed().isEmpty() ? std::optional<double>(0.0) : ksys().typedNumber(typed);
    };
    const std::optional<double> yellow = number(_yellow->get());
    const std::optional<double> red = number(_red->get());
    // Both texts must be numbers before anything is written, so a half-valid pair never reaches
    // the room.
    if (!yellow || !red) {
        co_await ConfDialog::error(this, QStringLiteral("invalid_input"));
        co_return;
    }
    // Looked up in ksys because the provider belongs to the room editor. If it is not registered
    // there, nothing is written and the page just closes.
    if (auto* roomdata = qobject_cast<JsonProvider*>(ksys().getProvider(keys::roomdata))) {
        Json data = roomdata->get();
        if (!data.is_object())
            data = Json::object();
        // Typed "30" and an empty box store [30, 0], in the display unit; the room editor converts
        // when it saves. An existing entry for the point is replaced, not doubled.
        data[id.toStdString()] = Json::array({*yellow, *red});
        roomdata->set(data);
    }
    close();
}

void EditIaqValuePageModel::back()
{
    close();
}

void EditIaqValuePageModel::close()
{
    providers().clear();
    closeOwnPage();
}

} // namespace kestil
