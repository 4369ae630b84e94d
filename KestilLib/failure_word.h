#pragma once
// How a page words a request the controller did not carry out or a read that brought nothing:
// refused, never sent because the app is not logged in, or without an answer.
#include "KestilLib/request_failure.h"

#include <QString>
#include <functional>

class QObject;

namespace kestil {

class KestilController;

// While the app is not logged in (or has no controller) nothing goes out: the core answers
// ["fail"] at once, so a failure then is "disconnected", never the refusal word the page gives.
QString failureWordKey(const KestilController* controller, const QString& refusalKey);

// A read that was not sent because the app is not logged in: its empty answer is no "no data".
class NotSentFailure : public RequestFailure
{
public:
    NotSentFailure();
};

// Throws NotSentFailure unless a request would go out now.
void requireLogin(const KestilController* controller);

// The word of a read that failed with this error text (a FutureProvider's error): "disconnected"
// for one that was not sent, else "connection_timeout".
QString readFailureWordKey(const QString& error);

// Runs readAgain whenever the controller logs in again while failed() holds: a read that got no
// answer, or could not be sent, shows what the controller holds once it can be asked again.
// Nothing runs after owner has gone.
void readAgainAtLogin(KestilController* controller, QObject* owner, std::function<bool()> failed,
                      std::function<void()> readAgain);

} // namespace kestil
