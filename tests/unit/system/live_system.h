#pragma once
// The current controller of `ksys`, logged in to the fake controller; a controller of a host
// that goes nowhere takes its place when the test ends.

#include "KestilWidget/shell/ui_host.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"
#include "tests/unit/shell/shell_env.h"

#include <functional>
#include <gtest/gtest.h>

namespace kestil::test {

class LiveSystem
{
public:
    // `prepare` may change the fake's data before the login.
    explicit LiveSystem(const QString& user = QStringLiteral("admin"),
                        const QString& passwd = QStringLiteral("kestil-admin"),
                        const std::function<void(ControllerFixture&)>& prepare = {})
    {
        loadShellCore();
        started = fixture.start();
        if (prepare)
            prepare(fixture);
        ksys().setControllerFactory([this](const Json&, LogoutReason*, DateTimeInfo*) {
            return std::make_unique<KestilController>(&fixture.host, fixture.record());
        });
        if (started && ksys().createController()) {
            controller = qobject_cast<KestilController*>(ksys().currentController());
            loggedIn =
                runTask(controller->login(user, passwd), std::chrono::seconds(10)).value_or(false);
        }
    }
    ~LiveSystem()
    {
        // Kept for the process: the last controller outlives every static of the test.
        static NullHost* nowhere = new NullHost;
        ksys().setControllerFactory([](const Json& rec, LogoutReason*, DateTimeInfo*) {
            return std::make_unique<KestilController>(nowhere, rec);
        });
        ksys().createController();
        // Providers a page dropped are deleted late; delete them while the application lives.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Frames of `command` that the fake received from index `from`.
    std::vector<Json> framesOf(const std::string& command, size_t from = 0) const
    {
        return fixture.innerFramesOf(command, from);
    }

    ControllerFixture fixture;
    KestilController* controller = nullptr;
    bool started = false;
    bool loggedIn = false;
};

// A UI host that answers every dialog from a script and remembers what it was asked.
class ScriptedUiHost : public UiHost
{
public:
    ScriptedUiHost() : UiHost(nullptr) { UiHost::install(this); }
    ~ScriptedUiHost() override { UiHost::install(nullptr); }
    QCoro::Task<QVariant> showDialog(DialogSpec spec, const QObject*) override
    {
        dialogs.push_back(spec);
        // A copy: QCoro 0.8 moves from an lvalue given to co_return, which would empty the
        // answer for the next dialog.
        QVariant reply = answer;
        co_return reply;
    }
    void showMessage(const QString& text) override { messages.push_back(text); }
    std::vector<DialogSpec> dialogs;
    std::vector<QString> messages;
    QVariant answer;
};

} // namespace kestil::test
