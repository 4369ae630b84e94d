#pragma once
// The operation-time report: per point, its operating time in a day, month or year or over its
// lifetime, as a table and a CSV export.

#include "KestilWidget/reports/report_table_screen.h"

namespace kestil {

class OperationReportPageModel : public kestil::ReportTableScreen
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit OperationReportPageModel(QQuickItem* parent = nullptr);
    QStringList pointIds() const { return _pointIds; }

protected:
    QCoro::Task<std::optional<Json>> ask(QPointer<KestilController> controller,
                                         table_report::Period period) override;
    std::vector<ReportRow> tableRows(const Json& data) override;
    QList<QStringList> csvLines(const Json& data, const table_report::Period& p) override;
    QString fileName(const table_report::Period& p) override;

private:
    // Taken once: the points asked for in every request.
    QStringList _pointIds;
};

} // namespace kestil
