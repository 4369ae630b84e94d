import QtQuick
import QtTest
import Kestil

Item {
    id: host
    width: 1280
    height: 720

    TestCase {
        name: "RootView"
        when: windowShown

        function test_loads() {
            const component = Qt.createComponent("qrc:/Kestil/shell/KestilApp.qml")
            compare(component.status, Component.Ready, component.errorString())
            const root = component.createObject(host)
            verify(root !== null)
            compare(root.width, host.width)
            compare(root.height, host.height)
            root.destroy()
        }
    }
}
