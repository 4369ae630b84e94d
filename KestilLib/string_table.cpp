/*
 * Looks up the words of the user interface by language and key, and converts decimal numbers to
 * and from text. The table is read once from a JSON file with one object of words per language
 * code; lookups then use the language and temperature unit chosen last. A lookup cannot fail:
 * without a table, section or word it returns the key itself. The number functions at the end need
 * none of this state.
 */
#include "KestilLib/string_table.h"

#include "KestilLib/kestil_json.h"
#include "KestilLib/kestil_log.h"

#include <QFile>
#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace kestil {

const std::vector<std::pair<QString, QString>>& StringTable::languages()
{
    static const std::vector<std::pair<QString, QString>> list{
        {QStringLiteral("EN"), QStringLiteral("English")},
        {QStringLiteral("BR"), QStringLiteral("Portugues(Brasil)")},
        {QStringLiteral("ES"), QStringLiteral("Español")},
        {QStringLiteral("VN"), QStringLiteral("Tiếng Việt")},
        {QStringLiteral("THAI"), QStringLiteral("ไทย")},
        {QStringLiteral("BAH"), QStringLiteral("Bahasa(Indonesia)")},
        {QStringLiteral("CH"), QStringLiteral("中文(简体字)")},
        {QStringLiteral("TW"), QStringLiteral("中文(繁體字 台灣)")},
        {QStringLiteral("HK"), QStringLiteral("中文(繁體字 香港)")},
        {QStringLiteral("JP"), QStringLiteral("日本語")},
    };
    return list;
}

bool StringTable::isLanguageCode(const QString& code)
{
    for (const auto& [c, name] : languages())
        if (c == code)
            return true;
    return false;
}

bool StringTable::loadStringTable(const QString& path)
{
    // Only a success sets the flag: later calls then ignore their path, while a failed load may be
    // tried again.
    if (_loaded)
        return true;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
        const QByteArray bytes = file.readAll();
        json::Refusal why = json::Refusal::none;
        const Json json = json::parse(bytes, &why);
        if (json.is_discarded())
            throw std::runtime_error("the word table is " + json::refusalText(why).toStdString());
        if (!json.is_object())
            throw std::runtime_error("the word table is not a JSON object");
        // Filled apart from the member and moved in only when the whole file was good; a wrong
        // section, or a word that is no string and makes get() throw, leaves the table in use as
        // it was.
        QHash<QString, QHash<QString, QString>> table;
        for (const auto& [code, words] : json.items()) {
            if (!words.is_object())
                throw std::runtime_error("language section " + code + " is not an object");
            QHash<QString, QString>& section = table[QString::fromStdString(code)];
            for (const auto& [key, text] : words.items())
                section.insert(QString::fromStdString(key),
                               QString::fromStdString(text.get<std::string>()));
        }
        _table = std::move(table);
    } catch (const std::exception& e) {
        qCWarning(lcWords).noquote() << "ERR: " + QString::fromUtf8(e.what());
        return false;
    }
    qCInfo(lcWords).noquote() << "String table load completed";
    _loaded = true;
    return true;
}

QString StringTable::get(const QString& key) const
{
    // Answered before the table is looked at, so the unit shows even when no table is loaded; with
    // unit F the result is "°F".
    if (key == QLatin1String("DEG"))
        return QStringLiteral("°") + _unit;
    const auto section = _table.constFind(_lang);
    if (section == _table.constEnd())
        return key;
    return section->value(key, key);
}

// Accepts one of our own codes or a two-letter system code, both case-sensitive: "JP" stays "JP",
// "zh" becomes "CH", and "fr" falls back to "EN". The caller gets the code really in use.
QString StringTable::setLang(const QString& code)
{
    QString chosen = QStringLiteral("EN");
    if (isLanguageCode(code)) {
        chosen = code;
    } else {
        static const QHash<QString, QString> systemCodes{
            {QStringLiteral("zh"), QStringLiteral("CH")},
            {QStringLiteral("ja"), QStringLiteral("JP")},
            {QStringLiteral("pt"), QStringLiteral("BR")},
            {QStringLiteral("es"), QStringLiteral("ES")},
            {QStringLiteral("th"), QStringLiteral("THAI")},
            {QStringLiteral("vi"), QStringLiteral("VN")},
            {QStringLiteral("id"), QStringLiteral("BAH")},
        };
        chosen = systemCodes.value(code, chosen);
    }
    _lang = chosen;
    return chosen;
}

QString StringTable::setTempUnit(const QString& unit)
{
    _unit = unit == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C");
    return _unit;
}

QString decimalText(double x, int decimals)
{
    if (!std::isfinite(x))
        return QString::number(x);
    // A count from a record may be anything: every double is exact within 1074 decimals.
    decimals = std::clamp(decimals, 0, 1074);
    // The exact decimal expansion of the double (every double has a finite one), then rounding
    // by its digits: the digit after the last kept one decides, 5 and above going away from
    // zero. That is "nearest, ties away" on the exact value, with no second rounding.
    std::string buffer(2200, '\0');
    // A double has at most 309 digits before the point, so with 1100 decimals the text fits the
    // buffer. As decimals is at most 1074, the digit after the last kept one always exists.
    const auto res = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(x),
                                   std::chars_format::fixed, 1100);
    std::string digits(buffer.data(), res.ptr);
    const std::size_t point = digits.find('.');
    std::string kept = digits.substr(0, point + 1 + decimals);
    // 0.125 at two decimals has a 5 next and gives 0.13; 2.675 gives 2.67, because the double lies
    // just below it and its next digit is 4.
    const bool up = digits[point + 1 + decimals] >= '5';
    if (decimals == 0)
        kept.pop_back(); // the point
    if (up) {
        // Carries leftwards past the point until a digit other than 9 takes it. 9.96 at one
        // decimal: "9.9" turns into "0.0", the loop runs off the front, and the 1 put there makes
        // "10.0".
        int i = static_cast<int>(kept.size()) - 1;
        for (; i >= 0; --i) {
            if (kept[i] == '.')
                continue;
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                ++kept[i];
                break;
            }
        }
        if (i < 0)
            kept.insert(kept.begin(), '1');
    }
    // Taken from x, not from the rounded digits: -0.04 at one decimal gives "-0.0".
    if (std::signbit(x))
        kept.insert(kept.begin(), '-');
    return QString::fromStdString(kept);
}

// Goes through the text so that a number computed with and a number shown are rounded by the same
// rule.
double roundToDecimals(double x, int decimals)
{
    return decimalText(x, decimals).toDouble();
}

std::optional<double> parseDecimal(const QString& text, bool decimalComma)
{
    // Blanks around the number are unseen in a right-aligned box: they are no part of it.
    QString number = text.trimmed();
    if (decimalComma) {
        // Where the decimals follow a comma, "1.000" is a thousand: a dot that may group three
        // digits is no point, and what was meant cannot be told.
        static const QRegularExpression grouping(
            QStringLiteral(R"(^[+-]?[1-9][0-9]{0,2}\.[0-9]{3}$)"));
        // "1.000" and "12.500" are refused, but "0.500" and "1.00" cannot be grouped thousands and
        // pass. "1.000,5" gets by here and fails the form below, having two points after the
        // replacement.
        if (grouping.match(number).hasMatch())
            return std::nullopt;
        number.replace(u',', u'.');
    }
    // At least one digit is required, on either side of the point: "5." and ".5" pass, while an
    // empty text, a lone sign and "1e3" do not.
    static const QRegularExpression form(QStringLiteral(R"(^[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)$)"));
    if (!form.match(number).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    // A text of good form can still be too large for a double, such as one with 400 digits.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace kestil
