#pragma once
// The filter of the event history: the distinct kinds, actions, targets and operators of the
// day's entries, each category a multiple choice; "done" writes the chosen values into the
// history page's four filter lists.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <array>

namespace kestil {

class HistoryFilterPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // The day's entries as the history page holds them, unfiltered.
    Q_PROPERTY(QVariantList entries READ entries WRITE setEntries NOTIFY choicesChanged)
    // The rows of each category in first-seen order: {"wordkey": label} for the kinds and actions
    // (the app's words), {"text": label} for the targets' and operators' names, drawn as held.
    Q_PROPERTY(QVariantList typeItems READ typeItems NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList actionItems READ actionItems NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList targetItems READ targetItems NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList operatorItems READ operatorItems NOTIFY choicesChanged)

public:
    enum Category
    {
        Type,
        Action,
        Target,
        Operator,
    };

    explicit HistoryFilterPageModel(QQuickItem* parent = nullptr);

    QVariantList entries() const { return _entries; }
    void setEntries(const QVariantList& entries);
    // The values a category offers (for targets the point ids) and the labels of its rows.
    const QStringList& values(Category category) const { return _values[category]; }
    QStringList labels(Category category) const;
    QVariantList typeItems() const { return items(Type); }
    QVariantList actionItems() const { return items(Action); }
    QVariantList targetItems() const { return items(Target); }
    QVariantList operatorItems() const { return items(Operator); }

    // "done": the chosen values become the history page's filter; then the page closes.
    Q_INVOKABLE void done();
    // The back arrow and the back keys: the filter stays as it was.
    Q_INVOKABLE void back();
    void saveFilter();
    void removeProviders();

Q_SIGNALS:
    void choicesChanged();

private:
    // The choice lists from the entries, and the chosen rows from the saved filter.
    void build();
    QVariantList items(Category category) const;

    QVariantList _entries;
    std::array<QStringList, 4> _values;
    std::array<QStringList, 4> _labels;
    std::array<ListProvider*, 4> _chosen{};
    std::array<QPointer<StateProvider>, 4> _saved;
};

} // namespace kestil
