/*
 * Shows a lock block in edit controls and writes it back on request. The constructor builds the
 * controls, fills them from the form that W8LockBlockForm reads out of the block, then sets the
 * ranges of the number fields. From then on the controls hold the edited state, except for the
 * item: its edit shows just a name, so the index is kept in m_item. The block is held by reference
 * and written in Collect alone, so it must outlive the page.
 */
#include "w8/location/windows/DlgW8ModifyLocationLock.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "browsers/windows/EditorOpeners.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8ModifyLocationLockTexts, n);
}

wxTextCtrl* NumberEdit(wxWindow* parent, int id, int width) {
    return new wxTextCtrl(parent, id, L"", wxDefaultPosition, wxSize(width, -1));
}

} // namespace

CDlgW8ModifyLocationLock::CDlgW8ModifyLocationLock(wxWindow* parent, W8LockBlock& block)
    : wxPanel(parent, kIdd), m_block(block) {
    // The fields below are found by id and the type is selected by position, so the controls and
    // the choice's entries must exist first.
    CreateControls();
    const W8LockBlockForm form = W8LockBlockForm::Read(block);
    m_type->SetSelection(form.typeEntry);
    SetDlgItemTextStr(this, kIdcDifficulty, std::to_wstring(form.difficulty));
    SetDlgItemTextStr(this, kIdcN1, std::to_wstring(form.n1));
    for (int k = 0; k < 9; ++k)
        SetDlgItemTextStr(this, kIdcBytes[k], std::to_wstring(form.bytes[std::size_t(k)]));
    SetItem(form.item);
    // The difficulty is kept as typed (files hold more than the spin's 0 to 10); bt1 to bt9 are bytes.
    GuardIntField(this, kIdcDifficulty, {INT32_MIN, INT32_MAX});
    GuardIntField(this, kIdcN1, {INT32_MIN, INT32_MAX});
    for (int id : kIdcBytes)
        GuardIntField(this, id, {0, 255});
}

void CDlgW8ModifyLocationLock::CreateControls() {
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    m_type = new wxChoice(this, kIdcType);
    // Keys 1 to 3 become entries 0 to 2; the form's typeEntry is this zero-based position, not the
    // key.
    for (int key = 1; key <= 3; ++key)
        m_type->Append(LoadResStringValueByKey(kIdsTypes, key));
    grid->Add(MakeLabel(this, Text(0)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_type, 0, wxEXPAND);
    wxSpinButton* spin = MakeSpinButton(this, kIdcDifficultySpin);
    // The spin's own position is never read: each click steps the number in the edit, so a typed
    // value is the starting point.
    spin->SetRange(-1000000, 1000000);
    const auto step = [this](int delta) {
        SetDlgItemIntOrBlank(
            this, kIdcDifficulty,
            W8LockBlockForm::StepDifficulty(GetDlgItemIntSigned(this, kIdcDifficulty), delta), true);
    };
    spin->Bind(wxEVT_SPIN_UP, [step](wxSpinEvent&) { step(1); });
    spin->Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent&) { step(-1); });
    grid->Add(MakeLabel(this, Text(1)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(MakeControlRow({NumberEdit(this, kIdcDifficulty, 70), spin}));
    wxButton* pick = MakeSmallButton(this, kIdcPickItem, SmallButtonRole::Pick);
    wxButton* view = MakeSmallButton(this, kIdcViewItem, SmallButtonRole::Open);
    pick->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The picker works on a local copy, so m_item and the shown name stay as they were unless
        // it returns true.
        int item = m_item;
        if (SelectEntity(this, kEntityItem, true, item))
            SetItem(item);
    });
    view->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenItemEditorModal(m_item, this); });
    grid->Add(MakeLabel(this, Text(2)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(MakeControlRow({MakeReadOnlyEdit(this, kIdcItem, 220), pick, view}));
    // Fills the label column, so that the hint lands under the item edit.
    grid->AddSpacer(0);
    wxStaticText* hint = MakeLabel(this, LoadResString(kIdsItemHint));
    hint->Wrap(320);
    grid->Add(hint);
    grid->Add(MakeLabel(this, L"n1:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(NumberEdit(this, kIdcN1, 70));
    // Six columns hold three label and edit pairs: bt1 to bt3 on the first row, bt4 starting the
    // second.
    auto* bytes = new wxFlexGridSizer(6, 4, 8);
    for (int k = 0; k < 9; ++k) {
        bytes->Add(MakeLabel(this, L"bt" + std::to_wstring(k + 1) + L":"), 0, wxALIGN_CENTER_VERTICAL);
        bytes->Add(NumberEdit(this, kIdcBytes[k], 50));
    }
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 0, wxALL, 8);
    outer->Add(bytes, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(outer);
}

void CDlgW8ModifyLocationLock::SetItem(std::int32_t item) {
    m_item = item;
    ShowItem();
}

void CDlgW8ModifyLocationLock::ShowItem() {
    SetDlgItemTextStr(this, kIdcItem, GetEntityName(m_item, kEntityItem, nullptr, true));
}

bool CDlgW8ModifyLocationLock::Collect() {
    // Must come first: the typed values below are dereferenced without a test of their own.
    if (!CheckNumberFields(this))
        return false;
    W8LockBlockForm form;
    form.typeEntry = m_type->GetSelection();
    form.difficulty = *TypedIntField(this, kIdcDifficulty);
    form.item = m_item;
    form.n1 = *TypedIntField(this, kIdcN1);
    for (int k = 0; k < 9; ++k)
        form.bytes[std::size_t(k)] = *TypedIntField(this, kIdcBytes[k]);
    form.Collect(m_block);
    return true;
}
