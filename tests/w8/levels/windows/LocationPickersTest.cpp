/*
 * Drives the dialogs that pick a location entity, a set of kinds or a monster group. Each picker
 * is set up first, then RunModal shows it and runs a callback that inspects the tree or list,
 * selects a row and clicks a button; the choice is read from the picker once RunModal has
 * returned. The plain tests feed level files built in memory, while the sky test needs the
 * application's objects with a demo game loaded, which its fixture makes and deletes.
 */
#include "w8/levels/windows/DlgW8SelectClasses.h"
#include "w8/levels/windows/DlgW8SelectLocationEntity.h"
#include "w8/levels/windows/DlgW8SelectLocationMonGroup.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/TextHelper.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "tests/fixtures/DemoGames.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelSTS.h"

#include "tests/fixtures/W8LevelFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelWPT.h"

#include <gtest/gtest.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>

namespace {

using fixtures::RunModal;

// Collects the texts of the root's direct children in tree order; deeper items are left out. The
// cookie carries the position from one call to the next, and an invalid item ends the walk.
std::vector<std::wstring> Children(wxTreeCtrl* tree) {
    std::vector<std::wstring> texts;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
         item = tree->GetNextChild(tree->GetRootItem(), cookie))
        texts.push_back(tree->GetItemText(item).ToStdWstring());
    return texts;
}

// Counts n from 0, so 0 selects the first child without entering the loop. The loop stops at an
// invalid item, so n must be below the number of the root's children for a row to be selected.
void SelectChild(wxTreeCtrl* tree, std::size_t n) {
    wxTreeItemIdValue cookie;
    wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie);
    for (std::size_t i = 0; i < n && item.IsOk(); ++i)
        item = tree->GetNextChild(tree->GetRootItem(), cookie);
    tree->SelectItem(item);
}

TEST(LocationPickers, TheEntityPickerListsTheLevelsEntitiesAndNoneGivesLevelZero) {
    CW8LevelWPT wpt;
    ASSERT_TRUE(
        wpt.SetBuffer(fixtures::W8WptFile({{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}}, {{0, 0, 0, 0, 0}})));
    fixtures::PvlFileSpec desc = fixtures::SmallPvlSpec();
    // With the sun at index 0, "flicker" is light 1 although it stands in row 0. A picker that
    // returned the row number instead of the light's index would fail the check below.
    std::swap(desc.lights[0], desc.lights[2]); // the sun first
    CW8LevelPVL pvl;
    ASSERT_TRUE(pvl.Attach(fixtures::PvlFile(desc), 4));
    ASSERT_TRUE(pvl.SetBuffer(pvl.Image()));
    W8LocationEntitySource source;
    // The source holds plain pointers, so both level files must outlive the pickers that use it;
    // they are declared before them for that.
    source.wpt = &wpt;
    source.pvl = &pvl;

    struct Case {
        int kind;
        std::vector<std::wstring> rows;
        std::int32_t index; // of the first row
    };
    // In both cases entry 0 is not offered: three way points go in and only "1" and "2" are
    // listed, and of the lights the sun is missing. Row 0 therefore has to come back as index 1.
    for (const Case& c : {Case{27, {L"1", L"2"}, 1}, Case{19, {L"flicker", L"lamp1"}, 1}}) {
        CDlgW8SelectLocationEntity picker(nullptr);
        picker.Init(4, "", -1, c.kind);
        picker.SetRootLevel(4);
        picker.SetSource(4, source);
        const int result = RunModal(picker, [&] {
            EXPECT_EQ(Children(picker.GetTree()), c.rows) << c.kind;
            // Init got no name and index -1, so nothing is selected yet and OK must wait for a
            // selection.
            EXPECT_FALSE(fixtures::FindControl<wxWindow>(&picker, vl::kIdcOk)->IsEnabled());
            SelectChild(picker.GetTree(), 0);
            if (c.kind == 19)
                std::cout << "screenshot: " << fixtures::SaveScreenshot(&picker, "location-entity-picker")
                          << "\n";
            fixtures::Click(&picker, vl::kIdcOk);
        });
        EXPECT_EQ(result, vl::kIdcOk);
        EXPECT_EQ(picker.GetIndex(), c.index) << c.kind;
        EXPECT_EQ(picker.GetLevel(), 4);
    }
    CDlgW8SelectLocationEntity picker(nullptr);
    // The index is -1 here, so the name alone can lead the picker to its initial row.
    picker.Init(4, "lamp1", -1, 19);
    picker.SetRootLevel(4);
    picker.SetSource(4, source);
    picker.ShowNone(true);
    RunModal(picker, [&] {
        EXPECT_EQ(picker.GetTree()->GetItemText(picker.GetTree()->GetSelection()), L"lamp1")
            << "found by name";
        fixtures::Click(&picker, CDlgW8SelectLocationEntity::kIdcNone);
    });
    // None wins over the row still selected when it is clicked. The level becomes 0 here, while
    // the monster group picker answers None with level -1, so a caller cannot share one test for
    // both.
    EXPECT_EQ(picker.GetLevel(), 0);
    EXPECT_EQ(picker.GetIndex(), -1);
    EXPECT_TRUE(picker.GetEntityName().empty());
}

TEST(LocationPickers, TheKindPickerReturnsTheCheckedKinds) {
    for (bool uncheckAll : {false, true}) {
        CDlgW8SelectClasses picker(nullptr);
        RunModal(picker, [&] {
            CExtListCtrl* list = picker.GetList();
            ASSERT_EQ(list->GetItemCount(), 15);
            EXPECT_EQ(list->GetItemText(6, 0), L"Terrain Meshes");
            // The run that touches nothing expects all 15 kinds back, which holds only if every
            // row starts checked. The other run shows that OK accepts an empty choice and returns
            // an empty set.
            if (uncheckAll)
                for (int row = 0; row < list->GetItemCount(); ++row)
                    list->SetCheckState(row, CExtListCtrl::kStateUnchecked);
            else
                std::cout << "screenshot: " << fixtures::SaveScreenshot(&picker, "location-kind-picker")
                          << "\n";
            fixtures::Click(&picker, vl::kIdcOk);
        });
        EXPECT_EQ(picker.GetKinds().size(), uncheckAll ? 0u : 15u);
    }
}

// The application's objects with the demo W8 game loaded, as the main window leaves them.
class LocationPickersOnTheDemoGame : public ::testing::Test {
protected:
    void SetUp() override {
        // Counts the set-ups in this process, so that each gets its own folder and profile name,
        // starting with "location-pickers-0".
        static int run = 0;
        const std::string name = "location-pickers-" + std::to_string(run++);
        const std::string folder =
            fixtures::WriteDemoGame(fixtures::MakeTempFolder(name), fixtures::DemoGame::W8);
        CreateAppObjects();
        CGameData& data = *GetGameData();
        ASSERT_TRUE(data.SetProfileName(vl::Utf8ToWide(name)));
        // Values left under this key by an earlier run must not reach Initialize, so the key is
        // emptied first, then the game path and language are written, and only then is the game
        // data initialized.
        vl::GetRegistry().DeleteKey(data.GetRegistryKey());
        vl::GetRegistry().WriteString(data.GetRegistryKey(), L"gamepath",
                                      std::filesystem::path(folder).wstring());
        vl::GetRegistry().WriteDword(data.GetRegistryKey(), L"gamelang", 0);
        ASSERT_TRUE(data.Initialize());
        // The level names, as the main window's store connections give them.
        GetTextHelper()->LoadStringArrays(data);
        GetTextHelper()->SetLevelNumberLookup(GetLevelGameNumber);
    }
    // GoogleTest calls this even when an ASSERT in SetUp has failed, so the objects are deleted on
    // that path too.
    void TearDown() override { DeleteAppObjects(); }
};

// Returns the first direct child of the parent whose text matches exactly, or an invalid item when
// there is none; callers have to test IsOk before using it.
wxTreeItemId ChildNamed(wxTreeCtrl* tree, const wxTreeItemId& parent, const std::wstring& text) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk();
         item = tree->GetNextChild(parent, cookie))
        if (tree->GetItemText(item) == text)
            return item;
    return {};
}

TEST_F(LocationPickersOnTheDemoGame, SkyPickersOfferEachSkyOnceAndAnObjectOfALevelIsADynamicObject) {
    // Taken from the text helper rather than written out, so that it matches the branch label the
    // picker shows.
    const std::wstring yard = GetTextHelper()->GetLevelName(0);
    for (int kind : {25, 26}) {
        CDlgW8SelectLocationEntity picker(nullptr);
        picker.Init(0, "", -1, kind);
        const int result = RunModal(picker, [&] {
            wxTreeCtrl* tree = picker.GetTree();
            const std::vector<std::wstring> branches = Children(tree);
            // The demo's three sky files (the global default among them), each once, ahead of the levels.
            wxTreeItemIdValue cookie;
            std::vector<int> images;
            for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
                 item = tree->GetNextChild(tree->GetRootItem(), cookie))
                images.push_back(tree->GetItemImage(item));
            EXPECT_GE(images.size(), 3u);
            // EXPECT_GE does not stop the callback, so the vector is padded to three entries to
            // keep the indexing below in range. The padding is 0, not 20, so a missing sky still
            // fails the checks.
            images.resize(std::max<std::size_t>(images.size(), 3));
            // Three images of 20 in all, with the first three rows being 20, means that no sky row
            // follows the levels.
            EXPECT_EQ(std::count(images.begin(), images.end(), 20), 3) << kind;
            EXPECT_EQ(images[0], 20);
            EXPECT_EQ(images[1], 20);
            EXPECT_EQ(images[2], 20);
            // A set drops repeated texts: four branches with one repeated would give 3 against 4.
            EXPECT_EQ(std::set<std::wstring>(branches.begin(), branches.end()).size(), branches.size())
                << "every sky once";
            const wxTreeItemId level = ChildNamed(tree, tree->GetRootItem(), yard);
            if (kind == 26) {
                EXPECT_FALSE(level.IsOk()) << "celestial bodies live in sky files only";
                fixtures::Click(&picker, vl::kIdcCancel);
                return;
            }
            // Not an ASSERT, which would leave the callback with the dialog still open; Cancel is
            // clicked before returning.
            if (!level.IsOk()) {
                ADD_FAILURE() << "no branch of the level";
                fixtures::Click(&picker, vl::kIdcCancel);
                return;
            }
            EXPECT_EQ(tree->GetItemImage(level), 4);
            tree->Expand(level);
            const wxTreeItemId door = ChildNamed(tree, level, L"door");
            EXPECT_TRUE(door.IsOk());
            tree->SelectItem(door);
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&picker, "location-sky-object-picker")
                      << "\n";
            fixtures::Click(&picker, vl::kIdcOk);
        });
        // The run for kind 26 was cancelled, so it has no choice to check.
        if (kind == 26)
            continue;
        EXPECT_EQ(result, vl::kIdcOk);
        // The picker was opened for kind 25 but reports 17 for the chosen object, so callers must
        // read the kind back along with the index.
        EXPECT_EQ(picker.GetKind(), 17);
        EXPECT_EQ(picker.GetLevel(), 0);
        EXPECT_EQ(picker.GetIndex(), 0);
    }
}

TEST(LocationPickers, TheMonsterGroupPickerListsTheSelectedGroupsMonsters) {
    fixtures::StsFileSpec desc;
    desc.nextGroup = 3;
    desc.nextMonster = 4;
    desc.groups = {{1, 3}, {2, 5}};
    // The third and fourth numbers match a monster to its group: the first and third monsters
    // carry 1, 3 and the second carries 2, 5. The groups thus hold two monsters and one. The next
    // numbers above, 3 and 4, are one past the highest in use.
    desc.monsters = {{7, 1, 1, 3, 500, 1000, 1500, true}, {7, 2, 2, 5}, {7, 3, 1, 3}};
    CW8LevelSTS sts;
    sts.Attach({}, 0);
    ASSERT_TRUE(sts.SetBuffer(fixtures::W8StsFile(desc)));
    for (bool none : {false, true}) {
        CDlgW8SelectLocationMonGroup picker(nullptr);
        picker.SetSts(4, &sts);
        picker.SetRootLevel(4);
        // The 0 is the group's place in the file, not its number, which is 1. Likewise the second
        // group, number 2, comes back from GetGroup as 1.
        picker.SetSelection(4, 0);
        picker.ShowNone(none);
        RunModal(picker, [&] {
            EXPECT_EQ(picker.GetTitle(), L"Select a(n) Location Monster Group to clone");
            CExtListCtrl* list = picker.GetMonsterList();
            EXPECT_EQ(list->GetItemCount(), 2) << "the initial group's monsters";
            wxTreeCtrl* tree = picker.GetTree();
            // Two cookies, because the levels and the groups below a level are separate walks.
            wxTreeItemIdValue levels, groups;
            const wxTreeItemId level = tree->GetFirstChild(tree->GetRootItem(), levels);
            EXPECT_EQ(tree->GetChildrenCount(level, false), 2u);
            // Called only to set the cookie; the next call then yields the second group.
            tree->GetFirstChild(level, groups);
            const wxTreeItemId second = tree->GetNextChild(level, groups);
            tree->SelectItem(second);
            // Lets the pending window events run, so that the monster list has followed the new
            // selection before it is read.
            fixtures::PumpEvents(50);
            EXPECT_EQ(list->GetItemCount(), 1);
            EXPECT_EQ(list->GetItemData(0), 1) << "the monster's place among the file's monsters";
            if (none) {
                fixtures::Click(&picker, CDlgW8SelectLocationMonGroup::kIdcNone);
                return;
            }
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&picker, "location-monster-group-picker")
                      << "\n";
            // A level row is not a group, so selecting it must disable OK again even after a group
            // was selected.
            tree->SelectItem(level);
            fixtures::PumpEvents(50);
            EXPECT_FALSE(fixtures::FindControl<wxWindow>(&picker, vl::kIdcOk)->IsEnabled());
            tree->SelectItem(second);
            fixtures::Click(&picker, vl::kIdcOk);
        });
        // None gives -1 for both values although the second group is still selected at that
        // moment.
        EXPECT_EQ(picker.GetGroup(), none ? -1 : 1);
        EXPECT_EQ(picker.GetLevel(), none ? -1 : 4);
    }
}

} // namespace
