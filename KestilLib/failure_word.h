#pragma once
// How a page words a request the controller did not carry out or a read that brought nothing:
// refused, never sent because the app is not logged in, or without an answer.
#include "KestilLib/request_failure.h"

#include <QObject>
#include <QString>
#include <functional>

namespace kestil {

class FutureProvider;
class KestilController;

// A request would go out now: the app is logged in to `controller`.
bool mayAsk(const KestilController* controller);

// While the app is not logged in (or has no controller) nothing goes out: the core answers
// ["fail"] at once, so a failure then is "disconnected", never the refusal word the page gives.
QString failureWordKey(const KestilController* controller, const QString& refusalKey);

// The word of a request that went out and whose answer was lost (its reply timeout, or the link
// lost under it): a save, a deletion, a switch or a scene's run the controller may have carried
// out. Never "connection_timeout", which says the controller was not reached; a read that got no
// answer keeps its page's no-answer word.
QString lostAnswerWordKey();

// A read that was not sent because the app is not logged in: its empty answer is no "no data".
class NotSentFailure : public RequestFailure
{
public:
    NotSentFailure();
};

// A read the controller answered without what was asked: refused, answered with a status, or in
// a shape the page cannot take. Nothing was read, which is neither "none" nor a lost answer.
class NotReadFailure : public RequestFailure
{
public:
    NotReadFailure();
};

// Throws NotSentFailure unless a request would go out now.
void requireLogin(const KestilController* controller);

// A read that came to nothing: NotSentFailure when the app is not logged in now (it could not
// go out), else NotReadFailure.
[[noreturn]] void throwNotRead(const KestilController* controller);

// The word of a read that failed with this error text (a FutureProvider's error): "disconnected"
// for one that was not sent, "read_refused" for one answered without what was asked, else
// "connection_timeout" (no answer); "" for no error.
QString readFailureWordKey(const QString& error);

// A page's read as ReadAgain follows it.
struct PageRead
{
    // How many reads the page started so far, whoever asked for them.
    std::function<quint64()> count;
    // What its latest read came to: "" while it runs or once answered, "disconnected" when it
    // was not sent, "read_refused" when not read, "connection_timeout" when it got no answer.
    std::function<QString()> failure;
};

// The read of a page that runs it through this provider (its producer throws a RequestFailure,
// NotSentFailure when not sent, for a read that failed); `word` gives the failure's word from the
// provider's error text, for a page whose reads fail in more ways.
PageRead pageRead(const FutureProvider* request,
                  QString (*word)(const QString& error) = readFailureWordKey);

// Makes a page's read again when the controller logs in again after it failed, so the page shows
// what the controller holds once it can be asked again. A read that got no answer twice in a row
// (the person's read, then the one made here) is not made again by itself: the reply timeout
// closes the link, so a controller that never answers it would lose the link at every timeout,
// and every other request with it. The page keeps saying it got no answer until the person
// reads again (a period, a tab, a row opened again).
// Nothing runs after the owner has gone.
class ReadAgain : public QObject
{
    Q_OBJECT
public:
    ReadAgain(KestilController* controller, QObject* owner, PageRead read,
              std::function<void()> readAgain);

    // Read again at the next login even if the latest read did not fail: a request that changes
    // what the page shows got no answer.
    void markDue() { _due = true; }

private:
    void loggedIn();

    PageRead _read;
    std::function<void()> _readAgain;
    // The count right after the latest read made here; 0: none made.
    quint64 _madeAt = 0;
    // No answers in a row to the person's latest read and the reads made here after it.
    int _unanswered = 0;
    bool _due = false;
};

// The usual form: the page's read made again at the next login while it failed.
ReadAgain* readAgainAtLogin(KestilController* controller, QObject* owner, PageRead read,
                            std::function<void()> readAgain);

} // namespace kestil
