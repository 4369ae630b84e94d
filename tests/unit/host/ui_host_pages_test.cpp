// A dialog or sheet belongs to the page on top when it opens: it ends unanswered when that page
// leaves the top; with no page it waits for its answer. It also belongs to what opened it: when
// that goes, the popup closes and the await ends without an answer.
#include "KestilWidget/shell/ui_host.h"
#include "tests/support/run_task.h"

#include <QQmlComponent>
#include <gtest/gtest.h>
#include <memory>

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

// What the host asks of its view: the ids it shows, and those it tells the view to close.
struct ViewLog
{
    QList<int> ids;
    QList<int> finished;
    explicit ViewLog(UiHost& host)
    {
        QObject::connect(&host, &UiHost::dialogRequested,
                         [this](int id, const QVariantMap&) { ids << id; });
        QObject::connect(&host, &UiHost::sheetRequested,
                         [this](int id, QQmlComponent*, const QVariantMap&) { ids << id; });
        QObject::connect(&host, &UiHost::contentDialogRequested,
                         [this](int id, QQmlComponent*) { ids << id; });
        QObject::connect(&host, &UiHost::finished,
                         [this](int id, const QVariant&) { finished << id; });
    }
};

} // namespace

TEST(UiHostPages, WhatAPageOpenedEndsWhenAnotherPageIsOnTop)
{
    Pages pages;
    UiHost host(nullptr);
    ViewLog view(host);
    const QList<int>& ids = view.ids;
    const QList<int>& finished = view.finished;

    pages.top = 1;
    auto onFirst = host.showDialog({}, nullptr);
    pages.top = 2; // a page pushed over it, as a sheet's button does
    auto onSecond = host.showSheet(nullptr, {}, nullptr);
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
    auto answered = host.showDialog({}, nullptr);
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
    auto dialog = host.showDialog({}, nullptr);
    pages.top = 7;
    host.pagesChanged();
    host.finish(id, false);
    EXPECT_EQ(runTask(std::move(dialog)), std::optional<QVariant>(false));
}

namespace {

struct Step
{
    bool resumed = false;
    bool openerGone = false;
    QVariant answer;
};

// A page's step awaiting what it asked; it notes only how its await ended.
QCoro::Task<void> awaitAnswer(QCoro::Task<QVariant> asked, Step* step)
{
    try {
        step->answer = co_await std::move(asked);
        step->resumed = true;
    } catch (const OpenerGone&) {
        step->openerGone = true;
    }
}

} // namespace

// A popup belongs to whatever asked for it (a page, a tab's screen, a tile, the component of a
// sheet's content): when that goes first, the popup is told to close and its await throws
// OpenerGone, even when the answer came just before, so nobody goes on in the dead object. An
// answer taken before the opener goes stands.
TEST(UiHostPages, APopupEndsWithWhatOpenedIt)
{
    struct Case
    {
        const char* name;
        const char* kind; // "dialog", "sheet", "content"
        bool byBuilder;   // the sheet's or dialog's component goes, not the opener
        std::optional<QVariant> answerFirst; // answered, its waiter not yet resumed
        bool takenFirst;                     // the answer was taken before the opener went
    };
    const Case cases[] = {
        {"dialog, unanswered", "dialog", false, std::nullopt, false},
        {"dialog, answered true", "dialog", false, QVariant(true), false},
        {"dialog, answered false", "dialog", false, QVariant(false), false},
        {"dialog, dismissed", "dialog", false, QVariant(), false},
        {"sheet's opener", "sheet", false, std::nullopt, false},
        {"sheet's component", "sheet", true, std::nullopt, false},
        {"content dialog's component, answered", "content", true, QVariant("picked"), false},
        {"dialog answered and taken", "dialog", false, QVariant(true), true},
    };
    Pages pages;
    pages.top = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiHost host(nullptr);
        ViewLog view(host);
        const QList<int>& ids = view.ids;
        const QList<int>& finished = view.finished;
        auto opener = std::make_unique<QObject>();
        auto builder = std::make_unique<QQmlComponent>();
        const std::string kind = c.kind;
        QCoro::Task<QVariant> asked = kind == "dialog" ? host.showDialog({}, opener.get())
                                      : kind == "sheet"
                                          ? host.showSheet(builder.get(), {}, opener.get())
                                          : host.showContentDialog(builder.get(), opener.get());
        Step step;
        auto awaiting = awaitAnswer(std::move(asked), &step);
        ASSERT_EQ(ids.size(), 1);
        if (c.answerFirst)
            host.finish(ids[0], *c.answerFirst);
        if (c.takenFirst) {
            EXPECT_TRUE(kestil::test::waitUntil([&] { return step.resumed; }));
        }
        if (c.byBuilder)
            builder.reset();
        else
            opener.reset();
        // Not told inside the opener's destructor: once that has run.
        EXPECT_EQ(finished.size(), c.answerFirst ? 1 : 0);
        EXPECT_TRUE(runTask(std::move(awaiting)).has_value());
        EXPECT_EQ(finished, QList<int>{ids[0]}); // the view closes it, once
        EXPECT_EQ(step.openerGone, !c.takenFirst);
        EXPECT_EQ(step.resumed, c.takenFirst);
        if (c.takenFirst) {
            EXPECT_EQ(step.answer, *c.answerFirst);
        }
        // Answers for it afterwards are nothing to the host.
        host.finish(ids[0], true);
        EXPECT_EQ(finished.size(), 1);
    }
}
