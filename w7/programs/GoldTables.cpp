// Rule tables of the W7 Gold executable. Class data blocks lie behind text signatures; the starting items
// are operands of pushes and word stores in the game's code; the weapon skill of each picture is a
// byte-indexed switch. Code addresses found in the executable are turned into file positions through the
// section table of its own headers (image base and section placement are never assumed).

#include "w7/programs/W7GameTables.h"

#include "resources/StringIds.h"
#include "w7/programs/ExecutableMap.h"
#include "w7/programs/FurtherItemsCode.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/ProgramFiles.h"

#include "app/StringTable.h"
#include "platform/ByteOrder.h"

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kGroupA = 0x1000F;
constexpr std::uint32_t kGroupB = 0x3580;
constexpr std::uint32_t kGroupC = 0x0A70;

const std::uint8_t kS1[12] = {'V', '.', '$', '$', '$', 0, 0, 0, '%', ' ', 0, 0};
const std::uint8_t kS2[12] = {'*', '*', '*', 0, 'V', '.', '$', '$', '$', 0, 0, 0};
const std::uint8_t kS3[20] = {'%', 0,   0,   0,   'P', 'O', 'R', 'T', 'D', 'A',
                              'T', 'A', '.', 'V', 'G', 'A', 0,   0,   0,   0};
const char kS4Text[] = "% \0\0PCVWSCRN.VGA\0\0\0\0res\\media\\music\\tyrant.mid\0";
const std::uint8_t kS5[8] = {0, 0, 0, 0, '%', ' ', 0, 0};

std::uint8_t* After(Bytes& file, const std::uint8_t* signature, int length, std::size_t need) {
    std::uint8_t* at = FindBytes(file.data(), file.data() + file.size(), signature, nullptr, length, true);
    return at && std::size_t(file.data() + file.size() - at) >= need ? at : nullptr;
}

bool TransferClassBlocks(Bytes& file, W7GameTables& t, bool write) {
    std::uint8_t* skills = After(file, kS1, 12, 616);
    std::uint8_t* blocks = After(file, kS2, 12, 168 + 132 + 320);
    if (!skills || !blocks)
        return false;
    if (!write) {
        std::memcpy(t.classSkills.data(), skills, 616);
        std::memcpy(t.classAttributes.data(), blocks, 168);
        std::memcpy(t.raceAttributes.data(), blocks + 168, 132);
        std::memcpy(t.classResistances.data(), blocks + 300, 320);
        return true;
    }
    // Second copies of the attributes and resistances are written too.
    std::uint8_t s4[48];
    std::memcpy(s4, kS4Text, 48);
    std::uint8_t* attributes2 = After(file, kS3, 20, 300);
    std::uint8_t* resistances2 = After(file, s4, 48, 320);
    if (!resistances2)
        resistances2 = After(file, kS5, 8, 320);
    if (!attributes2 || !resistances2)
        return false;
    std::memcpy(skills, t.classSkills.data(), 616);
    std::memcpy(blocks, t.classAttributes.data(), 168);
    std::memcpy(blocks + 168, t.raceAttributes.data(), 132);
    std::memcpy(blocks + 300, t.classResistances.data(), 320);
    std::memcpy(attributes2, t.classAttributes.data(), 168);
    std::memcpy(attributes2 + 168, t.raceAttributes.data(), 132);
    std::memcpy(resistances2, t.classResistances.data(), 320);
    return true;
}

// MOV CL, [EAX*8 + table]; CMP ECX, 5; JNE; then race 5's five PUSH imm32.
const std::uint8_t kPushAnchor[41] = {0x8A, 0x0C, 0xC5, 0,    0, 0, 0, 0x83, 0xF9, 0x05, 0x0F, 0x85, 0,    0,
                                      0,    0,    0x68, 0,    0, 0, 0, 0x68, 0,    0,    0,    0,    0x68, 0,
                                      0,    0,    0,    0x68, 0, 0, 0, 0,    0x68, 0,    0,    0,    0};
const std::uint8_t kPushAnchorMask[41] = {1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0,
                                          1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0};

bool TransferPushes(Bytes& file, W7GameTables& t, bool write) {
    std::uint8_t* end = file.data() + file.size();
    std::uint8_t* at = FindBytes(file.data(), end, kPushAnchor, kPushAnchorMask, 41, false);
    if (!at)
        return false;
    auto race = t.raceStartItems;
    auto classes = t.classStartItems;
    std::uint8_t* p = at + 16;
    for (int k = 0; k < 5; ++k) {
        if (write)
            vl::StoreU32(p + 1, std::uint32_t(race[std::size_t(k)]));
        else
            race[std::size_t(k)] = std::int32_t(vl::LoadU32(p + 1));
        p += 5;
    }
    for (int c = 0; c < kW7ClassCount; ++c) {
        const std::uint8_t* sizes = W7GameTables::GetClassStartItemWidths(c);
        std::uint8_t pattern[25], mask[25];
        int length = 0;
        for (int k = 0; k < 5; ++k) {
            pattern[length] = sizes[k] == 1 ? 0x6A : 0x68;
            mask[length++] = 1;
            for (int b = 0; b < sizes[k]; ++b) {
                pattern[length] = 0;
                mask[length++] = 0;
            }
        }
        std::uint8_t* q = FindBytes(p, end, pattern, mask, length, false);
        if (!q)
            return false;
        std::int32_t* items = classes.data() + c * kStartingItemsPerBlock;
        for (int k = 0; k < 5; ++k) {
            if (sizes[k] == 1) {
                if (write)
                    q[1] = std::uint8_t(items[k]);
                else
                    items[k] = q[1];
            } else if (write) {
                vl::StoreU32(q + 1, std::uint32_t(items[k]));
            } else {
                items[k] = std::int32_t(vl::LoadU32(q + 1));
            }
            q += 1 + sizes[k];
        }
        p = q;
    }
    if (!write) {
        t.raceStartItems = race;
        t.classStartItems = classes;
    }
    return true;
}

// CALL; ADD ESP, imm8; INC word [EBP+d8]; MOV word [EBP+d8], 0 (twice); XOR EAX, EAX; MOV AL, [m32];
// MOV [EBP+d8], EAX; JMP; then per class MOV word [EBP+d8], item 5 (and item 6) and a jump.
const std::uint8_t kFurtherAnchor[39] = {0xE8, 0,    0,    0,    0,    0x83, 0xC4, 0,    0x66, 0xFF,
                                         0x45, 0,    0x66, 0xC7, 0x45, 0,    0x00, 0x00, 0x66, 0xC7,
                                         0x45, 0,    0x00, 0x00, 0x33, 0xC0, 0xA0, 0,    0,    0,
                                         0,    0x89, 0x45, 0,    0xE9, 0,    0,    0,    0};
const std::uint8_t kFurtherMask[39] = {1, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1,
                                       1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0};

const FurtherItemsForm kFurtherItems = {
    kFurtherAnchor, kFurtherMask, 39, 0x66, 6, 4, {{0xE9, 5}, {0, 0}}, 97};

// The picture switch of the game: MOV AL, [EBP+disp32]; MOV [EBP+disp32], EAX; JMP; MOV word [...], 0.
const std::uint8_t kPictureForm[27] = {0xC0, 0x8A, 0x85, 0, 0, 0, 0, 0x89, 0x85, 0, 0, 0, 0, 0xE9, 0, 0, 0, 0,
                                       0x66, 0xC7, 0x85, 0, 0, 0, 0, 0x00, 0x00};
const std::uint8_t kPictureMask[27] = {1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1,
                                       0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1, 1};
const std::uint8_t kPictureMarker1[6] = {0xEB, 0x02, 0x05, 0x00, 0x8A, 0x88};
const std::uint8_t kPictureMarker2[6] = {0xEB, 0x02, 0x04, 0x00, 0x8A, 0x8A};

bool LoadPictureSkills(Bytes& file, W7GameTables& t, const ExecutableMap& map) {
    std::uint8_t* begin = file.data();
    std::uint8_t* end = begin + file.size();
    if (std::uint8_t* routine = After(file, kPictureMarker1, 6, 24 - 6 + 128)) {
        std::memcpy(t.pictureSkills.data(), routine - 6 + 24, 128);
        return true;
    }
    std::uint8_t* match = FindBytes(begin, end, kPictureForm, kPictureMask, 27, false);
    if (!match)
        return false;
    std::ptrdiff_t target = (match - begin) + 18 + std::int32_t(vl::LoadU32(match + 14));
    if (target < 0 || target + 34 > end - begin)
        return false;
    const std::uint8_t* s = begin + target;
    const int highest = s[6];
    std::ptrdiff_t index = map.Position(vl::LoadU32(s + 23));
    if (index < 0 || index + highest + 1 > end - begin)
        return false;
    auto skills = t.pictureSkills;
    for (int p = 0; p <= highest && p < kW7PictureSkillCount; ++p) {
        int selected = begin[index + p];
        std::ptrdiff_t entryAt = target + 34 + 4 * std::ptrdiff_t(selected);
        if (entryAt + 4 > end - begin)
            return false;
        std::ptrdiff_t caseAt = map.Position(vl::LoadU32(begin + entryAt));
        if (caseAt < 0 || caseAt + 8 > end - begin)
            return false;
        skills[std::size_t(p)] = begin[caseAt + 7];
    }
    t.pictureSkills = skills;
    return true;
}

// The second site's switch: MOV DL, [ECX + EAX*4 + disp32]; MOV [EBP+disp32], EDX; JMP; MOV word
// [EBP+disp32], 0.
const std::uint8_t kPictureForm2[27] = {0x8A, 0x94, 0x81, 0, 0,    0, 0, 0x89, 0x95,
                                        0,    0,    0,    0, 0xE9, 0, 0, 0,    0,
                                        0x66, 0xC7, 0x85, 0, 0,    0, 0, 0x00, 0x00};

// The editor's picture routine, written behind the game's jump; the index register holds the picture.
//    0  EB 02 mk 00           jump over the marker (5 site 1, 4 site 2)
//    4  8A 88/8A t32          MOV CL, [EAX/EDX + table]
//   10  B5 00                 MOV CH, 0
//   12  66 89 8D d32          MOV word [EBP+d32], CX       the game's variable
//   19  E9 r32                to the end of the old index table
constexpr int kPictureRoutine = 24;
const std::uint8_t kGoldPictureRoutine[kPictureRoutine] = {0xEB, 0x02, 0x00, 0x00, 0x8A, 0x88, 0x00, 0x00,
                                                           0x00, 0x00, 0xB5, 0x00, 0x66, 0x89, 0x8D, 0x00,
                                                           0x00, 0x00, 0x00, 0xE9, 0x00, 0x00, 0x00, 0x00};

// Converts one site's game switch: the jump becomes NOPs, the routine and the 128 bytes follow it, NOPs
// fill up to the end of the old index table, where the routine returns. False (nothing written) when the
// switch is not whole or has no room.
bool ConvertPictureSite(Bytes& file, std::size_t match, std::size_t jump, int site, const W7GameTables& t,
                        const ExecutableMap& map) {
    const std::size_t size = file.size();
    const std::uint8_t* begin = file.data();
    const long long target = (long long)(jump + 5) + std::int32_t(vl::LoadU32(begin + jump + 1));
    if (target < 0 || target + 34 > (long long)size)
        return false;
    const int highest = begin[target + 6];
    const std::ptrdiff_t index = map.Position(vl::LoadU32(begin + target + 23));
    if (index < 0)
        return false;
    const std::size_t back = std::size_t(index) + std::size_t(highest) + 1;
    const std::size_t at = jump + 5;
    const std::uint32_t table = map.Address(at + kPictureRoutine);
    if (back > size || back < at + kPictureRoutine + 128 || table == 0)
        return false;
    const std::uint32_t variable = vl::LoadU32(begin + match + 21);
    std::memset(file.data() + jump, 0x90, back - jump);
    std::uint8_t* r = file.data() + at;
    std::memcpy(r, kGoldPictureRoutine, kPictureRoutine);
    r[2] = site == 1 ? 5 : 4;
    r[5] = site == 1 ? 0x88 : 0x8A;
    vl::StoreU32(r + 6, table);
    vl::StoreU32(r + 15, variable);
    vl::StoreU32(r + 20, std::uint32_t(std::int32_t((long long)back - (long long)(at + kPictureRoutine))));
    std::memcpy(r + kPictureRoutine, t.pictureSkills.data(), 128);
    return true;
}

// Site 2, then site 1: behind the editor's routine when it is there, else the game's switch is converted.
// Either site failing leaves the buffer unwritten by the caller.
bool SavePictureSkills(Bytes& file, const W7GameTables& t, const ExecutableMap& map) {
    for (int site : {2, 1}) {
        const std::uint8_t* marker = site == 1 ? kPictureMarker1 : kPictureMarker2;
        if (std::uint8_t* r = After(file, marker, 6, 24 - 6 + 128)) {
            std::memcpy(r - 6 + 24, t.pictureSkills.data(), 128);
            continue;
        }
        std::uint8_t* begin = file.data();
        std::uint8_t* match =
            site == 1 ? FindBytes(begin, begin + file.size(), kPictureForm, kPictureMask, 27, false)
                      : FindBytes(begin, begin + file.size(), kPictureForm2, kPictureMask, 27, false);
        if (!match || !ConvertPictureSite(file, std::size_t(match - begin), std::size_t(match - begin) + 13,
                                          site, t, map))
            return false;
    }
    return true;
}

const std::uint8_t kRaceCurrent[2][20] = {{0xEB, 0x01, 0x06, 0x66, 0xB8, 0x0E, 0x00, 0x66, 0xF7, 0xE1,
                                           0x66, 0x8B, 0xC8, 0x33, 0xD2, 0x33, 0xC0, 0x80, 0xFA, 0x0E},
                                          {0xEB, 0x01, 0x07, 0x66, 0xB8, 0x0E, 0x00, 0x66, 0xF7, 0xE1,
                                           0x66, 0x8B, 0xC8, 0x33, 0xD2, 0x33, 0xC0, 0x80, 0xFA, 0x0E}};
const std::uint8_t kRaceEarlier[2][20] = {{0xEB, 0x01, 0x06, 0x8B, 0xC1, 0x8D, 0x04, 0xC0, 0x8D, 0x0C,
                                           0x88, 0x33, 0xD2, 0x33, 0xC0, 0x80, 0xFA, 0x0D, 0x0F, 0x8D},
                                          {0xEB, 0x01, 0x07, 0x8B, 0xC1, 0x8D, 0x04, 0xC0, 0x8D, 0x0C,
                                           0x88, 0x33, 0xD2, 0x33, 0xC0, 0x80, 0xFA, 0x0D, 0x0F, 0x8D}};
constexpr int kRaceRoutine = 61;

long long Rel32At(const Bytes& file, std::size_t jump) {
    const long long target = (long long)(jump + 5) + std::int32_t(vl::LoadU32(file.data() + jump + 1));
    return target >= 0 && target <= (long long)file.size() ? target : -1;
}

void LoadRaceResistances(Bytes& file, W7GameTables& t) {
    if (std::uint8_t* r = After(file, kRaceEarlier[0], 20, kRaceRoutine - 20 + 11 * 13)) {
        const std::uint8_t* table = r - 20 + kRaceRoutine;
        for (int race = 0; race < kW7RaceCount; ++race)
            for (int i = 0; i < kW7ResistanceCount; ++i)
                t.raceResistances[std::size_t(race * 14 + i)] =
                    i == 0 ? 0 : std::int8_t(table[race * 13 + i - 1]);
        return;
    }
    if (std::uint8_t* r = After(file, kRaceCurrent[0], 20, kRaceRoutine - 20 + 154)) {
        std::memcpy(t.raceResistances.data(), r - 20 + kRaceRoutine, 154);
        return;
    }
    std::memcpy(t.raceResistances.data(), kDefaultRaceResistances, sizeof kDefaultRaceResistances);
}

// The editor's race-resistance routine; CX holds the race, as the game's race load leaves it.
//    0  EB 01 mk              jump over the marker (6 site 1, 7 site 2)
//    3  66 B8 0E 00 66 F7 E1  AX = 14 * race
//   10  66 8B C8 33 D2 33 C0  ECX = the race's row; EDX = 0, the resistance; EAX = 0
//   17  80 FA 0E 0F 8D r32    all done: on to the end of the game's switch
//   26  8D 81 t32             EAX = the row in the table
//   32  0F BE 04 10           EAX = the signed byte of the resistance
//   36  51 52 50 52           keep ECX and EDX; PUSH value, PUSH resistance
//   42  0F BF 45 d8 50        PUSH the character
//   47  E8 r32 83 C4 0C       the game's resistance routine; ADD ESP, 12
//   55  5A 59 42 EB D5        restore, next resistance, back to 17
// The earlier editor routine is the same loop two bytes shorter at the front (a row of 13), so its
// fields lie two bytes earlier: exit distance at 20, table address at 26, displacement at 43, call
// distance at 46.
const std::uint8_t kGoldRaceRoutine[kRaceRoutine] = {
    0xEB, 0x01, 0x06, 0x66, 0xB8, 0x0E, 0x00, 0x66, 0xF7, 0xE1, 0x66, 0x8B, 0xC8, 0x33, 0xD2, 0x33,
    0xC0, 0x80, 0xFA, 0x0E, 0x0F, 0x8D, 0x00, 0x00, 0x00, 0x00, 0x8D, 0x81, 0x00, 0x00, 0x00, 0x00,
    0x0F, 0xBE, 0x04, 0x10, 0x51, 0x52, 0x50, 0x52, 0x90, 0x90, 0x0F, 0xBF, 0x45, 0x00, 0x50, 0xE8,
    0x00, 0x00, 0x00, 0x00, 0x83, 0xC4, 0x0C, 0x5A, 0x59, 0x42, 0xEB, 0xD5, 0x90};
constexpr int kRaceTable = kW7RaceCount * kW7ResistanceCount;

// The game's race switch: the class-table load of the mana switch (here it loads the race), its jump,
// then race 0's first resistance, PUSH 20; PUSH 11, and on: MOVSX EAX, word [EBP+d8]; PUSH EAX; CALL;
// ADD ESP, 12; JMP to the end of the switch.
constexpr int kRaceFormSize = 51;
const std::uint8_t kRaceForm[kRaceFormSize] = {
    0x0F, 0xBF, 0x45, 0,    0x8B, 0xC8, 0x8D, 0x04, 0xC0, 0x8D, 0x04, 0xC1, 0x33, 0xC9, 0x8A, 0x0C, 0xC5,
    0,    0,    0,    0,    0x89, 0x4D, 0,    0xE9, 0,    0,    0,    0,    0x6A, 0x14, 0x6A, 0x0B, 0x0F,
    0xBF, 0x45, 0,    0x50, 0xE8, 0,    0,    0,    0,    0x83, 0xC4, 0x0C, 0xE9, 0,    0,    0,    0};
const std::uint8_t kRaceFormMask[kRaceFormSize] = {1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                   0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1,
                                                   1, 1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0};

// Writes the current routine at `at` for `site` (0 or 1) with its fields: the end of the game's switch,
// the game's resistance routine (file positions) and the character's frame displacement. False, nothing
// written, when the table would not end before the place the routine goes on at.
bool WriteRaceRoutine(Bytes& file, std::size_t at, int site, long long exit, long long called,
                      std::uint8_t variable, std::uint32_t table, const W7GameTables& t) {
    if (exit < (long long)(at + kRaceRoutine + kRaceTable) || exit > (long long)file.size() || called < 0 ||
        table == 0)
        return false;
    std::uint8_t* r = file.data() + at;
    std::memcpy(r, kGoldRaceRoutine, kRaceRoutine);
    r[2] = std::uint8_t(6 + site);
    vl::StoreU32(r + 22, std::uint32_t(std::int32_t(exit - (long long)(at + 26))));
    vl::StoreU32(r + 28, table);
    r[45] = variable;
    vl::StoreU32(r + 48, std::uint32_t(std::int32_t(called - (long long)(at + 52))));
    std::memcpy(r + kRaceRoutine, t.raceResistances.data(), kRaceTable);
    return true;
}

// Site 1, then site 2: the table behind the editor's routine (an earlier 13-column routine is renewed),
// else the game's switch is converted: its jump becomes NOPs, the routine and the table follow it and
// NOPs fill up to the end of the switch.
bool SaveRaceResistances(Bytes& file, const W7GameTables& t, const ExecutableMap& map) {
    for (int site = 0; site < 2; ++site) {
        if (std::uint8_t* r = After(file, kRaceCurrent[site], 20, kRaceRoutine - 20 + kRaceTable)) {
            std::memcpy(r - 20 + kRaceRoutine, t.raceResistances.data(), kRaceTable);
            continue;
        }
        std::uint8_t* begin = file.data();
        if (std::uint8_t* r = After(file, kRaceEarlier[site], 20, kRaceRoutine - 20 + kRaceTable)) {
            const std::size_t at = std::size_t(r - 20 - begin);
            const long long exit = (long long)(at + 24) + std::int32_t(vl::LoadU32(begin + at + 20));
            const long long called = (long long)(at + 50) + std::int32_t(vl::LoadU32(begin + at + 46));
            if (!WriteRaceRoutine(file, at, site, exit, called, begin[at + 43], vl::LoadU32(begin + at + 26),
                                  t))
                return false;
            continue;
        }
        std::uint8_t* match =
            FindBytes(begin, begin + file.size(), kRaceForm, kRaceFormMask, kRaceFormSize, false);
        if (!match)
            return false;
        const std::size_t m = std::size_t(match - begin);
        const std::size_t at = m + 29;
        const long long exit = Rel32At(file, m + 46);
        if (!WriteRaceRoutine(file, at, site, exit, Rel32At(file, m + 38), match[36],
                              map.Address(at + kRaceRoutine), t))
            return false;
        std::memset(begin + m + 24, 0x90, 5);
        std::memset(begin + at + kRaceRoutine + kRaceTable, 0x90,
                    std::size_t(exit) - (at + kRaceRoutine + kRaceTable));
    }
    return true;
}

const std::uint8_t kSkillPointMarker[2][10] = {{0xEB, 0x01, 0x08, 0x8D, 0x0C, 0x49, 0x33, 0xC0, 0x8A, 0x81},
                                               {0xEB, 0x01, 0x09, 0x8D, 0x0C, 0x49, 0x33, 0xC0, 0x8A, 0x81}};

void LoadSkillPoints(Bytes& file, W7GameTables& t, int which) {
    std::uint8_t* table = which == 0 ? t.classStartSkillPoints.data() : t.classLevelUpSkillPoints.data();
    if (std::uint8_t* r = After(file, kSkillPointMarker[which], 10, 48 - 10 + 42)) {
        std::memcpy(table, r - 10 + 48, 42);
        t.skillPointsBuiltIn = 0;
        return;
    }
    std::memcpy(table, which == 0 ? kDefaultStartSkillPoints : kDefaultLevelUpSkillPoints, 42);
}

// The editor's skill-point routine; ECX holds the class, as the game's class load leaves it.
//    0  EB 01 mk              jump over the marker (8 start, 9 level-up)
//    3  8D 0C 49 33 C0        ECX = class * 3; EAX = 0
//    8  8A 81 t32 50 41       PUSH the row's first byte, on to the next (16, 24 the same)
//   31  8B 45 d8 50           PUSH the game's argument
//   35  E8 r32 83 C4 10       the game's call; ADD ESP, 16
//   43  E9 r32                to the end of the switch
constexpr int kSkillRoutine = 48;
const std::uint8_t kGoldSkillRoutine[kSkillRoutine] = {
    0xEB, 0x01, 0x00, 0x8D, 0x0C, 0x49, 0x33, 0xC0, 0x8A, 0x81, 0x00, 0x00, 0x00, 0x00, 0x50, 0x41,
    0x8A, 0x81, 0x00, 0x00, 0x00, 0x00, 0x50, 0x41, 0x8A, 0x81, 0x00, 0x00, 0x00, 0x00, 0x50, 0x8B,
    0x45, 0x00, 0x50, 0xE8, 0x00, 0x00, 0x00, 0x00, 0x83, 0xC4, 0x10, 0xE9, 0x00, 0x00, 0x00, 0x00};

// MOV CL, [EAX*8 + a32]; MOV [EBP+d8], ECX; JMP; PUSH 3; PUSH 6; PUSH 10 (start) or 8 (level-up), then
// the game goes on with MOV EAX, [EBP+d8]; PUSH EAX; CALL; ADD ESP, 16; JMP to the end of the switch.
const std::uint8_t kSkillForm[38] = {
    0x8A, 0x0C, 0xC5, 0,    0, 0,    0,    0x89, 0x4D, 0, 0xE9, 0,    0,    0,    0,    0x6A, 0x03, 0x6A, 6,
    0x6A, 0x0A, 0x8B, 0x45, 0, 0x50, 0xE8, 0,    0,    0, 0,    0x83, 0xC4, 0x10, 0xE9, 0,    0,    0,    0};
const std::uint8_t kSkillFormMask[38] = {1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1,
                                         1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0};

bool SaveSkillPoints(Bytes& file, const W7GameTables& t, int which, const ExecutableMap& map) {
    const std::uint8_t* table =
        which == 0 ? t.classStartSkillPoints.data() : t.classLevelUpSkillPoints.data();
    if (std::uint8_t* r = After(file, kSkillPointMarker[which], 10, 48 - 10 + 42)) {
        std::memcpy(r - 10 + 48, table, 42);
        return true;
    }
    std::uint8_t form[38];
    std::memcpy(form, kSkillForm, sizeof form);
    form[20] = which == 0 ? 10 : 8;
    std::uint8_t* begin = file.data();
    std::uint8_t* match = FindBytes(begin, begin + file.size(), form, kSkillFormMask, 38, false);
    if (!match)
        return false;
    const std::size_t m = std::size_t(match - begin);
    const std::size_t at = m + 15;
    const long long called = Rel32At(file, m + 25);
    const long long back = Rel32At(file, m + 33);
    const std::uint32_t tableAddress = map.Address(at + kSkillRoutine);
    if (called < 0 || back < (long long)(at + kSkillRoutine + 42) || tableAddress == 0)
        return false;
    const std::uint8_t variable = match[23];
    std::memset(match + 10, 0x90, std::size_t(back) - (m + 10));
    std::uint8_t* r = begin + at;
    std::memcpy(r, kGoldSkillRoutine, kSkillRoutine);
    r[2] = std::uint8_t(8 + which);
    for (int field : {10, 18, 26})
        vl::StoreU32(r + field, tableAddress);
    r[33] = variable;
    vl::StoreU32(r + 36, std::uint32_t(std::int32_t(called - (long long)(at + 40))));
    vl::StoreU32(r + 44, std::uint32_t(std::int32_t(back - (long long)(at + kSkillRoutine))));
    std::memcpy(r + kSkillRoutine, table, 42);
    return true;
}

} // namespace

void W7GameTables::LoadGoldTables() {
    Bytes file;
    std::uint32_t errors = 0;
    const bool read = LoadGameFile(Game().gameFolder, Game().exeName, file);
    ExecutableMap map;
    if (!read) {
        errors = kGroupA | kGroupB | kGroupC;
    } else {
        const bool mapped = map.Read(file);
        if (TransferClassBlocks(file, *this, false))
            locatedTables |= 0xF;
        else
            errors |= 0xF;
        if (!TransferPushes(file, *this, false) || !TransferFurtherItems(file, *this, false, kFurtherItems))
            errors |= TableBit(kTableStartingItems);
        if (!mapped || !LoadPictureSkills(file, *this, map))
            errors |= TableBit(kTablePictureSkills);
        if (!LoadGoldStartHPs(file))
            errors |= TableBit(kTableStartHPs) | TableBit(kTableStartMissChances);
        if (!LoadGoldManaAndSpells(file))
            errors |= TableBit(kTableManaRegen) | TableBit(kTableStartSpells);
        if (!LoadGoldLevelMissChances(file))
            errors |= TableBit(kTableLevelMissChances);
        if (!LoadGoldLevelHPs(file))
            errors |= TableBit(kTableLevelHPs);
        ::LoadRaceResistances(file, *this);
        LoadSkillPoints(file, *this, 0);
        LoadSkillPoints(file, *this, 1);
    }
    MarkUnread(errors);
    for (std::uint32_t group : {kGroupA, kGroupB, kGroupC})
        if (std::uint32_t bits = errors & group)
            Game().Report(false, ProgramFileReport::kRead, Game().exeName, GetGameTablesErrorText(bits),
                          read ? LoadResString(kIdsCodePatternNotFound) : std::wstring());
}

int W7GameTables::SaveGoldTables() {
    const std::uint32_t dirty = dirtyTables;
    // The class skills and skill points are kept behind the personal-skills patch, which goes in first.
    if (dirty &
        (TableBit(kTableClassSkills) | TableBit(kTableStartSkillPoints) | TableBit(kTableLevelUpSkillPoints)))
        ApplyPatch(17, kPatchFlagApply);
    Bytes file;
    bool ok = LoadGameFile(Game().gameFolder, Game().exeName, file);
    std::wstring error;
    if (ok) {
        // The code writers find their places through the executable's own section table.
        ExecutableMap map;
        const bool mapped = map.Read(file);
        if (dirty & 0xF)
            ok &= TransferClassBlocks(file, *this, true);
        if (dirty & TableBit(kTableStartingItems))
            ok &= TransferPushes(file, *this, true) && TransferFurtherItems(file, *this, true, kFurtherItems);
        if (dirty & (TableBit(kTableStartHPs) | TableBit(kTableStartMissChances)))
            ok &= mapped && SaveGoldStartHPs(file, map);
        if (dirty & TableBit(kTablePictureSkills))
            ok &= mapped && SavePictureSkills(file, *this, map);
        if (dirty & (TableBit(kTableManaRegen) | TableBit(kTableStartSpells)))
            ok &= mapped && SaveGoldManaAndSpells(file, map);
        if (dirty & TableBit(kTableLevelMissChances))
            ok &= mapped && SaveGoldLevelMissChances(file, map);
        if (dirty & TableBit(kTableLevelHPs))
            ok &= mapped && SaveGoldLevelHPs(file, map);
        if (dirty & TableBit(kTableRaceResistances))
            ok &= mapped && ::SaveRaceResistances(file, *this, map);
        if (dirty & TableBit(kTableStartSkillPoints))
            ok &= mapped && SaveSkillPoints(file, *this, 0, map);
        if (dirty & TableBit(kTableLevelUpSkillPoints))
            ok &= mapped && SaveSkillPoints(file, *this, 1, map);
        if (ok)
            ok = SaveGameFiles(Game().gameFolder, {GameFileWrite{Game().exeName, std::move(file)}}, nullptr,
                               &error);
    }
    ListUnsavedGold(ok, ProgramFileReport::kWrite);
    if (ok)
        dirtyTables &= TableBit(kTableSpellBaseInfo);
    return ok ? 1 : 0;
}

void W7GameTables::ListUnsavedGold(bool success, int action) const {
    for (std::uint32_t group : {kGroupA, kGroupB, kGroupC})
        if (std::uint32_t bits = dirtyTables & group)
            Game().Report(success, action, Game().exeName, GetGameTablesErrorText(bits), std::wstring());
}
