#pragma once
// How an operation over the link ended: with a value, or with the reply timeout error.
#include "KestilLib/request_channel.h"

#include <QCoroTask>
#include <string>

namespace kestil::test {

// "value" or "timeout".
template <typename T> QCoro::Task<std::string> outcome(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
        co_return "value";
    } catch (const ReplyTimeoutError&) {
        co_return "timeout";
    }
}

} // namespace kestil::test
