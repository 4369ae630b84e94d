#pragma once
// A request asked from a tile or its sheet (a deletion, a scene's run): its outcome is told
// however the tab moved on meanwhile. The tab's screen is made anew at a new login, while the
// request may still wait; nothing of the old screen is then left to tell it.

#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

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

// The records of a list whose deletion went out from it (a tile's sheet): their sheet offers no
// change while the deletion waits, nor once it ended without an answer, as the record may be
// gone. The list read again shows what the controller holds: a record it lists then is not being
// deleted any more, so every mark whose deletion has ended goes at that read.
class DeletionMarks : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void sent(const QString& id);
    // A refusal (or a fault of the app's own) leaves the record as it was: its mark goes now. A
    // deletion done or unanswered keeps it until the list is read again.
    void ended(const QString& id, TileOutcome outcome);
    // The list arrived again from the controller.
    void listRead();

    bool contains(const QString& id) const { return _marked.contains(id); }
    QStringList ids() const { return _marked; }

Q_SIGNALS:
    void changed();

private:
    void unmark(const QString& id);

    QStringList _marked;
    // The marked records whose deletion still waits for its answer.
    QSet<QString> _waiting;
};

} // namespace kestil
