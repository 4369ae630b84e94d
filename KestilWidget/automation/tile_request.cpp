#include "KestilWidget/automation/tile_request.h"

#include "KestilLib/failure_word.h"

namespace kestil {

QCoro::Task<TileOutcome> awaitApart(QPointer<KestilScreen> screen, QCoro::Task<bool> request,
                                    bool waiting)
{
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
    if (overlay && screen)
        screen->closeWaitingScreen();
    co_return outcome;
}

QString tileFailureWord(TileOutcome outcome, const QString& refusal)
{
    switch (outcome) {
    case TileOutcome::Unanswered:
        return QStringLiteral("connection_timeout");
    case TileOutcome::Fault:
        return QStringLiteral("fail");
    case TileOutcome::Refused:
    case TileOutcome::Done:
        break;
    }
    return failureWordKey(KestilScreen::currentController(), refusal);
}

} // namespace kestil
