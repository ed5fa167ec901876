/*
 * Edits one image file frame by frame, with the file's layout number picking a row of function
 * pointers that know the format. Open fills three parallel vectors, the working pixels, the stored
 * pixels and the glyph widths, and m_current indexes them or is -1 when no frame is shown. Pixel
 * edits and resizes touch the working copy alone until SaveFrame. Saves, swaps, inserts and
 * deletes reach the disk through EditFile, and after a success the vectors are brought back in
 * line with the file by rereading the frames concerned or erasing the deleted one.
 */
#include "w7/media/PicFileEditModel.h"

#include "app/StringTable.h"
#include "media/MediaFiles.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "resources/StringIds.h"
#include "w7/media/BitmapHelpers.h"
#include "w7/media/EgaFormats.h"
#include "w7/media/VgaFormats.h"

#include <algorithm>
#include <array>

namespace fs = std::filesystem;

namespace {

// A header that cannot be read counts as no glyphs, so such a font opens with an empty frame list
// instead of failing.
int CountFontGlyphs(const MediaBytes& file, VgaFontKind kind) {
    VgaFontHeader header;
    return ReadVgaFontHeader(file, kind, header) ? header.count : 0;
}

} // namespace

// What one layout's operations need besides the file: the game, and for W7 portraits their size and count
// from "vcport0.vga".
struct PicFileEditModel::Context {
    MediaGame game;
    // Filled by MakeContext for the W7Portraits layout only; the other layouts leave it
    // value-initialised and do not use it.
    VgaPortraitSize portraits;
};
using LayoutContext = PicFileEditModel::Context;

// Plain function pointers, so the lambdas in the table cannot capture anything; whatever an
// operation needs besides the file bytes has to come through the context.
struct PicFileEditModel::Ops {
    int (*count)(const LayoutContext&, const MediaBytes&);
    bool (*load)(const LayoutContext&, const MediaBytes&, int, IndexedImage&, std::wstring*);
    // glyphWidth matters to the W7 text font alone; the other rows ignore it.
    bool (*save)(const LayoutContext&, MediaBytes&, int, const IndexedImage&, int glyphWidth, std::wstring*);
    // Null: the layout's frames stay in their order.
    bool (*swap)(const LayoutContext&, MediaBytes&, int, std::wstring*);
    // The zoom for the frame list, which ListZoom replaces with 0 for .PIC files of the W7 kind.
    int listZoom;
};

namespace {

// The ten layouts in the order of their numbers.
const std::array<PicFileEditModel::Ops, kPicFileLayoutCount>& LayoutTable();

} // namespace

const PicFileEditModel::Ops& PicFileEditModel::LayoutOps() const {
    // The enum value is the row index, with no range check: Picture = 1 takes the second row.
    // Renumbering the enum or moving a row would run one format's code on another's files.
    return LayoutTable()[std::size_t(m_layout)];
}

namespace {

using C = const LayoutContext&;
using B = const MediaBytes&;
using W = std::wstring*;

const std::array<PicFileEditModel::Ops, kPicFileLayoutCount>& LayoutTable() {
    // Built once, on the first call, and kept for the life of the program, so references from
    // LayoutOps stay valid. A new layout needs an enum value, a higher kPicFileLayoutCount and a
    // row at the matching place; a forgotten last row would still compile and hold null pointers.
    static const std::array<PicFileEditModel::Ops, kPicFileLayoutCount> table = {{
        // 0: W7 icon fonts
        {[](C, B f) { return CountFontGlyphs(f, VgaFontKind::Icons); },
         [](C, B f, int i, IndexedImage& p, W e) { return LoadW7IconFont(f, i, p, e); },
         [](C, MediaBytes& f, int i, const IndexedImage& p, int, W e) { return SaveW7IconFont(f, i, p, e); },
         [](C, MediaBytes& f, int i, W e) { return SwapW7Icons(f, i, e); }, 2},
        // 1: .PIC pictures
        {[](C c, B f) { return CountPicFrames(f, c.game); },
         [](C c, B f, int i, IndexedImage& p, W e) { return LoadPicFrame(f, c.game, i, p, e); },
         [](C c, MediaBytes& f, int i, const IndexedImage& p, int, W e) {
             // The picture code finds the layout from the bytes on each call, so a read-only W6
             // picture is refused here, inside the edit, and comes back as a failed save.
             return SavePicFrame(f, c.game, i, p, e);
         },
         [](C c, MediaBytes& f, int i, W e) { return SwapPicFrames(f, c.game, i, e); }, 1},
        // 2: W7 portraits
        {[](C c, B) { return c.portraits.count; },
         [](C c, B f, int i, IndexedImage& p, W e) { return LoadPortraitFile(f, c.portraits, i, p, e); },
         [](C c, MediaBytes& f, int i, const IndexedImage& p, int, W e) {
             // The portrait file is handled with the size and count taken from the separate header
             // file, which MakeContext must have read first.
             return SavePortraitFile(f, c.portraits, i, p, e);
         },
         [](C c, MediaBytes& f, int i, W e) { return SwapPortraits(f, c.portraits, i, e); }, 4},
        // 3: W7 text fonts, with the drawn width of each glyph
        {[](C, B f) { return CountFontGlyphs(f, VgaFontKind::Text); },
         [](C, B f, int i, IndexedImage& p, W e) { return LoadVgaFont(f, i, p, e); },
         [](C, MediaBytes& f, int i, const IndexedImage& p, int width, W e) {
             // The one row that passes the edited glyph width on to the file.
             return SaveVgaFont(f, i, p, width, e);
         },
         [](C, MediaBytes& f, int i, W e) { return SwapVgaFontGlyphs(f, i, e); }, 2},
        // 4: W6 four-plane fonts and icons
        {[](C, B f) { return CountEgaFontGlyphs(f, false); },
         [](C, B f, int i, IndexedImage& p, W e) { return LoadEgaFontGlyph(f, i, false, p, e); },
         [](C, MediaBytes& f, int i, const IndexedImage& p, int, W e) {
             // The false here and in this row's other entries must agree; row 8 uses the same
             // functions with true for the one-plane font.
             return SaveEgaFontGlyph(f, i, false, p, e);
         },
         [](C, MediaBytes& f, int i, W e) { return SwapEgaGlyphs(f, i, false, e); }, 3},
        // 5: W6 portraits
        {[](C, B f) { return CountEgaPortraits(f); },
         [](C, B f, int i, IndexedImage& p, W e) { return LoadEgaPortrait(f, i, p, e); },
         [](C, MediaBytes& f, int i, const IndexedImage& p, int, W e) { return SaveEgaPortrait(f, i, p, e); },
         [](C, MediaBytes& f, int i, W e) { return SwapEgaPortraits(f, i, e); }, 3},
        // 6: W6 screens
        {[](C, B) { return 1; },
         [](C, B f, int, IndexedImage& p, W e) { return LoadEgaScreenImage(f, p, e); },
         [](C, MediaBytes& f, int, const IndexedImage& p, int, W e) { return SaveEgaScreenImage(f, p, e); },
         nullptr, 1},
        // 7: W7 screens
        {[](C, B) { return 1; },
         [](C, B f, int, IndexedImage& p, W e) { return LoadVgaScreenImage(f, p, e); },
         [](C, MediaBytes& f, int, const IndexedImage& p, int, W e) { return SaveVgaScreenImage(f, p, e); },
         nullptr, 1},
        // 8: the W6 one-plane text font
        {[](C, B f) { return CountEgaFontGlyphs(f, true); },
         [](C, B f, int i, IndexedImage& p, W e) { return LoadEgaFontGlyph(f, i, true, p, e); },
         [](C, MediaBytes& f, int i, const IndexedImage& p, int, W e) {
             return SaveEgaFontGlyph(f, i, true, p, e);
         },
         [](C, MediaBytes& f, int i, W e) { return SwapEgaGlyphs(f, i, true, e); }, 3},
        // 9: W7 wall and feature sets
        {[](C, B f) { return CountWallSetImages(f); },
         [](C, B f, int i, IndexedImage& p, W e) { return LoadWallSetImage(f, i, p, e); },
         [](C, MediaBytes& f, int i, const IndexedImage& p, int, W e) {
             // The null that follows makes CanSwap false and lets SwapFrames return without
             // touching the file, as for the two screen layouts.
             return SaveWallSetImage(f, i, p, e);
         },
         nullptr, 1},
    }};
    return table;
}

} // namespace

std::wstring PicFileEditModel::FileNameOf(MediaGame game, const std::wstring& name) {
    // With W7Gold, "tit1scrn.vga" becomes "RES\BITS\SCRN\tit1scrn.vga". The comparison is exact,
    // so a name in other letter case is returned unchanged, as is any name for the other games.
    if (game == MediaGame::W7Gold)
        for (const wchar_t* screen : {L"mainscrn.vga", L"pcvwscrn.vga", L"tit1scrn.vga", L"tit2scrn.vga"})
            if (name == screen)
                return L"RES\\BITS\\SCRN\\" + name;
    return name;
}

bool PicFileEditModel::Open(const fs::path& gameFolder, MediaGame game, PicFileLayout layout,
                            const std::wstring& name, int frame, std::wstring* error) {
    m_game = game;
    m_layout = layout;
    // The old file's frames go before the first step that can fail, so after a false return there
    // are 0 frames and no current one.
    m_working.clear();
    m_stored.clear();
    m_glyphWidths.clear();
    m_problems.clear();
    m_current = -1;
    m_fileChanged = false;
    const std::wstring relative = FileNameOf(game, name);
    if (!vl::ResolveGamePath(gameFolder, relative, m_path, error))
        return false;
    // Portraits need a second file for their size and count. Its path is settled here because
    // MakeContext rereads that file at each reload and each edit.
    if (layout == PicFileLayout::W7Portraits &&
        !vl::ResolveGamePath(gameFolder, L"vcport0.vga", m_portraitHeaderPath, error))
        return false;
    MediaBytes file;
    // This read lets Open fail with a message and supplies the bytes for the kind test;
    // ReloadFrames reads the file again by itself.
    if (!ReadFile(file, error))
        return false;
    if (layout == PicFileLayout::Picture)
        m_pictureKind = GetPictureFileKind(file, game);
    // Inserting into empty vectors appends: frame 0 goes to index 0, frame 1 to index 1, and so
    // on.
    ReloadFrames(0, -1, true);
    // A file without frames still opens, with m_current left at -1. The clamp below needs at least
    // one frame, since its upper bound would otherwise be -1, below the lower one.
    if (m_working.empty())
        return true;
    // In a file of 3 frames a request for frame 7 shows frame 2, and a request for -1 shows frame
    // 0.
    ShowFrame(std::clamp(frame, 0, FrameCount() - 1));
    return true;
}

bool PicFileEditModel::ReadFile(MediaBytes& bytes, std::wstring* error) const {
    if (!ReadMediaFile(m_path, bytes, error))
        return NameMediaFile(m_path, error);
    return true;
}

// Reads count frames from first (all frames for -1) from the file; insert puts them in as new entries,
// otherwise they replace the entries there.
void PicFileEditModel::ReloadFrames(int first, int count, bool insert) {
    MediaBytes file;
    std::wstring why;
    LayoutContext context{m_game, {}};
    // One read serves the whole batch. A failure does not stop the reload; it is reported through
    // m_problems.
    const bool read = ReadFile(file, &why);
    if (read && !MakeContext(file, context, &why))
        m_problems.push_back(why);
    const Ops& ops = LayoutOps();
    // When all frames are wanted and the file cannot be read, there is nothing to loop over. An
    // explicit count is kept, so each of those frames gets an empty image and a problem entry.
    if (count < 0)
        count = read ? ops.count(context, file) : 0;
    VgaFontHeader fontHeader;
    const bool widths = HasGlyphWidths() && read && ReadVgaFontHeader(file, VgaFontKind::Text, fontHeader);
    for (int i = first; i < first + count; ++i) {
        IndexedImage pixels;
        std::wstring frameWhy;
        if (!read || !ops.load(context, file, i, pixels, &frameWhy)) {
            // Drops whatever a failed load left behind. The empty image still takes its place in
            // the vectors, so an index goes on meaning the same frame number in the file.
            pixels = IndexedImage();
            m_problems.push_back(vl::FormatW(LoadResString(kIdsPicFileEditModelFrameUnreadable),
                                             m_path.filename().wstring().c_str(), i,
                                             (read ? frameWhy : why).c_str()));
        }
        // The bounds test covers a glyph number beyond the header's width list; such a glyph gets
        // 0, as do all frames of layouts without widths.
        const int width =
            widths && std::size_t(i) < fontHeader.widths.size() ? fontHeader.widths[std::size_t(i)] : 0;
        const std::size_t at = std::size_t(i);
        // The three vectors must grow together at the same index. Frames come in rising order, so
        // each lands at its own number and pushes later entries up by one; the index may be at
        // most the current size.
        if (insert) {
            m_working.insert(m_working.begin() + std::ptrdiff_t(at), pixels);
            m_stored.insert(m_stored.begin() + std::ptrdiff_t(at), pixels);
            m_glyphWidths.insert(m_glyphWidths.begin() + std::ptrdiff_t(at), width);
        } else if (at < m_working.size()) {
            // Both copies are replaced, so unsaved edits of this frame are lost and it counts as
            // unmodified in its pixels.
            m_working[at] = pixels;
            m_stored[at] = pixels;
            m_glyphWidths[at] = width;
        }
    }
}

void PicFileEditModel::ShowFrame(int frame) {
    // Takes the edited width from the stored one, so m_glyphWidths must already be up to date for
    // this frame, and a width not yet saved is dropped.
    m_current = frame;
    m_glyphWidth = frame >= 0 ? m_glyphWidths[std::size_t(frame)] : 0;
}

bool PicFileEditModel::CanSwap() const {
    return LayoutOps().swap != nullptr;
}

int PicFileEditModel::ListZoom() const {
    // 0 stands for half size. Tiled and W6 pictures fall through to the table's 1.
    if (m_layout == PicFileLayout::Picture && m_pictureKind == kPicW7)
        return 0;
    return LayoutOps().listZoom;
}

void PicFileEditModel::SetGlyphWidth(int width) {
    if (m_current < 0)
        return;
    // With a frame 10 high, 14 becomes 10 and 0 becomes 1. The inner max keeps the range valid for
    // an empty frame, whose height would put the upper limit below 1.
    m_glyphWidth = std::clamp(width, 1, std::max(1, Working(m_current).Height()));
}

// Looks at the current frame alone, so edits must be saved or discarded before another frame is
// shown or they go unnoticed.
bool PicFileEditModel::IsModified() const {
    if (m_current < 0)
        return false;
    // Only the text fonts of W7 store a width; the W6 text font has none to change.
    if (HasGlyphWidths() && m_glyphWidth != StoredGlyphWidth(m_current))
        return true;
    return !(Working(m_current) == Stored(m_current));
}

bool PicFileEditModel::AskSaveFrame(const std::function<PicSaveAnswer()>& ask, PicFileOutcome* outcome) {
    // The question is put only when there is something to lose.
    if (!IsModified())
        return true;
    switch (ask()) {
    case PicSaveAnswer::Cancel:
        return false;
    case PicSaveAnswer::No:
        DiscardFrame();
        return true;
    case PicSaveAnswer::Yes:
        break;
    }
    const PicFileOutcome saved = SaveFrame();
    // Written only after a Yes. On Cancel the function also returns false but leaves outcome
    // alone, so the caller can tell a change of mind from a failed save if it prepared outcome
    // beforehand.
    if (outcome)
        *outcome = saved;
    return saved.ok;
}

bool PicFileEditModel::SelectFrame(int frame, const std::function<PicSaveAnswer()>& ask,
                                   PicFileOutcome* outcome) {
    // Checked before asking, so an invalid number never leads to a save or a discard.
    if (frame < 0 || frame >= FrameCount())
        return false;
    if (frame != m_current && !AskSaveFrame(ask, outcome))
        return false;
    ShowFrame(frame);
    return true;
}

PicFileOutcome PicFileEditModel::Failure(unsigned message, const std::wstring& why) const {
    PicFileOutcome outcome;
    outcome.ok = false;
    // For a read-only W6 picture any failed change is shown as the refusal, marked as information,
    // and the text in why is dropped.
    if (m_layout == PicFileLayout::Picture && m_pictureKind == kPicW6) {
        outcome.message = LoadResString(kIdsW6PicturesReadOnly);
        outcome.information = true;
        return outcome;
    }
    // The save message is used as it stands; the other messages take the file's path as a format
    // argument.
    outcome.message = message == kIdsPicFileEditModelSaveFailed
                          ? LoadResString(message)
                          : vl::FormatW(LoadResString(message), m_path.wstring().c_str());
    if (!why.empty())
        outcome.message += L"\n\n" + why;
    return outcome;
}

bool PicFileEditModel::MakeContext(const MediaBytes& file, Context& context, std::wstring* error) const {
    context.game = m_game;
    if (m_layout != PicFileLayout::W7Portraits)
        return true;
    // The portrait count comes from the header together with the length of the portrait file,
    // which is why the bytes being read or edited are passed in. An error names the header file,
    // not the portrait file.
    MediaBytes header;
    if (!ReadMediaFile(m_portraitHeaderPath, header, error) ||
        !GetPortraitCount(header, file.size(), context.portraits, error))
        return NameMediaFile(m_portraitHeaderPath, error);
    return true;
}

PicFileOutcome
PicFileEditModel::EditFile(const std::function<bool(const Context&, MediaBytes&, std::wstring*)>& edit,
                           unsigned failure) {
    std::wstring why;
    const bool ok = EditMediaFileInPlace(
        m_path,
        [&](MediaBytes& bytes, std::wstring* error) {
            // Built from the bytes just read, so the edit works with the file as it is now and not
            // as it was at Open. If the context fails, edit is not called.
            Context context{m_game, {}};
            return MakeContext(bytes, context, error) && edit(context, bytes, error);
        },
        &why);
    if (!ok)
        return Failure(failure, why);
    // Set by the first successful change and kept until the next Open.
    m_fileChanged = true;
    return PicFileOutcome::Success();
}

PicFileOutcome PicFileEditModel::SaveFrame() {
    if (m_current < 0)
        return PicFileOutcome::Success();
    const int frame = m_current;
    // Held in a local because ShowFrame overwrites m_glyphWidth from the width vector.
    const int width = m_glyphWidth;
    const IndexedImage pixels = Working(frame);
    const Ops& ops = LayoutOps();
    PicFileOutcome outcome =
        EditFile([&](const Context& context, MediaBytes& bytes,
                     std::wstring* error) { return ops.save(context, bytes, frame, pixels, width, error); },
                 kIdsPicFileEditModelSaveFailed);
    // Returning before the reload keeps the user's unsaved pixels and width after a failure.
    if (!outcome.ok)
        return outcome;
    // Reading the frame back fills both copies with what the file now holds, so the saved frame no
    // longer counts as modified.
    ReloadFrames(frame, 1, false);
    // Puts the saved width in place of the one reread, so that ShowFrame leaves the edited and the
    // stored width equal.
    if (HasGlyphWidths())
        m_glyphWidths[std::size_t(frame)] = width;
    ShowFrame(frame);
    return outcome;
}

void PicFileEditModel::DiscardFrame() {
    if (m_current < 0)
        return;
    // Both the pixels and the width go back, matching the two things IsModified compares.
    Working(m_current) = Stored(m_current);
    m_glyphWidth = StoredGlyphWidth(m_current);
}

PicFileOutcome PicFileEditModel::SwapFrames(int first) {
    const Ops& ops = LayoutOps();
    // first needs a neighbour after it: with 5 frames it may be 0 to 3. A layout without swapping,
    // or a number out of range, counts as success and writes nothing.
    if (!ops.swap || first < 0 || first + 1 >= FrameCount())
        return PicFileOutcome::Success();
    PicFileOutcome outcome =
        EditFile([&](const Context& context, MediaBytes& bytes,
                     std::wstring* error) { return ops.swap(context, bytes, first, error); },
                 kIdsSwapFailed);
    if (!outcome.ok)
        return outcome;
    // The width table goes with the glyphs.
    if (HasGlyphWidths())
        std::swap(m_glyphWidths[std::size_t(first)], m_glyphWidths[std::size_t(first) + 1]);
    ReloadFrames(first, 2, false);
    // The selection follows the frame: swapping 2 and 3 with 2 current shows 3, and with 3 current
    // shows 2. Any other current frame gives way to first.
    ShowFrame(m_current == first ? first + 1 : first);
    return outcome;
}

PicFileOutcome PicFileEditModel::InsertFrame() {
    if (!CanInsertAndDelete() || m_current < 0)
        return PicFileOutcome::Success();
    const int frame = m_current;
    // The edit sees only the bytes on disk, so unsaved pixels of the current frame do not enter
    // the new one.
    PicFileOutcome outcome =
        EditFile([&](const Context&, MediaBytes& bytes,
                     std::wstring* error) { return InsertPicFrame(bytes, m_game, frame, error); },
                 kIdsInsertFailed);
    if (!outcome.ok)
        return outcome;
    // Only the new frame is read. With frame 4 current it goes in at 5 and the old 5 becomes 6, as
    // in the file, while the other working copies stay as they are.
    ReloadFrames(frame + 1, 1, true);
    ShowFrame(frame + 1);
    return outcome;
}

PicFileOutcome PicFileEditModel::DeleteFrame() {
    if (!CanInsertAndDelete() || m_current < 0 || FrameCount() <= 1)
        return PicFileOutcome::Success();
    const int frame = m_current;
    PicFileOutcome outcome =
        EditFile([&](const Context&, MediaBytes& bytes,
                     std::wstring* error) { return DeletePicFrame(bytes, m_game, frame, error); },
                 kIdsDeleteFailed);
    if (!outcome.ok)
        return outcome;
    // No reread is needed, as the remaining frames keep their content and order. All three vectors
    // must lose the same index or widths and pixels would drift apart.
    m_working.erase(m_working.begin() + frame);
    m_stored.erase(m_stored.begin() + frame);
    m_glyphWidths.erase(m_glyphWidths.begin() + frame);
    // The following frame moves into the freed place: deleting 2 of 5 shows the former 3. Deleting
    // the last, 4, shows the new last, 3.
    ShowFrame(std::min(frame, FrameCount() - 1));
    return outcome;
}

void PicFileEditModel::ResizeFrame(int width, int height) {
    if (!CanResize() || m_current < 0)
        return;
    width = std::clamp(width, kMinFrameSide, kMaxFrameSide);
    height = std::clamp(height, kMinFrameSide, kMaxFrameSide);
    IndexedImage& pixels = Working(m_current);
    if (width == pixels.Width() && height == pixels.Height())
        return;
    const std::uint8_t transparent = std::uint8_t(TransparentIndexOf(m_game));
    IndexedImage resized(width, height, transparent);
    // Half the difference is the offset: going from 20 to 32 wide puts the old pixels at 6, and
    // from 32 to 20 at -6, cutting 6 columns on each side. An odd difference is rounded toward
    // zero, so 20 to 25 leaves 2 columns on the left and 3 on the right.
    BlitIndexedPixels(resized, pixels, (width - pixels.Width()) / 2, (height - pixels.Height()) / 2, true,
                      transparent);
    // Must come after the copy, because pixels refers to the working frame that was its source.
    // The file is untouched until SaveFrame.
    pixels = std::move(resized);
}
