/*
 * Keeps a spin button's position in step with a number held in an edit, so that its arrows start
 * from the typed value. Changes of the text and steps of the button both lead to FollowEdit, which
 * reads the edit and moves only the button; changing the edit on a step is left to the dialog's
 * own handler. Up and Down in the edit are turned into the button's own events and so take the
 * same path.
 */
#include "ui/windows/SpinButtons.h"

#include "ui/windows/DialogHelpers.h"

#include <wx/clntdata.h>
#include <wx/spinbutt.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>

namespace {

wxSpinButton* FindSpin(wxWindow* dialog, int spinId) {
    return dialog ? dynamic_cast<wxSpinButton*>(dialog->FindWindow(spinId)) : nullptr;
}

void MoveSpinButton(wxSpinButton* spin, int minimum, int maximum, int value) {
    if (spin->GetMin() != minimum || spin->GetMax() != maximum)
        spin->SetRange(minimum, maximum);
    // Only the button is clamped: with a range of 0 to 100, a typed 120 puts it at 100 and the
    // edit keeps 120.
    spin->SetValue(std::clamp(value, minimum, maximum));
}

// Marks a button whose value lives in an edit.
struct EditLink : wxClientData {
    explicit EditLink(int edit) : editId(edit) {}
    // The link belongs to the button once set as its client object; its presence also marks the
    // handlers as bound.
    int editId;
};

// Takes the range from the button, so handlers bound earlier respect a range set later.
void FollowEdit(wxWindow* dialog, wxSpinButton* spin) {
    if (auto* link = dynamic_cast<EditLink*>(spin->GetClientObject()))
        SetSpinButton(dialog, spin->GetId(), spin->GetMin(), spin->GetMax(),
                      GetDlgItemIntSigned(dialog, link->editId));
}

} // namespace

void SetSpinButton(wxWindow* dialog, int spinId, int minimum, int maximum, int value) {
    wxSpinButton* spin = FindSpin(dialog, spinId);
    if (!spin)
        return;
    // std::clamp needs ordered bounds; a range of 5 to 3 becomes 5 to 5.
    if (maximum < minimum)
        maximum = minimum;
    MoveSpinButton(spin, minimum, maximum, value);
    // Inside the button's own event the toolkit records the position it stepped to once the handler
    // returns, so the value is set again after that.
    wxWeakRef<wxSpinButton> ref(spin);
    spin->CallAfter([ref, minimum, maximum, value]() {
        if (ref && !ref->IsBeingDeleted())
            MoveSpinButton(ref.get(), minimum, maximum, value);
    });
}

void LinkSpinToEdit(wxWindow* dialog, int spinId, int editId, int minimum, int maximum) {
    wxSpinButton* spin = FindSpin(dialog, spinId);
    wxWindow* edit = dialog ? dialog->FindWindow(editId) : nullptr;
    if (!spin || !edit)
        return;
    // A repeated call only refreshes range and position; binding again would make one key press
    // step twice.
    if (!spin->GetClientObject()) {
        spin->SetClientObject(new EditLink(editId));
        LinkSpinKeys(dialog, spinId, editId);
        // The dialog steps the edit after this handler (the event goes on to it), so the button follows
        // once the event is over.
        auto afterStep = [dialog, spin](wxSpinEvent& event) {
            // The button may be destroyed before the deferred call runs.
            wxWeakRef<wxSpinButton> ref(spin);
            spin->CallAfter([dialog, ref]() {
                if (ref && !ref->IsBeingDeleted())
                    FollowEdit(dialog, ref.get());
            });
            event.Skip();
        };
        spin->Bind(wxEVT_SPIN_UP, afterStep);
        spin->Bind(wxEVT_SPIN_DOWN, afterStep);
        edit->Bind(wxEVT_TEXT, [dialog, spin](wxCommandEvent& event) {
            FollowEdit(dialog, spin);
            event.Skip();
        });
    }
    SetSpinButton(dialog, spinId, minimum, maximum, GetDlgItemIntSigned(dialog, editId));
}

void LinkSpinKeys(wxWindow* dialog, int spinId, int editId) {
    wxWindow* edit = dialog ? dialog->FindWindow(editId) : nullptr;
    if (!edit)
        return;
    edit->Bind(wxEVT_KEY_DOWN, [dialog, spinId](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        // Looked up at each key press, so without an enabled button the key goes on to the edit.
        wxSpinButton* spin = FindSpin(dialog, spinId);
        if ((key != WXK_UP && key != WXK_DOWN) || event.HasAnyModifiers() || !spin || !spin->IsEnabled()) {
            event.Skip();
            return;
        }
        wxSpinEvent step(key == WXK_UP ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, spinId);
        step.SetEventObject(spin);
        step.SetPosition(spin->GetValue() + (key == WXK_UP ? 1 : -1));
        spin->HandleWindowEvent(step);
    });
}
