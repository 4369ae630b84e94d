#pragma once
// The base of the program editors that save or delete one program whole (changeover groups,
// interlocks): one action at a time, and how a save or a deletion ends.

#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QPointer>
#include <optional>

namespace kestil {

class ProgramEditorPage : public kestil::KestilScreen
{
    Q_OBJECT
public:
    using KestilScreen::KestilScreen;

    // A stored program is being edited (not a new one).
    virtual bool editing() const = 0;

    Q_INVOKABLE void remove();
    Q_INVOKABLE void back();
    QCoro::Task<void> removeTask();

protected:
    // The controller's deletion of the program edited.
    virtual QCoro::Task<bool> deleteRequest() = 0;
    // Every key the page registered.
    virtual void removeProviders() = 0;
    // A change closes the page and reloads the list; a refusal or no answer shows its word and
    // keeps the edits.
    QCoro::Task<void> finish(std::optional<bool> changed, QString refusalWord);

    QPointer<StateProvider> _tick;
    bool _busy = false;
};

} // namespace kestil
