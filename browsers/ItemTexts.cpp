/*
 * Turns single fields of a raw item record into display strings for the W6, W7 and W8 layouts. A
 * caller passes the game together with the record pointer, and the small helpers below choose the
 * W8 or W6/W7 view from that game, so the two must belong together or fields are read at the wrong
 * places. Numbers come from those views and from the item accessors, words from the vocabulary
 * lists, and templates and labels from string resources. Words are looked up again on each call,
 * so the vocabulary has to be installed first.
 */
#include "browsers/ItemTexts.h"

#include "app/DiceValue.h"
#include "app/StringTable.h"
#include "app/W7Records.h"
#include "app/W8Records.h"
#include "browsers/ItemAccessors.h"
#include "browsers/RecordVocabulary.h"
#include "platform/FormatW.h"

namespace {

// GetSpecialPowerText reaches the special power texts as kIdPowerAttribute + n with n up to 13, so
// that run has to stay unbroken and in order.
enum : unsigned {
    kIdNotAvailable = 11000,
    kIdGold = 11001,
    kIdPounds = 11002,
    kIdDamage = 11003,
    kIdSpellPower = 11004,
    kIdSkillUsed = 11005,
    kIdInfinite = 11006,
    kIdSpecialUsages = 11007,
    kIdFoundQuantity = 11008,
    kIdChargesSpellInvoke = 11009,
    kIdChargesInvoke = 11010,
    kIdChargesSpell = 11011,
    kIdMaxCharges = 11012,
    kIdInitialCharges = 11013,
    kIdW6SpecialUsages = 11014,
    kIdW7SpecialUsages = 11015,
    kIdChargesTypes = 11016,
    kIdPowerAttribute = 11017, // 11017..11030 the special power texts
    kIdPowerSkillW6 = 11031,
    kIdPowerSkillW7 = 11032,
    kIdNone = 394,
};

bool IsW8(GameKind game) {
    return game == GameKind::W8;
}

// Any game other than W6 gets the W7 layout, W8 included, so callers must rule out W8 before
// coming here. The size is taken from the same layout index as the view.
W7RecordRef W7View(GameKind game, const std::uint8_t* item) {
    W7Layout layout = game == GameKind::W6 ? W7Layout::W6 : W7Layout::W7;
    return W7RecordRef(item, std::size_t(W7Item::kSize[int(layout)]), layout);
}
// A null item gives a view of length 0 instead of one that claims a full record.
RecordView W8View(const std::uint8_t* item) {
    return RecordView(item, item ? W8ItemLayout::kSize : 0);
}

// Takes a descriptor for each layout family and uses the one that fits the game. A null item reads
// as 0, which the price, weight and curse texts turn into an empty string.
int Field(GameKind game, const std::uint8_t* item, const RecordField& w8, const W7Field& w7) {
    if (!item)
        return 0;
    return IsW8(game) ? int(W8View(item).GetInt(w8)) : W7View(game, item).Get(w7);
}

DiceValue Dice(GameKind game, const std::uint8_t* item, const RecordField& w8, const W7Field& w7) {
    if (!item)
        return {};
    return IsW8(game) ? W8View(item).GetDice(w8) : W7View(game, item).GetDice(w7);
}

std::wstring Word(VocabularyList list, int index) {
    return VocabularyWord(list, index);
}

// W8 items and a null item report 0, so the power branches of GetItemChargesText pass them by.
int SpecialPower(GameKind game, const std::uint8_t* item) {
    return IsW8(game) || !item ? 0 : W7View(game, item).Get(W7Item::kSpecialPower);
}

} // namespace

std::wstring GetItemTypeName(GameKind game, const std::uint8_t* item) {
    return Word(VocabularyList::ItemType, GetItemType(game, item));
}

std::wstring GetItemWeaponSkillName(GameKind game, const std::uint8_t* item) {
    // A negative skill means there is none and must not reach the vocabulary as an index.
    int skill = GetItemWeaponSkill(game, item);
    return skill < 0 ? std::wstring() : Word(VocabularyList::Skill, skill);
}

std::wstring GetItemSpellText(GameKind game, const std::uint8_t* item, bool shortForm) {
    if (!ItemHasSpell(game, item))
        return {};
    std::wstring name = Word(VocabularyList::Spell, GetItemSpell(game, item));
    int power = GetItemSpellPower(game, item);
    if (shortForm)
        return vl::FormatW(L"%s (%i)", name, power);
    // Power 0 is still printed in the long form, followed by the note on the skill; the short form
    // shows it as "(0)".
    std::wstring text = vl::FormatW(LoadResString(kIdSpellPower), name, power);
    if (power == 0)
        text += L" " + LoadResString(kIdSkillUsed);
    return text;
}

std::wstring GetItemPriceText(GameKind game, const std::uint8_t* item, bool bare) {
    // This test must come first, because the W6 check reads the record without the null guard that
    // Field has.
    if (!item)
        return {};
    // A readable W6 item keeps its text code where the price would be.
    if (game == GameKind::W6 && W7View(game, item).Get(W7Item::kSpecialUsage) == 2)
        return LoadResString(kIdNotAvailable);
    int price = Field(game, item, W8ItemLayout::kPrice, W7Item::kPrice);
    if (price <= 0)
        return {};
    return bare ? vl::FormatW(L"%i", price) : vl::FormatW(L"%i %s", price, LoadResString(kIdGold));
}

std::wstring GetItemWeightText(GameKind game, const std::uint8_t* item, bool bare) {
    // Weight is stored in tenths: a stored 25 shows as 2.5. Dividing by 10.0 and not by 10 keeps
    // the decimal.
    double weight = Field(game, item, W8ItemLayout::kWeight, W7Item::kWeight) / 10.0;
    if (!(weight > 0))
        return {};
    return bare ? vl::FormatW(L"%.1f", weight) : vl::FormatW(L"%.1f %s", weight, LoadResString(kIdPounds));
}

std::wstring GetItemDamageText(GameKind game, const std::uint8_t* item) {
    DiceValue damage = Dice(game, item, W8ItemLayout::kDamage, W7Item::kDamageDice);
    // For these W8 types the bonus counts steps of ten percent, so a bonus of 3 shows as +30%.
    // With bonus 0 the ordinary dice text is used.
    if (IsW8(game) && IsItemDamageBonusType(GetW8ItemAppearance(item)) && damage.bonus != 0)
        return vl::FormatW(L"%s: +%i%%", LoadResString(kIdDamage), damage.bonus * 10);
    return FormatDice(damage, false);
}

std::wstring GetItemCursedText(GameKind game, const std::uint8_t* item) {
    if (Field(game, item, W8ItemLayout::kCursed, W7Item::kCursed) == 0)
        return {};
    return Word(VocabularyList::CursedWord, 0);
}

std::wstring GetItemResistancesText(GameKind game, const std::uint8_t* item) {
    if (!item)
        return {};
    // W7 packs each of two slots into one number: the low four bits are tens of percent, the rest
    // is the resistance index. For example 0x35 gives 5 * 10 = 50% of resistance 3.
    if (game != GameKind::W6 && !IsW8(game)) {
        W7RecordRef ref = W7View(game, item);
        int first = ref.Get(W7Item::kResistanceSlots, 0);
        int second = ref.Get(W7Item::kResistanceSlots, 1);
        if (first == 0 && second == 0)
            return {};
        std::wstring text =
            vl::FormatW(L"%i%% %s", (first & 15) * 10, Word(VocabularyList::Resistance, first >> 4));
        if (second != 0)
            text +=
                vl::FormatW(L", %i%% %s", (second & 15) * 10, Word(VocabularyList::Resistance, second >> 4));
        return text;
    }
    // W6 and W8 instead keep one plain percentage per resistance, and the position in the array is
    // the resistance index.
    int count = GameConstantsFor(game).resistanceCount;
    std::wstring text;
    for (int i = 0; i < count; ++i) {
        int value = IsW8(game) ? int(W8View(item).GetInt(W8ItemLayout::kResistances, i))
                               : W7View(game, item).Get(W7Item::kResistances, i);
        if (value != 0)
            text += vl::FormatW(L"%i%% %s, ", value, Word(VocabularyList::Resistance, i));
    }
    // Each piece ends in a comma and a blank, so the last two characters go. The test keeps the
    // size from wrapping below zero when nothing was added.
    if (!text.empty())
        text.resize(text.size() - 2);
    return text;
}

std::wstring GetItemRegenerationText(GameKind game, const std::uint8_t* item, int& value) {
    // The value is stored even when the text comes back empty, so the caller can use the number
    // either way.
    value = GetItemRegeneration(game, item);
    return value == 0 ? std::wstring() : vl::FormatW(L"%+i", value);
}

std::wstring GetItemAttackModesText(GameKind game, const std::uint8_t* item) {
    int type = GetItemType(game, item);
    if (!item || !IsItemWeaponType(game, type))
        return {};
    int modes = GetItemAttackModes(game, item);
    // A W6/W7 item of type 3 without modes is treated as having bit 8 set, which selects attack
    // mode 8 in the loop below.
    if (!IsW8(game) && type == 3 && modes == 0)
        modes = 1 << 8;
    std::wstring text;
    int count = GameConstantsFor(game).attackModeCount;
    // Bit n stands for attack mode n: a modes value of 5 gives the names of modes 0 and 2.
    for (int bit = 0; bit < count; ++bit)
        if (modes & (1 << bit))
            text += Word(VocabularyList::AttackMode, bit) + L" ";
    if (!text.empty())
        text.pop_back();
    return text;
}

std::wstring GetItemChargesText(GameKind game, const std::uint8_t* item, std::wstring& label) {
    if (!item)
        return {};
    DiceValue charges = Dice(game, item, W8ItemLayout::kCharges, W7Item::kQuantityDice);
    std::wstring value = FormatDice(charges, false);
    // Remembered before the value is replaced, because the initial-charges branch shows empty dice
    // as 0 and not as infinite.
    bool infinite = value.empty();
    if (infinite)
        value = LoadResString(kIdInfinite);
    int type = GetItemType(game, item);
    bool w7 = !IsW8(game);
    bool hasSpell = ItemHasSpell(game, item);
    int power = SpecialPower(game, item);
    // The first branch that fits decides the label, so the order matters: spell with power must be
    // tested before either one alone, or the combined label would not be reached.
    unsigned id = 0;
    if (w7 && type == 14) {
        id = kIdSpecialUsages;
    } else if (IsItemStackType(game, type)) {
        id = kIdFoundQuantity;
    } else if (w7 && hasSpell && power != 0) {
        id = kIdChargesSpellInvoke;
    } else if (w7 && power != 0) {
        id = kIdChargesInvoke;
    } else if (hasSpell) {
        id = kIdChargesSpell;
    } else if (!w7 && W8View(item).GetInt(W8ItemLayout::kUsageSkill) == 7) {
        id = kIdMaxCharges;
        // The highest possible roll: 2d6+3 gives 3 + 2 * 6 = 15.
        int most = charges.bonus + charges.count * charges.sides;
        value = most == 0 ? LoadResString(kIdNotAvailable) : vl::FormatW(L"%i", most);
    } else if (w7 && (GetItemFlags(game, item) & 0x20)) {
        id = kIdInitialCharges;
        if (infinite)
            value = L"0";
    } else {
        // Leaving here keeps the caller's label untouched and drops the value worked out above.
        return {};
    }
    label = LoadResString(id) + L":";
    return value;
}

std::vector<std::wstring> GetItemChargesLabels(GameKind game) {
    // These ids must follow the branches of GetItemChargesText; a label added there has to be
    // added here too.
    std::vector<unsigned> ids{kIdFoundQuantity, kIdChargesSpell};
    if (IsW8(game))
        ids.push_back(kIdMaxCharges);
    else
        ids.insert(ids.end(), {kIdSpecialUsages, kIdChargesSpellInvoke, kIdChargesInvoke, kIdInitialCharges});
    std::vector<std::wstring> labels;
    for (unsigned id : ids)
        labels.push_back(LoadResString(id) + L":");
    return labels;
}

std::wstring GetItemSpecialUsageName(GameKind game, int code, bool emptyAllowed) {
    std::wstring name;
    // The code is looked up as a key, not as a position. W8 skips the lookup, so it yields either
    // an empty name or the "none" text.
    if (!IsW8(game))
        name = LoadResStringValueByKey(game == GameKind::W6 ? kIdW6SpecialUsages : kIdW7SpecialUsages, code);
    if (name.empty() && !emptyAllowed)
        return LoadResString(kIdNone);
    return name;
}

std::wstring GetChargesTypeName(int index) {
    return index < 0 ? std::wstring() : LoadResStringPart(kIdChargesTypes, index);
}

std::wstring GetItemHandsText(GameKind game, const std::uint8_t* item, int mode) {
    if (item) {
        if (!IsItemWieldType(game, GetItemType(game, item)))
            return {};
        // With an item the passed mode is overwritten: a set bit 3 gives both letters, a clear one
        // the first letter only.
        mode = (GetItemFlags(game, item) & 0x08) ? 0 : 1;
    }
    std::wstring letters = Word(VocabularyList::CommonWord, 1);
    if (letters.empty())
        return {};
    if (mode == 1)
        return letters.substr(0, 1);
    // A one-letter word has no second letter to read, so it is returned whole.
    if (letters.size() < 2)
        return letters;
    return vl::FormatW(L"%c/%c", letters[0], letters[1]);
}

int MapSpecialPowerCode(GameKind game, int code) {
    // The characters '(' to '0' are codes 40 to 48, one for each of the nine table entries below.
    // Code 43 takes entry 3, which is 29, and looks up the game's skill there.
    if (game == GameKind::W6 || code < '(' || code > '0')
        return code;
    static constexpr int kIdentifiers[] = {22, 10, 19, 29, 15, 16, 12, 11, 21};
    const GameConstantSet& constants = GameConstantsFor(game);
    std::uint8_t skill = constants.commonSkillMap[std::size_t(kIdentifiers[code - '('])];
    // A skill the game lacks leaves the code as it was, so no false skill index is built.
    if (skill == kNoSkill)
        return code;
    return constants.specialPowerSkillBase + skill;
}

std::wstring GetSpecialPowerText(GameKind game, int code, bool shortForm) {
    if (IsW8(game))
        return {};
    const GameConstantSet& constants = GameConstantsFor(game);
    int base = constants.specialPowerSkillBase;
    // Mapping has to precede the range test, since it moves codes 40 to 48 into the skill range
    // that starts at base.
    code = MapSpecialPowerCode(game, code);
    if (code >= base) {
        if (code >= base + constants.skillGroupTotal)
            return {};
        return vl::FormatW(LoadResString(game == GameKind::W6 ? kIdPowerSkillW6 : kIdPowerSkillW7),
                           Word(VocabularyList::Skill, code - base));
    }
    int form = shortForm ? 1 : 0;
    auto text = [](int n) { return LoadResString(kIdPowerAttribute + unsigned(n)); };
    auto attribute = [](int n) { return Word(VocabularyList::Attribute, n); };
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        return vl::FormatW(text(0), attribute(code - 1));
    case 9:
        return text(1);
    case 10:
        return text(2);
    case 11:
        return vl::FormatW(text(3), Word(VocabularyList::HitPointsWord, 1),
                           Word(VocabularyList::StaminaWord, 1));
    case 12:
        return vl::FormatW(text(4), attribute(3));
    case 13:
        return vl::FormatW(text(5), Word(VocabularyList::HitPointsWord, form));
    case 14:
        return vl::FormatW(text(6), Word(VocabularyList::ManaWord, form));
    case 15: {
        // When the game lacks this skill, the third slot of the template is filled with an empty
        // name.
        std::uint8_t skill = constants.commonSkillMap[38];
        std::wstring skillName = skill == kNoSkill ? std::wstring() : Word(VocabularyList::Skill, skill);
        return vl::FormatW(text(7), attribute(4), attribute(5), skillName);
    }
    case 16:
        return vl::FormatW(text(8), attribute(7));
    case 17:
        return vl::FormatW(text(9), Word(VocabularyList::HitPointsWord, 1),
                           Word(VocabularyList::StaminaWord, 1), attribute(3));
    // This code and the next fill their template with another text of the same run: 12 takes 10,
    // and 13 takes 11.
    case 18:
        return vl::FormatW(text(12), LoadResString(kIdPowerAttribute + 10));
    case 19:
        return vl::FormatW(text(13), LoadResString(kIdPowerAttribute + 11));
    default:
        return {};
    }
}
