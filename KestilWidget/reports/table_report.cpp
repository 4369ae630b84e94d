/*
 * Turns one answer into table rows, CSV lines and file names. For operation time, sumOpTimeData()
 * first reduces the answer to pairs of id and time, and both opTableRows() and opCsvLines() take
 * such a summary, so table and file show the same times. The error functions read the answer
 * directly and share codesOf(). The period plays no part in the table rows; it fills the date line
 * of the CSV and the file name.
 */
#include "KestilWidget/reports/table_report.h"

#include "KestilLib/global_access.h"
#include "KestilWidget/reports/csv_report.h"
#include "KestilWidget/reports/point_name.h"

#include <cmath>

namespace kestil::table_report {

namespace {

QString word(const char* key)
{
    return ksys().getWord(QString::fromLatin1(key));
}

double numberOr0(const Json& value)
{
    return json::number(value).value_or(0.0);
}

QString twoDigits(int n)
{
    // Pads but does not cut: 7 gives 07, while 123 stays 123.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The period row: the word "date", then the day as one cell, year and month as two, the
// year, or the word "lifetime".
QStringList periodLine(const Period& p, bool withYearTabs)
{
    // The day is written without padding, unlike in the file name: 5 March 2024 gives 2024-3-5
    // here and 20240305 in periodName().
    const QString date = word("date");
    if (p.tab == 0)
        return {date,
                QStringLiteral("%1-%2-%3").arg(p.day.year()).arg(p.day.month()).arg(p.day.day())};
    // The error report passes false for withYearTabs, so there a tab of 2 or 3 still means a
    // month.
    if (p.tab == 1 || !withYearTabs)
        return {date, QString::number(p.year), QString::number(p.month)};
    if (p.tab == 2)
        return {date, p.yearText};
    return {date, word("lifetime")};
}

QString periodName(const Period& p, bool withYearTabs)
{
    if (p.tab == 0)
        return QString::number(p.day.year()) + twoDigits(p.day.month()) + twoDigits(p.day.day());
    if (p.tab == 1 || !withYearTabs)
        return QString::number(p.year) + twoDigits(p.month);
    return p.yearText;
}

// The codes of a point as (word, count) pairs; a value that is not a code map has none. A
// count is a number: one of another type shows nothing, as a missing one would.
std::vector<std::pair<QString, QString>> codesOf(const Json& codes)
{
    // A count that is not a number stays in the list as an empty text, so each word keeps its
    // partner and the two columns line up.
    std::vector<std::pair<QString, QString>> out;
    if (codes.is_object())
        for (const auto& [code, count] : codes.items())
            out.emplace_back(ksys().getWord(QString::fromStdString(code)),
                             count.is_number() ? csv::valueCell(count) : QString());
    return out;
}

} // namespace

// Example: 3725.9 is floored to 3725, which leaves 125 seconds after one hour, so the text is
// 1:02. NaN fails the range comparison as well and gives the empty text.
QString formattedTime(double seconds)
{
    // A sum no whole count of seconds holds (past 2^53, or infinite) is no time: an empty cell.
    if (!(std::fabs(seconds) < 0x1p53))
        return {};
    const double s = std::floor(seconds);
    // fmod keeps the sign of its first argument, so a negative rest is lifted by one hour to match
    // the floored hours. For -60 the rest becomes 3540, or 59 minutes, and the hours are -1.
    double rest = std::fmod(s, 3600.0);
    if (rest < 0)
        rest += 3600.0;
    const auto minutes = static_cast<long long>(std::floor(rest / 60.0));
    const auto hours = static_cast<long long>(std::floor(s / 3600.0));
    return QString::number(hours) + QLatin1Char(':') + twoDigits(int(minutes));
}

std::vector<std::pair<QString, QString>> sumOpTimeData(const Json& data, int tab)
{
    std::vector<std::pair<QString, QString>> result;
    if (!data.is_object() || tab < 0 || tab > 3)
        return result;
    for (const auto& [id, value] : data.items()) {
        // A value whose shape does not fit the tab leaves the total at 0, so its point still gets
        // an entry, with 0:00. Example for tab 0: the list 1800, 2400 sums to 4200 and shows as
        // 1:10.
        double total = 0;
        if (tab == 0 && value.is_array())
            for (const Json& part : value)
                total += numberOr0(part);
        else if ((tab == 1 || tab == 2) && value.is_object())
            for (const auto& [key, part] : value.items())
                total += numberOr0(part);
        else if (tab == 3)
            total = numberOr0(value);
        result.emplace_back(QString::fromStdString(id), formattedTime(total));
    }
    return result;
}

std::vector<ReportRow> opTableRows(const std::vector<std::pair<QString, QString>>& summary)
{
    std::vector<ReportRow> rows;
    // The size is read before the row is added, so it is the index of the new row: 0, 2 and 4 are
    // shaded.
    for (const auto& [id, time] : summary)
        rows.push_back({{checkPointName(id), time}, rows.size() % 2 == 0});
    return rows;
}

std::vector<ReportRow> errorTableRows(const Json& data)
{
    std::vector<ReportRow> rows;
    if (!data.is_object())
        return rows;
    // Counts the points, not the rows. If the second of three points has no codes, the other two
    // stand at 0 and 2 and are both shaded.
    size_t position = 0;
    for (const auto& [id, codes] : data.items()) {
        const auto pairs = codesOf(codes);
        if (!pairs.empty()) {
            // Both lists grow together, so an entry of one belongs to the entry at the same place
            // in the other once they are joined into cells.
            QStringList words, counts;
            for (const auto& [w, count] : pairs) {
                words << w;
                counts << count;
            }
            rows.push_back({{checkPointName(QString::fromStdString(id)),
                             words.join(QLatin1Char('\n')), counts.join(QLatin1Char('\n'))},
                            position % 2 == 0});
        }
        ++position;
    }
    return rows;
}

QList<QStringList> opCsvLines(const std::vector<std::pair<QString, QString>>& summary,
                              const Period& period)
{
    QList<QStringList> lines{{word("op_report")},
                             {QString()},
                             periodLine(period, true),
                             {word("dev_name"), word("op_info")}};
    for (const auto& [id, time] : summary)
        lines << QStringList{csv::textCell(checkPointName(id)), time};
    return lines;
}

QList<QStringList> errorCsvLines(const Json& data, const Period& period)
{
    QList<QStringList> lines{{word("err_report")},
                             {QString()},
                             periodLine(period, false),
                             {word("dev_name"), word("err_code"), word("err_code_freq")}};
    if (!data.is_object())
        return lines;
    for (const auto& [id, codes] : data.items()) {
        // The name stands in the first line of its point alone. A point with two codes gives name,
        // code, count and then an empty cell, code, count; a point without codes gives no line.
        bool first = true;
        for (const auto& [w, count] : codesOf(codes)) {
            lines << QStringList{first ? csv::textCell(checkPointName(QString::fromStdString(id)))
                                       : QString(),
                                 csv::textCell(w), count};
            first = false;
        }
    }
    return lines;
}

QString opFileName(const Period& period)
{
    // Lifetime has to be handled before periodName(), which has no case for it and would return
    // the year text.
    if (period.tab == 3)
        return QStringLiteral("Operationreport-lifetime.csv");
    return QStringLiteral("Operationreport") + periodName(period, true) + QStringLiteral(".csv");
}

QString errorFileName(const Period& period)
{
    // With false, tabs other than 0 name a month: March 2024 gives ErrorReport202403.csv.
    return QStringLiteral("ErrorReport") + periodName(period, false) + QStringLiteral(".csv");
}

} // namespace kestil::table_report
