import QtQuick
import Kestil.Shell
import Kestil.Devices

// The IR editor's code-set choice; the editor learns it through its provider "model".
SelectModelPageModel {
    id: page
    IrSelectionBody {
        titleWord: "sel_model"
        loading: page.loading
        failed: page.failed
        choices: page.choices
        doneShown: page.doneShown
        provider: page.selectedProvider
        onBackClicked: Navigator.back(page)
        onDoneClicked: page.done()
    }
}
