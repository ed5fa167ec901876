#pragma once
// A bit set that an OCT file keeps in packed form: set 1 has one bit per root terrain mesh (set when the
// mesh's material kind is not opaque), set 2 one bit per dynamic object and halo (the object's hidden
// flag). Bit i is bit i mod 32, from the least significant, of word i / 32.
//
// Block in the file (little-endian): marker 0xDEADD00D, int32 bit count, int32 n, n coded bytes, marker
// 0xDEADD00D. The reader checks neither marker and takes the bit count from the file header. A set with no
// bits has no block.
//
// The coded bytes go through a W8OctWordCodec (by default the editor's own, W8OctHuffmanCodec). The game
// packs with a coder of its own that cannot run here, so a block is kept exactly as it was read and written
// back unchanged for as long as the set keeps its bits and its size. A block the codec cannot decode reads
// as clear bits (HoldsUnreadBits): the OCT rebuilds such a set from the level's data or asks the user before
// it changes. Once changed, it is written in the editor's packing (HadForeignPacking tells the writer to
// warn that the game may not read it, until OnWritten says the file on disk holds that packing).

#include "w8/levels/W8OctWordCodec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vl {
class ByteCursor;
class ByteWriter;
} // namespace vl

class W8OctPackedBits {
public:
    static constexpr std::uint32_t kMarker = 0xDEADD00D;

    explicit W8OctPackedBits(const W8OctWordCodec* codec = nullptr);

    void Clear();
    // Reads the block at the cursor for a set of bitCount bits; without bits or when not enabled there is
    // no block and nothing is read. False when the block does not fit the data (the cursor holds why).
    bool Read(vl::ByteCursor& in, std::int32_t bitCount, bool enabled);
    // Writes the block for a set of bitCount bits (the header's count; nothing when it is 0 or less).
    // False, with the reason, when the words cannot be coded. repacked is set when a block read in another
    // packing is replaced by the editor's.
    bool Write(vl::ByteWriter& out, std::int32_t bitCount, std::wstring& error, bool& repacked) const;

    bool Test(std::int32_t i) const;
    bool Set(std::int32_t i, bool value);
    void Insert(std::int32_t i, bool value);
    void Remove(std::int32_t i);
    bool Swap(std::int32_t i, std::int32_t j);
    void Resize(std::int32_t n);

    std::int32_t BitCount() const { return m_bitCount; }
    std::int32_t WordCount() const { return m_wordCount; }
    const std::vector<std::uint32_t>& Words() const { return m_words; }
    bool IsChanged() const { return m_changed; }
    void ClearChanged() { m_changed = false; }
    // Whether the block read was in a packing the codec does not know.
    bool HadForeignPacking() const { return m_foreign; }
    // Whether the block read is still what will be written.
    bool KeepsReadBlock() const { return m_keepBlock; }
    // Whether the set still holds bits of a block the codec could not read (they read as clear).
    bool HoldsUnreadBits() const { return m_foreign && m_keepBlock; }
    // The file was written with this set: a set written in the editor's packing is no longer foreign, and
    // the set counts as unchanged.
    void OnWritten();

private:
    const W8OctWordCodec* m_codec;
    std::int32_t m_bitCount = 0;
    std::vector<std::uint32_t> m_words; // storage; m_wordCount of them are in use
    std::int32_t m_wordCount = 0;
    bool m_changed = false;
    std::vector<std::uint8_t> m_readBlock;
    bool m_keepBlock = false;
    bool m_foreign = false;
};
