#pragma once
// The changeover groups with their enable switches; a row or "+" opens the changeover editor.

#include "KestilWidget/automation/program_list_page.h"

namespace kestil {

class ChangeoverPageModel : public kestil::ProgramListPage
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ChangeoverPageModel(QQuickItem* parent = nullptr);
};

} // namespace kestil
