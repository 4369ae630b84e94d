#pragma once
// The group tab: the title, the banner, the controller's groups, and for administrators the add
// button.

#include "KestilWidget/shell/kestil_screen.h"

#include <QStringList>

namespace kestil {

class GroupPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList groupIds READ groupIds NOTIFY idsChanged)
    Q_PROPERTY(bool admin READ admin NOTIFY rebuilt)
    Q_PROPERTY(int generation READ generation NOTIFY rebuilt)
public:
    explicit GroupPageModel(QQuickItem* parent = nullptr);
    QStringList groupIds() const { return _groupIds; }
    bool admin() const { return _admin; }
    int generation() const { return _generation; }

    // Read again when shown and when the login status changes.
    Q_INVOKABLE void rebuild();
    // The add button: the editor for a new group.
    Q_INVOKABLE void add();

Q_SIGNALS:
    void rebuilt();
    void idsChanged();

private:
    void readIds();

    QStringList _groupIds;
    bool _admin = false;
    int _generation = 0;
};

} // namespace kestil
