#pragma once
// Finds a JSON value drawn as it came (a member of another type shown where a name or a number
// belongs) in a text a page shows: alone ("null"), or inside a longer text ("Room [] 3",
// "Temp: null", "{"x":42} kWh"). Only JSON's own tokens count: "null", "true" and "false" as
// whole lower-case words ("nullable" is none), an empty list or map that is not part of a run
// of symbols (the password rule lists "^{}|"), and the start of a list or a map with a member.

#include <QRegularExpression>
#include <QString>

namespace kestil::test {

// The raw JSON in `text`, empty when there is none.
inline QString rawJsonIn(const QString& text)
{
    // ASCII symbols around an empty pair make it part of a run of symbols, not a value.
    static const QString symbol = QStringLiteral(R"([!#$%&*+\-/<=>?@\\^_`|~\[\]{}])");
    static const QString number = QStringLiteral(R"(-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?)");
    static const QRegularExpression pattern(
        // A literal as a word of its own.
        QStringLiteral(R"((?<![\p{L}\p{N}_])(?:null|true|false)(?![\p{L}\p{N}_]))") +
            // An empty list or map.
            QStringLiteral(R"(|(?<!%1)(?:\[\s*\]|\{\s*\})(?!%1))").arg(symbol) +
            // A list whose first member is a text, a list, a map, a number or a literal.
            QStringLiteral(R"(|\[\s*(?:["\[{]|(?:%1|null|true|false)\s*[,\]]))").arg(number) +
            // A map's first key.
            QStringLiteral(R"(|\{\s*")"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(text).captured();
}

} // namespace kestil::test
