#pragma once
// What the brand and model pages share: one list fetched from the IR service when the page is
// made, shown as a one-choice list on the provider "selected" (first value: the choice so far),
// and "done", shown once something was selected and kept from then on.

#include "KestilLib/ir_cloud.h"
#include "KestilLib/kestil_json.h"
#include "KestilLib/reset_rows_model.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QPointer>
#include <QVariantList>
#include <memory>
#include <vector>

namespace kestil {

class IrCloudHandle;
class StateProvider;
class TextProvider;

// The outcome of an IR service request: its value, or none when it failed.
template <typename T> QCoro::Task<std::optional<T>> irOutcome(QCoro::Task<T> request)
{
    try {
        co_return co_await std::move(request);
    } catch (const IrCloudError&) {
        co_return std::nullopt;
    }
}

// The rows of the one-choice list, for a view that makes only the rows in sight: per row the
// roles "key" (what choosing it writes) and "wordKey" (the word shown).
class IrChoiceModel : public ResetRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role
    {
        KeyRole = Qt::UserRole + 1,
        TextRole,
    };

    explicit IrChoiceModel(QObject* parent = nullptr) : ResetRowsModel(parent) {}

    // All rows at once, from {"key", "text"} maps in order (the service's names, drawn as held).
    void reset(const QVariantList& rows);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row
    {
        QString key;
        QString text;
    };
    std::vector<Row> _rows;
};

class IrSelectionPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ANONYMOUS
    // The service's device type id (1 TV, 3 air conditioner).
    Q_PROPERTY(int devtype MEMBER _devtype NOTIFY argumentsChanged)
    Q_PROPERTY(QObject* cloud READ cloud WRITE setCloud NOTIFY argumentsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY listChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY listChanged)
    // The rows, in order; filled before listChanged tells the list has come.
    Q_PROPERTY(kestil::IrChoiceModel* choices READ choices CONSTANT)
    Q_PROPERTY(bool doneShown READ doneShown NOTIFY doneShownChanged)
    Q_PROPERTY(kestil::StateProvider* selectedProvider READ selectedProvider CONSTANT)

public:
    explicit IrSelectionPageModel(QQuickItem* parent = nullptr);
    ~IrSelectionPageModel() override;

    QObject* cloud() const;
    void setCloud(QObject* cloud);
    bool loading() const { return _loading; }
    bool failed() const { return _failed; }
    // The rows, in order: {"key", "text"} (the brand page adds "code").
    QVariantList items() const { return _items; }
    IrChoiceModel* choices() const { return _choices; }
    bool doneShown() const { return _doneShown; }
    StateProvider* selectedProvider() const;
    QString selected() const;

    // Starts the list request; once (the page does it when it is complete).
    void load();
    Q_INVOKABLE virtual void done() = 0;

Q_SIGNALS:
    void argumentsChanged();
    void listChanged();
    void doneShownChanged();

protected:
    void componentComplete() override;
    // The page's list request: the rows in order, none when it failed. It must not use the page
    // after it first waits (the page may be gone by then).
    virtual QCoro::Task<std::optional<QVariantList>> fetch(std::shared_ptr<IrCloud> client) = 0;
    // Registers "selected" with its first value (the choice so far).
    void registerSelected(const QString& first);
    std::shared_ptr<IrCloud> client() const;

    int _devtype = 1;

private:
    QCoro::Task<void> fetchAndShow(std::shared_ptr<IrCloud> client);

    QPointer<IrCloudHandle> _cloud;
    std::shared_ptr<IrCloud> _client;
    QPointer<TextProvider> _selected;
    bool _loading = false;
    bool _failed = false;
    bool _started = false;
    bool _doneShown = false;
    QVariantList _items;
    IrChoiceModel* _choices;
};

} // namespace kestil
