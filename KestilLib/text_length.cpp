#include "KestilLib/text_length.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace kestil {

namespace {

bool atCharacterBoundary(const QString& text, qsizetype position)
{
    if (position <= 0 || position >= text.size())
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    return finder.isAtBoundary();
}

// The first `count` characters of `text`.
QString leadingCharacters(const QString& text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

} // namespace

qsizetype characterCount(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

FittedEdit fittedEdit(const QString& before, const QString& after, qsizetype limit)
{
    const qsizetype count = characterCount(after);
    // Where the edit starts and how much after it stayed, on whole characters of both texts.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype start = 0;
    while (start < shorter && before[start] == after[start])
        ++start;
    while (start > 0 && !(atCharacterBoundary(before, start) && atCharacterBoundary(after, start)))
        --start;
    qsizetype kept = 0;
    while (kept < shorter - start &&
           before[before.size() - 1 - kept] == after[after.size() - 1 - kept])
        ++kept;
    while (kept > 0 && !(atCharacterBoundary(before, before.size() - kept) &&
                         atCharacterBoundary(after, after.size() - kept)))
        --kept;
    const qsizetype insertedEnd = after.size() - kept;
    if (count <= limit || count < characterCount(before))
        return {after, static_cast<int>(insertedEnd)};
    const QString head = after.left(start);
    const QString tail = after.mid(insertedEnd);
    const QString inserted = after.mid(start, insertedEnd - start);
    // As many whole characters of the insertion as fit; joined to what stands beside them a
    // character may merge with its neighbour, so the count is taken again.
    for (qsizetype room = limit - characterCount(head + tail); room > 0; --room) {
        const QString taken = leadingCharacters(inserted, room);
        const QString text = head + taken + tail;
        if (characterCount(text) <= limit)
            return {text, static_cast<int>(start + taken.size())};
    }
    return {before, static_cast<int>(std::min(start, before.size()))};
}

} // namespace kestil
