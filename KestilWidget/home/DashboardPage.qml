import Kestil.Home

// The "home" tab: its contents come later.
DashboardPageModel {
    id: dashboard
    // ---- Air-quality section (IaqRoomSection.qml): a swipeable tile per room with points.
    IaqRoomSection {
        objectName: "iaqSection"
        y: 10
        x: (dashboard.width - width) / 2
        width: 0.9 * dashboard.width
    }
    // ---- End of the air-quality section.
}
