import Kestil

// The operation history: its contents come later.
HistoryPageModel {}
