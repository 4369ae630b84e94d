#pragma once
// The base of the program editors that save or delete one program whole (changeover groups,
// interlocks): the list's answer and reload tick they are opened with, one action at a time,
// the name checked before a save, and how a save or a deletion ends.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QPointer>
#include <memory>
#include <optional>

namespace kestil {

class ProgramEditorPage : public kestil::KestilScreen
{
    Q_OBJECT
    // The list's reload tick, bumped when a save or a deletion went through.
    Q_PROPERTY(
        kestil::StateProvider* reloadTick READ reloadTick WRITE setReloadTick NOTIFY setupChanged)

public:
    using KestilScreen::KestilScreen;

    StateProvider* reloadTick() const { return _tick; }
    void setReloadTick(StateProvider* tick);
    // A stored program is being edited (not a new one).
    virtual bool editing() const = 0;
    // Registers the providers from the program (or a new program's values); called once the
    // page's arguments are set.
    virtual void setup() = 0;

    // Sends the program unless it has no name; the waiting overlay shows meanwhile.
    Q_INVOKABLE void save();
    QCoro::Task<void> saveTask();
    Q_INVOKABLE void remove();
    Q_INVOKABLE void back();
    QCoro::Task<void> removeTask();

Q_SIGNALS:
    void setupChanged();

protected:
    void componentComplete() override;
    // Keeps the list's answer (a SharedJson: the very JSON the list holds, kept even if the list
    // takes a newer one while the page is open).
    void hold(QObject* answer);
    QObject* holder() const { return _holder; }
    const std::shared_ptr<Json>& held() const { return _held; }

    // The name typed for the program.
    virtual QString name() const = 0;
    // The controller's add (a new program) or change (a stored one) of the program as edited,
    // under `name`: true when it was stored.
    virtual QCoro::Task<bool> saveRequest(QString name) = 0;
    // An add's answer, the stored record, as whether it was stored.
    static QCoro::Task<bool> storedWhenAdded(QCoro::Task<Json> add);
    // The controller's deletion of the program edited.
    virtual QCoro::Task<bool> deleteRequest() = 0;
    // Every key the page registered.
    virtual void removeProviders() = 0;
    // A change closes the page and reloads the list; a refusal shows its word and keeps the
    // edits. No answer says the outcome is not known (lostAnswerWordKey): a save keeps the
    // edits, a deletion closes the page (the program may be gone; the list reads it again at the
    // next login).
    enum class Step
    {
        save,
        deletion,
    };
    QCoro::Task<void> finish(std::optional<bool> changed, Step step);

    QPointer<StateProvider> _tick;
    // setup() has registered the providers.
    bool _setUp = false;

private:
    QPointer<QObject> _holder;
    std::shared_ptr<Json> _held;
};

} // namespace kestil
