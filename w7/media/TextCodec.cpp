/*
 * Turns stored strings into plain length-prefixed ones and back. GetTextRecordBytes finds the byte
 * span of a code in its text group, then copies it for Gold, whose stored form is already plain,
 * or passes it to DecodeHuffmanStrings, which decodes one string after another with
 * DecodeHuffmanString. EncodeGameString is the way back for a single string. The code table
 * supplies both the tree for reading and the character codes for writing.
 */
#include "w7/media/TextCodec.h"

#include "app/W7TextStore.h"
#include "platform/FormatW.h"

namespace {

void SetError(std::wstring* error, const std::wstring& text) {
    if (error)
        *error = text;
}

} // namespace

bool DecodeHuffmanString(const CW7TextCodeTable& table, const std::uint8_t* stored, std::size_t avail,
                         std::string& out, std::wstring* error) {
    out.clear();
    if (avail == 0) {
        SetError(error, L"stored string: no length byte");
        return false;
    }
    std::size_t n = stored[0];
    if (n + 1 > avail) {
        SetError(error,
                 vl::FormatW(L"stored string: %i bytes announced, %i present", int(n), int(avail - 1)));
        return false;
    }
    if (n == 0)
        return true; // no count byte: nothing to decode
    std::size_t count = stored[1];
    std::size_t bitEnd = (n + 1) * 8; // bits end with the string's last byte
    // The bits begin after the length and count bytes, at 2 * 8 = 16.
    std::size_t bit = 16;
    // A path through a sound tree visits each node at most once; more steps mean a loop.
    std::size_t maxSteps = table.GetTreeSize() / 2 + 1;
    out.reserve(count);
    while (out.size() < count) {
        std::size_t node = 0;
        std::size_t steps = 0;
        for (;;) {
            if (bit >= bitEnd) {
                SetError(error, vl::FormatW(L"stored string: its bits end after %i of %i characters",
                                            int(out.size()), int(count)));
                return false;
            }
            if (++steps > maxSteps) {
                SetError(error, L"stored string: the Huffman tree loops");
                return false;
            }
            // Bit 16 is the top bit of byte 2: 16 / 8 is 2 and the shift is 7 - 0.
            int b = (stored[bit / 8] >> (7 - bit % 8)) & 1;
            ++bit;
            // A node is a pair of entries, one per bit value. A negative entry links to another
            // node, so -3 leads to entries 6 and 7; zero or more is a character.
            int v = table.GetTreeEntry(node + std::size_t(b));
            if (v < 0) {
                node = std::size_t(-v) * 2;
            } else {
                out.push_back(char(std::uint8_t(v)));
                break;
            }
        }
    }
    return true;
}

bool DecodeHuffmanStrings(const CW7TextCodeTable& table, const std::uint8_t* stored, std::size_t size,
                          std::vector<std::uint8_t>& out, std::wstring* error) {
    out.clear();
    std::size_t at = 0;
    std::string text;
    while (at < size) {
        if (!DecodeHuffmanString(table, stored + at, size - at, text, error))
            return false;
        out.push_back(std::uint8_t(text.size()));
        out.insert(out.end(), text.begin(), text.end());
        // The step comes from the stored length byte, not from the decoded size, and is at least
        // 1, so the loop moves on even after a length of 0.
        at += std::size_t(stored[at]) + 1;
    }
    return true;
}

bool EncodeGameString(const CW7TextCodeTable& table, const std::uint8_t* text, std::size_t length, bool gold,
                      std::vector<std::uint8_t>& stored) {
    stored.clear();
    if (length > 255)
        return false;
    if (gold) {
        stored.push_back(std::uint8_t(length));
        stored.insert(stored.end(), text, text + length);
        return true;
    }
    stored.assign(2, 0);
    stored[0] = 1;
    if (length == 0)
        return true;
    std::size_t bit = 16;
    int written = 0;
    for (std::size_t i = 0; i < length; ++i) {
        W7CharCode code = table.GetCharCode(text[i]);
        if (code.length == 0)
            continue;
        // Code bits go out from the highest down. A lone character with the 3-bit code 101 sets
        // 0x80 and 0x20 in byte 2, so the result is 02 01 A0.
        for (int b = int(code.length) - 1; b >= 0; --b) {
            if (bit / 8 >= stored.size())
                stored.push_back(0);
            if ((code.code >> b) & 1)
                stored[bit / 8] |= std::uint8_t(0x80 >> (bit % 8));
            ++bit;
        }
        ++written;
    }
    if (stored.size() < 3)
        stored.push_back(0); // byte 2 counts even when nothing was written
    std::size_t last = stored.size() - 1;
    // The length byte cannot count this many. stored then holds an unfinished string that the
    // caller must not use.
    if (last > 255)
        return false;
    stored[0] = std::uint8_t(last);
    stored[1] = std::uint8_t(written);
    return true;
}

bool GetTextRecordBytes(const CW7TextStore& store, std::uint16_t code, unsigned flags,
                        std::vector<std::uint8_t>& out) {
    out.clear();
    const W7TextGroup* group = store.FindTextBlock(code);
    if (!group)
        return false;
    int index = int(code) - int(group->first);
    std::ptrdiff_t start = group->StringOffset(index);
    if (start < 0)
        return false;
    std::ptrdiff_t end = (flags & kTextOneString) ? group->StringOffset(index + 1) : group->byteSize;
    // An end before the start, which includes a negative offset, is refused before the difference
    // is taken as unsigned.
    if (end < start)
        return false;
    const std::uint8_t* data = group->Data() + start;
    std::size_t size = std::size_t(end - start);
    if (store.IsGold()) {
        out.assign(data, data + size);
        return true;
    }
    return DecodeHuffmanStrings(store.CodeTable(), data, size, out);
}
