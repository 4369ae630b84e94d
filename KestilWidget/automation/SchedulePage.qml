import Kestil

// The schedules: its contents come later.
SchedulePageModel {}
