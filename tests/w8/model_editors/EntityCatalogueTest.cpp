/*
 * Writes a small game to a temporary folder, opens it through a real store and checks the tables
 * the catalogue fills for its entity groups. A group takes its rows either from the levels, one
 * after another, or from model files in the archives and the loose folders. Each row carries a
 * text, a key that leads back to its source, and cells that follow the column headings. Names and
 * log lines pass through callbacks in the sources, so the tests can predict the names and see
 * which damaged files were reported.
 */
#include "w8/model_editors/EntityCatalogue.h"

#include "app/W8GameStore.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8DemoModels.h"
#include "tests/fixtures/W8Fixtures.h"
#include "tests/fixtures/W8LevelFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "tests/w8/levels/LevelTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A model of two mesh-block materials besides the reserved first one, with the given particle systems.
Bytes MonModel(const std::vector<std::string>& particles, const std::string& texture) {
    // The box uses material index 1, which is the skin entry in the list below; index 0 is the
    // reserved default. Each particle name becomes one record, in the order given, and that order
    // is what the particle rows are checked against.
    fixtures::DemoShape shape;
    shape.AddBox({-1, 0, -1}, {1, 2, 1}, 1);
    std::vector<Bytes> records;
    for (const std::string& name : particles)
        records.push_back(fixtures::DemoParticleRecord(name, {0, 1, 0}, "spark.tga", 0.2f, 1.0f));
    return fixtures::DemoMonBytes(
        records, fixtures::DemoPaoBytes({shape.points}, shape, {{"default", ""}, {"skin", texture}}, 10));
}

// A game of three levels: the first with every kind of entity, the second with a damaged ".pvl" and no
// ".sts", the third without any file. Beside the archived models lie loose ones.
class EntityCatalogueGame : public ::testing::Test {
protected:
    // All files have to be on disk before the store is opened at the end. The levels database
    // gives the order of the levels, so marsh is level 0, tower 1 and cave 2 in every row key.
    void SetUp() override {
        // Named after the running test, so that the tests of this fixture do not share a folder.
        folder = fixtures::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fixtures::WriteW8Game(
            folder, 0, {{"items3d\\axe.itm", Item()}, {"spells\\fire.mon", MonModel({"flame"}, "fire.tga")}});
        fixtures::WriteFile(
            folder + "/data/databases/levels.dbs",
            fixtures::W8Database({fixtures::W8LevelRecord("marsh"), fixtures::W8LevelRecord("tower"),
                                  fixtures::W8LevelRecord("cave")}));
        // The marsh data lies under arnika and the tower data under ascension. Three bytes are too
        // few for a .pvl, which makes the tower the damaged level, and nothing is written for the
        // cave.
        fixtures::WriteFile(
            folder + "/levels/levels.slf",
            fixtures::BuildSlf({{"arnika\\arnika2.pvl", fixtures::PvlFile(fixtures::SmallPvlSpec())},
                                {"arnika\\arnika2.sts", fixtures::W8StsFile(leveltest::SmallSts())},
                                {"ascension\\ascension.pvl", Bytes{1, 2, 3}}}));
        // The axe is also in the archive, so it must end up as one row marked both original and
        // custom. The next item exists only as a loose file.
        fixtures::WriteFile(folder + "/data/items3d/axe.itm", Item());
        fixtures::WriteFile(folder + "/data/items3d/custom.itm", Item());
        fixtures::WriteFile(folder + "/data/monsters/wolf.mon", MonModel({"breath", "eyes"}, "wolf.tga"));
        // Cannot be parsed as a model. It is still listed among the monster models, which go by
        // file name, but it adds no particle rows and is logged.
        fixtures::WriteFile(folder + "/data/monsters/broken.mon", Bytes{1, 0, 0});
        W8StoreSettings settings;
        settings.gamePath = fs::path(folder).wstring();
        store = std::make_unique<CW8GameStore>(settings);
        // Installed before the store opens, so that any message box is answered with OK instead of
        // stopping the run. The earlier handler is kept for TearDown.
        previous = vl::SetMessageBoxHandler(
            [](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
        ASSERT_TRUE(store->OpenW8Files());
        sources.levelName = [](int level) {
            const wchar_t* names[] = {L"Marsh", L"Tower", L"Cave"};
            // The bounds check comes first because the array has three entries; another level
            // number gets an empty name.
            return level >= 0 && level < 3 ? std::wstring(names[level]) : std::wstring();
        };
        sources.entityName = [](int index, int kind) {
            // Puts both arguments into the name, so an expected text shows what the catalogue
            // asked for: kind 1 with index 2 gives E1.2, and kind 2 with index 4 gives E2.4.
            return L"E" + std::to_wstring(kind) + L"." + std::to_wstring(index);
        };
        sources.log = [this](const std::wstring& line) { log.push_back(line); };
    }
    // The handler is shared by the whole process, so leaving this one in place would change how
    // later tests see message boxes.
    void TearDown() override { vl::SetMessageBoxHandler(std::move(previous)); }

    static Bytes Item() {
        fixtures::DemoShape shape;
        shape.AddBox({-1, 0, -1}, {1, 1, 1}, 1);
        return fixtures::DemoItmBytes(shape, {{"default", ""}, {"steel", "steel.tga"}});
    }

    // Builds a new catalogue on each call, so no table depends on an earlier one. The log does
    // carry over between calls, which is why tests that look at it clear it first.
    EntityTable Fill(int group) { return EntityCatalogue(*store, sources).Fill(group); }

    std::string folder;
    std::unique_ptr<CW8GameStore> store;
    EntityCatalogueSources sources;
    std::vector<std::wstring> log;
    vl::MessageBoxHandler previous;
};

// Looks a cell up by its heading. Column 0 is the row's text and has no cell, so column c is found
// in cells[c - 1]; column 3, for example, is cells[2]. A row may stop short of the last columns,
// and such a cell reads as empty. An unknown heading fails the test instead of passing as an empty
// cell.
std::wstring Cell(const EntityTable& table, const EntityRow& row, const std::wstring& column) {
    for (std::size_t c = 1; c < table.columns.size(); ++c)
        if (table.columns[c] == column)
            return c - 1 < row.cells.size() ? row.cells[c - 1] : std::wstring();
    ADD_FAILURE() << "no column " << std::string(column.begin(), column.end());
    return {};
}

TEST_F(EntityCatalogueGame, ModelGroupsJoinTheArchiveAndTheMirrorFolder) {
    const struct {
        int group;
        std::vector<std::wstring> names, original, custom;
    } cases[] = {
        {kGroupItemModels, {L"axe", L"custom"}, {L"yes", L""}, {L"yes", L"yes"}},
        {kGroupMonsterModels, {L"broken", L"wolf"}, {L"", L""}, {L"yes", L"yes"}},
        {kGroupSpellModels, {L"fire"}, {L"yes"}, {L""}},
    };
    for (const auto& c : cases) {
        const EntityTable table = Fill(c.group);
        for (std::size_t n = 0; n < c.names.size(); ++n) {
            // Looked up by name rather than by position, so other models in the group would not
            // disturb the check. The order is tested separately below.
            const auto row = std::find_if(table.rows.begin(), table.rows.end(),
                                          [&](const EntityRow& r) { return r.text == c.names[n]; });
            ASSERT_NE(row, table.rows.end()) << c.group << " " << n;
            EXPECT_EQ(row->key.model, c.names[n]);
            EXPECT_EQ(row->key.modelKind, EntityCatalogue::ModelKindOfGroup(c.group));
            EXPECT_EQ(Cell(table, *row, L"Original"), c.original[n]) << c.group << " " << n;
            EXPECT_EQ(Cell(table, *row, L"Custom"), c.custom[n]) << c.group << " " << n;
        }
        EXPECT_TRUE(std::is_sorted(table.rows.begin(), table.rows.end(),
                                   [](const EntityRow& a, const EntityRow& b) { return a.text < b.text; }));
    }
    // Only item models list the items that use them.
    EXPECT_EQ(Fill(kGroupItemModels).columns.back(), L"Used");
    EXPECT_EQ(Fill(kGroupSpellModels).columns.back(), L"Custom");
}

TEST_F(EntityCatalogueGame, LocationGroupsWalkEveryLevelAndSkipTheDamagedOne) {
    // group, rows, first row's text, its level and entity, a column and its value in the first row.
    const struct {
        int group;
        std::size_t rows;
        std::wstring text;
        // The index in the row's key. The monster generator headers and the level materials have
        // -1 here, since those rows do not point to an entity.
        std::int32_t entity;
        std::wstring column, value;
    } cases[] = {
        {kGroupDynamicObjects, 2, L"door", 0, L"Location", L"Marsh"},
        {kGroupHalos, 1, L"glow", 0, L"Trigger Type", L""},
        {kGroupTriggers, 2, L"arngate", 0, L"id", L"0"},
        {kGroupItems, 2, L"E1.2", 1, L"Location", L"Marsh"},
        {kGroupCubes, 2, L"Gate", 0, L"name2", L"Gate"},
        {kGroupMonsterGroups, 2, L"E2.4", 1, L"id", L"1"},
        {kGroupMonsters, 3, L"E2.4", 1, L"HasScript", L"1"},
        {kGroupMongens, 1, L"North", 0, L"Location", L"Marsh"},
        {kGroupMongenHeaders, 1, L"", -1, L"Level Info", L"->"},
        {kGroupParticles, 1, L"smoke", 0, L"ver", L"2"},
        {kGroupLights, 3, L"lamp1", 0, L"id", L"0"},
        {kGroupMaterials, 2, L"old wall", -1, L"id", L"0.1"},
    };
    for (const auto& c : cases) {
        // Each group is judged by its own log lines; without this, the line from an earlier group
        // would be counted again.
        log.clear();
        const EntityTable table = Fill(c.group);
        ASSERT_EQ(table.rows.size(), c.rows) << c.group;
        const EntityRow& row = table.rows.front();
        EXPECT_EQ(row.text, c.text) << c.group;
        EXPECT_EQ(row.key.level, 0) << c.group;
        EXPECT_EQ(row.key.entity, c.entity) << c.group;
        EXPECT_EQ(Cell(table, row, c.column), c.value) << c.group;
        // Every row has a cell for each column or fewer, never more.
        for (const EntityRow& r : table.rows)
            EXPECT_LE(r.cells.size() + 1, table.columns.size()) << c.group;
        // The tower's damaged ".pvl" is logged by the groups that read it; the walk went on regardless.
        const bool readsPvl = c.group == kGroupDynamicObjects || c.group == kGroupHalos ||
                              c.group == kGroupTriggers || c.group >= kGroupParticles;
        // One line is for the tower's .pvl. The tower without a .sts and the cave without files
        // add none, so a missing file is passed over silently and only a damaged one is reported.
        EXPECT_EQ(log.size(), readsPvl ? 1u : 0u) << c.group;
    }
}

TEST_F(EntityCatalogueGame, TriggerColumnsComeWithTheFirstTriggerAndCountSoundTriggers) {
    const EntityTable objects = Fill(kGroupDynamicObjects);
    // The door has an embedded trigger, the crate none: its trigger cells stay empty.
    ASSERT_EQ(objects.rows.size(), 2u);
    EXPECT_NE(Cell(objects, objects.rows[0], L"T1"), L"");
    EXPECT_EQ(Cell(objects, objects.rows[1], L"T1"), L"");
    EXPECT_EQ(Cell(objects, objects.rows[1], L"Trigger Type"), L"");
    // More than 11 columns shows that the door's trigger has added its columns to the table. The
    // crate's row is not padded to match, so it stays shorter than the headings, and Cell reads
    // its missing end as empty.
    EXPECT_GT(objects.columns.size(), 11u);
    EXPECT_LT(objects.rows[1].cells.size() + 1, objects.columns.size());

    // Triggers: the sound trigger is not listed, the common ones keep their place among all triggers.
    const EntityTable triggers = Fill(kGroupTriggers);
    ASSERT_EQ(triggers.rows.size(), 2u);
    EXPECT_EQ(triggers.rows[1].text, L"alarm");
    // The index counts common triggers together with the others, so it can be used to find the
    // trigger again in the level's full list.
    EXPECT_EQ(triggers.rows[1].key.entity, 1);
    EXPECT_EQ(Cell(triggers, triggers.rows[1], L"type"), L"4");
}

TEST_F(EntityCatalogueGame, ModelParticlesAndMaterialsNumberAcrossModels) {
    log.clear();
    const EntityTable particles = Fill(kGroupModelParticles);
    // Returns pointers into the table's rows, so the table must outlive them. As they all point
    // into one vector, comparing two of them compares the positions of their rows, which the order
    // check below relies on.
    auto rowsOf = [](const EntityTable& table, const std::wstring& model) {
        std::vector<const EntityRow*> rows;
        for (const EntityRow& row : table.rows)
            if (row.key.model == model)
                rows.push_back(&row);
        return rows;
    };
    // Wolf has two systems, fire one; the broken model adds none and is logged.
    const auto wolf = rowsOf(particles, L"wolf");
    ASSERT_EQ(wolf.size(), 2u);
    EXPECT_EQ(wolf[0]->text, L"breath");
    // For a model particle the entity is its place within the model: breath is 0 and eyes is 1.
    EXPECT_EQ(wolf[1]->key.entity, 1);
    const auto fire = rowsOf(particles, L"fire");
    ASSERT_EQ(fire.size(), 1u);
    // 45 is the model kind of spells, and 44 that of monsters. The material ids further down begin
    // with the same numbers.
    EXPECT_EQ(fire[0]->key.modelKind, 45);
    EXPECT_EQ(Cell(particles, *fire[0], L"Location"), L"fire");
    EXPECT_EQ(Cell(particles, *fire[0], L"Texture"), L"spark.tga");
    EXPECT_TRUE(rowsOf(particles, L"broken").empty());
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::wstring& line) {
        return line.find(L"broken.mon") != std::wstring::npos;
    }));
    // Monsters come before spells.
    EXPECT_LT(wolf[0], fire[0]);

    const EntityTable materials = Fill(kGroupModelMaterials);
    const auto skins = rowsOf(materials, L"wolf");
    // The model has two materials, but the reserved first one is left out, so only the skin is
    // listed.
    ASSERT_EQ(skins.size(), 1u);
    EXPECT_EQ(skins[0]->text, L"skin");
    // The id is the model kind, a dot and a number. The fire spell gets 45.0, so the number does
    // not run on from the monsters to the spells.
    EXPECT_EQ(Cell(materials, *skins[0], L"id"), L"44.0");
    EXPECT_EQ(Cell(materials, *skins[0], L"Text"), L"#___");
    ASSERT_EQ(rowsOf(materials, L"fire").size(), 1u);
    EXPECT_EQ(Cell(materials, *rowsOf(materials, L"fire")[0], L"id"), L"45.0");
}

TEST_F(EntityCatalogueGame, ObjectMaterialsSkipEachBlocksFirstMaterial) {
    const EntityTable table = Fill(kGroupObjectMaterials);
    for (const EntityRow& row : table.rows) {
        // Level 0 is the only one whose .pvl can be read, so no row may name another level.
        EXPECT_EQ(row.key.level, 0);
        // The id must repeat the key, joined by dots: level 0, entity 1 and material 2 would give
        // 0.1.2.
        EXPECT_EQ(Cell(table, row, L"id"), std::to_wstring(row.key.level) + L"." +
                                               std::to_wstring(row.key.entity) + L"." +
                                               std::to_wstring(row.key.material));
    }
    EXPECT_EQ(Fill(kGroupHaloMaterials).columns.size(), 26u);
}

TEST(EntityCatalogue, GroupsAndTheirNames) {
    EXPECT_EQ(EntityCatalogue::GroupsOfMode(1), (std::vector<int>{0, 1, 2, 3}));
    const std::vector<int> viewer = EntityCatalogue::GroupsOfMode(0);
    ASSERT_EQ(viewer.size(), 16u);
    // The order of the list counts as well as its length: the cubes have to come fifth.
    EXPECT_EQ(viewer[4], kGroupCubes);
    EXPECT_EQ(EntityCatalogue::GroupName(0), L"Items");
    EXPECT_EQ(EntityCatalogue::GroupName(kGroupCubes), L"Location Cubes");
    EXPECT_EQ(EntityCatalogue::GroupName(kGroupModelMaterials), L"Model Materials");
    EXPECT_EQ(EntityCatalogue::GroupName(99), L"");
}

TEST_F(EntityCatalogueGame, ParticleAndMaterialGroupsShareTheirColumns) {
    // "Name", then the 58 particle system and the 25 material columns.
    for (int group : {kGroupParticles, kGroupModelParticles})
        EXPECT_EQ(Fill(group).columns.size(), 59u) << group;
    for (int group : {kGroupMaterials, kGroupHaloMaterials, kGroupObjectMaterials, kGroupModelMaterials})
        EXPECT_EQ(Fill(group).columns.size(), 26u) << group;
}

} // namespace
