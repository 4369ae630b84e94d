// The command editor on a harness page in a real window (Xvfb), signed in to the fake controller
// as the fixture's admin: one screenshot per kind of target with what `getActions` returns
// printed under it, then the air conditioner's rows driven by taps and keys.
#include "KestilLib/global_access.h"
#include "KestilWidget/operation/operation_screen.h"
#include "KestilWidget/shell/kestil_screen.h"
#include "kestil_qml_plugins.h"
#include "tests/e2e/app_screen.h"
#include "tests/e2e/screen_input.h"
#include "tests/e2e/signed_in_app.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QDir>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::waitUntil;

namespace {

// The page an automation editor would be: the editor's view above a line with its result.
const QByteArray harness = R"(
import QtQuick
import Kestil.Shell
import Kestil.Operation
KestilScreen {
    id: page
    property string actionsText
    Rectangle { anchors.fill: parent; color: KestilColors.background }
    OperationScreenView {
        objectName: "editorView"
        width: parent.width
        height: parent.height - 48
    }
    Text {
        objectName: "actionsLine"
        x: 16
        y: parent.height - 40
        width: parent.width - 32
        text: "getActions: " + page.actionsText
        textFormat: Text.PlainText
        font: KestilStyle.std
        color: KestilColors.fontBlack
        elide: Text.ElideRight
    }
}
)";

QString summaryOf(QQuickItem* tile)
{
    QQuickItem* line = test::findItem(tile, QStringLiteral("summaryLine"));
    return line ? line->property("text").toString() : QStringLiteral("<no tile>");
}

// The keyboard stop of a tile's header.
QQuickItem* headerStop(QQuickItem* tile)
{
    QQuickItem* header = test::findItem(tile, QStringLiteral("tileHeader"));
    if (!header)
        return nullptr;
    for (QQuickItem* sibling : header->parentItem()->childItems())
        if (sibling->activeFocusOnTab())
            return sibling;
    return nullptr;
}

// The harness as the root view.
class CommandEditorScreens : public test::SignedInApp
{
protected:
    CommandEditorScreens() { rootQml = harness; }
    void beforeWindow() override
    {
        // The start page loads the words in the app; the harness has none.
        ASSERT_TRUE(ksys().stringTable().loadStringTable(
            QDir(ksys().assetFolder()).filePath(QStringLiteral("StringTable.json"))));
    }
};

} // namespace

TEST_F(CommandEditorScreens, EachKindOfTargetAndTheAirConditionerDriven)
{
    auto* page = qobject_cast<KestilScreen*>(screen.root.get());
    ASSERT_TRUE(page);
    QQuickItem* view = test::findItem(page, QStringLiteral("editorView"));
    ASSERT_TRUE(view);
    auto tile = [&](const char* key) {
        return test::findItem(view, QStringLiteral("tile_") + key);
    };

    // The column lays its rows out, and a card opens or closes, by the next frames.
    auto settle = [] { waitUntil([] { return false; }, std::chrono::milliseconds(300)); };
    OperationScreen* editor = nullptr;
    auto result = [&] { return editor->getActions(ksys()).dump(); };
    auto open = [&](const char* target, const char* stored) {
        auto* next = new OperationScreen(QString::fromLatin1(target), Json::parse(stored),
                                         page->providers(), page);
        view->setProperty("screen", QVariant::fromValue(next));
        delete editor;
        editor = next;
        page->setProperty("actionsText", QString::fromStdString(result()));
        settle();
    };
    // A screenshot with the result as it now stands under the editor.
    auto shot = [&](const char* file) {
        page->setProperty("actionsText", QString::fromStdString(result()));
        screen.shot(QString::fromLatin1(file));
    };

    // Each kind of target as stored, every row closed with its summary; left alone, what the
    // editor gives is what was stored, a key it has no row for ("csp") included, which it says
    // it keeps.
    struct Shot
    {
        const char* target;
        const char* stored;
        const char* file;
        std::vector<std::pair<const char*, QString>> summaries;
        const char* actions;
        bool kept = false;
    };
    const std::vector<Shot> shots = {
        {"p001",
         R"({"stat":"on","sp":22,"fanstep":"Q","sb_hsp":"--","rop_proh":true,"csp":24.0})",
         "command-editor-1-ac.png",
         {{"stat", "On"},
          {"off_timer", ""},
          {"sp", "22.0°C"},
          {"mode", ""},
          {"fanstep", "Quiet"},
          {"sb_csp", ""},
          {"sb_hsp", "--"},
          {"rc_proh", " Power"}},
         R"({"stat":"on","sp":22,"fanstep":"Q","sb_hsp":"--","rop_proh":true,"csp":24.0})",
         true},
        {"p002",
         R"({"stat":"on","vmode":"HX","vamount":"A","rop_proh":true})",
         "command-editor-2-hrv.png",
         {{"stat", "On"}, {"vmode", "Heat exchange"}, {"vamount", "Auto"}, {"rc_proh", " Power"}},
         R"({"stat":"on","vmode":"HX","vamount":"A","rop_proh":true})"},
        {"p017",
         R"({"stat":"on","hum_sp":55,"fanstep":"Q"})",
         "command-editor-3-dehumi.png",
         {{"stat", "On"}, {"hum_sp", "55%"}, {"fanstep", "Quiet"}},
         R"({"stat":"on","hum_sp":55,"fanstep":"Q"})"},
        {"p016",
         R"({"stat":"off","rgbw":4286595327})",
         "command-editor-4-rgbw.png",
         {{"stat", "Off"}, {"off_timer", ""}, {"rgbw", "0xFF8040"}},
         R"({"stat":"off","rgbw":4286595327})"},
        {"p010",
         R"({"lock":"close"})",
         "command-editor-5-lock.png",
         {{"lock", "Close"}},
         R"({"lock":"close"})"},
        {"scen001", R"({"exec":false})", "command-editor-6-scene.png", {}, R"({"exec":false})"},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.target);
        open(s.target, s.stored);
        for (const auto& [key, summary] : s.summaries) {
            SCOPED_TRACE(key);
            QQuickItem* row = tile(key);
            ASSERT_TRUE(row);
            EXPECT_TRUE(test::scrollTo(window, view, row));
            EXPECT_EQ(summaryOf(row), summary);
        }
        view->setProperty("contentY", 0);
        EXPECT_EQ(result(), s.actions);
        EXPECT_EQ(shown(test::findItem(view, QStringLiteral("keptNote"))), s.kept);
        // Open every row of the short editors, so their editors show too.
        if (s.summaries.size() <= 4)
            for (const auto& [key, summary] : s.summaries) {
                QQuickItem* header = test::findItem(tile(key), QStringLiteral("tileHeader"));
                EXPECT_TRUE(test::scrollTo(window, view, header));
                EXPECT_TRUE(test::tap(window, header));
                settle();
            }
        shot(s.file);
    }

    // The scene's run button: one tap and the scene is to be run.
    ASSERT_TRUE(test::tap(window, test::findItem(view, QStringLiteral("sceneRun"))));
    EXPECT_EQ(result(), R"({"exec":true})");

    // The lock: the other choice by a tap on its tab.
    open("p010", R"({"lock":"close"})");
    ASSERT_TRUE(test::tap(window, test::findItem(tile("lock"), QStringLiteral("tileHeader"))));
    settle();
    ASSERT_TRUE(
        waitUntil([&] { return shown(test::findItem(tile("lock"), QStringLiteral("tab_open"))); }));
    ASSERT_TRUE(test::tap(window, test::findItem(tile("lock"), QStringLiteral("tab_open"))));
    EXPECT_EQ(summaryOf(tile("lock")), "Open");
    EXPECT_EQ(result(), R"({"lock":"open"})");

    // The air conditioner: switch rows on, change values, tick the setback box.
    open("p001", R"({"stat":"on","sp":22,"sb_hsp":"--","rop_proh":true})");
    ASSERT_TRUE(test::tap(window, test::findItem(tile("mode"), QStringLiteral("tileSwitch"))));
    EXPECT_EQ(summaryOf(tile("mode")), "Cool");
    ASSERT_TRUE(test::tap(window, test::findItem(tile("fanstep"), QStringLiteral("tileHeader"))));
    settle();
    ASSERT_TRUE(
        waitUntil([&] { return shown(test::findItem(tile("fanstep"), QStringLiteral("tab_H"))); }));
    ASSERT_TRUE(test::tap(window, test::findItem(tile("fanstep"), QStringLiteral("tab_H"))));
    EXPECT_EQ(summaryOf(tile("fanstep")), ""); // its switch is still off
    ASSERT_TRUE(test::tap(window, test::findItem(tile("fanstep"), QStringLiteral("tileSwitch"))));
    EXPECT_EQ(summaryOf(tile("fanstep")), "High");
    ASSERT_TRUE(test::scrollTo(window, view, tile("sb_hsp")));
    ASSERT_TRUE(test::tap(window, test::findItem(tile("sb_hsp"), QStringLiteral("tileHeader"))));
    settle();
    QQuickItem* box = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return shown(box = test::findItem(tile("sb_hsp"), QStringLiteral("setbackBox"))); }));
    ASSERT_TRUE(test::tap(window, box));
    EXPECT_EQ(summaryOf(tile("sb_hsp")), "18.0°C");
    shot("command-editor-7-ac-edited.png");

    // Keys: Enter on the prohibition row's header opens it, Tab reaches its switch and boxes,
    // Space ticks the set-point box.
    ASSERT_TRUE(test::scrollTo(window, view, tile("rc_proh")));
    ASSERT_TRUE(test::activate(window));
    QQuickItem* stop = headerStop(tile("rc_proh"));
    ASSERT_TRUE(stop);
    stop->forceActiveFocus(Qt::TabFocusReason);
    test::pressKey(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return tile("rc_proh")->property("expanded").toBool(); }));
    settle();
    test::pressKey(window, Qt::Key_Tab); // the include switch
    test::pressKey(window, Qt::Key_Tab); // box 0
    test::pressKey(window, Qt::Key_Tab); // box 1
    test::pressKey(window, Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return summaryOf(tile("rc_proh")) == " Power Set point"; }))
        << summaryOf(tile("rc_proh")).toStdString();
    test::scrollTo(window, view, test::findItem(tile("rc_proh"), QStringLiteral("prohRow3")));
    shot("command-editor-8-ac-keys.png");

    // The rows changed in their places, those switched on after them.
    const std::string edited = R"({"stat":"on","sp":22,"sb_hsp":18.0,"rop_proh":true,"mode":"C",)"
                               R"("fanstep":"H","rsp_proh":true,"rmode_proh":false,)"
                               R"("rfan_proh":false})";
    EXPECT_EQ(result(), edited);

    // A rebuild makes new rows that show the same values.
    QPointer<QQuickItem> before = tile("fanstep");
    ASSERT_TRUE(QMetaObject::invokeMethod(view, "rebuild"));
    ASSERT_TRUE(waitUntil([&] { return !before && tile("fanstep"); }));
    settle();
    EXPECT_EQ(summaryOf(tile("mode")), "Cool");
    EXPECT_EQ(summaryOf(tile("fanstep")), "High");
    EXPECT_EQ(summaryOf(tile("sb_hsp")), "18.0°C");
    EXPECT_EQ(summaryOf(tile("rc_proh")), " Power Set point");
    EXPECT_EQ(result(), edited);
    delete editor;
}
