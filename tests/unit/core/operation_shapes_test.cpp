// Pure shaping of operation frames and replies: the name rule, interlock actions, the trend
// slot grid, zero-filled meter maps and the room store's numbering and file form.
#include "KestilLib/operation_shapes.h"
#include "KestilLib/room_iaq_store.h"

#include <gtest/gtest.h>

using namespace kestil;

namespace {

// Json::parse throws on malformed text, so a slip in a fixture fails the test that holds it
// instead of yielding a value that might still compare.
Json parse(const char* text)
{
    return Json::parse(text);
}

// The keys come in the map's own iteration order, so comparing this list checks the order of the
// members as well as which ones are there.
std::vector<std::string> shapeKeysOf(const Json& map)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : map.items())
        keys.push_back(key);
    return keys;
}

} // namespace

// The table drives both forms of the rule, the refusal code and the yes or no, which have to agree
// on each name. The edge is 50 units as QString::size() counts them: 25 emoji of two units pass,
// 26 make 52 and do not.
TEST(OperationShapes, NameRuleCountsUtf16CodeUnitsAndSaysWhy)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8F\xA0"); // two UTF-16 code units
    // The letter and its mark are left decomposed. Were the name composed before counting, 26 of
    // them would shrink from 52 units to 26 and pass, and the row that expects a refusal would
    // fail.
    const QString accented = QString::fromUtf8("e\xCC\x81");     // a letter and its mark
    // Three emoji of two units with two joiners of one unit between them: 2 + 1 + 2 + 1 + 2 = 8.
    // After 42 letters that makes 50 and passes, after 43 it makes 51.
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"
                                             "\xE2\x80\x8D\xF0\x9F\x91\xA7"); // joined: one
    // One character a person counts, of 2,001 code points.
    const QString heavy = QStringLiteral("Z") + QString(2000, QChar(0x0301));
    // A null QString compares equal to an empty one, so an accepted name may give back either.
    const QString none, tooLong = QStringLiteral("name_too_long");
    const struct
    {
        QString name;
        // Empty when the name is accepted, otherwise the code of the reason.
        QString refusal;
    } cases[] = {
        {QString(), QStringLiteral("no_name")},
        {QStringLiteral("a"), none},
        {QString(50, QLatin1Char('a')), none},
        {QString(51, QLatin1Char('a')), tooLong},
        {emoji.repeated(25), none},                       // 50 units
        {emoji.repeated(26), tooLong},                    // 52 units, 26 characters
        {QString(48, QLatin1Char('a')) + emoji, none},    // 50 units
        {QString(49, QLatin1Char('a')) + emoji, tooLong}, // 51 units, 50 characters
        {accented.repeated(25), none},                    // 50 units, 25 characters
        {accented.repeated(26), tooLong},
        {QString(42, QLatin1Char('a')) + family, none}, // 8 units for the one family
        {QString(43, QLatin1Char('a')) + family, tooLong},
        {QString::fromUtf8("\xC3\xA9").repeated(50), none}, // 50 single-unit accented letters
        {heavy, tooLong},
        {QStringLiteral("Z") + QString(49, QChar(0x0301)), none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nameRefusal(c.name), c.refusal) << c.name.size();
        EXPECT_EQ(nameRuleHolds(c.name), c.refusal.isEmpty()) << c.name.size();
    }
}

// Arrays compare by position, so these expectations hold the order of the pairs. Sorting by key
// would put a01 first and fail.
TEST(OperationShapes, ActionMapTravelsAsPairsInItsOrder)
{
    // Map order is insertion order, not key order.
    const Json actions = parse(R"({"scen9": {"exec": true}, "p004": {"stat": "on"}, "a01": {}})");
    EXPECT_EQ(actionMapToList(actions),
              parse(R"([["scen9", {"exec": true}], ["p004", {"stat": "on"}], ["a01", {}]])"));
    // An empty map and a null both give an empty array, so a program without actions still has a
    // list to send.
    EXPECT_EQ(actionMapToList(Json::object()), Json::array());
    EXPECT_EQ(actionMapToList(Json()), Json::array());
}

TEST(OperationShapes, ActionPairsBecomeAMapDroppingNullTargetsLaterDuplicateWins)
{
    // One pair for each way of being dropped: a null target, a target that is a number, an element
    // that is no pair. The target p004 comes twice, with another state the second time.
    const Json pairs =
        parse(R"([[null, {"stat": "on"}], ["p004", {"stat": "on"}], ["scen2", {"exec": true}],
                                 [7, {}], "junk", ["p004", {"stat": "off"}]])");
    const Json map = actionListToMap(pairs);
    EXPECT_EQ(map, parse(R"({"p004": {"stat": "off"}, "scen2": {"exec": true}})"));
    // The later duplicate replaces the value but not the place: p004 holds "off" from the last
    // pair and still stands before scen2.
    EXPECT_EQ(shapeKeysOf(map), (std::vector<std::string>{"p004", "scen2"}));
    EXPECT_EQ(actionListToMap(Json()), Json::object());
}

TEST(OperationShapes, InterlockPayloadConvertedCopyOrUnchanged)
{
    // i1 has a pair with a null target, which a map cannot hold, and i2 has no action member at
    // all. The member beside "program" shows that the rest is carried over.
    const Json payload =
        parse(R"({"program": {"i1": {"name": "x", "action": [[null, {}], ["p1", {"stat": "on"}]]},
                                               "i2": {"name": "y"}}, "extra": 1})");
    const Json converted = interlockProgramsWithActionMaps(payload);
    EXPECT_EQ(converted["program"]["i1"]["action"], parse(R"({"p1": {"stat": "on"}})"));
    // A program without an action list gets an empty map, so code reading the converted payload
    // finds an object there in both programs.
    EXPECT_EQ(converted["program"]["i2"]["action"], Json::object());
    EXPECT_EQ(converted["extra"], 1);
    EXPECT_TRUE(payload["program"]["i1"]["action"].is_array()) << "the input is not changed";
    // The list the map cannot give back is kept as it came; one it can is not.
    EXPECT_EQ(converted["program"]["i1"][heldActionPairs], payload["program"]["i1"]["action"]);
    EXPECT_FALSE(converted["program"]["i2"].contains(heldActionPairs));
    // Both targets are strings and differ, so the map can be turned back into the very same list
    // and no copy of it is kept. The empty settings of p2 lose nothing.
    const Json plain = interlockProgramsWithActionMaps(
        parse(R"({"program": {"i3": {"action": [["p1", {"stat": "on"}], ["p2", {}]]}}})"));
    EXPECT_FALSE(plain["program"]["i3"].contains(heldActionPairs));
    // Without a "program" map the payload comes back as it is.
    for (const char* text : {R"({"other": 1})", R"({"program": [1]})", "{}"})
        EXPECT_EQ(interlockProgramsWithActionMaps(parse(text)), parse(text));
}

// An edited action map is laid over the list it was made from. Pairs the map cannot show, such as
// a null target or junk, must survive the edit, since the person editing had no sight of them.
TEST(OperationShapes, ActionPairsAreBuiltOnTheListTheControllerHolds)
{
    // p4 stands twice, "on" and later "off". As a map this list shows p4 as "off", so "off" is the
    // value an edit is compared with to tell whether p4 was changed.
    const char* held = R"([[null, {"stat": "on"}], ["p4", {"stat": "on"}], "junk",
                           ["p1", {"stat": "on"}], ["p4", {"stat": "off"}], ["scen2", {"exec": true}]])";
    const struct
    {
        const char* label;
        const char* held;
        // The map after the edit. A target missing from it was removed, one not in the held list
        // is new.
        const char* actions;
        // The list expected to go out, order included.
        const char* sent;
    } cases[] = {
        {"untouched: every pair as held", held,
         R"({"p4": {"stat": "off"}, "p1": {"stat": "on"}, "scen2": {"exec": true}})", held},
        {"a target changed goes once, where it first stood", held,
         R"({"p4": {"stat": "on", "mode": "C"}, "p1": {"stat": "on"}, "scen2": {"exec": true}})",
         R"([[null, {"stat": "on"}], ["p4", {"stat": "on", "mode": "C"}], "junk",
             ["p1", {"stat": "on"}], ["scen2", {"exec": true}]])"},
        {"a target removed goes, a new one follows at the end", held,
         R"({"p4": {"stat": "off"}, "scen2": {"exec": true}, "p9": {"stat": "on"}})",
         R"([[null, {"stat": "on"}], ["p4", {"stat": "on"}], "junk", ["p4", {"stat": "off"}],
             ["scen2", {"exec": true}], ["p9", {"stat": "on"}]])"},
        {"nothing held: the map as pairs", "null", R"({"p1": {"stat": "on"}})",
         R"([["p1", {"stat": "on"}]])"},
    };
    // Following p4 through the rows: left at "off", both its pairs stay. Changed, the new value
    // takes the place of the first pair and the second pair is dropped, or the old "off" would
    // come later and win when the list is read as a map.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(actionPairsOver(parse(c.held), parse(c.actions)), parse(c.sent));
    }
}

// The grid is made first, with a null in each slot, and the reply's rows are then laid into it by
// stamp. A slot without a row keeps its null, so a gap in the data stays a gap at the right time.
TEST(OperationShapes, TrendGridHasTwelveSlotsForAnHourAndTakesRowsByStamp)
{
    const QDateTime start(QDate(2024, 5, 1), QTime(10, 0));
    const QDateTime end(QDate(2024, 5, 1), QTime(11, 0));
    // The same point asked for with two kinds gives one entry with two series. The element ["bad"]
    // has no second part and adds nothing.
    TrendGrid grid = makeTrendGrid(
        start, end, parse(R"([["p5", "av"], ["p5", "temp"], ["p6", "av"], ["bad"]])"));
    ASSERT_EQ(shapeKeysOf(grid.result), (std::vector<std::string>{"p5", "p6"}));
    EXPECT_EQ(shapeKeysOf(grid.result["p5"]), (std::vector<std::string>{"av", "temp"}));
    const Json& cells = grid.result["p5"]["av"];
    // The end is left out: 60 minutes in steps of 5 give the slots 10:00 to 10:55. The size is
    // asserted because the loop below indexes twelve cells.
    ASSERT_EQ(cells.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        char stamp[16];
        // Twelve digits and the closing NUL fit the 16 bytes. The minutes need their leading zero:
        // i = 1 gives 202405011005, and i = 11 gives 202405011055.
        std::snprintf(stamp, sizeof stamp, "2024050110%02zu", i * 5);
        EXPECT_EQ(cells[i], Json::array({stamp, nullptr}));
    }

    // 11:00 is the excluded end and has no slot, so its 99 must vanish. The empty row and "junk"
    // have no stamp to go by, while "hum" and p9 were not asked for.
    mergeTrendRows(grid,
                   parse(R"({"p5": {"av": [["202405011005", 21.5, "extra"], ["202405011100", 99],
                                                  [202405011050, 22], [], "junk"],
                                           "hum": [["202405011000", 40]]},
                                   "p9": {"av": [["202405011000", 1]]}})"));
    // Slots follow from the minutes: 10:05 is index 1 and 10:50 is index 10.
    const Json& av = grid.result["p5"]["av"];
    EXPECT_EQ(av[1], parse(R"(["202405011005", 21.5, "extra"])"))
        << "the row itself fills its slot";
    EXPECT_EQ(av[10], parse(R"([202405011050, 22])")) << "a numeric stamp matches by its text";
    // These are the neighbours of the filled slot and the last one, where the 11:00 row would land
    // if it were pulled back into the range.
    for (size_t i : {0u, 2u, 11u})
        EXPECT_TRUE(av[i][1].is_null()) << i;
    EXPECT_FALSE(grid.result["p5"].contains("hum"));
    EXPECT_FALSE(grid.result.contains("p9"));
    EXPECT_TRUE(grid.result["p5"]["temp"][0][1].is_null());
}

TEST(OperationShapes, TrendStampsAndEmptyRanges)
{
    EXPECT_EQ(trendStamp(QDateTime(QDate(2024, 1, 2), QTime(3, 4))),
              QStringLiteral("202401020304"));
    // The year is not padded: 999 gives three digits, so the stamp has 11 characters instead of
    // 12.
    EXPECT_EQ(trendStamp(QDateTime(QDate(999, 1, 2), QTime(3, 4))), QStringLiteral("99901020304"));
    const QDateTime t(QDate(2024, 5, 1), QTime(10, 0));
    const Json pair = parse(R"([["p1", "av"]])");
    EXPECT_TRUE(makeTrendGrid(t, t, pair).result["p1"]["av"].empty());
    // An end before the start is treated like an empty range, with no slots.
    EXPECT_TRUE(makeTrendGrid(t, t.addSecs(-300), pair).result["p1"]["av"].empty());
    // A slot that has begun counts: 301 seconds cover the starts at 0 and at 300, which makes two.
    EXPECT_EQ(makeTrendGrid(t, t.addSecs(301), pair).result["p1"]["av"].size(), 2u);
}

TEST(OperationShapes, MeterMapsAreZeroFilledOverTheAskedRange)
{
    // The number among the points is skipped, and the keys that are left keep the order asked for.
    const Json points = parse(R"(["m1", 5, "m2"])");
    const Json daily = dailyMeterZeros(points);
    EXPECT_EQ(shapeKeysOf(daily), (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(daily["m1"], Json(std::vector<int>(24, 0)));

    // The first year and month passed are included, the second are not. January to March 2024 is
    // therefore 31 + 29 = 60 days, and December 2023 to January 2024 is December alone.
    const struct
    {
        int fy, fm, ty, tm;
        size_t days;
        const char* first;
        const char* last;
    } months[] = {
        {2024, 2, 2024, 3, 29, "20240201", "20240229"}, // leap year
        {2023, 2, 2023, 3, 28, "20230201", "20230228"},
        {2023, 12, 2024, 1, 31, "20231201", "20231231"},
        {2024, 1, 2024, 3, 60, "20240101", "20240229"},
    };
    for (const auto& m : months) {
        const Json monthly = monthlyMeterZeros(m.fy, m.fm, m.ty, m.tm, points);
        const auto keys = shapeKeysOf(monthly["m2"]);
        ASSERT_EQ(keys.size(), m.days) << m.first;
        // First and last key with the count hold down the whole range: a day too many at one end
        // and one too few at the other would keep the size and be caught here.
        EXPECT_EQ(keys.front(), m.first);
        EXPECT_EQ(keys.back(), m.last);
        EXPECT_EQ(monthly["m2"][m.first], 0);
    }
    // There is no month 13, so the range has no days rather than running over into the next year.
    EXPECT_TRUE(monthlyMeterZeros(2024, 13, 2025, 1, points)["m1"].empty());

    // Here the last year is included, unlike the last month above: 2024 to 2024 gives 12 months,
    // 2023 to 2024 gives 24.
    const Json yearly = yearlyMeterZeros(2024, 2024, points);
    EXPECT_EQ(shapeKeysOf(yearly["m1"]).size(), 12u);
    EXPECT_EQ(shapeKeysOf(yearly["m1"]).front(), "202401");
    EXPECT_EQ(shapeKeysOf(yearly["m1"]).back(), "202412");
    EXPECT_EQ(shapeKeysOf(yearlyMeterZeros(2023, 2024, points)["m1"]).size(), 24u);
}

TEST(OperationShapes, MeterRepliesMergeIntoTheZeros)
{
    Json daily = dailyMeterZeros(parse(R"(["m1", "m2", "m3"])"));
    // The return value says whether the reply held a number. Here m2 did; m3 has just a text and a
    // null, and the text "1" is not taken for a number. The member x8 is no list and is not added.
    EXPECT_TRUE(mergeDailyMeter(
        daily, parse(R"({"m2": [1, "x", 0], "x9": [3], "m3": ["1", null], "x8": "t"})")));
    EXPECT_EQ(daily["m2"], parse("[1, null, 0]"))
        << "the list is replaced whole, a value that is no number is no reading";
    EXPECT_EQ(daily["m1"].size(), 24u);
    EXPECT_EQ(daily["m3"], dailyMeterZeros(parse(R"(["m3"])"))["m3"])
        << "a list without a reading is none";
    EXPECT_EQ(shapeKeysOf(daily), (std::vector<std::string>{"m1", "m2", "m3", "x9"}))
        << "unasked points are added after";
    for (const char* none : {R"({"m1": ["1", null, []]})", R"({"m1": "x"})", "{}", "[1]"}) {
        // Merging writes into the map it is given, so each reply starts from fresh zeros.
        Json zeros = dailyMeterZeros(parse(R"(["m1"])"));
        EXPECT_FALSE(mergeDailyMeter(zeros, parse(none))) << none;
    }

    // Period replies merge key by key, not as a whole list: days the reply leaves out stay zero,
    // and unlike the daily merge a point that was not asked for is dropped.
    Json monthly = monthlyMeterZeros(2024, 2, 2024, 3, parse(R"(["m1", "m2"])"));
    EXPECT_TRUE(
        mergePeriodMeter(monthly, parse(R"({"m1": {"20240210": 5.5, "20240211": "7", "20240301": 1},
                           "m2": {"20240201": "2", "20240202": null}, "x9": {"20240201": 2}})")));
    EXPECT_EQ(monthly["m1"]["20240210"], 5.5);
    EXPECT_EQ(monthly["m1"]["20240209"], 0);
    EXPECT_TRUE(monthly["m1"]["20240211"].is_null());
    EXPECT_FALSE(monthly["m1"].contains("20240301")) << "keys outside the range are left out";
    // Without one number the point is left as it was: the null for 1 February is not written over
    // its zero either.
    EXPECT_EQ(monthly["m2"], monthlyMeterZeros(2024, 2, 2024, 3, parse(R"(["m2"])"))["m2"]);
    EXPECT_FALSE(monthly.contains("x9"));
    for (const char* none : {R"({"m1": {"20240201": "1", "20240202": {}}})",
                             R"({"m1": {"20240230": 1, "20240301": 2}})", R"({"m1": 4})",
                             R"({"x9": {"20240201": 2}})", "{}"}) {
        // Numbers alone are not enough, they need a slot: 30 February and 1 March are not in the
        // February map, so that reply counts as empty.
        Json zeros = monthlyMeterZeros(2024, 2, 2024, 3, parse(R"(["m1"])"));
        EXPECT_FALSE(mergePeriodMeter(zeros, parse(none))) << none;
    }
}

// The rooms are numbered in the file's order and keep their ids by name across loads; the file
// goes back as read but where a room was changed here, and there only the entries changed.
TEST(RoomIaqStore, KeepsIdsByNameAndWritesBackWhatWasNotChanged)
{
    // The entry "gone" names a point that is not in the held list given to load, p5 has no type,
    // and the value of "Odd" is not a list. None of the three may be lost when the file is
    // written.
    const Json file = parse(
        R"({"Living": [{"id": "p6", "type": "co2", "threshold_yellow": 1000, "threshold_red": 1500},
                                           {"id": "gone", "threshold_yellow": 1, "threshold_red": 2},
                                           {"id": "p5", "threshold_yellow": 26.5, "threshold_red": 28}],
                                "Bed": [{"id": "gone"}], "Odd": "junk"})");
    RoomIaqStore store;
    store.load(file, {QStringLiteral("p5"), QStringLiteral("p6")});
    EXPECT_EQ(store.ids(), (QStringList{QStringLiteral("iaq1"), QStringLiteral("iaq2"),
                                        QStringLiteral("iaq3")}));
    // A room's data maps the point to [yellow, red]. The entry "gone" is left out here and kept
    // aside.
    EXPECT_EQ(*store.find(QStringLiteral("iaq1")),
              parse(R"({"name": "Living", "data": {"p6": [1000, 1500], "p5": [26.5, 28]}})"));
    EXPECT_EQ((*store.find(QStringLiteral("iaq2")))["data"], Json::object());
    EXPECT_EQ(store.find(QStringLiteral("iaq9")), nullptr);
    EXPECT_TRUE(store.nameTaken(QStringLiteral("Bed")));
    // The second argument is the room being edited, whose own name does not count as taken, so it
    // can be saved without renaming.
    EXPECT_FALSE(store.nameTaken(QStringLiteral("Bed"), QStringLiteral("iaq2")));
    EXPECT_FALSE(store.nameTaken(QStringLiteral("bed")));
    // What no page shows: an entry of a point not held, a room of another type is none.
    EXPECT_TRUE(store.keepsUnshown(QStringLiteral("iaq1")));
    EXPECT_TRUE(store.keepsUnshown(QStringLiteral("iaq2")));
    EXPECT_FALSE(store.keepsUnshown(QStringLiteral("iaq3")));

    // A room taken out goes back to its place; ids are not given again.
    auto taken = store.take(QStringLiteral("iaq2"));
    // Asserted, since the place and room in it are handed to putBack below.
    ASSERT_TRUE(taken);
    EXPECT_EQ(store.add(QStringLiteral("Office"), parse(R"({"p7": [1, 2]})")),
              QStringLiteral("iaq4"));
    store.putBack(taken->first, taken->second);
    EXPECT_EQ(store.ids(), (QStringList{QStringLiteral("iaq1"), QStringLiteral("iaq2"),
                                        QStringLiteral("iaq3"), QStringLiteral("iaq4")}));

    // Stands in for the lookup of a point's usage, which toFile writes as its "type". A point it
    // does not know gives null, as p7 does.
    const auto usage = [](const QString& id) {
        return id == QLatin1String("p6")   ? Json("co2")
               : id == QLatin1String("p5") ? Json("temp")
                                           : Json();
    };
    // Nothing changed here goes back as read; the new room with its points' usage.
    Json expected = file;
    expected["Office"] = parse(R"([{"id": "p7", "type": null, "threshold_yellow": 1,
                                    "threshold_red": 2}])");
    // p5 had no type in the file and the lookup knows one, yet it is not added: Living was not
    // changed, so its entries go back untouched.
    EXPECT_EQ(store.toFile(usage), expected);

    // Living: p6 taken out, p5's yellow changed; Odd renamed. The entry of the point not held
    // stays in its place, p5 keeps its members and takes its usage.
    (*store.find(QStringLiteral("iaq1")))["data"] = parse(R"({"p5": [25, 28]})");
    (*store.find(QStringLiteral("iaq3")))["name"] = "Even";
    // Office is taken out and added again below so that Even comes before it. A renamed room keeps
    // its place in the store, ahead of the room added later.
    expected.erase("Odd");
    expected.erase("Office");
    expected["Living"] = parse(R"([{"id": "gone", "threshold_yellow": 1, "threshold_red": 2},
        {"id": "p5", "threshold_yellow": 25, "threshold_red": 28, "type": "temp"}])");
    expected["Even"] = "junk";
    expected["Office"] = parse(R"([{"id": "p7", "type": null, "threshold_yellow": 1,
                                    "threshold_red": 2}])");
    EXPECT_EQ(store.toFile(usage), expected);

    // Another client adds Attic before Living and deletes Bed: the rooms left keep their ids.
    const std::shared_ptr<Json> living = store.find(QStringLiteral("iaq1"));
    // Attic is new and gets iaq5, as the count goes on from iaq4. The room iaq3 is found as Even,
    // the name it was given here, not as Odd.
    store.load(parse(R"({"Attic": [], "Living": [], "Even": [], "Office": []})"), {});
    EXPECT_EQ(store.ids(), (QStringList{QStringLiteral("iaq5"), QStringLiteral("iaq1"),
                                        QStringLiteral("iaq3"), QStringLiteral("iaq4")}));
    EXPECT_EQ(store.find(QStringLiteral("iaq1")), living);
    EXPECT_EQ(store.find(QStringLiteral("iaq2")), nullptr);
    // A rename that may have been saved: found under either name.
    store.expectRename(QStringLiteral("iaq1"), QStringLiteral("Lounge"));
    store.load(parse(R"({"Lounge": [], "Office": []})"), {});
    // The file says Lounge while the store still had Living. The expected rename ties the two,
    // where a match by name alone would have numbered Lounge as a new room.
    EXPECT_EQ(store.ids(), (QStringList{QStringLiteral("iaq1"), QStringLiteral("iaq4")}));
    EXPECT_EQ((*living)["name"], "Lounge");

    // A null file empties the store.
    store.load(Json(), {});
    EXPECT_TRUE(store.ids().isEmpty());
}

// A person's edit applied to the room as the controller holds it now: only what was changed
// from what the editor opened with.
TEST(RoomIaqStore, AnEditAppliesOnlyWhatThePersonChanged)
{
    // The common base of the merge. A difference between it and the edit is the person's doing, a
    // difference between it and the current room is someone else's.
    const Json opened = parse(R"({"a": [1, 2], "b": [3, 4], "c": [5, 6]})");
    struct Case
    {
        const char* what;
        const char* current;
        const char* edited;
        const char* result;
    };
    const Case cases[] = {
        {"untouched, changed elsewhere", R"({"a": [1, 9], "b": [3, 4], "c": [5, 6]})",
         R"({"a": [1, 2], "b": [3, 4], "c": [5, 6]})",
         R"({"a": [1, 9], "b": [3, 4], "c": [5, 6]})"},
        {"one threshold changed", R"({"a": [7, 2], "b": [3, 4], "c": [5, 6]})",
         R"({"a": [1, 8], "b": [3, 4], "c": [5, 6]})",
         R"({"a": [7, 8], "b": [3, 4], "c": [5, 6]})"},
        {"taken out here, added elsewhere",
         R"({"a": [1, 2], "b": [3, 4], "c": [5, 6], "d": [0, 1]})", R"({"a": [1, 2], "c": [5, 6]})",
         R"({"a": [1, 2], "c": [5, 6], "d": [0, 1]})"},
        {"added here", R"({"a": [1, 2], "b": [3, 4], "c": [5, 6]})",
         R"({"a": [1, 2], "b": [3, 4], "c": [5, 6], "e": [2, 3]})",
         R"({"a": [1, 2], "b": [3, 4], "c": [5, 6], "e": [2, 3]})"},
        {"taken out elsewhere: untouched stays out, changed comes back", R"({"a": [1, 2]})",
         R"({"a": [1, 2], "b": [3, 4], "c": [5, 0]})", R"({"a": [1, 2], "c": [5, 0]})"},
    };
    // The merge works by threshold, not by point. In the second row yellow is 1 in both base and
    // edit, so the current 7 stays, while red went from 2 to 8 and is taken: [7, 8].
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RoomIaqStore::applyEdit(parse(c.current), opened, parse(c.edited)),
                  parse(c.result));
    }
    // Without what was opened, the edit is the room whole.
    EXPECT_EQ(RoomIaqStore::applyEdit(opened, Json(), parse(R"({"z": [1, 1]})")),
              parse(R"({"z": [1, 1]})"));
}
