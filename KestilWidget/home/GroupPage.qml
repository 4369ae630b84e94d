import Kestil.Home

// The "group" tab: its contents come later.
GroupPageModel {}
