#include "w7/maps/windows/DlgW7ModifyMapEventLoot.h"

#include "app/AppObjects.h"
#include "app/StringTable.h"
#include "browsers/windows/EditorOpeners.h"
#include "resources/StringIds.h"
#include "ui/windows/ListComboCtrl.h"
#include "w7/editors/windows/LootEntryList.h"

wxWindow* CDlgW7ModifyMapEventLoot::CreateView(int id) {
    if (id != kIdcEntries)
        return CDlgW7ModifyMapEventBase::CreateView(id);
    mList = new CListComboCtrl(this, kIdcEntries);
    mList->SetMinSize(wxSize(300, 90));
    mList->InsertColumn(0, LoadResStringPart(kIdsW7ModifyMapEventLootColumns, 0));
    mList->InsertColumn(1, LoadResStringPart(kIdsW7ModifyMapEventLootColumns, 1));
    mList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        const int row = mList->GetFirstSelectedItem();
        if (row >= 0)
            OpenEntityFromList(this, *mList, row);
    });
    return mList;
}

void CDlgW7ModifyMapEventLoot::OnFormChanged(int /*changedId*/) {
    const int loot = Form().Value(kIdcLoot);
    if (loot == mListedLoot || !mList || !GetGameData())
        return;
    mListedLoot = loot;
    FillLootEntryList(*GetGameData(), GetTextHelper(), *mList, loot, true);
}
