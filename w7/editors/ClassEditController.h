#pragma once
// The rules of the W6/W7 class dialog without a window: everything the game programs hold about one class,
// edited on a working copy of their tables (attribute requirements, skills, resistances, hit point and miss
// chance dice, skill points, spell picks, mana regeneration, starting items, the level-up magic of the
// patch that adds it), and the class's experience needs, which the scenario data keeps. Apply puts the copy
// in place of the store's tables when anything differs and writes the experience values that changed.

#include "app/DiceValue.h"
#include "app/RecordLayout.h"
#include "w7/editors/GameTablesWorkingCopy.h"

#include <array>
#include <cstdint>
#include <vector>

class CGameData;

struct ClassLimit {
    int low, high;
};

// The numbers the dialog's lists hold, by the list that shows them.
enum class ClassNumber {
    Attribute,        // requirement, per attribute
    BaseResistance,   // percent, lowered to a multiple of 4
    LevelResistance,  // percent per level
    StartSkillPoints, // per skill group row (W7)
    LevelSkillPoints, // per skill group row (W7)
    SpellPicks,       // per magic school
    ManaRegeneration, // per realm
    StartMissChance,  // one value (W7)
};

enum class ClassDice { StartHitPoints, LevelHitPoints, LevelMissChance };

class CClassEditController {
public:
    static constexpr int kExperienceRows = 16; // levels 2 to 17
    static constexpr int kItemSlots = 7;       // five starting items, two W6 import items
    static constexpr int kStartItemSlots = 5;  // the Gold program pushes these with its own operand widths
    static constexpr int kDiceLimit = 10;

    CClassEditController(CGameData& data, int playerClass);

    bool IsUsable() const { return m_copy.IsUsable(); }
    int Class() const { return m_class; }
    bool IsW6() const { return m_w6; }

    // ----- Numbers of the lists -----

    ClassLimit GetLimit(ClassNumber number) const;
    int Get(ClassNumber number, int row) const;
    // Clamped into the limit (a base resistance also lowered to a multiple of 4); returns what is kept.
    int Set(ClassNumber number, int row, int value);

    // ----- Skills -----

    bool CanLearn(int skill) const;
    void SetCanLearn(int skill, bool can);

    // ----- Dice -----

    DiceValue GetDice(ClassDice dice) const;
    // Count, sides and modifier up to 10 (a level hit point roll of no dice rolls one); W6 keeps the count of
    // the start hit points and the miss chance roll.
    void SetDice(ClassDice dice, DiceValue value);
    bool IsDiceCountEditable(ClassDice dice) const;

    // ----- Experience -----

    int GetExperience(int row) const { return m_experience[std::size_t(row)]; }
    // Between the rows around it (10 at the first, 50000000 at the last); never an empty range, even when
    // the stored rows do not rise.
    ClassLimit GetExperienceLimit(int row) const;
    int SetExperience(int row, int value);
    // What level 18 and every later level add: the step from level 16 to 17.
    int GetExperienceStep() const { return m_experience[15] - m_experience[14]; }

    // ----- Items -----

    int GetItem(int slot) const { return m_items[std::size_t(slot)]; }
    // The highest item a slot holds: W7 Gold keeps some in one byte.
    int GetItemLimit(int slot) const;
    void SetItem(int slot, int item);

    // ----- Level-up magic -----

    // The tables hold the level-up magic table; the patch that uses it is applied.
    bool HasLevelUpMagic() const;
    bool CanEditLevelUpMagic() const;
    // The level the magic is learned from (0 never), its two schools (which 0 or 1) with their skills and
    // attributes, and every how many levels it grows.
    int GetMagicLevel() const;
    int GetMagicSchool(int which) const;
    int GetMagicSkill(int which) const;
    int GetMagicAttribute(int which) const;
    int GetMagicInterval() const;
    void SetMagicLevel(int level);
    void SetMagicSchool(int which, int school);
    void SetMagicAttribute(int which, int attribute);
    void SetMagicInterval(int everyNth);

    // Puts the copy in place of the store's tables when it differs and stores the changed experience;
    // true when anything reached the store.
    bool Apply();

private:
    // The level-up magic through its layout.
    RecordView MagicView();
    RecordView MagicView() const;

    CGameData& m_data;
    int m_class;
    bool m_w6;
    CGameTablesWorkingCopy m_copy;
    std::array<std::int32_t, kStartingItemsPerBlock> m_items{};
    std::array<std::uint8_t, W7LevelUpMagicLayout::kSize> m_magic{};
    std::array<int, kExperienceRows> m_experience{};
};
