/*
 * Answers a controller's commands out of one JSON document, `_fixture`, which the handlers read
 * and change in place, so a later request sees what an earlier one stored. A request is an array
 * `[command, argument]`; handle() passes it to handleRequest(), which unpacks the second level
 * `[command, [sub, argument]]` of the function commands and picks a handler. Replies keep that
 * nesting, while changed point values travel apart as "cos" frames, gathered in the outcome's
 * pushes by applyOp() or sent by pushPlausibleChange(). The constructor turns the main sections
 * into objects, and the handlers count on that. Meter, trend and operating-time figures are
 * computed on request from a hash, not stored.
 */
#include "tests/fakes/fake_backend.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <set>

namespace kestil::fake {

namespace {

// A brace list made up of pairs that start with a string becomes a JSON object, so this is
// {"result": "OK"}. Frames that have to stay lists are therefore spelled out with Json::array().
const Json kOk = {{"result", "OK"}};
const Json kNg = {{"result", "NG"}};

// Gives "" for a non-object, a missing key and a value of another type alike, so callers need no
// checks of their own but cannot tell these cases from an empty string.
std::string text(const Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Takes JSON integers only: 5.0 or "5" gives the fallback, just as a missing key does.
int integer(const Json& object, const char* key, int fallback)
{
    if (!object.is_object())
        return fallback;
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

// A stable pseudo-random value per (seed text, index), so repeated requests agree.
double wobble(const std::string& seed, long index)
{
    // Unsigned arithmetic wraps by definition, which the multiplications rely on. The width of
    // unsigned long differs between platforms and so do the resulting figures: a test should
    // compare two answers, not expect a fixed number.
    unsigned long h = 2166136261u;
    for (char c : seed)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    // The cast to unsigned char in the loop above keeps bytes over 0x7F from being sign-extended;
    // here the index is mixed in last, so neighbouring rows of one seed differ.
    h = (h ^ static_cast<unsigned long>(index)) * 16777619u;
    // The result is one of 0.000, 0.001 and so on to 0.999; 1.0 is not reached, which sets the
    // upper ends of the ranges computed from it.
    return static_cast<double>(h % 1000) / 1000.0;
}

double round1(double v)
{
    return std::round(v * 10.0) / 10.0;
}

// Rounds halves away from zero: 1.23456 to 3 places is 1234.56, then 1235, then 1.235.
double roundTo(double v, int places)
{
    const double scale = std::pow(10.0, places);
    return std::round(v * scale) / scale;
}

// A meter with a usual use per day (data.meter_daily: a household's water in m³) reads as
// one: hours of the household day, steady days a little higher at the weekend, months higher
// in summer, the current day and month only as far as they went. Other meters keep the coarse
// figures of the energy report.
struct MeterShape
{
    double daily;

    // hourShape summed over the 24 hours, so the hours of a day add up to about `daily`.
    static constexpr double kDayShapeSum = 20.34;
    // A floor of 0.3 with two bell-shaped peaks, at 8 and at 19 hours: about 1.5 at 8, 1.9 at 19
    // and 0.32 at 3 in the night. Whoever changes a height or a width here must sum the 24 hours
    // again for kDayShapeSum, or the hours no longer add up to the day.
    static double hourShape(int h)
    {
        return 0.3 + 1.2 * std::exp(-(h - 8) * (h - 8) / 6.0) +
               1.6 * std::exp(-(h - 19) * (h - 19) / 8.0);
    }
    // July's use is 1.3 times the year's mean, January's 0.7 times.
    static double season(int month)
    {
        // The cosine is 1 in July, -1 in January and 0 in April and October, so those two months
        // get exactly the yearly mean.
        return 1.0 + 0.3 * std::cos((month - 7) * std::numbers::pi / 6.0);
    }
    double hour(QDate d, int h, double w) const
    {
        // The wobble scales the hour by 0.7 to just under 1.3, centred on 1, so it hardly moves
        // the day's sum. With daily 0.5, July, 19 hours and w 0.5: 1.9 * 1.0 * 0.5 * 1.3 / 20.34
        // gives 0.061. Three places are kept because an hour's share of a small daily use would
        // vanish with one.
        return roundTo(hourShape(h) * (0.7 + 0.6 * w) * daily * season(d.month()) / kDayShapeSum,
                       3);
    }
    double day(QDate d, double w) const
    {
        // QDate counts Monday as 1, so 6 and 7 are Saturday and Sunday.
        const double weekend = d.dayOfWeek() >= 6 ? 1.2 : 1.0;
        // The clock is read once, so the date and the hour used below belong to the same moment
        // even around midnight.
        const QDateTime present = QDateTime::currentDateTime();
        // The hour under way counts in full: at 14:20 the part is 15 / 24 = 0.625. This agrees
        // with hourly_meter, which also fills the present hour. A future day would come out whole;
        // the daily loop in handleData() stops before asking for one.
        const double part = d == present.date() ? (present.time().hour() + 1) / 24.0 : 1.0;
        return roundTo(daily * season(d.month()) * (0.8 + 0.4 * w) * weekend * part, 2);
    }
    double month(int y, int m, double w) const
    {
        const QDate first(y, m, 1);
        const QDate today = QDate::currentDate();
        // The current month counts its days up to and including today, so on the 10th it holds 10
        // days' use. A future month would get its full length; the monthly loop in handleData()
        // leaves those out.
        const int days = first.year() == today.year() && first.month() == today.month()
                             ? today.day()
                             : first.daysInMonth();
        // With daily 0.4 in April and w 0.5 this is 0.4 * 30 * 1.0 * 1.0 = 12.0; the wobble moves
        // it by at most 8 percent either way.
        return roundTo(daily * days * season(m) * (0.92 + 0.16 * w), 1);
    }
};

std::string stamp(const QDateTime& t, const char* format)
{
    return t.toString(QString::fromLatin1(format)).toStdString();
}

// The caller names the keys, since requests spell them "year" or "fy" or "ty". Parts not sent fall
// back to 2024, January and the 1st; a date that does not exist, such as 30 February, gives an
// invalid QDate.
QDate dateOf(const Json& arg, const char* y, const char* m, const char* d)
{
    return QDate(integer(arg, y, 2024), integer(arg, m, 1), integer(arg, d, 1));
}

std::vector<std::string> pointIds(const Json& arg)
{
    // Entries that are not strings are dropped without an error, and a request without "points"
    // yields an empty list, which handleData() answers with an empty "data" object. get_trend does
    // not come through here, as its points are pairs.
    std::vector<std::string> ids;
    if (arg.is_object() && arg.contains("points") && arg["points"].is_array())
        for (const Json& p : arg["points"])
            if (p.is_string())
                ids.push_back(p.get<std::string>());
    return ids;
}

bool knownPoint(const Json& points, const std::string& id)
{
    return points.contains(id);
}

// The controller's own idea of each command key's value form; keys it does not list pass.
bool validOpValue(const std::string& key, const Json& v)
{
    // Words match exactly, case included, and a value that is not a string fails before the
    // comparison.
    auto oneOf = [&](std::initializer_list<const char*> words) {
        if (!v.is_string())
            return false;
        for (const char* w : words)
            if (v == w)
                return true;
        return false;
    };
    // Values whose vocabulary is not checked here: whatever text there is passes, only the empty
    // string is refused.
    auto code = [&] { return v.is_string() && !v.get<std::string>().empty(); };
    // Two numbers in a list, their order not compared. With `nulls` either bound, or both, may be
    // null.
    auto pairOf = [&](bool nulls) {
        if (!v.is_array() || v.size() != 2)
            return false;
        for (const Json& e : v)
            if (!e.is_number() && !(nulls && e.is_null()))
                return false;
        return true;
    };
    if (key == "stat" || key == "off_timer" || key == "pwfl" || key == "eco" || key == "stream")
        return oneOf({"on", "off"});
    if (key == "cl_filter")
        return oneOf({"on"});
    if (key == "lock" || key == "shutter")
        return oneOf({"open", "close"});
    if (key == "mode")
        return oneOf({"C", "H", "F", "D", "A", "T"});
    if (key == "mode2" || key == "apu_mode" || key == "fanstep" || key == "vent" ||
        key == "bvent" || key == "hum" || key == "vmode" || key == "vamount")
        return code();
    if (key == "csp" || key == "hsp" || key == "sp" || key == "hum_sp" || key == "av")
        return v.is_number();
    // Either a position from 0 to 4 or one of the three letters; a number sent as text, such as
    // "2", is refused.
    if (key == "flap" || key == "flap2")
        return (v.is_number_integer() && v.get<qint64>() >= 0 && v.get<qint64>() <= 4) ||
               oneOf({"N", "S", "A"});
    if (key == "off_duration")
        return v.is_number_integer() && v.get<qint64>() >= 0;
    // The upper end does not fit a signed 32-bit int, hence the comparison as qint64.
    if (key == "rgbw")
        return v.is_number_integer() && v.get<qint64>() >= 0 && v.get<qint64>() <= 0xFFFFFFFFLL;
    // "--" is accepted in place of a number.
    if (key == "sb_csp" || key == "sb_hsp")
        return v.is_number() || v == "--";
    if (key == "rop_proh" || key == "rsp_proh" || key == "rmode_proh" || key == "rfan_proh" ||
        key == "csp_limit_valid" || key == "hsp_limit_valid" || key == "notify" ||
        key == "limit_valid" || key == "temp_limit_valid")
        return v.is_boolean();
    if (key == "csp_limit" || key == "hsp_limit")
        return pairOf(false);
    // applyOp() runs attributesWellFormed() first, which wants these bounds as floating-point
    // numbers or null, so [0, 100] passes here but has already been refused there.
    if (key == "limit" || key == "temp_limit")
        return pairOf(true);
    if (key == "name")
        return code();
    // A key that passes unlisted is then stored in the point's record by applyOp() like a known
    // one.
    return true;
}

// The IR point record as the controller keeps it: each member present with its form and no
// other, so a record the editor builds wrong is refused rather than stored.
bool irPointRecordWellFormed(const Json& record)
{
    // This local name hides the text() helper above for the rest of the function.
    auto text = [](const Json& v) { return v.is_string(); };
    // An object without members passes too, since all_of holds for an empty range.
    auto texts = [](const Json& v) {
        return v.is_object() &&
               std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_string(); });
    };
    auto name = [](const Json& v) {
        if (!v.is_string())
            return false;
        // A reference into the JSON value, which avoids a copy and stays valid as long as `v`
        // does.
        const auto& s = v.get_ref<const std::string&>();
        // Characters, not bytes: UTF-8 continuation bytes do not count.
        const auto chars = std::count_if(s.begin(), s.end(), [](char c) {
            // Continuation bytes have the bits 10xxxxxx. An "é" is the two bytes C3 A9: C3 counts,
            // A9 does not, so it is one character out of the 30 allowed.
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        });
        return chars >= 1 && chars <= 30;
    };
    auto brand = [](const Json& v) {
        return v.is_object() && v.size() == 2 && v.contains("brand") && v["brand"].is_string() &&
               v.contains("code") && v["code"].is_number_integer();
    };
    using Check = bool (*)(const Json&);
    // One entry both requires a member and permits it, because the size of this table is compared
    // with the record's. The checks capture nothing, which is what lets them convert to plain
    // function pointers.
    static const std::pair<const char*, Check> members[] = {
        {"type", [](const Json& v) { return v == "Ir"; }},
        {"name", name},
        {"icon", text},
        {"usage", [](const Json& v) { return v == "tv" || v == "ac"; }},
        {"mac", text},
        {"did", text},
        {"cookie", text},
        {"code", text},
        {"brand", brand},
        {"ir_com", [](const Json& v) { return v.is_object(); }},
        {"btn_assign", texts},
    };
    // With the sizes equal and each listed member found below, there is no room for an extra one.
    // A record as stored by add_ir_point also has "comm_stat", so sending it back whole to
    // modify_ir_point is refused; that member has to be left out.
    if (!record.is_object() || record.size() != std::size(members))
        return false;
    return std::all_of(std::begin(members), std::end(members), [&](const auto& m) {
        return record.contains(m.first) && m.second(record[m.first]);
    });
}

// What follows from a command on the controller: the room temperature picks cooling or
// heating under "A"; a single set point lands on the side the unit works on; a cleaning
// request clears the filter sign.
Json derivedChanges(const Json& point, const Json& changes)
{
    // Starts from a copy of the request and adds to it, so what was asked for stays in the result
    // unless a rule below replaces it. Nothing is stored here; applyOp() compares the result with
    // the point.
    Json out = changes;
    if (changes.contains("mode") && changes["mode"].is_string()) {
        const std::string mode = changes["mode"];
        if (mode == "A") {
            // With csp 26, hsp 20 and temp 24 the middle is 23 and the unit cools; at exactly 23
            // it cools as well. The defaults serve for missing members only: one of another type
            // makes value() throw.
            const double temp = point.value("temp", 24.0);
            const double middle = (point.value("csp", 26.0) + point.value("hsp", 20.0)) / 2;
            out["actual_mode"] = temp >= middle ? "C" : "H";
        } else if (mode != "T") {
            // The other modes are taken over as they are; under "T" the actual mode stays what it
            // was.
            out["actual_mode"] = mode;
        }
    }
    if (changes.contains("sp")) {
        // The mode derived above comes before the stored one, so {"mode": "H", "sp": 21} on a
        // cooling unit sets hsp to 21. Whatever is not "C" lands on hsp, and "sp" itself is kept
        // beside it.
        const std::string actual = out.value("actual_mode", point.value("actual_mode", "C"));
        out[actual == "C" ? "csp" : "hsp"] = changes["sp"];
    }
    if (changes.contains("cl_filter")) {
        // The key is a request and not a state, so it must not reach the record; the filter sign
        // it resets is stored instead.
        out.erase("cl_filter");
        out["filter"] = "off";
    }
    return out;
}

} // namespace

Json FakeBackend::defaultFixture()
{
    // The fixture is a Qt resource and so has to be linked into the program. Without it qFatal()
    // ends the process, and text that is not valid JSON makes parse() throw.
    QFile file(QStringLiteral(":/kestil-fake/fixture.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fake controller: the built-in fixture is missing");
    const QByteArray bytes = file.readAll();
    return Json::parse(bytes.cbegin(), bytes.cend());
}

FakeBackend::FakeBackend(Json fixture, QObject* parent)
    : QObject(parent), _fixture(std::move(fixture))
{
    // The const methods look these sections up with operator[], which on a const object must not
    // be given a missing key. Filling the gaps here lets a test pass a fixture with only the
    // sections it needs; a section of the wrong type is replaced by an empty one.
    for (const char* key : {"identity", "functions", "accounts", "points", "groups", "scenes",
                            "interlock", "changeover", "files", "data"})
        if (!_fixture.contains(key) || !_fixture[key].is_object())
            _fixture[key] = Json::object();
    if (!_fixture.contains("schedule") || !_fixture["schedule"].is_object())
        _fixture["schedule"] = {{"program", Json::object()}, {"pattern", Json::object()}};
    if (!_fixture.contains("temp_unit"))
        _fixture["temp_unit"] = "C";
}

// Returns the first account of class "Admin" in the document's order, or "" when there is none, in
// which case demoPassword() is empty as well.
std::string FakeBackend::demoUser() const
{
    for (const auto& [name, account] : _fixture["accounts"].items())
        if (text(account["record"], "class") == "Admin")
            return name;
    return {};
}

std::string FakeBackend::demoPassword() const
{
    const std::string user = demoUser();
    return user.empty() ? std::string() : text(_fixture["accounts"][user], "passwd");
}

// Replaces points, groups and scenes with generated ones for tests of size. The same counts give
// the same document. Accounts, schedules and data keep the point ids they had.
void FakeBackend::scale(int pointCount, int groupCount, int sceneCount)
{
    static const std::array<const char*, 6> types{"Ac",     "Switch", "Value",
                                                  "Status", "Level",  "Meter"};
    Json points = Json::object();
    std::vector<std::string> ids;
    for (int i = 0; i < pointCount; ++i) {
        char id[16];
        // Numbers start at 1 and are padded to five digits, so up to 99999 points the order of the
        // text is the order of the numbers.
        std::snprintf(id, sizeof id, "p%05d", i + 1);
        ids.emplace_back(id);
        // Types go round in steps of six: points 1, 7 and 13 are "Ac", points 2, 8 and 14
        // "Switch".
        const std::string type = types[static_cast<size_t>(i) % types.size()];
        Json p = {{"type", type},
                  {"name", "Point " + std::to_string(i + 1)},
                  {"icon", "Light1.png"},
                  {"comm_stat", true},
                  {"error", Json::object()},
                  {"alert", Json::object()}};
        if (type == "Ac") {
            p.update(Json{{"stat", "off"},
                          {"mode", "C"},
                          {"csp", 26.0},
                          {"hsp", 21.0},
                          {"sp", 26.0},
                          {"fanstep", "L"},
                          {"temp", 25.0},
                          {"filter", "off"},
                          {"sp_step", 0.5},
                          {"mode_cap", {{"C", true}, {"H", true}, {"F", true}}},
                          {"fanstep_cap", {{"S", 3}, {"Q", false}}}});
        } else if (type == "Switch" || type == "Status") {
            p["stat"] = i % 2 ? "on" : "off";
        } else if (type == "Value") {
            p.update(Json{{"usage", "temp"}, {"unit", "°C"}, {"av", 20.0 + i % 7}, {"ndp", 1}});
        } else if (type == "Level") {
            // The remainder stays within 0 to 100, the limit given beside it.
            p.update(Json{{"av", i % 101}, {"limit", {0, 100}}});
        } else {
            p.update(Json{{"usage", "energy"}, {"unit", "kWh"}, {"meter", 100.0 + i}});
        }
        points[id] = std::move(p);
    }
    Json groups = Json::object();
    // The test for empty ids keeps the remainder below from dividing by zero when no points were
    // asked for; there are then no groups at all.
    for (int g = 0; g < groupCount && !ids.empty(); ++g) {
        Json mp = Json::array();
        // Five points in a row, going round at the end: with 7 points the second group takes
        // indexes 5, 6, 0, 1 and 2. With fewer than five points an id appears more than once in
        // the list.
        for (int k = 0; k < 5; ++k)
            mp.push_back(ids[static_cast<size_t>(g * 5 + k) % ids.size()]);
        char id[16];
        std::snprintf(id, sizeof id, "g%04d", g + 1);
        groups[id] = {{"name", "Group " + std::to_string(g + 1)},
                      {"icon", "group_other"},
                      {"mp", mp},
                      {"temp_targ", ""},
                      {"value_targ", ""}};
    }
    Json scenes = Json::object();
    for (int s = 0; s < sceneCount && !ids.empty(); ++s) {
        Json action = Json::object();
        // The ids are keys here, so with fewer than three points a repeated id writes the same
        // entry again and the scene is simply shorter.
        for (int k = 0; k < 3; ++k)
            action[ids[static_cast<size_t>(s * 3 + k) % ids.size()]] = {{"stat", "on"}};
        char id[16];
        std::snprintf(id, sizeof id, "scen%04d", s + 1);
        scenes[id] = {{"name", "Scene " + std::to_string(s + 1)},
                      {"icon", "scene_other"},
                      {"owner", "Admin"},
                      {"action", action}};
    }
    _fixture["points"] = std::move(points);
    _fixture["groups"] = std::move(groups);
    _fixture["scenes"] = std::move(scenes);
}

Json FakeBackend::clock()
{
    // Date and time are cut from one reading, so they cannot fall on two sides of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    return {{"date", stamp(now, "yyyy-MM-dd")}, {"time", stamp(now, "HH:mm:ss")}};
}

Json FakeBackend::authFor(const Json& record) const
{
    // Administrators hold no stored list of points that matters: theirs is built from the present
    // points on each call, so a point added later is included without touching the account. Other
    // classes get their rights as stored.
    Json auth = record.value("auth", Json::object());
    if (text(record, "class") == "Admin") {
        Json all = Json::object();
        for (const auto& [id, point] : _fixture["points"].items())
            all[id] = true;
        auth["points"] = std::move(all);
    }
    return auth;
}

// Checks name and password and composes the reply that opens a session. `account` may be null;
// otherwise it tells the caller who logged in, and stays empty after a refusal.
Json FakeBackend::login(const Json& credentials, std::optional<FakeAccount>* account) const
{
    // Cleared before the checks, so an account from an earlier login does not survive a failed
    // one.
    if (account)
        account->reset();
    const std::string name = text(credentials, "name");
    const Json& accounts = _fixture["accounts"];
    const auto it = accounts.find(name);
    if (it == accounts.end() || text(*it, "passwd") != text(credentials, "passwd"))
        return {{"result", "ng_passwd"}};
    const Json& record = (*it)["record"];
    // Filled in before the override below, so a test that scripts the reply still gets a logged-in
    // account.
    if (account)
        *account = FakeAccount{name, text(record, "id"), text(record, "class")};
    if (_loginReplyOverride)
        return *_loginReplyOverride;
    Json reply = {{"result", "OK"}, {"class", text(record, "class")}};
    // The id is left out rather than sent empty, both when a test asks for that and when the
    // record has none.
    if (!_omitAccountId && !text(record, "id").empty())
        reply["id"] = text(record, "id");
    reply["auth"] = authFor(record);
    reply["functions"] = _fixture["functions"];
    reply["temp_unit"] = _fixture["temp_unit"];
    reply["time"] = clock();
    reply["model"] = _fixture["identity"].value("model", "");
    reply["ver"] = _fixture["identity"].value("ver", "");
    reply["name"] = _fixture["identity"].value("name", "");
    return reply;
}

// These commands carry a sub-command, `[command, [sub, argument]]`. handleRequest(), commandKey()
// and ngReply() rely on this one list to agree on the nesting, so a new command of that kind must
// be added here.
bool FakeBackend::isFunctionCommand(const std::string& command)
{
    return command == "group" || command == "scene" || command == "schedule" ||
           command == "interlock" || command == "changeover" || command == "data";
}

// Names a request in one word: ["schedule", ["get_program", {}]] gives "schedule/get_program" and
// ["op", {}] gives "op". A function command without a readable sub-command gives its name alone, a
// malformed request "".
std::string FakeBackend::commandKey(const Json& inner)
{
    if (!inner.is_array() || inner.empty() || !inner[0].is_string())
        return {};
    std::string key = inner[0].get<std::string>();
    if (isFunctionCommand(key) && inner.size() > 1 && inner[1].is_array() && !inner[1].empty() &&
        inner[1][0].is_string())
        key += "/" + inner[1][0].get<std::string>();
    return key;
}

// Builds a refusal nested like the request: ["op", {"result": "NG"}] for a plain command,
// ["group", ["add", {"result": "NG"}]] for a function command. It accepts malformed requests as
// well, putting "" where a name cannot be read.
Json FakeBackend::ngReply(const Json& inner)
{
    const std::string command = inner.is_array() && !inner.empty() && inner[0].is_string()
                                    ? inner[0].get<std::string>()
                                    : std::string();
    if (isFunctionCommand(command)) {
        Json sub =
            inner.size() > 1 && inner[1].is_array() && !inner[1].empty() ? inner[1][0] : Json("");
        return Json::array({command, Json::array({sub, kNg})});
    }
    return Json::array({command, kNg});
}

std::string FakeBackend::newId(const std::string& prefix, const Json& existing)
{
    // One counter serves all prefixes, so with it at 7 a group becomes "g008" and the next point
    // "p009". The loop passes over ids the fixture already brought along. An id freed by a
    // deletion is not handed out by stepping back.
    for (;;) {
        char id[32];
        std::snprintf(id, sizeof id, "%s%03d", prefix.c_str(), ++_idCounter);
        if (!existing.contains(id))
            return id;
    }
}

Json FakeBackend::pointListFor(const FakeAccount& account) const
{
    const Json& points = _fixture["points"];
    // Only class "User" is held to its list of rights; other classes see the points whole.
    if (account.accountClass != "User")
        return points;
    const Json& record = _fixture["accounts"][account.name]["record"];
    const Json allowed = record.value("auth", Json::object()).value("points", Json::object());
    Json list = Json::object();
    // A point is listed only where its right is stored as true; an id that is missing from the
    // rights counts as false.
    for (const auto& [id, point] : points.items())
        if (allowed.value(id, false) == true)
            list[id] = point;
    return list;
}

FakeBackend::Outcome FakeBackend::handle(const Json& inner, const FakeAccount& account)
{
    // Without mistyping, an exception from a handler goes on to the caller, so a test notices it.
    if (!_mistype)
        return handleRequest(inner, account);
    // What the app saves back from mistyped records may trip the fake's own reads: a refusal
    // then, never an end of the test.
    Outcome out;
    try {
        out = handleRequest(inner, account);
    } catch (const Json::exception& error) {
        std::fprintf(stderr, "fake controller: %s refused: %s\n", commandKey(inner).c_str(),
                     error.what());
        // The fresh outcome also drops pushes gathered before the exception. What the handler had
        // already written to the fixture stays.
        out = Outcome{ngReply(inner), {}};
    }
    // A logout has no reply to alter, and the pushes keep their proper types.
    if (out.reply)
        out.reply = mistypedFrame(*out.reply, *_mistype);
    return out;
}

FakeBackend::Outcome FakeBackend::handleRequest(const Json& inner, const FakeAccount& account)
{
    Outcome out;
    if (!inner.is_array() || inner.empty() || !inner[0].is_string()) {
        // There is no command name to repeat, so null stands in its place.
        out.reply = Json::array({nullptr, kNg});
        return out;
    }
    const std::string command = inner[0].get<std::string>();
    // A missing argument becomes a JSON null, which the handlers' type checks refuse like any
    // other wrong form.
    const Json arg = inner.size() > 1 ? inner[1] : Json();

    // The empty outcome means that nothing is sent back.
    if (command == "logout")
        return out;
    if (isFunctionCommand(command)) {
        // A missing or odd sub-command becomes "", which matches no handler's built-in branch and
        // so ends in a refusal.
        const std::string sub = arg.is_array() && !arg.empty() && arg[0].is_string()
                                    ? arg[0].get<std::string>()
                                    : std::string();
        const Json subArg = arg.is_array() && arg.size() > 1 ? arg[1] : Json();
        Json data;
        // The controller keeps programs to administrators, reads included.
        const bool program =
            command == "schedule" || command == "interlock" || command == "changeover";
        if (program && account.accountClass != "Admin")
            data = kNg;
        else if (command == "group")
            data = handleGroup(sub, subArg, account);
        else if (command == "scene")
            data = handleScene(sub, subArg, account, out.pushes);
        else if (command == "schedule")
            data = handleSchedule(sub, subArg);
        else if (command == "interlock")
            data = handlePrograms(_fixture["interlock"], "ilk", sub, subArg);
        else if (command == "changeover")
            data = handleChangeover(sub, subArg);
        else
            data = handleData(sub, subArg);
        // The sub-command is repeated even with a refusal, so that the app can match the answer to
        // its request.
        out.reply = Json::array({command, Json::array({sub, data})});
        return out;
    }

    Json payload;
    if (command == "mplist") {
        payload = pointListFor(account);
    } else if (command == "op") {
        payload = applyOp(arg, out.pushes);
    } else if (command == "get_account_list" || command == "add_account" ||
               command == "modify_account" || command == "delete_account" ||
               command == "change_passwd") {
        payload = handleAccount(command, arg, account);
    } else if (command == "update") {
        payload = kOk;
    } else if (command == "check_update") {
        payload = _updateAvailable ? kOk : kNg;
    } else if (command == "read_json") {
        const std::string name = text(arg, "name");
        if (!_fixture["files"].contains(name)) {
            // A file never saved: the controller repeats the command and sends nothing else.
            out.reply = Json::array({command});
            return out;
        }
        payload = {{"data", _fixture["files"][name]}};
    } else if (command == "save_json") {
        const std::string name = text(arg, "name");
        // A non-empty name shows that `arg` is an object, so reading its "data" below is in order.
        // The data may be of any type, null included.
        if (name.empty() || !arg.contains("data")) {
            payload = kNg;
        } else {
            _fixture["files"][name] = arg["data"];
            payload = kOk;
        }
    } else if (command == "add_ir_point") {
        if (account.accountClass != "Admin" || !irPointRecordWellFormed(arg)) {
            payload = kNg;
        } else {
            const std::string id = newId("p", _fixture["points"]);
            Json record = arg;
            // Added after the form check, which admits no such member.
            record["comm_stat"] = true;
            _fixture["points"][id] = record;
            // The reply is {id: record}, which is how the app learns the id given here.
            payload = {{id, record}};
        }
    } else if (command == "modify_ir_point") {
        payload = kNg;
        // The request is {id: record} with exactly one point; the refusal set above stands unless
        // the whole check passes.
        if (account.accountClass == "Admin" && arg.is_object() && arg.size() == 1) {
            const auto it = arg.begin();
            if (knownPoint(_fixture["points"], it.key()) && irPointRecordWellFormed(it.value())) {
                // Merges instead of replacing, so "comm_stat", which the sent record may not
                // contain, survives the change.
                _fixture["points"][it.key()].update(it.value());
                payload = kOk;
            }
        }
    } else {
        out.reply = ngReply(inner);
        return out;
    }
    out.reply = Json::array({command, payload});
    return out;
}

namespace {

// The attributes the device settings save, in the form the controller takes them.
bool attributesWellFormed(const Json& changes)
{
    // Looks only at the keys it knows; others pass and are left to validOpValue(), which applyOp()
    // asks next.
    for (const auto& [key, value] : changes.items()) {
        if (key == "name" && (!value.is_string() || value.get<std::string>().empty()))
            return false;
        if ((key == "icon" || key == "unit") && !value.is_string())
            return false;
        if ((key == "notify" || key == "limit_valid" || key == "temp_limit_valid") &&
            !value.is_boolean())
            return false;
        if (key == "limit" || key == "temp_limit") {
            if (!value.is_array() || value.size() != 2)
                return false;
            // The bounds must be floating-point in the JSON text itself: [0.0, 100.0] or [null,
            // 100.0] passes, [0, 100] does not.
            for (const Json& bound : value)
                if (!bound.is_null() && !bound.is_number_float())
                    return false;
        }
    }
    return true;
}

bool oneOf(const Json& value, std::initializer_list<const char*> words)
{
    // The type test comes first because get<std::string>() throws for a value of another type.
    return value.is_string() && std::any_of(words.begin(), words.end(), [&](const char* word) {
               return value.get<std::string>() == word;
           });
}

// An infrared command as a blaster takes it: the air conditioner's whole state, or a TV code
// (null for a button never taught).
bool irCommandWellFormed(const Json& point, const Json& ir)
{
    if (!ir.is_object())
        return false;
    const std::string usage = point.value("usage", std::string());
    // One member only, for example {"general": "<code>"} or {"general": null}.
    if (usage == "tv")
        return ir.size() == 1 && ir.contains("general") &&
               (ir["general"].is_string() || ir["general"].is_null());
    // Four members and four named checks together rule out any other member. A missing one is read
    // as null and fails its check. The temperature must be an integer, but its range is not looked
    // at.
    if (usage == "ac")
        return ir.size() == 4 && oneOf(ir.value("powerState", Json()), {"ON", "OFF"}) &&
               oneOf(ir.value("model", Json()), {"COLD", "HEAT", "VENT", "DEHUMI", "AUTO"}) &&
               oneOf(ir.value("windspeed", Json()), {"LOW", "MEDIUM", "HIGH", "AUTO"}) &&
               ir.value("fixedTargetTemperature", Json()).is_number_integer();
    return false;
}

} // namespace

// Works in two passes: the first checks the entire request, the second changes the points. One bad
// entry therefore refuses the command with no point touched, even those listed before it.
Json FakeBackend::applyOp(const Json& arg, std::vector<Json>& pushes)
{
    if (!arg.is_object() || arg.empty())
        return kNg;
    Json& points = _fixture["points"];
    for (const auto& [id, changes] : arg.items()) {
        if (!knownPoint(points, id) || !changes.is_object() || !attributesWellFormed(changes))
            return kNg;
        // Infrared commands go alone and only to "Ir" points.
        if (changes.contains("ir")) {
            if (points[id].value("type", std::string()) != "Ir" || changes.size() != 1 ||
                !irCommandWellFormed(points[id], changes["ir"]))
                return kNg;
            // The "ir" key is not put through validOpValue(), having been checked in full just
            // above.
            continue;
        }
        for (const auto& [key, value] : changes.items())
            if (!validOpValue(key, value))
                return kNg;
    }
    // One push of what changed, with what follows from it.
    Json cos = Json::object();
    for (const auto& [id, changes] : arg.items()) {
        if (changes.contains("ir"))
            continue; // sent out by the blaster; the point's record stays as it is
        Json& point = points[id];
        Json changed = Json::object();
        // Kept in a named variable because items() only refers to its object, which must outlive
        // the loop.
        const Json applied = derivedChanges(point, changes);
        // Only values that differ are stored and pushed, so sending "on" to a point already on
        // gives an OK and no push. Numbers compare by value: 26 against a stored 26.0 is no
        // change.
        for (const auto& [key, value] : applied.items())
            if (!point.contains(key) || point[key] != value) {
                point[key] = value;
                changed[key] = value;
            }
        if (!changed.empty())
            cos[id] = changed;
    }
    // With `_pushAfterOp` off the records still change, but the app is not told, which lets a test
    // see how it copes without the confirmation.
    if (!cos.empty() && _pushAfterOp)
        pushes.push_back(Json::array({"cos", cos}));
    return kOk;
}

Json FakeBackend::handleGroup(const std::string& sub, const Json& arg, const FakeAccount& account)
{
    Json& groups = _fixture["groups"];
    // Reading comes before the class check, so it is open to any account; what follows is for
    // administrators.
    if (sub == "get_groups")
        return groups;
    if (account.accountClass != "Admin")
        return kNg;
    if (sub == "add" && arg.is_object()) {
        // The answer is a bare OK without the new id, unlike add_scene; the app has to fetch the
        // groups to learn it.
        groups[newId("g", groups)] = arg;
        return kOk;
    }
    // The argument is a pair [id, record], where scenes and programs take {id: record}. The new
    // record replaces the old one whole.
    if (sub == "modify" && arg.is_array() && arg.size() == 2 && arg[0].is_string() &&
        groups.contains(arg[0].get<std::string>()) && arg[1].is_object()) {
        groups[arg[0].get<std::string>()] = arg[1];
        return kOk;
    }
    // erase() returns how many entries it removed, so an unknown id gives 0 and falls through to
    // the refusal.
    if (sub == "delete" && arg.is_string() && groups.erase(arg.get<std::string>()))
        return kOk;
    return kNg;
}

Json FakeBackend::handleScene(const std::string& sub, const Json& arg, const FakeAccount& account,
                              std::vector<Json>& pushes)
{
    Json& scenes = _fixture["scenes"];
    if (sub == "get_scenes")
        return scenes;
    if (sub == "add_scene" && arg.is_object() && !text(arg, "name").empty()) {
        // The record is put together from these four members, so others in the request are
        // dropped. The owner comes from the session and not from the request: "Admin" for
        // administrators, otherwise the account's id.
        Json record = {{"name", arg["name"]},
                       {"icon", arg.value("icon", Json())},
                       {"owner", account.accountClass == "Admin" ? "Admin" : account.id},
                       {"action", arg.value("action", Json::object())}};
        const std::string id = newId("scen", scenes);
        scenes[id] = record;
        return {{id, record}};
    }
    if (sub == "modify_scene" && arg.is_object() && arg.size() == 1 &&
        scenes.contains(arg.begin().key()) && arg.begin().value().is_object()) {
        scenes[arg.begin().key()] = arg.begin().value();
        return kOk;
    }
    if (sub == "delete_scene" && arg.is_string() && scenes.erase(arg.get<std::string>()))
        return kOk;
    if (sub == "exec" && arg.is_string() && scenes.contains(arg.get<std::string>())) {
        Json action = Json::object();
        const Json sceneAction = scenes[arg.get<std::string>()].value("action", Json::object());
        // Points that are no longer there are left out first, because applyOp() refuses a whole
        // request for one unknown id. A scene naming one present and one deleted point thus still
        // switches the present one.
        for (const auto& [id, changes] : sceneAction.items())
            if (knownPoint(_fixture["points"], id) && changes.is_object())
                action[id] = changes;
        // exec answers OK whatever applyOp() returns, also for a scene with nothing left to do.
        // The effect shows in the pushes.
        if (!action.empty())
            applyOp(action, pushes);
        return kOk;
    }
    return kNg;
}

// Programs of schedules and interlocks: get_program, add_program, modify_program,
// delete_program, enable.
Json FakeBackend::handlePrograms(Json& store, const std::string& prefix, const std::string& sub,
                                 const Json& arg)
{
    // Interlocks may start as an empty object, so the "program" member is created at first use,
    // reads included.
    if (!store.contains("program") || !store["program"].is_object())
        store["program"] = Json::object();
    Json& programs = store["program"];
    // Returns the store and not just the programs: for schedules the "pattern" member comes along
    // with it.
    if (sub == "get_program")
        return store;
    if (sub == "add_program" && arg.is_object() && !arg.empty()) {
        const std::string id = newId(prefix, programs);
        programs[id] = arg;
        return {{id, arg}};
    }
    if (sub == "modify_program" && arg.is_object() && arg.size() == 1 &&
        programs.contains(arg.begin().key())) {
        programs[arg.begin().key()] = arg.begin().value();
        return kOk;
    }
    if (sub == "delete_program" && arg.is_string() && programs.erase(arg.get<std::string>()))
        return kOk;
    // The request {id: {"enable": true}} is stored under the name "exec" in the program. Without
    // an "enable" member the program is switched off.
    if (sub == "enable" && arg.is_object() && arg.size() == 1 &&
        programs.contains(arg.begin().key()) && arg.begin().value().is_object()) {
        programs[arg.begin().key()]["exec"] = arg.begin().value().value("enable", false);
        return kOk;
    }
    return kNg;
}

Json FakeBackend::handleSchedule(const std::string& sub, const Json& arg)
{
    Json& schedule = _fixture["schedule"];
    if (!schedule.contains("pattern") || !schedule["pattern"].is_object())
        schedule["pattern"] = Json::object();
    Json& patterns = schedule["pattern"];
    // The pattern commands are dealt with here and the rest goes on to handlePrograms(), with ids
    // starting "prog" for programs and "pat" for patterns.
    if (sub == "add_pattern" && arg.is_object()) {
        const std::string id = newId("pat", patterns);
        patterns[id] = arg;
        return {{id, arg}};
    }
    if (sub == "modify_pattern" && arg.is_object() && arg.size() == 1 &&
        patterns.contains(arg.begin().key())) {
        patterns[arg.begin().key()] = arg.begin().value();
        return kOk;
    }
    if (sub == "delete_pattern" && arg.is_string() && patterns.erase(arg.get<std::string>()))
        return kOk;
    return handlePrograms(schedule, "prog", sub, arg);
}

Json FakeBackend::handleChangeover(const std::string& sub, const Json& arg)
{
    // Groups lie directly in the section, with no "program" level in between, which is why
    // handlePrograms() cannot serve them.
    Json& groups = _fixture["changeover"];
    if (sub == "get_groups")
        return groups;
    if (sub == "add" && arg.is_object() && !arg.empty()) {
        const std::string id = newId("cog", groups);
        groups[id] = arg;
        return {{id, arg}};
    }
    if (sub == "modify" && arg.is_object() && arg.size() == 1 &&
        groups.contains(arg.begin().key())) {
        groups[arg.begin().key()] = arg.begin().value();
        return kOk;
    }
    if (sub == "delete" && arg.is_string() && groups.erase(arg.get<std::string>()))
        return kOk;
    if (sub == "enable" && arg.is_object() && arg.size() == 1 &&
        groups.contains(arg.begin().key()) && arg.begin().value().is_object()) {
        // The flag keeps its name "enable" here, where programs store it as "exec".
        groups[arg.begin().key()]["enable"] = arg.begin().value().value("enable", false);
        return kOk;
    }
    return kNg;
}

Json FakeBackend::handleData(const std::string& sub, const Json& arg)
{
    const Json& data = _fixture["data"];
    // Tests may script the payload of any sub-command under data.replies (looked up in place:
    // copying them all for each request took the record fuzz target a third of its time).
    const auto scripted = data.find("replies");
    // A scripted reply is chosen by the sub-command alone and comes before the code below, so the
    // request's points and dates have no influence on it.
    if (scripted != data.end() && scripted->is_object()) {
        const auto reply = scripted->find(sub);
        if (reply != scripted->end())
            return *reply;
    }
    if (sub == "trend_point_list")
        return data.value("trend_point_list", Json::array());
    if (sub == "get_history") {
        // The fixture's entries, dated on the asked day; a day still to come has none.
        const QDate day = dateOf(arg, "year", "month", "day");
        if (day > QDate::currentDate())
            return Json::array();
        const std::string prefix = day.toString(QStringLiteral("yyyyMMdd")).toStdString();
        Json list = Json::array();
        for (Json entry : data.value("history", Json::array())) {
            // The first eight characters are the date and the rest is kept: asked for 2 March
            // 2024, "20240115083000" becomes "20240302083000". Entries of another shape go out
            // unchanged. The loop works on copies, so the fixture keeps its dates.
            if (entry.is_array() && !entry.empty() && entry[0].is_string() &&
                entry[0].get<std::string>().size() >= 8)
                entry[0] = prefix + entry[0].get<std::string>().substr(8);
            list.push_back(std::move(entry));
        }
        return list;
    }
    if (sub == "get_trend") {
        // Hours and minutes not sent mean midnight. The start belongs to the range, the end does
        // not.
        const QDateTime from(dateOf(arg, "fy", "fm", "fd"),
                             QTime(integer(arg, "fh", 0), integer(arg, "fmin", 0)));
        const QDateTime to(dateOf(arg, "ty", "tm", "td"),
                           QTime(integer(arg, "th", 0), integer(arg, "tmin", 0)));
        // Samples are only ever taken: nothing after the controller's present time.
        const QDateTime present = QDateTime::currentDateTime();
        Json result = Json::object();
        if (arg.is_object() && arg.contains("points") && arg["points"].is_array()) {
            for (const Json& pair : arg["points"]) {
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() ||
                    !pair[1].is_string())
                    continue;
                const std::string id = pair[0].get<std::string>();
                const std::string attr = pair[1].get<std::string>();
                const Json& point = _fixture["points"].value(id, Json::object());
                // "non" is a sensor's own value: the trend follows its "av".
                const std::string key = attr == "non" ? "av" : attr;
                // The curve runs around the point's present value, between 1 below and just under
                // 1 above it, or around 20 when there is no such number. After an op on the point
                // the whole past curve moves along.
                const double base =
                    point.contains(key) && point[key].is_number() ? point[key].get<double>() : 20.0;
                Json rows = Json::array();
                // The row number counts from the start of the request and not from the clock, so
                // asking again with another start gives other values for the same minute. "gap"
                // makes a seed of its own, which keeps the missing samples unrelated to the
                // values; about one in fifty is missing.
                long i = 0;
                // Five-minute rows, at most a month of them; none yet for the time still to
                // come, and now and then a sample the controller missed (null).
                for (QDateTime t = from; t < to && t <= present && i < 12 * 24 * 31;
                     t = t.addSecs(300), ++i)
                    rows.push_back(
                        Json::array({stamp(t, "yyyyMMddHHmm"),
                                     wobble(id + attr + "gap", i) < 0.02
                                         ? Json()
                                         : Json(round1(base + 2.0 * wobble(id + attr, i) - 1.0))}));
                result[id][attr] = std::move(rows);
            }
        }
        return {{"data", result}};
    }

    std::vector<std::string> ids = pointIds(arg);
    Json result = Json::object();
    const Json daily = data.value("meter_daily", Json::object());
    // No usual daily use, or one that is not a number, means no shape, and the meter then gets the
    // coarse figures. The lambda refers to `daily`, which has to stay alive beside it.
    auto shapeOf = [&daily](const std::string& id) -> std::optional<MeterShape> {
        if (!daily.is_object() || !daily.contains(id) || !daily[id].is_number())
            return std::nullopt;
        return MeterShape{daily[id].get<double>()};
    };
    // Only what can be switched on runs up operating time.
    if (sub.find("op_time") != std::string::npos)
        std::erase_if(ids, [this](const std::string& id) {
            // A point missing from the fixture has the type "" and drops out as well. Meter
            // requests do not pass this filter and give figures for whatever ids they name.
            static const std::set<std::string> operable{"Ac",     "Hrv",     "Apu",  "Switch",
                                                        "Level",  "LevelSw", "Rgbw", "Shutter",
                                                        "Dehumi", "Refrige", "Ir"};
            const Json& point = _fixture["points"].value(id, Json::object());
            return !operable.contains(point.value("type", std::string()));
        });
    if (sub == "hourly_meter" || sub == "hourly_op_time") {
        const bool meter = sub == "hourly_meter";
        // Meters follow a household day (a morning and an evening peak); hours still to come
        // hold nothing yet.
        const QDateTime present = QDateTime::currentDateTime();
        const QDate day = dateOf(arg, "year", "month", "day");
        for (const std::string& id : ids) {
            Json hours = Json::array();
            const auto shape = shapeOf(id);
            for (int h = 0; h < 24; ++h) {
                // The hour under way is not future: at 14:20 the hours to 14 have figures and
                // those from 15 on are 0.0. Operating times take no notice of this.
                const bool future =
                    day > present.date() || (day == present.date() && h > present.time().hour());
                const double w = wobble(id, h);
                // Operating time is cut to an integer and at most 3596, within the 3600 seconds of
                // an hour. The wobble depends on the point and the hour only, so its pattern
                // repeats from day to day.
                hours.push_back(!meter   ? Json(static_cast<int>(w * 3600))
                                : future ? Json(0.0)
                                : shape  ? Json(shape->hour(day, h, w))
                                        : Json(round1(MeterShape::hourShape(h) * (0.7 + 0.6 * w))));
            }
            result[id] = std::move(hours);
        }
        return {{"data", result}};
    }
    if (sub == "daily_meter" || sub == "daily_op_time") {
        const bool meter = sub == "daily_meter";
        const QDate from = dateOf(arg, "fy", "fm", "fd");
        const QDate to = dateOf(arg, "ty", "tm", "td");
        for (const std::string& id : ids) {
            Json days = Json::object();
            const auto shape = shapeOf(id);
            long i = 0;
            // The end date is left out: from 1 to 4 March gives three days. The cap of 400 bounds
            // the answer for a wide range. The wobble goes by the position in the range, so a
            // day's figure depends on the start asked for.
            for (QDate d = from; d < to && i < 400; d = d.addDays(1), ++i) {
                if (meter && d > QDate::currentDate())
                    break;
                const std::string key = d.toString(QStringLiteral("yyyyMMdd")).toStdString();
                const double w = wobble(id, i);
                days[key] = !meter  ? Json(static_cast<int>(w * 86400))
                            : shape ? Json(shape->day(d, w))
                                    : Json(round1(w * 40.0));
            }
            result[id] = std::move(days);
        }
        return {{"data", result}};
    }
    if (sub == "monthly_meter" || sub == "monthly_op_time") {
        const bool meter = sub == "monthly_meter";
        const int fy = integer(arg, "fy", 2024);
        // Here the last year is included, and without "ty" it is the first year alone. The cap
        // allows eleven years at most; a last year before the first gives no months.
        const int ty = std::min(integer(arg, "ty", fy), fy + 10);
        for (const std::string& id : ids) {
            Json months = Json::object();
            const auto shape = shapeOf(id);
            for (int y = fy; y <= ty; ++y)
                for (int m = 1; m <= 12; ++m) {
                    // Leaves the loop over the months only; a later year then stops at its
                    // January, so the answer still ends with the current month.
                    if (meter && QDate(y, m, 1) > QDate::currentDate())
                        break;
                    char key[16];
                    std::snprintf(key, sizeof key, "%04d%02d", y, m);
                    // Year and month make one number that no other month shares, 24293 for May
                    // 2024, so a month keeps its wobble whatever range is asked for.
                    const double w = wobble(id, y * 12 + m);
                    months[key] = !meter  ? Json(static_cast<int>(w * 2000000))
                                  : shape ? Json(shape->month(y, m, w))
                                          : Json(round1(w * 900.0));
                }
            result[id] = std::move(months);
        }
        return {{"data", result}};
    }
    if (sub == "total_op_time") {
        for (const std::string& id : ids)
            result[id] = static_cast<int>(wobble(id, 0) * 10000000);
        return {{"data", result}};
    }
    if (sub == "daily_error_info")
        return {{"data", data.value("error_info", Json::object())}};
    // Falls back on the daily errors when the fixture has no monthly ones, and on an empty object
    // without either.
    if (sub == "monthly_error_info")
        return {{"data", data.value("error_info_month", data.value("error_info", Json::object()))}};
    return kNg;
}

// The order of the branches sets the rights: the list is for administrators, a password may also
// be changed by its own account, and the commands after that are for administrators again.
Json FakeBackend::handleAccount(const std::string& command, const Json& arg,
                                const FakeAccount& account)
{
    Json& accounts = _fixture["accounts"];
    const bool admin = account.accountClass == "Admin";
    if (command == "get_account_list") {
        if (!admin)
            return kNg;
        Json list = Json::object();
        for (const auto& [name, entry] : accounts.items()) {
            // A copy, so that the rights filled in for administrators are not written to the
            // fixture. The password lies beside the record and is therefore not in the list.
            Json record = entry["record"];
            record["auth"] = authFor(record);
            list[name] = std::move(record);
        }
        return list;
    }
    if (command == "change_passwd") {
        const std::string name = text(arg, "name");
        if (!accounts.contains(name))
            return {{"result", "no_acname"}};
        if (!admin && name != account.name)
            return kNg;
        if (text(arg, "passwd").empty())
            return {{"result", "ng_passwd"}};
        accounts[name]["passwd"] = text(arg, "passwd");
        return kOk;
    }
    if (!admin)
        return kNg;
    if (command == "delete_account") {
        const std::string name = text(arg, "name");
        if (!accounts.contains(name))
            return {{"result", "no_acname"}};
        accounts.erase(name);
        return kOk;
    }
    const std::string name = text(arg, "name");
    if (name.empty())
        return {{"result", "wrong_name"}};
    // QString counts UTF-16 units: fifty "é" pass although they are 100 bytes, while a character
    // outside the basic plane counts as two.
    if (QString::fromStdString(name).size() > 50)
        return {{"result", "name_too_long"}};
    // Members of any type are kept as they came, as a controller stores what it is given.
    auto member = [&](const char* key, Json fallback) {
        // The non-empty name above shows that `arg` is an object by this point.
        const auto it = arg.find(key);
        return it == arg.end() ? fallback : *it;
    };
    // Built for adding and modifying alike; the id is filled in by the branch concerned. Members
    // of the request not named here are not stored.
    Json record = {{"id", ""},
                   {"name", name},
                   {"class", member("class", "User")},
                   {"auth", member("auth", Json::object())},
                   {"lang", member("lang", "EN")},
                   {"notify", member("notify", false)},
                   {"mail_alert", member("mail_alert", false)},
                   {"mail_addr", member("mail_addr", Json::array())}};
    if (command == "add_account") {
        if (accounts.contains(name))
            return {{"result", "same_acname_exist"}};
        if (text(arg, "passwd").empty())
            return {{"result", "ng_passwd"}};
        // newId() looks for taken ids among the keys of an object, but accounts are keyed by name,
        // so the ids are gathered into one first. With the counter at 7 the new id is "u0008".
        Json ids = Json::object();
        for (const auto& [n, entry] : accounts.items())
            ids[text(entry["record"], "id")] = true;
        record["id"] = newId("u0", ids);
        accounts[name] = {{"passwd", text(arg, "passwd")}, {"record", record}};
        return kOk;
    }
    // modify_account: found by id; a rename may not take another account's name.
    const std::string id = text(arg, "id");
    std::string current;
    for (const auto& [n, entry] : accounts.items())
        if (text(entry["record"], "id") == id)
            current = n;
    if (current.empty())
        return {{"result", "no_acname"}};
    // Keeping the name is no clash, although it is of course found among the accounts.
    if (name != current && accounts.contains(name))
        return {{"result", "same_acname_exist"}};
    // A copy, because the old entry is erased before the new one is written.
    Json entry = accounts[current];
    record["id"] = id;
    // Members not sent stay as they were; rights of another shape replace the old ones whole.
    if (!arg.contains("class"))
        record["class"] = entry["record"].contains("class") ? entry["record"]["class"] : Json();
    Json auth = entry["record"].contains("auth") ? entry["record"]["auth"] : Json::object();
    // The merge goes one level deep: rights not sent stay, but a "points" object that is sent
    // replaces the old one completely and is not merged point by point.
    if (auth.is_object() && record["auth"].is_object())
        auth.update(record["auth"]);
    else
        auth = record["auth"];
    record["auth"] = auth;
    entry["record"] = record;
    if (arg.contains("passwd") && arg["passwd"].is_string())
        entry["passwd"] = arg["passwd"];
    // Names are the keys, so a rename means removing one entry and adding another; with an
    // unchanged name the same two steps simply rewrite it.
    accounts.erase(current);
    accounts[name] = entry;
    return kOk;
}

// Moves one value of one point a step and pushes it, as if a sensor had changed. The same `pick`
// on the same fixture gives the same change, so a run can be repeated. Returns false, with nothing
// sent, when no point has a value to move.
bool FakeBackend::pushPlausibleChange(quint32 pick)
{
    // Each value wanders by its own step within its own range.
    struct Walk
    {
        const char* key;
        double step;
        double low;
        double high;
        // Keeps the value an integer even where the fixture holds a fraction.
        bool integer;
    };
    static const Walk walks[] = {{"temp", 0.5, 10, 35, false},
                                 {"av", 0.5, 0, 2000, false},
                                 {"meter", 0.1, 0, 1e9, false},
                                 {"bat", 1, 0, 100, true}};
    // One entry for each point and value together, so a point with both "temp" and "bat" is in
    // here twice. Points that are not communicating are left out. The pointers lead into the
    // static table above and stay valid.
    std::vector<std::pair<std::string, const Walk*>> candidates;
    for (const auto& [id, point] : points().items())
        for (const Walk& walk : walks)
            if (point.is_object() && point.contains(walk.key) && point[walk.key].is_number() &&
                point.value("comm_stat", false) == true)
                candidates.emplace_back(id, &walk);
    if (candidates.empty())
        return false;
    // The remainder chooses the candidate and the quotient the direction. With 5 candidates, 13
    // gives number 3 and quotient 2, a step down; 18 gives number 3 again and quotient 3, a step
    // up.
    const auto& [id, walk] = candidates[pick % candidates.size()];
    Json& value = points()[id][walk->key];
    const bool integer = walk->integer || value.is_number_integer();
    // An integer needs a step of at least 1: with 0.5, going down from 20 would give 19.5, which
    // rounds back to 20, and the value could only rise.
    const double step = integer ? std::max(1.0, walk->step) : walk->step;
    double next = value.get<double>() + ((pick / candidates.size()) % 2 ? step : -step);
    // At an end of its range the value stays there, and the push still goes out with the old
    // figure.
    next = std::clamp(next, walk->low, walk->high);
    // Integers stay integers in the JSON, as some readers check the type; the others are rounded
    // to one place, so that repeated steps of 0.1 do not pile up binary remainders.
    if (integer)
        value = static_cast<long long>(std::lround(next));
    else
        value = std::round(next * 10) / 10;
    // The fixture was changed first, through the reference, so a point list fetched after this
    // push shows the same value.
    push(Json::array({"cos", {{id, {{walk->key, value}}}}}));
    return true;
}

} // namespace kestil::fake
