/*
 * Checks the rows and nodes that the location pickers offer for materials, item appearances and
 * model particle systems, and how a current value is turned back into a selection. The lists are
 * built from data made in the tests, with callbacks standing in for the picture list and the file
 * reads.
 */
#include "w8/location/W8LocationPickers.h"

#include "browsers/ItemAccessors.h"
#include "tests/fixtures/W8DemoModels.h"
#include "w8/geometry/W8Material.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A texture's place in the list is its slot, so an empty string leaves a gap before the next one.
W8Material Material(const std::string& name, std::vector<std::string> textures) {
    W8Material material;
    material.SetText(W8MaterialLayout::kName, name);
    for (std::size_t slot = 0; slot < textures.size(); ++slot)
        material.SetText(W8MaterialLayout::kTextures, int(slot), textures[slot]);
    return material;
}

TEST(LocationPickerRows, MaterialsListInOrderAndTheFirstRowStandsInForNoCurrentOne) {
    const std::vector<W8Material> materials = {Material("stone", {"stone.tga"}),
                                               Material("glass", {"", "glass.tga", "", "shine.tga"})};
    const std::vector<W8PickerRow> rows = MaterialPickerRows(materials);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].cells, (std::vector<std::wstring>{L"glass", L"1", L"glass.tga, shine.tga"}));
    EXPECT_EQ(rows[1].data, 1);
    EXPECT_EQ(rows[1].image, 14);
    // Index 7 lies past the two materials and falls back to row 0 just as -1 does; an empty list
    // has no row to fall back to and gives -1.
    struct Case {
        std::int32_t current;
        int row;
    };
    for (const Case& c : {Case{1, 1}, Case{-1, 0}, Case{7, 0}})
        EXPECT_EQ(MaterialPickerStartRow(rows, c.current), c.row) << c.current;
    EXPECT_EQ(MaterialPickerStartRow({}, -1), -1);
}

TEST(LocationPickerRows, ItemAppearancesAre145RowsWithTheProjectileWeaponsMarked) {
    std::vector<std::wstring> asked;
    // The callback answers with the number of requests made before, so image 12 on row 12 below
    // means that row got the answer to the thirteenth request.
    const std::vector<W8PickerRow> rows = ItemAppearancePickerRows(nullptr, [&](const std::wstring& name) {
        asked.push_back(name);
        return int(asked.size()) - 1;
    });
    ASSERT_EQ(rows.size(), 145u);
    for (int n = 0; n < 145; ++n) {
        EXPECT_EQ(rows[std::size_t(n)].data, n);
        EXPECT_EQ(rows[std::size_t(n)].cells[2], GetW8ModelNameTable()[n]);
        EXPECT_EQ(rows[std::size_t(n)].cells[3].empty(), !IsItemDamageBonusType(n)) << n;
    }
    EXPECT_EQ(rows[12].image, 12);
    // The picture list is asked by the lower-case picture name.
    for (const std::wstring& name : asked)
        for (wchar_t c : name)
            EXPECT_FALSE(c >= L'A' && c <= L'Z') << name;
    struct Case {
        std::int32_t appearance;
        int row;
    };
    // 144 is the last of the 145 rows, so 145 is the first value past the end and selects row 0.
    for (const Case& c : {Case{37, 37}, Case{144, 144}, Case{145, 0}, Case{-1, 0}})
        EXPECT_EQ(ItemAppearancePickerRow(c.appearance), c.row) << c.appearance;
}

TEST(LocationPickerRows, ModelFilesWithParticleSystemsGiveNodesFoundByNameInAnyCase) {
    fixtures::DemoShape quad;
    quad.AddQuad({0, 0, 0}, 0.5f, 1);
    const auto pao = fixtures::DemoPaoBytes({quad.points}, quad, {{"default", ""}, {"skin", "skin.tga"}}, 24);
    const std::map<std::wstring, std::vector<std::uint8_t>> files = {
        {L"Fire.mon",
         fixtures::DemoMonBytes({fixtures::DemoParticleRecord("sparks", {0, 0, 0}, "spark.tga", 1, 1),
                                 fixtures::DemoParticleRecord("smoke", {0, 0, 0}, "", 1, 1)},
                                pao)},
        {L"plain.mon", fixtures::DemoMonBytes({}, pao)},
        {L"broken.mon", {1, 2, 3}}};
    // The map compares names exactly, so a file is found here under its listed spelling; ignoring
    // case is left to FindModelParticle.
    const auto read = [&](const std::wstring& name, std::vector<std::uint8_t>& bytes) {
        const auto found = files.find(name);
        if (found == files.end())
            return false;
        bytes = found->second;
        return true;
    };
    const std::vector<W8ModelParticleNode> nodes =
        ModelParticleNodes({L"broken.mon", L"Fire.mon", L"missing.mon", L"plain.mon"}, 45, read);
    ASSERT_EQ(nodes.size(), 1u) << "unreadable, damaged and particle-less models give no node";
    EXPECT_EQ(nodes[0].file, L"Fire.mon");
    ASSERT_EQ(nodes[0].systems.size(), 2u);
    EXPECT_EQ(nodes[0].systems[0].label, L"sparks (spark.tga)");
    EXPECT_EQ(nodes[0].systems[1].label, L"smoke ()");
    EXPECT_EQ(nodes[0].systems[1].index, 1);
    // The pair is the node's place in the result and the system's place within it: Fire.mon was
    // second in the name list but is node 0. Index 2 is past its two systems, which gives -1 for
    // both halves even though the file matches.
    EXPECT_EQ(FindModelParticle(nodes, L"FIRE.MON", 1), std::make_pair(0, 1));
    EXPECT_EQ(FindModelParticle(nodes, L"Fire.mon", 2), std::make_pair(-1, -1));
    EXPECT_EQ(FindModelParticle(nodes, L"", -1), std::make_pair(-1, -1));
}

} // namespace
