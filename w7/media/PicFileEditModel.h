#pragma once
// What the image-file editor does to one picture, font, portrait, screen or wall-set file, without its
// window: the ten file layouts as one table of operations, every frame read when the file opens into a
// working copy (what the user edits) and a stored copy (what the file holds), the modified test, saving one
// frame, moving, inserting and deleting frames (which change the file at once), the centred resize of .PIC
// frames and the question before unsaved changes are left.
//
// Every change of the file is written atomically by MediaFiles, which keeps the file's first backup; a save
// changes only the bytes of the saved frame. Whether a file can be changed follows its layout: W6 .PIC
// files of the W6 layout are read-only, W6 files of the tiled layout are edited like the others.

#include "w7/media/IndexedImage.h"
#include "w7/media/MediaGame.h"
#include "w7/media/PicFile.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

enum class PicFileLayout {
    W7IconFont = 0,
    Picture = 1,
    W7Portraits = 2,
    W7TextFont = 3,
    W6Icons = 4,
    W6Portraits = 5,
    W6Screen = 6,
    W7Screen = 7,
    W6TextFont = 8,
    WallSet = 9,
};
inline constexpr int kPicFileLayoutCount = 10;

// The outcome of a change of the file: on failure the message the user is shown (a string-table text
// filled with the file name) and whether it is only information.
struct PicFileOutcome {
    bool ok = true;
    std::wstring message;
    bool information = false;
    static PicFileOutcome Success() { return {}; }
};

enum class PicSaveAnswer { Yes, No, Cancel };

class PicFileEditModel {
public:
    // One layout's operations and what they need besides the file (defined with the layout table).
    struct Ops;
    struct Context;

    static constexpr int kMinFrameSide = 8;
    static constexpr int kMaxFrameSide = 248;

    // name is relative to the game folder; the four W7 Gold screens kept under RES\BITS\SCRN are found
    // there. False with a message naming the file when it cannot be read.
    bool Open(const std::filesystem::path& gameFolder, MediaGame game, PicFileLayout layout,
              const std::wstring& name, int frame, std::wstring* error);
    // The name as the file is looked up below the game folder.
    static std::wstring FileNameOf(MediaGame game, const std::wstring& name);

    PicFileLayout Layout() const { return m_layout; }
    MediaGame Game() const { return m_game; }
    const std::filesystem::path& Path() const { return m_path; }
    int FrameCount() const { return int(m_working.size()); }
    int CurrentFrame() const { return m_current; }
    // Frames that could not be read open empty; each is named here ("file: frame n: why").
    const std::vector<std::wstring>& LoadProblems() const { return m_problems; }
    bool FileChanged() const { return m_fileChanged; }
    // The layout of a .PIC file (kPicW7 draws its frames at half size in the list).
    PicFileKind PictureKind() const { return m_pictureKind; }

    IndexedImage& Working(int frame) { return m_working[std::size_t(frame)]; }
    const IndexedImage& Working(int frame) const { return m_working[std::size_t(frame)]; }
    const IndexedImage& Stored(int frame) const { return m_stored[std::size_t(frame)]; }
    IndexedImage* CurrentPixels() { return m_current >= 0 ? &Working(m_current) : nullptr; }

    // The drawn width of a text font's glyph as the file holds it, and the width being edited.
    int StoredGlyphWidth(int frame) const { return m_glyphWidths[std::size_t(frame)]; }
    int GlyphWidth() const { return m_glyphWidth; }
    // Within 1 and the current frame's height.
    void SetGlyphWidth(int width);
    bool HasGlyphWidths() const { return m_layout == PicFileLayout::W7TextFont; }

    bool CanInsertAndDelete() const { return m_layout == PicFileLayout::Picture; }
    bool CanResize() const { return m_layout == PicFileLayout::Picture; }
    bool CanSwap() const;
    // The zoom of the frame list (0 for half size).
    int ListZoom() const;

    // The current frame's working copy differs from the file (pixels, size or glyph width).
    bool IsModified() const;
    // Makes frame the current one after asking about unsaved changes; false (nothing changes) on Cancel or
    // a failed save.
    bool SelectFrame(int frame, const std::function<PicSaveAnswer()>& ask, PicFileOutcome* outcome);
    // Asks about unsaved changes of the current frame: Yes saves, No discards; false to stay.
    bool AskSaveFrame(const std::function<PicSaveAnswer()>& ask, PicFileOutcome* outcome);

    PicFileOutcome SaveFrame();
    void DiscardFrame();
    // Exchanges frames first and first + 1 in the file; the moved frame stays current.
    PicFileOutcome SwapFrames(int first);
    // A copy of the current frame after it, which becomes current.
    PicFileOutcome InsertFrame();
    // The current frame; the caller asks first. The last frame is never deleted.
    PicFileOutcome DeleteFrame();
    // A new size for the working copy, the old pixels centred (clipped) on the transparent index.
    void ResizeFrame(int width, int height);

private:
    const Ops& LayoutOps() const;
    bool MakeContext(const MediaBytes& file, Context& context, std::wstring* error) const;
    bool ReadFile(MediaBytes& bytes, std::wstring* error) const;
    void LoadFrame(const MediaBytes& file, int frame, IndexedImage& pixels);
    void ReloadFrames(int first, int count, bool insert);
    // Changes the file through edit and writes it when that succeeded; failure names the message.
    PicFileOutcome EditFile(const std::function<bool(const Context&, MediaBytes&, std::wstring*)>& edit,
                            unsigned failure);
    PicFileOutcome Failure(unsigned message, const std::wstring& why) const;
    void ShowFrame(int frame);

    std::filesystem::path m_path;
    std::filesystem::path m_portraitHeaderPath;
    MediaGame m_game = MediaGame::W7Dos;
    PicFileLayout m_layout = PicFileLayout::Picture;
    PicFileKind m_pictureKind = kPicUnreadable;
    std::vector<IndexedImage> m_working;
    std::vector<IndexedImage> m_stored;
    std::vector<int> m_glyphWidths;
    std::vector<std::wstring> m_problems;
    int m_current = -1;
    int m_glyphWidth = 0;
    bool m_fileChanged = false;
};
