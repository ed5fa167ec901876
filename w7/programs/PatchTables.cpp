#include "w7/programs/PatchTables.h"

#include "w7/programs/PatchDescriptor.h"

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
    /* 8 */
    {kPatchBugFix,
     false,
     false,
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
    /* 19 */
    {kPatchModification,
     false,
     false,
     {nullptr, L"\\vpcmk.ovr|\\vpcvw.ovr|\\vpclv.ovr|\\vmexe.ovr|\\vmele.ovr|exe", nullptr}},
    /* 20 */ {kPatchModification, false, false, {nullptr, L"\\vmexe.ovr", nullptr}},
    /* 21 */ {kPatchModification, false, false, {nullptr, L"\\vmexe.ovr|\\vmele.ovr|\\vpops.ovr", nullptr}},
    /* 22 */ {kPatchModification, false, false, {L"\\wmexe.ovr", L"\\vmexe.ovr", nullptr}},
    /* 23 */
    {kPatchModification,
     false,
     false,
     {L"\\wmexe.ovr|\\msg.dbs|\\msg.hdr", L"\\vmexe.ovr|\\msg.dbs|\\msg.hdr", nullptr}},
    /* 24 */
    {kPatchModification,
     false,
     false,
     {nullptr, L"\\vpcvw.ovr|\\vpclv.ovr|\\vmnpc.ovr|\\vmele.ovr|\\vmaze.ovr|exe", nullptr}},
    /* 25 */
    {kPatchBugFix,
     false,
     false,
     {L"\\wmaze.ovr|\\wtrea.ovr|\\wmnpc.ovr|\\wmexe.ovr|\\wpcvw.ovr|\\wmele.ovr|\\wbase.ovr|exe|wfont1.ega",
      L"\\vpcvw.ovr|\\vpclv.ovr|exe|vcfont2.vga", nullptr}},
    /* 26 */ {kPatchBugFix, false, false, {nullptr, L"\\vmexe.ovr|\\vmele.ovr", nullptr}},
    /* 27 */ {kPatchBugFix, false, false, {L"\\wpcvw.ovr", nullptr, nullptr}},
    /* 28 */ {kPatchModification, false, false, {L"\\wmexe.ovr", L"\\vmexe.ovr", nullptr}},
    /* 29 */
    {kPatchModification,
     false,
     false,
     {L"\\wmexe.ovr|\\wmaze.ovr", L"\\vmexe.ovr|\\vtrea.ovr|\\vmaze.ovr", nullptr}},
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
const std::uint8_t kIntroSearch[19] = {0xA3, 0, 0, 0x8B, 0x46, 0,    0xE9, 0, 0,   0x83,
                                       0x7E, 0, 0, 0x75, 0,    0xB8, 0,    0, 0x50};
const std::uint8_t kIntroPatched[19] = {0xA3, 0, 0, 0x8B, 0x46, 0,    0xE9, 0, 0,   0x90,
                                        0x90, 0, 0, 0x75, 0,    0xB8, 0,    0, 0x50};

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

// Entity re-mapping (Gold): the switch over entity kinds, SUB [local],2 / CMP [local],6 / JA rel32, gets
// NOP + JMP rel32 in place of the JA, so every kind takes the default branch; the displacement stays and
// the jump keeps its target.
const std::uint8_t kRemapGoldMask[20] = {1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0};
const std::uint8_t kRemapGoldSearch[20] = {0x83, 0xAD, 0, 0,    0,    0,    0x02, 0x83, 0xBD, 0,
                                           0,    0,    0, 0x06, 0x0F, 0x87, 0,    0,    0,    0};
const std::uint8_t kRemapGoldPatched[20] = {0x83, 0xAD, 0, 0,    0,    0,    0x02, 0x83, 0xBD, 0,
                                            0,    0,    0, 0x06, 0x90, 0xE9, 0,    0,    0,    0};
// The earlier form of the same patch put a JMP where the JA began and a NOP behind the displacement. It
// is only recognised (a file patched that way counts as applied), so its codes are the compared bytes
// of that form.
const std::uint8_t kRemapGoldEarlierCodes[20] = {1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1};
const std::uint8_t kRemapGoldEarlierPatched[20] = {0x83, 0xAD, 0, 0,    0,    0, 0x02, 0x83, 0xBD, 0,
                                                   0,    0,    0, 0x06, 0xE9, 0, 0,    0,    0,    0x90};

const PatchStepData kIntroSteps[] = {
    {kPatchOnW7Dos,
     L"\\vbase.ovr",
     kIntroCodes,
     kIntroSearch,
     kIntroCodes,
     kIntroPatched,
     19,
     {0, 0, 0, 32, 0},
     {0, 0, 0, 2, 0},
     0,
     nullptr},
};
const PatchStepData kRemapSteps[] = {
    {kPatchOnW6 | kPatchOnW7Dos,
     nullptr,
     kRemapCodes,
     kRemapSearch,
     kRemapCodes,
     kRemapPatched,
     8,
     {},
     {},
     0,
     nullptr},
    {kPatchOnGold,
     nullptr,
     kRemapGoldMask,
     kRemapGoldSearch,
     kRemapGoldEarlierCodes,
     kRemapGoldEarlierPatched,
     20,
     {},
     {},
     0,
     nullptr},
    {kPatchOnGold,
     nullptr,
     kRemapGoldMask,
     kRemapGoldSearch,
     kRemapGoldMask,
     kRemapGoldPatched,
     20,
     {},
     {},
     1,
     nullptr},
};
const PatchStepData kShareSteps[] = {
    {kPatchOnGold, nullptr, kShareCodes, kShareSearch, kShareCodes, kSharePatched, 11, {}, {}, 0, nullptr},
};

// The patches whose code this program does not carry yet. Each keeps one entry per step (game, target
// file, length where known) with null bytes; filling the bytes of a release makes the patch available.
#define VL_OPEN_STEP(games, file, length)                                                                    \
    { games, file, nullptr, nullptr, nullptr, nullptr, length, {}, {}, 0, nullptr }
#define VL_OPEN_FORM(games, file, length, form)                                                              \
    { games, file, nullptr, nullptr, nullptr, nullptr, length, {}, {}, form, nullptr }
// A step whose body fills a template of its own: the template's length is fixed by the body.
#define VL_OPEN_TEMPLATE_STEP(games, file, length, templ)                                                    \
    { games, file, nullptr, nullptr, nullptr, nullptr, length, {}, {}, 0, &templ }
#define VL_OPEN_TEMPLATE(length)                                                                             \
    { nullptr, length, nullptr, 0, 0, 0, nullptr, 0 }
constexpr int kW6 = kPatchOnW6;
constexpr int kDos = kPatchOnW7Dos;
constexpr int kGold = kPatchOnGold;

// Unarmed double damage: the hand entry's initialisation is rewritten by the codes, then its fields take
// the entry's displacements found in the code (DOS word 27 and 31, Gold dword 24).
const PatchFieldFill kUnarmedDosFills[] = {{28, 2, PatchFillSource::FoundWord, 27, {0, 0, 0}},
                                           {32, 2, PatchFillSource::FoundWord, 31, {-1, -1, -1}},
                                           {53, 2, PatchFillSource::FoundWord, 27, {17, 17, 17}},
                                           {58, 2, PatchFillSource::FoundWord, 27, {2, 2, 2}},
                                           {63, 2, PatchFillSource::FoundWord, 27, {3, 3, 3}},
                                           {68, 2, PatchFillSource::FoundWord, 27, {15, 15, 15}}};
const PatchFieldFill kUnarmedGoldFills[] = {{32, 4, PatchFillSource::FoundDword, 24, {1, 1, 1}},
                                            {40, 4, PatchFillSource::FoundDword, 24, {15, 15, 15}}};
const PatchTemplateData kUnarmedDos = {nullptr, 0, kUnarmedDosFills, 6, 0, 0, nullptr, 0};
const PatchTemplateData kUnarmedGold = {nullptr, 0, kUnarmedGoldFills, 2, 0, 0, nullptr, 0};
const PatchStepData kOpen2[] = {VL_OPEN_TEMPLATE_STEP(kDos, nullptr, 71, kUnarmedDos),
                                VL_OPEN_TEMPLATE_STEP(kGold, nullptr, 58, kUnarmedGold)};
const PatchTemplateData kSpellbookMana = VL_OPEN_TEMPLATE(180);
const PatchTemplateData kGoldSpellbookMana = VL_OPEN_TEMPLATE(192);
const PatchStepData kOpen3[] = {VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpcvw.ovr", 27, kSpellbookMana),
                                VL_OPEN_TEMPLATE_STEP(kGold, nullptr, 31, kGoldSpellbookMana)};
// The code the patch rewrites, then a pattern of the patched code that recognises it.
const PatchStepData kOpen4[] = {VL_OPEN_STEP(kW6, L"\\wmexe.ovr", 35), VL_OPEN_STEP(kW6, L"\\wmexe.ovr", 32)};
// W6: the start of the view's power switch. W7 DOS: a case of the switch (found only; the three blocks
// are its template). Gold: the switch code, the code before it and the head of its case table.
const PatchTemplateData kW6ItemPower = VL_OPEN_TEMPLATE(67);
const PatchTemplateData kW7ItemPowerBlocks = VL_OPEN_TEMPLATE(119);
const PatchTemplateData kGoldItemPower = VL_OPEN_TEMPLATE(140);
const PatchStepData kOpen5[] = {VL_OPEN_TEMPLATE_STEP(kW6, L"\\wpcvw.ovr", 13, kW6ItemPower),
                                VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpcvw.ovr", 26, kW7ItemPowerBlocks),
                                VL_OPEN_TEMPLATE_STEP(kGold, nullptr, 27, kGoldItemPower),
                                VL_OPEN_STEP(kGold, nullptr, 31), VL_OPEN_STEP(kGold, nullptr, 32)};
// W6 and W7 DOS: the patched form is the template the body fills; Gold's is written by its codes.
const PatchTemplateData kW6BardsMusic = VL_OPEN_TEMPLATE(82);
const PatchTemplateData kW7BardsMusic = VL_OPEN_TEMPLATE(84);
const PatchStepData kOpen6[] = {VL_OPEN_TEMPLATE_STEP(kW6, L"\\wmexe.ovr", 82, kW6BardsMusic),
                                VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmexe.ovr", 84, kW7BardsMusic),
                                VL_OPEN_STEP(kGold, nullptr, 62)};
// W6: the bonus code and the hand code of the view with the two patterns the hand code leads to; W7 DOS:
// the bonus routine of the view and of level-up, and the executable's.
const PatchTemplateData kW6EquipBonus = VL_OPEN_TEMPLATE(291);
const PatchTemplateData kW6EquipHand = VL_OPEN_TEMPLATE(112);
const PatchTemplateData kW7EquipBonus = VL_OPEN_TEMPLATE(536);
const PatchTemplateData kW7EquipExe = VL_OPEN_TEMPLATE(88);
const PatchStepData kOpen7[] = {VL_OPEN_TEMPLATE_STEP(kW6, L"\\wpcvw.ovr", 38, kW6EquipBonus),
                                VL_OPEN_TEMPLATE_STEP(kW6, L"\\wpcvw.ovr", 42, kW6EquipHand),
                                VL_OPEN_STEP(kW6, L"\\wpcvw.ovr", 37),
                                VL_OPEN_STEP(kW6, L"\\wpcvw.ovr", 16),
                                VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpcvw.ovr", 37, kW7EquipBonus),
                                VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpclv.ovr", 37, kW7EquipBonus),
                                VL_OPEN_TEMPLATE_STEP(kDos, nullptr, 45, kW7EquipExe)};
// W6: the extra-attack check. W7 DOS: the end-of-round initiative, the extra-attack check, the level's
// share in creation and level-up (a guard written through its codes, then the code), and a melee byte.
const PatchTemplateData kInitiativeCheck = VL_OPEN_TEMPLATE(94);
const PatchTemplateData kInitiativeRound = VL_OPEN_TEMPLATE(54);
const PatchTemplateData kInitiativeLevel = VL_OPEN_TEMPLATE(25);
const PatchStepData kOpen8[] = {VL_OPEN_TEMPLATE_STEP(kW6, L"\\wpops.ovr", 94, kInitiativeCheck),
                                VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpops.ovr", 54, kInitiativeRound),
                                VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpops.ovr", 94, kInitiativeCheck),
                                VL_OPEN_STEP(kDos, L"\\vpcmk.ovr", 5),
                                VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpcmk.ovr", 25, kInitiativeLevel),
                                VL_OPEN_STEP(kDos, L"\\vpclv.ovr", 5),
                                VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpclv.ovr", 25, kInitiativeLevel),
                                VL_OPEN_STEP(kDos, L"\\vmele.ovr", 33)};
const PatchTemplateData kMissileCheck = VL_OPEN_TEMPLATE(88);
const PatchStepData kOpen9[] = {VL_OPEN_TEMPLATE_STEP(kW6, L"\\wpcvw.ovr", 42, kMissileCheck),
                                VL_OPEN_TEMPLATE_STEP(kW6, L"\\wpops.ovr", 42, kMissileCheck),
                                VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpops.ovr", 42, kMissileCheck)};
const PatchTemplateData kAttackCount = VL_OPEN_TEMPLATE(97);
const PatchStepData kOpen10[] = {VL_OPEN_TEMPLATE_STEP(kW6, L"\\wpops.ovr", 81, kAttackCount),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpops.ovr", 81, kAttackCount)};
const PatchStepData kOpen11[] = {
    VL_OPEN_STEP(kW6, L"\\wmexe.ovr", 17),  VL_OPEN_STEP(kW6, L"\\wmexe.ovr", 17),
    VL_OPEN_STEP(kDos, L"\\vmexe.ovr", 17), VL_OPEN_STEP(kDos, L"\\vmexe.ovr", 17),
    VL_OPEN_FORM(kGold, nullptr, 33, 0),    VL_OPEN_FORM(kGold, nullptr, 33, 0),
    VL_OPEN_FORM(kGold, nullptr, 33, 1),    VL_OPEN_FORM(kGold, nullptr, 33, 1)};
const PatchStepData kOpen15[] = {VL_OPEN_STEP(kW6, L"\\wpcmk.ovr", 48),
                                 VL_OPEN_STEP(kDos, L"\\vpcmk.ovr", 48), VL_OPEN_STEP(kGold, nullptr, 90)};
const PatchStepData kOpen16[] = {
    VL_OPEN_STEP(kW6, L"\\wmaze.ovr", 39),  VL_OPEN_STEP(kW6, L"\\wmaze.ovr", 14),
    VL_OPEN_STEP(kW6, L"\\wmaze.ovr", 13),  VL_OPEN_STEP(kDos, L"\\vmaze.ovr", 82),
    VL_OPEN_STEP(kDos, L"\\vmaze.ovr", 14), VL_OPEN_STEP(kDos, L"\\vmaze.ovr", 13),
    VL_OPEN_STEP(kGold, nullptr, 104),      VL_OPEN_STEP(kGold, nullptr, 18),
    VL_OPEN_STEP(kGold, nullptr, 20)};
const PatchStepData kOpen17[] = {VL_OPEN_STEP(kDos, L"\\vpcmk.ovr", 62),
                                 VL_OPEN_STEP(kDos, L"\\vpclv.ovr", 62), VL_OPEN_STEP(kGold, nullptr, 62)};
// The attack choice with the range and spell patterns it jumps to, the choice code, the target code
// (its replacement carries the new bytes), the block behind the choice, the surprise and backstab
// checks, and the power caps with the pattern they read a global from.
const PatchTemplateData kMonsterAttack = VL_OPEN_TEMPLATE(60);
const PatchTemplateData kMonsterChoice = VL_OPEN_TEMPLATE(101);
const PatchTemplateData kPowerCap = VL_OPEN_TEMPLATE(78);
const PatchStepData kOpen18[] = {VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpops.ovr", 60, kMonsterAttack),
                                 VL_OPEN_STEP(kDos, L"\\vpops.ovr", 26),
                                 VL_OPEN_STEP(kDos, L"\\vpops.ovr", 33),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpops.ovr", 51, kMonsterChoice),
                                 VL_OPEN_STEP(kDos, L"\\vpops.ovr", 38),
                                 VL_OPEN_STEP(kDos, L"\\vpops.ovr", 58),
                                 VL_OPEN_STEP(kDos, L"\\vpops.ovr", 20),
                                 VL_OPEN_STEP(kDos, L"\\vmexe.ovr", 24),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmexe.ovr", 43, kPowerCap),
                                 VL_OPEN_STEP(kDos, L"\\vmexe.ovr", 30)};
// Defences: the evasion code of creation and level-up, the level-up defence kinds, the view's armour
// bytes, its defence code and the block its jump leads to, the melee defence, the executable's code and
// its block, the armour AC routine with the routine that jumps to it, and two armour bonus places. The
// shared melee steps come with them.
const PatchTemplateData kEvasion = VL_OPEN_TEMPLATE(170);
const PatchTemplateData kViewDefence = VL_OPEN_TEMPLATE(75);
const PatchTemplateData kArmourRoutine = VL_OPEN_TEMPLATE(160);
const PatchStepData kOpen19[] = {VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpcmk.ovr", 38, kEvasion),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpclv.ovr", 38, kEvasion),
                                 VL_OPEN_STEP(kDos, L"\\vpclv.ovr", 62),
                                 VL_OPEN_STEP(kDos, L"\\vpcvw.ovr", 23),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpcvw.ovr", 59, kViewDefence),
                                 VL_OPEN_STEP(kDos, L"\\vpcvw.ovr", 14),
                                 VL_OPEN_STEP(kDos, L"\\vmele.ovr", 37),
                                 VL_OPEN_STEP(kDos, nullptr, 30),
                                 VL_OPEN_STEP(kDos, nullptr, 21),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmexe.ovr", 36, kArmourRoutine),
                                 VL_OPEN_STEP(kDos, L"\\vmexe.ovr", 36),
                                 VL_OPEN_STEP(kDos, L"\\vmexe.ovr", 23),
                                 VL_OPEN_STEP(kDos, L"\\vmexe.ovr", 25)};
// Damage Reduction: the roll code, the pattern it reads two values from, and the code that clears the
// armour modifier while Defences is not applied.
const PatchTemplateData kDamageRoll = VL_OPEN_TEMPLATE(223);
const PatchStepData kOpen20[] = {VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmexe.ovr", 40, kDamageRoll),
                                 VL_OPEN_STEP(kDos, L"\\vmexe.ovr", 26),
                                 VL_OPEN_STEP(kDos, L"\\vmexe.ovr", 36)};
// The rogue check in its two forms (the second as Defences leaves it), the pattern the attack code reads
// a global from, the group display, the target choice and the load behind it. The shared melee steps
// come with them.
const PatchTemplateData kRogueMelee = VL_OPEN_TEMPLATE(51);
const PatchTemplateData kGroupDisplay = VL_OPEN_TEMPLATE(49);
const PatchTemplateData kTargetChoice = VL_OPEN_TEMPLATE(48);
const PatchStepData kOpen21[] = {VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmele.ovr", 37, kRogueMelee),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmele.ovr", 37, kRogueMelee),
                                 VL_OPEN_STEP(kDos, L"\\vmele.ovr", 33),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmexe.ovr", 39, kGroupDisplay),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpops.ovr", 48, kTargetChoice),
                                 VL_OPEN_STEP(kDos, L"\\vpops.ovr", 27)};
// The spell-power routine, the power-bonus routine and a third place, all in the combat overlay.
const PatchTemplateData kPowerRoutine = VL_OPEN_TEMPLATE(146);
const PatchTemplateData kPowerBonus = VL_OPEN_TEMPLATE(73);
const PatchStepData kOpen22[] = {VL_OPEN_TEMPLATE_STEP(kW6, L"\\wmexe.ovr", 44, kPowerRoutine),
                                 VL_OPEN_TEMPLATE_STEP(kW6, L"\\wmexe.ovr", 42, kPowerBonus),
                                 VL_OPEN_STEP(kW6, L"\\wmexe.ovr", 24),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmexe.ovr", 44, kPowerRoutine),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmexe.ovr", 42, kPowerBonus),
                                 VL_OPEN_STEP(kDos, L"\\vmexe.ovr", 24)};
// The weapon effect call, the second call it leads to, and the routine the new code goes over.
const PatchTemplateData kWeaponEffectCall = VL_OPEN_TEMPLATE(30);
const PatchTemplateData kW6WeaponEffectRoutine = VL_OPEN_TEMPLATE(114);
const PatchTemplateData kW7WeaponEffectRoutine = VL_OPEN_TEMPLATE(85);
const PatchStepData kOpen23[] = {VL_OPEN_TEMPLATE_STEP(kW6, L"\\wmexe.ovr", 30, kWeaponEffectCall),
                                 VL_OPEN_STEP(kW6, L"\\wmexe.ovr", 27),
                                 VL_OPEN_TEMPLATE_STEP(kW6, L"\\wmexe.ovr", 21, kW6WeaponEffectRoutine),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmexe.ovr", 30, kWeaponEffectCall),
                                 VL_OPEN_STEP(kDos, L"\\vmexe.ovr", 27),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmexe.ovr", 23, kW7WeaponEffectRoutine)};
// The class feature code of the view and of the NPC overlay (two forms each), the melee code, the maze
// code, the melee rolls with the marker behind their region, the bonus code of the view, level-up and the
// executable, the block behind the view's HP regeneration routine (its search is the block, found
// through its mask), and level-up's display code.
const PatchTemplateData kViewFeatures = VL_OPEN_TEMPLATE(75);
const PatchTemplateData kNpcFeatures = VL_OPEN_TEMPLATE(84);
const PatchTemplateData kMeleeFeatures = VL_OPEN_TEMPLATE(122);
const PatchTemplateData kMazeFeatures = VL_OPEN_TEMPLATE(78);
const PatchTemplateData kMeleeRolls = VL_OPEN_TEMPLATE(288);
const PatchTemplateData kFeatureBonus = VL_OPEN_TEMPLATE(89);
const PatchTemplateData kLevelUpFeatures = VL_OPEN_TEMPLATE(47);
const PatchStepData kOpen24[] = {VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpcvw.ovr", 54, kViewFeatures),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpcvw.ovr", 42, kViewFeatures),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmnpc.ovr", 42, kNpcFeatures),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmnpc.ovr", 42, kNpcFeatures),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmele.ovr", 57, kMeleeFeatures),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmaze.ovr", 78, kMazeFeatures),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmele.ovr", 71, kMeleeRolls),
                                 VL_OPEN_STEP(kDos, L"\\vmele.ovr", 7),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpcvw.ovr", 64, kFeatureBonus),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpclv.ovr", 64, kFeatureBonus),
                                 VL_OPEN_TEMPLATE_STEP(kDos, nullptr, 64, kFeatureBonus),
                                 VL_OPEN_STEP(kDos, L"\\vpcvw.ovr", 24),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpclv.ovr", 36, kLevelUpFeatures)};
// Character Display: the percentage division of the view (and of W7's level-up), then W6: the portrait's
// condition routine, the executable's condition icon table, the icon code of seven overlays; W7 DOS: the
// condition priorities of the view and of level-up and the executable's two condition tables. The tables
// are ten 16-bit entries per condition, all compared and all written.
const std::uint8_t kAllCompared[40] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                       1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
#define VL_ENTRY(n) std::uint8_t((n)&0xFF), std::uint8_t(((n) >> 8) & 0xFF)
const std::uint8_t kW6ConditionIcons[20] = {VL_ENTRY(-1), VL_ENTRY(-1), VL_ENTRY(-1), VL_ENTRY(-1),
                                            VL_ENTRY(6),  VL_ENTRY(7),  VL_ENTRY(8),  VL_ENTRY(8),
                                            VL_ENTRY(7),  VL_ENTRY(5)};
const std::uint8_t kW6ConditionIconsPatched[20] = {VL_ENTRY(78), VL_ENTRY(79), VL_ENTRY(-1), VL_ENTRY(-1),
                                                   VL_ENTRY(6),  VL_ENTRY(7),  VL_ENTRY(-1), VL_ENTRY(8),
                                                   VL_ENTRY(9),  VL_ENTRY(5)};
const std::uint8_t kW7ConditionTables[40] = {
    VL_ENTRY(-1), VL_ENTRY(3), VL_ENTRY(-1), VL_ENTRY(-1), VL_ENTRY(9), VL_ENTRY(8),  VL_ENTRY(2),
    VL_ENTRY(4),  VL_ENTRY(2), VL_ENTRY(5),  VL_ENTRY(-1), VL_ENTRY(0), VL_ENTRY(-1), VL_ENTRY(-1),
    VL_ENTRY(3),  VL_ENTRY(4), VL_ENTRY(0),  VL_ENTRY(5),  VL_ENTRY(2), VL_ENTRY(1)};
const std::uint8_t kW7ConditionTablesPatched[40] = {
    VL_ENTRY(12), VL_ENTRY(3), VL_ENTRY(-1), VL_ENTRY(-1), VL_ENTRY(9), VL_ENTRY(8),  VL_ENTRY(7),
    VL_ENTRY(4),  VL_ENTRY(2), VL_ENTRY(5),  VL_ENTRY(1),  VL_ENTRY(2), VL_ENTRY(-1), VL_ENTRY(-1),
    VL_ENTRY(5),  VL_ENTRY(6), VL_ENTRY(0),  VL_ENTRY(7),  VL_ENTRY(4), VL_ENTRY(3)};
#undef VL_ENTRY
const PatchTemplateData kPortraitConditions = VL_OPEN_TEMPLATE(99);
const PatchTemplateData kOverlayConditions = VL_OPEN_TEMPLATE(118);
const PatchTemplateData kConditionPriorities = VL_OPEN_TEMPLATE(41);
const PatchStepData kOpen25[] = {VL_OPEN_STEP(kW6 | kDos, nullptr, 37),
                                 VL_OPEN_TEMPLATE_STEP(kW6, L"\\wpcvw.ovr", 40, kPortraitConditions),
                                 {kW6,
                                  nullptr,
                                  kAllCompared,
                                  kW6ConditionIcons,
                                  kAllCompared,
                                  kW6ConditionIconsPatched,
                                  20,
                                  {},
                                  {},
                                  0,
                                  nullptr},
                                 VL_OPEN_TEMPLATE_STEP(kW6, L"\\wmaze.ovr", 38, kOverlayConditions),
                                 VL_OPEN_TEMPLATE_STEP(kW6, L"\\wtrea.ovr", 38, kOverlayConditions),
                                 VL_OPEN_TEMPLATE_STEP(kW6, L"\\wmnpc.ovr", 38, kOverlayConditions),
                                 VL_OPEN_TEMPLATE_STEP(kW6, L"\\wmexe.ovr", 38, kOverlayConditions),
                                 VL_OPEN_TEMPLATE_STEP(kW6, L"\\wpcvw.ovr", 38, kOverlayConditions),
                                 VL_OPEN_TEMPLATE_STEP(kW6, L"\\wmele.ovr", 38, kOverlayConditions),
                                 VL_OPEN_TEMPLATE_STEP(kW6, L"\\wbase.ovr", 38, kOverlayConditions),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpcvw.ovr", 41, kConditionPriorities),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpclv.ovr", 41, kConditionPriorities),
                                 {kDos,
                                  nullptr,
                                  kAllCompared,
                                  kW7ConditionTables,
                                  kAllCompared,
                                  kW7ConditionTablesPatched,
                                  40,
                                  {},
                                  {},
                                  0,
                                  nullptr}};
// The ailment loop and the stamina guard of the melee overlay (written from instruction lists, so not
// carried), then the combat overlay's stamina gain, whose bytes are known:
//   before: MOV CX,[BX+6] / ADD AX,CX / INC AX / MOV [BX+6],AX / MOV AX,[BX+6] / CMP AX,[BX+8] / JLE /
//           MOV AX,[BX+8] / MOV [BX+6],AX
//   after:  CMP byte [BX+20],0 / JNZ over the rest / NOP / ADD AX,[BX+6] / INC AX / MOV CX,[BX+8] /
//           CMP AX,CX / JLE / MOV AX,CX / MOV [BX+6],AX
const std::uint8_t kStaminaCodes[23] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const std::uint8_t kStaminaSearch[23] = {0x8B, 0x4F, 0x06, 0x03, 0xC1, 0x40, 0x89, 0x47,
                                         0x06, 0x8B, 0x47, 0x06, 0x3B, 0x47, 0x08, 0x7E,
                                         0x06, 0x8B, 0x47, 0x08, 0x89, 0x47, 0x06};
const std::uint8_t kStaminaPatched[23] = {0x80, 0x7F, 0x14, 0x00, 0x75, 0x11, 0x90, 0x03,
                                          0x47, 0x06, 0x40, 0x8B, 0x4F, 0x08, 0x3B, 0xC1,
                                          0x7E, 0x02, 0x8B, 0xC1, 0x89, 0x47, 0x06};
const PatchStepData kOpen26[] = {VL_OPEN_STEP(kDos, L"\\vmele.ovr", 41),
                                 VL_OPEN_STEP(kDos, L"\\vmele.ovr", 23),
                                 {kDos,
                                  L"\\vmexe.ovr",
                                  kStaminaCodes,
                                  kStaminaSearch,
                                  kStaminaCodes,
                                  kStaminaPatched,
                                  23,
                                  {},
                                  {},
                                  0,
                                  nullptr}};
// The head of the block the patch puts behind the view's class table (its search, through the mask; no
// codes: the reversed search compares the whole class table code), then the block as its template.
const PatchTemplateData kEncumbranceBlock = VL_OPEN_TEMPLATE(44);
const PatchStepData kOpen27[] = {VL_OPEN_TEMPLATE_STEP(kW6, L"\\wpcvw.ovr", 20, kEncumbranceBlock)};
const PatchTemplateData kSwingCount = VL_OPEN_TEMPLATE(67);
const PatchStepData kOpen28[] = {VL_OPEN_TEMPLATE_STEP(kW6, L"\\wmexe.ovr", 33, kSwingCount),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmexe.ovr", 33, kSwingCount)};
const PatchTemplateData kResistanceCheck = VL_OPEN_TEMPLATE(152);
const PatchTemplateData kW6MazeImmunity = VL_OPEN_TEMPLATE(120);
const PatchTemplateData kW7TreasureImmunity = VL_OPEN_TEMPLATE(109);
const PatchTemplateData kW7MazeImmunity = VL_OPEN_TEMPLATE(50);
// The resistance copy (only found), the check's two forms, then the map overlays' checks.
const PatchStepData kOpen29[] = {VL_OPEN_STEP(kW6, L"\\wmexe.ovr", 27),
                                 VL_OPEN_TEMPLATE_STEP(kW6, L"\\wmexe.ovr", 49, kResistanceCheck),
                                 VL_OPEN_TEMPLATE_STEP(kW6, L"\\wmexe.ovr", 40, kResistanceCheck),
                                 VL_OPEN_TEMPLATE_STEP(kW6, L"\\wmaze.ovr", 60, kW6MazeImmunity),
                                 VL_OPEN_STEP(kDos, L"\\vmexe.ovr", 27),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmexe.ovr", 49, kResistanceCheck),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmexe.ovr", 40, kResistanceCheck),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vtrea.ovr", 47, kW7TreasureImmunity),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmaze.ovr", 26, kW7MazeImmunity)};
const PatchTemplateData kCombatPoison = VL_OPEN_TEMPLATE(33);
const PatchTemplateData kMapPoison = VL_OPEN_TEMPLATE(23);
const PatchStepData kOpen30[] = {VL_OPEN_TEMPLATE_STEP(kW6, L"\\wmexe.ovr", 33, kCombatPoison),
                                 VL_OPEN_TEMPLATE_STEP(kW6, L"\\wmaze.ovr", 23, kMapPoison),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmexe.ovr", 33, kCombatPoison),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vtrea.ovr", 23, kMapPoison)};
// The action display code (its template the three blocks the body places, one after another), then the
// code with the three calls the blocks reach.
const PatchTemplateData kCombatDisplayBlocks = VL_OPEN_TEMPLATE(344);
const PatchStepData kOpen31[] = {VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpops.ovr", 56, kCombatDisplayBlocks),
                                 VL_OPEN_STEP(kDos, L"\\vpops.ovr", 31)};
// The view's regeneration code (its replacement the final form), the executable's set-up, then in the
// view and the executable the first stage (its template) and the final form written over it.
const PatchTemplateData kRegenerationStage = VL_OPEN_TEMPLATE(36);
const PatchStepData kOpen32[] = {VL_OPEN_STEP(kDos, L"\\vpcvw.ovr", 21),
                                 VL_OPEN_STEP(kDos, nullptr, 41),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpcvw.ovr", 36, kRegenerationStage),
                                 VL_OPEN_STEP(kDos, L"\\vpcvw.ovr", 36),
                                 VL_OPEN_TEMPLATE_STEP(kDos, nullptr, 36, kRegenerationStage),
                                 VL_OPEN_STEP(kDos, nullptr, 36)};
// The level comparison of level-up and of creation (the halving code its template), then level-up's
// gain check and level increment.
const PatchTemplateData kLevelCompare = VL_OPEN_TEMPLATE(26);
const PatchStepData kOpen33[] = {VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpclv.ovr", 26, kLevelCompare),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpcmk.ovr", 26, kLevelCompare),
                                 VL_OPEN_STEP(kDos, L"\\vpclv.ovr", 25),
                                 VL_OPEN_STEP(kDos, L"\\vpclv.ovr", 21)};
// The maze overlay's resting code, then the creation overlay's recovery fields; the mana loop.
const PatchTemplateData kRestingHitPoints = VL_OPEN_TEMPLATE(91);
const PatchTemplateData kRestingSetup = VL_OPEN_TEMPLATE(50);
const PatchTemplateData kRestingMana = VL_OPEN_TEMPLATE(66);
const PatchStepData kOpen34[] = {VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmaze.ovr", 30, kRestingHitPoints),
                                 VL_OPEN_TEMPLATE_STEP(kDos, L"\\vpcmk.ovr", 32, kRestingSetup)};
const PatchStepData kOpen35[] = {VL_OPEN_TEMPLATE_STEP(kDos, L"\\vmaze.ovr", 77, kRestingMana)};
// The routine that the level-up magic block replaces; an applied block is recognised by its own head.
const PatchStepData kOpen36[] = {VL_OPEN_STEP(kW6, L"\\wpcvw.ovr", 78),
                                 VL_OPEN_STEP(kDos, L"\\vpclv.ovr", 78)};
#undef VL_OPEN_STEP
#undef VL_OPEN_FORM
#undef VL_OPEN_TEMPLATE_STEP
#undef VL_OPEN_TEMPLATE

#define VL_BODY(id, steps)                                                                                   \
    { id, PatchRepeat::Once, steps, int(std::size(steps)), false }
const PatchBodyData kBodies[] = {
    VL_BODY(2, kOpen2),
    VL_BODY(3, kOpen3),
    VL_BODY(4, kOpen4),
    VL_BODY(5, kOpen5),
    VL_BODY(6, kOpen6),
    VL_BODY(7, kOpen7),
    VL_BODY(8, kOpen8),
    VL_BODY(9, kOpen9),
    VL_BODY(10, kOpen10),
    VL_BODY(11, kOpen11),
    VL_BODY(12, kIntroSteps),
    {13, PatchRepeat::Once, kRemapSteps, int(std::size(kRemapSteps)), true},
    {14, PatchRepeat::EachPlace, kShareSteps, int(std::size(kShareSteps)), false},
    VL_BODY(15, kOpen15),
    VL_BODY(16, kOpen16),
    VL_BODY(17, kOpen17),
    VL_BODY(18, kOpen18),
    VL_BODY(19, kOpen19),
    VL_BODY(20, kOpen20),
    VL_BODY(21, kOpen21),
    VL_BODY(22, kOpen22),
    VL_BODY(23, kOpen23),
    VL_BODY(24, kOpen24),
    VL_BODY(25, kOpen25),
    VL_BODY(26, kOpen26),
    VL_BODY(27, kOpen27),
    VL_BODY(28, kOpen28),
    VL_BODY(29, kOpen29),
    VL_BODY(30, kOpen30),
    VL_BODY(31, kOpen31),
    VL_BODY(32, kOpen32),
    VL_BODY(33, kOpen33),
    VL_BODY(34, kOpen34),
    VL_BODY(35, kOpen35),
    VL_BODY(36, kOpen36),
};
#undef VL_BODY

const PatchBodyData* g_bodyOverride[37] = {};

const RoutineLocatorData kRandomRoutineLocator = {nullptr, nullptr, 59, 25};
const RoutineLocatorData* g_randomLocatorOverride = nullptr;
const RoutineLocatorData kOverlayRoutineLocators[2] = {{nullptr, nullptr, 28, 25},
                                                       {nullptr, nullptr, 23, 17}};
const RoutineLocatorData* g_overlayLocatorOverride[2] = {};

const PatchTemplateData kMonsterSetupTemplate = {nullptr, 103, nullptr, 0, 0, 0, nullptr, 0};
const PatchTemplateData kMeleeAttackTemplate = {nullptr, 302, nullptr, 0, 0, 0, nullptr, 0};
const PatchStepData kSharedSteps[int(SharedPatchStep::Count)] = {
    {kPatchOnW7Dos,
     L"\\vmele.ovr",
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     40,
     {},
     {},
     0,
     &kMonsterSetupTemplate},
    {kPatchOnW7Dos, L"\\vmele.ovr", nullptr, nullptr, nullptr, nullptr, 42, {}, {}, 0, nullptr},
    {kPatchOnW7Dos, L"\\vmele.ovr", nullptr, nullptr, nullptr, nullptr, 37, {}, {}, 0, nullptr},
    {kPatchOnW7Dos, L"\\vmele.ovr", nullptr, nullptr, nullptr, nullptr, 43, {}, {}, 0, &kMeleeAttackTemplate},
};
const PatchStepData* g_sharedStepOverride[int(SharedPatchStep::Count)] = {};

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

const PatchCatalogueEntry& GetPatchCatalogueEntry(int patchId) {
    static const PatchCatalogueEntry kNone = {kPatchBugFix, false, false, {nullptr, nullptr, nullptr}};
    return patchId >= 0 && patchId < 37 ? kCatalogue[patchId] : kNone;
}

const PatchBodyData* FindPatchBody(int patchId) {
    if (patchId >= 0 && patchId < 37 && g_bodyOverride[patchId])
        return g_bodyOverride[patchId];
    for (const PatchBodyData& body : kBodies)
        if (body.id == patchId)
            return &body;
    return nullptr;
}

void SetPatchBodyOverride(int patchId, const PatchBodyData* body) {
    if (patchId >= 0 && patchId < 37)
        g_bodyOverride[patchId] = body;
}

const RoutineLocatorData& GetRandomRoutineLocator() {
    return g_randomLocatorOverride ? *g_randomLocatorOverride : kRandomRoutineLocator;
}

void SetRandomRoutineLocatorOverride(const RoutineLocatorData* locator) {
    g_randomLocatorOverride = locator;
}

const RoutineLocatorData& GetOverlayRoutineLocator(OverlayRoutine which) {
    const int i = int(which);
    return g_overlayLocatorOverride[i] ? *g_overlayLocatorOverride[i] : kOverlayRoutineLocators[i];
}

void SetOverlayRoutineLocatorOverride(OverlayRoutine which, const RoutineLocatorData* locator) {
    g_overlayLocatorOverride[int(which)] = locator;
}

const PatchStepData& GetSharedPatchStep(SharedPatchStep which) {
    const int i = int(which);
    return g_sharedStepOverride[i] ? *g_sharedStepOverride[i] : kSharedSteps[i];
}

void SetSharedPatchStepOverride(SharedPatchStep which, const PatchStepData* step) {
    g_sharedStepOverride[int(which)] = step;
}

bool PatchStepKnown(const PatchStepData& step) {
    return step.search && step.length > 0 && (step.codes || step.templ || step.mask);
}

bool PatchBodyKnownFor(const PatchBodyData& body, int gameBit) {
    bool any = false;
    for (int i = 0; i < body.stepCount; ++i) {
        const PatchStepData& step = body.steps[i];
        if (!(step.games & gameBit))
            continue;
        if (!step.search || step.length <= 0 || (!step.codes && !step.templ))
            return false;
        any = true;
    }
    return any;
}

int FindUnrevertibleStep(const PatchBodyData& body) {
    for (int i = 0; i < body.stepCount; ++i) {
        const PatchStepData& step = body.steps[i];
        if (!step.search || !step.codes)
            continue;
        if (step.templ) {
            if (!step.templ->revertFills)
                return i;
            continue;
        }
        for (int k = 0; k < step.length; ++k) {
            std::uint8_t code = step.codes[k];
            std::uint8_t compared = step.mask ? step.mask[k] : 1;
            // A replaced byte must be compared on the way there, or the way back cannot restore it;
            // the call/jump exchange and the fix-ups carry their own way back.
            if ((code == kPatchWrite || code == kPatchWriteUnchecked) && compared != kPatchWrite)
                return i;
        }
    }
    return -1;
}

const std::uint8_t* GetLevelUpMagicTemplate(bool w6) {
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
