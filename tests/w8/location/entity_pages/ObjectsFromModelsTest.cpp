#include "w8/location/entity_pages/W8LocationObjectsPage.h"

#include "app/W8GameStore.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelPVL.h"

#include <gtest/gtest.h>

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
