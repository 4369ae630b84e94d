/*
 * Sets up two pages: one raises a revision on each language change so that its labels can be read
 * again, the other registers the date and filter providers of the history in its constructor.
 */
#include "report_pages.h"

#include "global_access.h"
#include "kestil_clock.h"

#include <QDate>

namespace kestil {

ReportPage::ReportPage(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("report"));
    _language = ksys().getProvider(QStringLiteral("language_change"));
    // Without a language provider there is nothing to follow, and the revision stays 0.
    if (_language)
        connect(_language, &StateProvider::valueChanged, this, [this] {
            ++_labelRevision;
            Q_EMIT labelRevisionChanged();
        });
}

HistoryPage::HistoryPage(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("history"));
    GlobalAccess& access = ksys();
    access.setProvider(QStringLiteral("historyDateSelection"),
                       new DateProvider(clock::now().date().startOfDay(), this));
    for (const char* key : {"filterTypeSelected", "filterActionSelected", "filterTargetSelected",
                            "filterOperatorSelected"})
        access.setProvider(QLatin1String(key), new ListProvider({}, this));
}

} // namespace kestil
