import Kestil

// The "report" tab: its contents come later.
ReportPageModel {}
