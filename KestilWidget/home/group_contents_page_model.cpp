#include "KestilWidget/home/group_contents_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "KestilWidget/shell/provider_ref.h"
#include "KestilWidget/shell/routes.h"

namespace kestil {

GroupContentsPageModel::GroupContentsPageModel(QQuickItem* parent) : KestilScreen(parent) {}

void GroupContentsPageModel::setGroupId(const QString& id)
{
    if (_groupId == id)
        return;
    _groupId = id;
    if (isComponentComplete())
        rebuild();
}

bool GroupContentsPageModel::admin() const
{
    KestilController* controller = currentController();
    return controller && controller->accountClass() == u"Admin";
}

void GroupContentsPageModel::componentComplete()
{
    KestilScreen::componentComplete();
    auto* refresh = new ProviderRef(this);
    refresh->setKey(keys::group_contents_refresh);
    connect(refresh, &ProviderRef::valueChanged, this, &GroupContentsPageModel::rebuild);
    rebuild();
}

void GroupContentsPageModel::rebuild()
{
    KestilController* controller = currentController();
    const Json data = controller ? controller->groupData(_groupId) : Json::object();
    _name = json::text(data, "name");
    _iconAsset = KestilIcons::groupIcon(json::text(data, "icon"));
    _members.clear();
    for (const Json& id : json::array(data, "mp"))
        if (id.is_string())
            _members.append(QString::fromStdString(id.get<std::string>()));
    const GroupContents::Flags now =
        GroupContents::flagsOf(_members, [controller](const QString& id) {
            const auto record = controller ? controller->pointData(id) : nullptr;
            return record ? *record : Json::object();
        });
    _flags.showOperation = now.showOperation;
    _flags.hasAc = _flags.hasAc || now.hasAc;
    _flags.hasApu = _flags.hasApu || now.hasApu;
    _flags.hasDehumi = _flags.hasDehumi || now.hasDehumi;
    Q_EMIT contentsChanged();
}

void GroupContentsPageModel::back()
{
    Navigator::instance().popUntil(Routes::mainPage);
}

void GroupContentsPageModel::edit()
{
    if (admin())
        Navigator::instance().push(Routes::groupEdit(_groupId, true));
}

void GroupContentsPageModel::operate()
{
    if (_flags.showOperation)
        Navigator::instance().push(
            Routes::groupOperation(_groupId, _flags.hasAc, _flags.hasApu, _flags.hasDehumi));
}

} // namespace kestil
