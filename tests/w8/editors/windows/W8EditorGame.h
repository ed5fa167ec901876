#pragma once
// The demo W8 game as the editors see it from the main window: its vocabulary, its record names and its
// own small pictures in the windows' icons.

#include "platform/windows/Bitmaps.h"
#include "tests/browsers/VocabularyGame.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/ImageHolder.h"
#include "ui/windows/W8GameIcons.h"
#include "w7/media/windows/W8GameIconSource.h"

namespace w8_editor_tests {

struct W8EditorGame : browser_tests::VocabularyGame {
    explicit W8EditorGame(const std::string& name) : VocabularyGame(name, fixtures::DemoGame::W8) {
        InstallW8GameIcons(*data);
    }
    ~W8EditorGame() { SetW8GameIconReader(nullptr); }
};

// The pixels of the picture a holder of the window shows, its transparent ones in the icons' background
// colour; empty when it shows none.
inline vl::PixelBuffer HolderPixels(wxWindow* window, int id) {
    auto* holder = dynamic_cast<CImageHolder*>(fixtures::FindControl(window, id));
    if (!holder || !holder->GetIcon().IsOk())
        return {};
    const wxImage image = holder->GetIcon().ConvertToImage();
    vl::PixelBuffer pixels = vl::BitmapPixels(holder->GetIcon());
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (image.IsTransparent(x, y))
                pixels.Set(x, y, kW8IconMask);
    return pixels;
}

// The first pixel of the picture that is not its transparent background.
inline bool FirstDrawnPixel(const vl::PixelBuffer& pixels, vl::Rgb& colour) {
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.Get(x, y) != kW8IconMask) {
                colour = pixels.Get(x, y);
                return true;
            }
    return false;
}

} // namespace w8_editor_tests
