// Builds a small database from the input (text sizes, string counts, gaps between codes) and references
// into it, optimises it one text at a time, and checks that every reference still names the same stored
// string bytes and that no text was lost.

#include "app/W7TextStore.h"
#include "fuzz/FuzzSupport.h"
#include "tests/fixtures/TextReferenceCodes.h"
#include "w7/editors/TextOptimizer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint8_t> NamedBytes(const CW7TextStore& store, std::uint16_t code) {
    const W7TextGroup* g = store.FindTextBlock(code);
    if (!g)
        return {};
    const std::ptrdiff_t at = g->StringOffset(code - g->first);
    return std::vector<std::uint8_t>(g->Data() + at, g->Data() + at + 1 + g->Data()[at]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceMessageBoxes();
    CW7TextStore store;
    store.SetGame(GameKind::W7Gold);
    std::size_t at = 0;
    auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    // Up to 24 texts above the game-internal codes: strings 1..4 of 1..128 bytes, gaps of 1..4 codes.
    const int texts = 2 + next() % 23;
    std::uint32_t code = 40000;
    std::vector<TextCodeMove> moves;
    for (int t = 0; t < texts && at < size; ++t) {
        const int strings = 1 + next() % 4;
        std::vector<std::uint8_t> bytes;
        for (int s = 0; s < strings; ++s) {
            const std::uint8_t length = std::uint8_t(next() % 128);
            bytes.push_back(length);
            for (int i = 0; i < length; ++i)
                bytes.push_back(std::uint8_t('a' + (t + s) % 26));
        }
        W7TextGroup group;
        if (!group.Assign(bytes.data(), bytes.size()))
            return 0;
        if (store.Groups().empty()) {
            // The first text has nothing to follow; it is loaded as a database of one text.
            std::vector<std::uint8_t> header = {
                1, 0, std::uint8_t(code), std::uint8_t(code >> 8), 0, 0, std::uint8_t(strings - 1), 0, 0};
            std::wstring error;
            if (!store.Load(GameKind::W7Gold, header, bytes, error))
                return 0;
        } else if (store.InsertTextGroup(group, std::uint16_t(code), moves, false) == 0) {
            return 0;
        }
        code += std::uint32_t(strings) + 1 + next() % 4;
    }
    fixtures::TextReferenceCodes references(&store);
    store.SetReferences(&references);
    std::vector<std::vector<std::uint8_t>> named;
    while (at + 1 < size) {
        const W7TextGroup& g = store.Groups()[next() % store.Groups().size()];
        const std::uint16_t ref = std::uint16_t(g.first + next() % g.count);
        references.codes.push_back(ref);
        named.push_back(NamedBytes(store, ref));
    }
    const std::size_t groups = store.Groups().size();
    const std::size_t total = store.GetTotalBytes();
    CTextOptimizer optimizer(store);
    optimizer.Start();
    while (optimizer.Step()) {
    }
    if (store.Groups().size() != groups || store.GetTotalBytes() != total)
        __builtin_trap();
    for (std::size_t r = 0; r < named.size(); ++r)
        if (NamedBytes(store, references.codes[r]) != named[r])
            __builtin_trap();
    return 0;
}
