// Other editors show an entity in its location: the location editor opens (or, when a window shows the
// location already, turns) to the entity's page with the entity selected.
#include "app/AppObjects.h"
#include "app/GameData.h"
#include "browsers/windows/EditorOpeners.h"
#include "main_windows/windows/StoreConnections.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/main_windows/windows/DemoMainWindowTest.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/editors/windows/DlgW8EditEncounterTable.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/windows/DlgW8EditLocation.h"
#include "w8/npc/windows/DlgW8ViewMonsterUsage.h"

#include <gtest/gtest.h>

namespace {

using fixtures::PumpEvents;

// Drives two editors of the demo main window that lead to a level location and checks where the
// location editor lands. Each opener helper scripts a modal dialog whose callback activates a row
// and closes the dialog, then pumps events so that posted work is handled before it returns. The
// two Expect helpers take whichever location editor they are given, so the same checks serve a
// modal editor and one that was already open.
constexpr int kGeneratorsTab = 3, kMonstersTab = 2;
// The demo's "Marsh Night" table, the table of both courtyard generators, and the wisp, which leads the
// courtyard's second group.
constexpr int kMarshNight = 0, kWisp = 1, kWispGroup = 1;

class W8LocationOpeners : public fixtures::DemoMainWindowTest {
protected:
    void SetUp() override {
        StartDemoGame("w8-location-openers-", fixtures::DemoGame::W8);
        // The game data is dereferenced here, so the demo game has to be started first.
        connections.Connect(*GetGameData());
    }
    void TearDown() override {
        // Disconnects while the game data is still at hand for the call, before the base class
        // tears down.
        connections.Disconnect(GetGameData());
        DemoMainWindowTest::TearDown();
    }

    // The location rows of the encounter table editor: a double click on the courtyard's row.
    void OpenFromEncounterTable() {
        // The script is registered before the modal call below, because that call returns only
        // once the dialog has ended.
        auto editor = fixtures::WhenModal<CDlgW8EditEncounterTable>([](CDlgW8EditEncounterTable& table) {
            auto* usage = fixtures::FindControl<CExtListCtrl>(&table, CDlgW8EditEncounterTable::kIdcUsage);
            ASSERT_NE(usage, nullptr);
            ASSERT_GT(usage->GetItemCount(), 0);
            ASSERT_EQ(usage->GetItemData(0), 0) << "the courtyard";
            usage->SelectItem(0);
            // The event takes its item from the list's selection, so the row must be selected
            // before the event is built.
            wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, usage, usage->GetSelection());
            usage->ProcessWindowEvent(activated);
            fixtures::Click(&table, vl::kIdcCancel);
        });
        OpenW8EncounterTableEditorModal(kMarshNight, main);
        PumpEvents(50);
    }
    // The wisp's row of the monster usage view.
    void OpenFromMonsterUsage() {
        CDlgW8ViewMonsterUsage view(main);
        view.SetMonster(kWisp);
        fixtures::RunModal(view, [&view] {
            // With exactly one row, opening row 0 can only mean the wisp's group in the courtyard.
            ASSERT_EQ(view.GetLocations()->GetItemCount(), 1);
            view.OpenLocationRow(0);
            fixtures::Click(&view, CDlgW8ViewMonsterUsage::kIdcClose);
        });
        PumpEvents(50);
    }

    // The generators of the table are the editor's selection on their page.
    static void ExpectTheTablesGenerators(CDlgW8EditLocation& editor) {
        EXPECT_EQ(editor.GetCurrentTab(), kGeneratorsTab);
        const CW8LevelSTS& sts = editor.GetSTS();
        // The expected rows are computed from the level data: every generator whose encounter
        // table field equals kMarshNight, in ascending index order, which the vector comparison
        // also checks.
        std::vector<std::int32_t> generators;
        for (int i = 0; i < sts.MongenCount(); ++i)
            if (sts.GetField(sts.MongenOffset(i), W8StsMongenLayout::kEncounterTable) == kMarshNight)
                generators.push_back(i);
        // Without this count, an empty match would equal an empty selection and prove nothing.
        ASSERT_EQ(generators.size(), 2u);
        EXPECT_EQ(editor.GetPage(kGeneratorsTab)->SelectedData(), generators);
        EXPECT_EQ(editor.Model().SelectedKind(), kW8KindMonsterGenerator);
    }
    static void ExpectTheWispsGroup(CDlgW8EditLocation& editor) {
        EXPECT_EQ(editor.GetCurrentTab(), kMonstersTab);
        EXPECT_EQ(editor.GetPage(kMonstersTab)->SelectedData(), std::vector<std::int32_t>{kWispGroup});
        EXPECT_EQ(editor.Model().SelectedKind(), kW8KindMonsterModel);
    }

    CStoreConnections connections;
};

TEST_F(W8LocationOpeners, AnEncounterTableAndAMonstersUsageOpenTheLocationAtTheirEntities) {
    // Counts the callbacks that ran, 1 after the first opener and 2 after the second. Checks
    // inside a callback that never ran would otherwise pass unnoticed.
    int opened = 0;
    auto generators = fixtures::WhenModal<CDlgW8EditLocation>([&opened](CDlgW8EditLocation& editor) {
        ++opened;
        PumpEvents(100);
        ExpectTheTablesGenerators(editor);
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&editor, "location-editor-at-table") << "\n";
        fixtures::Click(&editor, vl::kIdcCancel);
    });
    OpenFromEncounterTable();
    EXPECT_EQ(opened, 1);
    auto group = fixtures::WhenModal<CDlgW8EditLocation>([&opened](CDlgW8EditLocation& editor) {
        ++opened;
        PumpEvents(100);
        ExpectTheWispsGroup(editor);
        fixtures::Click(&editor, vl::kIdcCancel);
    });
    OpenFromMonsterUsage();
    EXPECT_EQ(opened, 2);
}

TEST_F(W8LocationOpeners, AWindowThatShowsTheLocationTurnsToTheEntity) {
    auto* open = new CDlgW8EditLocation(nullptr, 0, 0);
    ASSERT_TRUE(open->CreateModeless());
    PumpEvents(200);
    // Starting on tab 0 makes both turns visible: 0 to 3 for the generators, then 3 to 2 for the
    // wisp's group.
    ASSERT_EQ(open->GetCurrentTab(), 0);
    OpenFromEncounterTable();
    EXPECT_EQ(fixtures::OpenWindowsOf<CDlgW8EditLocation>().size(), 1u) << "no second window";
    ExpectTheTablesGenerators(*open);
    OpenFromMonsterUsage();
    ExpectTheWispsGroup(*open);
}

} // namespace
