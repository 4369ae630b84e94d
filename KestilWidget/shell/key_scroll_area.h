#pragma once
// An item whose keys that no control inside it took move the view inside it as a page's do
// (page_scroll.h): a bottom sheet's long list by Up, Down, Page Up, Page Down, Home and End.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kestil {

class KeyScrollArea : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit KeyScrollArea(QQuickItem* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kestil
