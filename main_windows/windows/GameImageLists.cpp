/*
 * Builds the icon strips and picture sources that the loaded game family supplies to the rest of
 * the program, and plugs them in as callbacks. InstallGameImageLists is the entry: it fills the
 * shared icon lists at once, while thumbnails, realm pictures and the About text are rendered when
 * their callback is called. Data runs from a file of the game folder or the W8 store through a
 * decoder into an RgbImage, then a PixelBuffer, and then an image list or a callback's result.
 * Where a symbol, condition or realm picture cannot be read, a numbered badge takes its cell, so
 * the numbering of the cells holds. Several callbacks keep a reference to the game data, so
 * UninstallGameImageLists has to run before that data goes.
 */
#include "main_windows/windows/GameImageLists.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/Log.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "browsers/ItemAccessors.h"
#include "browsers/MonsterRecords.h"
#include "browsers/VocabularyTexts.h"
#include "browsers/windows/DlgSelectImage.h"
#include "browsers/windows/GameIcons.h"
#include "browsers/windows/ItemImageLists.h"
#include "browsers/windows/MonsterPictureList.h"
#include "browsers/windows/RealmImageList.h"
#include "media/MediaFiles.h"
#include "media/StiImage.h"
#include "platform/CodePage.h"
#include "platform/GamePath.h"
#include "platform/MsvcRand.h"
#include "platform/windows/Bitmaps.h"
#include "ui/windows/DlgAbout.h"
#include "ui/windows/SharedImageLists.h"
#include "ui/windows/W8GameIcons.h"
#include "w7/media/BitmapHelpers.h"
#include "w7/media/CharacterTables.h"
#include "w7/media/EgaFormats.h"
#include "w7/media/PicFile.h"
#include "w7/media/PictureAccess.h"
#include "w7/media/TextFontLoader.h"
#include "w7/media/TextRender.h"
#include "w7/media/windows/W8GameIconSource.h"
#include "w7/programs/ConditionGlyphs.h"

#include <wx/settings.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>

namespace {

// Serves both as the background that W8 strips are filled with and as the mask handed on with
// them, so the two must stay the same colour for the empty parts to come out clear.
constexpr vl::Rgb kW8Mask{96, 96, 128};
constexpr int kSymbolCount = 15;
// The W8 condition strip is cut to this many cells, so it must equal the number of entries in
// W8ConditionIconNames.
constexpr int kConditionCount = 16;

vl::PixelBuffer ToPixels(const RgbImage& image) {
    vl::PixelBuffer pixels(image.Width(), image.Height());
    pixels.rgb = image.Rgb();
    return pixels;
}

Colour ToColour(vl::Rgb c) {
    return MakeColour(c.r, c.g, c.b);
}

// Each picture that cannot be shown is named in the log once a run, however often its list is built.
void LogMissingPicture(const std::wstring& name, const std::wstring& why) {
    // The key is the name alone: a second failure of the same picture for another reason is not
    // logged.
    static std::set<std::wstring> logged;
    if (logged.insert(name).second)
        LogErr(L"Picture '" + name + L"' cannot be shown" + (why.empty() ? std::wstring() : L": " + why));
}

// Red sits in the lowest byte of a stored entry, then green, then blue, and the top byte is
// ignored: 0x00FF8040 becomes red 64, green 128, blue 255.
Palette StorePalette(const CGameData& data) {
    std::vector<Colour> colours;
    for (std::uint32_t entry : data.GetPalette())
        colours.push_back(MakeColour(int(entry & 0xFF), int((entry >> 8) & 0xFF), int((entry >> 16) & 0xFF)));
    return Palette(std::move(colours));
}

// Whatever is neither W6 nor W7 Gold comes out as W7Dos, W8 included, so this is only meaningful
// on the W6/W7 paths that call it.
MediaGame MediaGameOf(const CGameData& data) {
    if (data.IsW6())
        return MediaGame::W6;
    return data.GetGameKind() == GameKind::W7Gold ? MediaGame::W7Gold : MediaGame::W7Dos;
}

// The file is read only if its name resolved inside the game path; error goes to both steps, so it
// can tell the caller which of them failed.
bool ReadGameFolderFile(const CGameData& data, const std::wstring& name, MediaBytes& bytes,
                        std::wstring* error) {
    std::filesystem::path path;
    return vl::ResolveGamePath(vl::WidePath(data.GetGamePath()), name, path, error) &&
           ReadMediaFile(path, bytes, error);
}

// Gives false when there is no W8 store. No reason is passed back, so a caller's log line for an
// unread file carries the name only.
bool ReadW8File(const CGameData& data, const std::wstring& name, MediaBytes& bytes) {
    CW8GameStore* store = data.GetW8Store().get();
    return store && store->ReadGameFile(name, bytes, CW8GameStore::kDataArchive, kW8ReadLooseFirst);
}

// A strip of count numbered badges of size x size, for a symbol font the game lacks.
vl::PixelBuffer BadgeStrip(int count, int size, vl::Rgb mask) {
    // The strip starts as pure mask colour, and badge i fills the square that begins at x = i *
    // size.
    vl::PixelBuffer strip(count * size, size, mask);
    for (int i = 0; i < count; ++i) {
        const vl::PixelBuffer badge = DrawBadgeIcon(std::to_wstring(i), i, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Magenta marks the clear part of a badge. It is exchanged for the caller's mask
                // here, because an image list made from the strip knows only that one clear
                // colour.
                const vl::Rgb c = badge.Get(x, y);
                strip.Set(i * size + x, y, c == vl::Rgb{255, 0, 255} ? mask : c);
            }
    }
    return strip;
}

struct IconLists {
    // Selector 0 natural size, 1 doubled (W6: the 16-pixel list), 2 sixteen pixels; W8 keeps its
    // condition icons in every slot.
    std::array<std::unique_ptr<CImageList>, 3> lists;
};

// One set for the whole process, made at the first call. The two build functions fill it, GameIcon
// reads from it and UninstallGameImageLists empties it.
IconLists& Icons() {
    static IconLists icons;
    return icons;
}

// Null stands for "no list" whether the strip was empty, the list could not be created or no
// picture was added; GameIcon relies on that to fall back.
std::unique_ptr<CImageList> MakeList(const vl::PixelBuffer& strip, int width, int height, vl::Rgb mask) {
    auto list = std::make_unique<CImageList>();
    if (strip.Empty() || !list->Create(width, height) || list->AddStrip(strip, mask) <= 0)
        return nullptr;
    return list;
}

// Can be called again at any time: the window colour, patch state, palette and font are read
// afresh and the three lists are replaced.
void BuildW7GameIcons(const CGameData& data) {
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const vl::Rgb mask{window.Red(), window.Green(), window.Blue()};
    const bool w6 = data.IsW6();
    const std::wstring font = w6 ? L"wfont1.ega" : L"vcfont2.vga";
    MediaBytes bytes;
    std::wstring why;
    // The font is read once and shared by the three builds below; the reason for a failure is kept
    // for the log.
    const bool read = ReadGameFolderFile(data, font, bytes, &why);
    SymbolPatchGlyphs patch;
    // The built-in glyphs are supplied whether or not the patch is applied; this flag travels with
    // them to the symbol builders.
    patch.patch25Applied = data.IsPatchApplied(25);
    // Without the Character Display patch the game draws three of the condition icons itself.
    auto builtIn = [](int number, IndexedImage& glyph) {
        EgaPlanesToPixels(glyph, GetBuiltInConditionGlyph(number), kConditionGlyphSize, 8, 8, false, 0,
                          false);
    };
    builtIn(0, patch.w6Glyph0);
    builtIn(1, patch.w6Glyph1);
    builtIn(5, patch.w6Glyph5);
    // W7 shows the Nausea icon that the patch would add to its font.
    const std::uint8_t* nausea = GetAddedConditionGlyph(0);
    // The vector copies the glyph, so the patch structure owns its pixels.
    patch.w7Icon0 = IndexedImage(kVgaConditionGlyphWidth, kVgaConditionGlyphWidth,
                                 std::vector<std::uint8_t>(nausea, nausea + kVgaConditionGlyphSize));
    const Palette palette = StorePalette(data);
    const int small = w6 ? 8 : 9;
    // Makes one list of square cells. The zoom matters for W7 only, as the W6 builder takes just
    // the cell size.
    auto build = [&](int size, int zoom) {
        RgbImage strip;
        if (read)
            strip = w6 ? BuildW6Symbols(bytes, size, patch, palette, ToColour(mask))
                       : BuildW7Symbols(bytes, size, zoom, patch, palette, ToColour(mask));
        // An unread font and one that cannot be decoded both end here with an empty strip; only
        // the logged reason differs. Badges keep the list usable under the same indexes.
        if (strip.Empty()) {
            LogMissingPicture(font, read ? L"not a symbol font" : why);
            return MakeList(BadgeStrip(kSymbolCount, size, mask), size, size, mask);
        }
        return MakeList(ToPixels(strip), size, size, mask);
    };
    // Slots 0, 1 and 2 get cells of 8, 16 and 16 pixels for W6, and of 9, 18 and 16 for W7, where
    // the 18 comes from 2 * 9 at zoom 2.
    IconLists& icons = Icons();
    icons.lists[0] = build(small, 1);
    icons.lists[2] = build(16, 1);
    icons.lists[1] = w6 ? build(16, 1) : build(2 * small, 2);
}

// Works in two passes, because the strip cannot be sized before a picture has been parsed: the
// first reads the files and finds the cell size, the second draws.
void BuildW8ConditionIcons(const CGameData& data) {
    const std::vector<std::wstring>& names = W8ConditionIconNames();
    std::vector<StiImage> pictures(names.size());
    std::vector<bool> ok(names.size(), false);
    int width = 0, height = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::wstring file = L"icons\\conditions\\" + names[i] + L".sti";
        MediaBytes bytes;
        std::wstring why;
        ok[i] =
            ReadW8File(data, file, bytes) && pictures[i].Parse(bytes, &why) && pictures[i].FrameCount() > 0;
        if (!ok[i]) {
            LogMissingPicture(file, why);
            continue;
        }
        // The first readable picture sets the cell size for all conditions; later ones are drawn
        // into a box of that size.
        if (width == 0) {
            width = pictures[i].Width(0);
            height = pictures[i].Height(0);
        }
    }
    // Not one picture was readable, so the strip consists of 16 x 16 badges.
    if (width <= 0 || height <= 0)
        width = height = 16;
    RgbImage strip(width * kConditionCount, height, ToColour(kW8Mask));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int x = int(i) * width;
        if (ok[i]) {
            pictures[i].Draw(strip, x, 0, 0, false, width, height);
            continue;
        }
        // A badge is square, so it takes the shorter side of the cell and sits at the cell's top
        // left.
        const int size = std::min(width, height);
        const vl::PixelBuffer badge = DrawBadgeIcon(std::to_wstring(i), int(i), size);
        for (int y = 0; y < size; ++y)
            for (int bx = 0; bx < size; ++bx)
                if (badge.Get(bx, y) != vl::Rgb{255, 0, 255})
                    strip.Set(x + bx, y, ToColour(badge.Get(bx, y)));
    }
    // The second and third drained icons are the first in other colours; the background stays clear.
    auto recolour = [&](int cell, auto change) {
        // Runs over one cell and skips mask pixels, since a changed mask colour would no longer
        // count as clear. It has to come before the strip is turned into a list.
        for (int y = 0; y < height; ++y)
            for (int x = cell * width; x < (cell + 1) * width; ++x) {
                const Colour c = strip.At(x, y);
                if (!(c == ToColour(kW8Mask)))
                    strip.Set(x, y, change(c));
            }
    };
    // Green takes the value of red, which turns a red such as (200, 40, 40) into the yellow (200,
    // 200, 40).
    recolour(12, [](Colour c) { return Colour{c.r, c.r, c.b}; });
    // Red and blue change places, which turns (200, 40, 40) into the blue (40, 40, 200).
    recolour(13, [](Colour c) { return Colour{c.b, c.g, c.r}; });
    std::unique_ptr<CImageList> list = MakeList(ToPixels(strip), width, height, kW8Mask);
    IconLists& icons = Icons();
    icons.lists[0] = std::move(list);
    // The other two slots must be empty for GameIcon to fall back to slot 0; lists left from an
    // earlier build would be served instead.
    icons.lists[1].reset();
    icons.lists[2].reset();
}

// Selectors other than 0 and 2 mean the doubled list. An index past the end, or no list at all,
// gives an empty bitmap.
wxBitmap GameIcon(int selector, int index) {
    IconLists& icons = Icons();
    CImageList* list = icons.lists[std::size_t(selector == 0 ? 0 : selector == 2 ? 2 : 1)].get();
    if (!list)
        list = icons.lists[0].get(); // W8: the condition icons serve every size
    return list && index < list->GetImageCount() ? list->GetBitmap(index) : wxBitmap();
}

// Stays null until W8 item pictures are installed, which is how UninstallGameImageLists knows
// whether there is a strip source to take back.
std::shared_ptr<W8ItemPictures>& ItemPictures() {
    static std::shared_ptr<W8ItemPictures> pictures;
    return pictures;
}

void InstallW8ItemPictures(CGameData& data) {
    CW8GameStore* store = data.GetW8Store().get();
    if (!store)
        return;
    // The set hands the names over sorted and without duplicates, so picture numbers follow name
    // order and not the order of the archive.
    std::set<std::wstring> found;
    store->ListArchiveFiles(CW8GameStore::kDataArchive, L"items\\", found, false, kW8ListBoth, {L".sti"},
                            false, false);
    auto pictures = std::make_shared<W8ItemPictures>(
        BuildW8ItemPictures(std::vector<std::wstring>(found.begin(), found.end()),
                            [&data](const std::wstring& name, std::vector<std::uint8_t>& bytes) {
                                return ReadW8File(data, L"items\\" + name + L".sti", bytes);
                            }));
    // The static pointer and the callbacks below each hold a share, so the pictures live as long
    // as the last of them.
    ItemPictures() = pictures;
    // The W8 pictures make the store's second item picture list; its first list stays empty.
    SetItemIconStripSource([pictures](int list, ItemIconStrip& strip) {
        // False tells the caller that this source has nothing for the list: either it is not the
        // second one, or no item picture could be read.
        if (list != 1 || pictures->strip.Empty())
            return false;
        strip.pixels = pictures->strip;
        strip.iconWidth = pictures->cellWidth;
        strip.iconHeight = pictures->cellHeight;
        strip.mask = kW8Mask;
        return true;
    });
    data.Services().w8ItemPicture = [pictures](const std::wstring& name) { return pictures->Find(name); };
    // The way back from number to file name; a number outside the strip gives an empty text.
    data.Services().itemPictureName = [pictures](int picture) {
        return picture >= 0 && picture < int(pictures->names.size())
                   ? pictures->names[std::size_t(picture)] + L".sti"
                   : std::wstring();
    };
}

void InstallMonsterThumbnails(CGameData& data) {
    const MediaGame game = MediaGameOf(data);
    const Palette palette = StorePalette(data);
    // The data is held by reference and must outlive this source, while the game kind and palette
    // are copies taken at installation, so a later palette change does not reach the thumbnails.
    SetMonsterThumbnailSource([&data, game, palette](int image, vl::PixelBuffer& thumbnail) {
        const std::wstring name = GetPictureFileName(GetMonsterPictureOfImage(data.GetGameKind(), image));
        MediaBytes file;
        std::wstring why;
        if (!ReadGameFolderFile(data, name, file, &why)) {
            LogMissingPicture(name, why);
            return false;
        }
        // The frame is drawn on the same mask colour that MakeThumbnail uses for its margins, so
        // both turn clear together.
        const RgbImage frame =
            GetPictureFileFrameBitmap(file, game, 0, 1, ToColour(kMonsterPictureMask), palette);
        if (frame.Empty()) {
            LogMissingPicture(name, L"no readable frame 0");
            return false;
        }
        thumbnail = MakeThumbnail(frame, kMonsterThumbnailSize, kMonsterPictureMask);
        return true;
    });
}

// Pastes a numbered badge into a cell of the strip for a picture that cannot be shown.
void PasteBadge(RgbImage& strip, int x, int y, int size, int number) {
    // Magenta badge pixels are skipped, leaving the strip's own background, and clipping drops
    // what would fall outside the strip.
    const vl::PixelBuffer badge = DrawBadgeIcon(std::to_wstring(number), number, size);
    for (int by = 0; by < size; ++by)
        for (int bx = 0; bx < size; ++bx)
            if (badge.Get(bx, by) != vl::Rgb{255, 0, 255})
                strip.SetClipped(x + bx, y + by, ToColour(badge.Get(bx, by)));
}

// W8: the six realm pictures at their natural size, centred in cells of the largest.
bool BuildW8RealmImages(const CGameData& data, RealmImageStrip& out) {
    // The first pass parses the files and finds the largest width and height, the second draws, as
    // the strip's size depends on all pictures.
    const std::vector<W8RealmPicture>& files = GetW8RealmPictures();
    std::vector<StiImage> pictures(files.size());
    std::vector<bool> ok(files.size(), false);
    int width = 0, height = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        MediaBytes bytes;
        std::wstring why;
        // The wanted frame must exist as well; a file with too few frames counts as unreadable and
        // gets a badge.
        ok[i] = ReadW8File(data, files[i].file, bytes) && pictures[i].Parse(bytes, &why) &&
                files[i].frame < pictures[i].FrameCount();
        if (!ok[i]) {
            LogMissingPicture(files[i].file, why);
            continue;
        }
        width = std::max(width, pictures[i].Width(files[i].frame));
        height = std::max(height, pictures[i].Height(files[i].frame));
    }
    if (width <= 0 || height <= 0)
        width = height = 16;
    RgbImage strip(width * int(files.size()), height, ToColour(kW8Mask));
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (ok[i])
            pictures[i].Draw(strip, int(i) * width, 0, files[i].frame, false, width, height);
        else
            PasteBadge(strip, int(i) * width, 0, std::min(width, height), int(i));
    }
    out = {ToPixels(strip), width, height, kW8Mask};
    // There is always a strip to show, since badges stand in for missing pictures.
    return true;
}

// W6/W7: realm pictures of 20 x 19 on the window colour, then the item picture that stands for "none".
bool BuildW7RealmImages(const CGameData& data, RealmImageStrip& out) {
    constexpr int kWidth = 20, kHeight = 19;
    const wxColour system = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const vl::Rgb mask{system.Red(), system.Green(), system.Blue()};
    const Colour window = ToColour(mask);
    const Palette palette = StorePalette(data);
    const bool w6 = data.IsW6();
    // The W7 count follows the table of cuts, so the loops below can index that table by realm.
    // The strip gets one cell more for the "none" picture.
    const int realms = w6 ? 6 : int(GetW7RealmImageCuts().size());
    RgbImage strip(kWidth * (realms + 1), kHeight, window);
    MediaBytes file;
    std::wstring why;
    if (w6) {
        const bool read = ReadGameFolderFile(data, L"wfont2.ega", file, &why);
        for (int i = 0; i < realms; ++i) {
            IndexedImage glyph;
            if (read && LoadEgaFontGlyph(file, kW6FirstRealmGlyph + i, false, glyph))
                DrawIndexedPixels(strip, i * kWidth + 2, 2, glyph, 1,
                                  IndexedDrawing{palette, kW6TransparentIndex, false});
            else {
                LogMissingPicture(L"wfont2.ega", why);
                PasteBadge(strip, i * kWidth + 2, 2, 16, i);
            }
        }
    } else {
        const std::wstring name = GetPictureFileName(3);
        std::vector<RgbImage> frames;
        if (ReadGameFolderFile(data, name, file, &why))
            RenderPicFileFrames(file, MediaGameOf(data), frames, 1, 0, realms, window, palette);
        // If the file could not be read, frames is still empty, so each realm takes the badge
        // branch.
        for (int i = 0; i < realms; ++i) {
            if (std::size_t(i) >= frames.size()) {
                LogMissingPicture(name, why.empty() ? L"fewer than 29 frames" : why);
                PasteBadge(strip, i * kWidth + 2, 1, 16, i);
                continue;
            }
            // The cut is the top left corner of the 20 x 19 area taken from the realm's frame.
            // Points outside the frame are passed over and keep the window colour.
            const RealmImageCut cut = GetW7RealmImageCuts()[std::size_t(i)];
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    if (frames[std::size_t(i)].Contains(cut.x + x, cut.y + y))
                        strip.Set(i * kWidth + x, y, frames[std::size_t(i)].At(cut.x + x, cut.y + y));
        }
    }
    // The "none" picture: an item picture on the window colour.
    if (CImageList* items = GetNaturalItemIconList()) {
        // If the item list is missing or too short for this number, the last cell stays plain
        // window colour.
        const int picture = w6 ? 121 : 127;
        if (picture < items->GetImageCount()) {
            // The item icon is clipped to the cell, and its pixels of colour (255, 128, 64) are
            // left out as background.
            const vl::PixelBuffer icon = vl::BitmapPixels(items->GetBitmap(picture));
            for (int y = 0; y < std::min(icon.height, kHeight); ++y)
                for (int x = 0; x < std::min(icon.width, kWidth); ++x)
                    if (icon.Get(x, y) != vl::Rgb{255, 128, 64})
                        strip.Set(realms * kWidth + x, y, ToColour(icon.Get(x, y)));
        }
    }
    out = {ToPixels(strip), kWidth, kHeight, mask};
    return true;
}

// An empty image becomes an empty bitmap, which is how the About renderers report that they have
// nothing to show.
wxBitmap ToBitmap(const RgbImage& image) {
    return image.Empty() ? wxBitmap() : vl::MakeBitmap(ToPixels(image));
}

// The About text in the game's own font: W8 in one of its two text fonts chosen at random, W6/W7 in the
// message font, each '!' of the text breaking the line as it does in the game's messages.
wxBitmap RenderAboutInGameFont(const CGameData& data, const std::wstring& text) {
    if (data.IsW8()) {
        std::string narrow;
        // Text that does not fit the game's code page is not drawn at all.
        if (!vl::WideToNarrowCp(text, data.GetGameCodePage(), narrow))
            return wxBitmap();
        const bool bold = vl::Rand() % 2 != 0;
        // The font drawn by lot is tried first and the other one only if its file cannot be read,
        // so one missing file does not cost the picture.
        for (bool useBold : {bold, !bold}) {
            MediaBytes font;
            if (ReadW8File(data, useBold ? L"fonts\\wiz_text_font_bold.sti" : L"fonts\\wiz_text_font.sti",
                           font))
                return ToBitmap(RenderW8FontText(font, narrow, useBold ? 200 : 280, Colour{}));
        }
        return wxBitmap();
    }
    const GameFont font = GameFontFromTextFont(data.GetTextStore().Font());
    if (font.count <= 0)
        return wxBitmap();
    const std::string converted = WideToGameString(text, data.GetGameLanguage());
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < converted.size(); ++i) {
        // A '!' that already follows the bytes 2 and 1 is left alone, so its break is not doubled.
        // The test for i >= 2 keeps the look back inside the text.
        const bool marked = i >= 2 && converted[i - 2] == 2 && converted[i - 1] == 1;
        // The two bytes go in before the '!': "Hi!" becomes H, i, 2, 1, '!'.
        if (converted[i] == '!' && !marked)
            bytes.insert(bytes.end(), {2, 1});
        bytes.push_back(std::uint8_t(converted[i]));
    }
    const GameTextStyle style{font, MediaGameOf(data), data.GetGameLanguage() == 1};
    return ToBitmap(RenderTextToBitmap(bytes.data(), bytes.size(), 0, style, nullptr));
}

} // namespace

// The position in this list is the cell number in the condition strip. Entries 11 to 13 name the
// same file, and BuildW8ConditionIcons recolours cells 12 and 13, so moving an entry means
// changing those numbers too.
const std::vector<std::wstring>& W8ConditionIconNames() {
    static const std::vector<std::wstring> names = {L"asleep",   L"paralyzed", L"poisoned",    L"hexed",
                                                    L"diseased", L"dead",      L"unconscious", L"blind",
                                                    L"afraid",   L"missing",   L"possessed",   L"drained",
                                                    L"drained",  L"drained",   L"nauseated",   L"insane"};
    return names;
}

// Scales the longer side to size, keeps the proportions and centres the result; small pictures are
// enlarged. With size 40, a 100 x 50 picture becomes 40 x 20 with 10 rows of background above and
// below. An empty picture gives plain background.
vl::PixelBuffer MakeThumbnail(const RgbImage& picture, int size, vl::Rgb background) {
    vl::PixelBuffer thumbnail(size, size, background);
    if (picture.Empty() || size <= 0)
        return thumbnail;
    const int longest = std::max(picture.Width(), picture.Height());
    // The lower limit of 1 keeps very thin pictures visible: 200 x 2 at size 40 would otherwise
    // have a height of 0.
    const int width = std::max(1, picture.Width() * size / longest);
    const int height = std::max(1, picture.Height() * size / longest);
    const int left = (size - width) / 2, top = (size - height) / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Takes the nearest source pixel without blending, so no mixed colours arise. In the
            // 100 to 40 example, column 39 reads source column 97.
            const Colour c = picture.At(x * picture.Width() / width, y * picture.Height() / height);
            thumbnail.Set(left + x, top + y, vl::Rgb{c.r, c.g, c.b});
        }
    return thumbnail;
}

// The stored names are in lower case and compared exactly, so the caller has to pass lower case;
// -1 means there is no such picture.
int W8ItemPictures::Find(const std::wstring& lowerName) const {
    const auto it = std::find(names.begin(), names.end(), lowerName);
    return it == names.end() ? -1 : int(it - names.begin());
}

// Names and pictures grow together, and only for readable files, so names[i] always belongs to
// cell i. If the second of three files is bad, the third becomes picture 1.
W8ItemPictures BuildW8ItemPictures(const std::vector<std::wstring>& names, const W8PictureReader& read) {
    W8ItemPictures result;
    std::vector<StiImage> pictures;
    for (const std::wstring& name : names) {
        std::vector<std::uint8_t> bytes;
        StiImage picture;
        std::wstring why;
        // The length is checked before the signature, so a file shorter than four bytes is never
        // compared.
        const bool isSti =
            read(name, bytes) && bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "STCI");
        if (!isSti || !picture.Parse(bytes, &why) || picture.FrameCount() <= 0) {
            LogMissingPicture(L"items\\" + name + L".sti", why);
            continue;
        }
        // The reader got the name as it was listed; only the stored copy is lowered, for Find.
        std::wstring lower = name;
        for (wchar_t& c : lower)
            c = wchar_t(std::towlower(c));
        result.names.push_back(lower);
        result.cellWidth = std::max(result.cellWidth, picture.Width(0));
        result.cellHeight = std::max(result.cellHeight, picture.Height(0));
        // The move comes last because the picture's size is still needed above.
        pictures.push_back(std::move(picture));
    }
    // A result without usable cells is returned wholly empty, names included, so Find gives -1 and
    // the strip source answers false.
    if (pictures.empty() || result.cellWidth <= 0 || result.cellHeight <= 0)
        return W8ItemPictures{};
    RgbImage strip(result.cellWidth * int(pictures.size()), result.cellHeight, ToColour(kW8Mask));
    for (std::size_t i = 0; i < pictures.size(); ++i)
        pictures[i].Draw(strip, int(i) * result.cellWidth, 0, 0, false, result.cellWidth, result.cellHeight);
    result.strip = ToPixels(strip);
    return result;
}

void InstallGameImageLists(CGameData& data) {
    if (data.IsW8()) {
        BuildW8ConditionIcons(data);
        InstallW8ItemPictures(data);
        InstallW8GameIcons(data);
    } else {
        BuildW7GameIcons(data);
        InstallMonsterThumbnails(data);
        if (!data.IsW6())
            data.Services().itemPictureName = [](int picture) {
                // The text helper is looked up at each call, so the callback also works when there
                // is none: it returns an empty text.
                const CTextHelper* text = GetTextHelper();
                return text ? text->GetUnidentifiedItemName(picture) : std::wstring();
            };
    }
    data.Services().gameIcon = GameIcon;
    SetAboutTextRenderer(
        [&data](int, const std::wstring& text) { return RenderAboutInGameFont(data, text); });
    // The family is asked for at the time of the call, and the strip is built anew each time.
    SetSpellRealmImageSource([&data](RealmImageStrip& strip) {
        return data.IsW8() ? BuildW8RealmImages(data, strip) : BuildW7RealmImages(data, strip);
    });
}

// Does nothing for W8, whose condition icons are built only by InstallGameImageLists.
void ReloadGameIconLists(const CGameData& data) {
    if (data.IsW6W7())
        BuildW7GameIcons(data);
}

// Takes back the sources that refer to the game data and frees the lists. The callbacks in the
// data's Services stay set; after this GameIcon finds no list and returns empty bitmaps.
void UninstallGameImageLists() {
    SetW8GameIconReader(nullptr);
    SetMonsterThumbnailSource(nullptr);
    SetSpellRealmImageSource(nullptr);
    SetAboutTextRenderer(nullptr);
    // The strip source is set here for W8 only, so it is cleared only if this code installed it.
    if (ItemPictures()) {
        SetItemIconStripSource(nullptr);
        ItemPictures().reset();
    }
    for (auto& list : Icons().lists)
        list.reset();
}
