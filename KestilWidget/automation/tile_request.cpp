/*
 * Awaits a request independently of the screen that asked, then sorts its result into a
 * TileOutcome for the error word and for the deletion marks. A deletion's mark goes through
 * sent(), then ended(), then listRead(); a list read while the answer is still due leaves the mark
 * in place.
 */
#include "KestilWidget/automation/tile_request.h"

#include "KestilLib/failure_word.h"

namespace kestil {

QCoro::Task<TileOutcome> awaitApart(QPointer<KestilScreen> screen, QCoro::Task<bool> request,
                                    bool waiting)
{
    // A screen that is already waiting keeps its overlay: only the call that opened one closes it.
    const bool overlay = waiting && screen && !screen->waiting();
    if (overlay)
        screen->showWaitingScreen();
    TileOutcome outcome = TileOutcome::Fault;
    try {
        outcome = co_await std::move(request) ? TileOutcome::Done : TileOutcome::Refused;
    } catch (...) {
        outcome = KestilScreen::isReplyTimeout(std::current_exception()) ? TileOutcome::Unanswered
                                                                         : TileOutcome::Fault;
    }
    // The screen may have gone during the await, so the pointer is tested again.
    if (overlay && screen)
        screen->closeWaitingScreen();
    co_return outcome;
}

QString tileFailureWord(TileOutcome outcome, const QString& refusal)
{
    switch (outcome) {
    case TileOutcome::Unanswered:
        return lostAnswerWordKey();
    case TileOutcome::Fault:
        return QStringLiteral("fail");
    case TileOutcome::Refused:
    case TileOutcome::Done:
        break;
    }
    return failureWordKey(KestilScreen::currentController(), refusal);
}

void DeletionMarks::sent(const QString& id)
{
    // Inserted before the early return, so a marked record sent again counts as waiting again.
    _waiting.insert(id);
    if (_marked.contains(id))
        return;
    _marked.append(id);
    Q_EMIT changed();
}

void DeletionMarks::ended(const QString& id, TileOutcome outcome)
{
    _waiting.remove(id);
    if (outcome == TileOutcome::Refused || outcome == TileOutcome::Fault)
        unmark(id);
}

void DeletionMarks::listRead()
{
    // unmark() edits _marked, so the loop walks a copy.
    const QStringList marked = _marked;
    for (const QString& id : marked)
        if (!_waiting.contains(id))
            unmark(id);
}

void DeletionMarks::unmark(const QString& id)
{
    if (_marked.removeAll(id) > 0)
        Q_EMIT changed();
}

} // namespace kestil
