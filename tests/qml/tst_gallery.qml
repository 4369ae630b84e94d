import QtQuick
import QtTest
import Kestil.Shell
import Kestil.Gallery

// The control gallery loads with every basic control bound to its provider.
Item {
    id: host
    width: 1280
    height: 900

    TestCase {
        name: "Gallery"
        when: windowShown

        Component { id: galleryComponent; ControlGallery { anchors.fill: parent } }


        function test_controls_are_bound_and_keys_released() {
            const gallery = createTemporaryObject(galleryComponent, host)
            verify(gallery !== null)
            const content = gallery.basic.content.item
            verify(content !== null)
            const pressed = Ksys.getProvider("gallery.pressed")
            verify(pressed !== null)
            mouseClick(findChild(content, "galleryPush"))
            compare(pressed.value, "PushButton")
            const check = Ksys.getProvider("gallery.check")
            compare(check.value, true)
            mouseClick(findChild(content, "galleryCheck"))
            compare(check.value, false)
            const sw = Ksys.getProvider("gallery.switch")
            mouseClick(findChild(content, "gallerySwitch"))
            compare(sw.value, true)
            // The lock editor's summary shows in its card while the card's switch is on.
            compare(findChild(content, "galleryExpand").summary, Ksys.getWord("close"))
            gallery.destroy()
            wait(0)
            compare(Ksys.getProvider("gallery.pressed"), null)
        }
    }
}
