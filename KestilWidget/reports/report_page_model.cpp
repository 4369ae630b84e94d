#include "report_page_model.h"

#include "global_access.h"

namespace kestil {

ReportPageModel::ReportPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("report"));
    _language = ksys().getProvider(QStringLiteral("language_change"));
    if (_language)
        connect(_language, &StateProvider::valueChanged, this, [this] {
            ++_labelRevision;
            Q_EMIT labelRevisionChanged();
        });
}

} // namespace kestil
