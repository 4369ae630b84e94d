#pragma once
// The scenes, the "scene" tab: the page exists with its reload counter; its list comes later.

#include "KestilWidget/automation/reloading_page.h"

namespace kestil {

class ScenePageModel : public kestil::ReloadingPage
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ScenePageModel(QQuickItem* parent = nullptr)
        : ReloadingPage(QStringLiteral("scene"), parent)
    {}
};

} // namespace kestil
