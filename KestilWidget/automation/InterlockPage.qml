import Kestil

// The interlocks: its contents come later.
InterlockPageModel {}
