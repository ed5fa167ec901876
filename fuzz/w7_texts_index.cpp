// Feeds arbitrary bytes as "msg.hdr" and the string file of each game; a database that loads must write
// back in a form that loads to the same texts, and survive a few edits.

#include "app/W7TextStore.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The first byte picks the game, the next two give the header length, and the rest is split into
// header and strings. A store that loads is written out and read into a second store, which must
// match it in groups and total size. The edits then run on the first store, whether or not it
// could be written.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    GameKind game = GameKind(data[0] % 3);
    // The length is clamped to the bytes present: 0x10 0x01 asks for 272, but a 103-byte input
    // gives 100 and leaves the strings empty.
    std::size_t headerSize = std::min<std::size_t>(size - 3, std::size_t(data[1] | (data[2] << 8)));
    std::vector<std::uint8_t> header(data + 3, data + 3 + headerSize);
    std::vector<std::uint8_t> strings(data + 3 + headerSize, data + size);
    CW7TextStore store;
    std::wstring error;
    if (!store.Load(game, header, strings, error))
        return 0;
    std::vector<std::uint8_t> newStrings, newHeader;
    int entries = 0;
    if (store.BuildMessageFiles(newStrings, newHeader, entries, error)) {
        CW7TextStore again;
        if (!again.Load(game, newHeader, newStrings, error) ||
            again.Groups().size() != store.Groups().size() || again.GetTotalBytes() != store.GetTotalBytes())
            __builtin_trap();
        // Indexing both stores with one counter is sound because the group counts were compared
        // above.
        for (std::size_t i = 0; i < store.Groups().size(); ++i)
            if (again.Groups()[i].first != store.Groups()[i].first ||
                again.Groups()[i].count != store.Groups()[i].count)
                __builtin_trap();
    }
    if (!store.Groups().empty()) {
        const W7TextGroup& last = store.Groups().back();
        std::vector<TextCodeMove> moves;
        // A stored string is a length byte followed by its characters, here one.
        const std::uint8_t stored[] = {1, 'x'};
        store.InsertTextString(last.first, 0, stored, sizeof stored, moves, false);
        store.ApplyTextCodeMoves(moves);
        store.DeleteTextString(store.Groups().front().first, 0, false);
        store.DeleteTextGroup(store.Groups().front().first, true, false);
    }
    return 0;
}
