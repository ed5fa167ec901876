#pragma once
// The rules of the Durereda 8 item editor without a window: the limits of every number the editor
// offers, the requirement, bonus and crafting rows, the uniqueness of the older-game item id, the names
// that must fit their fields, the description, where the item is used, and the record commands (create
// from a copy, recreate from another item, swap). A stored value outside a field's range is shown
// clamped and written back only when the user edits that field, so opening and applying an item never
// changes a byte the user did not touch.

#include "app/DiceValue.h"
#include "app/W8Records.h"
#include "w8/editors/W8RecordEditController.h"

#include <string>
#include <vector>

class CW8LevelStates;
class W8EventLinkIndex;

// The numbers typed in a number dialog.
enum class W8ItemNumber { Weight, Price, MaxPerSlot };
// The numbers stepped by spin buttons.
enum class W8ItemStep { Initiative, ToHit, BonusSwings, ArmorClass, Curio, RegenHp, RegenStamina, RegenMana };
// The index-and-value rows: two attribute and two skill requirements, the two bonuses and the crafting skill.
enum class W8ItemRow { Attribute1, Attribute2, Skill1, Skill2, SkillBonus, AttributeBonus, CraftSkill };
inline constexpr int kW8ItemRowCount = 7;

struct W8Range {
    int low, high;
    int Clamp(int value) const { return value < low ? low : value > high ? high : value; }
};

// The bits of the flag byte the editor shows.
enum W8ItemFlag : int {
    kW8ItemIdentified = 0x01,
    kW8ItemCritical = 0x02,
    kW8ItemTwoHands = 0x04,
    kW8ItemHandSlot = 0x08,
    kW8ItemPersists = 0x10,
    kW8ItemReturns = 0x80,
};

// Weight in tenths of a pound up to 2500, price up to 4000000, up to 250 in one inventory slot.
W8Range GetW8ItemNumberRange(W8ItemNumber number);
// The damage bonus in per cent, of the types whose damage is a bonus.
inline constexpr W8Range kW8DamageBonusPercentRange{0, 1000};
W8Range GetW8ItemStepRange(W8ItemStep step);
// The value range of a row: requirements and the crafting skill 0 to 125, bonuses -125 to 125.
W8Range GetW8ItemRowRange(W8ItemRow row);
// Rows whose selector lists attributes (0 to 6) rather than skills (0 to 40).
bool IsW8ItemAttributeRow(W8ItemRow row);
// A row value as the box shows it: empty for 0, "%+i" for the bonuses, "%i" otherwise.
std::wstring FormatW8ItemRowValue(W8ItemRow row, int value);
// What a typed row value stores: a leading plus sign skipped, the leading integer (0 when there is
// none), clamped into the row's range.
int ParseW8ItemRowValue(W8ItemRow row, const std::wstring& text);
// "To Assay: <skill> Skill c*6\r\nTo Identify: Power p and higher".
std::wstring FormatW8CurioText(int curio, const std::wstring& assaySkill);
int GetW8IdentifyPower(int curio);
// A stored picture name may fill its 24 bytes.
inline constexpr int kW8ItemImageNameLimit = 24;

// One row of the item's usage list: a loot table, a location that holds the item, another item made
// from it, or a trigger or dynamic object of a location whose events name it.
struct W8ItemUsage {
    EntityKind kind;   // kEntityLoot, kEntityLocation, kEntityItem, or the trigger or dynamic object kind
    int index;         // the loot table, level or item; the trigger's or object's index in its level
    int level = -1;    // the level of a trigger or object
    int instances = 0; // a location: how many times the item lies there
    std::wstring text; // a trigger or object: what its row shows
};

class CW8ItemEditController : public CW8RecordEditController {
public:
    explicit CW8ItemEditController(CGameData& data);

    // ----- Numbers -----

    // A typed number as shown (the stored value clamped into its range) and as stored (clamped).
    int GetNumber(W8ItemNumber number) const;
    void SetNumber(W8ItemNumber number, int value);
    // The types whose damage is a bonus, which the editor asks for in per cent (0 to 1000; the record
    // keeps tens of per cent).
    bool HasDamageBonus() const;
    int GetDamageBonusPercent() const;
    void SetDamageBonusPercent(int percent);
    void SetDamage(const DiceValue& damage);
    void SetCharges(const DiceValue& charges);

    // The stepped number as shown (the stored value clamped into its range).
    int GetStep(W8ItemStep step) const;
    // One step up or down from the shown value, within the range; false when it stays.
    bool Step(W8ItemStep step, int delta);

    // ----- Rows -----

    // The selector's index (-1 none) and the value as shown (clamped; the store keeps what it read).
    int GetRowIndex(W8ItemRow row) const;
    int GetRowValue(W8ItemRow row) const;
    void SetRowIndex(W8ItemRow row, int index);
    // Stores a typed value; true when clamping changed it, so the box must be rewritten.
    bool TypeRowValue(W8ItemRow row, const std::wstring& text);
    // A spin step on the shown value; the attribute rows do nothing while no attribute is chosen.
    bool StepRowValue(W8ItemRow row, int delta);

    // ----- Flags and masks -----

    bool HasFlag(W8ItemFlag flag) const;
    void SetFlag(W8ItemFlag flag, bool on);
    bool NeedsIdentify() const { return !HasFlag(kW8ItemIdentified); }
    void SetNeedsIdentify(bool needs) { SetFlag(kW8ItemIdentified, !needs); }

    // ----- Item groups -----

    int GetType() const;
    bool IsArmorType() const;
    bool IsHeldInHands() const;

    // ----- Fields picked from lists -----

    void SetType(int type);
    void SetRange(int range);
    void SetSlays(int monsterType);
    void SetArmorMatter(int matter);
    void SetWeaponMatter(int matter);
    // 255 (the list's "<none>") is stored as the signed byte -1.
    void SetUsageSkill(int skill);
    void SetArmorWeightClass(int weightClass);
    void SetSpellUsageType(int usage);
    void SetChargesType(int type);
    void SetCursed(bool cursed);
    // The gender bits; the byte's other bits stay.
    void SetGender(bool male, bool female);
    void SetRaceMask(std::int64_t mask);
    void SetProfessionMask(std::int64_t mask);
    // No spell is 0; the power is kept within 0 to 255.
    void SetSpell(int spell, int power);
    void SetAppearance(int appearance);
    // -1 for none, up to 127.
    void SetMissile(int missile);
    void SetCraftItem(int slot, int item);

    // ----- Names and links -----

    std::wstring GetName() const;
    void SetName(const std::wstring& name);
    // The other item holding an older-game id above 0, or -1 when the id is free (-1 and 0 never clash).
    int FindSourceItemIdHolder(int id) const;
    // False (nothing changes) when another item holds the id; holder receives it.
    bool SetSourceItemId(int id, int& holder);
    // False (nothing changes) for a name longer than the field holds.
    bool SetImageName(const std::string& name) { return SetNarrow(W8ItemLayout::kImageName, name); }
    bool SetModelName(const std::string& name) { return SetNarrow(W8ItemLayout::kModelName, name); }
    bool SetUsageSound(const std::string& name) { return SetNarrow(W8ItemLayout::kUsageSound, name); }
    // The appearance can be picked only inside its table.
    bool CanPickAppearance() const;

    // ----- Description -----

    std::wstring GetStoredDescription(int item) const;
    // The text the description box shows; a change is kept until Apply.
    const std::wstring& GetDescription() const { return m_description; }
    void SetDescription(const std::wstring& text);

    // ----- Usage -----

    // The loot tables whose slots hold the shown item, the locations whose state files place it (with
    // levels), the other items made from it, then the triggers and objects whose events name it (with
    // links).
    std::vector<W8ItemUsage> FindUsage(CW8LevelStates* levels = nullptr,
                                       const W8EventLinkIndex* links = nullptr) const;

    // ----- Record commands -----

    // Apply also stores a changed description.
    bool Apply() override;
    // The description list gets an entry for the new item (padded with empty texts) once the copy exists.
    int CreateFrom(int source) override;
    bool RecreateFrom(int source) override;
    // Swaps the stored items (the working copy is dropped) and shows other; false when nothing changed.
    bool Swap(int other);
    void Load(int item) override;

protected:
    void ResetCopiedLinks(RecordView item) override;

private:
    std::wstring m_description;
    bool m_descriptionChanged = false;
};
