#pragma once
// Dates in the language's locale through ICU patterns, always on the Gregorian calendar
// (the Thai locale would otherwise count Buddhist years).

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kestil {

// Makes sure a date format can be built for every locale; false (with a print) when one fails.
bool prepareDateFormats(const QStringList& localeNames);

// dateTime written with an ICU pattern ("yyyy/MM/dd", "EEE", "MMMM"...) in the locale
// ("en_GB", "th", ...), in the date-time's own time zone. Empty on failure.
QString formatDate(const QDateTime& dateTime, const QString& pattern, const QString& localeName);

} // namespace kestil
