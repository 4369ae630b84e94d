// UTF-16 to UTF-8, the split of a command line and the console choice.
#include "runner/platform/win32/arguments.h"
#include "runner/platform/win32/console.h"
#include "runner/platform/win32/standin_engine.h"

#include <gtest/gtest.h>

using namespace kestil::runner;

// Conversion is all or nothing: one bad code unit empties the whole result, and null is accepted
// like an empty string.
TEST(Win32Text, ToUtf8ConvertsValidTextAndEmptiesTheRest)
{
    // A high surrogate must be followed by a low one; here an ordinary letter follows.
    const wchar_t unpaired[] = {0xD800, L'a', 0};
    // The two surrogates form a single code point, which takes four UTF-8 bytes and not three for
    // each half.
    const wchar_t beyondBmp[] = {0xD83D, 0xDE00, 0}; // U+1F600
    struct Case
    {
        const wchar_t* in;
        std::string out;
    };
    for (const Case& c :
         {Case{nullptr, ""}, Case{unpaired, ""}, Case{L"", ""},
          Case{L"\u00fc\u20ac", "\xc3\xbc\xe2\x82\xac"}, Case{beyondBmp, "\xf0\x9f\x98\x80"}})
        EXPECT_EQ(ToUtf8(c.in), c.out);
}

TEST(Win32Text, ReadArgumentsSkipsTheProgramAndKeepsQuotedSpaces)
{
    EXPECT_EQ(ReadArguments(L"prog a \"b c\""), (std::vector<std::string>{"a", "b c"}));
    EXPECT_EQ(ReadArguments(L"\"C:\\Program Files\\KestilHub.exe\""), std::vector<std::string>{});
    // An empty line splits into the program's own path alone.
    EXPECT_EQ(ReadArguments(L""), std::vector<std::string>{});
    // A lone low surrogate makes the first argument unconvertible. It becomes an empty string and
    // is not dropped, so "y" keeps its position.
    const wchar_t unpaired[] = {L'p', L' ', L'x', 0xDC00, L' ', L'y', 0};
    EXPECT_EQ(ReadArguments(unpaired), (std::vector<std::string>{"", "y"}));
}

namespace {

// Answers from the three flags and records each call in order, so a test can see both what was
// asked and where the choice stopped.
class FakeConsole : public ConsoleApi
{
public:
    bool parent = false;
    bool debugger = false;
    bool allocates = true;
    std::vector<std::string> calls;

    bool attachToParent() override { return record("attach", parent); }
    bool debuggerPresent() override { return record("debugger?", debugger); }
    bool allocate() override { return record("allocate", allocates); }
    void reopenStandardStreams() override { calls.push_back("reopen"); }

private:
    bool record(const char* call, bool result)
    {
        calls.push_back(call);
        return result;
    }
};

} // namespace

// Each later step is tried only if the earlier ones call for it, and the streams are reopened and
// the engine resynchronised only after a successful allocation.
TEST(Win32Console, AttachesElseOpensOneOnlyUnderADebugger)
{
    using Calls = std::vector<std::string>;
    struct Case
    {
        bool parent, debugger, allocates;
        Calls calls;
        bool resynchronised;
    };
    // The first row has every flag set, yet a successful attach ends the choice before the
    // debugger is asked about.
    const Case cases[] = {
        {true, true, true, {"attach"}, false},
        {false, false, true, {"attach", "debugger?"}, false},
        {false, true, true, {"attach", "debugger?", "allocate", "reopen"}, true},
        {false, true, false, {"attach", "debugger?", "allocate"}, false},
    };
    for (const Case& c : cases) {
        FakeConsole console;
        console.parent = c.parent;
        console.debugger = c.debugger;
        console.allocates = c.allocates;
        StandInEngine engine;
        chooseConsole(console, engine);
        EXPECT_EQ(console.calls, c.calls);
        // Comparing the whole record means exactly one call; the next check makes sure that the
        // other rows leave the engine untouched.
        EXPECT_EQ(engine.calls() == Calls{"resynchronise output"}, c.resynchronised);
        EXPECT_EQ(engine.calls().empty(), !c.resynchronised);
    }
}
