#pragma once
// The rules of the W6/W7 item editor without a window: one item record at a time on a working copy, the
// limits of its numbers, its flag bits, which controls make sense for it, and the record commands (apply,
// discard, create from a copy, recreate from another item, swap two items with their scenario references).
// The item editor's dialog shows what this holds and passes the user's edits to it; tests drive it
// directly on a store.

#include "app/DiceValue.h"
#include "app/GameConstants.h"
#include "app/W7Records.h"
#include "ui/RecordEditController.h"
#include "w7/editors/ItemSwap.h"

#include <cstdint>
#include <string>
#include <vector>

class CGameData;

// The numbers typed in a number dialog, each from 0 to its limit.
enum class ItemNumber { Price, Weight, ReloadCount };
// The numbers stepped by a spin button.
enum class ItemStep { Regeneration, ArmorClass, ToHit, Initiative, Curio };
// The bits of the item's flag byte the editor shows.
enum ItemFlag : int {
    kItemFlagIdentified = 0x01,
    kItemFlagCritical = 0x02,
    kItemFlagTwoHands = 0x04,
    kItemFlagHandLetters = 0x08,
    kItemFlagReloadable = 0x20,
    kItemFlagCannotBeStolen = 0x40,
};

struct ItemLimit {
    int low, high;
};
// What the editor lets the user store: the typed numbers from 0, the stepped ones as stored (the armor
// class counts the other way round from how it is shown).
ItemLimit GetItemNumberLimit(ItemNumber number);
ItemLimit GetItemStepLimit(ItemStep step);

// What a swap found before anything moves.
struct ItemSwapCheck {
    enum class Verdict {
        Refused,    // item 0, the item itself or no such item: nothing to ask
        DoesNotFit, // a reference cannot hold the other item (the larger number is `unfitItem`)
        Possible,
    };
    Verdict verdict = Verdict::Refused;
    int unfitItem = 0;
    // W7: the game programs use either item, by themselves or as a starting item.
    bool usedByGamePrograms = false;
    // Loot ranges and NPC theft events name the items but are left as they are.
    bool leavesLoot = false;
};

class CItemEditController : public CRecordEditController {
public:
    // The store must hold a W6/W7 game; otherwise the controller edits nothing (IsUsable false).
    explicit CItemEditController(CGameData& data);

    GameKind Game() const { return m_game; }
    bool IsW6() const { return m_game == GameKind::W6; }
    CGameData& Data() const { return m_data; }

    // ----- The record -----

    // The items the names know of.
    int GetCount() const override { return int(m_names.size()); }
    // Shows the stored item, unmodified (an index outside the items keeps the bytes of the working copy,
    // and Apply then stores nothing).
    void Load(int item) override;
    bool Apply() override;
    W7RecordRef View() const;
    int Get(const W7Field& field) const { return View().Get(field); }

    // ----- Names -----

    // The display names of the items, as stored.
    std::wstring StoredNameOf(int item) const override;
    // The shown name of the working copy.
    std::wstring GetName() const;
    int GetNameLength() const { return IsW6() ? 15 : 21; }
    // Other editors may have changed, added or swapped items: the names take what is stored (the shown
    // item's only when unmodified) and an unmodified working copy that differs from the store is loaded
    // again; true when it was.
    // Names change by Apply, a swap, a new item or a catch-up.
    bool CatchUpWithStore();

    // ----- Fields -----

    void SetName(const std::string& name);
    std::string GetStoredName() const;
    void SetType(int type);
    void SetInventoryAction(int action);
    void SetSlays(int monsterType);
    void SetRange(int range);
    void SetSpecialUsage(int usage);
    // W6's raw byte at the place of W7's curio: keeps the low eight bits of what is typed.
    void SetBt3E(int typed);
    void SetCursed(bool cursed);
    void SetGender(bool male, bool female);
    void SetRaceMask(int mask);
    void SetProfessionMask(int mask);
    bool HasFlag(ItemFlag flag) const;
    void SetFlag(ItemFlag flag, bool on);
    // The unidentified flag is shown the other way round, as "needs identifying".
    bool NeedsIdentify() const { return !HasFlag(kItemFlagIdentified); }
    void SetNeedsIdentify(bool needs) { SetFlag(kItemFlagIdentified, !needs); }
    bool IsTwoHanded() const { return HasFlag(kItemFlagTwoHands); }
    void SetTwoHanded(bool two) { SetFlag(kItemFlagTwoHands, two); }
    bool HasHandLetters() const { return HasFlag(kItemFlagHandLetters); }
    void SetHandLetters(bool letters) { SetFlag(kItemFlagHandLetters, letters); }

    // A stepped number as stored (the regeneration signed, a drain negative).
    int GetStep(ItemStep step) const;
    // One step up (+1) or down (-1) within the step's limit; false when it stays.
    bool Step(ItemStep step, int delta);
    // A typed number, clamped into its limit for showing and storing.
    int GetNumber(ItemNumber number) const;
    void SetNumber(ItemNumber number, int value);
    DiceValue GetDice(const W7Field& dice) const { return View().GetDice(dice); }
    void SetDice(const W7Field& dice, const DiceValue& value);
    void SetSpell(int spell, int power);
    // The special power as its dialog reads it (W7 character codes mapped to skill codes).
    int GetSpecialPower() const;
    void SetSpecialPower(int code);
    int GetPicture() const;
    void SetPicture(int picture);
    void SetTextCode(std::uint16_t code);
    // The attack effect bytes and their strength byte, for the effects dialog; null when absent.
    std::uint8_t* AttackEffectBytes();
    std::uint8_t* EffectStrengthByte();

    // ----- Which controls apply -----

    // W7 weapons of type 3 carry a reload count and the reloadable flag.
    bool IsReloadableType() const;
    // Types 4 to 10 train no weapon skill.
    bool TrainsWeaponSkill() const;
    // One or two hands apply to the types that are wielded.
    bool IsWieldable() const;
    // Special usage 2: the item shows a text.
    bool IsReadable() const;
    // A readable W6 item keeps its text code where the price would be.
    bool HasPrice() const { return !(IsW6() && IsReadable()); }

    // ----- The weapon skill of the item's picture -----

    // The skills a picture can train: the weaponry skills, and in W7 one more.
    std::vector<int> GetWeaponSkillChoices() const;
    // The skill can be changed: the item's type trains one and the game programs' picture table was read.
    bool CanPickWeaponSkill() const;
    // -1 when the game programs' picture table is missing or could not be read.
    int GetPictureWeaponSkill() const;
    // The skill belongs to the picture in the game programs' tables: the record does not change. False
    // (nothing changed) without a readable picture table.
    bool SetPictureWeaponSkill(int skill);

    // ----- Record commands -----

    int CreateFrom(int source) override;
    bool RecreateFrom(int source) override;
    // What swapping the shown item with `other` would meet.
    ItemSwapCheck CheckSwap(int other) const;
    // Swaps the shown item with `other`, records and scenario references, and shows `other`; nothing
    // changes when either part fails.
    bool Swap(int other);

private:
    W7RecordRef Edit();
    void SetField(const W7Field& field, int value);

    CGameData& m_data;
    GameKind m_game = GameKind::W7Dos;
    W7Layout m_layout = W7Layout::W7;
};
