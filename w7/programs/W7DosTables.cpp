// Rule tables of the W7 DOS overlays. The class data blocks follow short anchors:
//   vpcmk.ovr  after 00 25 20 00: class skills 14 x 38 at +0, class attributes at +542, race attributes
//              at +668, class resistances 10 x 30 at +767
//   vpcvw.ovr  after 20 00 25 00: class skills at +0, class attributes at +538, race attributes at +664
//   vpclv.ovr  after "$$$" 00: class resistances at +0, class skills at +300
// Only the vpcmk.ovr blocks are read; the others are written.

#include "w7/programs/W7GameTables.h"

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
    {L"\\vpcmk.ovr", 0x1F | TableBit(6) | TableBit(7) | TableBit(8) | TableBit(12) | TableBit(13) | TableBit(16),
     0x1F | TableBit(6) | TableBit(7) | TableBit(8) | TableBit(12) | TableBit(13) | TableBit(16)},
    {L"\\vpcvw.ovr", 0x7 | TableBit(11) | TableBit(15), TableBit(11)},
    {L"\\vpclv.ovr", TableBit(0) | TableBit(3) | TableBit(5) | TableBit(6) | TableBit(9) | TableBit(10) | TableBit(17),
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

std::uint8_t* TableData(W7GameTables& t, int table)
{
    switch (table) {
    case kTableClassSkills: return t.classSkills.data();
    case kTableClassAttributes: return t.classAttributes.data();
    case kTableRaceAttributes: return t.raceAttributes.data();
    default: return t.classResistances.data();
    }
}

// Copies the blocks between the object and the places after the anchor; false when the anchor is missing
// or the blocks would run past the end of the file.
bool TransferBlocks(Bytes& file, W7GameTables& t, const std::uint8_t (&anchor)[4], const BlockPlace* places,
                    int count, std::uint32_t tables, bool write)
{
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
const BlockPlace kLevelPlaces[] = {{kTableClassResistances, 0, kResistances}, {kTableClassSkills, 300, kSkills}};

// CMP byte [BX+disp16], 5; JNE short; then race 5's five MOV AX, item; PUSH AX.
const std::uint8_t kItemsAnchor[27] = {0x80, 0xBF, 0, 0, 0x05, 0x75, 0, 0xB8, 0, 0, 0x50, 0xB8, 0, 0,
                                       0x50, 0xB8, 0, 0, 0x50,  0xB8, 0, 0, 0x50, 0xB8, 0, 0, 0x50};
const std::uint8_t kItemsAnchorMask[27] = {1, 1, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0,
                                           1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};

bool TransferStartingItems(Bytes& file, W7GameTables& t, bool write)
{
    std::uint8_t* at = FindBytes(file.data(), file.data() + file.size(), kItemsAnchor, kItemsAnchorMask, 27, false);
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
const std::uint8_t kFurtherAnchor[27] = {0xE8, 0, 0, 0x83, 0xC4, 0x0A, 0xFF, 0x46, 0, 0xC7, 0x46, 0, 0x00, 0x00,
                                         0xC7, 0x46, 0, 0x00, 0x00, 0xA0, 0, 0, 0x2A, 0xE4, 0xE9, 0, 0};
const std::uint8_t kFurtherMask[27] = {1, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0};

const FurtherItemsForm kFurtherItems = {kFurtherAnchor, kFurtherMask, 27, 0xC7, 5, 3, {{0xE9, 3}, {0xEB, 2}}, 48};

// Start hit points and start miss chances, read from the game's own cases (the editor's routine for them
// is not written by this program).
const std::uint8_t kStartHPsForm[27] = {0x8A, 0x87, 0, 0, 0x2A, 0xE4, 0x89, 0x46, 0, 0x8A, 0x87, 0, 0, 0x2A,
                                        0xE4, 0x89, 0x46, 0, 0x8A, 0x87, 0, 0, 0x2A, 0xE4, 0xE9, 0, 0};
const std::uint8_t kStartHPsMask[27] = {1, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0};

bool LoadStartHPs(Bytes& file, W7GameTables& t)
{
    std::uint8_t* begin = file.data();
    std::uint8_t* end = begin + file.size();
    std::uint8_t* match = FindBytes(begin, end, kStartHPsForm, kStartHPsMask, 27, false);
    if (!match)
        return false;
    std::ptrdiff_t target = (match - begin) + 27 + std::int16_t(vl::LoadU16(match + 25));
    std::ptrdiff_t tableAt = target - 28;
    if (tableAt < 0 || target > end - begin)
        return false;
    auto hps = t.classStartHPs;
    auto miss = t.classStartMissChances;
    const std::uint8_t* table = begin + tableAt;
    for (int c = 0; c < kW7ClassCount; ++c) {
        std::ptrdiff_t at = (match - begin) + 27 + std::int16_t(vl::LoadU16(table + 2 * c)) -
                            std::int16_t(vl::LoadU16(table));
        if (at < 0 || at + 9 > end - begin)
            return false;
        const std::uint8_t* p = begin + at;
        DiceValue& d = hps[std::size_t(c)];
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
        if (q >= end)
            return false;
        d.bonus = std::int16_t(bonus - d.count);
        if (end - q > 10 && q[10] != 0xE9) {
            if (end - q <= 22)
                return false;
            if (q[18] == 0x80) {
                miss[std::size_t(c)] = std::uint8_t(-q[22]);
            } else if (q[18] == 0xFE) {
                int n = 0;
                while (end - q > 18 + 4 * n && q[18 + 4 * n] == 0xFE)
                    ++n;
                miss[std::size_t(c)] = std::uint8_t(n);
            } else {
                return false;
            }
        }
    }
    t.classStartHPs = hps;
    t.classStartMissChances = miss;
    return true;
}

} // namespace

void W7GameTables::LoadW7DosTables()
{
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
        if (!LoadStartHPs(file, *this))
            bits |= TableBit(kTableStartHPs) | TableBit(kTableStartMissChances);
        bits |= LoadManaAndSpells(file, 1) | LoadRaceResistances(file);
        std::memcpy(classStartSkillPoints.data(), kDefaultStartSkillPoints, sizeof kDefaultStartSkillPoints);
    }
    ReportTableLoad(*this, L"\\vpcmk.ovr", bits, read);

    bits = 0;
    read = LoadGameFile(Game().gameFolder, L"\\vpclv.ovr", file);
    if (!read) {
        bits = kW7DosFiles[2].loadFailureBits;
    } else {
        bits |= LoadLevelMissChances(file) | LoadLevelHPs(file);
        std::memcpy(classLevelUpSkillPoints.data(), kDefaultLevelUpSkillPoints, sizeof kDefaultLevelUpSkillPoints);
    }
    ReportTableLoad(*this, L"\\vpclv.ovr", bits, read);
    LoadLevelUpMagic(file);

    read = LoadGameFile(Game().gameFolder, L"\\vbase.ovr", file);
    bits = read && TransferFurtherItems(file, *this, false, kFurtherItems) ? 0 : TableBit(kTableStartingItems);
    ReportTableLoad(*this, L"\\vbase.ovr", bits, read);

    read = LoadGameFile(Game().gameFolder, L"\\vpcvw.ovr", file);
    bits = read && LoadDosPictureSkills(file, false, 5, pictureSkills) ? 0 : TableBit(kTablePictureSkills);
    ReportTableLoad(*this, L"\\vpcvw.ovr", bits, read);

    read = LoadGameFile(Game().gameFolder, L"\\vmexe.ovr", file);
    bits = read ? LoadSpellCode(file, true) : TableBit(kTableSpellEffects);
    ReportTableLoad(*this, L"\\vmexe.ovr", bits, read);
}

int W7GameTables::SaveW7DosTables()
{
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
            // The start hit points, miss chances and skill points need the editor's routines, which this
            // program does not write: such a save is refused and the tables stay dirty.
            if (has(TableBit(kTableStartHPs) | TableBit(kTableStartMissChances) | TableBit(kTableStartSkillPoints)))
                ok = false;
            if (has(TableBit(kTableManaRegen) | TableBit(kTableStartSpells)))
                ok &= SaveManaAndSpells(file, 1) != 0;
            if (has(TableBit(kTableRaceResistances)))
                ok &= SaveRaceResistances(file, 2) != 0;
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
                ok = false;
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

void W7GameTables::ListUnsavedW7Dos() const { ListTableFiles(*this, kW7DosFiles, int(std::size(kW7DosFiles))); }
