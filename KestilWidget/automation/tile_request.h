#pragma once
// A request asked from a tile or its sheet (a deletion, a scene's run): its outcome is told
// however the tab moved on meanwhile. The tab's screen is made anew at a new login, while the
// request may still wait; nothing of the old screen is then left to tell it.

#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QPointer>

namespace kestil {

enum class TileOutcome
{
    Done,
    Refused,    // the controller said no, or nothing could be sent
    Unanswered, // the reply timeout, or the link lost under it: it may have been carried out
    Fault,      // anything else: a fault of the app's own, logged
};

// Awaits `request` apart from `screen`: under the screen's waiting overlay while the screen lives
// (with `waiting`), yet the screen going ends only the overlay, never the await.
QCoro::Task<TileOutcome> awaitApart(QPointer<KestilScreen> screen, QCoro::Task<bool> request,
                                    bool waiting);

// The error dialog's word for an outcome that is no success (`refusal` for a refusal).
QString tileFailureWord(TileOutcome outcome, const QString& refusal);

} // namespace kestil
