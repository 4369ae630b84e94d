#include "device_setting_page_model.h"

#include "global_access.h"
#include "state_provider.h"

namespace kestil {

DeviceSettingPageModel::DeviceSettingPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("dev_settings"));
    ksys().setProvider(QStringLiteral("updateDeviceList"), new IntProvider(0, this));
}

} // namespace kestil
