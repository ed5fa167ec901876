/*
 * Finds the items and monsters that carry one spell and shows how strongly each carries it.
 * FillLists runs the two scans, which return plain record indexes, and the two fillers read the
 * remaining columns back from the records through GetGameData. SetSpell must come first, because
 * the caption, both scans and the slot count in FillMonsters use m_nSpell.
 */
#include "w7/editors/windows/DlgW7ViewSpellUsage.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/ItemAccessors.h"
#include "browsers/ItemTexts.h"
#include "browsers/MonsterRecords.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/ItemImageLists.h"
#include "browsers/windows/MonsterPictureList.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/ExtListCtrl.h"
#include "w7/maps/UsageScans.h"

namespace {
const int kSpellSlots = 10;

// Filter handed to the item scan. Spell number 0 alone does not rule an item out, since its power
// may still be set: spell 0 with power 3 passes, while spell 0 with power 0 counts as no spell.
bool CarriesSpell(const W7RecordRef& item) {
    return item.Get(W7Item::kSpell) != 0 || item.Get(W7Item::kSpellPower) != 0;
}
} // namespace

CDlgW7ViewSpellUsage::CDlgW7ViewSpellUsage(wxWindow* parent) : CDlgW7UsageListsBase(kIdd, parent, kShowAll) {
    AddGroup(1, kIdcItemsCaption, kIdcItems, LoadResString(kIdsW7ViewSpellUsageItems),
             ForSelectedRecord([this](int index) { OpenItemEditorModal(index, this); }));
    AddGroup(2, kIdcMonstersCaption, kIdcMonsters, LoadResString(kIdsW7ViewSpellUsageMonsters),
             ForSelectedRecord([this](int index) { OpenMonsterEditorModal(index, this, -1, 1); }));
}

std::wstring CDlgW7ViewSpellUsage::GetCaption() const {
    const CTextHelper* text = GetTextHelper();
    // A missing text helper leaves the name empty instead of failing.
    return vl::FormatW(LoadResString(kIdsSpellCaption), text ? text->GetSpellName(m_nSpell) : std::wstring());
}

void CDlgW7ViewSpellUsage::FillLists(CGameData&, CGameDataScenarioRecords& records) {
    std::vector<int> refs;
    FindItemSpellRefs(records, m_nSpell, refs, CarriesSpell);
    FillItems(refs);
    // Emptied so that item indexes cannot be taken for monster indexes.
    refs.clear();
    FindMonsterSpellRefs(records, m_nSpell, refs);
    FillMonsters(refs);
}

void CDlgW7ViewSpellUsage::FillItems(const std::vector<int>& items) {
    CExtListCtrl& list = *GetList(kIdcItems);
    StartRecordList(list, kEntityItem, GetItemImageList(0));
    list.InsertColumn(1, LoadResString(kIdsPower));
    list.InsertColumn(2, LoadResString(kIdsCharges));
    CGameData& data = *GetGameData();
    const GameKind game = data.GetGameKind();
    for (int index : items) {
        const std::uint8_t* item = data.GetItem(index);
        const int row = AddRecordRow(list, kEntityItem, index, GetItemIconIndex(game, item));
        list.SetItemText(row, 1, vl::FormatW(L"%i", GetItemSpellPower(game, item)));
        // The charges function gets this string to work with; a new one per row keeps out text
        // from the row before.
        std::wstring label;
        // Stackable types show a fixed 1 and never reach the charges function.
        list.SetItemText(row, 2,
                         IsItemStackType(game, GetItemType(game, item))
                             ? std::wstring(L"1")
                             : GetItemChargesText(game, item, label));
    }
}

void CDlgW7ViewSpellUsage::FillMonsters(const std::vector<int>& monsters) {
    CExtListCtrl& list = *GetList(kIdcMonsters);
    CGameData& data = *GetGameData();
    StartRecordList(list, kEntityMonster, GetMonsterPictureList(data.IsW6()));
    list.InsertColumn(1, LoadResString(kIdsLevel));
    list.InsertColumn(2, LoadResString(kIdsChance));
    const GameKind game = data.GetGameKind();
    const std::size_t size = std::size_t(data.GetRecordSize(W7Table::Monsters));
    for (int index : monsters) {
        const W7RecordRef monster(data.GetMonster(index), size, data.GetW7Layout());
        // Counts how many of the ten slots hold this spell, as one spell may fill several. With 3
        // slots and a spell chance of 40, the column shows 40 * 30 / 100 = 12.00%; with all ten
        // slots it shows the full 40.00%.
        int slots = 0;
        for (int s = 0; s < kSpellSlots; ++s)
            slots += monster.Get(W7Monster::kSpells, s) == m_nSpell ? 1 : 0;
        // Every slot holding the spell counts as ten points of the casting chance.
        const double chance = monster.Get(W7Monster::kSpellChance) * (10.0 * slots) / 100.0;
        const int row =
            AddRecordRow(list, kEntityMonster, index, GetMonsterPictureIndex(game, data.GetMonster(index)));
        // The level column is the number of hit dice, not a field of its own.
        list.SetItemText(row, 1, vl::FormatW(L"%i", int(monster.GetDice(W7Monster::kHitDice).count)));
        list.SetItemText(row, 2, vl::FormatW(L"%.2f%%", chance));
    }
}
