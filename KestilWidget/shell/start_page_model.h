#pragma once
// The splash page: starts the start-up routine once per run of the app and shows the logo until
// the routine replaces it.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kestil {

class StartPageModel : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QQuickItem::QQuickItem;
    // True once the routine of this run has been started (by any start page).
    static bool started();

protected:
    void componentComplete() override;
};

} // namespace kestil
