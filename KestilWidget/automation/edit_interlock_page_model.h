#pragma once
// The interlock editor: one program's name, execution condition ("all", "one" or a number),
// timer, conditions and actions, on a condition tab and an action tab; saved whole or deleted
// on the controller. The condition and action editors it opens write back by replacing its
// "conditions" and "actions" providers.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/automation/program_editor_page.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

namespace kestil {

class EditInterlockPageModel : public kestil::ProgramEditorPage
{
    Q_OBJECT
    QML_ELEMENT
    // The list's answer (a SharedJson: the very object the list holds).
    Q_PROPERTY(QObject* programs READ programs WRITE setPrograms NOTIFY setupChanged)
    // The program to edit; empty: a new program.
    Q_PROPERTY(QString programId READ programId WRITE setProgramId NOTIFY setupChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY setupChanged)
    // The providers are registered: a tab made before would find none (a Loader makes its item
    // before the page completes).
    Q_PROPERTY(bool providersReady READ providersReady NOTIFY setupChanged)
    // The name the field starts from; `name` is the name as last typed.
    Q_PROPERTY(QString initialName READ initialName NOTIFY setupChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(int tab READ tab NOTIFY tabChanged)
    // "all_valid", "one_valid" or "n_valid".
    Q_PROPERTY(QString execChoice READ execChoice NOTIFY execChoiceChanged)
    // The number wheel's texts: "2" up to the number of conditions, at least "2".
    Q_PROPERTY(QStringList conditionCounts READ conditionCounts NOTIFY conditionsChanged)
    // One row per shown condition: {"index", "icon", "name", "summary"}.
    Q_PROPERTY(QVariantList conditionRows READ conditionRows NOTIFY conditionsChanged)
    // One card per shown action: {"target", "icon", "title", "lines": [{"label", "icon",
    // "text", "colour"}]}.
    Q_PROPERTY(QVariantList actionCards READ actionCards NOTIFY actionsChanged)
    // The program holds what the tabs cannot show (an action without a target, a condition or
    // action on a point the app does not hold, a condition's other members, members the app does
    // not know), which a save sends back as held.
    Q_PROPERTY(bool keepsUnshown READ keepsUnshown NOTIFY keptChanged)

public:
    explicit EditInterlockPageModel(QQuickItem* parent = nullptr);

    QObject* programs() const { return holder(); }
    void setPrograms(QObject* programs) { hold(programs); }
    QString programId() const { return _programId; }
    void setProgramId(const QString& id);
    bool editing() const override { return !_programId.isEmpty(); }
    bool providersReady() const { return _setUp; }
    QString initialName() const { return _initialName; }
    QString name() const override;
    int tab() const;
    QString execChoice() const;
    QStringList conditionCounts() const;
    QVariantList conditionRows() const;
    QVariantList actionCards() const;
    bool keepsUnshown() const;

    // Registers the seven providers from the program (or a new program's values).
    void setup() override;
    // The targets a new action may take, in order: "none", the "dev" header and the points
    // that take actions, the "scene" header and the scenes; none that the program already has.
    QVariantList targetList() const;
    // The scene items of the target list, {"key", "text", "icon"}.
    QVariantList _createSceneMap(const QSet<QString>& except) const;

    Q_INVOKABLE void addCondition();
    Q_INVOKABLE void editCondition(int index);
    Q_INVOKABLE void addAction();
    Q_INVOKABLE void editAction(const QString& target);

Q_SIGNALS:
    void nameChanged();
    void tabChanged();
    void execChoiceChanged();
    void conditionsChanged();
    void actionsChanged();
    void keptChanged();

protected:
    QCoro::Task<bool> saveRequest(QString name) override;
    QCoro::Task<bool> deleteRequest() override;
    void removeProviders() override;

private:
    const Json& programRecord() const;
    Json conditions() const;
    Json actions() const;
    // The conditions as sent: every temperature a double (°C).
    Json conditionsToSend() const;

    QString _programId;
    bool _exec = false;
    QString _initialName;
    QPointer<IntProvider> _tab;
    QPointer<TextProvider> _name;
    QPointer<TextProvider> _choice;
    QPointer<TextProvider> _count;
    QPointer<TextProvider> _duration;
    // The record's timer as it came: an untouched save sends it back.
    Json _storedDuration;
    QPointer<JsonProvider> _conditions;
    QPointer<JsonProvider> _actions;
};

} // namespace kestil
