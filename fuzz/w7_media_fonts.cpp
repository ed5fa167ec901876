// EGA and VGA fonts, icons, portraits, screens and wall sets from random bytes: reads, strips and in-place
// unit edits, which must succeed or leave the file image unchanged.
#include "w7/media/EgaFormats.h"
#include "w7/media/GameFont.h"
#include "w7/media/TextRender.h"
#include "w7/media/VgaFormats.h"

#include <cstdlib>

namespace {

// Runs the edit on a copy, so each call starts from the same bytes. It aborts only when the edit
// returns false and the copy differs; what a successful edit wrote is not compared.
template <class Edit> void Check(const MediaBytes& original, Edit edit) {
    MediaBytes file = original;
    if (!edit(file) && file != original)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // Ranges from -1 to 4, so a negative index is tried too: a first byte of 6 gives -1, 11 gives
    // 4.
    const int unit = data[0] % 6 - 1;
    const MediaBytes file(data + 1, data + size);
    const Palette palette(std::vector<Colour>(256, Colour{4, 5, 6}));
    IndexedImage pixels;

    for (bool onePlane : {true, false}) {
        LoadEgaFontGlyph(file, unit, onePlane, pixels);
        Check(file, [&](MediaBytes& f) { return SwapEgaGlyphs(f, unit, onePlane); });
        if (file.size() < 4096)
            BuildEgaIconStrip(file, 1, 1, 2, onePlane, palette);
    }
    LoadEgaPortrait(file, unit, pixels);
    Check(file, [&](MediaBytes& f) { return SwapEgaPortraits(f, unit); });
    // Saves back the pixels just decoded from the same file; after a failed load they could be
    // left from an earlier step.
    if (LoadEgaScreenImage(file, pixels))
        Check(file, [&](MediaBytes& f) { return SaveEgaScreenImage(f, pixels); });

    LoadW7IconFont(file, unit, pixels);
    Check(file, [&](MediaBytes& f) { return SwapW7Icons(f, unit); });
    Check(file, [&](MediaBytes& f) { return SetVgaFontGlyph(f, MediaBytes(64, 3), unit); });
    if (LoadVgaFont(file, unit, pixels))
        Check(file, [&](MediaBytes& f) { return SaveVgaFont(f, unit, pixels, 5); });
    Check(file, [&](MediaBytes& f) { return SwapVgaFontGlyphs(f, unit); });
    BuildVgaIconStrip(file, 0, 0, 1, palette);

    VgaPortraitSize portraitSize;
    if (GetPortraitCount(file, file.size(), portraitSize) &&
        LoadPortraitFile(file, portraitSize, unit, pixels))
        GetPortraitBitmap(pixels, 4, kPictureBackground, palette);
    // Stands outside the if above, so the swap also runs on files in which no portraits were
    // counted.
    Check(file, [&](MediaBytes& f) { return SwapPortraits(f, portraitSize, unit); });

    CountWallSetImages(file);
    if (LoadWallSetImage(file, unit, pixels))
        Check(file, [&](MediaBytes& f) { return SaveWallSetImage(f, unit, pixels); });

    GameFont font;
    // The W6 builder runs only when the W7 one returns false.
    if (BuildW7GameFont(file, palette, Colour{}, font) || BuildW6GameFont(file, palette, Colour{}, font)) {
        const GameTextStyle style{font, MediaGame::W7Dos, data[0] % 2 == 0};
        // The text is the file's own bytes, at most 300 of them, drawn with the font built from
        // those same bytes.
        RenderTextToBitmap(file.data(), std::min<std::size_t>(file.size(), 300), data[0] % 4, style, nullptr);
    }
    return 0;
}
