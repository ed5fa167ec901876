#pragma once
// The W7 frame-table picture layout of "MON%.2i.PIC" (little-endian):
//   0        u16  frame count N
//   2 + 6i   u8   width of frame i in units of 8 pixels
//   3 + 6i   u8   height of frame i in units of 8 pixels
//   4 + 6i   u32  offset of frame i's pixels from the file start
// followed by the frames' 8-bit pixels, row-major, one frame after the other in table order.
//
// Every operation works on the whole file image: a read checks the table and the frame against the file
// size, and the edits (which rely on the frames following each other in table order) refuse a file whose
// frames do not, leaving the image unchanged on any failure.

#include "media/MediaFiles.h"
#include "w7/media/BitmapHelpers.h"

#include <string>
#include <vector>

int CountW7PicFrames(const MediaBytes& file);
bool LoadW7PicFrame(const MediaBytes& file, int frame, IndexedImage& pixels, std::wstring* error = nullptr);
// Width and height must be multiples of 8 below 2048.
bool SaveW7PicFrame(MediaBytes& file, int frame, const IndexedImage& pixels, std::wstring* error = nullptr);
// The new frame + 1 is a copy of frame.
bool InsertW7PicFrame(MediaBytes& file, int frame, std::wstring* error = nullptr);
bool DeleteW7PicFrame(MediaBytes& file, int frame, std::wstring* error = nullptr);
// Exchanges frame and frame + 1.
bool SwapW7PicFrames(MediaBytes& file, int frame, std::wstring* error = nullptr);
// Appends the frames of [first, last) drawn centred in the largest frame size: zoom 1 at half size, zoom z
// above 1 at z - 1 times. Returns the frame count, or 0 when the table or a frame lies past the end of the
// file (the pictures made so far stay).
int RenderW7PicFrames(const MediaBytes& file, std::vector<RgbImage>& frames, int zoom, int first, int last,
                      Colour background, const IndexedDrawing& how);
