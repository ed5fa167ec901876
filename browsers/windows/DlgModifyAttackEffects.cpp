/*
 * Fills a dialog with one line per attack effect, lets the user change the chances, and writes
 * them back through the caller's pointers. SetData has to hand over those pointers before the
 * dialog is initialised, because OnInitDialog reads the bytes and decides from the kind pointer
 * whether the drain choice is offered. CreateControls builds all sixteen lines, and OnInitDialog
 * then hides those past the game's effect count. Typing or spinning a chance ends in
 * UpdateEnabling, which ties the strength and kind controls to their row's chance. The caller's
 * bytes stay untouched until StorePart runs.
 */
#include "browsers/windows/DlgModifyAttackEffects.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/VocabularyTexts.h"
#include "browsers/windows/GameIcons.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ImageHolder.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/SpinButtons.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// The game-program patch that gives two effects icons of their own.
const int kPatchEffectIcons = 23;
// The W6/W7 icons of the drain effect, by the pool it drains.
const int kIconDrainStamina = 14;
const int kIconDrainHitPoints = 13;
const int kMaxChance = 100;
const int kIconPlaceholderSize = 24;
} // namespace

const std::array<CDlgModifyAttackEffects::RowIds, CDlgModifyAttackEffects::kMaxRows>&
CDlgModifyAttackEffects::Rows() {
    // Row i belongs to effect i, so the order matters. The ids follow no formula: row 0 has edit
    // 1334 and spin 1333, while row 1 has edit 1335 and spin 1336.
    static const std::array<RowIds, kMaxRows> rows = {{
        {1325, 1334, 1333, 2057},
        {1326, 1335, 1336, 2058},
        {1327, 1337, 1338, 2059},
        {1328, 1339, 1340, 2060},
        {1329, 1341, 1342, 2061},
        {1330, 1343, 1344, 2062},
        {1331, 1345, 1346, 2063},
        {1332, 1347, 1348, 2064},
        {1352, 1353, 1354, 2065},
        {1355, 1356, 1357, 2066},
        {1358, 1359, 1360, 2067},
        {1361, 1362, 1363, 2068},
        {1364, 1365, 1366, 2069},
        {1367, 1368, 1369, 2070},
        {1370, 1371, 1372, 2071},
        {1373, 1374, 1375, 2072},
    }};
    return rows;
}

CDlgModifyAttackEffects::CDlgModifyAttackEffects(wxWindow* parent) : CDlgRecordPart(kIdd, parent) {
    SetTitle(LoadResString(kIdsModifyAttackEffectsCaption));
    m_icons.fill(-1);
}

CDlgModifyAttackEffects::~CDlgModifyAttackEffects() = default;

// Keeps the pointers and copies nothing, so the bytes must outlive the dialog. OnInitDialog and
// StorePart index effects by row, so it needs as many bytes as the game has effects, up to 16. A
// null effects shows zero chances and stores nothing.
void CDlgModifyAttackEffects::SetData(std::uint8_t* effects, std::uint8_t* strength, std::uint8_t* kind,
                                      bool smallStrength) {
    m_pEffects = effects;
    m_pStrength = strength;
    m_pKind = kind;
    m_bSmallStrength = smallStrength;
}

void CDlgModifyAttackEffects::CreateControls() {
    // One line per effect: name, chance with its spin, icon, then the extra field of rows 2 and 5. Each line
    // is a sizer of its own, so hiding a row (or an extra field) never shifts the others.
    auto* rows = new wxBoxSizer(wxVERTICAL);
    // The game is not known yet, as OnInitDialog takes it from the text helper, so every row is
    // created here.
    for (int i = 0; i < kMaxRows; ++i) {
        const RowIds& ids = Rows()[std::size_t(i)];
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(
            new wxStaticText(this, ids.label, "", wxDefaultPosition, wxSize(170, -1), wxST_NO_AUTORESIZE), 0,
            wxALIGN_CENTER_VERTICAL);
        line->Add(new wxTextCtrl(this, ids.edit, "", wxDefaultPosition, wxSize(60, -1)), 0,
                  wxALIGN_CENTER_VERTICAL);
        line->Add(new wxSpinButton(this, ids.spin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        // A plain window marks the place and id of the icon; OnInitDialog hands it to
        // CImageHolder::CreateFromPlaceholder for the rows in use.
        line->Add(new wxWindow(this, ids.icon, wxDefaultPosition,
                               wxSize(kIconPlaceholderSize, kIconPlaceholderSize)),
                  0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
        if (i == kStrengthRow) {
            line->Add(
                new wxStaticText(this, kIdcStrengthLabel, LoadResString(kIdsModifyAttackEffectsStrength)), 0,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
            line->Add(new wxTextCtrl(this, kIdcStrength, "", wxDefaultPosition, wxSize(60, -1)), 0,
                      wxALIGN_CENTER_VERTICAL);
            line->Add(
                new wxSpinButton(this, kIdcStrengthSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL), 0,
                wxALIGN_CENTER_VERTICAL);
        } else if (i == kKindRow) {
            line->Add(new wxComboBox(this, kIdcKind, "", wxDefaultPosition, wxSize(160, -1), 0, nullptr,
                                     wxCB_READONLY | wxCB_DROPDOWN),
                      0, wxALIGN_CENTER_VERTICAL);
        }
        rows->Add(line, 0, wxBOTTOM, 4);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(rows, 0, wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    // Spin events travel up from the buttons to the dialog, so one handler serves them all and
    // tells them apart by id.
    Bind(wxEVT_SPIN_UP, &CDlgModifyAttackEffects::OnSpinEvent, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgModifyAttackEffects::OnSpinEvent, this);
}

bool CDlgModifyAttackEffects::OnInitDialog() {
    CDialog::OnInitDialog();
    const CTextHelper* text = Text();
    if (text)
        m_game = text->Game();
    if (CGameData* data = GetGameData())
        m_bPatch23 = data->IsPatchApplied(kPatchEffectIcons);
    // The clamp keeps row indices inside the sixteen entries of Rows, m_holders and m_icons.
    m_nCount = std::clamp(GameConstantsFor(m_game).attackEffectCount, 0, int(kMaxRows));

    // While this is set, OnCommand skips UpdateEnabling for edits changed by the filling; the call
    // at the end of this method does it once all values are in place.
    m_bFilling = true;
    // The kind list: stamina first, hit points second (the default).
    ShowDlgItem(this, kIdcKind, KindListUsed());
    if (KindListUsed() && text) {
        // SetRowIcon and StorePart rely on this order, with stamina at index 0 and hit points at
        // index 1.
        AddComboItem(this, kIdcKind, text->GetWord(kWordStamina), kKindStamina);
        AddComboItem(this, kIdcKind, text->GetWord(kWordHitPoints), kKindHitPoints);
    }
    auto* kindList = dynamic_cast<wxComboBox*>(FindWindow(kIdcKind));
    if (kindList && KindListUsed())
        kindList->SetSelection(1);

    for (int i = 0; i < kMaxRows; ++i) {
        const RowIds& row = Rows()[std::size_t(i)];
        if (i >= m_nCount) {
            for (int id : {row.label, row.edit, row.spin, row.icon})
                ShowDlgItem(this, id, false);
            continue;
        }
        std::uint8_t chance = m_pEffects ? m_pEffects[i] : 0;
        SetDlgItemTextStr(this, row.label, (text ? text->GetWeaponEffectName(i) : std::wstring()) + L": ");
        SetDlgItemTextStr(this, row.edit, std::to_wstring(chance));
        // With a chance of 0 the strength byte is not shown and the field stays blank. If the
        // chance is then raised and no strength typed, StorePart reads the blank as 0 and stores
        // 1.
        if (i == kStrengthRow && chance != 0 && m_pStrength)
            SetDlgItemTextStr(this, kIdcStrength, std::to_wstring(*m_pStrength));
        // A kind byte other than 3 or 11 leaves the hit points default selected, and StorePart
        // then writes 11 if the chance is not 0.
        if (i == kKindRow && chance != 0 && KindListUsed() && kindList) {
            if (*m_pKind == kKindStamina)
                kindList->SetSelection(0);
            else if (*m_pKind == kKindHitPoints)
                kindList->SetSelection(1);
        }
    }
    // Rows past the game's effects do not exist for it: neither do their extra fields.
    if (m_nCount <= kStrengthRow)
        for (int id : {int(kIdcStrengthLabel), int(kIdcStrength), int(kIdcStrengthSpin)})
            ShowDlgItem(this, id, false);
    m_bFilling = false;
    for (int i = 0; i < m_nCount; ++i)
        GuardIntField(this, Rows()[std::size_t(i)].edit, {0, kMaxChance}, Rows()[std::size_t(i)].spin);
    if (m_nCount > kStrengthRow)
        GuardIntField(this, kIdcStrength, {0, MaximumOf(kIdcStrength)}, kIdcStrengthSpin);

    // The holder has to exist before SetRowIcon, which returns early without one.
    for (int i = 0; i < m_nCount; ++i) {
        m_holders[std::size_t(i)] =
            CImageHolder::CreateFromPlaceholder(this, Rows()[std::size_t(i)].icon, true, true);
        SetRowIcon(i);
    }
    // The hidden rows give their room back: the buttons move up under the last shown row.
    GetSizer()->Layout();
    GetSizer()->SetSizeHints(this);
    UpdateEnabling();
    return true;
}

// Picks the icon by game, row and patch, then lets the kind list decide between the two drain
// pictures: index 14 becomes 13 when hit points is selected and stays 14 for stamina. OnInitDialog
// calls it after selecting the kind, and OnCommand calls it again for the kind row on a new
// choice.
void CDlgModifyAttackEffects::SetRowIcon(int row) {
    CImageHolder* holder = GetIconHolder(row);
    if (!holder)
        return;
    int selector = IsW8() ? 0 : 1;
    int icon = GetAttackEffectIconIndex(m_game, row, m_bPatch23);
    if (KindListUsed() && icon == kIconDrainStamina) {
        auto* kindList = dynamic_cast<wxComboBox*>(FindWindow(kIdcKind));
        if (kindList && kindList->GetSelection() == 1)
            icon = kIconDrainHitPoints;
    }
    m_icons[std::size_t(row)] = icon;
    holder->SetIcon(GetGameIconBySize(selector, icon), false);
    holder->Show();
}

// Null for a row out of range, for a row past the game's effects, and after OnDestroy.
CImageHolder* CDlgModifyAttackEffects::GetIconHolder(int row) const {
    return row >= 0 && row < kMaxRows ? m_holders[std::size_t(row)] : nullptr;
}

int CDlgModifyAttackEffects::GetIconIndex(int row) const {
    return row >= 0 && row < kMaxRows ? m_icons[std::size_t(row)] : -1;
}

// Reads the edit fields, not the record, so the controls follow unsaved changes. The count tests
// keep a row the game lacks from enabling anything.
void CDlgModifyAttackEffects::UpdateEnabling() {
    bool strength = m_nCount > kStrengthRow && GetDlgItemIntSigned(this, Rows()[kStrengthRow].edit) != 0;
    EnableDlgItem(this, kIdcStrength, strength);
    EnableDlgItem(this, kIdcStrengthSpin, strength);
    if (!IsW8())
        EnableDlgItem(this, kIdcKind,
                      m_nCount > kKindRow && GetDlgItemIntSigned(this, Rows()[kKindRow].edit) != 0);
}

// Searches just the rows in use. The strength edit also gives -1, which is why callers test
// kIdcStrength separately.
int CDlgModifyAttackEffects::RowOfEdit(int editId) const {
    for (int i = 0; i < m_nCount; ++i)
        if (Rows()[std::size_t(i)].edit == editId)
            return i;
    return -1;
}

int CDlgModifyAttackEffects::MaximumOf(int editId) const {
    if (editId == kIdcStrength)
        return m_bSmallStrength ? 25 : 255;
    return kMaxChance;
}

// Ignores ids that are neither the strength nor a chance in use. A chance can reach or leave 0
// here, so the dependent controls are updated at once.
void CDlgModifyAttackEffects::Spin(int editId, int delta) {
    if (editId != kIdcStrength && RowOfEdit(editId) < 0)
        return;
    SpinDlgItemInt(this, editId, delta, 0, MaximumOf(editId), 1);
    if (editId != kIdcStrength)
        UpdateEnabling();
}

void CDlgModifyAttackEffects::OnSpinEvent(wxSpinEvent& event) {
    int delta = event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1;
    if (event.GetId() == kIdcStrengthSpin)
        Spin(kIdcStrength, delta);
    for (int i = 0; i < m_nCount; ++i)
        if (Rows()[std::size_t(i)].spin == event.GetId())
            Spin(Rows()[std::size_t(i)].edit, delta);
}

bool CDlgModifyAttackEffects::OnCommand(int id, int code) {
    if (code == vl::kEnChange && (id == kIdcStrength || RowOfEdit(id) >= 0)) {
        if (!m_bFilling && id != kIdcStrength)
            UpdateEnabling();
        return true;
    }
    if (id == kIdcKind && (code == vl::kCbnSelEndOk || code == vl::kCbnSelChange)) {
        SetRowIcon(kKindRow);
        return true;
    }
    return CDialog::OnCommand(id, code);
}

bool CDlgModifyAttackEffects::StorePart() {
    if (m_pEffects) {
        // The new chances go in first, since the two tests below read them back from m_pEffects.
        // An empty field counts as 0.
        for (int i = 0; i < m_nCount; ++i)
            m_pEffects[i] = std::uint8_t(TypedIntField(this, Rows()[std::size_t(i)].edit).value_or(0));
        // A strength of 0 would make the effect do nothing; the least it can be is 1.
        if (m_nCount > kStrengthRow && m_pEffects[kStrengthRow] != 0 && m_pStrength) {
            const int strength = TypedIntField(this, kIdcStrength).value_or(0);
            *m_pStrength = std::uint8_t(strength == 0 ? 1 : strength);
        }
        // With a chance of 0 the kind byte keeps its old value, as does the strength byte above.
        if (m_nCount > kKindRow && m_pEffects[kKindRow] != 0 && KindListUsed()) {
            auto* kindList = dynamic_cast<wxComboBox*>(FindWindow(kIdcKind));
            *m_pKind = kindList && kindList->GetSelection() == 0 ? kKindStamina : kKindHitPoints;
        }
    }
    return true;
}

void CDlgModifyAttackEffects::OnDestroy() {
    // The holders are child windows and go with the dialog; forget them so nothing reaches a dead one.
    m_holders.fill(nullptr);
}
