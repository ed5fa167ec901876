#include "w7/programs/PatchTables.h"

#include <cstring>
#include <iterator>

namespace {

constexpr const wchar_t* kExe = L"exe";

// Indexed by patch id; the files follow the game's own order of touching them.
const PatchCatalogueEntry kCatalogue[37] = {
    /* 0 */ {kPatchBugFix, false, false, {L"\\scenario.dbs", L"\\scenario.dbs", L"\\scenario.gld"}},
    /* 1 */ {kPatchBugFix, false, false, {L"\\scenario.dbs", L"\\scenario.dbs", L"\\scenario.gld"}},
    /* 2 */ {kPatchBugFix, false, false, {nullptr, kExe, kExe}},
    /* 3 */ {kPatchBugFix, false, false, {nullptr, L"\\vpcvw.ovr", kExe}},
    /* 4 */ {kPatchBugFix, false, false, {L"\\wmexe.ovr", nullptr, nullptr}},
    /* 5 */ {kPatchEnhancement, false, true, {L"\\wpcvw.ovr", L"\\vpcvw.ovr", kExe}},
    /* 6 */ {kPatchBugFix, true, false, {L"\\wmexe.ovr", L"\\vmexe.ovr", kExe}},
    /* 7 */ {kPatchModification, false, false, {L"\\wpcvw.ovr", L"\\vpcvw.ovr|\\vpclv.ovr|exe", nullptr}},
    /* 8 */ {kPatchBugFix, false, false,
             {L"\\wpops.ovr", L"\\vpcmk.ovr|\\vpclv.ovr|\\vpops.ovr|\\vmele.ovr", nullptr}},
    /* 9 */ {kPatchBugFix, false, false, {L"\\wpops.ovr|\\wpcvw.ovr", L"\\vpops.ovr", nullptr}},
    /* 10 */ {kPatchModification, true, false, {L"\\wpops.ovr", L"\\vpops.ovr", nullptr}},
    /* 11 */ {kPatchModification, true, false, {L"\\wmexe.ovr", L"\\vmexe.ovr", kExe}},
    /* 12 */ {kPatchModification, true, false, {nullptr, L"\\vbase.ovr", nullptr}},
    /* 13 */ {kPatchEnhancement, false, true, {kExe, kExe, kExe}},
    /* 14 */ {kPatchEnhancement, true, false, {nullptr, nullptr, kExe}},
    /* 15 */ {kPatchCheat, true, false, {L"\\wpcmk.ovr", L"\\vpcmk.ovr", kExe}},
    /* 16 */ {kPatchCheat, true, false, {L"\\wmaze.ovr", L"\\vmaze.ovr", kExe}},
    /* 17 */ {kPatchModification, false, true, {nullptr, L"\\vpcmk.ovr|\\vpclv.ovr", kExe}},
    /* 18 */ {kPatchBugFix, false, false, {nullptr, L"\\vpops.ovr|\\vmexe.ovr", nullptr}},
    /* 19 */ {kPatchModification, false, false,
              {nullptr, L"\\vpcmk.ovr|\\vpcvw.ovr|\\vpclv.ovr|\\vmexe.ovr|\\vmele.ovr|exe", nullptr}},
    /* 20 */ {kPatchModification, false, false, {nullptr, L"\\vmexe.ovr", nullptr}},
    /* 21 */ {kPatchModification, false, false, {nullptr, L"\\vmexe.ovr|\\vmele.ovr|\\vpops.ovr", nullptr}},
    /* 22 */ {kPatchModification, false, false, {L"\\wmexe.ovr", L"\\vmexe.ovr", nullptr}},
    /* 23 */ {kPatchModification, false, false,
              {L"\\wmexe.ovr|\\msg.dbs|\\msg.hdr", L"\\vmexe.ovr|\\msg.dbs|\\msg.hdr", nullptr}},
    /* 24 */ {kPatchModification, false, false,
              {nullptr, L"\\vpcvw.ovr|\\vpclv.ovr|\\vmnpc.ovr|\\vmele.ovr|\\vmaze.ovr", nullptr}},
    /* 25 */ {kPatchBugFix, false, false,
              {L"\\wmaze.ovr|\\wtrea.ovr|\\wmnpc.ovr|\\wmexe.ovr|\\wpcvw.ovr|\\wmele.ovr|\\wbase.ovr|exe|wfont1.ega",
               L"\\vpcvw.ovr|\\vpclv.ovr|exe|vcfont2.vga", nullptr}},
    /* 26 */ {kPatchBugFix, false, false, {nullptr, L"\\vmexe.ovr|\\vmele.ovr", nullptr}},
    /* 27 */ {kPatchBugFix, false, false, {L"\\wpcvw.ovr", nullptr, nullptr}},
    /* 28 */ {kPatchModification, false, false, {L"\\wmexe.ovr", L"\\vmexe.ovr", nullptr}},
    /* 29 */ {kPatchModification, false, false, {L"\\wmexe.ovr|\\wmaze.ovr", L"\\vmexe.ovr|\\vtrea.ovr", nullptr}},
    /* 30 */ {kPatchBugFix, false, false, {L"\\wmexe.ovr|\\wmaze.ovr", L"\\vmexe.ovr|\\vtrea.ovr", nullptr}},
    /* 31 */ {kPatchEnhancement, false, false, {nullptr, L"\\vpops.ovr|vbfont0.vga", nullptr}},
    /* 32 */ {kPatchModification, false, false, {nullptr, L"\\vpcvw.ovr|exe", nullptr}},
    /* 33 */ {kPatchModification, false, false, {nullptr, L"\\vpcmk.ovr|\\vpclv.ovr", nullptr}},
    /* 34 */ {kPatchModification, false, false, {nullptr, L"\\vpcmk.ovr|\\vmaze.ovr", nullptr}},
    /* 35 */ {kPatchModification, false, false, {nullptr, L"\\vmaze.ovr", nullptr}},
    /* 36 */ {kPatchEnhancement, false, false, {L"\\wpcvw.ovr", L"\\vpclv.ovr", nullptr}},
};

// New Game Intro bypass (W7 DOS, vbase.ovr): the jump after the intro set-up lands 32 bytes further on,
// and the compare it used to reach is cut to two NOPs. The jump distance is a fix-up, so the way back
// subtracts the 32 again.
//   A3 m16 | 8B 46 d8 | E9 rel16 | 83 7E d8 ii | 75 rel8 | B8 imm16 | 50
const std::uint8_t kIntroCodes[19] = {1, 0, 0, 1, 1, 0, 1, 3, 3, 1, 1, 0, 0, 1, 0, 1, 0, 0, 1};
const std::uint8_t kIntroSearch[19] = {0xA3, 0, 0, 0x8B, 0x46, 0, 0xE9, 0, 0, 0x83,
                                       0x7E, 0, 0, 0x75, 0, 0xB8, 0, 0, 0x50};
const std::uint8_t kIntroPatched[19] = {0xA3, 0, 0, 0x8B, 0x46, 0, 0xE9, 0, 0, 0x90,
                                        0x90, 0, 0, 0x75, 0, 0xB8, 0, 0, 0x50};

// Entity re-mapping (DOS executables): SUB AX, 2 / CMP AX, 7 / JAE d becomes a plain short jump, so the
// range check of entity kinds always takes its default branch. The distance byte stays.
const std::uint8_t kRemapCodes[8] = {1, 1, 1, 1, 1, 1, 1, 0};
const std::uint8_t kRemapSearch[8] = {0x2D, 0x02, 0x00, 0x3D, 0x07, 0x00, 0x73, 0x00};
const std::uint8_t kRemapPatched[8] = {0x2D, 0x02, 0x00, 0x3D, 0x07, 0x00, 0xEB, 0x00};

// Data Files sharing (Gold): the share mode argument of the program's file opens (PUSH 3 / PUSH 0 /
// PUSH 0 / PUSH GENERIC_READ) becomes FILE_SHARE_READ; every such place is changed.
const std::uint8_t kShareCodes[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const std::uint8_t kShareSearch[11] = {0x6A, 0x03, 0x6A, 0x00, 0x6A, 0x00, 0x68, 0x00, 0x00, 0x00, 0x80};
const std::uint8_t kSharePatched[11] = {0x6A, 0x03, 0x6A, 0x00, 0x6A, 0x01, 0x68, 0x00, 0x00, 0x00, 0x80};

const PatchStepData kIntroSteps[] = {
    {kPatchOnW7Dos, L"\\vbase.ovr", kIntroCodes, kIntroSearch, kIntroCodes, kIntroPatched, 19,
     {0, 0, 0, 32, 0}, {0, 0, 0, 2, 0}},
};
const PatchStepData kRemapSteps[] = {
    {kPatchOnW6 | kPatchOnW7Dos, nullptr, kRemapCodes, kRemapSearch, kRemapCodes, kRemapPatched, 8, {}, {}},
};
const PatchStepData kShareSteps[] = {
    {kPatchOnGold, nullptr, kShareCodes, kShareSearch, kShareCodes, kSharePatched, 11, {}, {}},
};

const PatchBodyData kBodies[] = {
    {12, PatchRepeat::Once, kIntroSteps, int(std::size(kIntroSteps))},
    {13, PatchRepeat::Once, kRemapSteps, int(std::size(kRemapSteps))},
    {14, PatchRepeat::EachPlace, kShareSteps, int(std::size(kShareSteps))},
};

// Default rows of the level-up magic table, one byte per class: first level that counts, the school and
// skill pairs of even and odd steps, the two attributes averaged for mana, and the level step.
const std::uint8_t kLevelUpMagicRows[8][14] = {
    {0, 1, 1, 0, 3, 1, 3, 1, 3, 1, 3, 3, 3, 5},
    {0, 0, 1, 0, 2, 2, 0, 3, 1, 0, 1, 0, 3, 2},
    {0, 0, 1, 0, 2, 2, 0, 3, 1, 1, 1, 0, 3, 2},
    {32, 32, 30, 32, 29, 29, 32, 31, 30, 32, 30, 32, 31, 29},
    {32, 32, 30, 32, 29, 29, 32, 31, 30, 30, 30, 32, 31, 29},
    {1, 1, 2, 1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1},
    {2, 2, 3, 2, 2, 2, 2, 2, 3, 2, 6, 2, 2, 2},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
};
const std::uint8_t kW6SkillRow[14] = {28, 28, 26, 28, 25, 25, 28, 27, 26, 28, 26, 28, 27, 25};

std::uint8_t g_levelUpMagicBlock[2][kLevelUpMagicBlockSize];

} // namespace

const PatchCatalogueEntry& GetPatchCatalogueEntry(int patchId)
{
    static const PatchCatalogueEntry kNone = {kPatchBugFix, false, false, {nullptr, nullptr, nullptr}};
    return patchId >= 0 && patchId < 37 ? kCatalogue[patchId] : kNone;
}

const PatchBodyData* FindPatchBody(int patchId)
{
    for (const PatchBodyData& body : kBodies)
        if (body.id == patchId)
            return &body;
    return nullptr;
}

const std::uint8_t* GetLevelUpMagicTemplate(bool w6)
{
    std::uint8_t* block = g_levelUpMagicBlock[w6 ? 1 : 0];
    std::memset(block, 0, kLevelUpMagicBlockSize);
    const std::uint8_t head[5] = {0xE9, 0x72, 0x00, 0x12, 0x35};
    std::memcpy(block, head, 5);
    for (int row = 0; row < 8; ++row) {
        const std::uint8_t* values = kLevelUpMagicRows[row];
        if (w6 && (row == 3 || row == 4))
            values = kW6SkillRow;
        std::memcpy(block + kLevelUpMagicTableOffset + 14 * row, values, 14);
    }
    block[273] = 0xE9;
    return block;
}
