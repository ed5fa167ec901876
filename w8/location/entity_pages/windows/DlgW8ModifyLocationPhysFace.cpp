/*
 * Shows several physical faces as one merged set of values and writes the edited set back when the
 * user confirms. OnInitDialog has PhysFaceMerge fold the faces into one record and spreads it over
 * the controls; OnOK gathers the controls into a new record and lets ApplyTo put it into the
 * caller's vector. CreateControls must run before both, since it creates the two combos and fills
 * m_substanceValues, the table that translates between combo position and substance value in
 * either direction.
 */
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationPhysFace.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "w8/location/entity_pages/PhysFaceMerge.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <numeric>

namespace {

std::wstring Label(int part) {
    return LoadResStringPart(kIdsW8ModifyLocationPhysFaceLabels, part);
}

// Every state other than On and Off ends up undetermined, which CheckOf turns back into Mixed, so
// an untouched box makes the round trip unchanged.
wxCheckBoxState StateOf(PhysFaceMerge::Check check) {
    switch (check) {
    case PhysFaceMerge::Check::On:
        return wxCHK_CHECKED;
    case PhysFaceMerge::Check::Off:
        return wxCHK_UNCHECKED;
    default:
        return wxCHK_UNDETERMINED;
    }
}

// The inverse of StateOf. An id that finds no check box counts as undetermined and therefore reads
// as Mixed, not as a cleared flag.
PhysFaceMerge::Check CheckOf(wxWindow* dialog, int id) {
    const auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id));
    const wxCheckBoxState state = box ? box->Get3StateValue() : wxCHK_UNDETERMINED;
    return state == wxCHK_CHECKED     ? PhysFaceMerge::Check::On
           : state == wxCHK_UNCHECKED ? PhysFaceMerge::Check::Off
                                      : PhysFaceMerge::Check::Mixed;
}

} // namespace

CDlgW8ModifyLocationPhysFace::CDlgW8ModifyLocationPhysFace(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsW8ModifyLocationPhysFaceCaption));
}

void CDlgW8ModifyLocationPhysFace::CreateControls() {
    const auto edit = [this](int id) {
        return new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(110, -1));
    };
    // The second style flag lets the user click back to the undetermined state. Without it a box
    // once clicked could no longer return to Mixed.
    const auto check3 = [this](int id, int label) {
        return new wxCheckBox(this, id, Label(label), wxDefaultPosition, wxDefaultSize,
                              wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER);
    };
    auto* faces = new wxBoxSizer(wxHORIZONTAL);
    faces->Add(MakeLabel(this, Label(0)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    faces->Add(MakeReadOnlyEdit(this, kIdcFaces, 220), 1, wxALIGN_CENTER_VERTICAL);

    auto* slope = new wxStaticBoxSizer(wxVERTICAL, this, Label(1));
    auto* slopeRow = new wxBoxSizer(wxHORIZONTAL);
    slopeRow->Add(edit(kIdcSlope), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    // A plain two-state box, unlike those from check3: it is a switch of the dialog and not a
    // merged value, so it starts unchecked and OnInitDialog leaves it alone.
    slopeRow->Add(new wxCheckBox(this, kIdcAutoSlope, Label(5)), 0, wxALIGN_CENTER_VERTICAL);
    slope->Add(slopeRow, 0, wxALL, 4);
    for (int part = 2; part <= 4; ++part)
        slope->Add(MakeLabel(this, Label(part)), 0, wxLEFT | wxRIGHT, 4);

    auto* sound = new wxStaticBoxSizer(wxVERTICAL, this, Label(6));
    auto* soundGrid = new wxFlexGridSizer(2, 4, 8);
    // Substance types sorted by name, each remembering its value; "<distinct>" last.
    std::vector<int> order(PhysFaceMerge::kSubstanceCount);
    // Sorts the values and not the texts, so the link from name to value survives. If values 0, 1
    // and 2 were named Wood, Grass and Stone, order would become 1, 2, 0 and the first entry,
    // Grass, would still stand for 1.
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [](int a, int b) {
        return LoadResStringPart(kIdsSubstances, a) < LoadResStringPart(kIdsSubstances, b);
    });
    m_substance = new wxChoice(this, kIdcSubstance);
    for (int value : order) {
        m_substance->Append(LoadResStringPart(kIdsSubstances, value));
        // Has to stay in step with the Append calls: the index in this vector is the entry's
        // position in the combo.
        m_substanceValues.push_back(value);
    }
    m_substance->Append(PhysFaceMerge::DistinctText());
    // One past the last real substance, so the mixed entry gets a value that no single substance
    // uses.
    m_substanceValues.push_back(PhysFaceMerge::kSubstanceCount);
    m_environment = new wxChoice(this, kIdcEnvironment);
    // Environments stay in value order, so here the position is the value and no table is needed;
    // the mixed entry lands at kEnvironmentCount.
    for (int value = 0; value < PhysFaceMerge::kEnvironmentCount; ++value)
        m_environment->Append(LoadResStringPart(kIdsEnvironments, value));
    m_environment->Append(PhysFaceMerge::DistinctText());
    soundGrid->Add(MakeLabel(this, Label(7)), 0, wxALIGN_CENTER_VERTICAL);
    soundGrid->Add(m_substance, 0, wxEXPAND);
    soundGrid->Add(MakeLabel(this, Label(8)), 0, wxALIGN_CENTER_VERTICAL);
    soundGrid->Add(m_environment, 0, wxEXPAND);
    sound->Add(soundGrid, 0, wxALL, 4);

    auto* flags = new wxBoxSizer(wxVERTICAL);
    flags->Add(check3(kIdcWalkable, 9), 0, wxBOTTOM, 4);
    wxStaticText* hint = MakeLabel(this, Label(10));
    hint->Wrap(380);
    flags->Add(hint, 0, wxBOTTOM, 4);
    flags->Add(check3(kIdcPathfinding, 11));

    auto* other = new wxStaticBoxSizer(wxVERTICAL, this, Label(12));
    other->Add(check3(kIdcFlag6, 13), 0, wxALL, 4);
    auto* otherGrid = new wxFlexGridSizer(4, 4, 8);
    const std::pair<int, int> fields[] = {{14, kIdcFf1}, {15, kIdcFf2}, {16, kIdcSh2}, {17, kIdcN1}};
    for (const auto& [label, id] : fields) {
        otherGrid->Add(MakeLabel(this, Label(label)), 0, wxALIGN_CENTER_VERTICAL);
        otherGrid->Add(edit(id));
    }
    other->Add(otherGrid, 0, wxALL, 4);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    for (wxSizer* part : std::initializer_list<wxSizer*>{faces, slope, sound, flags, other})
        outer->Add(part, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(outer);
}

bool CDlgW8ModifyLocationPhysFace::OnInitDialog() {
    CDialog::OnInitDialog();
    // Without a vector an empty list is merged, so the controls are still filled from a valid
    // record.
    const PhysFaceMerge merge = PhysFaceMerge::FromFaces(m_faces ? *m_faces : std::vector<W8OctPhysFace>{});
    SetDlgItemTextStr(this, kIdcFaces, merge.FacesText());
    for (const auto& [id, check] : {std::pair{int(kIdcWalkable), merge.walkable},
                                    {int(kIdcFlag6), merge.flag6},
                                    {int(kIdcPathfinding), merge.pathfinding}})
        if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id)))
            box->Set3StateValue(StateOf(check));
    // Translates the value into its position in the sorted combo. With the table 1, 2, 0 a
    // substance of 0 selects entry 2; a value the table lacks leaves the combo empty.
    const auto entry = std::find(m_substanceValues.begin(), m_substanceValues.end(), merge.substance);
    m_substance->SetSelection(entry == m_substanceValues.end() ? wxNOT_FOUND
                                                               : int(entry - m_substanceValues.begin()));
    m_environment->SetSelection(merge.environment >= 0 ? merge.environment : wxNOT_FOUND);
    SetDlgItemTextStr(this, kIdcFf1, merge.ff1);
    SetDlgItemTextStr(this, kIdcFf2, merge.ff2);
    SetDlgItemTextStr(this, kIdcSlope, merge.slope);
    SetDlgItemTextStr(this, kIdcSh2, merge.sh2);
    SetDlgItemTextStr(this, kIdcN1, merge.n1);
    // Matches the unchecked automatic slope box; from here on OnCommand keeps the two opposed.
    EnableDlgItem(this, kIdcSlope, true);
    return true;
}

bool CDlgW8ModifyLocationPhysFace::OnCommand(int id, int code) {
    if (id == kIdcAutoSlope) {
        EnableDlgItem(this, kIdcSlope, !IsDlgButtonChecked(this, kIdcAutoSlope));
        return true;
    }
    return CDialog::OnCommand(id, code);
}

// Builds the record from the controls alone, so what the user left mixed reaches ApplyTo as mixed.
// Without a vector nothing is written and the dialog simply closes.
void CDlgW8ModifyLocationPhysFace::OnOK() {
    if (m_faces) {
        PhysFaceMerge merge;
        merge.walkable = CheckOf(this, kIdcWalkable);
        merge.flag6 = CheckOf(this, kIdcFlag6);
        merge.pathfinding = CheckOf(this, kIdcPathfinding);
        // The reverse of the lookup in OnInitDialog. No selection gives a negative position, which
        // becomes kNone and never indexes the table.
        const int entry = m_substance->GetSelection();
        merge.substance = entry >= 0 && std::size_t(entry) < m_substanceValues.size()
                              ? m_substanceValues[std::size_t(entry)]
                              : PhysFaceMerge::kNone;
        // With nothing selected this is wxNOT_FOUND, a negative number, which OnInitDialog
        // likewise shows as an empty combo.
        merge.environment = m_environment->GetSelection();
        merge.ff1 = GetDlgItemTextStr(this, kIdcFf1);
        merge.ff2 = GetDlgItemTextStr(this, kIdcFf2);
        merge.slope = GetDlgItemTextStr(this, kIdcSlope);
        merge.sh2 = GetDlgItemTextStr(this, kIdcSh2);
        merge.n1 = GetDlgItemTextStr(this, kIdcN1);
        // The slope text is handed over even when this is set; choosing between the two is left to
        // ApplyTo.
        merge.autoSlope = IsDlgButtonChecked(this, kIdcAutoSlope);
        merge.ApplyTo(*m_faces);
    }
    EndDialog(vl::kIdcOk);
}
