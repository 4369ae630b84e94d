#include "KestilWidget/reports/point_name.h"

#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/kestil_screen.h"

namespace kestil {

QString pointNameIn(const Json& record, const QString& id)
{
    const auto it = record.is_object() ? record.find("name") : record.end();
    if (it == record.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        return id;
    return QString::fromStdString(it->get<std::string>());
}

QString checkPointName(const QString& id)
{
    const KestilController* controller = KestilScreen::currentController();
    if (!controller)
        return id;
    const std::shared_ptr<Json> record = controller->pointData(id);
    return record ? pointNameIn(*record, id) : id;
}

} // namespace kestil
