/*
 * Turns the raw bytes of one monster record into numbers and display texts, in the W6, W7 or W8
 * layout the game argument picks. Single values mostly go through Field, which chooses between the
 * W8 and the W6/W7 field description; the attack texts start from GetMonsterAttack and stay empty
 * when its used flag is off. Words come from the record vocabulary or the string table, so both
 * must be in place before the text functions are called. No state is kept here, but whether a
 * patch is applied is asked of the connected services on each call, so a text can change between
 * calls for the same record.
 */
#include "browsers/MonsterRecords.h"

#include "app/GameDataServices.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "app/W7Records.h"
#include "app/W8Records.h"
#include "browsers/RecordVocabulary.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"

#include <algorithm>
#include <cwctype>
#include <utility>

namespace {

// String table ids. Three of them are more than plain texts: kIdDrain is a format taking two
// words, kIdAbilityNames holds several parts picked by number, and kIdW8SpecialAttacks is searched
// by special attack code.
enum : unsigned {
    kIdImmunity = 11033,
    kIdEverything = 11034,
    kIdDeliversDamage = 11035,
    kIdAbilityNames = 11036,
    kIdW8SpecialAttacks = 11037,
    kIdDrain = 11038,
};

constexpr int kSpellSlots = 10;
constexpr int kBodyParts = 7;
constexpr int kAttackModeModifiers = 9;

// The callback may be unset, and calling an empty one would fail, so it is tested first; without
// it a patch counts as not applied.
bool PatchApplied(int patch) {
    const auto& applied = ConnectedServices().isPatchApplied;
    return applied && applied(patch);
}

bool IsW8(GameKind game) {
    return game == GameKind::W8;
}
// Whatever is not W6 becomes the W7 layout, W8 included, so callers must have dealt with W8 before
// they use the result.
W7Layout LayoutOf(GameKind game) {
    return game == GameKind::W6 ? W7Layout::W6 : W7Layout::W7;
}
W7RecordRef W7View(GameKind game, const std::uint8_t* monster) {
    W7Layout layout = LayoutOf(game);
    return W7RecordRef(monster, std::size_t(W7Monster::kSize[int(layout)]), layout);
}
// A null monster gets a view of size 0, so the view never claims bytes that are not there.
RecordView W8View(const std::uint8_t* monster) {
    return RecordView(monster, monster ? W8MonsterLayout::kSize : 0);
}

// Reads one value that both record families have, each under its own field description; element
// picks the entry of an array field. A null monster reads as 0, and several callers rely on that
// instead of testing the pointer themselves.
int Field(GameKind game, const std::uint8_t* monster, const RecordField& w8, const W7Field& w7,
          int element = 0) {
    if (!monster)
        return 0;
    return IsW8(game) ? int(W8View(monster).GetInt(w8, element)) : W7View(game, monster).Get(w7, element);
}

std::wstring Join(const std::vector<std::wstring>& parts, const wchar_t* separator) {
    std::wstring text;
    for (const std::wstring& part : parts) {
        // The separator depends on the text so far, not on the part: leading empty parts leave no
        // trace, but a later empty part still gets its separator. The parts "", "A", "", "B" with
        // "/" give "A//B".
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

int AttackModeCount(GameKind game) {
    int count = GameConstantsFor(game).attackModeCount;
    // The count bounds loops that shift 1 by the bit number, so the limit of 16 keeps each shift
    // well inside an int whatever the game constants hold.
    return std::clamp(count, 0, 16);
}

std::wstring ModifierValueText(int value) {
    return FormatMonsterModifierValue(value, PatchApplied(kPatchDamageReduction));
}

} // namespace

// With damage reduction 5 reads "5%" and 0 reads "0%"; without it they read "+5" and "+0". A
// negative value keeps its sign form either way, so -3 is "-3" in both cases.
std::wstring FormatMonsterModifierValue(int value, bool damageReduction) {
    if (value >= 0 && damageReduction)
        return vl::FormatW(L"%i%%", value);
    return vl::FormatW(L"%+i", value);
}

MonsterAttack GetMonsterAttack(GameKind game, const std::uint8_t* monster, int position) {
    MonsterAttack attack;
    if (!monster || position < 1 || position > 3)
        return attack;
    // Positions count from 1, the record's arrays from 0.
    int k = position - 1;
    if (IsW8(game)) {
        RecordView entry = W8View(monster).Group(W8MonsterLayout::kAttacks, k);
        attack.range = int(entry.GetInt(W8MonsterAttackLayout::kRange));
        attack.missChance = int(entry.GetInt(W8MonsterAttackLayout::kMissChance));
        attack.actionMask = int(entry.GetInt(W8MonsterAttackLayout::kModeMask));
        attack.action = int(entry.GetInt(W8MonsterAttackLayout::kAction));
        attack.weapon = int(entry.GetInt(W8MonsterAttackLayout::kWeapon));
        attack.damage = entry.GetDice(W8MonsterAttackLayout::kDamage);
        // W8 stores the in-use mark in the attack entry itself, along with the other values.
        attack.used = entry.GetInt(W8MonsterAttackLayout::kUsed) != 0;
        return attack;
    }
    W7RecordRef record = W7View(game, monster);
    W7RecordRef entry = record.Sub(W7Monster::kAttacks, k);
    attack.range = entry.Get(W7MonsterAttack::kRange);
    attack.missChance = entry.Get(W7MonsterAttack::kMissChance);
    attack.actionMask = entry.Get(W7MonsterAttack::kAttackModes);
    attack.damage = entry.GetDice(W7MonsterAttack::kDamage);
    // In W6/W7 the action and weapon are not in the attack entry but in two arrays of the monster
    // record, indexed by the same slot number.
    attack.action = record.Get(W7Monster::kAttackActions, k);
    attack.weapon = record.Get(W7Monster::kAttackWeapons, k);
    // W6/W7 have no in-use mark read here, so a slot counts as used once its mask, action or
    // weapon is non-zero. A slot with only damage or range filled in stays unused, and its texts
    // are empty.
    attack.used = attack.actionMask != 0 || attack.action != 0 || attack.weapon != 0;
    return attack;
}

bool MonsterHasAttack(GameKind game, const std::uint8_t* monster, int position) {
    return GetMonsterAttack(game, monster, position).used;
}

int GetMonsterAttackRangeEntry(GameKind game, const std::uint8_t* monster, int position) {
    MonsterAttack attack = GetMonsterAttack(game, monster, position);
    return attack.used ? attack.range : -1;
}

std::wstring GetMonsterAttackDamageText(GameKind game, const std::uint8_t* monster, int position) {
    MonsterAttack attack = GetMonsterAttack(game, monster, position);
    return attack.used ? FormatDice(attack.damage, false) : std::wstring();
}

std::wstring GetMonsterAttackMissChanceText(GameKind game, const std::uint8_t* monster, int position) {
    MonsterAttack attack = GetMonsterAttack(game, monster, position);
    return attack.used ? vl::FormatW(L"%i", attack.missChance) : std::wstring();
}

std::wstring GetMonsterAttackMultiplierText(GameKind game, const std::uint8_t* monster, int position) {
    MonsterAttack attack = GetMonsterAttack(game, monster, position);
    if (!attack.used)
        return {};
    // Total is the number of modes the mask allows, and each fraction is one mode out of that
    // total. Mask 73 has bits 0, 3 and 6 set, so total is 3 and the text is "x2 (1/3)   +2 (1/3)".
    // Mask 8 has bit 3 alone, so the fraction is dropped and "x2" remains.
    int total = 0;
    for (int bit = 0; bit < AttackModeCount(game); ++bit)
        if (attack.actionMask & (1 << bit))
            ++total;
    bool times = (attack.actionMask & (1 << 3)) != 0;
    bool plus = (attack.actionMask & (1 << 6)) != 0;
    if (times && plus)
        return vl::FormatW(L"x2 (%i/%i)   +2 (%i/%i)", 1, total, 1, total);
    if (times)
        return total == 1 ? std::wstring(L"x2") : vl::FormatW(L"x2 (%i/%i)", 1, total);
    if (plus)
        return total == 1 ? std::wstring(L"+2") : vl::FormatW(L"+2 (%i/%i)", 1, total);
    return {};
}

std::wstring GetMonsterAttackActionText(GameKind game, const std::uint8_t* monster, int position,
                                        int maskBit) {
    MonsterAttack attack = GetMonsterAttack(game, monster, position);
    if (!attack.used)
        return {};
    // Only action 1 looks at the mask; for other actions maskBit has no effect. W8 uses the action
    // number directly as the word number.
    if (attack.action != 1) {
        if (IsW8(game))
            return VocabularyWord(VocabularyList::MonsterAttackAction, attack.action);
        // The W6/W7 action numbers: 2 names action 9, 3 the ninth mask, 4 and above action n - 4.
        if (attack.action == 2)
            return VocabularyWord(VocabularyList::MonsterAttackAction, 9);
        // This word comes from the mask list, not the action list; index 8 is its ninth entry.
        if (attack.action == 3)
            return VocabularyWord(VocabularyList::AttackActionMask, 8);
        // Action 6, for example, takes word 2. Action 0 reaches the empty return below.
        if (attack.action >= 4)
            return VocabularyWord(VocabularyList::MonsterAttackAction, attack.action - 4);
        return {};
    }
    // The bit asked for is named without testing that the mask has it set, so the caller chooses a
    // bit that applies.
    if (maskBit >= 0)
        return VocabularyWord(VocabularyList::AttackActionMask, maskBit);
    std::vector<std::wstring> names;
    for (int bit = 0; bit < AttackModeCount(game); ++bit)
        if (attack.actionMask & (1 << bit))
            names.push_back(VocabularyWord(VocabularyList::AttackActionMask, bit));
    return Join(names, L"/");
}

std::wstring GetMonsterAttackWeaponText(GameKind game, const std::uint8_t* monster, int position) {
    MonsterAttack attack = GetMonsterAttack(game, monster, position);
    // The test is on the raw action number, before the W6/W7 renumbering in
    // GetMonsterAttackActionText. Weapon 0 means no weapon text only in W8; in W6/W7 it is looked
    // up like other numbers.
    if (!attack.used || attack.action == 5 || (IsW8(game) && attack.weapon == 0))
        return {};
    return VocabularyWord(VocabularyList::MonsterWeapon, attack.weapon);
}

std::wstring GetMonsterAttackText(GameKind game, const std::uint8_t* monster, int position, bool lower,
                                  int maskBit) {
    std::wstring action = GetMonsterAttackActionText(game, monster, position, maskBit);
    // Lowering happens before the weapon is appended, so the weapon name keeps its own capitals.
    if (lower)
        action = LowerAllButFirst(action);
    // Without an action text the weapon is left out too, so a weapon never stands alone.
    if (action.empty())
        return {};
    std::wstring weapon = GetMonsterAttackWeaponText(game, monster, position);
    return weapon.empty() ? action : action + L" " + weapon;
}

int GetMonsterType(GameKind game, const std::uint8_t* monster) {
    return Field(game, monster, W8MonsterLayout::kType, W7Monster::kType);
}

int GetMonsterSex(GameKind game, const std::uint8_t* monster) {
    return Field(game, monster, W8MonsterLayout::kSex, W7Monster::kSex);
}

int GetMonsterFaction(GameKind game, const std::uint8_t* monster) {
    // W6 is given no faction; -1 keeps that apart from faction 0, which is a real field value in
    // the other games.
    if (game == GameKind::W6 || !monster)
        return -1;
    return Field(game, monster, W8MonsterLayout::kFaction, W7Monster::kAlliance);
}

std::wstring GetMonsterSwingsText(GameKind game, const std::uint8_t* monster) {
    int swings = Field(game, monster, W8MonsterLayout::kSwingsPerAttack, W7Monster::kSwingsPerAttack);
    // One swing reads "1"; a larger number is the size of a die, so 4 reads "1d4".
    return swings == 1 ? vl::FormatW(L"%i", swings) : vl::FormatW(L"1d%i", swings);
}

// Both the code and its chance must be non-zero; a code with chance 0 counts as no special attack,
// and both texts below are then empty.
bool HasMonsterSpecialAttack(GameKind game, const std::uint8_t* monster) {
    return Field(game, monster, W8MonsterLayout::kSpecialAttack, W7Monster::kSpecialAttack) != 0 &&
           Field(game, monster, W8MonsterLayout::kSpecialAttackChance, W7Monster::kSpecialAttackChance) != 0;
}

std::wstring GetMonsterSpecialAttackChanceText(GameKind game, const std::uint8_t* monster) {
    if (!HasMonsterSpecialAttack(game, monster))
        return {};
    return vl::FormatW(L"%i%%", Field(game, monster, W8MonsterLayout::kSpecialAttackChance,
                                      W7Monster::kSpecialAttackChance));
}

std::wstring GetMonsterSpecialAttackText(GameKind game, const std::uint8_t* monster) {
    if (!HasMonsterSpecialAttack(game, monster))
        return {};
    int code = Field(game, monster, W8MonsterLayout::kSpecialAttack, W7Monster::kSpecialAttack);
    if (IsW8(game)) {
        // Code 3 is built from the drain format and two vocabulary words; the other W8 codes are
        // looked up by key in one string.
        if (code == 3)
            return vl::FormatW(LoadResString(kIdDrain), VocabularyWord(VocabularyList::HitPointsWord, 1),
                               VocabularyWord(VocabularyList::ManaWord, 1));
        return LoadResStringValueByKey(kIdW8SpecialAttacks, code);
    }
    struct Label {
        int code;
        int label;
    };
    // W6/W7 text is made of two independent pieces: a condition label, and a note that the attack
    // delivers damage. W6 code 5 is in both W6 tables and gets label 10, a space and the damage
    // note; W6 code 4 gets only label 5, and code 1 only the note. A code in neither table gives
    // an empty text. The two games number their codes differently, so their tables must stay
    // separate.
    static constexpr Label kW6Labels[] = {{4, 5}, {5, 10}, {6, 7}, {7, 28}, {9, 4}, {11, 3}, {12, 9}};
    static constexpr Label kW7Labels[] = {{2, 18}, {4, 6}, {5, 11},  {6, 8},
                                          {7, 9},  {9, 5}, {10, 10}, {11, 4}};
    static constexpr int kW6Damage[] = {1, 2, 3, 5, 6, 8, 10, 12};
    static constexpr int kW7Damage[] = {1, 3, 5, 6, 7, 8, 10};
    bool w6 = game == GameKind::W6;
    std::wstring text;
    // Generic because the two label arrays differ in length. Codes are unique within each table,
    // so at most one entry sets the text.
    auto findLabel = [&](const auto& labels) {
        for (const Label& entry : labels)
            if (entry.code == code)
                text = VocabularyWord(VocabularyList::ConditionLabel, entry.label);
    };
    if (w6)
        findLabel(kW6Labels);
    else
        findLabel(kW7Labels);
    bool damage = w6 ? std::find(std::begin(kW6Damage), std::end(kW6Damage), code) != std::end(kW6Damage)
                     : std::find(std::begin(kW7Damage), std::end(kW7Damage), code) != std::end(kW7Damage);
    if (damage) {
        if (!text.empty())
            text += L" ";
        text += LoadResString(kIdDeliversDamage);
    }
    return text;
}

std::wstring GetMonsterResistanceText(GameKind game, const std::uint8_t* monster, int resistance) {
    // The number of resistances depends on the layout, so the bound is taken from the field
    // description and checked before the element is read.
    int count = IsW8(game) ? int(W8MonsterLayout::kMagicResistances.count)
                           : int(W7Monster::kResistances[int(LayoutOf(game))].count);
    if (!monster || resistance < 0 || resistance >= count)
        return {};
    int value = Field(game, monster, W8MonsterLayout::kMagicResistances, W7Monster::kResistances, resistance);
    // The value 251 reads as immunity only in W6/W7 with the patch applied; otherwise it is shown
    // as an ordinary "251%".
    if (!IsW8(game) && value == 251 && PatchApplied(kPatchImmunities))
        return LoadResString(kIdImmunity);
    return vl::FormatW(L"%i%%", value);
}

int GetMonsterPictureIndex(GameKind game, const std::uint8_t* monster) {
    if (IsW8(game) || !monster)
        return -1;
    int picture = W7View(game, monster).Get(W7Monster::kPicture);
    if (game == GameKind::W6)
        return picture - 9;
    // The extra 14 closes the gap of pictures 50 to 63: picture 49 gives 32 and picture 64 gives
    // 33. A picture inside the gap would land on an index from 19 to 32 that belongs to another
    // one. Numbers below the list's start give negative results, so callers should treat the whole
    // negative range as no image, not just -1.
    return picture > 49 ? picture - 17 - 14 : picture - 17;
}

int GetMonsterPictureOfImage(GameKind game, int image) {
    if (game == GameKind::W6)
        return image + 9;
    // Must mirror GetMonsterPictureIndex: image 32 gives picture 49 and image 33 gives 64.
    // Changing a start or the gap in one function means changing the other. The image is not range
    // checked.
    return image < 33 ? image + 17 : image + 31;
}

std::vector<MonsterSpellChance> GetMonsterSpellChances(GameKind game, const std::uint8_t* monster) {
    // One chance per slot, adding up to 100: three times 5, four times 10 and three times 15. The
    // W8 slots weigh 10 each, which also makes 100.
    static constexpr int kW7Chances[kSpellSlots] = {5, 5, 5, 10, 10, 10, 10, 15, 15, 15};
    std::vector<MonsterSpellChance> spells;
    if (!monster)
        return spells;
    for (int slot = 0; slot < kSpellSlots; ++slot) {
        int spell = Field(game, monster, W8MonsterLayout::kSpells, W7Monster::kSpells, slot);
        int chance = IsW8(game) ? 10 : kW7Chances[slot];
        // A spell seen before adds to its existing entry, so entries stay in order of first
        // appearance. In W7 the same spell in slots 0, 3 and 7 yields one entry of 5 + 10 + 15 =
        // 30. Slots holding spell 0 are not skipped.
        auto found =
            std::find_if(spells.begin(), spells.end(), [&](const auto& s) { return s.spell == spell; });
        if (found != spells.end())
            found->chance += chance;
        else
            spells.push_back({spell, chance});
    }
    return spells;
}

std::vector<MonsterSpellChance> GetMonsterSpellListRows(GameKind game, const std::uint8_t* monster) {
    // Covers a null monster as well, since Field then returns 0.
    if (Field(game, monster, W8MonsterLayout::kCastChance, W7Monster::kSpellChance) == 0)
        return {};
    std::vector<MonsterSpellChance> spells = GetMonsterSpellChances(game, monster);
    // A plain sort could swap spells of equal chance; the stable one keeps their slot order.
    std::stable_sort(spells.begin(), spells.end(),
                     [](const auto& a, const auto& b) { return a.chance > b.chance; });
    return spells;
}

std::wstring GetMonsterSpellsText(GameKind game, const std::uint8_t* monster) {
    if (Field(game, monster, W8MonsterLayout::kCastChance, W7Monster::kSpellChance) == 0)
        return {};
    std::vector<std::wstring> parts;
    // Lists the spells in slot order, unlike GetMonsterSpellListRows, which sorts them by chance.
    for (const MonsterSpellChance& spell : GetMonsterSpellChances(game, monster))
        parts.push_back(
            vl::FormatW(L"%s (%i%%)", VocabularyWord(VocabularyList::Spell, spell.spell), spell.chance));
    return Join(parts, L", ");
}

std::vector<MonsterBodyPartRow> GetMonsterBodyPartRows(GameKind game, const std::uint8_t* monster) {
    std::vector<MonsterBodyPartRow> rows;
    if (!monster)
        return rows;
    // The number that selects the body part names comes from a different field in W8 than the
    // monster type, so GetMonsterType would be wrong there. The W7 field in the first branch only
    // fills the parameter and is not read.
    int bodyType = IsW8(game) ? Field(game, monster, W8MonsterLayout::kConstitution, W7Monster::kType)
                              : GetMonsterType(game, monster);
    for (int part = 0; part < kBodyParts; ++part) {
        int chance =
            Field(game, monster, W8MonsterLayout::kBodyPartHitChances, W7Monster::kBodyPartChances, part);
        // A part that cannot be hit gets no row, so a row's place in the result is not its part
        // number.
        if (chance == 0)
            continue;
        int modifier = Field(game, monster, W8MonsterLayout::kBodyPartAC, W7Monster::kBodyPartAC, part);
        // The names lie in blocks of 16 per body type, of which the first seven are used: type 2,
        // part 3 is word 2 * 16 + 3 = 35.
        rows.push_back(
            {VocabularyWord(VocabularyList::MonsterBodyPart, bodyType * 16 + part), chance, modifier});
    }
    return rows;
}

std::wstring GetMonsterBodyPartsText(GameKind game, const std::uint8_t* monster) {
    std::wstring text;
    const wchar_t* format = IsW8(game) ? L"%i%% %s %+i\r\n" : L"%i%% %s %+i   ";
    for (const MonsterBodyPartRow& row : GetMonsterBodyPartRows(game, monster))
        text += vl::FormatW(format, row.chance, row.name, row.modifier);
    // Cuts the three spaces after the last W6/W7 entry; the size test keeps the unsigned
    // subtraction from wrapping when there are no rows. W8 keeps the line break after its last
    // row.
    if (!IsW8(game) && text.size() >= 3)
        text.resize(text.size() - 3);
    return text;
}

std::vector<std::pair<std::wstring, std::wstring>>
GetMonsterAttackModeModifierRows(GameKind game, const std::uint8_t* monster) {
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    if (IsW8(game) || !monster)
        return rows;
    W7RecordRef ref = W7View(game, monster);
    for (int mode = 0; mode < kAttackModeModifiers; ++mode) {
        int value = ref.Get(W7Monster::kArmorModifiers, mode);
        if (value != 0)
            rows.emplace_back(VocabularyWord(VocabularyList::AttackMode, mode), ModifierValueText(value));
    }
    return rows;
}

std::wstring GetMonsterAttackModeModifiersText(GameKind game, const std::uint8_t* monster) {
    if (IsW8(game) || !monster)
        return {};
    W7RecordRef ref = W7View(game, monster);
    int first = ref.Get(W7Monster::kArmorModifiers, 0);
    bool allEqual = true;
    // Nine equal values collapse into one text: all 0 gives nothing, all 5 gives the "everything"
    // word followed by the value. If only the first is 5 and the rest are 0, they differ, and the
    // rows function lists just that first mode.
    for (int mode = 1; mode < kAttackModeModifiers; ++mode)
        allEqual = allEqual && ref.Get(W7Monster::kArmorModifiers, mode) == first;
    if (allEqual)
        return first == 0 ? std::wstring() : LoadResString(kIdEverything) + L" " + ModifierValueText(first);
    std::vector<std::wstring> parts;
    for (const auto& [name, value] : GetMonsterAttackModeModifierRows(game, monster))
        parts.push_back(LowerAllButFirst(name) + L" " + value);
    return Join(parts, L", ");
}

std::wstring GetMonsterAbilitiesText(GameKind game, const std::uint8_t* monster) {
    if (IsW8(game) || !monster)
        return {};
    W7RecordRef ref = W7View(game, monster);
    int abilities = ref.Get(W7Monster::kFlags);
    // W8 has already returned, so this means W7. Type 3 there shows the ability of bit 16 even
    // when the record's flag is clear.
    bool rogueType = game != GameKind::W6 && ref.Get(W7Monster::kType) == 3;
    std::vector<std::wstring> names;
    // Walks the flag values 1, 2, 4 up to 128. GetMonsterAbilityName knows only 2, 4, 8 and 16, so
    // other set flags yield empty names and are dropped before joining.
    for (int bit = 1; bit <= 128; bit <<= 1) {
        bool set = (abilities & bit) != 0 || (bit == 16 && rogueType);
        std::wstring name = set ? GetMonsterAbilityName(game, bit) : std::wstring();
        if (!name.empty())
            names.push_back(name);
    }
    return Join(names, L", ");
}

// Takes the flag's value, not its bit number: 8, not 3. Flags 2, 4 and 8 have separate names in W6
// (parts 3 to 5) and W7 (parts 0 to 2), while 16 shares part 6.
std::wstring GetMonsterAbilityName(GameKind game, int bitValue) {
    bool w6 = game == GameKind::W6;
    int part = -1;
    switch (bitValue) {
    case 2:
        part = w6 ? 3 : 0;
        break;
    case 4:
        part = w6 ? 4 : 1;
        break;
    case 8:
        part = w6 ? 5 : 2;
        break;
    case 16:
        part = 6;
        break;
    default:
        return {};
    }
    return LoadResStringPart(kIdAbilityNames, part);
}

std::wstring LowerAllButFirst(std::wstring text) {
    // Starting at 1 leaves the first letter as it was, not capitalised, and makes empty and
    // one-letter texts pass through unchanged. The lowering follows the current C locale.
    for (std::size_t i = 1; i < text.size(); ++i)
        text[i] = wchar_t(std::towlower(wint_t(text[i])));
    return text;
}

std::wstring GetW8MonsterModelScript(const RecordView& monster) {
    // The record holds the name in narrow characters, so it is widened first and then lowered
    // whole, first letter included.
    std::wstring name = vl::AnsiToWide(monster.GetNarrow(W8MonsterLayout::kModelScript));
    for (wchar_t& c : name)
        c = wchar_t(std::towlower(wint_t(c)));
    return name;
}
