import Kestil

// The "scene" tab: its contents come later.
ScenePageModel {}
