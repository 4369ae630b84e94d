import Kestil.Automation

// The changeover groups: its contents come later.
ChangeoverPageModel {}
