/*
 * Reads and classifies item records for W6, W7 and W8 behind one set of functions, so callers need
 * not know which layout a record has. Most field getters go through ItemField, which picks the W8
 * or the W6/W7 field by the game passed in; that game must match the record, because nothing in
 * the bytes is checked against it. The setters work only on W6/W7 records and return false for W8.
 * Icons and some weapon skills also need lookups lent through ConnectedServices, and the item type
 * tests take plain type numbers, whose meaning differs between the games.
 */
#include "browsers/ItemAccessors.h"

#include "app/GameDataServices.h"
#include "app/ValueHelpers.h"
#include "app/W7Records.h"
#include "app/W8Records.h"

#include <algorithm>
#include <cwctype>
#include <utility>

namespace {

// Model file names, indexed by the W8 item appearance. Position is the key: inserting or removing
// an entry shifts the model of every later appearance and breaks the pairing with kModelNames.
// Appearance 11, for example, is LongBow here and Bow in the other table. An array with fewer
// entries than kW8ModelCount would end in null pointers.
constexpr const wchar_t* kModelFiles[kW8ModelCount] = {
    L"Dagger",
    L"LongSword",
    L"Bipennis",
    L"BattleAxe",
    L"Flail",
    L"Mace",
    L"Hammer",
    L"ShortStaff",
    L"Halberd",
    L"Spear",
    L"BoStaff",
    L"LongBow",
    L"Crossbow",
    L"Sling",
    L"GreatSword",
    L"Rapier",
    L"Katana",
    L"LongStaff",
    L"Wand",
    L"MagicStave",
    L"QuestionMark",
    L"Shuriken",
    L"Arrow",
    L"SlingShot",
    L"KiteShield",
    L"Basnet",
    L"PlateTorso",
    L"PlateLegs",
    L"GauntletSteel",
    L"Sollerets",
    L"Amulet",
    L"Ring",
    L"BluePotion",
    L"Scroll",
    L"PowderPouch",
    L"Key",
    L"Locket",
    L"GreatBow",
    L"RoundShield",
    L"WizardCone",
    L"LeatherHelm",
    L"Cuirass",
    L"LeatherHauberk",
    L"Greaves",
    L"LeatherPants",
    L"Gloves",
    L"Sandals",
    L"Buskins",
    L"Boots",
    L"Book",
    L"Ankh",
    L"Ninjato",
    L"WarHammer",
    L"Flamberge",
    L"Bullwhip",
    L"Sai",
    L"Nunchuka",
    L"Glaive",
    L"BlackSword",
    L"FireSword",
    L"RobeUpper",
    L"RobeLower",
    L"HalterTop",
    L"Skirt",
    L"SkullCap",
    L"FeatheredCap",
    L"Mitre",
    L"QuestionMark",
    L"Kabuto",
    L"Do-MaruUpper",
    L"Tosei-GusokuLower",
    L"Burgonet",
    L"FurLegs",
    L"Cloak",
    L"QuestionMark",
    L"QuestionMark",
    L"Garland",
    L"CatONineTails",
    L"SilverCross",
    L"QuestionMark",
    L"QuestionMark",
    L"Bracelet",
    L"Necklace",
    L"Quarrel",
    L"QuestionMark",
    L"Coif",
    L"Hauberk",
    L"ChainLower",
    L"MailMittens",
    L"ChainHosen",
    L"Lance",
    L"Armet",
    L"NinjaCowl",
    L"NinjaGarbUpper",
    L"NinjaGarbLower",
    L"TabiBoots",
    L"Heaume",
    L"BoxHelm",
    L"DiamondRing",
    L"Bag",
    L"RedPotion",
    L"GreenPotion",
    L"PurplePotion",
    L"YellowPotion",
    L"QuestionMark",
    L"T'RangStaff",
    L"GauntletBronze",
    L"QuestionMark",
    L"LightSword",
    L"QuestionMark",
    L"QuestionMark",
    L"QuestionMark",
    L"Dart",
    L"PowderShot",
    L"Musket",
    L"QuestionMark",
    L"Stone",
    L"Stick",
    L"ShortSword",
    L"QuestionMark",
    L"Bagpipes",
    L"Lyre",
    L"Lute",
    L"Horn",
    L"QuestionMark",
    L"Bracelet2",
    L"Shuriken2",
    L"QuestionMark",
    L"Wand2",
    L"YellowPotion2",
    L"MediumShield",
    L"Omnigun_1",
    L"QuestionMark",
    L"QuestionMark",
    L"QuestionMark",
    L"QuestionMark",
    L"Saxaphone",
    L"Violin",
    L"Drum",
    L"Bullroar",
    L"QuestionMark",
    L"emptybottle",
    L"Stix",
    L"rocket",
    L"rocketlauncher",
};

// Display names for the same appearances, in the same order as kModelFiles. The two cannot be
// derived from each other: appearance 20 has the file QuestionMark but the name Spellbook, and 23
// has SlingShot but Bullets.
constexpr const wchar_t* kModelNames[kW8ModelCount] = {
    L"Dagger",
    L"Long Sword",
    L"Bipennis",
    L"Battle Axe",
    L"Flail",
    L"Mace",
    L"Hammer",
    L"Staff",
    L"Halberd",
    L"Spear",
    L"Bo Stick",
    L"Bow",
    L"Crossbow",
    L"Sling",
    L"Great Sword",
    L"Rapier",
    L"Katana",
    L"Long Staff",
    L"Wand",
    L"Magic Stave",
    L"Spellbook",
    L"Shuriken",
    L"Arrows",
    L"Bullets",
    L"Kite Shield",
    L"Basnet",
    L"Plate Torso",
    L"Plate Leggings",
    L"Gauntlets",
    L"Sollerets",
    L"Amulet",
    L"Ring",
    L"Blue Potion",
    L"Scroll",
    L"Powder",
    L"Key",
    L"Locket",
    L"Great Bow",
    L"Round Shield",
    L"Wizard Cone",
    L"Leather Helm",
    L"Cuirass",
    L"Leather Top",
    L"Greaves",
    L"Leather Leggings",
    L"Gloves",
    L"Sandals",
    L"Buskins",
    L"Boots",
    L"Book",
    L"Ankh",
    L"Ninjato",
    L"War Hammer",
    L"Flamberge",
    L"Bullwhip",
    L"Sai",
    L"Nunchuka",
    L"Glaive",
    L"Black Sword",
    L"Fire Sword",
    L"Upper Robes",
    L"Lower Robes",
    L"Halter",
    L"Skirt",
    L"Skullcap",
    L"Feathered Cap",
    L"Mitre",
    L"Breast Plate",
    L"Kabuto",
    L"Upper Toseido",
    L"Lower Toseido",
    L"Burgonet",
    L"Fur Leggings",
    L"Cloak",
    L"Mantis Gloves",
    L"Mantis Boots",
    L"Garland",
    L"Cat 'O Nine Tails",
    L"Silver Cross",
    L"Ruby Talisman",
    L"Purple Amulet",
    L"Bracelet",
    L"Necklace",
    L"Quarrels",
    L"Jade Figure",
    L"Chain Coif",
    L"Upper Chain",
    L"Lower Chain",
    L"Mail Mittens",
    L"Chain Hosen",
    L"Lance",
    L"Armet",
    L"Ninja Cowl",
    L"Upper Ninja Garb",
    L"Lower Ninja Garb",
    L"Tabi Boots",
    L"Heaume",
    L"Box Helm",
    L"Diamond Ring",
    L"Bag",
    L"Red Potion",
    L"Green Potion",
    L"Purple Potion",
    L"Yellow Potion",
    L"Power Glove",
    L"T'Rang Staff",
    L"Bronze Gauntlets",
    L"Comm Link",
    L"Light Sword",
    L"Magic Bag",
    L"Phaser",
    L"ID Card",
    L"Darts",
    L"Powder Shot",
    L"Musket",
    L"Coin",
    L"Stone",
    L"Stick",
    L"Short Sword",
    L"questionmark",
    L"Bagpipes",
    L"Lyre",
    L"Lute",
    L"Horn",
    L"Map",
    L"Bracelet",
    L"Shuriken",
    L"questionmark",
    L"Wand",
    L"Yellow Potion",
    L"Medium Shield",
    L"questionmark",
    L"questionmark",
    L"questionmark",
    L"questionmark",
    L"questionmark",
    L"Saxophone",
    L"Violin",
    L"Drum",
    L"Bullroarer",
    L"bomb",
    L"emptybottle",
    L"stix",
    L"rocket",
    L"rocketlauncher",
};

// Anything that is not W6 gets the W7 layout, W8 included, so callers have to handle W8 before
// they come here.
W7Layout LayoutOf(GameKind game) {
    return game == GameKind::W6 ? W7Layout::W6 : W7Layout::W7;
}

// The view is bounded by the item size of the layout, which is looked up with the layout's enum
// value as the index. Callers test for a null item first.
W7RecordRef W7View(GameKind game, const std::uint8_t* item) {
    W7Layout layout = LayoutOf(game);
    return W7RecordRef(item, std::size_t(W7Item::kSize[int(layout)]), layout);
}
W7RecordRef W7Edit(GameKind game, std::uint8_t* item) {
    W7Layout layout = LayoutOf(game);
    return W7RecordRef(item, std::size_t(W7Item::kSize[int(layout)]), layout);
}
// A null item gets length 0 instead of the full record size.
RecordView W8View(const std::uint8_t* item) {
    return RecordView(item, item ? W8ItemLayout::kSize : 0);
}

// One field read from whichever layout the game has; 0 for a null item.
int ItemField(GameKind game, const std::uint8_t* item, const RecordField& w8, const W7Field& w7) {
    if (!item)
        return 0;
    if (game == GameKind::W8)
        return int(W8View(item).GetInt(w8));
    return W7View(game, item).Get(w7);
}

// Turns the game's skill for a common identifier into an int, with -1 for no skill. The identifier
// is used as an index without a range check, so it must be one that commonSkillMap holds.
int CommonSkill(GameKind game, int identifier) {
    std::uint8_t skill = GameConstantsFor(game).commonSkillMap[std::size_t(identifier)];
    return skill == kNoSkill ? -1 : int(skill);
}

bool InList(int value, std::initializer_list<int> list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

int GetItemType(GameKind game, const std::uint8_t* item) {
    // Null gives 255 and not the 0 of ItemField, because 0 is a real type and would pass as a
    // weapon. 255 fails all the type tests below.
    if (!item)
        return 255;
    return ItemField(game, item, W8ItemLayout::kType, W7Item::kType);
}

int GetItemFlags(GameKind game, const std::uint8_t* item) {
    return ItemField(game, item, W8ItemLayout::kFlags, W7Item::kFlags);
}

// For W8 the picture is found through the model file name, for W6/W7 it is read from the record.
// The answer for a missing picture therefore differs: -1 without the W8 lookup, but 0 for a null
// W6/W7 item.
int GetItemIconIndex(GameKind game, const std::uint8_t* item) {
    if (game == GameKind::W8) {
        const auto& pictures = ConnectedServices().w8ItemPicture;
        if (!pictures)
            return -1;
        // A null item still gets a name here, questionmark, and so goes through the same lookup.
        // The name is put in lower case before it is used as the key.
        std::wstring name = GetW8ItemModelFile(item);
        for (wchar_t& c : name)
            c = wchar_t(std::towlower(c));
        return pictures(name);
    }
    if (!item)
        return 0;
    int stored = W7View(game, item).Get(W7Item::kPicture);
    // W6 records store the index less one: a stored 0 is icon 1. SetItemIconIndex makes the
    // reverse step.
    return game == GameKind::W6 ? stored + 1 : stored;
}

bool SetItemIconIndex(GameKind game, std::uint8_t* item, int index) {
    if (game == GameKind::W8 || !item)
        return false;
    // W6 accepts icon indexes 1 to 256 and W7 0 to 255; W6 index 0 would become -1 and is refused.
    int stored = game == GameKind::W6 ? index - 1 : index;
    if (stored < 0 || stored > 255)
        return false; // no byte holds it: refused rather than stored as another picture
    return W7Edit(game, item).Set(W7Item::kPicture, stored);
}

// Folds two fields into one signed number: regeneration as a positive value, drain as a negative
// one. A drain of 3 with no regeneration reads as -3. If both are set, regeneration wins and the
// drain is not seen.
int GetItemRegeneration(GameKind game, const std::uint8_t* item) {
    if (game == GameKind::W8 || !item)
        return 0;
    W7RecordRef ref = W7View(game, item);
    int positive = ref.Get(W7Item::kRegeneration);
    return positive != 0 ? positive : -ref.Get(W7Item::kDrain);
}

// Splits the signed value back into the two fields and zeroes the one not used, so that
// GetItemRegeneration reads back what was set. Values beyond the limit are cut, not refused: -20
// for W7 stores regeneration 0 and drain 15 and reads back as -15.
bool SetItemRegeneration(GameKind game, std::uint8_t* item, int value) {
    if (game == GameKind::W8 || !item)
        return false;
    W7RecordRef ref = W7Edit(game, item);
    int limit = game == GameKind::W6 ? 255 : 15;
    int magnitude = std::min(value < 0 ? -value : value, limit);
    bool ok = ref.Set(W7Item::kRegeneration, value < 0 ? 0 : magnitude);
    // Set stands before ok so that the drain is written even if the first write failed; swapping
    // the operands would skip it.
    return ref.Set(W7Item::kDrain, value < 0 ? magnitude : 0) && ok;
}

// Returns the bits as the record's layout has them. No translation between the games takes place,
// here or in the other mask getters.
int GetItemRaceMask(GameKind game, const std::uint8_t* item) {
    return ItemField(game, item, W8ItemLayout::kRaceMask, W7Item::kRaceMask);
}
int GetItemProfessionMask(GameKind game, const std::uint8_t* item) {
    return ItemField(game, item, W8ItemLayout::kProfessionMask, W7Item::kProfessionMask);
}
int GetItemGenderBits(GameKind game, const std::uint8_t* item) {
    return ItemField(game, item, W8ItemLayout::kGenderMask, W7Item::kGender);
}
int GetItemRange(GameKind game, const std::uint8_t* item) {
    return ItemField(game, item, W8ItemLayout::kRange, W7Item::kRange);
}
int GetItemAttackModes(GameKind game, const std::uint8_t* item) {
    return ItemField(game, item, W8ItemLayout::kAttackModes, W7Item::kAttackModes);
}
int GetItemSpell(GameKind game, const std::uint8_t* item) {
    return ItemField(game, item, W8ItemLayout::kSpell, W7Item::kSpell);
}
int GetItemSpellPower(GameKind game, const std::uint8_t* item) {
    return ItemField(game, item, W8ItemLayout::kSpellPower, W7Item::kSpellPower);
}

// W8 records carry the skill themselves. For W6/W7 it is worked out from item type and attack
// modes, and for types 0 to 3 also from the item's picture. -1 means no skill.
int GetItemWeaponSkill(GameKind game, const std::uint8_t* item) {
    if (!item)
        return -1;
    if (game == GameKind::W8)
        return int(W8View(item).GetInt(W8ItemLayout::kUsageSkill));
    int type = GetItemType(game, item);
    int modes = GetItemAttackModes(game, item);
    if (type >= 0 && type <= 3) {
        // Asks for mode 16 alone. With further modes set, such as 16 + 1 = 17, the picture
        // decides.
        if (modes == 16)
            return CommonSkill(game, 5);
        // Without the lent lookup the skill stays unknown and -1 is returned.
        const auto& skills = ConnectedServices().pictureWeaponSkill;
        return skills ? skills(game, GetItemIconIndex(game, item)) : -1;
    }
    if (type == 11)
        return CommonSkill(game, 8);
    // Unlike the test for types 0 to 3, this one needs only the bit: modes of 17 give the skill
    // here.
    if (type == 12 || type == 16)
        return (modes & 16) ? CommonSkill(game, 5) : -1;
    if (type == 13)
        return CommonSkill(game, 32);
    return -1;
}

// -1 for a null item lies outside the model tables, so the range checks below treat it as no
// model.
int GetW8ItemAppearance(const std::uint8_t* item) {
    return item ? int(W8View(item).GetInt(W8ItemLayout::kAppearance)) : -1;
}

// A file name stored in the item takes precedence over the table. An appearance outside 0 to
// kW8ModelCount - 1 gives an empty string, whereas a null item gives the question mark model.
std::wstring GetW8ItemModelFile(const std::uint8_t* item) {
    if (!item)
        return L"questionmark";
    std::string own = W8View(item).GetNarrow(W8ItemLayout::kImageName);
    // Widens byte by byte, with no code page involved.
    if (!own.empty())
        return std::wstring(own.begin(), own.end());
    int appearance = GetW8ItemAppearance(item);
    return appearance >= 0 && appearance < kW8ModelCount ? kModelFiles[appearance] : L"";
}

// Works like GetW8ItemModelFile with the name field and table, except that a null item gives an
// empty string.
std::wstring GetW8ItemModelName(const std::uint8_t* item) {
    if (!item)
        return {};
    std::string own = W8View(item).GetNarrow(W8ItemLayout::kModelName);
    if (!own.empty())
        return std::wstring(own.begin(), own.end());
    int appearance = GetW8ItemAppearance(item);
    return appearance >= 0 && appearance < kW8ModelCount ? kModelNames[appearance] : L"";
}

// The table is static with kW8ModelCount entries, valid for the whole run and not to be freed. The
// same goes for the name table below.
const wchar_t* const* GetW8ModelFileTable() {
    return kModelFiles;
}
const wchar_t* const* GetW8ModelNameTable() {
    return kModelNames;
}

bool IsW8ItemCreatable(const std::uint8_t* item) {
    if (!item)
        return false;
    RecordView view = W8View(item);
    // Both ingredients must be present. A negative value means none, while 0 counts as an item.
    return view.GetInt(W8ItemLayout::kCraftItems, 0) >= 0 && view.GetInt(W8ItemLayout::kCraftItems, 1) >= 0;
}

// The type numbers beyond 3 mean different things per game, which is why the lists differ: type 4
// passes for W8 only, and 12 and 16 for W6/W7 only.
bool IsItemWeaponType(GameKind game, int type) {
    if (game == GameKind::W8)
        return (type >= 0 && type <= 4) || InList(type, {17, 18, 20});
    return (type >= 0 && type <= 3) || InList(type, {12, 16});
}

// Wider than the weapon test in some places and narrower in others: W8 adds 15 but drops 20, and
// W6/W7 adds 4 and 11. Neither test can stand in for the other.
bool IsItemWieldType(GameKind game, int type) {
    if (game == GameKind::W8)
        return (type >= 0 && type <= 4) || InList(type, {15, 17, 18});
    return (type >= 0 && type <= 4) || InList(type, {11, 12, 16});
}

bool IsItemStackType(GameKind game, int type) {
    if (game == GameKind::W8)
        return InList(type, {2, 4}) || (type >= 15 && type <= 18) || (type >= 20 && type <= 23);
    return IsW7ItemStackType(type);
}

// The ranges are shifted by one: type 5 is armor only in W8, type 11 only in W6/W7.
bool IsItemArmorType(GameKind game, int type) {
    if (game == GameKind::W8)
        return type >= 5 && type <= 10;
    return type >= 6 && type <= 11;
}

bool IsW7ItemStackType(int type) {
    return InList(type, {2, 4, 12, 15, 16});
}

// Applies the W6/W7 list whatever the game is. A W8 item of type 17 gives false here, although
// IsItemStackType accepts that type for W8.
bool ItemIsW7StackType(GameKind game, const std::uint8_t* item) {
    return item && IsW7ItemStackType(GetItemType(game, item));
}

// Takes a W8 appearance, the index of the model tables, and not an item type: 11 is LongBow and 37
// is GreatBow.
bool IsItemDamageBonusType(int appearance) {
    return InList(appearance, {11, 12, 13, 37, 131});
}

bool ItemHasSpell(GameKind game, const std::uint8_t* item) {
    if (!item)
        return false;
    if (game == GameKind::W8)
        return GetItemSpell(game, item) != 0;
    // In W6/W7, spell number 0 can still be a spell, so a nonzero power is enough; for W8 the
    // spell number alone decides.
    return GetItemSpell(game, item) != 0 || GetItemSpellPower(game, item) != 0;
}

// Gathers item types into seven groups, 0 to 6, where -1 is the only type in group 0. Types not
// listed land in group 6, including the 255 that GetItemType returns for a null item.
int GetItemSlotGroup(int type) {
    switch (type) {
    case -1:
        return 0;
    case 0:
    case 1:
        return 1;
    case 2:
    case 12:
    case 16:
        return 2;
    case 3:
        return 3;
    case 4:
        return 4;
    case 11:
        return 5;
    default:
        return 6;
    }
}

// Limits to the range -125 to 125 first, then turns negatives into 0 if they are not allowed: -130
// becomes -125 or 0, and 130 becomes 125.
int ClampSignedByteValue(int value, bool allowNegative) {
    value = std::clamp(value, -125, 125);
    return !allowNegative && value < 0 ? 0 : value;
}

// Only formats. The value is not limited here, so call ClampSignedByteValue first where the range
// matters.
std::wstring FormatSignedByteValue(int value, bool allowNegative) {
    return FormatSignedValue(value, allowNegative ? kValueSigned : 0u);
}
