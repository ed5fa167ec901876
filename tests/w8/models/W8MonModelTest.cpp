/*
 * Checks the monster model, which has a short head, optional particle records and then the model
 * block. The start of that block is found by walking the records, whose sizes depend on their
 * type. Parse only reads the bytes, while Load also takes a name, a kind and a variant and may
 * mirror the result. Models built from geometry get their name and kind at that point, and
 * SaveLoose uses them to choose the file. Edits to particles or to the model block resize the same
 * byte vector, so offsets have to be asked for again afterwards.
 */
#include "w8/models/W8MonModel.h"
#include "w8/models/W8Model.h"

#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8ModelFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

std::vector<std::uint8_t> SimplePao() {
    fixtures::PaoSpec s;
    fixtures::ModelMeshSpec m = fixtures::TriangleMesh(false, true, false);
    m.flags = 0;
    s.meshes = {fixtures::ModelMeshBytes(m)};
    return fixtures::PaoBytes(s);
}

// Only vertex 1 moves between frames, with x = 1 + f, so an x value identifies the source frame.
// The mixed-case texture name is there for the reload test.
W8Model Triangle(int frames) {
    W8Model model;
    model.nVertexCount = 3;
    model.nFrameCount = frames;
    for (int f = 0; f < frames; ++f)
        model.positions.insert(model.positions.end(), {{0, 0, 0}, {1.0f + float(f), 0, 0}, {0, 1, 0}});
    model.faces.resize(1);
    model.faces[0].v = {0, 1, 2};
    model.faces[0].uv = {vl::Vec2{0, 0}, vl::Vec2{1, 0}, vl::Vec2{0, 1}};
    model.materials.resize(2);
    model.materials[1].SetText(W8MaterialLayout::kTextures, "Skin.TGA");
    return model;
}

} // namespace

TEST(W8MonModel, ParticlesAreSizedByTheirTypeAndThePaoFollows) {
    const auto pao = SimplePao();
    struct Case {
        std::vector<std::uint8_t> types;
        std::size_t paoAt;
    };
    // Without particles the block starts at 3. Otherwise a 4-byte count sits at 3 and the records
    // start at 7: type 4 takes 550 bytes, and types 1, 2 and 3 take 535, 537 and 542, which puts
    // the block at 1621.
    const Case cases[] = {{{}, 3}, {{4, 4}, 7 + 1100}, {{1, 2, 3}, 7 + 535 + 537 + 542}};
    for (const auto& c : cases) {
        W8MonModel mon;
        std::wstring error;
        ASSERT_TRUE(mon.Parse(fixtures::MonBytes(c.types, pao), &error)) << error;
        EXPECT_EQ(mon.Pao().Start(), c.paoAt);
        EXPECT_EQ(mon.ParticleCount(), std::int32_t(c.types.size()));
        EXPECT_EQ(mon.Pao().End(), mon.Bytes().size());
    }
}

TEST(W8MonModel, DamagedFilesAreRefused) {
    const auto good = fixtures::MonBytes({4}, SimplePao());
    auto badMagic = good;
    badMagic[1] = 1;
    auto badType = good;
    badType[7] = 9;
    auto hugeCount = good;
    vl::StoreU32(hugeCount.data() + 3, 0x7FFFFFFF);
    // The last input ends before the byte at offset 2 that tells whether there are particles.
    for (const auto& bytes : {badMagic, badType, hugeCount, std::vector<std::uint8_t>{1, 0}}) {
        W8MonModel mon;
        std::wstring error;
        EXPECT_FALSE(mon.Parse(bytes, &error));
        EXPECT_TRUE(mon.IsEmpty());
        EXPECT_FALSE(error.empty());
    }
    W8MonModel mon;
    std::wstring error;
    EXPECT_FALSE(mon.Parse(badType, &error));
    EXPECT_EQ(error, L"monster model: particle record 0 of 1 at 0x7 has the unknown type 9");
}

TEST(W8MonModel, MonstersAreMirroredOnRequestOnly) {
    // A short record first: every record is found by its own size, not in 550-byte steps.
    const auto bytes = fixtures::MonBytes({1, 4}, SimplePao());
    struct Case {
        std::int32_t kind;
        int variant;
        bool mirrored;
    };
    // Of these three, only kind 44 with variant 1 is mirrored; changing either one leaves the
    // model as stored.
    for (const Case& c : {Case{44, 1, true}, Case{44, 2, false}, Case{45, 1, false}}) {
        W8MonModel mon;
        ASSERT_TRUE(mon.Load(bytes, L"orc", c.kind, c.variant));
        EXPECT_EQ(mon.Pao().Meshes()[0].GetVertex(1).x, c.mirrored ? -1.0f : 1.0f);
        // A mirrored face has its corners reversed, so its first vertex is 2 and not 0.
        EXPECT_EQ(mon.Pao().Meshes()[0].GetFaceVertices(0)[0], c.mirrored ? 2 : 0);
        // The second record starts at 542, straight after a type 1 record of 535 bytes. The float
        // at 65 in each record must change sign along with the mesh.
        for (std::size_t record : {7u, 7u + 535u}) {
            float x;
            std::memcpy(&x, mon.Bytes().data() + record + 65, 4);
            EXPECT_EQ(x, c.mirrored ? -1.0f : 1.0f) << record;
        }
        EXPECT_EQ(mon.Bytes()[7 + 535], 4); // the second record's type byte is untouched
    }
}

TEST(W8MonModel, ParticleRebuildNumbersAttachments) {
    W8MonModel mon;
    ASSERT_TRUE(mon.BuildFromGeometry(L"orc", 44, Triangle(1), {0}));
    // The input uses fixed steps of 550 bytes, with the type in byte 0 and a vertex index as 16
    // bits at 535.
    std::vector<std::uint8_t> records(3 * 550, 0);
    const std::int16_t vertices[] = {7, 3, 7};
    for (int k = 0; k < 3; ++k) {
        records[std::size_t(k) * 550] = 4;
        vl::StoreU16(records.data() + std::size_t(k) * 550 + 535, std::uint16_t(vertices[k]));
    }
    ASSERT_TRUE(mon.RebuildParticles(records, 3));
    EXPECT_EQ(mon.ParticleCount(), 3);
    std::vector<int> ids;
    for (int k = 0; k < 3; ++k)
        ids.push_back(std::int16_t(vl::LoadU16(mon.Bytes().data() + mon.ParticleOffset(k) + 535)));
    // Rebuilding swaps each vertex index for an attachment id. Vertex 7 gets id 1, vertex 3 gets
    // id 2, and the second 7 reuses id 1.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 1}));
    // The pairs are id and vertex, with the later id in front.
    EXPECT_EQ(mon.Pao().GetAttachments(),
              (std::vector<std::pair<std::int16_t, std::int16_t>>{{2, 3}, {1, 7}}));
    EXPECT_EQ(mon.FindAttachmentVertex(1), 7);
    EXPECT_EQ(mon.FindAttachmentVertex(5), -1);
    ASSERT_TRUE(mon.RebuildParticles({}, 0));
    EXPECT_FALSE(mon.HasParticles());
    // Byte 2 tells whether particles follow; it must be cleared when the last record goes, or the
    // model block would be read as a particle count.
    EXPECT_EQ(mon.Bytes()[2], 0);
}

TEST(W8MonModel, ImportedModelSavesAndReloadsEqual) {
    const W8Model model = Triangle(3);
    W8MonModel mon;
    // Picks frames 0 and 2, so stored frame 1 is source frame 2, where vertex 1 has x = 3.
    ASSERT_TRUE(mon.BuildFromGeometry(L"ghost", 45, model, {0, 2}));
    EXPECT_EQ(mon.Pao().GetFrameCount(), 2);
    const std::string folder = fixtures::MakeTempFolder("mon_save");
    std::wstring error;
    ASSERT_TRUE(mon.SaveLoose(vl::Utf8ToWide(folder), &error)) << error;
    const auto saved = fixtures::ReadFile(folder + "/data/spells/ghost.mon");
    EXPECT_EQ(saved, mon.Bytes());
    W8MonModel again;
    ASSERT_TRUE(again.Load(saved, L"ghost", 45, 0));
    W8Model back;
    ASSERT_TRUE(again.ToGeometry(back));
    ASSERT_EQ(back.positions.size(), 6u);
    EXPECT_FLOAT_EQ(back.positions[3 + 1].x, 3000.0f); // stored thousandths; spells keep stored units
    EXPECT_EQ(back.faces[0].v, model.faces[0].v);
    // Texture names come back in lower case, unlike the rest of the comparison, so the source text
    // cannot be used here.
    EXPECT_EQ(back.materials[1].GetText(W8MaterialLayout::kTextures), "skin.tga");

    W8MonModel unsafe;
    // Building accepts this name; it is refused only at saving, where it would become part of the
    // path and lead out of the folder.
    ASSERT_TRUE(unsafe.BuildFromGeometry(L"..\\..\\evil", 44, model, {0}));
    EXPECT_FALSE(unsafe.SaveLoose(vl::Utf8ToWide(folder), &error));
}

TEST(W8MonModel, ReplacePaoDropsUnusedMaterials) {
    W8MonModel mon;
    ASSERT_TRUE(mon.BuildFromGeometry(L"orc", 44, Triangle(1), {0}));
    W8Model bigger = Triangle(1);
    bigger.materials.resize(4);
    const auto pao = W8PaoBlock::BuildFromGeometry(bigger, {0}, 44);
    // The new block brings four materials and its face uses only material 0, so three records of
    // 298 bytes are dropped as part of the replacement.
    EXPECT_EQ(mon.ReplacePao(pao), 3u * 298);
    EXPECT_EQ(mon.Pao().Meshes()[0].MaterialCount(), 1);
    EXPECT_EQ(mon.Bytes().size(), mon.Pao().End());
}
