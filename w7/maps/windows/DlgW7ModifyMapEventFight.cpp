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
    mList = new CExtListCtrl(this, kIdcSetList);
    mList->SetMinSize(wxSize(300, 150));
    mList->InsertColumn(0, L"");
    mList->InsertColumn(1, L"", wxALIGN_RIGHT);
    if (CGameData* data = GetGameData())
        if (CImageList* pictures = GetMonsterPictureList(data->IsW6()))
            mList->SetImageList(pictures->Get());
    mList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        const int monster = mList->GetSelectedItemData();
        if (monster >= 0)
            OpenMonsterEditorModal(monster, this, -1, 1);
    });
    return mList;
}

void CDlgW7ModifyMapEventFight::OnFormChanged(int /*changedId*/) {
    if (Form().Value(kIdcSet) != mListedSet)
        FillMonsterSetList();
}

void CDlgW7ModifyMapEventFight::FillMonsterSetList() {
    mListedSet = Form().Value(kIdcSet);
    if (!mList)
        return;
    mList->DeleteAllItems();
    CGameData* data = GetGameData();
    const std::uint8_t* partA = nullptr;
    const std::uint8_t* partB = nullptr;
    // The set as the game data holds it, not as edited in the open map.
    if (!data || !Map() || !GameDataMapSource(*data).GetMapParts(Map()->MapIndex(), partA, partB))
        return;
    const auto shares = GetMonsterSetShares(partA + mListedSet * 12);
    for (std::size_t row = 0; row < shares.size(); ++row) {
        const std::uint8_t* monster = data->GetMonster(shares[row].first);
        const int picture = monster ? GetMonsterPictureIndex(data->GetGameKind(), monster) : -1;
        mList->InsertItem(int(row), GetEntityName(shares[row].first, kEntityMonster), picture);
        mList->SetItemText(int(row), 1, vl::FormatW(L"%.2f%%", shares[row].second));
        mList->SetItemData(int(row), shares[row].first);
    }
    mList->FitColumnsToClient(1);
}
