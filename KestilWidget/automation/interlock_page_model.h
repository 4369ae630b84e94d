#pragma once
// The interlocks: the page exists with its reload counter; its list comes later.

#include "KestilWidget/automation/reloading_page.h"

namespace kestil {

class InterlockPageModel : public kestil::ReloadingPage
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit InterlockPageModel(QQuickItem* parent = nullptr)
        : ReloadingPage(QStringLiteral("interlock"), parent)
    {}
};

} // namespace kestil
