#pragma once
// The tiled (length-prefixed) picture layout of "MON%.2i.PIC" (little-endian):
//   0   u32  data length L; the file is exactly L + 4 bytes
//   4        data block of L bytes:
//     0        u16  frame count N
//     2 + 4i   u16  frame i address, low part (0 to 15 as we write it)
//     4 + 4i   u16  frame i address, paragraph: address = paragraph * 16 + low part
//     address       frame record, up to the next frame's address (or L for the last frame)
// Frame record:
//   0   u16  offset of the tile pixels from the record start (4 + number of tile-bit bytes)
//   2   u8   width in 8x8 tiles
//   3   u8   height in tiles
//   4        tile bits, one per tile, row-major, bit 0 first; a clear bit is a wholly transparent tile
//   then 64 bytes per stored tile, in tile order, 8 rows of 8 palette indexes
//
// Operations work on the whole file image; reads check every address and record against the block, and
// edits refuse a file whose records do not follow each other in table order, leaving it unchanged.

#include "media/MediaFiles.h"
#include "w7/media/BitmapHelpers.h"

#include <string>
#include <vector>

// Whether the first four bytes give the file's own length less four.
bool IsTiledPicFile(const MediaBytes& file);
int CountTiledFrames(const MediaBytes& file);

// Decodes a record centred into target (filled with the transparent index first).
bool DecodeTiledPicture(const std::uint8_t* record, std::size_t recordSize, IndexedImage& target,
                        std::uint8_t transparentIndex, std::wstring* error = nullptr);
// A record for the pixels (multiples of 8 wide and high); tiles all of the transparent index are dropped.
bool EncodeTiledPicture(const IndexedImage& pixels, std::uint8_t transparentIndex, MediaBytes& record,
                        std::wstring* error = nullptr);

bool LoadTiledFrame(const MediaBytes& file, int frame, IndexedImage& pixels, std::uint8_t transparentIndex,
                    std::wstring* error = nullptr);
bool SaveTiledFrame(MediaBytes& file, int frame, const IndexedImage& pixels, std::uint8_t transparentIndex,
                    std::wstring* error = nullptr);
bool InsertTiledFrame(MediaBytes& file, int frame, std::uint8_t transparentIndex,
                      std::wstring* error = nullptr);
bool DeleteTiledFrame(MediaBytes& file, int frame, std::wstring* error = nullptr);
bool SwapTiledFrames(MediaBytes& file, int frame, std::wstring* error = nullptr);
// Appends the frames of [first, last) centred in the largest frame size at the zoom; returns the count.
int RenderTiledFrames(const MediaBytes& file, std::vector<RgbImage>& frames, int zoom, int first, int last,
                      Colour background, const IndexedDrawing& how);
