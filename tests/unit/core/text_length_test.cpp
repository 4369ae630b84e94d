// Characters counted as a person sees them, and what a text field keeps of an edit that goes
// past its limit.
#include "KestilLib/text_length.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace kestil;

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

const QString grin = u8("\xF0\x9F\x98\x80"); // U+1F600, two UTF-16 units
const QString beam = u8("\xF0\x9F\x98\x81"); // U+1F601, the same first unit as grin
const QString accent = u8("\xCC\x81");       // a combining acute accent
// Three emoji of two units each, joined by two U+200D of one unit: eight units drawn as one
// character.
const QString family =
    u8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
const QString flag = u8("\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"); // two regional indicators
const QString a29(29, QLatin1Char('a'));
const QString a30(30, QLatin1Char('a'));
// At 49 characters this is over the limit of 30 but within 50 units, so the character limit alone
// decides its cases.
const QString long49 = u8("Living room evening lights and shutters, weekdays");
// One character of more UTF-16 units than any bound: a letter under two thousand marks.
const QString heavy = u8("Z") + accent.repeated(2000);
// One character of ten units.
const QString marked = u8("e") + accent.repeated(9);

} // namespace

TEST(TextLength, CountsWhatIsDrawnAsOneCharacterAsOne)
{
    const struct
    {
        QString text;
        // Drawn characters, not units: a29 + grin is 30 here although its size() is 31.
        qsizetype count;
    } cases[] = {
        {QString(), 0},
        {QStringLiteral("Ab"), 2},
        {QStringLiteral("Ab") + grin, 3},
        {u8("e") + accent, 1},
        {family, 1},
        {flag, 1},
        {a29 + grin, 30},
        {long49, 49},
    };
    for (const auto& c : cases)
        EXPECT_EQ(characterCount(c.text), c.count) << c.text.toStdString();
}

// A case gives the field's text before and after an edit, and fittedEdit decides what stays. An
// insertion is cut from its end while the text behind it is kept: "abcd" turned into "abXYZcd" at
// limit 6 loses only the Z and gives "abXYcd". A text already over a limit may shrink, even to one
// still too long, but takes nothing new: the 49-character text goes to 48 at limit 30, yet a
// letter swapped in for its last one is refused and the old text returns.
TEST(TextLength, AnEditPastTheLimitKeepsOnlyWholeCharactersThatFit)
{
    const struct
    {
        const char* what;
        QString before;
        QString after;
        qsizetype limit;
        QString kept;
        // Counted in UTF-16 units, as the 31 after a29 + grin shows, and placed behind the part of
        // the edit that was kept; the refused swap in long49 leaves it at 48, where the edit
        // began.
        int cursor;
        // Comes last so that a case can leave it out. The cases using the default expect 50 units:
        // of six ten-unit characters five are kept, though six are far below 30 characters.
        qsizetype unitLimit = kNameUnitLimit;
    } cases[] = {
        {"a letter that fits", QStringLiteral("ab"), QStringLiteral("abc"), 5,
         QStringLiteral("abc"), 3},
        {"an emoji as the last character", a29, a29 + grin, 30, a29 + grin, 31},
        {"an emoji past the limit is refused whole", a30, a30 + grin, 30, a30, 30},
        {"a mark joining the last letter", a29 + u8("e"), a29 + u8("e") + accent, 30,
         a29 + u8("e") + accent, 31},
        {"a flag's second half completes it", a29 + flag.left(2), a29 + flag, 30, a29 + flag, 33},
        {"a flag pasted at the limit", a30, a30 + flag, 30, a30, 30},
        {"a paste cut to the limit", QString(), QStringLiteral("abcdefgh"), 5,
         QStringLiteral("abcde"), 5},
        {"a paste of emoji cut between them", QStringLiteral("abc"),
         QStringLiteral("abc") + grin + grin + grin, 5, QStringLiteral("abc") + grin + grin, 7},
        {"a paste in the middle", QStringLiteral("abcd"), QStringLiteral("abXYZcd"), 6,
         QStringLiteral("abXYcd"), 4},
        {"a paste over an emoji sharing its first unit", u8("a") + grin, u8("a") + beam + beam, 2,
         u8("a") + beam, 3},
        {"a long stored text shortened by one", long49, long49.left(48), 30, long49.left(48), 48},
        {"a long stored text takes no letter", long49, long49 + u8("x"), 30, long49, 49},
        {"a long stored text takes no letter in place of another", long49,
         long49.left(48) + u8("x"), 30, long49, 48},
        // The controller's bound of units holds whatever a person counts.
        {"a character past the unit bound is refused whole", u8("Ab"), u8("Ab") + heavy, 30,
         u8("Ab"), 2},
        {"marks up to the unit bound", a29 + u8("e"), a29 + u8("e") + accent.repeated(20), 30,
         a29 + u8("e") + accent.repeated(20), 50},
        {"a mark past the unit bound", a29 + u8("e") + accent.repeated(20),
         a29 + u8("e") + accent.repeated(21), 30, a29 + u8("e") + accent.repeated(20), 50},
        {"a paste cut to the unit bound", QString(), marked.repeated(6), 30, marked.repeated(5),
         50},
        {"a paste cut to a smaller unit bound", QString(), marked.repeated(4), 30,
         marked.repeated(3), 30, 30},
        {"a held name over the unit bound shortened", grin.repeated(26), grin.repeated(25), 30,
         grin.repeated(25), 50},
        {"a held name over the unit bound takes no letter", grin.repeated(26),
         grin.repeated(26) + u8("x"), 30, grin.repeated(26), 52},
        // What is kept is what a one-line field shows.
        {"a pasted line break and tab become blanks", u8("Bob"), u8("Bob\r\nSmith\t"), 30,
         u8("Bob Smith "), 10},
        {"a break pasted in the middle", u8("ab"), u8("a\nb"), 30, u8("a b"), 2},
        {"a pasted break cut with the rest", u8("abc"), u8("abc\u2028defgh"), 5, u8("abc d"), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FittedEdit kept = fittedEdit(c.before, c.after, c.limit, c.unitLimit);
        EXPECT_EQ(kept.text, c.kept);
        EXPECT_EQ(kept.cursor, c.cursor);
        // A text already over the limit may stay as long as it was but not grow: for long49 the
        // bound is 49, not 30.
        EXPECT_LE(characterCount(kept.text), std::max(c.limit, characterCount(c.before)));
        // The same for units: 26 emoji held are 52 units, so 52 is the bound in place of 50.
        EXPECT_LE(kept.text.size(), std::max(c.unitLimit, c.before.size()));
    }
}
