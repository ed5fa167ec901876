/*
 * Turns the entry rows of a loot into the lines of a drop-down list: the old lines go, then each
 * row brings its name, picture, value and data, and a row with range names gets a drop-down as
 * well. ShowRecordLoot writes the loot's name into a dialog box and fills the list the same way,
 * asking for the empty row.
 */
#include "w7/editors/windows/LootEntryList.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/TextHelper.h"
#include "app/UserHelper.h"
#include "browsers/windows/RecordFillers.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ListComboCtrl.h"
#include "w7/editors/LootEntryRows.h"
#include "w7/editors/LootRecord.h"

void FillLootEntryList(CGameData& data, const CTextHelper* text, CListComboCtrl& list, int loot,
                       bool showEmpty) {
    list.RemoveRowButtons();
    list.DeleteAllItems();
    // The old rows are gone by now, so a game of another kind leaves an empty list and not stale
    // entries.
    if (!data.IsW6W7())
        return;
    const std::wstring experience = text ? text->GetWord(kWordGame6) : std::wstring();
    for (const LootEntryRow& entry :
         BuildLootEntryRows(data, GetLootOfIndex(data, loot), showEmpty, experience)) {
        const int row = list.InsertItem(list.GetItemCount(), entry.name, entry.image);
        list.SetItemText(row, 1, entry.value);
        list.SetItemData(row, entry.data);
        if (entry.rangeNames.empty())
            continue;
        ListComboChoices choices;
        choices.texts = entry.rangeNames;
        choices.images = entry.rangeImages;
        list.AddRowButton(row, choices);
    }
    list.AutoSizeColumns();
}

void ShowRecordLoot(wxWindow* dialog, int nameId, CGameData& data, const CTextHelper* text,
                    CListComboCtrl& list, int loot) {
    SetDlgItemTextStr(dialog, nameId,
                      GetUserHelper() ? GetLootRecordName(data, GetUserHelper()->Names(), loot)
                                      : GetEntityName(loot, EntityKind(kEntityLoot)));
    FillLootEntryList(data, text, list, loot, true);
}
