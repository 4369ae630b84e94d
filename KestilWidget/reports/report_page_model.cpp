#include "KestilWidget/reports/report_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

ReportPageModel::ReportPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("report"));
    _language = ksys().getProvider(keys::language_change);
    if (_language)
        connect(_language, &StateProvider::valueChanged, this, [this] {
            ++_labelRevision;
            Q_EMIT labelRevisionChanged();
        });
}

} // namespace kestil
