/*
 * Carries out the save, the deletion and the closing of a page that edits one program, while the
 * derived class supplies the requests and the providers. save() and remove() each start a task
 * that sends one request with the busy flag set. Both hand the answer to finish(), which either
 * closes the page or shows a word and leaves it open. back() closes it without sending anything.
 */
#include "KestilWidget/automation/program_editor_page.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/operation_shapes.h"
#include "KestilWidget/automation/shared_json.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/navigator.h"

namespace kestil {

void ProgramEditorPage::setReloadTick(StateProvider* tick)
{
    _tick = tick;
    Q_EMIT setupChanged();
}

void ProgramEditorPage::hold(QObject* answer)
{
    _holder = answer;
    auto* shared = qobject_cast<SharedJson*>(answer);
    // An answer that is null or no SharedJson leaves held() null.
    _held = shared ? shared->json() : nullptr;
    Q_EMIT setupChanged();
}

void ProgramEditorPage::componentComplete()
{
    KestilScreen::componentComplete();
    setup();
}

void ProgramEditorPage::save()
{
    run(saveTask());
}

QCoro::Task<void> ProgramEditorPage::saveTask()
{
    if (busy() || asking())
        co_return;
    // A save that comes before componentComplete() sets the page up first, so that name() can rely
    // on what setup() registers.
    if (!_setUp)
        setup();
    // The page may be destroyed during an await; its flags are reset only while this guard still
    // holds.
    QPointer<ProgramEditorPage> self(this);
    const QString typed = name();
    if (const QString refusal = nameRefusal(typed); !refusal.isEmpty()) {
        // Only told: the page is not busy, so the keys go back to the save icon.
        setAsking(true);
        co_await ConfDialog::error(this, refusal);
        if (self)
            setAsking(false);
        co_return;
    }
    setBusy(true);
    // Named tasks and handlers: g++ 12 destroys what is made inside an awaited expression twice.
    QCoro::Task<bool> request = saveRequest(typed);
    auto saved = [this](std::optional<bool> answer) { return finish(answer, Step::save); };
    co_await run(std::move(request), std::move(saved), {.waiting = true});
    if (self)
        setBusy(false);
}

QCoro::Task<bool> ProgramEditorPage::storedWhenAdded(QCoro::Task<Json> add)
{
    const Json added = co_await std::move(add);
    // An empty object counts as not stored, just like an answer that is no object.
    co_return added.is_object() && !added.empty();
}

void ProgramEditorPage::remove()
{
    run(removeTask());
}

QCoro::Task<void> ProgramEditorPage::removeTask()
{
    if (!editing() || busy() || asking())
        co_return;
    QCoro::Task<bool> ask = confirmed(ConfDialog::deleteConfirm(this));
    if (!co_await std::move(ask))
        co_return;
    QPointer<ProgramEditorPage> self(this);
    setBusy(true);
    // Named: g++ 12 destroys what is made inside an awaited expression twice.
    QCoro::Task<bool> request = deleteRequest();
    auto deleted = [this](std::optional<bool> answer) { return finish(answer, Step::deletion); };
    co_await run(std::move(request), std::move(deleted), {.waiting = true});
    if (self)
        setBusy(false);
}

QCoro::Task<void> ProgramEditorPage::finish(std::optional<bool> changed, Step step)
{
    // nullopt (no answer) and false (a refusal) both fall past this branch.
    if (changed.value_or(false)) {
        // A tick that is gone or no IntProvider is skipped, and the page still closes.
        if (auto* tick = qobject_cast<IntProvider*>(_tick.data()))
            bumpReloadTick(*tick);
        removeProviders();
        closeOwnPage();
        co_return;
    }
    if (!changed && step == Step::deletion) {
        removeProviders();
        closeOwnPageTelling(lostAnswerWordKey());
        co_return;
    }
    const QString refusal =
        step == Step::save ? QStringLiteral("set_fail") : QStringLiteral("del_fail");
    // Only a save gets here with nullopt; the providers stay registered, so the edits are kept.
    co_await ConfDialog::error(this, changed ? failureWordKey(currentController(), refusal)
                                             : lostAnswerWordKey());
}

void ProgramEditorPage::back()
{
    // A save or a deletion under way ends the page itself.
    if (busy())
        return;
    removeProviders();
    closeOwnPage();
}

} // namespace kestil
