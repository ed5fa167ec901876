// Feeds arbitrary class and race tables and arbitrary inputs to the game calculations of both games: every
// formula, attribute bound and skill-point text must stay inside the tables whatever the values.

#include "app/TextHelper.h"
#include "fuzz/FuzzSupport.h"
#include "w7/editors/GameCalculations.h"
#include "w7/programs/W7GameTables.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Reads the input front to back; zeros once it is used up.
struct Reader {
    // Moves forward as size falls, so the pair describes just the unread rest.
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t Byte() {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    // Puts the first byte highest: 0, 0, 1, 2 give 258, and four bytes of 255 give -1. The shift
    // is done unsigned to keep signed overflow out of it. If the input ends midway, zeros fill the
    // low places, so a last lone byte 1 gives 16777216.
    int Int() {
        std::int32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = std::int32_t(std::uint32_t(value) << 8 | Byte());
        return value;
    }
    template <std::size_t N> void Fill(std::array<std::uint8_t, N>& bytes) {
        for (std::uint8_t& b : bytes)
            b = Byte();
    }
};

} // namespace

// One reader serves all three games without being reset, so each game gets the bytes after those
// of the game before, and a short input leaves the later games with zeros.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceMessageBoxes();
    static const CTextHelper text;
    Reader in{data, size};
    for (int kind : {kGameW6, kGameW7Dos, kGameW7Gold}) {
        W7GameTables tables;
        W7ProgramGame game;
        game.kind = kind;
        tables.SetGame(game);
        tables.skillPointsBuiltIn = in.Byte() & 1;
        in.Fill(tables.classAttributes);
        in.Fill(tables.raceAttributes);
        in.Fill(tables.classStartSkillPoints);
        in.Fill(tables.classLevelUpSkillPoints);
        in.Fill(tables.classManaRegen);
        for (int c = 0; c < kW7ClassCount; ++c) {
            DiceValue dice;
            dice.count = in.Byte();
            dice.sides = in.Byte();
            // Uses up four bytes but keeps the low 16 bits: 0, 0, 255, 254 give -2. With count and
            // sides, each class takes six bytes.
            dice.bonus = std::int16_t(in.Int());
            tables.classStartHPs[std::size_t(c)] = dice;
            tables.classLevelHPs[std::size_t(c)] = dice;
        }
        const std::uint8_t patches = in.Byte();
        // One byte answers for every patch number, so numbers eight apart share a bit: with
        // patches equal to 4, both 2 and 10 count as applied.
        CGameCalculations calc(tables, text, kind == kGameW6,
                               [patches](int patch) { return (patches >> (patch & 7)) & 1; });
        GameCalculationInput input;
        input.race = in.Int();
        input.cls = in.Int();
        input.sex = in.Int();
        for (int& a : input.attributes)
            a = in.Int();
        input.level = in.Int();
        input.maxPreviousLevel = in.Int();
        input.adjustToRace = in.Byte() & 1;
        input.adjustToClass = in.Byte() & 1;
        calc.Calculate(input);
        calc.AdjustAttributes(input);
        calc.StepAttribute(input, in.Int(), in.Byte() & 1);
        calc.FormatW7SkillPointsText(in.Int(), in.Int(), in.Int(), in.Int(), in.Int(), in.Byte() & 1);
        calc.FavouriteSkillsText(in.Int());
    }
    return 0;
}
