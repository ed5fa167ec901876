/*
 * Follows render data from meshes, textures and particle records to device buffers, without a real
 * graphics device. A recording device counts live vertex buffers, logs calls and can be told to
 * fail, while a fake texture manager counts references per handle. Together they let the tests
 * check ownership, such as buffers shared by copied items and textures held by copied references,
 * as well as contents. The animation and particle tests step time by hand in milliseconds, so
 * their frames, lifetimes and positions can be worked out exactly.
 */
#include "render/W83DMeshBuilders.h"
#include "render/W83DParticleEmitter.h"
#include "render/W83DRecordingDevice.h"
#include "render/W83DRenderItem.h"
#include "render/W83DTextureManager.h"
#include "tests/fixtures/W8Fixtures.h"
#include "tests/render/RenderFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A texture manager whose textures are made up, for counting references.
struct FakeTextures final : W83DTextureManager {
    // No device is needed because the overrides below hand out and count made-up handles instead
    // of uploading anything.
    FakeTextures() : W83DTextureManager(nullptr) {}
    // Live handles with their reference counts. An entry is erased when its count reaches 0, so a
    // missing handle means a fully released one.
    std::map<std::uint32_t, std::uint32_t> refs;
    std::uint32_t Give() {
        const std::uint32_t h = next++;
        refs[h] = 1;
        return h;
    }
    // Starts at 1 because handle 0 stands for a frame without a texture.
    std::uint32_t next = 1;

protected:
    std::uint32_t UploadTexture(const W83DImage&) override { return Give(); }
    std::uint32_t AddRefTexture(std::uint32_t h) override { return ++refs[h]; }
    std::uint32_t ReleaseTextureHandle(std::uint32_t h) override {
        const std::uint32_t left = --refs[h];
        if (!left)
            refs.erase(h);
        return left;
    }
};

// A particle record with every field zero, so each test sets only the fields it depends on.
std::vector<std::uint8_t> Record() {
    return std::vector<std::uint8_t>(W8ParticleSystemLayout::kSize, 0);
}

void PutInt(std::vector<std::uint8_t>& r, const RecordField& field, std::int32_t v) {
    // The view writes straight into the vector's bytes, at the place the field describes.
    RecordView(r.data(), r.size()).SetInt(field, v);
}

void PutFloat(std::vector<std::uint8_t>& r, const RecordField& field, float v) {
    RecordView(r.data(), r.size()).SetFloat(field, v);
}

} // namespace

TEST(W83DRenderItem, FrameAnimationModes) {
    struct Case {
        const char* what;
        std::uint8_t flags;
        std::vector<float> steps;
        std::vector<int> frames;
    };
    // With 3 frames of 10 each, ping-pong repeats every 4 steps (1, 2, 1, 0). The long pause is
    // 4001 steps, and 4001 mod 4 = 1 leaves it on frame 1. A step of 25 passes two whole frames.
    const Case cases[] = {
        {"loop", W83DRenderItem::kAnimLoop, {10, 10, 10, 10}, {1, 2, 0, 1}},
        {"ping-pong", W83DRenderItem::kAnimForward, {10, 10, 10, 10, 10}, {1, 2, 1, 0, 1}},
        {"several frames at once", W83DRenderItem::kAnimLoop, {25}, {2}},
        {"ping-pong over a long pause", W83DRenderItem::kAnimForward, {10 * 4001.0f}, {1}},
    };
    for (const Case& c : cases) {
        W83DRenderItem item;
        item.frameCount = 3;
        item.frameDuration = 10;
        item.verticesPerFrame = 6;
        item.animFlags = c.flags;
        std::vector<int> seen;
        for (float s : c.steps) {
            item.AdvanceAnimation(s);
            seen.push_back(item.currentFrame);
            // Each frame's vertices follow the last one's, so the first vertex to draw has to move
            // along with the frame.
            EXPECT_EQ(item.frameFirstVertex, item.currentFrame * 6);
        }
        EXPECT_EQ(seen, c.frames) << c.what;
    }
    // A frame duration of 0 (or less) does not animate.
    W83DRenderItem still;
    still.frameCount = 3;
    still.frameDuration = 0;
    still.AdvanceAnimation(100);
    EXPECT_EQ(still.currentFrame, 0);
}

TEST(W83DTextureRef, FramesCopiesAndReferences) {
    FakeTextures textures;
    const std::uint32_t frames[3] = {textures.Give(), 0, textures.Give()};
    const std::uint8_t blanks[3] = {0, 1, 0};
    W83DTextureRef ref;
    // Without a manager the handles are only stored and no references are counted.
    ref.AllocFrames(3, frames, blanks, nullptr);
    ref.SetFrameRate(200); // 5 ms
    // 12 ms at 5 ms a frame is two frames with 2 ms left over. The next 4 ms make 6, enough for
    // one more frame, which wraps from 2 to 0.
    ref.AdvanceFrame(12);
    EXPECT_EQ(ref.CurrentFrame(), 2);
    EXPECT_EQ(ref.Elapsed(), 2u);
    ref.AdvanceFrame(4);
    EXPECT_EQ(ref.CurrentFrame(), 0);
    EXPECT_EQ(ref.GetHandle(), frames[0]);

    struct Rate {
        float fps;
        std::uint32_t frameTime;
    };
    // Zero, negative and NaN rates all give a frame time of 0, which means no animation. A rate of
    // 1000 would need 1 ms but is held at 5, and a rate of 4 gives 1000 / 4 = 250.
    for (const Rate& r : {Rate{0, 0}, Rate{-5, 0}, Rate{std::numeric_limits<float>::quiet_NaN(), 0},
                          Rate{1000, 5}, Rate{4, 250}}) {
        W83DTextureRef t;
        t.AllocFrames(2, nullptr, nullptr, nullptr);
        t.SetFrameRate(r.fps);
        EXPECT_EQ(t.FrameTime(), r.frameTime) << r.fps;
        t.AdvanceFrame(100000);
        if (r.frameTime == 0) {
            EXPECT_EQ(t.CurrentFrame(), 0);
        }
    }

    // A copy of an animated reference holds its own frames and one more reference to each.
    const std::string models = fixtures::MakeTempFolder("render-texref");
    // Neither one.tga nor two.tga is written, so this placeholder in the program's models folder
    // is what lets both lookups succeed.
    fixtures::WriteFile(models + "/MissingTexture.tga", fixtures::Tga(1, 1, 24, 1, 2, 3));
    SetProgramModelsFolder(models);
    std::uint32_t held[2] = {};
    ASSERT_TRUE(textures.GetTexture(0, L"one.tga", L"", held[0]));
    ASSERT_TRUE(textures.GetTexture(0, L"two.tga", L"", held[1]));
    // The folder is a program-wide setting, so it is put back before anything later can depend on
    // it.
    SetProgramModelsFolder({});
    {
        W83DTextureRef animated;
        // Takes over the references GetTexture handed out instead of adding its own. The copy then
        // adds one, which makes 2, and the end of the scope brings both counts down to nothing.
        animated.AllocFrames(2, held, nullptr, &textures);
        W83DTextureRef copy = animated;
        EXPECT_EQ(textures.refs[held[0]], 2u);
        EXPECT_EQ(copy.FrameHandle(1), held[1]);
    }
    EXPECT_TRUE(textures.refs.count(held[0]) == 0 && textures.refs.count(held[1]) == 0);
    EXPECT_EQ(textures.CachedCount(), 0u);
}

TEST(W83DRenderItem, BuiltFromAMeshOnTheRecordingDevice) {
    W83DRef<W83DRecordingDevice> device(new W83DRecordingDevice());
    W83DMesh mesh;
    BuildBoxMesh(mesh, std::vector<W8Box>{{{0, 0, 0}, {2, 2, 2}}}, nullptr, 0, 1, true);
    // Appends two faces with material 2 to the box's twelve with material 1. This gives two
    // subsets, the second starting at vertex 12 * 3 = 36.
    BuildFlatQuadMesh(mesh, {0, 0, 0}, {{-1, 0, -1}, {1, 0, 1}}, 2, false);
    std::vector<W8Material> materials(3);
    materials[2].SetFloat(W8MaterialLayout::kAlpha, 0.5f);
    W83DRenderItem item;
    ASSERT_TRUE(BuildRenderItemGeometry(item, mesh, materials, *device, 17, true));
    EXPECT_EQ(item.faceCount, 14);
    ASSERT_EQ(item.subsets.size(), 2u);
    EXPECT_EQ(item.subsets[1].firstVertex, 36);
    // Faces are numbered across the whole item, so 13 is the last one and 14 belongs to no subset.
    EXPECT_EQ(item.FindSubsetOfFace(13), 1);
    EXPECT_EQ(item.FindSubsetOfFace(14), -1);
    EXPECT_EQ(item.vertexBuffer->GetSize(), 42u * 20u);
    // OpenGL buffers hold z mirrored.
    void* data = nullptr;
    // A size of 0 locks the whole buffer. The z value read below sits 8 bytes in, after x and y.
    ASSERT_EQ(item.vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    float z = 0;
    std::memcpy(&z, static_cast<std::uint8_t*>(data) + 8, 4);
    item.vertexBuffer->Unlock();
    EXPECT_FLOAT_EQ(z, -mesh.VertexPosition(0).z);

    // Copies share the buffer until both are gone.
    {
        W83DRenderItem copy = item;
        // Gives up the item's share while the copy still holds the buffer. The count covers all
        // recording buffers, so these checks also rely on no other buffer being alive.
        item.Clear();
        EXPECT_TRUE(copy.vertexBuffer);
        EXPECT_EQ(W83DRecordingVertexBuffer::LiveCount(), 1);
    }
    EXPECT_EQ(W83DRecordingVertexBuffer::LiveCount(), 0);

    // A failed creation leaves an empty item.
    device->FailNextCreations(1);
    EXPECT_FALSE(BuildRenderItemGeometry(item, mesh, materials, *device, 17, false));
    EXPECT_TRUE(item.subsets.empty());
    // Colour vertices take the OpenGL layout.
    const std::uint8_t d3d[24] = {0, 0, 128, 63, 0, 0, 0, 64, 0, 0, 64, 64, 0x33, 0x66, 0x99, 0xFF};
    W83DGLColorVertex gl;
    gl.Assign(d3d);
    EXPECT_FLOAT_EQ(gl.z, -3.0f);
    // The source colour is stored blue first, so its third byte becomes red and its first byte
    // blue, each scaled from 0..255 to 0..1.
    EXPECT_FLOAT_EQ(gl.r, 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(gl.b, 0x33 / 255.0f);
}

TEST(W83DPointSpriteList, GroupsByNameAndColour) {
    W83DRef<W83DRecordingDevice> device(new W83DRecordingDevice());
    W83DPointSpriteList list;
    // The first two points differ only in the case of the name and share a group. The third has
    // the same name but another colour and gets its own.
    list.AddPoint("Node.tga", {1, 0, 0, 1}, {1, 2, 3});
    list.AddPoint("node.TGA", {1, 0, 0, 1}, {4, 5, 6});
    list.AddPoint("node.tga", {0, 1, 0, 1}, {7, 8, 9});
    ASSERT_EQ(list.groups.size(), 2u);
    list.Build(*device, nullptr, 30, true);
    const std::size_t calls = device->Log()->size();
    // Nothing has changed since the first build, so the second must make no device calls at all.
    list.Build(*device, nullptr, 30, true);
    EXPECT_EQ(device->Log()->size(), calls);
    // The groups are kept in key order. The names are equal, so the colour decides, and red (1, 0,
    // 0) sorts after green (0, 1, 0).
    const W83DPointSpriteGroup& red = list.groups.rbegin()->second;
    ASSERT_EQ(red.pointCount, 2);
    void* data = nullptr;
    ASSERT_EQ(red.vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    // Vertices are three floats each, so index 5 is the z of the second point, 6, mirrored for
    // OpenGL.
    EXPECT_FLOAT_EQ(static_cast<float*>(data)[5], -6.0f);
    red.vertexBuffer->Unlock();
}

TEST(W83DParticleEmitter, BirthsDeathsAndActivity) {
    namespace R = W8ParticleSystemLayout;
    // Four newborns due at once, 30 ms apart: ages 90, 60, 30 and 0.
    auto record = Record();
    PutInt(record, R::kMaxPart, 10);
    PutInt(record, R::kLifeTime, 40);
    PutInt(record, R::kCreationDelay, 30);
    PutInt(record, R::kBirthArea, 0);
    W83DParticleEmitter e;
    e.Setup(record);
    e.Update(90, false); // the timer starts at one delay: 120 ms, four births
    ASSERT_EQ(e.Count(), 4);
    // With a lifetime of 40, ages 90 and 60 have nothing left, age 30 has 10 and age 0 has all 40.
    // Expired particles still count until the next update removes them.
    EXPECT_EQ(e.Particle(0).lifeLeft, 0u);
    EXPECT_EQ(e.Particle(1).lifeLeft, 0u);
    EXPECT_EQ(e.Particle(2).lifeLeft, 10u);
    EXPECT_EQ(e.Particle(3).lifeLeft, 40u);
    e.Update(1, false);
    EXPECT_EQ(e.Count(), 2);

    // Delay 0 fills up to capacity; a point birth area runs at least 30 ms apart.
    auto fill = Record();
    PutInt(fill, R::kMaxPart, 5);
    PutInt(fill, R::kLifeTime, 100);
    W83DParticleEmitter full;
    full.Setup(fill);
    full.Update(1, false);
    EXPECT_EQ(full.Count(), 5);
    full.Update(99, false);     // dies at 100: every one of them
    EXPECT_EQ(full.Count(), 5); // and the dead are replaced at once
    PutInt(fill, R::kBirthArea, 1);
    PutInt(fill, R::kCreationDelay, 10);
    W83DParticleEmitter point;
    point.Setup(fill);
    EXPECT_EQ(point.CreationDelay(), 30);

    // Bad values are kept in range: capacity 1..10,000, delays not negative.
    auto bad = Record();
    PutInt(bad, R::kMaxPart, -4);
    PutInt(bad, R::kCreationDelay, -100);
    PutInt(bad, R::kLifeTime, -1);
    PutInt(bad, R::kVelocType, 1);
    PutInt(bad, R::kVelocDeviatType, 9); // no such type: the particles stay put
    PutFloat(bad, R::kInitVelocConst, 5);
    W83DParticleEmitter clamped;
    clamped.Setup(bad);
    EXPECT_EQ(clamped.Capacity(), 1);
    // No result is checked. A large step with a negative lifetime and delay only has to come to an
    // end.
    clamped.Update(1000, false);
    PutInt(bad, R::kMaxPart, 2000000000);
    clamped.Setup(bad);
    EXPECT_EQ(clamped.Capacity(), W83DParticleEmitter::kMaxParticles);
    auto moving = bad;
    // The copied record still asks for 2,000,000,000 particles, so the capacity is set to 1 to
    // follow a single one.
    PutInt(moving, R::kMaxPart, 1);
    PutInt(moving, R::kLifeTime, 1000);
    clamped.Setup(moving);
    clamped.Update(10, false);
    ASSERT_EQ(clamped.Count(), 1);
    EXPECT_EQ(clamped.Position(0), (vl::Vec3{0, 0, 0}));

    // Open-ended frame range: inactive before frame 5, then active for good once started.
    auto ranged = Record();
    PutInt(ranged, R::kMaxPart, 3);
    PutInt(ranged, R::kLifeTime, 1000);
    PutInt(ranged, R::kFrameFrom, 5);
    PutInt(ranged, R::kFrameTo, -1);
    W83DParticleEmitter r;
    r.Setup(ranged);
    r.SetModelFrame(4);
    r.Update(10, false);
    EXPECT_EQ(r.Count(), 0);
    r.SetModelFrame(5);
    r.Update(10, false);
    EXPECT_EQ(r.Count(), 3);
    // Frame 0 lies before the range, yet the emitter stays active because an open-ended range,
    // once started, no longer looks at the frame.
    r.SetModelFrame(0);
    EXPECT_TRUE(r.IsActive());
    PutInt(ranged, R::kFrameTo, 6);
    // Setup also forgets that the emitter had started, so the closed range 5 to 6 leaves it
    // inactive.
    r.Setup(ranged);
    EXPECT_FALSE(r.IsActive());
    // A range of 0 to 0 means no limit rather than the first frame only, so frame 7 is still
    // active.
    PutInt(ranged, R::kFrameFrom, 0);
    PutInt(ranged, R::kFrameTo, 0);
    r.Setup(ranged);
    r.SetModelFrame(7);
    EXPECT_TRUE(r.IsActive());
}

TEST(W83DParticleEmitter, DistanceDeathNewbornsAndPicking) {
    namespace R = W8ParticleSystemLayout;
    auto record = Record();
    PutInt(record, R::kMaxPart, 2);
    PutInt(record, R::kLifeTime, 100000);
    PutInt(record, R::kCreationDelay, 100);
    PutInt(record, R::kVelocType, 1);
    PutInt(record, R::kVelocDeviatType, 2);
    PutFloat(record, R::kInitVelocConst, 10); // straight down, 10 units a second
    PutInt(record, R::kDeathCause, 2);
    PutFloat(record, R::kMaxDist, 3);
    PutFloat(record, R::kParticleSize, 500 * 4); // size 4
    W83DParticleEmitter e;
    e.Setup(record);
    W83DRef<W83DRecordingDevice> device(new W83DRecordingDevice());
    ASSERT_TRUE(e.CreateBuffer(*device));
    // The birth timer starts at one full delay, so the first particle appears even though no time
    // passes.
    e.Update(0, false);
    ASSERT_EQ(e.Count(), 1);
    e.Update(200, false); // 2 units from the origin; a second one is born
    ASSERT_EQ(e.Count(), 2);
    EXPECT_NEAR(e.Position(0).y, -2.0f, 1e-4f);
    float d = 0;
    // The ray starts at z = -10 and the particles lie in the plane z = 0, which makes the distance
    // 10. Turned the other way, the ray has them behind it and must miss.
    EXPECT_TRUE(e.PickParticle({0, -2, -10}, {0, 0, 1}, d));
    EXPECT_NEAR(d, 10.0f, 1e-3f);
    EXPECT_FALSE(e.PickParticle({0, -2, -10}, {0, 0, -1}, d));
    // 350 ms at 10 units a second is 3.5, past the limit of 3. The distance is tested before
    // particles move, so the first one outlives this update.
    e.Update(150, false); // moved on to 3.5 units: the first dies at the next update
    EXPECT_EQ(e.Count(), 2);
    e.Update(1, false);
    EXPECT_EQ(e.Count(), 1);

    // With death for newborns, a full emitter drops its oldest for each birth.
    PutInt(record, R::kDeathCause, 0);
    PutFloat(record, R::kDeathNewborn, 1);
    e.Setup(record);
    e.Update(0, false);
    e.Update(100, false);
    ASSERT_EQ(e.Count(), 2);
    // Particles are kept oldest first, so index 1 is the younger. Once the oldest is dropped it
    // moves to index 0, having fallen another 10 * 0.1 = 1 unit.
    const float youngest = e.Position(1).y;
    e.Update(100, false);
    ASSERT_EQ(e.Count(), 2);
    EXPECT_NEAR(e.Position(0).y, youngest - 1.0f, 1e-4f);
}
