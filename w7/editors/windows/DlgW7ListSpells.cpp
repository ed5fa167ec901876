/*
 * Lists the spells with their effects and opens the fitting editor for an activated row.
 * CSpellListModel builds and compares the rows, while this window owns the check box, the columns
 * and the refreshing. A record number stands either for a spell or for one possible effect of it,
 * and OpenRecord branches on that. After an edit only the rows of the spell and its linked spells
 * are built again.
 */
#include "w7/editors/windows/DlgW7ListSpells.h"
#include "w7/editors/windows/DlgW7EditSpellAdv.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/RealmImageList.h"
#include "resources/StringIds.h"
#include "ui/windows/ExtListCtrl.h"
#include "w7/editors/SpellListModel.h"
#include "w7/programs/W7GameTables.h"
#include "w7/programs/W7SpellEffect.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

namespace {
const wchar_t kDialogName[] = L"GameMonsterList";
} // namespace

CDlgW7ListSpells::CDlgW7ListSpells(wxWindow* parent) : CDlgRecordList(kIdd, kDialogName, parent) {}

CDlgW7ListSpells::~CDlgW7ListSpells() = default;

int CDlgW7ListSpells::Kind() const {
    return kEntitySpell;
}

void CDlgW7ListSpells::CreateControls() {
    auto* show = new wxCheckBox(this, kIdcShowRandomEffects, LoadResString(kIdsShowRandomEffects));
    CreateListAndStatusBar(this);
    m_pList->SetMinSize(wxSize(760, 320));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(show, 0, wxALL, 6);
    sizer->Add(m_pList, 1, wxEXPAND);
    sizer->Add(m_pStatusBar, 0, wxEXPAND);
    SetSizerAndFit(sizer);
}

bool CDlgW7ListSpells::OnInitDialog() {
    CDlgRecordList::OnInitDialog();
    SetTitle(LoadResString(kIdsW7ListSpellsCaption));
    // Without W6/W7 data the model stays null, and the list then opens without columns or rows;
    // the later methods test for this.
    if (m_pData && m_pText && m_pData->IsW6W7())
        m_model = std::make_unique<CSpellListModel>(*m_pData, *m_pText);
    if (CImageList* realms = GetSpellRealmImageList())
        m_pList->SetImageList(realms->Get());
    SetUpColumns(m_model ? m_model->Columns() : std::vector<RecordListColumn>{}, L"SpellList");
    Refresh();
    return true;
}

void CDlgW7ListSpells::Refresh() {
    wxBusyCursor busy;
    auto* show = dynamic_cast<wxCheckBox*>(FindWindow(kIdcShowRandomEffects));
    ShowRows(m_model ? m_model->BuildRows(show && show->GetValue()) : std::vector<RecordListRow>{});
}

bool CDlgW7ListSpells::OnCommand(int id, int code) {
    if (id == kIdcShowRandomEffects && code == vl::kBnClicked) {
        Refresh();
        return true;
    }
    return CDlgRecordList::OnCommand(id, code);
}

void CDlgW7ListSpells::OpenRecord(int record) {
    const int spell = CSpellListModel::SpellOf(record);
    const int randomEffect = CSpellListModel::RandomEffectOf(record);
    // A negative effect index marks the spell's own row, which opens the full spell editor. Its
    // rows are refreshed however that editor was closed.
    if (randomEffect < 0) {
        OpenW7SpellEditorModal(spell, this);
        RefreshSpellRows(spell);
        return;
    }
    W7GameTables* tables = m_pData ? m_pData->GetGameTables() : nullptr;
    const W7SpellEffect* stored = tables ? tables->GetSpellEffectRecord(spell) : nullptr;
    // The row may be older than the tables, so the index is checked against the current count:
    // with 3 entries only 0 to 2 pass.
    if (!stored || randomEffect >= stored->EntryCount())
        return;
    // The dialog edits a copy of the spell's effect; only OK stores it (with the spell sharing it).
    W7SpellEffect copy = *stored;
    if (!RunRandomEffectDialog(this, copy.entries[std::size_t(randomEffect)]))
        return;
    tables->SetSpellEffectRecord(spell, copy);
    RefreshSpellRows(spell);
}

void CDlgW7ListSpells::RefreshSpellRows(int spell) {
    if (!m_model)
        return;
    std::vector<int> spells = CSpellListModel::LinkedSpells(m_pData->GetGameKind(), spell);
    // The edited spell goes in front of its linked spells, so one loop refreshes them all.
    spells.insert(spells.begin(), spell);
    const W7GameTables* tables = m_pData->GetGameTables();
    for (int n : spells) {
        const W7SpellEffect* effect = tables ? tables->GetSpellEffectRecord(n) : nullptr;
        const int effects = effect && effect->kind == kEffectRandom ? effect->EntryCount() : 0;
        // Index -1 is the spell's own row. A Random spell with 3 entries gives -1, 0, 1 and 2, so
        // four rows; for other kinds the loop runs once.
        for (int i = -1; i < effects; ++i) {
            RecordListRow row;
            const int record = CSpellListModel::RecordOf(n, i);
            // Built first: the row is moved into the call only once it holds the cells.
            const bool listed = m_model->BuildRow(record, row);
            RefreshRecordRow(record, listed, std::move(row));
        }
    }
}

int CDlgW7ListSpells::CompareRows(const RecordListRow& a, const RecordListRow& b, int column,
                                  int direction) const {
    return m_model ? m_model->Compare(a, b, column, direction) : 0;
}
