/*
 * Reads NPC and spell records from the W8 store and turns each into a row of display texts,
 * together with the headers, sort types and comparison that belong to those rows. A column is
 * known only by its number, so headers, sort types, row builders and comparison have to change
 * together when a column moves. The list builders walk the store's record count and drop records
 * that cannot be read, so a row's position can differ from its record number, which travels in
 * row.index. No state is kept between calls: each one looks the record up in the store again.
 */
#include "browsers/W8RecordLists.h"

#include "app/DiceValue.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/ListSorting.h"

namespace {

// Fields the layouts keep under another kind (or not at all) but the lists read as the bytes they are.
constexpr RecordField Byte(std::uint16_t offset) {
    return RecordField{"byte", offset, 1, 1, RecordFieldKind::U8};
}
// Read as a plain byte for the yes/no cell of column 16; nonzero shows the word, whatever the
// value.
constexpr RecordField kSpellShowDamage = Byte(584);
// Target 10 keeps its vocabulary name and gets a suffix, while range -1 replaces the name
// altogether, so -1 is not passed to the range name lookup.
constexpr int kTargetTrapsLocks = 10;
constexpr int kRangeSplashRing = -1;
// Weight of the per-level part when durations are compared: base 10 with 2 per level counts as 10
// + 7 * 2 = 24.
constexpr int kDurationLevels = 7;

// An invalid view stands for all three failures: no store, a negative index, or a record the store
// does not return. Callers must test IsValid() before reading a field. The upper bound is not
// checked here; it rests on GetRecord returning null.
RecordView StoreRecord(CGameData& data, W8Database id, int index) {
    CW8GameStore* store = data.GetW8Store().get();
    if (!store || index < 0)
        return {};
    const std::uint8_t* record = store->GetRecord(id, index);
    if (!record)
        return {};
    return RecordView(record, store->GetRecordLength(id, index));
}

// Without a store the default text settings are returned, so callers need no test of their own.
W8TextSettings TextSettings(CGameData& data) {
    const CW8GameStore* store = data.GetW8Store().get();
    return store ? store->Settings().text : W8TextSettings{};
}

// Record values arrive as 64-bit integers, but %i takes an int from the argument list, so the cast
// is what keeps the two in step.
std::wstring Int(std::int64_t value) {
    return vl::FormatW(L"%i", int(value));
}

// Zero gives an empty cell rather than a word for "no", which keeps the flag columns sparse.
std::wstring YesIf(const CTextHelper& text, std::int64_t value) {
    return value != 0 ? text.GetWord(kWordYes) : std::wstring();
}

// One string resource holds all the headers, and part i becomes the header of column i. The order
// of the parts in the resource is therefore the column order.
std::vector<std::wstring> SplitHeaders(unsigned id, int count) {
    std::vector<std::wstring> headers(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        headers[std::size_t(i)] = LoadResStringPart(id, i);
    return headers;
}

} // namespace

// Columns 19 to 25 take the seven attribute names from the vocabulary in place of the resource
// parts, matching the cells that BuildW8NpcListRow writes at 19 + a.
std::vector<std::wstring> W8NpcListHeaders(const CTextHelper& text) {
    std::vector<std::wstring> headers = SplitHeaders(kIdsNpcHeaders, kW8NpcListColumns);
    for (int a = 0; a < 7; ++a)
        headers[std::size_t(19 + a)] = text.GetAttributeName(a);
    return headers;
}

std::vector<std::wstring> W8SpellListHeaders(const CTextHelper& text) {
    std::vector<std::wstring> headers = SplitHeaders(kIdsListTitles, kW8SpellListColumns);
    // The caster columns are named after the classes that cast from them.
    const int classes[] = {14, 10, 11, 13};
    // The order must follow the flag cells of BuildW8SpellListRow: columns 5, 6, 7 and 8 show the
    // mage, priest, alchemist and psionic flags and are headed by classes 14, 10, 11 and 13.
    for (int c = 0; c < 4; ++c)
        headers[std::size_t(5 + c)] = text.GetClassName(classes[c]);
    return headers;
}

std::vector<int> W8NpcListSortTypes() {
    // Every column starts as text, so a new column sorts by its wording until it is named below.
    std::vector<int> types(kW8NpcListColumns, kSortText);
    // The cell shows the record number, which is also the row's item data, so the sort can use the
    // number itself.
    types[1] = kSortItemData;
    for (int c : {3, 5, 13, 14})
        types[std::size_t(c)] = kSortInt;
    // The level and the seven attributes. These cells are empty for an NPC that cannot be
    // recruited.
    for (int c = 18; c <= 25; ++c)
        types[std::size_t(c)] = kSortInt;
    // Columns 26 to 29 are left out because they hold a yes word, the favourite items and two
    // names.
    for (int c = 30; c <= 40; ++c)
        types[std::size_t(c)] = kSortInt;
    // Column 41 is a yes/no cell and stays text, which is why the numeric range is split around
    // it.
    for (int c = 42; c <= 49; ++c)
        types[std::size_t(c)] = kSortInt;
    return types;
}

std::vector<int> W8SpellListSortTypes() {
    std::vector<int> types(kW8SpellListColumns, kSortText);
    types[1] = kSortItemData;
    for (int c : {3, 4, 22, 23, 24, 25, 26})
        types[std::size_t(c)] = kSortInt;
    // Columns 12 and 27 are written with four decimals, so they need a fractional comparison.
    types[12] = kSortFloat;
    types[27] = kSortFloat;
    // Dice and duration texts do not sort by their size, so these two columns go to a callback.
    // CompareW8SpellRows handles exactly these two; another callback column would need a branch
    // there.
    types[13] = kSortCallback;
    types[14] = kSortCallback;
    return types;
}

bool BuildW8NpcListRow(CGameData& data, const CTextHelper& text, int index, W8BrowserRow& row) {
    namespace N = W8NpcLayout;
    RecordView npc = StoreRecord(data, W8Database::Npcs, index);
    if (!npc.IsValid())
        return false;
    const W8TextSettings settings = TextSettings(data);
    auto get = [&npc](const RecordField& field, int element = 0) { return npc.GetInt(field, element); };
    row.index = index;
    row.image = GetEntityKindIconIndex(kEntityNpc);
    // All cells are emptied before any is filled. The trader and recruit blocks below can then be
    // skipped and still leave blank columns, even if the caller passes a row that was used before.
    row.cells.assign(kW8NpcListColumns, std::wstring());
    std::vector<std::wstring>& c = row.cells;
    c[0] = npc.GetText(N::kName, settings);
    c[1] = Int(index);
    // The loot is stored one above its table index; 0 (or less) names none and leaves the cell empty.
    c[2] = GetEntityName(int(get(N::kLoot)) - 1, kEntityLoot);
    // An amount of 0 or less leaves the cell empty instead of showing a number.
    if (std::int64_t gold = get(N::kDropGold); gold > 0)
        c[3] = Int(gold);
    c[4] = text.GetFactionName(int(get(N::kFaction)));
    c[5] = Int(get(N::kInitialAttitude));
    const bool trader = get(N::kTrader) != 0;
    const bool rpc = get(N::kRecruitable) != 0;
    c[6] = YesIf(text, trader);
    c[7] = YesIf(text, rpc);
    c[8] = YesIf(text, get(N::kLifeless));
    c[9] = YesIf(text, get(N::kNoInterface));
    c[10] = YesIf(text, get(N::kNonTalkable));
    c[11] = vl::AnsiToWide(npc.GetNarrow(N::kScript));
    c[12] = YesIf(text, get(N::kUseSecondGreeting));
    if (trader) {
        // The cast hands the markup over as an unsigned byte, 0 to 255, however the field was
        // read.
        c[13] = vl::FormatW(L"%i%%", MarkupByteToPercent(std::uint8_t(get(N::kBuysAt))));
        c[14] = vl::FormatW(L"%i%%", MarkupByteToPercent(std::uint8_t(get(N::kSellsAt))));
    }
    // Class, race, level, attributes and the rest of columns 15 to 29 are shown only for a
    // recruitable NPC; otherwise the record's values are ignored.
    if (rpc) {
        c[15] = text.GetClassName(int(get(N::kClass)));
        c[16] = text.GetRaceName(int(get(N::kRace)));
        c[17] = text.GetSexName(int(get(N::kGender)));
        c[18] = Int(get(N::kLevel));
        for (int a = 0; a < 7; ++a)
            c[std::size_t(19 + a)] = Int(get(N::kAttributes, a));
        c[26] = YesIf(text, get(N::kLocationRestrictions));
        std::wstring favourites;
        for (int f = 0; f < 3; ++f) {
            // Items are stored one above their index, as the loot is. Stored values 0, 5, 0 look
            // up -1, 4 and -1, and the empty names are skipped, so the cell shows item 4 alone
            // without stray commas.
            std::wstring name = GetEntityName(int(get(N::kFavouriteItems, f)) - 1, kEntityItem);
            if (name.empty())
                continue;
            if (!favourites.empty())
                favourites += L", ";
            favourites += name;
        }
        c[27] = favourites;
        c[28] = npc.GetText(N::kShortName, settings);
        c[29] = npc.GetText(N::kLongName, settings);
    }
    c[30] = Int(get(N::kThreatEffect));
    c[31] = Int(get(N::kFriendlyEffect));
    c[32] = Int(get(N::kPartyLevelToRecruit));
    c[33] = Int(get(N::kMinBribe));
    c[34] = Int(get(N::kCh6E));
    // Six neighbouring bytes, offsets 714 to 719, go to columns 35 to 40.
    for (int b = 0; b < 6; ++b)
        c[std::size_t(35 + b)] = Int(npc.GetInt(Byte(std::uint16_t(714 + b))));
    c[41] = YesIf(text, get(N::kFlag2CD));
    c[42] = Int(get(N::kBtu010));
    c[43] = Int(get(N::kBtu011));
    c[44] = Int(get(N::kSh01));
    c[45] = Int(get(N::kShu021));
    c[46] = Int(get(N::kBt01));
    c[47] = Int(get(N::kBt02));
    c[48] = Int(get(N::kBt03));
    c[49] = Int(get(N::kBt04));
    return true;
}

// Selections 0 to 3 are added to the first string id, so the four resources must keep consecutive
// ids in this order.
std::wstring W8SpellPowerSelectionText(int selection) {
    if (selection >= 0 && selection <= 3)
        return LoadResString(kIdsPowerSelectionFirst + unsigned(selection));
    return LoadResString(kIdsW8RecordListsNotAvailable);
}

// Each part is left out when it is 0: a base of 10 alone gives "10", two nonzero parts use the
// combined format, and two zeros give an empty text.
std::wstring W8SpellDurationText(int base, int perLevel) {
    if (base != 0 && perLevel != 0)
        return vl::FormatW(LoadResString(kIdsDurationBoth).c_str(), base, perLevel);
    if (base != 0)
        return Int(base);
    if (perLevel != 0)
        return vl::FormatW(LoadResString(kIdsDurationPerLevel).c_str(), perLevel);
    return {};
}

std::wstring GetW8SpellUsageText(const CTextHelper& text, int usage) {
    std::wstring result = text.GetSpellUsageTimeName(usage);
    if (usage == 3)
        result += LoadResString(kIdsNpcInteraction);
    else if (usage == 4)
        result += LoadResString(kIdsTrapsLocks);
    return result;
}

bool BuildW8SpellListRow(CGameData& data, const CTextHelper& text, int index, W8BrowserRow& row) {
    namespace S = W8SpellLayout;
    RecordView spell = StoreRecord(data, W8Database::Spells, index);
    if (!spell.IsValid())
        return false;
    auto get = [&spell](const RecordField& field) { return spell.GetInt(field); };
    // The sphere serves twice, as the row's picture index and as the number of the realm name in
    // column 2.
    const int realm = int(get(S::kSphere));
    row.index = index;
    row.image = realm;
    row.cells.assign(kW8SpellListColumns, std::wstring());
    std::vector<std::wstring>& c = row.cells;
    c[0] = spell.GetText(S::kName, TextSettings(data));
    c[1] = Int(index);
    c[2] = text.GetRealmName(realm);
    c[3] = Int(get(S::kLevel));
    c[4] = Int(get(S::kManaCost));
    c[5] = YesIf(text, get(S::kMage));
    c[6] = YesIf(text, get(S::kPriest));
    c[7] = YesIf(text, get(S::kAlchemist));
    c[8] = YesIf(text, get(S::kPsionic));
    const int target = int(get(S::kTarget));
    c[9] = text.GetSpellTargetName(target);
    if (target == kTargetTrapsLocks)
        c[9] += LoadResString(kIdsTrapsLocks);
    c[10] = W8SpellPowerSelectionText(int(get(S::kPowerSelection)));
    const int range = int(get(S::kRange));
    c[11] = range == kRangeSplashRing ? LoadResString(kIdsSplashRing) : text.GetAttackRangeName(range);
    c[12] = vl::FormatW(L"%.4f", double(spell.GetFloat(S::kRadius)));
    c[13] = FormatDice(spell.GetDice(S::kDamage), true);
    c[14] = W8SpellDurationText(int(get(S::kBaseDuration)), int(get(S::kDurationPerPowerLevel)));
    c[15] = GetW8SpellUsageText(text, int(get(S::kUsable)));
    c[16] = YesIf(text, spell.GetInt(kSpellShowDamage));
    c[17] = YesIf(text, get(S::kUsedByMonsters));
    c[18] = YesIf(text, get(S::kResultsAfterAnimation));
    c[19] = vl::AnsiToWide(spell.GetNarrow(S::kAppearanceScript));
    // The missile field may hold a stale value; only the flag makes it count.
    if (get(S::kHasProjectile) != 0)
        c[20] = GetEntityName(int(get(S::kMissile)), kEntityMissile, nullptr, true);
    c[21] = vl::AnsiToWide(spell.GetNarrow(S::kExplosionSound));
    c[22] = Int(get(S::kN141));
    c[23] = Int(get(S::kBt156));
    c[24] = Int(get(S::kUsh21C));
    c[25] = Int(get(S::kUsh21E));
    c[26] = Int(get(S::kBt226));
    c[27] = vl::FormatW(L"%.4f", double(spell.GetFloat(S::kF228)));
    c[28] = vl::AnsiToWide(spell.GetNarrow(S::kInternalName1));
    c[29] = vl::AnsiToWide(spell.GetNarrow(S::kInternalName2));
    return true;
}

std::vector<W8BrowserRow> BuildW8NpcListRows(CGameData& data, const CTextHelper& text) {
    std::vector<W8BrowserRow> rows;
    const int count = data.GetW8NpcCount();
    for (int i = 0; i < count; ++i) {
        // A new row on each pass, because the previous one may have been moved into the list.
        W8BrowserRow row;
        if (BuildW8NpcListRow(data, text, i, row))
            rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<W8BrowserRow> BuildW8SpellListRows(CGameData& data, const CTextHelper& text) {
    std::vector<W8BrowserRow> rows;
    const int count = data.GetW8SpellCount();
    for (int i = 0; i < count; ++i) {
        W8BrowserRow row;
        if (BuildW8SpellListRow(data, text, i, row))
            rows.push_back(std::move(row));
    }
    return rows;
}

// Takes record indexes, not row positions, and compares the stored values instead of the cell
// texts.
int CompareW8SpellRows(CGameData& data, int spellA, int spellB, int column, int direction) {
    namespace S = W8SpellLayout;
    RecordView a = StoreRecord(data, W8Database::Spells, spellA);
    RecordView b = StoreRecord(data, W8Database::Spells, spellB);
    if (!a.IsValid() || !b.IsValid())
        return 0;
    int order = 0;
    if (column == 13) {
        order = CompareDiceAverage(a.GetDice(S::kDamage), b.GetDice(S::kDamage));
    } else if (column == 14) {
        auto total = [](const RecordView& v) {
            return v.GetInt(S::kBaseDuration) + kDurationLevels * v.GetInt(S::kDurationPerPowerLevel);
        };
        // The totals are compared rather than subtracted, which gives -1, 0 or 1 without narrowing
        // a 64-bit difference to int.
        std::int64_t ta = total(a), tb = total(b);
        order = ta < tb ? -1 : ta > tb ? 1 : 0;
    } else {
        return 0;
    }
    if (order == 0)
        return 0;
    // The sign is reduced to -1 or 1 before the direction is applied, so the result does not
    // depend on the size of what CompareDiceAverage returns. Any direction other than descending
    // counts as ascending.
    order = order < 0 ? -1 : 1;
    return direction == kSortDescending ? -order : order;
}

// The pointer decides the format, not the label's content: a selected row with an empty label
// still gets the longer text, and null means that nothing is selected.
std::wstring W8BrowserStatusText(int rows, int kind, const std::wstring* firstSelectedLabel) {
    const std::wstring plural = GetEntityKindName(kind, true);
    if (!firstSelectedLabel)
        return vl::FormatW(LoadResString(kIdsRowCount).c_str(), rows, plural.c_str());
    return vl::FormatW(LoadResString(kIdsRowCountSelected).c_str(), rows, plural.c_str(),
                       GetEntityKindName(kind, false).c_str(), firstSelectedLabel->c_str());
}
