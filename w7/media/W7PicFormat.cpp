/*
 * Reads, edits and draws the frames of a picture held in memory as one block of bytes: a frame
 * count, a table of sizes and offsets, then the pixels. Reading goes through bounds-checked
 * cursors, from the table to the entry to its pixel block, and works with frames lying anywhere in
 * the file. The edits first run the stricter ReadTable, since they move bytes and shift offsets on
 * the assumption that the frames lie back to back. They build the outcome in a second buffer and
 * move it over the caller's as the last step. Inserting reuses loading and saving, and rendering
 * reuses loading.
 */
#include "w7/media/W7PicFormat.h"

#include "w7/media/PicFrameRange.h"

#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"

#include <algorithm>

namespace {

// The table starts right behind the 16-bit frame count.
constexpr std::size_t kTableStart = 2;
// One byte of width, one of height and four of offset.
constexpr std::size_t kEntrySize = 6;

// Sizes stay in units of 8 pixels as stored, so Size() multiplies by 64, the bytes in one 8x8
// block at a byte per pixel. A frame of 4 by 2 units is 32x16 pixels and takes 512 bytes.
struct W7FrameEntry {
    int widthUnits = 0;
    int heightUnits = 0;
    std::size_t offset = 0;
    std::size_t Size() const { return std::size_t(widthUnits) * std::size_t(heightUnits) * 64; }
};

// File position of a table entry; frame 2 is at 2 + 6 * 2 = 14. Called with the frame count it
// gives the first byte behind the table.
std::size_t EntryAt(int frame) {
    return kTableStart + kEntrySize * std::size_t(frame);
}

// The table: a 16-bit frame count, then per frame its width and height in 8-pixel units and the offset
// of its pixels. table gets the entries.
bool OpenTable(const MediaBytes& file, vl::ByteCursor& table, int& count, std::wstring* error) {
    vl::ByteCursor in(file.data(), file.size());
    std::uint16_t frames = 0;
    if (!in.ReadU16(frames))
        return MediaFail(error, L"the frame count is cut short: " + in.Error());
    // Reading the count has left the cursor at the first entry, so the sub-cursor covers exactly
    // the entries and counts its positions from there.
    if (!in.Sub(kEntrySize * frames, table, L"the frame table"))
        return MediaFail(error, in.Error());
    count = frames;
    return true;
}

// Entry frame of a table opened by OpenTable (zero past its end).
W7FrameEntry ReadEntry(vl::ByteCursor table, int frame) {
    // The table cursor comes in by value, so seeking here does not move the caller's.
    vl::ByteCursor entry;
    std::uint8_t width = 0, height = 0;
    std::uint32_t offset = 0;
    if (!table.Seek(kEntrySize * std::size_t(frame)) || !table.Sub(kEntrySize, entry) ||
        !entry.ReadU8(width) || !entry.ReadU8(height) || !entry.ReadU32(offset))
        return {};
    return W7FrameEntry{width, height, offset};
}

// Entry frame of a buffer whose table the caller built or checked.
W7FrameEntry ReadEntry(const MediaBytes& file, int frame) {
    vl::ByteCursor table;
    int count = 0;
    // Opens the table afresh on each call, so it sees the count and offsets as they stand in a
    // buffer that is being edited.
    return OpenTable(file, table, count, nullptr) ? ReadEntry(table, frame) : W7FrameEntry{};
}

// The frame's pixels lie inside the file.
bool CheckPixels(const MediaBytes& file, const W7FrameEntry& entry, int frame, int count,
                 std::wstring* error) {
    // Offset and size come straight from the file, so this has to pass before either is used for
    // iterator arithmetic.
    vl::ByteCursor in(file.data(), file.size());
    vl::ByteCursor pixels;
    if (in.Seek(entry.offset) && in.Sub(entry.Size(), pixels, L"the pixel block"))
        return true;
    return MediaFail(error, vl::FormatW(L"frame %i of %i is cut short: %s", frame, count, in.Error()));
}

// Skips the two size bytes of the entry. There is no bounds check: the entry must already exist in
// the buffer.
void WriteOffset(MediaBytes& file, int frame, std::size_t offset) {
    vl::StoreU32(file.data() + EntryAt(frame) + 2, std::uint32_t(offset));
}

// Reads the table; with contiguous, also insists that the frames follow each other in table order
// behind the table, as the edits need.
bool ReadTable(const MediaBytes& file, std::vector<W7FrameEntry>& entries, bool contiguous,
               std::wstring* error) {
    vl::ByteCursor table;
    int count = 0;
    if (!OpenTable(file, table, count, error))
        return false;
    const std::size_t tableEnd = EntryAt(count);
    // On failure the list holds just the entries accepted before the bad one.
    entries.clear();
    entries.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        W7FrameEntry entry = ReadEntry(table, i);
        if (!CheckPixels(file, entry, i, count, error))
            return false;
        if (contiguous) {
            // The first frame may start later than the table end, because the larger value is then
            // its own offset, but not inside the table. A later frame must start where its
            // predecessor stops: after one at 14 with 64 bytes, 78 is the one offset accepted.
            std::size_t expected =
                i == 0 ? std::max(entry.offset, tableEnd) : entries.back().offset + entries.back().Size();
            if (entry.offset != expected)
                return MediaFail(error,
                                 vl::FormatW(L"frame %i of %i starts at 0x%X instead of 0x%X where the "
                                             L"frame before it ends",
                                             i, count, unsigned(entry.offset), unsigned(expected)));
        }
        entries.push_back(entry);
    }
    return true;
}

// Frame numbers count from 0, so a picture of 3 frames accepts 0 to 2, and an empty one accepts
// none.
bool CheckFrame(int frame, int count, std::wstring* error) {
    if (frame < 0 || frame >= count)
        return MediaFail(error, vl::FormatW(L"there is no frame %i in a picture of %i frames", frame, count));
    return true;
}

// The table keeps each dimension as a byte counting 8-pixel units. A width of 20 has no whole unit
// count, and 2048 would need 256, which does not fit the byte.
bool CheckFrameSize(const IndexedImage& pixels, std::wstring* error) {
    if (pixels.Width() % 8 != 0 || pixels.Height() % 8 != 0 || pixels.Width() > 255 * 8 ||
        pixels.Height() > 255 * 8)
        return MediaFail(error,
                         vl::FormatW(L"a frame of %ix%i pixels does not fit the picture file: width and "
                                     L"height must be multiples of 8 up to 2040",
                                     pixels.Width(), pixels.Height()));
    return true;
}

} // namespace

// Looks at the count alone, without checking that the table or pixels are there, so a frame below
// this number can still fail to load. A file too short for the count gives 0.
int CountW7PicFrames(const MediaBytes& file) {
    vl::ByteCursor in(file.data(), file.size());
    std::uint16_t count = 0;
    return in.ReadU16(count) ? count : 0;
}

// Does not ask for contiguous frames, so it can read pictures that the edits refuse. The output
// image is assigned last and keeps its old content on failure.
bool LoadW7PicFrame(const MediaBytes& file, int frame, IndexedImage& pixels, std::wstring* error) {
    vl::ByteCursor table;
    int count = 0;
    if (!OpenTable(file, table, count, error) || !CheckFrame(frame, count, error))
        return false;
    const W7FrameEntry entry = ReadEntry(table, frame);
    if (!CheckPixels(file, entry, frame, count, error))
        return false;
    auto begin = file.begin() + std::ptrdiff_t(entry.offset);
    pixels = IndexedImage(entry.widthUnits * 8, entry.heightUnits * 8,
                          std::vector<std::uint8_t>(begin, begin + std::ptrdiff_t(entry.Size())));
    return true;
}

// Replaces a frame's pixels, which may change its size and so the length of the file.
bool SaveW7PicFrame(MediaBytes& file, int frame, const IndexedImage& pixels, std::wstring* error) {
    std::vector<W7FrameEntry> entries;
    if (!CheckFrameSize(pixels, error) || !ReadTable(file, entries, true, error) ||
        !CheckFrame(frame, int(entries.size()), error))
        return false;
    const W7FrameEntry& entry = entries[std::size_t(frame)];
    // Signed, because the new frame may be smaller: 8x8 pixels in place of 16x8 give 64 - 128 =
    // -64.
    const std::ptrdiff_t delta = std::ptrdiff_t(pixels.Pixels().size()) - std::ptrdiff_t(entry.Size());

    // Everything before the frame, table included, then the new pixels, then everything behind the
    // old ones, including bytes after the last frame.
    MediaBytes result(file.begin(), file.begin() + std::ptrdiff_t(entry.offset));
    result.insert(result.end(), pixels.Pixels().begin(), pixels.Pixels().end());
    result.insert(result.end(), file.begin() + std::ptrdiff_t(entry.offset + entry.Size()), file.end());
    result[EntryAt(frame)] = std::uint8_t(pixels.Width() / 8);
    result[EntryAt(frame) + 1] = std::uint8_t(pixels.Height() / 8);
    // Frames up to and including this one keep their start; those behind it move by the size
    // difference.
    for (std::size_t i = std::size_t(frame) + 1; i < entries.size(); ++i)
        WriteOffset(result, int(i), std::size_t(std::ptrdiff_t(entries[i].offset) + delta));
    file = std::move(result);
    return true;
}

// Works in two steps: adds an empty table entry behind the source frame, then lets SaveW7PicFrame
// fill it with the copied pixels. With two 8x8 frames at 14 and 78, inserting after frame 0 first
// gives offsets 20, 84, 84, and after saving 20, 84, 148.
bool InsertW7PicFrame(MediaBytes& file, int frame, std::wstring* error) {
    std::vector<W7FrameEntry> entries;
    if (!ReadTable(file, entries, true, error) || !CheckFrame(frame, int(entries.size()), error))
        return false;
    IndexedImage copy;
    if (!LoadW7PicFrame(file, frame, copy, error))
        return false;
    const int count = int(entries.size());
    const W7FrameEntry& source = entries[std::size_t(frame)];

    MediaBytes result = file;
    // Zero width and height make the new frame occupy no bytes. Starting where the source ends, it
    // keeps the frames back to back, which SaveW7PicFrame checks.
    std::uint8_t entry[kEntrySize] = {0, 0};
    vl::StoreU32(entry + 2, std::uint32_t(source.offset + source.Size()));
    result.insert(result.begin() + std::ptrdiff_t(EntryAt(frame + 1)), entry, entry + kEntrySize);
    // Must come before the loop: ReadEntry limits the table by the stored count, and with the old
    // one the last entry would read as zero.
    vl::StoreU16(result.data(), std::uint16_t(count + 1));
    // The longer table pushes all pixels back by one entry, so every offset grows by 6, the new
    // one's too.
    for (int i = 0; i <= count; ++i)
        WriteOffset(result, i, ReadEntry(result, i).offset + kEntrySize);
    if (!SaveW7PicFrame(result, frame + 1, copy, error))
        return false;
    file = std::move(result);
    return true;
}

bool DeleteW7PicFrame(MediaBytes& file, int frame, std::wstring* error) {
    std::vector<W7FrameEntry> entries;
    if (!ReadTable(file, entries, true, error) || !CheckFrame(frame, int(entries.size()), error))
        return false;
    const W7FrameEntry removed = entries[std::size_t(frame)];
    MediaBytes result = file;
    // Pixels go before the table entry. They lie behind the table, so erasing the entry first
    // would leave removed.offset 6 bytes too far.
    result.erase(result.begin() + std::ptrdiff_t(removed.offset),
                 result.begin() + std::ptrdiff_t(removed.offset + removed.Size()));
    result.erase(result.begin() + std::ptrdiff_t(EntryAt(frame)),
                 result.begin() + std::ptrdiff_t(EntryAt(frame + 1)));
    const int remaining = int(entries.size()) - 1;
    vl::StoreU16(result.data(), std::uint16_t(remaining));
    for (int i = 0; i < remaining; ++i) {
        // All pixels move up by the 6 bytes of the lost entry. Entries from this index on were
        // behind the removed frame and also move by its size: for a 64-byte frame, 70 in all.
        std::size_t shift = kEntrySize + (i >= frame ? removed.Size() : 0);
        WriteOffset(result, i, ReadEntry(result, i).offset - shift);
    }
    file = std::move(result);
    return true;
}

// The pair takes up the same bytes in total, so no other frame moves. The last frame is refused,
// having no successor.
bool SwapW7PicFrames(MediaBytes& file, int frame, std::wstring* error) {
    std::vector<W7FrameEntry> entries;
    if (!ReadTable(file, entries, true, error) || !CheckFrame(frame, int(entries.size()), error) ||
        !CheckFrame(frame + 1, int(entries.size()), error))
        return false;
    const W7FrameEntry a = entries[std::size_t(frame)], b = entries[std::size_t(frame) + 1];
    MediaBytes result = file;
    auto out = result.begin() + std::ptrdiff_t(a.offset);
    // Reads from the untouched file while writing to the copy, so blocks of different sizes cannot
    // overwrite each other before they are read.
    out = std::copy_n(file.begin() + std::ptrdiff_t(b.offset), b.Size(), out);
    std::copy_n(file.begin() + std::ptrdiff_t(a.offset), a.Size(), out);
    // Whole entries change places to carry the sizes along; the offsets copied with them are out
    // of date until the two writes below.
    std::copy_n(file.begin() + std::ptrdiff_t(EntryAt(frame + 1)), kEntrySize,
                result.begin() + std::ptrdiff_t(EntryAt(frame)));
    std::copy_n(file.begin() + std::ptrdiff_t(EntryAt(frame)), kEntrySize,
                result.begin() + std::ptrdiff_t(EntryAt(frame + 1)));
    // The second frame now starts where the first one did, and the first follows it. With 64 bytes
    // at 14 and 128 at 78, the new offsets are 14 and 142.
    WriteOffset(result, frame, a.offset);
    WriteOffset(result, frame + 1, a.offset + b.Size());
    file = std::move(result);
    return true;
}

// The result is the count of the whole table, not the number of images appended, even when a
// narrower range was asked for.
int RenderW7PicFrames(const MediaBytes& file, std::vector<RgbImage>& frames, int zoom, int first, int last,
                      Colour background, const IndexedDrawing& how) {
    vl::ByteCursor table;
    int count = 0;
    if (!OpenTable(file, table, count, nullptr))
        return 0;
    const PicFrameRange range = ResolvePicFrameRange(count, first, last);
    // Rendering stops at the first frame whose pixels lie past the end of the file, so only the frames
    // before it size the canvas (a damaged entry cannot ask for a huge one).
    std::vector<IndexedImage> loaded;
    int width = 0, height = 0;
    bool complete = true;
    for (int i = range.begin; i < range.end; ++i) {
        IndexedImage pixels;
        if (!LoadW7PicFrame(file, i, pixels)) {
            complete = false;
            break;
        }
        width = std::max(width, pixels.Width());
        height = std::max(height, pixels.Height());
        loaded.push_back(std::move(pixels));
    }
    for (const IndexedImage& pixels : loaded) {
        // Filling with the see-through index makes the margin around a smaller frame count as
        // see-through like the frame's own gaps. A 16-pixel frame on a 32-pixel canvas gets 8
        // columns on either side.
        IndexedImage block(width, height, std::uint8_t(how.transparentIndex));
        BlitIndexedPixels(block, pixels, (width - pixels.Width()) / 2, (height - pixels.Height()) / 2, false,
                          std::uint8_t(how.transparentIndex));
        IndexedDrawing skipping{how.palette, how.transparentIndex, false};
        if (zoom <= 1) {
            RgbImage image(width / 2, height / 2, background);
            DrawIndexedPixelsHalf(image, 0, 0, block, skipping);
            frames.push_back(std::move(image));
        } else {
            frames.push_back(IndexedToRgb(block, zoom - 1, skipping, background));
        }
    }
    return complete ? count : 0;
}
