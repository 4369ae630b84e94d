#pragma once
// The time editor of a schedule: one time of the schedule editor's "pattern" and the commands
// sent to the program's target at that time, edited through the command editor. It sends
// nothing: "done" and delete write the pattern, and the schedule editor stores it on save.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/operation/operation_screen.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QPointer>

namespace kestil {

class ScheduleActionPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // The program's target: a point id or a scene id.
    Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY setupChanged)
    // The time edited ("HH:MM") and its commands as JSON text; both empty for a new time.
    Q_PROPERTY(QString time READ time WRITE setTime NOTIFY setupChanged)
    Q_PROPERTY(QString actions READ actions WRITE setActions NOTIFY setupChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY setupChanged)
    // The target point's name; empty for a scene.
    Q_PROPERTY(QString pointName READ pointName NOTIFY setupChanged)
    Q_PROPERTY(kestil::OperationScreen* editor READ editor NOTIFY setupChanged)

public:
    explicit ScheduleActionPageModel(QQuickItem* parent = nullptr);

    QString target() const { return _target; }
    void setTarget(const QString& target);
    QString time() const { return _time; }
    void setTime(const QString& time);
    QString actions() const { return _actions; }
    void setActions(const QString& actions);
    bool editing() const { return !_time.isEmpty(); }
    QString pointName() const { return _pointName; }
    OperationScreen* editor() const { return _editor; }

    // Registers "time" and makes the command editor; called once the arguments are set.
    void setup();

    // The schedule editor's pattern without this page's own time.
    Json workingMap() const;

    // Writes the time's commands into the pattern and closes; a value that cannot be sent keeps
    // the page with the word of why.
    Q_INVOKABLE void done();
    QCoro::Task<void> doneTask();
    Q_INVOKABLE void remove();
    Q_INVOKABLE void back();
    QCoro::Task<void> removeTask();

Q_SIGNALS:
    void setupChanged();

protected:
    void componentComplete() override;

private:
    JsonProvider* patternProvider() const;
    void _removeProviders();

    QString _target;
    QString _time;
    QString _actions;
    QString _pointName;
    bool _setUp = false;
    QPointer<TextProvider> _timeProvider;
    OperationScreen* _editor = nullptr;
};

} // namespace kestil
