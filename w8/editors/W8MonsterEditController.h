#pragma once
// The rules of the Durereda 8 monster editor without a window: the range and the text of every number
// the user types, the check boxes, the NPC the monster may be and the loot that follows from it, the
// companions, the uninterpreted parameters, the model choice of the monster's model script, and the
// record commands. A stored value outside a field's range is shown clamped and written back only when
// the user edits that field, so opening and applying a monster never changes a byte nobody touched.

#include "app/EntityKinds.h"
#include "app/W8Records.h"
#include "w8/editors/W8RecordEditController.h"

#include <string>
#include <vector>

class W8AnimationDescriptor;

// The numbers typed into the editor's boxes; `element` picks the level, attribute, companion, body part
// or attack.
enum class W8MonsterNumber {
    Level,
    Attribute,
    Initiative,
    FleeChance,
    HpRegen,
    StaminaRegen,
    Camouflage,
    AttacksPerRound,
    SwingsPerAttack,
    CompanionChance,
    EvasionAC,
    DamageResistance,
    EnemyBodyPart,
    MissChance,
    CastChance,
    CastingPower,
    SpecialAttackChance,
    SpecialAttackCooldown,
};

struct W8MonsterRange {
    int low, high;
    bool isUnsigned; // a negative typed value counts as very large
};
W8MonsterRange GetW8MonsterRange(W8MonsterNumber number);
// How many elements a number has (levels 4, attributes 5, companions 2, body parts 5, attacks 3, else 1).
int GetW8MonsterElementCount(W8MonsterNumber number);
// The field a number is stored in, with the element's offset folded in (one element).
RecordField GetW8MonsterNumberField(W8MonsterNumber number, int element);
// What a typed text reads as: the leading integer ("" reads 0, a trailing "%" is ignored).
long long ParseW8MonsterTypedNumber(const std::wstring& text);

// The check boxes that store 1 or 0.
enum class W8MonsterCheck {
    SignificantKill,
    Unborn,
    CannotBeFoughtWith,
    CanOpenDoors,
    PreferRangedActions,
    AttackMultipleTargets,
    InstantDeathImmunity,
};
const RecordField& GetW8MonsterCheckField(W8MonsterCheck check);

// One of the 24 uninterpreted parameters: its row label and field; the first four are int16.
struct W8MonsterUnknown {
    std::wstring label;
    RecordField field;
    bool isShort;
};
const std::vector<W8MonsterUnknown>& GetW8MonsterUnknowns();

// One row of the loot list: an item, a loot table, or nothing ("<none>").
struct W8MonsterLootRow {
    EntityKind kind = kEntityNone; // kEntityItem, kEntityLoot or kEntityNone
    int id = -1;
    std::wstring chance; // "%i%%"; empty for an invalid entry and for the NPC row
    std::wstring amount; // the short dice text
    int entry = -1;      // the loot entry 0..7, or -1 for the NPC's loot row
};

// The models a monster model script names, each once, in the order of its animation names, and the one
// shown first: the model of "WALK", else the first.
struct W8MonsterModelChoice {
    std::vector<std::string> models;
    int selected = -1;
};
W8MonsterModelChoice GetW8MonsterModelChoice(const W8AnimationDescriptor& descriptor);

inline constexpr int kW8MonsterNameLength = 23;
inline constexpr int kW8MonsterExperienceLimit = 20000000;
inline constexpr int kW8MonsterNoNpc = 250;

class CW8MonsterEditController : public CW8RecordEditController {
public:
    explicit CW8MonsterEditController(CGameData& data);

    // ----- Typed numbers -----

    // The stored value clamped into its range (the record keeps what it read).
    int GetNumber(W8MonsterNumber number, int element = 0) const;
    // The text the number's box shows: percentages as "%i%%", and empty where the editor hides the value
    // (a companion or cast chance of 0, the miss chance of an unused attack, the special attack values of
    // a monster without a special attack).
    std::wstring GetNumberText(W8MonsterNumber number, int element = 0) const;
    // Stores a typed text, clamped into the range; true when the box must be rewritten with
    // GetNumberText (the value lay outside the range, or the box always shows its own form).
    bool SetNumber(W8MonsterNumber number, const std::wstring& typed, int element = 0);
    // -1: below zero (drawn green), 1: above (red), 0: the normal colour.
    int GetEvasionSign() const;
    // The sum of the five chances to attack the enemy's body parts; Apply needs 0 or 100.
    int GetEnemyBodyPartSum() const;

    // The combat move range as shown ("%.6f") and typed (the decimal value, not clamped).
    std::wstring GetMoveRangeText() const;
    void TypeMoveRange(const std::wstring& text);

    // The experience as the editor shows it (blanks between groups of three digits).
    std::wstring GetExperienceText() const;
    void SetExperience(int experience);
    void SetHostilityRadius(int radius);

    // ----- Check boxes -----

    bool IsChecked(W8MonsterCheck check) const { return Get(GetW8MonsterCheckField(check)) != 0; }
    void SetChecked(W8MonsterCheck check, bool on);
    bool IsAttackUsed(int attack) const;
    void SetAttackUsed(int attack, bool used);

    // ----- Names and texts of the record -----

    // Name 0..3 as shown; a rename of more than 23 characters is cut.
    std::wstring GetName(int name) const;
    void SetName(int name, const std::wstring& text);
    // The model script in lower case; false (nothing changes) for a name longer than its field holds.
    std::wstring GetModelScript() const;
    bool SetModelScript(const std::wstring& name);
    // Parses the stored model script; false when it cannot be read (the descriptor is then empty).
    bool LoadModelScript(W8AnimationDescriptor& descriptor) const;
    // The next monster, from start by step, one of whose four names holds the mask (any case); -1 past
    // the ends.
    int Find(const std::wstring& mask, int start, int step) const;

    // ----- Companions -----

    // The companion's chance as "%i%%" (empty for 0) and its name: nothing while the chance is 0,
    // "<none>" for a negative monster, the other monster's second name "%s {id %i}" when it exists.
    std::wstring GetCompanionChanceText(int companion) const;
    std::wstring GetCompanionName(int companion) const;
    int GetCompanion(int companion) const;
    void SetCompanion(int companion, int monster);

    // ----- The NPC -----

    bool IsNpc() const { return (Get(W8MonsterLayout::kNpcFlags) & 1) != 0; }
    // Ticking turns the "no NPC" value 250 into NPC 0; unticking keeps the NPC.
    void SetNpc(bool npc);
    int GetNpc() const { return int(Get(W8MonsterLayout::kNpc)); }
    // False (nothing changes) for an NPC above 255.
    bool SetNpcIndex(int npc);

    // ----- Loot -----

    // The NPC's loot table in one row (none when the NPC does not exist) for an NPC monster, else the
    // eight loot entries.
    std::vector<W8MonsterLootRow> GetLootRows() const;
    static bool IsLootEntryValid(const std::uint8_t* entry);
    std::vector<std::uint8_t> GetLootEntry(int entry) const;
    void SetLootEntry(int entry, const std::vector<std::uint8_t>& bytes);

    // ----- Uninterpreted parameters -----

    int GetUnknown(int row) const;
    void SetUnknown(int row, int value);

    // ----- Record commands -----

    // Refused (false, the editor stays modified) while the enemy body-part chances sum to neither 0 nor
    // 100; GetBadTargetSum then holds the sum.
    bool Apply() override;
    int GetBadTargetSum() const { return m_badTargetSum; }

protected:
    void ResetCopiedLinks(RecordView monster) override;

private:
    int m_badTargetSum = 0;
};

// The loot entry dialog's rules on a copy of one 10-byte entry: an item or a loot table, its parameter
// and chance stepped within their ranges, the amount, what the entry generates, OK and Clear.
class CW8MonsterLootEntryEdit {
public:
    explicit CW8MonsterLootEntryEdit(std::vector<std::uint8_t> entry);

    const std::vector<std::uint8_t>& GetBytes() const { return m_entry; }
    bool IsLoot() const { return Get(W8MonsterLootLayout::kKind) != 0; }
    // The kind follows the radio buttons; the id stays and is read as the other kind.
    void SetLoot(bool loot);
    int GetId() const { return int(Get(W8MonsterLootLayout::kId)); }
    void SetId(int id);
    int GetParameter() const { return int(Get(W8MonsterLootLayout::kParameter)); }
    int GetChance() const { return int(Get(W8MonsterLootLayout::kChance)); }
    // One spin step: the parameter stays within 0..10, the chance within 0..100.
    void StepParameter(int delta);
    void StepChance(int delta);
    std::wstring GetChanceText() const;
    DiceValue GetAmount() const;
    void SetAmount(const DiceValue& amount);
    // The long dice text of the amount; empty when count, sides and bonus are all 0.
    std::wstring GetAmountText() const;
    // What the entry generates, as the information box says it.
    std::wstring GetGeneratedText() const;
    // OK: an item entry's parameter becomes its item's type + 1 (itemType 255 for no such item gives 0),
    // and an amount whose highest result is 0 becomes 1d1+0. The chance stays, 0 included.
    void Accept(int itemType);
    // All ten bytes become 0.
    void Clear();

private:
    std::int64_t Get(const RecordField& field) const;
    void Set(const RecordField& field, std::int64_t value);
    std::vector<std::uint8_t> m_entry;
};
