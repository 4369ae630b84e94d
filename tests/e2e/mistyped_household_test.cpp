// A household whose records have members of unexpected JSON types (the fake serves them
// mistyped: null, a number, a text, a list, a map or a boolean where the record holds another),
// walked as a person would in the app's root view on a real display: every tab, every page a
// tile, a menu entry or a list row opens, every sheet of a selection opened and closed, and every
// editor opened and saved untouched. The app must never abort; each page opens with its title,
// and no text it draws, a label's or an input field's, holds a raw JSON value, alone or inside a
// longer text.
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/room_operations.h"
#include "KestilWidget/shell/navigator.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/fakes/fake_mistype.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/ir_service.h"
#include "tests/support/raw_json_text.h"
#include "tests/support/run_task.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::fake::JsonKind;
using kestil::test::runTask;
using kestil::test::waitUntil;

namespace {

// The items that open a page, by the start of their name, and the part of them a person taps
// (the item itself when it has none of these).
const char* const kOpeners[] = {
    "deviceTile_", "groupTile_",     "iaqTile_",     "sceneTile_",  "sceneAction_", "entry_",
    "program_",    "device_",        "account_",     "room_",       "action_",      "condition_",
    "editButton",  "groupOperation", "filterButton", "brandButton", "modelButton",
};
const char* const kTapParts[] = {"sceneName", "kindRow", "actionHeader", "tileHeader"};
// Entries that end the session, or whose pages show nothing of the controller's records.
const char* const kNotOpened[] = {"entry_logout", "entry_term_cond", "entry_lang", "entry_passwd",
                                  "entry_qr_code_gen"};
// The controls that open a sheet to choose from: opened, looked at and closed.
const char* const kSheetOpeners[] = {"selectDevices",  "selectMeters", "targetSelection",
                                     "pointSelection", "tempTarget",   "valueTarget"};
// The text an item draws: a label's, an input field's as shown (a password's dots), else none.
QString drawnText(QQuickItem* item)
{
    if (item->inherits("QQuickTextInput"))
        return item->property("displayText").toString();
    if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit"))
        return test::textOf(item);
    return {};
}

// A text a page is told to draw as the controller sent it, not where a name, a number or a word
// belongs: the event history words an attribute's value by its text form ("Power: true - user1")
// on a label marked `valuesAsSent`.
bool drawnAsSent(const QQuickItem* item)
{
    return item->property("valuesAsSent").toBool();
}

// The items drawn under `from` with a text: visible labels and input fields.
void drawnTexts(QQuickItem* from, QList<QQuickItem*>& out)
{
    if (!from || !from->isVisible() || from->opacity() == 0)
        return;
    if (!drawnText(from).isEmpty())
        out << from;
    for (QQuickItem* child : from->childItems())
        drawnTexts(child, out);
}

struct WalkCase
{
    // The walk's name, which its ctest entry selects: not made of the seed, so a new seed keeps
    // the entry's walk.
    const char* name;
    std::optional<JsonKind> kind;
    quint32 seed;
    // Floors close below what the walk of this household reaches (the same every run), so a
    // tab, a list or an editor the walk no longer reaches fails it.
    int pages;
    int saved;
};

std::string caseName(const ::testing::TestParamInfo<WalkCase>& info)
{
    return info.param.name;
}

void PrintTo(const WalkCase& walk, std::ostream* out)
{
    *out << caseName({walk, 0});
}

class MistypedHousehold : public test::SignedInApp, public ::testing::WithParamInterface<WalkCase>
{
protected:
    void SetUp() override
    {
        fake::Mistype mistype;
        mistype.seed = GetParam().seed;
        mistype.only = GetParam().kind;
        fixture.backend.setMistype(mistype);
        clock.start();
        SignedInApp::SetUp();
    }
    void beforeWindow() override
    {
        ASSERT_TRUE(ir.started);
        // The room file as the home page reads it (mistyped too).
        runTask(controller->loadRoomIaqData());
    }
    void TearDown() override
    {
        std::printf(
            "walk %s (seed %u): %d pages, %d editors saved (%d saves refused), %d sheets, %d more "
            "tabs, %d taps that opened nothing, %lld ms\n",
            caseName({GetParam(), 0}).c_str(), GetParam().seed, pages, saved, refused, sheets,
            tabsShown, idleTaps, static_cast<long long>(clock.elapsed()));
        if (controller)
            controller->logout();
    }

    static int failures()
    {
        return ::testing::UnitTest::GetInstance()
            ->current_test_info()
            ->result()
            ->total_part_count();
    }
    int depth() const { return static_cast<int>(Navigator::instance().routes().size()); }
    QString route() const { return Navigator::instance().currentRoute(); }

    // A person waits for the spinner before the next tap.
    void waitForSpinner()
    {
        const QObject* waiting = screen.root->findChild<QObject*>(QStringLiteral("waitingOverlay"));
        waitUntil([&] { return !waiting || !waiting->property("visible").toBool(); });
    }

    // The names of the shown items under `scope` that open something, in the order drawn.
    QStringList openersIn(QQuickItem* scope, const char* const* prefixes, size_t count)
    {
        QStringList names;
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* it) {
            if (!it || !it->isVisible())
                return;
            const QString name = it->objectName();
            for (size_t i = 0; i < count; ++i)
                if (name.startsWith(QLatin1String(prefixes[i])) && !names.contains(name) &&
                    it->width() > 0 && it->height() > 0)
                    names << name;
            for (QQuickItem* child : it->childItems())
                collect(child);
        };
        collect(scope);
        for (const char* skip : kNotOpened)
            names.removeAll(QLatin1String(skip));
        return names;
    }

    // Taps the item (the part of it a person taps), scrolling its view to it first.
    bool tapItem(QQuickItem* it)
    {
        for (const char* part : kTapParts)
            if (QQuickItem* inner = test::findItem(it, QLatin1String(part));
                inner && inner->isVisible())
                it = inner;
        if (!shown(it))
            for (QQuickItem* at = it->parentItem(); at; at = at->parentItem())
                if (at->inherits("QQuickFlickable")) {
                    // A row of pages side by side is swiped, a list turned by the wheel.
                    if (at->property("contentWidth").toReal() > at->width() + 1) {
                        const QRectF box = at->mapRectToScene(at->boundingRect());
                        const QRectF target = it->mapRectToScene(it->boundingRect());
                        test::drag(window, at, QPointF(box.center().x() - target.center().x(), 0));
                        waitUntil([&] { return !at->property("moving").toBool() && shown(it); },
                                  2s);
                    } else {
                        test::scrollTo(window, at, it);
                    }
                    break;
                }
        waitForSpinner();
        return test::tap(window, it);
    }

    // What every page must show: a page opened by a tap has its title bar drawn (the title, or
    // the back arrow where the title is the record's name and that is missing), and no text
    // anywhere in the window, the open sheets and dialogs included, is a raw JSON value (but
    // those drawn as sent).
    void check(const QString& where, bool pushed)
    {
        SCOPED_TRACE(where.toStdString());
        const int failuresBefore = failures();
        waitForSpinner();
        QList<QQuickItem*> texts;
        drawnTexts(screen.root.get(), texts);
        if (pushed) {
            auto inTitleBar = [&](QQuickItem* it) {
                const QRectF box = it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
                return box.bottom() <= 64 && shown(it);
            };
            const bool titled =
                std::any_of(texts.begin(), texts.end(), inTitleBar) ||
                test::findItemIf(screen.currentPage(), [&](QQuickItem* it) {
                    const QString name = it->objectName();
                    return (name == QLatin1String("backButton") || name == QLatin1String("back")) &&
                           it->isVisible() && inTitleBar(it);
                });
            EXPECT_TRUE(titled) << "no title bar drawn on " << route().toStdString();
        }
        for (QQuickItem* text : texts) {
            const QString drawn = drawnText(text);
            EXPECT_EQ(drawnAsSent(text) ? QString() : test::rawJsonIn(drawn), QString())
                << "\"" << drawn.toStdString() << "\" drawn by " << text->objectName().toStdString()
                << " (" << text->metaObject()->className() << ") under "
                << (text->parentItem() ? text->parentItem()->metaObject()->className() : "");
            EXPECT_FALSE(drawn.contains(QLatin1String("[object Object]")) ||
                         drawn.contains(QLatin1String("undefined")) ||
                         drawn.contains(QLatin1String("NaN")))
                << drawn.toStdString();
        }
        if (failures() > failuresBefore && shots < 20)
            screen.shot(QStringLiteral("mistyped-%1-%2.png")
                            .arg(QString::fromStdString(caseName({GetParam(), 0})))
                            .arg(++shots));
    }

    // Closes open sheets and dialogs by Escape, then by their close buttons.
    void closePopups()
    {
        auto anyOpen = [&] {
            return test::findItem(screen.root.get(), QStringLiteral("sheetClose")) ||
                   test::findItemIf(screen.root.get(), [](QQuickItem* it) {
                       return it->objectName().startsWith(QLatin1String("dialogButton_")) &&
                              it->isVisible();
                   });
        };
        for (int i = 0; i < 3 && anyOpen(); ++i) {
            test::pressKey(window, Qt::Key_Escape);
            if (waitUntil([&] { return !anyOpen(); }, 1s))
                return;
            if (QQuickItem* close = test::findItem(screen.root.get(), QStringLiteral("sheetClose")))
                test::tap(window, close);
            else if (QQuickItem* button = test::findItemIf(screen.root.get(), [](QQuickItem* it) {
                         return it->objectName().startsWith(QLatin1String("dialogButton_")) &&
                                it->isVisible();
                     }))
                test::tap(window, button);
            waitUntil([&] { return !anyOpen(); }, 1s);
        }
    }

    // Back to the page at `level` of the stack: the editor's save first when it has one, then
    // Escape, then the page's back arrow.
    bool leaveTo(int level, QQuickItem* page)
    {
        auto back = [&] {
            return depth() == level && screen.currentPage() != page &&
                   !root->findChild<QQuickItem*>(QStringLiteral("pageStack"))
                        ->property("busy")
                        .toBool();
        };
        QQuickItem* save = test::findItem(page, QStringLiteral("saveButton"));
        if (save && save->isVisible() && shown(save)) {
            ++saved;
            tapItem(save);
            // A save that is refused says why in a dialog, or stays on the page.
            waitUntil(
                [&] {
                    return back() || test::findItemIf(screen.root.get(), [](QQuickItem* it) {
                               return it->objectName().startsWith(QLatin1String("dialogButton_")) &&
                                      it->isVisible();
                           });
                },
                3s);
            if (back())
                return true;
            ++refused;
            check(route() + QStringLiteral(" after save"), true);
            closePopups();
        }
        for (int attempt = 0; attempt < 3 && depth() > level; ++attempt) {
            waitForSpinner();
            if (attempt == 0)
                test::pressKey(window, Qt::Key_Escape);
            else if (QQuickItem* arrow = test::findItemIf(screen.currentPage(), [](QQuickItem* it) {
                         const QString name = it->objectName();
                         return (name == QLatin1String("backButton") ||
                                 name == QLatin1String("back")) &&
                                it->isVisible();
                     }))
                test::tap(window, arrow);
            // Leaving an editor may ask whether to drop the changes.
            if (waitUntil([&] { return depth() <= level; }, 2s))
                break;
            closePopups();
        }
        return waitUntil(back, 3s);
    }

    // Opens and closes each selection sheet of the page on show.
    void openSheets(QQuickItem* page, const QString& trail)
    {
        for (const QString& name : openersIn(page, kSheetOpeners, std::size(kSheetOpeners))) {
            QQuickItem* opener = test::findItem(page, name);
            if (!opener || !opener->isEnabled() || !tapItem(opener))
                continue;
            // Not every such control opens a sheet (a target may be fixed).
            if (waitUntil(
                    [&] {
                        return test::popupsOpened(screen.root.get()) &&
                               test::findItem(screen.root.get(), QStringLiteral("sheetClose"));
                    },
                    1500ms)) {
                ++sheets;
                check(trail + QStringLiteral("/") + name + QStringLiteral(" sheet"), false);
            }
            closePopups();
            if (screen.currentPage() != page) {
                ADD_FAILURE() << "the sheet of " << name.toStdString() << " left the page";
                return;
            }
        }
    }

    // The sheets of the page and every page its openers open, then the same on each other tab
    // of its tab bar (a report's month and year, the interlock's actions).
    void walk(QQuickItem* page, QQuickItem* scope, const QString& trail, int level)
    {
        openSheets(page, trail);
        if (!walkOpeners(page, scope, trail, level))
            return;
        QQuickItem* bar = test::findItem(scope, QStringLiteral("tabs"));
        if (!bar || !bar->isVisible())
            return;
        QList<QPointer<QQuickItem>> tabs;
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* it) {
            if (it->property("selected").isValid() && it->property("modelData").isValid())
                tabs << it;
            for (QQuickItem* child : it->childItems())
                collect(child);
        };
        collect(bar);
        for (const QPointer<QQuickItem>& tab : std::as_const(tabs)) {
            if (!tab || tab->property("selected").toBool())
                continue;
            const QString label =
                trail + QStringLiteral("/tab ") + tab->property("modelData").toString();
            if (!tapItem(tab) ||
                !waitUntil([&] { return tab && tab->property("selected").toBool(); }, 2s)) {
                ADD_FAILURE() << "no " << label.toStdString();
                continue;
            }
            ++tabsShown;
            waitForSpinner();
            check(label, level > 1);
            openSheets(page, label);
            if (!walkOpeners(page, scope, label, level))
                return;
        }
    }

    // Every page the openers under `scope` (on `page`) open, recursively, each left again; false
    // when the walk cannot go on from this page.
    bool walkOpeners(QQuickItem* page, QQuickItem* scope, const QString& trail, int level)
    {
        QStringList done;
        for (int round = 0; round < 20; ++round) {
            QStringList names = openersIn(scope, kOpeners, std::size(kOpeners));
            for (const QString& name : std::as_const(done))
                names.removeAll(name);
            if (names.isEmpty())
                return true;
            for (const QString& name : names) {
                done << name;
                // A point's page is the same from every tile of it.
                const QString key =
                    name.startsWith(QLatin1String("deviceTile_")) ? name : trail + u'/' + name;
                if (visited.contains(key))
                    continue;
                visited.insert(key);
                QQuickItem* opener = test::findItem(scope, name);
                if (!opener || !tapItem(opener))
                    continue;
                // A page is asked for at once (or after the spinner of its request); a row that
                // opens nothing leaves the stack as it was.
                waitForSpinner();
                const bool opened =
                    waitUntil([&] { return depth() == level + 1; }, 1s) &&
                    waitUntil([&] { return screen.onPage(route().toLatin1().constData()); });
                if (!opened) {
                    ++idleTaps;
                    // A row that opens nothing (or a sheet): the page stays.
                    closePopups();
                    if (depth() != level || screen.currentPage() != page) {
                        ADD_FAILURE()
                            << key.toStdString() << " left the page for " << route().toStdString();
                        return false;
                    }
                    continue;
                }
                ++pages;
                QQuickItem* openedPage = screen.currentPage();
                check(key + QStringLiteral(" -> ") + route(), true);
                if (level < 4)
                    walk(openedPage, openedPage, key, level + 1);
                if (!leaveTo(level, openedPage) || screen.currentPage() != page) {
                    ADD_FAILURE() << "no way back from " << route().toStdString() << " to "
                                  << trail.toStdString();
                    return false;
                }
            }
        }
        return true;
    }

    test::IrService ir;
    QElapsedTimer clock;
    QSet<QString> visited;
    int pages = 0;
    int saved = 0;
    int sheets = 0;
    int refused = 0;
    int tabsShown = 0;
    int idleTaps = 0;
    int shots = 0;
};

} // namespace

TEST_P(MistypedHousehold, EveryPageOpensAndNoRawValueIsDrawn)
{
    ASSERT_TRUE(test::activate(window));
    Navigator::instance().replaceAll(QStringLiteral("MainPage"));
    ASSERT_TRUE(onPage("MainPage"));
    QQuickItem* main = screen.currentPage();
    ASSERT_TRUE(waitUntil([&] { return main->property("tabs").toList().size() == 5; }))
        << main->property("tabs").toList().size();
    for (const QVariant& tab : main->property("tabs").toList()) {
        const QString name = tab.toMap().value(QStringLiteral("name")).toString();
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(tapItem(test::findItem(main, QStringLiteral("navItem_") + name)));
        QQuickItem* body = test::findItem(main, QStringLiteral("tabBody_") + name);
        ASSERT_TRUE(waitUntil([&] { return body && shown(body); }));
        waitForSpinner();
        check(QStringLiteral("tab ") + name, false);
        walk(main, body, name, 1);
        ASSERT_TRUE(screen.onPage("MainPage"));
    }
    // Every kind of page was reached: tiles, menu entries, list rows and editors.
    EXPECT_GE(pages, GetParam().pages);
    EXPECT_GE(saved, GetParam().saved);
}

namespace {

std::vector<WalkCase> walkCases()
{
    // Each kind of replacement alone with a seed of its own, then all kinds mixed. The walks
    // reach from 106 to 137 pages, the same each run, so each has its own floors: 2 pages and
    // 2 saves below what it reaches (in its comment); a list of 3 pages lost fails it.
    return {
        {"null", JsonKind::Null, 11, 124, 98},     // 126 pages, 100 saved
        {"number", JsonKind::Number, 12, 110, 91}, // 112, 93
        {"text", JsonKind::Text, 13, 135, 108},    // 137, 110
        {"list", JsonKind::List, 14, 121, 99},     // 123, 101
        {"map", JsonKind::Map, 15, 121, 97},       // 123, 99
        {"bool", JsonKind::Bool, 16, 111, 88},     // 113, 90
        {"any1", std::nullopt, 1, 104, 86},        // 106, 88
        {"any2", std::nullopt, 2, 120, 97},        // 122, 99
    };
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Walks, MistypedHousehold, ::testing::ValuesIn(walkCases()), caseName);
