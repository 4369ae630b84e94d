#pragma once
// The scene editor: a new scene or a downloaded one, its name, icon and ActionMap ("sceneData":
// the actions on the points the person sees, in its order), one row per target with its
// commands as lines. Nothing reaches the controller before "save"; the scene action editor
// writes into "sceneData". An account that may not change the scene sees it read-only.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantList>

namespace kestil {

class SceneEditPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // The scene list's reload tick, set after a successful save or deletion.
    Q_PROPERTY(
        kestil::StateProvider* reloadTick READ reloadTick WRITE setReloadTick NOTIFY setUpChanged)
    // Empty for a new scene.
    Q_PROPERTY(QString sceneId READ sceneId WRITE setSceneId NOTIFY setUpChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY setUpChanged)
    Q_PROPERTY(bool editable READ editable NOTIFY setUpChanged)
    Q_PROPERTY(QString initialName READ initialName NOTIFY setUpChanged)
    // The icon key in "icon" and the asset drawn for it.
    Q_PROPERTY(QString iconKey READ iconKey NOTIFY iconChanged)
    Q_PROPERTY(QString iconAsset READ iconAsset NOTIFY iconChanged)
    // One map per ActionMap entry shown, in its order: "id", "known" (the point is listed),
    // "name", "lines" [{"label", "icon", "text", "colour" ("#rrggbb", or empty for the usual
    // grey)}].
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    // The scene holds members or actions (on points the person does not see, or gone) the page
    // does not show, which a save sends back as held.
    Q_PROPERTY(bool keepsUnshown READ keepsUnshown NOTIFY keptChanged)
    // The controller's list no longer holds the scene opened: nothing is sent for it.
    Q_PROPERTY(bool gone READ gone NOTIFY goneChanged)

public:
    explicit SceneEditPageModel(QQuickItem* parent = nullptr);

    StateProvider* reloadTick() const { return _tick; }
    void setReloadTick(StateProvider* tick);
    QString sceneId() const { return _sceneId; }
    void setSceneId(const QString& id);
    bool isNew() const { return _sceneId.isEmpty(); }
    bool editable() const { return _editable; }
    QString initialName() const { return _initialName; }
    QString iconKey() const;
    QString iconAsset() const;
    QVariantList rows() const;
    bool keepsUnshown() const;
    bool gone() const { return _gone; }
    // The ActionMap as "sceneData" holds it now.
    Json actionMap() const;
    // A target's point record; empty when the point is not listed.
    static Json pointRecord(const QString& id);
    // The actions of `action` on points the person sees (the controller lists them now), in
    // its order; the others are kept unshown and go back with a save as held.
    static Json shownActions(const Json& action);
    // The ActionMap to send: each target the person changed, added or removed (`mine` against
    // `opened`) as they left it, every other one as the controller holds it now (`now`, in its
    // order; the person's new targets after them).
    static Json mergedActions(const Json& opened, const Json& mine, const Json& now);

    // Registers "name", "icon" and "sceneData" from the scene; done once the arguments are set.
    void setup();

    Q_INVOKABLE void save();
    Q_INVOKABLE void remove();
    // The scene action editor for a new target, or for the action of that target.
    Q_INVOKABLE void addAction();
    Q_INVOKABLE void openAction(const QString& pointId);
    // Asks, then takes the target out of "sceneData".
    Q_INVOKABLE void removeAction(const QString& pointId);
    // The back arrow and the back keys: nothing is sent, back to the main page.
    Q_INVOKABLE void back();

    QCoro::Task<void> saveTask();
    QCoro::Task<void> removeTask();
    QCoro::Task<void> removeActionTask(QString pointId);
    // Sends the scene as it stands and, when the controller took it, downloads the scenes again.
    QCoro::Task<bool> _addScene();
    // The list's tick becomes the time in ms, so the scene list rebuilds.
    void _reload();
    // Removes "name" and "icon" and closes the page and those it was opened from, down to the
    // main page.
    void _closePage();

Q_SIGNALS:
    void setUpChanged();
    void iconChanged();
    void rowsChanged();
    void keptChanged();
    void goneChanged();

protected:
    void componentComplete() override;

private:
    // Runs a save or deletion: on true the list reloads and the page closes; a refusal shows
    // `refusal` and the page keeps its values. No answer says the outcome is not known
    // (lostAnswerWordKey): a save keeps the values, a deletion closes the page.
    enum class Step
    {
        save,
        deletion,
    };
    QCoro::Task<void> finish(QCoro::Task<bool> request, QString refusal, Step step);
    // What the page shows of a scene record, as its providers hold it.
    struct Shown
    {
        QString name;
        QString icon;
        Json action = Json::object();
    };
    static Shown shownOf(const Json& record);
    // Takes the scene as the controller lists it now: what the person left as it was shows the
    // list's value, what they changed stays; false when the list no longer holds the scene.
    bool followList();
    // Says the scene is gone, and that nothing was sent.
    QCoro::Task<void> tellGone();

    QPointer<StateProvider> _tick;
    QString _sceneId;
    bool _setUp = false;
    bool _editable = false;
    QString _initialName;
    // The record's owner; null for a new scene or a record without one.
    Json _owner;
    // The scene as last listed, and what the page showed of it: a value the person left as it
    // was then follows the list.
    Json _listed = Json::object();
    Shown _base;
    bool _gone = false;
    QPointer<TextProvider> _name;
    QPointer<TextProvider> _icon;
    QPointer<JsonProvider> _data;
};

} // namespace kestil
