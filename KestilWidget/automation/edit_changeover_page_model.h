#pragma once
// The changeover editor: one heat/cool changeover group's name, mode ("vote" or "fix"), members
// (air conditioners of no other group), their weights, heat override and target; saved whole
// or deleted on the controller.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/automation/program_editor_page.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <memory>
#include <optional>

namespace kestil {

class EditChangeoverPageModel : public kestil::ProgramEditorPage
{
    Q_OBJECT
    QML_ELEMENT
    // The list's groups map (a SharedJson: the very map the list holds).
    Q_PROPERTY(QObject* groups READ groups WRITE setGroups NOTIFY setupChanged)
    // The group to edit; empty: a new group.
    Q_PROPERTY(QString groupId READ groupId WRITE setGroupId NOTIFY setupChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY setupChanged)
    Q_PROPERTY(QString initialName READ initialName NOTIFY setupChanged)
    Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
    // The points a group may hold, {"id", "text", "icon", "master"}; members are positions
    // in it.
    Q_PROPERTY(QVariantList offeredItems READ offeredItems NOTIFY setupChanged)
    // The members in member-list order, items of the same form.
    Q_PROPERTY(QVariantList memberRows READ memberRows NOTIFY membersChanged)
    // The group holds what the page cannot show (points it does not offer, a target that is no
    // member, weights not held as a map, members the app does not know), which a save sends
    // back as held.
    Q_PROPERTY(bool keepsUnshown READ keepsUnshown NOTIFY keptChanged)

public:
    explicit EditChangeoverPageModel(QQuickItem* parent = nullptr);

    QObject* groups() const { return holder(); }
    void setGroups(QObject* groups) { hold(groups); }
    QString groupId() const { return _groupId; }
    void setGroupId(const QString& id);
    bool editing() const override { return !_groupId.isEmpty(); }
    QString initialName() const { return _initialName; }
    QString mode() const;
    QVariantList offeredItems() const;
    QVariantList memberRows() const;
    bool keepsUnshown() const;

    void setup() override;
    const Json& offered() const { return _offered; }

Q_SIGNALS:
    void modeChanged();
    void membersChanged();
    void keptChanged();

protected:
    QString name() const override;
    QCoro::Task<bool> saveRequest(QString name) override;
    QCoro::Task<bool> deleteRequest() override;
    void removeProviders() override;

private:
    const Json& groupsMap() const;
    Json pointRecord(const QString& id) const;
    QSet<QString> _registeredPoints() const;
    Json _removeUnnecessaryPoints(const Json& items) const;
    QVariantList _createSelectedDeviceIndex(const Json& points) const;
    // The offered items at the member positions, in the order of the positions.
    Json memberList() const;
    // In "vote" every member shown gets its weight provider once; it keeps what was typed.
    void registerWeights();
    // The held target, while the target is left as the page opened without it among the
    // members.
    bool keepsTarget() const;
    // Whether the person changed what the weights are made from: the mode, the members or a
    // member's weight. Until then weights held in a form the rows cannot show go back as held.
    bool weightsTouched() const;

    QString _groupId;
    QString _initialName;
    Json _offered = Json::array();
    // The group as the list read it (empty for a new group), and its points the page does not
    // offer (hidden, of another type, or not in the point list), kept by a save.
    Json _heldGroup = Json::object();
    Json _keptPoints = Json::array();
    qint64 _initialTarget = 0;
    QPointer<TextProvider> _name;
    QPointer<TextProvider> _mode;
    QPointer<BoolProvider> _hor;
    QPointer<IntProvider> _target;
    QPointer<ListProvider> _selected;
    QPointer<MapProvider> _weights;
    QHash<QString, QPointer<TextProvider>> _weightOf;
    // What the mode, the members and each weight started from.
    QString _initialMode;
    QVariantList _initialMembers;
    QHash<QString, QString> _weightStart;
};

} // namespace kestil
