/*
 * Builds the spell list as rows of cells, each row known by a record number that holds the spell
 * and, for a row under a Random spell, the effect. The constructor sets the columns once for the
 * loaded game, and the writers then address cells by column id through the position map. BuildRows
 * walks the spells and hands each record to BuildRow, which takes the spell's entry bytes and its
 * effect from the game tables. Compare goes back from a row's index to the effect, because the
 * text of the damage cell does not give the dice order.
 */
#include "w7/editors/SpellListModel.h"

#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w7/programs/W7GameTables.h"
#include "w7/programs/W7SpellEffect.h"

namespace {

enum Column : int {
    kName,
    kId,
    kSphere,
    kLevel,
    kMana,
    kSchool1,
    kSchool2,
    kSchool3,
    kSchool4,
    kFizzle,
    kBackfire,
    kTarget,
    kType,
    kResistance,
    kDamage,
    kTargets,
    kDuration,
    kEffect,
    kEfficiency,
    kCloud,
    kDetails,
    kMissileImage,
    kShowExplosion,
    kMissileSound,
    kColumnCount
};

// Entry bytes: realm, level, mana, fizzle and backfire bits, target, school bits.
enum EntryByte : int { kEntryRealm, kEntryLevel, kEntryMana, kEntryFizzle, kEntryTarget, kEntrySchools };
// The school bit of classes 1, 2, 5 and 7, and the classes themselves.
constexpr int kSchoolBits[] = {8, 4, 1, 2};
// Runs parallel to kSchoolBits: the same index gives a school column its header class and its bit.
constexpr int kSchoolClasses[] = {1, 2, 5, 7};
// W7 keeps several pictures per realm; its list starts each realm at these.
constexpr int kW7RealmImages[] = {0, 6, 11, 15, 22, 26};

std::wstring Yes(const CTextHelper& text, bool yes) {
    return yes ? text.GetWord(kWordYes) : std::wstring();
}

} // namespace

CSpellListModel::CSpellListModel(CGameData& data, const CTextHelper& text)
    : m_data(data), m_text(text), m_game(data.GetGameKind()) {
    // Number columns sort by integer and align right, except the id column. Its key is the record
    // number and not the number shown, so it keeps the number order without the integer flag.
    auto add = [this](int id, std::wstring header, RowOrder order = RowOrder::Text) {
        RecordListColumn column;
        column.id = id;
        column.header = std::move(header);
        column.order = order;
        column.integerSort = order == RowOrder::Number && id != kId;
        column.alignRight = column.integerSort;
        m_columns.push_back(std::move(column));
    };
    add(kName, LoadResStringPart(kIdsListTitles, 0));
    add(kId, LoadResStringPart(kIdsListTitles, 1), RowOrder::Number);
    add(kSphere, LoadResStringPart(kIdsListTitles, 2));
    add(kLevel, LoadResStringPart(kIdsListTitles, 3), RowOrder::Number);
    add(kMana, LoadResStringPart(kIdsListTitles, 4), RowOrder::Number);
    for (int s = 0; s < 4; ++s)
        add(kSchool1 + s, text.GetClassName(kSchoolClasses[s]));
    // Relies on kFizzle, kBackfire and kTarget following each other in the enum, in the order of
    // the title parts.
    for (int t = 0; t < 3; ++t)
        add(kFizzle + t, LoadResStringPart(kIdsFizzleTitles, t));
    const int last = m_game == GameKind::W6 ? kShowExplosion : kMissileSound;
    // The title part is the distance from kType, so kEfficiency takes part 6 and kMissileSound
    // part 11. A column put in between shifts every later title.
    for (int c = kType; c <= last; ++c)
        add(c, LoadResStringPart(kIdsEffectTitles, c - kType),
            c == kEfficiency || c == kMissileSound ? RowOrder::Number : RowOrder::Text);
    m_positions = MapColumnPositions(m_columns, kColumnCount);
}

int CSpellListModel::PositionOf(int id) const {
    return id >= 0 && id < int(m_positions.size()) ? m_positions[std::size_t(id)] : -1;
}

// W6 uses the realm number as it is. In W7, realm 2 gives picture 11, and a realm outside the
// table gives -1.
int CSpellListModel::RealmImage(int realm) const {
    if (m_game == GameKind::W6)
        return realm;
    return realm >= 0 && realm < int(std::size(kW7RealmImages)) ? kW7RealmImages[realm] : -1;
}

// A spell record gives the spell's own effect, also when that is the Random one, and a sub-record
// gives the entry inside it. The result is null without tables, without an effect, or when the
// entry number is not below EntryCount.
const W7SpellEffect* CSpellListModel::EffectOf(int record) const {
    const W7GameTables* tables = m_data.GetGameTables();
    const W7SpellEffect* effect = tables ? tables->GetSpellEffectRecord(SpellOf(record)) : nullptr;
    const int random = RandomEffectOf(record);
    if (!effect || random < 0)
        return effect;
    return random < effect->EntryCount() ? &effect->entries[std::size_t(random)] : nullptr;
}

void CSpellListModel::WriteSpellCells(int spell, CRecordRowWriter& cells) const {
    const W7GameTables* tables = m_data.GetGameTables();
    const std::uint8_t* entry = tables ? tables->GetSpellEntry(spell) : nullptr;
    cells.Set(kName, m_text.GetSpellName(spell));
    // Without tables or an entry the row still shows the spell's name, and the other cells stay as
    // BuildRow cleared them.
    if (!entry)
        return;
    cells.Set(kSphere, m_text.GetRealmName(entry[kEntryRealm]));
    cells.Set(kLevel, std::to_wstring(entry[kEntryLevel]), entry[kEntryLevel]);
    cells.Set(kMana, std::to_wstring(entry[kEntryMana]), entry[kEntryMana]);
    // A school byte of 9 is 8 + 1, so it puts Yes in the first and third school columns, those of
    // classes 1 and 5.
    for (int s = 0; s < 4; ++s)
        cells.Set(kSchool1 + s, Yes(m_text, entry[kEntrySchools] & kSchoolBits[s]));
    cells.Set(kFizzle, Yes(m_text, entry[kEntryFizzle] & 1));
    cells.Set(kBackfire, Yes(m_text, entry[kEntryFizzle] & 2));
    // Only targets 0 to 3 have a text; a higher value leaves the cell empty.
    cells.Set(kTarget,
              entry[kEntryTarget] < 4 ? LoadResStringPart(kIdsTargets, entry[kEntryTarget]) : std::wstring());
}

void CSpellListModel::WriteEffectCells(const W7SpellEffect& effect, CRecordRowWriter& cells) const {
    cells.Set(kType, effect.GetCategoryName());
    cells.Set(kResistance, effect.GetResistanceText());
    cells.Set(kDamage, effect.FormatDice());
    cells.Set(kTargets, effect.GetAffectsText());
    cells.Set(kDuration, effect.GetDurationText());
    cells.Set(kEffect, effect.GetConditionText());
    // The modifier counts only with its flag. Without it the cell is empty, so it can be told from
    // a modifier of 0.
    if (effect.flags & kHasEfficiency)
        cells.Set(kEfficiency, std::to_wstring(effect.efficiencyModifier), effect.efficiencyModifier);
    else
        cells.Set(kEfficiency, std::wstring(), 0, false);
    cells.Set(kCloud, Yes(m_text, effect.flags & kHasCloud));
    cells.Set(kDetails, effect.GetDetailsText());
    // The three missile cells come from the set-up values, which are read only when the effect has
    // the set-up call.
    if (effect.flags & kHasSetUpCall) {
        cells.Set(kMissileImage, vl::FormatW(LoadResString(kIdsMissileImage), int(effect.setUp3)));
        cells.Set(kShowExplosion, Yes(m_text, effect.setUp2 != 0));
        cells.Set(kMissileSound, std::to_wstring(effect.setUp1), effect.setUp1);
    } else {
        cells.Set(kMissileSound, std::wstring(), 0, false);
    }
}

// Record 0x50003 is spell 5 with random effect 2, the third one. The spell range is checked before
// any table is asked.
bool CSpellListModel::BuildRow(int record, RecordListRow& row) const {
    const int spell = SpellOf(record);
    const int random = RandomEffectOf(record);
    if (spell < 0 || spell >= m_data.GetSpellCount())
        return false;
    const W7SpellEffect* effect = EffectOf(record);
    // A spell row may do without an effect and just lacks those cells, but a random-effect row has
    // nothing else to show.
    if (random >= 0 && !effect)
        return false;
    row.index = record;
    // Clears whatever the caller's row held, so cells that are not written below come out empty.
    row.texts.assign(m_columns.size(), std::wstring());
    row.keys.assign(m_columns.size(), RecordCellKey{});
    CRecordRowWriter cells(m_positions, row);
    const W7GameTables* tables = m_data.GetGameTables();
    const std::uint8_t* entry = tables ? tables->GetSpellEntry(spell) : nullptr;
    row.image = entry ? RealmImage(entry[kEntryRealm]) : -1;
    if (random < 0) {
        WriteSpellCells(spell, cells);
        // Shows the spell number but sorts by the record: spell 5 has key 327680, its random
        // effects follow from 327681, and spell 6 starts at 393216.
        cells.Set(kId, std::to_wstring(spell), record);
    } else {
        // The effects are numbered from 1 in the name. Sphere, level, mana and the other spell
        // cells stay empty on these rows.
        cells.Set(kName,
                  vl::FormatW(LoadResString(kIdsRandomEffect), m_text.GetSpellName(spell), random + 1));
        cells.Set(kId, std::wstring(), record);
    }
    if (effect)
        WriteEffectCells(*effect, cells);
    return true;
}

std::vector<RecordListRow> CSpellListModel::BuildRows(bool withRandomEffects) const {
    std::vector<RecordListRow> rows;
    for (int spell = 0; spell < m_data.GetSpellCount(); ++spell) {
        RecordListRow row;
        if (!BuildRow(RecordOf(spell), row))
            continue;
        rows.push_back(std::move(row));
        const W7SpellEffect* effect = EffectOf(RecordOf(spell));
        // Only a spell whose own effect is of the Random kind gets sub-rows, and they are added
        // right after its row.
        if (!withRandomEffects || !effect || effect->kind != kEffectRandom)
            continue;
        for (int i = 0; i < effect->EntryCount(); ++i) {
            RecordListRow sub;
            if (BuildRow(RecordOf(spell, i), sub))
                rows.push_back(std::move(sub));
        }
    }
    return rows;
}

int CSpellListModel::Compare(const RecordListRow& a, const RecordListRow& b, int position,
                             int direction) const {
    if (position != PositionOf(kDamage))
        return CompareRecordRows(m_columns, a, b, position, direction);
    const W7SpellEffect* first = EffectOf(a.index);
    const W7SpellEffect* second = EffectOf(b.index);
    // Stands in for a row without an effect, so that such rows still have a place in the order.
    const W7SpellEffect none;
    const int order = (first ? *first : none).CompareByDamage(second ? *second : none);
    // Reduces the result to -1, 0 or 1 before direction 2 reverses it; equal rows stay equal both
    // ways.
    const int sign = order < 0 ? -1 : order > 0 ? 1 : 0;
    return direction == 2 ? -sign : sign;
}

// Each pair works both ways: in W7, 14 gives 15 and 15 gives 14. Spell 12 is linked to 13 in W6
// but to 19 otherwise, and a spell in no pair gives an empty list.
std::vector<int> CSpellListModel::LinkedSpells(GameKind game, int spell) {
    static const std::pair<int, int> kW6Links[] = {{12, 13}};
    static const std::pair<int, int> kW7Links[] = {{14, 15}, {5, 8}, {12, 19}};
    std::vector<int> linked;
    auto scan = [&](const auto& links) {
        for (auto [a, b] : links) {
            if (a == spell)
                linked.push_back(b);
            if (b == spell)
                linked.push_back(a);
        }
    };
    if (game == GameKind::W6)
        scan(kW6Links);
    else
        scan(kW7Links);
    return linked;
}
