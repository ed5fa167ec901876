/*
 * Reads picture files from the game folder, has them decoded to RGB and converts the result to
 * wxWidgets bitmaps. Nearly every method follows the same path: picture number to file name, file
 * to bytes, bytes to an RgbImage, then RgbImageToBitmap. A failed read ends that path early with
 * an empty result. The file bytes are not kept, so each call reads the disk again; only the
 * palette is held, taken once at construction.
 */
#include "w7/media/windows/W7PictureSource.h"

#include "app/FilePaths.h"
#include "app/GameData.h"
#include "media/MediaFiles.h"
#include "platform/GamePath.h"
#include "w7/media/BitmapHelpers.h"
#include "w7/media/EgaFormats.h"
#include "w7/media/PicFile.h"
#include "w7/media/PictureAccess.h"
#include "w7/media/StoreMedia.h"
#include "w7/media/windows/GameMedia.h"

#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstring>

namespace {

bool ReadGameFolderFile(const std::wstring& name, MediaBytes& bytes) {
    // An empty path counts as a missing file, so callers have one failure to handle.
    const std::wstring path = MakeGamePath(name);
    return !path.empty() && ReadMediaFile(vl::WidePath(path), bytes);
}

// The random draw of a monster picture: numbers the game has no monster for are drawn again, and after
// 50 attempts in one run a fixed picture stands in, so a game with few pictures never loops for long.
int DrawMonsterPicture(bool w6, vl::MsvcRand& rand) {
    // The count lasts across calls and is shared by both games; draws that succeed use it up too.
    static int attempts = 0;
    const std::vector<int> rejectedW6 = {24, 38, 40, 55, 56, 57};
    const std::vector<int> rejectedW7 = {36, 45, 50, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61,
                                         62, 63, 64, 67, 68, 70, 71, 75, 76, 81, 82, 83};
    const std::vector<int>& rejected = w6 ? rejectedW6 : rejectedW7;
    while (attempts++ < 50) {
        // W6 draws from 9 to 58, W7 from 17 to 84. For W6 a random value of 115 gives 115 % 50 + 9
        // = 24, which is on the list and is drawn again.
        const int picture = w6 ? rand.Next() % 50 + 9 : rand.Next() % 68 + 17;
        if (std::find(rejected.begin(), rejected.end(), picture) == rejected.end())
            return picture;
    }
    // Neither number is on its game's rejected list; keep it so if the lists change.
    return w6 ? 30 : 84;
}

} // namespace

wxBitmap RgbImageToBitmap(const RgbImage& image) {
    if (image.Empty())
        return wxBitmap();
    // The false skips clearing the new image, since the copy below overwrites every byte. Both
    // sides hold packed RGB rows, top row first.
    wxImage converted(image.Width(), image.Height(), false);
    std::memcpy(converted.GetData(), image.Rgb().data(), image.Rgb().size());
    return wxBitmap(converted);
}

RgbImage BitmapToRgbImage(const wxBitmap& bitmap, Colour transparent) {
    if (!bitmap.IsOk())
        return RgbImage();
    const wxImage image = bitmap.ConvertToImage();
    RgbImage out(image.GetWidth(), image.GetHeight());
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            // wxImage counts a pixel as transparent when it has the mask colour or an alpha below
            // 128; a fainter blend above that keeps its full colour.
            out.Set(x, y,
                    image.IsTransparent(x, y)
                        ? transparent
                        : MakeColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)));
        }
    return out;
}

Colour ButtonFaceColour() {
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    return MakeColour(face.Red(), face.Green(), face.Blue());
}

// The game data is held by reference and must outlive this object. The game kind is asked anew
// where it is needed, but the palette stays as it was here.
CW7PictureSource::CW7PictureSource(CGameData& data) : m_data(data), m_pal(GetStorePalette(data)) {}

MediaGame CW7PictureSource::Game() const {
    return GetGameMediaKind(m_data);
}

bool CW7PictureSource::ReadPicture(int picture, MediaBytes& file) const {
    return ReadGameFolderFile(GetPictureFileName(picture), file);
}

wxBitmap CW7PictureSource::PictureFile(const std::wstring& name, int frame, int zoom,
                                       Colour background) const {
    MediaBytes file;
    if (!ReadGameFolderFile(name, file))
        return wxBitmap();
    return RgbImageToBitmap(
        GetPictureFileFrameBitmap(file, GetGameMediaKind(m_data), frame, zoom, background, m_pal));
}

wxBitmap CW7PictureSource::Picture(int picture, int frame, int zoom, Colour background) const {
    return PictureFile(GetPictureFileName(picture), frame, zoom, background);
}

wxBitmap CW7PictureSource::Composite(int picture, const std::vector<int>& frames, Colour background) const {
    MediaBytes file;
    if (!ReadGameFolderFile(GetPictureFileName(picture), file))
        return wxBitmap();
    return RgbImageToBitmap(
        ComposePictureFrames(file, GetGameMediaKind(m_data), frames, 1, background, m_pal));
}

wxBitmap CW7PictureSource::LootChest(int lidFrame, Colour background) const {
    MediaBytes chest, lid;
    if (!ReadGameFolderFile(GetPictureFileName(4), chest))
        return wxBitmap();
    RgbImage picture = ComposePictureFrames(chest, GetGameMediaKind(m_data), {0, 3, 4}, 1, background, m_pal);
    // The chest is required, the lid is not: without the lid's file the chest is shown alone. Both
    // composites use the same background, which the overlay is given as well.
    if (ReadGameFolderFile(GetPictureFileName(13), lid))
        OverlayBitmap(
            picture, ComposePictureFrames(lid, GetGameMediaKind(m_data), {0, lidFrame}, 1, background, m_pal),
            background);
    return RgbImageToBitmap(picture);
}

wxBitmap CW7PictureSource::W6TitleScreen() const {
    MediaBytes file;
    IndexedImage pixels;
    // Decoding is tried only after a successful read.
    if (!ReadGameFolderFile(L"titlepag.ega", file) || !LoadEgaScreenImage(file, pixels))
        return wxBitmap();
    IndexedDrawing how{m_pal, kW6TransparentIndex, true};
    return RgbImageToBitmap(IndexedToRgb(pixels, 1, how, Colour{}));
}

wxBitmap CW7PictureSource::ScreenFilePart(const std::wstring& name, int x, int y, int width,
                                          int height) const {
    MediaBytes file;
    IndexedImage pixels;
    if (!ReadGameFolderFile(name, file) || !LoadEgaScreenImage(file, pixels))
        return wxBitmap();
    IndexedDrawing how{m_pal, kW6TransparentIndex, true};
    // The whole screen is converted first and the part cut from it: a 32 x 16 part at (16, 8)
    // takes columns 16 to 47 and rows 8 to 23.
    const RgbImage screen = IndexedToRgb(pixels, 1, how, Colour{});
    RgbImage part(width, height);
    part.BlitRect(screen, x, y, width, height, 0, 0);
    return RgbImageToBitmap(part);
}

wxBitmap CW7PictureSource::RandomMonster(vl::MsvcRand& rand, Colour background) const {
    const MediaGame game = GetGameMediaKind(m_data);
    // The picture is drawn before the frame from the same generator, so swapping the two would
    // change what a given seed shows. A drawn picture whose file is missing is not replaced by
    // another draw.
    const int picture = DrawMonsterPicture(IsW6(game), rand);
    MediaBytes file;
    if (!ReadGameFolderFile(GetPictureFileName(picture), file))
        return wxBitmap();
    // The frame count is passed as a function, so the file is examined only if the choice needs
    // it.
    const int frame = GetRandomPictureFrame(
        game, picture, [&] { return CountPicFrames(file, game); }, rand);
    return RgbImageToBitmap(GetPictureFileFrameBitmap(file, game, frame, 1, background, m_pal));
}

int CW7PictureSource::RandomFrame(int picture, vl::MsvcRand& rand) const {
    const MediaGame game = GetGameMediaKind(m_data);
    MediaBytes file;
    // The generator is not advanced when the file is missing.
    if (!ReadGameFolderFile(GetPictureFileName(picture), file))
        return 0;
    return GetRandomPictureFrame(
        game, picture, [&] { return CountPicFrames(file, game); }, rand);
}

std::vector<wxBitmap> CW7PictureSource::MonsterFrames(int picture, Colour background) const {
    std::vector<wxBitmap> frames;
    const MediaGame game = GetGameMediaKind(m_data);
    MediaBytes file;
    if (!ReadGameFolderFile(GetPictureFileName(picture), file))
        return frames;
    const int count = GetMonsterPictureFrameCount(picture, game, CountPicFrames(file, game));
    for (int frame = 0; frame < count; ++frame) {
        wxBitmap bitmap =
            RgbImageToBitmap(GetPictureFileFrameBitmap(file, game, frame, 1, background, m_pal));
        // A frame that gives no bitmap is left out and later ones move up: if frame 2 fails, frame
        // 3 sits at index 2.
        if (bitmap.IsOk())
            frames.push_back(bitmap);
    }
    return frames;
}
