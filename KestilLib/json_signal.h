#pragma once
#include "KestilLib/kestil_json.h"

#include <QCoroSignal>
#include <QObject>

namespace kestil {

// A one-shot signal carrying a JSON value, for coroutines that wait on one event.
class JsonSignal : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Emits once; later calls are ignored.
    void fire(const Json& value)
    {
        if (_fired)
            return;
        _fired = true;
        Q_EMIT fired(value);
    }
    // Emits from the event loop, so the waiter resumes outside the caller's stack.
    void fireLater(Json value)
    {
        QMetaObject::invokeMethod(
            this, [this, value = std::move(value)] { fire(value); }, Qt::QueuedConnection);
    }
    bool hasFired() const { return _fired; }

Q_SIGNALS:
    void fired(const Json& value);

private:
    bool _fired = false;
};

} // namespace kestil
