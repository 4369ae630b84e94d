// The report pages' row models: each new list replaces the rows, watched by Qt's model tester.
#include "KestilWidget/reports/history_list_model.h"
#include "KestilWidget/reports/report_table_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kestil;

namespace {

using Tester = QAbstractItemModelTester;

} // namespace

// The five lists give 3, 1, 3, 3 and 0 rows. From the empty start that is four changes of count (0
// to 3, 3 to 1, 1 to 3, 3 to 0) against five resets.
TEST(HistoryListModel, EachListReplacesTheRows)
{
    HistoryListModel model;
    // The tester follows the model's signals through each setRows and, in Fatal mode, aborts the
    // run at the first inconsistency, so it has to be attached before the first list goes in.
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    QSignalSpy counts(&model, &HistoryListModel::countChanged);
    const std::vector<HistoryRow> day{{"18:00", "Backup", "Backup finished", "Notice"},
                                      {"17:00", "Disconnected", "IR blaster: TV", "System"},
                                      {"16:25", "Living AC", "Power: true - user1", "Op", true}};
    for (const auto& rows : {day, std::vector<HistoryRow>{day[1]}, day, day, {}}) {
        // A fresh spy in each round counts this round's resets alone; a repeated list and the
        // empty list must reset once too.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setRows(rows);
        EXPECT_EQ(resets.count(), 1);
        // Fatal on a mismatch, since the loop below runs to the model's count and would read past
        // the end of rows if the two differed.
        ASSERT_EQ(model.count(), int(rows.size()));
        for (int row = 0; row < model.count(); ++row) {
            const QModelIndex at = model.index(row);
            EXPECT_EQ(at.data(HistoryListModel::TimeRole), rows[row].time);
            EXPECT_EQ(at.data(HistoryListModel::TitleRole), rows[row].title);
            EXPECT_EQ(at.data(HistoryListModel::DescriptionRole), rows[row].description);
            EXPECT_EQ(at.data(HistoryListModel::ChipRole), rows[row].chip);
            EXPECT_EQ(at.data(HistoryListModel::ValuesAsSentRole), rows[row].valuesAsSent);
        }
    }
    // The same number of rows again is no change of count.
    EXPECT_EQ(counts.count(), 4);
    // QML delegates bind to these names, and no compiler checks them there.
    EXPECT_EQ(model.roleNames().value(HistoryListModel::DescriptionRole), "description");
    EXPECT_EQ(model.roleNames().value(HistoryListModel::ValuesAsSentRole), "valuesAsSent");
}

TEST(ReportTableModel, EachAnswerReplacesTheRows)
{
    ReportTableModel model;
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    QSignalSpy counts(&model, &ReportTableModel::countChanged);
    // Codes and counts share one cell each, parted by line breaks, so E03 belongs to the count 1
    // by its line position alone.
    const std::vector<ReportRow> day{{{"Living AC", "E01\nE03", "3\n1"}, true},
                                     {{"Bedroom AC", "E01", "2"}, true}};
    for (const auto& rows : {day, std::vector<ReportRow>{day[1]}, day, {}}) {
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setRows(rows);
        EXPECT_EQ(resets.count(), 1);
        ASSERT_EQ(model.count(), int(rows.size()));
        for (int row = 0; row < model.count(); ++row) {
            EXPECT_EQ(model.index(row).data(ReportTableModel::CellsRole), rows[row].cells);
            EXPECT_EQ(model.index(row).data(ReportTableModel::ShadedRole), rows[row].shaded);
        }
    }
    EXPECT_EQ(counts.count(), 4);
    EXPECT_EQ(model.roleNames().value(ReportTableModel::ShadedRole), "shaded");
}
