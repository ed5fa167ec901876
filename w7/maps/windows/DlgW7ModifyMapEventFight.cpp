/*
 * Adds to the base dialog a list of the monsters in the chosen set with their percentage shares.
 * CreateView builds the list, and OnFormChanged refills it once the form's set differs from the
 * one listed last. Activating a row opens the editor of that monster.
 */
#include "w7/maps/windows/DlgW7ModifyMapEventFight.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "browsers/MonsterRecords.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/MonsterPictureList.h"
#include "platform/FormatW.h"
#include "ui/windows/ExtListCtrl.h"
#include "w7/maps/MapEditController.h"
#include "w7/maps/W7Map.h"

wxWindow* CDlgW7ModifyMapEventFight::CreateView(int id) {
    if (id != kIdcSetList)
        return CDlgW7ModifyMapEventBase::CreateView(id);
    m_list = new CExtListCtrl(this, kIdcSetList);
    m_list->SetMinSize(wxSize(300, 150));
    m_list->InsertColumn(0, L"");
    m_list->InsertColumn(1, L"", wxALIGN_RIGHT);
    if (CGameData* data = GetGameData())
        if (CImageList* pictures = GetMonsterPictureList(data->IsW6()))
            m_list->SetImageList(pictures->Get());
    m_list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        const int monster = m_list->GetSelectedItemData();
        if (monster >= 0)
            OpenMonsterEditorModal(monster, this, -1, 1);
    });
    return m_list;
}

void CDlgW7ModifyMapEventFight::OnFormChanged(int /*changedId*/) {
    // Changes of other controls arrive here too and keep the list as it is.
    if (Form().Value(kIdcSet) != m_listedSet)
        FillMonsterSetList();
}

void CDlgW7ModifyMapEventFight::FillMonsterSetList() {
    m_listedSet = Form().Value(kIdcSet);
    if (!m_list)
        return;
    // Cleared before the checks below, so without map data the list is empty instead of showing
    // the former set.
    m_list->DeleteAllItems();
    CGameData* data = GetGameData();
    const std::uint8_t* partA = nullptr;
    const std::uint8_t* partB = nullptr;
    // The set as the game data holds it, not as edited in the open map.
    if (!data || !Map() || !GameDataMapSource(*data).GetMapParts(Map()->MapIndex(), partA, partB))
        return;
    // Set records lie 12 bytes apart in part A: set 2 starts at offset 24.
    const auto shares = GetMonsterSetShares(partA + m_listedSet * 12);
    for (std::size_t row = 0; row < shares.size(); ++row) {
        const std::uint8_t* monster = data->GetMonster(shares[row].first);
        const int picture = monster ? GetMonsterPictureIndex(data->GetGameKind(), monster) : -1;
        m_list->InsertItem(int(row), GetEntityName(shares[row].first, kEntityMonster), picture);
        m_list->SetItemText(int(row), 1, vl::FormatW(L"%.2f%%", shares[row].second));
        // The activation handler reads the monster number back from here.
        m_list->SetItemData(int(row), shares[row].first);
    }
    m_list->FitColumnsToClient(1);
}
