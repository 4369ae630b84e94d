#pragma once
// The weekly schedule programs with their enable switches; a row or "+" opens the schedule
// editor over the whole settings answer ("program" and "pattern").

#include "KestilWidget/automation/program_list_page.h"

namespace kestil {

class SchedulePageModel : public kestil::ProgramListPage
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SchedulePageModel(QQuickItem* parent = nullptr);
};

} // namespace kestil
