import QtQuick
import QtTest
import Kestil.Shell

// How real pages and their sheets draw a few items: sizes, centres, fonts and colours of the
// items found by name. Each row opens a page, optionally a sheet from one of its buttons, and
// checks items given as object-name paths ("button/icon": the child "icon" of "button").
Item {
    id: host
    width: 420
    height: 800

    // Opens the sheets the pages ask for, as the root view does.
    UiHostView {
        anchors.fill: parent
    }

    TestCase {
        name: "Looks"
        when: windowShown

        // The next row starts without this row's sheet, even when this row failed.
        function cleanup() {
            const sheet = findChild(host, "bottomSheet")
            if (sheet)
                sheet.close()
            tryVerify(() => findChild(host, "bottomSheet") === null)
        }

        function find(root, path) {
            let item = root
            for (const name of path.split("/")) {
                item = findChild(item, name)
                verify(item !== null, path + ": no item " + name)
            }
            return item
        }
        function centreX(item) {
            return item.mapToItem(null, item.width / 2, 0).x
        }
        function hasShadow(item) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (String(child).includes("KestilShadow") || hasShadow(child))
                    return true
            }
            return false
        }

        function test_look_data() {
            const black = KestilColors.fontBlack
            const active = KestilColors.active
            return [
                {
                    // A 56 box for the tap, the icon itself the usual 24.
                    tag: "user list: add button",
                    url: "qrc:/Kestil/System/UserAdminPage.qml",
                    checks: [
                        { item: "addButton", width: 56, height: 56 },
                        { item: "addButton/icon", width: 24, color: black, asset: "assets/icons/add.svg" },
                    ],
                },
                {
                    tag: "login: controller sheet buttons",
                    url: "qrc:/Kestil/Signin/LoginPage.qml",
                    sheetFrom: "controllerSelector",
                    // The drawn boxes: a button's item can be wider than what it draws.
                    checks: [ { item: "deleteController/box", centredWith: "registerController/box" } ],
                },
                {
                    tag: "registration: QR sheet",
                    url: "qrc:/Kestil/Signin/ControllerRegistrationPage.qml",
                    sheetFrom: "scanQr",
                    checks: [
                        { item: "qrGallery/icon", height: 40, color: black, asset: "assets/icons/picture.svg" },
                        { item: "qrGallery/label", word: "qr_fgallery", font: KestilStyle.tileTitle, color: black },
                        { item: "qrCamera/icon", height: 40, color: black, asset: "assets/icons/camera_qr.svg" },
                        { item: "qrCamera/label", word: "qr_fcamera", font: KestilStyle.tileTitle, color: black },
                    ],
                },
                {
                    tag: "password: title bar save",
                    url: "qrc:/Kestil/System/PasswordPage.qml",
                    checks: [
                        { item: "saveButton", raised: false },
                        { item: "saveButton/label", word: "save", font: KestilStyle.std, color: active },
                    ],
                },
                {
                    tag: "user editor: title bar save",
                    url: "qrc:/Kestil/System/EditUserPage.qml",
                    checks: [
                        { item: "saveButton", raised: false },
                        { item: "saveButton/label", word: "save", font: KestilStyle.std, color: active },
                    ],
                },
            ]
        }

        function test_look(data) {
            const component = Qt.createComponent(data.url)
            compare(component.status, Component.Ready, component.errorString())
            const page = createTemporaryObject(component, host, { width: host.width, height: host.height })
            verify(page !== null)
            waitForRendering(page)

            let root = page
            if (data.sheetFrom) {
                let sheet = null
                mouseClick(find(page, data.sheetFrom))
                tryVerify(() => (sheet = findChild(host, "bottomSheet")) !== null && sheet.opened)
                root = sheet.contentItem
                waitForRendering(root)
            }

            for (const check of data.checks) {
                const item = find(root, check.item)
                const what = check.item + ": "
                if (check.width !== undefined)
                    compare(item.width, check.width, what + "width")
                if (check.height !== undefined)
                    compare(item.height, check.height, what + "height")
                if (check.asset !== undefined)
                    compare(item.asset, check.asset, what + "asset")
                if (check.color !== undefined)
                    verify(Qt.colorEqual(item.color, check.color), what + "colour " + item.color)
                if (check.word !== undefined)
                    compare(item.text, Ksys.word(check.word, Ksys.wordRevision), what + "text")
                if (check.font !== undefined) {
                    compare(item.font.family, check.font.family, what + "font family")
                    compare(item.font.pixelSize, check.font.pixelSize, what + "font size")
                    compare(item.font.weight, check.font.weight, what + "font weight")
                }
                if (check.raised !== undefined)
                    compare(hasShadow(item), check.raised, what + "raised")
                if (check.centredWith !== undefined) {
                    const other = find(root, check.centredWith)
                    verify(item.visible && other.visible)
                    fuzzyCompare(centreX(item), centreX(other), 0.5, what + "horizontal centre")
                }
            }
        }
    }
}
