/*
 * Exercises the form that edits one material record. A record goes in through SetMaterial,
 * together with the folder and archive its textures come from. ReadControls gives the values on
 * display, and Apply checks the edited values and writes them into the form's record. A refusal
 * makes Apply return false and is reported through the callback given to SetAsk, so the tests
 * count those texts and also check that the form raises no message of its own. The last test reads
 * textures through a game store and from a plain disk folder.
 */
#include "w8/materials/W8MaterialForm.h"

#include "platform/AtomicFile.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/MessageLog.h"
#include "w8/geometry/FreeImageBitmap.h"
#include "w8/levels/W8LevelPVL.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace L = W8MaterialLayout;

// Byte 0 is the record version, set to 4 here so that the form has nothing to convert. The list
// index is the slot index: the fourth string lands in slot index 3, which the tests call slot
// four.
W8Material TexturedMaterial(const std::vector<std::string>& slots) {
    W8Material material;
    material.Bytes()[0] = 4;
    material.SetText(L::kName, "stone");
    for (std::size_t i = 0; i < slots.size(); ++i)
        material.SetText(L::kTextures, int(i), slots[i]);
    return material;
}

W8MaterialForm FormOf(const W8Material& material) {
    W8MaterialForm form;
    form.SetMaterial(material, L"arnika\\bitmaps\\", CW8GameStore::kLevelsArchive);
    return form;
}

TEST(MaterialForm, AnOldRecordComesBackAsVersionFourWithItsTrailingFloatsMinusOne) {
    W8Material old;
    old.InitVersion3();
    old.SetText(L::kName, "moss");
    old.SetFloat(L::kAlpha, 0.5f);
    W8MaterialForm form = FormOf(old);
    EXPECT_EQ(form.Material().Bytes()[0], 4);
    // 298 is the size of a version 4 record. The conversion has to fill the four kF3 floats with
    // -1 and still carry over the name and alpha set before it.
    EXPECT_EQ(form.Material().GetRecordSize(), 298);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form.Material().GetFloat(L::kF3, i), -1.0f);
    EXPECT_EQ(form.GetName(), L"moss");
    EXPECT_EQ(form.Material().GetFloat(L::kAlpha), 0.5f);
}

TEST(MaterialForm, OkMarksAMaterialWhoseOnlyTextureIsInSlotFourAndKeepsFlagBitsItDoesNotShow) {
    W8MaterialForm form = FormOf(TexturedMaterial({"", "", "", "fire.ifl"}));
    W8MaterialControls controls = form.ReadControls();
    controls.bt = 0x1FF; // its low byte is stored
    controls.n = -7;
    controls.glass = true;
    {
        // The controls were read before these bits are planted, so the bits can survive Apply only
        // if it merges the shown flags into the stored ones instead of rebuilding the whole value.
        W8Material flagged = form.Material();
        flagged.SetInt(L::kFlags, 0x110); // bit 4 and bit 8: not shown
        form.SetMaterial(flagged, form.Folder(), form.Archive());
    }
    ASSERT_TRUE(form.Apply(controls));
    EXPECT_EQ(form.Material().GetFloat(L::kF01), -1.0f);
    EXPECT_EQ(form.Material().GetFloat(L::kF02), -1.0f);
    EXPECT_EQ(form.Material().GetInt(L::kBt), 0xFF);
    EXPECT_EQ(form.Material().GetInt(L::kN), -7);
    // Glass is bit 0x80: 0x110 with it added gives 0x190. Switching glass off further down takes
    // away just that bit and leaves 0x110.
    EXPECT_EQ(form.Material().GetInt(L::kFlags), 0x190);

    // The texture moved to slot 1: both factors 1.
    form.TypeTextureName(3, L"");
    form.TypeTextureName(0, L"fire.ifl");
    controls.glass = false;
    ASSERT_TRUE(form.Apply(controls));
    EXPECT_EQ(form.Material().GetFloat(L::kF01), 1.0f);
    EXPECT_EQ(form.Material().GetFloat(L::kF02), 1.0f);
    EXPECT_EQ(form.Material().GetInt(L::kFlags), 0x110);
}

TEST(MaterialForm, TextureNamesTooLongOrLeadingOutsideTheFolderAreRefusedAndTheSlotKept) {
    fixtures::MessageLog shown;
    fixtures::AskLog log;
    W8MaterialForm form = FormOf(TexturedMaterial({"grass.tga"}));
    form.SetAsk(log.Asker());
    // Each pair is a name and whether it is accepted. The first two fix the length limit: 39
    // characters pass and 40 do not. A subfolder is fine, but a path that climbs out of the folder
    // or starts at a root is refused.
    const std::pair<std::wstring, bool> cases[] = {
        {std::wstring(39, L'a'), true},
        {std::wstring(40, L'a'), false},
        {L"sub\\moss.tga", true},
        {L"..\\..\\secret.tga", false},
        {L"C:\\windows\\x.tga", false},
        {L"/etc/passwd", false},
        {L"", true}, // None empties the slot
    };
    for (const auto& [name, accepted] : cases) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        // Typing skips the check, so every case starts with the same known name in the slot, and a
        // refusal shows as that name still being there.
        form.TypeTextureName(1, L"kept.tga");
        log.texts.clear();
        EXPECT_EQ(form.SetTextureName(1, name), accepted);
        EXPECT_EQ(form.GetTextureName(1), accepted ? name : L"kept.tga");
        EXPECT_EQ(log.texts.size(), accepted ? 0u : 1u);
    }
    // A name typed into the edit is taken at once and checked on OK.
    form.TypeTextureName(2, L"..\\up.tga");
    // Copied after the typing, so the comparison shows only what the refused Apply changed, which
    // must be nothing.
    const W8Material before = form.Material();
    EXPECT_FALSE(form.Apply(form.ReadControls()));
    EXPECT_TRUE(form.Material().IsEqual(before));
    EXPECT_TRUE(shown.texts.empty()) << "the form shows nothing itself";
}

TEST(MaterialForm, TheNameIsCheckedAgainstTheLevelOnlyWhenOneIsGiven) {
    fixtures::FakeLocationEditor editor("material-form-names");
    const CW8LevelPVL& pvl = editor.GetPVL();
    ASSERT_GE(pvl.Materials().size(), 3u);
    const std::int32_t grass = pvl.FindMaterialByName("grass");
    ASSERT_GE(grass, 0);
    struct Case {
        const wchar_t* name;
        // Index of the material being edited, or -1 for one that is not in the level yet. A match
        // at this index is the material's own name and not a duplicate.
        std::int32_t own;
        bool withLevel;
        bool accepted;
    };
    const Case cases[] = {
        {L"GRASS", -1, true, false},   // taken, letter case ignored
        {L"grass", grass, true, true}, // its own name
        {L"", grass, true, false},     {L"fresh", -1, true, true},
        {L"", -1, false, true},        {L"grass", -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        // Every case starts from the same grass record, so only the typed name, the own index and
        // the presence of a level decide the result.
        W8MaterialForm form = FormOf(*pvl.GetMaterial(grass));
        if (c.withLevel)
            form.SetLevel(c.own, &pvl);
        form.SetName(c.name);
        fixtures::AskLog log;
        form.SetAsk(log.Asker());
        editor.messages.clear();
        EXPECT_EQ(form.Apply(form.ReadControls()), c.accepted);
        EXPECT_EQ(log.texts.size(), c.accepted ? 0u : 1u);
        // The style is read only for a refusal, because an accepted name leaves no entry to index.
        if (!c.accepted) {
            EXPECT_EQ(log.styles[0], unsigned(vl::kMbIconInformation));
        }
        EXPECT_TRUE(editor.messages.empty()) << "the form shows nothing itself";
    }
}

// One spin step is 0.01 and a positive delta lowers the value. From 0.995, -1 would give 1.005 and
// is held at 1; 3 then gives 1 - 0.03 = 0.97. The returned value is also the one stored, so steps
// add up.
TEST(MaterialForm, SpinsStepTheStoredValueAndStayWithinZeroAndOne) {
    W8MaterialForm form = FormOf(TexturedMaterial({"grass.tga"}));
    W8Material material = form.Material();
    material.SetFloat(L::kAlpha, 0.995f);
    form.SetMaterial(material, form.Folder(), form.Archive());
    EXPECT_FLOAT_EQ(form.StepSpin(L::kAlpha, -1), 1.0f);
    EXPECT_FLOAT_EQ(form.StepSpin(L::kAlpha, 3), 0.97f);
    EXPECT_FLOAT_EQ(form.StepSpin(L::kShininess, 5), 0.0f);
    EXPECT_FLOAT_EQ(form.Material().GetFloat(L::kAlpha), 0.97f);
}

TEST(MaterialForm, TexturesAreListedAndPreviewedFromTheArchiveOrADiskFolder) {
    fixtures::FakeLocationEditor editor("material-form-textures");
    W8MaterialForm archived = FormOf(TexturedMaterial({"", "grass.tga"}));
    const std::set<std::wstring> names = archived.ListTextureCandidates(editor.store.get());
    EXPECT_TRUE(names.count(L"grass.tga"));
    EXPECT_TRUE(names.count(L"crate.tga"));
    FreeImageBitmap bitmap;
    ASSERT_TRUE(archived.LoadPreview(bitmap, editor.store.get()));
    EXPECT_EQ(bitmap.GetWidth(), 64u);
    W8MaterialForm missing = FormOf(TexturedMaterial({"nowhere.tga"}));
    EXPECT_FALSE(missing.LoadPreview(bitmap, editor.store.get()));

    // A folder on disk: pictures below it with their paths relative to it; a list shows its first picture.
    const std::filesystem::path folder = fixtures::MakeTempFolder("material-form-disk");
    // The demo picture is copied to disk under another name. The preview height of 64 at the end
    // therefore shows that the list file was followed to sub\moss.tga.
    std::vector<std::uint8_t> grass;
    ASSERT_TRUE(editor.store->ReadGameFile(L"arnika\\bitmaps\\grass.tga", grass, CW8GameStore::kLevelsArchive,
                                           kW8ReadLooseFirst));
    std::filesystem::create_directories(folder / "sub");
    fixtures::WriteFile((folder / "sub" / "moss.tga").string(), grass);
    const std::string list = "sub\\moss.tga\r\n";
    fixtures::WriteFile((folder / "anim.ifl").string(), std::vector<std::uint8_t>(list.begin(), list.end()));
    // Not a picture, so it must be absent from the candidates, while the .ifl list counts as one.
    fixtures::WriteFile((folder / "notes.txt").string(), {'x'});
    W8MaterialForm disk;
    disk.SetMaterial(TexturedMaterial({"anim.ifl"}), folder.wstring(), L"");
    EXPECT_EQ(disk.ListTextureCandidates(nullptr), (std::set<std::wstring>{L"anim.ifl", L"sub\\moss.tga"}));
    // The pictures come straight from the disk folder, so no store is needed and null is passed.
    ASSERT_TRUE(disk.LoadPreview(bitmap, nullptr));
    EXPECT_EQ(bitmap.GetHeight(), 64u);
    EXPECT_EQ(disk.ImportFolder(nullptr), folder.wstring());
}

} // namespace
