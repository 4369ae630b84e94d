// A dialog or sheet belongs to the page on top when it opens: it ends unanswered when that page
// leaves the top, or when the component of its content goes; with no page it waits for its
// answer.
#include "KestilWidget/shell/ui_host.h"
#include "tests/support/run_task.h"

#include <QQmlComponent>
#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::runTask;

namespace {

// The page stack the host asks, as the navigator tells it.
struct Pages
{
    quint64 top = 0;
    Pages()
    {
        UiHost::setTopPage([this] { return top; });
    }
    ~Pages() { UiHost::setTopPage({}); }
};

} // namespace

TEST(UiHostPages, WhatAPageOpenedEndsWhenAnotherPageIsOnTop)
{
    Pages pages;
    UiHost host(nullptr);
    QList<int> ids;
    QList<int> finished;
    QObject::connect(&host, &UiHost::dialogRequested,
                     [&](int id, const QVariantMap&) { ids << id; });
    QObject::connect(&host, &UiHost::sheetRequested,
                     [&](int id, QQmlComponent*, const QVariantMap&) { ids << id; });
    QObject::connect(&host, &UiHost::finished, [&](int id, const QVariant&) { finished << id; });

    pages.top = 1;
    auto onFirst = host.showDialog({});
    pages.top = 2; // a page pushed over it, as a sheet's button does
    auto onSecond = host.showSheet(nullptr, {});
    host.pagesChanged();
    // The first page's dialog is told to close; the second's, on top, stays.
    EXPECT_EQ(finished, QList<int>{ids[0]});
    const auto first = runTask(std::move(onFirst));
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->isValid());

    // The same page on top again: nothing ends. Then the second page is replaced.
    host.pagesChanged();
    EXPECT_EQ(finished.size(), 1);
    pages.top = 3;
    host.pagesChanged();
    const auto second = runTask(std::move(onSecond));
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(second->isValid());
    EXPECT_EQ(finished, (QList<int>{ids[0], ids[1]}));

    // An answer before the page leaves is the answer; the page leaving later changes nothing.
    auto answered = host.showDialog({});
    host.finish(ids[2], true);
    pages.top = 4;
    host.pagesChanged();
    EXPECT_EQ(runTask(std::move(answered)), std::optional<QVariant>(true));
}

TEST(UiHostPages, WithNoPageADialogWaitsForItsAnswer)
{
    Pages pages; // an empty stack (a window of its own, the control gallery)
    UiHost host(nullptr);
    int id = 0;
    QObject::connect(&host, &UiHost::dialogRequested,
                     [&](int shown, const QVariantMap&) { id = shown; });
    auto dialog = host.showDialog({});
    pages.top = 7;
    host.pagesChanged();
    host.finish(id, false);
    EXPECT_EQ(runTask(std::move(dialog)), std::optional<QVariant>(false));
}

TEST(UiHostPages, ASheetEndsWithTheComponentOfItsContent)
{
    Pages pages;
    pages.top = 1;
    UiHost host(nullptr);
    auto* builder = new QQmlComponent;
    auto* kept = new QQmlComponent;
    QList<int> ids;
    QObject::connect(&host, &UiHost::sheetRequested,
                     [&](int id, QQmlComponent*, const QVariantMap&) { ids << id; });
    QObject::connect(&host, &UiHost::contentDialogRequested,
                     [&](int id, QQmlComponent*) { ids << id; });
    auto sheet = host.showSheet(builder, {});
    auto dialog = host.showContentDialog(kept);
    delete builder; // its list row was made anew
    const auto gone = runTask(std::move(sheet));
    ASSERT_TRUE(gone.has_value());
    EXPECT_FALSE(gone->isValid());
    // Once answered, the component going later is nothing to the host.
    host.finish(ids[1], QStringLiteral("picked"));
    EXPECT_EQ(runTask(std::move(dialog)), std::optional<QVariant>(QStringLiteral("picked")));
    delete kept;
}
