import Kestil

// The "home" tab: its contents come later.
DashboardPageModel {}
