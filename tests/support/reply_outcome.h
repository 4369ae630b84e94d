#pragma once
// How an operation over the link ended: with a value, with no reply in time, or with the link
// lost under it.
#include "KestilLib/request_channel.h"

#include <QCoroTask>
#include <string>

namespace kestil::test {

// "value", "timeout" or "lost".
template <typename T> QCoro::Task<std::string> outcome(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
        co_return "value";
    } catch (const LinkLostError&) {
        co_return "lost";
    } catch (const ReplyTimeoutError&) {
        co_return "timeout";
    }
}

} // namespace kestil::test
