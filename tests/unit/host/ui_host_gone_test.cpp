// A UI host that goes away while someone awaits one of its dialogs or sheets: every waiting
// coroutine unwinds, so its frame is freed (the sanitizer build also finds any that leaked), and
// none goes on past its await, even when the answer came just before.
#include "KestilWidget/shell/ui_host.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

using namespace kestil;

namespace {

struct Trace
{
    bool resumed = false;
    int framesFreed = 0;
};

struct FrameProbe
{
    Trace* trace;
    ~FrameProbe() { ++trace->framesFreed; }
};

// A helper between the page and the host, as ConfDialog is.
QCoro::Task<QVariant> ask(UiHost* host, bool sheet, Trace* trace)
{
    FrameProbe probe{trace};
    QCoro::Task<QVariant> answer =
        sheet ? host->showSheet(nullptr, {}, nullptr) : host->showDialog({}, nullptr);
    co_return co_await std::move(answer);
}

QCoro::Task<void> pageStep(UiHost* host, bool sheet, Trace* trace)
{
    FrameProbe probe{trace};
    co_await ask(host, sheet, trace);
    trace->resumed = true;
}

} // namespace

TEST(UiHostGoesAway, ResumesNobodyAndFreesEveryWaitingFrame)
{
    struct Case
    {
        const char* name;
        bool sheet;
        bool answeredFirst; // answered, its waiter not yet resumed by the event loop
    };
    const Case cases[] = {
        {"dialog", false, false},
        {"sheet", true, false},
        {"answered dialog", false, true},
        {"answered sheet", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = std::make_unique<UiHost>(nullptr);
        QList<int> ids;
        QObject::connect(host.get(), &UiHost::dialogRequested,
                         [&](int id, const QVariantMap&) { ids << id; });
        QObject::connect(host.get(), &UiHost::sheetRequested,
                         [&](int id, QQmlComponent*, const QVariantMap&) { ids << id; });
        Trace trace;
        pageStep(host.get(), c.sheet, &trace); // dropped, as pages start their tasks
        ASSERT_EQ(ids.size(), 1);
        if (c.answeredFirst)
            host->finish(ids[0], true);
        EXPECT_EQ(trace.framesFreed, 0);

        host.reset();
        EXPECT_EQ(trace.framesFreed, 2);
        QCoreApplication::processEvents();
        EXPECT_FALSE(trace.resumed);
    }
}
