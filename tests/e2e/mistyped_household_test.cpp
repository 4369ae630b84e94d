// A household whose records have members of unexpected JSON types (the fake serves them
// mistyped: null, a number, a text, a list, a map or a boolean where the record holds another),
// walked as a person would in the app's root view on a real display: every tab, every page a
// tile, a menu entry or a list row opens, every sheet of a selection opened and closed, and every
// editor opened and saved untouched. The app must never abort; each page opens with its title,
// and no text it draws, a label's or an input field's, holds a raw JSON value, alone or inside a
// longer text. The same walk over the plain household also closes the link at seeded moments
// (LinkDrops below).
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
#include <numeric>
#include <random>
#include <set>

using namespace kestil;
using namespace std::chrono_literals;
using kestil::fake::JsonKind;
using kestil::test::overlayDrawn;
using kestil::test::popupsShown;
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
        // A press on a view still moving only stops it.
        for (QQuickItem* at = it->parentItem(); at; at = at->parentItem())
            if (at->inherits("QQuickFlickable"))
                waitUntil([&] { return !at->property("moving").toBool(); }, 2s);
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
    bool leaveTo(int level, const QPointer<QQuickItem>& page)
    {
        auto back = [&] {
            return depth() == level && screen.currentPage() != page &&
                   !root->findChild<QQuickItem*>(QStringLiteral("pageStack"))
                        ->property("busy")
                        .toBool();
        };
        QQuickItem* save = page ? test::findItem(page, QStringLiteral("saveButton")) : nullptr;
        if (save && save->isVisible() && shown(save)) {
            ++saved;
            tapSave(page, save);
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

    // Opens and closes each selection sheet of the page on show; false when the page left.
    bool openSheets(QQuickItem* page, const QString& trail)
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
                atSheet(page, trail + QStringLiteral("/") + name);
            }
            closePopups();
            if (screen.currentPage() != page) {
                ADD_FAILURE() << "the sheet of " << name.toStdString() << " left the page";
                return false;
            }
        }
        return true;
    }

    // The sheets of the page and every page its openers open, then the same on each other tab
    // of its tab bar (a report's month and year, the interlock's actions).
    void walk(QQuickItem* page, QQuickItem* scope, const QString& trail, int level)
    {
        if (!openSheets(page, trail) || !walkOpeners(page, scope, trail, level))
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
                screen.shot(QStringLiteral("mistyped-%1-no-tab.png")
                                .arg(QString::fromStdString(caseName({GetParam(), 0}))));
                continue;
            }
            ++tabsShown;
            waitForSpinner();
            check(label, level > 1);
            if (!openSheets(page, label) || !walkOpeners(page, scope, label, level))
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
                if (visited.contains(key) || !worthOpening(trail, name))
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
                const QPointer<QQuickItem> openedPage = screen.currentPage();
                check(key + QStringLiteral(" -> ") + route(), true);
                atPage(openedPage, key + QStringLiteral(" -> ") + route());
                if (level < 4)
                    walk(openedPage, openedPage, key, level + 1);
                const bool left = leaveItself(openedPage, level) || leaveTo(level, openedPage);
                if (!left || screen.currentPage() != page) {
                    ADD_FAILURE() << "no way back from " << route().toStdString() << " to "
                                  << trail.toStdString();
                    return false;
                }
            }
        }
        return true;
    }

    // What a walk that does more at its moments adds: on a page opened and checked, with a sheet
    // open on it, at an editor's save, and before an opened page is left (true when it left by
    // itself, back at `level`).
    virtual void atPage(QQuickItem* /*page*/, const QString& /*where*/) {}
    virtual void atSheet(QQuickItem* /*page*/, const QString& /*where*/) {}
    virtual void tapSave(QQuickItem* /*page*/, QQuickItem* save) { tapItem(save); }
    virtual bool leaveItself(const QPointer<QQuickItem>& /*page*/, int /*level*/) { return false; }
    // Whether the opener `name` on the page of `trail` is opened at all.
    virtual bool worthOpening(const QString& /*trail*/, const QString& /*name*/) { return true; }
    // After the walk of the main page's tab `name`, its body on show.
    virtual void atTab(QQuickItem* /*body*/, const QString& /*name*/) {}

    // Every tab of the main page, walked down.
    void walkTabs()
    {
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
            atTab(body, name);
            ASSERT_TRUE(screen.onPage("MainPage"));
        }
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
    ASSERT_NO_FATAL_FAILURE(walkTabs());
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

namespace {

// The requests that change the controller's records, held while a save or a deletion is out.
const std::pair<const char*, const char*> kWrites[] = {
    {"group", "add"},
    {"group", "modify"},
    {"group", "delete"},
    {"scene", "add_scene"},
    {"scene", "modify_scene"},
    {"scene", "delete_scene"},
    {"schedule", "add_program"},
    {"schedule", "modify_program"},
    {"schedule", "delete_program"},
    {"schedule", "add_pattern"},
    {"schedule", "modify_pattern"},
    {"schedule", "delete_pattern"},
    {"interlock", "add_program"},
    {"interlock", "modify_program"},
    {"interlock", "delete_program"},
    {"changeover", "add"},
    {"changeover", "modify"},
    {"changeover", "delete"},
    {"add_account", ""},
    {"modify_account", ""},
    {"delete_account", ""},
    {"save_json", ""},
    {"add_ir_point", ""},
    {"modify_ir_point", ""},
    {"op", ""},
};

bool isWrite(const Json& inner)
{
    if (!inner.is_array() || inner.empty() || !inner[0].is_string())
        return false;
    const std::string command = inner[0].get<std::string>();
    const bool withSub =
        inner.size() > 1 && inner[1].is_array() && !inner[1].empty() && inner[1][0].is_string();
    const std::string sub = withSub ? inner[1][0].get<std::string>() : std::string();
    return std::any_of(std::begin(kWrites), std::end(kWrites), [&](const auto& write) {
        return command == write.first && (!*write.second || sub == write.second);
    });
}

// The record a request names, when it is a deletion (`deletion`) or a change of a record (a
// modify, an enable): its id, or an account's name; empty for any other request.
std::string recordNamed(const Json& inner, bool deletion)
{
    if (!inner.is_array() || inner.size() < 2 || !inner[0].is_string())
        return {};
    const std::string command = inner[0].get<std::string>();
    auto nameIn = [](const Json& arg) {
        return arg.is_object() && arg.contains("name") && arg["name"].is_string()
                   ? arg["name"].get<std::string>()
                   : std::string();
    };
    if (command == (deletion ? "delete_account" : "modify_account"))
        return nameIn(inner[1]);
    const Json& request = inner[1];
    if (!request.is_array() || request.size() < 2 || !request[0].is_string())
        return {};
    const std::string sub = request[0].get<std::string>();
    const Json& arg = request[1];
    if (deletion)
        return sub.rfind("delete", 0) == 0 && arg.is_string() ? arg.get<std::string>()
                                                              : std::string();
    if (sub.rfind("modify", 0) != 0 && sub != "enable")
        return {};
    if (arg.is_array() && !arg.empty() && arg[0].is_string())
        return arg[0].get<std::string>();
    if (arg.is_object() && arg.size() == 1)
        return arg.begin().key();
    return {};
}

} // namespace

// The plain household walked as above while the controller closes the link at seeded moments: on
// a page, under an editor's sheet or its delete question, under a tile's "More" sheet or the
// question it asks (on the home and groups tabs, whose screens the new login makes anew), and
// while a save or a deletion (an editor's, or one asked from a tile's sheet) waits for its
// answer; a deletion whose answer the link took must say so. Once the app has logged in again, what
// is on show is answered as a person would; the app must live, draw nothing over the page without
// its popup, and send no change for a screen that went meanwhile.
class LinkDrops : public MistypedHousehold
{
protected:
    enum Moment
    {
        OnPage,
        UnderSheet,
        UnderQuestion,
        SaveHeld,
        DeleteHeld,
        UnderTileSheet,
        UnderTileQuestion,
        UnderTileDelete,
        MomentCount
    };
    static constexpr const char* kMomentNames[MomentCount] = {"on a page",
                                                              "under a sheet",
                                                              "under a question",
                                                              "with a save held",
                                                              "with a delete held",
                                                              "under a tile's sheet",
                                                              "under a tile's question",
                                                              "with a tile's delete held"};
    // A moment of each walk kind comes at a seeded one of its first `kEvery` chances (or the next
    // chance after it): each lies within the chances a walk has of its kind, whatever the seed.
    static constexpr int kEvery[MomentCount] = {40, 10, 10, 15, 10, 1, 1, 1};
    // Below what the walk reaches with any seed, so a walk that no longer reaches its moments
    // fails.
    static constexpr int kFloors[MomentCount] = {1, 1, 1, 1, 1, 1, 2, 1};

    quint32 seed() const
    {
        // KESTIL_WALK_SEED walks it under another seed.
        bool ok = false;
        const quint32 chosen = qEnvironmentVariable("KESTIL_WALK_SEED").toUInt(&ok);
        return ok ? chosen : GetParam().seed;
    }
    void SetUp() override
    {
        random.seed(seed());
        for (int m = 0; m < MomentCount; ++m)
            countdown[m] = draw(Moment(m));
        clock.start();
        // The plain household: no member mistyped.
        SignedInApp::SetUp();
    }
    void beforeWindow() override
    {
        MistypedHousehold::beforeWindow();
        // Tiles with a "More" sheet among the home tab's favourites.
        ASSERT_TRUE(runTask(ksys().setFavoriteGroup("g001", true)).value_or(false));
        ASSERT_TRUE(runTask(ksys().setFavoriteScene("scen001", true)).value_or(false));
    }
    void TearDown() override
    {
        QStringList kinds;
        for (int m = 0; m < MomentCount; ++m)
            kinds << QStringLiteral("%1 %2 (of %3 chances)")
                         .arg(drops[m])
                         .arg(QLatin1String(kMomentNames[m]))
                         .arg(chances[m]);
        std::printf("walk %s (seed %u): %d pages, %d editors saved, %d sheets; link closed %d "
                    "times: %s; %d of them under a screen the new login made anew; %lld ms\n",
                    GetParam().name, seed(), pages, saved, sheets,
                    std::accumulate(std::begin(drops), std::end(drops), 0),
                    kinds.join(QStringLiteral(", ")).toUtf8().constData(), screensGone,
                    static_cast<long long>(clock.elapsed()));
        if (controller)
            controller->logout();
    }

    // Two rows of each kind on a page (every menu entry): the rest open the same pages for
    // other records.
    bool worthOpening(const QString& trail, const QString& name) override
    {
        const qsizetype cut = name.lastIndexOf(u'_');
        return name.startsWith(QLatin1String("entry_")) ||
               ++opened[trail + u'/' + (cut > 0 ? name.left(cut) : name)] <= 2;
    }

    int draw(Moment m) { return 1 + int(random() % quint32(kEvery[m])); }
    // Whether this chance of the kind is one of its moments: once its countdown has run out,
    // every chance is, till the link has closed at a moment of the kind (dropLink draws the next
    // countdown). So a moment that did not come of its chance (the other kind taken there, a save
    // that sent nothing) comes at the next one, and every kind comes with any seed once the walk
    // has `kEvery` chances of it.
    bool due(Moment m)
    {
        ++chances[m];
        return --countdown[m] <= 0;
    }

    bool writesSince(size_t from) const
    {
        const std::vector<Json> frames = fixture.innerFramesReceived(from);
        return std::any_of(frames.begin(), frames.end(), isWrite);
    }
    QQuickItem* shownDialogButton(const QString& name) const
    {
        QQuickItem* button = test::findItem(screen.root.get(), name);
        return button && shown(button) ? button : nullptr;
    }
    bool asked() const
    {
        return shownDialogButton(QStringLiteral("dialogButton_delete")) &&
               test::popupsOpened(screen.root.get());
    }

    // Answers what is open as a person would: a dialog by its delete or ok button (else its
    // first), a sheet by its close button.
    void answerPopups()
    {
        for (int i = 0; i < 6; ++i) {
            waitUntil([&] { return test::popupsOpened(screen.root.get()); }, 1s);
            QPointer<QQuickItem> button = shownDialogButton(QStringLiteral("dialogButton_delete"));
            if (!button)
                button = shownDialogButton(QStringLiteral("dialogButton_ok"));
            if (!button)
                button = test::findItemIf(screen.root.get(), [&](QQuickItem* it) {
                    return it->objectName().startsWith(QLatin1String("dialogButton_")) && shown(it);
                });
            if (!button)
                button = shownDialogButton(QStringLiteral("sheetClose"));
            if (!button)
                return;
            test::tap(window, button);
            // Gone whole: a key pressed while it still fades out would reach the page.
            waitUntil([&] { return !button; }, 2s);
            waitForSpinner();
        }
        ADD_FAILURE() << "popups still open: " << popupsShown(root).join(", ").toStdString();
    }

    // Closes the link at a moment of kind `m`; once the app has logged in again, answers what is
    // open, and checks that nothing is drawn without its popup and, when `asker` (the page or
    // screen that asked) went meanwhile, that no change was sent after the link closed.
    void dropLink(Moment m, QObject* asking, const QString& where)
    {
        const QPointer<QObject> asker = asking;
        SCOPED_TRACE((QStringLiteral("link closed ") + QLatin1String(kMomentNames[m]) +
                      QStringLiteral(" at ") + where)
                         .toStdString());
        ++drops[m];
        countdown[m] = draw(m);
        const int failuresBefore = failures();
        const int accepted = fixture.fake.acceptedConnections();
        const size_t from = fixture.fake.receivedFrames().size();
        fixture.fake.closeAllConnections();
        // The held answers go to the closed link, never to the new one.
        waitUntil(
            [&] {
                return fixture.fake.acceptedConnections() > accepted ||
                       controller->loginStatus() != QLatin1String("login");
            },
            5s);
        fixture.fake.releaseHeldReplies();
        ASSERT_TRUE(waitUntil(
            [&] {
                return fixture.fake.acceptedConnections() > accepted &&
                       controller->loginStatus() == QLatin1String("login");
            },
            20s))
            << "no new login";
        waitForSpinner();
        EXPECT_TRUE(waitUntil(
            [&] { return !popupsShown(root).isEmpty() || overlayDrawn(window).isEmpty(); }, 2s))
            << "drawn without a popup: " << overlayDrawn(window).join(", ").toStdString();
        // Gone with the new login, before anything is answered: its popups went with it. One
        // still shown is left over the screen made anew, which the answer below would hide;
        // but an editor whose deletion got no answer closes itself and says so over the page
        // under it, and that dialog is its outcome.
        const bool gone = !asker;
        const auto toldUnanswered = [&] {
            return test::textOf(test::findItem(root, "dialogText")) ==
                   ksys().getWord(QStringLiteral("outcome_unknown"));
        };
        const auto leftOver = [&] {
            QStringList shown = popupsShown(root);
            if ((m == DeleteHeld || m == UnderTileDelete) && toldUnanswered())
                shown.removeOne(QStringLiteral("confDialog"));
            return shown;
        };
        // A deletion asked from a tile's sheet, its answer gone with the link: said so over the
        // page on top, whether or not the screen that asked lives on.
        if (m == UnderTileDelete) {
            EXPECT_TRUE(waitUntil(toldUnanswered, 3s))
                << "a deletion asked from a tile's sheet ended without a word";
        }
        if (gone) {
            EXPECT_TRUE(waitUntil([&] { return leftOver().isEmpty(); }, 2s))
                << "left over a screen made anew: " << leftOver().join(", ").toStdString();
        }
        answerPopups();
        EXPECT_TRUE(waitUntil([&] {
            return popupsShown(root).isEmpty() && overlayDrawn(window).isEmpty();
        })) << "drawn over "
            << route().toStdString() << ": "
            << (popupsShown(root) + overlayDrawn(window)).join(", ").toStdString();
        if (gone) {
            ++screensGone;
            EXPECT_FALSE(writesSince(from)) << "a change sent for a screen that went";
        }
        if (failures() > failuresBefore && shots < 20)
            screen.shot(QStringLiteral("link-drops-%1.png").arg(++shots));
    }

    void atTab(QQuickItem* body, const QString& name) override
    {
        if (name == u"home" || name == u"group" || name == u"scene")
            tileMoments(body, name);
    }
    void atPage(QQuickItem* page, const QString& where) override
    {
        if (due(OnPage))
            dropLink(OnPage, page, where);
    }
    void atSheet(QQuickItem* page, const QString& where) override
    {
        if (due(UnderSheet))
            dropLink(UnderSheet, page, where);
    }
    // Holds the answers of every change until the link closes.
    void holdWrites()
    {
        for (const auto& [command, sub] : kWrites)
            fixture.fake.holdReplies(command, sub);
    }
    void tapSave(QQuickItem* page, QQuickItem* save) override
    {
        if (!due(SaveHeld)) {
            tapItem(save);
            return;
        }
        holdWrites();
        const size_t from = fixture.fake.receivedFrames().size();
        const QPointer<QQuickItem> editor = page;
        tapItem(save);
        // A save refused here says so in a dialog and sends nothing.
        if (waitUntil([&] { return writesSince(from) || !editor; }, 3s) && editor)
            dropLink(SaveHeld, editor, route() + QStringLiteral(" save"));
        fixture.fake.releaseHeldReplies();
    }
    // An editor's deletion: its question open, or the deletion out with its answer held, when
    // the link closes.
    bool leaveItself(const QPointer<QQuickItem>& page, int level) override
    {
        QQuickItem* del = page ? test::findItem(page, QStringLiteral("deleteButton")) : nullptr;
        // Never the account signed in: the app could not log in again. Nor a group: its deletion
        // closes its contents page too, where the walk goes on (the tiles' moments delete groups).
        if (!del || !del->isVisible() || !del->isEnabled() ||
            page->property("initialName").toString() == user || route() == u"GroupEditPage")
            return false;
        // Each kind takes its own chances; when both are due, the one come fewer times so far
        // (the other stays due).
        const bool question = due(UnderQuestion);
        const bool held = due(DeleteHeld);
        const Moment m = question && (!held || drops[UnderQuestion] <= drops[DeleteHeld])
                             ? UnderQuestion
                         : held ? DeleteHeld
                                : MomentCount;
        if (m == MomentCount)
            return false;
        const QString where = route() + QStringLiteral(" delete");
        if (!tapItem(del) || !waitUntil([&] { return asked(); }, 2s)) {
            closePopups();
            return depth() == level;
        }
        const size_t from = fixture.fake.receivedFrames().size();
        if (m == DeleteHeld) {
            holdWrites();
            const QPointer<QQuickItem> button =
                shownDialogButton(QStringLiteral("dialogButton_delete"));
            test::tap(window, button);
            // A sub-editor's deletion is the editor's to send: nothing goes out.
            if (!waitUntil([&] { return writesSince(from) || !page; }, 2s) || !page) {
                fixture.fake.releaseHeldReplies();
                // The question gone whole: while it fades out it still takes the next tap.
                return waitUntil([&] { return depth() == level && !page && !button; }, 2s);
            }
        }
        dropLink(m, page, where);
        fixture.fake.releaseHeldReplies();
        // The question answered after the new login deletes; a deletion whose answer was lost
        // closes its editor too, saying so.
        const bool left = waitUntil([&] { return depth() == level && !page; }, 3s);
        if (m != DeleteHeld)
            return left;
        // The controller carried the deletion out, its answer lost: however the editor is left
        // (its Save pressed first, as the walk leaves any editor), no change goes out for that
        // record.
        const bool back = left || leaveTo(level, page);
        EXPECT_EQ(changesOfDeleted(from).join("; ").toStdString(), "")
            << "a change sent for a record whose deletion went out, at " << where.toStdString();
        return back;
    }
    // The changes sent since frame `from` of a record whose deletion went out since then.
    QStringList changesOfDeleted(size_t from) const
    {
        std::set<std::string> deleted;
        QStringList changes;
        for (const Json& inner : fixture.innerFramesReceived(from)) {
            if (const std::string id = recordNamed(inner, true); !id.empty())
                deleted.insert(id);
            else if (const std::string changed = recordNamed(inner, false);
                     !changed.empty() && deleted.count(changed))
                changes << QString::fromStdString(inner.dump());
        }
        return changes;
    }

    // The tile moments of a tab: a tile's "More" sheet open, or the deletion it asks about, when
    // the link closes.
    void tileMoments(QQuickItem* body, const QString& tab)
    {
        // The question where the new login makes the screen anew, the sheet where it stays; the
        // other one half the time, once the walk has its floor of that kind (so every floor is
        // reached under any seed).
        const Moment sure = tab == u"scene" ? UnderTileSheet : UnderTileQuestion;
        for (const Moment m : {UnderTileSheet, UnderTileQuestion, UnderTileDelete}) {
            const bool maySkip = drops[m] >= kFloors[m] && random() % 2;
            // A held deletion deletes: only on the tabs that list them all (every group, the
            // scenes when the kind still needs it or half the time), never a home favourite,
            // which later moments need.
            if (m == UnderTileDelete ? tab == u"home" || (tab == u"scene" && maySkip)
                                     : m != sure && maySkip)
                continue;
            QQuickItem* tile = someTile(body, m == UnderTileDelete);
            if (!tile && m == UnderTileDelete)
                continue;
            ++chances[m];
            if (!tile) {
                ADD_FAILURE() << "no tile with a sheet on " << tab.toStdString();
                return;
            }
            const QString name = tile->objectName();
            const bool group = name.startsWith(QLatin1String("groupTile_"));
            QPointer<QObject> asker;
            for (QQuickItem* it = tile; it && !asker; it = it->parentItem())
                if (it->inherits("kestil::KestilScreen"))
                    asker = it;
            const QString del =
                group ? QStringLiteral("deleteGroup") : QStringLiteral("deleteScene");
            const QString where = tab + u'/' + name;
            // A person presses again when the first press did not take.
            auto sheetOpens = [&] {
                return test::longPress(window, tile) && waitUntil([&] {
                           return shownDialogButton(del) && test::popupsOpened(screen.root.get());
                       });
            };
            if (!sheetOpens() && !sheetOpens()) {
                ADD_FAILURE() << "no sheet of " << where.toStdString();
                closePopups();
                continue;
            }
            if (m != UnderTileSheet && (!test::tap(window, shownDialogButton(del)) ||
                                        !waitUntil([&] { return asked(); }))) {
                ADD_FAILURE() << "no question of " << where.toStdString();
                closePopups();
                continue;
            }
            const size_t from = fixture.fake.receivedFrames().size();
            if (m == UnderTileDelete) {
                holdWrites();
                test::tap(window, shownDialogButton(QStringLiteral("dialogButton_delete")));
                if (!waitUntil([&] { return writesSince(from); })) {
                    ADD_FAILURE() << "no deletion sent from " << where.toStdString();
                    fixture.fake.releaseHeldReplies();
                    closePopups();
                    continue;
                }
            }
            dropLink(m, asker, where);
            // A question whose screen lived on is answered and deletes.
            if (m == UnderTileQuestion && asker) {
                EXPECT_TRUE(waitUntil([&] { return writesSince(from); })) << where.toStdString();
            }
            waitForSpinner();
        }
    }
    // Drawn wholly inside `area`, not under the tab bar below it.
    bool inside(QQuickItem* it, QQuickItem* area) const
    {
        return shown(it) && area->mapRectToScene(area->boundingRect())
                                .contains(it->mapRectToScene(it->boundingRect()));
    }
    // A shown tile with a "More" sheet, picked by the seed; among the home tab's favourites, the
    // groups or the scenes shown first. `deletable`: none of the home tab's favourites.
    QQuickItem* someTile(QQuickItem* body, bool deletable = false)
    {
        auto tiles = [&] {
            QList<QQuickItem*> found;
            for (const QString& name : openersIn(body, kOpeners, std::size(kOpeners)))
                if ((name.startsWith(QLatin1String("groupTile_")) ||
                     name.startsWith(QLatin1String("sceneTile_"))) &&
                    !(deletable && (name == u"groupTile_g001" || name == u"sceneTile_scen001")))
                    if (QQuickItem* tile = test::findItem(body, name); tile && inside(tile, body))
                        found << tile;
            return found;
        };
        // A screen the new login made anew has its tiles a moment later.
        QList<QQuickItem*> found;
        waitUntil([&] { return !(found = tiles()).isEmpty(); }, 3s);
        QQuickItem* bar = test::findItem(body, QStringLiteral("tabs"));
        if (found.isEmpty() && bar) {
            const QString kind = random() % 2 ? QStringLiteral("group") : QStringLiteral("scene");
            QQuickItem* tab = test::findItemIf(bar, [&](QQuickItem* it) {
                return it->property("modelData").toString() == kind &&
                       it->property("selected").isValid();
            });
            if (tab && tapItem(tab))
                waitUntil([&] { return !(found = tiles()).isEmpty(); });
        }
        return found.isEmpty() ? nullptr : found.at(int(random() % quint32(found.size())));
    }

    std::mt19937 random;
    int countdown[MomentCount] = {};
    int chances[MomentCount] = {};
    int drops[MomentCount] = {};
    int screensGone = 0;
    QHash<QString, int> opened;
};

TEST_P(LinkDrops, TheAppLivesAndAnswersWhatIsOpenAfterEachNewLogin)
{
    ASSERT_TRUE(test::activate(window));
    ASSERT_NO_FATAL_FAILURE(walkTabs());
    EXPECT_GE(pages, GetParam().pages);
    for (int m = 0; m < MomentCount; ++m)
        EXPECT_GE(drops[m], kFloors[m]) << kMomentNames[m];
}

// The seed of each run is printed; KESTIL_WALK_SEED walks another.
INSTANTIATE_TEST_SUITE_P(Drops, LinkDrops,
                         ::testing::Values(WalkCase{"plain", std::nullopt, 2, 50, 0}), caseName);
