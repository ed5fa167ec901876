/*
 * Checks the small helpers used around levels: display names by number, the check of entity names,
 * the listing of texture files and the question whether a level has a state file. The first two
 * need no game; the others run on the demo game that the LevelGame fixture builds.
 */
#include "w8/levels/LevelHelpers.h"
#include "app/AppObjects.h"
#include "app/GameData.h"
#include "tests/w8/levels/LevelTestUtil.h"
#include "w8/levels/LevelLootRenames.h"

namespace {

using namespace leveltest;

TEST(LevelHelpers, SurfaceAndAcousticsNames) {
    EXPECT_EQ(GetSurfaceTypeName(0), L"<None>");
    EXPECT_EQ(GetSurfaceTypeName(4), L"Shallow Water");
    EXPECT_EQ(GetSurfaceTypeName(17), L"Magic");
    // 17 is the last surface type, so 18 and -1 lie outside the table and give an empty name
    // instead of failing.
    EXPECT_EQ(GetSurfaceTypeName(18), L"");
    EXPECT_EQ(GetSurfaceTypeName(-1), L"");
    EXPECT_EQ(GetAcousticsName(8), L"Outdoors Canyon");
    EXPECT_EQ(GetAcousticsName(9), L"");
}

TEST(LevelHelpers, EntityNamesMustBeFilledAndUnique) {
    // Nothing is shown: a refused name comes back with the message naming the kind.
    std::vector<std::wstring> shown;
    // The handler collects the texts instead of opening a box; the one it replaces is put back
    // below, before the result is checked.
    auto previous = vl::SetMessageBoxHandler([&](const std::wstring& text, const std::wstring&, unsigned) {
        shown.push_back(text);
        return vl::kIdOk;
    });
    const struct {
        const char* name;
        int found, own;
        bool accepted;
    } cases[] = {{"gate", -1, 3, true}, {"gate", 3, 3, true}, {"gate", 2, 3, false}, {"", -1, 3, false}};
    // A name found at the entity's own index is not a duplicate: found 3 with own 3 passes, found
    // 2 with own 3 is refused. An empty name is refused even when nothing was found.
    for (const auto& c : cases) {
        std::wstring error;
        EXPECT_EQ(ValidateEntityName(c.name, c.found, c.own, kEntityLocation, error), c.accepted)
            << c.name << c.found;
        if (c.accepted)
            EXPECT_TRUE(error.empty()) << c.name << c.found;
        else
            EXPECT_NE(error.find(L"empty or is not unique"), std::wstring::npos) << c.name << c.found;
    }
    vl::SetMessageBoxHandler(std::move(previous));
    EXPECT_TRUE(shown.empty());
}

class LevelHelpersGame : public LevelGame {};

TEST_F(LevelHelpersGame, TextureFilesOfALevelFolderAndItsStateFile) {
    fixtures::WriteFile(folder + "/levels/arnika/bitmaps/wall.TGA", Bytes{1});
    fixtures::WriteFile(folder + "/levels/arnika/bitmaps/notes.txt", Bytes{1});
    fixtures::WriteFile(folder + "/levels/arnika/bitmaps/fire.ifl", Bytes{1});
    std::set<std::wstring> names;
    ListLevelTextureFiles(*store, names, 0, false, true);
    // The .txt file is left out, while wall.TGA counts despite its capital letters.
    EXPECT_EQ(names.size(), 2u);
    EXPECT_TRUE(names.count(L"fire.ifl"));
    std::set<std::wstring> none;
    ListLevelTextureFiles(*store, none, 500, false, true);
    EXPECT_TRUE(none.empty());

    CGameData data;
    SetAppGameData(&data);
    // Declared after data and so destroyed before it: the application stops pointing to the game
    // data while that object still exists.
    struct Restore {
        ~Restore() { SetAppGameData(nullptr); }
    } restore;
    EXPECT_FALSE(HasLevelSts(0)) << "no level states before the game's are set up";
    data.Services().w8LevelStates = InstallLevelLootRenames(*store);
    EXPECT_TRUE(HasLevelSts(0));
    EXPECT_FALSE(HasLevelSts(1));
}

} // namespace
