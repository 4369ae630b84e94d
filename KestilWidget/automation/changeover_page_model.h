#pragma once
// The changeover groups: the page exists with its reload counter; its list comes later.

#include "KestilWidget/automation/reloading_page.h"

namespace kestil {

class ChangeoverPageModel : public kestil::ReloadingPage
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ChangeoverPageModel(QQuickItem* parent = nullptr)
        : ReloadingPage(QStringLiteral("change_over"), parent)
    {}
};

} // namespace kestil
