#pragma once
// Game pictures by number: "MON%.2i.PIC" in the game folder. Renders frames through the three .PIC
// layouts, lays several frames over each other, chooses a representative (random) frame for a picture
// number, and draws the 15 small symbols of the owner-drawn lists.

#include "w7/media/MediaGame.h"
#include "w7/media/PicFile.h"

#include "platform/MsvcRand.h"

#include <functional>
#include <string>
#include <vector>

std::wstring GetPictureFileName(int picture);

// One frame at the zoom of the file's layout; an empty picture when the file has no such frame.
RgbImage GetPictureFileFrameBitmap(const MediaBytes& file, MediaGame game, int frame, int zoom,
                                   Colour background, const Palette& palette);
// Renders frames from the first to the last listed number (ascending) and lays each later listed frame over
// the first, the background colour as key; empty when nothing was rendered or a number lies outside.
RgbImage ComposePictureFrames(const MediaBytes& file, MediaGame game, const std::vector<int>& frames,
                              int zoom, Colour background, const Palette& palette);
// How many frames of a monster picture are shown: pictures 42, 43 and 48 leave out their last frame, and
// picture 43 of the Windows release its last two.
int GetMonsterPictureFrameCount(int picture, MediaGame game, int frameCount);

// A frame to show for the picture; rand supplies the C library's rand values, one per call.
int GetRandomW6PictureFrame(int picture, vl::MsvcRand& rand);
// countFrames gives the frame count of the picture's file, asked only for the pictures that need it.
int GetRandomW7PictureFrame(int picture, const std::function<int()>& countFrames, vl::MsvcRand& rand);

// The frame shown for a picture number of the game (the main window's background, incident previews).
int GetRandomPictureFrame(MediaGame game, int picture, const std::function<int()>& countFrames,
                          vl::MsvcRand& rand);

// The built-in W7 symbol (9x9, 255 transparent) drawn as symbols 13 and 14.
IndexedImage W7BuiltInSymbol();

// Glyphs of the game-program patch data the symbols use when patch 25 is not applied (W6: EGA glyphs 0, 1
// and 5; W7: icon 0); empty images leave their cells in the window colour.
struct SymbolPatchGlyphs {
    bool patch25Applied = false;
    IndexedImage w6Glyph0;
    IndexedImage w6Glyph1;
    IndexedImage w6Glyph5;
    IndexedImage w7Icon0;
};
// 15 symbols of size x size side by side on the window colour, from "wfont1.ega" (every pixel drawn at
// zoom size / 8) or "vcfont2.vga" (centred, transparent skipped). Empty when the W7 font cannot be read.
RgbImage BuildW6Symbols(const MediaBytes& wfont1, int size, const SymbolPatchGlyphs& patch,
                        const Palette& palette, Colour window);
RgbImage BuildW7Symbols(const MediaBytes& vcfont2, int size, int zoom, const SymbolPatchGlyphs& patch,
                        const Palette& palette, Colour window);
