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
    QPointer<KestilController> controller;
};

namespace {

KestilController* current()
{
    return qobject_cast<KestilController*>(ksys().currentController());
}

// Nobody awaits these sends: the only failure that reaches here, the reply timeout, is printed
// (and, for a paced slot, told as unsent).
QCoro::Task<void> unheard(QCoro::Task<bool> send, QString what, std::function<void()> lost)
{
    try {
        co_await std::move(send);
    } catch (const ReplyTimeoutError&) {
        qCWarning(lcUi).noquote() << "no reply to" << what;
        if (lost)
            lost();
    }
}

} // namespace

PacedSender::PacedSender(QObject* parent) : QObject(parent) {}
PacedSender::~PacedSender() = default;

PacedSender& PacedSender::instance()
{
    // Made on first use and kept for the process, like ksys.
    static PacedSender* sender = new PacedSender;
    return *sender;
}

QString PacedSender::slotKey(Target target, const QString& id, const QString& slot)
{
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
    entry->timer.start(kestilConfig().operationPause);
}

void PacedSender::cancel(Target target, const QString& id, const QString& slot)
{
    const auto it = _slots.find(slotKey(target, id, slot));
    if (it != _slots.end())
        it->second->timer.stop();
}

bool PacedSender::isPending(Target target, const QString& id, const QString& slot) const
{
    const auto it = _slots.find(slotKey(target, id, slot));
    return it != _slots.end() && it->second->timer.isActive();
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
        Q_EMIT unsent(entry.target, entry.id, entry.slot);
        return;
    }
    if (std::optional<Json> command = entry.build ? entry.build() : std::nullopt)
        send(controller, entry.target, entry.id, std::move(*command), entry.slot);
}

void PacedSender::sendNow(Target target, const QString& id, Json command)
{
    if (KestilController* controller = current())
        send(controller, target, id, std::move(command));
}

void PacedSender::send(KestilController* controller, Target target, const QString& id, Json command,
                       const QString& slot)
{
    const QString what =
        QStringLiteral("%1 %2 %3")
            .arg(target == Target::Point ? QStringLiteral("op") : QStringLiteral("group op"), id,
                 QString::fromStdString(command.dump()));
    QCoro::Task<bool> task = target == Target::Point
                                 ? controller->operate(id, std::move(command))
                                 : controller->groupOperate(id, std::move(command));
    std::function<void()> lost;
    if (!slot.isEmpty())
        lost = [target, id, slot] { Q_EMIT instance().unsent(target, id, slot); };
    unheard(std::move(task), what, std::move(lost));
}

} // namespace kestil
