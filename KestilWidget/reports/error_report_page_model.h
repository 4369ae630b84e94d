#pragma once
// The error report: per point, the error codes it reported in a day or month and how often.

#include "KestilWidget/reports/report_table_screen.h"

namespace kestil {

class ErrorReportPageModel : public kestil::ReportTableScreen
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ErrorReportPageModel(QQuickItem* parent = nullptr);

protected:
    QCoro::Task<std::optional<Json>> ask(QPointer<KestilController> controller,
                                         table_report::Period period) override;
    std::vector<ReportRow> tableRows(const Json& data) override;
    QList<QStringList> csvLines(const Json& data, const table_report::Period& p) override;
    QString fileName(const table_report::Period& p) override;
};

} // namespace kestil
