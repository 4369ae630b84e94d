/*
 * Falls back to the id at each step, whether the controller, the record or the name is missing, so
 * a caller gets the id where no name is found.
 */
#include "KestilWidget/reports/point_name.h"

#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/kestil_screen.h"

namespace kestil {

QString pointNameIn(const Json& record, const QString& id)
{
    const QString name = json::text(record, "name");
    return name.isEmpty() ? id : name;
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
