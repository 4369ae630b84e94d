import QtQuick
import QtTest
import Kestil.Shell
import Kestil.Controls

Item {
    id: root
    width: 420
    height: 700

    SheetHost { id: sheets }
    TestCase { id: util }

    readonly property var fruit: [
        { wordkey: "Fruit", title: "true" },
        { wordkey: "Apple", icon: "assets/icons/check.svg" },
        { wordkey: "Pear" },
        { wordkey: "Plum" },
    ]
    readonly property var fruitMap: ({ a: { wordkey: "Apple" }, hdr: { wordkey: "Stone fruit", title: "true" },
                                       p: { wordkey: "Plum" } })

    Component {
        id: indexButton
        SelectionButton { title: "Fruit" }
    }
    Component {
        id: keyButton
        SelectionButton2 { title: "Fruit" }
    }
    Component {
        id: keyList
        SelectableList2 { width: 300 }
    }
    Component {
        id: multi
        MultiSelection { width: 300; height: 200 }
    }
    Component {
        id: multiButton
        MultiSelectionButton { title: "Days" }
    }
    Component {
        id: valueBox
        InputSelector { boxWidth: 100 }
    }
    Component {
        id: addComponent
        TextOpButton { objectName: "addButton"; label: "Add" }
    }

    function faceText(control) { return util.findChild(control, "faceText").text }
    function rowsOf(sheet) { return rowsIn(sheet.contentItem) }
    function rowsIn(parentItem) {
        const out = []
        const walk = item => {
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i]
                if (c.wordKey !== undefined && c.provider !== undefined && c.chosen !== undefined)
                    out.push(c)
                walk(c)
            }
        }
        walk(parentItem)
        return out
    }

    TestCase {
        name: "SelectionButton"
        when: windowShown

        function cleanup() {
            sheets.dismiss()
        }

        function test_face_shows_the_item_at_the_index_data() {
            return [
                { tag: "a choice", value: 2, text: "Pear" },
                { tag: "minus one", value: -1, text: "" },
                { tag: "the item count", value: 4, text: "" },
            ]
        }
        function test_face_shows_the_item_at_the_index(data) {
            CppSide.registerInt("fruitIndex", data.value)
            const b = createTemporaryObject(indexButton, root, { providerKey: "fruitIndex", items: fruit })
            compare(faceText(b), data.text)
            CppSide.removeProvider("fruitIndex")
        }

        function test_a_row_writes_its_position_and_the_sheet_stays_open() {
            CppSide.registerInt("fruitIndex", 1)
            const b = createTemporaryObject(indexButton, root, { providerKey: "fruitIndex", items: fruit,
                                                                 addButton: addComponent })
            compare(faceText(b), "Apple")
            const opened = sheets.opened
            mouseClick(b)
            compare(sheets.opened, opened + 1)
            const rows = rowsOf(sheets.current)
            compare(rows.length, 3) // the header is no choice
            compare(rows.map(r => r.chosen), [true, false, false])
            verify(findChild(sheets.current.contentItem, "addButton") !== null)
            // The header takes a position: "Plum" is item 3.
            mouseClick(rows[2])
            compare(CppSide.value("fruitIndex"), 3)
            compare(rows.map(r => r.chosen), [false, false, true])
            compare(faceText(b), "Plum")
            verify(sheets.current !== null)
            CppSide.removeProvider("fruitIndex")
        }

        function test_disabled_or_empty() {
            CppSide.registerInt("fruitIndex", 0)
            const off = createTemporaryObject(indexButton, root, { providerKey: "fruitIndex", items: fruit,
                                                                   enable: false })
            const opened = sheets.opened
            mouseClick(off)
            compare(sheets.opened, opened)

            const empty = createTemporaryObject(indexButton, root, { providerKey: "fruitIndex", items: [] })
            mouseClick(empty)
            compare(sheets.opened, opened + 1)
            verify(!findChild(sheets.current.contentItem, "listArea").visible)
            CppSide.removeProvider("fruitIndex")
        }
    }

    TestCase {
        name: "SelectionButton2"
        when: windowShown

        function cleanup() {
            sheets.dismiss()
        }

        function test_hint_while_nothing_is_chosen_data() {
            return [
                { tag: "none", value: "none", text: "Pick one" },
                { tag: "empty", value: "", text: "Pick one" },
                { tag: "gone", value: "x", text: "Pick one" },
                { tag: "a key", value: "p", text: "Plum" },
            ]
        }
        function test_hint_while_nothing_is_chosen(data) {
            CppSide.registerText("fruitKey", data.value)
            const b = createTemporaryObject(keyButton, root, { providerKey: "fruitKey", items: fruitMap,
                                                               hintText: "Pick one" })
            compare(faceText(b), data.text)
            CppSide.removeProvider("fruitKey")
        }

        function test_a_row_writes_its_key() {
            CppSide.registerText("fruitKey", "none")
            const b = createTemporaryObject(keyButton, root, { providerKey: "fruitKey", items: fruitMap })
            mouseClick(b)
            const rows = rowsOf(sheets.current)
            compare(rows.map(r => r.wordKey), ["Apple", "Plum"])
            mouseClick(rows[1])
            compare(CppSide.value("fruitKey"), "p")
            compare(faceText(b), "Plum")
            compare(rows.map(r => r.chosen), [false, true])
            CppSide.removeProvider("fruitKey")
        }

        function test_list_takes_a_provider_object_or_its_key() {
            CppSide.registerText("brand", "a")
            const byKey = createTemporaryObject(keyList, root, { items: fruitMap, provider: "brand" })
            const byObject = createTemporaryObject(keyList, root, { items: fruitMap,
                                                                   provider: Ksys.getProvider("brand") })
            compare(byKey.boundProvider, Ksys.getProvider("brand"))
            compare(byObject.boundProvider, Ksys.getProvider("brand"))
            CppSide.removeProvider("brand")
        }
    }

    TestCase {
        name: "MultiSelection"
        when: windowShown

        function cleanup() {
            sheets.dismiss()
        }

        readonly property var days: [{ wordkey: "Mon" }, { wordkey: "Tue" }, { wordkey: "Wed" },
                                     { wordkey: "Thu" }, {}]

        function ticks(m) { return m.ticks.slice() }

        function test_ticks_write_ascending_positions() {
            CppSide.registerList("days", [3, 1])
            const m = createTemporaryObject(multi, root, { providerKey: "days", items: days })
            compare(ticks(m), [false, true, false, true, false])
            mouseClick(findChild(findChild(m, "multiRow0"), "tickBox"))
            compare(CppSide.value("days"), [0, 1, 3])
            mouseClick(findChild(findChild(m, "multiRow4"), "tickBox")) // no word: still a row
            compare(CppSide.value("days"), [0, 1, 3, 4])
            for (const i of [0, 1, 3, 4])
                mouseClick(findChild(findChild(m, "multiRow" + i), "tickBox"))
            compare(CppSide.value("days"), [])
            compare(ticks(m), [false, false, false, false, false])
            CppSide.removeProvider("days")
        }

        function test_button_opens_its_sheet_from_the_keyboard() {
            CppSide.registerList("days", [1])
            const b = createTemporaryObject(multiButton, root, { providerKey: "days", items: days })
            const opened = sheets.opened
            b.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Return)
            compare(sheets.opened, opened + 1)
            CppSide.removeProvider("days")
        }

        function test_tab_scrolls_the_row_into_view() {
            const many = []
            for (let i = 0; i < 12; ++i)
                many.push({ wordkey: "Day " + i })
            const m = createTemporaryObject(multi, root, { providerKey: "nobody", items: many })
            verify(m.contentHeight > m.height)
            m.forceActiveFocus()
            for (let i = 0; i < 12; ++i)
                keyClick(Qt.Key_Tab)
            const last = findChild(m, "multiRow11")
            verify(last.y >= m.contentY && last.y + last.height <= m.contentY + m.height + 0.5,
                   "row at " + last.y + ", view from " + m.contentY)
            keyClick(Qt.Key_Space)
            compare(ticks(m)[11], true)
            // And back up to the first row.
            for (let i = 0; i < 11; ++i)
                keyClick(Qt.Key_Backtab)
            compare(m.contentY, 0)
        }

        function test_without_provider_ticks_store_nothing() {
            const m = createTemporaryObject(multi, root, { providerKey: "nobody", items: days })
            mouseClick(findChild(findChild(m, "multiRow2"), "tickBox"))
            compare(ticks(m), [false, false, true, false, false])
            compare(Ksys.getProvider("nobody"), null)
        }

        function test_button_summary_follows_the_sheet() {
            CppSide.registerList("days", [3, 1])
            const b = createTemporaryObject(multiButton, root, { providerKey: "days", items: days })
            compare(b.selectedItems(), "Thu,Tue")
            b.subData = ["M", "T", "W", "Th", "F"]
            compare(b.summary, "Th,T")
            b.subData = ["M"]
            compare(b.summary, "Thu,Tue")
            mouseClick(b)
            mouseClick(findChild(findChild(sheets.current.contentItem, "multiRow0"), "tickBox"))
            compare(CppSide.value("days"), [0, 1, 3])
            compare(b.summary, "Mon,Tue,Thu")
            sheets.dismiss()
            compare(CppSide.value("days"), [0, 1, 3])
            CppSide.removeProvider("days")
        }
    }

    // A name from the controller or a person is drawn as held, never looked up as a word key; the
    // app's own choices beside it still are. Each kind of selector shows the name "scene" and the
    // word "scene" (the name first).
    TestCase {
        name: "NamesAsHeld"
        when: windowShown

        readonly property var named: [{ text: "scene", icon: "assets/icons/check.svg" },
                                      { wordkey: "scene" }]
        readonly property var namedMap: ({ n: { text: "scene" }, w: { wordkey: "scene" } })

        function cleanup() {
            sheets.dismiss()
            CppSide.removeProvider("named")
        }
        function labels(rows) { return rows.map(r => findChild(r, "label").text) }
        // The faces for the name and then the word, and the rows of the sheet.
        function facesAndRows(component, items, nameValue, wordValue) {
            const b = createTemporaryObject(component, root, { providerKey: "named", items: items })
            CppSide.setValue("named", nameValue)
            const shown = [faceText(b)]
            CppSide.setValue("named", wordValue)
            shown.push(faceText(b))
            mouseClick(b)
            return shown.concat(labels(rowsOf(sheets.current)))
        }

        function test_a_name_equal_to_a_word_key_is_drawn_as_held_data() {
            const word = Ksys.getWord("scene")
            return [
                { tag: "index button", provider: "int", shown: ["scene", word, "scene", word],
                  drawn: () => facesAndRows(indexButton, named, 0, 1) },
                { tag: "key button", provider: "text", shown: ["scene", word, "scene", word],
                  drawn: () => facesAndRows(keyButton, namedMap, "n", "w") },
                { tag: "key list", provider: "text", shown: ["scene", word],
                  drawn: () => labels(rowsIn(createTemporaryObject(keyList, root,
                                             { items: namedMap, provider: "named" }))) },
                { tag: "multiple selection", provider: "list", shown: ["scene", word],
                  drawn: () => {
                      const m = createTemporaryObject(multi, root, { providerKey: "named", items: named })
                      return [0, 1].map(i => findChild(findChild(m, "multiRow" + i), "title").text)
                  } },
                { tag: "multiple selection summary", provider: "list", shown: ["scene," + word],
                  drawn: () => [createTemporaryObject(multiButton, root,
                                                      { providerKey: "named", items: named }).summary] },
                { tag: "value box", provider: "text", shown: ["scene", "scene", word],
                  drawn: () => {
                      CppSide.setValue("named", "scene")
                      const s = createTemporaryObject(valueBox, root, { providerKey: "named",
                                                                        items: [{ text: "scene" }, "scene"] })
                      const face = findChild(s, "valueText").text
                      mouseClick(s)
                      return [face].concat(findChild(sheets.current.contentItem, "drumWheel").rows)
                  } },
            ]
        }
        function test_a_name_equal_to_a_word_key_is_drawn_as_held(data) {
            verify(Ksys.getWord("scene") !== "scene", "the word table holds the key")
            if (data.provider === "int")
                CppSide.registerInt("named", 0)
            else if (data.provider === "list")
                CppSide.registerList("named", [0, 1])
            else
                CppSide.registerText("named", "")
            compare(data.drawn(), data.shown)
        }

        // The name is what its row writes and what the value box shows again.
        function test_a_name_written_by_the_wheel_is_shown_as_held() {
            CppSide.registerText("named", "scene")
            const s = createTemporaryObject(valueBox, root, { providerKey: "named",
                                                              items: ["scene", { text: "none" }] })
            compare(findChild(s, "valueText").text, Ksys.getWord("scene"))
            mouseClick(s)
            findChild(sheets.current.contentItem, "drumWheel").currentIndex = 1
            mouseClick(findChild(sheets.current.contentItem, "tapLayer"))
            compare(CppSide.value("named"), "none")
            compare(findChild(s, "valueText").text, "none")
        }
    }
}
