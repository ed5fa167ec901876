// Rule tables of the W6 overlays. The class data blocks sit at fixed distances from the end of the
// character overlays:
//   wpcvw.ovr  class skills 14 x 34 at end-617, class attributes 14 x 9 at end-1316 and end-1190,
//              race attributes 11 x 9 at end-1064, class resistances 10 x 30 at end-917
//   wpcmk.ovr  (written only) class skills at end-1057, class attributes at end-577 and end-451, race
//              attributes at end-325, the 15 letters of each resistance group back to back from end-226
// Before anything is read or written there, the places are checked to hold what they should (skill
// digits '0'/'1', letters from 'A'), so an overlay of another release is refused rather than damaged.

#include "w7/programs/W7GameTables.h"

#include "w7/programs/PictureSkillCode.h"
#include "w7/programs/ProgramFiles.h"
#include "w7/programs/TableFiles.h"

#include "platform/ByteOrder.h"

#include <cstring>
#include <iterator>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Bits 0 to 3, the four tables that are loaded and saved as a unit: one dirty bit among them
// rewrites all four.
constexpr std::uint32_t kClassBlocks = 0xF;

// Each row gives a program, the tables a save writes into it, and the tables lost when it cannot
// be read. A table kept in several programs has its bit in several rows: bit 15 is written to four
// but lost only with wmexe.ovr. LoadW6Tables takes rows 0 and 1 by index, so their order matters.
const TableFileGroup kW6Files[] = {
    {L"\\wpcmk.ovr", kClassBlocks | TableBit(6) | TableBit(7) | TableBit(12) | TableBit(13) | TableBit(16),
     TableBit(6) | TableBit(7) | TableBit(12) | TableBit(13) | TableBit(16)},
    {L"\\wpcvw.ovr",
     kClassBlocks | TableBit(6) | TableBit(9) | TableBit(10) | TableBit(11) | TableBit(15) | TableBit(17),
     kClassBlocks | TableBit(6) | TableBit(9) | TableBit(10) | TableBit(11) | TableBit(17)},
    {L"\\wmexe.ovr", TableBit(11) | TableBit(15), TableBit(15)},
    {L"\\wdopt.ovr", TableBit(15), 0},
    {L"\\wtrea.ovr", TableBit(15), 0},
};

constexpr int kSkillEntry = 34;
constexpr int kClassSkillsSize = kW7ClassCount * kSkillEntry;
// 14 x 9 = 126 bytes, which is why the second attribute copy starts at end-1190 when the first
// starts at end-1316.
constexpr int kClassAttributesSize = kW7ClassCount * 9;
constexpr int kRaceAttributesSize = kW7RaceCount * 9;
// 300 bytes, so in wpcvw.ovr the block runs from end-917 right up to the skills at end-617.
constexpr int kResistancesSize = 10 * 30;

bool PlausibleSkills(const std::uint8_t* block, const W7GameTables& tables) {
    for (int c = 0; c < kW7ClassCount; ++c)
        for (int s = 0; s < 30; ++s) {
            std::uint8_t digit = block[c * kSkillEntry + tables.GetClassSkillColumn(s)];
            if (digit != '0' && digit != '1')
                return false;
        }
    return true;
}

// Accepts the 64 byte values from 'A' on, 65 to 128; a single byte outside that range refuses the
// whole block.
bool PlausibleLetters(const std::uint8_t* block, int count) {
    for (int i = 0; i < count; ++i)
        if (block[i] < 'A' || block[i] > 'A' + 63)
            return false;
    return true;
}

// The places of the blocks in the character-view overlay, or false when it cannot hold them.
bool ViewBlocks(Bytes& file, const W7GameTables& tables, std::uint8_t** skills, std::uint8_t** attributes,
                std::uint8_t** attributes2, std::uint8_t** races, std::uint8_t** resistances) {
    // 1316 is the longest distance used below, so this one test keeps all five pointers inside the
    // file. The last block, the skills, stops at end-141.
    if (file.size() < 1316)
        return false;
    std::uint8_t* end = file.data() + file.size();
    *skills = end - 617;
    *attributes = end - 1316;
    *attributes2 = end - 1190;
    *races = end - 1064;
    *resistances = end - 917;
    return PlausibleSkills(*skills, tables) && PlausibleLetters(*attributes, kClassAttributesSize) &&
           PlausibleLetters(*races, kRaceAttributesSize) && PlausibleLetters(*resistances, 15);
}

// Reads the first attribute copy; the second is only written. The tables and their located bits
// change only once the checks have passed.
bool LoadClassBlocks(Bytes& file, W7GameTables& t) {
    std::uint8_t *skills, *attributes, *attributes2, *races, *resistances;
    if (!ViewBlocks(file, t, &skills, &attributes, &attributes2, &races, &resistances))
        return false;
    std::memcpy(t.classSkills.data(), skills, kClassSkillsSize);
    std::memcpy(t.classAttributes.data(), attributes, kClassAttributesSize);
    std::memcpy(t.raceAttributes.data(), races, kRaceAttributesSize);
    std::memcpy(t.classResistances.data(), resistances, kResistancesSize);
    t.locatedTables |= kClassBlocks;
    return true;
}

// Puts the four tables into the buffer in the layout of the character-view overlay or, with view
// false, of the character-making one. Both layouts are tested before the first copy, so a refused
// buffer is unchanged.
bool SaveClassBlocks(Bytes& file, const W7GameTables& t, bool view) {
    if (view) {
        std::uint8_t *skills, *attributes, *attributes2, *races, *resistances;
        if (!ViewBlocks(file, t, &skills, &attributes, &attributes2, &races, &resistances))
            return false;
        std::memcpy(skills, t.classSkills.data(), kClassSkillsSize);
        std::memcpy(attributes, t.classAttributes.data(), kClassAttributesSize);
        std::memcpy(attributes2, t.classAttributes.data(), kClassAttributesSize);
        std::memcpy(races, t.raceAttributes.data(), kRaceAttributesSize);
        std::memcpy(resistances, t.classResistances.data(), kResistancesSize);
        return true;
    }
    if (file.size() < 1057)
        return false;
    std::uint8_t* end = file.data() + file.size();
    if (!PlausibleSkills(end - 1057, t) || !PlausibleLetters(end - 577, kClassAttributesSize) ||
        !PlausibleLetters(end - 325, kRaceAttributesSize) || !PlausibleLetters(end - 226, 150))
        return false;
    std::memcpy(end - 1057, t.classSkills.data(), kClassSkillsSize);
    std::memcpy(end - 577, t.classAttributes.data(), kClassAttributesSize);
    std::memcpy(end - 451, t.classAttributes.data(), kClassAttributesSize);
    std::memcpy(end - 325, t.raceAttributes.data(), kRaceAttributesSize);
    // This program takes only the first 15 bytes of each 30-byte group. Group 3 goes from table
    // offset 90 to end-226+45 = end-181.
    for (int g = 0; g < 10; ++g)
        std::memcpy(end - 226 + 15 * g, t.classResistances.data() + 30 * g, 15);
    return true;
}

// SUB AH, AH; JMP rel16; then the first class's five MOV AX, item; PUSH AX.
const std::uint8_t kItemsAnchor[25] = {0x2A, 0xE4, 0xE9, 0,    0,    0xB8, 0, 0,    0x50, 0xB8, 0, 0,   0x50,
                                       0xB8, 0,    0,    0x50, 0xB8, 0,    0, 0x50, 0xB8, 0,    0, 0x50};
const std::uint8_t kItemsAnchorMask[25] = {1, 1, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1,
                                           1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};

// Reading fills a copy, so the table is untouched unless all classes are found. Writing may leave
// the buffer half changed on failure; the false result then makes SaveTableFiles drop that buffer.
bool TransferStartingItems(Bytes& file, W7GameTables& t, bool write) {
    std::uint8_t* at =
        FindBytes(file.data(), file.data() + file.size(), kItemsAnchor, kItemsAnchorMask, 25, false);
    if (!at)
        return false;
    std::array<std::int32_t, kW7ClassCount* kStartingItemsPerBlock> items = t.classStartItems;
    // The search begins at the anchor, and each call moves at behind the run it used, so the
    // classes must stand in the file in table order.
    for (int c = 0; c < kW7ClassCount; ++c)
        if (!TransferDosItemPushes(file, at, items.data() + c * kStartingItemsPerBlock, write, &at))
            return false;
    if (!write)
        t.classStartItems = items;
    return true;
}

// Start hit points: per class MOV AX, sides; PUSH AX; CALL random; POP CX and a bonus in one of three
// shapes; warriors and one more class roll two dice.
const std::uint8_t kStartHPsForm[32] = {0xB8, 0,    0, 0x50, 0xE8, 0,    0,    0x59, 0x05, 0, 0,
                                        0x89, 0x46, 0, 0xB8, 0,    0,    0x50, 0x50, 0xB8, 0, 0,
                                        0x50, 0xE8, 0, 0,    0x83, 0xC4, 0,    0xE9, 0,    0};
const std::uint8_t kStartHPsMask[32] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0,
                                        0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0};

// Walks the classes' dice code in file order and decodes it or patches it in place, with the same
// handling of failure as the start items. The full 32-byte form only finds where the first class
// begins.
bool TransferStartHPs(Bytes& file, W7GameTables& t, bool write) {
    std::uint8_t* begin = file.data();
    std::uint8_t* end = begin + file.size();
    std::uint8_t* at = FindBytes(begin, end, kStartHPsForm, kStartHPsMask, 32, false);
    if (!at)
        return false;
    std::array<DiceValue, kW7ClassCount> dice = t.classStartHPs;
    Bytes scratch;
    for (int c = 0; c < kW7ClassCount; ++c) {
        // Only the first 8 bytes, the roll itself, are searched for each class, as what follows
        // depends on the shape of the bonus. At least 24 bytes must remain because the 50 shape
        // uses at[23].
        at = FindBytes(at, end, kStartHPsForm, kStartHPsMask, 8, false);
        if (!at || end - at < 24)
            return false;
        DiceValue& d = dice[std::size_t(c)];
        const int count = (c == 4 || c == 11) ? 2 : 1;
        if (!write) {
            d.count = std::uint8_t(count);
            d.sides = at[1];
        }
        // The byte forms hold bonus + 1 as an unsigned byte; a value outside it cannot be written there.
        if (write && d.sides == 0)
            return false;
        // The code adds one more than the bonus, so a bonus of 3 is stored as 4. The byte forms
        // can thus take bonuses from -1 to 254.
        const int plus = d.bonus + 1;
        const bool fitsByte = plus >= 0 && plus <= 255;
        // The opcode after POP CX tells the shape: 04 is ADD AL, imm8, 05 is ADD AX, imm16, 40 is
        // INC AX and 50 is PUSH AX, which keeps the first roll while a second is made.
        switch (at[8]) {
        case 0x04:
            if (write && !fitsByte)
                return false;
            if (write)
                at[9] = std::uint8_t(plus);
            else
                d.bonus = std::int16_t(at[9] - 1);
            break;
        case 0x05:
            // The word is signed, so lower bonuses fit too: -3 is stored as -2, or FFFE, and reads
            // back as -3.
            if (write)
                vl::StoreU16(at + 9, std::uint16_t(plus));
            else
                d.bonus = std::int16_t(std::int16_t(vl::LoadU16(at + 9)) - 1);
            break;
        case 0x40: {
            int run = 0;
            while (at + 8 + run < end && at[8 + run] == 0x40)
                ++run;
            if (write) {
                // A single INC AX has no room for ADD AL, n: only the bonus it already adds can stay.
                if (run < 2 && plus == 1)
                    break;
                if (run < 2 || !fitsByte)
                    return false;
                // ADD AL, n replaces the first two INC AX and NOPs fill the rest, which keeps the
                // code length: a run of 4 with bonus 6 becomes 04 07 90 90. The next pass then
                // meets the 04 shape.
                at[8] = 0x04;
                at[9] = std::uint8_t(plus);
                std::memset(at + 10, 0x90, std::size_t(run - 2));
            } else {
                d.bonus = std::int16_t(run - 1);
            }
            break;
        }
        case 0x50:
            if (write && !fitsByte)
                return false;
            if (write) {
                at[10] = d.sides;
                at[23] = std::uint8_t(plus);
            } else {
                d.bonus = std::int16_t(at[23] - 1);
            }
            break;
        default:
            return false;
        }
        if (write)
            at[1] = d.sides;
        // The second roll starts at byte 9 and would match the 8-byte search as if it were the
        // next class; 16 gets past its start.
        at += count == 2 ? 16 : 8;
    }
    if (!write)
        t.classStartHPs = dice;
    return true;
}

} // namespace

// Loads three programs in turn through one buffer. The bits of tables that could not be read are
// collected for each program and marked unread, so one failed table does not stop the others.
void W7GameTables::LoadW6Tables() {
    absentTables = TableBit(kTableStartSkillPoints) | TableBit(kTableLevelUpSkillPoints) |
                   TableBit(kTableStartMissChances);
    Bytes file;
    const bool w6 = true;
    // The character-view overlay.
    std::uint32_t bits = 0;
    bool read = LoadGameFile(Game().gameFolder, L"\\wpcvw.ovr", file);
    if (!read) {
        bits = kW6Files[1].loadFailureBits;
    } else {
        if (!LoadClassBlocks(file, *this))
            bits |= kClassBlocks;
        if (!LoadDosPictureSkills(file, w6, 5, pictureSkills))
            bits |= TableBit(kTablePictureSkills);
        bits |= LoadLevelHPs(file) | LoadLevelMissChances(file);
    }
    ReportTableLoad(*this, L"\\wpcvw.ovr", bits, read);
    // Needs the bytes of wpcvw.ovr, so it must come before the next LoadGameFile fills the buffer.
    LoadLevelUpMagic(file);
    // The character-making overlay.
    bits = 0;
    read = LoadGameFile(Game().gameFolder, L"\\wpcmk.ovr", file);
    if (!read) {
        bits = kW6Files[0].loadFailureBits;
    } else {
        if (!TransferStartingItems(file, *this, false))
            bits |= TableBit(kTableStartingItems);
        if (!TransferStartHPs(file, *this, false))
            bits |= TableBit(kTableStartHPs);
        bits |= LoadRaceResistances(file) | LoadManaAndSpells(file, 0);
    }
    ReportTableLoad(*this, L"\\wpcmk.ovr", bits, read);
    // The spell code.
    read = LoadGameFile(Game().gameFolder, L"\\wmexe.ovr", file);
    bits = read ? LoadSpellCode(file, true) : TableBit(kTableSpellEffects);
    ReportTableLoad(*this, L"\\wmexe.ovr", bits, read);
}

int W7GameTables::SaveW6Tables() {
    const std::uint32_t dirty = dirtyTables;
    auto has = [&](std::uint32_t bits) { return (dirty & bits) != 0; };
    // Runs the writers of one program's dirty tables. The &= form calls each writer even after one
    // has failed, and one failure is enough to drop the whole program.
    TableFileWriter writer = [&](const TableFileGroup& group, Bytes& file) {
        std::wstring name = group.name;
        bool ok = true;
        if (name == L"\\wpcmk.ovr") {
            if (has(kClassBlocks))
                ok &= SaveClassBlocks(file, *this, false);
            if (has(TableBit(kTableStartingItems)))
                ok &= TransferStartingItems(file, *this, true);
            if (has(TableBit(kTableStartHPs)))
                ok &= TransferStartHPs(file, *this, true);
            if (has(TableBit(kTableManaRegen) | TableBit(kTableStartSpells)))
                ok &= SaveManaAndSpells(file, 0) != 0;
            if (has(TableBit(kTableRaceResistances)))
                ok &= SaveRaceResistances(file, 0) != 0;
        } else if (name == L"\\wpcvw.ovr") {
            if (has(kClassBlocks))
                ok &= SaveClassBlocks(file, *this, true);
            if (has(TableBit(kTablePictureSkills)))
                ok &= SaveDosPictureSkills(file, true, 5, pictureSkills);
            if (has(TableBit(kTableSpellEffects)))
                ok &= SaveSpellCode(file) != 0;
            if (has(TableBit(kTableLevelHPs)))
                ok &= SaveLevelHPs(file) != 0;
            if (has(TableBit(kTableLevelMissChances)))
                ok &= SaveLevelMissChances(file) != 0;
            if (has(TableBit(kTableRaceResistances)))
                ok &= SaveRaceResistances(file, 1) != 0;
            if (has(TableBit(kTableLevelUpMagic)))
                ok &= SaveLevelUpMagic(file) != 0;
        } else if (name == L"\\wmexe.ovr") {
            if (has(TableBit(kTablePictureSkills)))
                ok &= SaveDosPictureSkills(file, true, 4, pictureSkills);
            // This call returns the bits that failed, so 0 is success here, whereas the Save
            // methods compared with 0 return it for failure.
            if (has(TableBit(kTableSpellEffects)))
                ok &= LoadSpellCode(file, false) == 0;
        } else {
            ok &= SaveSpellCode(file) != 0;
        }
        return ok;
    };
    // The spell base entries were saved before; their bit stays as that save left it.
    std::uint32_t failed = SaveTableFiles(*this, kW6Files, int(std::size(kW6Files)), writer);
    // If wpcmk.ovr fails over the start items while class blocks are dirty, the class blocks stay
    // dirty as well, and the next save writes them to both overlays again.
    dirtyTables = failed | (dirtyTables & TableBit(kTableSpellBaseInfo));
    return failed == 0 ? 1 : 0;
}

// A table kept in several programs is listed under each: with only bit 15 dirty there are four
// lines.
void W7GameTables::ListUnsavedW6() const {
    ListTableFiles(*this, kW6Files, int(std::size(kW6Files)));
}
