import Kestil.Automation

// The "scene" tab: its contents come later.
ScenePageModel {}
