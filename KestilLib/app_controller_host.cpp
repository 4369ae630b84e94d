/*
 * Gives controllers their access to the rest of the application. Most calls go straight to ksys()
 * or an object it holds, while target models come from KestilAppInfo and discovery from a
 * FindController made for that call. installControllerFactory ties this together by registering a
 * factory whose controllers share one host.
 */
#include "KestilLib/app_controller_host.h"

#include "KestilLib/find_controller.h"
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_app_info.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/local_settings.h"

namespace kestil {

std::optional<QString> AppControllerHost::uuid() const
{
    return ksys().uuid();
}

std::string AppControllerHost::privateKeyPem() const
{
    return ksys().localSettings().pem().toStdString();
}

QCoro::Task<void> AppControllerHost::clientKeyReady()
{
    co_await ksys().localSettings().clientKeyReady();
}

QStringList AppControllerHost::targetModels() const
{
    return KestilAppInfo::getTargetModels();
}

QCoro::Task<Json> AppControllerHost::discover(Millis window)
{
    // Lives in the coroutine's frame, so it stays alive while getList is awaited. Returning
    // getList's task without awaiting it would destroy the finder first.
    FindController finder;
    co_return co_await finder.getList(window);
}

void AppControllerHost::updateControllerInfo(const Json& record)
{
    ksys().updateControllerInfo(record);
}

void AppControllerHost::setTempUnit(const QString& unit)
{
    ksys().setTempUnit(unit);
}

void AppControllerHost::setLogoutReason(const QString& reason)
{
    ksys().logoutReason()->set(reason);
}

void AppControllerHost::setDateTime(const Json& dateTime)
{
    ksys().dateTimeInfo()->set(dateTime);
}

void AppControllerHost::updateLoginInfo(const QString& user, const QString& passwd)
{
    ksys().updateLoginInfo(user, passwd);
}

void installControllerFactory()
{
    // Static because controllers are given its address after this function has returned.
    static AppControllerHost host;
    ksys().setControllerFactory([](const Json& record, LogoutReason*, DateTimeInfo*) {
        return std::make_unique<KestilController>(&host, record);
    });
}

} // namespace kestil
