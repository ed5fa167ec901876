/*
 * Shows the general fields of the NPC record that the editor has open and writes each change back
 * at once. Fill copies the record into the controls; after that OnPageCommand sends each control's
 * command to a small handler, which changes the record through Edit() or m_rules, refreshes what
 * it shows and calls Edited(). Commands that arrive while the page is loading or without a record
 * are swallowed, so filling the controls does not count as editing. The two lists on the right
 * lead to other editors and are not written back.
 */
#include "w8/npc/windows/DlgW8NPCGeneral.h"

#include "app/GameData.h"
#include "app/StringTable.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/VocabularyFillers.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "w8/editors/windows/EventLinkList.h"
#include "w8/npc/windows/DlgW8EditNPC.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

using namespace W8NpcLayout;

namespace {

// Each value is the position of a part inside the string resource kIdsW8NPCGeneralLabels, from 0
// for kLabelName to 20 for kLabelLocations. A new label must be added at the same position in both
// places, or the later captions shift.
enum Label : int {
    kLabelName,
    kLabelRename,
    kLabelLoot,
    kLabelGold,
    kLabelFaction,
    kLabelAttitude,
    kLabelTrader,
    kLabelRecruitable,
    kLabelLifeless,
    kLabelNoInterface,
    kLabelNonTalkable,
    kLabelScript,
    kLabelSecondGreeting,
    kLabelThreat,
    kLabelFriendly,
    kLabelBribe,
    kLabelPartyLevel,
    kLabelUnknowns,
    kLabelFlag2CD,
    kLabelMonsters,
    kLabelLocations,
};

// This function hides the enum of the same name, so Label(x) in the code below is a call that
// loads a text and not a conversion to the enum.
std::wstring Label(int n) {
    return LoadResStringPart(kIdsW8NPCGeneralLabels, n);
}

// Ties a check box to the record field it mirrors as 0 or 1. Fill and OnPageCommand both walk
// kChecks, so a plain flag needs its control and one row here.
struct Check {
    int id;
    RecordField field;
};
// kIdcRecruitable is left out on purpose of this table: switching it can ask for a source NPC, so
// it goes through SetRecruitable instead of SetFlag.
const Check kChecks[] = {{CDlgW8NPCGeneral::kIdcTrader, kTrader},
                         {CDlgW8NPCGeneral::kIdcLifeless, kLifeless},
                         {CDlgW8NPCGeneral::kIdcNoInterface, kNoInterface},
                         {CDlgW8NPCGeneral::kIdcNonTalkable, kNonTalkable},
                         {CDlgW8NPCGeneral::kIdcSecondGreeting, kUseSecondGreeting},
                         {CDlgW8NPCGeneral::kIdcFlag2CD, kFlag2CD}};

// The read-only edit each number button edits.
int ShownIn(int buttonId) {
    // The default case stands for kIdcEditPartyLevel but also catches unknown ids. A further
    // number field needs its own case, or ShowNumbers would write its value into the party level
    // box.
    switch (buttonId) {
    case CDlgW8NPCGeneral::kIdcEditGold:
        return CDlgW8NPCGeneral::kIdcGold;
    case CDlgW8NPCGeneral::kIdcEditInitialAttitude:
        return CDlgW8NPCGeneral::kIdcInitialAttitude;
    case CDlgW8NPCGeneral::kIdcEditThreat:
        return CDlgW8NPCGeneral::kIdcThreat;
    case CDlgW8NPCGeneral::kIdcEditFriendly:
        return CDlgW8NPCGeneral::kIdcFriendly;
    case CDlgW8NPCGeneral::kIdcEditBribe:
        return CDlgW8NPCGeneral::kIdcBribe;
    default:
        return CDlgW8NPCGeneral::kIdcPartyLevel;
    }
}

} // namespace

// The editor must have its controller before the page is built, because m_rules is initialised
// from the dereferenced pointer. Only controls, captions and the faction choices are set up here;
// the record's values come with Fill.
CDlgW8NPCGeneral::CDlgW8NPCGeneral(wxWindow* parent, CDlgW8EditNPC& editor)
    : CNpcPage(parent, editor), m_rules(*editor.GetController()) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxFlexGridSizer(2, 4, 6);
    auto addRow = [&](int label, std::initializer_list<wxWindow*> controls) {
        left->Add(MakeLabel(this, Label(label)), 0, wxALIGN_CENTER_VERTICAL);
        left->Add(MakeControlRow(controls), 0, wxEXPAND);
    };
    addRow(kLabelName,
           {MakeReadOnlyEdit(this, kIdcName, 200), new wxButton(this, kIdcRename, Label(kLabelRename))});
    addRow(kLabelLoot,
           {MakeReadOnlyEdit(this, kIdcLoot, 200), MakeSmallButton(this, kIdcPickLoot, SmallButtonRole::Pick),
            MakeSmallButton(this, kIdcOpenLoot, SmallButtonRole::Open)});
    addRow(kLabelGold, {MakeReadOnlyEdit(this, kIdcGold, 100), MakeSmallButton(this, kIdcEditGold)});
    addRow(kLabelFaction, {new wxChoice(this, kIdcFaction, wxDefaultPosition, wxSize(200, -1))});
    addRow(kLabelAttitude,
           {MakeReadOnlyEdit(this, kIdcInitialAttitude, 60), MakeSmallButton(this, kIdcEditInitialAttitude)});
    addRow(kLabelThreat, {MakeReadOnlyEdit(this, kIdcThreat, 60), MakeSmallButton(this, kIdcEditThreat)});
    addRow(kLabelFriendly,
           {MakeReadOnlyEdit(this, kIdcFriendly, 60), MakeSmallButton(this, kIdcEditFriendly)});
    addRow(kLabelBribe, {MakeReadOnlyEdit(this, kIdcBribe, 60), MakeSmallButton(this, kIdcEditBribe)});
    addRow(kLabelPartyLevel,
           {MakeReadOnlyEdit(this, kIdcPartyLevel, 60), MakeSmallButton(this, kIdcEditPartyLevel)});
    addRow(kLabelScript, {MakeReadOnlyEdit(this, kIdcScript, 200), MakeSmallButton(this, kIdcRenameScript)});

    sizer->Add(left, 0, wxALL, 8);
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (auto [id, label] :
         {std::pair{kIdcTrader, kLabelTrader}, std::pair{kIdcRecruitable, kLabelRecruitable},
          std::pair{kIdcLifeless, kLabelLifeless}, std::pair{kIdcNoInterface, kLabelNoInterface},
          std::pair{kIdcNonTalkable, kLabelNonTalkable}, std::pair{kIdcSecondGreeting, kLabelSecondGreeting}})
        column->Add(new wxCheckBox(this, id, Label(label)), 0, wxTOP, 6);
    auto* unknowns = new wxStaticBoxSizer(wxVERTICAL, this, Label(kLabelUnknowns));
    auto* grid = new wxFlexGridSizer(4, 4, 4);
    // The rows are built from the same table that Fill uses to show the values, so the edit ids
    // and the fields stay paired. %S is used because the field name is a narrow string in a wide
    // format.
    for (const NpcTypedByte& typed : kNpcTypedBytes) {
        grid->Add(MakeLabel(this, vl::FormatW(L"%S:", typed.field.name)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, typed.editId, "", wxDefaultPosition, wxSize(50, -1)));
    }
    unknowns->Add(grid, 0, wxALL, 4);
    unknowns->Add(new wxCheckBox(this, kIdcFlag2CD, Label(kLabelFlag2CD)), 0, wxALL, 4);
    column->Add(unknowns, 0, wxEXPAND | wxTOP, 12);
    sizer->Add(column, 0, wxALL, 8);

    auto* lists = new wxBoxSizer(wxVERTICAL);
    lists->Add(MakeLabel(this, Label(kLabelMonsters)), 0, wxTOP, 8);
    m_pMonsters = new CExtListCtrl(this, kIdcMonsters, true);
    m_pMonsters->SetMinSize(wxSize(260, 120));
    lists->Add(m_pMonsters, 1, wxEXPAND | wxBOTTOM, 6);
    lists->Add(MakeLabel(this, Label(kLabelLocations)));
    m_pLocations = new CExtListCtrl(this, kIdcLocations, true);
    m_pLocations->SetMinSize(wxSize(260, 120));
    lists->Add(m_pLocations, 1, wxEXPAND);
    sizer->Add(lists, 1, wxEXPAND | wxALL, 8);
    SetSizer(sizer);

    FillFactionCombo(this, kIdcFaction, editor.Text(), -1);
    m_pMonsters->InsertColumn(0, LoadResString(kIdsName));
    m_pMonsters->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW8NPCGeneral::OnMonsterActivated, this);
    InitSingleColumnList(*m_pLocations, false);
    m_pLocations->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW8NPCGeneral::OnLocationActivated, this);
}

CDlgW8NPCGeneral::~CDlgW8NPCGeneral() = default;

void CDlgW8NPCGeneral::ShowNumbers() {
    for (const NpcNumberField& number : kNpcNumberFields)
        SetDlgItemTextStr(this, ShownIn(number.buttonId), std::to_wstring(Edit().Get(number.field)));
}

// The record keeps the loot number plus one, so that 0 can mean no loot: a stored 5 shows the name
// of loot 4. PickLoot and the open button apply the same shift.
void CDlgW8NPCGeneral::ShowLoot() {
    const std::int64_t loot = Edit().Get(kLoot);
    SetDlgItemTextStr(this, kIdcLoot,
                      loot == 0 ? LoadResString(kIdsNone) : GetEntityName(int(loot - 1), kEntityLoot));
}

// Runs with the record already in place and sets each control from it. Text from the script name
// is narrow and is converted with the game's code page, while the NPC name is read as wide text
// directly.
void CDlgW8NPCGeneral::Fill() {
    NpcEditController& edit = Edit();
    SetDlgItemTextStr(this, kIdcName, edit.GetText(kName));
    SetDlgItemTextStr(this, kIdcScript,
                      vl::NarrowToWide(edit.GetScriptName(), m_editor.Data()->GetGameCodePage()));
    ShowLoot();
    ShowNumbers();
    for (const Check& check : kChecks)
        CheckDlgButton(this, check.id, edit.Get(check.field) != 0);
    CheckDlgButton(this, kIdcRecruitable, edit.Get(kRecruitable) != 0);
    // The choice is looked up by the faction number stored with the entry, not by its position,
    // and OnPageCommand reads that same number back.
    if (auto* faction = dynamic_cast<wxChoice*>(FindWindow(kIdcFaction)))
        faction->SetSelection(FindComboItemByData(this, kIdcFaction, std::int32_t(edit.Get(kFaction))));
    m_pMonsters->DeleteAllItems();
    for (int monster : m_rules.MonstersOfNpc()) {
        const int row =
            m_pMonsters->InsertItem(m_pMonsters->GetItemCount(), GetEntityName(monster, kEntityMonster), 0);
        // The monster number travels with its row, so OnMonsterActivated can open the right
        // monster without asking m_rules again.
        m_pMonsters->SetItemData(row, monster);
    }
    m_pMonsters->AutoSizeColumns();
    FillEventLinkList(*m_pLocations, std::int32_t(edit.Get(kId)), kEntityNpc);
    for (const NpcTypedByte& typed : kNpcTypedBytes)
        SetDlgItemTextStr(this, typed.editId, std::to_wstring(edit.Get(typed.field)));
}

// Must be called with an id that NumberField knows, since the result is used without a test;
// OnPageCommand makes that check first. The table row supplies the field and the limits for the
// prompt, a cancel leaves the record alone, and ShowNumbers then rereads the stored values.
void CDlgW8NPCGeneral::EditNumber(int buttonId) {
    const NpcNumberField* number = NpcGeneralPageController::NumberField(buttonId);
    int value = int(Edit().Get(number->field));
    if (!m_editor.Pickers().number(this, value, number->minimum, number->maximum, 0))
        return;
    m_rules.SetNumber(buttonId, value);
    ShowNumbers();
    Edited();
}

void CDlgW8NPCGeneral::Rename() {
    std::wstring name = Edit().GetText(kName);
    // The field size counts bytes, with two for each character and one character kept for the
    // terminator. A field of 40 bytes, for example, would allow 40 / 2 - 1 = 19 characters.
    const int limit = int(kName.size / 2) - 1;
    // The same limit goes to the prompt and to SetText. If either says no, the page is neither
    // refreshed nor marked as edited.
    if (!m_editor.Pickers().name(this, name, limit, std::wstring()) || !Edit().SetText(kName, name, limit))
        return;
    SetDlgItemTextStr(this, kIdcName, Edit().GetText(kName));
    Edited();
}

// Warns before asking for the new name, then lets m_rules do the renaming. An invalid name is
// reported and changes nothing on the page; any other result is shown by rereading the name from
// the record, not by reusing the typed text.
void CDlgW8NPCGeneral::RenameScript() {
    vl::ShowMessageBox(LoadResString(kIdsScriptRenameWarning), vl::kMbOk | vl::kMbIconWarning);
    const int codePage = m_editor.Data()->GetGameCodePage();
    std::wstring name = vl::NarrowToWide(Edit().GetScriptName(), codePage);
    if (!m_editor.Pickers().name(this, name, NpcEditController::kScriptNameLength,
                                 LoadResString(kIdsScriptRenameCaption)))
        return;
    using Result = NpcGeneralPageController::RenameResult;
    const Result result = m_rules.RenameScript(name);
    if (result == Result::kInvalid) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsBadScriptName), name.c_str()),
                           vl::kMbOk | vl::kMbIconError);
        return;
    }
    SetDlgItemTextStr(this, kIdcScript, vl::NarrowToWide(Edit().GetScriptName(), codePage));
    Edited();
}

// Undoes the shift of the stored number for the picker and applies it again afterwards. A stored 0
// is offered as -1; picking loot 4 stores 5, and a negative choice stores 0, which ShowLoot
// displays as none.
void CDlgW8NPCGeneral::PickLoot() {
    int loot = int(Edit().Get(kLoot)) - 1;
    if (!m_editor.Pickers().entity(this, kEntityLoot, true, loot, 0))
        return;
    Edit().Set(kLoot, loot < 0 ? 0 : loot + 1);
    ShowLoot();
    Edited();
}

void CDlgW8NPCGeneral::SetRecruitable(bool on) {
    using Result = NpcGeneralPageController::RecruitResult;
    // The callback lets m_rules ask for a source NPC if it needs one. The picker starts at the
    // record being edited, and a cancel or a negative number is reported back as false.
    const Result result = m_rules.SetRecruitable(on, [this](int& npc) {
        npc = m_editor.GetRecord();
        return m_editor.Pickers().entity(this, kEntityRpc, false, npc, kIdsCloneRpcScript) && npc >= 0;
    });
    if (result == Result::kSourceNotLoaded)
        vl::ShowMessageBox(LoadResString(kIdsRpcLoadFailed), vl::kMbOk | vl::kMbIconError);
    // The box is set again from the record because the click has already changed it, while the
    // rules may have left the field as it was.
    CheckDlgButton(this, kIdcRecruitable, Edit().Get(kRecruitable) != 0);
    Edited();
}

void CDlgW8NPCGeneral::SetFlag(int id, const RecordField& field) {
    Edit().Set(field, IsDlgButtonChecked(this, id) ? 1 : 0);
    Edited();
}

void CDlgW8NPCGeneral::OnMonsterActivated(wxDataViewEvent&) {
    const int row = m_pMonsters->GetFirstSelectedItem();
    if (row >= 0)
        OpenMonsterEditorModal(m_pMonsters->GetItemData(row), this);
}

void CDlgW8NPCGeneral::OnLocationActivated(wxDataViewEvent&) {
    OpenEventLinkRow(this, *m_pLocations, m_pLocations->GetFirstSelectedItem());
}

// Returns true for a command that is dealt with or deliberately dropped, and false for an id the
// page does not know. The order matters: text changes and the faction choice are told apart by
// their code first, and what remains is matched by id alone, first against kChecks and then in the
// switch.
bool CDlgW8NPCGeneral::OnPageCommand(int id, int code) {
    if (IsLoading() || !Edit().HasRecord())
        return true;
    if (code == vl::kEnChange) {
        // A value the byte cannot hold is refused: the byte keeps its value until the text fits.
        if (m_rules.SetTypedByte(id, GetDlgItemTextStr(this, id)))
            Edited();
        // Every text change ends here, even if no byte was stored, so it cannot fall through to
        // the button handling below.
        return true;
    }
    if (code == vl::kCbnSelEndOk && id == kIdcFaction) {
        auto* faction = dynamic_cast<wxChoice*>(FindWindow(id));
        if (faction && faction->GetSelection() >= 0) {
            Edit().Set(kFaction, GetComboItemData(this, id, faction->GetSelection()));
            Edited();
        }
        return true;
    }
    for (const Check& check : kChecks)
        if (check.id == id) {
            SetFlag(id, check.field);
            return true;
        }
    switch (id) {
    case kIdcRecruitable:
        SetRecruitable(IsDlgButtonChecked(this, id));
        return true;
    case kIdcRename:
        Rename();
        return true;
    case kIdcRenameScript:
        RenameScript();
        return true;
    case kIdcPickLoot:
        PickLoot();
        return true;
    case kIdcOpenLoot:
        // Shifts the stored number back and stops at 0, so a stored 5 opens loot 4, and a record
        // without loot opens entry 0 instead of passing -1.
        OpenLootEditorModal(std::max<int>(int(Edit().Get(kLoot)) - 1, 0), this);
        return true;
    default:
        // The number buttons have no cases of their own: NumberField recognises them by id, which
        // also gives EditNumber the non-null row it relies on.
        if (NpcGeneralPageController::NumberField(id)) {
            EditNumber(id);
            return true;
        }
        return false;
    }
}
