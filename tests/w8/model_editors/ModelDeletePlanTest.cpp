/*
 * Checks which texture files go when a model is deleted and which stay. The cases based on the
 * fixture write a small game to a temporary folder, add loose models and bitmaps, and build a plan
 * from a model kind and name. Prepare must come first: it sorts the textures the model names into
 * candidates, spared ones still used elsewhere, and skipped names. Execute then deletes and
 * reports, and the cases compare its result with the files left on disk. The last test checks the
 * name rule alone, without a game.
 */
#include "w8/model_editors/ModelDeletePlan.h"

#include "app/W8GameStore.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8DemoModels.h"
#include "tests/fixtures/W8Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The box uses material 1, so from the second texture on, a material names a file that no face
// shows, and such names are still expected to count. Material 0 names "never.tga", which must turn
// up in neither the candidates nor the spared set.
Bytes ItemUsing(const std::vector<std::string>& textures) {
    fixtures::DemoShape shape;
    shape.AddBox({-1, 0, -1}, {1, 1, 1}, 1);
    std::vector<fixtures::DemoMaterialSpec> materials = {{"default", "never.tga"}};
    for (const std::string& texture : textures)
        materials.push_back({"m" + texture, texture});
    return fixtures::DemoItmBytes(shape, materials);
}

// The particle list is empty, so the texture is reached only through material 1 of the object
// block.
Bytes MonUsing(const std::string& texture) {
    fixtures::DemoShape shape;
    shape.AddBox({-1, 0, -1}, {1, 2, 1}, 1);
    return fixtures::DemoMonBytes(
        {}, fixtures::DemoPaoBytes({shape.points}, shape, {{"default", ""}, {"skin", texture}}, 10));
}

Bytes TextBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The archive holds "axe" (steel.tga, shared.tga) and the spell "fire" (glow.tga); loose models and
// textures are put in place by each case.
class ModelDeletePlanGame : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fixtures::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fixtures::WriteW8Game(folder, 0,
                              {{"items3d\\axe.itm", ItemUsing({"steel.tga", "shared.tga"})},
                               {"spells\\fire.mon", MonUsing("glow.tga")}});
        W8StoreSettings settings;
        settings.gamePath = fs::path(folder).wstring();
        store = std::make_unique<CW8GameStore>(settings);
        // Set before the store opens, so that a message raised while opening is answered with OK
        // instead of waiting for a user.
        previous = vl::SetMessageBoxHandler(
            [](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
        ASSERT_TRUE(store->OpenW8Files());
    }
    void TearDown() override { vl::SetMessageBoxHandler(std::move(previous)); }

    // The cases call this after SetUp has opened the store, so the plan has to see loose files
    // written later.
    void Put(const std::string& relative, const Bytes& bytes) {
        fixtures::WriteFile(folder + "/data/" + relative, bytes);
    }
    bool Has(const std::string& relative) const { return fs::exists(folder + "/data/" + relative); }

    std::string folder;
    // Built in SetUp, because its settings need the folder made there.
    std::unique_ptr<CW8GameStore> store;
    vl::MessageBoxHandler previous;
};

TEST_F(ModelDeletePlanGame, DeletesOnlyTexturesNoOtherModelUses) {
    Put("items3d/mine.itm", ItemUsing({"own.tga", "shared.tga", "anim.ifl"}));
    Put("items3d/bitmaps/own.tga", {1});
    Put("items3d/bitmaps/shared.tga", {2});
    // The list names itself too: read once, no endless walk.
    Put("items3d/bitmaps/anim.ifl", TextBytes("a1.tga\r\nanim.ifl\r\na2.tga\r\n"));
    Put("items3d/bitmaps/a1.tga", {3});
    Put("items3d/bitmaps/a2.tga", {4});
    Put("items3d/other.itm", ItemUsing({"a2.tga"}));

    ModelDeletePlan plan(*store, 43, L"mine");
    // The list includes "mine" itself, whose own use must not spare its textures.
    plan.Prepare({L"axe", L"mine", L"other"});
    // "own.tga" has no other user. "anim.ifl" brings in "a1.tga" and "a2.tga", but "other" uses
    // "a2.tga", and the archive's "axe" uses "shared.tga", so those two are spared.
    EXPECT_EQ(plan.Candidates(), (std::set<std::string>{"a1.tga", "anim.ifl", "own.tga"}));
    EXPECT_EQ(plan.Spared(), (std::set<std::string>{"a2.tga", "shared.tga"}));
    const ModelDeleteResult result = plan.Execute();
    EXPECT_TRUE(result.modelDeleted);
    EXPECT_FALSE(Has("items3d/mine.itm"));
    for (const char* gone : {"own.tga", "a1.tga", "anim.ifl"})
        EXPECT_FALSE(Has(std::string("items3d/bitmaps/") + gone)) << gone;
    for (const char* kept : {"shared.tga", "a2.tga"})
        EXPECT_TRUE(Has(std::string("items3d/bitmaps/") + kept)) << kept;
    EXPECT_NE(result.report.find(L"Deleted '"), std::wstring::npos);
    EXPECT_NE(result.report.find(L"Spared '"), std::wstring::npos);
    EXPECT_NE(result.report.find(L"shared.tga'"), std::wstring::npos);
}

TEST_F(ModelDeletePlanGame, SharedUsersAreFoundAcrossKinds) {
    const struct {
        // 43 is an item, 44 a monster and 46 a missile, as the paths below show.
        int kind;
        std::string model, file, texture;
        std::vector<std::pair<std::string, Bytes>> others;
    } cases[] = {
        // The archive's own copy of the model still uses its textures.
        {43, "axe", "items3d/axe.itm", "steel.tga", {}},
        // A missile's texture used by a spell model.
        {46, "bolt", "missiles/bolt.mon", "glow.tga", {}},
        // A monster's texture named by an animation script.
        {44,
         "wolf",
         "monsters/wolf.mon",
         "fur.tga",
         {{"monsters/wolf.mls", TextBytes("idle wolf\r\nSKINSWAP fur.tga winter.tga\r\n")}}},
    };
    for (const auto& c : cases) {
        Put(c.file, c.kind == 43 ? ItemUsing({c.texture}) : MonUsing(c.texture));
        for (const auto& [name, bytes] : c.others)
            Put(name, bytes);
        // Missiles keep their textures in the spell folder, which is why a spell can share one
        // with "bolt".
        const std::string folderOf = c.kind == 43   ? "items3d/bitmaps/"
                                     : c.kind == 44 ? "monsters/bitmaps/"
                                                    : "spells/bitmaps/";
        Put(folderOf + c.texture, {9});
        ModelDeletePlan plan(*store, c.kind, std::wstring(c.model.begin(), c.model.end()));
        // No model names are passed, yet the other users must still be found.
        plan.Prepare({});
        EXPECT_TRUE(plan.Candidates().empty()) << c.model;
        EXPECT_EQ(plan.Spared(), (std::set<std::string>{c.texture})) << c.model;
        EXPECT_TRUE(plan.Execute().modelDeleted) << c.model;
        EXPECT_TRUE(Has(folderOf + c.texture)) << c.model;
    }
}

TEST_F(ModelDeletePlanGame, NothingGoesWhenTheModelFileCannotBeDeleted) {
    // "axe" lives only in the archive: there is no loose file to delete.
    Put("items3d/bitmaps/steel.tga", {1});
    ModelDeletePlan plan(*store, 43, L"axe");
    plan.Prepare({});
    EXPECT_FALSE(plan.LooseModelExists());
    const ModelDeleteResult result = plan.Execute();
    EXPECT_FALSE(result.modelDeleted);
    // Position 0 means the report has to open with the failure; the separator may stand anywhere.
    EXPECT_EQ(result.report.find(L"Failed to delete '"), 0u);
    EXPECT_NE(result.report.find(L"  -  "), std::wstring::npos);
    EXPECT_TRUE(Has("items3d/bitmaps/steel.tga"));
}

TEST_F(ModelDeletePlanGame, NamesLeadingOutOfTheTextureFolderAreNeverDeleted) {
    // From items3d/bitmaps the first name climbs two folders to data/keep.tga, which is put in
    // place below so that a wrong deletion would show. "sub/keep.tga" stays inside the texture
    // folder but is refused too, as it holds a separator.
    Put("items3d/evil.itm", ItemUsing({"..\\..\\keep.tga", "sub/keep.tga", "c:keep.tga", "fine.tga"}));
    Put("keep.tga", {1});
    Put("items3d/bitmaps/sub/keep.tga", {2});
    Put("items3d/bitmaps/fine.tga", {3});
    ModelDeletePlan plan(*store, 43, L"evil");
    plan.Prepare({});
    EXPECT_EQ(plan.Candidates(), (std::set<std::string>{"fine.tga"}));
    EXPECT_EQ(plan.Skipped().size(), 3u);
    // Skipped names do not stop the deletion of the model or of "fine.tga".
    EXPECT_TRUE(plan.Execute().modelDeleted);
    EXPECT_TRUE(Has("keep.tga"));
    EXPECT_TRUE(Has("items3d/bitmaps/sub/keep.tga"));
    EXPECT_FALSE(Has("items3d/bitmaps/fine.tga"));
}

// Spaces, capitals and dots inside a name are fine. Empty names, "." and "..", either slash and a
// colon are refused. The suite name differs from the fixture's because GoogleTest does not allow
// TEST and TEST_F in one suite.
TEST(ModelDeletePlan, PlainTextureNames) {
    for (const char* plain : {"a.tga", "A B.TGA", "x..y.tga"})
        EXPECT_TRUE(IsPlainTextureName(plain)) << plain;
    for (const char* bad : {"", ".", "..", "..\\a.tga", "a/b.tga", "c:a.tga", "\\a.tga"})
        EXPECT_FALSE(IsPlainTextureName(bad)) << bad;
}

} // namespace
