#pragma once
// The base of the interlock condition and action editors: both write one entry back into the
// interlock editor's list ("done"), remove it ("delete", after the confirmation) or leave
// without a change, and each way their providers go with them.

#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>

namespace kestil {

class InterlockEditorPage : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the interlock condition and action editors")
public:
    using KestilScreen::KestilScreen;

    Q_INVOKABLE void done();
    Q_INVOKABLE void remove();
    // The back arrow and the back keys: the list stays as it is.
    Q_INVOKABLE void back();
    QCoro::Task<void> doneTask();
    QCoro::Task<void> removeTask();

protected:
    // An existing entry is open (only that can be deleted).
    virtual bool editingEntry() const { return false; }
    // Writes the entry into the list; the word of the refusal when it can't.
    virtual QString writeEntry() { return {}; }
    virtual void eraseEntry() {}

private:
    void close();
};

} // namespace kestil
