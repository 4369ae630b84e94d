#include "KestilWidget/reports/history_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_clock.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/provider_keys.h"

#include <QDate>

namespace kestil {

HistoryPageModel::HistoryPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("history"));
    providers().add(keys::historyDateSelection,
                    new DateProvider(clock::now().date().startOfDay(), this));
    for (const QString& key : {keys::filterTypeSelected, keys::filterActionSelected,
                               keys::filterTargetSelected, keys::filterOperatorSelected})
        providers().add(key, new ListProvider({}, this));
}

} // namespace kestil
