// The one formatter of action lines over its three variants: units, conversions, icons, the
// colour text and values of an unexpected kind.
#include "KestilWidget/automation/action_line.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kestil;

namespace {

// A word table of a few keys and the display unit Fahrenheit.
ActionLineContext fahrenheit()
{
    // Rounds to one decimal: 26.5 gives 26.5 * 1.8 + 32 = 79.7, and 20 gives 68.
    const auto toF = [](double c) { return std::round((c * 1.8 + 32) * 10) / 10; };
    // There is no entry for "off": the expected "Off" can only come from "soff", and "Disabled"
    // only from "disable".
    const QHash<QString, QString> words{
        {"DEG", "°F"}, {"on", "On"},    {"scene", "Scene"},    {"execute", "Run"},
        {"son", "On"}, {"soff", "Off"}, {"enable", "Enabled"}, {"disable", "Disabled"},
        {"ppm", "ppm"}};
    // A key without a word comes back as itself, which is why most expected labels equal the key.
    // The table is captured by value, so it outlives this function. Both conversions are the same,
    // so these cases do not show which of the two was used.
    return {[words](const QString& k) { return words.value(k, k); }, toF, toF};
}

// One row of the table: the inputs of a single formatActionLine() call and the label, icon, text
// and colour it must give.
struct Case
{
    const char* name;
    ActionLineKind kind;
    const char* key;
    // Parsed as JSON, so a text needs its own quotes inside the literal: R"("C")" is a text, 26.5
    // a number.
    const char* value; // JSON
    const char* point; // JSON
    const char* label;
    const char* icon;
    const char* text;
    // Written as 0xAARRGGBB. With 0 the test expects the line's colour to be invalid, that is, the
    // formatter chose none.
    QRgb colour = 0; // 0: the usual grey
};

// The fan has two steps here, so in a scene "H" draws fan2_2.svg while "M" has no icon and shows
// as text. A schedule draws the same "M" from the three-step set.
const char* const ac = R"({"type":"Ac","fanstep_cap":{"S":2}})";
const char* const tempSensor = R"({"type":"Value","usage":"temp","unit":"DEG"})";
const char* const co2 = R"({"type":"Value","usage":"co2","unit":"ppm"})";

// The rgbw numbers hold red, green, blue and white from the highest byte down. 4278190080 is
// 0xFF000000: the text drops the white byte and reads 0xFF0000, and the colour gets full alpha,
// 0xFFFF0000. 16909056 is 0x01020300, where the text must keep its zeros: 0x010203. No row expects
// both an icon and a text, and a list, a map or null expects neither.
const Case cases[] = {
    {"scene °F set point", ActionLineKind::Scene, "csp", "26.5", ac, "csp", "", "79.7°F"},
    {"setback off has no unit", ActionLineKind::Scene, "sb_csp", R"("--")", ac, "sb_csp", "", "--"},
    {"a text that is no number", ActionLineKind::Scene, "sp", R"("warm")", ac, "sp", "", "warm"},
    // A list, a map or null is no value to write: the label alone, as for a missing value.
    {"a list under csp_limit (schedule)", ActionLineKind::Schedule, "csp_limit", "[18,30]", ac,
     "csp_limit", "", ""},
    {"csp_limit is a plain key in a scene", ActionLineKind::Scene, "csp_limit", "[18,30]", ac,
     "csp_limit", "", ""},
    {"a map under a plain key", ActionLineKind::Scene, "stat", R"({"on":1})", ac, "stat", "", ""},
    {"a list under an icon key", ActionLineKind::Scene, "mode", R"(["C"])", ac, "mode", "", ""},
    {"null under a set point", ActionLineKind::Scene, "csp", "null", ac, "csp", "", ""},
    {"a map under an interlock measured value", ActionLineKind::Interlock, "av", R"({"v":20})",
     tempSensor, "av", "", ""},
    {"a list under a scene's humidity", ActionLineKind::Scene, "hum_sp", "[45]", ac, "hum_sp", "",
     ""},
    {"a list under the scene run", ActionLineKind::Schedule, "exec", "[true]", "{}", "Scene", "",
     ""},
    {"a number under a plain key", ActionLineKind::Scene, "stat", "42", ac, "stat", "", "42"},
    {"schedule range value converted", ActionLineKind::Schedule, "sp_r", "20", ac, "sp_r", "",
     "68.0°F"},
    {"rgbw without white drawn opaque", ActionLineKind::Scene, "rgbw", "4278190080", "{}", "rgbw",
     "", "0xFF0000", 0xFFFF0000},
    {"rgbw leading zeros", ActionLineKind::Interlock, "rgbw", "16909056", "{}", "rgbw", "",
     "0x010203", 0xFF010203},
    {"rgbw of another kind", ActionLineKind::Scene, "rgbw", R"("red")", "{}", "rgbw", "", "red"},
    {"scene fan icon follows the steps", ActionLineKind::Scene, "fanstep", R"("H")", ac, "fanstep",
     "assets/icons/fan2_2.svg", ""},
    {"schedule fan icons always three steps", ActionLineKind::Schedule, "fanstep", R"("M")", ac,
     "fanstep", "assets/icons/fan3_2.svg", ""},
    {"interlock fan without cap: three steps", ActionLineKind::Interlock, "fanstep", R"("Q")", "{}",
     "fanstep", "assets/icons/fan3_quiet.svg", ""},
    {"scene fan value without icon", ActionLineKind::Scene, "fanstep", R"("M")", ac, "fanstep", "",
     "M"},
    {"mode icon", ActionLineKind::Scene, "mode", R"("C")", ac, "mode", "assets/icons/cooling.svg",
     ""},
    {"measured temperature converted with its unit", ActionLineKind::Scene, "av", "20.0",
     tempSensor, "av", "", "68.0°F"},
    {"measured value keeps JSON's form", ActionLineKind::Scene, "av", "22.0", co2, "av", "",
     "22.0ppm"},
    {"interlock humidity with the point's unit", ActionLineKind::Interlock, "hum_sp", "20",
     tempSensor, "hum_sp", "", "68.0°F"},
    {"scene humidity in percent", ActionLineKind::Scene, "hum_sp", "45", tempSensor, "hum_sp", "",
     "45%"},
    {"prohibition", ActionLineKind::Scene, "rop_proh", "true", ac, "rop_proh", "", "Enabled"},
    {"eco off", ActionLineKind::Interlock, "eco", "false", ac, "eco", "", "Off"},
    {"off timer", ActionLineKind::Scene, "off_timer", R"("off")", ac, "off_timer", "", "Disabled"},
    {"value word", ActionLineKind::Scene, "stat", R"("on")", ac, "stat", "", "On"},
    {"schedule scene run", ActionLineKind::Schedule, "exec", "true", "{}", "Scene", "", "Run"},
    {"scene exec keeps its key", ActionLineKind::Scene, "exec", "true", "{}", "exec", "", "true"},
};

} // namespace

// Every row goes through the same call and the same four checks, so a new case needs only a new
// row.
TEST(ActionLine, FormatsEveryVariant)
{
    const ActionLineContext context = fahrenheit();
    for (const Case& c : cases) {
        // Names the row in a failure, since all rows fail on the same source lines.
        SCOPED_TRACE(c.name);
        const ActionLine line =
            formatActionLine(c.kind, c.key, Json::parse(c.value), Json::parse(c.point), context);
        // The literals are UTF-8 and some hold a degree sign, so they are decoded explicitly
        // before the comparison.
        EXPECT_EQ(line.label, QString::fromUtf8(c.label));
        EXPECT_EQ(line.icon, QString::fromUtf8(c.icon));
        EXPECT_EQ(line.text, QString::fromUtf8(c.text));
        // The colour is checked in both directions, so a line that gains one by mistake fails too.
        if (c.colour)
            EXPECT_EQ(line.colour.rgba(), c.colour);
        else
            EXPECT_FALSE(line.colour.isValid());
    }
}
