/*
 * Holds the editor state of one interlock program and turns it into what the tabs show and what
 * the controller is sent. setup reads the program's record once and spreads it over providers.
 * From then on the getters, rows and cards work from those providers, and the pages opened from
 * here change the same providers. Rows and cards leave out what they cannot draw, while the full
 * lists stay in the providers for the save. saveRequest joins the providers with the untouched
 * parts of the held record. The providers must therefore exist before a save starts.
 */
#include "KestilWidget/automation/edit_interlock_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/operation_shapes.h"
#include "KestilWidget/automation/action_line.h"
#include "KestilWidget/automation/interlock_records.h"
#include "KestilWidget/automation/shared_json.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

namespace ik = keys::ilock;

namespace {

// The timer's minutes as the wheel shows them: empty for a duration that is no number, as for
// a missing one.
QString shownMinutes(const Json& duration)
{
    // saveRequest compares the wheel's text with this same conversion to tell whether the timer
    // was touched, so both uses have to stay on this one function.
    return json::number(duration) ? json::textOrNumber(duration) : QString();
}

using interlock::field;
using interlock::pointRecord;
using interlock::sceneRecord;
using interlock::text;

// Limits which points a new action is offered. Existing actions are not filtered by it:
// actionCards also draws a card for a held point of another type.
const QSet<QString>& actionPointTypes()
{
    static const QSet<QString> types{"Switch", "Level", "LevelSw", "Ac",      "Apu",
                                     "Hrv",    "Rgbw",  "Lock",    "Shutter", "Dehumi"};
    return types;
}

} // namespace

// Makes signal connections and nothing else. The providers wait for setup, because their starting
// values depend on the program id and the list's answer, which are set after construction.
EditInterlockPageModel::EditInterlockPageModel(QQuickItem* parent) : ProgramEditorPage(parent)
{
    // The rows and cards hold their words: another language or unit makes them anew.
    connect(&ksys(), &GlobalAccess::wordsChanged, this, &EditInterlockPageModel::conditionsChanged);
    connect(&ksys(), &GlobalAccess::wordsChanged, this, &EditInterlockPageModel::actionsChanged);
    // keepsUnshown is worked out from both lists, so a change in either one has to announce it
    // again.
    connect(this, &EditInterlockPageModel::conditionsChanged, this,
            &EditInterlockPageModel::keptChanged);
    connect(this, &EditInterlockPageModel::actionsChanged, this,
            &EditInterlockPageModel::keptChanged);
}

// The id decides both editing() and which record programRecord finds. It has to be set before
// setup, which fills the providers once and does not run again for a later id.
void EditInterlockPageModel::setProgramId(const QString& id)
{
    _programId = id;
    Q_EMIT setupChanged();
}

// Returns a reference into the held answer, or to one shared empty object when the program is new,
// the answer has another shape or the id is unknown. Callers can look up members without checking
// first, but must not keep the reference beyond the held document.
const Json& EditInterlockPageModel::programRecord() const
{
    // Static, so that the reference handed out stays valid after the return.
    static const Json none = Json::object();
    const std::shared_ptr<Json>& programs = held();
    if (!editing() || !programs || !programs->is_object())
        return none;
    const auto records = programs->find("program");
    if (records == programs->end() || !records->is_object())
        return none;
    const auto found = records->find(_programId.toStdString());
    return found != records->end() && found->is_object() ? *found : none;
}

// The order matters: starting values first, then the providers, then the connections, and the
// signals last. A binding that reads again on one of those signals finds all the providers in
// place.
void EditInterlockPageModel::setup()
{
    if (_setUp)
        return;
    _setUp = true;
    setTitle(editing() ? QStringLiteral("edit_interlock") : QStringLiteral("add_interlock"));
    const Json& record = programRecord();
    // Anything but a JSON true counts as off. The page does not edit this value; saveRequest
    // passes it back when it modifies a program.
    _exec = field(record, "exec") == Json(true);
    QString choice = QStringLiteral("all_valid");
    QString count = QStringLiteral("2");
    QString duration = QStringLiteral("0");
    if (editing()) {
        // The stored value is split over two providers. "one" selects one_valid and "all" keeps
        // all_valid; another value, such as 3, selects n_valid and puts "3" on the number wheel.
        const Json exec = field(record, "exec_condition");
        if (exec == Json("one")) {
            choice = QStringLiteral("one_valid");
        } else if (exec != Json("all")) {
            choice = QStringLiteral("n_valid");
            count = json::textOrNumber(exec);
        }
        _storedDuration = field(record, "duration");
        // A duration that is no number gives an empty text here, replacing the "0" that a new
        // program starts with.
        duration = shownMinutes(_storedDuration);
    }
    const Json conditions = field(record, "condition");
    const Json actions = field(record, "action");

    _tab = providers().add(ik::tab_selection, new IntProvider(0));
    _initialName = text(field(record, "name"));
    _name = providers().add(ik::prog_name, new TextProvider(_initialName));
    _choice = providers().add(ik::condition, new TextProvider(choice));
    _count = providers().add(ik::n_cond, new TextProvider(count));
    _duration = providers().add(ik::duration, new TextProvider(duration));
    // A member of the wrong shape is replaced by an empty list or map, so the pages that share
    // these providers start from the expected type.
    _conditions = providers().add(
        ik::conditions, new JsonProvider(conditions.is_array() ? conditions : Json::array()));
    _actions = providers().add(ik::actions,
                               new JsonProvider(actions.is_object() ? actions : Json::object()));

    // The count and the duration get no connection: nothing on this model is derived from them,
    // and they are read when saving.
    connect(_tab, &StateProvider::valueChanged, this, &EditInterlockPageModel::tabChanged);
    connect(_name, &StateProvider::valueChanged, this, &EditInterlockPageModel::nameChanged);
    connect(_choice, &StateProvider::valueChanged, this,
            &EditInterlockPageModel::execChoiceChanged);
    connect(_conditions, &StateProvider::valueChanged, this,
            &EditInterlockPageModel::conditionsChanged);
    connect(_actions, &StateProvider::valueChanged, this, &EditInterlockPageModel::actionsChanged);
    Q_EMIT setupChanged();
    Q_EMIT nameChanged();
    Q_EMIT tabChanged();
    Q_EMIT execChoiceChanged();
    Q_EMIT conditionsChanged();
    Q_EMIT actionsChanged();
}

// The provider members are QPointers, null before setup and again once their provider is deleted.
// This getter and the ones below answer with a plain default in both cases, so a binding evaluated
// early or late does no harm.
QString EditInterlockPageModel::name() const
{
    return _name ? _name->get() : QString();
}

int EditInterlockPageModel::tab() const
{
    return _tab ? int(_tab->get()) : 0;
}

QString EditInterlockPageModel::execChoice() const
{
    return _choice ? _choice->get() : QString();
}

// Gives back a copy that is an array whatever the provider holds, so callers can loop over it and
// take its size unchecked. Changing the copy leaves the provider as it was.
Json EditInterlockPageModel::conditions() const
{
    const Json list = _conditions ? _conditions->get() : Json::array();
    return list.is_array() ? list : Json::array();
}

// The counterpart for actions: a copy that is an object, with the target ids as its keys.
Json EditInterlockPageModel::actions() const
{
    const Json map = _actions ? _actions->get() : Json::object();
    return map.is_object() ? map : Json::object();
}

QStringList EditInterlockPageModel::conditionCounts() const
{
    QStringList counts;
    // With no condition or a single one the wheel still offers "2"; with four conditions it offers
    // "2", "3" and "4".
    const int bound = std::max<int>(2, int(conditions().size()));
    for (int n = 2; n <= bound; ++n)
        counts << QString::number(n);
    return counts;
}

// Rows are made from the full list but may be fewer than its records. keepsUnshown relies on that
// difference, so a new reason to skip a record here also makes the page report that it holds
// something unshown.
QVariantList EditInterlockPageModel::conditionRows() const
{
    QVariantList rows;
    const Json list = conditions();
    const auto word = [](const QString& key) { return ksys().getWord(key); };
    const auto toDisplay = [](double x) { return ksys().tempConvert(x); };
    for (size_t at = 0; at < list.size(); ++at) {
        const Json& record = list[at];
        const Json point = pointRecord(text(field(record, "mp")));
        // An empty record stands for a point the app does not hold. There is no name or icon to
        // show for it, so the condition gets no row but stays in the list.
        if (point.empty())
            continue;
        const auto summary = interlock::conditionSummary(record, point, word, toDisplay);
        if (!summary)
            continue;
        const Json icon = field(point, "icon");
        // The index is the place in the full list, not the row number. If the second of three
        // conditions is skipped, the rows carry 0 and 2, and editCondition is still given the
        // right record.
        rows << QVariantMap{{QStringLiteral("index"), int(at)},
                            {QStringLiteral("icon"), icon.is_string()
                                                         ? KestilIcons::pointIcon(text(icon))
                                                         : KestilIcons::questionIcon},
                            {QStringLiteral("name"), text(field(point, "name"))},
                            {QStringLiteral("summary"), *summary}};
    }
    return rows;
}

// Draws one card for a target whose record is found. As with the rows, a skipped target stays in
// the map and makes the card count fall short, which keepsUnshown notices.
QVariantList EditInterlockPageModel::actionCards() const
{
    QVariantList cards;
    // Taken once before the loop, so all lines of one pass are formatted with the same context.
    const ActionLineContext context = ActionLineContext::current();
    const Json map = actions();
    for (const auto& [key, commands] : map.items()) {
        const QString target = QString::fromStdString(key);
        QVariantList lines;
        QString icon;
        Json record;
        // The kind of target is read from the start of its id; the map itself does not say whether
        // a key is a scene or a point.
        if (target.startsWith(QLatin1String("scen"))) {
            record = sceneRecord(target);
            if (record.empty())
                continue;
            icon = KestilIcons::sceneIcon(text(field(record, "icon")));
            // A scene has a single possible line. Without "exec" set to true the card still
            // appears, with no lines under it.
            if (field(commands, "exec") == Json(true))
                lines << QVariantMap{{QStringLiteral("label"), QString()},
                                     {QStringLiteral("icon"), QString()},
                                     {QStringLiteral("text"), QStringLiteral("execute")},
                                     {QStringLiteral("colour"), QString()}};
        } else {
            record = pointRecord(target);
            if (record.empty())
                continue;
            const Json iconName = field(record, "icon");
            icon = iconName.is_string() ? KestilIcons::pointIcon(text(iconName))
                                        : KestilIcons::questionIcon;
            // Commands that are no map leave the point's card without lines. Its title and icon
            // are still shown.
            if (commands.is_object())
                for (const auto& [attribute, value] : commands.items()) {
                    const ActionLine line = formatActionLine(ActionLineKind::Interlock, attribute,
                                                             value, record, context);
                    // An empty colour text means that the line has none. HexRgb writes "#rrggbb",
                    // so an alpha part is not passed on.
                    lines << QVariantMap{
                        {QStringLiteral("label"), line.label},
                        {QStringLiteral("icon"), line.icon},
                        {QStringLiteral("text"), line.text},
                        {QStringLiteral("colour"),
                         line.colour.isValid() ? line.colour.name(QColor::HexRgb) : QString()}};
                }
        }
        cards << QVariantMap{{QStringLiteral("target"), target},
                             {QStringLiteral("icon"), icon},
                             {QStringLiteral("title"), text(field(record, "name"))},
                             {QStringLiteral("lines"), lines}};
    }
    return cards;
}

// Compares what is held with what the tabs can draw. It looks inside the conditions first, then at
// the program's own members, and last at the counts of rows and cards.
bool EditInterlockPageModel::keepsUnshown() const
{
    // A condition holding more than its point, type, operator and compared value.
    for (const Json& record : conditions())
        if (holdsOtherMembers(record, {"mp", "type", "condition", "value"}) ||
            holdsOtherMembers(field(record, "value"), {"fix"}))
            return true;
    // The last two tests catch skipped entries: three conditions, one of them on an unknown point,
    // give two rows, and 2 < 3 answers true. The first test catches actions kept as a list of
    // pairs instead of a map.
    return field(programRecord(), heldActionPairs).is_array() ||
           holdsOtherMembers(programRecord(), {"name", "exec", "exec_condition", "duration",
                                               "condition", "action", heldActionPairs}) ||
           conditionRows().size() < qsizetype(conditions().size()) ||
           actionCards().size() < qsizetype(actions().size());
}

// Leaves out the scenes named in the given set and keeps the controller's order for the rest.
// Without a controller the list is empty, and targetList then drops the scene header too.
QVariantList EditInterlockPageModel::_createSceneMap(const QSet<QString>& except) const
{
    QVariantList scenes;
    KestilController* controller = currentController();
    if (!controller)
        return scenes;
    for (const QString& id : controller->sceneIdList()) {
        if (except.contains(id))
            continue;
        const Json scene = sceneRecord(id);
        scenes << QVariantMap{
            {QStringLiteral("key"), id},
            {QStringLiteral("text"), text(field(scene, "name"))},
            {QStringLiteral("icon"), KestilIcons::sceneIcon(text(field(scene, "icon")))}};
    }
    return scenes;
}

QVariantList EditInterlockPageModel::targetList() const
{
    // The action map has one entry for a target, so a target already in it is not offered again;
    // its card is the way to change it.
    QSet<QString> used;
    const Json map = actions();
    for (const auto& [key, commands] : map.items())
        used.insert(QString::fromStdString(key));
    // This entry is there even when no point or scene is left, so the list is never empty.
    QVariantList list{QVariantMap{{QStringLiteral("key"), QStringLiteral("none")},
                                  {QStringLiteral("wordkey"), QStringLiteral("none")}}};
    const Json points = createDeviceMap(actionPointTypes(), used);
    if (!points.empty()) {
        // A header is added when its section has entries. The "title" member tells it from a
        // target that can be picked.
        list << QVariantMap{{QStringLiteral("key"), QStringLiteral("dev")},
                            {QStringLiteral("wordkey"), QStringLiteral("dev")},
                            {QStringLiteral("title"), QStringLiteral("true")}};
        for (const auto& [id, item] : points.items())
            list << QVariantMap{{QStringLiteral("key"), QString::fromStdString(id)},
                                {QStringLiteral("text"), text(field(item, "text"))},
                                {QStringLiteral("icon"), text(field(item, "icon"))}};
    }
    const QVariantList scenes = _createSceneMap(used);
    if (!scenes.isEmpty()) {
        list << QVariantMap{{QStringLiteral("key"), QStringLiteral("scene")},
                            {QStringLiteral("wordkey"), QStringLiteral("scene")},
                            {QStringLiteral("title"), QStringLiteral("true")}};
        list += scenes;
    }
    return list;
}

// Like the three methods below, it does nothing while the page is busy, so no editor is opened
// over a save or deletion under way.
void EditInterlockPageModel::addCondition()
{
    if (!busy())
        Navigator::instance().push(Routes::editInterlockCondition());
}

// Expects the "index" of a condition row, which is a place in the full list.
void EditInterlockPageModel::editCondition(int index)
{
    if (!busy())
        Navigator::instance().push(Routes::editInterlockCondition(index));
}

// The targets are worked out at this moment, so one that got an action since the page opened is
// already left out.
void EditInterlockPageModel::addAction()
{
    if (!busy())
        Navigator::instance().push(Routes::newInterlockAction(targetList()));
}

void EditInterlockPageModel::editAction(const QString& target)
{
    if (!busy())
        Navigator::instance().push(Routes::editInterlockAction(target));
}

// Works on its own copy, so the providers keep the numbers as they were entered and a failed save
// leaves nothing converted on the page.
Json EditInterlockPageModel::conditionsToSend() const
{
    Json list = conditions();
    for (Json& record : list) {
        const QString type = text(field(record, "type"));
        if (!interlock::isTemperature(type, pointRecord(text(field(record, "mp")))))
            continue;
        // A record with a text type is a map; its value need not be one.
        Json& value = record["value"];
        const auto fix = value.is_object() ? value.find("fix") : value.end();
        // An integer 21 becomes 21.0 and is then written with its decimal part in the JSON text. A
        // compared value that is no number is left alone.
        if (fix != value.end() && fix->is_number())
            *fix = fix->get<double>();
    }
    return list;
}

// Reads the providers directly, so setup must have run. It is no coroutine itself: the values are
// gathered at once and the controller's task, or a ready false without a controller, is handed to
// the caller.
QCoro::Task<bool> EditInterlockPageModel::saveRequest(QString name)
{
    const QString choice = _choice->get();
    // The reverse of the split made in setup: n_valid sends the wheel's text, for example "3".
    const QString exec = choice == QLatin1String("all_valid")   ? QStringLiteral("all")
                         : choice == QLatin1String("one_valid") ? QStringLiteral("one")
                                                                : _count->get();
    // An untouched timer goes back as it came: a save never writes minutes nobody chose.
    const QString minutes = _duration->get();
    // A stored 90 that still shows "90" goes back unchanged; a wheel moved to "5" sends the number
    // 5. A stored duration that is no number shows as empty text and, left alone, also goes back
    // as it was, where converting the empty text would give 0.
    const Json duration = editing() && minutes == shownMinutes(_storedDuration)
                              ? _storedDuration
                              : Json(minutes.toLongLong());
    const Json conditions = conditionsToSend();
    // Built on the list as the controller holds it: actions the map cannot hold (one without a
    // target) go back in their places.
    const Json& heldPairs = field(programRecord(), heldActionPairs);
    const Json actions =
        heldPairs.is_array() ? actionPairsOver(heldPairs, this->actions()) : this->actions();

    KestilController* controller = currentController();
    if (!controller)
        return ready(false);
    // A new program is sent without the enable flag, as there is no stored one to keep.
    // storedWhenAdded turns the answer to the adding into this method's yes or no.
    if (!editing())
        return storedWhenAdded(
            controller->addInterlockProgram(name, exec, duration, conditions, actions));
    // The held record goes along with the edited values, because it has the members that the tabs
    // do not show.
    return controller->modifyInterlockProgram(_programId, name, _exec, exec, duration, conditions,
                                              actions, programRecord());
}

// Without a controller the answer is an immediate false, the same as for a refused deletion.
QCoro::Task<bool> EditInterlockPageModel::deleteRequest()
{
    KestilController* controller = currentController();
    return controller ? controller->deleteInterlockProgram(_programId) : ready(false);
}

// Clears the page's whole provider handle, so a provider added in setup needs no line of its own
// here.
void EditInterlockPageModel::removeProviders()
{
    providers().clear();
}

} // namespace kestil
