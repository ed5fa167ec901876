// Hit points, miss chances, mana and starting spells of the Gold executable: constants in the cases of
// switches on the character's class. Each switch starts with the class load
//   MOVSX EAX, word [EBP+d8]; MOV ECX, EAX; LEA EAX, [EAX+EAX*8]; LEA EAX, [ECX+EAX*8]; XOR ECX, ECX;
//   MOV CL, [EAX*8 + table]; MOV [EBP+d], ECX; JMP rel32
// and a table of 32-bit case addresses; case c begins (entry c - entry 0) bytes after case 0, which
// follows the jump. Once the editor has saved such a table, a routine of its own with the marker
// EB 02 mk 00 0F BF 04 4D stands there, with the dice tables behind it.

#include "w7/programs/W7GameTables.h"

#include "resources/StringIds.h"
#include "w7/programs/ExecutableMap.h"
#include "w7/programs/ProgramFiles.h"

#include "app/StringTable.h"
#include "platform/MessageBox.h"

#include "platform/ByteOrder.h"

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kDiceRoutine = 53;
constexpr int kStartRoutines = 53 + 46;

// The class load of the switches: 0F BF 45 d8 8B C8 8D 04 C0 8D 04 C1 33 C9 8A 0C C5 a32, then the store.
const std::uint8_t kClassLoad[21] = {0x0F, 0xBF, 0x45, 0,    0x8B, 0xC8, 0x8D, 0x04, 0xC0, 0x8D, 0x04,
                                     0xC1, 0x33, 0xC9, 0x8A, 0x0C, 0xC5, 0,    0,    0,    0};
const std::uint8_t kClassLoadMask[21] = {1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
// MOVZX AX, byte [EAX*8 + a32]; MOV word [EBP+d8], AX
const std::uint8_t kHead[13] = {0x66, 0x0F, 0xB6, 0x04, 0xC5, 0, 0, 0, 0, 0x66, 0x89, 0x45, 0};
const std::uint8_t kHeadMask[13] = {1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0};

struct GoldSwitch {
    std::size_t match = 0;
    std::size_t case0 = 0;
    std::vector<std::size_t> cases;
};

// A pattern of the parts given, searched whole.
struct Pattern {
    std::vector<std::uint8_t> bytes, mask;
    Pattern& add(const std::uint8_t* b, const std::uint8_t* m, int n) {
        bytes.insert(bytes.end(), b, b + n);
        mask.insert(mask.end(), m, m + n);
        return *this;
    }
    Pattern& add(std::initializer_list<int> b) {
        for (int v : b) {
            bytes.push_back(std::uint8_t(v < 0 ? 0 : v));
            mask.push_back(v < 0 ? 0 : 1);
        }
        return *this;
    }
};

bool FindSwitch(const Bytes& file, const Pattern& pattern, std::size_t jumpAt, std::size_t tableDistance,
                GoldSwitch& sw) {
    const std::uint8_t* begin = file.data();
    const std::uint8_t* end = begin + file.size();
    const std::uint8_t* at =
        FindBytes(begin, end, pattern.bytes.data(), pattern.mask.data(), int(pattern.bytes.size()), false);
    if (!at)
        return false;
    sw.match = std::size_t(at - begin);
    const std::size_t jump = sw.match + jumpAt;
    sw.case0 = jump + 5;
    const long long target = (long long)(jump + 5) + std::int32_t(vl::LoadU32(begin + jump + 1));
    const long long table = target + (long long)tableDistance;
    if (target < 0 || table < 0 || table + 4 * kW7ClassCount > (long long)file.size())
        return false;
    const std::uint32_t first = vl::LoadU32(begin + table);
    for (int c = 0; c < kW7ClassCount; ++c) {
        const long long at2 = (long long)sw.case0 + std::int32_t(vl::LoadU32(begin + table + 4 * c) - first);
        if (at2 < 0 || at2 + 24 > (long long)file.size())
            return false;
        sw.cases.push_back(std::size_t(at2));
    }
    return true;
}

const std::uint8_t* FindMarker(const Bytes& file, std::uint8_t marker, std::size_t tables) {
    const std::uint8_t pattern[8] = {0xEB, 0x02, marker, 0x00, 0x0F, 0xBF, 0x04, 0x4D};
    const std::uint8_t* at = FindBytes(file.data(), file.data() + file.size(), pattern, nullptr, 8, false);
    return at && std::size_t(file.data() + file.size() - at) >= tables ? at : nullptr;
}

void ReadEditorTables(const std::uint8_t* tables, std::array<DiceValue, kW7ClassCount>& dice) {
    for (int c = 0; c < kW7ClassCount; ++c) {
        DiceValue& d = dice[std::size_t(c)];
        d.sides = tables[28 + 2 * c];
        d.count = tables[29 + 2 * c];
        d.bonus = std::int16_t(std::int16_t(vl::LoadU16(tables + 2 * c)) - d.count);
    }
}

Pattern SwitchPattern(bool missHead, bool longStore) {
    Pattern p;
    p.add(kHead, kHeadMask, 13);
    if (missHead)
        p.add({0x66, 0xC7, 0x45, -1, 0x00, 0x00});
    p.add(kClassLoad, kClassLoadMask, 21);
    if (longStore)
        p.add({0x89, 0x8D, -1, -1, -1, -1});
    else
        p.add({0x89, 0x4D, -1});
    p.add({0xE9, -1, -1, -1, -1});
    return p;
}

// The level dice switches (hit points, miss chances) share one form: each case pushes the dice's sides,
// rolls, adds the class's bonus plus one (ADD EAX, n; the miss chances also INC EAX for no bonus) and
// stores the roll. Their editor routines are told apart by the marker.
bool LoadGoldLevelDice(const std::vector<std::uint8_t>& file, std::array<DiceValue, kW7ClassCount>& out,
                       bool missChances) {
    if (const std::uint8_t* routine = FindMarker(file, missChances ? 0 : 1, kDiceRoutine + 56)) {
        ReadEditorTables(routine + kDiceRoutine, out);
        return true;
    }
    GoldSwitch sw;
    Pattern p = SwitchPattern(missChances, !missChances);
    if (!FindSwitch(file, p, p.bytes.size() - 5, missChances ? 20 : 26, sw))
        return false;
    auto dice = out;
    for (int c = 0; c < kW7ClassCount; ++c) {
        const std::uint8_t* k = file.data() + sw.cases[std::size_t(c)];
        int bonus = k[15] - 1;
        if (missChances && k[13] == 0x40)
            bonus = 0;
        else if (missChances && k[13] != 0x83)
            return false;
        dice[std::size_t(c)] = DiceValue{std::int16_t(bonus), 1, k[1]};
    }
    out = dice;
    return true;
}

} // namespace

bool W7GameTables::LoadGoldLevelHPs(const std::vector<std::uint8_t>& file) {
    return LoadGoldLevelDice(file, classLevelHPs, false);
}

bool W7GameTables::LoadGoldLevelMissChances(const std::vector<std::uint8_t>& file) {
    return LoadGoldLevelDice(file, classLevelMissChances, true);
}

bool W7GameTables::LoadGoldStartHPs(const std::vector<std::uint8_t>& file) {
    if (const std::uint8_t* routine = FindMarker(file, 2, kStartRoutines + 84)) {
        const std::uint8_t* tables = routine + kStartRoutines;
        ReadEditorTables(tables, classStartHPs);
        for (int c = 0; c < kW7ClassCount; ++c)
            classStartMissChances[std::size_t(c)] = tables[56 + 2 * c];
        return true;
    }
    GoldSwitch sw;
    Pattern p = SwitchPattern(false, false);
    p.add({0x6A, 0x05});
    if (!FindSwitch(file, p, p.bytes.size() - 7, 20, sw))
        return false;
    auto dice = classStartHPs;
    auto miss = classStartMissChances;
    const std::size_t size = file.size();
    for (int c = 0; c < kW7ClassCount; ++c) {
        std::size_t q = sw.cases[std::size_t(c)];
        DiceValue d{0, 1, file[q + 1]};
        int bonus = 0;
        q += 13;
        while (q < size && file[q] != 0x66) {
            if (file[q] == 0x6A) {
                ++d.count;
                q += 15;
            } else if (file[q] == 0x83 && q + 3 <= size) {
                bonus = file[q + 2];
                q += 3;
            } else {
                return false;
            }
        }
        if (q + 18 > size)
            return false;
        d.bonus = std::int16_t(bonus - d.count);
        dice[std::size_t(c)] = d;
        if (file[q + 17] != 0xE9) {
            // The character's miss-chance byte is loaded (20 bytes), then DEC EAX or SUB EAX, n.
            if (q + 40 > size)
                return false;
            if (file[q + 37] == 0x48)
                miss[std::size_t(c)] = 1;
            else if (file[q + 37] == 0x83)
                miss[std::size_t(c)] = file[q + 39];
            else
                return false;
        }
    }
    classStartHPs = dice;
    classStartMissChances = miss;
    return true;
}

bool W7GameTables::LoadGoldManaAndSpells(const std::vector<std::uint8_t>& file) {
    const std::size_t size = file.size();
    // Form B, the editor's: the class load with EDX and EBX set up, then the regenerated cases.
    Pattern formB;
    formB.add({0x0F, 0xBF, 0x45, -1,   0x8B, 0xC8, 0x8D, 0x04, 0xC0, 0x8D, 0x04, 0xC1, 0x8B,
               0xD0, 0x33, 0xDB, 0x0F, 0xBF, 0x5D, -1,   0x33, 0xC9, 0x8A, 0x0C, 0xC5, -1,
               -1,   -1,   -1,   0x89, 0x4D, -1,   0xE9, -1,   -1,   -1,   -1});
    const std::uint8_t* at =
        FindBytes(file.data(), file.data() + size, formB.bytes.data(), formB.mask.data(), 37, false);
    auto mana = classManaRegen;
    auto spells = classStartSpells;
    if (at) {
        const std::uint32_t base = vl::LoadU32(at + 25) - 221;
        std::size_t q = std::size_t(at - file.data()) + 37;
        for (int c = 0; c < kW7ClassCount; ++c) {
            while (q + 8 <= size && file[q] == 0xC6) {
                std::uint32_t school = vl::LoadU32(file.data() + q + 3) - base;
                if (school > 3)
                    return false;
                spells[std::size_t(4 * c) + school] = file[q + 7];
                q += 8;
            }
            for (int n = 5; n >= 0; --n) {
                if (q + 5 > size)
                    return false;
                mana[std::size_t(6 * c + n)] = file[q + 3];
                q += 5;
            }
            q += 5;
        }
        classManaRegen = mana;
        classStartSpells = spells;
        return true;
    }
    // Form A, the game's own.
    Pattern formA;
    formA.add(kClassLoad, kClassLoadMask, 21)
        .add({0x89, 0x4D, -1, 0xE9, -1, -1, -1, -1, 0x0F, 0xBF, 0x45, -1, 0x40, 0x50});
    GoldSwitch sw;
    if (!FindSwitch(file, formA, 24, 20, sw))
        return false;
    const std::uint32_t base = vl::LoadU32(file.data() + sw.match + 17) - 221;
    for (int c = 0; c < kW7ClassCount; ++c) {
        std::size_t q = sw.cases[std::size_t(c)];
        for (int n = 5; n >= 0;) {
            if (q + 20 > size)
                return false;
            if (file[q + 4] == 0x8B) {
                std::uint32_t school = vl::LoadU32(file.data() + q + 15) - base;
                if (school > 3)
                    return false;
                spells[std::size_t(4 * c) + school] = file[q + 19];
                q += 20;
            } else if (file[q + 4] == 0x40) {
                mana[std::size_t(6 * c + n--)] = 1;
                q += 6;
            } else if (file[q + 4] == 0x83) {
                mana[std::size_t(6 * c + n--)] = file[q + 6];
                q += 8;
            } else {
                return false;
            }
        }
    }
    classManaRegen = mana;
    classStartSpells = spells;
    return true;
}

namespace {

void WriteEditorTables(std::uint8_t* tables, const std::array<DiceValue, kW7ClassCount>& dice) {
    for (int c = 0; c < kW7ClassCount; ++c) {
        const DiceValue& d = dice[std::size_t(c)];
        vl::StoreU16(tables + 2 * c, std::uint16_t(d.bonus + d.count));
        tables[28 + 2 * c] = d.sides;
        tables[29 + 2 * c] = d.count;
    }
}

std::uint8_t* FindMarker(Bytes& file, std::uint8_t marker, std::size_t tables) {
    const Bytes& constFile = file;
    const std::uint8_t* at = FindMarker(constFile, marker, tables);
    return at ? file.data() + (at - file.data()) : nullptr;
}

// The position of a 32-bit jump's target, or -1 outside the file.
long long Rel32Target(const Bytes& file, std::size_t jump) {
    if (jump + 5 > file.size())
        return -1;
    long long target = (long long)(jump + 5) + std::int32_t(vl::LoadU32(file.data() + jump + 1));
    return target >= 0 && target <= (long long)file.size() ? target : -1;
}

} // namespace

namespace {

// The editor's dice routine; ECX holds the class, as the game's class load leaves it.
//    0  EB 02 mk 00           jump over the marker
//    4  0F BF 04 4D t1        MOVSX EAX, word [ECX*2 + t1]    bonus + count
//   12  66 89 45 d8           MOV word [EBP+d8], AX
//   16  0F B7 04 4D t2        MOVZX EAX, word [ECX*2 + t2]    sides, count
//   24  53 8B D8              PUSH EBX; MOV EBX, EAX
//   27  0F B6 C3 50           roll: PUSH sides
//   31  E8 r32 83 C4 04       CALL random; ADD ESP, 4
//   39  66 01 45 d8           ADD word [EBP+d8], AX
//   43  FE CF 75 EC 5B        DEC BH; JNZ roll; POP EBX
//   48  E9 r32                to the end of the switch (the start routine: on to the miss routine)
const std::uint8_t kGoldDiceRoutine[kDiceRoutine] = {
    0xEB, 0x02, 0x00, 0x00, 0x0F, 0xBF, 0x04, 0x4D, 0x00, 0x00, 0x00, 0x00, 0x66, 0x89,
    0x45, 0x00, 0x0F, 0xB7, 0x04, 0x4D, 0x00, 0x00, 0x00, 0x00, 0x53, 0x8B, 0xD8, 0x0F,
    0xB6, 0xC3, 0x50, 0xE8, 0x00, 0x00, 0x00, 0x00, 0x83, 0xC4, 0x04, 0x66, 0x01, 0x45,
    0x00, 0xFE, 0xCF, 0x75, 0xEC, 0x5B, 0xE9, 0x00, 0x00, 0x00, 0x00};

// The start-miss routine behind it; the class is on the stack.
//    0  0F BF 45 d8 50        PUSH the character number
//    5  E8 r32 83 C4 04       the game's call with the character
//   13  0F BF 45 d8 8B C8 8D 04 C0 8D 04 C1   EAX = character * 73 (the record's index, in qwords)
//   25  59 90                 POP ECX (the class)
//   27  8A 14 4D t3           MOV DL, [ECX*2 + t3]
//   34  28 14 C5 a32          SUB [EAX*8 + a32], DL           the character's miss-chance byte
//   41  E9 r32                to the end of the switch
constexpr int kStartMissRoutine = 46;
const std::uint8_t kGoldStartMissRoutine[kStartMissRoutine] = {
    0x0F, 0xBF, 0x45, 0x00, 0x50, 0xE8, 0x00, 0x00, 0x00, 0x00, 0x83, 0xC4, 0x04, 0x0F, 0xBF, 0x45,
    0x00, 0x8B, 0xC8, 0x8D, 0x04, 0xC0, 0x8D, 0x04, 0xC1, 0x59, 0x90, 0x8A, 0x14, 0x4D, 0x00, 0x00,
    0x00, 0x00, 0x28, 0x14, 0xC5, 0x00, 0x00, 0x00, 0x00, 0xE9, 0x00, 0x00, 0x00, 0x00};
constexpr int kDiceTables = 56;
constexpr int kStartTables = kDiceTables + 28;
// The character's miss-chance byte lies this far behind the byte the switch's head loads.
constexpr std::uint32_t kMissChanceFromHead = 214;

bool GoldDiceRollable(const std::array<DiceValue, kW7ClassCount>& dice) {
    for (const DiceValue& d : dice)
        if (d.count == 0 || d.sides == 0)
            return false;
    return true;
}

void StoreRel32(std::uint8_t* field, long long distance) {
    vl::StoreU32(field, std::uint32_t(std::int32_t(distance)));
}

// A case of the game's dice switches begins PUSH sides; CALL random; ADD ESP, 4; the random routine.
long long CaseRandom(const Bytes& file, std::size_t kase) {
    const std::uint8_t* k = file.data() + kase;
    if (k[0] != 0x6A || k[2] != 0xE8 || k[7] != 0x83 || k[8] != 0xC4 || k[9] != 0x04)
        return -1;
    return Rel32Target(file, kase + 2);
}

// Where the cases store their roll (MOV word [EBP+d8], AX at `store`) and where they go on from there
// (the JMP at `store` + `jumpFrom`): the result variable and the end of the switch.
bool StoreAndEnd(const Bytes& file, std::size_t store, std::size_t jumpFrom, std::uint8_t& variable,
                 long long& back) {
    if (store + jumpFrom + 5 > file.size())
        return false;
    const std::uint8_t* p = file.data() + store;
    if (p[0] != 0x66 || p[1] != 0x89 || p[2] != 0x45 || p[jumpFrom] != 0xE9)
        return false;
    variable = p[3];
    back = Rel32Target(file, store + jumpFrom);
    return back >= 0;
}

struct GoldConversion {
    std::size_t jump = 0; // the game's jump to its dispatch
    std::uint8_t marker = 0;
    std::uint8_t result = 0; // the result variable
    long long random = -1;   // the game's random routine
    long long back = -1;     // the end of the switch
    // The start routine only: the character variable, the routine the game calls with the character and
    // the address of the character's miss-chance byte.
    bool start = false;
    std::uint8_t character = 0;
    long long called = -1;
    std::uint32_t missChance = 0;
};

// Replaces the game's switch by the editor's routine(s) and their tables; false (the file untouched)
// when something does not fit or a table address has no place in the executable.
bool ConvertGoldSwitch(Bytes& file, const ExecutableMap& map, const GoldConversion& g,
                       const std::array<DiceValue, kW7ClassCount>& dice,
                       const std::array<std::uint8_t, kW7ClassCount>* miss) {
    const std::size_t at = g.jump + 5;
    const std::size_t code = g.start ? kStartRoutines : kDiceRoutine;
    const std::size_t need = code + (g.start ? kStartTables : kDiceTables);
    if (g.random < 0 || g.back < 0 || std::size_t(g.back) < at + need || std::size_t(g.back) > file.size())
        return false;
    if (g.start && g.called < 0)
        return false;
    const std::uint32_t tables = map.Address(at + code);
    if (tables == 0 || map.Address(at) == 0)
        return false;
    std::uint8_t* begin = file.data();
    std::memset(begin + g.jump, 0x90, std::size_t(g.back) - g.jump);
    if (g.start)
        begin[g.jump + 4] = 0x51; // PUSH ECX: the class, for the miss routine
    std::uint8_t* r = begin + at;
    std::memcpy(r, kGoldDiceRoutine, kDiceRoutine);
    r[2] = g.marker;
    vl::StoreU32(r + 8, tables);
    r[15] = g.result;
    vl::StoreU32(r + 20, tables + 28);
    StoreRel32(r + 32, g.random - (long long)(at + 36));
    r[42] = g.result;
    StoreRel32(r + 49, g.start ? 0 : g.back - (long long)(at + kDiceRoutine));
    if (g.start) {
        std::uint8_t* m = r + kDiceRoutine;
        const std::size_t m_at = at + kDiceRoutine;
        std::memcpy(m, kGoldStartMissRoutine, kStartMissRoutine);
        m[3] = g.character;
        StoreRel32(m + 6, g.called - (long long)(m_at + 10));
        m[16] = g.character;
        vl::StoreU32(m + 30, tables + 56);
        vl::StoreU32(m + 37, g.missChance);
        StoreRel32(m + 42, g.back - (long long)(m_at + kStartMissRoutine));
    }
    WriteEditorTables(r + code, dice);
    if (miss)
        for (int c = 0; c < kW7ClassCount; ++c)
            vl::StoreU16(r + code + 56 + 2 * c, (*miss)[std::size_t(c)]);
    return true;
}

} // namespace

namespace {

// Saves the level dice switches (the form LoadGoldLevelDice reads).
bool SaveGoldLevelDice(std::vector<std::uint8_t>& file, const ExecutableMap& map,
                       const std::array<DiceValue, kW7ClassCount>& dice, bool missChances) {
    if (!GoldDiceRollable(dice))
        return false;
    const std::uint8_t marker = missChances ? 0 : 1;
    if (std::uint8_t* routine = FindMarker(file, marker, kDiceRoutine + 56)) {
        WriteEditorTables(routine + kDiceRoutine, dice);
        return true;
    }
    GoldSwitch sw;
    Pattern p = SwitchPattern(missChances, !missChances);
    if (!FindSwitch(file, p, p.bytes.size() - 5, missChances ? 20 : 26, sw))
        return false;
    GoldConversion g;
    g.jump = sw.match + p.bytes.size() - 5;
    g.marker = marker;
    g.random = CaseRandom(file, sw.case0);
    // ... MOV ECX, EAX; NOP; ADD EAX, n (or INC EAX); MOV word [EBP+d8], AX; JMP
    const std::uint8_t op = file[sw.case0 + 13];
    const bool increment = missChances && op == 0x40;
    if ((op != 0x83 && !increment) ||
        !StoreAndEnd(file, sw.case0 + (increment ? 14 : 16), 4, g.result, g.back))
        return false;
    return ConvertGoldSwitch(file, map, g, dice, nullptr);
}

} // namespace

// The dice tables stand behind the editor's routines. The first save replaces the game's switch: its
// jump becomes NOPs, the routine and its tables follow, NOPs fill the old cases up to the end of the
// switch. What the routine needs of the game (its random routine, the result variable, the end of the
// switch) comes from the case of class 0.
bool W7GameTables::SaveGoldLevelHPs(std::vector<std::uint8_t>& file, const ExecutableMap& map) const {
    return SaveGoldLevelDice(file, map, classLevelHPs, false);
}

bool W7GameTables::SaveGoldLevelMissChances(std::vector<std::uint8_t>& file, const ExecutableMap& map) const {
    return SaveGoldLevelDice(file, map, classLevelMissChances, true);
}

bool W7GameTables::SaveGoldStartHPs(std::vector<std::uint8_t>& file, const ExecutableMap& map) const {
    if (!GoldDiceRollable(classStartHPs))
        return false;
    if (std::uint8_t* routine = FindMarker(file, 2, kStartRoutines + 84)) {
        std::uint8_t* tables = routine + kStartRoutines;
        WriteEditorTables(tables, classStartHPs);
        for (int c = 0; c < kW7ClassCount; ++c)
            vl::StoreU16(tables + 56 + 2 * c, classStartMissChances[std::size_t(c)]);
        return true;
    }
    GoldSwitch sw;
    Pattern p = SwitchPattern(false, false);
    p.add({0x6A, 0x05});
    if (!FindSwitch(file, p, p.bytes.size() - 7, 20, sw))
        return false;
    GoldConversion g;
    g.jump = sw.match + p.bytes.size() - 7;
    g.marker = 2;
    g.start = true;
    g.random = CaseRandom(file, sw.case0);
    g.character = file[sw.match + 16];
    g.missChance = vl::LoadU32(file.data() + sw.match + 5) + kMissChanceFromHead;
    // The cases store the roll, call a game routine with the character and jump to the end of the switch
    // unless they take a miss chance off first: the end comes from the first case that does not.
    for (int c = 0; c < kW7ClassCount && g.back < 0; ++c) {
        std::size_t q = sw.cases[std::size_t(c)] + 13;
        while (q + 3 <= file.size() && file[q] != 0x66) {
            if (file[q] != 0x6A && file[q] != 0x83)
                return false;
            q += file[q] == 0x6A ? 15 : 3;
        }
        if (q + 22 > file.size())
            return false;
        const std::uint8_t* stop = file.data() + q;
        // MOV word [EBP+d8], AX; MOVSX EAX, word [EBP+d8]; PUSH EAX; CALL; ADD ESP, 4
        if (stop[4] != 0x0F || stop[5] != 0xBF || stop[6] != 0x45 || stop[8] != 0x50 || stop[9] != 0xE8 ||
            stop[14] != 0x83 || stop[15] != 0xC4 || stop[16] != 0x04)
            return false;
        g.called = Rel32Target(file, q + 9);
        if (stop[17] == 0xE9 && !StoreAndEnd(file, q, 17, g.result, g.back))
            return false;
    }
    return ConvertGoldSwitch(file, map, g, classStartHPs, &classStartMissChances);
}

bool W7GameTables::SaveGoldManaAndSpells(std::vector<std::uint8_t>& file, const ExecutableMap& map) const {
    constexpr int kFormA = 35, kFormB = 37;
    // Where the cases of the switch end: the game goes on 47 bytes before the jump table. The new cases
    // must end there too, or the last jump would land inside them.
    constexpr int kContinuationBeforeTable = 47;
    std::uint8_t* begin = file.data();
    std::uint8_t* end = begin + file.size();
    Pattern formA;
    formA.add(kClassLoad, kClassLoadMask, 21)
        .add({0x89, 0x4D, -1, 0xE9, -1, -1, -1, -1, 0x0F, 0xBF, 0x45, -1, 0x40, 0x50});
    Pattern formB;
    formB.add({0x0F, 0xBF, 0x45, -1,   0x8B, 0xC8, 0x8D, 0x04, 0xC0, 0x8D, 0x04, 0xC1, 0x8B,
               0xD0, 0x33, 0xDB, 0x0F, 0xBF, 0x5D, -1,   0x33, 0xC9, 0x8A, 0x0C, 0xC5, -1,
               -1,   -1,   -1,   0x89, 0x4D, -1,   0xE9, -1,   -1,   -1,   -1});
    std::uint8_t b[kFormB];
    std::uint8_t* at = FindBytes(begin, end, formB.bytes.data(), formB.mask.data(), kFormB, false);
    long long target = -1;
    if (at) {
        std::memcpy(b, at, kFormB);
        target = Rel32Target(file, std::size_t(at - begin) + 32);
    } else {
        at = FindBytes(begin, end, formA.bytes.data(), formA.mask.data(), kFormA, false);
        if (!at || at + kFormB > end)
            return false;
        target = Rel32Target(file, std::size_t(at - begin) + 24);
        // Form B from form A: EDX keeps the row, EBX the value the cases start from; the jump moves 8
        // bytes on and keeps its target.
        std::memcpy(b, formB.bytes.data(), kFormB);
        b[3] = at[3];
        b[19] = at[32];
        std::memcpy(b + 25, at + 17, 4);
        b[31] = at[23];
        vl::StoreU32(b + 33, vl::LoadU32(at + 25) - 8);
    }
    const long long tableAt = target < 0 ? -1 : target + 20;
    const std::size_t start = std::size_t(at - begin) + kFormB;
    if (tableAt < 0 || tableAt + 4 * kW7ClassCount > (long long)file.size() ||
        tableAt - kContinuationBeforeTable <= (long long)start)
        return false;
    const std::size_t table = std::size_t(tableAt);
    const std::size_t limit = table - kContinuationBeforeTable;
    const std::uint32_t base = vl::LoadU32(b + 25) - 221;
    std::vector<std::uint8_t> code;
    std::uint32_t entries[kW7ClassCount];
    for (int c = 0; c < kW7ClassCount; ++c) {
        entries[c] = map.Address(start + code.size());
        if (entries[c] == 0)
            return false;
        for (int k = 0; k < 4; ++k) {
            std::uint8_t picks = classStartSpells[std::size_t(4 * c + k)];
            if (!picks)
                continue;
            const std::uint32_t address = base + std::uint32_t(k);
            code.insert(code.end(), {0xC6, 0x04, 0xD5, std::uint8_t(address), std::uint8_t(address >> 8),
                                     std::uint8_t(address >> 16), std::uint8_t(address >> 24), picks});
        }
        for (int n = 5; n >= 0; --n)
            code.insert(code.end(), {0x8B, 0xC3, 0x04, classManaRegen[std::size_t(6 * c + n)], 0x50});
        const long long distance = (long long)limit - (long long)(start + code.size() + 5);
        code.insert(code.end(), {0xE9, std::uint8_t(distance), std::uint8_t(distance >> 8),
                                 std::uint8_t(distance >> 16), std::uint8_t(distance >> 24)});
        if (start + code.size() > limit) {
            vl::Ask(m_game.ask, LoadResString(kIdsTooManyStartingSpellPicks), vl::kMbOk | vl::kMbIconError);
            return false;
        }
    }
    std::memcpy(at, b, kFormB);
    std::memcpy(begin + start, code.data(), code.size());
    std::memset(begin + start + code.size(), 0x90, limit - (start + code.size()));
    for (int c = 0; c < kW7ClassCount; ++c)
        vl::StoreU32(begin + table + 4 * c, entries[c]);
    return true;
}
