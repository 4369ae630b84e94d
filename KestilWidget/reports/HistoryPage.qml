import Kestil.Reports

// The operation history: its contents come later.
HistoryPageModel {}
