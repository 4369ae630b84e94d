import Kestil

// The changeover groups: its contents come later.
ChangeoverPageModel {}
