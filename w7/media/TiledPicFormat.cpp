/*
 * Reads, draws and edits multi-frame pictures made of 8x8 tiles, working on whole file images in
 * memory. ReadBlock comes first in the functions that need the frame table: it strips the length
 * prefix, checks the table and yields plain addresses in a TiledBlock. Records carry no size of
 * their own, so an edit that changes a record's length must also move the addresses of later
 * frames. Edits build a new block, put the prefix back with WithPrefix and assign the caller's
 * file last, so a failed edit leaves it as it was.
 */
#include "w7/media/TiledPicFormat.h"

#include "w7/media/PicFrameRange.h"

#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"

#include <algorithm>

namespace {

constexpr std::size_t kPrefix = 4;       // the u32 data length before the block
constexpr std::size_t kRecordHeader = 4; // pixel offset, width and height of a record
constexpr std::size_t kTileBytes = 64;

// Position of a frame's table entry in the data block, after the length prefix. Given the frame
// count itself it yields the end of the table: with 3 frames EntryAt(3) is 14.
std::size_t EntryAt(int frame) {
    return 2 + 4 * std::size_t(frame);
}

// The data block of a tiled file with its frame addresses, checked.
struct TiledBlock {
    MediaBytes data;
    // Counted from the start of data, not of the file, and never decreasing; End and the callers'
    // size subtractions rely on that order.
    std::vector<std::size_t> addresses;
    int Count() const { return int(addresses.size()); }
    // A record runs up to the next frame's address, and the last one takes all bytes left in the
    // block. Two equal addresses make an empty record.
    std::size_t End(int frame) const {
        return frame + 1 < Count() ? addresses[std::size_t(frame) + 1] : data.size();
    }
};

// A frame's address is a segment and offset pair (offset first); 0 where the table has no such entry.
std::size_t AddressAt(const MediaBytes& data, int frame) {
    vl::ByteCursor in(data.data(), data.size());
    std::uint16_t offset = 0, segment = 0;
    if (!in.Seek(EntryAt(frame)) || !in.ReadU16(offset) || !in.ReadU16(segment))
        return 0;
    return std::size_t(segment) * 16 + offset;
}

// Stores the remainder and quotient by 16, so 0x12345 becomes offset 5 and segment 0x1234. The
// entry must already lie within data, since nothing is checked here.
void WriteAddress(MediaBytes& data, int frame, std::size_t address) {
    std::uint8_t* p = data.data() + EntryAt(frame);
    vl::StoreU16(p, std::uint16_t(address % 16));
    vl::StoreU16(p + 2, std::uint16_t(address / 16));
}

// After success the table is complete and the addresses lie in order between the table's end and
// the block's end, so callers may slice data by them. A record can still be shorter than its
// header, which callers must check.
bool ReadBlock(const MediaBytes& file, TiledBlock& block, std::wstring* error) {
    if (!IsTiledPicFile(file))
        return MediaFail(error, L"the picture file's length does not match the data length at its start");
    block.data.assign(file.begin() + kPrefix, file.end());
    vl::ByteCursor in(block.data.data(), block.data.size());
    std::uint16_t frames = 0;
    if (!in.ReadU16(frames))
        return MediaFail(error, L"the frame count is cut short: " + in.Error());
    if (!in.Skip(EntryAt(frames) - EntryAt(0)))
        return MediaFail(
            error, vl::FormatW(L"the frame table of %i frames is cut short: %s", int(frames), in.Error()));
    const int count = frames;
    const std::size_t tableEnd = EntryAt(count);
    block.addresses.clear();
    std::size_t previous = tableEnd;
    for (int i = 0; i < count; ++i) {
        std::size_t address = AddressAt(block.data, i);
        // Equal addresses pass, as does one at the very end of the block: both mean an empty
        // record, the state InsertTiledFrame creates before it fills the new frame.
        if (address < previous || address > block.data.size())
            return MediaFail(error,
                             vl::FormatW(L"frame %i of %i starts at 0x%X, outside 0x%X to 0x%X where its "
                                         L"record must lie",
                                         i, count, unsigned(address), unsigned(previous),
                                         unsigned(block.data.size())));
        block.addresses.push_back(address);
        previous = address;
    }
    return true;
}

MediaBytes WithPrefix(const MediaBytes& data) {
    MediaBytes file(kPrefix + data.size());
    vl::StoreU32(file.data(), std::uint32_t(data.size()));
    std::copy(data.begin(), data.end(), file.begin() + kPrefix);
    return file;
}

bool CheckFrame(int frame, int count, std::wstring* error) {
    if (frame < 0 || frame >= count)
        return MediaFail(error, vl::FormatW(L"there is no frame %i in a picture of %i frames", frame, count));
    return true;
}

} // namespace

bool IsTiledPicFile(const MediaBytes& file) {
    vl::ByteCursor in(file.data(), file.size());
    std::uint32_t length = 0;
    return in.ReadU32(length) && length == in.Remaining();
}

// Takes the count as it stands, without checking length or table, so a file can report frames here
// and still be refused by ReadBlock. A file too short for the count gives 0.
int CountTiledFrames(const MediaBytes& file) {
    vl::ByteCursor in(file.data(), file.size());
    std::uint16_t count = 0;
    return in.Skip(kPrefix) && in.ReadU16(count) ? count : 0;
}

// The target is filled before the record is checked, so a failure leaves it blank or partly drawn.
// LoadTiledFrame therefore hands in a local image.
bool DecodeTiledPicture(const std::uint8_t* record, std::size_t recordSize, IndexedImage& target,
                        std::uint8_t transparentIndex, std::wstring* error) {
    target.Fill(transparentIndex);
    vl::ByteCursor in(record, recordSize);
    std::uint16_t pixelOffset = 0;
    std::uint8_t width = 0, height = 0;
    if (!in.ReadU16(pixelOffset) || !in.ReadU8(width) || !in.ReadU8(height))
        return MediaFail(error,
                         vl::FormatW(L"a frame record of %i bytes is shorter than its header of %i bytes",
                                     int(recordSize), int(kRecordHeader)));
    const std::size_t tiles = std::size_t(width) * std::size_t(height);
    const std::size_t bitBytes = (tiles + 7) / 8;
    if (kRecordHeader + bitBytes > recordSize || pixelOffset > recordSize)
        return MediaFail(error,
                         vl::FormatW(L"the tile bits or pixels of a %ix%i frame start past the end of its "
                                     L"record of %i bytes",
                                     int(width), int(height), int(recordSize)));
    // A frame of 3 tiles in a target 64 pixels wide starts at (64 - 24) / 2 = 20. For a frame
    // larger than the target the margin is negative, and Contains below cuts off what falls
    // outside.
    const int top = (target.Height() - 8 * height) / 2, left = (target.Width() - 8 * width) / 2;
    // One bit per tile, then the stored tiles' 64 pixels each.
    const std::uint8_t* bits = in.Take(bitBytes);
    // A second cursor over the same record, because pixelOffset counts from the record's start and
    // need not point right behind the tile bits.
    vl::ByteCursor stored(record, recordSize);
    stored.Seek(pixelOffset);
    for (std::size_t tile = 0; tile < tiles; ++tile) {
        // A clear bit takes no pixels from the stored data, so the cursor advances per set bit,
        // not per tile. The tile keeps the fill from above.
        if (!(bits[tile / 8] & (1u << (tile % 8))))
            continue;
        const std::uint8_t* source = stored.Take(kTileBytes);
        if (!source)
            return MediaFail(error,
                             vl::FormatW(L"tile %i of a %ix%i frame ends past the end of its record of %i "
                                         L"bytes",
                                         int(tile), int(width), int(height), int(recordSize)));
        // In a frame 5 tiles wide, tile 7 is column 2 of row 1: 16 pixels right and 8 down. A
        // width of 0 gives no tiles, so the division is not reached.
        const int tx = left + int(tile % std::size_t(width)) * 8,
                  ty = top + int(tile / std::size_t(width)) * 8;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (target.Contains(tx + c, ty + r))
                    target.Set(tx + c, ty + r, source[std::size_t(r) * 8 + std::size_t(c)]);
    }
    return true;
}

bool EncodeTiledPicture(const IndexedImage& pixels, std::uint8_t transparentIndex, MediaBytes& record,
                        std::wstring* error) {
    if (pixels.Width() % 8 != 0 || pixels.Height() % 8 != 0 || pixels.Width() > 255 * 8 ||
        pixels.Height() > 255 * 8)
        return MediaFail(error,
                         vl::FormatW(L"a frame of %ix%i pixels does not fit the picture file: width and "
                                     L"height must be multiples of 8 up to 2040",
                                     pixels.Width(), pixels.Height()));
    const int width = pixels.Width() / 8, height = pixels.Height() / 8;
    const std::size_t tiles = std::size_t(width) * std::size_t(height);
    const std::size_t bitBytes = (tiles + 7) / 8;
    // Reckons with all tiles stored, so a large picture is refused even if many of its tiles are
    // transparent.
    if (kRecordHeader + bitBytes + kTileBytes * tiles > 0xFFFF0)
        return MediaFail(error, vl::FormatW(L"a frame of %ix%i pixels is too large for the picture file",
                                            pixels.Width(), pixels.Height()));
    record.assign(kRecordHeader + bitBytes, 0);
    vl::StoreU16(record.data(), std::uint16_t(kRecordHeader + bitBytes));
    record[2] = std::uint8_t(width);
    record[3] = std::uint8_t(height);
    for (std::size_t tile = 0; tile < tiles; ++tile) {
        const int tx = int(tile % std::size_t(width)) * 8, ty = int(tile / std::size_t(width)) * 8;
        std::uint8_t block[kTileBytes];
        bool visible = false;
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                block[r * 8 + c] = pixels.At(tx + c, ty + r);
                visible = visible || block[r * 8 + c] != transparentIndex;
            }
        }
        // A dropped tile is filled on decoding with the index given there, so loading and saving
        // must use the same transparentIndex for the picture to come back unchanged.
        if (!visible)
            continue;
        // Set by index into record rather than through a kept pointer, because the insert below
        // can move the vector's storage.
        record[kRecordHeader + tile / 8] |= std::uint8_t(1u << (tile % 8));
        record.insert(record.end(), block, block + kTileBytes);
    }
    return true;
}

bool LoadTiledFrame(const MediaBytes& file, int frame, IndexedImage& pixels, std::uint8_t transparentIndex,
                    std::wstring* error) {
    TiledBlock block;
    if (!ReadBlock(file, block, error) || !CheckFrame(frame, block.Count(), error))
        return false;
    const std::size_t address = block.addresses[std::size_t(frame)], size = block.End(frame) - address;
    // The two size bytes are read below before DecodeTiledPicture makes its own header check, so a
    // shorter record must stop here.
    if (size < kRecordHeader)
        return MediaFail(error, vl::FormatW(L"the record of frame %i of %i is shorter than its header", frame,
                                            block.Count()));
    const std::uint8_t* record = block.data.data() + address;
    IndexedImage decoded(record[2] * 8, record[3] * 8);
    if (!DecodeTiledPicture(record, size, decoded, transparentIndex, error))
        return false;
    pixels = std::move(decoded);
    return true;
}

bool SaveTiledFrame(MediaBytes& file, int frame, const IndexedImage& pixels, std::uint8_t transparentIndex,
                    std::wstring* error) {
    TiledBlock block;
    MediaBytes record;
    if (!EncodeTiledPicture(pixels, transparentIndex, record, error) || !ReadBlock(file, block, error) ||
        !CheckFrame(frame, block.Count(), error))
        return false;
    const std::size_t address = block.addresses[std::size_t(frame)], oldSize = block.End(frame) - address;
    const std::ptrdiff_t growth = std::ptrdiff_t(record.size()) - std::ptrdiff_t(oldSize);
    // 0xFFFFF is what segment 0xFFFF and offset 15 express, the highest address WriteAddress can
    // store. The end of the last record must stay within it.
    if (std::uint64_t(std::ptrdiff_t(block.data.size()) + growth) > 0xFFFFFFFFull ||
        std::uint64_t(std::ptrdiff_t(block.End(block.Count() - 1)) + growth) > 0xFFFFF)
        return MediaFail(error, L"the frame does not fit the addresses of the picture file");
    MediaBytes data(block.data.begin(), block.data.begin() + std::ptrdiff_t(address));
    data.insert(data.end(), record.begin(), record.end());
    data.insert(data.end(), block.data.begin() + std::ptrdiff_t(address + oldSize), block.data.end());
    // Frames up to this one keep their addresses. If the record grows from 40 to 104 bytes, a
    // following frame at 54 moves to 118.
    if (growth != 0)
        for (int i = frame + 1; i < block.Count(); ++i)
            WriteAddress(data, i, std::size_t(std::ptrdiff_t(block.addresses[std::size_t(i)]) + growth));
    file = WithPrefix(data);
    return true;
}

// Adds a copy of the frame right behind it, as frame + 1. The copy is first entered as an empty
// record, then SaveTiledFrame fills it and shifts the later frames.
bool InsertTiledFrame(MediaBytes& file, int frame, std::uint8_t transparentIndex, std::wstring* error) {
    TiledBlock block;
    IndexedImage copy;
    if (!ReadBlock(file, block, error) || !CheckFrame(frame, block.Count(), error) ||
        !LoadTiledFrame(file, frame, copy, transparentIndex, error))
        return false;
    if (block.data.size() + 4 > 0xFFFFF)
        return MediaFail(error, L"the frame does not fit the addresses of the picture file");
    MediaBytes data = block.data;
    const std::size_t end = block.End(frame);
    data.insert(data.begin() + std::ptrdiff_t(EntryAt(frame + 1)), 4, std::uint8_t(0));
    // Still the old position, because the loop below adds 4 to all entries alike for the longer
    // table. With addresses 10 and 50 and frame 0 copied, the entries 10, 50, 50 become 14, 54,
    // 54: the new frame 1 is empty and frame 2 follows it.
    WriteAddress(data, frame + 1, end);
    const int count = block.Count() + 1;
    vl::StoreU16(data.data(), std::uint16_t(count));
    for (int i = 0; i < count; ++i)
        WriteAddress(data, i, AddressAt(data, i) + 4);
    MediaBytes result = WithPrefix(data);
    if (!SaveTiledFrame(result, frame + 1, copy, transparentIndex, error))
        return false;
    file = std::move(result);
    return true;
}

bool DeleteTiledFrame(MediaBytes& file, int frame, std::wstring* error) {
    TiledBlock block;
    if (!ReadBlock(file, block, error) || !CheckFrame(frame, block.Count(), error))
        return false;
    const std::size_t address = block.addresses[std::size_t(frame)], size = block.End(frame) - address;
    MediaBytes data = block.data;
    // The record goes first: it lies behind the table, so the position of the table entry is still
    // valid afterwards.
    data.erase(data.begin() + std::ptrdiff_t(address), data.begin() + std::ptrdiff_t(address + size));
    data.erase(data.begin() + std::ptrdiff_t(EntryAt(frame)),
               data.begin() + std::ptrdiff_t(EntryAt(frame + 1)));
    const int count = block.Count() - 1;
    vl::StoreU16(data.data(), std::uint16_t(count));
    for (int i = 0; i < count; ++i) {
        std::size_t old = block.addresses[std::size_t(i < frame ? i : i + 1)];
        // The shorter table moves all records by 4, and those behind the deleted one also by its
        // size. Deleting frame 1 of 14, 54, 94 leaves 14 - 4 = 10 and 94 - 4 - 40 = 50.
        WriteAddress(data, i, old - 4 - (i >= frame ? size : 0));
    }
    file = WithPrefix(data);
    return true;
}

bool SwapTiledFrames(MediaBytes& file, int frame, std::wstring* error) {
    TiledBlock block;
    if (!ReadBlock(file, block, error) || !CheckFrame(frame, block.Count(), error) ||
        !CheckFrame(frame + 1, block.Count(), error))
        return false;
    const std::size_t a0 = block.addresses[std::size_t(frame)], a1 = block.End(frame),
                      a2 = block.End(frame + 1);
    MediaBytes data = block.data;
    auto out = data.begin() + std::ptrdiff_t(a0);
    out = std::copy(block.data.begin() + std::ptrdiff_t(a1), block.data.begin() + std::ptrdiff_t(a2), out);
    std::copy(block.data.begin() + std::ptrdiff_t(a0), block.data.begin() + std::ptrdiff_t(a1), out);
    // The pair fills the same span as before, so just the border between them moves. With a0 = 14,
    // a1 = 54 and a2 = 64 it becomes 14 + 10 = 24.
    WriteAddress(data, frame + 1, a0 + (a2 - a1));
    file = WithPrefix(data);
    return true;
}

// Returns the frame count of the whole file, not the number of pictures appended, and 0 when the
// file cannot be read.
int RenderTiledFrames(const MediaBytes& file, std::vector<RgbImage>& frames, int zoom, int first, int last,
                      Colour background, const IndexedDrawing& how) {
    TiledBlock block;
    if (!ReadBlock(file, block, nullptr))
        return 0;
    const PicFrameRange range = ResolvePicFrameRange(block.Count(), first, last);
    int width = 0, height = 0;
    for (int i = range.begin; i < range.end; ++i) {
        const std::size_t address = block.addresses[std::size_t(i)];
        if (block.End(i) - address >= kRecordHeader) {
            width = std::max(width, block.data[address + 2] * 8);
            height = std::max(height, block.data[address + 3] * 8);
        }
    }
    const IndexedDrawing skipping{how.palette, how.transparentIndex, false};
    for (int i = range.begin; i < range.end; ++i) {
        const std::size_t address = block.addresses[std::size_t(i)];
        IndexedImage pixels(width, height);
        // A record that fails to decode adds no picture, so fewer can be appended than the range
        // holds.
        if (!DecodeTiledPicture(block.data.data() + address, block.End(i) - address, pixels,
                                std::uint8_t(how.transparentIndex)))
            continue;
        frames.push_back(IndexedToRgb(pixels, zoom, skipping, background));
    }
    return block.Count();
}
