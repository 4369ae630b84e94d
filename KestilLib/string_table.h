#pragma once
// The words of every visible text by key, per language, and the unit letter shown by "DEG".

#include <QHash>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace kestil {

class StringTable
{
public:
    // Reads the word table from a JSON file {language code: {word key: text}}. True when the
    // table is (already) loaded; on failure prints "ERR: " and the error and keeps the table.
    bool loadStringTable(const QString& path);

    // The word in the current language; "DEG" gives the degree sign and the unit letter; a key
    // without a word gives the key itself.
    QString get(const QString& key) const;

    // Puts a language into effect: one of the ten codes as it is, else a two-letter system
    // language mapped to its code ("en" and anything unknown give "EN"). Returns the code.
    QString setLang(const QString& code);
    // "F" for "F", else "C"; the letter becomes the unit.
    QString setTempUnit(const QString& unit);

    QString lang() const { return _lang; }
    QString unit() const { return _unit; }
    bool loaded() const { return _loaded; }

    // Language code -> native name, in the order the language pages list them.
    static const std::vector<std::pair<QString, QString>>& languages();
    static bool isLanguageCode(const QString& code);

private:
    QHash<QString, QHash<QString, QString>> _table;
    QString _lang = QStringLiteral("EN");
    QString _unit = QStringLiteral("C");
    bool _loaded = false;
};

// x written with exactly `decimals` decimals: the nearest such text to the exact double value,
// an exact tie going away from zero (2.5 -> "3", 0.125 -> "0.13", 1.005 -> "1.00"). A count
// below 0 is taken as 0, one above 1074 (past the last decimal of any double) as 1074.
QString decimalText(double x, int decimals);
// decimalText read back as a number.
double roundToDecimals(double x, int decimals);
// A decimal typed by the user: an optional sign and digits with at most one point among or
// around them ("26", "-3.5", ".5", "26."), blanks around it ignored; with `decimalComma` a comma
// may stand for the point ("26,5"), and a dot that may be grouping three digits there ("1.000",
// "-12.500") is no number, as neither reading is sure. Anything else ("abc", "nan", "1e3",
// "1,000.5", "") is no number.
std::optional<double> parseDecimal(const QString& text, bool decimalComma = false);

} // namespace kestil
