/*
 * Fills the lists that show where parts of a W6/W7 game are used, and opens the editor for the
 * selected row. The fill functions get plain numbers and look up the names, pictures and
 * descriptions in the current game. Each row keeps a number as its data, and the open functions
 * work out their target from it, so both sides must agree on its meaning. FillLootList empties its
 * list first, while the others insert after the rows already there.
 */
#include "w7/editors/windows/UsageListFillers.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/UserHelper.h"
#include "app/W7Records.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "ui/windows/SharedImageLists.h"
#include "w7/maps/DescriberContext.h"
#include "w7/maps/MapEventDescriber.h"
#include "w7/maps/ScriptCommandDescriber.h"
#include "w7/maps/UsageScans.h"

#include <algorithm>
#include <cwchar>

namespace {
// This is a picture number and has to go through GetPictureImageIndex, which makes it image 26;
// the loot constant below is already an image index and is used as it stands.
const int kIncidentPicture = 27;
const int kLootImage = 3;

// The incidents whose script slots hold the block, in order; only the first when firstOnly is set.
std::vector<int> FindIncidentsOfBlock(CGameData& data, int block, bool firstOnly) {
    std::vector<int> found;
    // Block 0 marks an unused script slot, so no incident runs it.
    if (block == 0)
        return found;
    const W7Layout layout = data.GetW7Layout();
    const int size = data.GetRecordSize(W7Table::Incidents);
    for (int n = 0; n < data.GetIncidentCount(); ++n) {
        const W7RecordRef incident(data.GetIncident(n), std::size_t(size), layout);
        for (int s = 0; s < W7Incident::kScriptSlots[int(layout)].count; ++s)
            if (incident.Get(W7Incident::kScriptSlots, s) == block) {
                found.push_back(n);
                if (firstOnly)
                    return found;
                // One matching slot is enough. Without this an incident that holds the block in
                // two slots would be listed twice.
                break;
            }
    }
    return found;
}

// The rows of both script lists: one per incident running the block (or per first one), "Unknown" with
// data -1 for a block no incident runs.
void FillScriptRows(CExtListCtrl& list, const std::vector<int>& refs, bool setUp, bool firstOnly) {
    if (setUp) {
        list.InsertColumn(0, GetEntityKindName(kEntityIncident, false));
        list.InsertColumn(1, LoadResString(kIdsCommandDescription));
        list.InsertColumn(2, LoadResString(kIdsCommand));
    }
    CGameData* data = GetGameData();
    if (!data || !data->IsW6W7())
        return;
    const bool w6 = data->IsW6();
    const auto context = MakeStoreDescriberContext(*data);
    for (int ref : refs) {
        // A reference is the block times 8 plus the position of the command in the block: 43 is
        // block 5, position 3.
        const int block = ref / 8;
        const int position = ref % 8;
        std::vector<int> incidents = FindIncidentsOfBlock(*data, block, firstOnly);
        if (incidents.empty())
            incidents.push_back(-1);
        std::wstring description;
        // A negative record size is raised to 0, since as an unsigned size it would become huge.
        // If the command cannot be reached, the row still appears, with an empty description.
        const W7RecordRef command =
            W7RecordRef(data->GetScriptRecord(block),
                        std::size_t(std::max(data->GetRecordSize(W7Table::Scripts), 0)), data->GetW7Layout())
                .Sub(W7Script::kCommands, position);
        if (command.IsValid())
            description =
                DescribeScriptCommand(*context, {std::int16_t(command.Get(W7ScriptCommand::kOperand)),
                                                 std::uint8_t(command.Get(W7ScriptCommand::kParameter)),
                                                 std::uint8_t(command.Get(W7ScriptCommand::kType))});
        // The description was made once above, because it belongs to the command and is the same
        // for each incident that runs the block.
        for (int incident : incidents) {
            const std::wstring name =
                incident < 0 ? LoadResString(kIdsUnknown) : GetEntityName(incident, kEntityIncident);
            const int row = list.InsertItem(list.GetItemCount(), name,
                                            incident < 0 ? -1 : GetPictureImageIndex(w6, kIncidentPicture));
            list.SetItemText(row, 1, description);
            // OpenScriptCommandUsageRow reads this text back as a number, since the row's data is
            // taken by the incident. It must stay a plain decimal in column 2.
            list.SetItemText(row, 2, vl::FormatW(L"%i", ref));
            list.SetItemData(row, incident);
        }
    }
}

} // namespace

std::wstring GetUserLootName(int loot) {
    const CUserHelper* user = GetUserHelper();
    std::wstring name = user ? user->Names().GetLootName(loot) : std::wstring();
    // A loot the user's list does not reach yet has the name the list would give it.
    return name.empty() ? vl::FormatW(LoadResString(kIdsLootPattern), loot) : name;
}

// Unlike a loot, a map gets no made-up name here: without the user helper the name is empty.
std::wstring GetUserMapName(int map) {
    const CUserHelper* user = GetUserHelper();
    return user ? user->Names().GetMapName(map) : std::wstring();
}

// The name functions ask for the helpers each time they are called and not when the context is
// made, so a helper that is missing at that moment gives an empty name.
std::unique_ptr<IW7DescriberContext> MakeStoreDescriberContext(CGameData& data) {
    W7DescriberNames names;
    names.map = GetUserMapName;
    names.loot = GetUserLootName;
    names.resistance = [](int n) {
        return GetTextHelper() ? GetTextHelper()->GetResistanceName(n) : std::wstring();
    };
    names.skill = [](int n) { return GetTextHelper() ? GetTextHelper()->GetSkillName(n) : std::wstring(); };
    names.attribute = [](int n) {
        return GetTextHelper() ? GetTextHelper()->GetAttributeName(n) : std::wstring();
    };
    names.condition = [](int n) {
        return GetTextHelper() ? GetTextHelper()->GetConditionName(n) : std::wstring();
    };
    names.npcPlace = [](int n) {
        return GetTextHelper() ? GetTextHelper()->GetAppearPlaceName(n) : std::wstring();
    };
    return std::make_unique<CW7StoreDescriberContext>(data.GetTextStore(), data.GetGameLanguage(),
                                                      std::move(names));
}

// Picture numbers count from 1 and images from 0, so picture 27 is image 26. W6 has its own image
// for picture 33. Picture 0 gives -1, the index the script rows use for no picture.
int GetPictureImageIndex(bool w6, int picture) {
    return w6 && picture == 33 ? 64 : picture - 1;
}

void FillMapEventUsageList(CExtListCtrl& list, const std::vector<int>& refs, bool setUp) {
    if (setUp)
        InitListColumnsFromString(list, kIdsMapEventColumns);
    CGameData* data = GetGameData();
    if (!data || !data->IsW6W7())
        return;
    const W7Layout layout = data->GetW7Layout();
    const bool w6 = layout == W7Layout::W6;
    const auto context = MakeStoreDescriberContext(*data);
    for (int ref : refs) {
        int map = 0, slot = 0;
        W7MapCellPos cell;
        DecodeUsageRef(ref, map, slot, cell);
        const std::uint8_t* partA = data->GetMapRecordA(map);
        const std::uint8_t* partB = data->GetMapRecordB(map);
        // A reference from before a change of the maps may name a slot that is gone.
        const bool valid = partA && partB && slot < GetMapDims(layout).slots;
        // A slot that is gone gets kind 0 and thus image -1. Its row is still added, with the cell
        // and the map but no description.
        const int kind = valid ? GetMapEventKind(partB, layout, slot) : 0;
        const int row = list.InsertItem(
            list.GetItemCount(), vl::FormatW(LoadResString(kIdsQuadrantCell), cell.quadrant, cell.x, cell.y),
            GetPictureImageIndex(w6, kind));
        list.SetItemText(row, 1, vl::FormatW(LoadResString(kIdsMapNumber), map, GetUserMapName(map)));
        if (valid)
            list.SetItemText(row, 2,
                             DescribeMapEvent(*context, partA, partB, map, slot, -1, W7MapCellPos{}, true));
        // The whole reference is kept, so that OpenMapEventUsageRow can decode the map and the
        // slot from it again.
        list.SetItemData(row, ref);
    }
}

// Shows one row for each reference, naming only the first incident that runs its block;
// FillScriptUsageList names them all.
void FillScriptCommandUsageList(CExtListCtrl& list, const std::vector<int>& refs, bool setUp) {
    FillScriptRows(list, refs, setUp, true);
}

void FillScriptUsageList(CExtListCtrl& list, const std::vector<int>& refs, bool setUp) {
    if (setUp) {
        // The program's own pictures: one list serves every window for the whole run (and is left to
        // the end of the process rather than outliving the window system).
        static CImageList* pictures = new CImageList();
        // Built on the first set-up only. If that fails it is not tried again, and the lists go
        // without these pictures.
        static const bool built = BuildPictureImageList(*pictures);
        if (built)
            list.SetImageList(pictures->Get());
    }
    FillScriptRows(list, refs, setUp, false);
}

void FillIncidentList(CExtListCtrl& list, const std::vector<int>& incidents, bool setUp) {
    if (setUp)
        InitSingleColumnList(list, false);
    CGameData* data = GetGameData();
    const bool w6 = data && data->IsW6();
    for (int incident : incidents) {
        const int row = list.InsertItem(list.GetItemCount(), GetEntityName(incident, kEntityIncident),
                                        GetPictureImageIndex(w6, kIncidentPicture));
        list.SetItemData(row, incident);
    }
}

void FillLootList(CExtListCtrl& list, const std::vector<int>& loots) {
    list.DeleteAllItems();
    for (int loot : loots) {
        const int row = list.InsertItem(list.GetItemCount(), GetUserLootName(loot), kLootImage);
        list.SetItemData(row, loot);
    }
    list.AutoSizeColumns();
}

void OpenMapEventUsageRow(const CExtListCtrl& list, wxWindow* parent) {
    const int row = list.GetFirstSelectedItem();
    if (row < 0)
        return;
    int map = 0, slot = 0;
    W7MapCellPos cell;
    // Only the map and the slot are needed to open the editor; the cell is decoded along with
    // them.
    DecodeUsageRef(list.GetItemData(row), map, slot, cell);
    OpenW7MapEditorModal(map, parent, slot);
}

void OpenScriptCommandUsageRow(const CExtListCtrl& list, wxWindow* parent) {
    const int row = list.GetFirstSelectedItem();
    if (row < 0)
        return;
    const int incident = list.GetItemData(row);
    // A row for a block that no incident runs has -1 as its data, so there is nothing to open.
    if (incident < 0)
        return;
    // The incident comes from the row's data and the command reference from the text of column 2,
    // as FillScriptRows wrote them.
    OpenIncidentEditorModal(incident, parent,
                            int(std::wcstol(list.GetItemText(row, 2).c_str(), nullptr, 10)));
}
