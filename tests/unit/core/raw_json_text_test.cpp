// The mistyped-household walk's check for raw JSON in drawn text: what it must find, what it must
// leave alone, and that no word of the app in any language trips it.
#include "KestilLib/kestil_json.h"
#include "tests/support/raw_json_text.h"

#include <QFile>
#include <gtest/gtest.h>

using kestil::test::rawJsonIn;

TEST(RawJsonText, FindsJsonTokensAloneAndInsideLongerTexts)
{
    struct Case
    {
        const char* text;
        const char* found; // "" when the text is clean
    };
    const Case cases[] = {
        // Whole texts, as the walk checked before.
        {"null", "null"},
        {"[]", "[]"},
        {"{}", "{}"},
        {"[42,\"x\"]", "[42,"},
        {"{\"x\":42}", "{\""},
        {"true", "true"},
        {"false", "false"},
        // Inside a longer text.
        {"Room [] 3", "[]"},
        {"Temp: null", "null"},
        {"{\"x\":42} kWh", "{\""},
        {"Living [42,\"x\"]", "[42,"},
        {"null°C", "null"},
        {"(true)", "true"},
        {"Mode: false, fan: on", "false"},
        {"[ ]", "[ ]"},
        {"{ }", "{ }"},
        {"[\"a\"]", "[\""},
        {"[[1]]", "[["},
        {"[{\"x\":1}]", "[{"},
        {"[-1.5e3]", "[-1.5e3]"},
        {"[null, 2]", "[null,"},
        {"{ \"k\": 1 }", "{ \""},
        // Clean: words that only hold the letters, brackets that are no JSON.
        {"nullable", ""},
        {"Nullify", ""},
        {"untrue", ""},
        {"trueness", ""},
        {"falsehood", ""},
        {"null_point", ""},
        {"True", ""},
        {"FALSE", ""},
        {"Null", ""},
        {"Hello {name}", ""},
        {"%1 [kWh]", ""},
        {"Range [0-100]", ""},
        {"[1/2]", ""},
        {"symbols !\"#$%&()*,.:<>?@^{}|", ""},
        {"a|[]|b", ""},
        {"{%1}", ""},
        {"Living AC", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rawJsonIn(QString::fromUtf8(c.text)).toStdString(), c.found) << c.text;
}

// Every word of the word table, in every language, is drawn somewhere: none may look raw.
TEST(RawJsonText, NoWordOfTheTableInAnyLanguageLooksRaw)
{
    QFile file(QStringLiteral(":/assets/StringTable.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json table = Json::parse(file.readAll().toStdString(), nullptr, false);
    ASSERT_TRUE(table.is_object());
    EXPECT_EQ(table.size(), 10u);
    int words = 0;
    for (const auto& [language, section] : table.items())
        for (const auto& [key, word] : section.items()) {
            ++words;
            const QString text = kestil::json::text(word);
            EXPECT_EQ(rawJsonIn(text), QString())
                << language << " " << key << ": " << text.toStdString();
        }
    EXPECT_GT(words, 1000);
}
