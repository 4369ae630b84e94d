import Kestil.Automation

// The interlock programs, each with its enable switch.
InterlockPageModel {
    id: interlock
    ProgramList {
        page: interlock
    }
}
