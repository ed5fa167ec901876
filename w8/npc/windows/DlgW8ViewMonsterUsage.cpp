/*
 * Looks up one monster in two places, the monster groups of the levels and the encounter tables,
 * and shows the hits as two lists in a modal dialog. The monster has to be set before DoModal,
 * because initialisation fills the lists once and does not look again. The hits stay in m_groups
 * and m_tables, and each row carries the index of its hit, so activating a row leads back through
 * that index to the level and group, or to the table, that the matching editor opens with.
 */
#include "w8/npc/windows/DlgW8ViewMonsterUsage.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/SharedImageLists.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/LevelLootRenames.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {

// Positions in the image list that BuildW8ImageList fills, so they hold only while its order stays
// the same.
constexpr int kLocationImage = 4;
constexpr int kTableImage = 7;
// The location editor opens at the kind's page, the monsters, with the group selected.

CExtListCtrl* MakeList(wxWindow* parent, int id) {
    auto* list = new CExtListCtrl(parent, id, true);
    list->SetMinSize(wxSize(520, 130));
    return list;
}

} // namespace

CDlgW8ViewMonsterUsage::CDlgW8ViewMonsterUsage(wxWindow* parent) : CDialog(kIdd, parent, true) {}

// Defaulted here rather than in the header, where CImageList is only declared and unique_ptr could
// not delete it.
CDlgW8ViewMonsterUsage::~CDlgW8ViewMonsterUsage() = default;

void CDlgW8ViewMonsterUsage::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_pLocations = MakeList(this, kIdcLocations);
    m_pTables = MakeList(this, kIdcTables);
    top->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsInLocations)), 0, wxLEFT | wxRIGHT | wxTOP,
             7);
    top->Add(m_pLocations, 1, wxEXPAND | wxALL, 7);
    top->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsInTables)), 0, wxLEFT | wxRIGHT, 7);
    top->Add(m_pTables, 1, wxEXPAND | wxALL, 7);
    auto* foot = new wxBoxSizer(wxHORIZONTAL);
    auto* note = new wxStaticText(this, wxID_ANY, LoadResString(kIdsW8ViewMonsterUsageNote));
    note->Wrap(400);
    foot->Add(note, 1, wxALIGN_CENTER_VERTICAL);
    foot->Add(new wxButton(this, kIdcClose, LoadResString(kIdsClose)), 0, wxLEFT, 7);
    top->Add(foot, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizerAndFit(top);
}

bool CDlgW8ViewMonsterUsage::OnInitDialog() {
    CDialog::OnInitDialog();
    wxBusyCursor wait;
    SetTitle(vl::FormatW(LoadResString(kIdsW8ViewMonsterUsageTitle),
                         GetEntityName(m_nMonster, kEntityMonster).c_str()));
    // The dialog owns the images and hands the same list to both controls before any row refers to
    // an image number.
    m_pImages = std::make_unique<CImageList>();
    BuildW8ImageList(*m_pImages);
    for (CExtListCtrl* list : {m_pLocations, m_pTables})
        list->SetImageList(m_pImages->Get());
    m_pLocations->InsertColumn(0, GetEntityKindName(kEntityLocation, false));
    m_pLocations->InsertColumn(1, LoadResString(kIdsW8ViewMonsterUsageDescription));
    m_pTables->InsertColumn(0, GetEntityKindName(kEntityEncounterTable, false));
    m_pTables->InsertColumn(1, LoadResString(kIdsChance));
    Fill();
    // Item events travel up from both lists to the dialog, so one binding serves both and the
    // handler tells them apart by id.
    Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW8ViewMonsterUsage::OnRowActivated, this);
    return true;
}

void CDlgW8ViewMonsterUsage::Fill() {
    CGameData* data = GetGameData();
    CW8GameStore* store = data ? data->GetW8Store().get() : nullptr;
    // Without W8 data, or with the monster still at -1, both lists keep their columns and stay
    // empty.
    if (!store || m_nMonster < 0)
        return;
    m_tables = FindW8MonsterInEncounterTables(*store, m_nMonster);
    const CTextHelper* text = GetTextHelper();
    // Level hits need the level states and the text helper; when either is absent the encounter
    // tables are still listed.
    if (CW8LevelStates* levels = GetW8LevelStates(); levels && text)
        m_groups = FindW8MonsterInLocations(*levels, *text, m_nMonster);
    // Rows keep the place of their hit: what a row opens is read from the hit, not packed into the row.
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        const int row =
            m_pLocations->InsertItem(m_pLocations->GetItemCount(), m_groups[i].levelName, kLocationImage);
        m_pLocations->SetItemText(row, 1, m_groups[i].text);
        m_pLocations->SetItemData(row, std::int32_t(i));
    }
    for (std::size_t i = 0; i < m_tables.size(); ++i) {
        const int row = m_pTables->InsertItem(m_pTables->GetItemCount(), m_tables[i].tableName, kTableImage);
        m_pTables->SetItemText(row, 1, vl::FormatW(L"%i%%", m_tables[i].chance));
        m_pTables->SetItemData(row, std::int32_t(i));
    }
    m_pLocations->AutoSizeColumns();
    m_pTables->AutoSizeColumns();
}

void CDlgW8ViewMonsterUsage::OpenLocationRow(int row) {
    if (row < 0 || row >= m_pLocations->GetItemCount())
        return;
    // The cast makes a negative value huge, so the one comparison with the size rejects it as well
    // as an index past the end.
    const std::size_t hit = std::size_t(m_pLocations->GetItemData(row));
    if (hit < m_groups.size())
        OpenW8LocationEditorModal(m_groups[hit].level, this, kW8KindMonsterGroup, m_groups[hit].group);
}

void CDlgW8ViewMonsterUsage::OpenTableRow(int row) {
    if (row < 0 || row >= m_pTables->GetItemCount())
        return;
    const std::size_t hit = std::size_t(m_pTables->GetItemData(row));
    if (hit < m_tables.size())
        OpenW8EncounterTableEditorModal(m_tables[hit].table, this, m_nMonster);
}

void CDlgW8ViewMonsterUsage::OnRowActivated(wxDataViewEvent& event) {
    if (event.GetId() == kIdcLocations)
        OpenLocationRow(m_pLocations->GetFirstSelectedItem());
    else if (event.GetId() == kIdcTables)
        OpenTableRow(m_pTables->GetFirstSelectedItem());
    else
        event.Skip();
}
