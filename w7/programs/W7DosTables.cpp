// Rule tables of the W7 DOS overlays. The class data blocks follow short anchors:
//   vpcmk.ovr  after 00 25 20 00: class skills 14 x 38 at +0, class attributes at +542, race attributes
//              at +668, class resistances 10 x 30 at +767
//   vpcvw.ovr  after 20 00 25 00: class skills at +0, class attributes at +538, race attributes at +664
//   vpclv.ovr  after "$$$" 00: class resistances at +0, class skills at +300
// Only the vpcmk.ovr blocks are read; the others are written.

#include "w7/programs/W7GameTables.h"

#include "w7/programs/DosDiceCode.h"
#include "w7/programs/FurtherItemsCode.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/PictureSkillCode.h"
#include "w7/programs/ProgramFiles.h"
#include "w7/programs/TableFiles.h"

#include "platform/ByteOrder.h"

#include <cstring>
#include <iterator>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kClassBlocks = 0xF;

const TableFileGroup kW7DosFiles[] = {
    {L"\\vpcmk.ovr",
     0x1F | TableBit(6) | TableBit(7) | TableBit(8) | TableBit(12) | TableBit(13) | TableBit(16),
     0x1F | TableBit(6) | TableBit(7) | TableBit(8) | TableBit(12) | TableBit(13) | TableBit(16)},
    {L"\\vpcvw.ovr", 0x7 | TableBit(11) | TableBit(15), TableBit(11)},
    {L"\\vpclv.ovr",
     TableBit(0) | TableBit(3) | TableBit(5) | TableBit(6) | TableBit(9) | TableBit(10) | TableBit(17),
     TableBit(5) | TableBit(9) | TableBit(10) | TableBit(17)},
    {L"\\vmexe.ovr", TableBit(11) | TableBit(15), TableBit(15)},
    {L"\\vbase.ovr", TableBit(12) | TableBit(13) | TableBit(16), TableBit(16)},
    {L"\\vdopt.ovr", TableBit(15), 0},
    {L"\\vtrea.ovr", TableBit(15), 0},
};

struct BlockPlace {
    int table;
    int offset;
    int size;
};

constexpr int kSkills = 14 * 38, kAttributes = 14 * 9, kRaces = 11 * 9, kResistances = 300;

std::uint8_t* TableData(W7GameTables& t, int table) {
    switch (table) {
    case kTableClassSkills:
        return t.classSkills.data();
    case kTableClassAttributes:
        return t.classAttributes.data();
    case kTableRaceAttributes:
        return t.raceAttributes.data();
    default:
        return t.classResistances.data();
    }
}

// Copies the blocks between the object and the places after the anchor; false when the anchor is missing
// or the blocks would run past the end of the file.
bool TransferBlocks(Bytes& file, W7GameTables& t, const std::uint8_t (&anchor)[4], const BlockPlace* places,
                    int count, std::uint32_t tables, bool write) {
    std::uint8_t* after = FindBytes(file.data(), file.data() + file.size(), anchor, nullptr, 4, true);
    if (!after)
        return false;
    std::ptrdiff_t base = after - file.data();
    for (int i = 0; i < count; ++i)
        if (base + places[i].offset + places[i].size > std::ptrdiff_t(file.size()))
            return false;
    for (int i = 0; i < count; ++i) {
        if (!(tables & TableBit(places[i].table)))
            continue;
        std::uint8_t* at = after + places[i].offset;
        if (write)
            std::memcpy(at, TableData(t, places[i].table), std::size_t(places[i].size));
        else
            std::memcpy(TableData(t, places[i].table), at, std::size_t(places[i].size));
    }
    return true;
}

const std::uint8_t kMakeAnchor[4] = {0x00, 0x25, 0x20, 0x00};
const std::uint8_t kViewAnchor[4] = {0x20, 0x00, 0x25, 0x00};
const std::uint8_t kLevelAnchor[4] = {'$', '$', '$', 0x00};
const BlockPlace kMakePlaces[] = {{kTableClassSkills, 0, kSkills},
                                  {kTableClassAttributes, 542, kAttributes},
                                  {kTableRaceAttributes, 668, kRaces},
                                  {kTableClassResistances, 767, kResistances}};
const BlockPlace kViewPlaces[] = {{kTableClassSkills, 0, kSkills},
                                  {kTableClassAttributes, 538, kAttributes},
                                  {kTableRaceAttributes, 664, kRaces}};
const BlockPlace kLevelPlaces[] = {{kTableClassResistances, 0, kResistances},
                                   {kTableClassSkills, 300, kSkills}};

// CMP byte [BX+disp16], 5; JNE short; then race 5's five MOV AX, item; PUSH AX.
const std::uint8_t kItemsAnchor[27] = {0x80, 0xBF, 0, 0, 0x05, 0x75, 0, 0xB8, 0,    0,    0x50, 0xB8, 0,   0,
                                       0x50, 0xB8, 0, 0, 0x50, 0xB8, 0, 0,    0x50, 0xB8, 0,    0,    0x50};
const std::uint8_t kItemsAnchorMask[27] = {1, 1, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0,
                                           1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};

bool TransferStartingItems(Bytes& file, W7GameTables& t, bool write) {
    std::uint8_t* at =
        FindBytes(file.data(), file.data() + file.size(), kItemsAnchor, kItemsAnchorMask, 27, false);
    if (!at)
        return false;
    auto race = t.raceStartItems;
    auto classes = t.classStartItems;
    if (!TransferDosItemPushes(file, at + 7, race.data(), write, &at))
        return false;
    for (int c = 0; c < kW7ClassCount; ++c)
        if (!TransferDosItemPushes(file, at, classes.data() + c * kStartingItemsPerBlock, write, &at))
            return false;
    if (!write) {
        t.raceStartItems = race;
        t.classStartItems = classes;
    }
    return true;
}

// CALL; ADD SP, 10; INC word [BP+d8]; MOV word [BP+d8], 0 (twice); MOV AL, [m16]; SUB AH, AH; JMP rel16,
// then per class MOV word [BP+d8], item 5 (and item 6) and a jump.
const std::uint8_t kFurtherAnchor[27] = {0xE8, 0,    0, 0x83, 0xC4, 0x0A, 0xFF, 0x46, 0,
                                         0xC7, 0x46, 0, 0x00, 0x00, 0xC7, 0x46, 0,    0x00,
                                         0x00, 0xA0, 0, 0,    0x2A, 0xE4, 0xE9, 0,    0};
const std::uint8_t kFurtherMask[27] = {1, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 1,
                                       1, 1, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0};

const FurtherItemsForm kFurtherItems = {
    kFurtherAnchor, kFurtherMask, 27, 0xC7, 5, 3, {{0xE9, 3}, {0xEB, 2}}, 48};

// Start hit points and start miss chances: the game's switch on the class, three MOV AL, [BX+d16];
// SUB AH, AH (the first two stored), then JMP to the dispatch. Each case rolls MOV AX, sides; PUSH AX;
// CALL random; POP CX, adds its bonus (ADD AX, n or INC AX runs, a second die as a 14-byte PUSH AX ...
// block), stores the result with MOV [BP+d8], AX, calls a game routine with the character
// (PUSH [BP+d8]; CALL; POP CX) and may take the start miss chance off the character's miss-chance byte
// (ADD byte [BX+d16], -n or n DEC byte [BX+d16]) before it jumps to the end of the switch.
const std::uint8_t kStartHPsForm[27] = {0x8A, 0x87, 0, 0, 0x2A, 0xE4, 0x89, 0x46, 0,
                                        0x8A, 0x87, 0, 0, 0x2A, 0xE4, 0x89, 0x46, 0,
                                        0x8A, 0x87, 0, 0, 0x2A, 0xE4, 0xE9, 0,    0};
const std::uint8_t kStartHPsMask[27] = {1, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1,
                                        1, 1, 1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0};

constexpr std::uint8_t kMarkerStartHPs = 2;
constexpr int kMissRoutineAt = kDosDiceRoutineSize + kDosDiceTablesSize; // 107
constexpr int kMissRoutineSize = 52;
constexpr int kMissListAt = kMissRoutineAt + kMissRoutineSize;  // 159
constexpr int kStartCodeSize = kMissListAt + 2 * kW7ClassCount; // 187
// The miss-chance byte lies this far behind the first value the switch's head loads from the record.
constexpr int kMissChanceFromHead = 214;

// The start-miss routine, behind the dice routine's tables (the class is on the stack):
//    0  E8 00 00 5B        BX = routine + 3            |  4  58 56 8B F0 D1 E6   POP AX; SI = class * 2
//   10  90 x 12            room the fixed fields leave |  22 2E 8A 50 31         MOV DL, CS:[BX+SI+49]
//   26  5E 52 90           POP SI; PUSH DX             |  29 FF 76 d8 E8 r16 59  the game's call
//   36  B8 48 02 F7 6E d8  AX = character * 584        |  42 8B D8 5A            BX = AX; POP DX
//   45  28 97 a16          SUB [BX+a16], DL            |  49 E9 r16              back into the game
const std::uint8_t kMissRoutine[kMissRoutineSize] = {
    0xE8, 0x00, 0x00, 0x5B, 0x58, 0x56, 0x8B, 0xF0, 0xD1, 0xE6, 0x90, 0x90, 0x90,
    0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x2E, 0x8A, 0x50, 0x31,
    0x5E, 0x52, 0x90, 0xFF, 0x76, 0x00, 0xE8, 0x00, 0x00, 0x59, 0xB8, 0x48, 0x02,
    0xF7, 0x6E, 0x00, 0x8B, 0xD8, 0x5A, 0x28, 0x97, 0x00, 0x00, 0xE9, 0x00, 0x00};

struct StartCase {
    DiceValue dice;
    const std::uint8_t* stop = nullptr; // the MOV [BP+d8], AX that stores the roll
    bool hasMiss = false;
    std::uint8_t miss = 0;
};

// Reads one case of the game's start hit point switch.
bool ReadStartCase(const std::uint8_t* p, const std::uint8_t* end, StartCase& out) {
    if (end - p < 9)
        return false;
    DiceValue d;
    d.count = 1;
    d.sides = p[1];
    int bonus = 0;
    const std::uint8_t* q = p + 8;
    while (q < end && *q != 0x89) {
        if (*q == 0x05 && end - q >= 3) {
            bonus = q[1];
            q += 3;
        } else if (*q == 0x40) {
            ++bonus;
            ++q;
        } else if (*q == 0x50 && end - q >= 14) {
            ++d.count;
            q += 14;
        } else {
            return false;
        }
    }
    if (end - q <= 10)
        return false;
    d.bonus = std::int16_t(bonus - d.count);
    out.dice = d;
    out.stop = q;
    out.hasMiss = q[10] != 0xE9;
    if (out.hasMiss) {
        if (end - q <= 22)
            return false;
        if (q[18] == 0x80) {
            out.miss = std::uint8_t(-q[22]);
        } else if (q[18] == 0xFE) {
            int n = 0;
            while (end - q > 18 + 4 * n && q[18 + 4 * n] == 0xFE)
                ++n;
            out.miss = std::uint8_t(n);
        } else {
            return false;
        }
    }
    return true;
}

struct StartSwitch {
    std::uint8_t* match = nullptr;
    std::uint8_t* back = nullptr; // the end of the switch, 13 bytes past the dispatch
    std::uint8_t* cases[kW7ClassCount] = {};
};

bool FindStartSwitch(Bytes& file, StartSwitch& sw) {
    std::uint8_t* begin = file.data();
    std::uint8_t* end = begin + file.size();
    sw.match = FindBytes(begin, end, kStartHPsForm, kStartHPsMask, 27, false);
    if (!sw.match)
        return false;
    const std::ptrdiff_t target = (sw.match - begin) + 27 + std::int16_t(vl::LoadU16(sw.match + 25));
    const std::ptrdiff_t tableAt = target - 28;
    if (tableAt < 0 || target + 13 > end - begin)
        return false;
    sw.back = begin + target + 13;
    const std::uint8_t* table = begin + tableAt;
    for (int c = 0; c < kW7ClassCount; ++c) {
        const std::ptrdiff_t at = (sw.match - begin) + 27 + std::int16_t(vl::LoadU16(table + 2 * c)) -
                                  std::int16_t(vl::LoadU16(table));
        if (at < 0 || at + 9 > end - begin)
            return false;
        sw.cases[c] = begin + at;
    }
    return true;
}

} // namespace

std::uint32_t W7GameTables::LoadDosStartHPs(std::vector<std::uint8_t>& file) {
    constexpr std::uint32_t kError = TableBit(kTableStartHPs) | TableBit(kTableStartMissChances);
    W7GameTables& t = *this;
    StartSwitch sw;
    if (FindStartSwitch(file, sw)) {
        auto hps = t.classStartHPs;
        auto miss = t.classStartMissChances;
        for (int c = 0; c < kW7ClassCount; ++c) {
            StartCase k;
            if (!ReadStartCase(sw.cases[c], file.data() + file.size(), k))
                return kError;
            hps[std::size_t(c)] = k.dice;
            if (k.hasMiss)
                miss[std::size_t(c)] = k.miss;
        }
        t.classStartHPs = hps;
        t.classStartMissChances = miss;
        return 0;
    }
    std::uint8_t* routine = FindDosDiceRoutine(file, kMarkerStartHPs);
    if (!routine || file.data() + file.size() - routine < kStartCodeSize)
        return kError;
    ReadDosDiceTables(routine + kDosDiceRoutineSize, t.classStartHPs);
    for (int c = 0; c < kW7ClassCount; ++c)
        t.classStartMissChances[std::size_t(c)] = routine[kMissListAt + 2 * c];
    return 0;
}

namespace {

void WriteMissList(std::uint8_t* list, const W7GameTables& t) {
    for (int c = 0; c < kW7ClassCount; ++c)
        vl::StoreU16(list + 2 * c, t.classStartMissChances[std::size_t(c)]);
}

// The first save replaces the game's switch: its jump becomes NOP, NOP, PUSH AX (the class, for the miss
// routine), the dice routine with marker 2 follows the head, then its tables, the miss routine and the
// list of start miss chances; NOPs fill the rest of the old cases up to the end of the switch. Values the
// routines need come from the game's case of class 0: the random routine, the result variable, the
// character variable and the routine it calls with the character.
} // namespace

int W7GameTables::SaveDosStartHPs(std::vector<std::uint8_t>& file) {
    const W7GameTables& t = *this;
    if (!DiceRollable(t.classStartHPs))
        return 0;
    if (std::uint8_t* routine = FindDosDiceRoutine(file, kMarkerStartHPs)) {
        if (file.data() + file.size() - routine < kStartCodeSize)
            return 0;
        WriteDosDiceTables(routine + kDosDiceRoutineSize, t.classStartHPs);
        WriteMissList(routine + kMissListAt, t);
        return 1;
    }
    StartSwitch sw;
    if (!FindStartSwitch(file, sw))
        return 0;
    std::uint8_t* begin = file.data();
    const std::uint8_t* end = begin + file.size();
    const std::uint8_t* case0 = sw.cases[0];
    StartCase k;
    if (!ReadStartCase(case0, end, k) || case0[0] != 0xB8 || case0[3] != 0x50 || case0[4] != 0xE8 ||
        case0[7] != 0x59)
        return 0;
    const std::uint8_t* stop = k.stop;
    // MOV [BP+d8], AX; PUSH word [BP+d8]; CALL rel16; POP CX
    if (stop[1] != 0x46 || stop[3] != 0xFF || stop[4] != 0x76 || stop[6] != 0xE8 || stop[9] != 0x59)
        return 0;
    const std::uint8_t* random = case0 + 7 + std::int16_t(vl::LoadU16(case0 + 5));
    const std::uint8_t* called = stop + 9 + std::int16_t(vl::LoadU16(stop + 7));
    const std::uint8_t result = stop[2];
    const std::uint8_t character = stop[5];
    if (random < begin || random >= end || called < begin || called >= end)
        return 0;
    const std::ptrdiff_t at = (sw.match - begin) + 27;
    const std::ptrdiff_t back = sw.back - begin;
    if (back - at < kStartCodeSize)
        return 0;
    Bytes copy = file;
    std::uint8_t* m = copy.data() + (sw.match - begin);
    if (!WriteDosDiceRoutine(copy, m + 27, kMarkerStartHPs, result, copy.data() + (random - begin),
                             copy.data() + back, t.classStartHPs))
        return 0;
    m[24] = 0x90;
    m[25] = 0x90;
    m[26] = 0x50;
    std::uint8_t* miss = m + 27 + kMissRoutineAt;
    std::memcpy(miss, kMissRoutine, kMissRoutineSize);
    miss[25] = kMissListAt - kMissRoutineAt - 3;
    miss[31] = character;
    miss[41] = character;
    const std::ptrdiff_t callDistance = (called - begin) - (at + kMissRoutineAt + 35);
    const std::ptrdiff_t backDistance = back - (at + kMissRoutineAt + kMissRoutineSize);
    if (callDistance < -32768 || callDistance > 32767 || backDistance > 32767)
        return 0;
    vl::StoreU16(miss + 33, std::uint16_t(callDistance));
    vl::StoreU16(miss + 47, std::uint16_t(vl::LoadU16(m + 2) + kMissChanceFromHead));
    vl::StoreU16(miss + 50, std::uint16_t(backDistance));
    WriteMissList(m + 27 + kMissListAt, t);
    file.swap(copy);
    return 1;
}

namespace {

// Start and level-up skill points: the game's case pushes three constants and a variable and calls the
// skill-point routine. The editor's routine pushes the class's three table bytes instead:
//    0  EB 01 mk          jump over the marker (8 start, 9 level-up)
//    3  B1 03 F6 E1       AX = class * 3             |  7  E8 00 00 5B   BX = routine + 10
//   11  03 D8 32 E4       BX += AX; AH = 0           | 15  90 x 12       room the fixed fields leave
//   27  2E 8A 47 34 50 43 90, 34 (the same), 41 2E 8A 47 34 50: push the three bytes of the row
//   46  90 90 90 90       FF 76 d8 (50)              | 53  E8 r16 83 C4 08   the game's call
//   59  E9 r16            back into the game
constexpr int kSkillRoutineSize = 62;
constexpr int kSkillTableSize = 3 * kW7ClassCount;
const std::uint8_t kSkillRoutine[kSkillRoutineSize] = {
    0xEB, 0x01, 0x00, 0xB1, 0x03, 0xF6, 0xE1, 0xE8, 0x00, 0x00, 0x5B, 0x03, 0xD8, 0x32, 0xE4, 0x90,
    0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x2E, 0x8A, 0x47, 0x34, 0x50,
    0x43, 0x90, 0x2E, 0x8A, 0x47, 0x34, 0x50, 0x43, 0x90, 0x2E, 0x8A, 0x47, 0x34, 0x50, 0x90, 0x90,
    0x90, 0x90, 0xFF, 0x76, 0x00, 0xE8, 0x00, 0x00, 0x83, 0xC4, 0x08, 0xE9, 0x00, 0x00};

// MOV AL, [BX+d16]; SUB AH, AH; JMP rel16; MOV AX, 3; PUSH AX; MOV AX, 6; PUSH AX; MOV AX, 10 or 8; PUSH AX
const std::uint8_t kSkillForm[21] = {0x8A, 0x87, 0,    0,    0x2A, 0xE4, 0xE9, 0,    0,    0xB8, 0x03,
                                     0x00, 0x50, 0xB8, 0x06, 0x00, 0x50, 0xB8, 0x0A, 0x00, 0x50};
const std::uint8_t kSkillMask[21] = {1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

std::uint8_t* FindSkillRoutine(Bytes& file, std::uint8_t marker) {
    std::uint8_t pattern[30];
    std::memcpy(pattern, kSkillRoutine, 30);
    pattern[2] = marker;
    std::uint8_t* at = FindBytes(file.data(), file.data() + file.size(), pattern, nullptr, 30, false);
    return at && file.data() + file.size() - at >= kSkillRoutineSize + kSkillTableSize ? at : nullptr;
}

} // namespace

void W7GameTables::LoadDosSkillPoints(std::vector<std::uint8_t>& file, bool levelUp) {
    W7GameTables& t = *this;
    std::uint8_t* table = levelUp ? t.classLevelUpSkillPoints.data() : t.classStartSkillPoints.data();
    if (std::uint8_t* routine = FindSkillRoutine(file, levelUp ? 9 : 8)) {
        std::memcpy(table, routine + kSkillRoutineSize, kSkillTableSize);
        t.skillPointsBuiltIn = 0;
        return;
    }
    std::memcpy(table, levelUp ? kDefaultLevelUpSkillPoints : kDefaultStartSkillPoints, kSkillTableSize);
}

int W7GameTables::SaveDosSkillPoints(std::vector<std::uint8_t>& file, bool levelUp) const {
    const W7GameTables& t = *this;
    const std::uint8_t* table = levelUp ? t.classLevelUpSkillPoints.data() : t.classStartSkillPoints.data();
    const std::uint8_t marker = levelUp ? 9 : 8;
    if (std::uint8_t* routine = FindSkillRoutine(file, marker)) {
        std::memcpy(routine + kSkillRoutineSize, table, kSkillTableSize);
        return 1;
    }
    std::uint8_t form[21];
    std::memcpy(form, kSkillForm, 21);
    form[18] = levelUp ? 8 : 10;
    std::uint8_t* begin = file.data();
    const std::ptrdiff_t size = std::ptrdiff_t(file.size());
    std::uint8_t* match = FindBytes(begin, begin + size, form, kSkillMask, 21, false);
    if (!match || begin + size - match < 32)
        return 0;
    // The game goes on with PUSH word [BP+d8]; CALL rel16; ADD SP, 8 (the caller removes the arguments).
    if (match[21] != 0xFF || match[22] != 0x76 || match[24] != 0xE8 || match[27] != 0x83 ||
        match[28] != 0xC4 || match[29] != 0x08)
        return 0;
    const std::ptrdiff_t m = match - begin;
    const std::ptrdiff_t called = m + 27 + std::int16_t(vl::LoadU16(match + 25));
    const std::ptrdiff_t back = m + 9 + std::int16_t(vl::LoadU16(match + 7)) + 13;
    const std::ptrdiff_t at = m + 9;
    if (called < 0 || called >= size || back > size || back - at < kSkillRoutineSize + kSkillTableSize)
        return 0;
    const std::ptrdiff_t callDistance = called - (at + 56);
    if (callDistance < -32768 || callDistance > 32767 || back - (at + kSkillRoutineSize) > 32767)
        return 0;
    const std::uint8_t variable = match[23];
    std::memset(match + 6, 0x90, std::size_t(back - m - 6));
    std::uint8_t* routine = begin + at;
    std::memcpy(routine, kSkillRoutine, kSkillRoutineSize);
    routine[2] = marker;
    routine[30] = routine[37] = routine[44] = kSkillRoutineSize - 10;
    routine[52] = variable;
    vl::StoreU16(routine + 54, std::uint16_t(callDistance));
    vl::StoreU16(routine + 60, std::uint16_t(back - (at + kSkillRoutineSize)));
    std::memcpy(routine + kSkillRoutineSize, table, kSkillTableSize);
    return 1;
}

void W7GameTables::LoadW7DosTables() {
    Bytes file;
    std::uint32_t bits = 0;
    bool read = LoadGameFile(Game().gameFolder, L"\\vpcmk.ovr", file);
    if (!read) {
        bits = kW7DosFiles[0].loadFailureBits;
    } else {
        if (TransferBlocks(file, *this, kMakeAnchor, kMakePlaces, 4, kClassBlocks, false))
            locatedTables |= kClassBlocks;
        else
            bits |= kClassBlocks;
        if (!TransferStartingItems(file, *this, false))
            bits |= TableBit(kTableStartingItems);
        bits |= LoadDosStartHPs(file);
        bits |= LoadManaAndSpells(file, 1) | LoadRaceResistances(file);
        LoadDosSkillPoints(file, false);
    }
    ReportTableLoad(*this, L"\\vpcmk.ovr", bits, read);

    bits = 0;
    read = LoadGameFile(Game().gameFolder, L"\\vpclv.ovr", file);
    if (!read) {
        bits = kW7DosFiles[2].loadFailureBits;
    } else {
        bits |= LoadLevelMissChances(file) | LoadLevelHPs(file);
        LoadDosSkillPoints(file, true);
    }
    ReportTableLoad(*this, L"\\vpclv.ovr", bits, read);
    LoadLevelUpMagic(file);

    read = LoadGameFile(Game().gameFolder, L"\\vbase.ovr", file);
    bits =
        read && TransferFurtherItems(file, *this, false, kFurtherItems) ? 0 : TableBit(kTableStartingItems);
    ReportTableLoad(*this, L"\\vbase.ovr", bits, read);

    read = LoadGameFile(Game().gameFolder, L"\\vpcvw.ovr", file);
    bits = read && LoadDosPictureSkills(file, false, 5, pictureSkills) ? 0 : TableBit(kTablePictureSkills);
    ReportTableLoad(*this, L"\\vpcvw.ovr", bits, read);

    read = LoadGameFile(Game().gameFolder, L"\\vmexe.ovr", file);
    bits = read ? LoadSpellCode(file, true) : TableBit(kTableSpellEffects);
    ReportTableLoad(*this, L"\\vmexe.ovr", bits, read);
}

int W7GameTables::SaveW7DosTables() {
    const std::uint32_t dirty = dirtyTables;
    auto has = [&](std::uint32_t bits) { return (dirty & bits) != 0; };
    TableFileWriter writer = [&](const TableFileGroup& group, Bytes& file) {
        std::wstring name = group.name;
        bool ok = true;
        if (name == L"\\vpcmk.ovr") {
            if (has(kClassBlocks))
                ok &= TransferBlocks(file, *this, kMakeAnchor, kMakePlaces, 4, kClassBlocks, true);
            if (has(TableBit(kTableStartingItems)))
                ok &= TransferStartingItems(file, *this, true);
            if (has(TableBit(kTableStartHPs) | TableBit(kTableStartMissChances)))
                ok &= SaveDosStartHPs(file) != 0;
            if (has(TableBit(kTableManaRegen) | TableBit(kTableStartSpells)))
                ok &= SaveManaAndSpells(file, 1) != 0;
            if (has(TableBit(kTableRaceResistances)))
                ok &= SaveRaceResistances(file, 2) != 0;
            if (has(TableBit(kTableStartSkillPoints)))
                ok &= SaveDosSkillPoints(file, false) != 0;
        } else if (name == L"\\vpcvw.ovr") {
            if (has(0x7))
                ok &= TransferBlocks(file, *this, kViewAnchor, kViewPlaces, 3, 0x7, true);
            if (has(TableBit(kTablePictureSkills)))
                ok &= SaveDosPictureSkills(file, false, 5, pictureSkills);
            if (has(TableBit(kTableSpellEffects)))
                ok &= SaveSpellCode(file) != 0;
        } else if (name == L"\\vpclv.ovr") {
            if (has(TableBit(kTableClassSkills) | TableBit(kTableClassResistances)))
                ok &= TransferBlocks(file, *this, kLevelAnchor, kLevelPlaces, 2,
                                     TableBit(kTableClassSkills) | TableBit(kTableClassResistances), true);
            if (has(TableBit(kTableLevelMissChances)))
                ok &= SaveLevelMissChances(file) != 0;
            if (has(TableBit(kTableLevelHPs)))
                ok &= SaveLevelHPs(file) != 0;
            if (has(TableBit(kTableRaceResistances)))
                ok &= SaveRaceResistances(file, 2) != 0;
            if (has(TableBit(kTableLevelUpSkillPoints)))
                ok &= SaveDosSkillPoints(file, true) != 0;
            if (has(TableBit(kTableLevelUpMagic)))
                ok &= SaveLevelUpMagic(file) != 0;
        } else if (name == L"\\vmexe.ovr") {
            if (has(TableBit(kTablePictureSkills)))
                ok &= SaveDosPictureSkills(file, false, 4, pictureSkills);
            if (has(TableBit(kTableSpellEffects)))
                ok &= LoadSpellCode(file, false) == 0;
        } else if (name == L"\\vbase.ovr") {
            if (has(TableBit(kTableStartingItems)))
                ok &= TransferFurtherItems(file, *this, true, kFurtherItems);
            if (has(TableBit(kTableManaRegen) | TableBit(kTableStartSpells)))
                ok &= SaveManaAndSpells(file, 2) != 0;
        } else {
            ok &= SaveSpellCode(file) != 0;
        }
        return ok;
    };
    std::uint32_t failed = SaveTableFiles(*this, kW7DosFiles, int(std::size(kW7DosFiles)), writer);
    if (dirty & TableBit(kTableClassSkills))
        ApplyPatch(17, kPatchFlagApply);
    dirtyTables = failed | (dirtyTables & TableBit(kTableSpellBaseInfo));
    return failed == 0 ? 1 : 0;
}

void W7GameTables::ListUnsavedW7Dos() const {
    ListTableFiles(*this, kW7DosFiles, int(std::size(kW7DosFiles)));
}
