#pragma once
// The quote text file of an NPC script: every phrase of the script's blocks as UTF-16 little-endian text,
// for translating or proof-reading outside the editor and reading back.
//
//   FF FE (byte-order mark)
//   per block with phrases:  "-----BBLLOOCCKK" + block "%.4i" + CR LF
//     per phrase:            "qquuoottee" + position "%.4i" + CR LF + text + CR LF
//                            + "qquuoottee__eenndd" + CR LF + CR LF
//     after the last phrase: CR LF
//
// Reading takes the line break written before each end marker off the text and nothing else, so a text
// holding line breaks comes back as it went out. Keywords are matched without regard to case, except the
// end marker.

#include <cstdint>
#include <string>
#include <vector>

struct W8QuoteTextEntry {
    int block = 0;
    int position = 0;
    std::wstring text;
};

// blocks[i] holds the phrases of block i; blocks without phrases are left out of the file.
std::vector<std::uint8_t> BuildW8QuoteTextFile(const std::vector<std::vector<std::wstring>>& blocks);

// The string id of a format error: no byte-order mark or block keyword, or no end marker.

// Reads the phrases of a quote text file in file order. On a format error returns false with the error's
// string id; the entries read before it are kept in out.
bool ParseW8QuoteTextFile(const std::vector<std::uint8_t>& bytes, std::vector<W8QuoteTextEntry>& out,
                          unsigned& errorId);
