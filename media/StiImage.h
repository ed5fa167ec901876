#pragma once
// W8 ".sti" images (icons, portraits, fonts), read whole from memory (little-endian):
//   16  u8   kind: 4 = one 16-bit colour image; anything else = paletted image with frames
//   20  u16  height, 22 u16 width (16-bit image)
//   24  u32  palette entry count P, 28 u16 frame count F (paletted image)
//   64       16-bit image: width * height pixels, red in the top 5 bits, green in the next 5 (the lowest
//            green bit unused), blue in the low 5
//   64       paletted image: P entries of red, green, blue; then F frame headers of 16 bytes (u32 data
//            offset from the frame data start, u32 data length, s16 x and y offset, u16 height, u16 width);
//            then the frame data
// Frame data is run-length coded until its rows or its length are used up: a byte b below 128 is followed
// by b palette indexes to draw; a byte with the top bit set skips (b AND 127) pixels and is followed by a
// count of indexes to draw (so 255 is a skip of 127 pixels, not an end mark). The column wraps at the frame
// width. Skipped pixels are not drawn.
//
// The parse checks the palette, the frame headers and every frame's data against the file; a frame whose
// runs overrun its rows simply ends there.

#include "media/MediaFiles.h"
#include "media/RgbImage.h"

#include <functional>
#include <string>
#include <vector>

struct StiFrame {
    std::size_t dataOffset = 0; // from the file start
    std::size_t dataLength = 0;
    int x = 0;
    int y = 0;
    int height = 0;
    int width = 0;
};

class StiImage {
public:
    bool Parse(const MediaBytes& bytes, std::wstring* error = nullptr);

    bool IsTrueColour() const { return m_trueColour; }
    int FrameCount() const { return m_trueColour ? 1 : int(m_frames.size()); }
    // The 16-bit image or the frame's own size.
    int Width(int frame) const;
    int Height(int frame) const;

    // Draws a frame at (x, y) (plus its offsets when asked). A paletted frame is centred in the box when
    // both box sizes are given (not -1); its pixels left of x or above y are then not drawn.
    void Draw(RgbImage& target, int x, int y, int frame, bool withOffsets, int boxWidth, int boxHeight) const;
    // A canvas of width by height (-1: the frame's size) on the background with the frame drawn centred.
    RgbImage FrameToBitmap(int frame, bool withOffsets, Colour background, int width = -1,
                           int height = -1) const;

private:
    void DrawFramePixels(RgbImage& target, int left, int top, const StiFrame& frame, int clipX,
                         int clipY) const;

    MediaBytes m_bytes;
    bool m_trueColour = false;
    int m_width = 0;
    int m_height = 0;
    Palette m_pal;
    std::vector<StiFrame> m_frames;
};

// Reads a W8 game file by name (the data store's archive reader, loose files first).
using W8FileReader = std::function<bool(const std::wstring& name, MediaBytes& bytes)>;

// The frame of a W8 font for a character of the game's code page.
int GetW8FontGlyphIndex(std::uint8_t character);
// The text in lines of at most lineWidth pixels (each line takes at least one character), centred, on the
// colour; a character outside the font uses frame 90, and a blank when the font has no frame 90 either.
// Empty when the font cannot be read.
RgbImage RenderW8FontText(const MediaBytes& font, const std::string& text, int lineWidth, Colour colour);

// One icon of a game picture: a frame of a named ".sti" file.
struct W8IconRef {
    std::wstring file;
    int frame = 0;
};
// Icons side by side in cells of one size on the colour, each frame drawn centred in its cell. drawn
// tells which cells hold their picture; a file that cannot be read or parsed, or lacks the frame, leaves
// its cell plain so the caller can mark it.
struct W8IconCells {
    RgbImage strip;
    int cellWidth = 0;
    int cellHeight = 0;
    std::vector<bool> drawn;
    int DrawnCount() const;
};
// Largest cell side an icon may ask for with its natural size; larger frames are cut to it.
inline constexpr int kW8MaxIconSide = 64;
// A cell size of -1 takes the size of the first icon that can be drawn (kW8DefaultIconSide when none
// can); each file is read once however many of its frames are asked for.
inline constexpr int kW8DefaultIconSide = 16;
W8IconCells ReadW8IconCells(const std::vector<W8IconRef>& icons, int cellWidth, int cellHeight, Colour colour,
                            const W8FileReader& read);

// Cells side by side, each filled with the colour and the named file's frame drawn centred in it; a cell
// size of -1 takes frame 0 of the first file. Empty when the first file cannot be read.
RgbImage BuildW8IconStrip(const std::vector<std::wstring>& names, const std::vector<int>& frames,
                          int cellWidth, int cellHeight, Colour colour, const W8FileReader& read);

inline constexpr int kW8IconCellSize = 18;
// Frames of "char generation\cg_icons_race.sti" and "char generation\cg_icons_profession.sti" by number.
const std::vector<int>& W8RaceIconFrames();
const std::vector<int>& W8ProfessionIconFrames();
RgbImage BuildW8RaceIcons(int raceCount, Colour mask, const W8FileReader& read);
RgbImage BuildW8ProfessionIcons(int classCount, Colour mask, const W8FileReader& read);
