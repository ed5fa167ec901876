// Feeds arbitrary bytes as an NPC script: a script that loads is walked block by block and then edited by
// operations the trailing bytes choose. After every edit the script must load again from its own bytes and
// keep its block count, so no edit can leave counts that disagree with the data.

#include "w8/npc/W8NpcScript.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void Check(const W8NpcScript& script, int blocks) {
    W8NpcScript reread;
    if (!reread.LoadBytes(script.Bytes()) || reread.GetBlockCount() != blocks)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first byte says how many of the last bytes choose edits.
    std::size_t edits = std::min<std::size_t>(data[0], size - 1);
    std::vector<std::uint8_t> bytes(data + 1, data + size - edits);
    const std::uint8_t* ops = data + size - edits;
    W8NpcScript script;
    if (!script.LoadBytes(bytes))
        return 0;
    W8NpcScriptBlock block;
    for (int i = 0; script.GetBlock(i, block); ++i) {
    }
    int blocks = script.GetBlockCount();
    for (std::size_t i = 0; i + 2 < edits; i += 3) {
        int target = blocks > 0 ? ops[i + 1] % (blocks + 1) : 0;
        int n = ops[i + 2] % 4 - 1;
        std::wstring text(std::size_t(ops[i + 2]), wchar_t(L'a' + ops[i + 1] % 26));
        W8NpcScriptCommand command{std::uint8_t(ops[i + 1] % 42), ops[i + 2], 1, 2, 0, {}};
        for (int e = 0; e < ops[i + 2] % 3; ++e)
            command.entries.push_back({e, 0, e == 1 ? std::wstring() : text});
        switch (ops[i] % 10) {
        case 0:
            script.InsertPhrase(target, n, text);
            break;
        case 1:
            script.ModifyPhrase(target, n + 1, text);
            break;
        case 2:
            script.DeletePhrase(target, n + 1, ops[i + 2] & 1);
            break;
        case 3:
            script.InsertCommand(target, n, command);
            break;
        case 4:
            script.ReplaceCommand(target, n + 1, command);
            break;
        case 5:
            script.DeleteCommand(target, n + 1, ops[i + 2] & 1);
            break;
        case 6:
            if (script.AddBlock() >= 0)
                ++blocks;
            break;
        case 7:
            script.ToggleShowQuotesAtBottom(target);
            break;
        case 8:
            script.FixListMarkers();
            if (script.HasBadListMarkers())
                __builtin_trap();
            break;
        default:
            script.GetSpeechFilePath(target, n + 1);
            break;
        }
        Check(script, blocks);
    }
    return 0;
}
