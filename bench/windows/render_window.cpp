// The render window's figures on the OpenGL device in both render systems (the argument: 0 draws through
// the Direct3D-style device layer, 1 with OpenGL itself); run under Xvfb with Mesa, tools/bench
// sets LP_NUM_THREADS=2. Targets: a frame of 200,000 triangles in 300 subsets under 250 ms; a timer frame of
// a 20,000-triangle animated model under 30 ms; building an item of 200,000 faces and 1,600 materials under
// 100 ms, its rebuild loading no shared texture again; uploading 300 textures of 512 x 512 under 3 s.

#include "render/RenderWindowDX.h"
#include "render/W83DMesh.h"
#include "render/W83DSettings.h"
#include "render/windows/RenderCanvas.h"
#include "render/windows/W83DGLContext.h"
#include "w8/geometry/W8Material.h"

#include "bench/windows/WindowBenchmarks.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// A sheet of `faces` triangles in front of the camera, runs of faces per material, `frames` frames.
W83DMesh Sheet(int faces, int materials, int frames) {
    W83DMesh mesh;
    mesh.vertexFormat = std::int32_t(kFvfXyzNormalTex);
    mesh.frameCount = std::int16_t(frames);
    mesh.frameTime = 10;
    const int run = std::max(1, faces / materials);
    for (int f = 0; f < faces; ++f)
        mesh.faceMaterials.push_back(std::uint16_t(1 + std::min(f / run, materials - 1)));
    std::uint8_t* v = mesh.AllocVertices(faces * 3 * frames);
    const int side = int(std::sqrt(double(faces))) + 1;
    for (int frame = 0; frame < frames; ++frame)
        for (int f = 0; f < faces; ++f) {
            const float x = float(f % side) / float(side) * 20 - 10,
                        y = float(f / side) / float(side) * 20 - 10;
            const float d = 20.0f / float(side);
            const float corners[3][2] = {{x, y}, {x, y + d}, {x + d, y}};
            for (int c = 0; c < 3; ++c) {
                const float vertex[8] = {
                    corners[c][0], corners[c][1], 15.0f + 0.1f * float(frame), 0, 0, -1, 0, 0};
                std::memcpy(
                    v + (std::size_t(frame) * std::size_t(faces) * 3 + std::size_t(f) * 3 + std::size_t(c)) *
                            32,
                    vertex, sizeof vertex);
            }
        }
    mesh.vertexCount = faces * 3 * frames;
    mesh.ComputeBounds();
    return mesh;
}

std::vector<W8Material> Materials(int count) {
    std::vector<W8Material> list(std::size_t(count) + 1);
    for (int i = 1; i <= count; ++i)
        list[std::size_t(i)].SetColour(W8MaterialLayout::kAmbient,
                                       {float(i % 7) / 7, float(i % 5) / 5, 0.5f});
    return list;
}

struct View {
    wxFrame* frame = nullptr;
    std::unique_ptr<CRenderWindow> window;
    explicit View(int system) {
        SetW83DSettings(64, 75, system, 0.3f, 0.0f, 0.3f, 1.0f);
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(900, 700));
        auto* placeholder = new wxStaticText(frame, 1300, "", wxPoint(0, 0), wxSize(800, 600));
        window.reset(CreateRenderWindow(frame, placeholder));
        frame->Show();
        for (int i = 0; i < 20; ++i)
            wxYield();
    }
    ~View() {
        window.reset();
        SetW83DSettings(64, 75, 0, 0.3f, 0.0f, 0.3f, 1.0f);
        frame->Destroy();
        wxYield();
    }
    void Finish() {
        std::uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel);
    }
};

void FrameOf200kTriangles(benchmark::State& state) {
    View view(int(state.range(0)));
    view.window->SetItemMesh(Sheet(200000, 300, 1), Materials(300), 1, -1);
    for (auto _ : state) {
        view.window->Render();
        view.Finish();
    }
    state.counters["subsets"] = double(view.window->GetLayerItems(1)->at(0).subsets.size());
}
BENCHMARK(FrameOf200kTriangles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

void TimerFrameOfAnimatedModel(benchmark::State& state) {
    View view(int(state.range(0)));
    view.window->ModifyFlags(CRenderWindow::kFlagAnimate, 0);
    view.window->SetItemMesh(Sheet(20000, 10, 4), Materials(10), 44, -1);
    for (auto _ : state) {
        view.window->OnAnimationTimer();
        view.Finish();
    }
}
BENCHMARK(TimerFrameOfAnimatedModel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);

void BuildItemOf200kFaces(benchmark::State& state) {
    View view(int(state.range(0)));
    const W83DMesh mesh = Sheet(200000, 1600, 1);
    const std::vector<W8Material> materials = Materials(1600);
    view.window->SetItemMesh(mesh, materials, 1, -1);
    for (auto _ : state)
        view.window->SetItemMesh(mesh, materials, 1, 0);
}
BENCHMARK(BuildItemOf200kFaces)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void Upload300Textures(benchmark::State& state) {
    InstallOpenGLRenderSystem();
    W83DImage image;
    image.width = image.height = 512;
    image.rgba.assign(512u * 512u * 4u, 0);
    for (std::size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = std::uint8_t(i * 7);
    struct Uploader : W83DTextureManagerGL {
        using W83DTextureManagerGL::ReleaseTextureHandle;
        using W83DTextureManagerGL::UploadTexture;
        using W83DTextureManagerGL::W83DTextureManagerGL;
    };
    for (auto _ : state) {
        Uploader textures(nullptr);
        std::vector<std::uint32_t> handles;
        for (int i = 0; i < 300; ++i)
            handles.push_back(textures.UploadTexture(image));
        glFinish();
        state.PauseTiming();
        for (std::uint32_t h : handles)
            textures.ReleaseTextureHandle(h);
        state.ResumeTiming();
    }
}
BENCHMARK(Upload300Textures)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
