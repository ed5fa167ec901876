#pragma once
// One set of operations over the three layouts of "MON%.2i.PIC": the tiled layout (kind 0), the W7 frame
// table (kind 1) and the read-only W6 layout (kind 2); kind 3 is a file that cannot be read. Edits read
// the whole file, change it in memory and write it back in place (atomically, the first change keeping a
// backup); W6 files are never written.

#include "media/MediaFiles.h"
#include "w7/media/BitmapHelpers.h"
#include "w7/media/MediaGame.h"

#include <filesystem>
#include <string>
#include <vector>

enum PicFileKind { kPicTiled = 0, kPicW7 = 1, kPicW6 = 2, kPicUnreadable = 3 };

// Tiled when the first u32 plus 4 is the file length, whatever the game; otherwise the game's own layout.
PicFileKind GetPictureFileKind(const MediaBytes& file, MediaGame game);
PicFileKind GetPictureFileKind(const std::filesystem::path& path, MediaGame game);

bool LoadPicFile(const std::filesystem::path& path, MediaGame game, int frame, IndexedImage& pixels,
                 std::wstring* error = nullptr);
bool SavePicFile(const std::filesystem::path& path, MediaGame game, int frame, const IndexedImage& pixels,
                 std::wstring* error = nullptr);
// frame + 1 on success, -1 on failure.
int InsertPicFrame(const std::filesystem::path& path, MediaGame game, int frame,
                   std::wstring* error = nullptr);
bool DeletePicFrame(const std::filesystem::path& path, MediaGame game, int frame,
                    std::wstring* error = nullptr);
bool SwapPicFrames(const std::filesystem::path& path, MediaGame game, int frame,
                   std::wstring* error = nullptr);
// The frame count (0 when unreadable); kind receives the layout.
int CountPicFrames(const std::filesystem::path& path, MediaGame game, PicFileKind* kind = nullptr);
int CountPicFrames(const MediaBytes& file, MediaGame game);

// The same over a file image in memory, for the dispatch above and for the fuzz tests.
bool LoadPicFrame(const MediaBytes& file, MediaGame game, int frame, IndexedImage& pixels,
                  std::wstring* error = nullptr);
bool EditPicFile(MediaBytes& file, MediaGame game, const std::function<bool(MediaBytes&, PicFileKind)>& edit,
                 std::wstring* error = nullptr);
bool SavePicFrame(MediaBytes& file, MediaGame game, int frame, const IndexedImage& pixels,
                  std::wstring* error = nullptr);
bool InsertPicFrame(MediaBytes& file, MediaGame game, int frame, std::wstring* error = nullptr);
bool DeletePicFrame(MediaBytes& file, MediaGame game, int frame, std::wstring* error = nullptr);
bool SwapPicFrames(MediaBytes& file, MediaGame game, int frame, std::wstring* error = nullptr);

// Renders frames [first, last) of a file image (see the layouts for what zoom means); returns the count.
int RenderPicFileFrames(const MediaBytes& file, MediaGame game, std::vector<RgbImage>& frames, int zoom,
                        int first, int last, Colour background, const Palette& palette);
int RenderPicFileFrames(const std::filesystem::path& path, MediaGame game, std::vector<RgbImage>& frames,
                        int zoom, int first, int last, Colour background, const Palette& palette);
