/*
 * Writes phrases grouped in numbered blocks as UTF-16 little-endian text with keyword lines, and
 * reads such text back into a flat list of block, position and text. The writer builds each line
 * from the same keyword constants the reader looks for, so the two must change together. The
 * reader walks the text with one position that its helpers move forward, and stops at the first
 * place where the expected keyword is absent.
 */
#include "app/W8QuoteTextFile.h"

#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"

#include <cwctype>

namespace {

const std::u16string kBlock = u"-----BBLLOOCCKK";
const std::u16string kQuote = u"qquuoottee";
const std::u16string kQuoteEnd = u"qquuoottee__eenndd";
const std::u16string kLineBreak = u"\r\n";

// Low byte first by arithmetic, so the result does not depend on the byte order of the machine.
void Append(std::vector<std::uint8_t>& out, const std::u16string& text) {
    for (char16_t unit : text) {
        out.push_back(std::uint8_t(unit & 0xFF));
        out.push_back(std::uint8_t(unit >> 8));
    }
}

// Four digits are the width ReadNumber takes back, which covers 0 to 9999; 7 is written as 0007.
std::u16string Number4(int n) {
    return vl::WideToUtf16(vl::FormatW(L"%.4i", n));
}

// The position must not lie beyond the end of the text, or the unsigned subtraction would wrap to
// a huge length.
bool StartsWithNoCase(std::u16string_view text, std::size_t at, const std::u16string& word) {
    if (text.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::towlower(wint_t(text[at + i])) != std::towlower(wint_t(word[i])))
            return false;
    return true;
}

// The value of the four characters at `at` as leading decimal digits (after blanks and a sign, as the C
// library reads them); the position moves past the four characters and every line break after them.
int ReadNumber(std::u16string_view text, std::size_t& at) {
    const std::size_t end = std::min(text.size(), at + 4);
    std::size_t i = at;
    while (i < end && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < end && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    // At most four digits are read, so the value cannot overflow. Reading stops at the first other
    // character: "12ab" gives 12, and four letters give 0.
    int value = 0;
    for (; i < end && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + (text[i] - u'0');
    // The whole four-character column is consumed even when fewer characters were digits.
    at = end;
    return negative ? -value : value;
}

void SkipLineBreaks(std::u16string_view text, std::size_t& at) {
    // At the end of the text substr gives an empty view, which ends the loop.
    while (text.substr(at, 2) == kLineBreak)
        at += 2;
}

} // namespace

std::vector<std::uint8_t> BuildW8QuoteTextFile(const std::vector<std::vector<std::wstring>>& blocks) {
    std::vector<std::uint8_t> out = {0xFF, 0xFE};
    for (std::size_t block = 0; block < blocks.size(); ++block) {
        // A skipped block still uses up its number: with block 1 empty, the file goes from 0000 to
        // 0002.
        if (blocks[block].empty())
            continue;
        Append(out, kBlock + Number4(int(block)) + kLineBreak);
        for (std::size_t phrase = 0; phrase < blocks[block].size(); ++phrase)
            Append(out, kQuote + Number4(int(phrase)) + kLineBreak + vl::WideToUtf16(blocks[block][phrase]) +
                            kLineBreak + kQuoteEnd + kLineBreak + kLineBreak);
        Append(out, kLineBreak);
    }
    return out;
}

// Entries are appended to out, which is not cleared first. A file holding nothing but the
// byte-order mark is valid and adds none.
bool ParseW8QuoteTextFile(const std::vector<std::uint8_t>& bytes, std::vector<W8QuoteTextEntry>& out,
                          unsigned& errorId) {
    errorId = 0;
    // A file without the byte-order mark of UTF-16 little-endian is no quote file.
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE) {
        errorId = kIdsNoBlock;
        return false;
    }
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Starts behind the byte-order mark and takes whole pairs, so an odd last byte is left out.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        units.push_back(char16_t(bytes[i] | (bytes[i + 1] << 8)));
    const std::u16string_view text(units);

    std::size_t at = 0;
    while (at < text.size()) {
        if (!StartsWithNoCase(text, at, kBlock)) {
            errorId = kIdsNoBlock;
            return false;
        }
        at += kBlock.size();
        const int block = ReadNumber(text, at);
        SkipLineBreaks(text, at);
        // Phrases are read until another keyword or the end of the text follows; the outer loop
        // then demands a block keyword.
        while (at < text.size() && StartsWithNoCase(text, at, kQuote)) {
            at += kQuote.size();
            const int position = ReadNumber(text, at);
            SkipLineBreaks(text, at);
            const std::size_t end = text.find(kQuoteEnd, at);
            if (end == std::u16string_view::npos) {
                errorId = kIdsNoQuoteEnd;
                return false;
            }
            // Only the line break the writer put before the end marker goes.
            std::size_t textEnd = end;
            // For an empty phrase the skipping above has already passed the writer's line break,
            // so the text starts at the end marker. Without the length test the end would move
            // before the start and the subtraction below would wrap.
            if (textEnd >= at + 2 && text.substr(textEnd - 2, 2) == kLineBreak)
                textEnd -= 2;
            out.push_back({block, position, vl::Utf16ToWide(text.substr(at, textEnd - at))});
            at = end + kQuoteEnd.size();
            SkipLineBreaks(text, at);
        }
        SkipLineBreaks(text, at);
    }
    return true;
}
