/*
 * Words one history entry as the time, title, description and chip of a row, and picks which
 * entries of a day are shown. historyRowTexts() branches on the entry's kind; for "cos" and "op"
 * it passes each attribute of the detail to attributePart(), which converts units with the help of
 * the four attribute sets. Point records and unit settings come in through HistoryRowContext, so
 * the wording does not itself ask the controller. HistoryFilter and shownEntries() read entries
 * through the same historyItem() as the rows do, so a missing item means the same to both.
 */
#include "KestilWidget/reports/history_record.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/reports/point_name.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <algorithm>
#include <cmath>

namespace kestil {

namespace {

const QString kSeparator = QStringLiteral(",  ");

QString word(const QString& key)
{
    return ksys().getWord(key);
}

// A converted value keeps at least one digit after the point (24.0, 77.9).
QString realText(double x)
{
    return QString::fromStdString(Json(x).dump());
}

// Rounds to one decimal: 21.3 gives 70.34, times ten 703.4, rounded 703, so 70.3.
double toFahrenheit(double x)
{
    return std::round((x * 1.8 + 32) * 10) / 10;
}

// The text "true" counts as on besides whatever json::isTrue() accepts; every other state is
// treated as cleared by the caller.
bool isOn(const Json& state)
{
    return json::isTrue(state) || json::text(state) == QLatin1String("true");
}

// One attribute of a "cos" or "op" entry: "word: value unit", or nothing when it is hidden.
QString attributePart(const QString& attr, const Json& value, const Json& point,
                      const HistoryRowContext& context)
{
    // A list or a map is no value to write: it reads as a missing one, as null does.
    if (value.is_null() || value.is_structured() || hiddenAttributes().contains(attr))
        return {};
    const bool fahrenheit = context.tempUnit == QLatin1String("F");
    const std::optional<double> number = json::number(value);
    // This text stands for attributes in none of the sets below, for analogue values of points
    // that are not temperature points, and for a set point of "--"; the other branches replace it
    // or return nothing.
    QString shown = json::shown(value);
    QString unit;
    if (tempAttributes().contains(attr)) {
        // A temperature is a number; anything else is none.
        if (!number)
            return {};
        shown = realText(fahrenheit ? toFahrenheit(*number) : *number);
        unit = QStringLiteral("DEG");
    } else if (setpointAttributes().contains(attr)) {
        // A set point is a number or "--" (none set).
        if (number) {
            // Without a conversion function the set point is written as sent, though still with
            // the degree unit.
            shown = realText(context.spConvert ? context.spConvert(*number) : *number);
            unit = QStringLiteral("DEG");
        } else if (json::text(value) != QLatin1String("--")) {
            return {};
        }
    } else if (analogAttributes().contains(attr)) {
        if (!number)
            return {};
        // Only a temperature point's value is a temperature, shown in the unit setting's unit;
        // any other stays as sent, with the point's own unit.
        if (json::text(point, "usage") == QLatin1String("temp")) {
            shown = realText(fahrenheit ? toFahrenheit(*number) : *number);
            unit = QStringLiteral("DEG");
        } else {
            unit = json::text(point, "unit");
        }
    }
    // The value goes through word() like the attribute, so a value that is itself a word key is
    // translated. The unit follows without a space: temp 21.3 with the setting "F" joins the words
    // for "temp", "70.3" and "DEG", with a colon after the first.
    return word(attr) + QStringLiteral(": ") + word(shown) +
           (unit.isEmpty() ? QString() : word(unit));
}

} // namespace

QString historyItem(const Json& entry, int index)
{
    // A negative index must be ruled out before the cast, which would turn it into a huge number.
    // An entry that is too short gives empty texts for its missing items.
    if (!entry.is_array() || index < 0 || size_t(index) >= entry.size())
        return {};
    // Kind, action, target and operator are texts; the time stamp may come as a number. Any
    // other type reads as a missing item.
    const Json& item = entry[size_t(index)];
    return index == 0 ? json::textOrNumber(item) : json::text(item);
}

// Built on the first call and kept for the life of the program, like the three sets below, so the
// returned reference stays valid. No attribute stands in two of the sets; one added to a second
// set would be handled by whichever attributePart() tests first: hidden, temperature, set point,
// then analogue.
const QSet<QString>& tempAttributes()
{
    static const QSet<QString> set{QStringLiteral("temp"), QStringLiteral("otemp")};
    return set;
}

const QSet<QString>& setpointAttributes()
{
    static const QSet<QString> set{QStringLiteral("sb_csp"), QStringLiteral("sb_hsp"),
                                   QStringLiteral("csp"),    QStringLiteral("hsp"),
                                   QStringLiteral("sp"),     QStringLiteral("sp_r")};
    return set;
}

const QSet<QString>& analogAttributes()
{
    static const QSet<QString> set{QStringLiteral("av"), QStringLiteral("av_r")};
    return set;
}

const QSet<QString>& hiddenAttributes()
{
    static const QSet<QString> set{QStringLiteral("temp_limit"),
                                   QStringLiteral("limit"),
                                   QStringLiteral("range"),
                                   QStringLiteral("wtemp_limit"),
                                   QStringLiteral("csp_range"),
                                   QStringLiteral("hsp_range"),
                                   QStringLiteral("cwsp_range"),
                                   QStringLiteral("hwsp_range"),
                                   QStringLiteral("csp_limit"),
                                   QStringLiteral("hsp_limit"),
                                   QStringLiteral("off_dely"),
                                   QStringLiteral("name"),
                                   QStringLiteral("icon"),
                                   QStringLiteral("enotify"),
                                   QStringLiteral("notify"),
                                   QStringLiteral("off_duration"),
                                   QStringLiteral("limit_valid"),
                                   QStringLiteral("unit"),
                                   QStringLiteral("sub_unit"),
                                   QStringLiteral("csp_limit_valid"),
                                   QStringLiteral("hsp_limit_valid"),
                                   QStringLiteral("temp_limit_valid"),
                                   QStringLiteral("wtemp_limit_valid")};
    return set;
}

// The controller is looked up at each call of point, so having none by then gives an empty map.
// tempUnit is fixed here, while spConvert asks the settings each time it is called; rebuild()
// takes a new context for each pass over the entries.
HistoryRowContext HistoryRowContext::current()
{
    HistoryRowContext context;
    context.point = [](const QString& id) {
        const KestilController* controller = KestilScreen::currentController();
        const std::shared_ptr<Json> record = controller ? controller->pointData(id) : nullptr;
        return record ? *record : Json::object();
    };
    context.tempUnit = ksys().tempUnit();
    context.spConvert = [](double x) { return ksys().spConvert(x); };
    return context;
}

HistoryRow historyRowTexts(const Json& entry, const HistoryRowContext& context)
{
    HistoryRow row;
    const QString stamp = historyItem(entry, 0);
    // Hour and minute stand at characters 8 to 11: "20240305143000" gives "14:30". Only the length
    // is tested, so the characters are taken as they are.
    if (stamp.size() >= 12)
        row.time = stamp.mid(8, 2) + QLatin1Char(':') + stamp.mid(10, 2);
    const QString kind = historyItem(entry, 1);
    const QString action = historyItem(entry, 2);
    const QString target = historyItem(entry, 3);
    const QString op = historyItem(entry, 5);
    // An entry without a fifth item gets a null detail, which the is_object() test below keeps out
    // of the attribute loop.
    const Json detail = entry.is_array() && entry.size() > 4 ? entry[4] : Json();
    // Called only in the branches that need the point, so other entries cost no lookup;
    // targetName() fetches the record anew on each call.
    const auto record = [&] { return context.point ? context.point(target) : Json::object(); };
    const auto targetName = [&] { return pointNameIn(record(), target); };

    // Defaults for every kind: the branches below may replace the title and fill in the
    // description, but the chip stays the word for the kind.
    row.title = word(action);
    row.chip = word(kind);
    if (kind == QLatin1String("system")) {
        if (action == QLatin1String("login_fail") || action == QLatin1String("login") ||
            action == QLatin1String("logout")) {
            // With the operator "op1" the title is the word for the action followed by ": op1";
            // without one it stays the bare word.
            if (!op.isEmpty())
                row.title = word(action) + QStringLiteral(": ") + op;
            if (action == QLatin1String("login_fail"))
                row.description = word(json::text(detail, "result"));
        } else if (action == QLatin1String("find")) {
            row.description = word(json::text(detail, "dev")) + QStringLiteral(" (") +
                              targetName() + kSeparator + word(json::text(detail, "key")) +
                              QLatin1Char(')');
        } else if (action == QLatin1String("connect") || action == QLatin1String("disconnect")) {
            row.description = word(json::text(detail, "dev")) + QStringLiteral(": ") + targetName();
        } else if (action == QLatin1String("sys_start")) {
            row.description =
                word(json::text(detail, "model")) + QLatin1Char(' ') + json::text(detail, "ver");
        } else if (action == QLatin1String("not_registered")) {
            row.description =
                QStringList{json::text(detail, "pro_name"), json::text(detail, "manu_id"),
                            json::text(detail, "pro_id"), json::text(detail, "pro_type")}
                    .join(kSeparator);
        } else {
            row.description = word(json::text(detail));
        }
    } else if (kind == QLatin1String("func")) {
        static const QSet<QString> programs{QStringLiteral("changeover"),
                                            QStringLiteral("interlock"), QStringLiteral("scene"),
                                            QStringLiteral("schedule")};
        // The four program actions show the detail's "exec" text, "ppd_calc" leaves the
        // description empty, and the other actions show the detail itself as a word.
        if (programs.contains(action))
            row.description =
                word(QStringLiteral("exec")) + QLatin1Char(' ') + json::text(detail, "exec");
        else if (action != QLatin1String("ppd_calc"))
            row.description = word(json::textOrNumber(detail));
    } else if (kind == QLatin1String("error") || kind == QLatin1String("alert")) {
        row.title = targetName();
        const std::string inner = kind.toStdString();
        // The states lie in a map under the kind's own name. For the kind "error", {"error":
        // {"e1": true}} reads as the words for "error" and "e1", a false state puts the word for
        // "clear" in front instead, and a code equal to the kind is written once, not twice.
        for (const auto& [code, state] : json::object(detail, inner.c_str()).items()) {
            const QString c = QString::fromStdString(code);
            if (!isOn(state))
                row.description = word(QStringLiteral("clear")) + QStringLiteral(": ") + word(c);
            else if (c == kind)
                row.description = word(c);
            else
                row.description = word(kind) + QStringLiteral(": ") + word(c);
        }
    } else if (kind == QLatin1String("cos") || kind == QLatin1String("op")) {
        row.title = targetName();
        QStringList parts;
        if (detail.is_object()) {
            // Fetched once for all attributes, since each call of record() builds a new copy.
            const Json point = record();
            for (const auto& [attr, value] : detail.items()) {
                const QString part =
                    attributePart(QString::fromStdString(attr), value, point, context);
                if (!part.isEmpty())
                    parts << part;
            }
        }
        const bool operation = kind == QLatin1String("op");
        // Set only when at least one attribute was written: the fallback text below is one of the
        // app's own words.
        row.valuesAsSent = !parts.isEmpty();
        // A detail whose attributes are all hidden or unusable still gets a sentence, with a
        // different word for an operation than for a change of state.
        row.description = parts.isEmpty() ? word(operation ? QStringLiteral("attr_change")
                                                           : QStringLiteral("attr_changed"))
                                          : parts.join(kSeparator);
        if (operation && !op.isEmpty())
            row.description += QStringLiteral(" - ") + op;
    } else {
        // Kinds not named above still get a row, with a text or number detail as its description.
        row.description = word(json::textOrNumber(detail));
    }
    return row;
}

// The values within a list are alternatives, while the four lists must all agree: types cos, op
// with targets p1 passes an "op" entry of p1 but not one of p2. The item numbers must match those
// the filter page collects its values from.
bool HistoryFilter::passes(const Json& entry) const
{
    const auto allows = [&](const QStringList& list, int index) {
        return list.isEmpty() || list.contains(historyItem(entry, index));
    };
    return allows(types, 1) && allows(actions, 2) && allows(targets, 3) && allows(operators, 5);
}

// An answer that is not a list gives an empty array. Entries are copied, so reversing leaves the
// held day untouched: a, b, c with b filtered out becomes c, a.
Json shownEntries(const Json& entries, const HistoryFilter& filter, bool reverse)
{
    Json kept = Json::array();
    if (entries.is_array())
        for (const Json& entry : entries)
            if (filter.passes(entry))
                kept.push_back(entry);
    if (reverse)
        std::reverse(kept.begin(), kept.end());
    return kept;
}

} // namespace kestil
