// Picture files of all three layouts from random bytes: every decoder and renderer, and the frame edits,
// which must either succeed or leave the file image exactly as it was.
#include "w7/media/PicFile.h"
#include "w7/media/TiledPicFormat.h"
#include "w7/media/W6PicFormat.h"
#include "w7/media/W7PicFormat.h"

#include <cstdlib>

namespace {

void CheckEdit(const MediaBytes& original, bool (*edit)(MediaBytes&, MediaGame, int, std::wstring*),
               MediaGame game, int frame) {
    MediaBytes file = original;
    std::wstring error;
    if (!edit(file, game, frame, &error) && file != original)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const int frame = data[0] % 8 - 1;
    const MediaBytes file(data + 1, data + size);
    const Palette palette(std::vector<Colour>(256, Colour{1, 2, 3}));

    for (MediaGame game : {MediaGame::W6, MediaGame::W7Dos}) {
        IndexedImage pixels;
        LoadPicFrame(file, game, frame, pixels);
        CountPicFrames(file, game);
        std::vector<RgbImage> frames;
        RenderPicFileFrames(file, game, frames, 1 + data[0] % 2, 0, 3, kPictureBackground, palette);
    }
    CheckEdit(file, InsertPicFrame, MediaGame::W7Dos, frame);
    CheckEdit(file, DeletePicFrame, MediaGame::W7Dos, frame);
    CheckEdit(file, SwapPicFrames, MediaGame::W7Dos, frame);
    CheckEdit(file, InsertPicFrame, MediaGame::W6, frame);
    MediaBytes saved = file;
    if (!SavePicFrame(saved, MediaGame::W7Dos, frame, IndexedImage(16, 8, 5)) && saved != file)
        std::abort();
    IndexedImage w6;
    DecodeW6PicFrame(file, frame, w6);
    return 0;
}
