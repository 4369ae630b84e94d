/*
 * Marks a list's re-read as due when a request with one of its command words goes unanswered.
 */
#include "KestilWidget/shell/unanswered_watch.h"

#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/kestil_screen.h"

namespace kestil {

UnansweredWatch::UnansweredWatch(QStringList commands, PageRead read,
                                 std::function<void()> readAgain, QObject* parent)
    : QObject(parent), _commands(std::move(commands))
{
    KestilController* controller = KestilScreen::currentController();
    // The controller is looked up only here, so one that appears later is not followed.
    if (!controller)
        return;
    auto* again = readAgainAtLogin(controller, this, std::move(read), std::move(readAgain));
    connect(controller, &KestilController::requestUnanswered, this,
            [this, again](const QString& word) {
                // The match is exact and case-sensitive; an empty list marks nothing.
                if (_commands.contains(word))
                    again->markDue();
            });
}

} // namespace kestil
