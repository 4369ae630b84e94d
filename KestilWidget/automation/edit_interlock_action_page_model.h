#pragma once
// The interlock action editor: one target of the program being edited (a point or a scene) with
// its commands in the command editor, written back into the editor's "actions" by replacing the
// map. Nothing is sent to the controller here.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/automation/interlock_editor_page.h"
#include "KestilWidget/operation/operation_screen.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace kestil {

class EditInterlockActionPageModel : public kestil::InterlockEditorPage
{
    Q_OBJECT
    QML_ELEMENT
    // A new action: the targets offered, in order, each {"key", "wordkey" or "text", "icon",
    // "title"}.
    Q_PROPERTY(QVariantList deviceList READ deviceList WRITE setDeviceList NOTIFY setupChanged)
    // An existing action: its target.
    Q_PROPERTY(QString pntId READ pntId WRITE setPntId NOTIFY setupChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY setupChanged)
    // The target choice for SelectionButton2: key -> item, and the keys in their order.
    Q_PROPERTY(QVariantMap targetItems READ targetItems NOTIFY setupChanged)
    Q_PROPERTY(QStringList targetOrder READ targetOrder NOTIFY setupChanged)
    // "done" shows unless a new action has no real target to offer.
    Q_PROPERTY(bool canFinish READ canFinish NOTIFY setupChanged)
    // The command editor of the chosen target; null while none is chosen.
    Q_PROPERTY(kestil::OperationScreen* screen READ screen NOTIFY screenChanged)

public:
    explicit EditInterlockActionPageModel(QQuickItem* parent = nullptr);

    QVariantList deviceList() const { return _deviceList; }
    void setDeviceList(const QVariantList& list);
    QString pntId() const { return _pntId; }
    void setPntId(const QString& id);
    bool editing() const { return !_pntId.isEmpty(); }
    QVariantMap targetItems() const;
    QStringList targetOrder() const;
    bool canFinish() const;
    OperationScreen* screen() const { return _screen; }

    // Registers "dev_provider_act" and the command editor; called once the arguments are set.
    void setup();
    QString target() const;

Q_SIGNALS:
    void setupChanged();
    void screenChanged();

protected:
    void componentComplete() override;
    bool editingEntry() const override { return editing(); }
    QString writeEntry() override;
    void eraseEntry() override;

private:
    // A new command editor for the chosen target, its values back at their start.
    void makeScreen(const Json& stored);

    QVariantList _deviceList;
    QString _pntId;
    bool _setUp = false;
    QPointer<TextProvider> _target;
    QPointer<OperationScreen> _screen;
};

} // namespace kestil
