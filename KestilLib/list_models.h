#pragma once
// The point, group and scene lists as item models over the stores of ApiImpl, in the
// controller's order. A row follows its live holder: a "cos" push changes its one row, and a new
// list from the controller inserts, removes or resets rows.
#include "KestilLib/kestil_json.h"
#include "KestilLib/reset_rows_model.h"

#include <QAbstractListModel>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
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
        NameRole,  // empty when the record has no text there
        IconRole,  // the record's icon key; empty when it has none
        OwnerRole, // "null" when the record has no text there, as who may change it is decided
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
class ProgramListModel : public kestil::ResetRowsModel
{
    Q_OBJECT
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

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row
    {
        QString id;
        QString name;
        bool enabled = false;
    };
    std::vector<Row> _rows;
};

} // namespace kestil
