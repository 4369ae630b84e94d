import Kestil.Automation

// The schedules: its contents come later.
SchedulePageModel {}
