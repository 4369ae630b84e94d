// The root view's first replace, the splash giving way to the first page, shows that page at once:
// no transition runs, and every frame that shows the page shows it in place. A later replace
// slides as usual. Alone in its program, so the start routine runs here for the first time and
// its replace is the root view's first, as when the app starts.
#include "KestilLib/global_access.h"
#include "KestilLib/secure_store.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"
#include "tests/e2e/app_screen.h"
#include "tests/support/run_task.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::waitUntil;

TEST(FirstPage, TheSplashGivesWayWithoutATransitionLaterReplacesSlide)
{
    QTemporaryDir settings; // empty settings: the first page is the language page
    ksys().setStorage(settings.path(), std::make_shared<MemorySecureStore>());

    // Sampled each millisecond from before the root view exists (the screen's set-up runs the
    // event loop, and the start routine may replace the splash in the same turn of it that
    // shows it) and each frame: whether a transition runs, the pages shown after the splash,
    // where the first page stood.
    int transitions = 0;
    QStringList shown;
    QList<qreal> firstPageX;
    const auto sample = [&] {
        QQuickItem* stack = nullptr;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (auto* quick = qobject_cast<QQuickWindow*>(window))
                for (QQuickItem* root : quick->contentItem()->childItems())
                    if (!stack)
                        stack = root->findChild<QQuickItem*>(QStringLiteral("pageStack"));
        if (!stack)
            return;
        if (stack->property("busy").toBool())
            ++transitions;
        auto* page = stack->property("currentItem").value<QQuickItem*>();
        if (!page)
            return;
        const QString type = QString::fromLatin1(page->metaObject()->className());
        if (!type.contains(QLatin1String("StartPage")))
            shown << type;
        if (type.contains(Routes::languageSelectionPage))
            firstPageX << page->x();
    };
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, sample);
    sampler.start(1);
    test::AppScreen screen;
    QObject::connect(&screen.window, &QQuickWindow::afterAnimating, &sampler, sample);

    ASSERT_TRUE(waitUntil([&] { return screen.onPage("LanguageSelectionPage"); }));
    EXPECT_EQ(transitions, 0);
    EXPECT_TRUE(std::all_of(firstPageX.begin(), firstPageX.end(), [](qreal x) { return x == 0; }))
        << "the first page moved in";
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.first().contains(Routes::languageSelectionPage))
        << shown.first().toStdString();

    // The next replace runs the transition, so the check above would see one.
    Navigator::instance().replace(Routes::controllerRegistration(true));
    ASSERT_TRUE(waitUntil([&] { return screen.onPage("ControllerRegistrationPage"); }));
    EXPECT_GT(transitions, 0);
}
