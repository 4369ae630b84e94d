#pragma once
// The point, group and scene lists as item models over the stores of ApiImpl, in the
// controller's order. A row follows its live holder: a "cos" push changes its one row, and a new
// list from the controller inserts, removes or resets rows.
#include "KestilLib/kestil_json.h"

#include <QAbstractListModel>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace kestil {

class ApiImpl;

// Rows of ids with an id -> row index; brings them to each new list the store announces.
class LiveListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The row that shows id; -1 when it is not listed.
    Q_INVOKABLE int rowOf(const QString& id) const;
    QString idAt(int row) const;

protected:
    // One row: its id and what it shows, a status holder or a held record. A row whose holder
    // or record is another object than before shows a new object.
    struct Row
    {
        QString id;
        QObject* holder = nullptr;
        std::shared_ptr<Json> record;
        bool sameSource(const Row& other) const
        {
            return holder == other.holder && record == other.record;
        }
    };

    explicit LiveListModel(ApiImpl* api, QObject* parent);

    // Brings the rows to `rows`: when the held ids lead the new list, rows are appended (or the
    // tail removed) and rows with a new object change; any other difference resets the model.
    void sync(std::vector<Row> rows);
    // Connects a row's holder so that its changes reach rowChanged(row); nothing by default.
    virtual QMetaObject::Connection watch(const Row& row, int index);
    void rowChanged(int row, const QList<int>& roles = {});
    const Row* rowAt(const QModelIndex& index) const;

    ApiImpl* _api;

private:
    void watchFrom(int first);
    void unwatchFrom(int first);

    std::vector<Row> _rows;
    std::vector<QMetaObject::Connection> _watches;
    QHash<QString, int> _rowOf;
};

// The points, as the point map holds them; each row follows its PointStatus.
class PointListModel : public LiveListModel
{
    Q_OBJECT
public:
    enum Role
    {
        PointIdRole = Qt::UserRole + 1,
        NameRole,
        TypeRole,
        IconRole,
        StatusRole, // the live PointStatus
        StateRole,  // its published state
    };
    Q_ENUM(Role)

    explicit PointListModel(ApiImpl* api, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QMetaObject::Connection watch(const Row& row, int index) override;

private:
    void reload();
};

// The groups; each row follows its GroupStatus. A new group list brings new holders.
class GroupListModel : public LiveListModel
{
    Q_OBJECT
public:
    enum Role
    {
        GroupIdRole = Qt::UserRole + 1,
        NameRole,
        IconRole,
        StatusRole, // the live GroupStatus
        StateRole,  // its published state
    };
    Q_ENUM(Role)

    explicit GroupListModel(ApiImpl* api, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QMetaObject::Connection watch(const Row& row, int index) override;

private:
    void reload();
};

// The scenes the login sees; a row changes when a new scene list brings a new record for it.
class SceneListModel : public LiveListModel
{
    Q_OBJECT
public:
    enum Role
    {
        SceneIdRole = Qt::UserRole + 1,
        NameRole,
        IconRole,
        OwnerRole,
    };
    Q_ENUM(Role)

    explicit SceneListModel(ApiImpl* api, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void reload();
};

// The programs of an automation list (schedules, interlocks, changeover groups) from the record
// map the list holds, in the map's order: each row's id, name and enable flag, read from the
// field that kind of program keeps it in ("exec" or "enable"). Every new answer resets the rows;
// a confirmed switch changes its one row.
class ProgramListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role
    {
        ProgramIdRole = Qt::UserRole + 1,
        NameRole,
        EnabledRole,
    };
    Q_ENUM(Role)

    explicit ProgramListModel(QObject* parent = nullptr);

    // records: {id: record}; anything else empties the list. A record that is no map shows
    // without name, disabled.
    void setRecords(const Json& records, const std::string& enableField);
    void setEnabled(int row, bool enabled);
    QString idAt(int row) const;
    bool enabledAt(int row) const;
    Q_INVOKABLE int rowOf(const QString& id) const;

    int count() const { return static_cast<int>(_rows.size()); }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    struct Row
    {
        QString id;
        QString name;
        bool enabled = false;
    };
    std::vector<Row> _rows;
};

// The device settings list: one row per point, as taken at the last reload (the name and icon
// a save wrote show after the next reload, not before).
class DeviceListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role
    {
        PointIdRole = Qt::UserRole + 1,
        NameRole,
        TypeRole,
        IconRole, // the point's icon name, as the record holds it
    };
    Q_ENUM(Role)

    struct Row
    {
        QString id;
        QString name;
        QString type;
        QString icon;
        bool operator==(const Row&) const = default;
    };

    explicit DeviceListModel(QObject* parent = nullptr);

    // The rows of these ids, from their records (an id without one shows empty texts). The same
    // ids change the rows that differ; other ids reset the model.
    void reload(const QStringList& ids,
                const std::function<std::shared_ptr<Json>(const QString&)>& record);
    const Row* row(int index) const;

    int count() const { return static_cast<int>(_rows.size()); }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    std::vector<Row> _rows;
};

// A list whose every new set of rows resets it; subclasses hold the rows and give their roles.
class ResetRowsModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    int count() const { return _count; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;

Q_SIGNALS:
    void countChanged();

protected:
    using QAbstractListModel::QAbstractListModel;
    // Runs `replace` (which puts the new rows in place) inside one reset of `count` rows.
    template <typename F> void resetRows(int count, F&& replace)
    {
        const int before = _count;
        beginResetModel();
        replace();
        _count = count;
        endResetModel();
        if (_count != before)
            Q_EMIT countChanged();
    }

private:
    int _count = 0;
};

// One row of the event history: its four texts, made by the page (words, names, units).
struct HistoryRow
{
    QString time;
    QString title;
    QString description;
    QString chip;
    bool operator==(const HistoryRow&) const = default;
};

// The rows of the event history, in the order the page shows them; each new list resets it.
class HistoryListModel : public ResetRowsModel
{
    Q_OBJECT
public:
    enum Role
    {
        TimeRole = Qt::UserRole + 1,
        TitleRole,
        DescriptionRole,
        ChipRole,
    };
    Q_ENUM(Role)

    explicit HistoryListModel(QObject* parent = nullptr);

    void setRows(std::vector<HistoryRow> rows);
    const std::vector<HistoryRow>& rows() const { return _rows; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<HistoryRow> _rows;
};

// One row of a report table: its cells (a cell may hold several lines) and whether it sits on
// the background colour (else white).
struct ReportRow
{
    QStringList cells;
    bool shaded = false;
    bool operator==(const ReportRow&) const = default;
};

// The data rows of a report table, in the answer's order; each answer resets it.
class ReportTableModel : public ResetRowsModel
{
    Q_OBJECT
public:
    enum Role
    {
        CellsRole = Qt::UserRole + 1,
        ShadedRole,
    };
    Q_ENUM(Role)

    explicit ReportTableModel(QObject* parent = nullptr);

    void setRows(std::vector<ReportRow> rows);
    const std::vector<ReportRow>& rows() const { return _rows; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<ReportRow> _rows;
};

} // namespace kestil
