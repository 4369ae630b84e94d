#pragma once
// The process-wide app core for shell tests: `ksys` on a scratch folder with an in-memory secure
// store, and a current KestilController whose login reply the test chooses.

#include "KestilLib/controller_host.h"
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/secure_store.h"

#include <QQmlEngine>
#include <QTemporaryDir>

namespace kestil::test {

class NullHost : public ControllerHost
{
public:
    std::optional<QString> uuid() const override { return QStringLiteral("uuid"); }
    std::string privateKeyPem() const override { return {}; }
    QStringList targetModels() const override { return {}; }
    QCoro::Task<Json> discover(Millis) override { co_return Json::object(); }
    void updateControllerInfo(const Json&) override {}
    void setTempUnit(const QString&) override {}
    void setLogoutReason(const QString&) override {}
    void setDateTime(const Json&) override {}
    void updateLoginInfo(const QString&, const QString&) override {}
};

// Loads `ksys` once for the process, on scratch storage.
void loadShellCore();
// The in-memory secure store behind that `ksys` (a test can make its writes fail).
MemorySecureStore& shellSecureStore();
// Makes a new current controller whose login reply held this class and these functions.
KestilController* makeCurrentController(const QString& accountClass, const Json& functions,
                                        const Json& points = Json::object());
// An engine that knows the Kestil module and the icon provider.
QQmlEngine& shellEngine();
// An object of a QML text made by that engine (owned by the caller).
QObject* createQml(const QString& text);
// Names `page` to the app's navigator as the page of the entry on top, as the root view names
// each page it makes: the page can then close itself (closeOwnPage). Returns `page`.
void attachObjectToTop(QObject* page);
template <typename Page> Page* attachToTop(Page* page)
{
    attachObjectToTop(page);
    return page;
}

} // namespace kestil::test
