// The render window's figures on the OpenGL device in both render systems (the argument: 0 draws through
// the Direct3D-style device layer, 1 with OpenGL itself); run under Xvfb with Mesa, tools/bench
// sets LP_NUM_THREADS=2. Times are wall times, Mesa drawing on threads of its own. Targets: a frame of
// 200,000 triangles in 300 subsets under 250 ms, and so a frame of the textured location below; a timer
// frame of a 20,000-triangle animated model under 30 ms; building an item of 200,000 faces and 1,600
// materials under 100 ms, its rebuild loading no shared texture again; uploading 300 textures of 512 x 512
// under 3 s.

#include "app/W8GameStore.h"
#include "bench/windows/WindowBenchMain.h"
#include "platform/GamePath.h"
#include "render/RenderWindowDX.h"
#include "render/W83DMesh.h"
#include "render/W83DMeshBuilders.h"
#include "render/W83DSettings.h"
#include "render/windows/RenderCanvas.h"
#include "render/windows/W83DGLContext.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8DemoModels.h"
#include "tests/fixtures/W8Fixtures.h"
#include "w8/geometry/W8Material.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A sheet of `faces` triangles in front of the camera, runs of faces per material, `frames` frames.
W83DMesh Sheet(int faces, int materials, int frames) {
    // Face materials are numbered from 1, because entry 0 of a material list is the default.
    // 200,000 faces over 300 materials give runs of 666 faces; the min hands the remainder to the
    // last material, which gets 866. With fewer faces than materials the run is 1, which also
    // keeps the division below from dividing by zero.
    W83DMesh mesh;
    mesh.vertexFormat = std::int32_t(kFvfXyzNormalTex);
    mesh.frameCount = std::int16_t(frames);
    mesh.frameTime = 10;
    const int run = std::max(1, faces / materials);
    for (int f = 0; f < faces; ++f)
        mesh.faceMaterials.push_back(std::uint16_t(1 + std::min(f / run, materials - 1)));
    std::uint8_t* v = mesh.AllocVertices(faces * 3 * frames);
    // Rounding the square root up by one keeps every row index below side, so the sheet stays
    // within -10 to 10 on both axes: 200,000 faces give 448 cells a side, and d is the width of
    // one cell.
    const int side = int(std::sqrt(double(faces))) + 1;
    for (int frame = 0; frame < frames; ++frame)
        for (int f = 0; f < faces; ++f) {
            const float x = float(f % side) / float(side) * 20 - 10,
                        y = float(f / side) / float(side) * 20 - 10;
            const float d = 20.0f / float(side);
            const float corners[3][2] = {{x, y}, {x, y + d}, {x + d, y}};
            for (int c = 0; c < 3; ++c) {
                // Position, normal towards the camera, then texture coordinates: eight floats, 32
                // bytes. Each later frame lies 0.1 further back, so the frames of an animated
                // sheet really differ.
                const float vertex[8] = {
                    corners[c][0], corners[c][1], 15.0f + 0.1f * float(frame), 0, 0, -1, 0, 0};
                // Frames are stored one whole frame after another, each of faces * 3 vertices, so
                // the frame is the outermost term of the offset. The 32 must match both the vertex
                // format set above and the size of the array copied.
                std::memcpy(
                    v + (std::size_t(frame) * std::size_t(faces) * 3 + std::size_t(f) * 3 + std::size_t(c)) *
                            32,
                    vertex, sizeof vertex);
            }
        }
    // The count covers the vertices of all frames: 20,000 faces in 4 frames make 240,000. The
    // bounds are computed only after the vertices are written.
    mesh.vertexCount = faces * 3 * frames;
    mesh.ComputeBounds();
    return mesh;
}

std::vector<W8Material> Materials(int count) {
    // One entry more than asked for: entry 0 stays the default material, so the numbers 1 to count
    // that Sheet gives its faces index this list directly. The colours repeat every 35 entries, 36
    // being the same as 1.
    std::vector<W8Material> list(std::size_t(count) + 1);
    for (int i = 1; i <= count; ++i)
        list[std::size_t(i)].SetColour(W8MaterialLayout::kAmbient,
                                       {float(i % 7) / 7, float(i % 5) / 5, 0.5f});
    return list;
}

// A shown frame with a render window in it, made anew by each benchmark that draws. The settings
// are process-wide, so the constructor sets the wanted render system before it creates the window
// and the destructor puts system 0 back.
struct View {
    wxFrame* frame = nullptr;
    std::unique_ptr<CRenderWindow> window;
    explicit View(int system) {
        SetW83DSettings(64, 75, system, 0.3f, 0.0f, 0.3f, 1.0f);
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(900, 700));
        auto* placeholder = new wxStaticText(frame, 1300, "", wxPoint(0, 0), wxSize(800, 600));
        window.reset(CreateRenderWindow(frame, placeholder));
        frame->Show();
        // Lets the show, size and paint events be handled here, so that they don't fall into the
        // measured loop.
        for (int i = 0; i < 20; ++i)
            wxYield();
    }
    ~View() {
        // The render window goes first, while the frame it was created in still exists.
        window.reset();
        SetW83DSettings(64, 75, 0, 0.3f, 0.0f, 0.3f, 1.0f);
        // Destroying a top-level window only schedules its deletion; the yield lets wx handle what
        // is pending before the next benchmark makes its own frame.
        frame->Destroy();
        wxYield();
    }
    // Reading a pixel back forces OpenGL to complete the drawing queued so far. Without it a loop
    // could time only the handing over of commands. It reads from the current context, so call it
    // right after drawing.
    void Finish() {
        std::uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel);
    }
};

// A location as the editor shows one: a rolling terrain of 32,768 faces in eight textured materials and
// 300 objects (boxes and spheres, about 60,000 faces) in sixteen more, each object an item of its own, the
// 24 textures (256 x 256) read from the game's level archive.
struct Location {
    static constexpr int kTerrainMaterials = 8, kObjectMaterials = 16, kObjects = 300;
    std::unique_ptr<CW8GameStore> store;
    // The same prefix stands before the texture names in the archive, while the materials name the
    // bare file; Show passes it to the window, and the two must stay equal.
    const std::wstring folder = L"bench\\";
    std::vector<W8Material> terrainMaterials;
    std::vector<std::vector<W8Material>> objectMaterials; // default first, then the object's own
    W83DMesh terrain;
    std::vector<W83DMesh> objects;

    static std::string TextureName(int i) { return "t" + std::to_string(i) + ".tga"; }
    static W8Material Textured(int i) {
        W8Material m;
        m.SetColour(W8MaterialLayout::kDiffuse, {1, 1, 1});
        m.SetColour(W8MaterialLayout::kAmbient, {0.6f, 0.6f, 0.6f});
        m.SetText(W8MaterialLayout::kTextures, 0, TextureName(i));
        return m;
    }
    // Shapes the terrain and also gives the ground height under each object, so the objects stand
    // on the surface.
    static float Height(float x, float z) { return 2.0f * std::sin(x * 0.08f) * std::cos(z * 0.06f); }

    Location() {
        const std::string root = fixtures::MakeTempFolder("bench-location");
        fixtures::WriteW8Game(root);
        std::vector<fixtures::SlfFile> files;
        // Textures 0 to 7 belong to the terrain and 8 to 23 to the objects.
        for (int i = 0; i < kTerrainMaterials + kObjectMaterials; ++i) {
            std::vector<std::uint8_t> picture =
                fixtures::DemoTga(256, 256, false, [](int x, int y, int, int) {
                    return std::array<std::uint8_t, 4>{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y),
                                                       255};
                });
            // Each texture in colours of its own: one channel of its pixels turned by its number.
            for (std::size_t at = 18 + std::size_t(i % 3); at < picture.size(); at += 3)
                picture[at] = std::uint8_t(picture[at] ^ (i * 53));
            files.push_back({"bench\\" + TextureName(i), std::move(picture)});
        }
        // The archive has to be in place before the store below opens the game's files.
        fixtures::WriteFile(root + "/levels/levels.slf", fixtures::BuildSlf(files));
        W8StoreSettings settings;
        settings.gamePath = vl::PathText(std::filesystem::path(root));
        store = std::make_unique<CW8GameStore>(settings);
        store->OpenW8Files();

        // 128 x 128 cells of two faces are 32,768 faces. The material bands below are 2 * 128 * 16
        // = 4,096 faces long, so eight bands cover the terrain and each material gets one.
        const int side = 128; // two faces a cell
        BuildGridMesh(terrain, side, side, 1.0f, 1.0f, 0.125f, 1, true);
        for (std::int32_t i = 0; i < terrain.vertexCount; ++i) {
            float v[3];
            // A terrain vertex takes 20 bytes, the first 12 being its position. Only those are
            // read and written back, which leaves the other 8 as the grid builder made them.
            std::memcpy(v, terrain.Vertices() + std::size_t(i) * 20, 12);
            v[1] = Height(v[0], v[2]);
            std::memcpy(terrain.vertices.Data() + std::size_t(i) * 20, v, 12);
        }
        // The materials in bands of rows, as painted ground runs.
        for (std::size_t f = 0; f < terrain.faceMaterials.size(); ++f)
            terrain.faceMaterials[f] =
                std::uint16_t(1 + (f / std::size_t(2 * side * 16)) % kTerrainMaterials);
        // The heights were written straight into the vertex bytes, so the bounds have to be
        // computed after them.
        terrain.ComputeBounds();
        terrainMaterials.push_back(W8Material());
        for (int i = 0; i < kTerrainMaterials; ++i)
            terrainMaterials.push_back(Textured(i));

        for (int k = 0; k < kObjects; ++k) {
            // Twenty objects a row in 15 rows: x runs from -57 to 57 and z from -56 to 56. Object
            // 21 stands at x -51, z -48.
            const float x = float(k % 20) * 6.0f - 57.0f, z = float(k / 20) * 8.0f - 56.0f;
            const float y = Height(x, z);
            W83DMesh mesh;
            // Odd objects are spheres, their centre one radius above the ground so that they touch
            // it; even ones are boxes.
            if (k % 2)
                BuildSphereMesh(mesh, {x, y + 1.5f, z}, 1.5f, 1, 16, 12, true);
            else
                BuildBoxMesh(mesh, std::vector<W8Box>{{{x - 1, y, z - 1}, {x + 1, y + 3, z + 1}}}, nullptr, 0,
                             1, true);
            mesh.ComputeBounds();
            objects.push_back(std::move(mesh));
            // Sixteen is even, so a texture serves either spheres or boxes, never both: object 21
            // uses texture 8 + 21 % 16 = 13.
            objectMaterials.push_back({W8Material(), Textured(kTerrainMaterials + k % kObjectMaterials)});
        }
    }
    std::size_t Faces() const {
        std::size_t faces = std::size_t(terrain.FaceCount());
        for (const W83DMesh& m : objects)
            faces += std::size_t(m.FaceCount());
        return faces;
    }
    // Fills the window's terrain and object layers, looking over the terrain from its south edge.
    void Show(CRenderWindow& window) const {
        // The store and the model source are set before the items are built, since the textures
        // are looked up through them. The window gets pointers into this Location, which therefore
        // has to outlive its use of them.
        window.SetGameStore(store.get());
        window.SetModelSource(terrainMaterials.data(), terrainMaterials.data() + terrainMaterials.size(),
                              &folder);
        window.ClearLayer(1, 15);
        window.SetItemMesh(terrain, terrainMaterials, 15, -1);
        window.ClearLayer(kObjects, 17);
        for (std::size_t k = 0; k < objects.size(); ++k)
            window.SetItemMesh(objects[k], objectMaterials[k], 17, -1);
        window.SetCameraPosition(0, 35, -95);
        // Forward and up are perpendicular (-0.4 + 0.4 = 0), as a camera basis needs; a change of
        // the tilt must change both.
        window.SetCameraOrientation(vl::Vec3Normalize({0, -0.4f, 1}), vl::Vec3Normalize({0, 1, 0.4f}),
                                    {1, 0, 0});
    }
};

const Location& TheLocation() {
    // Built on the first call and shared by the benchmarks after it. They call this before their
    // loops, so writing the game and its textures is not timed.
    static const Location location;
    return location;
}

// Filling the window with the location: every item built, its textures read and uploaded.
void BuildTexturedLocation(benchmark::State& state) {
    View view(int(state.range(0)));
    const Location& location = TheLocation();
    for (auto _ : state)
        location.Show(*view.window);
    state.counters["items"] =
        double(view.window->GetLayerItems(15)->size() + view.window->GetLayerItems(17)->size());
    state.counters["faces"] = double(location.Faces());
}
BENCHMARK(BuildTexturedLocation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void FrameOfTexturedLocation(benchmark::State& state) {
    View view(int(state.range(0)));
    const Location& location = TheLocation();
    location.Show(*view.window);
    // One frame is drawn and finished untimed, which keeps the work of a first draw out of the
    // iterations.
    view.window->Render();
    view.Finish();
    for (auto _ : state) {
        view.window->Render();
        view.Finish();
    }
    state.counters["items"] =
        double(view.window->GetLayerItems(15)->size() + view.window->GetLayerItems(17)->size());
    state.counters["faces"] = double(location.Faces());
}
BENCHMARK(FrameOfTexturedLocation)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

void FrameOf200kTriangles(benchmark::State& state) {
    View view(int(state.range(0)));
    view.window->SetItemMesh(Sheet(200000, 300, 1), Materials(300), 1, -1);
    for (auto _ : state) {
        view.window->Render();
        view.Finish();
    }
    // Each material covers one unbroken run of faces, so 300 is the expected figure.
    state.counters["subsets"] = double(view.window->GetLayerItems(1)->at(0).subsets.size());
}
BENCHMARK(FrameOf200kTriangles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void TimerFrameOfAnimatedModel(benchmark::State& state) {
    View view(int(state.range(0)));
    view.window->ModifyFlags(CRenderWindow::kFlagAnimate, 0);
    view.window->SetItemMesh(Sheet(20000, 10, 4), Materials(10), 44, -1);
    for (auto _ : state) {
        // Calling the handler directly keeps the wait for a real timer out of the time.
        view.window->OnAnimationTimer();
        view.Finish();
    }
}
BENCHMARK(TimerFrameOfAnimatedModel)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->UseRealTime();

void BuildItemOf200kFaces(benchmark::State& state) {
    View view(int(state.range(0)));
    const W83DMesh mesh = Sheet(200000, 1600, 1);
    const std::vector<W8Material> materials = Materials(1600);
    // Index -1 adds the item; the loop then passes index 0, so it times rebuilding that same item,
    // with 125 faces to each material.
    view.window->SetItemMesh(mesh, materials, 1, -1);
    for (auto _ : state)
        view.window->SetItemMesh(mesh, materials, 1, 0);
}
BENCHMARK(BuildItemOf200kFaces)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void Upload300Textures(benchmark::State& state) {
    // No View is made here, so the render system is installed directly before anything is
    // uploaded.
    InstallOpenGLRenderSystem();
    W83DImage image;
    image.width = image.height = 512;
    image.rgba.assign(512u * 512u * 4u, 0);
    for (std::size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = std::uint8_t(i * 7);
    // The using declarations make these members and the constructor callable from the benchmark.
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
        // Waits until the uploads are complete, so their whole cost is timed; releasing the
        // handles is then left out.
        glFinish();
        state.PauseTiming();
        for (std::uint32_t h : handles)
            textures.ReleaseTextureHandle(h);
        state.ResumeTiming();
    }
}
BENCHMARK(Upload300Textures)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return bench::RunWindowBenchmarks(argc, argv);
}
