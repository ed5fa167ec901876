// Rule-table codecs shared by the W6 and W7 DOS overlays: class level-up magic (through the patch that
// holds it), race resistances, level hit points, level miss chances, and mana regeneration with the
// starting spell picks.
//
// The level hit points and miss chances are cases of a switch on the character's class:
//   MOV AX, sides; PUSH AX; CALL random; POP CX; then ADD AX, bonus+1 or a run of INC AX.
// On the first save the switch is replaced by the editor's dice routine, which looks the class up in two
// 14-entry tables right behind it:
//   int16 bonus + count per class, then (sides, count) byte pairs.

#include "w7/programs/W7GameTables.h"

#include "resources/StringIds.h"
#include "w7/programs/DosDiceCode.h"

#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/PatchTables.h"
#include "w7/programs/ProgramFiles.h"
#include "w7/programs/SpellCode.h"

#include "app/StringTable.h"
#include "platform/ByteOrder.h"
#include "platform/MessageBox.h"

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kMarkerLevelMiss = 0;
constexpr std::uint8_t kMarkerLevelHPs = 1;

// The dice routine: CALL over the marker, POP BX, then the table look-up through CS:BX, the bonus into the
// result variable and count calls of the game's random routine with the sides, and a short jump back.
const std::uint8_t kDiceRoutine[kDosDiceRoutineSize] = {
    0xE8, 0x01, 0x00, 0x02, 0x5B, 0x57, 0x06, 0x8C, 0xC9, 0x8E, 0xC1, 0x8B, 0xFB, 0x8B, 0xD8, 0xD1, 0xE3,
    0x26, 0x8B, 0x49, 0x00, 0x89, 0x4E, 0xFE, 0x26, 0x8B, 0x49, 0x28, 0x07, 0x5F, 0x8A, 0xC5, 0xB5, 0x00,
    0x51, 0x50, 0x51, 0xE8, 0xF2, 0x6E, 0x59, 0x01, 0x46, 0xFE, 0x58, 0x59, 0x48, 0x75, 0xF1, 0xEB, 0x38};

const std::uint8_t kLevelHPsForm[29] = {0x8B, 0xD8, 0x8A, 0x87, 0,    0,    0x2A, 0xE4, 0x89, 0x46,
                                        0,    0x8A, 0x87, 0,    0,    0x2A, 0xE4, 0x89, 0x46, 0,
                                        0x8A, 0x87, 0,    0,    0x2A, 0xE4, 0xE9, 0,    0};
const std::uint8_t kLevelHPsMask[29] = {1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0,
                                        1, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0};
const std::uint8_t kLevelMissForm[22] = {0x8A, 0x87, 0,    0,    0x2A, 0xE4, 0x89, 0x46, 0,    0xC7, 0x46,
                                         0,    0x00, 0x00, 0x8A, 0x87, 0,    0,    0x2A, 0xE4, 0xEB, 0};
const std::uint8_t kLevelMissMask[22] = {1, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0};

const std::uint8_t kW6ManaForm[18] = {0x80, 0x3E, 0, 0, 0x06, 0x75, 0x03, 0xFF, 0x4E,
                                      0,    0xA0, 0, 0, 0x2A, 0xE4, 0xE9, 0,    0};
const std::uint8_t kW6ManaMask[18] = {1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0};
const std::uint8_t kW7ManaForm[19] = {0x80, 0xBF, 0, 0, 0x06, 0x75, 0x03, 0xFF, 0x4E, 0,
                                      0x8A, 0x87, 0, 0, 0x2A, 0xE4, 0xE9, 0,    0};
const std::uint8_t kW7ManaMask[19] = {1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0};

// The editor's race-resistance routine. AL holds the race on entry, as the game's race load leaves it;
// the game's resistance routine gets (value, resistance) pushed, and in W7 also SI and the character.
//    0  EB 01 06              jump over the marker
//    3  B1 0E F6 E1           AX = race * 14
//    7  33 D2                 DX = 0, the resistance
//    9  83 FA 0E              CMP DX, 14
//   12  66 0F 8D r32          all done: on to the end of the game's switch
//   19  E8 00 00 5B           BX = the routine's own address (22)
//   23  50 52 03 D8 03 DA     keep AX and DX; BX += row + resistance
//   33  2E 8A 47 2F 98        AX = the signed table byte (the table is CS:BX + 47)
//   38  50 52                 PUSH value, PUSH resistance
//   53  56 FF 76 d8           PUSH SI, PUSH the character
//   57  E8 r16 83 C4 08       the game's resistance routine; ADD SP, 8
//   63  5A 58 42 EB C5        restore DX and AX, next resistance, back to 9
// The routine is found by its first 15 bytes with the two counts open, so that the earlier 13-column
// form is found as well.
constexpr int kRaceRoutineSize = 69;
constexpr int kRaceTableSize = kW7RaceCount * kW7ResistanceCount;
const std::uint8_t kRaceRoutine[kRaceRoutineSize] = {
    0xEB, 0x01, 0x06, 0xB1, 0x0E, 0xF6, 0xE1, 0x33, 0xD2, 0x83, 0xFA, 0x0E, 0x66, 0x0F,
    0x8D, 0x00, 0x00, 0x00, 0x00, 0xE8, 0x00, 0x00, 0x5B, 0x50, 0x52, 0x03, 0xD8, 0x03,
    0xDA, 0x90, 0x90, 0x90, 0x90, 0x2E, 0x8A, 0x47, 0x2F, 0x98, 0x50, 0x52, 0x90, 0x90,
    0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x56, 0xFF, 0x76,
    0x00, 0xE8, 0x00, 0x00, 0x83, 0xC4, 0x08, 0x5A, 0x58, 0x42, 0xEB, 0xC5, 0x90};
const std::uint8_t kRaceRoutineMask[15] = {1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1};
constexpr int kRaceRoutineCountAt = 11;

// The game's race switch: the race load and the jump to its dispatch, then race 0's first resistance,
// MOV AX, 20; PUSH AX; MOV AX, 11; PUSH AX. W6 character making loads the race from a global, the
// other overlays through the character's record.
const std::uint8_t kRaceFormGlobal[16] = {0xA0, 0,    0,    0x2A, 0xE4, 0xE9, 0,    0,
                                          0xB8, 0x14, 0x00, 0x50, 0xB8, 0x0B, 0x00, 0x50};
const std::uint8_t kRaceFormGlobalMask[16] = {1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};
const std::uint8_t kRaceFormRecord[22] = {0xF7, 0x6E, 0, 0x8B, 0xD8, 0x8A, 0x87, 0,    0,    0x2A, 0xE4,
                                          0xE9, 0,    0, 0xB8, 0x14, 0x00, 0x50, 0xB8, 0x0B, 0x00, 0x50};
const std::uint8_t kRaceFormRecordMask[22] = {1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 1,
                                              1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};

// The W6 overlays call the resistance routine with fewer arguments: character making with none but the
// value and the resistance, the character view with the character as well.
void AdaptRaceRoutine(std::uint8_t* routine, int variant) {
    if (variant == 0) {
        std::memset(routine + 53, 0x90, 4);
        routine[62] = 4;
    } else if (variant == 1) {
        routine[53] = 0x90;
        routine[62] = 6;
    }
}

std::int16_t Word(const std::uint8_t* p) {
    return std::int16_t(vl::LoadU16(p));
}

std::uint8_t* Begin(Bytes& f) {
    return f.data();
}
std::uint8_t* End(Bytes& f) {
    return f.data() + f.size();
}

bool Inside(const Bytes& f, std::ptrdiff_t at, std::ptrdiff_t count) {
    return at >= 0 && count >= 0 && at + count <= std::ptrdiff_t(f.size());
}

// The class cases of a switch whose 14 code offsets end 28 bytes... at the dispatch D: case c begins
// (entry c - entry 0) bytes after case 0, which follows the pattern's jump.
bool ClassCases(Bytes& file, std::uint8_t* dispatch, std::uint8_t* case0,
                std::uint8_t* cases[kW7ClassCount]) {
    std::ptrdiff_t table = (dispatch - Begin(file)) - 2 * kW7ClassCount;
    if (!Inside(file, table, 2 * kW7ClassCount))
        return false;
    const std::uint8_t* entries = Begin(file) + table;
    for (int c = 0; c < kW7ClassCount; ++c) {
        std::ptrdiff_t at = (case0 - Begin(file)) + Word(entries + 2 * c) - Word(entries);
        if (!Inside(file, at, 16))
            return false;
        cases[c] = Begin(file) + at;
    }
    return true;
}

std::uint8_t* JumpTarget(Bytes& file, std::uint8_t* jump, bool shortJump) {
    std::ptrdiff_t after = (jump - Begin(file)) + (shortJump ? 2 : 3);
    std::ptrdiff_t target = after + (shortJump ? std::int8_t(jump[1]) : Word(jump + 1));
    return Inside(file, target, 1) ? Begin(file) + target : nullptr;
}

// Reads the classes' dice out of the game's own cases: sides from MOV AX at offset 1, the bonus from an
// ADD AX at offset 8 or a run of INC AX there.
bool ReadDiceCases(std::uint8_t* cases[kW7ClassCount], const std::uint8_t* end, bool allowAdd,
                   std::array<DiceValue, kW7ClassCount>& dice) {
    std::array<DiceValue, kW7ClassCount> read = dice;
    for (int c = 0; c < kW7ClassCount; ++c) {
        const std::uint8_t* p = cases[c];
        DiceValue& d = read[std::size_t(c)];
        d.count = 1;
        d.sides = p[1];
        if (allowAdd && p[8] == 0x05) {
            d.bonus = std::int16_t(p[9] - 1);
        } else if (p[8] == 0x40) {
            int run = 0;
            while (p + 8 + run < end && p[8 + run] == 0x40)
                ++run;
            d.bonus = std::int16_t(run - 1);
        } else {
            return false;
        }
    }
    dice = read;
    return true;
}

// The frame displacement of the variable a case of the game's dice switch stores its roll in: after
// MOV AX, sides; PUSH AX; CALL random; POP CX and the bonus (ADD AX, n or a run of INC AX) comes
// MOV [BP+d8], AX.
bool RollVariable(const Bytes& file, const std::uint8_t* kase, std::uint8_t& displacement) {
    const std::uint8_t* end = file.data() + file.size();
    if (end - kase < 12)
        return false;
    const std::uint8_t* p = kase + 8;
    if (*p == 0x05)
        p += 3;
    else
        while (p < end && *p == 0x40)
            ++p;
    if (end - p < 3 || p[0] != 0x89 || p[1] != 0x46)
        return false;
    displacement = p[2];
    return true;
}

} // namespace

std::uint8_t* FindDosDiceRoutine(Bytes& file, std::uint8_t marker) {
    std::uint8_t pattern[20];
    std::memcpy(pattern, kDiceRoutine, 20);
    pattern[3] = marker;
    std::uint8_t* at = FindBytes(Begin(file), End(file), pattern, nullptr, 20, false);
    if (at && !Inside(file, at - Begin(file), kDosDiceRoutineSize + kDosDiceTablesSize))
        return nullptr;
    return at;
}

void ReadDosDiceTables(const std::uint8_t* tables, std::array<DiceValue, kW7ClassCount>& dice) {
    for (int c = 0; c < kW7ClassCount; ++c) {
        DiceValue& d = dice[std::size_t(c)];
        d.sides = tables[28 + 2 * c];
        d.count = tables[29 + 2 * c];
        d.bonus = std::int16_t(Word(tables + 2 * c) - d.count);
    }
}

void WriteDosDiceTables(std::uint8_t* tables, const std::array<DiceValue, kW7ClassCount>& dice) {
    for (int c = 0; c < kW7ClassCount; ++c) {
        const DiceValue& d = dice[std::size_t(c)];
        vl::StoreU16(tables + 2 * c, std::uint16_t(d.bonus + d.count));
        tables[28 + 2 * c] = d.sides;
        tables[29 + 2 * c] = d.count;
    }
}

bool DiceRollable(const std::array<DiceValue, kW7ClassCount>& dice) {
    for (const DiceValue& d : dice)
        if (d.count == 0 || d.sides == 0)
            return false;
    return true;
}

// Writes the dice routine at `at`, pointing its call at the game's random routine, and its tables behind
// it; NOPs fill the old code up to `back`, where the game goes on. False when the place is too small or
// the call does not reach.
bool WriteDosDiceRoutine(Bytes& file, std::uint8_t* at, std::uint8_t marker, std::uint8_t displacement,
                         const std::uint8_t* random, const std::uint8_t* back,
                         const std::array<DiceValue, kW7ClassCount>& dice) {
    std::ptrdiff_t start = at - Begin(file);
    std::ptrdiff_t room = back - at;
    if (!Inside(file, start, room) || room < kDosDiceRoutineSize + kDosDiceTablesSize || !DiceRollable(dice))
        return false;
    std::ptrdiff_t callDistance = random - (at + 40);
    if (callDistance < -32768 || callDistance > 32767)
        return false;
    std::memset(at, 0x90, std::size_t(room));
    std::memcpy(at, kDiceRoutine, kDosDiceRoutineSize);
    at[3] = marker;
    at[20] = 48;
    at[23] = displacement;
    at[27] = 76;
    vl::StoreU16(at + 38, std::uint16_t(callDistance));
    at[43] = displacement;
    // The routine's last jump hops over its tables; the NOPs behind them lead back into the game code.
    at[50] = std::uint8_t(kDosDiceTablesSize);
    WriteDosDiceTables(at + kDosDiceRoutineSize, dice);
    return true;
}

void W7GameTables::LoadLevelUpMagic(const std::vector<std::uint8_t>& file) {
    hasClassLevelUpMagic = 0;
    if (IsPatchApplied(36)) {
        int offset = GetPatchDataOffset(36);
        if (offset > 0 && Inside(file, offset + kLevelUpMagicTableOffset, kLevelUpMagicTableSize)) {
            std::memcpy(classLevelUpMagic.data(), file.data() + offset + kLevelUpMagicTableOffset,
                        kLevelUpMagicTableSize);
            hasClassLevelUpMagic = 1;
        }
        return;
    }
    if (const std::uint8_t* block = GetPatchTableData(36)) {
        std::memcpy(classLevelUpMagic.data(), block + kLevelUpMagicTableOffset, kLevelUpMagicTableSize);
        hasClassLevelUpMagic = 1;
    }
}

int W7GameTables::SaveLevelUpMagic(std::vector<std::uint8_t>& file) {
    int offset = GetPatchDataOffset(36);
    if (offset <= 0 || !Inside(file, offset + kLevelUpMagicTableOffset, kLevelUpMagicTableSize))
        return 0;
    std::memcpy(file.data() + offset + kLevelUpMagicTableOffset, classLevelUpMagic.data(),
                kLevelUpMagicTableSize);
    return 1;
}

std::uint32_t W7GameTables::LoadRaceResistances(std::vector<std::uint8_t>& file) {
    std::uint8_t* routine = FindBytes(Begin(file), End(file), kRaceRoutine, kRaceRoutineMask, 15, false);
    const std::ptrdiff_t tableAt = routine ? (routine - Begin(file)) + kRaceRoutineSize : -1;
    const bool earlier = routine && routine[kRaceRoutineCountAt] == 13;
    const int columns = earlier ? 13 : kW7ResistanceCount;
    if (!routine || !Inside(file, tableAt, kW7RaceCount * columns)) {
        std::memcpy(raceResistances.data(), kDefaultRaceResistances, sizeof kDefaultRaceResistances);
        return 0;
    }
    const std::uint8_t* table = Begin(file) + tableAt;
    for (int r = 0; r < kW7RaceCount; ++r)
        for (int i = 0; i < kW7ResistanceCount; ++i) {
            // The earlier form had no column for resistance 0.
            int source = earlier ? i - 1 : i;
            raceResistances[std::size_t(r * kW7ResistanceCount + i)] =
                source < 0 ? 0 : std::int8_t(table[r * columns + source]);
        }
    locatedTables |= TableBit(kTableRaceResistances);
    return 0;
}

int W7GameTables::SaveRaceResistances(std::vector<std::uint8_t>& file, int variant) {
    if (std::uint8_t* routine =
            FindBytes(Begin(file), End(file), kRaceRoutine, kRaceRoutineMask, 15, false)) {
        const std::ptrdiff_t at = routine - Begin(file);
        const int count = routine[kRaceRoutineCountAt];
        if ((count != 13 && count != kW7ResistanceCount) ||
            !Inside(file, at, kRaceRoutineSize + kRaceTableSize))
            return 0;
        if (count == 13) {
            // The earlier 13-column routine is renewed in place. Its table grows by a column per race,
            // which must still end before the place the routine goes on at.
            const long long exit = at + 19 + std::int32_t(vl::LoadU32(routine + 15));
            if (exit < at + kRaceRoutineSize + kRaceTableSize || exit > (long long)file.size())
                return 0;
            std::uint8_t renewed[kRaceRoutineSize];
            std::memcpy(renewed, kRaceRoutine, kRaceRoutineSize);
            std::memcpy(renewed + 15, routine + 15, 4);
            renewed[36] = routine[36];
            renewed[56] = routine[56];
            // The old call returned two bytes later.
            vl::StoreU16(renewed + 58, std::uint16_t(vl::LoadU16(routine + 60) + 2));
            AdaptRaceRoutine(renewed, variant);
            std::memcpy(routine, renewed, kRaceRoutineSize);
        }
        std::memcpy(routine + kRaceRoutineSize, raceResistances.data(), kRaceTableSize);
        return 1;
    }
    // The game's own switch: the routine and its table take the place of the race cases, from right after
    // the jump to the end of the switch, 13 bytes past its dispatch.
    const bool global = variant == 0;
    const int length = global ? 16 : 22;
    std::uint8_t* match = FindBytes(Begin(file), End(file), global ? kRaceFormGlobal : kRaceFormRecord,
                                    global ? kRaceFormGlobalMask : kRaceFormRecordMask, length, false);
    if (!match)
        return 0;
    const std::ptrdiff_t at = (match - Begin(file)) + length - 8;
    const std::uint8_t* dispatch = JumpTarget(file, Begin(file) + at - 3, false);
    const std::ptrdiff_t callAt = at + (variant == 0 ? 9 : variant == 1 ? 12 : 16);
    if (!dispatch || !Inside(file, callAt, 3) || file[std::size_t(callAt)] != 0xE8)
        return 0;
    const std::ptrdiff_t exit = (dispatch - Begin(file)) + 13;
    const std::ptrdiff_t called = callAt + 3 + Word(Begin(file) + callAt + 1);
    const std::ptrdiff_t callDistance = called - (at + 60);
    if (exit > std::ptrdiff_t(file.size()) || exit < at + kRaceRoutineSize + kRaceTableSize ||
        callDistance < -32768 || callDistance > 32767)
        return 0;
    std::uint8_t* r = Begin(file) + at;
    const std::uint8_t displacement = match[2];
    std::memset(r - 3, 0x90, std::size_t(exit - at + 3));
    std::memcpy(r, kRaceRoutine, kRaceRoutineSize);
    vl::StoreU32(r + 15, std::uint32_t(std::int32_t(exit - (at + 19))));
    r[36] = kRaceRoutineSize - 22;
    r[56] = displacement;
    vl::StoreU16(r + 58, std::uint16_t(callDistance));
    AdaptRaceRoutine(r, variant);
    std::memcpy(r + kRaceRoutineSize, raceResistances.data(), kRaceTableSize);
    return 1;
}

std::uint32_t W7GameTables::LoadLevelHPs(std::vector<std::uint8_t>& file) {
    if (std::uint8_t* match = FindBytes(Begin(file), End(file), kLevelHPsForm, kLevelHPsMask, 29, false)) {
        std::uint8_t* dispatch = JumpTarget(file, match + 26, false);
        std::uint8_t* cases[kW7ClassCount];
        if (dispatch && ClassCases(file, dispatch, match + 29, cases) &&
            ReadDiceCases(cases, End(file), true, classLevelHPs))
            return 0;
        return TableBit(kTableLevelHPs);
    }
    if (std::uint8_t* routine = FindDosDiceRoutine(file, kMarkerLevelHPs)) {
        ReadDosDiceTables(routine + kDosDiceRoutineSize, classLevelHPs);
        return 0;
    }
    return TableBit(kTableLevelHPs);
}

int W7GameTables::SaveLevelHPs(std::vector<std::uint8_t>& file) {
    if (!DiceRollable(classLevelHPs))
        return 0;
    if (std::uint8_t* routine = FindDosDiceRoutine(file, kMarkerLevelHPs)) {
        WriteDosDiceTables(routine + kDosDiceRoutineSize, classLevelHPs);
        return 1;
    }
    std::uint8_t* match = FindBytes(Begin(file), End(file), kLevelHPsForm, kLevelHPsMask, 29, false);
    if (!match || !Inside(file, match - Begin(file), 45))
        return 0;
    std::uint8_t* dispatch = JumpTarget(file, match + 26, false);
    std::uint8_t* random = JumpTarget(file, match + 33, false);
    if (!dispatch || !random || !Inside(file, dispatch - Begin(file), 13))
        return 0;
    std::uint8_t* back = dispatch + 13;
    std::uint8_t displacement = 0;
    if (back <= match + 29 || !RollVariable(file, match + 29, displacement))
        return 0;
    // Build in a copy so that a refused conversion leaves the file as it was.
    Bytes copy = file;
    std::uint8_t* at = copy.data() + (match - Begin(file)) + 29;
    if (!WriteDosDiceRoutine(copy, at, kMarkerLevelHPs, displacement, copy.data() + (random - Begin(file)),
                             copy.data() + (back - Begin(file)), classLevelHPs))
        return 0;
    std::memset(at - 3, 0x90, 3);
    file.swap(copy);
    return 1;
}

std::uint32_t W7GameTables::LoadLevelMissChances(std::vector<std::uint8_t>& file) {
    if (std::uint8_t* match = FindBytes(Begin(file), End(file), kLevelMissForm, kLevelMissMask, 22, false)) {
        std::uint8_t* dispatch = JumpTarget(file, match + 20, true);
        std::uint8_t* cases[kW7ClassCount];
        if (dispatch && ClassCases(file, dispatch, match + 22, cases) &&
            ReadDiceCases(cases, End(file), false, classLevelMissChances))
            return 0;
        return TableBit(kTableLevelMissChances);
    }
    if (std::uint8_t* routine = FindDosDiceRoutine(file, kMarkerLevelMiss)) {
        ReadDosDiceTables(routine + kDosDiceRoutineSize, classLevelMissChances);
        return 0;
    }
    return TableBit(kTableLevelMissChances);
}

int W7GameTables::SaveLevelMissChances(std::vector<std::uint8_t>& file) {
    if (!DiceRollable(classLevelMissChances))
        return 0;
    if (std::uint8_t* routine = FindDosDiceRoutine(file, kMarkerLevelMiss)) {
        WriteDosDiceTables(routine + kDosDiceRoutineSize, classLevelMissChances);
        return 1;
    }
    std::uint8_t* match = FindBytes(Begin(file), End(file), kLevelMissForm, kLevelMissMask, 22, false);
    if (!match || !Inside(file, match - Begin(file), 36))
        return 0;
    std::uint8_t* dispatch = JumpTarget(file, match + 20, true);
    std::uint8_t* random = JumpTarget(file, match + 26, false);
    if (!dispatch || !random || !Inside(file, dispatch - Begin(file), 13) || dispatch + 13 <= match + 15)
        return 0;
    std::uint8_t displacement = 0;
    if (!RollVariable(file, match + 22, displacement))
        return 0;
    Bytes copy = file;
    std::uint8_t* m = copy.data() + (match - Begin(file));
    // The class load moves over the cleared variable, making room for the routine right after it.
    std::memmove(m + 9, m + 14, 6);
    if (!WriteDosDiceRoutine(copy, m + 15, kMarkerLevelMiss, displacement,
                             copy.data() + (random - Begin(file)),
                             copy.data() + (dispatch + 13 - Begin(file)), classLevelMissChances))
        return 0;
    file.swap(copy);
    return 1;
}

namespace {

struct ManaLayout {
    std::uint8_t* match = nullptr;
    int length = 0;
    std::uint8_t* dispatch = nullptr;
    int spellBase = 0;
    std::uint8_t displacement = 0;
};

bool FindManaCode(Bytes& file, bool w6, ManaLayout& layout) {
    layout.length = w6 ? 18 : 19;
    layout.match = FindBytes(Begin(file), End(file), w6 ? kW6ManaForm : kW7ManaForm,
                             w6 ? kW6ManaMask : kW7ManaMask, layout.length, false);
    if (!layout.match)
        return false;
    int classAddress = vl::LoadU16(layout.match + (w6 ? 11 : 12));
    layout.spellBase = classAddress - (w6 ? 135 : 221);
    layout.displacement = layout.match[9];
    layout.dispatch = JumpTarget(file, layout.match + layout.length - 3, false);
    return layout.dispatch != nullptr;
}

} // namespace

std::uint32_t W7GameTables::LoadManaAndSpells(std::vector<std::uint8_t>& file, int variant) {
    constexpr std::uint32_t kError = TableBit(kTableManaRegen) | TableBit(kTableStartSpells);
    const bool w6 = variant == 0;
    ManaLayout layout;
    std::uint8_t* cases[kW7ClassCount];
    if (!FindManaCode(file, w6, layout) ||
        !ClassCases(file, layout.dispatch, layout.match + layout.length, cases))
        return kError;
    const std::uint8_t* end = End(file);
    for (int c = 0; c < kW7ClassCount; ++c) {
        const std::uint8_t* p = cases[c];
        int v = 0;
        std::array<std::uint8_t, 6> mana{};
        std::array<std::uint8_t, 4> spells{};
        for (int n = 5; n >= 0;) {
            if (p >= end)
                return kError;
            auto need = [&](int count) { return end - p >= count; };
            switch (*p) {
            case 0x04:
                if (!need(2))
                    return kError;
                v += p[1];
                p += 2;
                break;
            case 0x05:
                if (!need(3))
                    return kError;
                v += p[1];
                p += 3;
                break;
            case 0x2C:
                if (!need(2))
                    return kError;
                v -= p[1];
                p += 2;
                break;
            case 0x40:
                ++v;
                ++p;
                break;
            case 0x48:
                --v;
                ++p;
                break;
            case 0x8B:
                if (!need(3))
                    return kError;
                v = 0;
                p += 3;
                break;
            case 0x50:
                mana[std::size_t(n--)] = std::uint8_t(v);
                ++p;
                break;
            case 0xB8:
            case 0xC6: {
                const std::uint8_t* from = p;
                if (*p == 0xB8) {
                    if (!need(8))
                        return kError;
                    p += 8;
                }
                // A run of MOV byte [spell base + school], picks.
                while (end - p >= 5 && p[0] == 0xC6 && p[1] == (w6 ? 0x06 : 0x87)) {
                    int school = vl::LoadU16(p + 2) - layout.spellBase;
                    if (school < 0 || school > 3)
                        return kError;
                    spells[std::size_t(school)] = p[4];
                    p += 5;
                }
                // A byte 0xC6 that starts no such move is not the game's code (and would be read forever).
                if (p == from)
                    return kError;
                break;
            }
            default:
                return kError;
            }
        }
        std::memcpy(classManaRegen.data() + 6 * c, mana.data(), 6);
        std::memcpy(classStartSpells.data() + 4 * c, spells.data(), 4);
    }
    return 0;
}

int W7GameTables::SaveManaAndSpells(std::vector<std::uint8_t>& file, int variant) {
    const bool w6 = variant == 0;
    ManaLayout layout;
    if (!FindManaCode(file, w6, layout))
        return 0;
    std::uint8_t* dispatch = layout.dispatch;
    std::ptrdiff_t tableAt = (dispatch - Begin(file)) - 2 * kW7ClassCount;
    std::uint8_t* start = layout.match + layout.length;
    if (!Inside(file, tableAt, 2 * kW7ClassCount) || !Inside(file, dispatch - Begin(file), 11) ||
        Begin(file) + tableAt <= start)
        return 0;
    std::uint8_t* table = Begin(file) + tableAt;
    std::uint8_t* limit = table - (w6 ? 8 : 11);
    std::uint8_t* continuation = table - (w6 ? 10 : 13);
    if (limit <= start || continuation < start)
        return 0;
    // Code offsets of the switch: entry 0 names the code right after the pattern.
    const int offsetBase = Word(table) - int(start - Begin(file));
    std::vector<std::uint8_t> code;
    std::vector<int> entries;
    for (int c = 0; c < kW7ClassCount; ++c) {
        entries.push_back(int(code.size()));
        for (int k = 0; k < 4; ++k) {
            std::uint8_t picks = classStartSpells[std::size_t(4 * c + k)];
            if (!picks)
                continue;
            std::uint16_t address = std::uint16_t(layout.spellBase + k);
            code.insert(code.end(), {0xC6, std::uint8_t(w6 ? 0x06 : 0x87), std::uint8_t(address),
                                     std::uint8_t(address >> 8), picks});
        }
        code.insert(code.end(), {0x8B, 0x46, layout.displacement, 0x40});
        int value = 1;
        for (int n = 5; n >= 0; --n) {
            int wanted = classManaRegen[std::size_t(6 * c + n)];
            int delta = wanted - value;
            if (delta == 1)
                code.push_back(0x40);
            else if (delta > 1)
                code.insert(code.end(), {0x04, std::uint8_t(delta)});
            else if (delta == -1)
                code.push_back(0x48);
            else if (delta < -1)
                code.insert(code.end(), {0x2C, std::uint8_t(-delta)});
            code.push_back(0x50);
            value = wanted;
        }
        std::ptrdiff_t jumpEnd = (start - Begin(file)) + std::ptrdiff_t(code.size()) + 3;
        std::ptrdiff_t distance = (continuation - Begin(file)) - jumpEnd;
        // 16-bit code reaches 32 KB either way; a larger overlay is refused rather than written wrong.
        if (distance < -32768 || distance > 32767)
            return 0;
        code.insert(code.end(), {0xE9, std::uint8_t(distance), std::uint8_t(distance >> 8)});
        if (start + code.size() >= limit) {
            vl::Ask(m_game.ask, LoadResString(kIdsTooManyStartingSpellPicks), vl::kMbOk | vl::kMbIconError);
            return 0;
        }
    }
    // The case offsets are offsets in one 64 KB code segment.
    for (int c = 0; c < kW7ClassCount; ++c) {
        const long offset = long(vl::LoadU16(table)) + entries[std::size_t(c)];
        if (offset > 0xFFFF)
            return 0;
    }
    dispatch[5] = 0x97;
    dispatch[7] = 0xE7;
    dispatch[10] = 0xA5;
    std::memcpy(start, code.data(), code.size());
    std::memset(start + code.size(), 0x90, std::size_t(limit - (start + code.size())));
    for (int c = 0; c < kW7ClassCount; ++c)
        vl::StoreU16(table + 2 * c,
                     std::uint16_t(offsetBase + int(start - Begin(file)) + entries[std::size_t(c)]));
    return 1;
}

int W7GameTables::WriteW6LevelHPsFile() {
    std::vector<std::uint8_t> file;
    if (!LoadGameFile(Game().gameFolder, L"\\wpcvw.ovr", file) || !SaveLevelHPs(file))
        return 0;
    return SaveGameFiles(Game().gameFolder, {GameFileWrite{L"\\wpcvw.ovr", std::move(file)}}) ? 1 : 0;
}

std::uint32_t W7GameTables::LoadSpellCode(std::vector<std::uint8_t>& file, bool read) {
    SpellCodeContext code;
    code.begin = file.data();
    code.end = file.data() + file.size();
    code.w6 = Game().IsW6();
    std::uint32_t result = ::LoadSpellCode(code, spellEffects.data(), Game().SpellCount(), !read);
    if (result == 0 && read)
        locatedTables |= TableBit(kTableSpellEffects);
    return result == 0 && code.refused ? kSpellCodeMissing : result;
}

int W7GameTables::SaveSpellCode(std::vector<std::uint8_t>& file) {
    SpellCodeContext code;
    code.begin = file.data();
    code.end = file.data() + file.size();
    code.w6 = Game().IsW6();
    return ::SaveSpellCode(code, spellEffects.data()) ? 1 : 0;
}
