/*
 * Opens the location object dialog as a modal window and checks both what it shows and what OK
 * writes back. Each test parses an object from fixture bytes, hands it over with SetObject and
 * gives RunModal a script that works the controls while the dialog is open. OK changes the
 * caller's own object, so that object must outlive the dialog, and its new values are checked
 * after RunModal returns. A small level supplies the door, halo and sky, while a block built by
 * hand supplies the animated object for the segment list.
 */
#include "w8/location/windows/DlgW8ModifyLocationObject.h"
#include "w8/location/windows/DlgW8ModifyLocationObjectProps.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/W8DemoModels.h"
#include "tests/fixtures/W8LocationViewFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyName.h"
#include "ui/windows/DlgModifyNumber.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationObject.h"

#include <gtest/gtest.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include <iostream>

namespace {

using fixtures::Click;
using fixtures::MessageBoxScript;
using fixtures::RunModal;
using fixtures::TextOf;
using fixtures::TypeText;
using Dialog = CDlgW8ModifyLocationObject;
using Props = CDlgW8ModifyLocationObjectProps;

// Parses single objects out of a small attached level. The checks are EXPECT rather than ASSERT
// because ASSERT does a plain return on failure, which compiles neither in a constructor nor in a
// function that returns a value.
struct Level {
    Level() {
        EXPECT_TRUE(pvl.Attach(fixtures::PvlFile(fixtures::SmallPvlSpec()), 4));
        EXPECT_TRUE(pvl.SetBuffer(pvl.Image()));
    }
    W8LocationObject Object(int kind, std::int32_t index) const {
        std::size_t size = 0;
        const std::uint8_t* data = pvl.GetObject(kind, index, &size);
        W8LocationObject object;
        EXPECT_NE(object.ParseCopy(data, size, false), 0u);
        return object;
    }
    CW8LevelPVL pvl;
};

// A door of 30 frames whose segments end on frames 10 and 20.
W8LocationObject AnimatedObject() {
    fixtures::DemoShape quad;
    quad.AddQuad({0, 0, 0}, 0.5f, 1);
    fixtures::ObjectBlockSpec desc;
    desc.name = "portcullis";
    // These entries count from zero: the leading 0 opens the first segment and each later entry is
    // the last frame of one. The list counts frames from one, so 0, 9, 19 become the rows 1-10 and
    // 11-20, one row fewer than there are entries.
    desc.segments = {0, 9, 19};
    // All thirty frames hold the same points, since only their number matters here. Frames 21 to
    // 30 stay outside the segments and leave room for the rows a test adds.
    desc.pao = fixtures::DemoPaoBytes(std::vector(30, quad.points), quad,
                                      {{"default", ""}, {"iron", "iron.tga"}}, 10);
    const std::vector<std::uint8_t> bytes = fixtures::W8ObjectBlock(desc);
    W8LocationObject object;
    EXPECT_NE(object.ParseCopy(bytes.data(), bytes.size(), false), 0u);
    return object;
}

// Joins the first three columns of each row into text such as "0: 1-10", so that a test can
// compare the whole list, numbering included, in one check.
std::vector<std::wstring> SegmentRows(Dialog& dialog) {
    std::vector<std::wstring> rows;
    CExtListCtrl* list = dialog.GetPropertiesPage()->GetSegmentList();
    for (int row = 0; row < list->GetItemCount(); ++row)
        rows.push_back(list->GetItemText(row, 0) + L": " + list->GetItemText(row, 1) + L"-" +
                       list->GetItemText(row, 2));
    return rows;
}

TEST(LocationObjectDialog, ATakenNameKeepsTheDialogOpenAndATypedCoordinateIsClamped) {
    Level level;
    W8LocationObject door = level.Object(17, 0);
    Dialog dialog(nullptr);
    dialog.SetObject(door, 4);
    // The name check needs the level to find the other objects' names. The 0 is the index the door
    // was read from above.
    dialog.SetPvl(&level.pvl, 0);
    MessageBoxScript boxes;
    const int result = RunModal(dialog, [&] {
        EXPECT_EQ(dialog.GetTitle(), L"Modify Location Dynamic Object");
        EXPECT_EQ(dialog.GetTabs()->GetPageCount(), 1u);
        EXPECT_EQ(dialog.GetTabs()->GetPageText(0), L"Dynamic Object");
        EXPECT_TRUE(IsDlgItemVisible(&dialog, Props::kIdcSunlit));
        EXPECT_FALSE(fixtures::FindControl<wxWindow>(&dialog, Dialog::kIdcHasTrigger)->IsEnabled())
            << "its trigger is kept as it is";
        // Beyond the limit: OK refuses it with the range and the text stays to be mended.
        EXPECT_TRUE(TypeText(&dialog, Props::kIdcX, L"6000"));
        Click(&dialog, vl::kIdcOk);
        EXPECT_FALSE(dialog.HasEnded());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, L"\"6000\" is not accepted: give a number from -5000 to 5000.");
        boxes.shown.clear();
        // The end of the range is itself accepted, so this value gets through to the position
        // checked at the end.
        EXPECT_TRUE(TypeText(&dialog, Props::kIdcX, L"5000"));
        // The click on Rename opens a second modal dialog, so the script for that dialog has to be
        // armed before the click.
        auto rename = fixtures::WhenModal<CDlgModifyName>([](CDlgModifyName& d) {
            TypeText(&d, CDlgModifyName::kIdcName, L"CRATE");
            Click(&d, vl::kIdcOk);
        });
        EXPECT_TRUE(Click(&dialog, Props::kIdcRename));
        fixtures::PumpEvents(100);
        EXPECT_EQ(TextOf(&dialog, Props::kIdcName), L"CRATE");
        // CRATE clashes with crate, so names are compared without regard to letter case. The list
        // of boxes was emptied above, so the one box counted below belongs to this refusal.
        Click(&dialog, vl::kIdcOk);
        EXPECT_FALSE(dialog.HasEnded()) << "another object of the level is called crate";
        EXPECT_EQ(boxes.shown.size(), 1u);
        if (!boxes.shown.empty()) {
            EXPECT_NE(boxes.shown[0].text.find(L"Dynamic Object name"), std::wstring::npos);
        }
        EXPECT_EQ(door.GetName(), "door") << "nothing is written before the name passes";
        SetDlgItemTextStr(&dialog, Props::kIdcName, L"Door"); // its own name in other letters
        Click(&dialog, vl::kIdcOk);
        // Should OK be refused here, Cancel still closes the dialog; the result is then not kIdcOk
        // and the test fails instead of waiting forever.
        if (!dialog.HasEnded())
            dialog.EndDialog(vl::kIdcCancel);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    EXPECT_EQ(door.GetName(), "Door");
    // The object stores the typed number multiplied by the unit scale of its kind, not the number
    // itself.
    EXPECT_FLOAT_EQ(door.GetPosition().x, 5000 * GetEntityUnitScale(17));
    EXPECT_TRUE(door.HasTrigger());
}

TEST(LocationObjectDialog, EachKindShowsOnlyItsOwnControls) {
    Level level;
    struct Case {
        W8LocationObject object;
        const wchar_t* tab;
        bool sunlit;
    };
    // The sky is read with the same kind as the door, 17. Parsing its bytes again with true as the
    // last argument is what makes the dialog treat it as a sky object.
    W8LocationObject sky = level.Object(17, 1);
    std::vector<std::uint8_t> skyBytes = sky.Bytes();
    W8LocationObject skyObject;
    ASSERT_NE(skyObject.ParseCopy(skyBytes.data(), skyBytes.size(), true), 0u);
    Case cases[] = {{level.Object(16, 0), L"Halo", true}, {skyObject, L"Sky Object", false}};
    // Taken by reference because OK writes into the object: the comparison with the earlier bytes
    // has to look at the one the dialog was given, not at a copy.
    for (Case& c : cases) {
        const std::vector<std::uint8_t> before = c.object.Bytes();
        Dialog dialog(nullptr);
        dialog.SetObject(c.object, 4);
        RunModal(dialog, [&] {
            EXPECT_EQ(dialog.GetTabs()->GetPageText(0), c.tab);
            EXPECT_EQ(IsDlgItemVisible(&dialog, Props::kIdcSunlit), c.sunlit) << c.tab;
            for (int id :
                 std::initializer_list<int>{Props::kIdcSegments, Props::kIdcBlocksPassage,
                                            Props::kIdcFootsteps, Dialog::kIdcHasTrigger, Dialog::kIdcLocked})
                EXPECT_FALSE(IsDlgItemVisible(&dialog, id)) << c.tab << " " << id;
            Click(&dialog, vl::kIdcOk);
        });
        EXPECT_EQ(c.object.Bytes(), before) << c.tab << ": OK without changes writes the same block";
    }
}

TEST(LocationObjectDialog, TheSegmentMenuInsertsWithinTheFramesAndRefusesATenthRow) {
    W8LocationObject object = AnimatedObject();
    Dialog dialog(nullptr);
    dialog.SetObject(object, 4);
    MessageBoxScript boxes;
    RunModal(dialog, [&] {
        Props* page = dialog.GetPropertiesPage();
        EXPECT_EQ(SegmentRows(dialog), (std::vector<std::wstring>{L"0: 1-10", L"1: 11-20"}));
        page->GetSegmentList()->SelectItem(0);
        auto end = fixtures::WhenModal<CDlgModifyNumber>([](CDlgModifyNumber& d) {
            TypeText(&d, CDlgModifyNumber::kIdcValue, L"15");
            Click(&d, vl::kIdcOk);
        });
        // Row 0 ends on frame 10 and 15 is typed as the new end, so the new row gets 11-15 and the
        // old 11-20 shrinks to 16-20.
        page->RunSegmentCommand(Props::kCmdInsertSegmentAfter);
        end.reset();
        EXPECT_EQ(SegmentRows(dialog), (std::vector<std::wstring>{L"0: 1-10", L"1: 11-15", L"2: 16-20"}));
        page->GetSegmentList()->SelectItem(0);
        // The frames of a deleted row pass to the row after it: 1-10 goes, and 11-15 grows to
        // 1-15, so no gap is left.
        page->RunSegmentCommand(Props::kCmdDeleteSegment);
        EXPECT_EQ(SegmentRows(dialog), (std::vector<std::wstring>{L"0: 1-15", L"1: 16-20"}));
        // Seven rows of one frame each after the last one make nine; a tenth is refused.
        for (int end = 21; end <= 27; ++end) {
            page->GetSegmentList()->SelectItem(page->GetSegmentList()->GetItemCount() - 1);
            // The rows reach frame 20 by now, so typing 21 adds the row 21-21, and so on up to
            // 27-27. Each turn arms a fresh script that carries its own copy of the number.
            auto one = fixtures::WhenModal<CDlgModifyNumber>([end](CDlgModifyNumber& d) {
                TypeText(&d, CDlgModifyNumber::kIdcValue, std::to_wstring(end));
                Click(&d, vl::kIdcOk);
            });
            page->RunSegmentCommand(Props::kCmdInsertSegmentAfter);
        }
        EXPECT_EQ(page->GetSegmentList()->GetItemCount(), 9);
        page->GetSegmentList()->SelectItem(0);
        // An insert before the first row falls under the same limit of nine as one after the last.
        page->RunSegmentCommand(Props::kCmdInsertSegmentFirst);
        EXPECT_FALSE(boxes.shown.empty());
        if (!boxes.shown.empty()) {
            EXPECT_EQ(boxes.shown.back().text, LoadResString(kIdsTooManySegments));
        }
        Click(&dialog, vl::kIdcOk);
    });
    // Nine rows are stored as ten entries, because the leading start entry is counted too.
    EXPECT_EQ(object.GetSegmentCount(), 10);
}

// The pointer and keys: the user types a coordinate and presses OK on the 1366 x 768 screen.
TEST(LocationObjectDialogOn1366, FitsTheScreenAndTakesATypedCoordinate) {
    W8LocationObject object = AnimatedObject();
    Dialog dialog(nullptr);
    dialog.SetObject(object, 4);
    const int result = RunModal(dialog, [&] {
        EXPECT_EQ(fixtures::LayoutProblems(&dialog), std::vector<std::string>{});
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "location-object-dialog") << "\n";
        fixtures::SimulatedClick(dialog.FindWindow(Props::kIdcZ));
        // End puts the caret behind the text wherever the click landed, and the backspaces then
        // remove up to eight characters. Anything left over would stand in front of 12.5 and
        // change the value.
        wxUIActionSimulator keys;
        keys.KeyDown(WXK_END);
        keys.KeyUp(WXK_END);
        for (int i = 0; i < 8; ++i) {
            keys.KeyDown(WXK_BACK);
            keys.KeyUp(WXK_BACK);
        }
        keys.Text("12.5");
        fixtures::PumpEvents(200);
        fixtures::SimulatedClick(dialog.FindWindow(vl::kIdcOk));
        if (!dialog.HasEnded())
            dialog.EndDialog(vl::kIdcCancel);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    EXPECT_NEAR(object.GetPosition().z, 12.5f * GetEntityUnitScale(17), 1e-3f);
}

} // namespace
