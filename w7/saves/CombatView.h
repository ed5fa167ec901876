#pragma once
// The Save File Combat Viewer's rows, worked out from the memory of a running W7 game: the combat groups
// with their shields, antimagic and clouds, and one row per member of the party and its allies and of the
// attacking monsters with their actions, targets, modifiers, hiding, blinking and ailments. Each refresh
// builds the rows anew and marks the ones whose text or colours changed, so the window rewrites only those.

#include "w7/saves/W6W7SaveFileBase.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace saves {

inline constexpr std::size_t kCombatMemberSize = 44;
inline constexpr int kCombatMaxMembers = 9;
inline constexpr std::size_t kCombatGroupSize = 420; // nine members and the group header
inline constexpr int kCombatGroupColumns = 6;
inline constexpr int kCombatMemberColumns = 16;

// The game's texts and records the rows need, looked up by the caller.
struct CombatTexts {
    std::function<std::wstring(int spell)> spellName;
    // The attack action words, the spell-casting word last.
    std::vector<std::wstring> attackActions;
    std::vector<std::wstring> actions3000, actions3100;
    // A condition's name with all but its first letter lowered.
    std::function<std::wstring(int condition)> conditionName;
    std::function<std::wstring(const std::uint8_t* monster, int attack, int number)> monsterAttack;
    std::function<std::wstring(int number)> specialAttackName;
    // The display name of an item; the spell it holds (false when none).
    std::function<std::wstring(int item)> itemName;
    std::function<bool(int item, int& spell, int& power)> itemSpell;
    // Who a spell's effect reaches: its effect kind, its target count and its target flags; false when the
    // spell has no effect record.
    struct SpellTarget {
        int kind = 0;
        int count = 0;
        std::uint32_t flags = 0;
    };
    std::function<bool(int spell, SpellTarget& target)> spellTarget;
    std::function<int(const std::uint8_t* monster)> monsterPicture;
    // A name as the game stores it (characters and monster names of the memory), shown; without it each
    // byte shows as the character of that number.
    std::function<std::wstring(const std::string& stored)> storedName;
    bool initiativePatch = false; // patch 10: equal attack entries act as one hand
};

enum class CombatNotice { None, NotAttached, NotInCombat };
enum class CombatTone { Normal, OutOfFight, Hindered };

struct CombatRow {
    int group = 0;
    int member = -1; // -1 on the groups list
    std::vector<std::wstring> cells;
    int picture = -1;  // monster picture index
    int portrait = -1; // party member whose portrait thumbnail is the picture
    bool identified = true;
    int monsterNumber = 0;
    bool shaded = false;
    bool acting = false;
    int actingColumn = -1; // 4 or 6 on the acting row
    CombatTone tone = CombatTone::Normal;
    bool rewrite = true; // new or changed since the last refresh

    bool SameLook(const CombatRow& other) const;
};

class CombatView {
public:
    struct Result {
        CombatNotice notice = CombatNotice::NotAttached;
        bool listsShown = false;
        std::wstring initiative; // the round's counter, as shown
        std::wstring experience;
        bool groupsChanged = false, partyChanged = false, monstersChanged = false;
    };

    const Result& Refresh(const CW6W7SaveFileBase* current, const CombatTexts& texts);

    const Result& Last() const { return m_result; }
    const std::vector<CombatRow>& Groups() const { return m_groups; }
    const std::vector<CombatRow>& Party() const { return m_party; }
    const std::vector<CombatRow>& Monsters() const { return m_monsters; }
    // The group whose monster a double click on a row opens; -1 for the party or a bad row.
    static int GroupOfRow(const CombatRow& row) { return row.group > 0 ? row.group : -1; }

private:
    struct Frame; // one refresh's reading of the image
    void ShowNotice(CombatNotice notice);
    void Reset();

    Result m_result;
    int m_state = -1;
    bool m_latch = false;
    std::vector<CombatRow> m_groups, m_party, m_monsters;
};

} // namespace saves
