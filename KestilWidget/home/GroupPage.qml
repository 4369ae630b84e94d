import Kestil

// The "group" tab: its contents come later.
GroupPageModel {}
