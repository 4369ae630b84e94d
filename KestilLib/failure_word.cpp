#include "KestilLib/failure_word.h"

#include "KestilLib/kestil_controller.h"

namespace kestil {

namespace {

const char* const kNotSent = "not sent: not logged in";

} // namespace

QString failureWordKey(const KestilController* controller, const QString& refusalKey)
{
    if (!controller || !controller->channel().isOpen())
        return QStringLiteral("disconnected");
    return refusalKey;
}

NotSentFailure::NotSentFailure() : RequestFailure(kNotSent) {}

void requireLogin(const KestilController* controller)
{
    if (!controller || !controller->channel().isOpen())
        throw NotSentFailure();
}

QString readFailureWordKey(const QString& error)
{
    return error == QLatin1String(kNotSent) ? QStringLiteral("disconnected")
                                            : QStringLiteral("connection_timeout");
}

void readAgainAtLogin(KestilController* controller, QObject* owner, std::function<bool()> failed,
                      std::function<void()> readAgain)
{
    if (!controller)
        return;
    QObject::connect(
        controller, &KestilController::loginStatusChanged, owner,
        [failed = std::move(failed), readAgain = std::move(readAgain)](const QString& status) {
            if (status == QLatin1String("login") && failed())
                readAgain();
        });
}

} // namespace kestil
