import QtQuick

// An editor that can sum up its value in one line. Editors override getSubtitleOutput; a
// binding that calls it (the asker, given as `ref`) follows every property it reads, so the
// asker redraws whenever the summed-up value changes.
Item {
    function getSubtitleOutput(ref) {
        return ""
    }
}
