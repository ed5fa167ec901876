// Feeds arbitrary bytes to the editor-text conversions: plain strings to editor text and back.

#include "app/W7TextStore.h"
#include "w7/media/CharacterTables.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Turns the input into editor text, then into wide text, and converts that back to stored strings.
// The wide text is made before the escapes are replaced, so that step doesn't affect the way back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    int language = data[0] % 3;
    unsigned flags = data[1];
    std::vector<std::uint8_t> plain(data + 2, data + size);
    std::string editor = GameBytesToEditorText(plain, flags, (flags & 1) != 0, language);
    std::wstring text = GameStringToText(editor, language);
    ReplaceCodeEscapes(editor);
    CW7TextStore store;
    store.SetGame(GameKind::W7Gold);
    std::vector<std::uint8_t> stored;
    int strings = 0;
    if (EditorTextToGameBytes(text, store, language, stored, strings, false)) {
        std::size_t at = 0;
        int counted = 0;
        while (at < stored.size()) {
            if (stored[at] + 1u > 124u)
                __builtin_trap();
            at += stored[at] + 1u;
            ++counted;
        }
        // The length bytes must lead exactly to the end: {2, 'a', 'b', 0} steps to 3, then 4, and
        // counts two strings.
        if (at != stored.size() || counted != strings)
            __builtin_trap();
    }
    return 0;
}
