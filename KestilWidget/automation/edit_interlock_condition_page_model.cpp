/*
 * Edits one condition of an interlock program: a point, a kind of condition, an operator and a
 * compared value. setup loads the held record, or defaults for a new one, into five providers, and
 * the getters derive from these which controls, labels and operators the page shows. For a new
 * condition a change of point or kind runs resetValues; for an existing one the point and kind
 * come from the held record. writeEntry builds a record from the providers, merges it into the
 * opened one or appends it, and sets the whole list back on the shared provider.
 */
#include "KestilWidget/automation/edit_interlock_condition_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/json_variant.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/automation/interlock_records.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

namespace ik = keys::ilock;

namespace {

using interlock::field;
using interlock::pointRecord;
using interlock::text;

JsonProvider* conditionsProvider()
{
    return ksys().getProviderAs<JsonProvider>(ik::conditions);
}

Json conditionList()
{
    const JsonProvider* held = conditionsProvider();
    const Json list = held ? held->get() : Json::array();
    return list.is_array() ? list : Json::array();
}

} // namespace

EditInterlockConditionPageModel::EditInterlockConditionPageModel(QQuickItem* parent)
    : InterlockEditorPage(parent)
{}

void EditInterlockConditionPageModel::setConditionIndex(int index)
{
    _index = index;
    Q_EMIT setupChanged();
}

void EditInterlockConditionPageModel::componentComplete()
{
    InterlockEditorPage::componentComplete();
    setup();
}

// An empty object stands for a new condition, an index past the end of the list and an entry that
// is no object, so callers can read fields from the result in each case.
Json EditInterlockConditionPageModel::storedRecord() const
{
    const Json list = conditionList();
    return editing() && size_t(_index) < list.size() && list[size_t(_index)].is_object()
               ? list[size_t(_index)]
               : Json::object();
}

void EditInterlockConditionPageModel::setup()
{
    if (_setUp)
        return;
    // Set before the providers are added, so that a repeated call cannot register them twice.
    _setUp = true;
    setTitle(editing() ? QStringLiteral("edit_cond") : QStringLiteral("add_cond"));
    // Every condition point but the values kept out of interlocks.
    QSet<QString> kept;
    QSet<QString> types;
    for (const QString& type : interlock::conditionPointTypes())
        types.insert(type);
    if (KestilController* controller = currentController())
        for (const QString& id : controller->pointIdList()) {
            const Json point = pointRecord(id);
            if (field(point, "type") == Json("Value") && field(point, "no_intlock") == Json(true))
                kept.insert(id);
        }
    // Has to be filled before the first call of resetValues, because a new condition finds its
    // point by position in this list.
    _points = createDeviceList(types, kept);

    _device = providers().add(ik::dev_provider_cond, new IntProvider(0));
    _type = providers().add(ik::type_provider, new IntProvider(0));
    const Json record = storedRecord();
    const QString op = text(field(record, "condition"));
    const Json fix = field(field(record, "value"), "fix");
    QString value;
    if (editing()) {
        const Json point = this->point();
        const QString type = text(field(record, "type"));
        // The field shows the converted temperature. Both the shown text and the stored number are
        // remembered, so that _createNewCondition can give back the exact stored number while the
        // text is unchanged, instead of a value that went through two conversions.
        if (interlock::isTemperature(type, point) && fix.is_number()) {
            value = interlock::numberText(Json(ksys().tempConvert(fix.get<double>())));
            _shownFix = value;
            _storedFix = fix;
        } else if (fix.is_string()) {
            value = text(fix);
            // A state key shows as its label; a stored text that is none shows as it is.
            if (interlock::hasLabelMap(point))
                for (const auto& [key, label] : interlock::selectionLabels(point))
                    if (key == value) {
                        value = label;
                        break;
                    }
        } else if (fix.is_number()) {
            value = interlock::numberText(fix);
        }
    }
    // True stands for the first operator of the pair, ">" or "=", and false for "<" or "!=". A
    // held "!=" therefore opens as false, while a new condition or a record with no known operator
    // opens as true.
    _first = providers().add(ik::cond_selection,
                             new BoolProvider(!editing() || (op != "<" && op != "!=")));
    // The held value may be a word or a boolean: "on", "open" and true switch the state on, and
    // anything else, such as "off", leaves it off.
    _state =
        providers().add(ik::stat_selection,
                        new BoolProvider(editing() && (fix == Json("on") || fix == Json("open") ||
                                                       fix == Json(true))));
    _value = providers().add(ik::value_provider, new TextProvider(value));
    if (!editing()) {
        // The kind is an index into the kinds of the chosen point, so it means nothing for another
        // point and goes back to 0 before the values are reset.
        connect(_device, &StateProvider::valueChanged, this, [this] {
            _type->set(0);
            resetValues();
        });
        connect(_type, &StateProvider::valueChanged, this, [this] { resetValues(); });
    }
    resetValues();
    // Taken after resetValues, which may have filled in a mode. Taken earlier, that default would
    // count as a change by the person and be written into a record that was only opened.
    _startFirst = _first->get();
    _startState = _state->get();
    _startValue = _value->get();
    Q_EMIT setupChanged();
}

void EditInterlockConditionPageModel::resetValues()
{
    if (!editing()) {
        _first->set(true);
        _state->set(false);
        _value->set(QString());
    }
    // This step also runs for an opened record: a mode condition with an empty value gets the
    // first mode the point offers, if there is one.
    if (kind() == QLatin1String("mode") && _value->get().isEmpty()) {
        const auto modes = interlock::offeredModes(point());
        if (!modes.empty())
            _value->set(modes.front().first);
    }
    Q_EMIT choiceChanged();
}

// An opened condition takes its point from the held record, not from the device provider, which
// stays at 0 and would name the first offered point. A position outside the list gives an empty
// id.
QString EditInterlockConditionPageModel::_selectedId() const
{
    if (editing())
        return text(field(storedRecord(), "mp"));
    const qint64 at = _device ? _device->get() : 0;
    if (at < 0 || size_t(at) >= _points.size())
        return {};
    return text(field(_points[size_t(at)], "id"));
}

Json EditInterlockConditionPageModel::point() const
{
    return pointRecord(_selectedId());
}

QStringList EditInterlockConditionPageModel::kinds() const
{
    return interlock::selectableKinds(point());
}

QString EditInterlockConditionPageModel::kind() const
{
    if (editing()) {
        const Json point = this->point();
        return point.empty() ? QString()
                             : interlock::kindOf(text(field(storedRecord(), "type")), point);
    }
    const QStringList offered = kinds();
    if (offered.isEmpty())
        return {};
    // An index out of range falls back to the first kind: with two kinds offered, an index of 2
    // gives the first one.
    const qint64 at = _type ? _type->get() : 0;
    return at >= 0 && at < offered.size() ? offered[int(at)] : offered.first();
}

QVariantList EditInterlockConditionPageModel::pointItems() const
{
    if (!editing())
        return jsonToVariant(_points).toList();
    const Json point = this->point();
    if (point.empty())
        return {};
    const Json icon = field(point, "icon");
    return {
        QVariantMap{{QStringLiteral("id"), _selectedId()},
                    {QStringLiteral("text"), text(field(point, "name"))},
                    {QStringLiteral("icon"), icon.is_string() ? KestilIcons::pointIcon(text(icon))
                                                              : KestilIcons::questionIcon}}};
}

QVariantList EditInterlockConditionPageModel::kindItems() const
{
    QVariantList items;
    const QStringList shown = editing() ? QStringList{kind()} : kinds();
    for (const QString& kind : shown)
        if (!kind.isEmpty())
            items << QVariantMap{{QStringLiteral("wordkey"), kind}};
    return items;
}

// The order of the tests decides where several could hold: a comparison comes before a label map,
// and a label map before the two-state labels of the kind. An empty result means there is no
// point, no kind or no fitting control.
QString EditInterlockConditionPageModel::valueControl() const
{
    const QString kind = this->kind();
    const Json point = this->point();
    if (kind.isEmpty() || point.empty())
        return {};
    if (interlock::isComparison(kind, point))
        return QStringLiteral("compare");
    if (interlock::hasLabelMap(point))
        return QStringLiteral("selection");
    if (interlock::stateLabels(kind))
        return QStringLiteral("state");
    if (kind == QLatin1String("mode"))
        return QStringLiteral("mode");
    return {};
}

// Must agree with the way setup reads the held operator: this one belongs to _first being true,
// secondOperator to false.
QString EditInterlockConditionPageModel::firstOperator() const
{
    return valueControl() == QLatin1String("compare") ? QStringLiteral(">") : QStringLiteral("=");
}

QString EditInterlockConditionPageModel::secondOperator() const
{
    return valueControl() == QLatin1String("compare") ? QStringLiteral("<") : QStringLiteral("!=");
}

QString EditInterlockConditionPageModel::unitWord() const
{
    const Json point = this->point();
    return interlock::isTemperature(kind(), point) ? QStringLiteral("DEG")
                                                   : text(field(point, "unit"));
}

QStringList EditInterlockConditionPageModel::selectionLabels() const
{
    QStringList labels;
    for (const auto& [key, label] : interlock::selectionLabels(point()))
        labels << label;
    return labels;
}

QString EditInterlockConditionPageModel::trueLabel() const
{
    const auto labels = interlock::stateLabels(kind());
    return labels ? labels->first : QString();
}

QString EditInterlockConditionPageModel::falseLabel() const
{
    const auto labels = interlock::stateLabels(kind());
    return labels ? labels->second : QString();
}

QVariantList EditInterlockConditionPageModel::modeIcons() const
{
    QVariantList icons;
    for (const auto& [key, asset] : interlock::offeredModes(point()))
        icons << QVariant(QVariantList{key, asset});
    return icons;
}

// Gives an empty object when there is no kind or no point record; writeEntry turns an empty result
// into "invalid_input".
Json EditInterlockConditionPageModel::_createNewCondition() const
{
    interlock::ConditionInput input;
    input.pointId = _selectedId();
    input.point = point();
    input.kind = kind();
    if (input.kind.isEmpty() || input.point.empty())
        return Json::object();
    input.first = _first->get();
    input.state = _state->get();
    input.value = _value->get();
    if (interlock::isTemperature(interlock::recordType(input.kind), input.point)) {
        // Only a typed number is converted back: the shown one stands for the stored one.
        const bool untouched = _storedFix.is_number() && input.value == _shownFix;
        // The lambda holds copies, not references, so it does not depend on these locals. When the
        // text is untouched it ignores its argument and returns the stored number.
        const double stored = untouched ? _storedFix.get<double>() : 0.0;
        input.toStored = [untouched, stored](double typed) {
            return untouched ? stored : ksys().tempRevConvert(typed);
        };
    }
    return interlock::createNewCondition(input);
}

// Operator and value do not count: two records on the same point and type match even if one says
// "> 20" and the other "< 10". The result is -1 when none matches.
int EditInterlockConditionPageModel::_findSameCondition(const Json& list, const Json& record)
{
    for (size_t at = 0; at < list.size(); ++at)
        if (field(list[at], "mp") == field(record, "mp") &&
            field(list[at], "type") == field(record, "type"))
            return int(at);
    return -1;
}

// Starts from the held record and replaces just the parts that differ from their start. If only
// the operator went from ">" to "<", the held value stays exactly as it is; if the value changed,
// "fix" is replaced inside the held value object and its other members remain.
Json EditInterlockConditionPageModel::changedRecord(const Json& made) const
{
    Json record = storedRecord();
    if (_first->get() != _startFirst)
        record["condition"] = made["condition"];
    if (_state->get() != _startState || _value->get() != _startValue) {
        Json value = json::field(record, "value");
        if (!value.is_object())
            value = Json::object();
        value["fix"] = made["value"]["fix"];
        record["value"] = std::move(value);
    }
    return record;
}

QString EditInterlockConditionPageModel::writeEntry()
{
    Json list = conditionList();
    const bool opened = editing() && size_t(_index) < list.size();
    // Left as it opened, the record goes back as held, whatever the inputs could make of it.
    if (opened && _first->get() == _startFirst && _state->get() == _startState &&
        _value->get() == _startValue)
        return {};
    const Json made = _createNewCondition();
    if (made.empty())
        return QStringLiteral("invalid_input");
    // The search for a duplicate is for new records. An opened one keeps its point and type in
    // changedRecord, so editing it cannot create a new clash.
    const Json record = opened ? changedRecord(made) : made;
    if (opened)
        list[size_t(_index)] = record;
    else if (_findSameCondition(list, record) >= 0)
        return QStringLiteral("same_cond");
    else
        list.push_back(record);
    if (JsonProvider* held = conditionsProvider())
        held->set(list);
    return {};
}

void EditInterlockConditionPageModel::eraseEntry()
{
    Json list = conditionList();
    // The cast turns an index of -1 into the largest size_t, so this one test rejects both a new
    // condition and an index past the end.
    if (size_t(_index) < list.size())
        list.erase(list.begin() + _index);
    if (JsonProvider* held = conditionsProvider())
        held->set(list);
}

} // namespace kestil
