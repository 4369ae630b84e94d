#pragma once
// The operation history: the page exists with its providers; its contents come later.

#include "KestilWidget/shell/kestil_screen.h"

namespace kestil {

// The operation history of one day. Registers "historyDateSelection" and the four filters.
class HistoryPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool newestFirst READ newestFirst CONSTANT)
public:
    explicit HistoryPageModel(QQuickItem* parent = nullptr);
    bool newestFirst() const { return _newestFirst; }

private:
    bool _newestFirst = true;
};

} // namespace kestil
