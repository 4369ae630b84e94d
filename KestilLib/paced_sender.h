#pragma once
// The app's one sender of operations that wait for a pause: a slider or dial moved again within
// the pause restarts it, and only the last value goes. It belongs to the app, not to a page, so a
// value chosen just before its page closes is still sent, and a newer value for the same slot
// from a page opened again replaces the one still waiting.

#include "KestilLib/kestil_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTimer;

namespace kestil {

class KestilController;

class PacedSender : public QObject
{
    Q_OBJECT

public:
    enum class Target
    {
        Point, // KestilController::operate
        Group  // KestilController::groupOperate
    };
    Q_ENUM(Target)

    // How a send of a slot ended: the controller took it (Done); nothing could go out or the
    // controller refused it (NotDone); it went out and its answer was lost (Lost), so the
    // controller may have carried it out.
    enum class Ending
    {
        Done,
        NotDone,
        Lost
    };
    Q_ENUM(Ending)

    // The sender of the app.
    static PacedSender& instance();

    // Sends `command` to the target after the pause (KestilConfig::operationPause) unless a newer
    // send for the same target and slot comes first. The controller current now is the one it
    // goes to: when another one (or none) is current by then, the send is dropped.
    void delaySend(Target target, const QString& id, const QString& slot, Json command);
    // The same with the command built when the pause ends, from what the page holds then (its
    // state may change meanwhile by a send that does not wait); none sends nothing.
    using Builder = std::function<std::optional<Json>()>;
    void delayBuild(Target target, const QString& id, const QString& slot, Builder build);
    // A value still waiting in that slot is dropped.
    void cancel(Target target, const QString& id, const QString& slot);
    bool isPending(Target target, const QString& id, const QString& slot) const;
    // A send of that slot waits: its pause runs, or its request has no answer yet.
    bool isWaiting(Target target, const QString& id, const QString& slot) const;

    // Sends at once to the current controller (nothing without one); nobody awaits the answer,
    // a reply timeout is printed. With a slot, its ending is told as a paced send's is.
    static void sendNow(Target target, const QString& id, Json command, const QString& slot = {});

Q_SIGNALS:
    // A waiting value of that slot did not reach the controller: dropped (logged out, or another
    // controller current by then) or sent without an answer. Its control should show again what
    // the controller holds.
    void unsent(kestil::PacedSender::Target target, const QString& id, const QString& slot);
    // A send of that slot ended (a dropped paced value as NotDone), once it no longer waits.
    void ended(kestil::PacedSender::Target target, const QString& id, const QString& slot,
               kestil::PacedSender::Ending ending);

private:
    struct Slot;
    explicit PacedSender(QObject* parent = nullptr);
    ~PacedSender() override;
    static QString slotKey(Target target, const QString& id, const QString& slot);
    void fire(const QString& key);
    // `slot`: the paced slot it came from (none for a send at once).
    static void send(KestilController* controller, Target target, const QString& id, Json command,
                     const QString& slot = {});

    std::map<QString, std::unique_ptr<Slot>> _slots;
    // Requests of each slot that went out and have no answer yet.
    std::map<QString, int> _unanswered;
};

} // namespace kestil
