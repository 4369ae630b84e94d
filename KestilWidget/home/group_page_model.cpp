#include "KestilWidget/home/group_page_model.h"

namespace kestil {

GroupPageModel::GroupPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("group"));
}

} // namespace kestil
