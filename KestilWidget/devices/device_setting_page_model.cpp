#include "KestilWidget/devices/device_setting_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

DeviceSettingPageModel::DeviceSettingPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("dev_settings"));
    providers().add(keys::updateDeviceList, new IntProvider(0, this));
}

} // namespace kestil
