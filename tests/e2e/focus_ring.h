#pragma once
// The focus ring on show in a window, checked as drawn: what is wrong with it, each fault as one
// line.

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <string>
#include <vector>

namespace kestil::test {

// The focus frame whose ring shows, or null.
QQuickItem* shownFrame(QQuickWindow& window);
// What to call an item in a failure: its type and its nearest name.
std::string describe(const QQuickItem* item);
// Everything wrong with the ring on show in `image` (the window as drawn): no ring, a side out of
// the window or of an item around the control that clips, a side not drawn in the ring's colour
// or covered by what is painted after it, the ring not round its control, or over a word beside
// it. Empty when it is drawn whole.
std::vector<std::string> ringFaults(QQuickWindow& window, const QImage& image);
// On a control with a fill of its own (the frame's `fill`), where the ring shows too little
// contrast, as drawn: under 3:1 against the fill beside it inside, or against what lies beside it
// outside. Empty when it stands out from both.
std::vector<std::string> ringContrastFaults(QQuickWindow& window, const QImage& image);
// Scrolls every view around `item` until it is in sight there, as a person turns the wheel to
// what has the keys.
void bringIntoSight(QQuickItem* item);
// The faults, one an indented line.
std::string listed(const std::vector<std::string>& faults);

} // namespace kestil::test
