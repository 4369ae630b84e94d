// The controller operations against the fake controller: gates that send nothing, the exact
// frames sent, result shaping, accounts and the password, firmware check, controller files,
// IR points and the air-quality rooms.
#include "KestilLib/api_impl.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/reply_outcome.h"
#include "tests/support/run_task.h"

#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace kestil;
using kestil::test::ControllerFixture;
using kestil::test::outcome;
using kestil::test::PrintCapture;
using kestil::test::runTask;
using kestil::test::waitUntil;

namespace {

Json parse(const char* text)
{
    return Json::parse(text);
}

// An account's rights as the editor sends them, without devices.
Json rights(bool spProh, bool modeProh)
{
    return Json{{"sp_proh", spProh}, {"mode_proh", modeProh}, {"points", Json::object()}};
}

Json toJson(bool value)
{
    return value;
}
Json toJson(const QString& value)
{
    return value.toStdString();
}
Json toJson(const Json& value)
{
    return value;
}
Json toJson(const QStringList& value)
{
    Json list = Json::array();
    for (const QString& s : value)
        list.push_back(s.toStdString());
    return list;
}
// A room change made: the new id after an add, else true; refused: {"error": why}.
// A read that took nothing: "not read".
Json toJson(const std::optional<Json>& value)
{
    return value ? *value : Json("not read");
}

Json toJson(const RoomChange& change)
{
    if (!change.ok())
        return Json{{"error", change.error.toStdString()}};
    return change.id.isEmpty() ? Json(true) : toJson(change.id);
}

// Runs an operation to its end; "not finished" when it did not.
template <typename T> Json run(QCoro::Task<T> task)
{
    auto result = runTask(std::move(task), 5s);
    EXPECT_TRUE(result.has_value()) << "the operation did not finish";
    return result ? toJson(*result) : Json("not finished");
}

QString name(int units)
{
    return QString(units, QLatin1Char('n'));
}

using Op = std::function<Json(KestilController&)>;

class Operations : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(f.start()) << f.fake.errorString().toStdString(); }

    bool login(const char* user = "admin", const char* passwd = "kestil-admin")
    {
        return f.login(QString::fromLatin1(user), QString::fromLatin1(passwd)) ==
               std::optional<bool>(true);
    }
    KestilController& c() { return *f.controller; }
    size_t mark() const { return f.fake.receivedFrames().size(); }
    // The inner frames the fake received since the mark.
    std::vector<Json> sent(size_t from) const { return f.innerFramesReceived(from); }

    // Runs op and checks its result and that it sent exactly `frame` (nothing when null).
    void expectCall(const std::string& label, const Op& op, const Json& result, const Json& frame)
    {
        const size_t from = mark();
        EXPECT_EQ(op(c()), result) << label;
        const auto frames = sent(from);
        if (frame.is_null()) {
            EXPECT_TRUE(frames.empty())
                << label << ": sent " << (frames.empty() ? "" : frames[0].dump());
        } else {
            ASSERT_EQ(frames.size(), 1u) << label;
            EXPECT_EQ(frames[0], frame) << label;
        }
    }

    ControllerFixture f;
};

struct GateCase
{
    std::string label;
    Op op;
    Json refused;
};

} // namespace

TEST_F(Operations, RefusedCallsAnswerTheirFailureValueAndSendNothing)
{
    const Json none = Json::array();
    // A list the account may not read is not read, never an empty list.
    const Json notRead = "not read";
    const std::vector<GateCase> userGates = {
        {"schedule list", [](auto& c) { return run(c.getScheduleSettings()); }, notRead},
        {"schedule enable", [](auto& c) { return run(c.enableScheduleProgram("prog001", true)); },
         false},
        {"pattern add", [](auto& c) { return run(c.addActions(Json::object())); }, Json::object()},
        {"interlock list", [](auto& c) { return run(c.getInterlockProgram()); }, notRead},
        {"interlock add",
         [](auto& c) {
             return run(c.addInterlockProgram("x", "all", 5, Json::array(), Json::object()));
         },
         Json::object()},
        {"interlock delete", [](auto& c) { return run(c.deleteInterlockProgram("ilk001")); },
         false},
        {"changeover list", [](auto& c) { return run(c.getChangeoverPrograms()); }, notRead},
        {"changeover enable",
         [](auto& c) { return run(c.enableChangeoverProgram("cog001", true)); }, false},
        {"group add",
         [](auto& c) { return run(c.addGroup("g", "group_other", Json::array(), "", "")); }, false},
        {"group delete", [](auto& c) { return run(c.deleteGroup("g001")); }, false},
        {"account list", [](auto& c) { return run(c.getAccountList()); }, Json::object()},
        {"account add",
         [](auto& c) {
             return run(c.addAccount("u9", "pw", "User", false, false, Json::object(), false, false,
                                     Json::array(), "EN"));
         },
         "no_auth"},
        {"account delete", [](auto& c) { return run(c.deleteAccount("admin")); }, "no_auth"},
        {"ir add",
         [](auto& c) {
             return run(c.addIrPoint(Json{{"type", "Ir"}}));
         },
         Json::object()},
        {"ir modify",
         [](auto& c) {
             return run(c.modifyIrPoint("p001", Json{{"name", "x"}}));
         },
         false},
    };
    {
        SCOPED_TRACE("class User with every function");
        ASSERT_TRUE(login("user1", "kestil-user"));
        for (const GateCase& g : userGates)
            expectCall(g.label, g.op, g.refused, Json());
    }

    // Functions missing or false, for an Admin.
    ControllerFixture fixture;
    ASSERT_TRUE(fixture.start());
    for (const char* key :
         {"schedule", "interlock", "trend_graph", "energy_graph", "op_report", "err_report"})
        fixture.backend.functions().erase(key);
    fixture.backend.functions()["change_over"] = false;
    fixture.backend.functions()["history"] = "yes";
    ASSERT_EQ(fixture.login(), true);
    const std::vector<GateCase> functionGates = {
        {"schedule list", [](auto& c) { return run(c.getScheduleSettings()); }, Json::object()},
        {"schedule delete", [](auto& c) { return run(c.deleteScheduleProgram("prog001")); }, false},
        {"interlock list", [](auto& c) { return run(c.getInterlockProgram()); }, Json::object()},
        {"changeover add",
         [](auto& c) {
             return run(
                 c.addChangeoverProgram("c", "vote", Json::array(), "", false, Json::object()));
         },
         Json::object()},
        {"trend points", [](auto& c) { return run(c.getPointListTrend()); }, none},
        {"trend",
         [](auto& c) {
             return run(c.getTrendData(2024, 5, 1, 10, 0, 2024, 5, 1, 11, 0,
                                       parse(R"([["p005", "av"]])")));
         },
         Json::object()},
        {"daily energy",
         [](auto& c) { return run(c.getDailyEnergyData(2024, 5, 1, parse(R"(["p009"])"))); },
         Json::object()},
        {"yearly energy",
         [](auto& c) { return run(c.getYearlyEnergyData(2024, 2024, parse(R"(["p009"])"))); },
         Json::object()},
        {"op time", [](auto& c) { return run(c.getTotalOpTime(parse(R"(["p001"])"))); },
         Json::object()},
        {"errors", [](auto& c) { return run(c.getErrReportMonthlyData(2024, 1, 2024, 2)); },
         Json::object()},
        {"history (not true)", [](auto& c) { return run(c.readHistory(2024, 5, 1)); }, none},
    };
    for (const GateCase& g : functionGates) {
        const size_t from = fixture.fake.receivedFrames().size();
        EXPECT_EQ(g.op(*fixture.controller), g.refused) << g.label;
        EXPECT_TRUE(fixture.innerFramesReceived(from).empty()) << g.label;
    }
}

TEST_F(Operations, NameRuleAllowsFiftyUtf16UnitsAndRefusesFiftyOne)
{
    ASSERT_TRUE(login());
    const struct
    {
        std::string label;
        std::function<Json(KestilController&, const QString&)> op;
        Json refused;
    } cases[] = {
        {"schedule add",
         [](auto& c, auto& n) {
             return run(c.addScheduleProgram(n, parse(R"(["p001"])"), Json::object()));
         },
         Json::object()},
        {"schedule modify",
         [](auto& c, auto& n) {
             return run(
                 c.modifyScheduleProgram("prog001", n, true, parse(R"(["p001"])"), Json::object()));
         },
         false},
        {"interlock add",
         [](auto& c, auto& n) {
             return run(c.addInterlockProgram(n, "all", 5, Json::array(), Json::object()));
         },
         Json::object()},
        {"interlock modify",
         [](auto& c, auto& n) {
             return run(c.modifyInterlockProgram("ilk001", n, false, "one", 1, Json::array(),
                                                 Json::object()));
         },
         false},
        {"changeover add",
         [](auto& c, auto& n) {
             return run(
                 c.addChangeoverProgram(n, "vote", Json::array(), "", false, Json::object()));
         },
         Json::object()},
        {"changeover modify",
         [](auto& c, auto& n) {
             return run(c.modifyChangeoverProgram("cog001", n, true, "fix", Json::array(), "p001",
                                                  false, Json::object()));
         },
         false},
        {"group add",
         [](auto& c, auto& n) {
             return run(c.addGroup(n, "group_other", parse(R"(["p001"])"), "", ""));
         },
         false},
        {"group modify",
         [](auto& c, auto& n) {
             return run(c.modifyGroup("g001", n, "group_other", parse(R"(["p001"])"), "", ""));
         },
         false},
        {"account add",
         [](auto& c, auto& n) {
             return run(c.addAccount(n, "pw", "User", false, false, Json::object(), false, false,
                                     Json::array(), "EN"));
         },
         "wrong_name"},
        {"account modify",
         [](auto& c, auto& n) {
             return run(c.modifyAccount("u0002", n, std::nullopt, Json("User"),
                                        rights(false, false), false, false, Json::array(), "EN"));
         },
         "wrong_name"},
    };
    for (const auto& c : cases) {
        for (const QString& bad : {name(51), QString()}) {
            const size_t from = mark();
            EXPECT_EQ(c.op(this->c(), bad), c.refused) << c.label << " " << bad.size();
            EXPECT_TRUE(sent(from).empty()) << c.label << " " << bad.size();
        }
        const size_t from = mark();
        const Json result = c.op(this->c(), name(50));
        EXPECT_NE(result, c.refused) << c.label;
        const auto frames = sent(from);
        ASSERT_EQ(frames.size(), 1u) << c.label;
        EXPECT_NE(frames[0].dump().find(name(50).toStdString()), std::string::npos) << c.label;
    }
}

TEST_F(Operations, ProgramFramesAreExact)
{
    ASSERT_TRUE(login());
    const auto expectBool = [this](const std::string& label, const Op& op, const char* frame) {
        expectCall(label, op, true, parse(frame));
    };
    expectBool(
        "schedule modify",
        [](auto& c) {
            return run(
                c.modifyScheduleProgram("prog001", "Weekday", true, parse(R"(["p001"])"),
                                        parse(R"({"pat001": {"exec_dow": [1], "exec_cal": []}})")));
        },
        R"(["schedule", ["modify_program", {"prog001": {"name": "Weekday", "exec": true, "target": ["p001"],
                   "action": {"pat001": {"exec_dow": [1], "exec_cal": []}}}}]])");
    expectBool(
        "schedule enable", [](auto& c) { return run(c.enableScheduleProgram("prog001", false)); },
        R"(["schedule", ["enable", {"prog001": {"enable": false}}]])");
    expectBool(
        "pattern modify",
        [](auto& c) {
            return run(c.modifyActions("pat001", parse(R"({"07:00": {"stat": "on"}})")));
        },
        R"(["schedule", ["modify_pattern", {"pat001": {"name": "action", "action": {"07:00": {"stat": "on"}}}}]])");
    expectBool(
        "pattern delete", [](auto& c) { return run(c.deleteActions("pat001")); },
        R"(["schedule", ["delete_pattern", "pat001"]])");
    expectBool(
        "schedule delete", [](auto& c) { return run(c.deleteScheduleProgram("prog001")); },
        R"(["schedule", ["delete_program", "prog001"]])");
    expectBool(
        "interlock enable", [](auto& c) { return run(c.enableInterlockProgram("ilk001", true)); },
        R"(["interlock", ["enable", {"ilk001": {"enable": true}}]])");
    expectBool(
        "changeover delete", [](auto& c) { return run(c.deleteChangeoverProgram("cog001")); },
        R"(["changeover", ["delete", "cog001"]])");
    expectBool(
        "group add",
        [](auto& c) {
            return run(
                c.addGroup("Hall", "group_living", parse(R"(["p001", "p004"])"), "p005", ""));
        },
        R"(["group", ["add", {"name": "Hall", "icon": "group_living", "mp": ["p001", "p004"], "temp_targ": "p005", "value_targ": ""}]])");
    expectBool(
        "group modify",
        [](auto& c) {
            return run(
                c.modifyGroup("g001", "Living", "group_living", parse(R"(["p001"])"), "", "p006"));
        },
        R"(["group", ["modify", ["g001", {"name": "Living", "icon": "group_living", "mp": ["p001"], "temp_targ": "", "value_targ": "p006"}]]])");
    expectBool(
        "group delete", [](auto& c) { return run(c.deleteGroup("g002")); },
        R"(["group", ["delete", "g002"]])");

    // Adds are created switched off and answer the controller's payload.
    size_t from = mark();
    const Json added =
        run(c().addScheduleProgram("Night", parse(R"(["scen001"])"),
                                   parse(R"({"pat001": {"exec_dow": [0], "exec_cal": []}})")));
    EXPECT_EQ(
        sent(from)[0],
        parse(
            R"(["schedule", ["add_program", {"name": "Night", "exec": false, "target": ["scen001"],
                                      "action": {"pat001": {"exec_dow": [0], "exec_cal": []}}}]])"));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added.begin().value()["exec"], false);

    from = mark();
    const Json pattern = run(c().addActions(parse(R"({"06:30": {"exec": true}})")));
    EXPECT_EQ(
        sent(from)[0],
        parse(
            R"(["schedule", ["add_pattern", {"name": "action", "action": {"06:30": {"exec": true}}}]])"));
    EXPECT_TRUE(f.backend.schedule()["pattern"].contains(pattern.begin().key()))
        << "the first key is the new pattern id";

    const Json settings = run(c().getScheduleSettings());
    EXPECT_EQ(sent(mark() - 1)[0], parse(R"(["schedule", ["get_program"]])"));
    EXPECT_TRUE(settings["program"].is_object());
    EXPECT_TRUE(settings["pattern"].contains(pattern.begin().key()));

    // A refusal of the controller is a failure.
    f.fake.setNg("schedule", "enable");
    EXPECT_EQ(run(c().enableScheduleProgram("prog001", true)), false);
}

TEST_F(Operations, InterlockActionsConvertBothWays)
{
    ASSERT_TRUE(login());
    // The fixture's program holds [[null, ...], ["p004", ...], ["scen002", ...]].
    f.backend.interlock()["program"]["ilk002"] =
        parse(R"({"name": "dup", "exec": true, "exec_condition": "one",
        "duration": 1, "condition": [], "action": [["p001", {"stat": "on"}], ["p004", {"stat": "on"}], ["p001", {"stat": "off"}]]})");
    const Json list = run(c().getInterlockProgram());
    EXPECT_EQ(sent(mark() - 1)[0], parse(R"(["interlock", ["get_program"]])"));
    EXPECT_EQ(list["program"]["ilk001"]["action"],
              parse(R"({"p004": {"stat": "on"}, "scen002": {"exec": true}})"));
    EXPECT_EQ(list["program"]["ilk002"]["action"],
              parse(R"({"p001": {"stat": "off"}, "p004": {"stat": "on"}})"));
    EXPECT_EQ(list["program"]["ilk001"]["condition"],
              f.backend.interlock()["program"]["ilk001"]["condition"]);

    const Json actions = parse(R"({"p004": {"stat": "on"}, "scen002": {"exec": true}})");
    const Json conditions =
        parse(R"([{"mp": "p007", "type": "stat", "condition": "=", "value": {"fix": "on"}}])");
    size_t from = mark();
    const Json added = run(c().addInterlockProgram("Door", "all", 5, conditions, actions));
    EXPECT_EQ(
        sent(from)[0],
        parse(
            R"(["interlock", ["add_program", {"name": "Door", "exec": false, "exec_condition": "all",
        "duration": 5, "condition": [{"mp": "p007", "type": "stat", "condition": "=", "value": {"fix": "on"}}],
        "action": [["p004", {"stat": "on"}], ["scen002", {"exec": true}]]}]])"));
    EXPECT_FALSE(added.empty());

    expectCall(
        "interlock modify",
        [&](auto& c) {
            return run(
                c.modifyInterlockProgram("ilk001", "Door", true, "2", 3, Json::array(), actions));
        },
        true,
        parse(
            R"(["interlock", ["modify_program", {"ilk001": {"name": "Door", "exec": true, "exec_condition": "2",
                   "duration": 3, "condition": [], "action": [["p004", {"stat": "on"}], ["scen002", {"exec": true}]]}}]])"));

    // Refused: not read, never an empty list (only the reply timeout is an error).
    f.fake.setNg("interlock", "get_program");
    EXPECT_EQ(run(c().getInterlockProgram()), "not read");
}

TEST_F(Operations, ChangeoverSendsItsFixedValuesOnEveryChange)
{
    ASSERT_TRUE(login());
    ASSERT_EQ(f.backend.changeover()["cog001"]["guard_timer"], 30);
    expectCall(
        "changeover modify",
        [](auto& c) {
            return run(c.modifyChangeoverProgram("cog001", "House", true, "vote",
                                                 parse(R"(["p001", "p013"])"), "", true,
                                                 parse(R"({"p001": 2, "p013": 1})")));
        },
        true,
        parse(
            R"(["changeover", ["modify", {"cog001": {"enable": true, "name": "House", "guard_timer": 15,
                   "points": ["p001", "p013"], "mode": "vote", "target": "", "heat_override": true, "diff": 0.75,
                   "hodiff": 2, "weight": {"p001": 2, "p013": 1}}}]])"));
    EXPECT_EQ(f.backend.changeover()["cog001"]["guard_timer"], 15);

    const size_t from = mark();
    const Json added = run(c().addChangeoverProgram("Fixed", "fix", parse(R"(["p001"])"), "p001",
                                                    false, Json::object()));
    EXPECT_EQ(sent(from)[0],
              parse(R"(["changeover", ["add", {"enable": false, "name": "Fixed", "guard_timer": 15,
        "points": ["p001"], "mode": "fix", "target": "p001", "heat_override": false, "diff": 0.75, "hodiff": 2,
        "weight": {}}]])"));
    ASSERT_EQ(added.size(), 1u);

    const Json groups = run(c().getChangeoverPrograms());
    EXPECT_EQ(sent(mark() - 1)[0], parse(R"(["changeover", ["get_groups"]])"));
    EXPECT_EQ(groups, f.backend.changeover());
    expectCall(
        "changeover enable",
        [](auto& c) { return run(c.enableChangeoverProgram("cog001", false)); }, true,
        parse(R"(["changeover", ["enable", {"cog001": {"enable": false}}]])"));
}

TEST_F(Operations, ReportFramesAndShapes)
{
    ASSERT_TRUE(login());
    f.backend.data()["replies"] = parse(R"({
        "get_trend": {"data": {"p005": {"av": [["202405011005", 21.5], ["202405011100", 99]]}}},
        "daily_meter": {"data": {"p009": {"20240210": 5.5}}}
    })");

    size_t from = mark();
    const Json trend =
        run(c().getTrendData(2024, 5, 1, 10, 0, 2024, 5, 1, 11, 0, parse(R"([["p005", "av"]])")));
    EXPECT_EQ(sent(from)[0],
              parse(R"(["data", ["get_trend", {"fy": 2024, "fm": 5, "fd": 1, "fh": 10, "fmin": 0,
        "ty": 2024, "tm": 5, "td": 1, "th": 11, "tmin": 0, "points": [["p005", "av"]]}]])"));
    const Json& cells = trend["p005"]["av"];
    ASSERT_EQ(cells.size(), 12u);
    EXPECT_EQ(cells[0], parse(R"(["202405011000", null])"));
    EXPECT_EQ(cells[1], parse(R"(["202405011005", 21.5])"));
    EXPECT_EQ(cells[11], parse(R"(["202405011055", null])")) << "the 11:00 row is ignored";

    from = mark();
    const Json monthly =
        run(c().getMonthlyEnergyData(2024, 2, 2024, 3, parse(R"(["p009", "p018"])")));
    EXPECT_EQ(
        sent(from)[0],
        parse(
            R"(["data", ["daily_meter", {"fy": 2024, "fm": 2, "fd": 1, "ty": 2024, "tm": 3, "td": 1,
        "points": ["p009", "p018"]}]])"));
    EXPECT_EQ(monthly["p009"].size(), 29u);
    EXPECT_EQ(monthly["p009"]["20240210"], 5.5);
    EXPECT_EQ(monthly["p018"].size(), 29u);
    EXPECT_EQ(monthly["p018"]["20240229"], 0);

    f.backend.data().erase("replies");
    from = mark();
    const Json yearly = run(c().getYearlyEnergyData(2023, 2023, parse(R"(["p009"])")));
    EXPECT_EQ(
        sent(from)[0],
        parse(R"(["data", ["monthly_meter", {"fy": 2023, "fm": 1, "fd": 1, "ty": 2023, "tm": 12,
        "td": 31, "points": ["p009"]}]])"));
    EXPECT_EQ(yearly["p009"].size(), 12u);

    const Json daily = run(c().getDailyEnergyData(2024, 5, 1, parse(R"(["p009"])")));
    EXPECT_EQ(
        sent(mark() - 1)[0],
        parse(
            R"(["data", ["hourly_meter", {"year": 2024, "month": 5, "day": 1, "points": ["p009"]}]])"));
    EXPECT_EQ(daily["p009"].size(), 24u);

    // The op-time and error maps are the reply's "data" unchanged.
    const struct
    {
        std::string label;
        Op op;
        const char* frame;
    } maps[] = {
        {"total", [](auto& c) { return run(c.getTotalOpTime(parse(R"(["p001"])"))); },
         R"(["data", ["total_op_time", {"points": ["p001"]}]])"},
        {"daily op",
         [](auto& c) { return run(c.getDailyOpReportData(2024, 5, 1, parse(R"(["p001"])"))); },
         R"(["data", ["hourly_op_time", {"year": 2024, "month": 5, "day": 1, "points": ["p001"]}]])"},
        {"monthly op",
         [](auto& c) {
             return run(c.getMonthlyOpReportData(2024, 5, 2024, 6, parse(R"(["p001"])")));
         },
         R"(["data", ["daily_op_time", {"fy": 2024, "fm": 5, "fd": 1, "ty": 2024, "tm": 6, "td": 1, "points": ["p001"]}]])"},
        {"yearly op",
         [](auto& c) { return run(c.getYearlyOpReportData(2024, 2024, parse(R"(["p001"])"))); },
         R"(["data", ["monthly_op_time", {"fy": 2024, "fm": 1, "fd": 1, "ty": 2024, "tm": 12, "td": 31, "points": ["p001"]}]])"},
        {"daily errors", [](auto& c) { return run(c.getErrReportDailyData(2024, 5, 1)); },
         R"(["data", ["daily_error_info", {"year": 2024, "month": 5, "day": 1}]])"},
        {"monthly errors", [](auto& c) { return run(c.getErrReportMonthlyData(2024, 5, 2024, 6)); },
         R"(["data", ["monthly_error_info", {"fy": 2024, "fm": 5, "fd": 1, "ty": 2024, "tm": 6, "td": 1}]])"},
    };
    for (const auto& m : maps) {
        from = mark();
        const Json result = m.op(c());
        ASSERT_EQ(sent(from).size(), 1u) << m.label;
        EXPECT_EQ(sent(from)[0], parse(m.frame)) << m.label;
        EXPECT_TRUE(result.is_object() && !result.empty()) << m.label;
    }
    EXPECT_EQ(run(c().getErrReportDailyData(2024, 5, 1)), f.backend.data()["error_info"]);

    EXPECT_EQ(run(c().getPointListTrend()), f.backend.data()["trend_point_list"]);
    EXPECT_EQ(sent(mark() - 1)[0], parse(R"(["data", ["trend_point_list"]])"));
    const Json history = run(c().readHistory(2024, 6, 2));
    EXPECT_EQ(sent(mark() - 1)[0],
              parse(R"(["data", ["get_history", {"year": 2024, "month": 6, "day": 2}]])"));
    // The fixture's day, every entry dated on the asked day.
    const Json& day = f.backend.data()["history"];
    ASSERT_EQ(history.size(), day.size());
    ASSERT_GE(history.size(), 3u);
    for (size_t i = 0; i < history.size(); ++i) {
        EXPECT_EQ(history[i][0], "20240602" + day[i][0].get<std::string>().substr(8)) << i;
        EXPECT_EQ(history[i][1], day[i][1]) << i;
    }

    // Answered without data: no data, never a day of zeros.
    f.fake.setReply("data", parse(R"(["data", ["hourly_meter", {}]])"));
    EXPECT_EQ(run(c().getDailyEnergyData(2024, 5, 1, parse(R"(["p009"])"))), Json::object());
    // A refusal is not read, never read as no data (nor as a day of zeros).
    f.fake.clearReplyRules();
    f.fake.setNg("data");
    EXPECT_EQ(run(c().getMonthlyEnergyData(2024, 2, 2024, 3, parse(R"(["p009"])"))), "not read");
    EXPECT_EQ(
        run(c().getTrendData(2024, 5, 1, 10, 0, 2024, 5, 1, 11, 0, parse(R"([["p005", "av"]])"))),
        "not read");
    EXPECT_EQ(run(c().getTotalOpTime(parse(R"(["p001"])"))), "not read");
    EXPECT_EQ(run(c().getDailyEnergyData(2024, 5, 1, parse(R"(["p009"])"))), "not read");
    EXPECT_EQ(run(c().getErrReportDailyData(2024, 5, 1)), "not read");
    EXPECT_EQ(run(c().readHistory(2024, 5, 1)), "not read");
}

// Not sent is nothing read: no day of zeros, as no month or year either; without the function
// there is no data.
TEST_F(Operations, DailyEnergyWithoutLoginIsNotReadAndWithoutTheFunctionIsEmpty)
{
    KestilController& controller = f.makeController(f.record());
    controller.api()->setAccountInfo(
        parse(R"({"class": "Admin", "functions": {"energy_graph": true}})"));
    EXPECT_EQ(run(controller.getDailyEnergyData(2024, 5, 1, parse(R"(["p009", "p018"])"))),
              "not read");
    EXPECT_EQ(run(controller.getYearlyEnergyData(2024, 2024, parse(R"(["p009"])"))), "not read");
    controller.api()->setAccountInfo(parse(R"({"class": "Admin", "functions": {}})"));
    EXPECT_EQ(run(controller.getDailyEnergyData(2024, 5, 1, parse(R"(["p009"])"))), Json::object());
    EXPECT_TRUE(f.fake.receivedFrames().empty());
}

TEST_F(Operations, DataRepliesInReverseOrderEachReachTheirOwnRequest)
{
    ASSERT_TRUE(login());
    const Json opTime = run(c().getTotalOpTime(parse(R"(["p001"])")));
    const Json errors = run(c().getErrReportDailyData(2024, 5, 1));
    ASSERT_NE(opTime, Json::object());
    ASSERT_NE(opTime, errors);
    PrintCapture prints;
    f.fake.reverseNextReplies("data", 2);
    // Both requests are out before either reply arrives.
    auto first = c().getTotalOpTime(parse(R"(["p001"])"));
    auto second = c().getErrReportDailyData(2024, 5, 1);
    EXPECT_EQ(run(std::move(first)), opTime);
    EXPECT_EQ(run(std::move(second)), errors);
    EXPECT_FALSE(prints.contains(QStringLiteral("Return command mismatch")));
}

TEST_F(Operations, AccountsSendTheirFramesAndAnswerResultTexts)
{
    ASSERT_TRUE(login());
    const Json list = run(c().getAccountList());
    EXPECT_EQ(sent(mark() - 1)[0], parse(R"(["get_account_list"])"));
    EXPECT_EQ(list["user1"]["id"], "u0002");

    expectCall(
        "add",
        [](auto& c) {
            return run(c.addAccount("guest", "pw1", "User", true, false, parse(R"({"p001": true})"),
                                    true, false, parse(R"(["g@example.org"])"), "EN"));
        },
        "OK", parse(R"(["add_account", {"name": "guest", "passwd": "pw1", "class": "User",
                   "auth": {"user_reg": true, "sp_proh": true, "mode_proh": false, "points": {"p001": true}},
                   "notify": true, "mail_alert": false, "lang": "EN", "mail_addr": ["g@example.org"]}])"));
    // The controller's own texts reach the caller unchanged.
    EXPECT_EQ(run(c().addAccount("user1", "pw", "User", false, false, Json::object(), false, false,
                                 Json::array(), "EN")),
              "same_acname_exist");

    // Built on the account as held: what the change does not set goes back, but a held
    // password and the right to manage accounts.
    expectCall(
        "modify without password",
        [](auto& c) {
            const Json held = parse(R"({"id": "u0002", "name": "user1", "passwd": "held-hash",
                "class": "User", "auth": {"user_reg": false, "sp_proh": true, "zone": "west"},
                "lang": "EN", "note": "made elsewhere"})");
            return run(c.modifyAccount("u0002", "user1", std::nullopt, Json("User"),
                                       rights(false, true), false, true, Json::array(), "JP",
                                       held));
        },
        "OK", parse(R"(["modify_account", {"id": "u0002", "name": "user1", "class": "User",
                   "auth": {"sp_proh": false, "mode_proh": true, "points": {}, "zone": "west"},
                   "notify": false, "mail_alert": true, "mail_addr": [], "lang": "JP",
                   "note": "made elsewhere"}])"));
    EXPECT_EQ(f.backend.accounts()["user1"]["passwd"], "kestil-user");
    expectCall(
        "modify with an empty password",
        [](auto& c) {
            return run(c.modifyAccount("u0002", "user1", QString(""), Json("User"),
                                       rights(false, true), false, true, Json::array(), "JP"));
        },
        "OK",
        parse(R"(["modify_account", {"id": "u0002", "name": "user1", "passwd": "", "class": "User",
                   "auth": {"sp_proh": false, "mode_proh": true, "points": {}}, "notify": false, "mail_alert": true,
                   "mail_addr": [], "lang": "JP"}])"));

    expectCall(
        "delete", [](auto& c) { return run(c.deleteAccount("guest")); }, "OK",
        parse(R"(["delete_account", {"name": "guest"}])"));
    f.fake.setNg("delete_account");
    EXPECT_EQ(run(c().deleteAccount("user1")), "fail");
}

TEST_F(Operations, AccountManagementFollowsUserReg)
{
    // An Admin whose rights hold "user_reg" false lists accounts but may not change them.
    f.backend.accounts()["admin"]["record"]["auth"]["user_reg"] = false;
    ASSERT_TRUE(login());
    EXPECT_FALSE(run(c().getAccountList()).empty());
    for (const Op& op :
         std::vector<Op>{[](auto& c) {
                             return run(c.addAccount("x", "p", "User", false, false, Json::object(),
                                                     false, false, Json::array(), "EN"));
                         },
                         [](auto& c) {
                             return run(c.modifyAccount("u0002", "x", std::nullopt, Json("User"),
                                                        rights(false, false), false, false,
                                                        Json::array(), "EN"));
                         },
                         [](auto& c) { return run(c.deleteAccount("user1")); }})
        expectCall("user_reg false", op, "no_auth", Json());

    // Without the key it may.
    ControllerFixture fixture;
    ASSERT_TRUE(fixture.start());
    fixture.backend.accounts()["admin"]["record"]["auth"].erase("user_reg");
    ASSERT_EQ(fixture.login(), true);
    EXPECT_EQ(run(fixture.controller->addAccount("x", "p", "User", false, false, Json::object(),
                                                 false, false, Json::array(), "EN")),
              "OK");
}

TEST_F(Operations, PasswordChangeIsOwnOnlyAndKeepsReconnectionWorking)
{
    ASSERT_TRUE(login());
    // The password page changes the login's own password; the account editor sends a password
    // for any account, and one for the login's own account is kept the same way.
    const auto edit = [](const char* id, const char* name, std::optional<QString> passwd) {
        return Op([=](KestilController& c) {
            return run(c.modifyAccount(id, name, passwd, std::nullopt, rights(false, false), false,
                                       false, Json::array(), "EN"));
        });
    };
    using Login = std::pair<QString, QString>;
    struct Case
    {
        const char* label;
        Op op;
        const char* refused; // command the controller answers "NG", or nothing
        Json result;
        std::optional<Login> kept;
    };
    const Case cases[] = {
        {"page, another user", [](auto& c) { return run(c.changePassword("user1", "x")); }, nullptr,
         "no_auth", std::nullopt},
        {"editor, another account", edit("u0002", "user1", "User1-secret-2"), nullptr, "OK",
         std::nullopt},
        {"editor, own account without a password", edit("u0001", "admin", std::nullopt), nullptr,
         "OK", std::nullopt},
        {"page, own", [](auto& c) { return run(c.changePassword("admin", "new-secret")); }, nullptr,
         "OK", Login("admin", "new-secret")},
        {"page, own, refused", [](auto& c) { return run(c.changePassword("admin", "other")); },
         "change_passwd", "fail", std::nullopt},
        {"editor, own account", edit("u0001", "admin", "newer-secret"), nullptr, "OK",
         Login("admin", "newer-secret")},
        {"editor, own account, refused", edit("u0001", "admin", "other"), "modify_account", "fail",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const size_t saved = f.host.savedLogins.size();
        if (c.refused)
            f.fake.setNg(c.refused);
        EXPECT_EQ(c.op(this->c()), c.result);
        if (c.refused)
            f.fake.clearReplyRules();
        if (!c.kept) {
            EXPECT_EQ(f.host.savedLogins.size(), saved);
            continue;
        }
        ASSERT_EQ(f.host.savedLogins.size(), saved + 1);
        EXPECT_EQ(f.host.savedLogins.back(), *c.kept);

        // The link drops; the automatic reconnection logs in with the new password.
        const size_t from = mark();
        f.fake.closeAllConnections();
        ASSERT_TRUE(
            waitUntil([&] { return f.controller->loginStatus() == QLatin1String("waiting"); }, 3s));
        ASSERT_TRUE(
            waitUntil([&] { return f.controller->loginStatus() == QLatin1String("login"); }, 5s));
        bool loggedInAgain = false;
        for (const Json& inner : sent(from))
            loggedInAgain = loggedInAgain || inner[0] == "mplist";
        EXPECT_TRUE(loggedInAgain);
    }
}

TEST_F(Operations, FirmwareCheckTellsAvailableLatestAndFail)
{
    KestilController& idle = f.makeController(f.record());
    EXPECT_EQ(run(idle.checkUpdate()), "fail");
    EXPECT_EQ(run(idle.isLatest()), true);
    EXPECT_EQ(run(idle.update()), false);

    ASSERT_TRUE(login());
    f.backend.setUpdateAvailable(true);
    expectCall(
        "available", [](auto& c) { return run(c.checkUpdate()); }, "available",
        parse(R"(["check_update"])"));
    EXPECT_EQ(run(c().isLatest()), false);
    f.backend.setUpdateAvailable(false);
    EXPECT_EQ(run(c().checkUpdate()), "latest");
    EXPECT_EQ(run(c().isLatest()), true);
    expectCall(
        "update", [](auto& c) { return run(c.update()); }, true, parse(R"(["update"])"));
}

TEST_F(Operations, ControllerFilesAndIrPoints)
{
    ASSERT_TRUE(login());
    expectCall(
        "read", [](auto& c) { return run(c.readJsonFile("applink.json")); }, false,
        parse(R"(["read_json", {"name": "applink.json"}])"));
    EXPECT_EQ(run(c().readJsonFile("never-saved.json")), Json());
    EXPECT_EQ(run(c().files().saveJsonFile("x.json", parse(R"({"a": [1]})"))), true);
    EXPECT_EQ(sent(mark() - 1)[0],
              parse(R"(["save_json", {"name": "x.json", "data": {"a": [1]}}])"));
    EXPECT_EQ(run(c().readJsonFile("x.json")), parse(R"({"a": [1]})"));

    // The editor's whole record; the held p014 has no "cookie" or "code".
    auto tvRecord = [](const char* name) {
        Json r = parse(R"({"type": "Ir", "name": "", "icon": "TV.png", "usage": "tv",
                           "mac": "02:00:00:00:10:01", "did": "ir-0001", "cookie": "c",
                           "code": "1001", "brand": {"brand": "Generic", "code": 1},
                           "ir_com": {}, "btn_assign": {"power": "pw"}})");
        r["name"] = name;
        return r;
    };
    expectCall(
        "ir modify", [&](auto& c) { return run(c.modifyIrPoint("p014", tvRecord("TV 2"))); }, true,
        Json::array({"modify_ir_point", {{"p014", tvRecord("TV 2")}}}));
    EXPECT_EQ((*c().pointData("p014"))["name"], "TV 2");
    EXPECT_FALSE(c().pointData("p014")->contains("cookie"))
        << "keys the record lacks are not added";
    // A loose record is refused by the controller and changes nothing.
    expectCall(
        "ir modify loose",
        [](auto& c) {
            return run(c.modifyIrPoint("p014", parse(R"({"name": "TV 4", "new_key": 1})")));
        },
        false, parse(R"(["modify_ir_point", {"p014": {"name": "TV 4", "new_key": 1}}])"));
    EXPECT_EQ((*c().pointData("p014"))["name"], "TV 2");

    // A point the controller has but this login does not hold: accepted, nothing changes here.
    f.backend.points()["p777"] = parse(R"({"type": "Ir", "name": "Later"})");
    EXPECT_EQ(run(c().modifyIrPoint("p777", tvRecord("L2"))), true);
    EXPECT_TRUE(c().pointData("p777")->empty());
    f.fake.setNg("modify_ir_point");
    EXPECT_EQ(run(c().modifyIrPoint("p014", tvRecord("TV 3"))), false);
    EXPECT_EQ((*c().pointData("p014"))["name"], "TV 2");

    // A new IR point joins the point list.
    const Json ir = parse(
        R"({"type": "Ir", "name": "Fan", "icon": "Fan1.png", "usage": "ac", "mac": "02:00:00:00:10:02",
            "did": "ir-2", "cookie": "c", "code": "x", "brand": {"brand": "B", "code": 2},
            "ir_com": {"mode": ["VENT"]}, "btn_assign": {"p_on": "ON", "p_off": "OFF"}})");
    size_t from = mark();
    const Json added = run(c().addIrPoint(ir));
    EXPECT_EQ(sent(from)[0], Json::array({"add_ir_point", ir}));
    ASSERT_EQ(added.size(), 1u);
    const QString newId = QString::fromStdString(added.begin().key());
    EXPECT_TRUE(c().pointIdList().contains(newId));
    EXPECT_EQ((*c().pointData(newId))["name"], "Fan");
}

// The rooms are numbered in the file's order and keep their ids across reads by their names;
// each change reads the file first and writes it whole, as read but where it changed it.
TEST_F(Operations, RoomsKeepTheirIdsAcrossLoadsAndAreSavedWhole)
{
    ASSERT_TRUE(login());
    const QString file = RoomOperations::iaqFileName();
    // Living (five points) and Bed (three, and one this login does not hold), in file order.
    size_t from = mark();
    EXPECT_EQ(run(c().loadRoomIaqData()), parse(R"(["iaq1", "iaq2"])"));
    EXPECT_EQ(sent(from)[0], parse(R"(["read_json", {"name": "iaq_monitoring_settings.json"}])"));
    EXPECT_EQ(*c().roomIaqData("iaq1"), parse(R"({"name": "Living", "data": {"p006": [1000, 1500],
        "p005": [26, 28], "p036": [40, 60], "p037": [35, 75], "p001": [20, 26]}})"));
    EXPECT_EQ(*c().roomIaqData("iaq2"), parse(R"({"name": "Bed", "data": {"p013": [20, 26],
        "p038": [40, 60], "p039": [35, 75]}})"));
    EXPECT_EQ(c().roomIaqData("iaq3"), nullptr);

    // Read first, then written whole: the rooms not changed as read (Bed's point this login
    // does not hold included), the new one with its points' usage.
    from = mark();
    EXPECT_EQ(run(c().addRoomIaq("Office", parse(R"({"p009": [1, 2], "p999": [3, 4]})"))), "iaq3");
    ASSERT_EQ(sent(from).size(), 2u);
    EXPECT_EQ(sent(from)[0], parse(R"(["read_json", {"name": "iaq_monitoring_settings.json"}])"));
    EXPECT_EQ(sent(from)[1],
              parse(R"(["save_json", {"name": "iaq_monitoring_settings.json", "data": {
        "Living": [{"id": "p006", "type": "co2", "threshold_yellow": 1000, "threshold_red": 1500},
                   {"id": "p005", "type": "temp", "threshold_yellow": 26, "threshold_red": 28},
                   {"id": "p036", "type": "humi", "threshold_yellow": 40, "threshold_red": 60},
                   {"id": "p037", "type": "pm25", "threshold_yellow": 35, "threshold_red": 75},
                   {"id": "p001", "type": null, "threshold_yellow": 20, "threshold_red": 26}],
        "Bed": [{"id": "p013", "type": null, "threshold_yellow": 20, "threshold_red": 26},
                {"id": "p038", "type": "humi", "threshold_yellow": 40, "threshold_red": 60},
                {"id": "p039", "type": "pm25", "threshold_yellow": 35, "threshold_red": 75},
                {"id": "p999", "type": "co2", "threshold_yellow": 1000, "threshold_red": 1500}],
        "Office": [{"id": "p009", "type": "emeter", "threshold_yellow": 1, "threshold_red": 2},
                   {"id": "p999", "type": null, "threshold_yellow": 3, "threshold_red": 4}]}}])"));

    // Duplicate names: refused without sending, reported as such.
    expectCall(
        "duplicate add", [](auto& c) { return run(c.addRoomIaq("Living", Json::object())); },
        Json{{"error", "same_name"}}, Json());
    expectCall(
        "rename onto another",
        [](auto& c) { return run(c.modifyRoomIaq("iaq1", "Bed", Json::object())); },
        Json{{"error", "same_name"}}, Json());
    expectCall(
        "unknown id", [](auto& c) { return run(c.deleteRoomIaq("iaq9")); },
        Json{{"error", "no_room"}}, Json());

    // Keeping its own name is fine; the held record changes in place.
    const std::shared_ptr<Json> living = c().roomIaqData("iaq1");
    EXPECT_EQ(run(c().modifyRoomIaq("iaq1", "Living", parse(R"({"p006": [900, 1400]})"))), true);
    EXPECT_EQ((*living)["data"], parse(R"({"p006": [900, 1400]})"));

    EXPECT_EQ(run(c().deleteRoomIaq("iaq2")), true);
    EXPECT_EQ(
        f.backend.files()[file.toStdString()],
        parse(
            R"({"Living": [{"id": "p006", "type": "co2", "threshold_yellow": 900, "threshold_red": 1400}],
                        "Office": [{"id": "p009", "type": "emeter", "threshold_yellow": 1, "threshold_red": 2},
                                   {"id": "p999", "type": null, "threshold_yellow": 3, "threshold_red": 4}]})"));
    // A new load keeps each room's id (a page holding iaq3 still shows Office), shows no point
    // this login does not hold, and never gives an id again.
    EXPECT_EQ(run(c().loadRoomIaqData()), parse(R"(["iaq1", "iaq3"])"));
    EXPECT_EQ(c().roomIaqData("iaq2"), nullptr);
    EXPECT_EQ((*c().roomIaqData("iaq3"))["name"], "Office");
    EXPECT_EQ((*c().roomIaqData("iaq3"))["data"], parse(R"({"p009": [1, 2]})"));
    EXPECT_EQ(run(c().addRoomIaq("Bed", Json::object())), "iaq4");
}

TEST_F(Operations, AFailedSaveUndoesTheChangeAndIsReportedApart)
{
    ASSERT_TRUE(login());
    ASSERT_EQ(run(c().loadRoomIaqData()), parse(R"(["iaq1", "iaq2"])"));
    const Json before = f.backend.files()[RoomOperations::iaqFileName().toStdString()];
    f.fake.setNg("save_json");

    EXPECT_EQ(run(c().addRoomIaq("Garage", Json::object())), (Json{{"error", "save_fail"}}));
    EXPECT_EQ(c().roomIaqList(), (QStringList{QStringLiteral("iaq1"), QStringLiteral("iaq2")}));

    const Json living = *c().roomIaqData("iaq1");
    EXPECT_EQ(run(c().modifyRoomIaq("iaq1", "Lounge", Json::object())),
              (Json{{"error", "save_fail"}}));
    EXPECT_EQ(*c().roomIaqData("iaq1"), living);

    EXPECT_EQ(run(c().deleteRoomIaq("iaq1")), (Json{{"error", "save_fail"}}));
    EXPECT_EQ(c().roomIaqList(), (QStringList{QStringLiteral("iaq1"), QStringLiteral("iaq2")}));
    EXPECT_EQ(f.backend.files()[RoomOperations::iaqFileName().toStdString()], before);

    // A save with no reply ends in the timeout error, and the change is undone as well. The
    // read before it is answered well within the timeout.
    f.fake.clearReplyRules();
    f.fake.withholdReplies("save_json");
    kestilConfig().replyTimeout = 300ms;
    EXPECT_EQ(runTask(outcome(c().deleteRoomIaq("iaq2")), 5s),
              std::optional<std::string>("timeout"));
    EXPECT_EQ(c().roomIaqList(), (QStringList{QStringLiteral("iaq1"), QStringLiteral("iaq2")}));
}

TEST_F(Operations, RoomChangesWaitForASuccessfulLoad)
{
    ASSERT_TRUE(login());
    // Before any load, a change could replace the controller's rooms with a partial list.
    expectCall(
        "add before load", [](auto& c) { return run(c.addRoomIaq("Hall", Json::object())); },
        Json{{"error", "load_fail"}}, Json());
    expectCall(
        "rename before load",
        [](auto& c) { return run(c.modifyRoomIaq("iaq1", "Hall", Json::object())); },
        Json{{"error", "load_fail"}}, Json());
    expectCall(
        "delete before load", [](auto& c) { return run(c.deleteRoomIaq("iaq1")); },
        Json{{"error", "load_fail"}}, Json());

    f.fake.setNg("read_json");
    EXPECT_EQ(run(c().loadRoomIaqData()), Json::array());
    expectCall(
        "add after a failed load",
        [](auto& c) { return run(c.addRoomIaq("Hall", Json::object())); },
        Json{{"error", "load_fail"}}, Json());

    // No file yet is a successful load of no rooms.
    f.fake.clearReplyRules();
    f.backend.files().erase(RoomOperations::iaqFileName().toStdString());
    EXPECT_EQ(run(c().loadRoomIaqData()), Json::array());
    EXPECT_EQ(run(c().addRoomIaq("Hall", parse(R"({"p006": [800, 1200]})"))), "iaq1");
    EXPECT_EQ(
        f.backend.files()[RoomOperations::iaqFileName().toStdString()],
        parse(
            R"({"Hall": [{"id": "p006", "type": "co2", "threshold_yellow": 800, "threshold_red": 1200}]})"));
}

// The rooms are taken only from an answer in the rooms file's shape; any other answer, and a
// refusal, counts as not read: the rooms on show stay, said to be unread, no change is saved
// (nothing could be built on rooms not read) and the rooms are read again at the next login. A
// file never saved, or saved without rooms, is no rooms yet. A change writes back what it did
// not change as read, a room of another type too.
TEST_F(Operations, RoomsAreTakenOnlyFromTheRoomsFilesShape)
{
    ASSERT_TRUE(login());
    const std::string file = RoomOperations::iaqFileName().toStdString();
    const Json rooms = f.backend.files()[file];
    const Json blaster = f.backend.files()["irblaster.json"];
    const auto answer = [](Json data) { return Json::array({"read_json", {{"data", data}}}); };
    struct Case
    {
        const char* name;
        Json reply;
        // Taken as the rooms: their names; else not read.
        std::optional<QStringList> names;
    };
    const QStringList both{QStringLiteral("Living"), QStringLiteral("Bed")};
    const std::vector<Case> cases{
        {"the rooms file", answer(rooms), both},
        {"a file never saved", Json::array({"read_json"}), QStringList()},
        {"no data", Json::array({"read_json", Json::object()}), QStringList()},
        {"no rooms", answer(Json::object()), QStringList()},
        {"a room without points", answer(parse(R"({"Hall": []})")),
         QStringList{QStringLiteral("Hall")}},
        {"the blaster file", answer(blaster), std::nullopt},
        {"a list", answer(Json::array({rooms["Living"]})), std::nullopt},
        {"a number", answer(3), std::nullopt},
        {"a text", answer("Living"), std::nullopt},
        // A member of another type reads as absent: a room without points.
        {"a room of another type", answer(parse(R"({"Living": [], "Bed": {"id": "p006"}})")), both},
        {"no room's list", answer(parse(R"({"Living": {"id": "p006"}})")), std::nullopt},
        {"an answer that is no map", Json::array({"read_json", Json::array({"Living"})}),
         std::nullopt},
        {"refused", parse(R"(["read_json", {"result": "NG"}])"), std::nullopt},
    };
    const auto names = [&] {
        QStringList held;
        for (const QString& id : c().roomIaqList())
            held << json::text(*c().roomIaqData(id), "name");
        return held;
    };
    using Read = RoomOperations::RoomsRead;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.fake.clearReplyRules();
        f.backend.files()[file] = rooms;
        ASSERT_EQ(run(this->c().loadRoomIaqData()).size(), 2u);
        const QStringList ids = this->c().roomIaqList();
        f.fake.setReply("read_json", c.reply);
        // Every read tells the pages what the rooms are now.
        QSignalSpy shown(&this->c(), &KestilController::roomsChanged);
        run(this->c().loadRoomIaqData());
        EXPECT_EQ(shown.size(), 1);
        EXPECT_EQ(this->c().roomsRead(), c.names ? Read::Read : Read::NotRead);
        if (c.names) {
            EXPECT_EQ(names(), *c.names);
            // Built on the file as read before the write: the same answer again, written back
            // as it came with the new room after it.
            const Json added = run(this->c().addRoomIaq("Attic", Json::object()));
            EXPECT_TRUE(added.is_string() && !ids.contains(QString::fromStdString(added))) << added;
            const Json data = c.reply.size() > 1 ? json::field(c.reply[1], "data") : Json();
            Json written = data.is_object() ? data : Json::object();
            written["Attic"] = Json::array();
            EXPECT_EQ(f.backend.files()[file], written);
            continue;
        }
        // The rooms on show stay as they were, under the same ids.
        EXPECT_EQ(this->c().roomIaqList(), ids);
        EXPECT_EQ(names(), both);
        f.fake.clearReplyRules();
        expectCall(
            "a new room", [](auto& k) { return run(k.addRoomIaq("Attic", Json::object())); },
            Json{{"error", "load_fail"}}, Json());
        EXPECT_EQ(f.backend.files()[file], rooms);
        // Read again at the next login, whose answer has the shape.
        QSignalSpy readAgain(&this->c(), &KestilController::roomsChanged);
        f.fake.closeAllConnections();
        ASSERT_TRUE(waitUntil([&] { return this->c().loginStatus() != QLatin1String("login"); }));
        ASSERT_TRUE(waitUntil([&] { return readAgain.size() == 1; }));
        EXPECT_EQ(this->c().roomIaqList(), ids);
        EXPECT_EQ(this->c().roomsRead(), Read::Read);
    }
}

// The blasters are taken only from an answer in the blaster file's shape: another file's answer
// is no "no blaster registered", but not read. A file never saved, or saved empty, holds none.
TEST_F(Operations, TheBlastersAreTakenOnlyFromTheBlasterFilesShape)
{
    ASSERT_TRUE(login());
    const Json blaster = f.backend.files()["irblaster.json"];
    const Json rooms = f.backend.files()[RoomOperations::iaqFileName().toStdString()];
    const auto answer = [](Json data) { return Json::array({"read_json", {{"data", data}}}); };
    const Json notRead = "not read";
    const Json odd = parse(R"({"02:00:00:00:10:09": {"mac": "02:00:00:00:10:09"}, "z": 1})");
    struct Case
    {
        const char* name;
        Json reply;
        Json read;
    };
    const std::vector<Case> cases{
        {"the blaster file", answer(blaster), blaster},
        {"a file never saved", Json::array({"read_json"}), Json::object()},
        {"no data", Json::array({"read_json", Json::object()}), Json::object()},
        {"no blasters", answer(Json::object()), Json::object()},
        // Kept whole: the page judges each blaster on its own.
        {"a member of another type beside a blaster", answer(odd), odd},
        {"the rooms file", answer(rooms), notRead},
        {"a room without points", answer(parse(R"({"Hall": []})")), notRead},
        {"a list", answer(Json::array({blaster})), notRead},
        {"a number", answer(3), notRead},
        {"a text", answer("02:00:00:00:10:01"), notRead},
        {"an answer that is no map", Json::array({"read_json", Json::array({blaster})}), notRead},
        {"refused", parse(R"(["read_json", {"result": "NG"}])"), notRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.fake.setReply("read_json", c.reply);
        expectCall(
            c.name,
            [&](auto& k) {
                const auto read = runTask(k.readBlasterFile(), 5s);
                EXPECT_TRUE(read.has_value()) << "the read did not finish";
                return read && *read ? **read : notRead;
            },
            c.read, parse(R"(["read_json", {"name": "irblaster.json"}])"));
        f.fake.clearReplyRules();
    }
}

TEST_F(Operations, AReplyTimeoutReachesTheCaller)
{
    ASSERT_TRUE(login());
    kestilConfig().replyTimeout = 50ms;
    f.fake.withholdReplies("get_account_list");
    EXPECT_EQ(runTask(outcome(c().getAccountList()), 5s), std::optional<std::string>("timeout"));
}

// A room request without an answer leaves the controller's rooms unknown: the controller object
// reads them again at the next login, as at every login of its own, and until then no change
// writes the file.
TEST_F(Operations, RoomsAreReadAgainAtTheLoginAfterARoomRequestWithoutAnswer)
{
    ASSERT_TRUE(login());
    ASSERT_EQ(run(c().loadRoomIaqData()), parse(R"(["iaq1", "iaq2"])"));
    QSignalSpy readAgain(&c(), &KestilController::roomsChanged);
    const auto roomName = [&](const char* id) {
        const std::shared_ptr<Json> room = c().roomIaqData(QString::fromLatin1(id));
        return room ? json::text(*room, "name").toStdString() : std::string();
    };
    const auto reads = [&](size_t from) {
        const std::vector<Json> frames = sent(from);
        return std::count_if(frames.begin(), frames.end(),
                             [](const Json& frame) { return frame[0] == "read_json"; });
    };
    const auto droppedAndBack = [&] {
        f.fake.closeAllConnections();
        return waitUntil([&] { return c().loginStatus() != QLatin1String("login"); }) &&
               waitUntil([&] { return c().loginStatus() == QLatin1String("login"); });
    };

    // The controller takes the renamed room; its answer goes with the link.
    f.fake.holdReplies("save_json");
    size_t from = mark();
    auto rename = test::outcome(c().modifyRoomIaq("iaq1", "Lounge", Json::object()));
    ASSERT_TRUE(f.fake.waitForFrame(fake::FakeEndpoint::command("save_json"), from, 2s));
    f.fake.clearReplyRules();
    // The read at the next login is held, so the time before it comes can be tried.
    f.fake.holdReplies("read_json");
    from = mark();
    ASSERT_TRUE(droppedAndBack());
    EXPECT_EQ(runTask(std::move(rename), 3s), std::optional<std::string>("lost"));
    EXPECT_EQ(roomName("iaq1"), "Living");
    ASSERT_TRUE(f.fake.waitForFrame(fake::FakeEndpoint::command("read_json"), from, 2s));
    expectCall(
        "add before the rooms are read again",
        [](auto& c) { return run(c.addRoomIaq("Hall", Json::object())); },
        Json{{"error", "load_fail"}}, Json());

    f.fake.releaseHeldReplies();
    ASSERT_TRUE(waitUntil([&] { return readAgain.size() == 1; }));
    EXPECT_EQ(roomName("iaq1"), "Lounge");
    EXPECT_EQ(reads(from), 1);

    // A drop with every room request answered: read again all the same, once.
    from = mark();
    ASSERT_TRUE(droppedAndBack());
    ASSERT_TRUE(waitUntil([&] { return readAgain.size() == 2; }));
    waitUntil([] { return false; }, 300ms);
    EXPECT_EQ(reads(from), 1);
    EXPECT_EQ(run(c().addRoomIaq("Hall", Json::object())), "iaq3");

    // The read itself without an answer: the rooms stay unknown until the next login reads them.
    readAgain.clear();
    f.fake.holdReplies("read_json");
    from = mark();
    auto read = test::outcome(c().loadRoomIaqData());
    ASSERT_TRUE(f.fake.waitForFrame(fake::FakeEndpoint::command("read_json"), from, 2s));
    f.fake.clearReplyRules();
    ASSERT_TRUE(droppedAndBack());
    EXPECT_EQ(runTask(std::move(read), 3s), std::optional<std::string>("lost"));
    ASSERT_TRUE(waitUntil([&] { return readAgain.size() == 1; }));
    EXPECT_EQ(c().roomIaqList(), (QStringList{QStringLiteral("iaq1"), QStringLiteral("iaq2"),
                                              QStringLiteral("iaq3")}));
}

// Another client changes the rooms file: while the app is away, its own login reads the rooms
// again and shows the other client's; while it is logged in, a change reads the file before it
// writes it. Either way Living keeps the id the app showed it under, and a rename from here
// renames it wherever the file has it now and writes the other client's rooms back as read:
// an entry of a point this login does not hold and a member the app does not read included.
TEST_F(Operations, ARoomRenameKeepsTheRoomsAnotherClientSaved)
{
    ASSERT_TRUE(login());
    Json& file = f.backend.files()[RoomOperations::iaqFileName().toStdString()];
    const Json original = file;
    Json changed = parse(R"({"Study air": [{"id": "p006", "type": "co2", "threshold_yellow": 900,
                                           "threshold_red": 1300, "note": "made elsewhere"}]})");
    for (const auto& [room, entries] : original.items())
        changed[room == "Bed" ? "Guest" : room] = entries;
    changed["Guest"].push_back(parse(R"({"id": "p099", "threshold_yellow": 800,
                                          "threshold_red": 1200})"));
    const auto names = [&] {
        QStringList shown;
        for (const QString& id : c().roomIaqList())
            shown << json::text(*c().roomIaqData(id), "name");
        return shown;
    };
    struct Case
    {
        const char* name;
        bool away;
    };
    const Case cases[] = {{"while the app is away", true}, {"while it is logged in", false}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        file = original;
        ASSERT_EQ(run(c().loadRoomIaqData()).size(), 2u);
        // The id the app shows Living under, which a page or an editor holds.
        const QString living = c().roomIaqList().at(0);
        QSignalSpy shown(&c(), &KestilController::roomsChanged);
        if (row.away) {
            f.fake.closeAllConnections();
            file = changed;
            ASSERT_TRUE(waitUntil([&] { return c().loginStatus() != QLatin1String("login"); }));
            ASSERT_TRUE(waitUntil([&] { return c().loginStatus() == QLatin1String("login"); }));
            ASSERT_TRUE(waitUntil([&] { return shown.size() == 1; }));
            EXPECT_EQ(names(), (QStringList{"Study air", "Living", "Guest"}));
            EXPECT_EQ(c().roomIaqList().at(1), living);
        } else {
            file = changed;
        }
        EXPECT_EQ(run(c().modifyRoomIaq(living, "Lounge", parse(R"({"p005": [24, 27]})"))), true);
        Json expected = changed;
        expected.erase("Guest");
        expected.erase("Living");
        expected["Lounge"] = parse(
            R"([{"id": "p005", "type": "temp", "threshold_yellow": 24, "threshold_red": 27}])");
        expected["Guest"] = changed["Guest"];
        EXPECT_EQ(file, expected) << file.dump();
        // What is held, and shown, is the controller's, Living renamed under its id.
        EXPECT_EQ(names(), (QStringList{"Study air", "Lounge", "Guest"}));
        EXPECT_EQ(json::text(*c().roomIaqData(living), "name"), "Lounge");
        // Told twice: the other client's rooms as read, then the rename as saved.
        EXPECT_EQ(shown.size(), 2);
    }
}

// A controller that never answers the rooms read: the login that the read's own timeout caused
// reads them once more, and the one after that second timeout not, so the reply timeout does not
// close the link at every login. Any later login reads them again (the controller may answer by
// then), and so does the person's next read.
TEST_F(Operations, RoomsUnansweredTwiceAreReadAgainAtALoginTheirTimeoutDidNotCause)
{
    ASSERT_TRUE(login());
    const auto reads = [&](size_t from) {
        const std::vector<Json> frames = sent(from);
        return std::count_if(frames.begin(), frames.end(),
                             [](const Json& frame) { return frame[0] == "read_json"; });
    };
    const auto backAfterItsTimeout = [&] {
        return waitUntil([&] { return c().loginStatus() != QLatin1String("login"); }) &&
               waitUntil([&] { return c().loginStatus() == QLatin1String("login"); });
    };
    using Read = RoomOperations::RoomsRead;
    EXPECT_EQ(c().roomsRead(), Read::NotAsked);
    kestilConfig().replyTimeout = 100ms;
    f.fake.withholdReplies("read_json");
    size_t from = mark();
    EXPECT_EQ(runTask(outcome(c().loadRoomIaqData()), 5s), std::optional<std::string>("timeout"));
    // None read yet: the pages say they could not be read.
    EXPECT_EQ(c().roomsRead(), Read::NotRead);
    ASSERT_TRUE(backAfterItsTimeout());
    // The read made at this login gets no answer either, and its timeout closes the link too.
    ASSERT_TRUE(f.fake.waitForFrame(fake::FakeEndpoint::command("read_json"), from + 1, 2s));
    ASSERT_TRUE(backAfterItsTimeout());
    waitUntil([] { return false; }, 500ms);
    EXPECT_EQ(reads(from), 2);
    EXPECT_EQ(c().loginStatus(), QLatin1String("login"));

    // The controller answers again; the next login, after a drop of another cause, reads them.
    f.fake.clearReplyRules();
    from = mark();
    QSignalSpy readAgain(&c(), &KestilController::roomsChanged);
    f.fake.closeAllConnections();
    ASSERT_TRUE(backAfterItsTimeout());
    ASSERT_TRUE(waitUntil([&] { return readAgain.size() == 1; }));
    EXPECT_EQ(reads(from), 1);
    EXPECT_EQ(c().roomIaqList(), (QStringList{QStringLiteral("iaq1"), QStringLiteral("iaq2")}));
    EXPECT_EQ(c().roomsRead(), Read::Read);
    // The person's read goes out whatever came before.
    from = mark();
    EXPECT_EQ(run(c().loadRoomIaqData()), parse(R"(["iaq1", "iaq2"])"));
    EXPECT_EQ(reads(from), 1);
    // Rooms read before stay through a read without an answer.
    kestilConfig().replyTimeout = 100ms;
    f.fake.withholdReplies("read_json");
    EXPECT_EQ(runTask(outcome(c().loadRoomIaqData()), 5s), std::optional<std::string>("timeout"));
    EXPECT_EQ(c().roomsRead(), Read::Read);
    EXPECT_EQ(c().roomIaqList(), (QStringList{QStringLiteral("iaq1"), QStringLiteral("iaq2")}));
}
