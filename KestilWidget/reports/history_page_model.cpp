#include "history_page_model.h"

#include "global_access.h"
#include "state_provider.h"

#include <QDate>

namespace kestil {

HistoryPageModel::HistoryPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("history"));
    GlobalAccess& access = ksys();
    access.setProvider(QStringLiteral("historyDateSelection"),
                       new DateProvider(QDate::currentDate().startOfDay(), this));
    for (const char* key : {"filterTypeSelected", "filterActionSelected", "filterTargetSelected",
                            "filterOperatorSelected"})
        access.setProvider(QLatin1String(key), new ListProvider({}, this));
}

} // namespace kestil
