/*
 * Keeps one process-wide state for the tests: prepareStorage gives `ksys` a temporary folder and a
 * seeded in-memory store, and the first makeController or storeController call loads it, selects a
 * controller and installs a factory. It has to run in that order, storage first. makeController
 * then writes the account info and login status straight into the new controller instead of
 * logging in, and the controller's host is a stub that drops what it is told.
 */
#pragma once
// The C++ side of the shell's QML tests: `ksys` on scratch storage and a current controller
// whose login reply the test chooses.

#include "KestilLib/api_impl.h"
#include "KestilLib/controller_host.h"
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "tests/support/home_store.h"
#include "tests/support/run_task.h"

#include <QJsonDocument>
#include <QObject>
#include <QTemporaryDir>

class ShellTestHelper : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Before anything loads the app core.
    static void prepareStorage()
    {
        // Static because QTemporaryDir deletes its folder when destroyed, and `ksys` uses the path
        // long after this call returns.
        static QTemporaryDir dir;
        auto store = std::make_shared<kestil::MemorySecureStore>();
        kestil::test::seedHomeController(*store);
        kestil::ksys().setStorage(dir.path(), store);
    }

    // A new current controller for an account of `accountClass` offering `functions`.
    Q_INVOKABLE bool makeController(const QString& accountClass, const QVariantMap& functions)
    {
        load();
        if (!kestil::ksys().createController())
            return false;
        auto* controller =
            qobject_cast<kestil::KestilController*>(kestil::ksys().currentController());
        // Goes through JSON text to turn Qt's map into a Json: {"a": true} for class "admin" gives
        // {"class": "admin", "functions": {"a": true}}.
        const QByteArray json = QJsonDocument::fromVariant(functions).toJson();
        controller->api()->setAccountInfo(Json{{"class", accountClass.toStdString()},
                                               {"functions", Json::parse(json.toStdString())}});
        // Set last, so whatever reacts to "login" already finds the account info in place.
        controller->loginStatusProvider()->set(QStringLiteral("login"));
        return true;
    }

    // Registers one more controller, "Home" staying selected: one for a test to delete.
    Q_INVOKABLE bool storeController(const QString& mac, const QString& name)
    {
        load();
        const Json record{{"macaddr", mac.toStdString()},
                          {"ipaddr", "127.0.0.1"},
                          {"name", name.toStdString()},
                          {"model", "K1"},
                          {"version", "2.0"}};
        // A task that yields no result counts as false.
        return kestil::test::runTask(kestil::ksys().updateControllerInfo(record)).value_or(false);
    }

private:
    // The stored controllers, loaded once, "Home" selected.
    static void load()
    {
        // Shared by all helper objects, so a second one does not load or select again.
        static bool loaded = false;
        if (loaded)
            return;
        loaded = true;
        kestil::test::runTask(kestil::ksys().load());
        kestil::test::runTask(kestil::ksys().selectController(QStringLiteral("aa:01")));
        kestil::ksys().setControllerFactory(
            [](const Json& rec, kestil::LogoutReason*, kestil::DateTimeInfo*) {
                return std::make_unique<kestil::KestilController>(&host(), rec);
            });
    }

    struct NullHost : kestil::ControllerHost
    {
        std::optional<QString> uuid() const override { return QStringLiteral("uuid"); }
        std::string privateKeyPem() const override { return {}; }
        QStringList targetModels() const override { return {}; }
        QCoro::Task<Json> discover(kestil::Millis) override { co_return Json::object(); }
        void updateControllerInfo(const Json&) override {}
        void setTempUnit(const QString&) override {}
        void setLogoutReason(const QString&) override {}
        void setDateTime(const Json&) override {}
        void updateLoginInfo(const QString&, const QString&) override {}
    };
    // The factory hands out this address, so the host is static and outlives the call that creates
    // a controller.
    static NullHost& host()
    {
        static NullHost h;
        return h;
    }
};
