#pragma once
// A list of the controller's records that reads them again after a request of its command words
// got no answer: the controller may or may not have carried that request out, so the list shows
// what it holds only once read again, at the next login. Its own read is read again as
// ReadAgain does, and not by itself once it got no answer twice.

#include "KestilLib/failure_word.h"

#include <QObject>
#include <QStringList>
#include <functional>

namespace kestil {

class UnansweredWatch : public QObject
{
    Q_OBJECT
public:
    // Follows the current controller (none: nothing to follow). `readAgain` runs when the login
    // is back after such a request, or after `read` failed.
    UnansweredWatch(QStringList commands, PageRead read, std::function<void()> readAgain,
                    QObject* parent);

private:
    QStringList _commands;
};

} // namespace kestil
