/*
 * Drives the sky page controller through a fake location editor on demo files and checks what a
 * user action leaves behind: the built bytes of the sky file, the page's rows, the model's
 * modified flag and the recorded messages. Each test of the page builds its own SkyPage. Where an
 * action would open a dialog, the test first installs callbacks through SetQuestions, and their
 * results steer the controller. The last test needs no editor, because the list of skies comes
 * from a static call.
 */
#include "w8/location/entity_pages/SkyPageController.h"

#include "app/StringTable.h"
#include "browsers/EntityPickerRows.h"
#include "platform/FormatW.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8DemoModels.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/levels/W8LevelLVL.h"
#include "w8/levels/W8LocationClone.h"
#include "w8/model_editors/FirmamentEditController.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Sky = SkyPageController;

// The courtyard (level 0) with its own sky: the demo's dome, a cloud (sky object) and a sun (body).
struct SkyPage {
    explicit SkyPage(const std::string& name, bool ownSky = true) : editor(name, 0), page(editor) {
        if (!ownSky) {
            // The courtyard's sky file is taken out of the archive: the global default stands in.
            std::vector<fixtures::SlfFile> files;
            for (auto& [file, bytes] : fixtures::DemoLocationFiles())
                if (file != "arnika\\RapaxSky.lvl")
                    files.push_back({file, bytes});
            // The archive is built from this list alone, so the location bitmaps and sky files
            // must be added again beside the filtered files.
            for (auto& list : {fixtures::W8DemoLocationBitmaps(), fixtures::W8DemoSkyFiles()})
                files.insert(files.end(), list.begin(), list.end());
            fixtures::WriteFile(editor.game + "/levels/levels.slf", fixtures::BuildSlf(files));
            // The store is reopened before the location, so that OpenLocation reads the rewritten
            // archive.
            editor.store->OpenW8Files();
            editor.model->OpenLocation(0);
        }
        // The page is filled only after a possible swap of the archive, so its rows come from the
        // final files.
        page.SetVisible(true);
        page.UpdateContents();
    }
    // Builds the file from the sky held in memory and returns it by value, so a result kept from
    // before an edit can be compared with a later one.
    Bytes SkyBytes() { return editor.GetLVL().BuildFileBytes(); }

    // Must stay declared before page: members are constructed in declaration order, and page is
    // constructed from editor.
    fixtures::FakeLocationEditor editor;
    Sky page;
};

TEST(SkyPage, CapsFollowTheActiveKind) {
    SkyPage s("SkyCaps");
    // One row in each list makes index 0 valid for both the sky object and the body in the loop
    // below.
    ASSERT_EQ(s.page.Rows().size(), 1u);
    ASSERT_EQ(s.page.BodyRows().size(), 1u);
    struct Case {
        int kind;
        int caps;
    };
    // The masks differ for each kind: 0x0B is wholly contained in 0x38F, while 0x10 shares no bit
    // with either.
    for (const Case& c :
         {Case{Sky::kFirmament, 0x10}, Case{Sky::kSkyObject, 0x38F}, Case{Sky::kCelestialBody, 0x0B}}) {
        // GetTransformCaps takes an index but no kind, so the selection made here decides which
        // mask it returns. Index -1 gives 0 under each of the three kinds.
        s.page.SelectEntity(0, c.kind, -1, -1);
        EXPECT_EQ(s.page.GetEntityKind(), c.kind);
        EXPECT_EQ(s.page.GetTransformCaps(0), c.caps) << c.kind;
        EXPECT_EQ(s.page.GetTransformCaps(-1), 0) << c.kind;
    }
    EXPECT_EQ(s.page.GetEntityName(0, Sky::kFirmament), L"Firmament");
    EXPECT_EQ(s.page.GetEntityName(0, Sky::kCelestialBody), L"sun");
    EXPECT_EQ(s.page.GetEntityName(0, Sky::kSkyObject), L"cloud");
}

TEST(SkyPage, TransformsReachOnlyWhatTheirKindAllows) {
    SkyPage s("SkyTransforms");
    const Bytes before = s.SkyBytes();

    // The firmament does not move and is never deleted; scaling sets its extent.
    s.page.SelectFirmament();
    EXPECT_EQ(s.editor.selectedKind, Sky::kFirmament);
    s.page.MoveSelection({5, 0, 0});
    s.page.RotateSelection({0, 1, 0}, 0.5f);
    s.page.DeleteSelection();
    // Comparing the whole file catches a change to any entry, and the flag must still be clear
    // here because the scaling below sets it.
    EXPECT_EQ(s.SkyBytes(), before);
    EXPECT_FALSE(s.editor.model->IsModified());
    s.page.ScaleSelection({100, 50, 100});
    const vl::Vec3 extent = s.editor.GetLVL().Firmament().GetExtent();
    EXPECT_NEAR(extent.x, 100, 1e-3f);
    EXPECT_NEAR(extent.y, 50, 1e-3f);
    EXPECT_EQ(s.page.GetEntityScale(0).y, extent.y);
    EXPECT_TRUE(s.editor.model->IsModified());

    // A celestial body does not turn; a sky object does, and its row follows a move.
    s.page.SelectEntity(0, Sky::kCelestialBody, -1, -1);
    // A new baseline is needed, since scaling the firmament has already changed the bytes. The
    // refused turn of the body leaves it valid for the sky object's turn too.
    const Bytes scaled = s.SkyBytes();
    s.page.RotateSelection({0, 1, 0}, 0.5f);
    EXPECT_EQ(s.SkyBytes(), scaled);
    s.page.SelectEntity(0, Sky::kSkyObject, -1, -1);
    s.page.RotateSelection({0, 1, 0}, 0.5f);
    EXPECT_NE(s.SkyBytes(), scaled);
    // Copied rather than referenced, because the move rewrites the row.
    const std::wstring cell = s.page.Rows()[0].cells[1];
    s.page.MoveSelection({10, 0, 0});
    EXPECT_NE(s.page.Rows()[0].cells[1], cell);
    EXPECT_EQ(s.editor.calls.back(), "redraw");
}

TEST(SkyPage, ModifyingABodyRewritesOnlyItsRow) {
    SkyPage s("SkyModify");
    Sky::Questions ask;
    // The entry is changed in place through the reference, and the result of MoveTo becomes the
    // answer to the edit question.
    ask.editEntry = [](W8LocationObject& entry, int kind) {
        EXPECT_EQ(kind, Sky::kCelestialBody);
        return entry.MoveTo(1, 2, 3);
    };
    s.page.SetQuestions(ask);
    const std::vector<W8PageRow> objects = s.page.Rows();
    ASSERT_TRUE(s.page.ModifyEntry(Sky::kCelestialBody, 0));
    W8LocationObject body;
    // Reads the body back from the level, so the row is checked against what was stored and not
    // against the callback's entry.
    ASSERT_TRUE(s.editor.GetLVL().GetObject(Sky::kCelestialBody, 0, body));
    EXPECT_EQ(s.page.BodyRows()[0].cells[1], body.FormatPosition());
    EXPECT_EQ(s.page.Rows()[0].cells, objects[0].cells);
    EXPECT_TRUE(s.editor.model->IsModified());
}

TEST(SkyPage, AddingAndDeletingKeepTheRowsInStep) {
    SkyPage s("SkyAddDelete");
    const auto bitmaps = fs::path(s.editor.game) / "levels" / "arnika" / "bitmaps";
    int picks = 0;
    Sky::Questions ask;
    ask.editEntry = [](W8LocationObject&, int) { return true; };
    // First the cloud of this sky file again, then the courtyard's door (a dynamic object).
    ask.pickEntry = [&picks](int kind, std::int32_t preselected, int& level, std::int32_t& index,
                             int& chosen) {
        // Holds for both calls below: AddEntry passes -1 the first time and 0 the second, yet the
        // picker is offered 0 each time.
        EXPECT_EQ(preselected, 0);
        level = 0;
        index = 0;
        // The first pick returns the asked kind, the second returns 17, so index 0 of level 0
        // means the cloud and then the door.
        chosen = picks++ == 0 ? kind : 17;
        return true;
    };
    s.page.SetQuestions(ask);

    // The result is the index of the new entry: with one cloud present the copy becomes 1, and the
    // door then becomes 2.
    ASSERT_EQ(s.page.AddEntry(Sky::kSkyObject, -1), 1);
    EXPECT_FALSE(fs::exists(bitmaps)); // an entry of this sky file brings no texture
    ASSERT_EQ(s.page.AddEntry(Sky::kSkyObject, 0), 2);
    W8LocationObject door;
    ASSERT_TRUE(s.editor.GetLVL().GetObject(Sky::kSkyObject, 2, door));
    // The door is stored as a sky object without a trigger.
    EXPECT_FALSE(door.HasTrigger());
    EXPECT_EQ(s.page.Rows().size(), 3u);
    EXPECT_EQ(s.page.SelectedRows(), std::vector<int>{2});

    // Deleting the first asks; No keeps it, Yes removes it and the later rows' indices fall by one.
    s.editor.answers = {vl::kIdNo, vl::kIdYes};
    // The queued answers are used in order, so this call gets No and the next gets Yes.
    EXPECT_FALSE(s.page.DeleteEntry(Sky::kSkyObject, 0, true));
    ASSERT_TRUE(s.page.DeleteEntry(Sky::kSkyObject, 0, true));
    EXPECT_EQ(s.editor.messages.back(), vl::FormatW(LoadResString(987), L"Sky Object"));
    ASSERT_EQ(s.page.Rows().size(), 2u);
    // A row's data is the index of its entry. After entry 0 goes, the cloud's copy moves from 1 to
    // 0 and the door from 2 to 1; a stale index would address the wrong entry.
    EXPECT_EQ(s.page.Rows()[0].data, 0);
    EXPECT_EQ(s.page.Rows()[1].data, 1);
    EXPECT_EQ(s.page.Rows()[1].cells[0], L"door");
    EXPECT_EQ(s.editor.GetLVL().GetObjectCount(Sky::kSkyObject), 2);
}

TEST(SkyPage, TheFirmamentDialogsResultIsStoredOnlyWhenItChanged) {
    SkyPage s("SkyFirmament");
    std::wstring folder;
    bool change = false;
    Sky::Questions ask;
    // Captures by reference, so setting change later alters what the installed callback does.
    ask.editFirmament = [&](Bytes& block, const std::wstring& textures) {
        folder = textures;
        FirmamentEditController edit;
        EXPECT_TRUE(edit.Load(block));
        if (change) {
            EXPECT_TRUE(edit.Scale(2.0f));
        }
        // Without scaling, Load followed by Bytes has to give back an equal block, or the
        // unchanged case would count as an edit.
        block = edit.Bytes();
        return true;
    };
    s.page.SetQuestions(ask);
    const vl::Vec3 before = s.editor.GetLVL().Firmament().GetExtent();
    // The callback returned true here as well, so the refusal comes from the block being
    // unchanged.
    EXPECT_FALSE(s.page.ModifyFirmament());
    EXPECT_EQ(folder, L"arnika\\bitmaps\\");
    EXPECT_FALSE(s.editor.model->IsModified());
    change = true;
    ASSERT_TRUE(s.page.ModifyFirmament());
    EXPECT_NEAR(s.editor.GetLVL().Firmament().GetExtent().x, before.x * 2, 1e-2f);
    EXPECT_TRUE(s.editor.model->IsModified());
}

// The global default sky stands in until Create Local Sky gives the location its own file; edits wait.
TEST(SkyPage, TheStandInSkyWaitsForCreateLocalSky) {
    SkyPage s("SkyStandIn", false);
    EXPECT_TRUE(s.page.ShowsGlobalDefault());
    EXPECT_FALSE(s.page.CanEdit());
    EXPECT_EQ(s.page.CurrentSkyText(), vl::FormatW(LoadResString(20002), L"test\\DefaultSky"));
    const Bytes shared = s.SkyBytes();
    int asked = 0;
    Sky::Questions ask;
    ask.editFirmament = [&asked](Bytes&, const std::wstring&) { return ++asked, true; };
    ask.editEntry = [&asked](W8LocationObject&, int) { return ++asked, true; };
    s.page.SetQuestions(ask);
    s.page.SelectFirmament();
    // The same selection gives 0x10 when the location has its own sky.
    EXPECT_EQ(s.page.GetTransformCaps(0), 0);
    s.page.ScaleSelection({9, 9, 9});
    EXPECT_FALSE(s.page.ModifyFirmament());
    EXPECT_FALSE(s.page.ModifyEntry(Sky::kSkyObject, 0));
    EXPECT_FALSE(s.page.DeleteEntry(Sky::kSkyObject, 0, false));
    // The edits are refused before any dialog opens, not after its answer.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(s.SkyBytes(), shared);
    EXPECT_EQ(s.editor.messages.back(), LoadResString(20005));

    // Cloning the global default sky writes the courtyard's own file and the page shows it.
    bool noted = false;
    W8CloneResult outcome;
    ask.localSkyNote = [&noted] { noted = true; };
    // The comma expression stores the level and then returns true; 777 is the level number under
    // which SkyChoices lists the default sky.
    ask.pickSky = [](int& level) { return level = 777, true; };
    ask.cloneDone = [&outcome](const W8CloneResult& result) { outcome = result; };
    s.page.SetQuestions(ask);
    ASSERT_TRUE(s.page.CreateLocalSky());
    EXPECT_TRUE(noted);
    EXPECT_TRUE(outcome.ok) << outcome.log;
    // The clone is a loose file in the level's folder, beside the archive.
    EXPECT_TRUE(fs::exists(fs::path(s.editor.game) / "levels" / "arnika" / "RapaxSky.lvl"));
    EXPECT_FALSE(s.page.ShowsGlobalDefault());
    EXPECT_TRUE(s.page.CanEdit());
    EXPECT_EQ(s.page.CurrentSkyText(), vl::FormatW(LoadResString(20001), L"arnika\\RapaxSky"));
    EXPECT_EQ(s.page.Rows().size(), 1u);
    EXPECT_FALSE(s.page.CreateLocalSky()); // once is enough
}

// The sky picker offers the global default sky first, then the levels that have a sky name.
TEST(SkyPage, SkyChoicesListTheDefaultAndTheLevelsWithASky) {
    const std::vector<W8SkyEntry> skies = Sky::SkyChoices();
    // Stops the test on an empty list, where front() would be undefined.
    ASSERT_FALSE(skies.empty());
    EXPECT_EQ(skies.front().level, 777);
    EXPECT_EQ(skies.front().path, L"test\\DefaultSky.lvl");
    bool courtyard = false;
    for (const W8SkyEntry& sky : skies) {
        EXPECT_NE(sky.level, 2); // bayjin has no sky
        courtyard = courtyard || (sky.level == 0 && sky.path == L"arnika\\RapaxSky.lvl");
    }
    EXPECT_TRUE(courtyard);
}

} // namespace
