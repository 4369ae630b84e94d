import Kestil.Automation

// The changeover groups, each with its enable switch.
ChangeoverPageModel {
    id: changeover
    ProgramList {
        page: changeover
    }
}
