#pragma once
// A list whose every new set of rows resets it, for the core's models and the pages' alike.
#include <QAbstractListModel>

namespace kestil {

// Subclasses hold the rows and give their roles; `count` follows the rows for QML.
class ResetRowsModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    int count() const { return _count; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : _count;
    }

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

} // namespace kestil
