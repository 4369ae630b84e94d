// The wheel pickers set by the keyboard alone, in the app's root view on a real display (Xvfb)
// against the fake controller: Tab to a picker's box, Space or Enter opens its sheet with the
// wheel holding the focus ring, Up and Down turn it, Tab goes on to the next wheel, Enter or
// Space writes the value and closes the sheet, Escape closes it leaving the value and the page
// under it as they were. Where the editor sends the value, its save carries the new one.
#include "KestilLib/global_access.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/routes.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <cmath>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::findItem;
using kestil::test::pressKey;
using kestil::test::tap;
using kestil::test::waitUntil;

namespace {

enum class Editor
{
    scheduleTime,
    interlock,
    changeover,
    newAccount
};

// The text a picker's box shows: its value box, else the card row's subtitle.
QString shownBy(QQuickItem* opener)
{
    QQuickItem* box = findItem(opener, "valueText");
    return box ? test::textOf(box) : opener->property("subtitle").toString();
}

// The first member named `name` anywhere in `json`, or null.
Json memberIn(const Json& json, const char* name)
{
    if (json.is_object() && json.contains(name))
        return json[name];
    if (json.is_structured())
        for (const Json& inner : json)
            if (Json found = memberIn(inner, name); !found.is_null())
                return found;
    return nullptr;
}

QString stored(const char* key)
{
    StateProvider* provider = ksys().getProvider(QString::fromLatin1(key));
    return provider ? provider->value().toString() : QStringLiteral("<none>");
}

// The wheel's current row on its selection line: the turn has come to rest.
bool atRest(QQuickItem* wheel)
{
    auto* row = wheel->property("currentItem").value<QQuickItem*>();
    if (!row)
        return false;
    const QPointF centre = row->mapToItem(wheel, QPointF(row->width() / 2, row->height() / 2));
    return std::abs(centre.y() - wheel->height() / 2) < 0.5;
}

} // namespace

class WheelKeys : public test::SignedInApp
{
protected:
    // A new main page in place of every page.
    QQuickItem* mainPage()
    {
        QQuickItem* before = screen.currentPage();
        Navigator::instance().replaceAll(Routes::mainPage);
        if (!waitUntil([&] { return screen.currentPage() != before; }) || !onPage("MainPage"))
            return nullptr;
        return screen.currentPage();
    }
    // List page `type` over a new main page.
    QQuickItem* openList(const QString& type)
    {
        if (!mainPage())
            return nullptr;
        Navigator::instance().push(type);
        return onPage(type.toLatin1().constData()) ? screen.currentPage() : nullptr;
    }
    // The list page's row (or "+") `row` opens editor page `type`.
    QQuickItem* openFromList(QQuickItem* list, const char* row, const char* type)
    {
        QQuickItem* it = nullptr;
        if (!list || !waitUntil([&] { return shown(it = findItem(list, row)); }) ||
            !tap(window, it) || !onPage(type))
            return nullptr;
        return screen.currentPage();
    }
    QQuickItem* open(Editor editor)
    {
        switch (editor) {
        case Editor::scheduleTime:
            if (!mainPage())
                return nullptr;
            Navigator::instance().push(Routes::scheduleAction(QStringLiteral("p004")));
            return onPage("ScheduleActionPage") ? screen.currentPage() : nullptr;
        case Editor::interlock:
            return openFromList(openList(Routes::interlockPage), "program_ilk002",
                                "EditInterlockPage");
        case Editor::changeover:
            return openFromList(openList(Routes::changeoverPage), "program_cog001",
                                "EditChangeoverPage");
        case Editor::newAccount:
            return openFromList(openList(Routes::userAdminPage), "addButton", "EditUserPage");
        }
        return nullptr;
    }
};

TEST_F(WheelKeys, EveryWheelPickerIsSetByKeysAlone)
{
    ASSERT_TRUE(test::activate(window));
    struct Case
    {
        const char* what;
        Editor editor;
        const char* page;
        const char* opener; // nullptr: the selector bound to `provider`
        const char* provider;
        Qt::Key opens;
        const char* wheel;     // takes the focus when the sheet opens
        const char* turns;     // "Up", "Down", "Tab" (to the next wheel), by spaces
        const char* lastWheel; // holds the focus after the turns
        Qt::Key ends;          // Return, Enter or Space commit, Escape does not
        const char* before;
        const char* after;
        const char* sentIn; // the command whose save carries `member` as `sent`, or nullptr
        const char* member;
        const char* sent; // JSON
    };
    const Case cases[] = {
        {"schedule time, both wheels, Return", Editor::scheduleTime, "ScheduleActionPage",
         "timeSelector", "time", Qt::Key_Space, "hourWheel", "Down Down Up Tab Up", "minuteWheel",
         Qt::Key_Return, "00:00", "01:59", nullptr, nullptr, nullptr},
        {"schedule time, Escape", Editor::scheduleTime, "ScheduleActionPage", "timeSelector",
         "time", Qt::Key_Return, "hourWheel", "Down Tab Down", "minuteWheel", Qt::Key_Escape,
         "00:00", "00:00", nullptr, nullptr, nullptr},
        {"execution condition, Space", Editor::interlock, "EditInterlockPage", "execCondition",
         "condition", Qt::Key_Return, "drumWheel", "Down", "drumWheel", Qt::Key_Space, "one_valid",
         "n_valid", nullptr, nullptr, nullptr},
        {"interlock timer, Return, saved", Editor::interlock, "EditInterlockPage",
         "durationSelector", "duration", Qt::Key_Space, "drumWheel", "Down Down", "drumWheel",
         Qt::Key_Return, "10", "12", "interlock", "duration", "12"},
        {"changeover weight, Space, saved", Editor::changeover, "EditChangeoverPage", "weight_p001",
         "p001", Qt::Key_Return, "drumWheel", "Up", "drumWheel", Qt::Key_Space, "2", "1",
         "changeover", "weight", R"({"p001": 1, "p013": 1})"},
        {"account class, Enter", Editor::newAccount, "EditUserPage", nullptr, "userClass",
         Qt::Key_Space, "drumWheel", "Down", "drumWheel", Qt::Key_Enter, "admin", "user", nullptr,
         nullptr, nullptr},
        {"account class, Escape", Editor::newAccount, "EditUserPage", nullptr, "userClass",
         Qt::Key_Return, "drumWheel", "Down", "drumWheel", Qt::Key_Escape, "admin", "admin",
         nullptr, nullptr, nullptr},
    };
    const QHash<QString, Qt::Key> keyNamed{
        {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down}, {"Tab", Qt::Key_Tab}};
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QQuickItem* page = open(c.editor);
        ASSERT_TRUE(page);
        // The picker's box: by name, else the selector bound to the provider.
        QQuickItem* opener = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            opener =
                c.opener ? findItem(page, c.opener) : test::findItemIf(page, [&](QQuickItem* it) {
                    return it->property("providerKey").toString() == QLatin1String(c.provider);
                });
            return shown(opener);
        }));
        ASSERT_EQ(stored(c.provider), c.before);
        EXPECT_EQ(shownBy(opener), ksys().getWord(QString::fromLatin1(c.before)));

        ASSERT_TRUE(test::tabTo(window, opener));
        pressKey(window, c.opens);
        QQuickItem* wheel = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] { return shown(wheel = findItem(root, c.wheel)) && test::popupsOpened(root); }));
        // The wheel has the keys and shows its ring, whole on the screen.
        ASSERT_TRUE(waitUntil([&] { return test::focusIn(window, wheel); }));
        EXPECT_TRUE(shown(findItem(wheel, "focusRing")));

        for (const QString& turn : QString::fromLatin1(c.turns).split(' '))
            pressKey(window, keyNamed.value(turn));
        QQuickItem* last = findItem(root, c.lastWheel);
        ASSERT_TRUE(last);
        EXPECT_TRUE(test::focusIn(window, last));
        EXPECT_TRUE(shown(findItem(last, "focusRing")));
        // Turning only remembers.
        EXPECT_EQ(stored(c.provider), c.before);
        EXPECT_TRUE(waitUntil([&] { return atRest(wheel) && atRest(last); }));
        screen.shot(QStringLiteral("wheel-keys-%1-%2.png").arg(++shot).arg(c.provider));

        pressKey(window, c.ends);
        ASSERT_TRUE(waitUntil([&] { return !findItem(root, c.wheel); }));
        EXPECT_EQ(stored(c.provider), c.after);
        EXPECT_EQ(shownBy(opener), ksys().getWord(QString::fromLatin1(c.after)));
        // The keys go back to the box, on the page the sheet was over.
        EXPECT_TRUE(waitUntil([&] { return test::focusIn(window, opener); }));
        ASSERT_TRUE(test::drawnAgain(window));
        EXPECT_TRUE(screen.onPage(c.page));
        EXPECT_EQ(screen.currentPage(), page);

        if (!c.sentIn)
            continue;
        const size_t from = fixture.fake.receivedFrames().size();
        ASSERT_TRUE(tap(window, findItem(page, "saveButton")));
        std::vector<Json> saved;
        ASSERT_TRUE(waitUntil([&] {
            saved = fixture.innerFramesOf(c.sentIn, from);
            return !saved.empty();
        }));
        EXPECT_EQ(memberIn(saved[0], c.member), Json::parse(c.sent)) << saved[0];
        EXPECT_TRUE(waitUntil([&] { return screen.currentPage() != page; }));
    }
}
