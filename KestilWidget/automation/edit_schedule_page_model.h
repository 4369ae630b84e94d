#pragma once
// The schedule editor: one weekly program's name, days, target (a point or a scene) and its one
// time pattern {"HH:MM": commands}. A save stores the pattern, then the program that names it;
// a deletion removes the program, then its pattern.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/automation/schedule_action.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace kestil {

class EditSchedulePageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // The list's settings answer (a SharedJson: the very map the list holds) and its tick.
    Q_PROPERTY(QObject* settings READ settings WRITE setSettings NOTIFY setupChanged)
    Q_PROPERTY(
        kestil::StateProvider* reloadTick READ reloadTick WRITE setReloadTick NOTIFY setupChanged)
    // The program to edit; empty: a new program.
    Q_PROPERTY(QString programId READ programId WRITE setProgramId NOTIFY setupChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY setupChanged)
    Q_PROPERTY(QString initialName READ initialName NOTIFY setupChanged)
    // The target choices key -> item with their keys in order ("none", the points, the scenes).
    Q_PROPERTY(QVariantMap targetChoices READ targetChoices NOTIFY setupChanged)
    Q_PROPERTY(QStringList targetOrder READ targetOrder NOTIFY setupChanged)
    // A target is chosen: the times show.
    Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY targetChanged)
    // The program holds what the page cannot show (other targets, one the app does not hold,
    // calendar dates, other patterns, members the app does not know), which a save sends back
    // as held.
    Q_PROPERTY(bool keepsUnshown READ keepsUnshown NOTIFY targetChanged)
    Q_PROPERTY(kestil::ScheduleActionList* actionCards READ actionCards CONSTANT)

public:
    explicit EditSchedulePageModel(QQuickItem* parent = nullptr);

    QObject* settings() const { return _settingsHolder; }
    void setSettings(QObject* settings);
    StateProvider* reloadTick() const { return _tick; }
    void setReloadTick(StateProvider* tick);
    QString programId() const { return _programId; }
    void setProgramId(const QString& id);
    bool editing() const { return !_programId.isEmpty(); }
    QString initialName() const { return _scheduleName; }
    QVariantMap targetChoices() const;
    QStringList targetOrder() const;
    bool hasTarget() const;
    bool keepsUnshown() const;
    ScheduleActionList* actionCards() const { return _cards; }

    // Registers the providers from the program (or a new program's values); called once the
    // page's arguments are set.
    void setup();
    const Json& choices() const { return _choices; }
    QString patternId() const { return _patternId; }
    // The pattern as the page last built it, its times ascending.
    const Json& workingPattern() const { return _schedulePattern; }

    Q_INVOKABLE void save();
    Q_INVOKABLE void remove();
    // The back arrow and the back keys: the keys go, nothing is sent.
    Q_INVOKABLE void back();
    // "+": a new time for the target, or "sel_device" while there is none.
    Q_INVOKABLE void addAction();
    // The card of that row: its time in the time editor.
    Q_INVOKABLE void editAction(int row);
    QCoro::Task<void> saveTask();
    QCoro::Task<void> removeTask();
    QCoro::Task<void> addActionTask();

Q_SIGNALS:
    void setupChanged();
    void targetChanged();

protected:
    void componentComplete() override;

private:
    const Json& programRecord() const;
    Json _createSceneMap() const;
    // The "target" list to send: the program's own while the target is the one the page
    // opened with, else that one replaced by the chosen target.
    Json targetsToSend() const;
    // The "action" map to send for the days: the pattern's entry as held with its days, and the
    // program's other entries as held.
    Json actionToSend(const Json& days) const;
    void rebuild();
    // The save's steps 2-6; the word of the dialog that ends them goes to _saveWord (empty when
    // all is stored).
    QCoro::Task<void> storeSteps();
    QCoro::Task<void> finishSave(bool answered);
    QCoro::Task<void> finishRemove(std::optional<bool> deleted);
    void leave();
    void _removeProvider();

    QPointer<QObject> _settingsHolder;
    std::shared_ptr<Json> _settings;
    QPointer<StateProvider> _tick;
    QString _programId;
    bool _setUp = false;
    QString _saveWord;

    QString _patternId;
    // What the program held of its targets and of its pattern entries ("exec_dow", "exec_cal"),
    // and the target and days the page opened with.
    Json _heldTargets = Json::array();
    QString _initialTarget;
    Json _heldEntry = Json::object();
    Json _otherEntries = Json::object();
    QVariantList _initialDays;
    QString _scheduleName;
    Json _schedulePattern = Json::object();
    Json _choices = Json::object();
    ScheduleActionList* _cards;
    QPointer<TextProvider> _name;
    QPointer<ListProvider> _dow;
    QPointer<TextProvider> _dev;
    QPointer<JsonProvider> _pattern;
};

} // namespace kestil
