/*
 * Sorts failed requests into the words a page shows and repeats a page's failed read at the next
 * login. The exception texts double as the identity of a failure: they are thrown here, come back
 * as a provider's error text and are compared in readFailureWordKey. ReadAgain builds on those
 * words to decide whether another read is worthwhile.
 */
#include "KestilLib/failure_word.h"

#include "KestilLib/kestil_controller.h"
#include "KestilLib/state_provider.h"

#include <QPointer>

namespace kestil {

namespace {

// Both texts are compared as well as shown, so they must stay different from each other and from
// other request errors.
const char* const kNotSent = "not sent: not logged in";
const char* const kNotRead = "not read: refused, or an answer of another shape";

} // namespace

bool mayAsk(const KestilController* controller)
{
    return controller && controller->channel().isOpen();
}

// The login is checked at the time of the call, so a refusal worded after the link was lost reads
// as disconnected.
QString failureWordKey(const KestilController* controller, const QString& refusalKey)
{
    if (!mayAsk(controller))
        return QStringLiteral("disconnected");
    return refusalKey;
}

QString lostAnswerWordKey()
{
    return QStringLiteral("outcome_unknown");
}

NotSentFailure::NotSentFailure() : RequestFailure(kNotSent) {}

NotReadFailure::NotReadFailure() : RequestFailure(kNotRead) {}

void requireLogin(const KestilController* controller)
{
    if (!mayAsk(controller))
        throw NotSentFailure();
}

void throwNotRead(const KestilController* controller)
{
    requireLogin(controller);
    throw NotReadFailure();
}

QString readFailureWordKey(const QString& error)
{
    if (error.isEmpty())
        return {};
    if (error == QLatin1String(kNotSent))
        return QStringLiteral("disconnected");
    if (error == QLatin1String(kNotRead))
        return QStringLiteral("read_refused");
    return QStringLiteral("connection_timeout");
}

PageRead pageRead(const FutureProvider* request, QString (*word)(const QString& error))
{
    // The page's provider may go before the callbacks do; they then report 0 reads and no failure.
    QPointer<const FutureProvider> held(request);
    return {[held] { return held ? held->runs() : 0; },
            [held, word] { return held && !held->loading() ? word(held->error()) : QString(); }};
}

ReadAgain::ReadAgain(KestilController* controller, QObject* owner, PageRead read,
                     std::function<void()> readAgain)
    : QObject(owner), _read(std::move(read)), _readAgain(std::move(readAgain))
{
    // Without a controller the object stays idle, and markDue has no effect.
    if (!controller)
        return;
    connect(controller, &KestilController::loginStatusChanged, this, [this](const QString& status) {
        if (status == QLatin1String("login"))
            loggedIn();
    });
}

// Say the person's read, number 1, times out: the next login sets _unanswered to 1 and makes read
// 2, so _madeAt is 2. If that times out too, the login after it finds the count still 2, raises
// _unanswered to 2 and stops.
void ReadAgain::loggedIn()
{
    const QString failure = _read.failure();
    // A read the person asked for since the last one made here counts afresh, and an answer
    // ends the count.
    if (_read.count() != _madeAt || failure.isEmpty())
        _unanswered = 0;
    if (failure == QLatin1String("connection_timeout"))
        ++_unanswered;
    // The mark is used up by this login, even when the limit below prevents the read.
    const bool due = _due;
    _due = false;
    if (failure.isEmpty() && !due)
        return;
    if (_unanswered >= 2)
        return;
    _readAgain();
    // Taken after the call, so _readAgain must start its read at once; a count that rose later
    // would look like the person's own read.
    _madeAt = _read.count();
}

ReadAgain* readAgainAtLogin(KestilController* controller, QObject* owner, PageRead read,
                            std::function<void()> readAgain)
{
    return new ReadAgain(controller, owner, std::move(read), std::move(readAgain));
}

} // namespace kestil
