import QtQuick
import Kestil.Shell
import Kestil.Controls

// The text input inside every field and value box: the app's text colours and selection, at most
// `limit` characters as a person counts them (a character that does not fit is refused whole,
// longer pastes are cut; a longer text set from outside is kept whole), and every edit written to
// `provider` when there is one.
TextInput {
    id: input
    property int limit
    property StateProvider provider

    clip: true
    color: KestilColors.fontBlack
    selectionColor: KestilColors.active
    selectedTextColor: KestilColors.white
    selectByMouse: true

    // The text before the edit under way: textEdited comes before textChanged.
    property string shown
    onTextChanged: shown = text
    onTextEdited: {
        const kept = TextLimit.fit(shown, text, limit)
        if (kept.text !== text) {
            text = kept.text
            cursorPosition = kept.cursor
        }
        if (provider)
            provider.value = text
    }
}
