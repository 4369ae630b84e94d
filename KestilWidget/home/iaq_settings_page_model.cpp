#include "KestilWidget/home/iaq_settings_page_model.h"

namespace kestil {

IaqSettingsPageModel::IaqSettingsPageModel(QQuickItem* parent)
    : KestilScreen(parent), _refresh(new IntProvider(0, this))
{
    setTitle(QStringLiteral("iaq_room_set"));
}

} // namespace kestil
