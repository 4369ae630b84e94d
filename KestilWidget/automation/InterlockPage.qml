import Kestil.Automation

// The interlocks: its contents come later.
InterlockPageModel {}
