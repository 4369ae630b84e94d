// Colours, text styles, icon tables, the icon map and the drawing of icons and shadows.
#include "KestilWidget/shell/icon_image_provider.h"
#include "KestilWidget/shell/kestil_colors.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/kestil_shadow.h"
#include "KestilWidget/shell/kestil_style.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <gtest/gtest.h>

using namespace kestil;

// The packed number holds red, green, blue and then alpha from its highest byte to its lowest,
// while QRgb has alpha first. 0xFF000080 is therefore red FF with alpha 80 and comes out as
// 0x80FF0000; 0x12345678 comes out as 0x78123456.
TEST(KestilStyle, RgbwConversions)
{
    struct Case
    {
        std::optional<quint32> rgbw;
        QRgb argb;
    };
    const Case cases[] = {
        {std::nullopt, 0x00000000}, {0xFF000080u, 0x80FF0000}, {0x00FF00FFu, 0xFF00FF00},
        {0u, 0x00000000},           {0x12345678u, 0x78123456}, {0xFFFFFFFFu, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        const QColor colour = KestilStyle::convRgbw(c.rgbw);
        EXPECT_EQ(colour.rgba(), c.argb) << std::hex << c.rgbw.value_or(0);
        // No value and 0 both convert to 0x00000000, so the way back can only be checked where a
        // number was given.
        if (c.rgbw) {
            EXPECT_EQ(KestilStyle::reverseRgbw(colour), *c.rgbw);
        }
    }
    EXPECT_EQ(KestilStyle::reverseRgbw(QColor::fromRgba(0x80FF0000)), 0xFF000080u);
    EXPECT_EQ(KestilStyle::reverseRgbw(KestilColors::active()), 0x26C4FFFFu);

    KestilStyle style;
    // The overloads called on an instance take a QVariant. An empty one counts as no value and
    // gives a fully transparent colour.
    EXPECT_EQ(style.convRgbw(QVariant()).rgba(), 0x00000000u);
    // 0xFF000080 is 4278190208, beyond a signed 32-bit integer, so the number travels as a double,
    // which holds every 32-bit value exactly.
    EXPECT_EQ(style.convRgbw(QVariant(double(0xFF000080u))).rgba(), 0x80FF0000u);
    // A negative number gives a transparent colour; wrapped to 32 bits, -1 would be 0xFFFFFFFF,
    // opaque white.
    EXPECT_EQ(style.convRgbw(QVariant(-1)).rgba(), 0x00000000u);
    EXPECT_DOUBLE_EQ(style.reverseRgbwValue(QColor::fromRgba(0xFFFFFFFF)), 4294967295.0);
}

TEST(KestilStyle, SizesWeightsAndColours)
{
    struct Case
    {
        QFont font;
        int size;
        int weight;
    };
    const Case cases[] = {
        {KestilStyle::std(), 14, 400},        {KestilStyle::title(), 17, 500},
        {KestilStyle::tileTitle(), 14, 500},  {KestilStyle::titleS(), 13, 500},
        {KestilStyle::message(), 12, 400},    {KestilStyle::header(), 12, 500},
        {KestilStyle::pageTitle(), 24, 600},  {KestilStyle::pageTitleL(), 28, 600},
        {KestilStyle::largeValue(), 20, 500}, {KestilStyle::value(), 10, 500},
        {KestilStyle::unit(), 8, 400},        {KestilStyle::iconLabel(), 9, 400},
    };
    for (const Case& c : cases) {
        // pixelSize() returns -1 for a font sized in points, so this also requires that the sizes
        // are set in pixels.
        EXPECT_EQ(c.font.pixelSize(), c.size);
        EXPECT_EQ(int(c.font.weight()), c.weight);
        EXPECT_EQ(c.font.family(), "Poppins");
    }
    EXPECT_EQ(KestilStyle::unitColor(), KestilColors::fontGray());
    EXPECT_EQ(KestilStyle::iconLabelColor(), KestilColors::fontGray());
}

TEST(KestilColors, OnlyTheTwoBadgeBackgroundsAreTranslucent)
{
    const QMetaObject& meta = KestilColors::staticMetaObject;
    KestilColors colours;
    int count = 0;
    // Starting at propertyOffset() leaves out what QObject itself declares, such as objectName.
    // Because the colours are read through the meta-object, a newly added one is checked here
    // without being listed.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i, ++count) {
        const QString name = QString::fromLatin1(meta.property(i).name());
        const QColor c = meta.property(i).read(&colours).value<QColor>();
        // 0x66 is 102 of 255, about 40% opaque, and 0x34 is 52 of 255, about 20%. A further
        // translucent colour needs its own case here.
        const int alpha = name == "greenBg" ? 0x66 : name == "alertIcon" ? 0x34 : 0xFF;
        EXPECT_EQ(c.alpha(), alpha) << name.toStdString();
    }
    // Adding or removing a colour property changes this count, so the number has to be updated
    // along with the class.
    EXPECT_EQ(count, 23);
    EXPECT_EQ(KestilColors::disable(), KestilColors::inputArea());
    EXPECT_EQ(KestilColors::active().rgba(), 0xFF26C4FFu);
}

TEST(KestilIcons, TablesAndLookups)
{
    EXPECT_EQ(KestilIcons::pointIcons().size(), 50u);
    EXPECT_EQ(KestilIcons::groupIcons().size(), 66u);
    EXPECT_EQ(KestilIcons::sceneIcons().size(), 9u);
    EXPECT_EQ(KestilIcons::statusIcons().size(), 13u);
    // The position in the table is part of what is checked, so inserting an entry before this one
    // breaks the test even if each lookup still works.
    EXPECT_EQ(KestilIcons::groupIcons().at(16).first, "AC1.png");
    EXPECT_EQ(KestilIcons::groupIcons().at(0).first, "DefaultGrp.png");
    EXPECT_EQ(KestilIcons::pointIcons().back().first, "Window2.png");
    // The digits in the two names need not agree: Light1 gives light_2 and Switch2 gives switch_1.
    // The drawing has to be looked up, not derived from the name.
    EXPECT_EQ(KestilIcons::pointIcon("Light1.png"), "assets/icons/light_2.svg");
    EXPECT_EQ(KestilIcons::pointIcon("Switch2.png"), "assets/icons/switch_1.svg");
    EXPECT_EQ(KestilIcons::pointIcon("Dry.png"), "assets/icons/humid.svg");
    // An unknown name still yields a drawing, and each kind of table has its own fallback: a
    // question mark for points, default_group for groups and default_scene for scenes.
    EXPECT_EQ(KestilIcons::pointIcon("Unknown.png"), "assets/icons/question.svg");
    EXPECT_EQ(KestilIcons::groupIcon("Kitchen.png"), "assets/icons/kitchen.svg");
    EXPECT_EQ(KestilIcons::groupIcon("TV.png"), "assets/icons/tv.svg");
    EXPECT_EQ(KestilIcons::groupIcon("Unknown.png"), "assets/icons/default_group.svg");
    EXPECT_EQ(KestilIcons::sceneIcon("Unknown.png"), "assets/icons/default_scene.svg");

    using O = std::optional<QString>;
    EXPECT_EQ(KestilIcons::getIcon("mode", "C"), O("assets/icons/cooling.svg"));
    // Unlike the lookups by file name, getIcon has no fallback drawing: an unmatched value gives
    // an empty optional, which the caller has to handle.
    EXPECT_EQ(KestilIcons::getIcon("mode", "X"), O());
    EXPECT_EQ(KestilIcons::getIcon("speed", "L"), O());
    EXPECT_EQ(KestilIcons::getIcon("flap", "S"), O("assets/icons/flap_S.svg"));
    EXPECT_EQ(KestilIcons::getIcon("flap2", "S"), KestilIcons::getIcon("flap", "S"));
    EXPECT_EQ(KestilIcons::getIcon("flap", 2), O()); // not a text
    EXPECT_EQ(KestilIcons::getIcon("vamount", "H"), O("assets/icons/fan2_2.svg"));

    EXPECT_EQ(KestilIcons::url("assets/icons/cross.svg"), "image://kestil/assets/icons/cross.svg");
    // The tint is appended to the address as eight hex digits with alpha first and no hash sign,
    // the same form that requestImage is given further down.
    EXPECT_EQ(KestilIcons::url("assets/icons/cross.svg", QColor::fromRgba(0xFF26C4FF)),
              "image://kestil/assets/icons/cross.svg?color=ff26c4ff");
}

namespace {

// Reads the map from the source tree, not from the resources. If the file can't be opened the
// result is an empty object, which the size check in the test below turns into a stop.
QJsonObject iconMap()
{
    QFile file(QStringLiteral(KESTIL_SOURCE_DIR "/assets/icon_map.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Every "assets/icons/<name>.svg" written in the app's sources.
QStringList iconsNamedInCode()
{
    // The capture keeps only the file name. The whole path has to stand in one piece in the
    // source: a name joined together at run time is not found, nor is one in a subfolder, since
    // the class has no slash.
    static const QRegularExpression pattern(
        QStringLiteral(R"(assets/icons/([A-Za-z0-9_.\-]+\.svg))"));
    QStringList names;
    QDirIterator it(QStringLiteral(KESTIL_SOURCE_DIR "/KestilWidget"),
                    {"*.qml", "*.cpp", "*.h", "*.js"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = pattern.globalMatch(text); match.hasNext();)
            names << match.next().captured(1);
    }
    names.removeDuplicates();
    return names;
}

} // namespace

TEST(IconMap, EveryNameUsedInCodeOrTablesIsMappedAndDrawn)
{
    const QJsonObject map = iconMap();
    // With an empty map the loop over its entries would check nothing, so the test stops here
    // instead.
    ASSERT_GT(map.size(), 200);
    QStringList used = iconsNamedInCode();
    EXPECT_GT(used.size(), 10); // the scan found the sources
    // The tables hold whole paths while the map's keys are bare file names, so
    // "assets/icons/tv.svg" is cut to "tv.svg" before the lookup.
    for (const QString& asset : KestilIcons::allAssets())
        used << asset.mid(QStringLiteral("assets/icons/").size());
    used.removeDuplicates();
    for (const QString& name : used)
        EXPECT_TRUE(map.contains(name)) << "no mapping for " << name.toStdString();
    // And everything mapped is in the resources as a drawing.
    for (auto it = map.begin(); it != map.end(); ++it) {
        // Keys are what gets loaded, not the values they map to. Together with the loop above,
        // this means that each name found in use also has a drawing that loads.
        QSvgRenderer renderer(QStringLiteral(":/assets/icons/") + it.key());
        EXPECT_TRUE(renderer.isValid()) << it.key().toStdString();
    }
}

TEST(IconImageProvider, TintsEveryDrawnPixelAndKeepsProportions)
{
    // A height of 0 leaves the height to follow from the drawing's proportions; this one is
    // square, so a width of 48 gives 48 by 48.
    const QImage plain = IconImageProvider::render("assets/icons/cross.svg", QSize(48, 0));
    ASSERT_EQ(plain.size(), QSize(48, 48));
    const QColor red(255, 0, 0);
    const QImage tinted = IconImageProvider::render("assets/icons/cross.svg", QSize(48, 0), red);
    int drawn = 0;
    for (int y = 0; y < tinted.height(); ++y) {
        for (int x = 0; x < tinted.width(); ++x) {
            const QColor p = tinted.pixelColor(x, y);
            // Tinting replaces the colour but keeps the alpha, so the smoothed edges stay as they
            // were.
            EXPECT_EQ(p.alpha(), plain.pixelColor(x, y).alpha());
            // The exact colour is compared on fully opaque pixels only, as a partly transparent
            // one can lose precision if its colour is stored premultiplied.
            if (p.alpha() == 255) {
                ++drawn;
                EXPECT_EQ(p.rgb(), red.rgb());
            }
        }
    }
    // A blank image would pass every comparison in the loop, so a minimum of solid pixels is
    // required.
    EXPECT_GT(drawn, 100);
    // Without a colour the drawing's own (black) shows.
    EXPECT_EQ(plain.pixelColor(24, 24).rgb(), QColor(Qt::black).rgb());

    // A wide drawing fits a square box by its width.
    const QImage logo = IconImageProvider::render("assets/icons/kestil_logo.svg", QSize(120, 120));
    EXPECT_EQ(logo.width(), 120);
    EXPECT_LT(logo.height(), 120);

    QSize size;
    IconImageProvider provider;
    const QImage viaId =
        provider.requestImage("assets/icons/check.svg?color=ff26c4ff", &size, QSize(20, 20));
    EXPECT_EQ(size, QSize(20, 20));
    // Nothing outside the app's assets.
    EXPECT_TRUE(IconImageProvider::render("../etc/passwd", QSize(10, 10)).isNull());
    // This path begins with the right folder name and then climbs out of it, so comparing the
    // beginning alone would not refuse it.
    EXPECT_TRUE(IconImageProvider::render("assets/../x.svg", QSize(10, 10)).isNull());
    EXPECT_TRUE(IconImageProvider::render("assets/icons/none.svg", QSize(10, 10)).isNull());
}

TEST(KestilShadow, FallsTowardsItsOffset)
{
    KestilShadow shadow;
    shadow.setOffsetX(4);
    shadow.setOffsetY(4);
    shadow.setBlur(3);
    shadow.setColor(QColor(0, 0, 0, 255));
    const int pad = int(shadow.padding());
    const QImage image = shadow.renderShadow(QSize(40, 20));
    // The box starts at (pad, pad) and its last pixel is (pad + 39, pad + 19). The point checked
    // for shadow lies two pixels beyond that, within the offset of 4.
    ASSERT_EQ(image.size(), QSize(40 + 2 * pad, 20 + 2 * pad));
    // Beyond the lower right corner of the box there is shadow, beyond the upper left none.
    EXPECT_GT(qAlpha(image.pixel(pad + 41, pad + 21)), 64);
    // The shadow's own box starts 4 pixels inside the corner, at pad + 4, so this point is 6
    // pixels away from it, out of reach of a blur of 3.
    EXPECT_EQ(qAlpha(image.pixel(pad - 2, pad - 2)), 0);
}

// A large box's shadow is drawn from pieces of a small box's shadow: on screen it must be the
// shadow rendered whole, for the shapes the pages use.
TEST(KestilShadow, ALargeBoxDrawnInPiecesLooksAsTheWholeShadow)
{
    // The software scene graph, so the window can be grabbed without a GPU.
    const QSGRendererInterface::GraphicsApi before = QQuickWindow::graphicsApi();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    struct Shape
    {
        qreal radius, offsetX, offsetY, blur, spread;
        QSize box;
    };
    const std::vector<Shape> shapes{
        {12, 0, 2, 8, 0, {300, 180}},    // a tile
        {30, 2.5, 2.5, 3, 0, {200, 60}}, // a raised button: cut across only
        {15, -2, -2, 0, 1, {160, 90}},   // no blur, spread
        {6, 0, -1, 6, 0, {90, 45}},      // barely larger than the corners
    };
    for (const Shape& shape : shapes) {
        // The widths all differ, so the width in a failure message tells which shape it was.
        SCOPED_TRACE(shape.box.width());
        QQuickWindow window;
        window.setColor(Qt::white);
        // Declared after the window, the shadow is destroyed before it and so never outlives the
        // item it sits in.
        KestilShadow shadow(window.contentItem());
        shadow.setColor(QColor(0, 0, 0, 200));
        shadow.setRadius(shape.radius);
        shadow.setOffsetX(shape.offsetX);
        shadow.setOffsetY(shape.offsetY);
        shadow.setBlur(shape.blur);
        shadow.setSpread(shape.spread);
        const int pad = int(shadow.padding());
        // The item covers the box and the padding on both sides, the same size renderShadow
        // returns for the box, so both pictures line up from (0, 0). The slice corner is measured
        // with its padding too, which is why pad is taken off it below.
        const QSize full = shape.box + QSize(2 * pad, 2 * pad);
        shadow.setSize(full);
        // Cut along an axis where the box is longer than two corners: here at least across.
        ASSERT_GT(shape.box.width(), 2 * (shadow.sliceCorner().width() - pad));
        window.resize(full);
        window.show();
        const QImage shown = window.grabWindow().convertToFormat(QImage::Format_RGB32);
        // On a screen scaled by other than 1 the grabbed picture would differ in size, and
        // comparing pixel by pixel would make no sense.
        ASSERT_EQ(shown.size(), full);

        QImage expected(full, QImage::Format_RGB32);
        expected.fill(Qt::white);
        QPainter painter(&expected);
        painter.drawImage(0, 0, shadow.renderShadow(shape.box));
        // Painting has to be finished before the image's pixels are read.
        painter.end();
        int worst = 0;
        QPoint where;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x) {
                // Black over white gives only greys, so one grey value per pixel is enough. At
                // alpha 200 the darkest is 55, which leaves a range of 55 to 255.
                const int d = std::abs(qGray(shown.pixel(x, y)) - qGray(expected.pixel(x, y)));
                if (d > worst) {
                    worst = d;
                    where = {x, y};
                }
            }
        // Rounding may differ by up to 2 grey levels between the two ways of drawing. Checking
        // just the largest difference gives one message per shape instead of one per pixel.
        EXPECT_LE(worst, 2) << "at " << where.x() << "," << where.y();
    }
    // The choice of graphics API is shared by the whole process, so the earlier one is put back
    // for the tests that follow.
    QQuickWindow::setGraphicsApi(before);
}
