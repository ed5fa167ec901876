/*
 * Turns the item records of the loaded game into rows of texts and sort keys for a list view. The
 * constructor picks the column ids for the game, gives each a header and a sort rule, and maps ids
 * to positions; BuildRows then runs BuildRow over each item index. BuildRow fills the cells common
 * to the games and hands over to WriteW7Cells (W6 and W7) or WriteW8Cells for the rest. Cells are
 * addressed by column id, never by position, so the column set can differ by game. The set is
 * fixed at construction, and the rows are sized from it.
 */
#include "browsers/ItemListModel.h"

#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/ValueHelpers.h"
#include "app/W7Records.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "browsers/ItemAccessors.h"
#include "browsers/ItemTexts.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "ui/ListSorting.h"

#include <algorithm>
#include <cwctype>

namespace {

enum : unsigned {
    kIdHeaders = 492,
    kIdRegen = 496,
    // This text is used as a format that receives the effect name, the chance and the strength, in
    // that order, so an edited text must keep those three arguments.
    kIdEffectWithStrength = 504,
};

// The ids each game shows, in order (the W6 raw column is 51, the W8 raw columns 51 to 54).
constexpr int kW6Ids[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  12, 13, 14, 15,
                          16, 22, 23, 24, 25, 26, 27, 28, 31, 34, 45, 46, 50, 51};
// Compared with W6, this adds 10, 29, 30 and 47 and drops the raw column 51. The cell code still
// writes some ids that a game does not list, and relies on the row writer to drop them.
constexpr int kW7Ids[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 12, 13, 14, 15, 16,
                          22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 34, 45, 46, 47, 50};
// Catches an id lost or doubled while editing the lists; a new column needs its count raised here
// too.
static_assert(std::size(kW6Ids) == 28 && std::size(kW7Ids) == 31);

// The sort rule of each id 0..50 (the raw columns sort as integers).
struct ItemSortRule {
    RowOrder order;
    // Says how the present flag, the fourth argument of Set, takes part in the sort.
    RowPresence presence;
};
constexpr ItemSortRule Text{RowOrder::Text, RowPresence::None};
// For the letter columns 26 to 28, where upper or lower case is the whole difference between a set
// and a clear bit.
constexpr ItemSortRule TextCase{RowOrder::TextCase, RowPresence::None};
constexpr ItemSortRule Number{RowOrder::Number, RowPresence::None};
// Cells of these columns must pass "value != 0" as their present flag, as ids 8 to 10 and 16 to 19
// do.
constexpr ItemSortRule ZeroLast{RowOrder::Number, RowPresence::First};
// For damage, which is sorted by the average of its dice, since as text "10" would come before
// "2".
constexpr ItemSortRule Real{RowOrder::Real, RowPresence::None};
constexpr ItemSortRule Amount{RowOrder::Real, RowPresence::FirstElseSame};

// Indexed by column id, so the position of an entry is its meaning: inserting one shifts the rule
// of every id after it.
constexpr ItemSortRule kRules[51] = {
    Text,     Number, Number, Text,   Text, Text, Number,   Number,   ZeroLast, ZeroLast, // 0-9
    ZeroLast, Number, Real,   Text,   Text, Text, ZeroLast, ZeroLast, ZeroLast, ZeroLast, // 10-19
    Text,     Text,   Text,   Text,   Text, Text, TextCase, TextCase, TextCase, Number,   // 20-29
    Text,     Amount, Text,   Number, Text, Text, Number,   Text,     Number,   Text,     // 30-39
    Text,     Text,   Text,   Text,   Text, Text, Text,     Text,     Text,     Text,     // 40-49
    Text,                                                                                 // 50
};

bool IsW8(GameKind game) {
    return game == GameKind::W8;
}

W7RecordRef W7View(GameKind game, const std::uint8_t* item) {
    W7Layout layout = game == GameKind::W6 ? W7Layout::W6 : W7Layout::W7;
    return W7RecordRef(item, std::size_t(W7Item::kSize[int(layout)]), layout);
}

// The last argument is a bit number, not a mask: 6 tests 0x40.
std::wstring Yes(const CTextHelper& text, int flags, int bit) {
    return (flags & (1 << bit)) ? text.GetWord(kWordYes) : std::wstring();
}

// The "infinite" charges sort after every dice in ascending order; empty cells come last either way.
void SetAmount(CRecordRowWriter& cells, const CTextHelper& text, const std::wstring& value,
               const DiceValue& dice) {
    // Recognised by comparing texts, so the value must be built with the same word that the text
    // helper returns. Such a cell gets integer key 1 and real key 0, which keeps the average of
    // its stored dice out of the sort.
    bool infinite = value == text.GetWord(kWordInfinite);
    cells.Set(31, value, infinite ? 1 : 0, !value.empty(), infinite ? 0.0 : dice.Average());
}

std::wstring Piece(const std::wstring& name, int value, const wchar_t* format) {
    return vl::FormatW(format, name, value);
}

} // namespace

// The position in the vector is the effect number, so callers must pass the zero chances as well.
// Every piece ends in a comma, and the last one is cut off at the end.
std::wstring BuildEffectsText(const CTextHelper& text, const std::vector<int>& chances, int strength) {
    std::wstring joined;
    for (std::size_t i = 0; i < chances.size(); ++i) {
        // Chances count as unsigned bytes: one read as -56 is shown as 200.
        int chance = chances[i] & 0xFF;
        if (chance == 0)
            continue;
        std::wstring name = text.GetWeaponEffectName(int(i));
        // Only effect 2 shows a strength, and only a nonzero one. Its resource text has to end in
        // a comma like the other pieces, or the final cut would remove the wrong part.
        if (i == 2 && (strength & 0xFF) != 0)
            joined += vl::FormatW(LoadResString(kIdEffectWithStrength), name, chance, strength & 0xFF);
        else
            joined += vl::FormatW(L"%s %i%%, ", name, chance);
    }
    // Chances 0, 10, 0, 25 give "B 10%, D 25%, ", which is cut to "B 10%, D 25%". Without any
    // effect there is no comma and the empty text is returned.
    std::size_t comma = joined.rfind(L',');
    return comma == std::wstring::npos ? joined : joined.substr(0, comma);
}

CItemListModel::CItemListModel(CGameData& data, const CTextHelper& text) : m_data(data), m_text(text) {
    GameKind game = data.GetGameKind();
    std::vector<std::wstring> headers;
    // One resource holds the headers, separated by '@' and indexed by column id; an id past its
    // end gets an empty header.
    LoadResStringList(kIdHeaders, headers, L'@');
    auto header = [&](int id) {
        return id < int(headers.size()) ? headers[std::size_t(id)] : std::wstring();
    };
    std::vector<int> ids;
    if (game == GameKind::W6)
        ids.assign(std::begin(kW6Ids), std::end(kW6Ids));
    else if (game == GameKind::W8) {
        // The four ids left out are filled only by WriteW7Cells.
        for (int id = 0; id < kItemListColumnIds; ++id)
            if (id != 2 && id != 16 && id != 24 && id != 50)
                ids.push_back(id);
    } else
        ids.assign(std::begin(kW7Ids), std::end(kW7Ids));
    // Indexed by id - 51, so a further raw W8 column needs an entry here as well as a cell in
    // WriteW8Cells.
    static const wchar_t* const kW8Raw[] = {L"bt043", L"bt044", L"bt045", L"bt0CB"};
    for (int id : ids) {
        RecordListColumn column;
        column.id = id;
        // The three words lie two ids apart: column 18 takes kWordHitPointsShort + 2. WriteW8Cells
        // fills these columns from regeneration elements 0 to 2 in the same order.
        if (id >= 17 && id <= 19)
            column.header = vl::FormatW(L"%s %s", text.GetWord(kWordHitPointsShort + 2 * (id - 17)),
                                        LoadResString(kIdRegen));
        else if (id == 24)
            column.header = text.GetCommonWord(game == GameKind::W6 ? 19 : 20);
        else if (id >= 51)
            column.header = game == GameKind::W8 ? kW8Raw[id - 51] : L"bt3E";
        else
            column.header = header(id);
        // kRules ends at id 50, so the raw columns must not reach the lookup below.
        if (id >= 51) {
            column.integerSort = true;
            column.order = RowOrder::Number;
        } else {
            column.order = kRules[id].order;
            column.presence = kRules[id].presence;
        }
        m_columns.push_back(std::move(column));
    }
    // Must follow the loop, as the positions are taken from the finished column list.
    m_positions = MapColumnPositions(m_columns, kItemListColumnIds);
}

int CItemListModel::PositionOf(int id) const {
    return id >= 0 && id < kItemListColumnIds ? m_positions[std::size_t(id)] : -1;
}

// A W8 name can be read only with the text settings of a connected store. Without one the name is
// empty, and BuildRow then refuses every item.
std::wstring CItemListModel::ItemName(const std::uint8_t* item) const {
    GameKind game = m_data.GetGameKind();
    if (IsW8(game)) {
        const CW8GameStore* store = m_data.GetW8Store().get();
        return store ? RecordView(item, W8ItemLayout::kSize)
                           .GetText(W8ItemLayout::kName, store->Settings().text)
                     : std::wstring();
    }
    return m_text.StoredNameToText(W7View(game, item).GetText(W7Item::kName));
}

// Writes the first letter of each name, upper case if its bit is set and lower case if not. Bits
// 101 over the names Ant, Bee, Cat give "AbC". An empty name adds no letter, but the later names
// keep their own bits.
std::wstring CItemListModel::LettersText(int bits, int count, int which) const {
    std::wstring letters;
    for (int i = 0; i < count; ++i) {
        std::wstring name = which == 0   ? m_text.GetRaceName(i)
                            : which == 1 ? m_text.GetClassName(i)
                                         : m_text.GetSexName(i);
        if (name.empty())
            continue;
        wchar_t first = name[0];
        letters.push_back((bits >> i) & 1 ? first : wchar_t(std::towlower(wint_t(first))));
    }
    return letters;
}

// Returns false for a missing or nameless item, before anything in the row is changed.
bool CItemListModel::BuildRow(int index, RecordListRow& row) const {
    const std::uint8_t* item = m_data.GetItem(index);
    if (!item)
        return false;
    std::wstring name = ItemName(item);
    if (name.empty())
        return false;
    GameKind game = m_data.GetGameKind();
    row.index = index;
    row.image = GetItemIconIndex(game, item);
    // Texts and keys are sized before the writer is used, one entry per column. Assigning also
    // clears what a reused row held, so cells not written below stay empty.
    row.texts.assign(m_columns.size(), std::wstring());
    row.keys.assign(m_columns.size(), RecordCellKey{});
    CRecordRowWriter cells(m_positions, row);
    const GameConstantSet& constants = GameConstantsFor(game);

    cells.Set(0, name);
    // The number is passed as a key too, since as text "10" would sort before "9".
    cells.Set(1, vl::FormatW(L"%i", index), index);
    int type = GetItemType(game, item);
    cells.Set(3, GetItemTypeName(game, item));
    cells.Set(4, GetItemWeaponSkillName(game, item));
    cells.Set(5, m_text.GetAttackRangeName(GetItemRange(game, item)));
    int flags = GetItemFlags(game, item);
    cells.Set(13, GetItemHandsText(game, item, 0));
    // Other types keep this cell empty, although the hand flag can be read for them as well.
    if (IsItemWieldType(game, type))
        cells.Set(14, m_text.GetCommonWord((flags & 0x04) ? 8 : 7));
    cells.Set(15, GetItemCursedText(game, item));
    cells.Set(22, GetItemSpellText(game, item, true));
    cells.Set(23, GetItemResistancesText(game, item));
    cells.Set(26, LettersText(GetItemRaceMask(game, item), constants.raceCount, 0));
    cells.Set(27, LettersText(GetItemProfessionMask(game, item), constants.professionCount, 1));
    cells.Set(28, LettersText(GetItemGenderBits(game, item), 2, 2));
    std::wstring unusedLabel;
    // Fetched once for all games but written in the branches below, because the dice behind its
    // sort key lie in a different layout for W8.
    std::wstring amount = GetItemChargesText(game, item, unusedLabel);
    cells.Set(34, GetItemAttackModesText(game, item));
    cells.Set(45, Yes(m_text, flags, 1));
    cells.Set(46, Yes(m_text, flags, 6));
    cells.Set(47, Yes(m_text, flags, 0));
    if (IsW8(game)) {
        SetAmount(cells, m_text, amount,
                  RecordView(item, W8ItemLayout::kSize).GetDice(W8ItemLayout::kCharges));
        WriteW8Cells(item, cells);
    } else {
        SetAmount(cells, m_text, amount, W7View(game, item).GetDice(W7Item::kQuantityDice));
        WriteW7Cells(item, cells);
    }
    return true;
}

// Serves W6 and W7 alike; the view picks the field places by game. Sort keys are the stored
// numbers, not the formatted texts.
void CItemListModel::WriteW7Cells(const std::uint8_t* item, CRecordRowWriter& cells) const {
    GameKind game = m_data.GetGameKind();
    W7RecordRef ref = W7View(game, item);
    int picture = GetItemIconIndex(game, item);
    cells.Set(2, vl::FormatW(L"%i", picture), picture);
    int weight = ref.Get(W7Item::kWeight);
    cells.Set(6, GetItemWeightText(game, item, true), weight);
    int price = ref.Get(W7Item::kPrice);
    cells.Set(7, GetItemPriceText(game, item, true), price);
    int ac = ref.Get(W7Item::kArmorClass);
    // The text is made with kValueNegate but the key keeps the stored sign, so the column sorts by
    // the stored number. W8 armor class is formatted without negation.
    cells.Set(8, FormatSignedValue(ac, kValueNegate | kValueSigned), ac, ac != 0);
    int toHit = ref.Get(W7Item::kToHit);
    cells.Set(9, FormatSignedValue(toHit, kValueSigned), toHit, toHit != 0);
    int initiative = ref.Get(W7Item::kInitiative);
    cells.Set(10, FormatSignedValue(initiative, kValueSigned), initiative, initiative != 0);
    DiceValue damage = ref.GetDice(W7Item::kDamageDice);
    // The integer key stays 0 and the dice average is the real key: 2d6 averages 7 and so sorts
    // below 1d10+4, which averages 9.5.
    cells.Set(12, GetItemDamageText(game, item), 0, true, damage.Average());
    int regeneration = 0;
    // The call fills regeneration, so it needs a statement of its own: inside the Set call below,
    // the order in which the arguments are evaluated would not be guaranteed.
    std::wstring regen = GetItemRegenerationText(game, item, regeneration);
    cells.Set(16, regen, regeneration, regeneration != 0);
    int power = ref.Get(W7Item::kSpecialPower);
    if (power != 0)
        cells.Set(24, GetSpecialPowerText(game, power, true));
    std::vector<int> chances;
    // Zero chances are kept, because BuildEffectsText takes the effect number from the position.
    for (int i = 0; i < GameConstantsFor(game).attackEffectCount; ++i)
        chances.push_back(ref.Get(W7Item::kAttackEffects, i));
    cells.Set(25, BuildEffectsText(m_text, chances, ref.Get(W7Item::kEffectStrength)));
    int curio = ref.Get(W7Item::kCurio);
    cells.Set(29, vl::FormatW(L"%i", curio), curio);
    cells.Set(30, m_text.GetMonsterTypeName(ref.Get(W7Item::kSlays)));
    cells.Set(50, GetItemSpecialUsageName(game, ref.Get(W7Item::kSpecialUsage), true));
    if (game == GameKind::W6) {
        int raw = ref.Get(W7Item::kBt3E);
        cells.Set(51, vl::FormatW(L"%i", raw), raw);
    }
}

// Needs a W8 record, as every field is read through the W8 layout. The entity names for crafting
// and missiles come from GetEntityName and not from the item itself.
void CItemListModel::WriteW8Cells(const std::uint8_t* item, CRecordRowWriter& cells) const {
    GameKind game = GameKind::W8;
    RecordView view(item, W8ItemLayout::kSize);
    auto get = [&](const RecordField& field, int element = 0) { return int(view.GetInt(field, element)); };
    int weight = get(W8ItemLayout::kWeight);
    // The key is narrowed to a signed 16-bit number, so a weight read as 65535 would sort as -1.
    cells.Set(6, GetItemWeightText(game, item, true), std::int16_t(weight));
    cells.Set(7, GetItemPriceText(game, item, true), get(W8ItemLayout::kPrice));
    int ac = get(W8ItemLayout::kArmorClass);
    cells.Set(8, FormatSignedValue(ac, kValueSigned), ac, ac != 0);
    int toHit = get(W8ItemLayout::kToHit);
    cells.Set(9, FormatSignedValue(toHit, kValueSigned), toHit, toHit != 0);
    int initiative = get(W8ItemLayout::kInitiative);
    cells.Set(10, FormatSignedValue(initiative, kValueSigned), initiative, initiative != 0);
    int swings = get(W8ItemLayout::kBonusSwings);
    cells.Set(11, FormatByteValue(swings, 0), swings);
    cells.Set(12, GetItemDamageText(game, item), 0, true, view.GetDice(W8ItemLayout::kDamage).Average());
    for (int k = 0; k < 3; ++k) {
        int regen = get(W8ItemLayout::kRegeneration, k);
        cells.Set(17 + k, FormatSignedValue(regen, kValueSigned), regen, regen != 0);
    }
    // Requirements: two attributes, then two skills; shown skills first.
    std::vector<std::wstring> pieces;
    // Reads one index and value pair. A negative index or a zero value marks an unused pair and
    // gives an empty text, which join leaves out.
    auto pair = [&](const RecordField& field, int element, bool skill, const wchar_t* format) {
        RecordView p = view.Group(field, element);
        int which = int(p.GetInt(W8IndexValueLayout::kIndex));
        int value = int(p.GetInt(W8IndexValueLayout::kValue));
        if (which < 0 || value == 0)
            return std::wstring();
        return Piece(skill ? m_text.GetSkillName(which) : m_text.GetAttributeName(which), value, format);
    };
    // Puts a space only between filled parts: "", "A: 5", "", "B: 7" becomes "A: 5 B: 7".
    auto join = [](std::initializer_list<std::wstring> parts) {
        std::wstring text;
        for (const std::wstring& part : parts) {
            if (part.empty())
                continue;
            if (!text.empty())
                text += L' ';
            text += part;
        }
        return text;
    };
    cells.Set(20, join({pair(W8ItemLayout::kRequirements, 2, true, L"%s: %i"),
                        pair(W8ItemLayout::kRequirements, 3, true, L"%s: %i"),
                        pair(W8ItemLayout::kRequirements, 0, false, L"%s: %i"),
                        pair(W8ItemLayout::kRequirements, 1, false, L"%s: %i")}));
    // The sign is always printed, so a bonus and a penalty can be told apart.
    cells.Set(21, join({pair(W8ItemLayout::kSkillBonus, 0, true, L"%s: %+i"),
                        pair(W8ItemLayout::kAttributeBonus, 0, false, L"%s: %+i")}));
    std::vector<int> chances;
    for (int i = 0; i < GameConstantsFor(game).attackEffectCount; ++i)
        chances.push_back(get(W8ItemLayout::kEffectChances, i));
    cells.Set(25, BuildEffectsText(m_text, chances, get(W8ItemLayout::kEffectStrength)));
    int curio = get(W8ItemLayout::kCurio);
    cells.Set(29, vl::FormatW(L"%i", curio), curio);
    cells.Set(30, m_text.GetMonsterTypeName(get(W8ItemLayout::kSlays)));
    cells.Set(32, GetChargesTypeName(get(W8ItemLayout::kChargesType)));
    int perSlot = get(W8ItemLayout::kMaxPerSlot);
    cells.Set(33, FormatByteValue(perSlot, 0), perSlot);
    cells.Set(35, m_text.GetArmorWeightClassName(get(W8ItemLayout::kArmorWeightClass)));
    int source = get(W8ItemLayout::kSourceItemId);
    // Zero and negative ids show nothing but keep their value as the key, so they sort below every
    // id shown.
    cells.Set(36, source > 0 ? vl::FormatW(L"%i", source) : std::wstring(), source);
    if (IsW8ItemCreatable(item)) {
        std::wstring made = vl::FormatW(
            L"%s + %s", GetEntityName(get(W8ItemLayout::kCraftItems, 0), kEntityItem, nullptr, true),
            GetEntityName(get(W8ItemLayout::kCraftItems, 1), kEntityItem, nullptr, true));
        // The skill is optional: the cell reads "A + B", or "A + B + Skill: 20" when the pair is
        // used.
        std::wstring skill = pair(W8ItemLayout::kCraftSkill, 0, true, L"%s: %i");
        if (!skill.empty())
            made += L" + " + skill;
        cells.Set(37, made);
    }
    int appearance = get(W8ItemLayout::kAppearance);
    cells.Set(38, vl::FormatW(L"%i", appearance), appearance);
    cells.Set(39, GetW8ItemModelName(item));
    cells.Set(40, GetW8ItemModelFile(item));
    cells.Set(41, m_text.GetMaterialName(get(W8ItemLayout::kArmorMatter)));
    cells.Set(42, m_text.GetWeaponMatterName(get(W8ItemLayout::kWeaponMatter)));
    int missile = get(W8ItemLayout::kMissile);
    // Missile 0 is a real entry; only negative numbers leave the cell empty.
    if (missile >= 0)
        cells.Set(43, GetEntityName(missile, kEntityMissile));
    cells.Set(44, vl::AnsiToWide(view.GetNarrow(W8ItemLayout::kUsageSound)));
    int flags = GetItemFlags(game, item);
    cells.Set(48, Yes(m_text, flags, 4));
    cells.Set(49, Yes(m_text, flags, 7));
    // Elements 0 to 2 go to columns 51 to 53 and the field below to 54, matching the header order
    // in the constructor.
    for (int k = 0; k < 3; ++k) {
        int raw = get(W8ItemLayout::kParam67, k);
        cells.Set(51 + k, vl::FormatW(L"%i", raw), raw);
    }
    int raw = get(W8ItemLayout::kParam203);
    cells.Set(54, vl::FormatW(L"%i", raw), raw);
}

std::vector<RecordListRow> CItemListModel::BuildRows() const {
    return CollectRecordRows(m_data.GetItemCount(),
                             [this](int i, RecordListRow& row) { return BuildRow(i, row); });
}
