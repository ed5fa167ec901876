#pragma once
// The rows of the W6/W7 spell list: one per spell with its entry in the game programs' tables (realm,
// level, mana, schools, fizzle and backfire, target) and what its effect does, and, when asked, one row per
// possible effect of each Random spell right under it. A row's record number is spell << 16 for a spell and
// (spell << 16) + i + 1 for its i-th random effect, so sorting by id keeps the effects under their spell.
// The damage column sorts by the dice of the effects. W6 has no missile sound column.

#include "app/GameConstants.h"
#include "browsers/RecordListRows.h"

#include <vector>

class CGameData;
class CTextHelper;
class W7SpellEffect;

class CSpellListModel {
public:
    CSpellListModel(CGameData& data, const CTextHelper& text);

    const std::vector<RecordListColumn>& Columns() const { return m_columns; }
    int PositionOf(int id) const;
    std::vector<RecordListRow> BuildRows(bool withRandomEffects) const;
    // The row of a record number; false for a spell or random effect the game does not have.
    bool BuildRow(int record, RecordListRow& row) const;
    int Compare(const RecordListRow& a, const RecordListRow& b, int position, int direction) const;

    static int SpellOf(int record) { return record >> 16; }
    // -1 for a spell row.
    static int RandomEffectOf(int record) { return (record & 0xFFFF) - 1; }
    static int RecordOf(int spell, int randomEffect = -1) { return (spell << 16) + randomEffect + 1; }
    // The spells that share their effect with this one (their rows change with it).
    static std::vector<int> LinkedSpells(GameKind game, int spell);
    // The place of a realm's picture in the realm picture list.
    int RealmImage(int realm) const;

private:
    const W7SpellEffect* EffectOf(int record) const;
    void WriteSpellCells(int spell, CRecordRowWriter& cells) const;
    void WriteEffectCells(const W7SpellEffect& effect, CRecordRowWriter& cells) const;

    CGameData& m_data;
    const CTextHelper& m_text;
    GameKind m_game;
    std::vector<RecordListColumn> m_columns;
    std::vector<int> m_positions;
};
