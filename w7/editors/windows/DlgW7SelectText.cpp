/*
 * Lets the user pick a text code, or none, from the text tree and writes it to a caller's field.
 * Code 0 means no text: OK refuses it, while the None button returns it on purpose.
 */
#include "w7/editors/windows/DlgW7SelectText.h"

#include "app/StringTable.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w7/editors/windows/W7W6TextTreeCtrl.h"

#include <wx/button.h>

CDlgW7SelectText::CDlgW7SelectText(wxWindow* parent) : CDlgW7TextBase(parent, true) {}

bool CDlgW7SelectText::OnInitDialog() {
    CDlgW7TextBase::OnInitDialog();
    // The picker ends with its own buttons; the Text Editor's commands stay available in it.
    GetDialogButton(kIdcNone)->Show();
    return true;
}

void CDlgW7SelectText::OnOK() {
    // While the base dialog is busy, OK does nothing and the dialog stays open.
    if (IsBusy())
        return;
    if (GetTree()->GetSelectedCode() == 0) {
        vl::ShowMessageBox(LoadResString(kIdsNoTextSelected), vl::kMbOk | vl::kMbIconInformation);
        return;
    }
    OnSelectionChanged();
    EndDialog(vl::kIdcOk);
}

bool CDlgW7SelectText::OnCommand(int id, int code) {
    if (id == kIdcNone && !IsBusy()) {
        SetSelectedCode(0);
        EndDialog(vl::kIdcOk);
        return true;
    }
    return CDlgW7TextBase::OnCommand(id, code);
}

// Returns false and leaves codeField untouched on cancel. True can also mean the None button, with
// codeField then 0. The language matters only when a store is given.
bool PickTextForField(wxWindow* parent, std::uint16_t& codeField, bool expandSelected, bool showInternalTexts,
                      std::uint16_t fromCode, std::uint16_t toCode, CW7TextStore* store, int language) {
    CDlgW7SelectText dialog(parent);
    if (store)
        dialog.SetTextStore(store, language);
    dialog.SetOptions(codeField, expandSelected, showInternalTexts, fromCode, toCode);
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    codeField = std::uint16_t(dialog.GetSelectedCode());
    return true;
}
