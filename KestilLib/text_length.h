#pragma once
// Text lengths as a person counts them: one character is what the screen draws as one (a letter
// with its marks, an emoji with its joiners or its skin tone, a flag), never a half of one. The
// text fields' limits and counters count this way; the controller bounds what it takes in UTF-16
// code units, so a field also keeps a bound of units, a whole character at a time (a letter
// with two thousand marks is one character of more than two thousand units).

#include <QString>

namespace kestil {

// The most UTF-16 code units the controller takes of a name (and of the other one-line texts
// the app sends).
inline constexpr qsizetype kNameUnitLimit = 50;

// The characters in `text`.
qsizetype characterCount(const QString& text);

// `text` on one line: each line break (CR LF, CR, LF, the Unicode line and paragraph separators,
// a next line), tab and other control character becomes one blank, as a one-line field draws it.
QString oneLine(const QString& text);

// What a one-line field that takes at most `limit` characters and `unitLimit` UTF-16 code units
// keeps of the edit from `before` to `after`, and where the caret goes. The edit is put on one
// line first (oneLine), so what is sent is what is shown. An edit that fits, or that leaves the
// text no longer than before where it is over a bound (a stored text longer than the limit being
// shortened), is kept whole; otherwise only as many whole characters of what it inserted as
// fit (a paste is cut), and none at all when none fits, so a text over a bound takes no more
// until it is short enough.
struct FittedEdit
{
    QString text;
    int cursor = 0;
};
FittedEdit fittedEdit(const QString& before, const QString& after, qsizetype limit,
                      qsizetype unitLimit);

} // namespace kestil
