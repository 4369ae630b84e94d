/*
 * Checks how typed providers take, refuse and announce values, and how a FutureProvider turns a
 * coroutine into a loading state, a value or an error. Values go in through set in the kind's own
 * type or through setValue as a QVariant, and QSignalSpy counts the changes announced. The
 * FutureProvider tests start a run by hand or through a watched provider, then wait with waitUntil
 * before judging the outcome, because the coroutine suspends and ends later.
 */
#include "KestilLib/ir_cloud.h"
#include "KestilLib/request_channel.h"
#include "KestilLib/state_provider.h"
#include "tests/support/expect_critical.h"
#include "tests/support/run_task.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace kestil;
using kestil::test::ExpectCriticals;
using kestil::test::runTask;
using kestil::test::waitUntil;

TEST(StateProvider, EachKindKeepsItsTypeAndIgnoresOtherValues)
{
    IntProvider i(0);
    i.setValue(3.0); // a QML number
    EXPECT_EQ(i.value().typeId(), QMetaType::LongLong);
    EXPECT_EQ(i.get(), 3);
    // A fraction and a text are refused, not rounded or parsed, so the 3 stored before is still
    // there.
    i.setValue(2.5);
    i.setValue(QStringLiteral("4"));
    EXPECT_EQ(i.get(), 3);
    i.set(Q_INT64_C(1) << 40);
    EXPECT_EQ(i.get(), Q_INT64_C(1) << 40);

    TextProvider t;
    // QVariant could turn 5 into "5" and 1 into true; the providers refuse the wrong type instead
    // and stay as they were.
    t.setValue(5);
    EXPECT_EQ(t.get(), "");
    BoolProvider b;
    b.setValue(1);
    EXPECT_FALSE(b.get());

    RangeProvider r(10, 20);
    r.set(25, 18); // put in order
    EXPECT_EQ(r.start(), 18);
    EXPECT_EQ(r.end(), 25);
    r.setValue(QVariantMap{{"start", 1}});
    EXPECT_EQ(r.start(), 18);

    DateProvider d;
    d.setValue(QDate(2024, 5, 1));
    EXPECT_EQ(d.get(), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
}

TEST(StateProvider, JsonKeepsTheKeyOrderAndRefusesBrokenText)
{
    JsonProvider data(Json::parse(R"({"p006": [1000, 1500], "p005": [26, 28]})"));
    QSignalSpy changed(&data, &StateProvider::valueChanged);
    Json more = data.get();
    // p001 sorts before the other keys yet must be printed last, so a Json type that sorts its
    // keys would fail the dump below.
    more["p001"] = Json::array({20, 26});
    data.set(more);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(data.get().dump(), R"({"p006":[1000,1500],"p005":[26,28],"p001":[20,26]})");
    data.set(more);
    data.setValue(QStringLiteral("{broken"));
    data.setValue(3);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(data.get(), more);
}

TEST(StateProvider, OptionalKindsTakeNullAsAbsent)
{
    PointProvider p(QPointF(0, 0));
    QSignalSpy pointSpy(&p, &StateProvider::valueChanged);
    p.setValue(QPoint(3, 4));
    EXPECT_EQ(p.get(), QPointF(3, 4));
    p.setValue(QVariant::fromValue(nullptr)); // null from QML
    EXPECT_FALSE(p.get().has_value());
    EXPECT_TRUE(p.value().isNull());
    // Already absent, so this is no change; the text and the point with a NaN coordinate are
    // refused. The two signals counted are the move to (3, 4) and the null.
    p.set(std::nullopt);
    p.setValue(QStringLiteral("3,4"));
    p.setValue(QPointF(qQNaN(), 1));
    EXPECT_FALSE(p.get().has_value());
    EXPECT_EQ(pointSpy.count(), 2);

    OptionalIntProvider i;
    EXPECT_FALSE(i.get().has_value());
    i.setValue(2.0);
    EXPECT_EQ(i.get(), 2);
    // A refused value is not the same as null: 2.5 leaves the 2 in place, while the invalid
    // QVariant below clears it.
    i.setValue(2.5);
    EXPECT_EQ(i.get(), 2);
    i.setValue(QVariant());
    EXPECT_FALSE(i.get().has_value());
    i.set(0);
    EXPECT_EQ(i.get(), 0);
}

TEST(StateProvider, NotifiesOnlyWhenTheValueChanges)
{
    IntProvider i(1);
    ListProvider l({1, 2});
    QSignalSpy intSpy(&i, &StateProvider::valueChanged);
    QSignalSpy listSpy(&l, &StateProvider::valueChanged);
    i.set(1);
    i.set(2);
    i.setValue(2.0);
    l.set({1, 2});
    l.set({1, 2, 3});
    EXPECT_EQ(intSpy.count(), 1);
    EXPECT_EQ(listSpy.count(), 1);
}

TEST(FutureProvider, RerunsOnItsSourceAndDropsStaleResults)
{
    IntProvider tick(0);
    int calls = 0;
    int ended = 0;
    std::vector<std::shared_ptr<IntProvider>> gates;
    // Each run waits for its own gate; the value is the tick it was started with.
    FutureProvider future([&]() -> QCoro::Task<QVariant> {
        // Read before the wait, so a late run still returns the tick it started with: the first
        // run gives 0 even after tick is 1.
        const qint64 seen = tick.get();
        ++calls;
        auto gate = std::make_shared<IntProvider>(0);
        gates.push_back(gate);
        // A gate opens when its value leaves 0; a negative one makes the run throw.
        if (gate->get() == 0)
            co_await qCoro(gate.get(), &StateProvider::valueChanged);
        ++ended;
        if (gate->get() < 0)
            throw ReplyTimeoutError("connection_timeout");
        co_return QVariant(seen);
    });
    future.watch(&tick);
    future.run();
    EXPECT_TRUE(future.loading());
    tick.set(1); // a second run before the first ended
    // The new run starts inside set, and its gate must exist before gates[1] is used.
    ASSERT_EQ(calls, 2);
    gates[1]->set(1);
    ASSERT_TRUE(waitUntil([&] { return !future.loading(); }));
    EXPECT_EQ(future.value(), QVariant(qint64(1)));
    gates[0]->set(1); // the first run ends late: dropped
    // Loading is already false here, so only the counter shows that the first run has ended.
    ASSERT_TRUE(waitUntil([&] { return ended == 2; }));
    EXPECT_FALSE(future.loading());
    EXPECT_EQ(future.value(), QVariant(qint64(1)));

    tick.set(2);
    EXPECT_TRUE(future.loading());
    gates[2]->set(-1);
    ASSERT_TRUE(waitUntil([&] { return !future.loading(); }));
    // The error stands beside the last good value, which a failed run does not clear.
    EXPECT_EQ(future.error(), "connection_timeout");
    EXPECT_EQ(future.value(), QVariant(qint64(1)));
}

// A request's own failure is what the page shows as failed; any other exception out of a
// producer is a bug of ours, shown the same way but reported with a critical print.
TEST(FutureProvider, ReportsAFaultButNotARequestFailure)
{
    struct Case
    {
        const char* name;
        std::function<void()> fail;
        bool fault;
    };
    const std::vector<Case> cases{
        {"reply timeout", [] { throw ReplyTimeoutError("no reply to get_trend"); }, false},
        {"IR service", [] { throw IrCloudError("HTTP 500"); }, false},
        {"no controller", [] { throw RequestFailure("no current controller"); }, false},
        {"member read as the wrong type", [] { (void)Json(42).at("name"); }, true},
        {"index past the end", [] { (void)Json::array().at(3); }, true},
        {"text read as a number", [] { (void)Json("x").get<int>(); }, true},
        {"logic error", [] { throw std::logic_error("no such tab"); }, true},
        {"plain runtime error", [] { throw std::runtime_error("unexpected"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectCriticals criticals;
        FutureProvider future([&c]() -> QCoro::Task<QVariant> {
            // The suspension makes the failure arrive after run() has returned, out of the resumed
            // coroutine.
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            c.fail();
            co_return QVariant(1);
        });
        future.run();
        ASSERT_TRUE(waitUntil([&] { return !future.loading(); }));
        // What the page shows is the same either way: failed, with no value.
        EXPECT_FALSE(future.error().isEmpty());
        EXPECT_FALSE(future.value().isValid());
        const QStringList printed = criticals.messages();
        if (c.fault) {
            // The size is asserted first because printed[0] is read next; the print must carry the
            // same error text the page shows.
            ASSERT_EQ(printed.size(), 1);
            EXPECT_TRUE(printed[0].contains(future.error())) << printed[0].toStdString();
        } else {
            EXPECT_TRUE(printed.isEmpty()) << printed.join('\n').toStdString();
        }
    }
}
