#pragma once
// The command editor that the scene, schedule and interlock action editors embed: the commands
// stored for one target (a point, or a scene whose id begins with "scen") as one row per operable
// attribute, each with an include switch, read back as a new CommandMap by `getActions`. It sends
// nothing; the values live in providers registered through the embedding page's handle. What the
// person leaves alone goes back as stored: the keys it has no row for, and every row untouched.

#include "KestilLib/kestil_json.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <utility>
#include <vector>

namespace kestil {

class BoolProvider;
class GlobalAccess;
class PageProviders;

// One row of the command editor as its view draws it.
struct OperationRow
{
    // "tile": a switch card with an editor; "scene": the run card; "placeholder": nothing drawn.
    QString kind;
    // Word key of the card's title.
    QString title;
    // The include switch (tiles only).
    QPointer<BoolProvider> enable;
    // "state", "slider", "tabs", "rcProh", "rgb" or "av".
    QString editor;
    // What the editor takes: providerKey, and by editor the icon and words, the slider's unit,
    // range, step, usage and setback key, the tabs' values, labels and icons, the boxes' mode.
    QVariantMap settings;

    QVariantMap toVariant() const;
};

// The row builders of the command editor: each makes a new row and keeps nothing.
class OperationPanel
{
public:
    using Row = OperationRow;

    struct Choice
    {
        QString value;
        QString label; // word key
        QString icon;  // empty: the label stands alone
    };

    static Row onOff(BoolProvider* enable);
    static Row offTimer(BoolProvider* enable);
    static Row sp(BoolProvider* enable, const Json& record);
    static Row mode(BoolProvider* enable, const Json& record);
    static Row fanspeed(BoolProvider* enable, const Json& record);
    static Row sbCsp(BoolProvider* enable);
    static Row sbHsp(BoolProvider* enable);
    static Row rcProhAc(BoolProvider* enable);
    static Row rcProhHrv(BoolProvider* enable);
    static Row apuMode(BoolProvider* enable, const Json& record);
    static Row vmode(BoolProvider* enable, const Json& record);
    static Row vamount(BoolProvider* enable, const Json& record);
    static Row rgbw(BoolProvider* enable);
    static Row av(BoolProvider* enable, const Json& record);
    static Row humiSp(BoolProvider* enable, const Json& record);
    static Row lock(BoolProvider* enable);
    static Row shutter(BoolProvider* enable);
    static Row scene();

    // The fan-step choices of a record's "fanstep_cap"; none for a step count other than 2, 3, 5.
    static std::vector<Choice> fanstepChoices(const Json& record);
    // The set-point slider's step: "sp_step" when above 0.5, else 0.5.
    static double spStep(const Json& record);

private:
    static Row tabs(const QString& title, BoolProvider* enable, const QString& key,
                    const std::vector<Choice>& choices);
    static Row slider(const QString& title, BoolProvider* enable, const QString& key,
                      QVariantMap settings);
};

class OperationScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page that embeds it")
    Q_PROPERTY(QString targetId MEMBER targetId CONSTANT)
    // The stored commands hold what no row shows (a key without a row here, or a value its row
    // cannot show), which `getActions` gives back as stored.
    Q_PROPERTY(bool keepsUnshown READ keepsUnshown CONSTANT)

public:
    // Registers the target's providers at once through `providers`, each replacing what was
    // under its key; `currentActions` null or empty means nothing is stored.
    OperationScreen(QString targetId, const Json& currentActions, PageProviders& providers,
                    QObject* parent = nullptr);

    // The commands as edited so far; a new map on every call, read from the providers registered
    // in `ref`. A row the person left alone (its switch and values as they started) gives its
    // keys as stored; a changed row its value now, or nothing once switched off; a key no row
    // holds goes back as stored. Stored keys keep their order; keys new to the command follow
    // in the type's attribute order, "exec" last.
    Json getActions(const GlobalAccess& ref) const;
    // The word of an included value that cannot be sent as it stands, so the page keeps it:
    // "invalid_input" for a level that is no number (typed numbers read as every number box
    // reads them) or lies outside the point's limits; empty when every value can go. A level left
    // as stored goes back as stored, whatever it holds.
    QString refusal(const GlobalAccess& ref) const;
    bool keepsUnshown() const;

    // The rows to draw now (a new list on every call), as maps for the view.
    std::vector<OperationRow> _createPanels() const;
    Q_INVOKABLE QVariantList panels() const;

    QString targetId;
    // The live record of a point target (an empty map for an unknown point); none for a scene.
    std::shared_ptr<Json> pointData;
    // {attribute: include switch} in the type's order; owned here, registered nowhere.
    std::vector<std::pair<QString, BoolProvider*>> enableProviders;
    bool isAdmin = false;
    bool allowSpOp = false;
    bool allowModeOp = false;

private:
    using Enables = std::vector<std::pair<QString, BoolProvider*>>;

    bool isScene() const;
    QString type() const;
    BoolProvider* enableOf(const QString& key) const;
    // The command keys an attribute's row gives ("rc_proh": its boxes' keys).
    QStringList wireKeys(const QString& attribute) const;
    // Whether the person changed the attribute's include switch or one of its values.
    bool touched(const QString& attribute, const GlobalAccess& ref) const;
    // Whether the row shows the stored value as it is (a value of another kind it cannot).
    bool showsStored(const QString& attribute) const;
    // Registers a value provider and keeps its first value, against which a change is told.
    template <typename P> P* hold(const QString& key, P* provider);

    Enables _createProvider(const QString& type, const Json& actions);
    Enables _switchProviders(const Json& actions);
    Enables _levelProviders(const Json& actions);
    Enables _levelSwProviders(const Json& actions);
    Enables _acProviders(const Json& actions);
    Enables _apuProviders(const Json& actions);
    Enables _hrvProviders(const Json& actions);
    Enables _rgbwProviders(const Json& actions);
    Enables _shutterProviders(const Json& actions);
    Enables _lockProviders(const Json& actions);
    Enables _dehumiProviders(const Json& actions);

    using Entry = std::pair<QString, BoolProvider*>;
    Entry _createStatProvider(const Json& actions);
    Entry _createOffTimerProvider(const Json& actions);
    Entry _createSpProvider(const Json& actions);
    Entry _createModeProvider(const Json& actions);
    Entry _createFanspeedProvider(const Json& actions);
    Entry _createSbCspProvider(const Json& actions);
    Entry _createSbHspProvider(const Json& actions);
    Entry _createRcProhProvider(const Json& actions, bool hrv);
    Entry _createApuModeProvider(const Json& actions);
    Entry _createVmodeProvider(const Json& actions);
    Entry _createVamountProvider(const Json& actions);
    Entry _createRgbwProvider(const Json& actions);
    Entry _createShutterProvider(const Json& actions);
    Entry _createLockProvider(const Json& actions);
    Entry _createAvProvider(const Json& actions);
    Entry _createHumSpProvider(const Json& actions);

    // The shared steps of the creators above.
    Entry onOffProvider(const QString& key, const Json& actions);
    Entry textProvider(const QString& key, const Json& actions, const QString& fallback);
    Entry numberProvider(const QString& key, const Json& actions, double fallback);
    Entry setbackProvider(const QString& key, const QString& enableKey, const Json& actions,
                          double fallback);
    Entry entry(const QString& key, bool stored);

    std::vector<OperationRow> _createSwitchItems() const;
    std::vector<OperationRow> _createLevelItems() const;
    std::vector<OperationRow> _createLevelSwItems() const;
    std::vector<OperationRow> _createAcItems() const;
    std::vector<OperationRow> _createApuItems() const;
    std::vector<OperationRow> _createHrvItems() const;
    std::vector<OperationRow> _createRgbwItems() const;
    std::vector<OperationRow> _createShutterItems() const;
    std::vector<OperationRow> _createLockItems() const;
    std::vector<OperationRow> _createDehumiItems() const;

    PageProviders& _providers;
    // The commands as stored (an object), and the values and switches the editor started from.
    Json _stored = Json::object();
    QHash<QString, QVariant> _startValues;
    QHash<QString, bool> _startIncluded;
};

} // namespace kestil
