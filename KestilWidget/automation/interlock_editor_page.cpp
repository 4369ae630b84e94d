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
    if (_busy)
        co_return;
    const QString refusal = writeEntry();
    if (refusal.isEmpty()) {
        close();
        co_return;
    }
    QPointer<InterlockEditorPage> self(this);
    _busy = true;
    co_await ConfDialog::error(this, refusal);
    if (self)
        _busy = false;
}

void InterlockEditorPage::remove()
{
    run(removeTask());
}

QCoro::Task<void> InterlockEditorPage::removeTask()
{
    if (!editingEntry() || _busy)
        co_return;
    QPointer<InterlockEditorPage> self(this);
    _busy = true;
    const ConfDialog::Result sure = co_await ConfDialog::deleteConfirm(this);
    if (!self)
        co_return;
    _busy = false;
    if (!sure.value_or(false))
        co_return;
    eraseEntry();
    close();
}

void InterlockEditorPage::back()
{
    if (!_busy)
        close();
}

void InterlockEditorPage::close()
{
    providers().clear();
    closeOwnPage();
}

} // namespace kestil
