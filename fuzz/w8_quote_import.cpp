// Quote text files from random bytes: every entry read must survive a write and a second read unchanged.
#include "app/W8QuoteTextFile.h"

#include <cstdlib>
#include <map>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<W8QuoteTextEntry> entries;
    unsigned errorId = 0;
    ParseW8QuoteTextFile(std::vector<std::uint8_t>(data, data + size), entries, errorId);
    // Written back in blocks of the positions read (the last text of a place wins), then read again.
    std::map<int, std::map<int, std::wstring>> places;
    for (const W8QuoteTextEntry& e : entries)
        if (e.block >= 0 && e.block < 64 && e.position >= 0 && e.position < 64)
            places[e.block][e.position] = e.text;
    std::vector<std::vector<std::wstring>> blocks;
    for (auto& [block, phrases] : places) {
        blocks.resize(std::size_t(block) + 1);
        for (auto& [position, text] : phrases) {
            blocks[std::size_t(block)].resize(std::size_t(position) + 1);
            blocks[std::size_t(block)][std::size_t(position)] = text;
        }
    }
    std::vector<W8QuoteTextEntry> again;
    if (!ParseW8QuoteTextFile(BuildW8QuoteTextFile(blocks), again, errorId))
        std::abort();
    for (const W8QuoteTextEntry& e : again)
        if (blocks[std::size_t(e.block)][std::size_t(e.position)] != e.text)
            std::abort();
    return 0;
}
