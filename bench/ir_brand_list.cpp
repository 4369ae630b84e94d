// The IR brand page with 2,000 brands from the fake IR service, in the app's window on a real
// display: the time from the service's reply to the list being built and to the first frame
// that shows it, and the intervals between frames while the list scrolls at a steady pace; the
// same with 40 brands in the same run as the baseline.
// The page's ListView makes only the rows in sight, so what still grows with the list is reading
// the reply and filling the row model. Not a test: scripts/bench runs it (--runs N, default 5).
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/devices/ir_cloud_handle.h"
#include "KestilWidget/devices/ir_selection_page_model.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/ui_host.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/fakes/fake_ir_cloud.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::waitUntil;
using namespace std::chrono_literals;

namespace {

constexpr int kScrollFrames = 240;
constexpr qreal kScrollStep = 24; // pixels a frame, a brisk flick

int runsAsked()
{
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--runs"));
    return at >= 0 && at + 1 < args.size() ? std::max(1, args[at + 1].toInt()) : 5;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[size_t(p * double(values.size() - 1))];
}

} // namespace

TEST(IrBrandListBench, TwoThousandBrands)
{
    test::prepareLook();
    QTemporaryDir settings;
    ksys().setStorage(settings.path(), std::make_shared<MemorySecureStore>());
    test::ControllerFixture fixture;
    ASSERT_TRUE(fixture.start());
    ASSERT_TRUE(test::signInAppToFixture(fixture));

    fake::FakeIrCloud service;
    ASSERT_TRUE(service.start());
    const KestilConfig saved = kestilConfig();
    kestilConfig().irCloudOrigin = service.origin();
    kestilConfig().extraIrCloudCaFile = service.caFile();
    IrCloudHandle cloud(std::make_shared<IrCloud>(Json::parse(
        R"({"local_name": "Living Blaster", "mac": "02:00:00:00:10:01", "did": "ir-0001",
            "cookie": "eyJwYWlya2V5IjoiazEiLCJ0IjoxfQ=="})")));
    ksys().setProvider(QStringLiteral("brand"), new MapProvider(QVariantMap()));

    test::AppScreen screen;
    ASSERT_TRUE(screen.root);
    QQuickWindow& window = screen.window;
    ASSERT_TRUE(test::activate(window));
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));

    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> frames; // nanoseconds of each frame swapped
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] { frames.push_back(clock.nsecsElapsed()); }, Qt::DirectConnection);

    const int runs = runsAsked();
    // The baseline is long enough to scroll as far.
    for (const int count : {40, 2000}) {
        Json brands = Json::array();
        for (int i = 0; i < count; ++i)
            brands.push_back(
                {{"enbrand", "Brand " + std::to_string(10000 + i)}, {"brandid", i + 1}});
        service.fixture()["brands"]["3"] = brands;
        std::vector<double> built, firstFrame, intervals;
        for (int run = 0; run < runs; ++run) {
            qint64 replied = -1, listed = -1;
            IrSelectionPageModel* page = nullptr;
            // The fake writes its reply when this returns: the page that asked is up by then, and
            // a slot connected after its own bindings runs once the rows are made.
            QMetaObject::Connection onReply =
                QObject::connect(&service, &fake::FakeIrCloud::requestReceived, [&] {
                    page = qobject_cast<IrSelectionPageModel*>(screen.currentPage());
                    if (!page || replied >= 0)
                        return;
                    replied = clock.nsecsElapsed();
                    QObject::connect(page, &IrSelectionPageModel::listChanged, page, [&] {
                        if (!page->loading() && listed < 0)
                            listed = clock.nsecsElapsed();
                    });
                });
            Navigator::instance().push(Routes::selectBrand(IrCloud::acType, &cloud, {}));
            ASSERT_TRUE(waitUntil([&] { return screen.onPage("SelectBrandPage"); }));
            ASSERT_TRUE(waitUntil([&] { return listed >= 0; }, 20s)) << "page " << bool(page);
            QObject::disconnect(onReply);
            ASSERT_TRUE(waitUntil([&] { return !frames.empty() && frames.back() > listed; }, 5s));
            const auto shown =
                std::find_if(frames.begin(), frames.end(), [&](qint64 t) { return t > listed; });
            built.push_back(double(listed - replied) / 1e6);
            firstFrame.push_back(double(*shown - replied) / 1e6);
            QQuickItem* choices = test::findItem(page, QStringLiteral("choices"));
            ASSERT_TRUE(choices);
            const qreal end = choices->property("contentHeight").toReal() - choices->height();
            ASSERT_GT(end, 0);

            // One step a frame, each after the last frame is out.
            QTest::qWait(300);
            const size_t from = frames.size();
            for (int step = 1; step <= kScrollFrames; ++step) {
                const size_t before = frames.size();
                // Back and forth over what the list holds.
                const qreal y = std::fmod(step * kScrollStep, 2 * end);
                qreal to = y <= end ? y : 2 * end - y;
                if (qFuzzyCompare(to + 1, choices->property("contentY").toReal() + 1))
                    to -= 1; // the turn can land on the same place: every step must move
                choices->setProperty("contentY", to);
                ASSERT_TRUE(waitUntil([&] { return frames.size() > before; }, 2s));
            }
            for (size_t i = from + 1; i < frames.size(); ++i)
                intervals.push_back(double(frames[i] - frames[i - 1]) / 1e6);
            ASSERT_TRUE(Navigator::instance().pop());
            ASSERT_TRUE(waitUntil([&] { return screen.onPage("MainPage"); }));
        }
        const auto slow = std::count_if(intervals.begin(), intervals.end(),
                                        [](double ms) { return ms > 1000.0 / 30; });
        std::printf("ir_brand_list: %d brands, %d runs\n", count, runs);
        std::printf("  reply to list built:  median %.1f ms, max %.1f ms\n", percentile(built, 0.5),
                    percentile(built, 1));
        std::printf("  reply to first frame: median %.1f ms, max %.1f ms\n",
                    percentile(firstFrame, 0.5), percentile(firstFrame, 1));
        std::printf(
            "  scroll frame interval (%zu frames, %.0f px each): median %.1f ms, p95 %.1f ms, "
            "max %.1f ms, %lld over 33.3 ms\n",
            intervals.size(), kScrollStep, percentile(intervals, 0.5), percentile(intervals, 0.95),
            percentile(intervals, 1), static_cast<long long>(slow));
        std::fflush(stdout);
    }
    ksys().removeProvider(QStringLiteral("brand"));
    kestilConfig() = saved;
}
