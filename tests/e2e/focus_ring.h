#pragma once
// The focus ring on show in a window, checked as drawn: what is wrong with it, each fault as one
// line.

#include <QColor>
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
// the window or of an item around the control that clips, a side whose two edges are not drawn in
// their colours or are covered by what is painted after them, the ring not round its control, or
// over a word beside it or the glyphs of one on it. Empty when it is drawn whole.
std::vector<std::string> ringFaults(QQuickWindow& window, const QImage& image);
// The middle of one side of the ring on show as drawn: the pixels of its dark and light edges,
// of what it frames just inside them, and of what lies just outside it (none at the window's
// edge).
struct RingSide
{
    const char* name = "";
    // The middle of the ring's outer edge on that side.
    QPointF edge;
    QColor dark, light, inside, outside;
    bool hasOutside = false;
};
std::vector<RingSide> ringSides(QQuickWindow& window, const QImage& image);
// Where the ring on show stands out too little, as drawn: neither edge keeps 3:1 against what it
// frames (the control's fill, or the page where it has none) or against what lies beside it.
// Empty when it stands out from both on every side.
std::vector<std::string> ringContrastFaults(QQuickWindow& window, const QImage& image);
// Where what lies just outside the ring's `side` ("left", "right", "top" or "bottom") is not
// drawn in `colour`, as drawn: a chosen tab's underline hidden under its ring. Empty when it is.
std::vector<std::string> besideFaults(QQuickWindow& window, const QImage& image, const char* side,
                                      const QColor& colour);
// Scrolls every view around `item` until it is in sight there, as a person turns the wheel to
// what has the keys.
void bringIntoSight(QQuickItem* item);
// The faults, one an indented line.
std::string listed(const std::vector<std::string>& faults);

} // namespace kestil::test
