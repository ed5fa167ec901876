/*
 * Routes each picture operation to one of three file layouts, chosen afresh from the bytes and the
 * game on each call, so no state is kept here. The in-memory functions do the work: loading,
 * counting and rendering switch on the kind, while saving, inserting, deleting and swapping go
 * through EditPicFile, which turns away files that cannot be edited before the layout code runs.
 * The path overloads read the file and hand its bytes to these functions. Edits by path run inside
 * EditMediaFileInPlace through EditPicPath, which also decides whether an error gets the file
 * name.
 */
#include "w7/media/PicFile.h"

#include "resources/StringIds.h"
#include "w7/media/TiledPicFormat.h"
#include "w7/media/W6PicFormat.h"
#include "w7/media/W7PicFormat.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"

namespace {

// "Modification of Durereda 6 picture files not supported!"

bool RefuseW6(std::wstring* error) {
    return MediaFail(error, LoadResString(kIdsW6PicturesReadOnly));
}

// The fewest bytes any picture layout starts with.
constexpr std::size_t kSmallestPicture = 4;

bool RefuseTooShort(const MediaBytes& file, std::wstring* error) {
    return MediaFail(error,
                     vl::FormatW(L"the picture file of %i bytes is shorter than the %i bytes of the smallest "
                                 L"picture",
                                 int(file.size()), int(kSmallestPicture)));
}

} // namespace

PicFileKind GetPictureFileKind(const MediaBytes& file, MediaGame game) {
    // The size is checked before the content: 3 bytes end here as kPicUnreadable, 4 bytes go on to
    // the layout tests.
    if (file.size() < kSmallestPicture)
        return kPicUnreadable;
    // Tested before the game, so a tiled file of a W6 game counts as kPicTiled and stays editable;
    // only the remaining files are told apart by game.
    if (IsTiledPicFile(file))
        return kPicTiled;
    return IsW6(game) ? kPicW6 : kPicW7;
}

PicFileKind GetPictureFileKind(const std::filesystem::path& path, MediaGame game) {
    MediaBytes file;
    // A failed read and a file that is too short give the same kind, and the reason for the
    // failure is not passed on.
    if (!ReadMediaFile(path, file))
        return kPicUnreadable;
    return GetPictureFileKind(file, game);
}

bool LoadPicFrame(const MediaBytes& file, MediaGame game, int frame, IndexedImage& pixels,
                  std::wstring* error) {
    // Only the tiled loader is told the transparent index; the other two layouts load without it.
    const std::uint8_t transparent = std::uint8_t(TransparentIndexOf(game));
    switch (GetPictureFileKind(file, game)) {
    case kPicTiled:
        return LoadTiledFrame(file, frame, pixels, transparent, error);
    case kPicW7:
        return LoadW7PicFrame(file, frame, pixels, error);
    case kPicW6:
        return DecodeW6PicFrame(file, frame, pixels, error);
    // For bytes already in memory this kind can only mean fewer than kSmallestPicture bytes, which
    // is why the message below speaks of the length.
    case kPicUnreadable:
        break;
    }
    return RefuseTooShort(file, error);
}

// The gate for all edits in memory. The callback runs only for kPicTiled and kPicW7, so callers
// need to tell just those two apart; on a refusal it is not called and the bytes stay as they
// were.
bool EditPicFile(MediaBytes& file, MediaGame game, const std::function<bool(MediaBytes&, PicFileKind)>& edit,
                 std::wstring* error) {
    const PicFileKind kind = GetPictureFileKind(file, game);
    if (kind == kPicW6)
        return RefuseW6(error);
    if (kind == kPicUnreadable)
        return RefuseTooShort(file, error);
    return edit(file, kind);
}

bool SavePicFrame(MediaBytes& file, MediaGame game, int frame, const IndexedImage& pixels,
                  std::wstring* error) {
    const std::uint8_t transparent = std::uint8_t(TransparentIndexOf(game));
    return EditPicFile(
        file, game,
        [&](MediaBytes& bytes, PicFileKind kind) {
            // Not tiled means W7 here, because EditPicFile has already refused the other kinds.
            // The lambda captures error itself, as EditPicFile does not hand it on.
            return kind == kPicTiled ? SaveTiledFrame(bytes, frame, pixels, transparent, error)
                                     : SaveW7PicFrame(bytes, frame, pixels, error);
        },
        error);
}

bool InsertPicFrame(MediaBytes& file, MediaGame game, int frame, std::wstring* error) {
    const std::uint8_t transparent = std::uint8_t(TransparentIndexOf(game));
    return EditPicFile(
        file, game,
        [&](MediaBytes& bytes, PicFileKind kind) {
            // A tiled insert is given the transparent index of the game, a W7 insert is not.
            return kind == kPicTiled ? InsertTiledFrame(bytes, frame, transparent, error)
                                     : InsertW7PicFrame(bytes, frame, error);
        },
        error);
}

bool DeletePicFrame(MediaBytes& file, MediaGame game, int frame, std::wstring* error) {
    return EditPicFile(
        file, game,
        [&](MediaBytes& bytes, PicFileKind kind) {
            return kind == kPicTiled ? DeleteTiledFrame(bytes, frame, error)
                                     : DeleteW7PicFrame(bytes, frame, error);
        },
        error);
}

bool SwapPicFrames(MediaBytes& file, MediaGame game, int frame, std::wstring* error) {
    return EditPicFile(
        file, game,
        [&](MediaBytes& bytes, PicFileKind kind) {
            return kind == kPicTiled ? SwapTiledFrames(bytes, frame, error)
                                     : SwapW7PicFrames(bytes, frame, error);
        },
        error);
}

bool LoadPicFile(const std::filesystem::path& path, MediaGame game, int frame, IndexedImage& pixels,
                 std::wstring* error) {
    MediaBytes file;
    if (!ReadMediaFile(path, file, error))
        return false;
    // NameMediaFile runs only when the frame could not be loaded, and its result then becomes the
    // return value.
    return LoadPicFrame(file, game, frame, pixels, error) || NameMediaFile(path, error);
}

namespace {

// Edits the file at path, naming it in front of a damage message; the W6 refusal is shown as it stands.
bool EditPicPath(const std::filesystem::path& path, MediaGame game,
                 const std::function<bool(MediaBytes&, std::wstring*)>& edit, std::wstring* error) {
    return EditMediaFileInPlace(
        path,
        [&](MediaBytes& bytes, std::wstring* why) {
            if (edit(bytes, why))
                return true;
            // The kind is worked out again from the bytes to learn whether the failure was the W6
            // refusal. In that case the test is false and NameMediaFile is skipped, which leaves
            // the message without a file name.
            return GetPictureFileKind(bytes, game) != kPicW6 && NameMediaFile(path, why);
        },
        error);
}

// Adapts the edits that need nothing but a frame number (insert, delete, swap) to the general form
// above; saving also carries pixels and so passes its own lambda.
bool EditPicPath(const std::filesystem::path& path, MediaGame game,
                 bool (*edit)(MediaBytes&, MediaGame, int, std::wstring*), int frame, std::wstring* error) {
    return EditPicPath(
        path, game, [&](MediaBytes& bytes, std::wstring* why) { return edit(bytes, game, frame, why); },
        error);
}

} // namespace

bool SavePicFile(const std::filesystem::path& path, MediaGame game, int frame, const IndexedImage& pixels,
                 std::wstring* error) {
    return EditPicPath(
        path, game,
        [&](MediaBytes& bytes, std::wstring* why) { return SavePicFrame(bytes, game, frame, pixels, why); },
        error);
}

int InsertPicFrame(const std::filesystem::path& path, MediaGame game, int frame, std::wstring* error) {
    // The name has a path overload and an in-memory overload; the declared pointer type picks the
    // in-memory one.
    bool (*insert)(MediaBytes&, MediaGame, int, std::wstring*) = InsertPicFrame;
    // Inserting at frame 4 returns 5, the number of the new frame. Failure is -1 and not 0, so it
    // cannot be taken for a frame number.
    return EditPicPath(path, game, insert, frame, error) ? frame + 1 : -1;
}

bool DeletePicFrame(const std::filesystem::path& path, MediaGame game, int frame, std::wstring* error) {
    bool (*remove)(MediaBytes&, MediaGame, int, std::wstring*) = DeletePicFrame;
    return EditPicPath(path, game, remove, frame, error);
}

bool SwapPicFrames(const std::filesystem::path& path, MediaGame game, int frame, std::wstring* error) {
    bool (*swap)(MediaBytes&, MediaGame, int, std::wstring*) = SwapPicFrames;
    return EditPicPath(path, game, swap, frame, error);
}

int CountPicFrames(const MediaBytes& file, MediaGame game) {
    switch (GetPictureFileKind(file, game)) {
    case kPicTiled:
        return CountTiledFrames(file);
    case kPicW7:
        return CountW7PicFrames(file);
    case kPicW6:
        return CountW6PicFrames(file);
    case kPicUnreadable:
        break;
    }
    return 0;
}

int CountPicFrames(const std::filesystem::path& path, MediaGame game, PicFileKind* kind) {
    MediaBytes file;
    if (!ReadMediaFile(path, file)) {
        // kind is set on both ways out, so a caller can tell a count of 0 for an unreadable file
        // from a layout that reports no frames.
        if (kind)
            *kind = kPicUnreadable;
        return 0;
    }
    if (kind)
        *kind = GetPictureFileKind(file, game);
    return CountPicFrames(file, game);
}

int RenderPicFileFrames(const MediaBytes& file, MediaGame game, std::vector<RgbImage>& frames, int zoom,
                        int first, int last, Colour background, const Palette& palette) {
    // Tiled and W7 rendering take the palette and the transparent index together in this bundle;
    // W6 rendering gets the palette alone.
    const IndexedDrawing how{palette, TransparentIndexOf(game), false};
    switch (GetPictureFileKind(file, game)) {
    case kPicTiled:
        return RenderTiledFrames(file, frames, zoom, first, last, background, how);
    case kPicW7:
        return RenderW7PicFrames(file, frames, zoom, first, last, background, how);
    case kPicW6:
        return RenderW6PicFrames(file, frames, zoom, first, last, background, palette);
    case kPicUnreadable:
        break;
    }
    return 0;
}

int RenderPicFileFrames(const std::filesystem::path& path, MediaGame game, std::vector<RgbImage>& frames,
                        int zoom, int first, int last, Colour background, const Palette& palette) {
    MediaBytes file;
    // A failed read gives 0 without a message and leaves frames as the caller passed it.
    if (!ReadMediaFile(path, file))
        return 0;
    return RenderPicFileFrames(file, game, frames, zoom, first, last, background, palette);
}
