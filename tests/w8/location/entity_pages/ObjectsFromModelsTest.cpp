#include "w8/location/entity_pages/W8LocationObjectsPage.h"

#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8ModelFixtures.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/entity_pages/LocationObjectLoad.h"
#include "w8/models/W8MonModel.h"
#include "w8/models/W8PaoBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

// The demo game's models: the item "pike" (textures pike_wood and pike_iron), the monster "crawler", the
// spell "cinder", the missile "emberbolt" and the damaged monster "wisp".
struct ModelObjects {
    explicit ModelObjects(const std::string& name) : editor(name), page(editor, kW8KindDynamicObject) {
        page.SetVisible(true);
        page.UpdateContents();
        page.SetPickModel([this](int) { return picked; });
        page.SetEditObject([this](W8LocationObject& object, std::int32_t index) {
            shownName = object.GetName();
            EXPECT_EQ(index, -1);
            return accept;
        });
    }
    // A loose file in the location's bitmaps folder (the demo's levels archive holds none of these).
    bool TextureInLocation(const std::wstring& name) {
        std::filesystem::path path;
        return editor.store->ResolveLoosePath(BuildLevelBitmapsPath(editor.GetLocation()) + name,
                                              CW8GameStore::kLevelsArchive, path) &&
               std::filesystem::exists(path);
    }
    fixtures::FakeLocationEditor editor;
    W8LocationObjectsPage page;
    std::optional<std::wstring> picked;
    bool accept = true;
    std::string shownName;
};

TEST(ObjectsFromModels, AModelBecomesANewObjectThroughTheDialog) {
    struct Case {
        int kind;
        const wchar_t* model;
        const wchar_t* texture; // one the model brings along
    };
    const Case cases[] = {{43, L"pike", L"pike_wood.tga"},
                          {44, L"crawler", L"crawler_skin.tga"},
                          {45, L"cinder", L"flame.ifl"},
                          {46, L"emberbolt", L"bolt.tga"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ModelObjects m(std::string("objects-from-model-") + std::to_string(c.kind));
        const std::int32_t count = m.editor.GetPVL().GetObjectCount(kW8KindDynamicObject);
        const auto before = m.editor.Files();
        m.picked = c.model;

        // Cancel in the dialog: nothing added, no texture copied.
        m.accept = false;
        EXPECT_EQ(m.page.AddObjectFromModel(c.kind), -1);
        EXPECT_EQ(m.shownName, "<New object>");
        EXPECT_FALSE(m.TextureInLocation(c.texture));
        EXPECT_EQ(m.editor.Files(), before);

        m.accept = true;
        const std::int32_t index = m.page.AddObjectFromModel(c.kind);
        ASSERT_EQ(index, count);
        EXPECT_EQ(m.page.Rows().size(), std::size_t(count) + 1);
        EXPECT_TRUE(m.TextureInLocation(c.texture));
        ASSERT_TRUE(m.editor.Replay(m.page, true));
        EXPECT_EQ(m.editor.Files(), before);
    }
}

// The first mesh block's points of every frame, without transforms, as a block of that kind shows them.
std::vector<vl::Vec3> Points(std::vector<std::uint8_t> pao, int kind) {
    W8PaoBlock block(kind);
    EXPECT_TRUE(block.Parse(pao, 0, kind));
    std::int32_t width = 0;
    return block.ExpandVertices(0, {}, 1.0f, -1, 0, 0, width);
}

void ExpectPointsNear(const std::vector<vl::Vec3>& got, const std::vector<vl::Vec3>& want, float factor,
                      float tolerance) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x * factor, tolerance) << i;
        EXPECT_NEAR(got[i].y, want[i].y * factor, tolerance) << i;
        EXPECT_NEAR(got[i].z, want[i].z * factor, tolerance) << i;
    }
}

TEST(ObjectsFromModels, TheModelsFirstMeshIsRebuiltAtAThousandToTheUnit) {
    // A float triangle with a light: the points become integers at 1000 to the unit, the light goes, and
    // the model's track of transforms is not baked into the points.
    fixtures::PaoSpec head;
    head.lightCount = 1;
    head.hasTransforms = true;
    head.transformCount = 1;
    head.transforms = {{5, 0, 0, 0, 0, 1, 0, 2, 2, 2}};
    fixtures::ModelMeshSpec mesh = fixtures::TriangleMesh(false, true, false);
    mesh.points = {{0, 0, 0}, {1.5f, 0, 0}, {0, -2.25f, 0.125f}};
    head.meshes = {fixtures::ModelMeshBytes(mesh)};
    const std::vector<std::uint8_t> model = fixtures::PaoBytes(head);
    std::vector<std::uint8_t> pao = model;
    ASSERT_TRUE(RebuildModelForObject(pao, 44));
    W8PaoBlock rebuilt(44);
    ASSERT_TRUE(rebuilt.Parse(pao, 0, 44));
    EXPECT_EQ(rebuilt.Size(), pao.size());
    EXPECT_EQ(rebuilt.GetLightSources().count, 0);
    EXPECT_EQ(rebuilt.TransformCount(), 1) << "the model's own track stays";
    ASSERT_EQ(rebuilt.Meshes().size(), 1u);
    EXPECT_TRUE(rebuilt.Meshes().front().IntegerVertices());
    ExpectPointsNear(Points(pao, 44), Points(model, 44), 1000.0f, 0.5f);

    // Two models in one block cannot become one object.
    head.modelCount = 2;
    head.hasTransforms = false;
    head.meshes = {fixtures::ModelMeshBytes(fixtures::TriangleMesh(true, true, false)),
                   fixtures::ModelMeshBytes(fixtures::TriangleMesh(true, true, false))};
    std::vector<std::uint8_t> two = fixtures::PaoBytes(head);
    EXPECT_FALSE(RebuildModelForObject(two, 44));
}

TEST(ObjectsFromModels, BothOneModelLayoutsAreRebuiltAndLoseTheirBoxes) {
    // Two frames either way: in layout 2 one float vertex frame moved by the block's own track of two
    // transforms, in layout 3 two frames of integer points with a stored scale of 1000. Each source has
    // per-frame boxes and a light.
    struct Case {
        const char* name;
        int layout;
        float factor; // rebuilt integer = source vertex x factor
    };
    const Case cases[] = {{"layout 2", 2, 1000.0f}, {"layout 3", 3, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::PaoSpec head;
        head.lightCount = 1;
        head.boxes = {{0, 0, 0, 1, 1, 1}, {0, 1, 0, 1, 2, 1}};
        fixtures::ModelMeshSpec mesh = fixtures::TriangleMesh(c.layout == 2, true, c.layout == 2);
        if (c.layout == 2) {
            head.flag = 1;
            mesh.points = {{0.25f, 0, 0}, {1.5f, 0, 0}, {0, -2.25f, 0.125f}};
            mesh.trackTransforms = {{0, 0, 0, 0, 0, 1, 0, 1, 1, 1}, {0, 3, 0, 0.5f, 0, 1, 0, 2, 2, 2}};
        } else {
            head.layoutCount = 2; // one block holding both frames
            mesh.flags = 1 | 2 | 4;
            mesh.encoding = 2;
            mesh.frames = 2;
            mesh.points = {{250, 0, 0},    {1500, 0, 0},    {0, -2250, 125},
                           {250, 1000, 0}, {1500, 1000, 0}, {0, -1250, 125}};
        }
        head.meshes = {fixtures::ModelMeshBytes(mesh)};
        std::vector<std::uint8_t> source = fixtures::PaoBytes(head);
        W8PaoBlock model(44);
        ASSERT_TRUE(model.Parse(source, 0, 44));
        ASSERT_EQ(model.LayoutNumber(), c.layout);
        ASSERT_EQ(model.GetFrameCount(), 2);

        std::vector<std::uint8_t> pao = source;
        ASSERT_TRUE(RebuildModelForObject(pao, 44));
        W8LocationObject built;
        ASSERT_TRUE(built.BuildFromPao(pao, false));
        const std::vector<std::uint8_t> block = built.Bytes();
        W8LocationObject object;
        ASSERT_NE(object.ParseCopy(block.data(), block.size(), false), 0u) << "the object reads back";
        const W8PaoBlock& kept = object.Model();
        EXPECT_EQ(kept.LayoutNumber(), c.layout);
        EXPECT_EQ(kept.BoxCount(), 0);
        EXPECT_EQ(kept.GetLightSources().count, 0);
        EXPECT_EQ(kept.GetFrameCount(), 2);
        ASSERT_EQ(kept.Meshes().size(), 1u);
        const W8MeshBlock& was = model.Meshes().front();
        const W8MeshBlock& now = kept.Meshes().front();
        EXPECT_TRUE(now.IntegerVertices());
        EXPECT_EQ(now.FaceCount(), was.FaceCount());
        ASSERT_EQ(now.StoredFrameCount(), was.StoredFrameCount());
        for (std::int32_t f = 0; f < now.StoredFrameCount(); ++f)
            for (std::int32_t i = 0; i < now.VertexCount(); ++i) {
                EXPECT_NEAR(now.GetVertex(i, f).x, was.GetVertex(i, f).x * c.factor, 0.5f) << f << " " << i;
                EXPECT_NEAR(now.GetVertex(i, f).y, was.GetVertex(i, f).y * c.factor, 0.5f) << f << " " << i;
                EXPECT_NEAR(now.GetVertex(i, f).z, was.GetVertex(i, f).z * c.factor, 0.5f) << f << " " << i;
            }
        // The track moves the points as before: it is kept, not baked into them.
        ASSERT_EQ(now.TrackCount(), was.TrackCount());
        for (std::int32_t k = 0; k < now.TrackCount(); ++k) {
            W8Transform a, b;
            ASSERT_TRUE(now.GetTrackTransform(k, a) && was.GetTrackTransform(k, b));
            EXPECT_EQ(a.vShift, b.vShift);
            EXPECT_EQ(a.fRAngle, b.fRAngle);
            EXPECT_EQ(a.vScale, b.vScale);
        }
    }
}

TEST(ObjectsFromModels, AnAnimatedMonsterKeepsItsFramesAndLeavesItsLightsBehind) {
    // The demo's glowbug: two frames of integer points, a vertex bound to a particle system, two lights.
    ModelObjects m("objects-from-glowbug");
    m.picked = L"glowbug";
    const std::int32_t index = m.page.AddObjectFromModel(44);
    ASSERT_GE(index, 0);
    W8LocationObject object;
    ASSERT_TRUE(LoadLocationObject(17, index, m.editor.GetPVL(), nullptr, nullptr, false, object));
    const W8PaoBlock& pao = object.Model();
    EXPECT_EQ(pao.GetFrameCount(), 2);
    EXPECT_EQ(pao.GetLightSources().count, 0);
    EXPECT_TRUE(pao.GetAttachments().empty());

    W8MonModel monster;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(m.editor.store->ReadGameFile(BuildW8ResourcePath(L"glowbug", 44), bytes,
                                             GetW8ResourceArchive(44), kW8ReadLooseFirst));
    ASSERT_TRUE(monster.Load(std::move(bytes), L"glowbug", 44, 2));
    ASSERT_GT(monster.Pao().GetLightSources().count, 0);
    const auto& all = monster.Bytes();
    const std::vector<std::uint8_t> original(all.begin() + std::ptrdiff_t(monster.Pao().Start()),
                                             all.begin() + std::ptrdiff_t(monster.Pao().End()));
    const std::vector<std::uint8_t> block = object.Bytes();
    const std::vector<std::uint8_t> kept(block.begin() + std::ptrdiff_t(pao.Start()),
                                         block.begin() + std::ptrdiff_t(pao.End()));
    // Points stored as integers come as stored: the object shows them where the model had them (within
    // what a stored scale of the rebuilt block can hold).
    ExpectPointsNear(Points(kept, 17), Points(original, 17), 1.0f, 0.05f);
}

TEST(ObjectsFromModels, AModelThatCannotBeReadIsRefusedWithAMessage) {
    ModelObjects m("objects-from-model-damaged");
    const auto before = m.editor.Files();
    m.picked = L"wisp";
    EXPECT_EQ(m.page.AddObjectFromModel(44), -1);
    ASSERT_EQ(m.editor.messages.size(), 1u);
    EXPECT_EQ(m.editor.messages[0], L"This model cannot be used to create a Dynamic Object.");
    EXPECT_TRUE(m.shownName.empty()) << "no dialog";
    m.picked = std::nullopt;
    EXPECT_EQ(m.page.AddObjectFromModel(43), -1) << "the picker was cancelled";
    EXPECT_EQ(m.editor.Files(), before);
}

TEST(ObjectsFromModels, ATerrainMeshIsAskedForFromTheTerrainPage) {
    ModelObjects m("objects-mesh-from-object");
    ASSERT_FALSE(m.page.Rows().empty());
    EXPECT_TRUE(m.page.CreateMeshFromObject(0));
    EXPECT_EQ(m.editor.calls[m.editor.calls.size() - 2], "go to 15 -1");
    EXPECT_EQ(m.editor.calls.back(), "notify 17 15 2");
    EXPECT_FALSE(m.page.CreateMeshFromObject(-1));
}

} // namespace
