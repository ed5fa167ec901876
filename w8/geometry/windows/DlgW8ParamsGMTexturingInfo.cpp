/*
 * Edits the three materials, their chances and the two texture multipliers of one maze part. The
 * controls are filled from m_model, which holds the working copy, and material picks and the "fit"
 * boxes go back to it at once, while chances and multipliers are read on OK. The model then
 * accepts or refuses the whole set. SetLocation has to be called before the dialog opens, because
 * OnInitDialog takes the preview textures and the state of the pick buttons from m_location.
 */
#include "w8/geometry/windows/DlgW8ParamsGMTexturingInfo.h"

#include "app/StringTable.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/ImageViewerLayout.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/NumberFields.h"

#include <cfloat>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8ParamsGMTexturingInfoTexts, n);
}

// The three id arrays are indexed by the same material slot, 0 to 2, so their order has to agree.
// The material ids are not consecutive (3014, 3018, 3019), which rules out computing them from the
// first.
constexpr int kMaterialIds[] = {CDlgW8ParamsGMTexturingInfo::kIdcMaterial1,
                                CDlgW8ParamsGMTexturingInfo::kIdcMaterial2,
                                CDlgW8ParamsGMTexturingInfo::kIdcMaterial3};
constexpr int kPickIds[] = {CDlgW8ParamsGMTexturingInfo::kIdcPick1, CDlgW8ParamsGMTexturingInfo::kIdcPick2,
                            CDlgW8ParamsGMTexturingInfo::kIdcPick3};
constexpr int kChanceIds[] = {CDlgW8ParamsGMTexturingInfo::kIdcChance1,
                              CDlgW8ParamsGMTexturingInfo::kIdcChance2,
                              CDlgW8ParamsGMTexturingInfo::kIdcChance3};
} // namespace

CDlgW8ParamsGMTexturingInfo::CDlgW8ParamsGMTexturingInfo(const MazePartTexturing& part, int partIndex,
                                                         std::vector<std::wstring> materialNames,
                                                         wxWindow* parent)
    : CDialog(kIdd, parent), m_model(part, partIndex, std::move(materialNames)) {
    SetTitle(Text(0));
}

void CDlgW8ParamsGMTexturingInfo::CreateControls() {
    auto* grid = new wxFlexGridSizer(4, 6, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, Text(1)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdcPartName, "", wxDefaultPosition, wxSize(200, -1), wxTE_READONLY), 1,
              wxEXPAND);
    // Two empty cells complete the four-column name row; without them the first material label
    // would land in its third column.
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    for (int k = 0; k < 3; ++k) {
        grid->Add(new wxStaticText(this, wxID_ANY, Text(2 + k)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, kMaterialIds[k], "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY),
                  1, wxEXPAND);
        grid->Add(new wxButton(this, kPickIds[k], L"...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT));
        auto* chance = new wxBoxSizer(wxHORIZONTAL);
        chance->Add(new wxTextCtrl(this, kChanceIds[k], "", wxDefaultPosition, wxSize(48, -1)));
        chance->Add(new wxStaticText(this, wxID_ANY, L"%"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
        grid->Add(chance);
    }
    // Adds one full grid row: label, edit, "fit" box and an empty fourth cell that keeps the next
    // row aligned.
    const auto multiplier = [&](const std::wstring& label, int edit, int fit) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, edit, ""), 1, wxEXPAND);
        grid->Add(new wxCheckBox(this, fit, Text(5)), 0, wxALIGN_CENTER_VERTICAL);
        grid->AddSpacer(0);
    };
    multiplier(Text(6), kIdcMultiplierH, kIdcFitH);
    multiplier(Text(7), kIdcMultiplierV, kIdcFitV);
    auto* textures = new wxBoxSizer(wxHORIZONTAL);
    for (int k = 0; k < 3; ++k) {
        // The preview ids follow from the slot: 2540, 2541 and 2542.
        m_pTextures[k] = new CImageViewer(this, kIdcTexture1 + k, wxDefaultPosition, wxSize(120, 96));
        m_pTextures[k]->m_uFlags = IVF_CENTER | IVF_NOHITTEST;
        textures->Add(m_pTextures[k], 0, wxRIGHT, 6);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 10);
    sizer->Add(textures, 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
}

bool CDlgW8ParamsGMTexturingInfo::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemTextStr(this, kIdcPartName, m_model.PartName());
    for (int k = 0; k < 3; ++k) {
        ShowMaterial(k);
        SetDlgItemTextStr(this, kChanceIds[k], std::to_wstring(m_model.Chance(k)));
        // Without the location's picker the materials are kept as they are.
        EnableDlgItem(this, kPickIds[k], bool(m_location.pickMaterial));
    }
    // In the model's calls false stands for the horizontal direction and true for the vertical
    // one.
    SetDlgItemFloat(this, kIdcMultiplierH, m_model.Multiplier(false));
    SetDlgItemFloat(this, kIdcMultiplierV, m_model.Multiplier(true));
    // Each chance is a percentage (their sum is checked on OK); the multipliers are any number.
    for (int id : kChanceIds)
        GuardIntField(this, id, {0, 100});
    for (int id : {kIdcMultiplierH, kIdcMultiplierV})
        GuardFloatField(this, id, {-FLT_MAX, FLT_MAX});
    dynamic_cast<wxCheckBox*>(GetDlgItem(kIdcFitH))->SetValue(m_model.Fitted(false));
    dynamic_cast<wxCheckBox*>(GetDlgItem(kIdcFitV))->SetValue(m_model.Fitted(true));
    // Must come after the boxes are set from the model: it copies their state back, so an earlier
    // call would replace the model's fit flags with those of boxes not yet filled.
    UpdateMultiplierEdits();
    GetSizer()->SetSizeHints(this);
    return true;
}

// Shows the name and the texture together, so that a pick cannot leave the preview on the former
// material.
void CDlgW8ParamsGMTexturingInfo::ShowMaterial(int slot) {
    SetDlgItemTextStr(this, kMaterialIds[slot], m_model.MaterialName(slot));
    m_pTextures[slot]->SetBitmap(m_location.MaterialTexture(m_model.Material(slot)));
    m_pTextures[slot]->Refresh();
}

void CDlgW8ParamsGMTexturingInfo::OnPickMaterial(int slot) {
    if (!m_location.pickMaterial)
        return;
    const int chosen = m_location.pickMaterial(this, m_model.Material(slot));
    // A negative result means that nothing was chosen, and the slot keeps its material.
    if (chosen < 0)
        return;
    m_model.PickMaterial(slot, chosen);
    ShowMaterial(slot);
}

// Stores both boxes in the model first and then asks it which edits are usable, so the enabling
// rule stays in the model.
void CDlgW8ParamsGMTexturingInfo::UpdateMultiplierEdits() {
    m_model.SetFitted(false, dynamic_cast<wxCheckBox*>(GetDlgItem(kIdcFitH))->GetValue());
    m_model.SetFitted(true, dynamic_cast<wxCheckBox*>(GetDlgItem(kIdcFitV))->GetValue());
    EnableDlgItem(this, kIdcMultiplierH, m_model.MultiplierEnabled(false));
    EnableDlgItem(this, kIdcMultiplierV, m_model.MultiplierEnabled(true));
}

bool CDlgW8ParamsGMTexturingInfo::OnCommand(int id, int code) {
    if (id == kIdcFitH || id == kIdcFitV) {
        UpdateMultiplierEdits();
        return true;
    }
    // A pick button's position in kPickIds is its material slot; ids found nowhere here go on to
    // the base dialog.
    for (int k = 0; k < 3; ++k)
        if (id == kPickIds[k]) {
            OnPickMaterial(k);
            return true;
        }
    return CDialog::OnCommand(id, code);
}

void CDlgW8ParamsGMTexturingInfo::OnOK() {
    // Runs first because the chances are dereferenced below without a test of their own.
    if (!CheckNumberFields(this))
        return;
    for (int k = 0; k < 3; ++k)
        m_model.SetChance(k, *TypedIntField(this, kChanceIds[k]));
    // A multiplier greyed by "fit" may hold any text: it is not used then.
    if (const auto h = TypedFloatField(this, kIdcMultiplierH))
        m_model.SetMultiplier(false, *h);
    if (const auto v = TypedFloatField(this, kIdcMultiplierV))
        m_model.SetMultiplier(true, *v);
    UpdateMultiplierEdits();
    // Zero means accepted; any other value is the id of the text that explains the refusal. The
    // typed values are then already in the model, but the dialog stays open and they can be
    // corrected.
    if (const unsigned refused = m_model.Apply()) {
        vl::ShowMessageBox(LoadResString(refused), vl::kMbIconInformation);
        return;
    }
    EndDialog(vl::kIdcOk);
}
