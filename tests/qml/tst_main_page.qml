import QtQuick
import QtTest

Item {
    id: host
    width: 800
    height: 600

    function findChild(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findChild(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    TestCase {
        name: "MainPage"
        when: windowShown

        function makePage() {
            const component = Qt.createComponent("qrc:/Kestil/Shell/MainPage.qml")
            compare(component.status, Component.Ready, component.errorString())
            const page = component.createObject(host, { width: host.width, height: host.height })
            verify(page !== null)
            waitForRendering(page) // the bar's row places its items when it is polished
            return page
        }

        function test_switchesTabsAndShowsTheActiveIcon() {
            verify(Shell.makeController("Admin", { group: true, scene: true, op_report: true }))
            const page = makePage()
            compare(page.tabs.length, 5)
            verify(page.refusesBack)
            const bar = findChild(page, "navigationBar")
            verify(bar.visible)
            const home = findChild(page, "navItem_home")
            const scene = findChild(page, "navItem_scene")
            verify(home.selected)
            compare(home.iconAsset, "assets/icons/tab_homepage_active.svg")
            compare(scene.iconAsset, "assets/icons/tab_scene_default.svg")
            verify(findChild(page, "tabBody_home").visible)
            // A tab's page is made when the tab is first shown.
            compare(findChild(page, "tabBody_scene").tabPage, null)

            mouseClick(scene)
            compare(page.currentIndex, 2)
            verify(scene.selected)
            verify(!home.selected)
            compare(scene.iconAsset, "assets/icons/tab_scene_active.svg")
            compare(home.iconAsset, "assets/icons/tab_homepage_default.svg")
            verify(findChild(page, "tabBody_scene").visible)
            verify(!findChild(page, "tabBody_home").visible)
            const scenePage = findChild(page, "tabBody_scene").tabPage
            verify(scenePage !== null)
            compare(page.contentsPage(2), scenePage)
            compare(scenePage.parent, findChild(page, "tabBody_scene"))

            // Tapping the shown tab writes nothing.
            const spy = Qt.createQmlObject("import QtTest; SignalSpy {}", page)
            spy.target = page.tabIndex
            spy.signalName = "valueChanged"
            mouseClick(scene)
            compare(spy.count, 0)
            mouseClick(findChild(page, "navItem_report"))
            compare(spy.count, 1)
            compare(page.currentIndex, 3)
            // Back on a tab shown before: the same page, as it was left.
            mouseClick(scene)
            compare(findChild(page, "tabBody_scene").tabPage, scenePage)
            verify(findChild(page, "tabBody_scene").visible)
            page.destroy()
        }

        function test_twoTabsForAPlainUser() {
            verify(Shell.makeController("User", { group: false, scene: false, err_report: true }))
            const page = makePage()
            compare(page.tabs.length, 2)
            verify(findChild(page, "navItem_home") !== null)
            verify(findChild(page, "navItem_sys") !== null)
            verify(findChild(page, "navItem_report") === null)
            page.destroy()
        }
    }
}
