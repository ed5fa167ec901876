// The image-file editor's rules on damaged files: the demo media of W6, W7 and W7 Gold are written once into
// the private folder, and each input replaces one file of one layout (the first byte picks it) before the
// editor opens it on a frame the second byte picks and runs the edits the third byte picks (pixels saved,
// a resize, frames swapped, inserted and deleted). A failed edit must leave the file as it was; a file the
// editor changed must open again with the frames the editor shows.

#include "fuzz/FuzzSupport.h"
#include "media/MediaFiles.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7MediaFixtures.h"
#include "w7/media/PicFileEditModel.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct LayoutFile {
    PicFileLayout layout;
    MediaGame game;
    const wchar_t* name;
};

// The files the editor opens in each layout, as the demo media hold them.
const LayoutFile kFiles[] = {
    {PicFileLayout::W7IconFont, MediaGame::W7Dos, L"vcfont1.vga"},
    {PicFileLayout::Picture, MediaGame::W7Dos, L"MON02.PIC"},
    {PicFileLayout::Picture, MediaGame::W7Dos, L"MON00.PIC"},
    {PicFileLayout::W7Portraits, MediaGame::W7Dos, L"portdata.vga"},
    {PicFileLayout::W7TextFont, MediaGame::W7Dos, L"vbfont2.vga"},
    {PicFileLayout::W6Icons, MediaGame::W6, L"wfont1.ega"},
    {PicFileLayout::W6Portraits, MediaGame::W6, L"wport1.ega"},
    {PicFileLayout::W6Screen, MediaGame::W6, L"titlepag.ega"},
    {PicFileLayout::W7Screen, MediaGame::W7Dos, L"mainscrn.vga"},
    {PicFileLayout::W7Screen, MediaGame::W7Gold, L"mainscrn.vga"},
    {PicFileLayout::W6TextFont, MediaGame::W6, L"wfont0.ega"},
    {PicFileLayout::WallSet, MediaGame::W7Dos, L"basedata.vga"},
    {PicFileLayout::Picture, MediaGame::W6, L"MON02.PIC"},
};

const fs::path& GameFolder(MediaGame game) {
    static const std::vector<fs::path> folders = [] {
        std::vector<fs::path> made;
        for (MediaGame g : {MediaGame::W6, MediaGame::W7Dos, MediaGame::W7Gold}) {
            const fs::path folder = fuzz::TempFolder() / ("media" + std::to_string(int(g)));
            fs::create_directories(folder);
            if (g == MediaGame::W6)
                fixtures::WriteW6DemoMedia(folder.string());
            else
                fixtures::WriteW7DemoMedia(folder.string(), g == MediaGame::W7Gold);
            if (g == MediaGame::W7Gold) { // the Windows release keeps its screens in a folder of their own
                fs::create_directories(folder / "RES" / "BITS" / "SCRN");
                std::error_code ec;
                fs::rename(folder / "mainscrn.vga", folder / "RES" / "BITS" / "SCRN" / "mainscrn.vga", ec);
            }
            made.push_back(folder);
        }
        return made;
    }();
    return folders[std::size_t(game)];
}

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

// An edit that changes the file: on failure the file keeps its bytes, on success it opens again with the
// frames the editor shows.
void CheckEdit(PicFileEditModel& model, const LayoutFile& file, const PicFileOutcome& outcome,
               const fixtures::Bytes& before) {
    const fixtures::Bytes after = fixtures::ReadFile(model.Path().string());
    if (!outcome.ok) {
        Check(after == before);
        return;
    }
    PicFileEditModel again;
    std::wstring error;
    Check(again.Open(GameFolder(file.game), file.game, file.layout, file.name, 0, &error));
    Check(again.FrameCount() == model.FrameCount());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::UsePrivateProfile();
    fuzz::SilenceMessageBoxes();
    if (size < 3)
        return 0;
    const LayoutFile& file = kFiles[data[0] % std::size(kFiles)];
    const int frame = data[1];
    const std::uint8_t edits = data[2];
    const fs::path folder = GameFolder(file.game);
    const fs::path path = folder / PicFileEditModel::FileNameOf(file.game, file.name);
    const fixtures::Bytes original = fixtures::ReadFile(path.string());
    const fixtures::Bytes input(data + 3, data + size);
    fixtures::WriteFile(path.string(), input);
    {
        PicFileEditModel model;
        std::wstring error;
        if (model.Open(folder, file.game, file.layout, file.name, frame, &error) && model.FrameCount() > 0) {
            Check(model.CurrentFrame() >= 0 && model.CurrentFrame() < model.FrameCount());
            const auto no = [] { return PicSaveAnswer::No; };
            const auto yes = [] { return PicSaveAnswer::Yes; };
            for (int bit = 0; bit < 8; ++bit) {
                if (!(edits >> bit & 1) || model.FrameCount() == 0)
                    continue;
                const fixtures::Bytes before = fixtures::ReadFile(model.Path().string());
                IndexedImage* pixels = model.CurrentPixels();
                switch (bit) {
                case 0:
                case 4:
                    if (pixels && !pixels->Empty())
                        pixels->Set(0, 0, std::uint8_t(pixels->At(0, 0) ^ 1));
                    CheckEdit(model, file, model.SaveFrame(), before);
                    break;
                case 1:
                    if (model.CanResize())
                        model.ResizeFrame(8 + frame % 64, 8 + edits % 32);
                    model.SelectFrame((frame + 1) % model.FrameCount(), yes, nullptr);
                    break;
                case 2:
                    if (model.CanSwap())
                        CheckEdit(model, file, model.SwapFrames(frame % model.FrameCount()), before);
                    break;
                case 3:
                    if (model.CanInsertAndDelete())
                        CheckEdit(model, file, model.InsertFrame(), before);
                    break;
                case 5:
                    if (model.CanInsertAndDelete())
                        CheckEdit(model, file, model.DeleteFrame(), before);
                    break;
                case 6:
                    model.SetGlyphWidth(frame);
                    model.SelectFrame(frame % model.FrameCount(), no, nullptr);
                    break;
                default:
                    model.DiscardFrame();
                    break;
                }
                Check(model.CurrentFrame() < model.FrameCount());
            }
        }
    }
    fixtures::WriteFile(path.string(), original);
    std::error_code ec;
    fs::remove(MediaBackupPath(path), ec);
    return 0;
}
