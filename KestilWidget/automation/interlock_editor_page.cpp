/*
 * Carries out the three ways off an entry page, each ending in close(); a refused write instead
 * leaves the page and its providers in place behind an error dialog.
 */
#include "KestilWidget/automation/interlock_editor_page.h"

#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/navigator.h"

#include <QPointer>

namespace kestil {

void InterlockEditorPage::done()
{
    run(doneTask());
}

QCoro::Task<void> InterlockEditorPage::doneTask()
{
    if (busy())
        co_return;
    const QString refusal = writeEntry();
    if (refusal.isEmpty()) {
        close();
        co_return;
    }
    if (asking())
        co_return;
    // The page can be destroyed while the dialog is awaited, so the asking flag is reset only if
    // the guarded pointer still holds it.
    QPointer<InterlockEditorPage> self(this);
    setAsking(true);
    co_await ConfDialog::error(this, refusal);
    if (self)
        setAsking(false);
}

void InterlockEditorPage::remove()
{
    run(removeTask());
}

QCoro::Task<void> InterlockEditorPage::removeTask()
{
    if (!editingEntry() || busy() || asking())
        co_return;
    QCoro::Task<bool> ask = confirmed(ConfDialog::deleteConfirm(this));
    if (!co_await std::move(ask))
        co_return;
    eraseEntry();
    close();
}

void InterlockEditorPage::back()
{
    if (!busy())
        close();
}

void InterlockEditorPage::close()
{
    providers().clear();
    closeOwnPage();
}

} // namespace kestil
