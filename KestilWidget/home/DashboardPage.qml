import Kestil.Home

// The "home" tab: its contents come later.
DashboardPageModel {}
