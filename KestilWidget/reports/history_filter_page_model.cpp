/*
 * Turns a day's history entries into four multiple-choice lists and carries the choice to and from
 * the saved filter lists. build() collects the values and labels of each category and marks as
 * chosen the positions whose values the saved list holds; it runs at construction, on new entries
 * and on each change of a saved list. saveFilter() goes the other way, from positions to values.
 * done() must save before it clears the page's providers, because the choice is read from them;
 * back() clears and closes without saving.
 */
#include "KestilWidget/reports/history_filter_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilWidget/operation/qml_json.h"
#include "KestilWidget/reports/history_record.h"
#include "KestilWidget/reports/point_name.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

namespace {

// The entry item each category reads.
constexpr std::array<int, 4> kItem{1, 2, 3, 5};

} // namespace

HistoryFilterPageModel::HistoryFilterPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("hist_filter"));
    // Registered before the buttons are made: each looks its provider up once.
    const std::array<QString, 4> chosenKeys{
        keys::typeSelectedinFilter, keys::actionSelectedinFilter, keys::targetSelectedinFilter,
        keys::operatorSelectedinFilter};
    const std::array<QString, 4> savedKeys{keys::filterTypeSelected, keys::filterActionSelected,
                                           keys::filterTargetSelected,
                                           keys::filterOperatorSelected};
    for (size_t i = 0; i < 4; ++i) {
        _chosen[i] = providers().add(chosenKeys[i], new ListProvider({}, this));
        // Looked up, not created here, so the pointer is tested at each use: without a saved list
        // the category starts with nothing chosen and saveFilter() skips it.
        _saved[i] = ksys().getProvider(savedKeys[i]);
        if (_saved[i])
            connect(_saved[i], &StateProvider::valueChanged, this, &HistoryFilterPageModel::build);
    }
    build();
}

void HistoryFilterPageModel::setEntries(const QVariantList& entries)
{
    _entries = entries;
    build();
}

QStringList HistoryFilterPageModel::labels(Category category) const
{
    return _labels[category];
}

QVariantList HistoryFilterPageModel::items(Category category) const
{
    QVariantList out;
    const bool named = category == Target || category == Operator;
    for (const QString& label : _labels[category])
        out << QVariantMap{{named ? QStringLiteral("text") : QStringLiteral("wordkey"), label}};
    return out;
}

void HistoryFilterPageModel::build()
{
    const Json entries = variantToJson(QVariant(_entries));
    for (size_t i = 0; i < 4; ++i) {
        _values[i].clear();
        _labels[i].clear();
        if (entries.is_array())
            for (const Json& entry : entries) {
                const QString value = historyItem(entry, kItem[i]);
                // Entries without this item offer no row, and a value already listed is not added
                // again, which gives the first-seen order.
                if (value.isEmpty() || _values[i].contains(value))
                    continue;
                _values[i] << value;
                // Both lists grow together, so one position serves for value and label. Duplicates
                // are dropped by id, not by name: two points that share a name stay two rows.
                _labels[i] << (i == Target ? checkPointName(value) : value);
            }
        // The saved filter's values, in its order; one absent from this day is not chosen.
        QVariantList positions;
        if (_saved[i])
            for (const QVariant& saved : _saved[i]->value().toList()) {
                // With values a, b, c and a saved list c, x, a, the positions become 2, 0.
                const qsizetype at = _values[i].indexOf(saved.toString());
                if (at >= 0)
                    positions << int(at);
            }
        _chosen[i]->setValue(positions);
    }
    Q_EMIT choicesChanged();
}

void HistoryFilterPageModel::saveFilter()
{
    // All four read before any is written: each write rebuilds the choice from the saved filter.
    std::array<QVariantList, 4> chosen;
    for (size_t i = 0; i < 4; ++i)
        for (const QVariant& position : _chosen[i]->get()) {
            const int at = position.toInt();
            // A position outside the current values is dropped: with three values, 0 to 2 are
            // taken and 3 is not.
            if (at >= 0 && at < _values[i].size())
                chosen[i] << _values[i][at];
        }
    for (size_t i = 0; i < 4; ++i)
        if (_saved[i])
            _saved[i]->setValue(chosen[i]);
}

void HistoryFilterPageModel::removeProviders()
{
    providers().clear();
}

void HistoryFilterPageModel::done()
{
    saveFilter();
    removeProviders();
    closeOwnPage();
}

void HistoryFilterPageModel::back()
{
    removeProviders();
    closeOwnPage();
}

} // namespace kestil
