#pragma once
// The figures of the Save File Viewer's Combat Info and Multiclassing pages that are worked out rather than
// read: the armour class with its encumbrance step and anti-penetration values, and the class table of a
// character's attributes against every class's requirements.

#include "media/Palette.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace saves {

// How a value is coloured; Normal is the window's text colour.
enum class ValueTone { Normal, Good, Bad, Differs };
Colour ToneColour(ValueTone tone, Colour normal);

struct ArmourClassView {
    int loadLevel = 0; // 0, 1, 2 or 4: added to the armour class
    int base = 0, shield = 0, misc = 0, final = 0;
    ValueTone shieldTone = ValueTone::Normal, miscTone = ValueTone::Normal, finalTone = ValueTone::Normal;
    std::array<int, 5> antiPenetration{};
    std::array<bool, 5> antiPenetrationDiffers{};
};

// With the anti-penetration patch applied the five values show as stored and count against 10; without it
// the shield, misc and encumbrance bonus is added to each and they count against the base.
ArmourClassView ComputeArmourClass(const std::uint8_t* character, bool w6, bool antiPenetrationPatch);
// The colour of the load field and the "Final" label for an encumbrance step; none for the text colour.
std::optional<Colour> LoadLevelColour(int loadLevel);

inline constexpr int kMulticlassAttributes = 7;
inline constexpr int kMulticlassClasses = 14;

struct MulticlassRow {
    int classIndex = 0;
    bool ownClass = false;
    std::array<int, kMulticlassAttributes> cells{}; // a value below 0 is a shortage
    bool Restricted() const;
};

// Class c's requirement for attribute a, and race r's value of attribute a.
using ClassRequirement = std::function<int(int c, int a)>;
using RaceValue = std::function<int(int r, int a)>;
// One row per class (class 8 is left out for a character of sex 0): the attribute the character would have
// after changing to that class (the requirement or the race's value, whichever is larger) or the shortage;
// the character's own class shows its attributes as they are.
std::vector<MulticlassRow> ComputeMulticlassRows(const std::uint8_t* character, bool w6,
                                                 const ClassRequirement& requirement, const RaceValue& race);

} // namespace saves
