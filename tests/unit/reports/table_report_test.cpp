// The operation-time and error reports: sums, tables and CSV over answers, and both pages
// against the fake controller.
#include "KestilLib/kestil_clock.h"
#include "KestilLib/kestil_config.h"
#include "KestilWidget/reports/csv_report.h"
#include "KestilWidget/reports/error_report_page_model.h"
#include "KestilWidget/reports/operation_report_page_model.h"
#include "KestilWidget/reports/table_report.h"
#include "KestilWidget/shell/provider_keys.h"
#include "tests/support/config_guard.h"
#include "tests/unit/system/live_system.h"

#include <QFile>
#include <QTemporaryDir>

using namespace kestil;
using namespace kestil::test;
using namespace std::chrono_literals;

namespace {

Json parse(const char* text)
{
    return Json::parse(text);
}

using Summary = std::vector<std::pair<QString, QString>>;

// Hours are not wrapped at a day and minutes are rounded down: 90061 seconds are 25 hours, 1
// minute and 1 second, so "25:01". Below zero the hour is floored and the minutes count up from
// it: -60 is -1 hour plus 3540 seconds, so "-1:59". Values too large for a count of seconds give
// an empty text, and so does exactly -2^63.
TEST(TableReport, FormattedTimeAndSums)
{
    for (const auto& [seconds, text] : std::vector<std::pair<double, QString>>{{0, "0:00"},
                                                                               {59, "0:00"},
                                                                               {3599, "0:59"},
                                                                               {3600, "1:00"},
                                                                               {90061, "25:01"},
                                                                               {-60, "-1:59"},
                                                                               {1e300, ""},
                                                                               {-0x1p63, ""}})
        EXPECT_EQ(table_report::formattedTime(seconds), text) << seconds;

    // The tab decides which shape of answer is summed: 0 a list of seconds per point, 1 and 2 a
    // map from date to seconds, 3 a single number. Any shape but the tab's own adds nothing, yet
    // the point keeps its row with "0:00".
    struct Case
    {
        const char* what;
        const char* data;
        int tab;
        Summary summary;
    };
    // Rows keep the order of the answer, so b stands before a in the first case, where 600 + 900 +
    // 300 = 1800 seconds make "0:30". In the year case the text "x" is skipped and 7200 remains.
    // 1e308 twice overflows a double to infinity, while 1e300 is finite but still too large; both
    // end as an empty text.
    const std::vector<Case> cases{
        {"day", R"({"b": [600, 900, 300], "a": []})", 0, {{"b", "0:30"}, {"a", "0:00"}}},
        {"month", R"({"a": {"20240101": 300, "20240102": 600}})", 1, {{"a", "0:15"}}},
        {"year", R"({"a": {"202401": 7200, "202402": "x"}})", 2, {{"a", "2:00"}}},
        {"lifetime", R"({"a": 120})", 3, {{"a", "0:02"}}},
        {"wrong shapes add nothing",
         R"({"a": {"x": 60}, "b": null})",
         0,
         {{"a", "0:00"}, {"b", "0:00"}}},
        {"a sum past any count of seconds",
         R"({"a": [1e308, 1e308], "b": [1e300]})",
         0,
         {{"a", ""}, {"b", ""}}},
        {"another tab", R"({"a": 120})", 4, {}},
        {"empty", R"({})", 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table_report::sumOpTimeData(parse(c.data), c.tab), c.summary) << c.what;
}

TEST(TableReport, CsvLinesAndNames)
{
    loadShellCore();
    // A spreadsheet would run a cell that starts with "=" as a formula, so the CSV must put an
    // apostrophe before "=x". The id p999 has no name to look up.
    const Summary summary{{"p999", "1:05"}, {"=x", "0:00"}};
    const QDate day(2024, 3, 5);
    const QString date = ksys().getWord("date");
    struct Case
    {
        int tab;
        QStringList period;
        QString name;
    };
    // Each tab takes its own part of the Period: 0 the day, 1 the numbers 2023 and 12, 2 the text
    // "2022", 3 none of them. The three years differ, so reading the wrong field shows up. Dates
    // in the lines are not padded (2024-3-5), those in file names are (20240305).
    const std::vector<Case> cases{
        {0, {date, "2024-3-5"}, "Operationreport20240305.csv"},
        {1, {date, "2023", "12"}, "Operationreport202312.csv"},
        {2, {date, "2022"}, "Operationreport2022.csv"},
        {3, {date, ksys().getWord("lifetime")}, "Operationreport-lifetime.csv"},
    };
    for (const Case& c : cases) {
        const table_report::Period period{c.tab, day, 2023, 12, "2022"};
        const QList<QStringList> lines = table_report::opCsvLines(summary, period);
        // Four head lines (title, blank, period, column names) and one line for each of the two
        // points; the fixed indexes below rely on this count.
        ASSERT_EQ(lines.size(), 6);
        EXPECT_EQ(lines[0], QStringList{ksys().getWord("op_report")});
        EXPECT_EQ(lines[1], QStringList{""});
        EXPECT_EQ(lines[2], c.period);
        EXPECT_EQ(lines[3], (QStringList{ksys().getWord("dev_name"), ksys().getWord("op_info")}));
        // A point the controller does not hold goes by its id.
        EXPECT_EQ(lines[4], (QStringList{"p999", "1:05"}));
        EXPECT_EQ(lines[5], (QStringList{"'=x", "0:00"}));
        EXPECT_EQ(table_report::opFileName(period), c.name);
    }
    // Shading goes by the row's place, starting with a shaded one.
    const std::vector<ReportRow> rows = table_report::opTableRows(summary);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].shaded);
    EXPECT_FALSE(rows[1].shaded);

    // Errors: three codes are one row and three lines; an empty map no row, but its place.
    const Json errors = parse(R"({"A": {"E01": 3, "E03": 1, "E77": 2}, "B": {}, "C": {"E01": 1},
                                  "D": [1], "E": {"E01": 4}})");
    // A, B, C, D and E hold places 0 to 4, and shading goes by that place, not by the row number.
    // B is empty and D is no map, so neither gives a row, but both are counted: A, C and E stay at
    // 0, 2 and 4, all shaded.
    const std::vector<ReportRow> table = table_report::errorTableRows(errors);
    ASSERT_EQ(table.size(), 3u);
    const QString e01 = ksys().getWord("E01"), e03 = ksys().getWord("E03");
    // A code without a word of its own, here E77, is shown as it came.
    EXPECT_EQ(table[0].cells, (QStringList{"A", e01 + "\n" + e03 + "\nE77", "3\n1\n2"}));
    EXPECT_TRUE(table[0].shaded);
    EXPECT_TRUE(table[1].shaded);
    EXPECT_EQ(table[1].cells[0], "C");
    EXPECT_TRUE(table[2].shaded);
    // A count of another type shows nothing, as a missing one would; its code still shows.
    const Json odd = parse(R"({"A": {"E01": "x", "E03": [], "E77": 2}})");
    const std::vector<ReportRow> oddRows = table_report::errorTableRows(odd);
    ASSERT_EQ(oddRows.size(), 1u);
    // The two blank lines keep the count 2 level with E77, the third code.
    EXPECT_EQ(oddRows[0].cells, (QStringList{"A", e01 + "\n" + e03 + "\nE77", "\n\n2"}));
    EXPECT_EQ(table_report::errorCsvLines(odd, {1, day, 2024, 3, {}})[4],
              (QStringList{"A", e01, ""}));
    const table_report::Period month{1, day, 2024, 3, {}};
    const QList<QStringList> lines = table_report::errorCsvLines(errors, month);
    // Four head lines, then one line per code: three for A, one for C and one for E. The name
    // stands on the first line of its point, and the further lines leave that cell empty.
    ASSERT_EQ(lines.size(), 4 + 5);
    EXPECT_EQ(lines[2], (QStringList{date, "2024", "3"}));
    EXPECT_EQ(lines[4], (QStringList{"A", e01, "3"}));
    EXPECT_EQ(lines[5], (QStringList{"", e03, "1"}));
    EXPECT_EQ(lines[6], (QStringList{"", "E77", "2"}));
    EXPECT_EQ(lines[7], (QStringList{"C", e01, "1"}));
    EXPECT_EQ(table_report::errorFileName(month), "ErrorReport202403.csv");
    EXPECT_EQ(table_report::errorFileName({0, day, 2024, 3, {}}), "ErrorReport20240305.csv");
    // The day tab reads the date alone, so a year and month of 0 do no harm.
    EXPECT_EQ(table_report::errorCsvLines(errors, {0, day, 0, 0, {}})[2],
              (QStringList{date, "2024-3-5"}));
}

class TablePages : public ::testing::Test
{
protected:
    // A fatal failure here makes the test framework skip the test body, so no page is built
    // without a login.
    void SetUp() override
    {
        ASSERT_TRUE(live.loggedIn);
        // The expected requests and file names below all derive from this date. In December the
        // end of the month's period falls into the next year, so a request that only raised the
        // month number would fail.
        clock::setNow(QDateTime(QDate(2024, 12, 5), QTime(9, 30)));
    }
    // Runs after a failed test body as well, so the fixed time does not reach the next test.
    void TearDown() override { clock::reset(); }
    // True as soon as the page has left "loading", which includes "empty" and "error"; the tests
    // therefore check the state they expect afterwards.
    static bool settled(const ReportTableScreen& page)
    {
        return waitUntil([&] { return page.tableState() != "loading"; }, 5s);
    }
    template <typename P> static P* provider(const QString& key)
    {
        return ksys().getProviderAs<P>(key);
    }
    // The payload of the newest "data" frame among those received since index `from`: element 0 is
    // the command, element 1 its parameters. Take `from` before the step that triggers the
    // request. Null when no such frame came.
    Json lastAsk(size_t from) const
    {
        const auto frames = live.framesOf("data", from);
        return frames.empty() ? Json() : frames.back()[1];
    }
    LiveSystem live;
};

TEST_F(TablePages, OperationTimeAsksEachTabAndExports)
{
    ScriptedUiHost ui;
    ui.answer = true;
    QTemporaryDir downloads;
    const ConfigGuard config;
    kestilConfig().downloadsFolder = downloads.path();

    // Counted before the page exists, because building it already sends the first request.
    size_t from = live.fixture.fake.receivedFrames().size();
    OperationReportPageModel page;
    ASSERT_TRUE(settled(page));
    Json ask = lastAsk(from);
    EXPECT_EQ(ask[0], "hourly_op_time");
    EXPECT_EQ(ask[1]["day"], 5);
    EXPECT_EQ(ask[1]["points"].size(), size_t(page.pointIds().size()));
    EXPECT_EQ(page.tableState(), "data");
    // Only what can run has a time: the first row is the living room's AC.
    ASSERT_GT(page.rows()->count(), 0);
    EXPECT_EQ(page.rows()->rows()[0].cells[0], "Living AC");

    struct Tab
    {
        int index;
        const char* command;
        const char* frame;
        QString file;
    };
    // The month runs up to the first day of the next one, here 1 January 2025, while the year ends
    // on its own last day, 31 December. The empty object for the lifetime tab compares no
    // parameters at all. Tab 0 comes last because the page opens on it: returning from tab 3 is a
    // change that asks again.
    const std::vector<Tab> tabs{
        {1, "daily_op_time", R"({"fy": 2024, "fm": 12, "fd": 1, "ty": 2025, "tm": 1, "td": 1})",
         "Operationreport202412.csv"},
        {2, "monthly_op_time", R"({"fy": 2024, "fm": 1, "fd": 1, "ty": 2024, "tm": 12, "td": 31})",
         "Operationreport2024.csv"},
        {3, "total_op_time", "{}", "Operationreport-lifetime.csv"},
        {0, "hourly_op_time", R"({"year": 2024, "month": 12, "day": 5})",
         "Operationreport20241205.csv"},
    };
    for (const Tab& t : tabs) {
        from = live.fixture.fake.receivedFrames().size();
        provider<IntProvider>(keys::selectedTab)->set(t.index);
        // The summary goes with its request: no save while the next one runs.
        EXPECT_FALSE(runTask(page.exportTask()).value_or(true)) << t.command;
        ASSERT_TRUE(settled(page));
        ask = lastAsk(from);
        EXPECT_EQ(ask[0], t.command);
        const Json frame = parse(t.frame);
        // Just the listed keys are compared, so the request may carry more, such as its points.
        for (const auto& [key, value] : frame.items())
            EXPECT_EQ(ask[1][key], value) << t.command << " " << key;
        // A task that gives no result must not pass: it counts as false here and as true in the
        // check above that expects false.
        ASSERT_TRUE(runTask(page.exportTask()).value_or(false)) << t.command;
        QFile file(downloads.filePath(t.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << t.file.toStdString();
        const QByteArray text = file.readAll();
        // The UTF-8 byte order mark, by which spreadsheets recognise the encoding.
        EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF")) << t.command;
        // Line breaks stand between lines and not after the last: four head lines and n rows have
        // 3 + n of them.
        EXPECT_EQ(text.count("\r\n"), 3 + page.rows()->count()) << t.command;
    }
    page.removeProviders();
    EXPECT_EQ(ksys().getProvider(keys::year), nullptr);
}

TEST_F(TablePages, EmptyAndWithheldReplies)
{
    // Must be in place before the page is built, since that sends the request.
    live.fixture.backend.data()["replies"]["hourly_op_time"] =
        Json::object({{"data", Json::object()}});
    {
        OperationReportPageModel page;
        ASSERT_TRUE(settled(page));
        EXPECT_EQ(page.tableState(), "empty");
        // An empty answer is still an answer, so the report can be saved; the timed-out read below
        // cannot.
        EXPECT_TRUE(page.canExport());
    }
    live.fixture.backend.data()["replies"].erase("hourly_op_time");
    const ConfigGuard config;
    // Short enough that the read gives up well within the five seconds settled() waits.
    kestilConfig().replyTimeout = 200ms;
    live.fixture.fake.withholdReplies("data", "daily_error_info");
    ErrorReportPageModel page;
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page.tableState(), "error");
    EXPECT_FALSE(page.canExport());
    EXPECT_FALSE(page.waiting());
}

// A read without an answer, or one that could not go out because the app was logged out, is no
// empty report: the page says why, and reads the period again at the next login.
TEST_F(TablePages, UnansweredOrNotSentSaysWhyAndReadsAgainAtTheNextLogin)
{
    struct Case
    {
        const char* label;
        // The report's first read, which the case keeps from its answer.
        const char* sub;
        bool loggedOut;
        const char* word;
        // A factory and not a finished page, because the page sends its read when built, and that
        // must come after the case has logged out or withheld the reply.
        std::function<std::unique_ptr<ReportTableScreen>()> make;
    };
    const auto opTime = [] { return std::make_unique<OperationReportPageModel>(); };
    const auto errors = [] { return std::make_unique<ErrorReportPageModel>(); };
    const std::vector<Case> cases{
        {"operation time, no answer", "hourly_op_time", false, "connection_timeout", opTime},
        {"errors, no answer", "daily_error_info", false, "connection_timeout", errors},
        {"operation time, logged out", "hourly_op_time", true, "disconnected", opTime},
        {"errors, logged out", "daily_error_info", true, "disconnected", errors},
    };
    const ConfigGuard config;
    kestilConfig().replyTimeout = 200ms;
    const auto login = [&] {
        return runTask(
                   live.controller->login(QStringLiteral("admin"), QStringLiteral("kestil-admin")),
                   10s)
            .value_or(false);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(live.controller->loginStatus() == QLatin1String("login") || login());
        if (c.loggedOut)
            live.controller->logout();
        else
            live.fixture.fake.withholdReplies("data", c.sub);
        // Taken after the logout, so the logged-out cases can show that building the page sent no
        // "data" frame.
        size_t from = live.fixture.fake.receivedFrames().size();
        const std::unique_ptr<ReportTableScreen> page = c.make();
        ASSERT_TRUE(settled(*page));
        EXPECT_EQ(page->tableState(), "error");
        EXPECT_EQ(page->failureWord(), c.word);
        EXPECT_FALSE(page->canExport());
        if (c.loggedOut) {
            EXPECT_TRUE(live.framesOf("data", from).empty());
        }

        // Lifted before the next login; otherwise the repeated read would go unanswered too.
        live.fixture.fake.clearReplyRules();
        // The unanswered cases are still logged in here, and the page reads again at a login, so
        // they have to log out first.
        if (!c.loggedOut)
            live.controller->logout();
        // Moved forward so that lastAsk below sees the repeated read and not the first one.
        from = live.fixture.fake.receivedFrames().size();
        ASSERT_TRUE(login());
        EXPECT_TRUE(waitUntil([&] { return page->tableState() == "data"; }, 5s))
            << page->tableState().toStdString();
        EXPECT_EQ(lastAsk(from)[0], c.sub);
        // Both kinds of page use the same provider keys, so this page gives them up before the
        // next case builds its own.
        page->removeProviders();
    }
}

TEST_F(TablePages, ErrorsOfDayAndMonth)
{
    ScriptedUiHost ui;
    ui.answer = true;
    QTemporaryDir downloads;
    const ConfigGuard config;
    kestilConfig().downloadsFolder = downloads.path();
    ErrorReportPageModel page;
    ASSERT_TRUE(settled(page));
    // The day: the living room AC with three codes, p005 with none, the bedroom AC.
    ASSERT_EQ(page.rows()->count(), 2);
    EXPECT_EQ(
        page.rows()->rows()[0].cells,
        (QStringList{"Living AC", ksys().getWord("E01") + "\n" + ksys().getWord("E03") + "\nE07",
                     "3\n1\n2"}));
    // Second in the table but third in the answer: p005 has no codes and no row, yet keeps its
    // place, so the bedroom AC is at place 2 and shaded.
    EXPECT_TRUE(page.rows()->rows()[1].shaded);

    size_t from = live.fixture.fake.receivedFrames().size();
    provider<IntProvider>(keys::selectedTab)->set(1);
    ASSERT_TRUE(settled(page));
    const Json ask = lastAsk(from);
    EXPECT_EQ(ask[0], "monthly_error_info");
    // Compared as a whole, unlike the operation-time requests: the error request carries the
    // period and no list of points.
    EXPECT_EQ(ask[1], parse(R"({"fy": 2024, "fm": 12, "fd": 1, "ty": 2025, "tm": 1, "td": 1})"));
    ASSERT_EQ(page.rows()->count(), 1);
    EXPECT_EQ(page.rows()->rows()[0].cells[0], "Bedroom AC");
    ASSERT_TRUE(runTask(page.exportTask()).value_or(false));
    QFile file(downloads.filePath("ErrorReport202412.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The whole file byte for byte: mark, title, blank line, period, column names and the single
    // row, with no line break at the end.
    EXPECT_EQ(text,
              "\xEF\xBB\xBF" + (ksys().getWord("err_report") + "\r\n\r\n" + ksys().getWord("date") +
                                ",2024,12\r\n" + ksys().getWord("dev_name") + "," +
                                ksys().getWord("err_code") + "," + ksys().getWord("err_code_freq") +
                                "\r\nBedroom AC," + ksys().getWord("E01") + ",2")
                                   .toUtf8());
}

} // namespace
