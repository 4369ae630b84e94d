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
    QPointer<InterlockEditorPage> self(this);
    setBusy(true);
    co_await ConfDialog::error(this, refusal);
    if (self)
        setBusy(false);
}

void InterlockEditorPage::remove()
{
    run(removeTask());
}

QCoro::Task<void> InterlockEditorPage::removeTask()
{
    if (!editingEntry() || busy())
        co_return;
    QPointer<InterlockEditorPage> self(this);
    setBusy(true);
    const ConfDialog::Result sure = co_await ConfDialog::deleteConfirm(this);
    if (!self)
        co_return;
    setBusy(false);
    if (!sure.value_or(false))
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
