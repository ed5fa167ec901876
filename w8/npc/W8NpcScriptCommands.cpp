/*
 * Turns the raw codes and numbers of script commands into the text an editor shows: command names,
 * menu entries, one-line descriptions, block names and quote names. A fixed table indexed by
 * command code says which dialog edits a command and whether its entries are listed, and the
 * formatters switch on the same code. Names of game objects come through the callbacks in
 * NpcScriptNames, which MakeNpcScriptNames binds to the loaded game data; most of the wording
 * comes from string resources. A command passed in for formatting is left as it was, while
 * NormalizeFactJumpConditions rewrites its argument in place.
 */
#include "w8/npc/W8NpcScriptCommands.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "app/W8NpcLookups.h"
#include "app/W8Records.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"

#include <array>
#include <cstdlib>
#include <cwctype>

namespace {

using D = NpcCommandDialog;

// code, dialog, entry nodes, starred
constexpr std::array<NpcScriptCommandInfo, 40> kCommands = {{
    {1, D::Jump, false, false},        {2, D::Jump, false, false},        {3, D::Jump, true, true},
    {4, D::PhraseList, true, false},   {5, D::PhraseList, false, false},  {6, D::PhraseList, false, false},
    {7, D::Simple, false, true},       {8, D::None, false, false},        {9, D::Simple, false, false},
    {10, D::Simple, false, false},     {11, D::Simple, false, false},     {12, D::NotEditable, true, false},
    {13, D::Simple, false, false},     {14, D::None, false, false},       {15, D::Simple, false, false},
    {16, D::Simple, false, false},     {17, D::Simple, false, false},     {18, D::Simple, false, false},
    {19, D::PhraseList, true, false},  {20, D::None, false, false},       {21, D::Simple, false, false},
    {22, D::Simple, false, false},     {23, D::Simple, false, false},     {24, D::Simple, false, false},
    {25, D::Simple, false, false},     {26, D::Simple, false, false},     {27, D::Simple, false, false},
    {28, D::Simple, false, false},     {29, D::None, false, false},       {30, D::NotEditable, true, false},
    {31, D::NotEditable, true, false}, {32, D::NotEditable, true, false}, {33, D::NotEditable, true, false},
    {34, D::NotEditable, true, false}, {35, D::Simple, false, true},      {36, D::Simple, false, true},
    {37, D::Simple, false, true},      {38, D::Simple, false, true},      {39, D::Simple, false, true},
    {40, D::Jump, false, true},
}};
// FindNpcScriptCommandInfo indexes the table with code - 1, so a row inserted out of order or left
// out would hand every later code the wrong dialog. This stops the build instead.
static_assert([] {
    for (std::size_t i = 0; i < kCommands.size(); ++i)
        if (kCommands[i].code != int(i) + 1)
            return false;
    return true;
}());

// 0 stands for a separator.
constexpr int kMenuCodes[] = {1, 2,  3, 40, 0,  4,  11, 0,  5, 19, 6,  18, 23, 0, 7,  35, 37, 39, 0,
                              8, 14, 0, 9,  16, 17, 36, 38, 0, 21, 22, 0,  13, 0, 20, 0,  25, 29, 24};

// The position in the array is the faction index and the text is what a script stores, so both
// order and spelling are data. FindScriptFactionIndex compares exactly; respelling an entry would
// stop existing scripts from matching it.
constexpr const wchar_t* kFactions[] = {L"UNALIGNED",
                                        L"FACTION_PARTY",
                                        L"FACTION_DARK_SAVANT",
                                        L"FACTION_COSMIC_LORDS",
                                        L"FACTION_UMPANI",
                                        L"FACTION_TRANG",
                                        L"FACTION_MOOK",
                                        L"FACTION_RATTKIN_COMMON",
                                        L"FACTION_RATTKIN_MAFIA",
                                        L"FACTION_BROTHERHOOD",
                                        L"FACTION_HIGARDI_BANK",
                                        L"FACTION_HIGARDI_HLL",
                                        L"FACTION_HIGARDI_COMMON",
                                        L"FACTION_TRYNNIE",
                                        L"FACTION_MAD_MARTEN",
                                        L"FACTION_RAPAX_COMMON",
                                        L"FACTION_RAPAX_TEMPLAR",
                                        L"FACTION_RAPAX_ARMY",
                                        L"FACTION_KINGS_ASSASINS",
                                        L"FACTION_filler3",
                                        L"FACTION_filler4"};

// Callers take an empty result as "no text for this key" and go on to the next table or to a
// generic name.
std::wstring Keyed(unsigned id, int key) {
    return LoadResStringValueByKey(id, key);
}

// Several commands keep their script, variable or faction identifier in the text of entry 0. A
// command without entries gives an empty string, so callers need no check of their own.
std::wstring FirstText(const W8NpcScriptCommand& command) {
    return command.entries.empty() ? std::wstring() : command.entries[0].text;
}

// Goes from the script name in entry 0 to an NPC index and from there to the display name. An
// unset callback or an index below 0 ends in an empty name.
std::wstring NpcOfEntry(const W8NpcScriptCommand& command, const NpcScriptNames& names) {
    int npc = names.npcByScript ? names.npcByScript(FirstText(command)) : -1;
    return npc < 0 || !names.entityName ? std::wstring() : names.entityName(npc, kEntityNpc);
}

// Calling an empty std::function throws, so an unset callback is turned into an empty name here.
std::wstring EntityName(const NpcScriptNames& names, int index, int kind) {
    return names.entityName ? names.entityName(index, kind) : std::wstring();
}

// Puts quotes only between the texts and leaves the outer ones to the caller: entries a and b give
// a'   'b.
std::wstring JoinQuoted(const W8NpcScriptCommand& command) {
    std::wstring text;
    for (std::size_t i = 0; i < command.entries.size(); ++i) {
        if (i > 0)
            text += L"'   '";
        text += command.entries[i].text;
    }
    return text;
}

// The random form, chosen by flag 2, names two target blocks, id and param, and is used only for
// jumps within the same script. A jump to another script shows id alone, with the script name from
// entry 0.
std::wstring JumpText(const W8NpcScriptCommand& command, const std::wstring& name, bool ownScript) {
    std::wstring thisScript = LoadResString(kIdsThisScript);
    if (ownScript) {
        if (command.flag == 2)
            return vl::FormatW(LoadResString(kIdsRandomJump), name, command.id, command.param, thisScript);
        return vl::FormatW(LoadResString(kIdsJumpTo), name, command.id, thisScript);
    }
    return vl::FormatW(LoadResString(kIdsJumpTo), name, command.id,
                       vl::FormatW(LoadResString(kIdsOtherScript), FirstText(command)));
}

// Operations run from 10 to 16; other values count as 10, so the resource part computed from the
// result stays within 0 to 6.
int Operation(int param) {
    return param >= 10 && param <= 16 ? param : 10;
}

// The sign of id becomes a word, and callers print the absolute value beside it: -5 reads as a
// decrease by 5. Zero counts as a decrease.
std::wstring Attitude(const W8NpcScriptCommand& command) {
    return LoadResString(command.id < 1 ? kIdsDecreases : kIdsIncreases);
}

} // namespace

// Compares addresses, not contents, so the record has to be the very pointer GetW8Npc returns; a
// copy of the record is not found. A null record gives -1 without a search.
int NpcIndexOf(CGameData& data, const std::uint8_t* record) {
    for (int i = 0; record && i < data.GetW8NpcCount(); ++i)
        if (data.GetW8Npc(i) == record)
            return i;
    return -1;
}

// Returns a pointer into the constant table, valid for the whole run, or null for a code outside 1
// to 40. The limit is written out, so it has to grow together with kCommands.
const NpcScriptCommandInfo* FindNpcScriptCommandInfo(int code) {
    return code >= 1 && code <= 40 ? &kCommands[std::size_t(code - 1)] : nullptr;
}

// A code outside the table can still occur in a script, as the code is a plain byte; it is then
// reported as not editable.
NpcCommandDialog GetNpcScriptCommandDialog(int code) {
    const NpcScriptCommandInfo* info = FindNpcScriptCommandInfo(code);
    return info ? info->dialog : NpcCommandDialog::NotEditable;
}

// Unknown codes answer true, so their entries are still listed, in the raw form of
// FormatNpcScriptEntry, rather than hidden.
bool HasNpcScriptEntryNodes(int code) {
    const NpcScriptCommandInfo* info = FindNpcScriptCommandInfo(code);
    return !info || info->entryNodes;
}

bool IsStarredNpcScriptCommand(int code) {
    const NpcScriptCommandInfo* info = FindNpcScriptCommandInfo(code);
    return info && info->starred;
}

// Each style falls back to a more general name: short names try two tables and then the long ones,
// and a code without a long name is shown by its number. The result therefore identifies the code
// even when no table knows it.
std::wstring GetNpcScriptCommandName(int code, int style) {
    if (style == kCommandShortName) {
        std::wstring name = Keyed(kIdsShortNames, code);
        if (name.empty())
            name = Keyed(kIdsShortNames2, code);
        if (!name.empty())
            return name;
    }
    // One menu item stands for a group of codes here. The menu list holds only 9, 11 and 25 of
    // these; 10, 15 and 26 to 28 share their texts.
    if (style == kCommandMenuName) {
        if (code == 9 || code == 10)
            return LoadResString(kIdsMenuTakeGive);
        if (code == 11 || code == 15)
            return LoadResString(kIdsDetectGiving);
        if (code >= 25 && code <= 28)
            return LoadResString(kIdsMenuAddPhrase);
    }
    std::wstring name = Keyed(kIdsLongNames, code);
    if (name.empty())
        name = Keyed(kIdsLongNames2, code);
    return name.empty() ? vl::FormatW(LoadResString(kIdsCommandN), code) : name;
}

// The list includes the zeros that mark separators. A caller has to test for 0 before asking
// AddCommandMenuText, which would otherwise produce a numbered command name for it.
std::vector<int> AddCommandMenuCodes() {
    return {std::begin(kMenuCodes), std::end(kMenuCodes)};
}

std::wstring AddCommandMenuText(int code) {
    std::wstring text = GetNpcScriptCommandName(code, kCommandMenuName);
    if (IsStarredNpcScriptCommand(code))
        text += L"\t **";
    return text;
}

// The callbacks keep a reference to data, so the returned object must not outlive it.
NpcScriptNames MakeNpcScriptNames(CGameData& data) {
    NpcScriptNames names;
    names.entityName = [](int index, int kind) { return GetEntityName(index, kind); };
    // The store is fetched anew at each call, so names made before a store was opened or exchanged
    // still use the current one. Without a store the record stays null and NpcIndexOf answers -1.
    names.npcByScript = [&data](const std::wstring& prefixed) {
        CW8GameStore* store = data.GetW8Store().get();
        const std::uint8_t* npc = store ? FindW8NpcByScriptName(*store, prefixed, true) : nullptr;
        return NpcIndexOf(data, npc);
    };
    names.attributeName = [](int n) {
        return GetTextHelper() ? GetTextHelper()->GetAttributeName(n) : std::wstring();
    };
    names.skillName = [](int n) {
        return GetTextHelper() ? GetTextHelper()->GetSkillName(n) : std::wstring();
    };
    names.factionName = [](int n) {
        return GetTextHelper() ? GetTextHelper()->GetFactionName(n) : std::wstring();
    };
    // Copied once, unlike the lookups above: a later change of the game constants needs a new
    // NpcScriptNames. A count of zero or less leaves the struct's own default in place.
    if (data.GetGameConstants().factionCount > 0)
        names.factionCount = data.GetGameConstants().factionCount;
    return names;
}

// Operation 10 is part 0 of the resource string and 16 is part 6; a value out of range shows the
// text of 10.
std::wstring GetModifyOperationText(int operation) {
    return LoadResStringPart(kIdsOperations, Operation(operation) - 10);
}

// Test 10 is part 0. Unlike GetModifyOperationText this does not bring the value into range first;
// for fact jumps NormalizeFactJumpConditions does that.
std::wstring GetConditionTestText(int test) {
    return LoadResStringPart(kIdsTests, test - 10);
}

// The entries of a fact jump are pairs of fact and condition, with one extra entry in front when
// the jump names another script. The parity tells the two apart: 5 entries give pairs at 1-2 and
// 3-4, while 4 entries give pairs at 0-1 and 2-3.
std::size_t FirstFactJumpPair(const W8NpcScriptCommand& command) {
    return command.entries.size() % 2;
}

// A condition holds the test in bits 8 to 15 and the number to compare with in the low byte. A
// test outside 10 to 17 becomes 10 and the number is kept: 0x0305 turns into 0x0A05. That
// replacement also clears the bits above 15, whereas a condition with a valid test is not touched.
void NormalizeFactJumpConditions(W8NpcScriptCommand& command) {
    for (std::size_t i = FirstFactJumpPair(command) + 1; i < command.entries.size(); i += 2) {
        std::int32_t& condition = command.entries[i].value;
        int test = (condition >> 8) & 0xFF;
        if (test < 10 || test > 17)
            condition = (10 << 8) | (condition & 0xFF);
    }
}

// Gives one text per pair. A condition of 0x0C03 is shown as test 12 against 3. The command is
// taken as it stands, so conditions that may hold an odd test should go through
// NormalizeFactJumpConditions first.
std::vector<std::wstring> FormatFactJumpConditions(const W8NpcScriptCommand& command,
                                                   const NpcScriptNames& names) {
    std::vector<std::wstring> texts;
    for (std::size_t i = FirstFactJumpPair(command); i + 1 < command.entries.size(); i += 2) {
        int fact = command.entries[i].value;
        int condition = command.entries[i + 1].value;
        texts.push_back(vl::FormatW(LoadResString(kIdsFactCondition), EntityName(names, fact, kEntityFact),
                                    GetConditionTestText((condition >> 8) & 0xFF), condition & 0xFF));
    }
    return texts;
}

// What id, flag, param and the entries mean depends on the code, so each case picks its own
// fields. The work is done on a copy because NormalizeFactJumpConditions edits in place and the
// caller's command must not change.
std::wstring FormatNpcScriptCommand(const W8NpcScriptCommand& source, const NpcScriptNames& names) {
    W8NpcScriptCommand command = source;
    const int code = command.code;
    const std::wstring name = GetNpcScriptCommandName(code, kCommandLongName);
    const std::wstring first = FirstText(command);
    switch (code) {
    case 1:
        return vl::FormatW(LoadResString(kIdsCameFrom), name, command.id,
                           command.entries.empty() ? LoadResString(kIdsThisScript)
                                                   : vl::FormatW(LoadResString(kIdsOtherScript), first));
    case 2:
        return JumpText(command, name, command.entries.empty());
    // An empty entry list cannot mean "this script" here as it does for code 2, because the
    // entries also carry the fact pairs. The text of entry 0 decides instead.
    case 3:
        NormalizeFactJumpConditions(command);
        return JumpText(command, name, first.empty());
    case 4:
    case 19:
        return vl::FormatW(LoadResString(kIdsPhraseCount), name, int(command.entries.size()));
    case 5:
        return vl::FormatW(LoadResString(kIdsActionFork), name, int(command.entries.size())) +
               JoinQuoted(command) + L"'";
    // Without entries there are no phrases to quote, and param alone selects the wording: 1 for a
    // phrase from the set, any other value for a wrong phrase.
    case 6: {
        std::wstring text = vl::FormatW(LoadResString(kIdsChoiceJump), command.id);
        if (command.entries.empty())
            return text + LoadResString(command.param == 1 ? kIdsPhraseFromSet : kIdsWrongPhrase);
        return text + L"'" + JoinQuoted(command) + L"'";
    }
    // For this code id is the fact, param the operation and flag the operand. Code 35 uses param
    // and flag alike but takes its name from the text of entry 0.
    case 7:
        return vl::FormatW(L"%s '%s': %s %i", name, EntityName(names, command.id, kEntityFact),
                           GetModifyOperationText(command.param), command.flag);
    case 8:
    case 14:
    case 20:
    case 29:
        return name;
    case 9:
    case 10:
        return vl::FormatW(LoadResString(kIdsNameQuoted),
                           LoadResString(code == 9 ? kIdsGiveItem : kIdsTakeItem),
                           EntityName(names, command.id, kEntityItem));
    case 11:
    case 15:
        return vl::FormatW(LoadResString(kIdsDetectText), LoadResString(kIdsDetectGiving),
                           LoadResString(code == 11 ? kIdsAcceptItem : kIdsRejectItem),
                           EntityName(names, command.id, kEntityItem));
    case 13:
        return vl::FormatW(LoadResString(kIdsRemoveRpc), NpcOfEntry(command, names));
    case 16:
        return vl::FormatW(LoadResString(kIdsW8NpcScriptCommandsGiveGold), command.id);
    case 17:
        return vl::FormatW(LoadResString(kIdsGiveExp), command.id);
    case 18:
        return vl::FormatW(LoadResString(kIdsExtort), command.id);
    case 21:
        return vl::FormatW(LoadResString(kIdsNpcAttitude), Attitude(command), std::abs(command.id),
                           NpcOfEntry(command, names));
    // The script stores the faction as an identifier, not a number, so it is first mapped to an
    // index and then to the display name. An unknown identifier leaves the name empty while the
    // amount is still shown.
    case 22: {
        int faction = FindScriptFactionIndex(first, names.factionCount);
        return vl::FormatW(LoadResString(kIdsFactionAttitude), Attitude(command), std::abs(command.id),
                           names.factionName && faction >= 0 ? names.factionName(faction) : std::wstring());
    }
    case 23:
        return vl::FormatW(LoadResString(kIdsResistJump), command.id);
    case 24:
        return vl::FormatW(LoadResString(kIdsPcQuote), FormatPCQuoteName(command.id));
    case 25:
    case 26:
    case 27:
    case 28:
    case 37:
        return vl::FormatW(LoadResString(kIdsNameQuoted), name, first);
    case 35:
        return vl::FormatW(L"%s '%s': %s %i", name, first, GetModifyOperationText(command.param),
                           command.flag);
    case 36:
        return vl::FormatW(LoadResString(kIdsModifyByText), name,
                           names.attributeName ? names.attributeName(command.id) : std::wstring(),
                           command.flag);
    // Only the low 16 bits of id select the skill: 0x10005 looks up skill 5.
    case 38:
        return vl::FormatW(LoadResString(kIdsModifyByText), name,
                           names.skillName ? names.skillName(command.id & 0xFFFF) : std::wstring(),
                           command.flag);
    case 39:
        return vl::FormatW(LoadResString(kIdsBehaviourText), GetNpcScriptCommandName(code, kCommandShortName),
                           first, EntityName(names, command.id, kEntityMonster));
    // Entry 0 does double duty: its text names the variable and its value is the test, while param
    // is the number compared with. The jump target is shown as this script.
    case 40:
        return vl::FormatW(
            LoadResString(kIdsLocationVarJump), name, command.id, LoadResString(kIdsThisScript), first,
            command.entries.empty() ? std::wstring() : GetConditionTestText(command.entries[0].value),
            command.param);
    // Reached by 12 and 30 to 34, the codes the table marks as not editable, and by codes outside
    // the table. The raw numbers are shown so that nothing is hidden behind a guessed meaning.
    default:
        return vl::FormatW(LoadResString(kIdsRawCommand), name, command.id, command.flag, command.param,
                           command.entryListMarker);
    }
}

// Codes 3 and 40 return nothing because their entries are conditions, which
// FormatFactJumpConditions and the command line itself put into words. Entries of 4 and 19 are
// phrases and are shown quoted; the rest appear with their raw value and marker.
std::wstring FormatNpcScriptEntry(const W8NpcScriptEntry& entry, int code) {
    if (code == 3 || code == 40)
        return {};
    if (code == 4 || code == 19)
        return L"'" + entry.text + L"'";
    return vl::FormatW(LoadResString(kIdsRawEntry), entry.text, entry.value, entry.textMarker);
}

// The meaning of a block index depends on the script kind, so each kind has its own source of
// names. A voc script has none and gets the generic label, as does an index without a name; an
// unknown kind yields an empty string.
std::wstring FormatScriptBlockName(int index, int kind) {
    std::wstring name;
    switch (kind) {
    case kNpcScriptNpc:
        name = Keyed(kIdsNpcBlocks, index);
        break;
    case kNpcScriptRpc:
        // The three tables share one range of keys, and the first that has a text for the index
        // wins, so their order matters.
        for (unsigned id :
             {unsigned(kIdsPcSituations), unsigned(kIdsPlacesEvents), unsigned(kIdsFirstApproaches)})
            if (name.empty())
                name = Keyed(id, index);
        break;
    case kNpcScriptVoc:
        break;
    default:
        return {};
    }
    return vl::FormatW(L"[%i] (%s)", index, name.empty() ? LoadResString(kIdsScriptBlock) : name);
}

// Searches the same tables in the same order as the rpc_ blocks, so a quote and its block carry
// the same name. A quote found in none of them is shown as its bare number, without the generic
// label.
std::wstring FormatPCQuoteName(int quote) {
    for (unsigned id :
         {unsigned(kIdsPcSituations), unsigned(kIdsPlacesEvents), unsigned(kIdsFirstApproaches)}) {
        std::wstring name = Keyed(id, quote);
        if (!name.empty())
            return vl::FormatW(L"[%i] (%s)", quote, name);
    }
    return vl::FormatW(L"[%i]", quote);
}

// Keeps the number in front even when the sound has no name of its own, so sounds that share the
// generic label can still be told apart.
std::wstring FormatSeparateSoundName(int sound) {
    std::wstring name = Keyed(kIdsW8NpcScriptCommandsSeparateSounds, sound);
    return vl::FormatW(L"[%i] (%s)", sound, name.empty() ? LoadResString(kIdsScriptBlock) : name);
}

// The whole text has to be one of these words, in any letter case; a longer phrase that merely
// contains one is not a marker.
bool IsQuoteMarker(const std::wstring& text) {
    std::wstring upper = UpperCaseText(text);
    return upper == L"EMPTY" || upper == L"UNKNOWN" || upper == L"CLASSIFIED" || upper == L"BLANK";
}

// Only the first factionCount identifiers are considered, and never more than the array holds.
// With a count of 5, FACTION_UMPANI gives 4 but FACTION_TRANG, at index 5, gives -1. The
// comparison is case-sensitive.
int FindScriptFactionIndex(const std::wstring& identifier, int factionCount) {
    int count = std::min<int>(factionCount, int(std::size(kFactions)));
    for (int i = 0; i < count; ++i)
        if (identifier == kFactions[i])
            return i;
    return -1;
}

// The reverse of FindScriptFactionIndex, but bounded by the array alone: an index at or above the
// game's faction count still returns its identifier, which the search with that count would not
// find again.
std::wstring GetScriptFactionIdentifier(int index) {
    return index >= 0 && index < int(std::size(kFactions)) ? kFactions[index] : std::wstring();
}
