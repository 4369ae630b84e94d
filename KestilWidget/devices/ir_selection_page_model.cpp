/*
 * Loads one list for a page and tracks whether something has been selected on it.
 * componentComplete() calls load(), which raises the loading flag and starts fetchAndShow(); that
 * awaits the subclass's fetch() and stores the rows in _items and in the choice model before it
 * emits listChanged. Subclasses call registerSelected() to create or update the provider that
 * holds the selection. The client is read when load() runs, so a cloud set later starts no new
 * request.
 */
#include "KestilWidget/devices/ir_selection_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/devices/ir_cloud_handle.h"
#include "KestilWidget/shell/provider_keys.h"

namespace kestil {

void IrChoiceModel::reset(const QVariantList& rows)
{
    resetRows(int(rows.size()), [&] {
        _rows.clear();
        _rows.reserve(size_t(rows.size()));
        for (const QVariant& row : rows) {
            const QVariantMap item = row.toMap();
            _rows.push_back({item.value(QStringLiteral("key")).toString(),
                             item.value(QStringLiteral("text")).toString()});
        }
    });
}

QVariant IrChoiceModel::data(const QModelIndex& index, int role) const
{
    // A row out of range or an index with a parent yields an invalid QVariant, which keeps the
    // access to _rows in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = _rows[size_t(index.row())];
    switch (role) {
    case KeyRole:
        return row.key;
    case TextRole:
        return row.text;
    default:
        return {};
    }
}

QHash<int, QByteArray> IrChoiceModel::roleNames() const
{
    return {{KeyRole, "key"}, {TextRole, "text"}};
}

IrSelectionPageModel::IrSelectionPageModel(QQuickItem* parent)
    : KestilScreen(parent), _choices(new IrChoiceModel(this))
{}
IrSelectionPageModel::~IrSelectionPageModel() = default;

QObject* IrSelectionPageModel::cloud() const
{
    return _cloud;
}

void IrSelectionPageModel::setCloud(QObject* cloud)
{
    _cloud = qobject_cast<IrCloudHandle*>(cloud);
    // An object of another type clears both members. The shared pointer keeps the client alive
    // even if the handle goes away.
    _client = _cloud ? _cloud->client : nullptr;
    Q_EMIT argumentsChanged();
}

std::shared_ptr<IrCloud> IrSelectionPageModel::client() const
{
    return _client;
}

StateProvider* IrSelectionPageModel::selectedProvider() const
{
    return _selected;
}

QString IrSelectionPageModel::selected() const
{
    return _selected ? _selected->get() : QString();
}

void IrSelectionPageModel::registerSelected(const QString& first)
{
    // Only the first call creates the provider and connects to it; later calls write to the same
    // one, so its address stays stable.
    if (!_selected) {
        _selected = providers().add(keys::selected, new TextProvider(first));
        connect(_selected, &StateProvider::valueChanged, this, [this] {
            if (!_doneShown && !selected().isEmpty()) {
                _doneShown = true;
                Q_EMIT doneShownChanged();
            }
        });
    } else {
        _selected->set(first);
    }
    // A first value passed to the new provider precedes the connection above, so it has to be
    // checked here.
    if (!_doneShown && !first.isEmpty()) {
        _doneShown = true;
        Q_EMIT doneShownChanged();
    }
}

void IrSelectionPageModel::componentComplete()
{
    KestilScreen::componentComplete();
    load();
}

void IrSelectionPageModel::load()
{
    if (_started)
        return;
    _started = true;
    _loading = true;
    Q_EMIT listChanged();
    run(fetchAndShow(_client));
}

QCoro::Task<void> IrSelectionPageModel::fetchAndShow(std::shared_ptr<IrCloud> client)
{
    // The page can be destroyed during the wait, so members are touched afterwards only if this
    // pointer is still set.
    QPointer<IrSelectionPageModel> self(this);
    std::optional<QVariantList> rows;
    if (client) {
        QCoro::Task<std::optional<QVariantList>> request = fetch(std::move(client));
        rows = co_await std::move(request);
    }
    if (!self)
        co_return;
    _loading = false;
    // No client counts as failed too, while an empty list that did arrive does not.
    _failed = !rows;
    _items = rows.value_or(QVariantList());
    _choices->reset(_items);
    Q_EMIT listChanged();
}

} // namespace kestil
