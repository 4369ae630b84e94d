#pragma once
// The interlock programs with their enable switches; a row or "+" opens the interlock editor.

#include "KestilWidget/automation/program_list_page.h"

namespace kestil {

class InterlockPageModel : public kestil::ProgramListPage
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit InterlockPageModel(QQuickItem* parent = nullptr);
};

} // namespace kestil
