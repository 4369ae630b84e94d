#pragma once
// Text lengths as a person counts them: one character is what the screen draws as one (a letter
// with its marks, an emoji with its joiners or its skin tone, a flag), never a half of one. The
// name rules and the text fields' limits and counters count this way.

#include <QString>

namespace kestil {

// The characters in `text`.
qsizetype characterCount(const QString& text);

// What a field that takes at most `limit` characters keeps of the edit from `before` to `after`,
// and where the caret goes. An edit that fits, or that leaves fewer characters than before (a
// stored text longer than the limit being shortened), is kept whole; otherwise only as many
// whole characters of what it inserted as fit (a paste is cut), and none at all when none fits,
// so a text over the limit takes no more until it is short enough.
struct FittedEdit
{
    QString text;
    int cursor = 0;
};
FittedEdit fittedEdit(const QString& before, const QString& after, qsizetype limit);

} // namespace kestil
