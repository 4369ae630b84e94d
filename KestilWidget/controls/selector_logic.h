#pragma once
// The arithmetic and texts behind the sliders, selectors, wheels and date boxes, kept out of QML
// so it can be tested without a window. QML reaches it through the singleton `SelectorLogic`.

#include "KestilLib/kestil_clock.h"
#include "KestilLib/state_provider.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <utility>

namespace kestil {

namespace selectors {

using WordFn = std::function<QString(const QString&)>;

// Decimals kept by a slider with this step: >= 1 gives 0, >= 0.1 gives 1, >= 0.01 gives 2, a
// finer step keeps 1.
int decimalsForInterval(double interval);
// The end labels: the shortest text that reads back as the same real, ".0" on whole numbers.
QString labelNumber(double x);
// The value bubble: at most two decimals, no trailing zeros (24.5, 24).
QString tooltipNumber(double x);
// x on the step grid from min, inside min..max, with `decimals` decimals.
double snapToStep(double x, double min, double max, double interval, int decimals);

// Wheel lists.
QStringList numberTexts(int max, int min);
QStringList hourlyTexts();
QStringList hourList();
QStringList minuteList(int interval);
// Where a wheel starts: the value's position, -1 when it is not a row.
int wheelStart(const QStringList& rows, const QString& value);

// A selection item's text: its "text" drawn as held (a name from the controller or a person, never
// looked up), else the word of its "wordkey" (the app's own choices); "" when it has neither.
QString itemText(const QVariantMap& item, const WordFn& word);

// Selections. Positions of a list of ticks (true = ticked), ascending.
QVariantList tickedPositions(const QVariantList& ticks);
// The one-line summary of a multiple selection, in the selection's own order; positions that
// name no item are skipped.
QString multiSelectionSummary(const QVariantList& selection, const QVariantList& items,
                              const QStringList& subData, const WordFn& word);

// Dates, by the saved language code ("" when none is saved).
bool yearFirst(const QString& lang);
// The ICU locale of the date picker and of the date texts.
QString pickerLocale(const QString& lang);
// 5 March 2024: "2024-3-5" (year first) or "5-3-2024".
QString dateText(const QDateTime& dateTime, const QString& lang);
// [2024, 3]: "2024<year> <month3>" (JP, CH, TW, HK), "<month3> <year> 2024" (VN), else
// "<month3> 2024".
QString monthYearText(int year, int month, const QString& lang, const WordFn& word);
// 1: the year wheel first, 2: the month wheel first.
int wheelOrder(const QString& lang);
// One calendar day forward or back: the same wall-clock time on the next or previous date,
// whatever a daylight-saving change does in between.
QDateTime stepDays(const QDateTime& dateTime, int days);
// [year, month] one month on (delta +1) or back (-1).
std::pair<int, int> stepMonth(int year, int month, int delta);
// The year text one year on or back, held inside first..last.
QString stepYear(const QString& yearText, int delta, int first, int last);
// The wheel's years: missing bounds are the current year - 2 and + 1; a last year below the
// first becomes the first + 1. Returns (first, last).
std::pair<int, int> yearRange(std::optional<int> last, std::optional<int> first, int currentYear);

} // namespace selectors

// The static lists of the value box, for page models in C++.
struct InputSelector
{
    static QStringList createDataFromNumber(int max, int min)
    {
        return selectors::numberTexts(max, min);
    }
    static QStringList createHourlyData() { return selectors::hourlyTexts(); }
};

class SelectorLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE int decimalsForInterval(double interval) const;
    Q_INVOKABLE QString labelNumber(double x) const { return selectors::labelNumber(x); }
    Q_INVOKABLE QString tooltipNumber(double x) const { return selectors::tooltipNumber(x); }
    Q_INVOKABLE QString fixed(double x, int decimals) const;
    Q_INVOKABLE double snapToStep(double x, double min, double max, double interval,
                                  int decimals) const;

    Q_INVOKABLE QStringList createDataFromNumber(int max, int min) const
    {
        return selectors::numberTexts(max, min);
    }
    Q_INVOKABLE QStringList createHourlyData() const { return selectors::hourlyTexts(); }
    Q_INVOKABLE QStringList hourList() const { return selectors::hourList(); }
    Q_INVOKABLE QStringList minuteList(int interval) const
    {
        return selectors::minuteList(interval);
    }
    Q_INVOKABLE int wheelStart(const QStringList& rows, const QString& value) const
    {
        return selectors::wheelStart(rows, value);
    }

    // An item's text as `selectors::itemText` gives it.
    Q_INVOKABLE QString itemText(const QVariant& item, int revision) const;

    Q_INVOKABLE QVariantList tickedPositions(const QVariantList& ticks) const
    {
        return selectors::tickedPositions(ticks);
    }
    // The texts that follow the language take `revision`, Ksys.wordRevision: a compiled
    // binding keeps only reads whose values it uses, so passing it is what makes the binding
    // run again on a language change.
    Q_INVOKABLE QString multiSelectionSummary(const QVariantList& selection,
                                              const QVariantList& items, const QStringList& subData,
                                              int revision) const;

    // The saved language code, "" when none is saved.
    Q_INVOKABLE QString savedLang() const;
    Q_INVOKABLE QString pickerLocale(int revision) const;
    Q_INVOKABLE QString dateText(const QDateTime& dateTime, int revision) const;
    Q_INVOKABLE QString monthYearText(int year, int month, int revision) const;
    Q_INVOKABLE int wheelOrder(int revision) const;
    // A day (month 1..12) in the picker's locale through an ICU pattern ("LLLL y", "EEEEE").
    Q_INVOKABLE QString formatPickerDate(int year, int month, int day, const QString& pattern,
                                         int revision) const;
    // The same through an ICU skeleton, in the locale's own field order ("yMMMM").
    Q_INVOKABLE QString formatPickerSkeleton(int year, int month, int day, const QString& skeleton,
                                             int revision) const;
    // Moves a date provider's value by whole calendar days (no-op without a date provider).
    Q_INVOKABLE void stepProviderDays(kestil::StateProvider* provider, int days) const;
    Q_INVOKABLE QVariantList stepMonth(int year, int month, int delta) const;
    Q_INVOKABLE QString stepYear(const QString& yearText, int delta, int first, int last) const
    {
        return selectors::stepYear(yearText, delta, first, last);
    }
    // (first, last) as a list of two ints; a bound that is not a number counts as not given.
    Q_INVOKABLE QVariantList yearRange(const QVariant& last, const QVariant& first) const;
    Q_INVOKABLE int currentYear() const { return kestil::clock::now().date().year(); }
    // Today moved by `days`, as "yyyy-MM-dd" (such texts compare in date order).
    Q_INVOKABLE QString isoDayFromToday(int days) const;
};

} // namespace kestil
