// ProgramOperations over a recording request channel, with no link and no controller: the frame
// each operation sends, what it makes of the reply, the gates that keep a request from going out,
// and a reply timeout that reaches the caller.
#include "KestilLib/api_impl.h"
#include "KestilLib/program_operations.h"
#include "KestilLib/request_channel.h"
#include "tests/support/reply_outcome.h"
#include "tests/support/run_task.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace kestil;
using kestil::test::outcome;
using kestil::test::runTask;

namespace {

// Records every request and answers it with the next canned reply: none left is ["fail"] (as when
// nothing could be sent), a nullopt is no reply within the reply timeout.
class RecordingChannel : public RequestChannel
{
public:
    // Records the request before choosing the answer, so one that ends in a timeout is still
    // counted as sent.
    QCoro::Task<Json> sendSync(Json inner) override
    {
        sent.push_back(inner);
        if (replies.empty())
            co_return Json::array({"fail"});
        // Moved out before pop_front, which destroys the element that front() refers to.
        const std::optional<Json> reply = std::move(replies.front());
        replies.pop_front();
        // Thrown inside the coroutine, so it reaches the operation at its co_await and goes on to
        // the caller from there.
        if (!reply)
            throw ReplyTimeoutError(inner.dump());
        co_return *reply;
    }
    // Open throughout, so a request that does not go out was held back by the operations and not
    // by the channel.
    bool isOpen() const override { return true; }

    std::vector<Json> sent;
    std::deque<std::optional<Json>> replies;
};

// Each operation's result as JSON, so bool and map results share one table; a read that took
// nothing is "not read".
template <typename T> QCoro::Task<Json> resultOf(QCoro::Task<T> task)
{
    // The task is taken by value and so lives in this coroutine's frame until its result is there.
    co_return Json(co_await std::move(task));
}
// Being no template, this overload is preferred for optional results. The text "not read" keeps a
// failed read apart from an empty map, which is a valid answer.
QCoro::Task<Json> resultOf(QCoro::Task<std::optional<Json>> task)
{
    const std::optional<Json> read = co_await std::move(task);
    co_return read ? *read : Json("not read");
}

using ProgramCall = std::function<QCoro::Task<Json>(ProgramOperations&)>;

// The flag is spelt "change_over", while the frames name the same function "changeover".
const Json kAllPrograms = Json{{"schedule", true}, {"interlock", true}, {"change_over", true}};

// The members are built in the order they are declared: the ApiImpl takes the channel's address
// and the operations take the ApiImpl, so the channel has to come first.
class ProgramsOverChannel : public ::testing::Test
{
protected:
    // Sets the account the gates look at. The "auth" map stays empty, so in these tests the
    // outcome turns on the class and the functions passed in.
    void signIn(const char* accountClass, Json functions = kAllPrograms)
    {
        api.setAccountInfo(Json{{"class", accountClass},
                                {"id", "u0001"},
                                {"auth", Json::object()},
                                {"functions", std::move(functions)}});
    }

    Json run(const ProgramCall& call)
    {
        // A call that did not finish gives the text "unfinished", which matches no expected result
        // and fails the comparison.
        return runTask(call(programs)).value_or(Json("unfinished"));
    }

    RecordingChannel channel;
    ApiImpl api{&channel};
    ProgramOperations programs{api};
};

// Each row gives one canned reply and checks both directions: the frame that went out and the
// value made of the answer.
TEST_F(ProgramsOverChannel, SendsOneFrameAndReadsTheReply)
{
    struct Case
    {
        const char* name;
        ProgramCall call;
        Json reply;
        // The complete frame, the function's name outside and the sub-command with its payload
        // inside.
        Json sent;
        Json result;
    };
    // The same two actions in both forms, as the controller's list of pairs and as the caller's
    // map, used in both directions below.
    const Json actionList = Json::parse(R"([["p1", {"stat": "on"}], ["p2", {"stat": "off"}]])");
    const Json actionMap = Json::parse(R"({"p1": {"stat": "on"}, "p2": {"stat": "off"}})");
    const Json weight = Json{{"p1", 1}};
    const Case cases[] = {
        {"schedule list",
         [](ProgramOperations& p) { return resultOf(p.getScheduleSettings()); },
         Json::parse(R"(["schedule", ["get_program", {"program": {"s1": {"name": "Morning"}}}]])"),
         Json::parse(R"(["schedule", ["get_program"]])"),
         Json::parse(R"({"program": {"s1": {"name": "Morning"}}})")},
        {"interlock list: the controller's action pairs become a map",
         [](ProgramOperations& p) { return resultOf(p.getInterlockSettings()); },
         Json::array({"interlock",
                      Json::array({"get_program", Json{{"program", {{"i1", {{"action", actionList}}}}}}})}),
         Json::parse(R"(["interlock", ["get_program"]])"),
         Json{{"program", {{"i1", {{"action", actionMap}}}}}}},
        {"interlock added: the action map goes out as pairs",
         [&](ProgramOperations& p) {
             // The call has no argument for "exec", yet the frame carries it as false: a new
             // interlock is added switched off.
             return resultOf(p.addInterlockProgram(QStringLiteral("Door"), QStringLiteral("and"),
                                                   Json(30), Json::array(), actionMap));
         },
         Json::parse(R"(["interlock", ["add_program", {"id": "i2"}]])"),
         Json::array({"interlock", Json::array({"add_program", Json{{"name", "Door"},
                                                                    {"exec", false},
                                                                    {"exec_condition", "and"},
                                                                    {"duration", 30},
                                                                    {"condition", Json::array()},
                                                                    {"action", actionList}}})}),
         Json{{"id", "i2"}}},
        {"changeover changed: the fixed guard time and differentials go along",
         [&](ProgramOperations& p) {
             // The caller passes no held group here, so the guard time 15 and the differentials
             // 0.75 and 2 are the built-in values.
             return resultOf(p.modifyChangeOverProgram(
                 QStringLiteral("c1"), QStringLiteral("Hall"), true, QStringLiteral("auto"),
                 Json::array({"p1"}), Json::array({"p2"}), false, weight));
         },
         Json::parse(R"(["changeover", ["modify", {"result": "OK"}]])"),
         Json::array({"changeover", Json::array({"modify", Json{{"c1", {{"enable", true},
                                                                         {"name", "Hall"},
                                                                         {"guard_timer", 15},
                                                                         {"points", Json::array({"p1"})},
                                                                         {"mode", "auto"},
                                                                         {"target", Json::array({"p2"})},
                                                                         {"heat_override", false},
                                                                         {"diff", 0.75},
                                                                         {"hodiff", 2},
                                                                         {"weight", weight}}}}})}),
         Json(true)},
        {"changeover changed over the group held: its guard time, differentials and other "
         "members go back as held",
         [&](ProgramOperations& p) {
             // The last argument is the group as held. Its 30 and 1.5 are sent in place of the
             // built-in 15 and 0.75, but its "hodiff" is a text, so the built-in 2 goes out.
             // "season" is carried along although the call has no argument for it, and the empty
             // weight given by the caller replaces the held one.
             return resultOf(p.modifyChangeOverProgram(
                 QStringLiteral("c1"), QStringLiteral("Hall"), false, QStringLiteral("fix"),
                 Json::array({"p1"}), Json("p1"), true, Json::object(),
                 Json::parse(R"({"enable": true, "name": "Old", "guard_timer": 30,
                     "points": ["p1", "p2"], "mode": "vote", "target": "p2", "diff": 1.5,
                     "hodiff": "x", "weight": {"p1": 1}, "season": "winter"})")));
         },
         Json::parse(R"(["changeover", ["modify", {"result": "OK"}]])"),
         Json::parse(R"(["changeover", ["modify", {"c1": {"enable": false, "name": "Hall",
             "guard_timer": 30, "points": ["p1"], "mode": "fix", "target": "p1",
             "heat_override": true, "diff": 1.5, "hodiff": 2, "weight": {},
             "season": "winter"}}]])"),
         Json(true)},
        {"a list refused is not read, never an empty list",
         [](ProgramOperations& p) { return resultOf(p.getChangeOverSettings()); },
         Json::parse(R"(["changeover", ["get_groups", {"result": "NG"}]])"),
         Json::parse(R"(["changeover", ["get_groups"]])"), Json("not read")},
        {"a list answered in another shape is not read",
         [](ProgramOperations& p) { return resultOf(p.getInterlockSettings()); },
         Json::parse(R"(["interlock", ["get_program", ["i1"]]])"),
         Json::parse(R"(["interlock", ["get_program"]])"), Json("not read")},
        {"refused with NG",
         [](ProgramOperations& p) {
             // The sub-command matches here, so it is the NG result that turns the answer into
             // false.
             return resultOf(p.enableInterlockProgram(QStringLiteral("i1"), false));
         },
         Json::parse(R"(["interlock", ["enable", {"result": "NG"}]])"),
         Json::parse(R"(["interlock", ["enable", {"i1": {"enable": false}}]])"), Json(false)},
        {"answered with another sub-command",
         [](ProgramOperations& p) {
             // The reply carries no NG, but it answers get_program and not delete_program, so it
             // must not be taken as proof that the program was deleted.
             return resultOf(p.deleteScheduleProgram(QStringLiteral("s1")));
         },
         Json::parse(R"(["schedule", ["get_program", {}]])"),
         Json::parse(R"(["schedule", ["delete_program", "s1"]])"), Json(false)},
        {"nothing could be sent",
         [&](ProgramOperations& p) { return resultOf(p.addActions(actionMap)); },
         Json::array({"fail"}),
         Json::array({"schedule", Json::array({"add_pattern", Json{{"name", "action"},
                                                                   {"action", actionMap}}})}),
         Json::object()},
    };
    // An Admin with the three functions on, so that no gate stops a row of this table.
    signIn("Admin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel.sent.clear();
        channel.replies = {c.reply};
        EXPECT_EQ(run(c.call), c.result);
        // Asserted, as front() on an empty vector is undefined.
        ASSERT_EQ(channel.sent.size(), 1u);
        EXPECT_EQ(channel.sent.front(), c.sent);
        // The canned reply was used up, so the result came from it and not from the answer given
        // to an empty queue.
        EXPECT_TRUE(channel.replies.empty());
    }
}

// Each row fails one gate: the account class for reading and for deleting, the controller's
// functions, and the name rule. The caller gets the same value as for a refused request.
TEST_F(ProgramsOverChannel, GatesKeepTheRequestAtHome)
{
    struct Case
    {
        const char* name;
        const char* accountClass;
        // The functions the controller offers. One that is missing counts as not offered, as
        // "change_over" does in the third row.
        Json functions;
        ProgramCall call;
        Json result;
    };
    const Case cases[] = {
        {"a user may not read schedules", "User", kAllPrograms,
         [](ProgramOperations& p) { return resultOf(p.getScheduleSettings()); }, Json("not read")},
        {"a user may not delete interlocks", "User", kAllPrograms,
         [](ProgramOperations& p) {
             return resultOf(p.deleteInterlockProgram(QStringLiteral("i1")));
         },
         Json(false)},
        {"the controller offers no changeover", "Admin", Json{{"schedule", true}},
         [](ProgramOperations& p) {
             return resultOf(p.enableChangeOverProgram(QStringLiteral("c1"), true));
         },
         Json(false)},
        {"a name of 51 units", "Admin", kAllPrograms,
         [](ProgramOperations& p) {
             // One unit over the limit of 50, checked before sending. The empty map returned is
             // the same as when nothing could be sent.
             return resultOf(p.addScheduleProgram(QString(51, QLatin1Char('n')), Json::array(),
                                                  Json::object()));
         },
         Json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signIn(c.accountClass, c.functions);
        channel.sent.clear();
        // A reply is ready in case a request does get out, so a leaking schedule read would come
        // back with a map and not with "not read".
        channel.replies = {Json::parse(R"(["schedule", ["get_program", {}]])")};
        EXPECT_EQ(run(c.call), c.result);
        // The check that matters: a refusal by the controller also gives false, and the empty
        // record is what shows that nothing was asked.
        EXPECT_TRUE(channel.sent.empty());
    }
}

// A timeout must not be turned into false, which would tell the caller that the controller had
// refused; after a timeout it is unknown whether the program was deleted.
TEST_F(ProgramsOverChannel, ReplyTimeoutReachesTheCaller)
{
    signIn("Admin");
    // The first request gets no reply, the second a proper one, in this order.
    channel.replies = {std::nullopt, Json::parse(R"(["schedule", ["delete_program", {}]])")};
    // The helper turns the exception into the text "timeout", so it can be compared like a result.
    EXPECT_EQ(runTask(outcome(programs.deleteScheduleProgram(QStringLiteral("s1")))),
              std::optional<std::string>("timeout"));
    ASSERT_EQ(channel.sent.size(), 1u);
    EXPECT_EQ(channel.sent.front(), Json::parse(R"(["schedule", ["delete_program", "s1"]])"));
    // The channel is not spoilt for the next request.
    EXPECT_EQ(runTask(programs.deleteScheduleProgram(QStringLiteral("s1"))), true);
    EXPECT_EQ(channel.sent.size(), 2u);
}

} // namespace
