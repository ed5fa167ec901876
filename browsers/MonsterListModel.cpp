/*
 * Builds the columns and rows of the monster list for the loaded game. The constructor chooses the
 * column ids the game shows, gives each a header and a sort rule, and then maps ids to positions.
 * BuildRow uses that map to write cells by id: it fills the common cells itself, then the attack
 * cells, then those of the W8 or the W6/W7 record. A cell carries its text and, where the column
 * sorts by more than text, a number, a presence flag or a real value, so the sort rules and the
 * cell writers must agree.
 */
#include "browsers/MonsterListModel.h"

#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/ValueHelpers.h"
#include "app/W7Records.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "browsers/ItemListModel.h"
#include "browsers/MonsterRecords.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "ui/TextFormatters.h"

#include <algorithm>

namespace {

enum : unsigned {
    // A list with one header per column id, not a single string; the constructor replaces some
    // entries with words of the game.
    kIdHeaders = 493,
    kIdAttackRating = 505,
    kIdAttacksPart = 506,
    kIdCombatBehavior = 543,
    kIdInternalUsage = 895,
    kIdArmorModifiers = 1524,
};

// Ids 0 to 103 have a fixed meaning. Raw record values follow from 104 on, and their number
// depends on the game.
constexpr int kNamedIds = 104;
// Three attacks of eight columns each take ids 59 to 82. Field f of attack k is 59 + (k - 1) * 8 +
// f, so the damage (field 2) of attack 2 is id 69.
constexpr int kFirstAttackId = 59;
constexpr int kAttackStride = 8;

// Ids left out for W6 and W7. The pairs 64/65, 72/73 and 80/81 are fields 5 and 6 of the three
// attacks, which only the W8 branch of WriteAttackCells fills for an attack in use.
bool IsW8OnlyId(int id) {
    static constexpr int kIds[] = {14, 15, 17, 26, 28, 29, 49, 52, 55, 64, 65, 72, 73, 80, 81};
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds) || (id >= 88 && id <= 101);
}
// Ids left out for W8 alone: W6 shows them as well, and WriteW7Cells fills them.
bool IsW7OnlyId(int id) {
    return id == 27 || id == 57 || id == 58 || id == 102 || id == 103;
}

// How a column sorts: which kind of key is compared, and how the presence flag of the cells
// counts.
struct MonsterSortRule {
    RowOrder order;
    RowPresence presence;
};

// The rule must fit what the writers store. A Number column needs the number given to Set, a Real
// column the value given as its last argument; otherwise rows compare on a key that was not
// filled.
MonsterSortRule RuleOf(int id) {
    using O = RowOrder;
    using P = RowPresence;
    if (id >= kFirstAttackId && id < kFirstAttackId + 3 * kAttackStride) {
        // Strips the attack number from the id: 71 gives 12 % 8 = 4, the miss chance, which sorts
        // as a number.
        int field = (id - kFirstAttackId) % kAttackStride;
        O order = field == 2 ? O::Real : field == 4 ? O::Number : O::Text;
        return {order, P::FirstElseSame};
    }
    if (id >= 19 && id <= 25)
        return {O::Number, P::First}; // the modifier, parts with a chance first
    // Covers the resistances, 30 to 43, and the initiative at 44.
    if (id >= 30 && id <= 44)
        return {O::Number, P::None};
    if (id >= 83 && id <= 87)
        return {O::Number, P::None};
    if (id >= kNamedIds)
        return {O::Number, P::None};
    switch (id) {
    case 1:
    case 2:
    case 6:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 18:
    case 46:
    case 47:
    case 57:
    case 58:
    case 101:
        return {O::Number, P::None};
    case 7:
    case 8:
    case 9:
    case 92:
        return {O::Real, P::None};
    case 15:
    case 16:
    case 17:
    case 28:
    case 45:
    case 48:
    case 49:
    case 51:
    case 52:
        return {O::Number, P::First};
    case 50:
        return {O::Text, P::First};
    // The spell list has no order of its own; only whether the monster casts at all counts.
    case 53:
        return {O::None, P::First};
    case 55:
        return {O::Real, P::First};
    default:
        return {O::Text, P::None};
    }
}

// Any game but W6 is read with the W7 layout, so W8 monsters must not be passed in.
W7RecordRef W7View(GameKind game, const std::uint8_t* monster) {
    W7Layout layout = game == GameKind::W6 ? W7Layout::W6 : W7Layout::W7;
    return W7RecordRef(monster, std::size_t(W7Monster::kSize[int(layout)]), layout);
}

std::wstring Num(int value) {
    return vl::FormatW(L"%i", value);
}

} // namespace

CMonsterListModel::CMonsterListModel(CGameData& data, const CTextHelper& text, MonsterListSources sources)
    : m_data(data), m_text(text), m_sources(std::move(sources)) {
    // A function handed in by the caller wins; the one from the game data services is only the
    // fallback. The loot name source has no such fallback, so WriteW7Cells tests it before use.
    if (!m_sources.internalUsage)
        m_sources.internalUsage = data.Services().monsterInternalUsage;
    GameKind game = data.GetGameKind();
    bool w8 = game == GameKind::W8;
    const GameConstantSet& constants = GameConstantsFor(game);
    std::vector<std::wstring> headers;
    LoadResStringList(kIdHeaders, headers);
    // Attribute numbers behind ids 10 to 14. The fifth, id 14, is a W8 column, so W6 and W7 use
    // the first four.
    static constexpr int kHeaderAttributes[] = {0, 1, 4, 5, 6};
    for (int id = 0; id < kNamedIds; ++id) {
        if ((game == GameKind::W6 && id == 5) || (!w8 && IsW8OnlyId(id)) || (w8 && IsW7OnlyId(id)))
            continue;
        // Drops resistance columns the game does not have: with a resistanceCount of 6, ids 30 to
        // 35 stay and 36 to 43 go.
        if (id >= 30 && id <= 43 && id >= 30 + constants.resistanceCount)
            continue;
        RecordListColumn column;
        column.id = id;
        // A list shorter than the ids gives an empty header here and not a read past its end; the
        // branches below may still set one.
        column.header = id < int(headers.size()) ? headers[std::size_t(id)] : std::wstring();
        column.alignRight = id == 18 || id == 44 || id == 46 || id == 48 || id == 51;
        if (id == 7 || id == 8) {
            column.header = text.GetWord(id == 7 ? kWordHitPoints : kWordStamina);
        } else if (id >= 10 && id <= 14) {
            int attribute = kHeaderAttributes[id - 10];
            // W8 takes these headers from a second run of names that starts at attributeCount; the
            // other games cut the full name to three letters.
            column.header = w8 ? text.GetAttributeName(constants.attributeCount + attribute)
                               : text.GetAttributeName(attribute).substr(0, 3);
        } else if (id == 27) {
            // The patch state is read once, so a model built before it changes keeps the old
            // header.
            column.header =
                LoadResStringPart(kIdArmorModifiers, data.IsPatchApplied(kPatchDamageReduction) ? 1 : 0);
        } else if (id >= 30 && id <= 43) {
            column.header = text.GetResistanceName(id - 30);
            column.alignRight = true;
        } else if (w8 && (id == 63 || id == 71 || id == 79)) {
            // Gives the attack number from 1: id 71 becomes (71 - 63) / 8 + 1 = 2.
            column.header = vl::FormatW(LoadResString(kIdAttackRating), (id - 63) / kAttackStride + 1);
        } else if (id >= 83 && id <= 87) {
            column.header =
                vl::FormatW(LoadResString(kIdAttacksPart), text.GetCharacterBodyPartName(id - 83));
            column.alignRight = true;
        } else if (id == 102) {
            column.header = LoadResString(kIdCombatBehavior);
        } else if (id == 103) {
            column.header = LoadResString(kIdInternalUsage);
        }
        MonsterSortRule rule = RuleOf(id);
        column.order = rule.order;
        column.presence = rule.presence;
        m_columns.push_back(std::move(column));
    }
    std::vector<std::wstring> raw;
    if (w8) {
        // These headers must stand in the same order as the raw values collected at the end of
        // WriteW8Cells, since both sides number them from 104 on. W8 has 24 of them, ids 104 to
        // 127.
        raw = {L"shDE", L"sh17D", L"sh17F", L"sh185", L"bt1C1", L"bt1C2", L"bt249"};
        for (int i = 0; i < 4; ++i)
            raw.push_back(vl::FormatW(L"bt24B_%i", i));
        for (int i = 0; i < 8; ++i)
            raw.push_back(vl::FormatW(L"bt253_%i", i));
        for (const wchar_t* name : {L"bt269", L"bt26B", L"bt26C", L"bt26D", L"bt26E"})
            raw.push_back(name);
    } else {
        // Four single bits, 4 to 7, of the flags value; WriteW7Cells writes them to ids 104 to
        // 107.
        for (int i = 4; i <= 7; ++i)
            raw.push_back(vl::FormatW(L"Beh%i", i));
    }
    for (std::size_t i = 0; i < raw.size(); ++i) {
        RecordListColumn column;
        column.id = kNamedIds + int(i);
        column.header = raw[i];
        column.integerSort = true;
        column.order = RowOrder::Number;
        m_columns.push_back(std::move(column));
    }
    // Must come last: a position is the place of a column in m_columns, so any later change to
    // that list would make the map wrong.
    m_positions = MapColumnPositions(m_columns, kMonsterListColumnIds);
}

// Ids outside the range give -1 and are kept from indexing the map.
int CMonsterListModel::PositionOf(int id) const {
    return id >= 0 && id < kMonsterListColumnIds ? m_positions[std::size_t(id)] : -1;
}

bool CMonsterListModel::BuildRow(int index, RecordListRow& row) const {
    const std::uint8_t* monster = m_data.GetMonster(index);
    // Leaves the caller's row untouched when there is no such record.
    if (!monster)
        return false;
    GameKind game = m_data.GetGameKind();
    bool w8 = game == GameKind::W8;
    row.index = index;
    row.image = w8 ? 0 : GetMonsterPictureIndex(game, monster);
    // Both arrays get one entry per column before the writer is made, so a cell that is not
    // written stays empty with a default key.
    row.texts.assign(m_columns.size(), std::wstring());
    row.keys.assign(m_columns.size(), RecordCellKey{});
    CRecordRowWriter cells(m_positions, row);
    std::wstring name;
    if (w8) {
        // W8 names are read with the text settings of the store. Without a store the name stays
        // empty, but the row is still built.
        const CW8GameStore* store = m_data.GetW8Store().get();
        if (store)
            name = RecordView(monster, W8MonsterLayout::kSize)
                       .GetText(W8MonsterLayout::kNames, store->Settings().text);
    } else {
        name = m_text.StoredNameToText(W7View(game, monster).GetText(W7Monster::kNames));
    }
    cells.Set(0, name);
    cells.Set(1, Num(index), index);
    cells.Set(3, m_text.GetMonsterTypeName(GetMonsterType(game, monster)));
    cells.Set(4, m_text.GetSexName(GetMonsterSex(game, monster)));
    // Matches the constructor, which leaves column 5 out for W6.
    if (game != GameKind::W6)
        cells.Set(5, m_text.GetFactionName(GetMonsterFaction(game, monster)));
    // The cap of 14 keeps the cells within ids 30 to 43; one more would overwrite the initiative
    // at 44.
    for (int i = 0; i < GameConstantsFor(game).resistanceCount && i < 14; ++i) {
        int value = w8 ? int(RecordView(monster, W8MonsterLayout::kSize)
                                 .GetInt(W8MonsterLayout::kMagicResistances, i))
                       : W7View(game, monster).Get(W7Monster::kResistances, i);
        // The sort key is the low byte read as unsigned, whatever the text shows.
        cells.Set(30 + i, GetMonsterResistanceText(game, monster, i), value & 0xFF);
    }
    std::wstring chance = GetMonsterSpecialAttackChanceText(game, monster);
    bool special = HasMonsterSpecialAttack(game, monster);
    // The attack name appears only along with a chance text. The presence flag is passed in both
    // cases, so sorting follows HasMonsterSpecialAttack and not whether the cell is blank.
    if (!chance.empty())
        cells.Set(
            50,
            m_text.GetSpecialAttackName(
                w8 ? int(RecordView(monster, W8MonsterLayout::kSize).GetInt(W8MonsterLayout::kSpecialAttack))
                   : W7View(game, monster).Get(W7Monster::kSpecialAttack)),
            0, special);
    else
        cells.Set(50, std::wstring(), 0, special);
    WriteAttackCells(monster, cells);
    if (w8)
        WriteW8Cells(monster, cells);
    else
        WriteW7Cells(index, monster, cells);
    return true;
}

void CMonsterListModel::WriteAttackCells(const std::uint8_t* monster, CRecordRowWriter& cells) const {
    GameKind game = m_data.GetGameKind();
    bool w8 = game == GameKind::W8;
    int effectCount = GameConstantsFor(game).attackEffectCount;
    // Attacks count from 1 for the GetMonsterAttack functions but from 0 in the record groups,
    // hence k - 1 below. The bases come out as 59, 67 and 75.
    for (int k = 1; k <= 3; ++k) {
        int base = kFirstAttackId + (k - 1) * kAttackStride;
        MonsterAttack attack = GetMonsterAttack(game, monster, k);
        bool used = attack.used;
        // An unused attack still writes its eight cells, marked as not present, because the attack
        // columns sort by presence too.
        if (!used) {
            for (int field = 0; field < kAttackStride; ++field)
                cells.Set(base + field, std::wstring(), 0, false);
            continue;
        }
        cells.Set(base, GetMonsterAttackText(game, monster, k, false, -1));
        cells.Set(base + 1, m_text.GetAttackRangeName(attack.range));
        // Dice texts do not sort by size, so the average is stored as the real key.
        cells.Set(base + 2, GetMonsterAttackDamageText(game, monster, k), 0, true, attack.damage.Average());
        cells.Set(base + 3, GetMonsterAttackMultiplierText(game, monster, k));
        cells.Set(base + 4, GetMonsterAttackMissChanceText(game, monster, k), attack.missChance);
        std::vector<int> chances;
        int strength = 0;
        if (w8) {
            RecordView entry =
                RecordView(monster, W8MonsterLayout::kSize).Group(W8MonsterLayout::kAttacks, k - 1);
            // Zero chances are kept as well: the position in the list is the effect number that
            // BuildEffectsText relies on.
            for (int i = 0; i < effectCount; ++i)
                chances.push_back(int(entry.GetInt(W8MonsterAttackLayout::kEffects, i)));
            strength = int(entry.GetInt(W8MonsterAttackLayout::kEffectStrength));
            cells.Set(base + 5,
                      m_text.GetWeaponMatterName(int(entry.GetInt(W8MonsterAttackLayout::kWeaponMatter))));
            int missile = int(entry.GetInt(W8MonsterAttackLayout::kMissile));
            // Missile 0 is a valid index; only a negative number means none.
            cells.Set(base + 6, missile >= 0 ? GetEntityName(missile, kEntityMissile) : std::wstring());
        } else {
            W7RecordRef entry = W7View(game, monster).Sub(W7Monster::kAttacks, k - 1);
            for (int i = 0; i < effectCount; ++i)
                chances.push_back(entry.Get(W7MonsterAttack::kEffects, i));
            // W6 and W7 store this as poison strength; it fills the same role as the W8 effect
            // strength.
            strength = entry.Get(W7MonsterAttack::kPoisonStrength);
        }
        cells.Set(base + 7, BuildEffectsText(m_text, chances, strength));
    }
}

// The record supplies nearly all the cells; the index is needed only for the internal usage
// lookup, which works by monster number.
void CMonsterListModel::WriteW7Cells(int index, const std::uint8_t* monster, CRecordRowWriter& cells) const {
    GameKind game = m_data.GetGameKind();
    W7RecordRef ref = W7View(game, monster);
    DiceValue hits = ref.GetDice(W7Monster::kHitDice);
    // The number of hit dice serves as the level-like column 2, while the full dice go to column
    // 7.
    cells.Set(2, Num(hits.count), hits.count);
    int experience = ref.Get(W7Monster::kExperience);
    // The text is grouped with blanks, so the plain number goes along as the key.
    cells.Set(6, FormatIntWithSpaces(experience), experience);
    DiceValue stamina = ref.GetDice(W7Monster::kSecondaryDice);
    DiceValue amount = ref.GetDice(W7Monster::kGroupSize);
    cells.Set(7, FormatDice(hits, false), 0, true, hits.Average());
    cells.Set(8, FormatDice(stamina, false), 0, true, stamina.Average());
    cells.Set(9, FormatDice(amount, false), 0, true, amount.Average());
    for (int i = 0; i < 4; ++i) {
        int value = ref.Get(W7Monster::kAttributes, i);
        cells.Set(10 + i, Num(value), value);
    }
    int regen = ref.Get(W7Monster::kHpRegen);
    // Zero shows as blank and is marked not present, which the First rule of this column needs in
    // order to tell it from a real value.
    cells.Set(16, regen != 0 ? Num(regen) : std::wstring(), regen, regen != 0);
    int evasion = ref.Get(W7Monster::kEvasionAC);
    cells.Set(18, FormatSignedValue(evasion, kValueSigned | kValueShowZero), evasion);
    for (int k = 0; k < 7; ++k) {
        int chance = ref.Get(W7Monster::kBodyPartChances, k);
        int modifier = ref.Get(W7Monster::kBodyPartAC, k);
        std::wstring text;
        // A part with no chance stays blank. Otherwise only a nonzero modifier gets a sign:
        // modifier 2 at 30% gives "+2 [30%]", modifier 0 gives "0 [30%]".
        if (chance != 0)
            text = vl::FormatW(modifier != 0 ? L"%+i [%i%%]" : L"%i [%i%%]", modifier, chance);
        cells.Set(19 + k, text, modifier, chance != 0);
    }
    cells.Set(27, GetMonsterAttackModeModifiersText(game, monster));
    int initiative = ref.Get(W7Monster::kInitiative);
    cells.Set(44, Num(initiative), initiative);
    int flee = ref.Get(W7Monster::kFleeChance);
    cells.Set(45, flee != 0 ? vl::FormatW(L"%i%%", flee) : std::wstring(), flee, flee != 0);
    int attacks = ref.Get(W7Monster::kAttacksPerRound);
    cells.Set(46, Num(attacks), attacks);
    int swings = ref.Get(W7Monster::kSwingsPerAttack);
    cells.Set(47, GetMonsterSwingsText(game, monster), swings);
    int specialChance = ref.Get(W7Monster::kSpecialAttackChance);
    cells.Set(48, GetMonsterSpecialAttackChanceText(game, monster), specialChance,
              HasMonsterSpecialAttack(game, monster));
    int spellChance = ref.Get(W7Monster::kSpellChance);
    cells.Set(51, spellChance != 0 ? vl::FormatW(L"%i%%", spellChance) : std::wstring(), spellChance,
              spellChance != 0);
    cells.Set(53, spellChance != 0 ? GetMonsterSpellsText(game, monster) : std::wstring(), 0,
              spellChance != 0);
    int loot = ref.Get(W7Monster::kLoot);
    // In W6 loot number 0 is passed on like any other, while in W7 it means no loot and the cell
    // stays empty.
    if (m_sources.lootName && (game == GameKind::W6 || loot != 0))
        cells.Set(54, m_sources.lootName(loot));
    int abilities = ref.Get(W7Monster::kFlags);
    // Bit 0 of the flags tells whether the incident number applies; without it the cell stays
    // empty.
    if (abilities & 1)
        cells.Set(56, GetEntityName(ref.Get(W7Monster::kNpcIncident), kEntityIncident, nullptr, true));
    int picture = ref.Get(W7Monster::kPicture);
    cells.Set(57, Num(picture), picture);
    int sound = ref.Get(W7Monster::kSound);
    // W7 Gold shows the sound one lower than stored, so 5 appears as 4, while 0 stays 0. The key
    // keeps the stored number, so 0 and 1 look alike but still sort apart.
    int shown = game == GameKind::W7Gold && sound != 0 ? sound - 1 : sound;
    cells.Set(58, Num(shown), sound);
    for (int k = 0; k < 5; ++k) {
        int percent = ref.Get(W7Monster::kTargetPartChances, k);
        cells.Set(83 + k, vl::FormatW(L"%i%%", percent), percent);
    }
    cells.Set(102, GetMonsterAbilitiesText(game, monster));
    if (m_sources.internalUsage)
        cells.Set(103, m_sources.internalUsage(index));
    // Splits the upper flag bits into one column each: flags of 0x50 give 1, 0, 1, 0 in columns
    // 104 to 107.
    for (int bit = 4; bit <= 7; ++bit) {
        int value = (abilities >> bit) & 1;
        cells.Set(kNamedIds + bit - 4, Num(value), value);
    }
}

// Loot comes from one of two places: the linked NPC record if there is one, otherwise the eight
// entries of the monster itself.
std::wstring CMonsterListModel::W8LootText(const std::uint8_t* monster) const {
    RecordView view(monster, W8MonsterLayout::kSize);
    int flags = int(view.GetInt(W8MonsterLayout::kNpcFlags));
    // The number is taken as a signed byte, so a stored 250 reads as -6. That value means no NPC
    // even when flag bit 0 is set; WriteW8Cells makes the same test for the name.
    int npc = std::int8_t(view.GetInt(W8MonsterLayout::kNpc));
    if ((flags & 1) && npc != -6) {
        const std::uint8_t* record = m_data.GetW8Npc(npc);
        // A linked NPC that does not exist gives no text; the monster's own entries are not used
        // in its place.
        if (!record)
            return {};
        int loot = int(RecordView(record, W8NpcLayout::kFixedSize).GetInt(W8NpcLayout::kLoot));
        // The NPC stores its loot number plus one, with 0 for none: 5 names loot 4. The record's
        // loot has no chance of its own here, so 100% is printed.
        return loot > 0 ? vl::FormatW(L"%s %i%%", GetEntityName(loot - 1, kEntityLoot, nullptr, true), 100)
                        : std::wstring();
    }
    std::wstring text;
    for (int i = 0; i < 8; ++i) {
        RecordView entry = view.Group(W8MonsterLayout::kLoot, i);
        int kind = int(entry.GetInt(W8MonsterLootLayout::kKind));
        int chance = int(entry.GetInt(W8MonsterLootLayout::kChance));
        // Only kind 0, an item, and kind 1, a loot table, are listed, and only with a chance above
        // or below zero.
        if (chance == 0 || (kind != 0 && kind != 1))
            continue;
        int id = int(entry.GetInt(W8MonsterLootLayout::kId));
        std::wstring name;
        if (kind == 0) {
            const std::uint8_t* item = m_data.GetItem(id);
            const CW8GameStore* store = m_data.GetW8Store().get();
            if (item && store)
                name = RecordView(item, W8ItemLayout::kSize)
                           .GetText(W8ItemLayout::kName, store->Settings().text);
        } else {
            name = GetEntityName(id, kEntityLoot, nullptr, true);
        }
        // The separator goes in front of each entry but the first one written, so skipped entries
        // leave no stray commas.
        if (!text.empty())
            text += L", ";
        text += vl::FormatW(L"%s %i%% %s", name, chance,
                            FormatDice(entry.GetDice(W8MonsterLootLayout::kAmount), true));
    }
    return text;
}

void CMonsterListModel::WriteW8Cells(const std::uint8_t* monster, CRecordRowWriter& cells) const {
    RecordView view(monster, W8MonsterLayout::kSize);
    auto get = [&](const RecordField& field, int element = 0) { return int(view.GetInt(field, element)); };
    int levels[4];
    int sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += levels[i] = get(W8MonsterLayout::kLevels, i);
    cells.Set(2, vl::FormatW(L"%i, %i, %i, %i", levels[0], levels[1], levels[2], levels[3]), sum);
    int experience = get(W8MonsterLayout::kExperience);
    cells.Set(6, FormatIntWithSpaces(experience), experience);
    // The order matters: the loop below writes these to columns 7, 8 and 9.
    DiceValue dice[3] = {view.GetDice(W8MonsterLayout::kHitPoints), view.GetDice(W8MonsterLayout::kStamina),
                         view.GetDice(W8MonsterLayout::kAppearanceCount)};
    for (int i = 0; i < 3; ++i)
        cells.Set(7 + i, FormatDice(dice[i], false), 0, true, dice[i].Average());
    for (int i = 0; i < 5; ++i) {
        int value = get(W8MonsterLayout::kAttributes, i);
        cells.Set(10 + i, Num(value), value);
    }
    // Shows zero as blank and marks it not present. Use it for columns whose rule has presence
    // First, since the flag has no part in plain number columns.
    auto zeroLast = [&](int id, int value, const std::wstring& text) {
        cells.Set(id, value != 0 ? text : std::wstring(), value, value != 0);
    };
    int camouflage = get(W8MonsterLayout::kCamouflage);
    zeroLast(15, camouflage, Num(camouflage));
    int hpRegen = get(W8MonsterLayout::kHpRegen);
    zeroLast(16, hpRegen, Num(hpRegen));
    int stRegen = get(W8MonsterLayout::kStaminaRegen);
    zeroLast(17, stRegen, Num(stRegen));
    int evasion = get(W8MonsterLayout::kEvasionAC);
    cells.Set(18, FormatSignedValue(evasion, kValueSigned | kValueShowZero), evasion);
    for (int k = 0; k < 7; ++k) {
        int chance = get(W8MonsterLayout::kBodyPartHitChances, k);
        int modifier = get(W8MonsterLayout::kBodyPartAC, k);
        std::wstring text;
        if (chance != 0)
            text = vl::FormatW(modifier != 0 ? L"%+i [%i%%]" : L"%i [%i%%]", modifier, chance);
        cells.Set(19 + k, text, modifier, chance != 0);
    }
    std::wstring modifiers;
    // Lists only the modes with a modifier, each under its name, so a monster without any gets an
    // empty cell.
    for (int k = 0; k < 9; ++k) {
        int value = get(W8MonsterLayout::kAttackModeACModifiers, k);
        if (value == 0)
            continue;
        if (!modifiers.empty())
            modifiers += L", ";
        modifiers += vl::FormatW(L"%s %i", m_text.GetAttackModeName(k), value);
    }
    cells.Set(26, modifiers);
    int resist = get(W8MonsterLayout::kDamageResistance);
    zeroLast(28, resist, vl::FormatW(L"%i%%", resist));
    if (get(W8MonsterLayout::kInstantDeathImmunity) != 0)
        cells.Set(29, m_text.GetWord(kWordYes));
    int initiative = get(W8MonsterLayout::kInitiative);
    cells.Set(44, Num(initiative), initiative);
    int flee = get(W8MonsterLayout::kFleeChance);
    zeroLast(45, flee, vl::FormatW(L"%i%%", flee));
    int attacks = get(W8MonsterLayout::kAttacksPerRound);
    cells.Set(46, Num(attacks), attacks);
    cells.Set(47, GetMonsterSwingsText(GameKind::W8, monster), get(W8MonsterLayout::kSwingsPerAttack));
    bool special = HasMonsterSpecialAttack(GameKind::W8, monster);
    std::wstring chanceText = GetMonsterSpecialAttackChanceText(GameKind::W8, monster);
    cells.Set(48, chanceText, get(W8MonsterLayout::kSpecialAttackChance), special);
    int cooldown = get(W8MonsterLayout::kSpecialAttackCooldown);
    // The text follows the special attack's chance, while the key is the cooldown itself, with
    // presence taken from the attack.
    cells.Set(49, chanceText.empty() ? std::wstring() : Num(cooldown), cooldown, special);
    int spellChance = get(W8MonsterLayout::kCastChance);
    cells.Set(51, spellChance != 0 ? vl::FormatW(L"%i%%", spellChance) : std::wstring(), spellChance,
              spellChance != 0);
    int power = get(W8MonsterLayout::kCastingPower);
    // A caster with power 0 shows a 0, yet counts as not present for sorting; a power above 0
    // shows even when the cast chance is 0.
    cells.Set(52, power >= 1 || spellChance != 0 ? Num(power) : std::wstring(), power, power > 0);
    cells.Set(53, spellChance != 0 ? GetMonsterSpellsText(GameKind::W8, monster) : std::wstring(), 0,
              spellChance != 0);
    cells.Set(54, W8LootText(monster));
    DiceValue gold = view.GetDice(W8MonsterLayout::kGpDrop);
    std::wstring goldText = FormatDice(gold, false);
    // Presence follows the dice text, so a monster whose gold dice format to nothing is ranked as
    // having none.
    cells.Set(55, goldText, 0, !goldText.empty(), gold.Average());
    int flags = get(W8MonsterLayout::kNpcFlags);
    int npc = std::int8_t(get(W8MonsterLayout::kNpc));
    if ((flags & 1) && npc != -6) {
        if (const std::uint8_t* record = m_data.GetW8Npc(npc)) {
            const CW8GameStore* store = m_data.GetW8Store().get();
            // Without a store the name is still read, using default text settings.
            W8TextSettings plain = store ? store->Settings().text : W8TextSettings{};
            cells.Set(56, RecordView(record, W8NpcLayout::kFixedSize).GetText(W8NpcLayout::kName, plain));
        }
    }
    for (int k = 0; k < 5; ++k) {
        int percent = get(W8MonsterLayout::kEnemyBodyPartChances, k);
        cells.Set(83 + k, vl::FormatW(L"%i%%", percent), percent);
    }
    cells.Set(88, vl::AnsiToWide(view.GetNarrow(W8MonsterLayout::kModelScript)));
    cells.Set(89, vl::AnsiToWide(view.GetNarrow(W8MonsterLayout::kRemains)));
    cells.Set(90, m_text.GetMaterialName(get(W8MonsterLayout::kMaterial)));
    cells.Set(91, m_text.GetMonsterKindName(get(W8MonsterLayout::kConstitution)));
    float range = view.GetFloat(W8MonsterLayout::kCombatMoveRange);
    // The text is rounded to four decimals, but the key keeps the full value, so ranges that look
    // equal can still be told apart.
    cells.Set(92, vl::FormatW(L"%.4f", double(range)), 0, true, double(range));
    cells.Set(93, m_text.GetCombatBehaviourName(get(W8MonsterLayout::kCombatBehaviour)));
    cells.Set(94, m_text.GetCombatMoraleName(get(W8MonsterLayout::kCombatMorale)));
    // The place in this array fixes the column: entry 0 goes to id 95 and entry 5 to id 100.
    // Reordering it would put the marks under the wrong headers.
    const RecordField* yes[] = {&W8MonsterLayout::kPreferRangedActions,
                                &W8MonsterLayout::kAttackMultipleTargets,
                                &W8MonsterLayout::kUnborn,
                                &W8MonsterLayout::kSignificantKill,
                                &W8MonsterLayout::kCannotBeFoughtWith,
                                &W8MonsterLayout::kCanOpenDoors};
    for (int i = 0; i < 6; ++i)
        if (get(*yes[i]) != 0)
            cells.Set(95 + i, m_text.GetWord(kWordYes));
    int radius = get(W8MonsterLayout::kHostilityRadius);
    cells.Set(101, Num(radius), radius);
    // Must match the raw header list in the constructor entry by entry. The first seven values
    // take ids 104 to 110, the next four 111 to 114, the eight after them 115 to 122, and the last
    // five 123 to 127.
    std::vector<int> raw = {get(W8MonsterLayout::kShDE),  get(W8MonsterLayout::kSh17D),
                            get(W8MonsterLayout::kSh17F), get(W8MonsterLayout::kSh185),
                            get(W8MonsterLayout::kBt1C1), get(W8MonsterLayout::kBt1C2),
                            get(W8MonsterLayout::kBt249)};
    for (int i = 0; i < 4; ++i)
        raw.push_back(get(W8MonsterLayout::kBt24B, i));
    for (int i = 0; i < 8; ++i)
        raw.push_back(get(W8MonsterLayout::kBt253, i));
    for (const RecordField* field :
         {&W8MonsterLayout::kBt269, &W8MonsterLayout::kBt26B, &W8MonsterLayout::kBt26C,
          &W8MonsterLayout::kBt26D, &W8MonsterLayout::kBt26E})
        raw.push_back(get(*field));
    for (std::size_t i = 0; i < raw.size(); ++i)
        cells.Set(kNamedIds + int(i), Num(raw[i]), raw[i]);
}

std::vector<RecordListRow> CMonsterListModel::BuildRows() const {
    // Tries each index below the monster count; BuildRow answers false for an index that has no
    // record.
    return CollectRecordRows(m_data.GetMonsterCount(),
                             [this](int i, RecordListRow& row) { return BuildRow(i, row); });
}
