#include "KestilWidget/shell/unanswered_watch.h"

#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/kestil_screen.h"

namespace kestil {

UnansweredWatch::UnansweredWatch(QStringList commands, std::function<void()> readAgain,
                                 QObject* parent)
    : QObject(parent), _commands(std::move(commands)), _readAgain(std::move(readAgain))
{
    KestilController* controller = KestilScreen::currentController();
    if (!controller)
        return;
    connect(controller, &KestilController::requestUnanswered, this, [this](const QString& word) {
        if (_commands.contains(word))
            _due = true;
    });
    connect(controller, &KestilController::loginStatusChanged, this, [this](const QString& status) {
        if (!_due || status != QLatin1String("login"))
            return;
        _due = false;
        _readAgain();
    });
}

} // namespace kestil
