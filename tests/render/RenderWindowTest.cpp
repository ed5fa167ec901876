/*
 * The tests drive a CRenderWindowDX without a screen: WindowFixture joins it to a fake surface, a
 * device manager on a recording adapter, and a callback that stores what the window tells its
 * owner. A typical test builds items from TriangleMesh, sends input or renders a frame, then
 * checks the window's getters, the stored calls or the device log. Log checks take the log's size
 * as a mark before the step under test and read just the lines after it. Items live in per-layer
 * vectors that building, removal and reset change, so references into them are short-lived.
 */
#include "render/RenderWindowDX.h"

#include "app/W8GameStore.h"
#include "platform/GamePath.h"
#include "render/ProxyModels.h"
#include "render/W83DMesh.h"
#include "render/W83DMeshBuilders.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/W8Fixtures.h"
#include "tests/fixtures/W8ModelFixtures.h"
#include "tests/render/RenderFixtures.h"
#include "w8/geometry/W8Material.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/models/W8AnimationDescriptor.h"

#include <gtest/gtest.h>

#include <numbers>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <tuple>

namespace {

constexpr float kPi = 3.14159265358979f;

// Plays the host window with plain fields: a test sets the size, clock, held keys and dialog
// answers before it calls the window, and reads back the timer, captures, menu and help text
// afterwards.
struct FakeSurface : W83DRenderSurface {
    int w = 300, h = 200;
    std::uint32_t now = 1000;
    bool timer = false;
    // A balance, not a total: each capture adds one and each release takes one away. Zero after a
    // drag means the mouse was given back, and a release too many would show as -1.
    int captures = 0;
    std::set<int> keys;
    bool rightUpWaiting = false;
    // True plays a dialog closed with OK, which hands over editTo; false plays Cancel.
    bool editAnswer = false;
    float editTo = 0;
    std::vector<unsigned> editTitles;
    std::vector<W83DMenuEntry> lastMenu;
    // TrackMenu returns this at once. A test must set it before it opens the menu; 0 is the answer
    // when nothing was set.
    int menuChoice = 0;
    std::wstring information;

    void GetClientSize(int& width, int& height) const override {
        width = w;
        height = h;
    }
    void StartTimer(std::uint32_t) override { timer = true; }
    void StopTimer() override { timer = false; }
    std::uint32_t TickCount() const override { return now; }
    void CaptureMouse() override { ++captures; }
    void ReleaseMouse() override { --captures; }
    // Reading clears the flag, so one waiting release is reported a single time and a later frame
    // does not end a second drag with it.
    bool TakeRightButtonUp() override { return std::exchange(rightUpWaiting, false); }
    bool IsKeyDown(int key) const override { return keys.count(key) != 0; }
    // The title is stored for both answers, so a test can tell that a dialog was opened even when
    // it was cancelled. The value is written only on OK, and the two limits are ignored.
    bool EditNumber(unsigned title, float& value, float, float) override {
        editTitles.push_back(title);
        if (editAnswer)
            value = editTo;
        return editAnswer;
    }
    bool PickColour(std::uint32_t&) override { return false; }
    void ShowInformation(const std::wstring& text) override { information = text; }
    int TrackMenu(const std::vector<W83DMenuEntry>& menu) override {
        lastMenu = menu;
        return menuChoice;
    }
};

// One callback as the owner saw it. The argument is held as an integer and the comparison is
// defaulted, so a whole list of calls can be compared with an expected list.
struct Call {
    int code;
    std::intptr_t argument;
    int value;
    bool operator==(const Call&) const = default;
};

// Holds a window with its surroundings. The callback captures this, so a fixture must stay where
// it was built and cannot be copied or moved with a working callback.
struct WindowFixture {
    // Not owned: the manager receives the adapter in the constructor, so this pointer is good for
    // as long as the manager lives.
    W83DRecordingAdapter* adapter = nullptr;
    std::unique_ptr<W83DDeviceManager> manager;
    FakeSurface surface;
    std::unique_ptr<CRenderWindowDX> window;
    std::vector<Call> calls;
    std::vector<W83DScaleRecord> scales;
    std::vector<W83DMoveRecord> moves;

    // The sizes given here go to the window's constructor and not to the surface, which keeps
    // reporting 300 by 200 until a test changes it. A null store gives textures without game files
    // behind them.
    explicit WindowFixture(int w = 300, int h = 200, CW8GameStore* store = nullptr) {
        auto made = std::make_unique<W83DRecordingAdapter>();
        // The raw pointer has to be taken before std::move(made) below, which leaves made empty.
        adapter = made.get();
        manager = std::make_unique<W83DDeviceManager>(
            std::move(made),
            [store](W83DDevice*) { return std::make_unique<W83DCountingTextureManager>(store); },
            vl::MessageAsk{});
        window = std::make_unique<CRenderWindowDX>(surface, w, h, *manager);
        // Set right after construction, so reports sent from then on are stored; anything sent
        // from inside the window's constructor would not be.
        window->SetCallback([this](int code, const void* argument, int value) {
            // Codes 6 and 12 carry a pointer to a record. The record is copied during the call, so
            // the tests do not depend on how long the window keeps it.
            if (code == 6)
                moves.push_back(*static_cast<const W83DMoveRecord*>(argument));
            if (code == 12)
                scales.push_back(*static_cast<const W83DScaleRecord*>(argument));
            // For these four codes the argument is stored as 0, because an address could not be
            // written into an expected list. For the other codes it is kept as a number, as in
            // {15, 0x26, 1}, where 0x26 is the key.
            const bool record = code == 6 || code == 9 || code == 12 || code == 4;
            calls.push_back({code, record ? 0 : reinterpret_cast<std::intptr_t>(argument), value});
        });
    }
    // The window goes first, while the manager and the surface still exist. The count must then be
    // 0, so every test that uses the fixture also checks that the window gave up its use of the
    // manager.
    ~WindowFixture() {
        window.reset();
        EXPECT_EQ(manager->GetUserCount(), 0);
    }
    // Looks the device up at each call, so after a reset it follows the adapter to its last
    // device. A reference kept from before a reset does not.
    W83DRecordingDevice& Device() { return *adapter->lastDevice; }
    // The cast is unchecked. It holds because the factory passed to the manager above creates this
    // type and no other.
    W83DCountingTextureManager& Textures() {
        return static_cast<W83DCountingTextureManager&>(*window->TextureManager());
    }
    std::vector<std::string>& Log() { return *adapter->log; }
    // Log lines since a mark that start with a prefix.
    std::vector<std::string> Lines(const std::string& prefix, std::size_t from = 0) {
        std::vector<std::string> out;
        // rfind with position 0 matches only at the start of a line. An empty prefix matches each
        // line, which is how a test gets the whole log since its mark.
        for (std::size_t i = from; i < Log().size(); ++i)
            if (Log()[i].rfind(prefix, 0) == 0)
                out.push_back(Log()[i]);
        return out;
    }
    std::vector<int> Codes() const {
        std::vector<int> out;
        for (const Call& c : calls)
            out.push_back(c.code);
        return out;
    }
};

// A mesh of triangles with the given face materials (0x102 vertices, the triangle of face f at x = f).
W83DMesh TriangleMesh(const std::vector<std::uint16_t>& faceMaterials, vl::Vec3 offset = {}) {
    // Without a loop over faces nothing is written, so an empty material list gives a mesh with no
    // vertices. Faces share no corners: n faces take 3n vertices.
    W83DMesh mesh;
    mesh.vertexFormat = std::int32_t(kFvfXyzTex);
    mesh.faceMaterials = faceMaterials;
    std::uint8_t* v = mesh.AllocVertices(std::int32_t(faceMaterials.size() * 3));
    for (std::size_t f = 0; f < faceMaterials.size(); ++f) {
        const float x = float(f);
        // Position, then texture coordinates. Face 2 with offset (0, 0, 5) gets the corners (2, 0,
        // 5), (2, 1, 5) and (3, 0, 5).
        const float corners[3][5] = {{x, 0, 0, 0, 0}, {x, 1, 0, 0, 1}, {x + 1, 0, 0, 1, 0}};
        for (int c = 0; c < 3; ++c) {
            float p[5];
            std::memcpy(p, corners[c], sizeof p);
            p[0] += offset.x;
            p[1] += offset.y;
            p[2] += offset.z;
            // A vertex is five floats, 20 bytes. Corner 2 of face 1 is vertex 5 and starts at byte
            // 100. The copy goes through memcpy because the buffer is plain bytes.
            std::memcpy(v + (f * 3 + std::size_t(c)) * 20, p, sizeof p);
        }
    }
    // The count and the vertices are in place before the bounds are computed. The offset ends up
    // twice in the mesh: already added to each vertex, and again as the mesh's position.
    mesh.vertexCount = std::int32_t(faceMaterials.size() * 3);
    mesh.ComputeBounds();
    mesh.position = offset;
    return mesh;
}

// The bytes come without a terminating zero, as in a text file.
std::vector<std::uint8_t> Text(const std::string& s) {
    return {s.begin(), s.end()};
}

// The defaults give a still, fully opaque texture. A rate matters for textures with several
// pictures, and an opacity below 1 moves the faces to the blended pass.
W8Material TexturedMaterial(const std::string& texture, float rate = 0, float opacity = 1) {
    W8Material m;
    m.SetText(W8MaterialLayout::kTextures, texture);
    m.SetFloat(W8MaterialLayout::kTexChangeFrequency, rate);
    m.SetFloat(W8MaterialLayout::kAlpha, opacity);
    return m;
}

} // namespace

TEST(RenderWindow, ConstructionSizeFlagsAndDefaults) {
    // Given width and height, then the expected ones. A height one pixel off the width is made
    // equal to it, so 201x200 becomes 201x201 and 200x201 becomes 200x200, while 202x200 differs
    // by two and stays.
    const std::tuple<int, int, int, int> sizes[] = {
        {201, 200, 201, 201}, {202, 200, 202, 200}, {200, 201, 200, 200}};
    for (auto [w, h, ew, eh] : sizes) {
        WindowFixture f(w, h);
        EXPECT_EQ(f.window->Width(), ew) << w << "x" << h;
        EXPECT_EQ(f.window->Height(), eh) << w << "x" << h;
    }
    WindowFixture f;
    EXPECT_EQ(f.window->Flags(), 0x1008u);
    EXPECT_EQ(f.manager->GetUserCount(), 1);
    EXPECT_FLOAT_EQ(f.window->BackgroundFill().r, 0.3125f);
    EXPECT_FLOAT_EQ(f.window->FarDistance(), 2000.0f);
    // The first argument holds the bits to set, the second the bits to clear.
    f.window->ModifyFlags(0, 0x1008);
    EXPECT_EQ(f.window->Flags(), 0u);
    // ModifyFlags returns the window, which lets the new flags be read in the same expression.
    EXPECT_EQ(f.window->ModifyFlags(0x10, 0).Flags(), 0x10u);
    // Only the layers with a list answer; the model kinds share one.
    EXPECT_EQ(f.window->GetLayerItems(45), f.window->GetLayerItems(46));
    EXPECT_EQ(f.window->GetLayerItems(44), f.window->GetLayerItems(45));
    // Layer 2 answers with null, and so does layer 30, which keeps its points in a sprite list
    // instead. Callers of GetLayerItems have to expect null.
    EXPECT_EQ(f.window->GetLayerItems(2), nullptr);
    EXPECT_EQ(f.window->GetLayerItems(30), nullptr);
    EXPECT_NE(f.window->GetSpriteList(30), nullptr);
    // Layer 1 is empty here, so index 5 does not exist; the answer is the zero vector and not an
    // error.
    EXPECT_EQ(f.window->GetItemPosition(1, 5), vl::Vec3{});
}

TEST(RenderWindow, AnimationClockCapsElapsedTime) {
    WindowFixture f;
    f.window->Render(); // without a timer nothing is measured
    // The value of a window that has measured nothing yet, equal to the cap, so the first frame
    // already has a usable step.
    EXPECT_EQ(f.window->Elapsed(), 60u);
    f.window->StartAnimationTimer();
    EXPECT_FALSE(f.surface.timer) << "flag 0x40 is needed";
    f.window->ModifyFlags(CRenderWindow::kFlagAnimate, 0);
    f.window->StartAnimationTimer();
    ASSERT_TRUE(f.surface.timer);
    // Each pair is the time that passes and the time the window should report. The step of 500 is
    // cut to 60, but the window must still remember the real time: if it stayed 440 behind, the
    // last step of 1 would come out as 60 again.
    const std::pair<std::uint32_t, std::uint32_t> frames[] = {{0, 0}, {25, 25}, {500, 60}, {60, 60}, {1, 1}};
    for (auto [step, expected] : frames) {
        f.surface.now += step;
        f.window->OnAnimationTimer();
        EXPECT_EQ(f.window->Elapsed(), expected) << step;
    }
    EXPECT_FALSE(f.window->IsAnimatingFrame());
    // Resetting the scene stops the timer and puts the clock back to its first state, so a long
    // pause before the next start is not counted as elapsed time.
    f.window->ResetScene();
    EXPECT_FALSE(f.surface.timer);
    EXPECT_EQ(f.window->Elapsed(), 60u);
    EXPECT_EQ(f.window->LastTick(), 0u);
}

TEST(RenderWindow, CullingAndTransparentQueue) {
    WindowFixture f;
    CRenderWindow& w = *f.window;
    W83DRenderItem item;
    // With the default far distance of 2000, a radius of 10 puts the far limit at 2010, and an
    // item exactly there is still kept. Behind the camera, a centre at -5 leaves the eye inside
    // the sphere, while at -20 the sphere ends at -10.
    item.radius = 10;
    item.layer = 1;
    struct Case {
        vl::Vec3 centre;
        bool culled;
    } cases[] = {
        {{0, 0, 2010}, false},   // exactly far + radius
        {{0, 0, 2010.5f}, true}, // beyond
        {{0, 0, -5}, false},     // behind, but the eye is inside
        {{0, 0, -20}, true},     // behind and apart
        {{0, 0, 20}, false},
    };
    for (const Case& c : cases) {
        item.center = c.centre;
        EXPECT_EQ(w.CullItem(item), c.culled) << c.centre.z;
    }
    item.layer = 24; // sky items are never culled
    item.center = {0, 0, -5000};
    EXPECT_FALSE(w.CullItem(item));
    item.layer = 1;
    // The item still lies at z -5000 and is back in an ordinary layer, so without this switch it
    // would be culled.
    w.SetCulling(false);
    EXPECT_FALSE(w.CullItem(item));

    EXPECT_EQ(w.QueueCapacity(), 0);
    // Room grows by 100 at a time: the first hundred items fit in the first block and the item
    // after them brings the capacity to 200.
    for (int i = 0; i < 100; ++i)
        w.QueueTransparentItem(&item);
    EXPECT_EQ(w.QueueCapacity(), 100);
    w.QueueTransparentItem(&item);
    EXPECT_EQ(w.QueueCapacity(), 200);
    f.window->DrawTransparentItems(false); // empties it, keeps the room
    EXPECT_EQ(w.QueueCapacity(), 200);
}

TEST(RenderWindow, DeviceLossSkipsFramesAndResetRebuildsOnce) {
    WindowFixture f;
    std::vector<W8Material> materials(2);
    f.window->SetItemMesh(TriangleMesh({1, 1}), materials, 1, -1);
    ASSERT_EQ(f.window->GetLayerItems(1)->size(), 1u);
    // Used only until the Render that creates another device; after that the fixture's Device()
    // has to be asked again.
    W83DRecordingDevice* first = &f.Device();
    first->SetLost(true);
    std::size_t mark = f.Log().size();
    f.window->Render();
    EXPECT_TRUE(f.Lines("BeginScene", mark).empty());
    first->SetLost(false);
    // The device is back but wants a reset. One Render must now create the device, drop the items,
    // tell the owner and still draw its frame.
    first->SetNeedsReset(true);
    mark = f.Log().size();
    f.window->Render();
    // The calls were not cleared since the start, so this also shows that the frame skipped while
    // the device was lost reported nothing.
    EXPECT_EQ(f.Codes(), std::vector<int>{3});
    EXPECT_EQ(f.Lines("CreateDevice(", mark).size(), 1u);
    EXPECT_TRUE(f.window->GetLayerItems(1)->empty());
    // Still one user: the rebuilt window may not be counted twice, or the count would not return
    // to 0 in the fixture's destructor.
    EXPECT_EQ(f.manager->GetUserCount(), 1);
    EXPECT_EQ(f.Lines("BeginScene", mark).size(), 1u);
    // A second frame finds a working device, so the list of calls must not grow.
    f.window->Render();
    EXPECT_EQ(f.Codes(), std::vector<int>{3});
}

// The owner builds the same items again after a resize, so the selection (items and faces) stays; the
// notice tells a resize (value 1) from a lost device (value 0, which drops the selection with the scene).
TEST(RenderWindow, ResizeRemakesTheDeviceOnceAndAsksForTheScene) {
    WindowFixture f;
    f.window->SetItemMesh(TriangleMesh({1}), std::vector<W8Material>(2), 1, -1);
    // Items, layer, faces. None of the indices is checked against the mesh here: faces 2 and 5 are
    // kept although the mesh has one face.
    f.window->SetSelection({0}, 1, {2, 5});
    std::size_t mark = f.Log().size();
    f.window->OnSurfaceResized(); // the same size: nothing happens
    EXPECT_TRUE(f.Codes().empty());
    EXPECT_EQ(f.window->GetLayerItems(1)->size(), 1u);
    // OnSurfaceResized takes no size and asks the surface, so the new size has to be set before
    // the call.
    f.surface.w = 640;
    f.surface.h = 360;
    f.window->OnSurfaceResized();
    EXPECT_EQ(f.Codes(), std::vector<int>{3});
    EXPECT_EQ(f.calls.back().value, 1);
    EXPECT_EQ(f.Lines("CreateDevice(", mark).size(), 1u);
    EXPECT_EQ(f.window->Width(), 640);
    EXPECT_EQ(f.window->Height(), 360);
    EXPECT_TRUE(f.window->GetLayerItems(1)->empty());
    EXPECT_EQ(f.window->SelectedLayer(), 1);
    EXPECT_EQ(f.window->SelectedItems(), std::vector<std::int32_t>{0});
    EXPECT_EQ(f.window->SelectedFaces(), (std::vector<std::int32_t>{2, 5}));
    EXPECT_EQ(f.manager->GetUserCount(), 1);

    // The same notice, code 3, but from a lost device. Its value is 0 and the selection that
    // outlived the resize is gone.
    f.Device().SetNeedsReset(true);
    f.window->Render();
    EXPECT_EQ(f.Codes(), (std::vector<int>{3, 3}));
    EXPECT_EQ(f.calls.back().value, 0);
    EXPECT_EQ(f.window->SelectedLayer(), 0);
    EXPECT_TRUE(f.window->SelectedItems().empty());
}

TEST(RenderWindow, ItemBuildingSubsetsMaterialsAndTextures) {
    WindowFixture f;
    std::vector<W8Material> materials{W8Material(), TexturedMaterial("a.tga", 10),
                                      TexturedMaterial("BLANK_A.TGA", 400),
                                      TexturedMaterial("b.tga", 0, 0.5f)};
    // Neighbouring faces with the same material form one subset. Faces 0 and 1 give a subset at
    // vertex 0, face 2 one at vertex 6, and face 3 a third. It uses material 1 again but is not
    // joined to the first, yet it shares its material and texture entries.
    f.window->SetItemMesh(TriangleMesh({1, 1, 2, 1}), materials, 1, -1);
    // A reference into the layer's vector. The next append may move the vector's storage, so item
    // is not used after the second mesh is added.
    const W83DRenderItem& item = f.window->GetLayerItems(1)->at(0);
    ASSERT_EQ(item.subsets.size(), 3u);
    EXPECT_EQ(item.subsets[0].firstVertex, 0);
    EXPECT_EQ(item.subsets[0].faceCount, 2);
    EXPECT_EQ(item.subsets[1].firstVertex, 6);
    EXPECT_EQ(item.subsets[2].faceCount, 1);
    EXPECT_EQ(item.materials.size(), 2u);
    EXPECT_EQ(item.textures.size(), 2u);
    EXPECT_EQ(item.subsets[0].material, item.subsets[2].material);
    // The rate is in changes a second: 1000 / 10 is 100 milliseconds. The blank texture's rate of
    // 400 would give 2.5 and comes out as 5.
    EXPECT_EQ(item.textures[0].FrameTime(), 100u);
    EXPECT_TRUE(item.textures[1].IsBlank());
    EXPECT_EQ(item.textures[1].FrameTime(), 5u);
    EXPECT_EQ(item.passes, W83DRenderItem::kPassOpaque);

    // Material indices 0, 4 (beyond the list) and 1,600+ draw with the all-zero default material.
    f.window->SetItemMesh(TriangleMesh({0, 4, 1700, 3}), materials, 1, -1);
    // Index -1 appends, so the second mesh is item 1. Its faces with materials 0, 4 and 1700 all
    // fall back to the same default material and join into one subset of three; the last face has
    // opacity 0.5 and adds the blended pass.
    const W83DRenderItem& other = f.window->GetLayerItems(1)->at(1);
    ASSERT_EQ(other.subsets.size(), 2u);
    EXPECT_EQ(other.subsets[0].faceCount, 3);
    EXPECT_EQ(other.materials[std::size_t(other.subsets[0].material)].material, W83DMaterialColors{});
    EXPECT_TRUE(other.textures[std::size_t(other.subsets[0].texture)].IsEmpty());
    EXPECT_EQ(other.passes, W83DRenderItem::kPassOpaque | W83DRenderItem::kPassBlended);

    // Insertion at count appends, beyond count does nothing.
    f.window->InsertItemMesh(TriangleMesh({1}), materials, 1, 2);
    // The layer holds three items by now, so index 4 lies one past the place where an append is
    // allowed.
    f.window->InsertItemMesh(TriangleMesh({1}), materials, 1, 4);
    EXPECT_EQ(f.window->GetLayerItems(1)->size(), 3u);
    // An empty mesh shows the placeholder box of layer 47.
    f.window->SetItemMesh(W83DMesh(), materials, 1, -1);
    const W83DRenderItem& box = f.window->GetLayerItems(1)->back();
    EXPECT_EQ(box.layer, 47);
    EXPECT_GT(box.faceCount, 0);
    // A mesh whose vertices do not match its faces stays empty.
    W83DMesh broken = TriangleMesh({1, 1});
    // Two faces need six vertices. The item is still added, so back() below is this one, and the
    // indices of the layer keep matching the meshes given by the caller.
    broken.vertexCount = 5;
    f.window->SetItemMesh(broken, materials, 1, -1);
    EXPECT_FALSE(f.window->GetLayerItems(1)->back().vertexBuffer);
}

TEST(RenderWindow, MaterialRules) {
    WindowFixture f;
    // Inputs first: the texture slot counted from 1, the opacity, two factors and the emissive
    // strength. Then the expected alpha, pass bits and translucent mark. Slot 3 turns 0.8 into
    // 0.4. An opacity of 0 becomes 0.9999 when both factors are 1, but stays 0 when the first is
    // 0.5.
    struct Case {
        const char* what;
        int slot;
        float opacity, f1, f2, emissive;
        float alpha;
        std::uint8_t passes, translucent;
    } cases[] = {
        {"opaque", 1, 1, 0, 0, 0, 1, W83DRenderItem::kPassOpaque, 0},
        {"slot 3 halves", 3, 0.8f, 0, 0, 0, 0.4f, W83DRenderItem::kPassBlended, 1},
        {"zero opacity kept", 1, 0, 1, 1, 0, 0.9999f, W83DRenderItem::kPassBlended, 0},
        {"zero opacity", 1, 0, 0.5f, 1, 0, 0, W83DRenderItem::kPassBlended, 0},
        {"emissive", 1, 1, 0, 0, 0.6f, 1, W83DRenderItem::kPassOpaque, 1},
    };
    for (const Case& c : cases) {
        W8Material m;
        // SetText counts the slots from 0, the table from 1.
        m.SetText(W8MaterialLayout::kTextures, c.slot - 1, "x.tga");
        m.SetFloat(W8MaterialLayout::kAlpha, c.opacity);
        m.SetFloat(W8MaterialLayout::kF01, c.f1);
        m.SetFloat(W8MaterialLayout::kF02, c.f2);
        m.SetFloat(W8MaterialLayout::kShininess, c.emissive);
        W83DRenderMaterial out;
        EXPECT_EQ(f.window->BuildRenderMaterial(out, &m, 1), c.passes) << c.what;
        EXPECT_FLOAT_EQ(out.material.diffuse.a, c.alpha) << c.what;
        EXPECT_EQ(out.translucent, c.translucent) << c.what;
        // An emissive strength of 0.6 must arrive as 0.3. It also sets the translucent mark,
        // although the material stays in the opaque pass.
        if (c.emissive > 0) {
            EXPECT_FLOAT_EQ(out.material.emissive.r, c.emissive / 2) << c.what;
        }
    }
    W8Material twoSided;
    twoSided.Bytes()[W8MaterialLayout::kFlags.offset] = 1;
    W83DRenderMaterial out;
    f.window->BuildRenderMaterial(out, &twoSided, 1);
    EXPECT_TRUE(out.IsTwoSided());
    // The same output object is used again on purpose: the second call must clear the two-sided
    // mark left by the first, since layer 15 does not take the flag over.
    f.window->BuildRenderMaterial(out, &twoSided, 15);
    EXPECT_FALSE(out.IsTwoSided());
    // A null material is allowed and answers with no pass at all.
    EXPECT_EQ(f.window->BuildRenderMaterial(out, nullptr, 1), 0);
}

TEST(RenderWindow, AnimatedTextureListsFollowTheFlags) {
    const std::string folder = fixtures::MakeTempFolder("render-window-ifl");
    fixtures::WriteW8Game(folder);
    // An archive with two pictures and a list that names both. The names in the list have no
    // folder, so they are found only with the folder prefix set below.
    fixtures::WriteFile(folder + "/levels/levels.slf",
                        fixtures::BuildSlf({{"marsh\\stone.tga", fixtures::Tga(2, 2, 24, 10, 20, 30)},
                                            {"marsh\\moss.tga", fixtures::Tga(1, 1, 24, 0, 200, 0)},
                                            {"marsh\\water.ifl", Text("stone.tga\r\nmoss.tga\r\n")}}));
    W8StoreSettings settings;
    settings.gamePath = vl::PathText(std::filesystem::path(folder));
    CW8GameStore store(settings);
    ASSERT_TRUE(store.OpenW8Files());
    const std::wstring prefix = L"marsh\\";
    // Flags to add and the expected number of pictures. Both bits are needed: with 0x40 alone the
    // list is loaded as a single picture, as it is with neither.
    const std::pair<std::uint32_t, int> cases[] = {{0x40 | 0x80, 2}, {0x40, 1}, {0, 1}};
    for (auto [animation, frames] : cases) {
        WindowFixture f(300, 200, &store);
        f.window->ModifyFlags(animation, 0);
        std::vector<W8Material> terrain{W8Material(), TexturedMaterial("WATER.IFL", 10)};
        // The mesh below is built with an empty material list, so layer 15 takes its materials
        // from this range. WATER.IFL is in capitals while the archive has lower case, so the
        // lookup must ignore case.
        f.window->SetModelSource(terrain.data(), terrain.data() + terrain.size(), &prefix);
        f.window->SetItemMesh(TriangleMesh({1}), {}, 15, -1);
        const W83DRenderItem& item = f.window->GetLayerItems(15)->at(0);
        ASSERT_EQ(item.textures.size(), 1u);
        EXPECT_EQ(item.textures[0].FrameCount(), frames) << animation;
        // Building the item starts the timer by itself, but only when a texture has more than one
        // picture to show.
        EXPECT_EQ(f.surface.timer, frames > 1) << animation;
        // Rebuilding the item keeps the shared textures loaded.
        const int uploads = f.Textures().Uploads();
        // Index 0 replaces the item where -1 would append. The new item must take hold of the
        // texture before the old one lets go, or the picture would be uploaded a second time.
        f.window->SetItemMesh(TriangleMesh({1, 1}), {}, 15, 0);
        EXPECT_EQ(f.Textures().Uploads(), uploads);
        f.window->ResetScene();
        EXPECT_EQ(f.Textures().LiveTextures(), 0u);
    }
}

TEST(RenderWindow, RemovingItemsKeepsTheSelectionOnItsItems) {
    WindowFixture f;
    std::vector<W8Material> materials(2);
    // Four equal items, so only their indices tell them apart in the checks below.
    for (int i = 0; i < 4; ++i)
        f.window->SetItemMesh(TriangleMesh({1}), materials, 17, -1);
    f.window->SetSelection({1, 3}, 17, {});
    f.window->Selection().SetSecondaryItem(3);
    // Removing item 0 moves the later ones down by one: the selected 1 and 3 become 0 and 2, and
    // the secondary item goes from 3 to 2.
    f.window->RemoveLayerItem(0, 17);
    EXPECT_EQ(f.window->SelectedItems(), (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(f.window->Selection().SecondaryItem(), 2);
    // Item 0 is now a selected one. It leaves the selection, and the other selected item moves
    // from 2 to 1.
    f.window->RemoveLayerItem(0, 17);
    EXPECT_EQ(f.window->SelectedItems(), (std::vector<std::int32_t>{1}));
    // With the only selected item removed, nothing is left to select: the layer goes back to 0 and
    // the chosen face is dropped as well.
    f.window->SetSelection({0}, 17, {4});
    f.window->RemoveLayerItem(0, 17);
    EXPECT_EQ(f.window->SelectedLayer(), 0);
    EXPECT_TRUE(f.window->SelectedFaces().empty());
    EXPECT_EQ(f.window->GetLayerItems(17)->size(), 1u);
    f.window->RemoveLayerItem(5, 17); // outside the list
    EXPECT_EQ(f.window->GetLayerItems(17)->size(), 1u);
}

TEST(RenderWindow, CameraKeysWheelAndModes) {
    WindowFixture f;
    CRenderWindow& w = *f.window;
    w.ModifyFlags(CRenderWindow::kFlagKeyboard, 0);
    // Wheel: parts of a notch add up; 60 alone moves nothing.
    const std::pair<int, float> wheels[] = {{60, 0}, {60, 5}, {-240, -5}, {-60, -5}, {180, 0}};
    // The deltas are summed until they fill a notch of 120, worth 5 units. 60 and 60 make one
    // notch; -240 makes two back, to -5; -60 is kept as a remainder; then 180 brings the sum to
    // 120, one notch forward to 0. No remainder is left for the next check.
    for (auto [delta, z] : wheels) {
        w.OnMouseWheel(delta, false);
        EXPECT_FLOAT_EQ(w.Eye().z, z) << delta;
    }
    w.SetEye({});
    // With the second argument true, one notch moves 25 units, five times the plain 5.
    w.OnMouseWheel(120, true);
    EXPECT_FLOAT_EQ(w.Eye().z, 25);

    // Held Up and Left move one step on each axis per key message.
    w.SetEye({});
    // The message names Up alone, yet both axes move, because the window asks the surface which
    // keys are held. The key set must therefore be filled before the message is sent.
    f.surface.keys = {W83DKeys::kUp, W83DKeys::kLeft};
    w.OnKeyDown(W83DKeys::kUp, true, false);
    EXPECT_FLOAT_EQ(w.Eye().z, 0.5f);
    EXPECT_FLOAT_EQ(w.Eye().x, -0.5f);
    // Shift multiplies the step of 0.5 by five.
    f.surface.keys = {'E', W83DKeys::kShift};
    w.OnChar(L'E');
    EXPECT_FLOAT_EQ(w.Eye().y, 2.5f);
    f.surface.keys.clear();

    // 'P' cycles point -> wireframe -> solid -> point; 'T' 4 -> 5 -> 2 -> 4.
    w.ModifyFlags(CRenderWindow::kFlagFillMode, 0);
    // Read from the device and not from the window, so the test sees that each key press reaches
    // the render state. The values are Direct3D's: 1 point, 2 wireframe, 3 solid.
    std::vector<std::uint32_t> fills;
    for (int i = 0; i < 4; ++i) {
        w.OnChar(L'p');
        fills.push_back(f.Device().RenderState(D3DRS_FILLMODE));
    }
    EXPECT_EQ(fills, (std::vector<std::uint32_t>{1, 2, 3, 1}));
    std::vector<std::uint32_t> terrain;
    for (int i = 0; i < 4; ++i) {
        w.OnChar(L'T');
        terrain.push_back(w.TerrainColourOp());
    }
    EXPECT_EQ(terrain, (std::vector<std::uint32_t>{5, 2, 4, 5}));

    // Scene rotation needs flag 0x4; upper case turns forward.
    w.OnChar(L'X');
    EXPECT_FLOAT_EQ(w.SceneRotation().x, 0);
    w.ModifyFlags(CRenderWindow::kFlagRotateScene, 0);
    w.OnChar(L'X');
    w.OnChar(L'y');
    // One press is a hundredth of a full turn, 3.6 degrees. A lower case letter turns by the same
    // amount the other way.
    EXPECT_FLOAT_EQ(w.SceneRotation().x, 2 * kPi / 100);
    EXPECT_FLOAT_EQ(w.SceneRotation().y, -2 * kPi / 100);

    // Toggles need their flags; 'B' works always.
    w.OnChar(L'O');
    EXPECT_FALSE(w.ShowsOnlySelectedItems());
    w.OnChar(L'H');
    EXPECT_TRUE(w.HighlightsSelection());
    w.OnChar(L'b');
    EXPECT_TRUE(w.SelectsBackFaces());
    // The digits 0 and 5 are reported with code 14 and the digit as argument; 6 is not. The
    // expected list covers the whole test so far, so the camera and mode keys above must have
    // reported nothing.
    for (wchar_t c : {L'0', L'5', L'6'})
        w.OnChar(c);
    EXPECT_EQ(f.calls, (std::vector<Call>{{14, 0, 0}, {14, 5, 0}}));

    // Camera speed: the dialog's value on OK, the old one on Cancel.
    f.surface.editAnswer = true;
    f.surface.editTo = 2;
    w.OnChar(L'c');
    EXPECT_FLOAT_EQ(w.Camera().Speed(), 2);
    f.surface.editAnswer = false;
    // editTo is still 2, so a window that ignored the Cancel answer would show a far distance of 2
    // here.
    w.RunMenuCommand(CRenderWindow::kCmdFarClip);
    EXPECT_FLOAT_EQ(w.FarDistance(), 2000);
    ASSERT_EQ(f.surface.editTitles.size(), 2u);
    EXPECT_EQ(f.surface.editTitles, (std::vector<unsigned>{1253, 247}));
}

TEST(RenderWindow, CtrlKeypadAndNavigationCodes) {
    WindowFixture f;
    CRenderWindow& w = *f.window;
    w.ModifyFlags(CRenderWindow::kFlagKeyboard, 0);
    // The key code alone cannot tell the keypad from the arrow block: both send 0x26 for Up while
    // Num Lock is off. The extended flag, set for the arrow block, decides. Keypad keys report
    // code 15 and navigation keys code 16, with the value 1 for down and 0 for up.
    struct Case {
        bool down;
        int key;
        bool extended, ctrl;
        std::vector<Call> expected;
    } cases[] = {
        {true, 0x26, false, true, {{15, 0x26, 1}}},   // keypad 8 with Num Lock off
        {true, 0x26, true, true, {}},                 // the arrow block
        {true, 0x24, true, true, {{16, 0x24, 1}}},    // Home of the navigation block
        {true, 0x68, false, true, {{15, 0x68, 1}}},   // keypad 8 with Num Lock on
        {false, 0x26, false, false, {{15, 0x26, 0}}}, // Ctrl released first
        {false, 0x22, true, true, {{16, 0x22, 0}}},
        {true, W83DKeys::kDelete, true, false, {{0, 0, 0}}},
        {true, W83DKeys::kDelete, true, true, {}},
    };
    // A release is reported even without Ctrl, since the user may let go of Ctrl first and the
    // owner would otherwise believe the key is still held. Delete works the other way round: it is
    // reported as code 0 only without Ctrl.
    for (const Case& c : cases) {
        f.calls.clear();
        if (c.down)
            w.OnKeyDown(c.key, c.extended, c.ctrl);
        else
            w.OnKeyUp(c.key, c.extended, c.ctrl);
        EXPECT_EQ(f.calls, c.expected) << c.key << " " << c.extended << " " << c.ctrl;
    }
}

TEST(RenderWindow, FocusResetAndTurn) {
    WindowFixture f;
    CRenderWindow& w = *f.window;
    std::vector<W8Material> materials(2);
    f.window->SetItemMesh(TriangleMesh({1}), materials, 1, -1);
    W83DRenderItem& item = w.GetLayerItems(1)->at(0);
    // The centre and, below, the radius are set by hand, so the expected distances do not depend
    // on the mesh.
    item.center = {1, 2, 3};
    // Radius, fit and the expected distance in front of the centre. Without fit the distance is
    // radius + 4.1, so 0 gives 4.1 and 2 gives 6.1. With fit it is radius / 1.3 * 3 + 0.1, about
    // 4.72 for a radius of 2.
    const std::tuple<float, bool, float> cases[] = {
        {0, false, 4.1f}, {2, true, 2 / 1.3f * 3 + 0.1f}, {2, false, 6.1f}};
    for (auto [radius, fit, distance] : cases) {
        item.radius = radius;
        EXPECT_EQ(w.FocusOnItem(0, 1, fit), 1);
        EXPECT_NEAR(w.Eye().z, 3 - distance, 1e-4) << radius << fit;
        EXPECT_FLOAT_EQ(w.Eye().x, 1);
    }
    // An index past the end and a layer without a list both answer 0.
    EXPECT_EQ(w.FocusOnItem(1, 1, false), 0);
    EXPECT_EQ(w.FocusOnItem(0, 2, false), 0);
    EXPECT_EQ(w.FocusSelection(false), 1); // nothing selected

    // 'R' without flag 0x200 keeps the orientation and looks at the focus layer's item 0.
    w.SetDirection(vl::Vec3Normalize({1, 0, 1}));
    w.SetSceneRotation({1, 1, 1});
    w.SetFocusLayer(1, false);
    w.OnChar(L'r');
    EXPECT_EQ(w.SceneRotation(), vl::Vec3{});
    // The x part of the normalized (1, 0, 1), so the camera's direction has survived while the
    // scene rotation was cleared.
    EXPECT_FLOAT_EQ(w.Direction().x, std::sqrt(0.5f));
    w.ModifyFlags(CRenderWindow::kFlagReset, 0);
    w.SetFocusLayer(0, false);
    w.SetEye({5, 5, 5});
    // With Shift held the reset turns the camera back to +z but leaves the eye where it is;
    // without Shift the eye returns to the origin too. The focus layer was set to 0 above so that
    // no item is looked at instead.
    f.surface.keys = {W83DKeys::kShift};
    w.OnChar(L'R');
    EXPECT_EQ(w.Direction(), (vl::Vec3{0, 0, 1}));
    EXPECT_EQ(w.Eye(), (vl::Vec3{5, 5, 5}));
    f.surface.keys.clear();
    w.OnChar(L'R');
    EXPECT_EQ(w.Eye(), vl::Vec3{});

    // A sky item turns the camera towards it, level, without moving it.
    f.window->SetItemMesh(TriangleMesh({1}), materials, 25, -1);
    // The eye is at the origin, so this item lies straight along +x.
    w.GetLayerItems(25)->at(0).center = {10, 0, 0};
    EXPECT_EQ(w.FocusOnItem(0, 25, false), 1);
    EXPECT_NEAR(w.Direction().x, 1, 1e-4);
    EXPECT_NEAR(w.Up().y, 1, 1e-4);
    // The axes are left-handed: up (0, 1, 0) crossed with forward (1, 0, 0) gives (0, 0, -1). A
    // mirrored camera would pass the two checks above and fail here.
    EXPECT_NEAR(w.Camera().Right().z, -1, 1e-4);
    EXPECT_EQ(w.Eye(), vl::Vec3{});

    // The direction is given with length 2 and must be stored with length 1.
    w.SetCameraOrientation({0, 0, 2}, {0, 1, 0}, {1, 0, 0});
    EXPECT_EQ(w.Direction(), (vl::Vec3{0, 0, 1}));
}

TEST(RenderWindow, SettingsMenuAndHelpFollowTheFlags) {
    WindowFixture f;
    // Lists the top level only; entries of a submenu have to be read through the submenu field.
    auto commands = [](const std::vector<W83DMenuEntry>& menu) {
        std::vector<int> out;
        for (const W83DMenuEntry& e : menu)
            out.push_back(e.command);
        return out;
    };
    // The surface answers with the help command, so one call checks both that the menu was shown
    // and that the chosen command was run, which fills the information text.
    f.surface.menuChoice = CRenderWindow::kCmdHelp;
    f.window->ShowSettingsMenu();
    const std::vector<int> base{-1, -1,    33181, 0,     33112, 33136, 33153, 0, 33242,
                                0,  33114, 33240, 33118, 0,     33188, 33209, 0, 33193};
    EXPECT_EQ(commands(f.surface.lastMenu), base);
    EXPECT_EQ(f.surface.lastMenu[0].submenu[2].command, 33111);
    // rfind at position 0 asks for the text at the very start; find, used below, accepts it
    // anywhere.
    EXPECT_EQ(f.surface.information.rfind(L"Mouse-click the 3D Window", 0), 0u);
    EXPECT_NE(f.surface.information.find(L"'P'  -  Toggles polygon fill mode."), std::wstring::npos);
    EXPECT_EQ(f.surface.information.find(L"Rotates Entity around axes"), std::wstring::npos);

    // Adds the upper four flag bits and 0x4 and takes away 0x8. The menu then has 19 entries in
    // place of 18, and the help text gains the line about rotation.
    f.window->ModifyFlags(0xF000 | 0x4, 0x8);
    // The menu is built from the state at the time of the call, so the mode must be set first.
    // Mode 3 ticks the third submenu entry, index 2.
    f.window->Gizmos().mode = 3;
    const auto menu = f.window->BuildSettingsMenu();
    EXPECT_EQ(menu.size(), 19u);
    EXPECT_EQ(menu[0].command, -1);
    EXPECT_EQ(menu[0].text, L"Terrain Render Mode\tT");
    EXPECT_EQ(menu[4].command, 33113);
    EXPECT_TRUE(menu[9].submenu[2].checked);
    EXPECT_NE(f.window->GetControlsHelpText().find(L"Rotates Entity around axes"), std::wstring::npos);
}

TEST(RenderWindow, CaptureAndSelectionRectangle) {
    WindowFixture f;
    CRenderWindow& w = *f.window;
    w.ModifyFlags(0x1 | 0x10, 0);
    std::vector<W8Material> materials(2);
    w.SetItemMesh(TriangleMesh({1, 1}), materials, 18, -1);
    w.SetSelection({0}, 18, {});
    // A drag of 10 right and 2 down ends as a single pick.
    w.OnLButtonDown(100, 100);
    EXPECT_TRUE(w.Selection().IsRectangleActive());
    // One capture for the left drag. The right drag inside it must neither take a second one nor
    // release this one, or the left drag would lose the mouse halfway.
    EXPECT_EQ(f.surface.captures, 1);
    w.OnRButtonDown(100, 100); // a right drag shares the capture
    w.OnRButtonUp();
    EXPECT_EQ(f.surface.captures, 1);
    w.OnMouseMove(110, 102);
    w.OnLButtonUp(110, 102, false, false);
    EXPECT_FALSE(w.Selection().IsRectangleActive());
    EXPECT_EQ(f.surface.captures, 0);
    // A right drag turns the camera by a third of a degree a pixel, right turning right.
    w.OnRButtonDown(100, 100);
    // 270 pixels at a third of a degree are 90 degrees, which takes the view from +z to +x.
    w.OnMouseMove(370, 100);
    EXPECT_NEAR(w.Direction().x, 1, 1e-4);
    // Here no OnRButtonUp is sent. The frame itself asks the surface for a waiting release and
    // must then end the look and give the capture back.
    f.surface.rightUpWaiting = true;
    w.Render(); // the frame gate finds the waiting release
    EXPECT_FALSE(w.Camera().IsLooking());
    EXPECT_EQ(f.surface.captures, 0);
}

TEST(RenderWindow, GizmoDragsReportToTheOwner) {
    WindowFixture f;
    CRenderWindow& w = *f.window;
    w.ModifyFlags(0x10 | 0x8000, 0);
    std::vector<W8Material> materials(2);
    w.SetItemMesh(TriangleMesh({1}), materials, 17, -1);
    w.SetSelection({0}, 17, {});
    w.SetEye({0, 0, -10});
    w.Render();
    // Scale along x: 1 at the start distance, 2 at twice, negative beyond the centre.
    w.SetGizmo({0, 0, 0}, 0, {0, 1, 0}, {1, 1, 1}, W83DGizmos::kScaleLocal, 0xFF);
    // Chosen by hand in place of pointing at the handle. It has to follow SetGizmo and come before
    // the drag begins.
    w.Gizmos().activeAxis = 0;
    const int centre = 150;
    // Half the height, 100 pixels, covers 10 * tan(22.5 degrees), about 4.14 units, at a distance
    // of 10. That makes about 24.1 pixels a unit, so pixel(1) is 174 and pixel(-1) is 126.
    // Rounding to whole pixels is the reason for the 0.02 tolerance below.
    const float pixelsPerUnit = 100.0f / (10.0f * std::tan(kPi / 8));
    auto pixel = [&](float x) { return centre + int(std::lround(x * pixelsPerUnit)); };
    // The drag starts from the last known cursor position, so the mouse is moved before
    // BeginGizmoDrag.
    w.OnMouseMove(pixel(1), 100);
    w.BeginGizmoDrag(CRenderWindow::Drag::kScale);
    // Cursor position and expected scale. The scale is the present distance from the centre
    // divided by the distance at the start, which was 1; it is not added up from step to step.
    const std::pair<float, float> steps[] = {{2, 2}, {1, 1}, {-1, -1}};
    for (auto [x, expected] : steps) {
        w.OnMouseMove(pixel(x), 100);
        ASSERT_FALSE(f.scales.empty());
        EXPECT_NEAR(f.scales.back().scale.x, expected, 0.02) << x;
        EXPECT_FLOAT_EQ(f.scales.back().scale.y, 1);
    }
    const std::size_t before = f.scales.size();
    w.OnMouseMove(pixel(-1), 100); // the same point: no step
    EXPECT_EQ(f.scales.size(), before);
    w.OnLButtonUp(pixel(-1), 100, false, false);
    // The uniform handle: 1.5 times the start scale after 50 pixels right.
    w.Gizmos().scaleValue = {2, 2, 2};
    w.Gizmos().activeAxis = 3;
    w.OnMouseMove(100, 100);
    w.BeginGizmoDrag(CRenderWindow::Drag::kScale);
    w.OnMouseMove(150, 100);
    EXPECT_EQ(f.scales.back().scale, (vl::Vec3{3, 3, 3}));
    w.OnLButtonUp(150, 100, false, false);

    // Move along x: steps report the movement since the last step; a lost capture ends the drag.
    w.SetGizmo({0, 0, 0}, 0, {0, 1, 0}, {1, 1, 1}, W83DGizmos::kMoveWorld, 0xFF);
    w.Gizmos().activeAxis = 0;
    w.OnMouseMove(pixel(0), 100);
    w.BeginGizmoDrag(CRenderWindow::Drag::kMove);
    w.OnMouseMove(pixel(1), 100);
    w.OnMouseMove(pixel(3), 100);
    // The cursor goes from 0 to 1 and then to 3, and the reports are 1 and 2. An owner has to add
    // them up to get the whole movement.
    ASSERT_EQ(f.moves.size(), 2u);
    EXPECT_NEAR(f.moves[0].delta.x, 1, 0.02);
    EXPECT_NEAR(f.moves[1].delta.x, 2, 0.02);
    w.OnCaptureLost();
    EXPECT_FALSE((w.Selection().Dragging() == CRenderWindow::Drag::kMove));
    // Other codes are left out, so only the gizmo drags are compared. A scale drag runs 11, 12 for
    // each step, 13; a move drag runs 5, 6 for each step, 7. The lost capture ends the move with
    // the same 7 as a released button.
    std::vector<int> codes;
    for (int c : f.Codes())
        if (c >= 5 && c <= 13)
            codes.push_back(c);
    EXPECT_EQ(codes, (std::vector<int>{11, 12, 12, 12, 13, 11, 12, 13, 5, 6, 6, 7}));
    // The argument of the end notice is the selected layer, 17.
    EXPECT_EQ(f.calls.back(), (Call{7, 17, 0}));

    // Rotation about y: a quarter turn of the cursor's point on the plane.
    w.SetGizmo({0, 0, 0}, 0, {0, 1, 0}, {1, 1, 1}, W83DGizmos::kRotateWorld, 0xFF);
    w.Gizmos().activeAxis = 1;
    // The camera looks straight down on the plane of the turn, with +x to the right and +z upwards
    // on the screen. All three axes are set, so that they stay at right angles to each other.
    w.SetEye({0, 10, 0});
    w.SetDirection({0, -1, 0});
    w.SetUp({0, 0, 1});
    w.Camera().SetRight({1, 0, 0});
    w.Render();
    f.calls.clear();
    w.OnMouseMove(pixel(1), 100);
    w.BeginGizmoDrag(CRenderWindow::Drag::kRotate);
    // From 24 pixels right of the centre to 24 pixels above it: a quarter turn on the plane.
    w.OnMouseMove(centre, 100 - (pixel(1) - centre));
    ASSERT_EQ(f.Codes(), (std::vector<int>{8, 9}));
    w.EndGizmoDrag(CRenderWindow::Drag::kRotate);
    EXPECT_EQ(f.Codes(), (std::vector<int>{8, 9, 10}));
}

TEST(RenderWindowDX, FrameSequence) {
    WindowFixture f;
    CRenderWindowDX& w = *f.window;
    std::vector<W8Material> materials{W8Material(), TexturedMaterial("a.tga"),
                                      TexturedMaterial("blank_a.tga"), TexturedMaterial("b.tga", 0, 0.5f)};
    // One face for each kind: opaque, blank and half transparent. All are moved to z 5, in front
    // of the camera.
    w.SetItemMesh(TriangleMesh({1, 2, 3}, {0, 0, 5}), materials, 1, -1);
    w.SetItemMesh(TriangleMesh({1}, {0, 0, 5}), materials, 17, -1);
    // An item without frames must be skipped by the drawing code; the expected log below has no
    // line for it.
    w.GetLayerItems(17)->at(0).frameCount = 0; // drawn by no pass
    std::size_t mark = f.Log().size();
    w.Render();
    // Opaque face 0, then the blended face 2; the blank face 1 in neither pass.
    EXPECT_EQ(f.Lines("DrawPrimitive", mark), (std::vector<std::string>{"DrawPrimitive(4, 0, 1) = D3D_OK",
                                                                        "DrawPrimitive(4, 6, 1) = D3D_OK"}));
    // The order matters to Direct3D: the device state is tested before anything is drawn, drawing
    // lies between BeginScene and EndScene, and Present comes after both. The 7 given to Clear
    // covers colour, depth and stencil.
    const auto lines = f.Lines("", mark);
    EXPECT_EQ(lines.front(), "TestCooperativeLevel() = D3D_OK");
    EXPECT_EQ(lines[1], "Clear(7, 0x506080, 1, 0)");
    EXPECT_EQ(lines[2], "BeginScene() = D3D_OK");
    EXPECT_EQ(lines[lines.size() - 2], "EndScene() = D3D_OK");
    EXPECT_EQ(lines.back(), "Present()");

    // The clip plane cuts away everything above the height + 0.01.
    mark = f.Log().size();
    // A point is kept while its product with the plane is not negative, here while 3.01 - y >= 0.
    // A point at y 3 gives 0.01 and stays; one at y 4 gives -0.99 and is cut.
    w.SetClipPlane(3.0f, true, false);
    EXPECT_EQ(f.Lines("", mark), (std::vector<std::string>{"SetClipPlane(0, 0 -1 0 3.01)",
                                                           "SetRenderState(CLIPPLANEENABLE, 1)"}));

    // Highlight: the polygon offset is a float -0.2, restored afterwards.
    w.ModifyFlags(0x1000, 0);
    w.SetSelectionHighlight(true);
    w.SetSelection({0}, 1, {0});
    mark = f.Log().size();
    w.Render();
    // Render states are 32-bit integers, and Direct3D reads this one as the bits of a float.
    // Converting -0.2 to an integer would give 0 and no offset, so the bits are copied.
    const std::uint32_t expectedBits = [] {
        std::uint32_t b;
        float v = CRenderWindowDX::kHighlightDepthBias;
        std::memcpy(&b, &v, 4);
        return b;
    }();
    EXPECT_EQ(f.Lines("SetRenderState(DEPTHBIAS", mark),
              (std::vector<std::string>{"SetRenderState(DEPTHBIAS, " + std::to_string(expectedBits) + ")",
                                        "SetRenderState(DEPTHBIAS, 0)"}));
    // The offset must be back to 0, or later draws would be pulled forward as well.
    EXPECT_EQ(f.Device().RenderState(D3DRS_DEPTHBIAS), 0u);
    // Three vertex markers for the one selected face.
    EXPECT_TRUE(w.VertexMarker(2).vertexBuffer);
    // A selected index at or above the item count is ignored.
    w.SetSelection({5}, 1, {});
    // Layer 1 holds one item, so index 5 names nothing. Without the highlight there is no change
    // of the depth offset in the log.
    mark = f.Log().size();
    w.Render();
    EXPECT_TRUE(f.Lines("SetRenderState(DEPTHBIAS", mark).empty());
}

TEST(RenderWindowDX, PathNodesAreSpritesWithLinesHalfwayToTheirLinkedNeighbours) {
    WindowFixture f;
    CRenderWindowDX& w = *f.window;
    // Ignored: the size of 2 does not reach the sprite list, which keeps 1.2.
    w.BeginPointLayer(3, 27, 2.0f); // only layer 30 has points
    EXPECT_FLOAT_EQ(w.GetSpriteList(30)->pointSize, 1.2f);
    w.BeginPointLayer(3, 30, 1.2f);
    // Each bit of the second argument is a direction in which the node has a link: 0x01 is +z, and
    // 0x44 combines 0x04 for +x with 0x40 for -x.
    w.AddPathNode({0, 0, 5}, 0x01, {"glow.tga", {1, 1, 1, 1}}, 30); // towards +z
    w.AddPathNode({1, 0, 6}, 0x44, {"GLOW.tga", {1, 1, 1, 1}}, 30); // towards +x and -x
    w.AddPathNode({2, 0, 7}, 0x00, {"glow.tga", {0, 0.8f, 0, 1}}, 30);
    // Ends the collecting that BeginPointLayer started; the sprites and the link lines are checked
    // only after it.
    w.EndPointLayer(30);
    const W83DPointSpriteList& sprites = *w.GetSpriteList(30);
    EXPECT_EQ(sprites.positions.size(), 3u);
    // The first two nodes differ only in the case of the texture name and share a group; the third
    // has another colour and gets its own.
    EXPECT_EQ(sprites.groups.size(), 2u) << "one group per texture and colour";
    EXPECT_TRUE(sprites.built);

    const W83DRenderItem& links = w.PathLinks();
    EXPECT_EQ(links.primitive, std::uint32_t(D3DPT_LINELIST));
    EXPECT_EQ(links.layer, 30);
    ASSERT_EQ(links.verticesPerFrame, 6);
    ASSERT_TRUE(links.vertexBuffer);
    // Reads the vertices back from the buffer. Three links have two ends each, so six vertices: a
    // line from (0, 0, 5) towards +z ends at 5.5, half of the step of 1 to a neighbour.
    void* data = nullptr;
    ASSERT_TRUE(Succeeded3D(links.vertexBuffer->Lock(0, 0, &data, 0)));
    const vl::Vec3 expected[] = {{0, 0, 5}, {0, 0, 5.5f}, {1, 0, 6}, {1.5f, 0, 6}, {1, 0, 6}, {0.5f, 0, 6}};
    for (int i = 0; i < 6; ++i) {
        vl::Vec3 p;
        // Each vertex takes 20 bytes; only the position at its start is compared.
        std::memcpy(&p, static_cast<const std::uint8_t*>(data) + 20 * i, sizeof p);
        EXPECT_EQ(p, expected[i]) << i;
    }
    links.vertexBuffer->Unlock();

    // Drawn, lines before points, while the layer shows.
    std::size_t mark = f.Log().size();
    w.Render();
    // Primitive type 2 is a line list and 1 a point list: first the three links in one call, then
    // one call for each sprite group, with one and two points.
    EXPECT_EQ(f.Lines("DrawPrimitive", mark),
              (std::vector<std::string>{"DrawPrimitive(2, 0, 3) = D3D_OK", "DrawPrimitive(1, 0, 1) = D3D_OK",
                                        "DrawPrimitive(1, 0, 2) = D3D_OK"}));
    w.SetLayerVisible(30, false);
    mark = f.Log().size();
    w.Render();
    EXPECT_TRUE(f.Lines("DrawPrimitive", mark).empty());
    // Nodes without links leave no lines behind.
    w.BeginPointLayer(1, 30, 1.2f);
    // A layer begun again starts empty: one position is left from this node, and the link buffer
    // of the earlier nodes is gone.
    w.AddPathNode({0, 0, 5}, 0, {"glow.tga", {1, 1, 1, 1}}, 30);
    w.EndPointLayer(30);
    EXPECT_FALSE(w.PathLinks().vertexBuffer);
    EXPECT_EQ(w.GetSpriteList(30)->positions.size(), 1u);
}

TEST(RenderWindow, ALineListWithoutLinesIsAnEmptyItemNotThePlaceholder) {
    WindowFixture f;
    W83DMesh none;
    // Set although the mesh is empty, because it decides the outcome: an empty triangle mesh would
    // be shown as the placeholder box, while an empty line list is a valid drawing of nothing.
    none.primitive = D3DPT_LINELIST;
    none.vertexFormat = std::int32_t(kFvfXyzTex);
    f.window->SetItemMesh(none, std::vector<W8Material>(2), 27, -1);
    ASSERT_EQ(f.window->GetLayerItems(27)->size(), 1u);
    EXPECT_FALSE(f.window->GetLayerItems(27)->at(0).vertexBuffer);
    const std::size_t mark = f.Log().size();
    f.window->Render();
    EXPECT_TRUE(f.Lines("DrawPrimitive", mark).empty());
}

TEST(RenderWindowDX, TheHoveredTerrainMeshIsOutlinedWhileItsLayerShows) {
    WindowFixture f;
    CRenderWindowDX& w = *f.window;
    std::vector<W8Material> materials(2);
    w.SetModelSource(materials.data(), materials.data() + materials.size(), nullptr);
    w.SetItemMesh(TriangleMesh({1, 1}, {0, 0, 5}), materials, 15, -1);
    w.SetItemMesh(TriangleMesh({1}, {0, 0, 5}), materials, 15, -1);
    w.SetLayerVisible(15, true);
    // Counts outlines by the switch to wireframe, fill mode 2, in the log of one fresh frame. The
    // window is left in solid mode by the tests here, so the switch comes from outlines alone.
    const auto outlines = [&] {
        const std::size_t mark = f.Log().size();
        w.Render();
        return f.Lines("SetRenderState(FILLMODE, 2)", mark).size();
    };
    EXPECT_EQ(outlines(), 0u) << "nothing hovered";
    // The hovered mesh is outlined without the selection highlight being on.
    ASSERT_FALSE(w.HighlightsSelection());
    w.SetHoveredTerrainMesh(1);
    EXPECT_EQ(outlines(), 1u);
    // The layer has the items 0 and 1, so 2 is the first index past the end.
    w.SetHoveredTerrainMesh(2);
    EXPECT_EQ(outlines(), 0u) << "an index past the terrain's items";
    w.SetHoveredTerrainMesh(0);
    w.SetLayerVisible(15, false);
    EXPECT_EQ(outlines(), 0u) << "the terrain is hidden";
}

TEST(RenderWindowDX, FaceGroupsNeedExactlyOneModel) {
    WindowFixture f;
    CRenderWindowDX& w = *f.window;
    w.ModifyFlags(CRenderWindow::kFlagFaceGroups, 0);
    std::vector<W8Material> materials(2);
    w.SetItemMesh(TriangleMesh({1}), materials, 44, -1);
    W83DFaceGroup group;
    group.faceCount = 1;
    // 60 bytes hold the three 20-byte vertices of the group's single face. The buffer is made by
    // hand, so the group does not depend on a model file.
    f.Device().CreateVertexBuffer(60, 0, kFvfXyzTex, D3DPOOL_DEFAULT, group.vertexBuffer.Out());
    w.FaceGroups(true).push_back(group);
    w.SelectFaceGroupA(0);
    std::size_t mark = f.Log().size();
    w.Render();
    EXPECT_EQ(f.Lines("SetRenderState(FILLMODE, 2)", mark).size(), 1u);
    // Layers 44 and 45 share one list, so this makes two models. The groups belong to one model
    // and cannot be matched to two, so the outline disappears, and the two draws left are the
    // models themselves.
    w.SetItemMesh(TriangleMesh({1}), materials, 45, -1);
    mark = f.Log().size();
    w.Render();
    EXPECT_TRUE(f.Lines("SetRenderState(FILLMODE, 2)", mark).empty());
    EXPECT_EQ(f.Lines("DrawPrimitive", mark).size(), 2u);
}

TEST(RenderWindowDX, TheGizmoTurnsWithTheScene) {
    // The gizmo's world is its placement followed by the scene rotation, so it turns with the scene.
    const struct {
        // A quarter turn about y takes x to -z and z to x, so the placement (2.5, 0, 9) must
        // arrive as (9, 0, -2.5). Without the scene rotation it is passed on unchanged. 256 is
        // Direct3D's world transform.
        vl::Vec3 sceneRotation;
        const char* gizmoTransform;
    } cases[] = {{{0, 0, 0}, "SetTransform(256, [2.5 0 9])"},
                 {{0, std::numbers::pi_v<float> / 2, 0}, "SetTransform(256, [9 0 -2.5])"}};
    for (const auto& c : cases) {
        WindowFixture f(201, 201);
        CRenderWindowDX& w = *f.window;
        w.ModifyFlags(0x9000, 0);
        w.SetSelection({0}, 17, {});
        w.SetGizmo({2.5f, 0, 9}, 0, {0, 1, 0}, {1, 1, 1}, W83DGizmos::kMoveWorld, 0xFF);
        w.SetSceneRotation(c.sceneRotation);
        // Cleared in place of taking a mark, so the search below sees the lines of this frame
        // only.
        f.adapter->log->clear();
        w.Render();
        const std::vector<std::string>& frame = *f.adapter->log;
        EXPECT_NE(std::find(frame.begin(), frame.end(), c.gizmoTransform), frame.end()) << c.gizmoTransform;
    }
}

TEST(RenderWindow, FaceGroupsFloorAndEmitters) {
    WindowFixture f;
    CRenderWindow& w = *f.window;
    // Two groups: one with the model's material 1, one naming a material the list lacks.
    std::vector<W83DFaceGroupGeometry> groups(2);
    SharedBuffer block;
    // Three zeroed vertices of 20 bytes, given to both groups. Only the first corner gets a
    // position, (1, 2, 3), which the offset check below looks at.
    block.Reset(static_cast<std::uint8_t*>(std::calloc(3, 20)));
    float corner[5] = {1, 2, 3, 0, 0};
    std::memcpy(block.Data(), corner, sizeof corner);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        groups[i].faceCount = 1;
        // The list has two materials, so 9 names none and the group must get the default material
        // with all colours zero.
        groups[i].materialIndex = i == 0 ? 1 : 9;
        groups[i].SetVertices(block, 3);
    }
    std::vector<W8Material> materials(2);
    // Set as the ambient colour, but expected in the diffuse colour of the group, whose blue must
    // be 1.
    materials[1].SetColour(W8MaterialLayout::kAmbient, {0.5f, 0.25f, 1});
    w.SetFaceGroups(true, 44, groups, materials);
    ASSERT_EQ(w.FaceGroups(true).size(), 2u);
    EXPECT_FLOAT_EQ(w.FaceGroups(true)[0].material.material.diffuse.b, 1);
    EXPECT_EQ(w.FaceGroups(true)[1].material.material, W83DMaterialColors{});
    w.OffsetFaceGroup(true, 0, 1, 1, 1);
    w.OffsetFaceGroup(true, 5, 1, 1, 1); // outside the list
    // Checks the bytes in the buffer itself, since OffsetFaceGroup has to move the vertices: (1,
    // 2, 3) becomes (2, 3, 4). The call with index 5 must leave them alone.
    const auto& bytes =
        static_cast<W83DRecordingVertexBuffer*>(w.FaceGroups(true)[0].vertexBuffer.Get())->Bytes();
    float moved[3];
    std::memcpy(moved, bytes.data(), sizeof moved);
    EXPECT_EQ((std::vector<float>(moved, moved + 3)), (std::vector<float>{2, 3, 4}));

    // The preview floor: a grid in layer 18 with the origin marker, textures from the test level's bitmaps.
    w.ShowFloorAndSky(2, 2, 1, 1, 1, true);
    ASSERT_EQ(w.GetLayerItems(18)->size(), 1u);
    const W83DRenderItem& floor = w.GetLayerItems(18)->at(0);
    EXPECT_EQ(floor.subsets.size(), 2u);
    EXPECT_EQ(w.TextureFolder(), BuildLevelBitmapsPath(777));
    w.TranslateEmitter(0, 18, 0, {1, 0, 0}); // no emitter: nothing happens
}

TEST(RenderWindow, ItemModelPreviewTurnsOrShowsThePlaceholder) {
    const std::string folder = fixtures::MakeTempFolder("render-window-item-preview");
    std::vector<std::uint8_t> bytes;
    // ShowItemModel takes a path, so the built model is written to a real file first.
    ASSERT_TRUE(BuildProgramModelFile(L"light_model.itm", bytes));
    fixtures::WriteFile(folder + "/lamp.itm", bytes);
    WindowFixture f;
    f.window->ModifyFlags(CRenderWindow::kFlagAnimate, 0);
    f.window->ShowItemModel(folder + "/lamp.itm");
    ASSERT_EQ(f.window->GetLayerItems(1)->size(), 1u);
    // Valid only until the next ShowItemModel, which replaces the item.
    const W83DRenderItem& item = f.window->GetLayerItems(1)->at(0);
    EXPECT_EQ(item.frameCount, 32);
    EXPECT_EQ(item.layer, 1);
    EXPECT_FALSE(item.materials.empty());
    EXPECT_TRUE(f.surface.timer);
    EXPECT_EQ(f.window->FocusLayer(), 1);
    // The camera looks along +z, so a smaller z means it stands in front of the model.
    EXPECT_LT(f.window->Eye().z, item.center.z);

    f.window->ShowItemModel(folder + "/absent.itm");
    // Still one item: the placeholder takes the place of the lamp and is not added to it.
    ASSERT_EQ(f.window->GetLayerItems(1)->size(), 1u);
    const W83DRenderItem& box = f.window->GetLayerItems(1)->at(0);
    EXPECT_EQ(box.layer, 47);
    EXPECT_EQ(box.frameCount, 1);
    // The radius of a box with edges of 2 is half its diagonal, the square root of 3, about 1.73.
    // The wide tolerance leaves room for how the bounds are computed.
    EXPECT_NEAR(box.radius, 2 * std::sqrt(3.0f) * 0.5f, 1.5f);
}

// The demo game's models shown as the monster, spell and missile editors show them: every frame of the
// animation, the skins the descriptor swaps, the particle systems as emitters; a model that cannot be
// read (damaged, absent, or named outside its folder) shows the placeholder box.
TEST(RenderWindow, MonsterModelPreviewAnimatesSwapsSkinsAndEmits) {
    const std::string game = fixtures::WriteDemoGame(
        fixtures::MakeTempFolder("render-window-monster-preview"), fixtures::DemoGame::W8);
    W8StoreSettings settings;
    settings.gamePath = vl::PathText(std::filesystem::path(game));
    CW8GameStore store(settings);
    ASSERT_TRUE(store.OpenW8Files());
    // Reads a descriptor through the store and parses it as text. A failed read is reported, but
    // the lambda still returns a descriptor parsed from whatever bytes there are.
    auto descriptor = [&](const std::wstring& path, const std::wstring& archive) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(store.ReadGameFile(path, bytes, archive.c_str(), kW8ReadLooseFirst));
        W8AnimationDescriptor d;
        d.Parse(std::string(bytes.begin(), bytes.end()));
        return d;
    };
    const W8AnimationDescriptor crawler = descriptor(L"crawler.mls", CW8GameStore::kMonstersArchive);
    const W8AnimationDescriptor cinder = descriptor(L"spells\\cinder.mls", CW8GameStore::kDataArchive);
    const W8AnimationDescriptor none;

    // A model claiming 2,000 frames of 2,000 faces: 12 million corners, more than a preview holds.
    fixtures::ModelMeshSpec huge;
    huge.flags = 1;
    huge.vertexCount = 3;
    huge.frames = 2000;
    // One triangle for each frame. The points change with the frame number, so the frames are not
    // equal to each other.
    for (int frame = 0; frame < huge.frames; ++frame)
        huge.points.insert(huge.points.end(), {{0, 0, 0}, {1000, 0, 0}, {0, float(frame), 1000}});
    huge.faces.assign(2000, {{0, 1, 2}, {0, 0, 1, 0, 0, 1}, 0});
    fixtures::PaoSpec hugePao;
    hugePao.meshes = {fixtures::ModelMeshBytes(huge)};
    fixtures::WriteFile(game + "/data/monsters/swarm.mon",
                        fixtures::MonBytes({}, fixtures::PaoBytes(hugePao)));

    // The expected layer tells the outcome: a model that was read keeps the layer it was asked
    // for, while 47 marks the placeholder box, with one frame and no emitters.
    const struct {
        std::wstring name;
        int layer;
        const W8AnimationDescriptor* descriptor;
        int itemLayer;
        int frames;
        std::size_t emitters;
    } cases[] = {{L"crawler", 44, &crawler, 44, 4, 0}, {L"cinder", 45, &cinder, 45, 1, 1},
                 {L"emberbolt", 46, &none, 46, 1, 0},  {L"wisp", 44, &none, 47, 1, 0},
                 {L"absent", 44, &none, 47, 1, 0},     {L"..\\..\\crawler", 44, &none, 47, 1, 0},
                 {L"swarm", 44, &none, 47, 1, 0}};
    for (const auto& c : cases) {
        WindowFixture f(300, 200, &store);
        f.window->SetGameStore(&store);
        f.window->ModifyFlags(CRenderWindow::kFlagAnimate | 0x40 | 0x80, 0);
        // The list is still looked up under the requested layer afterwards, since the placeholder
        // is stored there and only its own layer field says 47.
        f.window->ShowMonsterModel(c.name, c.layer, *c.descriptor);
        const std::vector<W83DRenderItem>& items = *f.window->GetLayerItems(c.layer);
        ASSERT_EQ(items.size(), 1u) << c.layer;
        const W83DRenderItem& item = items[0];
        EXPECT_EQ(item.layer, c.itemLayer);
        EXPECT_EQ(item.frameCount, c.frames);
        EXPECT_EQ(item.emitters.size(), c.emitters);
        EXPECT_EQ(f.window->FocusLayer(), c.layer);
        // The skin swaps apply while the model is being built and must be gone afterwards, or the
        // next textures loaded would be renamed too.
        EXPECT_EQ(f.window->TextureRenames(), nullptr);
        if (c.frames > 1) {
            // 1000 / 6 is an integer division, so 166 is expected and not 166.67.
            EXPECT_FLOAT_EQ(item.frameDuration, float(1000 / 6)); // the model's six frames a second
            EXPECT_TRUE(f.surface.timer);
        }
        if (c.name == L"crawler") {
            // The hide is the swapped skin; the eyes blink through their two-picture list.
            ASSERT_EQ(item.textures.size(), 2u);
            const W83DImage* hide = f.Textures().Image(item.textures[0].GetHandle());
            ASSERT_NE(hide, nullptr);
            // The swap is recognised by the picture itself: the green byte of the first pixel is
            // 70 in the new skin.
            EXPECT_EQ(hide->rgba[1], 70) << "crawler_moss.tga";
            EXPECT_EQ(item.textures[1].FrameCount(), 2);
        }
    }
}

namespace {

// A particle-system record giving birth in a box of the given sizes, turned by angle about the y axis
// (birth area 1 is a single point).
std::vector<std::uint8_t> BirthRecord(int area, vl::Vec3 dims, float angle) {
    // Starts with zeros, so each field that is not written below counts as 0.
    std::vector<std::uint8_t> r(550, 0);
    // The offsets are odd, so values are copied byte by byte. The type of the argument decides how
    // many bytes are written, so callers must pass a 32-bit integer or a float, not a double.
    auto put = [&](std::size_t at, auto value) { std::memcpy(r.data() + at, &value, sizeof value); };
    put(177, std::int32_t(area));
    put(109, dims.x);
    put(113, dims.y);
    put(117, dims.z);
    put(77, angle);
    put(85, 1.0f); // axis (0, 1, 0)
    return r;
}

} // namespace

// Without a turn, sizes (1, 2, 3) give edges along x, z and y in that order. A quarter turn about
// y takes x to -z and z to x, so the first becomes (0, 0, -1), the second (2, 0, 0), and the
// upright one stays.
TEST(RenderWindow, ParticleBirthBoxEdges) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> record;
        std::array<vl::Vec3, 3> edges;
    } cases[] = {
        {"a single birth point has no box", BirthRecord(1, {1, 2, 3}, 0), {}},
        {"second size along z, third upwards",
         BirthRecord(2, {1, 2, 3}, 0),
         {{{1, 0, 0}, {0, 0, 2}, {0, 3, 0}}}},
        {"turned a quarter about y",
         BirthRecord(2, {1, 2, 3}, kPi / 2),
         {{{0, 0, -1}, {2, 0, 0}, {0, 3, 0}}}},
        {"a short record counts as zeros", std::vector<std::uint8_t>(20, 0), {}},
    };
    for (const auto& c : cases) {
        const std::array<vl::Vec3, 3> edges = ParticleBirthBoxEdges(c.record);
        // Compared by distance, because the sine and cosine of a rounded quarter turn are not
        // exactly 1 and 0.
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_LT(vl::Vec3Length(edges[i] - c.edges[i]), 1e-4f) << c.what << ", edge " << i;
    }
}

// The marks over a model preview: a click on a particle system's box or a light's sphere names it to the
// owner (codes 1 and 2, the index as the value), a click beside them does not; the chosen mark is outlined;
// with boxes hidden only the chosen particle system keeps a (sphere) mark.
TEST(RenderWindow, ModelMarksArePickedAndOutlined) {
    WindowFixture f;
    CRenderWindow& w = *f.window;
    w.ModifyFlags(CRenderWindow::kFlagSelect | CRenderWindow::kFlagFaceGroups, 0);
    // The model is moved down by 5, away from the row of marks, so the clicks below do not land on
    // it.
    w.SetItemMesh(TriangleMesh({1}, {0, -5, 0}), std::vector<W8Material>(2), 45, -1);
    w.SetEye({0, 0, -10});
    w.Render();
    const float pixelsPerUnit = 100.0f / (10.0f * std::tan(kPi / 8));
    auto pixel = [&](float x) { return 150 + int(std::lround(x * pixelsPerUnit)); };
    // The first system has a box, turned by 45 degrees; the second has edges of zero length and so
    // needs another kind of mark.
    const std::vector<W83DParticleMark> particles = {
        {{0, 0, 0}, ParticleBirthBoxEdges(BirthRecord(2, {2, 2, 2}, kPi / 4))}, {{3, 0, 0}, {}}};
    const std::vector<W83DLightMark> lights = {{{-3, 0, 0}, {1, 0.5f, 0}}};
    w.SetModelMarks(45, particles, true, lights, 0.5f);
    // The list for true holds the particle systems and the one for false the lights, in the order
    // given, so an index into a list is also the index reported to the owner.
    ASSERT_EQ(w.FaceGroups(true).size(), 2u);
    ASSERT_EQ(w.FaceGroups(false).size(), 1u);
    EXPECT_FLOAT_EQ(w.FaceGroups(false)[0].material.material.diffuse.g, 0.5f) << "the light's own colour";

    // A little above the centre row, off the sphere's equator (a ray along its edges may miss both faces).
    auto clickReports = [&](int x) {
        // Presses and releases at the same point, which makes a click and not a drag. The first
        // call with code 1 or 2 is returned; (-1, -1) means that neither was sent.
        f.calls.clear();
        w.OnLButtonDown(x, 97);
        w.OnLButtonUp(x, 97, false, false);
        for (const Call& c : f.calls)
            if (c.code == 1 || c.code == 2)
                return std::pair<int, int>(c.code, c.value);
        return std::pair<int, int>(-1, -1);
    };
    const struct {
        // Where to click along x and what the owner should hear. 0 and 0.9 hit the first system, 3
        // the second and -3 the light; 1.7 falls between two marks and 6 beyond them.
        float x;
        std::pair<int, int> reported;
    } clicks[] = {{0, {1, 0}}, {0.9f, {1, 0}}, {3, {1, 1}}, {-3, {2, 0}}, {1.7f, {-1, -1}}, {6, {-1, -1}}};
    for (const auto& c : clicks)
        EXPECT_EQ(clickReports(pixel(c.x)), c.reported) << "click at x " << c.x;

    auto outlines = [&] {
        const std::size_t mark = f.Log().size();
        w.Render();
        return f.Lines("SetRenderState(FILLMODE, 2)", mark).size();
    };
    // A light and a particle system are not chosen together: choosing the light leaves group A at
    // -1.
    w.SetSelectedModelLight(0);
    EXPECT_EQ(w.SelectedGroupA(), -1);
    EXPECT_EQ(outlines(), 1u);
    // An index past the end clears both choices, so the light chosen before is no longer outlined
    // either.
    w.SetSelectedModelParticleSystem(7); // no such system
    EXPECT_EQ(w.SelectedGroupA(), -1);
    EXPECT_EQ(w.SelectedGroupB(), -1);
    EXPECT_EQ(outlines(), 0u);

    // The same marks with the boxes switched off. The entries stay in the list without buffers,
    // which keeps index 1 pointing at the second system.
    w.SetModelMarks(45, particles, false, lights, 0.5f);
    EXPECT_EQ(clickReports(pixel(0)).first, -1) << "no box to click";
    // The choice alone builds the sphere for system 1, and the sphere can be clicked like a box.
    // System 0 still has nothing to draw or hit.
    w.SetSelectedModelParticleSystem(1);
    EXPECT_FALSE(w.FaceGroups(true)[0].vertexBuffer);
    EXPECT_TRUE(w.FaceGroups(true)[1].vertexBuffer);
    EXPECT_EQ(outlines(), 1u);
    EXPECT_EQ(clickReports(pixel(3)), (std::pair<int, int>(1, 1)));
    w.SetSelectedModelLight(0);
    EXPECT_FALSE(w.FaceGroups(true)[1].vertexBuffer) << "the sphere goes with the choice";
}
