#pragma once
// The scene action editor: one target of the scene being edited and its commands, edited in an
// embedded command editor. "done" writes the commands under the target into the scene editor's
// "sceneData" (a new target last, a known one in its place); nothing is sent from here.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/operation/operation_screen.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QVariantList>

namespace kestil {

class EditSceneActionPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // The scene editor's ActionMap as JSON text (its order kept).
    Q_PROPERTY(QString actionMap READ actionMapText WRITE setActionMap NOTIFY setUpChanged)
    // The target of an existing action; empty for a new action.
    Q_PROPERTY(QString deviceId READ deviceId WRITE setDeviceId NOTIFY setUpChanged)
    // The targets offered, as selection items {"id", "text", "icon"}.
    Q_PROPERTY(QVariantList candidates READ candidates NOTIFY setUpChanged)
    // Whether the target may be chosen (a new action).
    Q_PROPERTY(bool choosable READ choosable NOTIFY setUpChanged)
    Q_PROPERTY(QString targetId READ targetId NOTIFY targetChanged)
    Q_PROPERTY(kestil::OperationScreen* screen READ screen NOTIFY targetChanged)

public:
    explicit EditSceneActionPageModel(QQuickItem* parent = nullptr);

    QString actionMapText() const { return QString::fromStdString(_actions.dump()); }
    void setActionMap(const QString& text);
    QString deviceId() const { return _deviceId; }
    void setDeviceId(const QString& id);
    QVariantList candidates() const { return _candidates; }
    bool choosable() const { return _choosable; }
    QString targetId() const { return _targetId; }
    OperationScreen* screen() const { return _screen; }

    // The point types a scene may act on.
    static const QSet<QString>& eligibleTypes();
    // The candidates for that target (none: a new action, every eligible point the map does not
    // hold, in point-list order); sets the choice flag.
    QVariantList _createTargetList(const QString& target, const Json& actions);

    // Registers "dev_sel" and makes the command editor; done once the arguments are set.
    void setup();
    // Stores the editor's commands under the target, then closes; a value that cannot be sent
    // keeps the page with the word of why.
    Q_INVOKABLE void done();
    QCoro::Task<void> doneTask();
    // The back arrow and the back keys: the scene editor's map stays as it was.
    Q_INVOKABLE void back();
    // Removes "dev_sel" and the command editor's keys.
    void _removeProviders();

Q_SIGNALS:
    void setUpChanged();
    void targetChanged();

protected:
    void componentComplete() override;

private:
    // Follows "dev_sel": a new command editor only when the target changes, so a rebuild of the
    // view keeps what was typed.
    void chooseTarget();

    Json _actions = Json::object();
    QString _deviceId;
    QVariantList _candidates;
    bool _choosable = true;
    bool _setUp = false;
    QString _targetId;
    QPointer<IntProvider> _sel;
    QPointer<OperationScreen> _screen;
};

} // namespace kestil
