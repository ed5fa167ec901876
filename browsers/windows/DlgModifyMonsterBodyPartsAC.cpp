/*
 * Shows seven body parts of a monster with their hit chances and armour classes, and writes them
 * back once they pass the checks. OnInitDialog settles the game, copies the caller's record and
 * fills the fields from the copy; a record too short for the fields is refused by clearing
 * m_pMonster, which OnOK also tests. While the user types, OnCommand recolours the armour class
 * being edited. The numbers stay in the controls until OnOK moves them into the copy, checks the
 * sum of the chances and copies the record back.
 */
#include "browsers/windows/DlgModifyMonsterBodyPartsAC.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/ValueHelpers.h"
#include "app/W7Records.h"
#include "app/W8Records.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
// Serves both as the highest chance one part may have and as the total the seven must reach.
const int kMaxChance = 100;
} // namespace

// The three id tables run in parallel: index p names the label, chance field and armour class
// field of the same body part, and is also the index into the record's arrays.
const int CDlgModifyMonsterBodyPartsAC::kLabelIds[kPartCount] = {1483, 1486, 1489, 1492, 1495, 1498, 1501};
const int CDlgModifyMonsterBodyPartsAC::kChanceIds[kPartCount] = {1148, 1149, 1150, 1151, 1152, 1153, 1154};
// These ids are not consecutive (1157 is followed by 1162), so a field must be found through the
// table and not by adding the part to the first id.
const int CDlgModifyMonsterBodyPartsAC::kArmorClassIds[kPartCount] = {1155, 1156, 1157, 1162,
                                                                      1163, 1164, 1165};

CDlgModifyMonsterBodyPartsAC::CDlgModifyMonsterBodyPartsAC(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsModifyMonsterBodyPartsACCaption));
}

void CDlgModifyMonsterBodyPartsAC::SetGame(GameKind game, std::size_t recordSize) {
    m_bGameSet = true;
    m_game = game;
    m_nRecordSize = recordSize;
}

namespace {

// Anything but W6 yields the W7 layout, W8 included, so callers must deal with W8 before they ask.
W7Layout LayoutOf(GameKind game) {
    return game == GameKind::W6 ? W7Layout::W6 : W7Layout::W7;
}

} // namespace

// Reads the working copy, so it may be called only after OnInitDialog has filled it. The result
// picks the set of body part names, as the parts are named by the monster's type of body.
int CDlgModifyMonsterBodyPartsAC::BodyType() const {
    if (m_game == GameKind::W8)
        return int(
            RecordView(m_workingCopy.data(), m_workingCopy.size()).GetInt(W8MonsterLayout::kConstitution));
    return W7RecordRef(m_workingCopy.data(), m_workingCopy.size(), LayoutOf(m_game)).Get(W7Monster::kType);
}

// The flag selects the array and part is the index into it, 0 to 6. There is no check here;
// HoldsFields has already made sure that both arrays lie within the record.
int CDlgModifyMonsterBodyPartsAC::GetPart(bool armorClass, int part) const {
    if (m_game == GameKind::W8)
        return int(
            RecordView(m_workingCopy.data(), m_workingCopy.size())
                .GetInt(armorClass ? W8MonsterLayout::kBodyPartAC : W8MonsterLayout::kBodyPartHitChances,
                        part));
    return W7RecordRef(m_workingCopy.data(), m_workingCopy.size(), LayoutOf(m_game))
        .Get(armorClass ? W7Monster::kBodyPartAC : W7Monster::kBodyPartChances, part);
}

// Changes the working copy alone, so a refused OK leaves the caller's monster as it was.
void CDlgModifyMonsterBodyPartsAC::SetPart(bool armorClass, int part, int value) {
    if (m_game == GameKind::W8)
        RecordView(m_workingCopy.data(), m_workingCopy.size())
            .SetInt(armorClass ? W8MonsterLayout::kBodyPartAC : W8MonsterLayout::kBodyPartHitChances, value,
                    part);
    else
        W7RecordRef(m_workingCopy.data(), m_workingCopy.size(), LayoutOf(m_game))
            .Set(armorClass ? W7Monster::kBodyPartAC : W7Monster::kBodyPartChances, value, part);
}

// Compares the record size with the furthest end among the three fields used, which covers the
// other two as well. An unset size of 0 fails, so a dialog without a known game edits nothing.
bool CDlgModifyMonsterBodyPartsAC::HoldsFields() const {
    if (m_game == GameKind::W8)
        return m_nRecordSize >=
               std::max({W8MonsterLayout::kConstitution.End(), W8MonsterLayout::kBodyPartHitChances.End(),
                         W8MonsterLayout::kBodyPartAC.End()});
    const W7Layout layout = LayoutOf(m_game);
    const int g = int(layout);
    // The W7 tables keep one field description per layout, so the layout's number selects the
    // right offsets.
    return m_nRecordSize >= std::max({W7Monster::kType[g].End(), W7Monster::kBodyPartChances[g].End(),
                                      W7Monster::kBodyPartAC[g].End()});
}

void CDlgModifyMonsterBodyPartsAC::CreateControls() {
    auto* grid = new wxFlexGridSizer(3, 4, 10);
    for (unsigned title : {kIdsBodyParts, kIdsChances, kIdsArmorClasses})
        grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(title)), 0, wxALIGN_CENTER_VERTICAL);
    for (int p = 0; p < kPartCount; ++p) {
        // The labels start empty because the part names depend on the body type, which is known
        // only once OnInitDialog has the record.
        grid->Add(new wxStaticText(this, kLabelIds[p], "", wxDefaultPosition, wxSize(140, -1)), 0,
                  wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, kChanceIds[p], "", wxDefaultPosition, wxSize(60, -1)), 0,
                  wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, kArmorClassIds[p], "", wxDefaultPosition, wxSize(60, -1)), 0,
                  wxALIGN_CENTER_VERTICAL);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
}

bool CDlgModifyMonsterBodyPartsAC::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_pText)
        m_pText = GetTextHelper();
    // A game given through SetGame wins over the loaded one. If no game is detected either, the
    // size stays 0 and the test below refuses the record.
    if (!m_bGameSet)
        if (CGameData* data = GetGameData(); data && data->IsGameDetected()) {
            m_game = data->GetGameKind();
            m_nRecordSize = data->IsW8() ? W8MonsterLayout::kSize
                                         : std::size_t(std::max(0, data->GetRecordSize(W7Table::Monsters)));
        }
    // Without a whole record there is nothing to show, and OK hands nothing back.
    if (!m_pMonster || !HoldsFields()) {
        // Clearing the pointer is the signal to OnOK to close without reading the fields, which
        // were never filled.
        m_pMonster = nullptr;
        return true;
    }
    m_workingCopy.assign(m_pMonster, m_pMonster + m_nRecordSize);
    const int bodyType = BodyType();
    for (int p = 0; p < kPartCount; ++p) {
        std::wstring name = m_pText ? m_pText->GetMonsterBodyPartName(bodyType, p) : std::wstring();
        SetDlgItemTextStr(this, kLabelIds[p], name + L": ");
        SetDlgItemTextStr(this, kChanceIds[p], std::to_wstring(GetPart(false, p)));
        const int armorClass = GetPart(true, p);
        SetDlgItemTextStr(this, kArmorClassIds[p], FormatSignedValue(armorClass, kValueShowZero));
        // Must follow the line that sets the text, since the colour is worked out from what the
        // field shows.
        ColourArmorClass(kArmorClassIds[p]);
    }
    // The armour class limits differ by game and come from its constants, while a chance is held
    // to 0 to 100 everywhere.
    const ValueRange armorBounds = GameConstantsFor(m_game).monsterEditorLimits.evasionAC;
    for (int p = 0; p < kPartCount; ++p) {
        GuardIntField(this, kChanceIds[p], {0, kMaxChance});
        GuardIntField(this, kArmorClassIds[p], {armorBounds.low, armorBounds.high});
    }
    // The window is fitted again now that the labels have their texts.
    GetSizer()->SetSizeHints(this);
    return true;
}

void CDlgModifyMonsterBodyPartsAC::ColourArmorClass(int editId) {
    auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(editId));
    if (!edit)
        return;
    // The sign decides the colour: -2 is green, 3 is red, and 0 takes the normal text colour of
    // the system.
    int value = GetDlgItemIntSigned(this, editId);
    wxColour text = value < 0   ? wxColour(0, 120, 0)
                    : value > 0 ? wxColour(200, 0, 0)
                                : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    edit->SetForegroundColour(text);
    edit->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    edit->Refresh();
}

bool CDlgModifyMonsterBodyPartsAC::OnCommand(int id, int code) {
    if (code == vl::kEnChange) {
        // Only armour class fields are coloured; a change in a chance field goes on to the base
        // class.
        for (int acId : kArmorClassIds)
            if (acId == id) {
                ColourArmorClass(id);
                return true;
            }
    }
    return CDialog::OnCommand(id, code);
}

void CDlgModifyMonsterBodyPartsAC::OnOK() {
    if (!m_pMonster) {
        EndDialog(vl::kIdcOk);
        return;
    }
    // Has to come before the loop, which dereferences the typed values without testing that each
    // field holds a number.
    if (!CheckNumberFields(this))
        return;
    int sum = 0;
    for (int p = 0; p < kPartCount; ++p) {
        // Values go into the copy before the sum is known. That does no harm when the sum is
        // refused, because the next OK writes all seven parts again.
        const int chance = *TypedIntField(this, kChanceIds[p]);
        SetPart(false, p, chance);
        sum += chance;
        SetPart(true, p, *TypedIntField(this, kArmorClassIds[p]));
    }
    // Chances of 20, 20, 20, 10, 10, 10 and 5 make 95: the message shows that sum, and the dialog
    // stays open with the typed numbers in place.
    if (sum != kMaxChance) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsSumNot100).c_str(), sum),
                           vl::kMbOk | vl::kMbIconInformation);
        return;
    }
    std::copy(m_workingCopy.begin(), m_workingCopy.end(), m_pMonster);
    EndDialog(vl::kIdcOk);
}
