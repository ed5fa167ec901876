/*
 * Checks the demo game's item, monsters, spell, missile and pictures from the archive fixtures
 * with the same readers a game's files go through. Archive listings become maps from file name to
 * bytes. Model bytes are parsed, turned into a W8Model, and the texture names in its materials are
 * then looked up in the archive map the model came from. Separate passes cover the crawler's
 * movement, its descriptor with the default skin swap, and the transparency of decoded pictures.
 */
#include "w8/geometry/FreeImageBitmap.h"
#include "w8/models/TextureFileCopy.h"
#include "w8/models/W8AnimationDescriptor.h"
#include "w8/models/W8ItmModel.h"
#include "w8/models/W8Model.h"
#include "w8/models/W8MonModel.h"

#include "tests/fixtures/W8DemoModels.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Files = std::map<std::string, fixtures::Bytes>;

// Keys are the names as stored, backslashes and case included, so lookups must spell them exactly.
// If a name came twice, the later entry would replace the earlier one.
Files Entries(const std::vector<fixtures::SlfFile>& list) {
    Files files;
    for (const auto& f : list)
        files[f.name] = f.data;
    return files;
}

// The dot stays in the result: "flame.ifl" gives ".ifl", and a name without a dot gives an empty
// string. Case is kept, so the comparison with ".ifl" below is case-sensitive.
std::string Extension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Every texture a model names is in its archive, and every list names pictures that are there too.
void ExpectTexturesPresent(const Files& files, const W8Model& model, const std::string& bitmaps) {
    // Material 0 is passed over; the textures are expected from index 1 on.
    for (std::size_t j = 1; j < model.materials.size(); ++j) {
        const std::string texture = model.materials[j].GetText(W8MaterialLayout::kTextures);
        // A failing ASSERT leaves only this helper, so the calling test goes on with its next
        // step.
        ASSERT_FALSE(texture.empty()) << "material " << j;
        // This has to come before the list is read: files.at() below would throw for a name that
        // is not there.
        ASSERT_TRUE(files.count(bitmaps + texture)) << bitmaps + texture;
        if (Extension(texture) == ".ifl") {
            for (const std::string& frame : ParseIflList(files.at(bitmaps + texture), false))
                EXPECT_TRUE(files.count(bitmaps + frame)) << bitmaps + frame;
        }
    }
}

} // namespace

// The demo game's own models are read by the program as a game's models would be: the item, the animated
// monster with its descriptor, the spell with its sparks and the missile; their textures decode, the ones
// with an alpha channel as transparent pictures.
TEST(W8DemoModels, ModelsTexturesAndDescriptorsRead) {
    const Files data = Entries(fixtures::W8DemoDataModels());
    const Files monsters = Entries(fixtures::W8DemoMonsterFiles());
    const Files levels = Entries(fixtures::W8DemoLocationBitmaps());

    W8ItmModel pike;
    W8Model geometry;
    ASSERT_TRUE(pike.Parse(data.at("items3d\\pike.itm")));
    ASSERT_TRUE(pike.ToGeometry(geometry));
    EXPECT_EQ(geometry.faces.size(), 16u);
    ExpectTexturesPresent(data, geometry, "items3d\\bitmaps\\");

    // Each row carries its own archive and picture folder, because the two do not follow from the
    // model's name: the missile lies under missiles but finds its pictures under spells\bitmaps.
    const struct {
        const Files* files;
        std::string name;
        std::int32_t kind;
        std::int32_t frames;
        std::int32_t particles;
        std::string bitmaps;
    } mons[] = {{&monsters, "crawler.mon", 44, 4, 0, "bitmaps\\"},
                {&data, "spells\\cinder.mon", 45, 1, 1, "spells\\bitmaps\\"},
                {&data, "missiles\\emberbolt.mon", 46, 1, 0, "spells\\bitmaps\\"}};
    for (const auto& m : mons) {
        W8MonModel mon;
        std::wstring error;
        ASSERT_TRUE(mon.Parse(m.files->at(m.name), &error)) << m.name;
        EXPECT_EQ(mon.Pao().GetFrameCount(), m.frames) << m.name;
        EXPECT_EQ(mon.ParticleCount(), m.particles) << m.name;
        // The same geometry object serves one model after another, so each conversion must replace
        // what the previous one left in it.
        ASSERT_TRUE(mon.ToGeometry(geometry)) << m.name;
        EXPECT_TRUE(geometry.IsConsistent()) << m.name;
        ExpectTexturesPresent(*m.files, geometry, m.bitmaps);
    }
    // The crawler's legs move from frame to frame.
    W8MonModel crawler;
    ASSERT_TRUE(crawler.Parse(monsters.at("crawler.mon")));
    ASSERT_TRUE(crawler.ToGeometry(geometry));
    // Positions lie frame after frame, v to a frame. 4 * v - 1 is therefore the last vertex of the
    // fourth frame and v - 1 the same vertex in the first, which is why the crawler needs its four
    // frames here.
    const std::size_t v = std::size_t(geometry.nVertexCount);
    EXPECT_GT(geometry.positions[4 * v - 1].y, geometry.positions[v - 1].y); // the last leg lifts last

    W8AnimationDescriptor descriptor;
    descriptor.Parse(std::string(monsters.at("crawler.mls").begin(), monsters.at("crawler.mls").end()));
    EXPECT_EQ(descriptor.GetIdleAnimation(), "crawler");
    // The swap maps the skin the model names to its replacement, and the next check makes sure
    // that replacement is really in the archive.
    EXPECT_EQ(descriptor.DefaultSkinSwaps().at("crawler_skin.tga"), "crawler_moss.tga");
    EXPECT_TRUE(monsters.count("bitmaps\\crawler_moss.tga"));

    const struct {
        const Files* files;
        std::string name;
        bool transparent;
    } pictures[] = {
        {&data, "items3d\\bitmaps\\pike_wood.tga", false}, {&data, "spells\\bitmaps\\flame1.tga", true},
        {&data, "spells\\bitmaps\\spark.tga", true},       {&monsters, "bitmaps\\crawler_skin.tga", false},
        {&levels, "arnika\\bitmaps\\grass.tga", false},    {&levels, "arnika\\bitmaps\\glow.tga", true}};
    for (const auto& p : pictures) {
        FreeImageBitmap bitmap;
        // All pictures are loaded under one made-up name, so a picture's archive name has no part
        // in the result; the expected transparency has to come from the bytes.
        ASSERT_TRUE(bitmap.LoadFromMemory(p.files->at(p.name), L"picture.tga")) << p.name;
        EXPECT_EQ(bitmap.IsTransparent(), p.transparent) << p.name;
    }
}
