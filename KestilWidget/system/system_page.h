#pragma once
// The System menu, the main page's "sys" tab: the page exists; its menu comes later.

#include "shell/kestil_screen.h"

namespace kestil {

class SystemPage : public KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SystemPage(QQuickItem* parent = nullptr);
};

} // namespace kestil
