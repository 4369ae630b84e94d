import QtQuick
import Kestil.Shell
import Kestil.Controls

// The text input inside every field and value box: the app's text colours and selection, at most
// `limit` characters as a person counts them and `unitLimit` UTF-16 code units, the controller's
// bound (a character that does not fit is refused whole, longer pastes are cut; a longer text set
// from outside is kept whole), an edit's line breaks and tabs made blanks as they show, and every
// edit written to `provider` when there is one.
TextInput {
    id: input
    property int limit
    property int unitLimit: TextLimit.nameUnitLimit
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
        const kept = TextLimit.fit(shown, text, limit, unitLimit)
        if (kept.text !== text) {
            text = kept.text
            cursorPosition = kept.cursor
        }
        if (provider)
            provider.value = text
    }
}
