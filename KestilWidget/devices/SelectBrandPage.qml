import QtQuick
import Kestil.Shell
import Kestil.Devices

// The IR editor's brand choice; the editor learns it through its provider "brand".
SelectBrandPageModel {
    id: page
    IrSelectionBody {
        titleWord: "sel_brand"
        loading: page.loading
        failed: page.failed
        choices: page.choices
        doneShown: page.doneShown
        provider: page.selectedProvider
        onBackClicked: Navigator.back(page)
        onDoneClicked: page.done()
    }
}
