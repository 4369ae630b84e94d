/*
 * Table-driven checks of how an indoor air reading becomes a tile's colour, level, text and unit.
 * Each row's point and thresholds are parsed from JSON and classified with a conversion that is
 * either the identity or Celsius to Fahrenheit, then compared field by field. A second test covers
 * the helpers that pick a point's kind and unit and format a threshold. No state passes between
 * rows, so their order is free.
 */
#include "KestilWidget/home/iaq_kinds.h"

#include <gtest/gtest.h>

using namespace kestil;

namespace {

// Rounding to one decimal drops floating-point residue, so 26 gives 78.8 and 26.5 gives 79.7, the
// figures the Fahrenheit rows expect.
double toF(double c)
{
    return std::round((c * 1.8 + 32) * 10) / 10;
}

} // namespace

TEST(IaqTile, ClassifiesEachEntry)
{
    struct Case
    {
        const char* what;
        const char* point;
        // For temp and humi the pair is a low and a high bound, and leaving it on either side is
        // level 1. For co2 and co it is the yellow and the red bound, and a single number means
        // red is never reached.
        const char* thresholds;
        bool fahrenheit;
        const char* colour;
        // -1 means no usable reading: a lost link gives it even though av still holds 1600.
        int level;
        // Decimals follow ndp, so 412 with ndp 2 reads 412.00, but a Dehumi point ignores it and
        // 55.4 reads 55.
        const char* text;
        const char* unitKey;
    };
    // Bounds are inclusive: CO at 10 is still green and at 30 still yellow.
    const Case cases[] = {
        {"temp on the bound", R"({"type": "Value", "usage": "temp", "unit": "°C", "ndp": 1,
          "av": 26.0, "comm_stat": true})",
         "[20, 26]", false, "green", 0, "26.0", "DEG"},
        {"temp over", R"({"type": "Value", "usage": "temp", "unit": "°C", "ndp": 1,
          "av": 26.1, "comm_stat": true})",
         "[20, 26]", false, "yellow", 1, "26.1", "DEG"},
        {"temp under", R"({"type": "Value", "usage": "temp", "ndp": 1, "av": 19.9,
          "comm_stat": true})",
         "[20, 26]", false, "yellow", 1, "19.9", "DEG"},
        {"AC in °F: 77.0 inside 68.0..78.8", R"({"type": "Ac", "temp": 25.0, "comm_stat": true})",
         "[20, 26]", true, "green", 0, "77.0", "DEG"},
        {"AC in °F over 78.8", R"({"type": "Ac", "temp": 26.5, "comm_stat": true})", "[20, 26]",
         true, "yellow", 1, "79.7", "DEG"},
        {"humi far over is never orange", R"({"type": "Value", "usage": "humi", "unit": "%",
          "ndp": 0, "av": 95, "comm_stat": true})",
         "[40, 60]", false, "yellow", 1, "95", "%"},
        {"co2 over red", R"({"type": "Value", "usage": "co2", "unit": "ppm", "ndp": 0,
          "av": 1600, "comm_stat": true})",
         "[1000, 1500]", false, "orange", 2, "1600", "ppm"},
        {"co2 over yellow", R"({"type": "Value", "usage": "co2", "ndp": 0, "av": 1200,
          "comm_stat": true})",
         "[1000, 1500]", false, "yellow", 1, "1200", ""},
        {"level kind without red", R"({"type": "Value", "usage": "co", "ndp": 0, "av": 50,
          "comm_stat": true})",
         "[10]", false, "yellow", 1, "50", ""},
        {"CO on the red bound", R"({"type": "Value", "usage": "co", "ndp": 0, "av": 30,
          "comm_stat": true})",
         "[10, 30]", false, "yellow", 1, "30", ""},
        {"CO on the yellow bound", R"({"type": "Value", "usage": "co", "ndp": 0, "av": 10,
          "comm_stat": true})",
         "[10, 30]", false, "green", 0, "10", ""},
        {"lost communication", R"({"type": "Value", "usage": "co2", "ndp": 0, "av": 1600,
          "comm_stat": false})",
         "[1000, 1500]", false, "fontGray", -1, "NA", ""},
        {"no value", R"({"type": "Value", "usage": "co2", "comm_stat": true})", "[1, 2]", false,
         "fontGray", -1, "NA", ""},
        {"point not held", "{}", "[1, 2]", false, "fontGray", -1, "NA", ""},
        {"Dehumi without decimals", R"({"type": "Dehumi", "usage": "humi", "unit": "%",
          "ndp": 2, "av": 55.4, "comm_stat": true})",
         "[40, 60]", false, "green", 0, "55", "%"},
        {"ndp 2", R"({"type": "Value", "usage": "co2", "unit": "ppm", "ndp": 2, "av": 412,
          "comm_stat": true})",
         "[1000, 1500]", false, "green", 0, "412.00", "ppm"},
    };
    for (const Case& c : cases) {
        // Thresholds stay in Celsius in the table. Comparing a converted 77.0 with a raw 26 would
        // turn the green AC row yellow.
        const auto convert = [&](double x) { return c.fahrenheit ? toF(x) : x; };
        const iaq::TileEntry entry =
            iaq::classifyTileEntry(Json::parse(c.point), Json::parse(c.thresholds), convert);
        EXPECT_EQ(entry.colour, QString::fromLatin1(c.colour)) << c.what;
        EXPECT_EQ(entry.level, c.level) << c.what;
        EXPECT_EQ(entry.text, QString::fromLatin1(c.text)) << c.what;
        // Rows without a reading leave the unit unchecked, so their empty unitKey asserts nothing.
        if (entry.level >= 0) {
            EXPECT_EQ(entry.unitKey, QString::fromUtf8(c.unitKey)) << c.what;
        }
    }
}

TEST(IaqTile, KindAndUnitOfAPoint)
{
    // The usage and unit here are deliberately wrong for an AC, which shows that its type decides
    // both.
    const Json ac = Json::parse(R"({"type": "Ac", "usage": "x", "unit": "u"})");
    const Json sensor = Json::parse(R"({"type": "Value", "usage": "temp", "unit": "°C"})");
    const Json co2 = Json::parse(R"({"type": "Value", "usage": "co2", "unit": "ppm"})");
    EXPECT_EQ(iaq::kindOf(ac), "temp");
    EXPECT_EQ(iaq::unitKeyOf(ac), "DEG");
    EXPECT_EQ(iaq::unitKeyOf(sensor), "DEG");
    EXPECT_EQ(iaq::unitKeyOf(co2), "ppm");
    // With neither type nor usage, the caller's fallback comes back.
    EXPECT_EQ(iaq::kindOf(Json::object(), QStringLiteral("?")), "?");
    EXPECT_TRUE(iaq::isRangeKind(QStringLiteral("humi")));
    EXPECT_FALSE(iaq::isRangeKind(QStringLiteral("pm25")));
    EXPECT_EQ(iaq::thresholdText(25), "25.0");
    EXPECT_EQ(iaq::thresholdText(12.5), "12.5");
}
