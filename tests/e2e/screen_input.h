#pragma once
// A user's hands on the in-process screenshot tests' window: taps on drawn items, the wheel, key
// presses and typed text, all sent to the window as the system would.

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

namespace kestil::test {

// The item of that name under `from` (delegates of repeaters and the items of open popups that
// `from` made included), or null.
QQuickItem* findItem(QObject* from, const QString& name);
// The "text" property of `item`; empty for none.
QString textOf(QQuickItem* item);
// The first such item for which `match` holds.
QQuickItem* findItemIf(QObject* from, const std::function<bool(QQuickItem*)>& match);
// A drawn item under `from` whose "text" is `text`, or null.
QQuickItem* textItem(QQuickItem* from, const QString& text);
// A wait that proves nothing more comes.
void settle(std::chrono::milliseconds time = std::chrono::milliseconds(300));
// Waits for a frame of `window` drawn after all that is pending now, so what the last input set
// off has been carried out; false when none comes.
bool drawnAgain(QQuickWindow& window);
// Visible, of some size and wholly inside the window.
bool shownIn(QQuickWindow& window, QQuickItem* item);
// A mouse click in the middle of `item`; false (and nothing sent) when it is not shown.
bool tap(QQuickWindow& window, QQuickItem* item);
// Presses and holds the middle of `item` until the hold counts as a long press, then lets go;
// false (and nothing sent) when it is not shown.
bool longPress(QQuickWindow& window, QQuickItem* item);
// Presses in the middle of `item`, drags the pointer by `by` in small steps and lets go (a
// picker wheel turns by the rows dragged over); false (and nothing sent) when it is not shown.
bool drag(QQuickWindow& window, QQuickItem* item, QPointF by);
// Turns the wheel over `area` (a scrolling view, down or sideways) until `target` is shown;
// false when it never is.
bool scrollTo(QQuickWindow& window, QQuickItem* area, QQuickItem* target);
// One turn of the mouse wheel by `notches` (up when positive) at a point of the scene; waits for
// the view's animation.
void turnWheel(QQuickWindow& window, QPointF at, int notches);
// Waits for the open dialog's button of that name (as "dialogButton_delete") and taps it; false
// when it never shows.
bool tapDialogButton(QQuickWindow& window, QObject* root, const QString& button);
// What is drawn in the window's overlay (popups and the dim behind a modal one), the message bar
// apart.
QStringList overlayDrawn(QQuickWindow& window);
// The popups under `root` on show or fading out (a modal one takes the taps till it has gone),
// the message bar apart.
QStringList popupsShown(QObject* root);
// What is drawn over the page: both of the above.
QStringList drawnOver(QQuickWindow& window, QObject* root);
// Every open sheet and dialog under `root` has finished sliding or fading in.
bool popupsOpened(QObject* root);
// Makes the window the one that takes the keys (other tests' windows share the display).
bool activate(QQuickWindow& window);
void pressKey(QQuickWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types `text` (plain ASCII) character by character into the item with the keyboard focus.
void typeText(QQuickWindow& window, const QString& text);
// Taps a text field (its "input" when it has one), which takes the keys; false when not shown.
bool tapField(QQuickWindow& window, QQuickItem* field);
// Taps the field and types `text` into it.
bool typeInto(QQuickWindow& window, QQuickItem* field, const QString& text);
// The keyboard focus is on `item` or inside it.
bool focusIn(QQuickWindow& window, QQuickItem* item);
// Tab until the keyboard focus is inside `target` (at most `most` presses), as a person walks a
// page.
bool tabTo(QQuickWindow& window, QQuickItem* target, int most = 30);

} // namespace kestil::test
