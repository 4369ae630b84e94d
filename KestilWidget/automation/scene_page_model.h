#pragma once
// The scenes, the "scene" tab: whether the controller holds any scene (the tab's own empty
// state), read again at every reload, and whether the scenes were read at all; the list itself
// is a SceneScreen over the page's tick.

#include "KestilWidget/automation/reloading_page.h"

namespace kestil {

class ScenePageModel : public kestil::ReloadingPage
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasScenes READ hasScenes NOTIFY hasScenesChanged)
    // Why no scene is known while no scene list of the controller's was taken (the login's was
    // refused, or got no answer), which is not "no scenes": as SceneScreenModel's.
    Q_PROPERTY(QString unreadWord READ unreadWord NOTIFY hasScenesChanged)
public:
    explicit ScenePageModel(QQuickItem* parent = nullptr);
    bool hasScenes() const { return _hasScenes; }
    QString unreadWord() const { return _unreadWord; }
    // The "+": the scene editor for a new scene, over this page's tick.
    Q_INVOKABLE void addScene();

Q_SIGNALS:
    void hasScenesChanged();

private:
    void readScenes();

    bool _hasScenes = false;
    QString _unreadWord;
};

} // namespace kestil
