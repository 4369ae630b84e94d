/*
 * Works out the values and texts that sliders, wheels and date boxes show. The free functions take
 * the language code, the word lookup and the current year as arguments, so they can be called with
 * made-up ones. The `SelectorLogic` methods fill those in from `ksys()` and `kestil::clock` and
 * pass the rest through. The two picker formatters are different: they check the day and call the
 * formatter themselves.
 */
#include "KestilWidget/controls/selector_logic.h"

#include "KestilLib/date_format.h"
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_clock.h"
#include "KestilLib/string_table.h"

#include <QLocale>
#include <cmath>
#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>

namespace kestil {

namespace selectors {

int decimalsForInterval(double interval)
{
    // The tests run from coarse to fine, so the first hit wins: 0.5 gives 1 and 0.05 gives 2.
    // Zero, a negative step and NaN fail all three and end at the last return.
    if (interval >= 1)
        return 0;
    if (interval >= 0.1)
        return 1;
    if (interval >= 0.01)
        return 2;
    return 1;
}

QString labelNumber(double x)
{
    if (x == 0)
        x = 0; // no "-0.0"
    QString text = QString::number(x, 'f', QLocale::FloatingPointShortest);
    // The shortest form of 5.0 is "5", which becomes "5.0" here, while 2.5 already has its point.
    // Infinity and NaN print as words and must not get the suffix.
    if (std::isfinite(x) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString tooltipNumber(double x)
{
    // The zero test has to follow the rounding: a small negative such as -0.004 can round to
    // negative zero, which would print as "-0".
    double rounded = roundToDecimals(x, 2);
    if (rounded == 0)
        rounded = 0;
    return QString::number(rounded, 'f', QLocale::FloatingPointShortest);
}

double snapToStep(double x, double min, double max, double interval, int decimals)
{
    // NaN would pass through the clamp and the rounding unchanged, so it is replaced before any
    // arithmetic.
    if (!std::isfinite(x))
        x = min;
    // `std::clamp` is undefined when the lower bound is above the upper one, so reversed bounds
    // are swapped first.
    if (max < min)
        std::swap(min, max);
    x = std::clamp(x, min, max);
    // Steps are counted from min, not from zero. With 0..10 and a step of 4, x = 9 is 2.25 steps,
    // rounds to 2 and gives 8; x = 10 is 2.5 steps, rounds to 3 and gives 12, which the second
    // clamp brings back to 10. The upper end can thus be reached even when it is off the grid. A
    // step of zero or less skips the grid and avoids a division by zero.
    if (interval > 0) {
        const double steps = std::round((x - min) / interval);
        x = std::clamp(min + steps * interval, min, max);
    }
    // Rounding comes last to remove binary noise: 3 steps of 0.1 give 0.30000000000000004 before
    // it.
    return roundToDecimals(x, decimals);
}

QStringList numberTexts(int max, int min)
{
    QStringList list;
    // The counter is 64 bits wide because an `int` would overflow past the largest `int` and the
    // loop would not end. A max below min gives an empty list.
    for (qint64 i = min; i <= max; ++i)
        list << QString::number(i);
    return list;
}

QStringList hourlyTexts()
{
    QStringList list;
    // Pads the hour to two digits, from "00:00" to "23:00".
    for (int h = 0; h < 24; ++h)
        list << QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
    return list;
}

QStringList hourList()
{
    QStringList list;
    for (int h = 0; h < 24; ++h)
        list << QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
    return list;
}

QStringList minuteList(int interval)
{
    // An interval of zero would keep the loop at minute 0 for good, so the smallest step is 1. The
    // hour is not always divided evenly: 25 gives "00", "25", "50".
    interval = std::max(1, interval);
    QStringList list;
    for (int m = 0; m < 60; m += interval)
        list << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    return list;
}

int wheelStart(const QStringList& rows, const QString& value)
{
    // The match is on the exact text, so "7" is not found among the padded rows of `hourList`,
    // where the row is "07". With equal rows the first one counts.
    return static_cast<int>(rows.indexOf(value));
}

QString itemText(const QVariantMap& item, const WordFn& word)
{
    // The presence of the key decides, not its content: an empty "text" is still returned and
    // "wordkey" is not consulted.
    const auto text = item.constFind(QStringLiteral("text"));
    if (text != item.cend())
        return text->toString();
    const auto key = item.constFind(QStringLiteral("wordkey"));
    return key != item.cend() ? word(key->toString()) : QString();
}

QVariantList tickedPositions(const QVariantList& ticks)
{
    QVariantList positions;
    for (int i = 0; i < ticks.size(); ++i)
        if (ticks.at(i).toBool())
            positions << i;
    return positions;
}

QString multiSelectionSummary(const QVariantList& selection, const QVariantList& items,
                              const QStringList& subData, const WordFn& word)
{
    // A position indexes both lists, so `subData` is used only when it is as long as `items`; a
    // shorter one would be read past its end.
    const bool useSub = !subData.isEmpty() && subData.size() == items.size();
    QString summary;
    for (const QVariant& entry : selection) {
        bool ok = false;
        const int p = entry.toInt(&ok);
        // Drops entries that are not numbers or lie outside the list. With three items, the
        // selection [2, 0, 9] gives the third text, a comma and the first text.
        if (!ok || p < 0 || p >= items.size())
            continue;
        if (!summary.isEmpty())
            summary += QLatin1Char(',');
        if (useSub) {
            summary += word(subData.at(p));
        } else {
            summary += itemText(items.at(p).toMap(), word);
        }
    }
    return summary;
}

bool yearFirst(const QString& lang)
{
    // `dateText`, `monthYearText` and `wheelOrder` all ask this function, so the order of the
    // wheels and of the texts stays in step. An unknown or empty code counts as not year first.
    return lang == QLatin1String("JP") || lang == QLatin1String("CH") ||
           lang == QLatin1String("TW") || lang == QLatin1String("HK");
}

QString pickerLocale(const QString& lang)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("JP"), QStringLiteral("ja_JP")},
        {QStringLiteral("CH"), QStringLiteral("zh_Hans")},
        {QStringLiteral("TW"), QStringLiteral("zh_Hant_TW")},
        {QStringLiteral("HK"), QStringLiteral("zh_Hant_HK")},
        {QStringLiteral("VN"), QStringLiteral("vi")},
        {QStringLiteral("EN"), QStringLiteral("en")},
        {QStringLiteral("BR"), QStringLiteral("pt_BR")},
        {QStringLiteral("ES"), QStringLiteral("es")},
        {QStringLiteral("THAI"), QStringLiteral("th")},
        {QStringLiteral("BAH"), QStringLiteral("ms")},
    };
    // A code that is not in the table, the empty one included, falls back to English.
    return table.value(lang, QStringLiteral("en"));
}

QString dateText(const QDateTime& dateTime, const QString& lang)
{
    // ICU on the Gregorian calendar, so a Thai date keeps the common year.
    return formatDate(dateTime, yearFirst(lang) ? QStringLiteral("y-M-d") : QStringLiteral("d-M-y"),
                      pickerLocale(lang));
}

QString monthYearText(int year, int month, const QString& lang, const WordFn& word)
{
    // The number is part of the lookup key: March asks for "month3". The plain key "month" is a
    // separate word, used in the Vietnamese text.
    const QString monthWord = word(QStringLiteral("month") + QString::number(month));
    const QString yearWord = word(QStringLiteral("year"));
    if (yearFirst(lang))
        return QString::number(year) + yearWord + QLatin1Char(' ') + monthWord;
    // Vietnamese writes the month in full ("Tháng 3 năm 2024"), not the short month word of
    // the wheels and chart labels; "year" is also a tab label, hence its capital there.
    if (lang == QLatin1String("VN"))
        return word(QStringLiteral("month")) + QLatin1Char(' ') + QString::number(month) +
               QLatin1Char(' ') + yearWord.toLower() + QLatin1Char(' ') + QString::number(year);
    return monthWord + QLatin1Char(' ') + QString::number(year);
}

int wheelOrder(const QString& lang)
{
    return yearFirst(lang) ? 1 : 2;
}

QDateTime stepDays(const QDateTime& dateTime, int days)
{
    // addDays keeps the wall-clock time; adding 24 hours would skip or repeat a date across a
    // daylight-saving change.
    return dateTime.addDays(days);
}

std::pair<int, int> stepMonth(int year, int month, int delta)
{
    // Only the sign of `delta` counts, so 5 moves one month just as 1 does. The year changes at
    // the ends: [2024, 12] goes on to [2025, 1], and [2024, 1] goes back to [2023, 12].
    if (delta > 0)
        return month < 12 ? std::pair{year, month + 1} : std::pair{year + 1, 1};
    if (delta < 0)
        return month > 1 ? std::pair{year, month - 1} : std::pair{year - 1, 12};
    return {year, month};
}

QString stepYear(const QString& yearText, int delta, int first, int last)
{
    const int y = yearText.trimmed().toInt();
    // A year already beyond the bound is pulled back to it: with last 2026, stepping on from 2030
    // gives 2026. A `delta` of 0 returns the text untouched.
    if (delta > 0)
        return QString::number(y < last ? y + 1 : last);
    if (delta < 0)
        return QString::number(y > first ? y - 1 : first);
    return yearText;
}

std::pair<int, int> yearRange(std::optional<int> last, std::optional<int> first, int currentYear)
{
    // For 2024 with no bounds this gives 2022 to 2025. With only a first year of 2030, the default
    // last year 2025 lies below it and becomes 2031. Equal bounds stay as they are and give a
    // single year.
    const int from = first.value_or(currentYear - 2);
    int to = last.value_or(currentYear + 1);
    if (to < from)
        to = from + 1;
    return {from, to};
}

} // namespace selectors

int SelectorLogic::decimalsForInterval(double interval) const
{
    return selectors::decimalsForInterval(interval);
}

QString SelectorLogic::fixed(double x, int decimals) const
{
    return decimalText(x, decimals);
}

double SelectorLogic::snapToStep(double x, double min, double max, double interval,
                                 int decimals) const
{
    return selectors::snapToStep(x, min, max, interval, decimals);
}

QString SelectorLogic::itemText(const QVariant& item, int revision) const
{
    Q_UNUSED(revision)
    return selectors::itemText(item.toMap(),
                               [](const QString& key) { return ksys().getWord(key); });
}

QString SelectorLogic::multiSelectionSummary(const QVariantList& selection,
                                             const QVariantList& items, const QStringList& subData,
                                             int revision) const
{
    Q_UNUSED(revision)
    return selectors::multiSelectionSummary(selection, items, subData,
                                            [](const QString& key) { return ksys().getWord(key); });
}

QString SelectorLogic::savedLang() const
{
    // With no saved language the empty string reaches the functions above, which then choose
    // day-first order and the "en" locale.
    return ksys().localSettings().lang().value_or(QString());
}

QString SelectorLogic::pickerLocale(int revision) const
{
    Q_UNUSED(revision)
    return selectors::pickerLocale(savedLang());
}

QString SelectorLogic::dateText(const QDateTime& dateTime, int revision) const
{
    Q_UNUSED(revision)
    return selectors::dateText(dateTime, savedLang());
}

int SelectorLogic::wheelOrder(int revision) const
{
    Q_UNUSED(revision)
    return selectors::wheelOrder(savedLang());
}

QString SelectorLogic::monthYearText(int year, int month, int revision) const
{
    Q_UNUSED(revision)
    return selectors::monthYearText(year, month, savedLang(),
                                    [](const QString& key) { return ksys().getWord(key); });
}

QString SelectorLogic::formatPickerDate(int year, int month, int day, const QString& pattern,
                                        int revision) const
{
    const QDate date(year, month, day);
    // A day that does not exist, such as 30 February, gives an empty text.
    if (!date.isValid())
        return {};
    // Some time zones skip midnight on a daylight-saving day; `startOfDay` then gives the first
    // moment that does exist on that date.
    return formatDate(date.startOfDay(), pattern, pickerLocale(revision));
}

QString SelectorLogic::formatPickerSkeleton(int year, int month, int day, const QString& skeleton,
                                            int revision) const
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return {};
    const QString locale = pickerLocale(revision);
    // The locale's own order and words for the fields ("yMMMM": "March 2024", "2024年3月").
    icu::Locale icuLocale(locale.toStdString().c_str());
    UErrorCode status = U_ZERO_ERROR;
    // Thai locales default to the Buddhist calendar, so the Gregorian one is set before the
    // generator picks its pattern.
    icuLocale.setKeywordValue("calendar", "gregorian", status);
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    // ICU calls do nothing once `status` holds a failure, so this one test covers both calls
    // above. It must come before `generator` is used, which is null after a failure. The fallback
    // uses the skeleton itself as the pattern, so the fields keep the skeleton's order and lack
    // the locale's separators.
    if (U_FAILURE(status))
        return formatDate(date.startOfDay(), skeleton, locale);
    // `QString` and ICU strings both hold UTF-16, so the casts here and below need no conversion.
    const icu::UnicodeString best = generator->getBestPattern(
        icu::UnicodeString(reinterpret_cast<const UChar*>(skeleton.utf16()),
                           static_cast<int32_t>(skeleton.size())),
        status);
    if (U_FAILURE(status))
        return formatDate(date.startOfDay(), skeleton, locale);
    return formatDate(date.startOfDay(),
                      QString(reinterpret_cast<const QChar*>(best.getBuffer()), best.length()),
                      locale);
}

void SelectorLogic::stepProviderDays(StateProvider* provider, int days) const
{
    // The cast gives null for a null pointer as well as for another kind of provider. An invalid
    // date is left alone, since there is no day to count from.
    auto* dates = qobject_cast<DateProvider*>(provider);
    if (!dates || !dates->get().isValid())
        return;
    dates->set(selectors::stepDays(dates->get(), days));
}

QVariantList SelectorLogic::stepMonth(int year, int month, int delta) const
{
    const auto [y, m] = selectors::stepMonth(year, month, delta);
    return {y, m};
}

QString SelectorLogic::isoDayFromToday(int days) const
{
    return kestil::clock::now().date().addDays(days).toString(Qt::ISODate);
}

QVariantList SelectorLogic::yearRange(const QVariant& last, const QVariant& first) const
{
    // Turns a QML value into an optional year. Undefined, null, text that is not a number, NaN and
    // infinity all count as not given; a fraction is cut off, so 2024.7 becomes 2024.
    auto bound = [](const QVariant& v) -> std::optional<int> {
        if (!v.isValid() || v.isNull())
            return std::nullopt;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return std::nullopt;
        return static_cast<int>(d);
    };
    const auto [from, to] = selectors::yearRange(bound(last), bound(first), currentYear());
    return {from, to};
}

} // namespace kestil
