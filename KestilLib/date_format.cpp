/*
 * Writes dates through ICU formatters that are built anew for each call from a pattern and a
 * locale forced onto the Gregorian calendar. prepareDateFormats tries the locales out beforehand,
 * while formatDate turns a failure into an empty text.
 */
#include "KestilLib/date_format.h"

#include "KestilLib/kestil_log.h"

#include <QLoggingCategory>
#include <memory>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace kestil {

namespace {

icu::Locale gregorianLocale(const QString& name)
{
    icu::Locale locale(name.toStdString().c_str());
    UErrorCode status = U_ZERO_ERROR;
    locale.setKeywordValue("calendar", "gregorian", status);
    return locale;
}

// The length is passed along, so ICU copies exactly that many UTF-16 units and does not look for a
// terminator.
icu::UnicodeString toIcu(const QString& s)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()),
                              static_cast<int32_t>(s.size()));
}

} // namespace

// The formatters are built just to see whether ICU accepts the locale, then dropped. The loop goes
// on after a failure so that every bad locale is logged. An ICU warning, such as a fall back to
// default data, is no failure.
bool prepareDateFormats(const QStringList& localeNames)
{
    bool ok = true;
    for (const QString& name : localeNames) {
        UErrorCode status = U_ZERO_ERROR;
        icu::SimpleDateFormat format(toIcu(QStringLiteral("yyyy MMMM EEEE")), gregorianLocale(name),
                                     status);
        if (U_FAILURE(status)) {
            qCWarning(lcDates).noquote()
                << "ERR: no date format for" << name << ":" << u_errorName(status);
            ok = false;
        }
    }
    return ok;
}

QString formatDate(const QDateTime& dateTime, const QString& pattern, const QString& localeName)
{
    if (!dateTime.isValid())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(toIcu(pattern), gregorianLocale(localeName), status);
    if (U_FAILURE(status))
        return {};
    // The wall-clock fields as they are, written through UTC: no zone database can shift them.
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString("UTC")));
    // A time of 23:30 at UTC+7 becomes 23:30 UTC here and is printed as 23:30; converting the
    // instant instead would print 16:30.
    const QDateTime wall(dateTime.date(), dateTime.time(), Qt::UTC);
    icu::UnicodeString out;
    format.format(static_cast<UDate>(wall.toMSecsSinceEpoch()), out);
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

} // namespace kestil
