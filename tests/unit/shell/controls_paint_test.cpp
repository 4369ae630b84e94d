// The painted parts of the common controls.
#include "KestilWidget/controls/indent_circle_shape.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using kestil::IndentCircleShape;

namespace {

QImage indent(int diameter)
{
    QImage image(diameter, diameter, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    IndentCircleShape::paintLayers(&painter, diameter);
    return image;
}

} // namespace

TEST(IndentCircle, ShadowAtUpperLeftCrescentAtLowerRight)
{
    const int d = 80;
    const QImage image = indent(d);
    const double r = d / 2.0;
    // Just inside the rim, on the diagonal through the centre.
    const auto at = [&](double dx, double dy) {
        return image.pixelColor(int(r + dx * (r - 2)), int(r + dy * (r - 2)));
    };
    const QColor upperLeft = at(-0.7071, -0.7071), lowerRight = at(0.7071, 0.7071);
    // The upper left rim is darkened, with no white in it.
    EXPECT_GT(upperLeft.alpha(), 10);
    EXPECT_LT(upperLeft.lightness(), 60);
    // The lower right rim carries the white crescent.
    EXPECT_GT(lowerRight.lightness(), 200);
    EXPECT_GT(lowerRight.alpha(), 100);
    // The middle stays clear, and so does everything outside the circle.
    EXPECT_EQ(image.pixelColor(d / 2, d / 2).alpha(), 0);
    EXPECT_EQ(image.pixelColor(r + 0.3 * r, r - 0.3 * r).alpha(), 0);
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(image.pixelColor(d - 2, d - 2).alpha(), 0);
}
