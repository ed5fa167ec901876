#include "w8/levels/windows/DlgW8SelectClasses.h"
#include "w8/levels/windows/DlgW8SelectLocationEntity.h"

#include "tests/fixtures/W8LevelFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelWPT.h"

#include <gtest/gtest.h>
#include <wx/treectrl.h>

#include <iostream>

namespace {

using fixtures::RunModal;

std::vector<std::wstring> Children(wxTreeCtrl* tree) {
    std::vector<std::wstring> texts;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
         item = tree->GetNextChild(tree->GetRootItem(), cookie))
        texts.push_back(tree->GetItemText(item).ToStdWstring());
    return texts;
}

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
    std::swap(desc.lights[0], desc.lights[2]); // the sun first
    CW8LevelPVL pvl;
    ASSERT_TRUE(pvl.Attach(fixtures::PvlFile(desc), 4));
    ASSERT_TRUE(pvl.SetBuffer(pvl.Image()));
    W8LocationEntitySource source;
    source.wpt = &wpt;
    source.pvl = &pvl;

    struct Case {
        int kind;
        std::vector<std::wstring> rows;
        std::int32_t index; // of the first row
    };
    for (const Case& c : {Case{27, {L"1", L"2"}, 1}, Case{19, {L"flicker", L"lamp1"}, 1}}) {
        CDlgW8SelectLocationEntity picker(nullptr);
        picker.Init(4, "", -1, c.kind);
        picker.SetRootLevel(4);
        picker.SetSource(4, source);
        const int result = RunModal(picker, [&] {
            EXPECT_EQ(Children(picker.GetTree()), c.rows) << c.kind;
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
    picker.Init(4, "lamp1", -1, 19);
    picker.SetRootLevel(4);
    picker.SetSource(4, source);
    picker.ShowNone(true);
    RunModal(picker, [&] {
        EXPECT_EQ(picker.GetTree()->GetItemText(picker.GetTree()->GetSelection()), L"lamp1")
            << "found by name";
        fixtures::Click(&picker, CDlgW8SelectLocationEntity::kIdcNone);
    });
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

} // namespace
