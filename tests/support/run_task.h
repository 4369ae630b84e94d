#pragma once
// Runs a coroutine on the Qt event loop until it completes or a deadline passes.
// A task that throws ends the wait at once, and runTask throws its exception on.

#include <QCoroTask>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace kestil::test {

namespace detail {

template <typename T> struct TaskState
{
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    bool done = false;
    std::exception_ptr error;
    QPointer<QEventLoop> loop;
};

template <typename T>
QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<TaskState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            state->value = true;
        } else {
            state->value = co_await std::move(task);
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}

} // namespace detail

// The task's result, or nullopt when it did not finish within the deadline.
// For Task<void> the result is an optional<bool> that holds true once the task finished.
// Throws what the task threw (a test that did not expect it fails with its text).
template <typename T>
auto runTask(QCoro::Task<T> task, std::chrono::milliseconds deadline = std::chrono::seconds(10))
{
    auto state = std::make_shared<detail::TaskState<T>>();
    // The driver keeps running on its own if the deadline passes first; the state outlives it.
    detail::drive<T>(std::move(task), state);
    if (!state->done) {
        QEventLoop loop;
        state->loop = &loop;
        QTimer::singleShot(deadline, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (std::is_void_v<T>)
        return state->done ? std::optional<bool>(true) : std::optional<bool>();
    else
        return state->done ? std::move(state->value) : decltype(state->value){};
}

// Spins the event loop until the predicate holds or the deadline passes.
template <typename Pred>
bool waitUntil(Pred pred, std::chrono::milliseconds deadline = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace kestil::test
