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

QString oneLine(const QString& text)
{
    // None of these shows in a one-line field as what it is: each becomes the blank it shows.
    const auto unseen = [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029;
    };
    if (std::none_of(text.begin(), text.end(), unseen))
        return text;
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // CR LF is one break.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        line += unseen(text[i]) ? QChar(u' ') : text[i];
    }
    return line;
}

FittedEdit fittedEdit(const QString& before, const QString& after, qsizetype limit,
                      qsizetype unitLimit)
{
    const QString was = oneLine(before);
    const QString now = oneLine(after);
    const qsizetype wasCount = characterCount(was);
    // Within both bounds, or no longer than before in the one it is over.
    const auto allowed = [&](const QString& text) {
        const qsizetype count = characterCount(text);
        return (count <= limit || count < wasCount) &&
               (text.size() <= unitLimit || text.size() < was.size());
    };
    // Where the edit starts and how much after it stayed, on whole characters of both texts.
    const qsizetype shorter = std::min(was.size(), now.size());
    qsizetype start = 0;
    while (start < shorter && was[start] == now[start])
        ++start;
    // Where the caret stays when nothing of the edit is taken.
    qsizetype caret = start;
    while (caret > 0 && !atCharacterBoundary(was, caret))
        --caret;
    while (start > 0 && !(atCharacterBoundary(was, start) && atCharacterBoundary(now, start)))
        --start;
    qsizetype kept = 0;
    while (kept < shorter - start && was[was.size() - 1 - kept] == now[now.size() - 1 - kept])
        ++kept;
    while (kept > 0 && !(atCharacterBoundary(was, was.size() - kept) &&
                         atCharacterBoundary(now, now.size() - kept)))
        --kept;
    const qsizetype insertedEnd = now.size() - kept;
    if (allowed(now))
        return {now, static_cast<int>(insertedEnd)};
    const QString head = now.left(start);
    const QString tail = now.mid(insertedEnd);
    const QString inserted = now.mid(start, insertedEnd - start);
    // As many whole characters of the insertion as fit: each takes a unit at least, and joined
    // to what stands beside it one may merge with its neighbour, so the text is measured again.
    const qsizetype rest = characterCount(head + tail);
    const qsizetype most =
        std::min({characterCount(inserted), std::max(limit, wasCount - 1) - rest + 1,
                  std::max(unitLimit, was.size() - 1) - (head.size() + tail.size())});
    for (qsizetype room = most; room > 0; --room) {
        const QString taken = leadingCharacters(inserted, room);
        const QString text = head + taken + tail;
        if (allowed(text))
            return {text, static_cast<int>(start + taken.size())};
    }
    return {was, static_cast<int>(caret)};
}

} // namespace kestil
