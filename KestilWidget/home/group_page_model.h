#pragma once
// The groups: the page exists with what the main page relies on; its contents come later.

#include "KestilWidget/shell/kestil_screen.h"

#include <QStringList>

namespace kestil {

// The "group" tab.
class GroupPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList groupIds READ groupIds CONSTANT)
public:
    explicit GroupPageModel(QQuickItem* parent = nullptr);
    QStringList groupIds() const { return _groupIds; }

private:
    QStringList _groupIds;
};

} // namespace kestil
