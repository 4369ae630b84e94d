/*
 * Finds items in a QML window and drives it with synthetic mouse, wheel and key events. The
 * finders share one depth-first walk, and the pointer actions share one pattern: refuse an item
 * that is not wholly inside the window, wait until presses are accepted, send the events at the
 * item's middle in scene coordinates, then give the application time to react. Callers therefore
 * wait for an item or scroll to it first, and check the returned bool. Keys go to whatever has the
 * focus once the window is active. The last functions list what is drawn on top of the page.
 */
#include "screen_input.h"

#include "KestilWidget/shell/ui_host.h"
#include "run_task.h"

#include <QGuiApplication>
#include <QTest>
#include <QWheelEvent>

namespace kestil::test {

using namespace std::chrono_literals;

// Tests an item before its children and returns the first match, so of several items with one name
// the earliest in the tree wins. A null start gives null, which lets lookups be nested without
// checks between them.
QQuickItem* findItemIf(QObject* from, const std::function<bool(QQuickItem*)>& match)
{
    auto* item = qobject_cast<QQuickItem*>(from);
    if (!item)
        return nullptr;
    if (match(item))
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItemIf(child, match))
            return found;
    // Popups are no items: their content hangs under the item that made them.
    for (QObject* child : item->children())
        if (child->inherits("QQuickPopup"))
            if (QQuickItem* found =
                    findItemIf(child->property("contentItem").value<QQuickItem*>(), match))
                return found;
    return nullptr;
}

// Empty for a null item and for one without a "text" property, so an empty result does not tell
// these from an empty text.
QString textOf(QQuickItem* item)
{
    return item ? item->property("text").toString() : QString();
}

QQuickItem* findItem(QObject* from, const QString& name)
{
    return findItemIf(from, [&](QQuickItem* it) { return it->objectName() == name; });
}

QQuickItem* textItem(QQuickItem* from, const QString& text)
{
    return findItemIf(from, [&text](QQuickItem* it) {
        return it->isVisible() && it->property("text").toString() == text;
    });
}

void settle(std::chrono::milliseconds time)
{
    // The condition never holds, so the wait lasts its full time.
    waitUntil([] { return false; }, time);
}

bool drawnAgain(QQuickWindow& window)
{
    bool swapped = false;
    // Connected before the update is asked for, so its frame cannot be missed. The lambda writes
    // to a local variable, so the connection must be cut before returning, even after a timeout.
    const QMetaObject::Connection drawn =
        QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    window.update();
    const bool done = waitUntil([&] { return swapped; });
    QObject::disconnect(drawn);
    return done;
}

// The whole item must fit: in a window 480 high, one at y 460 with height 40 ends at 500 and
// fails. Only the window's edges count, so an item clipped by a scrolled view can still pass.
bool shownIn(QQuickWindow& window, QQuickItem* item)
{
    if (!item || !item->isVisible() || item->width() <= 0 || item->height() <= 0)
        return false;
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRectF(QPointF(0, 0), QSizeF(window.size())).contains(r);
}

bool popupsOpened(QObject* root)
{
    // A popup that is visible but not yet opened is still in its opening transition. This looks
    // once without waiting; with no popup showing the answer is true.
    for (QObject* popup : root->findChildren<QObject*>())
        if (popup->inherits("QQuickPopup") && popup->property("visible").toBool() &&
            !popup->property("opened").toBool())
            return false;
    return true;
}

bool tapDialogButton(QQuickWindow& window, QObject* root, const QString& button)
{
    QQuickItem* item = nullptr;
    // Each poll looks the button up anew, since it may only come into being with its dialog. The
    // tap uses the item from the poll that succeeded.
    return waitUntil([&] { return shownIn(window, item = findItem(root, button)); }) &&
           tap(window, item);
}

namespace {

// A person's press after a page closed itself comes once a double click's time is over: the root
// view drops one that comes sooner, as the second press of that double click.
void pressesTaken()
{
    // The result is not used: if the hold outlasts the wait, the press is sent all the same.
    waitUntil([] { return !UiHost::instance().holdingPresses(); });
}

} // namespace

bool tap(QQuickWindow& window, QQuickItem* item)
{
    if (!shownIn(window, item))
        return false;
    pressesTaken();
    // Worked out after the wait, so an item that moved meanwhile is hit where it is now. True
    // means that the click was sent, not that something reacted to it.
    const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, middle.toPoint());
    // Let the click's bindings and queued navigation run.
    waitUntil([] { return false; }, 50ms);
    return true;
}

bool longPress(QQuickWindow& window, QQuickItem* item)
{
    if (!shownIn(window, item))
        return false;
    pressesTaken();
    // Kept for the release, which must come at the same point even if the hold has moved or
    // removed the item.
    const QPoint middle =
        item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, middle);
    // Well past the 800 ms a press must be held: exactly that is a race with the hold's timer.
    waitUntil([] { return false; }, 1200ms);
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, middle);
    waitUntil([] { return false; }, 50ms);
    return true;
}

bool focusIn(QQuickWindow& window, QQuickItem* item)
{
    // Climbs from the focused item, because the focus often sits in an inner input and not in the
    // named item around it.
    for (QQuickItem* at = window.activeFocusItem(); at; at = at->parentItem())
        if (at == item)
            return true;
    return false;
}

bool tabTo(QQuickWindow& window, QQuickItem* target, int most)
{
    // Presses nothing if the focus is already there, and gives up after `most` presses so that a
    // target outside the tab order cannot loop forever.
    for (int presses = 0; presses < most && target && !focusIn(window, target); ++presses)
        pressKey(window, Qt::Key_Tab);
    return target && focusIn(window, target);
}

bool drag(QQuickWindow& window, QQuickItem* item, QPointF by)
{
    if (!shownIn(window, item))
        return false;
    pressesTaken();
    const QPointF from = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, from.toPoint());
    const int steps = 10;
    // Moves in ten equal parts, as one jump would not look like a drag: for `by` = (0, -200) the
    // pointer stops at -20, -40 and so on to -200. Only the item must be inside the window; the
    // path may leave it.
    for (int step = 1; step <= steps; ++step) {
        QTest::mouseMove(&window, (from + by * step / steps).toPoint(), 10);
        waitUntil([] { return false; }, 10ms);
    }
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, (from + by).toPoint());
    waitUntil([] { return false; }, 50ms);
    return true;
}

bool scrollTo(QQuickWindow& window, QQuickItem* area, QQuickItem* target)
{
    if (!area || !target)
        return false;
    const QRectF box = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
    // The target's place is measured again after each notch, while the area stays put. The limit
    // ends the search for a target that can never fit, such as one taller than the area.
    for (int turn = 0; turn < 100; ++turn) {
        const QRectF t = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
        if (shownIn(window, target) && box.contains(t))
            return true;
        // A row that scrolls sideways turns towards its start with the wheel turned up too.
        const bool sideways = t.top() >= box.top() && t.bottom() <= box.bottom();
        // A target already within the area's height can only be missing sideways. With the area
        // from 100 to 500, a target at 620 gives -1, which scrolls on; one starting at 80 gives 1,
        // which scrolls back.
        const int notches = (sideways ? t.left() < box.left() : t.top() < box.top()) ? 1 : -1;
        turnWheel(window, box.center(), notches);
    }
    return false;
}

void turnWheel(QQuickWindow& window, QPointF at, int notches)
{
    // Qt counts 120 units of angle for one notch of a common wheel; positive turns it up, towards
    // the start.
    QWheelEvent wheel(at, window.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // A view ignores a notch that comes at the time of the one before.
    static quint64 clock = 1;
    // The clock is static so that it keeps rising from call to call: 201, 401, 601.
    clock += 200;
    wheel.setTimestamp(clock);
    QGuiApplication::sendEvent(&window, &wheel);
    // The view moves with an animation.
    waitUntil([] { return false; }, 100ms);
}

bool activate(QQuickWindow& window)
{
    if (!window.isActive())
        window.requestActivate();
    // Activation is only a request to the window system, so its effect has to be awaited.
    return waitUntil([&] { return window.isActive(); }, 2s);
}

void pressKey(QQuickWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    activate(window);
    QTest::keyClick(&window, key, modifiers);
    waitUntil([] { return false; }, 50ms);
}

void typeText(QQuickWindow& window, const QString& text)
{
    activate(window);
    // Only Latin-1 text can be typed: toLatin1() gives 0 for other characters.
    for (const QChar c : text)
        QTest::keyClick(&window, c.toLatin1());
    waitUntil([] { return false; }, 50ms);
}

bool tapField(QQuickWindow& window, QQuickItem* field)
{
    // Falls back to the field itself if it offers no "input"; a null field ends in tap() returning
    // false.
    auto* input = field ? field->property("input").value<QQuickItem*>() : nullptr;
    return tap(window, input ? input : field);
}

bool typeInto(QQuickWindow& window, QQuickItem* field, const QString& text)
{
    if (!tapField(window, field))
        return false;
    typeText(window, text);
    return true;
}

QStringList overlayDrawn(QQuickWindow& window)
{
    QStringList found;
    for (QQuickItem* layer : window.contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        // Only what really covers something counts, so transparent and empty items are passed
        // over, as is the one holding "messageText".
        for (QQuickItem* it : layer->childItems())
            if (it->isVisible() && it->opacity() > 0 && it->width() > 0 && it->height() > 0 &&
                !findItem(it, "messageText"))
                found << QString::fromLatin1(it->metaObject()->className());
    }
    return found;
}

QStringList popupsShown(QObject* root)
{
    QStringList found;
    // Judges by the popup's own state instead of its drawing. A popup without a name adds an empty
    // string, so the list is still not empty.
    for (QObject* popup : root->findChildren<QObject*>())
        if (popup->inherits("QQuickPopup") && popup->property("visible").toBool() &&
            popup->objectName() != QLatin1String("messageBar"))
            found << popup->objectName();
    return found;
}

QStringList drawnOver(QQuickWindow& window, QObject* root)
{
    // One popup can appear twice, by class name and by object name, so the result tells whether
    // something lies over the page, not how many.
    return overlayDrawn(window) + popupsShown(root);
}

} // namespace kestil::test
