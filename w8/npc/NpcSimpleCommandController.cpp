/*
 * Edits one script command in place: the constructor chooses rows, lists and the starting action
 * from the code, and the setters write straight into the caller's command. SetAction can change
 * the code itself within a group that shares its rows, so methods ask for the code anew each time.
 * The skill box is the exception, held apart until Ok puts it into the ID. The command and the
 * context are kept by reference and must outlive the controller.
 */
#include "w8/npc/NpcSimpleCommandController.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <climits>
#include <cwctype>

namespace {

constexpr int kGoldLimit = 1000000;
constexpr int kAttitudeLimit = 100;
constexpr int kTrainingLimit = 25;
// Bit 16 of the ID, just above the 16 bits of the skill index: 0x10005 is skill 5 with the box
// ticked.
constexpr int kSkillOnlyIfActive = 0x10000;

std::wstring Label(const std::wstring& word) {
    return vl::FormatW(L"&%s:", word);
}

// For 7, 36 and 38 the ID already holds the fact, attribute or skill, so the number goes into
// flag. The codes not listed keep it in the ID.
bool UsesFlagAsModifier(int code) {
    return code == 7 || code == 35 || code == 36 || code == 38;
}

} // namespace

CNpcSimpleCommandController::CNpcSimpleCommandController(W8NpcScriptCommand& command,
                                                         const NpcCommandContext& context)
    : m_command(command), m_context(context) {
    switch (Code()) {
    case 7:
    case 35:
        m_rows = kRowAction | kRowModifier | (Code() == 7 ? kRowItem : kRowVariable);
        m_itemKind = kEntityFact;
        LoadResStringList(kIdsOperations, m_actions);
        // The seven operations are stored as 10..16 and listed as 0..6. A param outside that range
        // is replaced in the caller's command at once, before any edit.
        if (m_command.param < 10 || m_command.param > 16)
            m_command.param = 10;
        m_action = m_command.param - 10;
        break;
    case 9:
    case 10:
        m_rows = kRowItem | kRowAction;
        m_actions = {LoadResString(kIdsGiveItem), LoadResString(kIdsTakeItem)};
        m_action = Code() == 10 ? 1 : 0;
        break;
    case 11:
    case 15:
        m_rows = kRowItem | kRowAction;
        m_actions = {LoadResString(kIdsAcceptItem), LoadResString(kIdsRejectItem)};
        m_action = Code() == 15 ? 1 : 0;
        break;
    case 13:
        m_rows = kRowItem;
        m_itemKind = kEntityRpc;
        break;
    case 16:
    case 17:
    case 18:
        m_rows = kRowModifier;
        break;
    case 21:
        m_rows = kRowItem | kRowModifier;
        m_itemKind = kEntityNpc;
        break;
    case 22:
        m_rows = kRowAction | kRowModifier;
        m_actions = context.factions;
        // The faction is stored as identifier text in the first entry, so its list index has to be
        // looked up; SetAction writes the identifier back.
        m_action = FindScriptFactionIndex(FirstText(), context.names.factionCount);
        break;
    case 23:
        m_rows = kRowAction;
        m_actionLabel = Label(LoadResString(kIdsScriptBlock));
        m_actions = ScriptBlockNames(context.kind, context.blockCount);
        m_action = m_command.id;
        break;
    case 24:
        m_rows = kRowQuote;
        break;
    case 25:
    case 26:
    case 27:
    case 28:
        m_rows = kRowAction | kRowPhrase;
        // Filled in code order, so that the list index is the code minus 25, as SetAction relies
        // on.
        for (int code = 25; code <= 28; ++code)
            m_actions.push_back(GetNpcScriptCommandName(code, kCommandLongName));
        m_action = Code() - 25;
        break;
    case 36:
        m_rows = kRowAction | kRowModifier;
        m_actionLabel = Label(LoadResString(kIdsAttribute));
        m_actions = context.attributes;
        m_action = m_command.id;
        break;
    case 37:
        m_rows = kRowPhrase;
        break;
    case 38:
        m_rows = kRowAction | kRowModifier | kRowSkillBox;
        m_actionLabel = Label(LoadResString(kIdsNpcSimpleCommandControllerSkill));
        m_actions = context.skills;
        m_action = m_command.id & 0xFFFF;
        m_skillOnlyIfActive = m_command.id >= kSkillOnlyIfActive;
        break;
    case 39:
        m_rows = kRowItem | kRowBehaviour;
        m_itemKind = kEntityMonster;
        break;
    default:
        break;
    }
    // A stored index the list does not have, such as block 12 in a script of ten, shows as no
    // choice; the command keeps its value until an action is picked.
    if (m_action < 0 || std::size_t(m_action) >= m_actions.size())
        m_action = -1;
    // Must come after the switch, since the range of codes 7 and 35 depends on the param corrected
    // there.
    SetModifierRange();
}

std::wstring CNpcSimpleCommandController::ItemLabel() const {
    switch (m_itemKind) {
    case kEntityRpc:
        return Label(LoadResString(kIdsRpc));
    case kEntityItem:
        return L"&Item:";
    default:
        return Label(GetEntityKindName(m_itemKind, false));
    }
}

int CNpcSimpleCommandController::ItemIndex() const {
    // These two codes store a script name instead of a number, so the NPC is found by name;
    // without a lookup function the answer is -1.
    if (Code() == 13 || Code() == 21)
        return m_context.names.npcByScript ? m_context.names.npcByScript(FirstText()) : -1;
    return m_command.id;
}

std::wstring CNpcSimpleCommandController::ItemText() const {
    int index = ItemIndex();
    if (!m_context.names.entityName)
        return {};
    // RPCs are looked up under the NPC kind, because ItemIndex gives an NPC number for them.
    return m_context.names.entityName(index, m_itemKind == kEntityRpc ? kEntityNpc : m_itemKind);
}

void CNpcSimpleCommandController::SetItem(int index) {
    if (Code() == 13 || Code() == 21) {
        std::wstring script = m_context.npcScriptName ? m_context.npcScriptName(index) : std::wstring();
        // An NPC without a script name leaves the command as it was. Otherwise the prefix tells
        // the codes apart: for "abc", code 13 stores RPC_ABC and code 21 NPC_ABC.
        if (!script.empty())
            SetFirstText(UpperCaseText((Code() == 13 ? L"rpc_" : L"npc_") + script));
        return;
    }
    m_command.id = index;
}

void CNpcSimpleCommandController::SetAction(int index) {
    if (index < 0 || std::size_t(index) >= m_actions.size())
        return;
    m_action = index;
    switch (Code()) {
    case 7:
    case 35:
        // The param must be set before the range is worked out, and the range before flag is
        // checked. For code 7, picking index 3 stores param 13, the maximum drops from 255 to 7,
        // and a flag of 200 is reset to 0.
        m_command.param = index + 10;
        SetModifierRange();
        if (m_command.flag > m_max)
            m_command.flag = 0;
        break;
    case 9:
    case 10:
        // The choice is the code itself here. Both codes of the pair share rows and list, so
        // nothing has to be rebuilt.
        m_command.code = std::uint8_t(index == 0 ? 9 : 10);
        break;
    case 11:
    case 15:
        m_command.code = std::uint8_t(index == 0 ? 11 : 15);
        break;
    case 25:
    case 26:
    case 27:
    case 28:
        m_command.code = std::uint8_t(25 + index);
        break;
    case 22:
        SetFirstText(GetScriptFactionIdentifier(index));
        break;
    case 23:
    case 36:
        m_command.id = index;
        break;
    case 38:
        // Only the low 16 bits are replaced: picking 5 while the ID is 0x10002 gives 0x10005.
        m_command.id = index | (m_command.id & ~0xFFFF);
        break;
    default:
        break;
    }
}

std::wstring CNpcSimpleCommandController::PhraseLabel() const {
    return Code() == 37 ? Label(LoadResString(kIdsTrigger)) : L"&Phrase:";
}

void CNpcSimpleCommandController::SetBehaviourScriptFile(const std::wstring& name) {
    // An empty name clears the text and adds no extension, so OkEnabled still sees that nothing
    // was picked.
    SetFirstText(name.empty() ? std::wstring() : name + L".msf");
}

void CNpcSimpleCommandController::SetModifierRange() {
    switch (Code()) {
    case 7:
    case 35: {
        bool bit = m_command.param == 13 || m_command.param == 14;
        m_min = 0;
        // A bit number runs to 7 for code 7 and to 31 for code 35; other operations allow 255 or
        // INT_MAX.
        m_max = bit ? (Code() == 7 ? 7 : 31) : (Code() == 7 ? 255 : INT_MAX);
        break;
    }
    case 16:
    case 17:
    case 18:
        m_min = 0;
        m_max = kGoldLimit;
        break;
    case 21:
    case 22:
        m_min = -kAttitudeLimit;
        m_max = kAttitudeLimit;
        break;
    case 36:
    case 38:
        m_min = -kTrainingLimit;
        m_max = kTrainingLimit;
        break;
    default:
        // With a range of 0..0, SetModifier would write 0 over the ID of a code that has no
        // modifier row, so it should be called only when that row is shown.
        m_min = m_max = 0;
        break;
    }
}

std::wstring CNpcSimpleCommandController::ModifierLabel() const {
    switch (Code()) {
    case 7:
    case 35:
        return Label(LoadResString(
            m_command.param == 13 || m_command.param == 14 ? kIdsBit : kIdsNpcSimpleCommandControllerValue));
    case 16:
    case 18:
        return Label(LoadResString(kIdsNpcSimpleCommandControllerGold));
    case 17:
        return Label(LoadResString(kIdsExp));
    default:
        return L"&Modifier:";
    }
}

CNpcSimpleCommandController::ModifierEditor CNpcSimpleCommandController::ModifierEditorKind() const {
    if (Code() != 7 && Code() != 35)
        return ModifierEditor::Number;
    // Operations 13 and 14 take a bit number, 15 and 16 a mask; SetModifierRange and ModifierLabel
    // test the same params and must agree with this.
    if (m_command.param == 13 || m_command.param == 14)
        return ModifierEditor::Bit;
    if (m_command.param == 15 || m_command.param == 16)
        return ModifierEditor::Mask;
    return ModifierEditor::Number;
}

int CNpcSimpleCommandController::Modifier() const {
    return UsesFlagAsModifier(Code()) ? m_command.flag : m_command.id;
}

void CNpcSimpleCommandController::SetModifier(int value) {
    int clamped = std::clamp(value, m_min, m_max);
    // Masks skip the clamping: a 32-bit mask with its top bit set is a negative int, which the
    // minimum of 0 would wipe out. For code 7, 0x1FF is cut to 0xFF.
    if (ModifierEditorKind() == ModifierEditor::Mask)
        clamped = Code() == 7 ? (value & 0xFF) : value; // a mask of 8 or 32 bits
    (UsesFlagAsModifier(Code()) ? m_command.flag : m_command.id) = clamped;
}

std::wstring CNpcSimpleCommandController::QuoteText() const {
    return vl::FormatW(LoadResString(kIdsPcQuote), FormatPCQuoteName(m_command.id));
}

bool CNpcSimpleCommandController::OkEnabled() const {
    // These rows all edit the first entry's text, and a command without it cannot be accepted.
    if (Shows(kRowPhrase) || Shows(kRowVariable) || Shows(kRowBehaviour))
        return !FirstText().empty();
    return true;
}

void CNpcSimpleCommandController::Ok() {
    // Rebuilds the ID from the skill index and the box, so 0x10005 with the box cleared becomes 5.
    // Any other high bits are dropped.
    if (Code() == 38)
        m_command.id = (m_command.id & 0xFFFF) | (m_skillOnlyIfActive ? kSkillOnlyIfActive : 0);
}

std::wstring CNpcSimpleCommandController::FirstText() const {
    return m_command.entries.empty() ? std::wstring() : m_command.entries[0].text;
}

void CNpcSimpleCommandController::SetFirstText(const std::wstring& text) {
    // The entry is created on the first write; when entries exist, only the text of the first one
    // changes.
    if (m_command.entries.empty())
        m_command.entries.push_back({0, 0, text});
    else
        m_command.entries[0].text = text;
}
