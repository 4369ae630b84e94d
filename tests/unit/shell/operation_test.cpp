// The operation controls' logic: value sets and conversions of the attributes, the set-point
// dials' arithmetic and texts, the painted ring, the colour texts and wheel maths, the cycling of
// the value buttons and the prohibition list.
#include "KestilWidget/controls/selector_logic.h"
#include "KestilWidget/operation/operable_attributes.h"
#include "KestilWidget/operation/operation_rgb_button.h"
#include "KestilWidget/operation/operation_values.h"
#include "KestilWidget/operation/qml_json.h"
#include "KestilWidget/operation/setpoint_panel.h"
#include "KestilWidget/operation/simple_setpoint_panel.h"
#include "KestilWidget/shell/kestil_colors.h"
#include "run_task.h"
#include "shell_env.h"

#include <QImage>
#include <QJSEngine>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace kestil;
using kestil::test::runTask;

namespace {

// Deriving gives the tests a way to the value sets: values() drops the icons, so a case compares
// just the values and their order, and the using declaration makes _fanstepIcons callable where
// the icons matter.
struct Sets : DevOperationValueSets
{
    static QStringList values(const QString& key, const Json& record)
    {
        QStringList out;
        for (const auto& [value, icon] : _valueIcons(key, record))
            out << value;
        return out;
    }
    using DevOperationValueSets::_fanstepIcons;
};

// Dials read the user's unit; each test starts in °C and leaves it so.
class Dial : public ::testing::Test
{
protected:
    // Runs once, ahead of the suite's first test, because unit() and the expected values below go
    // through ksys().
    static void SetUpTestSuite() { kestil::test::loadShellCore(); }
    // The unit is state shared through ksys(). TearDown runs even after a failed ASSERT, so a test
    // that switched to °F cannot pass it on to the next one.
    void TearDown() override { unit("C"); }
    static void unit(const QString& letter) { runTask(ksys().setTempUnit(letter)); }
};

// A cooling record with the top-level keys of `extra` laid over it. update() replaces a value
// whole and keeps a null as a null, so {"sp_step": null} tests a key that is present without a
// number, not a missing key.
Json coolRecord(const char* extra = "{}")
{
    Json record = Json::parse(R"({"actual_mode": "C", "temp": 25, "sp_step": 0.5, "csp": 24,
        "csp_limit_valid": false, "csp_limit": [20, 28], "csp_range": [18, 32]})");
    record.update(Json::parse(extra));
    return record;
}

} // namespace

TEST(OperableAttributes, ValueSetsFollowTheRecord)
{
    struct Case
    {
        const char* key;
        const char* record;
        QStringList values;
    };
    // The order is the set's own, not the record's: A, C and H come out as C, H, A. A capability
    // has to be a real true, so "PET": "yes" is left out, and unknown names such as X or ZZ add
    // nothing. Counts without a set, such as four fan steps or a flap count of 0, give an empty
    // list.
    const Case cases[] = {
        {"fanstep",
         R"({"fanstep_cap": {"S": 3, "Q": false, "SA": true}})",
         {"L", "M", "H", "AL", "AM", "AH"}},
        {"fanstep", R"({"fanstep_cap": {"S": 2, "AS": true}})", {"L", "H", "AS"}},
        {"fanstep", R"({"type": "Apu", "fanstep_cap": {"S": 2, "AS": true}})", {"L", "H", "AS"}},
        {"fanstep", R"({"type": "Apu", "fanstep_cap": {"S": 2}})", {"L", "H"}},
        {"fanstep", R"({"type": "Apu", "fanstep_cap": {"S": 3, "Q": true}})", {"L", "M", "H", "Q"}},
        {"fanstep", R"({"fanstep_cap": {"S": 5}})", {"L", "LM", "M", "MH", "H", "A"}},
        {"fanstep", R"({"fanstep_cap": {"S": 4}})", {}},
        {"flap", R"({"flap_cap": {"D": 1, "S": true, "A": false}})", {"N", "S"}},
        {"flap",
         R"({"flap_cap": {"D": 3, "S": false, "A": true}})",
         {"0", "1", "2", "3", "4", "A"}},
        {"flap", R"({"flap_cap": {"D": 0}})", {}},
        {"flap2", R"({"flap_cap": {"D": 3}, "flap2_cap": {"D": 1, "A": true}})", {"N", "A"}},
        {"mode", R"({"ch_master": false, "mode_cap": {"C": false, "H": true, "F": true}})", {"F"}},
        {"mode", R"({"mode_cap": {"H": true, "D": true}})", {"T", "D"}},
        {"mode",
         R"({"ch_master": true, "mode_cap": {"A": true, "C": true, "H": true}})",
         {"C", "H", "A"}},
        {"mode", R"({"ch_master": true})", {}},
        {"mode2", R"({"mode2_cap": {"GS": false, "RD": true, "BD": true}})", {"NON", "RD", "BD"}},
        {"mode2", R"({"mode2_cap": {"ZZ": true}})", {}},
        {"apu_mode",
         R"({"apu_mode_cap": {"ECO": true, "MA": true, "PET": "yes", "X": true}})",
         {"MA", "ECO"}},
        {"vent", R"({})", {"AV", "NV"}},
        {"vamount", R"({})", {"L", "H"}},
        {"stat", R"({})", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sets::values(c.key, Json::parse(c.record)), c.values) << c.key << " " << c.record;
    // The automatic split steps carry their own icons.
    const auto split = Sets::_fanstepIcons(Json::parse(R"({"fanstep_cap": {"S": 2, "SA": true}})"));
    // Two plain steps and their two automatic ones make four entries, the last being AH. The
    // assertion stops the test before split[3] could read past a shorter set.
    ASSERT_EQ(split.size(), 4u);
    EXPECT_EQ(split[3], std::make_pair(QString("AH"), QString("assets/icons/fan2_2auto.svg")));
}

TEST(OperableAttributes, ConversionsAndCatalogue)
{
    // Zero is a duration of its own and stays 00:00; the fallback of 00:05 is for a null or a
    // text.
    for (const auto& [minutes, text] : std::vector<std::pair<Json, QString>>{
             {90, "01:30"}, {30, "00:30"}, {0, "00:00"}, {nullptr, "00:05"}, {"x", "00:05"}})
        EXPECT_EQ(attributes::minutesToHhmm(minutes), text) << minutes.dump();
    EXPECT_EQ(attributes::hhmmToMinutes("02:15"), 135);
    // Minutes past 59 are refused, not carried over into the hours, which would give 195.
    EXPECT_EQ(attributes::hhmmToMinutes("02:75"), std::nullopt);
    // A digit turns into a JSON number while a letter stays text, so the two kinds of flap
    // position differ in type.
    EXPECT_EQ(attributes::flapValue("2"), Json(2));
    EXPECT_EQ(attributes::flapValue("S"), Json("S"));
    // Both "--" and null mean that the setback is off. A control switched on from there starts at
    // 17 for sb_hsp or 27 for sb_csp, while a number already held is kept.
    EXPECT_FALSE(attributes::setbackOn("--"));
    EXPECT_FALSE(attributes::setbackOn(nullptr));
    EXPECT_EQ(attributes::setbackStart("sb_hsp", "--"), 17);
    EXPECT_EQ(attributes::setbackStart("sb_csp", nullptr), 27);
    EXPECT_EQ(attributes::setbackStart("sb_csp", 30.5), 30.5);
    // Switched off, the command is "--" whatever number comes with it; the 18 is ignored.
    EXPECT_EQ(attributes::setbackCommand(false, 18), Json("--"));
    EXPECT_EQ(attributes::setbackCommand(true, 18.5), Json(18.5));
    // The step is a tenth for one decimal and a hundredth for two, and gets no finer: 3 still
    // gives 0.01. Null counts as no decimals. The doubles are compared exactly.
    for (const auto& [ndp, step] :
         std::vector<std::pair<Json, double>>{{nullptr, 1}, {0, 1}, {1, 0.1}, {2, 0.01}, {3, 0.01}})
        EXPECT_EQ(attributes::levelStep(ndp), step) << ndp.dump();
    // A count may be written as 3.0 but not as 3.5 or as text. 1e300 is a whole number too, yet no
    // int holds it, so it must be refused before any cast. A capability that is no object gives no
    // count either.
    for (const auto& [cap, count] :
         std::vector<std::pair<const char*, std::optional<int>>>{{R"({"S": 3})", 3},
                                                                 {R"({"S": 3.0})", 3},
                                                                 {R"({"S": 3.5})", std::nullopt},
                                                                 {R"({"S": "3"})", std::nullopt},
                                                                 {R"({"S": -1})", std::nullopt},
                                                                 {R"({"S": 1e300})", std::nullopt},
                                                                 {"{}", std::nullopt},
                                                                 {"[]", std::nullopt}}) {
        // The nested braces make an object: the JSON library reads a list of pairs that each start
        // with a string as keys and values.
        const Json record{{"fanstep_cap", Json::parse(cap)}};
        EXPECT_EQ(attributes::fanStepCount(record), count) << cap;
    }
    // find() returns a pointer, null for an unknown key, so the assertion comes before the first
    // use of it.
    const auto* mode = attributes::find("mode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->deviceDefault, Json("C"));
    EXPECT_EQ(mode->send, attributes::Send::Paused);
    EXPECT_EQ(attributes::find("stat")->send, attributes::Send::Now);
    EXPECT_EQ(attributes::find("hsp_limit")->deviceDefault, Json::parse("[16, 30]"));
    EXPECT_EQ(attributes::find("nothing"), nullptr);
}

TEST_F(Dial, PressesMoveStepAndStopAtTheEnds)
{
    struct Case
    {
        const char* extra;
        double start;
        char press;
        double written;
    };
    // Plus lands on the half-degree grid, 24.3 to 24.5, while minus takes the step off the value
    // as it is, 24.3 to 23.8. Each end stops the press towards it: from 33 plus comes back to 32,
    // but minus gives 32.5, still above the range. A step of 0.1, null or text acts as 0.5, and
    // with a valid limit the top is 28 instead of 32.
    const Case cases[] = {
        {"{}", 24, '+', 24.5},
        {"{}", 24, '-', 23.5},
        {"{}", 24.3, '+', 24.5},
        {"{}", 24.3, '-', 23.8},
        {R"({"sp_step": 1})", 24.5, '+', 25.5},
        {"{}", 31.95, '+', 32},
        {"{}", 31.8, '+', 32},
        {"{}", 18.1, '-', 18},
        {"{}", 33, '+', 32},
        {"{}", 33, '-', 32.5},
        {R"({"sp_step": 0.1})", 24, '+', 24.5},
        {R"({"sp_step": null})", 24, '+', 24.5},
        {R"({"sp_step": "fast"})", 24, '-', 23.5},
        // Float noise keeps its half.
        {"{}", 23.9999999, '+', 24.5},
        {R"({"csp_limit_valid": true})", 28, '+', 28},
    };
    for (const Case& c : cases) {
        // Each case gets its own dial. The record goes in first for the range and the step;
        // setCelsius then puts the case's start in place of the record's 24.
        SetpointPanel dial;
        dial.GetPointData(coolRecord(c.extra));
        dial.setCelsius(c.start);
        const double written = c.press == '+' ? dial.plus() : dial.minus();
        EXPECT_NEAR(written, c.written, 1e-9) << c.extra << " " << c.start << c.press;
    }
}

TEST_F(Dial, ReadsRangeColourAndTexts)
{
    SetpointPanel dial;
    // The valid limit [20, 28] takes the place of the range [18, 32]. Reading a record without it
    // further down has to bring the wider range back on the same dial.
    dial.GetPointData(coolRecord(R"({"csp_limit_valid": true})"));
    EXPECT_EQ(dial.minimum(), 20);
    EXPECT_EQ(dial.maximum(), 28);
    EXPECT_EQ(dial.colour(), colors::cool);
    dial.GetPointData(coolRecord());
    EXPECT_EQ(dial.minimumText(), "18.0°C");
    EXPECT_EQ(dial.maximumText(), "32.0°C");
    EXPECT_EQ(dial.roomText(), " 25.0 °C");
    EXPECT_TRUE(dial.roomShown());

    // A record that breaks off on the way keeps the range read last.
    dial.GetPointData(coolRecord(R"({"csp": "warm", "csp_range": [10, 40]})"));
    // The 32 is left from the record read just before, so these reads depend on their order.
    EXPECT_EQ(dial.maximum(), 32);
    // A limit flag the record lacks, or holds as no bool, is false: the range holds, on either
    // side, on a dial that read no range before.
    for (const auto& [record, min, max] : std::vector<std::tuple<const char*, double, double>>{
             {R"({"actual_mode": "C", "csp": 24, "csp_range": [18, 32], "csp_limit": [20, 28]})",
              18, 32},
             {R"({"actual_mode": "C", "csp_limit_valid": null, "csp_range": [18, 32]})", 18, 32},
             {R"({"actual_mode": "H", "hsp": 20, "hsp_range": [16, 30], "hsp_limit": [18, 24]})",
              16, 30},
             {R"({"actual_mode": "H", "hsp_limit_valid": "yes", "hsp_range": [16, 29]})", 16,
              29}}) {
        // A dial used before would keep its last range when a record breaks off, and 18 to 32
        // could then pass without having been read.
        SetpointPanel fresh;
        fresh.GetPointData(Json::parse(record));
        EXPECT_EQ(fresh.minimum(), min) << record;
        EXPECT_EQ(fresh.maximum(), max) << record;
    }

    // In this mode the dial spans what both ranges share: 17 is the higher of the two low ends and
    // 29 the lower of the two tops. The cooling limit does not narrow it, although it is flagged
    // valid.
    dial.GetPointData(Json::parse(R"({"actual_mode": "F", "csp_range": [17, 32],
        "hsp_range": [16, 29], "csp_limit_valid": true, "csp_limit": [20, 28], "hide_mode": true})"));
    EXPECT_EQ(dial.colour(), colors::green);
    EXPECT_EQ(dial.minimum(), 17);
    EXPECT_EQ(dial.maximum(), 29);
    EXPECT_FALSE(dial.roomShown());
    EXPECT_EQ(dial.roomText(), " -- °C");

    dial.GetPointData(Json::parse(R"({"actual_mode": "H", "hsp_limit_valid": false,
        "hsp_range": [16, 30]})"));
    EXPECT_EQ(dial.colour(), colors::heat);
    // The heat colour from the previous record must not linger: a mode without a colour of its own
    // leaves the value empty.
    dial.GetPointData(Json::parse(R"({"actual_mode": "D"})"));
    EXPECT_FALSE(dial.colour().has_value());

    // Back to a cooling record, since the ones above changed the dial. The value is rounded before
    // it is split: 24.96 reads as 25 and .0, where taking the whole part first would leave 24.
    dial.GetPointData(coolRecord());
    for (const auto& [value, figures, decimal] : std::vector<std::tuple<double, QString, QString>>{
             {24.96, "25", ".0"}, {31.95, "32", ".0"}, {24.5, "24", ".5"}, {18, "18", ".0"}}) {
        dial.setCelsius(value);
        EXPECT_EQ(dial.figures(), figures) << value;
        EXPECT_EQ(dial.decimal(), decimal) << value;
    }
}

TEST_F(Dial, ArcFractionOverAnyRange)
{
    // The arc grows linearly by 0.844 from the low end to the top, so the middle is 0.079125 +
    // 0.422 = 0.501125 in any range and either unit.
    for (const auto& [min, max] :
         std::vector<std::pair<double, double>>{{18, 32}, {16, 30}, {64, 90}}) {
        EXPECT_NEAR(SetpointDial::arcFraction(min, min, max), 0.079125, 1e-12);
        EXPECT_NEAR(SetpointDial::arcFraction(max, min, max), 0.923125, 1e-12);
        EXPECT_NEAR(SetpointDial::arcFraction((min + max) / 2, min, max), 0.501125, 1e-12);
    }
    // Not clamped: above the top reads past it.
    EXPECT_GT(SetpointDial::arcFraction(34, 18, 32), 0.923125);
    // A range of no width gives the start of the arc; dividing by its width would be a division by
    // zero.
    EXPECT_EQ(SetpointDial::arcFraction(24, 24, 24), 0.079125);
}

TEST_F(Dial, FahrenheitStepsWholeDegreesWithoutDecimal)
{
    unit("F");
    SetpointPanel dial;
    dial.GetPointData(coolRecord());
    // The record asks for steps of 0.5, but in °F the dial moves by one whole degree.
    EXPECT_EQ(dial.step(), 1);
    EXPECT_FALSE(dial.decimalShown());
    EXPECT_EQ(dial.minimumText(), selectors::labelNumber(ksys().spConvert(18)) + "°F");
    EXPECT_EQ(dial.maximumText(), selectors::labelNumber(ksys().spConvert(32)) + "°F");
    dial.setCelsius(24);
    const double shown = ksys().spConvert(24);
    EXPECT_EQ(dial.figures(), QString::number(std::floor(shown)));
    EXPECT_EQ(dial.decimal(), "");
    // The degree is added in the shown unit and the sum converted back, as plus() returns Celsius.
    // It also moves the dial, which is why the fraction checked next belongs to shown + 1.
    EXPECT_NEAR(dial.plus(), ksys().spRevConvert(shown + 1), 1e-9);
    EXPECT_NEAR(dial.fraction(),
                SetpointDial::arcFraction(shown + 1, ksys().spConvert(18), ksys().spConvert(32)),
                1e-12);

    // A set point or limit from the record past any whole-number type (1e308 °C is infinite in
    // °F) is written out from the double.
    dial.GetPointData(coolRecord(R"({"csp_limit_valid": true, "csp_limit": [-1e308, 1e308]})"));
    // 1e20 °C is 1.8e20 °F, past the 9.2e18 or so that a 64-bit integer holds. 1e308 times 1.8
    // exceeds the largest double, about 1.797e308, hence "inf".
    for (const auto& [celsius, figures] : std::vector<std::pair<double, QString>>{
             {1e20, "180000000000000000000"}, {1e308, "inf"}, {-1e308, "-inf"}}) {
        dial.setCelsius(celsius);
        EXPECT_EQ(dial.figures(), figures) << celsius;
    }
}

TEST_F(Dial, SimpleDialWholeStepsOnAFixedRange)
{
    struct Case
    {
        double start;
        char press;
        double written;
    };
    // The range is 18 to 30 and the step 1. A half is carried along, 24.5 to 25.5, and a press
    // that would pass an end stops there: 29.5 gives 30, not 30.5.
    const Case cases[] = {{24, '+', 25},   {24, '-', 23},    {29.95, '+', 30},
                          {29.5, '+', 30}, {18.05, '-', 18}, {24.5, '+', 25.5}};
    for (const Case& c : cases) {
        SimpleSetpointPanel dial;
        dial.GetPointData("ir1");
        dial.setCelsius(c.start);
        EXPECT_NEAR(c.press == '+' ? dial.plus() : dial.minus(), c.written, 1e-9)
            << c.start << c.press;
    }
    SimpleSetpointPanel dial;
    dial.GetPointData("ir1");
    // The half is dropped from the text without rounding up, and no decimal is shown for it.
    dial.setCelsius(24.5);
    EXPECT_EQ(dial.figures(), "24");
    EXPECT_EQ(dial.decimal(), "");
    EXPECT_EQ(dial.colour(), colors::green);
    dial.setCelsius(18);
    // The ends give the same fractions as on the other dial, which confirms the fixed range from
    // both sides.
    EXPECT_NEAR(dial.fraction(), 0.079125, 1e-12);
    dial.setCelsius(30);
    EXPECT_NEAR(dial.fraction(), 0.923125, 1e-12);

    unit("F");
    dial.GetPointData("ir1");
    EXPECT_EQ(dial.minimumText(), selectors::labelNumber(ksys().spConvert(18)) + "°F");
    dial.setCelsius(24);
    EXPECT_NEAR(dial.plus(), ksys().spRevConvert(ksys().spConvert(24) + 1), 1e-9);
}

// A record handed back from QML: whole numbers that a qint64 holds turn into integers, anything
// else (NaN, infinities, past 2^63) stays a real rather than going through the cast.
TEST(QmlJson, NumbersComeBackAsIntegersOnlyWhenTheyFit)
{
    QJSEngine engine;
    struct Case
    {
        double number;
        bool integer;
    };
    // The limits are not symmetrical: -2^63 is the lowest qint64 and fits, while the highest is
    // 2^63 - 1, so 2^63 itself is already too large.
    const Case cases[] = {{3, true},
                          {-0x1p63, true},
                          {24.5, false},
                          {0x1p63, false},
                          {-0x1p64, false},
                          {1e300, false},
                          {std::numeric_limits<double>::infinity(), false},
                          {std::numeric_limits<double>::quiet_NaN(), false}};
    for (const Case& c : cases) {
        const Json json = jsToJson(QJSValue(c.number));
        EXPECT_EQ(json.is_number_integer(), c.integer) << c.number;
        ASSERT_TRUE(json.is_number()) << c.number;
        // NaN is unequal even to itself, so it needs a check of its own.
        if (std::isnan(c.number))
            EXPECT_TRUE(std::isnan(json.get<double>()));
        else
            EXPECT_EQ(json.get<double>(), c.number);
    }
    // The parentheses make the braces an object literal; without them the script would be read as
    // a block. The dump then shows that numbers inside arrays are converted as well: 18 has no
    // ".0".
    const Json record = jsToJson(engine.evaluate(QStringLiteral("({csp_limit: [18, 1e300]})")));
    EXPECT_EQ(record.dump(), R"({"csp_limit":[18,1e+300]})");
}

TEST(SetpointRing, ArcLowOnTheLeftAtTheMinimumTrackElsewhere)
{
    // A new QImage starts with undefined pixels. Filled with transparent, any alpha found later
    // comes from paintRing.
    const auto ring = [](double fraction) {
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SetpointRing::paintRing(&painter, 200, fraction, QColor::fromRgba(colors::cool));
        return image;
    };
    // On the stroke's middle line, `degrees` clockwise from six o'clock.
    const auto at = [](const QImage& image, double degrees) {
        // The centre is (100, 100) and the radius 97. With y growing downwards, 0 degrees is (100,
        // 197) at the bottom and 90 is (3, 100) on the left.
        const double a = degrees * std::numbers::pi / 180;
        return image.pixelColor(int(100 - 97 * std::sin(a)), int(100 + 97 * std::cos(a)));
    };
    // The mode colour, give or take the antialiased blend with the track below.
    const auto isArc = [](const QColor& c) {
        const QColor cool = QColor::fromRgba(colors::cool);
        return c.alpha() == 255 && std::abs(c.red() - cool.red()) < 16 &&
               std::abs(c.green() - cool.green()) < 16 && std::abs(c.blue() - cool.blue()) < 16;
    };
    // 0.079125 of 360 degrees is about 28.5, so 14 lies near the middle of the arc, while 45 is
    // past its end and -14 is before its start.
    const QImage minimum = ring(0.079125);
    EXPECT_TRUE(isArc(at(minimum, 14))) << at(minimum, 14).name(QColor::HexArgb).toStdString();
    for (double degrees : {-14.0, 45.0, 90.0, 180.0, 270.0}) {
        const QColor c = at(minimum, degrees);
        EXPECT_FALSE(isArc(c)) << degrees;
        EXPECT_GT(c.alpha(), 0x50) << degrees; // the track
    }
    // Past either end the painted arc stops at the whole circle or at nothing.
    EXPECT_TRUE(isArc(at(ring(1.4), 350)));
    // Wrapped round, 1.4 would end at 144 degrees and leave 350 bare. A negative fraction and NaN
    // both have to paint no arc.
    EXPECT_FALSE(isArc(at(ring(-0.3), 5)));
    EXPECT_FALSE(isArc(at(ring(std::nan("")), 5)));
}

TEST(ColourPicker, HexTextsAndWheelPositions)
{
    // Six digits get full alpha, eight carry it in front, and the leading # may be left out.
    // hexText writes the alpha back in the same place; summary drops it.
    EXPECT_EQ(rgb::parseHex("FF0000"), QColor::fromRgba(0xFFFF0000));
    EXPECT_EQ(rgb::parseHex("#80123456"), QColor::fromRgba(0x80123456));
    for (const char* bad : {"", "12345", "GG0000", "0x123456", "1234567"})
        EXPECT_EQ(rgb::parseHex(bad), std::nullopt) << bad;
    EXPECT_EQ(rgb::hexText(QColor::fromRgba(0x0A0B0C0D)), "0A0B0C0D");
    EXPECT_EQ(rgb::summary(QColor::fromRgba(0x00FF0000)), "0xFF0000");
    EXPECT_EQ(rgb::summary(QColor::fromRgba(0xFF000000)), "0x000000");
    EXPECT_EQ(rgb::summary(QColor::fromRgba(0x7F0a0b0c)), "0x0A0B0C");

    const double r = 100;
    for (const auto& [hue, saturation] :
         std::vector<std::pair<double, double>>{{0, 1}, {90, 0.5}, {200, 0.25}, {359, 0.9}}) {
        // positionOf and pickAt must undo each other, or the marker would not sit on the picked
        // colour. Hue 359 checks that the angle does not wrap just below the full turn.
        const auto back = rgb::pickAt(rgb::positionOf({hue, saturation}, r), r);
        EXPECT_NEAR(back.hue, hue, 1e-9);
        EXPECT_NEAR(back.saturation, saturation, 1e-9);
    }
    // The right rim is pure red, and beyond the rim still the rim.
    const auto red = rgb::pickAt({250, 100}, r);
    EXPECT_EQ(rgb::wheelColor(red.hue, red.saturation, 1).rgba(), 0xFFFF0000);
    EXPECT_EQ(rgb::pickAt({100, 100}, r).saturation, 0);
    const QImage disc = ColorWheel::renderDisc(200, 1);
    EXPECT_GT(disc.pixelColor(100, 100).hsvSaturation(), -1);
    // The bound leaves a little room, as a pixel need not lie exactly on the wheel's centre.
    EXPECT_LT(disc.pixelColor(100, 100).hsvSaturation(), 8);
    const QColor rim = disc.pixelColor(196, 100);
    EXPECT_GT(rim.red(), 240);
    EXPECT_LT(rim.green(), 20);
    // This corner pixel is about 139 from the centre, outside the radius of 100, and must stay
    // transparent.
    EXPECT_EQ(disc.pixelColor(2, 2).alpha(), 0);
}

TEST(OperationValues, CyclingAndProhibitions)
{
    const QVariantList lmh =
        operation::entries(ValueIcons{{"L", "l.svg"}, {"M", "m.svg"}, {"H", "h.svg"}});
    // The last value wraps to the first. A value not in the list, or an empty one, counts as the
    // first, so the next is M.
    for (const auto& [value, next] :
         std::vector<std::pair<QString, QString>>{{"M", "H"}, {"H", "L"}, {"X", "M"}, {"", "M"}})
        EXPECT_EQ(operation::nextValue(lmh, value), next) << value.toStdString();
    EXPECT_EQ(operation::nextValue({}, "L"), "");

    const QVariantList four{false, false, false, false};
    // withBox returns the changed list. An index past the end gives the list back as it was,
    // without making it longer.
    EXPECT_EQ(operation::withBox(four, 3, true), (QVariantList{false, false, false, true}));
    EXPECT_EQ(operation::withBox(QVariantList{true}, 2, true), QVariantList{true});
    const auto word = [](const QString& key) { return key.toUpper(); };
    // The boxes stand for stat, sp, mode and fanstep in that order, each word with a space before
    // it. A list of one is read as far as it goes, but the list of three gives no text although
    // two of its boxes are set.
    for (const auto& [list, summary] : std::vector<std::pair<QVariantList, QString>>{
             {{true, false, true, false}, " STAT MODE"},
             {{true}, " STAT"},
             {{false, false, false, false}, ""},
             {{false, true, true}, ""},
             {{true, true, true, true}, " STAT SP MODE FANSTEP"}})
        EXPECT_EQ(operation::prohibitionSummary(list, word), summary);
}
