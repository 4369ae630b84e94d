#pragma once
// The schedules: the page exists with its reload counter; its list comes later.

#include "KestilWidget/automation/reloading_page.h"

namespace kestil {

class SchedulePageModel : public kestil::ReloadingPage
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SchedulePageModel(QQuickItem* parent = nullptr)
        : ReloadingPage(QStringLiteral("schedule"), parent)
    {}
};

} // namespace kestil
