#include "w8/levels/W8OctPackedBits.h"

#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "platform/FormatW.h"
#include "w8/levels/W8OctHuffmanCodec.h"

namespace {

std::int32_t WordsFor(std::int32_t bits) {
    return bits <= 0 ? 0 : std::int32_t((std::int64_t(bits) + 31) / 32);
}

} // namespace

W8OctPackedBits::W8OctPackedBits(const W8OctWordCodec* codec)
    : mCodec(codec ? codec : &W8OctHuffmanCodec::Instance()) {}

void W8OctPackedBits::Clear() {
    mBitCount = 0;
    mWords.clear();
    mWordCount = 0;
    mChanged = false;
    mReadBlock.clear();
    mKeepBlock = false;
    mForeign = false;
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
    mBitCount = bitCount;
    mReadBlock.assign(in.Data() + start, in.Data() + in.Offset());
    mKeepBlock = true;
    std::vector<std::uint32_t> words;
    mForeign = !mCodec->Decode(coded, std::size_t(n), words);
    mWords = std::move(words);
    mWordCount = std::int32_t(std::min<std::size_t>(mWords.size(), 0x7FFFFFFF));
    // Words the block did not give read as clear bits.
    if (mWordCount < WordsFor(bitCount)) {
        mWords.resize(std::size_t(WordsFor(bitCount)), 0);
        mWordCount = WordsFor(bitCount);
    }
    return true;
}

bool W8OctPackedBits::Write(vl::ByteWriter& out, std::int32_t bitCount, std::wstring& why,
                            bool& repacked) const {
    if (bitCount <= 0)
        return true;
    if (mKeepBlock && bitCount == mBitCount) {
        out.Bytes(mReadBlock);
        return true;
    }
    std::vector<std::uint32_t> words(mWords.begin(), mWords.begin() + mWordCount);
    words.resize(std::size_t(WordsFor(bitCount)), 0);
    std::vector<std::uint8_t> coded;
    if (!mCodec->Encode(words, coded) || coded.empty() || coded.size() > 0x7FFFFFFF) {
        why = vl::FormatW(L"The bit set of %i bits could not be packed.", bitCount);
        return false;
    }
    out.U32(kMarker);
    out.U32(std::uint32_t(bitCount));
    out.U32(std::uint32_t(coded.size()));
    out.Bytes(coded);
    out.U32(kMarker);
    repacked = repacked || mForeign;
    return true;
}

void W8OctPackedBits::OnWritten() {
    if (!mKeepBlock)
        mForeign = false;
    mChanged = false;
}

bool W8OctPackedBits::Test(std::int32_t i) const {
    if (i < 0 || i >= mBitCount || i / 32 >= mWordCount)
        return false;
    return (mWords[std::size_t(i / 32)] >> (i % 32)) & 1;
}

bool W8OctPackedBits::Set(std::int32_t i, bool value) {
    if (i < 0 || i >= mBitCount || i / 32 >= mWordCount || Test(i) == value)
        return false;
    mWords[std::size_t(i / 32)] ^= std::uint32_t(1) << (i % 32);
    mChanged = true;
    mKeepBlock = false;
    return true;
}

void W8OctPackedBits::Insert(std::int32_t i, bool value) {
    if (i < 0 || i > mBitCount || mBitCount == 0x7FFFFFFF)
        return;
    Resize(mBitCount + 1);
    for (std::int32_t k = mBitCount - 1; k > i; --k)
        Set(k, Test(k - 1));
    Set(i, value);
}

void W8OctPackedBits::Remove(std::int32_t i) {
    if (i < 0 || i >= mBitCount)
        return;
    for (std::int32_t k = i; k < mBitCount - 1; ++k)
        Set(k, Test(k + 1));
    Resize(mBitCount - 1);
}

bool W8OctPackedBits::Swap(std::int32_t i, std::int32_t j) {
    const bool a = Test(i), b = Test(j);
    Set(i, b);
    return Set(j, a);
}

void W8OctPackedBits::Resize(std::int32_t n) {
    if (n == mBitCount || n < 0)
        return;
    mBitCount = n;
    mKeepBlock = false;
    const std::int32_t need = WordsFor(n);
    if (std::size_t(need) > mWords.size())
        mWords.resize(std::size_t(need), 0);
    else if (need > mWordCount)
        std::fill(mWords.begin() + mWordCount, mWords.begin() + need, 0u);
    mWordCount = need;
}
