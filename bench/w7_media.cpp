// Figures of the picture code: decoding a 640x400 screen and drawing it at zoom 4 (target under 50 ms), the
// pixel editor's repaint of the visible cells of a 320x200 screen at zoom 4 (under 16 ms),
// a flood fill over 256,000 pixels (under 50 ms) and 200 characters of game text (under 5 ms), each next
// to a plain copy of the bytes it produces as the baseline.
#include "tests/fixtures/W7MediaFixtures.h"
#include "w7/media/BitmapHelpers.h"
#include "w7/media/PicEditModel.h"
#include "w7/media/TextRender.h"
#include "w7/media/VgaFormats.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

Palette BenchPalette() {
    std::vector<Colour> colours;
    for (int i = 0; i < 256; ++i)
        colours.push_back(MakeColour(i, i / 2, 255 - i));
    return Palette(colours);
}

MediaBytes Screen640() {
    MediaBytes screen(256000);
    for (std::size_t i = 0; i < screen.size(); ++i)
        screen[i] = std::uint8_t((i * 7) % 251);
    return screen;
}

void BM_ScreenDecodeAndZoom4(benchmark::State& state) {
    const MediaBytes file = Screen640();
    const Palette palette = BenchPalette();
    for (auto _ : state) {
        IndexedImage pixels;
        LoadVgaScreenImage(file, pixels);
        RgbImage image = IndexedToRgb(pixels, 4, IndexedDrawing{palette, 255, false}, kPictureBackground);
        benchmark::DoNotOptimize(image.Rgb().data());
    }
}
BENCHMARK(BM_ScreenDecodeAndZoom4)->Unit(benchmark::kMillisecond);

// Baseline: copying the 2560x1600 RGB picture the zoomed screen fills.
void BM_BaselineCopyZoomedScreen(benchmark::State& state) {
    std::vector<std::uint8_t> from(2560 * 1600 * 3, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_BaselineCopyZoomedScreen)->Unit(benchmark::kMillisecond);

// The pixel editor's repaint: the cells of a 320x200 screen at zoom 4 that fall in the visible area
// (width x height of the view, up to the whole 1280x800 picture) drawn into a fresh canvas, as each paint
// does (target under 16 ms); the baseline copies a canvas of that size.
void BM_RepaintVisibleCells320x200Zoom4(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    IndexedImage pixels(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            pixels.Set(x, y, std::uint8_t((x * 7 + y * 3) % 251));
    const Palette palette = BenchPalette();
    const IndexedDrawing how{palette, 255, true};
    for (auto _ : state) {
        RgbImage canvas(width, height, kPictureBackground);
        const PixelRect drawn =
            DrawIndexedPixelsInRect(canvas, PixelRect{0, 0, width, height}, 0, 0, pixels, 4, how);
        benchmark::DoNotOptimize(drawn);
        benchmark::DoNotOptimize(canvas.Rgb().data());
    }
}
BENCHMARK(BM_RepaintVisibleCells320x200Zoom4)
    ->Args({420, 360})
    ->Args({1000, 600})
    ->Args({1280, 800})
    ->Unit(benchmark::kMillisecond);

void BM_BaselineCopyCanvas(benchmark::State& state) {
    std::vector<std::uint8_t> from(std::size_t(state.range(0) * state.range(1) * 3), 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_BaselineCopyCanvas)
    ->Args({420, 360})
    ->Args({1000, 600})
    ->Args({1280, 800})
    ->Unit(benchmark::kMillisecond);

void BM_FloodFill256000(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        IndexedImage pixels(640, 400, 3);
        PicEditModel model;
        model.SetPixels(&pixels);
        state.ResumeTiming();
        model.FloodFill(320, 200, 9);
        benchmark::DoNotOptimize(pixels.Pixels().data());
    }
}
BENCHMARK(BM_FloodFill256000)->Unit(benchmark::kMillisecond);

void BM_RenderText200(benchmark::State& state) {
    std::vector<fixtures::PixelFrame> glyphs;
    std::vector<std::uint8_t> widths;
    for (int c = 0; c < 128; ++c) {
        glyphs.push_back(fixtures::MakeFrame(8, 11, [&](int x, int y) { return (x + y + c) % 3 ? 84 : 0; }));
        widths.push_back(c == ' ' ? 4 : 8);
    }
    GameFont font;
    BuildW7GameFont(fixtures::BuildVgaTextFont(8, 11, glyphs, widths, false), BenchPalette(),
                    MakeColour(0, 0, 40), font);
    const GameTextStyle style{font, MediaGame::W7Dos, false};
    std::string text;
    while (text.size() < 200)
        text += "The gate opens to a hall of old stone. ";
    text.resize(200);
    for (auto _ : state) {
        RgbImage image = RenderTextToBitmap(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                            0, style, nullptr);
        benchmark::DoNotOptimize(image.Rgb().data());
    }
}
BENCHMARK(BM_RenderText200)->Unit(benchmark::kMicrosecond);

} // namespace
