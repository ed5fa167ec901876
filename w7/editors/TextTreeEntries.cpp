/*
 * Builds what a text tree displays from the groups of a text store: one pass over the groups
 * filters them, labels each one and notes which entry holds the code to select. The size
 * information comes from each group's byte offset and length, and the command mask depends only on
 * the code, the string index and the game. Nothing here changes the store.
 */
#include "w7/editors/TextTreeEntries.h"

#include "app/W7TextLimits.h"
#include "app/W7TextStore.h"
#include "platform/FormatW.h"
#include "w7/media/TextDatabase.h"

namespace {
constexpr int kBlockSize = 1024;
constexpr int kPreviewLength = 200;
constexpr unsigned kTextLabelFlags = 0x08;
constexpr unsigned kStringLabelFlags = 0x2B;
} // namespace

TextTreeIcons GetTextTreeIcons(GameKind game) {
    return game == GameKind::W6 ? TextTreeIcons{50, 121, 34} : TextTreeIcons{49, 107, 33};
}

// Counts from the last byte: at offset 1000, 24 bytes end on byte 1023 and give 0, while 25 bytes
// reach byte 1024 and give 1.
int CountBlockTransitions(const W7TextGroup& text) {
    return (text.blockOffset + text.byteSize - 1) / kBlockSize;
}

std::wstring AddTextAdvancedInfo(const W7TextGroup& text, const std::wstring& label) {
    const int transitions = CountBlockTransitions(text);
    if (transitions < 1)
        return vl::FormatW(L"{Size:%i} %s", text.byteSize, label);
    // A 100-byte text at offset 1000 shows "Trans: 1/0" and "Remain:24": it crosses once, though
    // its size alone needs no crossing.
    return vl::FormatW(L"{Trans: %i/%i, Size:%i, Remain:%i} %s", transitions,
                       (text.byteSize - 1) / kBlockSize, text.byteSize, kBlockSize - text.blockOffset, label);
}

std::wstring TextStringLabel(const CW7TextStore& store, int language, std::uint16_t first, int index) {
    return GetTextLabel(store, language, std::uint16_t(first + index), kPreviewLength, kStringLabelFlags,
                        true);
}

TextTreeContent BuildTextTreeEntries(const CW7TextStore& store, int language, int codeToSelect,
                                     bool showInternal, bool advancedInfo, std::uint16_t fromCode,
                                     std::uint16_t toCode) {
    TextTreeContent content;
    for (const W7TextGroup& group : store.Groups()) {
        // Both bounds test the first code only, so a text starting below fromCode is left out even
        // if its later strings reach into the range.
        if (fromCode != 0 && group.first < fromCode)
            continue;
        if (toCode != 0 && group.first >= toCode)
            continue;
        const bool internal = IsGameInternalText(group.first, store.Game());
        if (internal && !showInternal)
            continue;
        TextTreeEntry entry;
        entry.first = group.first;
        entry.strings = group.count;
        entry.internal = internal;
        entry.label = GetTextLabel(store, language, group.first, kPreviewLength, kTextLabelFlags, false);
        if (advancedInfo)
            entry.label = AddTextAdvancedInfo(group, entry.label);
        // Must run before the push_back, while size() is still this entry's index. Filtered texts
        // never get here, so a code inside one leaves selected at -1.
        if (content.selected < 0 && codeToSelect >= group.first && codeToSelect < group.first + group.count) {
            content.selected = int(content.texts.size());
            content.selectedString = codeToSelect - group.first;
        }
        content.texts.push_back(std::move(entry));
    }
    return content;
}

// Internal texts lose the commands that would change, move or delete them, but their strings can
// still be modified.
int GetTextCommandMask(GameKind game, std::uint16_t code, int stringIndex) {
    if (code == 0)
        return 0;
    const bool internal = IsGameInternalText(code, game);
    if (stringIndex < 0)
        return internal ? kTextCmdAddText
                        : kTextCmdModifyText | kTextCmdAddText | kTextCmdDeleteText | kTextCmdMoveText |
                              kTextCmdAddString;
    return internal ? kTextCmdModifyString : kTextCmdModifyString | kTextCmdAddString | kTextCmdDeleteString;
}
