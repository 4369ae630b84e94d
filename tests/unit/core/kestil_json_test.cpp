// The JSON readers of kestil_json.h over one table of values: what each makes of a text, whole and
// real numbers, null, a missing member and other kinds.
#include "KestilLib/kestil_json.h"

#include <gtest/gtest.h>

using namespace kestil;

namespace {

// One value and what each reader must make of it. The rows are filled by position, so the order of
// the members matters, and trailing ones can be left out when the reader gives false, no number or
// no container.
struct ReaderCase
{
    const char* name;
    Json value;
    QString text;
    QString textOrNumber;
    // The value as JSON text, except that a string stands without its quotes.
    QString written;
    // Same as `written`, but null shows as an empty text.
    QString shown;
    bool flag = false;
    std::optional<double> number = std::nullopt;
    std::optional<qint64> integer = std::nullopt;
    const char* container = ""; // "object" or "array" when the value is one
};

// Rows that look alike mark the borders between readers. 24.0 is a number but not an integer; the
// text "true" is no flag and "42" no number. textOrNumber keeps six significant digits, so
// 1.2345678 becomes 1.23457. The largest unsigned value does not fit qint64, so it has no integer,
// and as a double it rounds to 2^64.
const ReaderCase kReaderCases[] = {
    {"text", "Kitchen", "Kitchen", "Kitchen", "Kitchen", "Kitchen"},
    {"emptyText", "", "", "", "", ""},
    {"textWithQuotes", "a \"b\"", "a \"b\"", "a \"b\"", "a \"b\"", "a \"b\""},
    {"whole", 21, "", "21", "21", "21", false, 21, 21},
    {"negative", -3, "", "-3", "-3", "-3", false, -3, -3},
    {"unsigned", Json(std::uint64_t(7)), "", "7", "7", "7", false, 7, 7},
    {"unsignedPastInt64", Json(std::numeric_limits<std::uint64_t>::max()), "",
     "18446744073709551615", "18446744073709551615", "18446744073709551615", false, 0x1p64},
    {"real", 21.5, "", "21.5", "21.5", "21.5", false, 21.5},
    {"realWithManyDigits", 1.2345678, "", "1.23457", "1.2345678", "1.2345678", false, 1.2345678},
    {"wholeReal", 24.0, "", "24", "24.0", "24.0", false, 24.0},
    {"null", nullptr, "", "", "null", ""},
    {"false", false, "", "", "false", "false"},
    {"textTrue", "true", "true", "true", "true", "true"},
    {"textNumber", "42", "42", "42", "42", "42"},
    {"boolean", true, "", "", "true", "true", true},
    {"array", Json::array({1, "a"}), "", "", "[1,\"a\"]", "[1,\"a\"]", false, {}, {}, "array"},
    {"object", Json{{"k", 1}}, "", "", "{\"k\":1}", "{\"k\":1}", false, {}, {}, "object"},
};

class JsonReaders : public testing::TestWithParam<ReaderCase>
{
};

TEST_P(JsonReaders, ReadAValueAndTheSameValueAsAMember)
{
    const ReaderCase& c = GetParam();
    EXPECT_EQ(json::text(c.value), c.text);
    EXPECT_EQ(json::textOrNumber(c.value), c.textOrNumber);
    EXPECT_EQ(json::written(c.value), c.written);
    EXPECT_EQ(json::shown(c.value), c.shown);
    EXPECT_EQ(json::isTrue(c.value), c.flag);
    EXPECT_EQ(json::number(c.value), c.number);
    EXPECT_EQ(json::integer(c.value), c.integer);

    // The same value is now read through a record, and must give the same answers as when read
    // directly.
    const Json record{{"k", c.value}};
    EXPECT_EQ(json::text(record, "k"), c.text);
    EXPECT_EQ(json::shown(record, "k"), c.shown);
    EXPECT_EQ(json::stdText(record, "k"), c.text.toStdString());
    // Unlike stdText, this tells an empty string, which is held, from a value that is no string at
    // all.
    EXPECT_EQ(json::heldText(record, "k"),
              c.value.is_string() ? std::optional(c.text.toStdString()) : std::nullopt);
    EXPECT_EQ(json::text(std::make_shared<Json>(record), "k"), c.text);
    EXPECT_EQ(json::flag(record, "k"), c.flag);
    EXPECT_EQ(json::number(record, "k"), c.number);
    EXPECT_EQ(json::integer(record, "k"), c.integer);
    EXPECT_EQ(json::object(record, "k"),
              std::string_view(c.container) == "object" ? c.value : Json::object());
    EXPECT_EQ(json::array(record, "k"),
              std::string_view(c.container) == "array" ? c.value : Json::array());
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Values, JsonReaders, testing::ValuesIn(kReaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A member that is missing, or a record that is no object, reads as null would, except that
// `written` of the missing member itself reads "null" (what the scene pages compare).
TEST(JsonReaders, MissingMembersAndRecordsThatAreNoObject)
{
    // Looking up a key in a Json that is no object would throw in the library, so the readers have
    // to check the kind first. The last two records contain "k" as a text, which must not count as
    // a member.
    for (const Json& record : {Json::object(), Json(nullptr), Json("k"), Json::array({"k"})}) {
        SCOPED_TRACE(record.dump());
        EXPECT_TRUE(json::field(record, "k").is_null());
        EXPECT_EQ(json::text(record, "k"), QString());
        EXPECT_EQ(json::shown(record, "k"), QString());
        EXPECT_EQ(json::stdText(record, "k"), std::string());
        EXPECT_EQ(json::heldText(record, "k"), std::nullopt);
        EXPECT_FALSE(json::flag(record, "k"));
        EXPECT_EQ(json::number(record, "k"), std::nullopt);
        EXPECT_TRUE(json::object(record, "k").empty());
        // Tests the kind because empty() is also true of a null Json.
        EXPECT_TRUE(json::array(record, "k").is_array());
        EXPECT_EQ(json::written(json::field(record, "k")), QStringLiteral("null"));
    }
    // A null shared pointer reads like a missing member.
    EXPECT_EQ(json::text(std::shared_ptr<Json>(), "k"), QString());
}

// Non-ASCII texts come through both the QString and the std::string readers unchanged.
TEST(JsonReaders, TextsKeepTheirCharacters)
{
    const Json record{{"name", "Küche 寝室"}};
    EXPECT_EQ(json::text(record, "name"), QStringLiteral("Küche 寝室"));
    EXPECT_EQ(json::stdText(record, "name"), "Küche 寝室");
}

} // namespace
