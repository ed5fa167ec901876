// The writers of single W8 files never write through a link planted in the game folder: not at the file's
// own name, not at the name of a temporary beside it, and not at its folder.

#include "tests/fixtures/W8NpcScriptFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "tests/w8/levels/LevelTestUtil.h"
#include "w8/levels/LevelLootRenames.h"
#include "w8/levels/LevelMaintenance.h"
#include "w8/models/TextureFileCopy.h"
#include "w8/npc/W8NpcScript.h"

#include <functional>

namespace {

namespace fs = std::filesystem;
using leveltest::Bytes;

enum class Spot { File, Temporary, Folder };

class PlantedLinkWrites : public leveltest::LevelGame,
                          public ::testing::WithParamInterface<std::tuple<int, Spot>> {};

struct Writer {
    const char* name;
    const char* target;           // below the game folder
    std::function<Bytes()> bytes; // what the game holds at the target before (a link leads to a copy)
    std::function<void(CW8GameStore&)> write;
};

Bytes Old() {
    return {'o', 'l', 'd'};
}

const std::vector<Writer>& Writers() {
    static const std::vector<Writer> writers = {
        {"texture copy", "data/items3d/bitmaps/wood.tga", Old,
         [](CW8GameStore& store) {
             const std::string source = fixtures::MakeTempFolder("planted-link-textures");
             fixtures::WriteFile(source + "/wood.tga", Bytes{'T', 'G', 'A'});
             CopyTextureFiles(store, {43, L""}, {0, fs::path(source).wstring()}, {"wood.tga"}, true, {},
                              false, nullptr);
         }},
        {"NPC script", "data/npc scripts/NPC_LINK.nsf", Old,
         [](CW8GameStore& store) {
             W8NpcScript script(store.Settings().text);
             ASSERT_TRUE(script.LoadBytes(fixtures::BuildNsf({fixtures::NsfBlock{{"Hello."}, {}}})));
             script.SetKind(kNpcScriptNpc);
             ASSERT_TRUE(script.SetName(L"Link"));
             script.Save(store);
         }},
        {"named points", "levels/arnika/arnika2.pvl",
         [] {
             fixtures::PvlFileSpec level = fixtures::SmallPvlSpec();
             level.namedPoints[1][0] = 0; // one point to mark valid
             return fixtures::PvlFile(level);
         },
         [](CW8GameStore& store) { FixLevelNamedPoints(store); }},
        {"loot rename", "levels/arnika/arnika2.sts",
         [] { return fixtures::W8StsFile(leveltest::SmallSts()); },
         [](CW8GameStore& store) {
             InstallLevelLootRenames(store);
             store.AddPendingLootRename("Crypt Hoard", "Tomb Hoard");
             ASSERT_TRUE(store.SetDirty(W8DirtyFlag::Loot));
             store.SaveAll();
         }},
    };
    return writers;
}

// The file the link leads to keeps its bytes, and nothing new appears beside it.
TEST_P(PlantedLinkWrites, TheWriterNeverWritesThroughIt) {
    const auto [index, spot] = GetParam();
    const Writer& w = Writers()[std::size_t(index)];
    const fs::path target = fs::path(folder) / w.target;
    const fs::path outside = fixtures::MakeTempFolder("planted-link-outside");
    const fs::path victim = outside / target.filename();
    fixtures::WriteFile(victim.string(), w.bytes());
    fs::create_directories(target.parent_path());
    if (spot == Spot::File) {
        fs::create_symlink(victim, target);
    } else if (spot == Spot::Temporary) {
        fixtures::WriteFile(target.string(), w.bytes());
        fs::create_symlink(victim, target.string() + ".temp");
    } else {
        fs::remove_all(target.parent_path());
        fs::create_directory_symlink(outside, target.parent_path());
    }
    w.write(*store);
    EXPECT_EQ(fixtures::ReadFile(victim.string()), w.bytes()) << w.name;
    if (spot != Spot::Folder) { // the file itself was saved, in place of the link
        EXPECT_FALSE(fs::is_symlink(target)) << w.name;
        EXPECT_NE(fixtures::ReadFile(target.string()), w.bytes()) << w.name;
    }
    std::vector<fs::path> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(outside))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<fs::path>{victim.filename()}) << w.name;
}

using Place = std::tuple<int, Spot>;

std::string PlaceName(const ::testing::TestParamInfo<Place>& info) {
    const char* spots[] = {"File", "Temporary", "Folder"};
    std::string name = Writers()[std::size_t(std::get<0>(info.param))].name;
    std::erase(name, ' ');
    return name + "_LinkAt" + spots[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryWriterAndPlace, PlantedLinkWrites,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::Values(Spot::File, Spot::Temporary, Spot::Folder)),
                         PlaceName);

} // namespace
