#pragma once
// One group: its icon and name, the tiles of its members, and the way to the group operation
// page when a member can be driven by it. Follows "group_contents_refresh" and every group list.

#include "KestilWidget/home/tile_badges.h"
#include "KestilWidget/shell/kestil_screen.h"

namespace kestil {

class GroupContentsPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString groupId READ groupId WRITE setGroupId NOTIFY contentsChanged)
    Q_PROPERTY(QString name READ name NOTIFY contentsChanged)
    Q_PROPERTY(QString iconAsset READ iconAsset NOTIFY contentsChanged)
    Q_PROPERTY(QStringList members READ members NOTIFY contentsChanged)
    Q_PROPERTY(bool showOperation READ showOperation NOTIFY contentsChanged)
    Q_PROPERTY(bool admin READ admin NOTIFY contentsChanged)
    // The controller's list no longer holds the group: its name stays as last shown, with no
    // members and nothing to operate or edit.
    Q_PROPERTY(bool gone READ gone NOTIFY contentsChanged)
public:
    explicit GroupContentsPageModel(QQuickItem* parent = nullptr);

    QString groupId() const { return _groupId; }
    void setGroupId(const QString& id);
    QString name() const { return _name; }
    QString iconAsset() const { return _iconAsset; }
    QStringList members() const { return _members; }
    bool showOperation() const { return _flags.showOperation; }
    const GroupContents::Flags& flags() const { return _flags; }
    bool admin() const;
    bool gone() const { return _gone; }

    // Follows the group from now on (done once, when QML has set the arguments).
    void setup();

    Q_INVOKABLE void back();
    Q_INVOKABLE void edit();
    Q_INVOKABLE void operate();

Q_SIGNALS:
    void contentsChanged();

protected:
    void componentComplete() override;

private:
    void rebuild();
    void followList();
    // Reads the group as the controller lists it; true when what the page shows changed.
    bool take();

    QString _groupId;
    QString _name;
    QString _iconAsset;
    QStringList _members;
    bool _setUp = false;
    // Once gone, it stays so: a group listed later under its id is another one.
    bool _gone = false;
    // Once set, a flag stays while the page lives.
    GroupContents::Flags _flags;
};

} // namespace kestil
