#pragma once
// The W6 picture layout of "MON%.2i.PIC" (read only). A picture is built of 8x8 EGA cells (four planes of
// eight row bytes, leftmost pixel in bit 7). The file starts with one header per frame (its size in cells,
// a cell mask saying which cells are present, the frame's first cell in the shared cell stream), packed so
// that a header may borrow the mask bytes of the one before; after a separator follows one run-length
// coded stream of row bytes carrying the cells of all frames in order. Bytes at 0x0FFF, 0x1FFF, 0x2FFF,
// 0x3FFF and 0x4FFF are fillers of the original disk layout and are stepped over.
//
// Every byte is read through bounds checks: a header, mask or stream that runs past the end of the file,
// or a header needing more than 32 mask runs, is refused with a message instead of being read.

#include "media/MediaFiles.h"
#include "w7/media/BitmapHelpers.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct W6MaskRun {
    std::uint8_t repeat = 0;
    std::uint8_t pattern = 0;
    std::int64_t literal = -1; // position of the literal bytes, -1 for none
    std::uint8_t literalLength = 0;
};

struct W6FrameHeader {
    static constexpr int kMaxMaskRuns = 32;
    std::uint16_t startCell = 0;
    std::uint8_t width = 0;  // in cells
    std::uint8_t height = 0; // in cells
    std::int64_t plainMask = 0;
    bool builtInMask = false; // a one-cell frame's mask is the single byte 1, not in the file
    std::uint8_t plainMaskLength = 0;
    std::array<W6MaskRun, kMaxMaskRuns> runs{};
    std::uint8_t runCount = 0;
};

// Shared by the successive header parses of one file.
struct W6ParseState {
    std::int8_t lastByte = 0;
    int mode = 0;
    int pending = 0;
};

enum class W6HeaderResult { Parsed, End, Damaged };

W6HeaderResult ParseW6FrameHeader(const MediaBytes& file, std::int64_t& position, W6ParseState& state,
                                  W6FrameHeader* header, std::wstring* error = nullptr);
// Pixel origins of the present cells in cell-mask order.
std::vector<std::pair<int, int>> BuildW6CellList(const MediaBytes& file, const W6FrameHeader& header);

int CountW6PicFrames(const MediaBytes& file);
// Pixels 0 to 14, and 255 where a pixel is see-through or no cell covers it.
bool DecodeW6PicFrame(const MediaBytes& file, int frame, IndexedImage& pixels, std::wstring* error = nullptr);
// Appends the frames of [first, last) centred in the largest frame, every pixel drawn; returns the count.
int RenderW6PicFrames(const MediaBytes& file, std::vector<RgbImage>& frames, int zoom, int first, int last,
                      Colour background, const Palette& palette);
