/*
 * Holds back operations until a pause passes without a newer value, then sends the last one to the
 * current controller. delaySend wraps a ready command as a builder for delayBuild, which files it
 * in _slots and restarts that slot's timer; the timeout calls fire, which drops the value or hands
 * it to send. sendNow skips the pause and joins at send. Requests with a slot name are counted in
 * _unanswered until unheard reports their ending through the signals.
 */
#include "KestilLib/paced_sender.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/kestil_log.h"

#include <QTimer>

namespace kestil {

struct PacedSender::Slot
{
    QTimer timer;
    Target target = Target::Point;
    QString id;
    QString slot;
    Builder build;
    // Turns null when the controller is destroyed, so the comparison in fire then fails.
    QPointer<KestilController> controller;
};

namespace {

KestilController* current()
{
    return qobject_cast<KestilController*>(ksys().currentController());
}

// Nobody awaits these sends: the only failure that reaches here, the reply timeout, is printed
// (and, for a slot, told as its ending).
QCoro::Task<void> unheard(QCoro::Task<bool> send, QString what,
                          std::function<void(PacedSender::Ending)> ended)
{
    PacedSender::Ending ending = PacedSender::Ending::NotDone;
    try {
        ending =
            co_await std::move(send) ? PacedSender::Ending::Done : PacedSender::Ending::NotDone;
    } catch (const ReplyTimeoutError&) {
        qCWarning(lcUi).noquote() << "no reply to" << what;
        ending = PacedSender::Ending::Lost;
    }
    // Called outside the try, so an exception from a signal handler is not taken for a lost reply.
    if (ended)
        ended(ending);
}

} // namespace

PacedSender::PacedSender(QObject* parent) : QObject(parent) {}
// Defined here because destroying the unique_ptr<Slot> values needs the complete Slot.
PacedSender::~PacedSender() = default;

PacedSender& PacedSender::instance()
{
    // Made on first use and kept for the process, like ksys.
    static PacedSender* sender = new PacedSender;
    return *sender;
}

QString PacedSender::slotKey(Target target, const QString& id, const QString& slot)
{
    // The prefix keeps a point and a group of the same id apart: id "7" with slot "dim" gives
    // "p/7/dim" or "g/7/dim".
    return (target == Target::Point ? QStringLiteral("p/") : QStringLiteral("g/")) + id +
           QLatin1Char('/') + slot;
}

void PacedSender::delaySend(Target target, const QString& id, const QString& slot, Json command)
{
    delayBuild(target, id, slot,
               [command = std::move(command)]() -> std::optional<Json> { return command; });
}

void PacedSender::delayBuild(Target target, const QString& id, const QString& slot, Builder build)
{
    const QString key = slotKey(target, id, slot);
    // A new key yields a null pointer; the Slot made for it stays after firing, so its timer is
    // connected only once.
    auto& entry = _slots[key];
    if (!entry) {
        entry = std::make_unique<Slot>();
        entry->timer.setSingleShot(true);
        connect(&entry->timer, &QTimer::timeout, this, [this, key] { fire(key); });
    }
    entry->target = target;
    entry->id = id;
    entry->slot = slot;
    entry->build = std::move(build);
    entry->controller = current();
    // Starting a running timer begins the pause anew.
    entry->timer.start(kestilConfig().operationPause);
}

void PacedSender::cancel(Target target, const QString& id, const QString& slot)
{
    // Only the pause is stopped: a request already out stays counted and still reports its ending.
    const auto it = _slots.find(slotKey(target, id, slot));
    if (it != _slots.end())
        it->second->timer.stop();
}

bool PacedSender::isPending(Target target, const QString& id, const QString& slot) const
{
    const auto it = _slots.find(slotKey(target, id, slot));
    return it != _slots.end() && it->second->timer.isActive();
}

bool PacedSender::isWaiting(Target target, const QString& id, const QString& slot) const
{
    if (isPending(target, id, slot))
        return true;
    const auto it = _unanswered.find(slotKey(target, id, slot));
    return it != _unanswered.end() && it->second > 0;
}

void PacedSender::fire(const QString& key)
{
    const auto it = _slots.find(key);
    if (it == _slots.end())
        return;
    Slot& entry = *it->second;
    KestilController* controller = current();
    // Another controller (or none) since the value was chosen: it was meant for that one. The
    // link down: nothing could go out.
    if (!controller || controller != entry.controller.data() || !controller->channel().isOpen()) {
        qCInfo(lcUi).noquote() << "dropped a waiting send of" << key;
        // Copied because a handler of unsent may queue a new value in this slot and overwrite the
        // entry before ended is emitted.
        const Target target = entry.target;
        const QString id = entry.id, slot = entry.slot;
        Q_EMIT unsent(target, id, slot);
        Q_EMIT ended(target, id, slot, Ending::NotDone);
        return;
    }
    if (std::optional<Json> command = entry.build ? entry.build() : std::nullopt)
        send(controller, entry.target, entry.id, std::move(*command), entry.slot);
}

void PacedSender::sendNow(Target target, const QString& id, Json command, const QString& slot)
{
    if (KestilController* controller = current())
        send(controller, target, id, std::move(command), slot);
    else if (!slot.isEmpty())
        Q_EMIT instance().ended(target, id, slot, Ending::NotDone);
}

void PacedSender::send(KestilController* controller, Target target, const QString& id, Json command,
                       const QString& slot)
{
    // Built before the command is moved away below. The three-argument arg() fills its markers in
    // one pass, so a "%1" inside the id or JSON stays text.
    const QString what =
        QStringLiteral("%1 %2 %3")
            .arg(target == Target::Point ? QStringLiteral("op") : QStringLiteral("group op"), id,
                 QString::fromStdString(command.dump()));
    std::function<void(Ending)> ended;
    if (!slot.isEmpty()) {
        // Counted before the request is made: the operation writes the record as it starts.
        const QString key = slotKey(target, id, slot);
        ++instance()._unanswered[key];
        // Lowers the count before any signal: with two requests out, the first answer leaves 1 and
        // isWaiting stays true, the second erases the key.
        ended = [target, id, slot, key](Ending ending) {
            PacedSender& sender = instance();
            if (--sender._unanswered[key] <= 0)
                sender._unanswered.erase(key);
            if (ending == Ending::Lost)
                Q_EMIT sender.unsent(target, id, slot);
            Q_EMIT sender.ended(target, id, slot, ending);
        };
    }
    QCoro::Task<bool> task = target == Target::Point
                                 ? controller->operate(id, std::move(command))
                                 : controller->groupOperate(id, std::move(command));
    // The returned task is dropped; a QCoro task starts at once and runs on without its owner.
    unheard(std::move(task), what, std::move(ended));
}

} // namespace kestil
