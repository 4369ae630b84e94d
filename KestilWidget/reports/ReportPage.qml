import Kestil.Reports

// The "report" tab: its contents come later.
ReportPageModel {}
