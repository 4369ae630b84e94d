// What the view hears when a popup's opener goes: the host tells it once the opener's destructor
// has run, so no handler of `finished` runs in the opener while it is torn down (its own handlers
// went with it) and the view's finds it whole or not at all, while the await still ends in
// OpenerGone.
#include "KestilWidget/shell/ui_host.h"
#include "tests/support/run_task.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>
#include <memory>

using namespace kestil;
using kestil::test::runTask;

namespace {

// An opener with a part and a handler of the host's `finished` of its own, and the view's handler
// of it: each notes what it finds of the opener.
const char* const kView = R"qml(
import QtQml
QtObject {
    id: view
    property QtObject host
    property QtObject opener: QtObject {
        id: opener
        property QtObject part: QtObject {}
        property Connections own: Connections {
            target: view.host
            function onFinished(id) {
                view.seen.push(opener === null ? "the opener's handler, in a dead opener"
                                               : "the opener's handler")
            }
        }
    }
    property QtObject part
    property var seen: []
    Component.onCompleted: part = opener.part
    property Connections watch: Connections {
        target: view.host
        function onFinished(id) {
            view.seen.push(view.opener !== null && view.part !== null ? "whole"
                           : view.opener === null && view.part === null ? "none"
                           : "half")
        }
    }
}
)qml";

QCoro::Task<bool> endsInOpenerGone(QCoro::Task<QVariant> asked, bool* resumed)
{
    try {
        co_await std::move(asked);
        *resumed = true;
        co_return false;
    } catch (const OpenerGone&) {
        co_return true;
    }
}

} // namespace

TEST(UiHostOpener, TheViewHearsOfAnOpenerGoneOnlyOnceItIsGoneWhole)
{
    for (const bool sheet : {false, true}) {
        SCOPED_TRACE(sheet ? "sheet" : "dialog");
        UiHost host(nullptr);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(kView, QUrl());
        std::unique_ptr<QObject> view(component.create());
        ASSERT_NE(view, nullptr) << component.errorString().toStdString();
        view->setProperty("host", QVariant::fromValue<QObject*>(&host));
        QObject* opener = view->property("opener").value<QObject*>();
        ASSERT_NE(opener, nullptr);
        ASSERT_NE(view->property("part").value<QObject*>(), nullptr);

        bool resumed = false;
        auto awaiting = endsInOpenerGone(
            sheet ? host.showSheet(nullptr, {}, opener) : host.showDialog({}, opener), &resumed);
        delete opener;
        EXPECT_EQ(runTask(std::move(awaiting)), std::optional<bool>(true));
        EXPECT_FALSE(resumed);
        // The opener's own handler went with it; the view's finds nothing of it.
        EXPECT_EQ(view->property("seen").toStringList().join(" | ").toStdString(), "none");
    }
}
