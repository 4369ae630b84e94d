import Kestil.Automation

// The weekly schedule programs, each with its enable switch.
SchedulePageModel {
    id: schedule
    ProgramList {
        page: schedule
    }
}
