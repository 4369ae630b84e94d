#include "KestilLib/kestil_json.h"
#include "KestilLib/string_table.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using namespace kestil;

TEST(Rounding, NearestTextOfTheExactDoubleWithTiesAwayFromZero)
{
    struct Case
    {
        double x;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {2.5, 0, "3"},        {-2.5, 0, "-3"},         {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"}, {1.005, 2, "1.00"}, // the stored double is just below 1.005
        {2.675, 2, "2.67"},                       // likewise below
        {0.5, 0, "1"},        {1.5, 0, "2"},           {0.49999999999999994, 0, "0"},
        {9.96, 1, "10.0"},    {99.5, 0, "100"},        {22, 1, "22.0"},
        {22.5, 1, "22.5"},    {71.96, 1, "72.0"},      {70.34, 1, "70.3"},
        {-0.04, 1, "-0.0"},   {14.444444, 2, "14.44"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decimalText(c.x, c.decimals).toStdString(), c.text)
            << c.x << " to " << c.decimals;
        EXPECT_EQ(roundToDecimals(c.x, c.decimals), QString::fromLatin1(c.text).toDouble()) << c.x;
    }
    // A count read from a record ("ndp") may be any whole number.
    EXPECT_EQ(decimalText(2.5, -3).toStdString(), "3");
    const QString wide = decimalText(0.5, 5000);
    EXPECT_EQ(wide.size(), 2 + 1074);
    EXPECT_TRUE(wide.startsWith(QStringLiteral("0.5000")));
}

TEST(Rounding, TypedDecimalsIgnoreBlanksAroundAndTakeACommaOnlyWhenAsked)
{
    // The text, and what it reads as with the point alone and with a comma for the point too.
    struct Case
    {
        const char* text;
        std::optional<double> point;
        std::optional<double> comma;
    };
    const std::nullopt_t no = std::nullopt;
    const Case cases[] = {
        {"26", 26.0, 26.0},
        {"26.5", 26.5, 26.5},
        {"-3.25", -3.25, -3.25},
        {"+7", 7.0, 7.0},
        {"0.0", 0.0, 0.0},
        {"26,5", no, 26.5},
        {"-0,25", no, -0.25},
        {",5", no, 0.5},
        {"abc", no, no},
        {"nan", no, no},
        {"inf", no, no},
        {"1e3", no, no},
        {"26.", 26.0, 26.0},
        {".5", 0.5, 0.5},
        {" 26", 26.0, 26.0},
        {"50.5 ", 50.5, 50.5},
        {"\t 4 \u00a0", 4.0, 4.0},
        {"", no, no},
        {"  ", no, no},
        {".", no, no},
        {"1-2", no, no},
        {"5 0", no, no},
        {"50%", no, no},
        {"1,000.5", no, no},
        {"1.2,5", no, no},
        {"26,,5", no, no},
        // Where a comma is the point, a dot before three digits may be grouping them: neither
        // reading is sure. Other dots can only be the point.
        {"1.000", 1.0, no},
        {"-12.500", -12.5, no},
        {"+999.125", 999.125, no},
        {"0.125", 0.125, 0.125},
        {"1234.567", 1234.567, 1234.567},
        {"1.0000", 1.0, 1.0},
        {"12.50", 12.5, 12.5},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(parseDecimal(text), c.point) << c.text;
        EXPECT_EQ(parseDecimal(text, true), c.comma) << c.text << " (comma)";
    }
}

TEST(StringTable, SetLangMapsSystemCodes)
{
    const std::pair<QString, QString> cases[] = {
        {"zh", "CH"}, {"ja", "JP"},  {"pt", "BR"},     {"es", "ES"}, {"th", "THAI"},
        {"vi", "VN"}, {"id", "BAH"}, {"en", "EN"},     {"fr", "EN"}, {"", "EN"},
        {"TW", "TW"}, {"HK", "HK"},  {"THAI", "THAI"}, {"ch", "EN"}, // codes are exact: a
                                                                     // lower-case code is a system
                                                                     // code, and an unknown one
    };
    for (const auto& [in, out] : cases) {
        StringTable table;
        table.setLang(QStringLiteral("JP"));
        EXPECT_EQ(table.setLang(in), out) << in.toStdString();
        EXPECT_EQ(table.lang(), out);
    }
}

TEST(StringTable, LookupFallsBackToTheKeyAndDegShowsTheUnit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("words.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"EN": {"ok": "OK"}, "JP": {"ok": "了解"}})");
    file.close();

    StringTable table;
    EXPECT_EQ(table.get("ok"), "ok"); // nothing loaded yet
    ASSERT_TRUE(table.loadStringTable(path));
    EXPECT_EQ(table.get("ok"), "OK");
    EXPECT_EQ(table.get("Living room"), "Living room");
    table.setLang("JP");
    EXPECT_EQ(table.get("ok"), "了解");
    table.setLang("BR"); // no section at all
    EXPECT_EQ(table.get("ok"), "ok");

    EXPECT_EQ(table.get("DEG"), "°C");
    EXPECT_EQ(table.setTempUnit("F"), "F");
    EXPECT_EQ(table.get("DEG"), "°F");
    EXPECT_EQ(table.setTempUnit("K"), "C");
    EXPECT_EQ(table.get("DEG"), "°C");
}

TEST(StringTable, FailedLoadKeepsTheTableAndReportsFalse)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.json");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"EN": {"ok": 5}})"); // a word that is not a text
    file.close();

    StringTable table;
    EXPECT_FALSE(table.loadStringTable(dir.filePath("missing.json")));
    EXPECT_FALSE(table.loadStringTable(bad));
    EXPECT_FALSE(table.loaded());
    EXPECT_EQ(table.get("ok"), "ok");
    EXPECT_EQ(table.get("DEG"), "°C");
}

namespace {

// The placeholders a word fills in (%1-%9, %n, {name}), sorted: a translation keeps EN's.
std::multiset<std::string> placeholders(const std::string& word)
{
    static const QRegularExpression pattern(QStringLiteral("%[1-9n]|\\{[A-Za-z_][A-Za-z0-9_]*\\}"));
    std::multiset<std::string> found;
    for (auto it = pattern.globalMatch(QString::fromStdString(word)); it.hasNext();)
        found.insert(it.next().captured().toStdString());
    return found;
}

} // namespace

// Every section holds exactly EN's keys, so a change that adds a word to some languages only
// fails here.
TEST(StringTableAsset, EveryLanguageHoldsEveryEnglishKey)
{
    QFile file(":/assets/StringTable.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A key written twice in one section would silently lose one of its words.
    std::vector<std::set<std::string>> open;
    std::vector<std::string> repeated;
    const Json json =
        Json::parse(bytes.constData(), bytes.constData() + bytes.size(),
                    [&](int, Json::parse_event_t event, Json& parsed) {
                        if (event == Json::parse_event_t::object_start)
                            open.emplace_back();
                        else if (event == Json::parse_event_t::object_end)
                            open.pop_back();
                        else if (event == Json::parse_event_t::key &&
                                 !open.back().insert(parsed.get<std::string>()).second)
                            repeated.push_back(parsed.get<std::string>());
                        return true;
                    });
    EXPECT_TRUE(repeated.empty()) << "repeated word keys, first: "
                                  << (repeated.empty() ? "" : repeated.front());
    ASSERT_TRUE(json.is_object());
    ASSERT_TRUE(json.contains("EN"));
    const Json& english = json["EN"];
    EXPECT_TRUE(english.contains("secure_store_unavailable"));
    EXPECT_EQ(json.size(), StringTable::languages().size());
    // The special characters of the password rule, which its text lists.
    const QString specials = QStringLiteral("!\"#$%&()*,.:<>?@^{}|");
    for (const auto& [code, name] : StringTable::languages()) {
        const std::string c = code.toStdString();
        ASSERT_TRUE(json.contains(c)) << c;
        const Json& section = json[c];
        ASSERT_TRUE(section.is_object()) << c;
        for (const auto& [key, word] : english.items())
            EXPECT_TRUE(section.contains(key)) << c << " lacks " << key;
        for (const auto& [key, word] : section.items()) {
            EXPECT_TRUE(english.contains(key)) << c << " has " << key << " which EN lacks";
            ASSERT_TRUE(word.is_string()) << c << " " << key;
            const std::string text = word.get<std::string>();
            EXPECT_FALSE(QString::fromStdString(text).trimmed().isEmpty()) << c << " " << key;
            if (english.contains(key) && english[key].is_string()) {
                EXPECT_EQ(placeholders(text), placeholders(english[key].get<std::string>()))
                    << c << " " << key << ": " << text;
            }
        }
        const QString rule = QString::fromStdString(section.value("pass_req", ""));
        for (const QChar special : specials)
            EXPECT_TRUE(rule.contains(special))
                << c << " pass_req lacks " << QString(special).toStdString();
        // A user who picked a language they cannot read finds theirs by its own name.
        std::set<std::string> names;
        for (const auto& [other, ignored] : StringTable::languages()) {
            const std::string o = other.toStdString();
            EXPECT_EQ(section.value(o, ""), english.value(o, "")) << c << " names " << o;
            names.insert(section.value(o, ""));
        }
        EXPECT_EQ(names.size(), StringTable::languages().size()) << c;
    }

    StringTable table;
    ASSERT_TRUE(table.loadStringTable(":/assets/StringTable.json"));
    EXPECT_NE(table.get("secure_store_unavailable"), "secure_store_unavailable");
}
