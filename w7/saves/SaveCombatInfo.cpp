/*
 * Works out the armour class figures and the class-change table from a raw character record,
 * without keeping any state. Both compute functions find their bytes through the game's layout and
 * return a default view or an empty list for a null record; tones are chosen here and turned into
 * colours separately by ToneColour.
 */
#include "w7/saves/SaveCombatInfo.h"

#include "w7/saves/SaveChangeHighlights.h"
#include "w7/saves/SaveFieldFormat.h"
#include "w7/saves/SaveFormats.h"

#include <algorithm>

namespace saves {

namespace {

int S8(const std::uint8_t* record, int offset) {
    return static_cast<std::int8_t>(record[offset]);
}

// A lower armour class is better, so a negative modifier is Good.
ValueTone SignTone(int value) {
    if (value < 0)
        return ValueTone::Good;
    return value > 0 ? ValueTone::Bad : ValueTone::Normal;
}

} // namespace

Colour ToneColour(ValueTone tone, Colour normal) {
    switch (tone) {
    case ValueTone::Good:
        return kGoodGreen;
    case ValueTone::Bad:
        return kBadRed;
    case ValueTone::Differs:
        return kDiffersBlue;
    default:
        return normal;
    }
}

ArmourClassView ComputeArmourClass(const std::uint8_t* character, bool w6, bool antiPenetrationPatch) {
    ArmourClassView view;
    if (!character)
        return view;
    const SaveCharacterLayout& layout = CharacterLayout(w6);
    view.loadLevel = GetSaveLoadCategory(character, w6);
    view.base = S8(character, layout.armour);
    view.shield = S8(character, layout.armour + 1);
    view.misc = S8(character, layout.armour + 2);
    view.final = view.base + view.shield + view.misc + view.loadLevel;
    view.shieldTone = SignTone(view.shield);
    view.miscTone = SignTone(view.misc);
    view.finalTone = view.final != view.base ? ValueTone::Differs : ValueTone::Normal;
    const int reference = antiPenetrationPatch ? 10 : view.base;
    // Base 10, shield -2, misc -1 and load 1 make final 8 and bonus -2, so a stored 10 shows as 8.
    // It is not flagged, because the stored value is what gets compared; without the patch that
    // amounts to comparing the shown value with final.
    const int bonus = antiPenetrationPatch ? 0 : view.final - view.base;
    for (int i = 0; i < 5; ++i) {
        const int stored = S8(character, layout.armour + 3 + i);
        view.antiPenetration[std::size_t(i)] = stored + bonus;
        view.antiPenetrationDiffers[std::size_t(i)] = stored != reference;
    }
    return view;
}

std::optional<Colour> LoadLevelColour(int loadLevel) {
    switch (loadLevel) {
    case 1:
        return MakeColour(80, 164, 220);
    case 2:
        return MakeColour(188, 180, 20);
    case 4:
        return MakeColour(230, 0, 0);
    default:
        return std::nullopt;
    }
}

// A row for the character's own class holds plain unsigned attribute bytes, so it is never
// restricted.
bool MulticlassRow::Restricted() const {
    for (int cell : cells)
        if (cell < 0)
            return true;
    return false;
}

std::vector<MulticlassRow> ComputeMulticlassRows(const std::uint8_t* character, bool w6,
                                                 const ClassRequirement& requirement, const RaceValue& race) {
    std::vector<MulticlassRow> rows;
    if (!character)
        return rows;
    const SaveCharacterLayout& layout = CharacterLayout(w6);
    const int own = character[layout.playerClass];
    const int raceIndex = character[layout.race];
    for (int c = 0; c < kMulticlassClasses; ++c) {
        // Skipping a class shifts the later rows, so classIndex, not the position in the list,
        // tells the class.
        if (c == 8 && character[layout.sex] == 0)
            continue;
        MulticlassRow row;
        row.classIndex = c;
        row.ownClass = c == own;
        for (int a = 0; a < kMulticlassAttributes; ++a) {
            const int value = character[layout.attributes + a];
            const int needed = requirement(c, a);
            const int shortage = static_cast<std::int8_t>(value - needed);
            int& cell = row.cells[std::size_t(a)];
            // A met requirement does not keep the character's value: with 12 owned, 9 needed and a
            // race value of 10 the cell is 10. With 12 owned and 15 needed it is -3.
            if (row.ownClass)
                cell = value;
            else if (shortage >= 0)
                cell = std::max(needed, race(raceIndex, a));
            else
                cell = shortage;
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace saves
