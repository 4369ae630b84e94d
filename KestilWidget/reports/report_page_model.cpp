/*
 * Builds two cards of report entries from what the current controller offers and which meters its
 * points show, and opens the page of a tapped entry. rebuild() runs when the component completes
 * and again on a change of connection, words or language: it scans the points, asks reportMenu()
 * for the entries and turns them into variant maps for QML. An entry's name is also the key that
 * activate() maps to a route, so a new entry needs a branch there.
 */
#include "KestilWidget/reports/report_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "KestilWidget/shell/provider_ref.h"
#include "KestilWidget/shell/routes.h"

namespace kestil {

// Takes the check as a function, so the choice itself needs no controller. With energy_graph alone
// offered and a water meter alone found, the first card holds just water_man and the second is
// empty.
QList<QList<ReportEntry>> reportMenu(const std::function<bool(const QString&)>& isAvailable,
                                     bool hasEnergyMeter, bool hasWaterMeter)
{
    QList<ReportEntry> first;
    if (isAvailable(QStringLiteral("trend_graph")))
        first << ReportEntry{QStringLiteral("trend_graph"),
                             QStringLiteral("assets/icons/trend_graph.svg")};
    const bool energy = isAvailable(QStringLiteral("energy_graph"));
    if (energy && hasEnergyMeter)
        first << ReportEntry{QStringLiteral("energy_man"),
                             QStringLiteral("assets/icons/report_energy_management.svg")};
    if (energy && hasWaterMeter)
        first << ReportEntry{QStringLiteral("water_man"),
                             QStringLiteral("assets/icons/report_water_management.svg")};
    QList<ReportEntry> second;
    if (isAvailable(QStringLiteral("op_report")))
        second << ReportEntry{QStringLiteral("op_report"),
                              QStringLiteral("assets/icons/report_operation_report.svg")};
    if (isAvailable(QStringLiteral("err_report")))
        second << ReportEntry{QStringLiteral("err_report"),
                              QStringLiteral("assets/icons/report_error_report.svg")};
    // Both lists are returned even when empty, so the cards keep their number and order.
    return {first, second};
}

ReportPageModel::ReportPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("report"));
    connect(this, &KestilScreen::disconnectedChanged, this, &ReportPageModel::rebuild);
    connect(&ksys(), &GlobalAccess::wordsChanged, this, &ReportPageModel::rebuild);
    auto* language = new ProviderRef(this);
    language->setKey(keys::language_change);
    connect(language, &ProviderRef::valueChanged, this, &ReportPageModel::rebuild);
}

void ReportPageModel::componentComplete()
{
    KestilScreen::componentComplete();
    rebuild();
}

void ReportPageModel::rebuild()
{
    KestilController* controller = currentController();
    if (controller)
        for (const QString& id : controller->pointIdList()) {
            const std::shared_ptr<Json> record = controller->pointData(id);
            const QString usage = json::text(record, "usage");
            _hasEnergyMeter = _hasEnergyMeter || usage == QLatin1String("emeter");
            _hasWaterMeter = _hasWaterMeter || usage == QLatin1String("wmeter");
        }
    // Without a controller the check answers false for each key, so both cards come out empty,
    // while the meter flags keep what an earlier scan found.
    const auto menu = reportMenu(
        [controller](const QString& key) { return controller && controller->isAvailable(key); },
        _hasEnergyMeter, _hasWaterMeter);
    _cards.clear();
    for (const auto& card : menu) {
        QVariantList rows;
        for (const ReportEntry& e : card)
            rows << QVariantMap{{QStringLiteral("name"), e.name}, {QStringLiteral("icon"), e.icon}};
        _cards << QVariant(rows);
    }
    // Raised even when the entries are the same as before, so that a change of language alone
    // gives labels bound to it a new value.
    ++_labelRevision;
    Q_EMIT cardsChanged();
}

void ReportPageModel::activate(const QString& name)
{
    // Both meter entries lead to the energy management route and differ just in its argument, E or
    // W. A name outside the five here does nothing.
    if (name == QLatin1String("energy_man"))
        Navigator::instance().push(Routes::energyManagement(QStringLiteral("E")));
    else if (name == QLatin1String("water_man"))
        Navigator::instance().push(Routes::energyManagement(QStringLiteral("W")));
    else if (name == QLatin1String("trend_graph"))
        Navigator::instance().push(Routes::trendGraphPage);
    else if (name == QLatin1String("op_report"))
        Navigator::instance().push(Routes::operationReportPage);
    else if (name == QLatin1String("err_report"))
        Navigator::instance().push(Routes::errorReportPage);
}

} // namespace kestil
