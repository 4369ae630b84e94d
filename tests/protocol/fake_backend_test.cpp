// The fake's command semantics: the reply shapes the client relies on, without a network.
#include "tests/fakes/fake_backend.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace kestil::fake;

namespace {

// Sends JSON commands straight to a FakeBackend and checks its replies, its pushes and the state
// it keeps. A request is an array of a command word and its argument, often a nested pair with a
// sub-command; handle() returns an optional reply and a list of pushes, and the reply() helper
// keeps the reply alone. Each test builds its own backend, so changes stay inside a test, but
// there the order of requests matters. The administrator is the default caller, and the user
// account serves to show refusals and narrower lists.
const FakeAccount kAdmin{"admin", "u0001", "Admin"};
const FakeAccount kUser{"user1", "u0002", "User"};

// Drops the pushes, so tests that check them call handle() themselves. An outcome without a reply
// becomes a null Json, which fails the comparisons with an expected array.
Json reply(FakeBackend& backend, const Json& inner, const FakeAccount& account = kAdmin)
{
    auto outcome = backend.handle(inner, account);
    return outcome.reply.value_or(Json());
}

} // namespace

TEST(FakeBackend, FixtureHasEveryPointTypeAndTheDocumentedRecords)
{
    FakeBackend backend;
    // A set, because several points may share a type. The loop below asks only that each listed
    // type occurs at least once; further types do not fail the test.
    std::set<std::string> types;
    for (const auto& [id, point] : backend.points().items())
        types.insert(point.at("type").get<std::string>());
    for (const char* type :
         {"Switch",  "Level",      "LevelSw",  "Ac",        "Apu",       "Hrv",    "Rgbw",
          "Shutter", "Lock",       "Dehumi",   "Ir",        "Value",     "Meter",  "SMeter",
          "Status",  "SensorStat", "Occupied", "Selection", "MultiStat", "Refrige"})
        EXPECT_TRUE(types.count(type)) << type;
    EXPECT_EQ(backend.functions().size(), 18u);
    // Two irregular records that other tests can build on: a point whose "comm_stat" is false, and
    // a group with no "mp" member at all, which is not the same as an empty list.
    EXPECT_EQ(backend.points()["p013"]["comm_stat"], false);
    EXPECT_FALSE(backend.groups()["g003"].contains("mp"));
}

TEST(FakeBackend, LoginRepliesCarryWhatTheClientNeeds)
{
    FakeBackend backend;
    std::optional<FakeAccount> account;
    // A login reply is one flat object, without the command word that replies from handle() start
    // with. The account is handed back through the second argument.
    const Json ok =
        backend.login({{"name", "user1"}, {"passwd", "kestil-user"}, {"uuid", "abc"}}, &account);
    ASSERT_EQ(ok["result"], "OK");
    for (const char* key :
         {"class", "id", "auth", "functions", "temp_unit", "time", "model", "ver", "name"})
        EXPECT_TRUE(ok.contains(key)) << key;
    EXPECT_TRUE(ok["time"].contains("date") && ok["time"].contains("time"));
    EXPECT_EQ(ok["auth"]["mode_proh"], true);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->accountClass, "User");

    // The setting stays on for the rest of the test, but no later check looks at "id".
    backend.setOmitAccountId(true);
    EXPECT_FALSE(
        backend.login({{"name", "user1"}, {"passwd", "kestil-user"}, {"uuid", nullptr}}, &account)
            .contains("id"));
    // The whole object is compared, so a refused login must not carry any other member.
    EXPECT_EQ(backend.login({{"name", "user1"}, {"passwd", "wrong"}, {"uuid", nullptr}}, &account),
              Json({{"result", "ng_passwd"}}));
    // The earlier login filled this variable. A refusal has to empty it, or the caller would go on
    // with the identity of the previous login.
    EXPECT_FALSE(account);
    // An administrator's "auth" has as many entries under "points" as the backend has points. This
    // login also leaves out "uuid" altogether, so the member is not required.
    EXPECT_EQ(
        backend.login({{"name", "admin"}, {"passwd", "kestil-admin"}}, &account)["auth"]["points"]
            .size(),
        backend.points().size());
}

TEST(FakeBackend, ReplyShapes)
{
    // One request with the two things its reply must satisfy: the command words it repeats, and a
    // test on the payload. The check receives the innermost payload, with the words already taken
    // off.
    struct Case
    {
        const char* name;
        Json request;
        Json expectedHead; // the reply's command word, or [command word, sub-command word]
        std::function<bool(const Json& payload)> check;
    };
    // For replies that are a bare map of records. A refusal is a map too, so the absence of
    // "result" is what tells data from "NG"; an empty map is not accepted either.
    auto noResult = [](const Json& p) {
        return p.is_object() && !p.empty() && !p.contains("result");
    };
    // Exact equality: a reply with "OK" and one more member fails.
    auto ok = [](const Json& p) { return p == Json({{"result", "OK"}}); };
    auto ng = [](const Json& p) { return p == Json({{"result", "NG"}}); };
    auto dataMap = [](const Json& p) {
        return p.contains("data") && p["data"].is_object() && !p["data"].empty();
    };
    auto list = [](const Json& p) { return p.is_array() && !p.empty(); };
    const Json points = {"p001", "p009"};
    const QDate today = QDate::currentDate();
    // The IR point record the editor saves, and copies of it with one member changed or gone.
    const Json irRecord = Json::parse(R"({"type": "Ir", "name": "Fan", "icon": "Fan1.png",
        "usage": "ac", "mac": "02:00:00:00:10:02", "did": "ir-2", "cookie": "", "code": "3002",
        "brand": {"brand": "Coolair", "code": 31}, "ir_com": {"mode": ["COLD"]},
        "btn_assign": {"p_on": "ON", "p_off": "OFF", "cool_mode": "COLD"}})");
    // Takes the record by value, so each case gets its own changed copy and irRecord stays whole
    // for the cases after it.
    auto with = [](Json r, const char* key, const Json& value) {
        r[key] = value;
        return r;
    };
    // Also works on a copy. Leaving out a single member is enough to make the backend refuse the
    // record, as the case without "cookie" shows.
    auto without = [](Json r, const char* key) {
        r.erase(key);
        return r;
    };
    // Braces decide the JSON type here. A single braced word becomes an array of one item, while a
    // bare word stays a string, and the loop below relies on that in expectedHead. A braced list
    // of pairs that start with a string becomes an object, so the trend points are written with
    // Json::array or parsed from text: {{"p005", "av"}} would turn into a map.
    const std::vector<Case> cases = {
        {"mplist", {"mplist"}, "mplist", noResult},
        {"get_groups", {"group", {"get_groups"}}, {"group", "get_groups"}, noResult},
        {"group add",
         {"group", {"add", {{"name", "New"}, {"mp", Json::array()}}}},
         {"group", "add"},
         ok},
        {"group modify",
         {"group", {"modify", {"g001", {{"name", "Renamed"}}}}},
         {"group", "modify"},
         ok},
        {"group modify unknown",
         {"group", {"modify", {"g999", {{"name", "x"}}}}},
         {"group", "modify"},
         ng},
        {"get_scenes", {"scene", {"get_scenes"}}, {"scene", "get_scenes"}, noResult},
        {"add_scene",
         {"scene", {"add_scene", {{"name", "S"}, {"icon", "i"}, {"action", Json::object()}}}},
         {"scene", "add_scene"},
         [](const Json& p) { return p.size() == 1 && p.begin().value()["owner"] == "Admin"; }},
        {"exec", {"scene", {"exec", "scen002"}}, {"scene", "exec"}, ok},
        {"schedule get_program",
         {"schedule", {"get_program"}},
         {"schedule", "get_program"},
         [](const Json& p) { return p.contains("program") && p.contains("pattern"); }},
        {"add_pattern",
         {"schedule", {"add_pattern", {{"name", "action"}, {"action", Json::object()}}}},
         {"schedule", "add_pattern"},
         [](const Json& p) { return p.begin().key().rfind("pat", 0) == 0; }},
        {"schedule enable",
         {"schedule", {"enable", {{"prog001", {{"enable", false}}}}}},
         {"schedule", "enable"},
         ok},
        {"interlock get_program",
         {"interlock", {"get_program"}},
         {"interlock", "get_program"},
         [](const Json& p) { return p["program"]["ilk001"]["action"][0][0].is_null(); }},
        {"changeover get_groups",
         {"changeover", {"get_groups"}},
         {"changeover", "get_groups"},
         [](const Json& p) { return p["cog001"]["guard_timer"] == 30; }},
        {"trend_point_list", {"data", {"trend_point_list"}}, {"data", "trend_point_list"}, list},
        {"get_trend",
         {"data",
          {"get_trend",
           {{"fy", 2024},
            {"fm", 5},
            {"fd", 1},
            {"fh", 10},
            {"fmin", 0},
            {"ty", 2024},
            {"tm", 5},
            {"td", 1},
            {"th", 11},
            {"tmin", 0},
            {"points", Json::array({Json::array({"p005", "av"})})}}}},
         {"data", "get_trend"},
         [](const Json& p) {
             // Samples lie five minutes apart and the end of the range is left out: 10:00 to 11:00
             // gives 10:00, 10:05 and so on to 10:55, twelve rows. Row 1 is therefore stamped
             // 202405011005.
             const Json& rows = p["data"]["p005"]["av"];
             return rows.size() == 12 && rows[1][0] == "202405011005";
         }},
        // Today to its end: rows only up to the present, "non" about a sensor's "av" (46) and
        // "temp" about an air conditioner's "temp" state (27.5).
        {"get_trend of today",
         {"data",
          {"get_trend",
           {{"fy", today.year()},
            {"fm", today.month()},
            {"fd", today.day()},
            {"fh", 0},
            {"fmin", 0},
            {"ty", today.year()},
            {"tm", today.month()},
            {"td", today.day()},
            {"th", 23},
            {"tmin", 59},
            {"points", Json::parse(R"([["p036", "non"], ["p001", "temp"]])")}}}},
         {"data", "get_trend"},
         [](const Json& p) {
             // Read after the reply was made, so a row stamped in the current minute still passes.
             // The stamps have a fixed width with the largest unit first, so comparing them as
             // text orders them by time.
             const std::string present = QDateTime::currentDateTime()
                                             .toString(QStringLiteral("yyyyMMddHHmm"))
                                             .toStdString();
             auto about = [&](const Json& rows, double centre) {
                 // The emptiness test comes first because back() needs a row, and because all_of
                 // is true for an empty range. For a centre of 46 the accepted values run from 45
                 // to 47.
                 return !rows.empty() && rows.back()[0].get<std::string>() <= present &&
                        std::all_of(rows.begin(), rows.end(), [centre](const Json& row) {
                            // null: a sample the controller missed.
                            return row[1].is_null() ||
                                   std::abs(row[1].get<double>() - centre) <= 1.0;
                        });
             };
             return about(p["data"]["p036"]["non"], 46) && about(p["data"]["p001"]["temp"], 27.5);
         }},
        {"hourly_meter",
         {"data", {"hourly_meter", {{"year", 2024}, {"month", 5}, {"day", 1}, {"points", points}}}},
         {"data", "hourly_meter"},
         [](const Json& p) { return p["data"]["p009"].size() == 24; }},
        {"daily_meter",
         {"data",
          {"daily_meter",
           {{"fy", 2024},
            {"fm", 2},
            {"fd", 1},
            {"ty", 2024},
            {"tm", 3},
            {"td", 1},
            {"points", points}}}},
         {"data", "daily_meter"},
         [](const Json& p) {
             // 2024 is a leap year, so February has 29 days. The end day, 1 March, is not counted;
             // including it would give 30 entries.
             return p["data"]["p009"].size() == 29 && p["data"]["p009"].contains("20240229");
         }},
        {"monthly_meter",
         {"data",
          {"monthly_meter",
           {{"fy", 2024},
            {"fm", 1},
            {"fd", 1},
            {"ty", 2024},
            {"tm", 12},
            {"td", 31},
            {"points", points}}}},
         {"data", "monthly_meter"},
         [](const Json& p) { return p["data"]["p009"].size() == 12; }},
        {"total_op_time",
         {"data", {"total_op_time", {{"points", points}}}},
         {"data", "total_op_time"},
         [](const Json& p) { return p["data"]["p001"].is_number_integer(); }},
        {"hourly_op_time",
         {"data",
          {"hourly_op_time", {{"year", 2024}, {"month", 5}, {"day", 1}, {"points", points}}}},
         {"data", "hourly_op_time"},
         dataMap},
        {"monthly_op_time",
         {"data", {"monthly_op_time", {{"fy", 2024}, {"ty", 2024}, {"points", points}}}},
         {"data", "monthly_op_time"},
         dataMap},
        {"daily_error_info",
         {"data", {"daily_error_info", {{"year", 2024}, {"month", 5}, {"day", 1}}}},
         {"data", "daily_error_info"},
         [](const Json& p) { return p["data"]["p013"]["E01"] == 2; }},
        {"get_history",
         {"data", {"get_history", {{"year", 2024}, {"month", 6}, {"day", 2}}}},
         {"data", "get_history"},
         [](const Json& p) {
             // A whole day of the fixture, every entry of six items dated on the asked day.
             return p.is_array() && p.size() >= 20 && std::all_of(p.begin(), p.end(), [](auto& e) {
                        // The first item starts with the date as eight digits, so the unpadded
                        // month 6 and day 2 of the request must come back as 0602. The "template"
                        // keyword is needed because the type of e depends on the generic lambda's
                        // parameter.
                        return e.size() == 6 &&
                               e[0].template get<std::string>().substr(0, 8) == "20240602";
                    });
         }},
        {"get_history of a day to come",
         {"data", {"get_history", {{"year", 2999}, {"month", 1}, {"day", 1}}}},
         {"data", "get_history"},
         [](const Json& p) { return p == Json::array(); }},
        {"unknown sub", {"data", {"no_such"}}, {"data", "no_such"}, ng},
        {"get_account_list",
         {"get_account_list"},
         "get_account_list",
         [](const Json& p) {
             // The map is keyed by account name. The name is tested first because the last
             // condition looks inside that record, which must not show the password.
             return p.contains("user1") && !p.contains("result") && !p["user1"].contains("passwd");
         }},
        {"add_account taken",
         {"add_account", {{"name", "user1"}, {"passwd", "x"}}},
         "add_account",
         [](const Json& p) { return p["result"] == "same_acname_exist"; }},
        {"add_account too long",
         {"add_account", {{"name", std::string(51, 'n')}, {"passwd", "x"}}},
         "add_account",
         [](const Json& p) { return p["result"] == "name_too_long"; }},
        {"change_passwd unknown",
         {"change_passwd", {{"name", "nobody"}, {"passwd", "x"}}},
         "change_passwd",
         [](const Json& p) { return p["result"] == "no_acname"; }},
        {"read_json applink",
         {"read_json", {{"name", "applink.json"}}},
         "read_json",
         [](const Json& p) { return p.contains("data") && p["data"] == false; }},
        {"check_update", {"check_update"}, "check_update", ng},
        {"add_ir_point",
         {"add_ir_point", irRecord},
         "add_ir_point",
         [](const Json& p) { return p.size() == 1 && p.begin()->at("name") == "Fan"; }},
        {"add_ir_point loose",
         {"add_ir_point", {{"type", "Ir"}, {"name", "Fan"}}},
         "add_ir_point",
         ng},
        {"add_ir_point extra member",
         {"add_ir_point", with(irRecord, "new_key", 1)},
         "add_ir_point",
         ng},
        {"add_ir_point empty name",
         {"add_ir_point", with(irRecord, "name", "")},
         "add_ir_point",
         ng},
        {"add_ir_point 31 characters",
         {"add_ir_point", with(irRecord, "name", std::string(31, 'n'))},
         "add_ir_point",
         ng},
        {"add_ir_point brand id as text",
         {"add_ir_point", with(irRecord, "brand", {{"brand", "Generic"}, {"code", "1"}})},
         "add_ir_point",
         ng},
        {"add_ir_point button not text",
         {"add_ir_point", with(irRecord, "btn_assign", {{"power", 1}})},
         "add_ir_point",
         ng},
        {"add_ir_point usage",
         {"add_ir_point", with(irRecord, "usage", "fan")},
         "add_ir_point",
         ng},
        {"modify_ir_point", {"modify_ir_point", {{"p014", irRecord}}}, "modify_ir_point", ok},
        {"modify_ir_point loose",
         {"modify_ir_point", {{"p014", {{"name", "TV 2"}, {"new_key", 1}}}}},
         "modify_ir_point",
         ng},
        {"modify_ir_point without cookie",
         {"modify_ir_point", {{"p014", without(irRecord, "cookie")}}},
         "modify_ir_point",
         ng},
        {"op unknown point", {"op", {{"p999", {{"stat", "on"}}}}}, "op", ng},
        {"unknown command", {"no_such_command", {{"x", 1}}}, "no_such_command", ng},
    };
    // One backend serves the whole table, so later cases see what earlier ones changed: the group
    // renamed by "group modify" keeps its new name, for example. A new case has to fit the state
    // at its place in the list.
    FakeBackend backend;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sent as the administrator, so an "NG" in this table is about the request and not about
        // the caller's class.
        const Json r = reply(backend, c.request);
        // A fatal check, because the lines below index both items. It ends the whole test at the
        // first malformed reply, so the cases after it do not run.
        ASSERT_TRUE(r.is_array() && r.size() == 2) << r.dump();
        // A one-word command answers [word, payload], and one with a sub-command [word, [sub,
        // payload]]. For "exec" the reply is ["scene", ["exec", {"result": "OK"}]], so r[1][0] is
        // compared with "exec" and the check receives the "OK" object.
        if (c.expectedHead.is_string()) {
            EXPECT_EQ(r[0], c.expectedHead);
            EXPECT_TRUE(c.check(r[1])) << r.dump();
        } else {
            EXPECT_EQ(r[0], c.expectedHead[0]);
            ASSERT_TRUE(r[1].is_array() && r[1].size() == 2) << r.dump();
            EXPECT_EQ(r[1][0], c.expectedHead[1]);
            // Cut to 400 characters, since trend and meter replies can be long.
            EXPECT_TRUE(c.check(r[1][1])) << r.dump().substr(0, 400);
        }
    }
    // A file never saved: the controller repeats the command and sends nothing else.
    EXPECT_EQ(reply(backend, {"read_json", {{"name", "none.json"}}}), Json::array({"read_json"}));
}

TEST(FakeBackend, StateChangesAreKeptAndPushed)
{
    FakeBackend backend;
    // Calls handle() directly because the pushes matter here. The point is "off" in the fixture,
    // so this is a real change; setting it to "off" again would push nothing.
    auto outcome = backend.handle({"op", {{"p004", {{"stat", "on"}}}}}, kAdmin);
    EXPECT_EQ(outcome.reply, Json({"op", {{"result", "OK"}}}));
    ASSERT_EQ(outcome.pushes.size(), 1u);
    // The push names only the member that changed, not the whole record of the point.
    EXPECT_EQ(outcome.pushes[0], Json({"cos", {{"p004", {{"stat", "on"}}}}}));
    EXPECT_EQ(backend.points()["p004"]["stat"], "on");

    // The reply to the save is not looked at; reading the file back proves that the data was kept.
    // The content returns wrapped in a "data" member.
    reply(backend, {"save_json", {{"name", "rooms.json"}, {"data", {{"a", 1}}}}});
    EXPECT_EQ(reply(backend, {"read_json", {{"name", "rooms.json"}}}),
              Json({"read_json", {{"data", {{"a", 1}}}}}));
    // A file never saved: the command repeated, nothing else.
    EXPECT_EQ(reply(backend, {"read_json", {{"name", "none.json"}}}), Json::array({"read_json"}));

    // A user sees only its points and cannot change groups; its scenes carry its id as owner.
    EXPECT_EQ(reply(backend, {"mplist"}, kUser)[1].size(), 6u);
    // A refusal still repeats both command words, in the same shape as a success, so the client
    // can match it to its request.
    EXPECT_EQ(reply(backend, {"group", {"delete", "g001"}}, kUser),
              Json({"group", {"delete", {{"result", "NG"}}}}));
    const Json added = reply(
        backend, {"scene", {"add_scene", {{"name", "Mine"}, {"action", Json::object()}}}}, kUser);
    // The reply maps the new scene's id to its record. The id is chosen by the backend, so the
    // test takes the first entry instead of naming it. A user's scene is owned by the account id,
    // "u0002", whereas one added by the administrator carries "Admin" and not "u0001".
    EXPECT_EQ(added[1][1].begin().value()["owner"], "u0002");
}

TEST(FakeBackend, NgReplyShapesAndScale)
{
    // Builds the refusal from the request alone, without a backend: the command words stay and
    // "NG" takes the place of the argument, here the scene id. A command without an argument gets
    // the result as its second item.
    EXPECT_EQ(FakeBackend::ngReply({"scene", {"exec", "scen001"}}),
              Json({"scene", {"exec", {{"result", "NG"}}}}));
    EXPECT_EQ(FakeBackend::ngReply({"update"}), Json({"update", {{"result", "NG"}}}));
    // The key joins the words with a slash and ignores the argument, so requests that differ only
    // in their parameters share one key.
    EXPECT_EQ(FakeBackend::commandKey({"data", {"get_trend", Json::object()}}), "data/get_trend");

    FakeBackend backend;
    // The arguments are the numbers of points, groups and scenes. They are final totals and not
    // additions to the fixture, as the exact counts below show.
    backend.scale(500, 40, 30);
    EXPECT_EQ(backend.points().size(), 500u);
    EXPECT_EQ(backend.groups().size(), 40u);
    EXPECT_EQ(backend.scenes().size(), 30u);
    // Group members refer to points by id. Each of them must exist among the scaled points, or a
    // client would meet groups that lead nowhere.
    for (const auto& [id, group] : backend.groups().items())
        for (const Json& member : group["mp"])
            EXPECT_TRUE(backend.points().contains(member.get<std::string>()));
}

// Programs are the administrators': every schedule, interlock and changeover request of another
// class is refused, reads included, and changes nothing.
TEST(FakeBackend, ProgramsAnswerOnlyAdministrators)
{
    const Json ng = {{"result", "NG"}};
    // Reads and changes are mixed on purpose, since both are refused. All of them have a
    // sub-command, so the result is found at [1][1] in every reply.
    const std::vector<Json> requests = {
        {"schedule", {"get_program"}},
        {"schedule", {"enable", {{"prog001", {{"enable", false}}}}}},
        {"interlock", {"get_program"}},
        {"interlock", {"delete", "ilk001"}},
        {"changeover", {"get_groups"}},
        {"changeover", {"enable", {{"cog001", {{"enable", false}}}}}},
        {"changeover", {"delete", "cog001"}},
    };
    // The empty class is refused like the named ones, so a class the backend does not know gains
    // no rights by default.
    for (const FakeAccount& account :
         {kUser, FakeAccount{"svc", "u0003", "Service"}, FakeAccount{"x", "u0009", ""}}) {
        FakeBackend backend;
        // Taken before the requests and compared after all seven, so neither the disabling nor the
        // deletion of "cog001" may leave a trace.
        const Json before = backend.changeover();
        for (const Json& request : requests) {
            SCOPED_TRACE(account.accountClass + " " + request.dump());
            EXPECT_EQ(reply(backend, request, account)[1][1], ng);
        }
        EXPECT_EQ(backend.changeover(), before);
    }
    // The counterpart: the same read by an administrator is not refused, so the refusals above
    // come from the class and not from the form of the request.
    FakeBackend backend;
    EXPECT_NE(reply(backend, {"changeover", {"get_groups"}})[1][1], ng);
}

TEST(FakeBackend, OperationsAreCheckedForFormAndPushWhatFollows)
{
    // Both op and push are JSON texts, parsed in the loop. A push text of {} means that the
    // operation is accepted but sends nothing; any other text must match the pushed points
    // exactly.
    struct Case
    {
        const char* label;
        const char* op;
        const char* push; // null: "NG" and no push
    };
    // Members that follow from a change travel in the same push: mode "H" on p001 brings
    // "actual_mode", and "sp" 23.0 on p025 brings "hsp" 23.0. A request such as "cl_filter" does
    // not appear in the push itself, only its effect, "filter" going to "off".
    const Case cases[] = {
        {"stat in words", R"({"p004": {"stat": "on"}})", R"({"p004": {"stat": "on"}})"},
        {"stat as a flag", R"({"p004": {"stat": true}})", nullptr},
        {"a set point as text", R"({"p001": {"csp": "25"}})", nullptr},
        {"flap 5 is no position", R"({"p001": {"flap": 5}})", nullptr},
        {"flap as a letter", R"({"p001": {"flap": "S"}})", R"({"p001": {"flap": "S"}})"},
        {"off_duration as a real", R"({"p001": {"off_duration": 1.5}})", nullptr},
        {"rgbw as a list", R"({"p016": {"rgbw": [1, 2, 3, 4]}})", nullptr},
        {"a setback off", R"({"p001": {"sb_hsp": "--"}})", R"({"p001": {"sb_hsp": "--"}})"},
        {"a setback as a word", R"({"p001": {"sb_csp": "off"}})", nullptr},
        {"one bad point refuses the whole frame",
         R"({"p004": {"stat": "on"}, "p001": {"mode": "X"}})", nullptr},
        {"mode sets actual_mode", R"({"p001": {"mode": "H"}})",
         R"({"p001": {"mode": "H", "actual_mode": "H"}})"},
        {"auto picks by room temperature", R"({"p001": {"mode": "A"}})",
         R"({"p001": {"mode": "A"}})"}, // 27.5 above the middle: cooling, as it was
        {"sp lands on the working side", R"({"p025": {"sp": 23.0}})",
         R"({"p025": {"sp": 23.0, "hsp": 23.0}})"},
        {"a cleaning request clears the filter", R"({"p013": {"cl_filter": "on"}})",
         R"({"p013": {"filter": "off"}})"},
        {"nothing changed: no push", R"({"p004": {"stat": "off"}})", R"({})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new backend for each case, so that each starts from the fixture's values. With a
        // shared one, the first case would leave p004 "on", and the last case, which sets it to
        // "off", would be a change and would push.
        FakeBackend backend;
        const Json before = backend.points();
        const auto outcome = backend.handle({"op", Json::parse(c.op)}, kAdmin);
        // A refused operation must leave no trace. In the frame with one bad point, p004 is valid
        // by itself, yet it must stay as it was because p001 is wrong.
        if (!c.push) {
            EXPECT_EQ(outcome.reply, Json({"op", {{"result", "NG"}}}));
            EXPECT_TRUE(outcome.pushes.empty());
            EXPECT_EQ(backend.points(), before);
            // There is no push text to parse for a refused case, so the rest of the loop body must
            // not run.
            continue;
        }
        EXPECT_EQ(outcome.reply, Json({"op", {{"result", "OK"}}}));
        const Json push = Json::parse(c.push);
        // An accepted operation that changes nothing sends no push at all, rather than a "cos"
        // with an empty map.
        if (push.empty()) {
            EXPECT_TRUE(outcome.pushes.empty());
        } else {
            // All changes of one operation come in a single push. The fatal check protects the
            // index below.
            ASSERT_EQ(outcome.pushes.size(), 1u);
            EXPECT_EQ(outcome.pushes[0], Json({"cos", push}));
        }
    }
}

// The mistyped household: each member below a record served as another kind, alike in every
// reply and push of the same seed, while the fake's own copy and the login stay whole.
TEST(FakeBackend, MistypedRecordsAgreeAcrossRepliesAndPushes)
{
    FakeBackend backend;
    // Read before mistyping is switched on, as the reference for what is served later and for the
    // backend's own copy at the end.
    const Json points = backend.points();
    // The account is not needed here, and login() accepts a null pointer in its place.
    const Json login = backend.login({{"name", "admin"}, {"passwd", "kestil-admin"}}, nullptr);
    const Json mplist = Json::array({"mplist"});

    // Every member compared with the fixture's: replaced ones are of another kind (of `only`
    // when given); returns how many were replaced.
    std::function<int(const Json&, const Json&, std::optional<JsonKind>)> replaced =
        [&](const Json& served, const Json& held, std::optional<JsonKind> only) {
            // Equal parts end the descent at once and count as zero, so only branches with a
            // difference are walked further.
            if (served == held)
                return 0;
            // The descent stops where the kinds differ, at a plain value, or where the sizes
            // differ. The kind must then have changed: a number replaced by another number, or a
            // map that lost a member, fails the test.
            if (jsonKindOf(served) != jsonKindOf(held) || !served.is_structured() ||
                served.size() != held.size()) {
                EXPECT_NE(jsonKindOf(served), jsonKindOf(held)) << served << " for " << held;
                if (only) {
                    EXPECT_EQ(jsonKindOf(served), *only) << served;
                }
                // A replaced map or list counts as one, however many members it had.
                return 1;
            }
            int count = 0;
            // The sizes are equal at this point, so walking the fixture's keys covers the served
            // map too. A renamed key makes at() throw, which fails the test. Lists are compared by
            // position.
            if (held.is_object())
                for (const auto& [key, member] : held.items())
                    count += replaced(served.at(key), member, only);
            else
                for (size_t i = 0; i < held.size(); ++i)
                    count += replaced(served[i], held[i], only);
            return count;
        };

    // The first round leaves the replacement kind open; the other two force null and map, and
    // replaced() then checks each replacement against that kind.
    for (const std::optional<JsonKind> only :
         {std::optional<JsonKind>(), std::optional(JsonKind::Null), std::optional(JsonKind::Map)}) {
        SCOPED_TRACE(only ? jsonKindName(*only) : "any");
        // The first value is the seed. The last one is the same in every call of this test.
        backend.setMistype(Mistype{7, only, 0.3});
        const Json served = reply(backend, mplist)[1];
        // The ids stay (they are the keys), the members change, some of them.
        ASSERT_EQ(served.size(), points.size());
        const int count = replaced(served, points, only);
        // Wide limits instead of an exact count: enough members must change for the comparison to
        // mean something, while the total stays below 400.
        EXPECT_GT(count, 20);
        EXPECT_LT(count, 400);
        EXPECT_EQ(reply(backend, mplist)[1], served) << "another reply of the same seed";
        // A push of a point's members brings them as the list did.
        Json pushed;
        // The lambda writes to a variable of this loop round. The connection must be removed
        // before the round ends, or the push of the next round would write to a variable that no
        // longer exists.
        const auto connection = QObject::connect(&backend, &FakeBackend::pushed,
                                                 [&](const Json& inner) { pushed = inner; });
        // The push is given the fixture's whole record, so any mistyped member in what arrives was
        // put there on the way out. It must be the same member, with the same replacement, as in
        // the list served before.
        backend.push(Json::array({"cos", {{"p001", points.at("p001")}}}));
        QObject::disconnect(connection);
        EXPECT_EQ(pushed, Json::array({"cos", {{"p001", served["p001"]}}}));
    }
    const Json seven = reply(backend, mplist)[1];
    backend.setMistype(Mistype{8, {}, 0.3});
    EXPECT_NE(reply(backend, mplist)[1], seven) << "another seed";

    // Nested records: a program's members, the accounts; refusals pass as they are.
    backend.setMistype(std::nullopt);
    const Json accounts = reply(backend, {"get_account_list", nullptr})[1];
    backend.setMistype(Mistype{8, {}, 0.3});
    EXPECT_GT(replaced(reply(backend, {"get_account_list", nullptr})[1], accounts, {}), 0);
    // No reference reply is needed here, because interlock() gives the backend's own records to
    // compare with.
    EXPECT_GT(replaced(reply(backend, {"interlock", {"get_program", nullptr}})[1][1],
                       backend.interlock(), {}),
              0);
    // Mistyping is on during both refusals, yet they must arrive exactly as "NG"; with a changed
    // result the client could no longer recognise them.
    EXPECT_EQ(reply(backend, {"get_account_list", nullptr}, kUser)[1], Json({{"result", "NG"}}));
    EXPECT_EQ(reply(backend, {"interlock", {"get_program", nullptr}}, kUser)[1][1],
              Json({{"result", "NG"}}));

    // The fake's own copy and the login stay whole.
    EXPECT_EQ(backend.points(), points);
    // Only "auth" is compared, since the reply also has a "time" member that may differ between
    // the two logins.
    EXPECT_EQ(backend.login({{"name", "admin"}, {"passwd", "kestil-admin"}}, nullptr)["auth"],
              login["auth"]);
}
