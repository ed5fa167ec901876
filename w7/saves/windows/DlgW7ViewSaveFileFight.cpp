/*
 * Shows a fight as three lists (groups, party, monsters), or a notice when there is none to show.
 * The constructor packs the game data lookups into m_texts. SetSaveFiles stores the snapshots, and
 * a later Refresh hands the current one with m_texts to m_view, which works out the rows and what
 * changed in them. Fill then copies the changed rows into the list controls and leaves the group
 * and member in each row's item data, from which OpenMonster finds the monster of a double-clicked
 * row.
 */
#include "w7/saves/windows/DlgW7ViewSaveFileFight.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W7Records.h"
#include "browsers/ItemAccessors.h"
#include "browsers/MonsterRecords.h"
#include "browsers/VocabularyTexts.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/MonsterPictureList.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "w7/media/TextDatabase.h"
#include "w7/programs/W7GameTables.h"
#include "w7/programs/W7SpellEffect.h"
#include "w7/saves/W6W7SaveFileBase.h"

#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

const wchar_t kDialogName[] = L"DlgW7ViewSaveFileFight";
constexpr int kTextActions3000 = 3000, kTextActions3100 = 3100;

wxColour ToneColour(saves::CombatTone tone) {
    switch (tone) {
    case saves::CombatTone::OutOfFight:
        return wxColour(220, 120, 120);
    case saves::CombatTone::Hindered:
        return wxColour(150, 150, 150);
    default:
        return wxNullColour;
    }
}

} // namespace

CDlgW7ViewSaveFileFight::CDlgW7ViewSaveFileFight(wxWindow* owner)
    : CDlgResizing(kIdd, kDialogName, nullptr), m_owner(owner) {
    SetTitle(LoadResString(kIdsW7ViewSaveFileFightCaption));
    BuildTexts();
}

// Runs once, from the constructor. The callbacks keep the data and text pointers, so both objects
// must outlive this window. Without either of them m_texts stays as it was constructed.
void CDlgW7ViewSaveFileFight::BuildTexts() {
    CGameData* data = GetGameData();
    const CTextHelper* text = GetTextHelper();
    if (!data || !text)
        return;
    const GameKind game = data->GetGameKind();
    m_texts.spellName = [text](int spell) { return text->GetSpellName(spell); };
    // The words end at the first empty one, so the entry added after the loop has no fixed index:
    // with 10 words found it becomes entry 10.
    for (int i = 0; i < 32; ++i) {
        const std::wstring word = text->GetAttackActionMaskName(i);
        if (word.empty())
            break;
        m_texts.attackActions.push_back(LowerAllButFirstCopy(word));
    }
    m_texts.attackActions.push_back(LowerAllButFirstCopy(GetMonsterActionName(*text, game, 13)));
    GetTextStringList(data->GetTextStore(), data->GetGameLanguage(), m_texts.actions3000,
                      std::uint16_t(kTextActions3000), false, false);
    GetTextStringList(data->GetTextStore(), data->GetGameLanguage(), m_texts.actions3100,
                      std::uint16_t(kTextActions3100), false, false);
    m_texts.conditionName = [text](int k) { return LowerAllButFirstCopy(text->GetConditionName(k)); };
    m_texts.monsterAttack = [game](const std::uint8_t* monster, int attack, int) {
        return GetMonsterAttackText(game, monster, attack, true, -1);
    };
    m_texts.specialAttackName = [text](int n) { return text->GetSpecialAttackName(n); };
    m_texts.itemName = [data](int item) {
        // An item number outside 0 to GetItemCount() - 1 never reaches GetItem; it gives an empty
        // name.
        const std::uint8_t* record = item >= 0 && item < data->GetItemCount() ? data->GetItem(item) : nullptr;
        if (!record)
            return std::wstring();
        const W7RecordRef ref(record, std::size_t(data->GetRecordSize(W7Table::Items)), data->GetW7Layout());
        return FormatRecordName(ref.GetText(W7Item::kName), data->GetGameLanguage());
    };
    // The return value says whether the item has a spell; on false, spell and power are left
    // untouched.
    m_texts.itemSpell = [data, game](int item, int& spell, int& power) {
        const std::uint8_t* record = item >= 0 && item < data->GetItemCount() ? data->GetItem(item) : nullptr;
        if (!record || !ItemHasSpell(game, record))
            return false;
        spell = GetItemSpell(game, record);
        power = GetItemSpellPower(game, record);
        return true;
    };
    // Also false when the game tables or the spell's record are missing, with target unchanged.
    m_texts.spellTarget = [data](int spell, saves::CombatTexts::SpellTarget& target) {
        const W7GameTables* tables = data->GetGameTables();
        const W7SpellEffect* effect = tables ? tables->GetSpellEffectRecord(spell) : nullptr;
        if (!effect)
            return false;
        target.kind = int(effect->kind);
        target.count = effect->affectsCount;
        target.flags = effect->flags;
        return true;
    };
    // The language is copied here, so storedName keeps using the one set when the window was made,
    // while itemName asks for it at each call.
    const int language = data->GetGameLanguage();
    m_texts.storedName = [language](const std::string& stored) { return FormatRecordName(stored, language); };
    m_texts.monsterPicture = [game](const std::uint8_t* monster) {
        return GetMonsterPictureIndex(game, monster);
    };
    m_texts.initiativePatch = data->IsPatchApplied(10);
}

void CDlgW7ViewSaveFileFight::CreateControls() {
    std::vector<std::wstring> labels;
    LoadResStringList(kIdsW7ViewSaveFileFightLabels, labels);
    // Guarantees that labels[0] to labels[3] exist even if the resource list is shorter; a missing
    // label is then empty.
    labels.resize(4);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    // Both labels have ids of their own, 3226 and 3227, so they can be hidden and shown together
    // with their fields.
    top->Add(new wxStaticText(this, 3226, labels[0]), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    top->Add(new wxTextCtrl(this, kIdcInitiative, L"", wxDefaultPosition, wxSize(60, -1), wxTE_READONLY), 0,
             wxRIGHT, 12);
    top->Add(new wxStaticText(this, 3227, labels[1]), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    top->Add(new wxTextCtrl(this, kIdcExperience, L"", wxDefaultPosition, wxSize(90, -1), wxTE_READONLY));
    m_pGroups = new CExtListCtrl(this, kIdcGroups, true);
    m_pGroups->SetMinSize(wxSize(760, 140));
    m_pParty = new CExtListCtrl(this, kIdcParty, true);
    m_pParty->SetMinSize(wxSize(760, 170));
    m_pMonsters = new CExtListCtrl(this, kIdcMonsters, true);
    m_pMonsters->SetMinSize(wxSize(760, 220));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, kIdcNotAttached, labels[2]), 0, wxALL, 6);
    sizer->Add(new wxStaticText(this, kIdcNotInCombat, labels[3]), 0, wxALL, 6);
    sizer->Add(top, 0, wxALL, 6);
    sizer->Add(m_pGroups, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    sizer->Add(m_pParty, 0, wxEXPAND | wxALL, 6);
    // The monster list alone has a proportion of 1, so it takes up the extra height when the
    // window grows.
    sizer->Add(m_pMonsters, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(sizer);

    std::vector<std::wstring> columns;
    LoadResStringList(kIdsW7ViewSaveFileFightGroupColumns, columns);
    for (std::size_t i = 0; i < columns.size(); ++i)
        m_pGroups->InsertColumn(int(i), columns[i]);
    // The party and monster lists share the member columns; emptying the vector keeps the group
    // headings out of them.
    columns.clear();
    LoadResStringList(kIdsMemberColumns, columns);
    for (CExtListCtrl* list : {m_pParty, m_pMonsters})
        for (std::size_t i = 0; i < columns.size(); ++i)
            list->InsertColumn(int(i), columns[i]);
    CGameData* data = GetGameData();
    if (CImageList* pictures = GetMonsterPictureList(data && data->IsW6()))
        for (CExtListCtrl* list : {m_pGroups, m_pParty, m_pMonsters})
            list->SetImageList(pictures->Get());
    // Each handler captures its own list, because OpenMonster has to know which list the row came
    // from to decode its item data.
    for (CExtListCtrl* list : {m_pGroups, m_pParty, m_pMonsters})
        list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this, list](wxDataViewEvent&) {
            const int row = list->GetFirstSelectedItem();
            if (row >= 0)
                OpenMonster(row, list);
        });
}

// Leaves kIdcNotAttached out of the hidden controls, so that notice is what stands there until the
// first Refresh.
bool CDlgW7ViewSaveFileFight::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    for (int id : {int(kIdcGroups), int(kIdcParty), int(kIdcMonsters), int(kIdcInitiative),
                   int(kIdcExperience), 3226, 3227, int(kIdcNotInCombat)})
        ShowDlgItem(this, id, false);
    return true;
}

void CDlgW7ViewSaveFileFight::OnCancel() {
    // Closing only hides it; the Save File Viewer keeps it and takes the focus back.
    Hide();
    if (m_owner)
        m_owner->Raise();
}

CExtListCtrl* CDlgW7ViewSaveFileFight::GetList(int id) const {
    return id == kIdcGroups     ? m_pGroups
           : id == kIdcParty    ? m_pParty
           : id == kIdcMonsters ? m_pMonsters
                                : nullptr;
}

// Stores the pointers without taking ownership or redrawing. The current file must still exist
// when the next Refresh reads it.
void CDlgW7ViewSaveFileFight::SetSaveFiles(const CW6W7SaveFileBase* current,
                                           const CW6W7SaveFileBase* previous) {
    m_current = current;
    m_previous = previous;
}

// Ignores its argument and works on the file given to SetSaveFiles.
void CDlgW7ViewSaveFileFight::Refresh(const CW6W7SaveFileBase*) {
    // Must be read before m_view.Refresh, which produces the new result that this flag is compared
    // with.
    const bool shownBefore = m_view.Last().listsShown;
    const saves::CombatView::Result& result = m_view.Refresh(m_current, m_texts);
    // The second test compares with what is really on screen: if the "not attached" notice is
    // still visible when the lists are due, false != true brings them up even though the flag
    // itself did not change.
    if (result.listsShown != shownBefore || !IsDlgItemVisible(this, kIdcNotAttached) != result.listsShown) {
        for (int id : {int(kIdcGroups), int(kIdcParty), int(kIdcMonsters), int(kIdcInitiative),
                       int(kIdcExperience), 3226, 3227})
            ShowDlgItem(this, id, result.listsShown);
    }
    ShowDlgItem(this, kIdcNotAttached, result.notice == saves::CombatNotice::NotAttached);
    ShowDlgItem(this, kIdcNotInCombat, result.notice == saves::CombatNotice::NotInCombat);
    if (result.listsShown) {
        SetDlgItemTextStr(this, kIdcInitiative, result.initiative);
        SetDlgItemTextStr(this, kIdcExperience, result.experience);
    }
    // While the lists are hidden Fill runs whatever the change flags say, so the number of rows
    // keeps following the view.
    Fill(m_pGroups, m_view.Groups(), result.groupsChanged || !result.listsShown);
    Fill(m_pParty, m_view.Party(), result.partyChanged || !result.listsShown);
    Fill(m_pMonsters, m_view.Monsters(), result.monstersChanged || !result.listsShown);
    // Sizers give hidden controls no room, so the layout has to be redone after notices and lists
    // trade places.
    Layout();
}

void CDlgW7ViewSaveFileFight::Fill(CExtListCtrl* list, const std::vector<saves::CombatRow>& rows,
                                   bool changed) {
    if (!changed)
        return;
    // Surplus rows go from the end, so the remaining ones keep their indices: with 7 items and 5
    // rows, items 6 and 5 are deleted.
    while (list->GetItemCount() > int(rows.size()))
        list->DeleteItem(list->GetItemCount() - 1);
    const wxColour shaded(242, 242, 255), acting(190, 240, 50), actingHand(0, 120, 220);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const saves::CombatRow& row = rows[r];
        const int index = int(r);
        // A row just inserted is still blank and is written whatever its rewrite flag says; an
        // existing row is skipped unless the flag is set.
        if (index >= list->GetItemCount())
            list->InsertItem(index, L"", row.picture);
        else if (!row.rewrite)
            continue;
        // Packs group and member into one number: group 2, member 3 gives 2 * 65536 + 3 = 131075.
        // Members must therefore stay below 65536. A negative member stores the plain group
        // number, which is the form OpenMonster expects from m_pGroups.
        list->SetItemData(index, row.member < 0 ? row.group : row.group * 65536 + row.member);
        const wxColour background = row.acting ? acting : row.shaded ? shaded : wxNullColour;
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            list->SetItemText(index, int(c), row.cells[c]);
            // In an acting row the acting column's colour takes precedence over the tone; the
            // other cells keep the tone colour.
            const wxColour text =
                row.acting && int(c) == row.actingColumn ? actingHand : ToneColour(row.tone);
            list->SetCellColours(index, int(c), text, background);
        }
    }
    list->AutoSizeColumns();
}

// Finds the group by its number among the view's group rows, not by list position, so a click in
// any of the three lists ends at the same group row. That row's identified flag decides between
// the message and the editor. If no row matches, nothing happens.
void CDlgW7ViewSaveFileFight::OpenMonster(int row, CExtListCtrl* list) {
    const int data = list->GetItemData(row);
    // Undoes the packing done in Fill: 131075 >> 16 is group 2.
    const int group = list == m_pGroups ? data : data >> 16;
    const std::vector<saves::CombatRow>& groups = m_view.Groups();
    for (const saves::CombatRow& g : groups) {
        if (g.group != group || saves::CombatView::GroupOfRow(g) < 0)
            continue;
        if (!g.identified) {
            vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsNotIdentified).c_str(),
                                           GetEntityKindName(kEntityMonster, false).c_str()),
                               vl::kMbOk | vl::kMbIconInformation);
            return;
        }
        OpenMonsterEditorModal(g.monsterNumber, this);
        return;
    }
}
