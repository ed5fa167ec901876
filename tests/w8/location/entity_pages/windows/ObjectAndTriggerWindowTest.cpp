/*
 * Drives the dynamic object, halo and trigger tabs of the location editor through their lists,
 * commands and dialogs, then checks the result in row texts, stored lock bytes and entity
 * positions. Every test opens a location on a chosen tab with Open and fetches the page with
 * Shown. A modal dialog or message box holds up the command that raises it, so the script that
 * answers it is created before that command and stays alive around it. The undo checks depend on
 * the order of steps, since one Undo takes back the latest edit and leaves the earlier ones.
 */
#include "platform/AtomicFile.h"
#include "platform/GamePath.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/windows/LocationEditorWindowTest.h"
#include "tests/fixtures/windows/PickerScript.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/entity_pages/windows/DlgW8LocationObjects.h"
#include "w8/location/entity_pages/windows/DlgW8LocationTriggers.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationTriggerSound.h"
#include "w8/location/entity_pages/windows/EntityPages.h"
#include "w8/location/windows/DlgW8ModifyLocationLock.h"
#include "w8/location/windows/DlgW8ModifyLocationObject.h"
#include "w8/location/windows/DlgW8ModifyLocationObjectProps.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>

namespace {

using fixtures::MessageBoxScript;
using fixtures::PumpEvents;

// Shared by the object, halo and trigger tests. The helpers turn a list or a menu into plain
// strings, so that one comparison checks content, order and count together.
class ObjectsWindow : public fixtures::LocationEditorWindowTest {
protected:
    void SetUp() override {
        // The pages are registered before the base set-up runs, so whatever that builds already
        // finds them. SetUp runs once per test, so the registration is repeated each time.
        RegisterW8EntityPages();
        LocationEditorWindowTest::SetUp();
    }
    // Reads column 0 of every row from top to bottom; an empty list gives an empty vector.
    static std::vector<std::wstring> Names(CExtListCtrl* list) {
        std::vector<std::wstring> names;
        for (int row = 0; row < list->GetItemCount(); ++row)
            names.push_back(list->GetItemText(row, 0));
        return names;
    }
    // Builds the page's menu into a local wxMenu without popping it up, so nothing has to be
    // dismissed. Separators are skipped, and GetItemLabelText drops mnemonics and accelerators,
    // leaving the bare words to compare.
    static std::vector<std::wstring> MenuTexts(CDlgW8LocationObjects& page) {
        wxMenu menu;
        page.BuildListMenu(menu);
        std::vector<std::wstring> texts;
        for (const wxMenuItem* item : menu.GetMenuItems())
            if (!item->IsSeparator())
                texts.push_back(item->GetItemLabelText().ToStdWstring());
        return texts;
    }
};

TEST_F(ObjectsWindow, DynamicObjectsAreAddedFromAnotherLocationExportedAndImported) {
    Open(1, 5);
    auto* page = Shown<CDlgW8LocationObjects>();
    ASSERT_NE(page, nullptr) << "the dynamic objects tab is shown";
    CExtListCtrl* list = page->GetList();
    EXPECT_EQ(list->GetItemCount(), 0);
    // With no row in the list, the "based on" entry ends right after its trailing space, with no
    // object name.
    EXPECT_EQ(MenuTexts(*page),
              (std::vector<std::wstring>{L"Add New Dynamic Object...", L"Add New Dynamic Object based on ",
                                         L"Paste", L"Import Dynamic Object from File..."}));

    // Add New: the picker gives the courtyard's door, the object dialog renames it.
    page->Objects().SetPickObject([](std::int32_t, int& location, std::int32_t& index) {
        // The callback stands in for the picking dialog: it writes its choice into the two
        // references, and returning true accepts it. The window itself shows location 1, so the
        // door is copied across locations.
        location = 0, index = 0;
        return true;
    });
    {
        // RunCommand does not return until the object dialog closes, so the script must be waiting
        // before the command is issued.
        auto script = fixtures::WhenModal<CDlgW8ModifyLocationObject>([](CDlgW8ModifyLocationObject& dialog) {
            EXPECT_EQ(fixtures::TextOf(dialog.GetPropertiesPage(), CDlgW8ModifyLocationObjectProps::kIdcName),
                      L"door");
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "object-dialog") << "\n";
            fixtures::Click(&dialog, vl::kIdcOk);
        });
        page->RunCommand(CDlgW8LocationObjects::kCmdAddNew);
    }
    // Fatal on failure, because the following lines read and select row 0.
    ASSERT_EQ(Names(list), std::vector<std::wstring>{L"door"});
    EXPECT_EQ(list->GetItemText(0, 2), L"door_trigger");
    // FindObjectRecord answers 0 when there is no such record. The lock lives in the STS, apart
    // from the object, so it is looked up there as well as in the list.
    EXPECT_NE(window->GetSTS().FindObjectRecord("door_trigger"), 0u) << "its lock came along";
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationBase::kIdcCount), L"1");
    SelectRow(list, 0);
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationObjects::kIdcFrame), L"All (2)");
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "objects-page") << "\n";

    // Export it, delete it, and import the file again.
    const std::filesystem::path file = std::filesystem::path(folder) / "door.vlobj";
    std::wstring why;
    // The export reads object 0, so it has to come before the delete. Export and import are called
    // directly with a path here, not through a menu command.
    ASSERT_TRUE(page->Objects().ExportObject(0, vl::PathText(file), why));
    {
        MessageBoxScript boxes({vl::kIdYes});
        page->RunCommand(CDlgW8LocationObjects::kCmdDelete);
    }
    EXPECT_EQ(list->GetItemCount(), 0);
    {
        // Import also shows the object dialog, so it needs an answer of its own.
        auto script = fixtures::WhenModal<CDlgW8ModifyLocationObject>(
            [](CDlgW8ModifyLocationObject& dialog) { fixtures::Click(&dialog, vl::kIdcOk); });
        EXPECT_EQ(page->Objects().ImportObject(vl::PathText(file)), 0);
    }
    EXPECT_EQ(Names(list), std::vector<std::wstring>{L"door"});
    // Only the import is taken back. The delete before it stays in force, which is why the list is
    // expected to be empty and not to hold the door.
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(ObjectsWindow, TheObjectDialogEditsAndRemovesTheLock) {
    Open(0, 5);
    auto* page = Shown<CDlgW8LocationObjects>();
    ASSERT_NE(page, nullptr);
    CExtListCtrl* list = page->GetList();
    // Looks the record up afresh on each call, as edits can move or remove it, and returns a copy
    // of its 161 bytes. An empty vector means no lock. Being a copy, an earlier result can still
    // be compared after the STS has changed.
    const auto lockOf = [this] {
        const CW8LevelSTS& sts = window->GetSTS();
        const std::size_t at = sts.FindObjectRecord("door_trigger");
        return at == 0 ? std::vector<std::uint8_t>{}
                       : std::vector<std::uint8_t>(sts.Image().begin() + std::ptrdiff_t(at),
                                                   sts.Image().begin() + std::ptrdiff_t(at + 161));
    };
    ASSERT_FALSE(lockOf().empty()) << "the demo door is locked";

    // The door: its Lock/Trap tab shows; a trap of difficulty 7 with bt1 44 is stored. bt1 is a byte: 300
    // is refused with its range and OK leaves the dialog open.
    SelectRow(list, 0);
    {
        MessageBoxScript boxes;
        auto script =
            fixtures::WhenModal<CDlgW8ModifyLocationObject>([&boxes](CDlgW8ModifyLocationObject& dialog) {
                // A failed ASSERT inside this lambda leaves only the lambda; the test body carries
                // on after the dialog.
                EXPECT_TRUE(fixtures::FindControl<wxCheckBox>(&dialog, CDlgW8ModifyLocationObject::kIdcLocked)
                                ->GetValue());
                ASSERT_NE(dialog.GetLockPage(), nullptr);
                ASSERT_EQ(dialog.GetTabs()->GetPageCount(), 3u) << "with the Trigger tab";
                // Page indexes start at 0, so 2 is the third tab, which the count check above has
                // shown to exist.
                dialog.GetTabs()->SetSelection(2);
                CDlgW8ModifyLocationLock* lock = dialog.GetLockPage();
                fixtures::Choose(lock, CDlgW8ModifyLocationLock::kIdcType, 1);
                fixtures::TypeText(lock, CDlgW8ModifyLocationLock::kIdcDifficulty, L"7");
                fixtures::TypeText(lock, CDlgW8ModifyLocationLock::kIdcBytes[0], L"300");
                fixtures::Click(&dialog, vl::kIdcOk);
                // The first OK must have done two things: kept the dialog running and raised
                // exactly one message box. The box is already recorded in boxes when Click
                // returns.
                ASSERT_TRUE(dialog.IsRunningModal());
                ASSERT_EQ(boxes.shown.size(), 1u);
                EXPECT_NE(boxes.shown[0].text.find(L"from 0 to 255"), std::wstring::npos);
                // 44 is also 300 - 256, the value left if 300 were cut to a byte. The stored byte
                // alone therefore cannot show that 300 was refused; the message box and the still
                // running dialog do.
                fixtures::TypeText(lock, CDlgW8ModifyLocationLock::kIdcBytes[0], L"44");
                std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "lock-dialog") << "\n";
                fixtures::Click(&dialog, vl::kIdcOk);
            });
        page->RunCommand(CDlgW8LocationObjects::kCmdModify);
    }
    std::vector<std::uint8_t> lock = lockOf();
    // Guards the fixed offsets read below, which would be out of range for an empty result.
    ASSERT_EQ(lock.size(), 161u);
    // The list choice made above was index 1 and the stored value is 2, so the two numberings
    // differ by one here.
    EXPECT_EQ(lock[132], 2);
    EXPECT_EQ(lock[136], 7);
    EXPECT_EQ(lock[140], 44);

    // Unchecking "Locked/Trapped" removes the block; Undo brings it back.
    {
        auto script = fixtures::WhenModal<CDlgW8ModifyLocationObject>([](CDlgW8ModifyLocationObject& dialog) {
            fixtures::Click(&dialog, CDlgW8ModifyLocationObject::kIdcLocked);
            EXPECT_EQ(dialog.GetTabs()->GetPageCount(), 2u);
            fixtures::Click(&dialog, vl::kIdcOk);
        });
        // No row is selected again, so this relies on the door still being selected after the
        // first dialog.
        page->RunCommand(CDlgW8LocationObjects::kCmdModify);
    }
    EXPECT_TRUE(lockOf().empty());
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    // Compares all 161 bytes with the copy taken after the first edit. Undo must bring back the
    // trap with 7 and 44, not the lock the door started with.
    EXPECT_EQ(lockOf(), lock);

    // The crate has no trigger: nothing to lock.
    SelectRow(list, 1);
    auto script = fixtures::WhenModal<CDlgW8ModifyLocationObject>([](CDlgW8ModifyLocationObject& dialog) {
        EXPECT_FALSE(
            fixtures::FindControl<wxWindow>(&dialog, CDlgW8ModifyLocationObject::kIdcLocked)->IsEnabled());
        // Cancel closes the dialog without asking for any change to the crate.
        fixtures::Click(&dialog, vl::kIdcCancel);
    });
    page->RunCommand(CDlgW8LocationObjects::kCmdModify);
}

TEST_F(ObjectsWindow, HalosHaveTheirOwnTabAndNoFrames) {
    Open(0, 6);
    auto* page = Shown<CDlgW8LocationObjects>();
    ASSERT_NE(page, nullptr);
    // Tab 6 is served by the same page class as tab 5, but lists only the halo of this location.
    // The checks below cover what differs: the columns and the absent frame field.
    EXPECT_EQ(Names(page->GetList()), std::vector<std::wstring>{L"glow"});
    EXPECT_EQ(page->GetList()->GetColumnCount(), 4u);
    EXPECT_EQ(fixtures::FindControl<wxWindow>(page, CDlgW8LocationObjects::kIdcFrame), nullptr);
    SelectRow(page->GetList(), 0);
    EXPECT_EQ(window->Model().SelectionCaps(), 0x4B);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "halos-page") << "\n";
}

// The pointer and the keys, as a user drives the page on a small screen.
class ObjectsWindowOn1366 : public ObjectsWindow {};

TEST_F(ObjectsWindowOn1366, FramesAndDeleteByPointerAndKeys) {
    // The client area leaves out task bars and docks, so the test needs a 1366 x 768 display with
    // none. It stops here on any other screen. The separate fixture name lets a test filter pick
    // or skip it.
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    Open(0, 5);
    auto* page = Shown<CDlgW8LocationObjects>();
    ASSERT_NE(page, nullptr);
    CExtListCtrl* list = page->GetList();
    EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(window->GetScreenRect()));
    // These sums must match the list's own layout, as the click goes to a screen point and not to
    // a row. With a character height of 16, a row is 24 and the header 28, so the click lands 28 +
    // 12 = 40 below the top, in the middle of the first row. The SelectedRow check below catches a
    // mismatch.
    const int rowHeight = list->GetCharHeight() + 8;
    const wxRect area = list->GetScreenRect();
    const int headerHeight = rowHeight + 4;
    // The door (two frames): the spin goes to frame 2, and a move there changes only that frame.
    fixtures::SimulatedClickAt(wxPoint(area.x + 30, area.y + headerHeight + rowHeight / 2));
    PumpEvents(100);
    ASSERT_EQ(page->SelectedRow(), 0);
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationObjects::kIdcFrame), L"All (2)");
    auto* spin = fixtures::FindControl<wxWindow>(page, CDlgW8LocationObjects::kIdcFrameSpin);
    // Two clicks lead from "All" to 2, because "All" comes before frame 1.
    fixtures::SimulatedSpinClick(spin, true);
    fixtures::SimulatedSpinClick(spin, true);
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationObjects::kIdcFrame), L"2");
    EXPECT_EQ(window->Model().SelectionCaps(), 0x3CF);

    // Delete asks; Ctrl+Z brings the door back.
    {
        MessageBoxScript boxes({vl::kIdYes});
        // Frame 2 is still chosen at this point, yet the whole door is deleted, not just that
        // frame.
        fixtures::SimulatedKey(list, WXK_DELETE);
        EXPECT_EQ(boxes.shown.size(), 1u);
    }
    EXPECT_EQ(Names(list), std::vector<std::wstring>{L"crate"});
    fixtures::SimulatedKey(list, 'Z', wxMOD_CONTROL);
    // The door returns to the first row, ahead of the crate, not to the end of the list.
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"door", L"crate"}));
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "objects-page-1366") << "\n";
}

// Fifty objects of a location whose PVL holds about 20 MB dragged by the held move button: the rate of
// updates (each moves the objects, rewrites their rows and redraws the view) is logged, not asserted.
TEST_F(ObjectsWindow, FiftyObjectsOfALargeLocationAreDraggedSmoothly) {
    Open(0, 5);
    auto* page = Shown<CDlgW8LocationObjects>();
    ASSERT_NE(page, nullptr);
    const std::int32_t before = window->GetPVL().GetObjectCount(kW8KindDynamicObject);
    ASSERT_GT(fixtures::AddGridObjects(*window, 30, 20), 200);
    // Emptied after the grid has been added, so the Undo at the end has only the drag to take
    // back.
    window->GetUndoStore().Reset();
    // The objects were added straight to the window, so the list and the drawn layer are both
    // brought up to date before anything is selected.
    page->Objects().SetReload();
    page->Objects().UpdateContents();
    window->RebuildLayer(kW8KindDynamicObject);
    PumpEvents(50);
    const std::int32_t count = window->GetPVL().GetObjectCount(kW8KindDynamicObject);
    std::vector<std::int32_t> selected;
    // Spreads the 50 picks evenly over the added objects. The division comes first and yields a
    // whole step: with 2 objects before and 602 after, the step is 600 / 50 = 12 and the picks are
    // 2, 14, 26 and so on up to 590. A step of 0 would pick one object 50 times.
    for (std::int32_t k = 0; k < 50; ++k)
        selected.push_back(before + (count - before) / 50 * k);
    // The page and the window are each given the same selection.
    page->Objects().SelectEntities(selected, kW8KindDynamicObject, -1, -1);
    window->SetSelectionFromPage(selected, kW8KindDynamicObject, -1, -1);
    PumpEvents(50);
    const vl::Vec3 start = page->Objects().GetEntityPosition(selected.back());

    constexpr int kUpdates = 40;
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < kUpdates; ++k) {
        // Called again for each update with no StopNudge between, as when the button stays held
        // down. The whole run ends with a single StopNudge.
        window->Model().StartNudge(W8LocationEditorModel::kEast, {0, 0, 1});
        PumpEvents();
    }
    window->Model().StopNudge();
    // Taken before the log line, so building the file bytes to measure the PVL does not count in
    // the rate. Forty updates in half a second would be logged as 80 updates/s.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::cout << "drag: 50 of " << count << " objects, PVL "
              << double(window->GetPVL().BuildFileBytes().size()) / double(1 << 20) << " MB, "
              << double(kUpdates) / seconds << " updates/s\n";
    const vl::Vec3 end = page->Objects().GetEntityPosition(selected.back());
    // Measures the horizontal distance only; height is not looked at. The last selected object
    // stands for all fifty.
    EXPECT_GT(std::hypot(end.x - start.x, end.z - start.z), 0.0f) << "the objects moved";
    // One Undo must return the object to its start, so all 40 updates have to form a single undo
    // step. The small tolerance below allows for float rounding.
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    const vl::Vec3 back = page->Objects().GetEntityPosition(selected.back());
    EXPECT_NEAR(back.x, start.x, 1e-3f);
    EXPECT_NEAR(back.z, start.z, 1e-3f);
}

} // namespace

namespace {

// Adds nothing of its own; it takes over the page registration and Names, and groups the trigger
// tests under their own name.
class TriggersWindow : public ObjectsWindow {};

TEST_F(TriggersWindow, TriggersAreFittedToTheFaceBufferDeletedAndRestored) {
    Open(0, 9);
    auto* page = Shown<CDlgW8LocationTriggers>();
    ASSERT_NE(page, nullptr) << "the triggers tab is shown";
    CExtListCtrl* list = page->GetList();
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"arngate", L"alarm", L"wind"}));
    EXPECT_EQ(list->GetItemText(1, 3), L"Planar");
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "triggers-page") << "\n";

    // Set Planar is offered for the plane only, and fits it to the wall triangle of the Face Buffer.
    GetW8EntityClipboard().ClearFaceBuffer();
    // The clipboard is reached through a free function, not through the window, so it is cleared
    // first and holds just this face. It is filled before the menu is built, so the disabled item
    // below is due to the selected row and not to an empty buffer.
    GetW8EntityClipboard().AddToFaceBuffer(0, 1, {0});
    SelectRow(list, 0);
    {
        wxMenu menu;
        page->BuildListMenu(menu);
        // Menu items carry ids derived from the commands, so the command has to be converted
        // before the search.
        const wxMenuItem* set = menu.FindItem(vl::MenuIdFromCommand(CDlgW8LocationTriggers::kCmdSetPlanar));
        ASSERT_NE(set, nullptr);
        EXPECT_FALSE(set->IsEnabled());
    }
    SelectRow(list, 1);
    // Kept as a copy of the text, because the command rewrites the row. Only a change is checked,
    // not the new coordinates.
    const std::wstring before = list->GetItemText(1, 7);
    page->RunCommand(CDlgW8LocationTriggers::kCmdSetPlanar);
    EXPECT_NE(list->GetItemText(1, 7), before) << "the plane moved onto the wall";

    // The sound trigger opens its own dialog: a box of 4 x 3 x 6, volume 80 to 40 stored as 80 to 80.
    SelectRow(list, 2);
    {
        using Sound = CDlgW8ModifyLocationTriggerSound;
        auto script = fixtures::WhenModal<Sound>([](Sound& dialog) {
            EXPECT_EQ(fixtures::TextOf(&dialog, Sound::kIdcName), L"wind");
            fixtures::TypeText(&dialog, Sound::kIdcVolumeMin, L"80");
            fixtures::TypeText(&dialog, Sound::kIdcVolumeMax, L"40");
            auto* box = fixtures::FindControl<wxRadioButton>(&dialog, Sound::kIdcBox);
            box->SetValue(true);
            // SetValue on a wx radio button sends no event, so the dialog would not learn of the
            // choice. The event is built and sent by hand to run the handler that enables the size
            // fields.
            wxCommandEvent chosen(wxEVT_RADIOBUTTON, Sound::kIdcBox);
            chosen.SetEventObject(box);
            box->GetEventHandler()->ProcessEvent(chosen);
            EXPECT_TRUE(fixtures::FindControl<wxWindow>(&dialog, Sound::kIdcWidth)->IsEnabled());
            fixtures::TypeText(&dialog, Sound::kIdcWidth, L"4");
            fixtures::TypeText(&dialog, Sound::kIdcHeight, L"3");
            fixtures::TypeText(&dialog, Sound::kIdcDepth, L"6");
            // "..." lists the game's ambient sounds, opened at the trigger's own.
            std::vector<std::wstring> offered;
            // A second modal runs inside the first, so its script is set up within the outer one.
            // Click returns once the picker has closed, so the list captured by reference is
            // already filled for the check after it.
            auto picker = fixtures::WhenModal<CDlgSelectEntity>([&offered](CDlgSelectEntity& d) {
                for (int row = 0; row < d.GetList()->GetItemCount(); ++row)
                    offered.push_back(d.GetList()->GetItemText(row, 0));
                fixtures::PickNamed(d, L"ambients\\rain.wav");
            });
            fixtures::Click(&dialog, Sound::kIdcPickSound);
            EXPECT_EQ(offered, (std::vector<std::wstring>{L"ambients\\rain.wav", L"ambients\\wind.wav"}));
            EXPECT_EQ(fixtures::TextOf(&dialog, Sound::kIdcSound), L"ambients\\rain.wav");
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "sound-trigger-dialog") << "\n";
            fixtures::Click(&dialog, vl::kIdcOk);
        });
        page->RunCommand(CDlgW8LocationTriggers::kCmdModify);
    }
    // The shape column shows that the box chosen in the dialog was stored by OK.
    EXPECT_EQ(list->GetItemText(2, 3), L"Rectangular");

    // Delete asks; Undo brings the plane back in its place.
    SelectRow(list, 1);
    {
        MessageBoxScript boxes({vl::kIdYes});
        page->RunCommand(CDlgW8LocationTriggers::kCmdDelete);
    }
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"arngate", L"wind"}));
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    // The order matters: the plane must come back between the other two, where putting it at the
    // end would give arngate, wind, alarm.
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"arngate", L"alarm", L"wind"}));
}

} // namespace
