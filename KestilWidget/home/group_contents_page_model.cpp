/*
 * Shows one group's name, icon and members, and opens its edit and operation pages. take() does
 * the reading and reports whether anything differs; rebuild() announces the result regardless,
 * followList() only on a change. A refresh key in the providers drives the first, the controller's
 * group list the second. Once the group has left the list the page stays in a gone state, in which
 * edit and operate do nothing.
 */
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
    // Before setup() the id is only stored; setup() does the first read itself.
    if (_setUp)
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
    setup();
}

void GroupContentsPageModel::setup()
{
    if (_setUp)
        return;
    _setUp = true;
    auto* refresh = new ProviderRef(this);
    refresh->setKey(keys::group_contents_refresh);
    connect(refresh, &ProviderRef::valueChanged, this, &GroupContentsPageModel::rebuild);
    // A login's list too (a rename elsewhere, the group gone), once the signal's turn has ended:
    // a reload empties the groups first.
    if (KestilController* controller = currentController())
        connect(controller, &KestilController::groupsChanged, this,
                &GroupContentsPageModel::followList, Qt::QueuedConnection);
    rebuild();
}

void GroupContentsPageModel::rebuild()
{
    take();
    Q_EMIT contentsChanged();
}

void GroupContentsPageModel::followList()
{
    // Its tiles are made anew on a change only: the keys may be on one.
    if (take())
        Q_EMIT contentsChanged();
}

// Returns true when what the page shows has changed. The gone state is final: it is reported once,
// and later calls read nothing and return false.
bool GroupContentsPageModel::take()
{
    if (_gone)
        return false;
    KestilController* controller = currentController();
    // Without a controller the group does not count as gone; the page is only read as empty and
    // can fill again later. When it is gone, the name and icon stay as last read.
    if (controller && !controller->listedGroup(_groupId)) {
        _gone = true;
        _members.clear();
        _flags.showOperation = false;
        return true;
    }
    const Json data = controller ? controller->groupData(_groupId) : Json::object();
    const QString name = json::text(data, "name");
    const QString iconAsset = KestilIcons::groupIcon(json::text(data, "icon"));
    QStringList members;
    // Entries that are no strings are skipped, since get() would throw on them.
    for (const Json& id : json::array(data, "mp"))
        if (id.is_string())
            members.append(QString::fromStdString(id.get<std::string>()));
    const GroupContents::Flags now =
        GroupContents::flagsOf(members, [controller](const QString& id) {
            const auto record = controller ? controller->pointData(id) : nullptr;
            return record ? *record : Json::object();
        });
    // The three device flags only ever turn on while the page lives, whereas showOperation follows
    // the latest read. If a group opened with an air conditioner is later read without it, hasAc
    // stays true and operate() still passes it on.
    const GroupContents::Flags flags{now.showOperation, _flags.hasAc || now.hasAc,
                                     _flags.hasApu || now.hasApu,
                                     _flags.hasDehumi || now.hasDehumi};
    // Compared before the members are overwritten below; afterwards there would be no difference
    // to find. A new order of the same members counts as a change.
    const bool changed =
        name != _name || iconAsset != _iconAsset || members != _members || flags != _flags;
    _name = name;
    _iconAsset = iconAsset;
    _members = members;
    _flags = flags;
    return changed;
}

// Returns to the main page, dropping any pages in between, not just this one.
void GroupContentsPageModel::back()
{
    Navigator::instance().popUntil(Routes::mainPage);
}

void GroupContentsPageModel::edit()
{
    if (admin() && !_gone)
        Navigator::instance().push(Routes::groupEdit(_groupId, true));
}

// Passes on the flags gathered over the page's life, not a fresh read.
void GroupContentsPageModel::operate()
{
    if (_flags.showOperation && !_gone)
        Navigator::instance().push(
            Routes::groupOperation(_groupId, _flags.hasAc, _flags.hasApu, _flags.hasDehumi));
}

} // namespace kestil
