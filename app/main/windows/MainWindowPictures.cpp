/*
 * Turns the game's picture files into wxBitmaps for the windows. The W6/W7 methods share one path:
 * a file is read from the game folder, decoded with the game's media kind and the palette into an
 * RgbImage, and RgbImageToBitmap makes the bitmap. The W8 source instead reads through the W8
 * store and takes its frame from a parsed StiImage. A failed read ends a method early with a
 * default wxBitmap, except for the chest's lid, which is merely left out.
 */
#include "app/main/windows/MainWindowPictures.h"

#include "app/FilePaths.h"
#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "platform/GamePath.h"
#include "w7/media/BitmapHelpers.h"
#include "w7/media/EgaFormats.h"
#include "w7/media/MediaFiles.h"
#include "w7/media/PicFile.h"
#include "w7/media/PictureAccess.h"
#include "w7/media/StiImage.h"

#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstring>

namespace {

// Every kind other than W6 and W7Gold falls to W7Dos, so a new GameKind needs a case here if its
// files are read differently.
MediaGame MediaGameOf(const CGameData& data) {
    switch (data.GetGameKind()) {
    case GameKind::W6:
        return MediaGame::W6;
    case GameKind::W7Gold:
        return MediaGame::W7Gold;
    default:
        return MediaGame::W7Dos;
    }
}

Palette GamePalette(const CGameData& data) {
    std::vector<Colour> colours;
    // Red sits in the lowest byte: the entry 0x00332211 gives red 0x11, green 0x22 and blue 0x33;
    // the top byte is ignored.
    for (std::uint32_t entry : data.GetPalette())
        colours.push_back(MakeColour(int(entry & 0xFF), int((entry >> 8) & 0xFF), int((entry >> 16) & 0xFF)));
    return Palette(std::move(colours));
}

// False both when MakeGamePath gives no path and when reading fails; callers treat the two alike.
bool ReadGameFolderFile(const std::wstring& name, MediaBytes& bytes) {
    const std::wstring path = MakeGamePath(name);
    return !path.empty() && ReadMediaFile(vl::WidePath(path), bytes);
}

// The random draw of a monster picture: numbers the game has no monster for are drawn again, and after
// 50 attempts in one run a fixed picture stands in, so a game with few pictures never loops for long.
int DrawMonsterPicture(bool w6, vl::MsvcRand& rand) {
    // Static, so it counts on over all calls and both games, and accepted draws use it up too.
    // Once the 50 are spent, each call returns the fixed picture without touching rand.
    static int attempts = 0;
    const std::vector<int> rejectedW6 = {24, 38, 40, 55, 56, 57};
    const std::vector<int> rejectedW7 = {36, 45, 50, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61,
                                         62, 63, 64, 67, 68, 70, 71, 75, 76, 81, 82, 83};
    const std::vector<int>& rejected = w6 ? rejectedW6 : rejectedW7;
    while (attempts++ < 50) {
        // W6 draws from 9 to 58, the others from 17 to 84. If Next() gives 120, W6 gets 120 % 50 +
        // 9 = 29 and the others 120 % 68 + 17 = 69; neither is rejected.
        const int picture = w6 ? rand.Next() % 50 + 9 : rand.Next() % 68 + 17;
        if (std::find(rejected.begin(), rejected.end(), picture) == rejected.end())
            return picture;
    }
    return w6 ? 30 : 84;
}

} // namespace

wxBitmap RgbImageToBitmap(const RgbImage& image) {
    if (image.Empty())
        return wxBitmap();
    // The new image is not cleared, since the copy fills it. wxImage holds three bytes per pixel,
    // so Rgb() must be width * height * 3 bytes long: 300 for 10 by 10.
    wxImage converted(image.Width(), image.Height(), false);
    std::memcpy(converted.GetData(), image.Rgb().data(), image.Rgb().size());
    return wxBitmap(converted);
}

Colour ButtonFaceColour() {
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    return MakeColour(face.Red(), face.Green(), face.Blue());
}

// The palette is copied once here; a source built before the game's palette changes goes on
// drawing with the old colours.
CW7PictureSource::CW7PictureSource(CGameData& data) : mData(data), mPalette(GamePalette(data)) {}

wxBitmap CW7PictureSource::PictureFile(const std::wstring& name, int frame, int zoom,
                                       Colour background) const {
    MediaBytes file;
    if (!ReadGameFolderFile(name, file))
        return wxBitmap();
    return RgbImageToBitmap(
        GetPictureFileFrameBitmap(file, MediaGameOf(mData), frame, zoom, background, mPalette));
}

wxBitmap CW7PictureSource::Picture(int picture, int frame, int zoom, Colour background) const {
    return PictureFile(GetPictureFileName(picture), frame, zoom, background);
}

wxBitmap CW7PictureSource::Composite(int picture, const std::vector<int>& frames, Colour background) const {
    MediaBytes file;
    if (!ReadGameFolderFile(GetPictureFileName(picture), file))
        return wxBitmap();
    return RgbImageToBitmap(ComposePictureFrames(file, MediaGameOf(mData), frames, 1, background, mPalette));
}

wxBitmap CW7PictureSource::LootChest(int lidFrame, Colour background) const {
    MediaBytes chest, lid;
    if (!ReadGameFolderFile(GetPictureFileName(4), chest))
        return wxBitmap();
    // Without picture 4 there is nothing to show, but without picture 13 the chest still appears,
    // lacking only the overlay. Both composites and OverlayBitmap get the same background; keep
    // them in step.
    RgbImage picture = ComposePictureFrames(chest, MediaGameOf(mData), {0, 3, 4}, 1, background, mPalette);
    if (ReadGameFolderFile(GetPictureFileName(13), lid))
        OverlayBitmap(picture,
                      ComposePictureFrames(lid, MediaGameOf(mData), {0, lidFrame}, 1, background, mPalette),
                      background);
    return RgbImageToBitmap(picture);
}

wxBitmap CW7PictureSource::W6TitleScreen() const {
    MediaBytes file;
    IndexedImage pixels;
    if (!ReadGameFolderFile(L"titlepag.ega", file) || !LoadEgaScreenImage(file, pixels))
        return wxBitmap();
    IndexedDrawing how{mPalette, kW6TransparentIndex, true};
    return RgbImageToBitmap(IndexedToRgb(pixels, 1, how, Colour{}));
}

wxBitmap CW7PictureSource::RandomMonster(vl::MsvcRand& rand, Colour background) const {
    const MediaGame game = MediaGameOf(mData);
    const int picture = DrawMonsterPicture(IsW6(game), rand);
    MediaBytes file;
    if (!ReadGameFolderFile(GetPictureFileName(picture), file))
        return wxBitmap();
    // The count is passed as a callback over the bytes just read, so the file has to be loaded
    // before the frame is chosen.
    const int frame = GetRandomPictureFrame(
        game, picture, [&] { return CountPicFrames(file, game); }, rand);
    return RgbImageToBitmap(GetPictureFileFrameBitmap(file, game, frame, 1, background, mPalette));
}

wxBitmap CW8PictureSource::Sti(const std::wstring& name, int frame, Colour background) const {
    CW8GameStore* store = mData.GetW8Store().get();
    MediaBytes bytes;
    if (!store || !store->ReadGameFile(name, bytes, CW8GameStore::kDataArchive, kW8ReadLooseFirst))
        return wxBitmap();
    StiImage image;
    // Frames count from 0: an image with 3 frames accepts up to 2, and 3 gives an invalid bitmap.
    if (!image.Parse(bytes) || frame >= image.FrameCount())
        return wxBitmap();
    return RgbImageToBitmap(image.FrameToBitmap(frame, false, background));
}

// The list is built on the first call and kept until the program ends, so callers may hold on to
// the reference. The names carry no folder.
const std::vector<std::wstring>& W8LoadingScreenNames() {
    static const std::vector<std::wstring> names = {L"arnika road.sti",
                                                    L"arnika.sti",
                                                    L"arnika-trynton road.sti",
                                                    L"ascension peak.sti",
                                                    L"bayjin shallows.sti",
                                                    L"bayjin.sti",
                                                    L"cosmic circle.sti",
                                                    L"lowermonastery.sti",
                                                    L"marten's bluff.sti",
                                                    L"marten's underground.sti",
                                                    L"mine tunnels.sti",
                                                    L"mountain wilderness.sti",
                                                    L"mtgigas caves.sti",
                                                    L"mtgigas peak.sti",
                                                    L"mtgigas upper caves.sti",
                                                    L"mtgigas water caves.sti",
                                                    L"northern wilderness.sti",
                                                    L"rapax castle cellar.sti",
                                                    L"rapax castle main level.sti",
                                                    L"rapax courtyard.sti",
                                                    L"rapax rift.sti",
                                                    L"rattkin tree.sti",
                                                    L"savanttower.sti",
                                                    L"sea caves.sti",
                                                    L"south east wilderness.sti",
                                                    L"swamp.sti",
                                                    L"trynton upper branches.sti",
                                                    L"trynton.sti",
                                                    L"umpani base camp.sti",
                                                    L"upper rapax castle.sti",
                                                    L"uppermonastery.sti",
                                                    L"wilderness clearing.sti",
                                                    L"wilderness clearing2.sti"};
    return names;
}
