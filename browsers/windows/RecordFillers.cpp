/*
 * Names loot records and maps for dialog controls, asking the game data first which game is
 * loaded. Both loot fillers get their text from GetLootRecordName, so a combo and a list show the
 * same name for a record. The map filler empties its combo for W8 too, but adds no rows then.
 */
#include "browsers/windows/RecordFillers.h"

#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/RecordNameFiles.h"
#include "app/StringTable.h"
#include "browsers/EntityNames.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"

#include <wx/ctrlsub.h>

#include <algorithm>

namespace {
const int kLootImage = 3;
} // namespace

std::wstring GetLootRecordName(CGameData& data, const CRecordNameFiles& names, int index) {
    if (!data.IsW8())
        return names.GetLootName(index);
    std::wstring name;
    LookUpStoreEntityName(data, index, kEntityLoot, {}, name);
    return name;
}

void FillMapCombo(wxWindow* dialog, int id, CGameData& data, const CRecordNameFiles& names) {
    wxItemContainer* combo = ClearComboControl(dialog, id);
    if (!combo || data.IsW8())
        return;
    for (int map = 0; map < data.GetMapCount(); ++map)
        combo->Append(wxString(vl::FormatW(LoadResString(kIdsMapNumber), map, names.GetMapName(map))));
}

void FillLootCombos(wxWindow* dialog, int byPositionId, int byNameId, CGameData& data,
                    const CRecordNameFiles& names) {
    wxItemContainer* byPosition = ClearComboControl(dialog, byPositionId);
    ClearComboControl(dialog, byNameId);
    // The two combos are filled independently, so a missing by-position combo does not stop the
    // by-name one.
    for (int loot = 0; loot < data.GetLootCount(); ++loot) {
        const std::wstring name = GetLootRecordName(data, names, loot);
        if (byPosition)
            byPosition->Append(wxString(name));
        AddComboItem(dialog, byNameId, name, loot);
    }
}

void FillLootList(CExtListCtrl* list, CGameData& data, const CRecordNameFiles& names,
                  const std::vector<std::int32_t>& loots) {
    if (!list)
        return;
    list->DeleteAllItems();
    for (std::int32_t loot : loots) {
        // The clamp keeps the row valid while the list grows: for loots 0, 1, 5 the last is asked
        // for at row 2. Rows thus stop matching loot numbers, hence the item data.
        const int row = list->InsertItem(std::clamp(int(loot), 0, list->GetItemCount()),
                                         GetLootRecordName(data, names, loot), kLootImage);
        list->SetItemData(row, loot);
    }
    list->AutoSizeColumns();
}
