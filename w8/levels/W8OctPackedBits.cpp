/*
 * Holds a set of bits in 32-bit words and moves it to and from its packed block in the file. Read
 * keeps the raw block beside the decoded words, and Write returns those bytes as long as
 * m_keepBlock holds and the size is the same. A real change in Set or Resize drops that flag,
 * after which Write codes the words anew. Insert, Remove and Swap work through Set and Resize, so
 * they follow the same rule.
 */
#include "w8/levels/W8OctPackedBits.h"

#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "platform/FormatW.h"
#include "w8/levels/W8OctHuffmanCodec.h"

namespace {

// The sum is made in 64 bits because bits + 31 would overflow int32 near its top. 32 bits give 1
// word, 33 give 2.
std::int32_t WordsFor(std::int32_t bits) {
    return bits <= 0 ? 0 : std::int32_t((std::int64_t(bits) + 31) / 32);
}

} // namespace

W8OctPackedBits::W8OctPackedBits(const W8OctWordCodec* codec)
    : m_codec(codec ? codec : &W8OctHuffmanCodec::Instance()) {}

void W8OctPackedBits::Clear() {
    m_bitCount = 0;
    m_words.clear();
    m_wordCount = 0;
    m_changed = false;
    m_readBlock.clear();
    m_keepBlock = false;
    m_foreign = false;
}

bool W8OctPackedBits::Read(vl::ByteCursor& in, std::int32_t bitCount, bool enabled) {
    Clear();
    if (bitCount <= 0 || !enabled)
        return true;
    const std::size_t start = in.Offset();
    std::uint32_t marker = 0, blockBits = 0;
    std::int32_t n = 0;
    if (!in.ReadU32(marker) || !in.ReadU32(blockBits) || !in.ReadI32(n))
        return false;
    if (n < 0)
        return in.Fail(vl::FormatW(L"The bit set at offset %u gives %i coded bytes.", unsigned(start), n));
    const std::uint8_t* coded = in.Take(std::size_t(n));
    if (!coded || !in.Skip(4))
        return false;
    m_bitCount = bitCount;
    // The copy runs from the first marker to the end of the closing one, so Write can put it back
    // as it is.
    m_readBlock.assign(in.Data() + start, in.Data() + in.Offset());
    m_keepBlock = true;
    std::vector<std::uint32_t> words;
    m_foreign = !m_codec->Decode(coded, std::size_t(n), words);
    m_words = std::move(words);
    m_wordCount = std::int32_t(std::min<std::size_t>(m_words.size(), 0x7FFFFFFF));
    // Words the block did not give read as clear bits.
    if (m_wordCount < WordsFor(bitCount)) {
        m_words.resize(std::size_t(WordsFor(bitCount)), 0);
        m_wordCount = WordsFor(bitCount);
    }
    return true;
}

bool W8OctPackedBits::Write(vl::ByteWriter& out, std::int32_t bitCount, std::wstring& error,
                            bool& repacked) const {
    if (bitCount <= 0)
        return true;
    if (m_keepBlock && bitCount == m_bitCount) {
        out.Bytes(m_readBlock);
        return true;
    }
    std::vector<std::uint32_t> words(m_words.begin(), m_words.begin() + m_wordCount);
    // The caller's count may differ from m_bitCount: surplus words are cut off and absent ones
    // added as 0.
    words.resize(std::size_t(WordsFor(bitCount)), 0);
    std::vector<std::uint8_t> coded;
    if (!m_codec->Encode(words, coded) || coded.empty() || coded.size() > 0x7FFFFFFF) {
        error = vl::FormatW(L"The bit set of %i bits could not be packed.", bitCount);
        return false;
    }
    out.U32(kMarker);
    out.U32(std::uint32_t(bitCount));
    out.U32(std::uint32_t(coded.size()));
    out.Bytes(coded);
    out.U32(kMarker);
    repacked = repacked || m_foreign;
    return true;
}

void W8OctPackedBits::OnWritten() {
    // While the read block is kept, Write still puts out the foreign packing, so m_foreign must
    // stay.
    if (!m_keepBlock)
        m_foreign = false;
    m_changed = false;
}

bool W8OctPackedBits::Test(std::int32_t i) const {
    if (i < 0 || i >= m_bitCount || i / 32 >= m_wordCount)
        return false;
    return (m_words[std::size_t(i / 32)] >> (i % 32)) & 1;
}

bool W8OctPackedBits::Set(std::int32_t i, bool value) {
    if (i < 0 || i >= m_bitCount || i / 32 >= m_wordCount || Test(i) == value)
        return false;
    // Test(i) differs from value here, so flipping the bit stores value.
    m_words[std::size_t(i / 32)] ^= std::uint32_t(1) << (i % 32);
    m_changed = true;
    m_keepBlock = false;
    return true;
}

void W8OctPackedBits::Insert(std::int32_t i, bool value) {
    if (i < 0 || i > m_bitCount || m_bitCount == 0x7FFFFFFF)
        return;
    Resize(m_bitCount + 1);
    // From the top down, so each bit is read before it is overwritten; going up would spread bit i
    // over the rest.
    for (std::int32_t k = m_bitCount - 1; k > i; --k)
        Set(k, Test(k - 1));
    Set(i, value);
}

void W8OctPackedBits::Remove(std::int32_t i) {
    if (i < 0 || i >= m_bitCount)
        return;
    for (std::int32_t k = i; k < m_bitCount - 1; ++k)
        Set(k, Test(k + 1));
    Resize(m_bitCount - 1);
}

bool W8OctPackedBits::Swap(std::int32_t i, std::int32_t j) {
    const bool a = Test(i), b = Test(j);
    Set(i, b);
    return Set(j, a);
}

void W8OctPackedBits::Resize(std::int32_t n) {
    if (n == m_bitCount || n < 0)
        return;
    m_bitCount = n;
    m_keepBlock = false;
    const std::int32_t need = WordsFor(n);
    // Shrinking leaves old words in m_words, so words that come back into use are cleared first.
    if (std::size_t(need) > m_words.size())
        m_words.resize(std::size_t(need), 0);
    else if (need > m_wordCount)
        std::fill(m_words.begin() + m_wordCount, m_words.begin() + need, 0u);
    m_wordCount = need;
}
