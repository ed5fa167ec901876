/*
 * Turns one jump command into the state of a dialog and back. The constructor decodes the
 * command's flag, param and entries into members, the setters change those members only, and Ok()
 * checks them and encodes them again. The command and the context are held by reference, so both
 * must outlive the controller. An odd number of entries means that the first one carries a script
 * name, and both directions rely on that parity; code 40 is the exception, as its single entry
 * holds the variable.
 */
#include "w8/npc/NpcJumpCommandController.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"

#include <cwctype>

namespace {

// Negative indexes are rejected before the cast, so -1 cannot turn into a huge unsigned number.
int Selected(int index, std::size_t count) {
    return index >= 0 && std::size_t(index) < count ? index : -1;
}

} // namespace

CNpcJumpCommandController::CNpcJumpCommandController(W8NpcScriptCommand& command,
                                                     const NpcCommandContext& context)
    : m_command(command), m_context(context) {
    if (Code() == 3)
        NormalizeFactJumpConditions(m_command);
    if (Code() == 40)
        m_actions = {LoadResStringPart(kIdsJumpActions, 0)};
    else if (Code() == 1)
        LoadResStringList(kIdsCameFromActions, m_actions);
    else
        LoadResStringList(kIdsJumpActions, m_actions);

    // Bit 0 marks a fixed jump and param 4 sends it to another script: flag 1 with param 4 is
    // kAnotherScript, flag 3 with param 0 is kThisScript, flag 2 is kRandom. Code 1 has no random
    // jump, so it starts with no action, and Ok() then leaves param and flag as they were.
    if (m_command.flag & 1)
        m_action = m_command.param == 4 ? kAnotherScript : kThisScript;
    else
        m_action = Code() == 1 ? -1 : kRandom;
    if (Code() == 40)
        m_action = kThisScript;

    m_scripts.push_back(LoadResString(kIdsThisScript));
    m_scripts.insert(m_scripts.end(), context.scriptNames.begin(), context.scriptNames.end());
    if (m_command.entries.size() % 2 == 1 && Code() != 40)
        for (std::size_t i = 1; i < m_scripts.size(); ++i)
            if (SameTextIgnoringCase(m_scripts[i], m_command.entries[0].text))
                m_script = int(i);

    if (Code() == 40 && !m_command.entries.empty()) {
        m_variable = m_command.entries[0].text;
        // Tests 10 to 17 become 0 to 7: a stored 13 gives 3, while 9 or 18 falls back to 0.
        m_test = Selected(m_command.entries[0].value - 10, 8) < 0 ? 0 : m_command.entries[0].value - 10;
    }
    if (Code() == 40)
        m_value = m_command.param;

    m_blocksTo = ScriptBlockNames(context.kind, context.blockCount);
    // The list must be filled before the block is looked up in it; with an empty list the block
    // becomes -1 and Ok() keeps the stored id.
    FillBlocks();
    m_block = Selected(m_command.id, m_blocks.size());
    m_blockTo = Selected(m_command.param, m_blocksTo.size());
    m_flagChecked = Code() != 1 && m_command.flag == 3;

    // Facts and conditions alternate, and a last entry without a partner is skipped.
    if (Code() == 3)
        for (std::size_t i = FirstFactJumpPair(m_command); i + 1 < m_command.entries.size(); i += 2)
            m_conditions.push_back({m_command.entries[i].value, m_command.entries[i + 1].value});
    SetAction(m_action);
}

void CNpcJumpCommandController::SetAction(int action) {
    m_action = action;
    if (m_action != kAnotherScript && m_script != 0) {
        m_script = 0;
        FillBlocks();
    }
}

void CNpcJumpCommandController::SetScript(int index) {
    m_script = Selected(index, m_scripts.size()) < 0 ? 0 : index;
    FillBlocks();
}

void CNpcJumpCommandController::FillBlocks() {
    if (m_script == 0) {
        m_blocks = ScriptBlockNames(m_context.kind, m_context.blockCount);
    } else {
        int kind = 0;
        int count = 0;
        // A script that cannot be loaded leaves the list as it was.
        if (!m_context.scriptInfo || !m_context.scriptInfo(m_scripts[std::size_t(m_script)], kind, count))
            return;
        m_blocks = ScriptBlockNames(kind, count);
    }
    // A block number that also exists in the new list stays selected; any other becomes -1.
    m_block = Selected(m_block, m_blocks.size());
}

std::wstring CNpcJumpCommandController::ConditionText(std::size_t row) const {
    const NpcFactCondition& c = m_conditions.at(row);
    // A condition of 0x0305 shows the text of test 3 followed by the value 5.
    return vl::FormatW(L"%s %i", GetConditionTestText((c.condition >> 8) & 0xFF), c.condition & 0xFF);
}

void CNpcJumpCommandController::SetConditionRow(int row, NpcFactCondition condition) {
    if (row < 0 || std::size_t(row) >= m_conditions.size())
        m_conditions.push_back(condition);
    else
        m_conditions[std::size_t(row)] = condition;
}

void CNpcJumpCommandController::DeleteConditionRow(int row) {
    if (row >= 0 && std::size_t(row) < m_conditions.size())
        m_conditions.erase(m_conditions.begin() + row);
}

unsigned CNpcJumpCommandController::Ok() {
    // Both checks come before the first write, so a refused OK leaves the command untouched.
    if (Code() == 3 && m_conditions.empty())
        return kIdsNeedCondition;
    if (m_action == kRandom && m_blockTo < m_block)
        return kIdsBlockToBeforeBlock;
    if (m_block >= 0)
        m_command.id = m_block;
    switch (m_action) {
    case kAnotherScript:
        m_command.param = 4;
        m_command.flag = 1;
        break;
    case kRandom:
        m_command.param = m_blockTo;
        m_command.flag = 2;
        break;
    case kThisScript:
        m_command.param = 0;
        m_command.flag = m_flagChecked ? 3 : 1;
        break;
    default:
        break;
    }
    if (Code() == 3) {
        m_command.entries.clear();
        for (const NpcFactCondition& c : m_conditions) {
            m_command.entries.push_back({c.fact, 0, {}});
            m_command.entries.push_back({c.condition, 0, {}});
        }
    }
    // Returns before the script name is handled: the one entry makes the count odd, and the erase
    // below would remove the variable. The param set by the switch is replaced here.
    if (Code() == 40) {
        m_command.entries = {{m_test + 10, 0, m_variable}};
        m_command.param = m_value;
        return 0;
    }
    std::wstring script =
        m_script > 0 && m_action == kAnotherScript ? m_scripts[std::size_t(m_script)] : std::wstring();
    // Two fact conditions give four entries, and a script name in front makes five, which the
    // constructor reads back as odd.
    bool odd = m_command.entries.size() % 2 == 1;
    if (!script.empty()) {
        if (odd)
            m_command.entries[0].text = script;
        else
            m_command.entries.insert(m_command.entries.begin(), {0, 0, script});
    } else if (odd) {
        m_command.entries.erase(m_command.entries.begin());
    }
    return 0;
}
