/*
 * Plays a user's work on location triggers, both in the trigger dialog and on the trigger tab of
 * the object dialog, and checks what reaches the level's data. The editing tests open a location
 * at a tab, register a script for the modal dialog, run the command that opens it, and then read
 * the trigger or object back from the stored blocks. Lists, the count of physical faces and the
 * lock records are compared before and after, because a change of shape or the loss of a trigger
 * touches them too, and Undo has to bring them back together. One test puts the page in a plain
 * frame to look at its menus and its view-only state, and the last one measures the dialog on a
 * small screen.
 */
#include "platform/windows/Bitmaps.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/LocationEditorWindowTest.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgContainer.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/location/entity_pages/windows/DlgW8LocationObjects.h"
#include "w8/location/entity_pages/windows/DlgW8LocationTriggers.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationTriggerCommon.h"
#include "w8/location/entity_pages/windows/EntityPages.h"
#include "w8/location/windows/DlgW8ModifyLocationObject.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <iostream>
#include <set>

namespace {

using Page = CDlgW8ModifyLocationTriggerCommon;
namespace T = W8TriggerLayout;
using fixtures::PumpEvents;

// Adds to the editor window fixture what the trigger tests share: choosing values the way a user's
// click would, and reading triggers and objects back from the level instead of from the controls.
class CommonTriggerWindow : public fixtures::LocationEditorWindowTest {
protected:
    // The pages are registered before the base set-up runs, so whatever the base prepares already
    // finds them.
    void SetUp() override {
        RegisterW8EntityPages();
        LocationEditorWindowTest::SetUp();
    }
    // Finds the row through the type number kept as the row's client data, so a test does not
    // depend on the order of the choices. The assertions leave this helper alone: a caller carries
    // on after a failure.
    static void ChooseType(Page& page, std::int32_t type) {
        auto* types = fixtures::FindControl<wxChoice>(&page, Page::kIdcType);
        ASSERT_NE(types, nullptr);
        // With an empty list the loop does not run and the failure below reports the type.
        for (unsigned i = 0; i < types->GetCount(); ++i)
            if (std::intptr_t(types->GetClientData(i)) == type) {
                fixtures::Choose(&page, Page::kIdcType, int(i));
                return;
            }
        FAIL() << "type " << type << " is not offered";
    }
    // In wxWidgets SetValue changes the button without sending an event, so the event of a real
    // click is made here and handed to the button's own handler. Without it the page would not
    // learn of the choice.
    static void ChooseRadio(wxWindow* parent, int id) {
        auto* radio = fixtures::FindControl<wxRadioButton>(parent, id);
        ASSERT_NE(radio, nullptr);
        radio->SetValue(true);
        wxCommandEvent chosen(wxEVT_RADIOBUTTON, id);
        chosen.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(chosen);
    }
    // Parses a fresh copy out of the level's block, so the tests see what was stored, not what a
    // page still holds. On failure it records the error and returns the trigger as it stands,
    // since a function with a return value cannot use the ASSERT macros.
    W8LocationTrigger StoredTrigger(std::int32_t index) {
        std::size_t size = 0;
        const std::uint8_t* block = window->GetPVL().GetTrigger(index, &size);
        W8LocationTrigger trigger;
        // A missing block counts as a parse of 0 bytes and fails the same way as an unreadable
        // one.
        EXPECT_NE(block ? trigger.ParseCopy(block, size) : 0u, 0u);
        return trigger;
    }
    // The same reading for an object, whose block is found by kind 17 and its index. The embedded
    // trigger is then reached through the object.
    W8LocationObject StoredObject(std::int32_t index) {
        std::size_t size = 0;
        const std::uint8_t* block = window->GetPVL().GetObject(17, index, &size);
        W8LocationObject object;
        EXPECT_NE(block ? object.ParseCopy(block, size, false) : 0u, 0u);
        return object;
    }
};

// Follows one trigger through two edits: added as a sphere at row 3, then made a plane. Two Undo
// steps take these back in reverse order, from four rows to the three the location began with.
TEST_F(CommonTriggerWindow, ACommonTriggerIsAddedModifiedIntoAPlaneAndUndone) {
    Open(0, 9);
    auto* triggers = Shown<CDlgW8LocationTriggers>();
    ASSERT_NE(triggers, nullptr);
    CExtListCtrl* list = triggers->GetList();
    ASSERT_EQ(list->GetItemCount(), 3);
    // "None" in the clone picker: a new trigger from the defaults.
    triggers->Triggers().SetPickTrigger([](int, std::int32_t, int& location, std::int32_t& index) {
        location = 0, index = -1;
        return true;
    });
    {
        // The script must be in place before the command runs: RunCommand returns only when the
        // modal dialog is closed, so nothing after it could press the buttons.
        auto script = fixtures::WhenModal<CDlgContainer>([](CDlgContainer& container) {
            auto* page = dynamic_cast<Page*>(container.GetPage());
            ASSERT_NE(page, nullptr);
            // The name is refused while empty.
            fixtures::Click(&container, vl::kIdcOk);
            // Still running modally after OK means the dialog refused to close, so the same dialog
            // can go on being filled.
            EXPECT_TRUE(container.IsRunningModal());
            fixtures::TypeText(page, Page::kIdcName, L"spawner");
            // The type decides which fields the page offers: with 83 the item rotation control
            // appears and the first parameter is hidden.
            ChooseType(*page, 83);
            EXPECT_TRUE(fixtures::FindControl<wxWindow>(page, Page::kIdcItemRotates)->IsShown());
            EXPECT_FALSE(fixtures::FindControl<wxWindow>(page, Page::kIdcParam1)->IsShown());
            // A value past 100 brings no message. 250 is cut to 100 on the way to the level, so
            // the empty name stays the one refusal counted below.
            fixtures::TypeText(page, Page::kIdcParam3, L"250");
            PumpEvents(100);
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&container, "common-trigger-dialog")
                      << "\n";
            fixtures::Click(&container, vl::kIdcOk);
        });
        // Answers the message about the empty name. It stands outside the dialog's script so that
        // its count covers the whole run of the command.
        fixtures::MessageBoxScript boxes({vl::kIdOk});
        triggers->RunCommand(CDlgW8LocationTriggers::kCmdAddCommon);
        EXPECT_EQ(boxes.shown.size(), 1u) << "the empty name was refused once";
    }
    // The new trigger goes to the end of the list, so it has row 3 and trigger index 3 in the
    // checks that follow.
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(3, 0), L"spawner");
    EXPECT_EQ(list->GetItemText(3, 3), L"Spherical");
    EXPECT_EQ(StoredTrigger(3).GetI32(T::kParam3), 100) << "a chance over 100 is 100";

    // Modify: the chance shows as stored; "Plane" makes the sphere's square a plane with two faces.
    const std::int32_t faces = window->GetOCT().PhysFaceCount();
    // Modify works on the selected row, so the new trigger is selected first.
    SelectRow(list, 3);
    {
        auto script = fixtures::WhenModal<CDlgContainer>([](CDlgContainer& container) {
            auto* page = dynamic_cast<Page*>(container.GetPage());
            ASSERT_NE(page, nullptr);
            // The dialog is filled from the stored trigger, hence 100 and not the 250 typed
            // before.
            EXPECT_EQ(fixtures::TextOf(page, Page::kIdcParam3), L"100");
            // A sphere leaves this coordinate greyed. Choosing the plane swaps the two: the fields
            // at index 1 open and those at index 0 close.
            EXPECT_FALSE(fixtures::FindControl<wxWindow>(page, Page::kIdcPoints[1][0])->IsEnabled());
            ChooseRadio(page, Page::kIdcPlane);
            EXPECT_TRUE(fixtures::FindControl<wxWindow>(page, Page::kIdcPoints[1][0])->IsEnabled());
            EXPECT_FALSE(fixtures::FindControl<wxWindow>(page, Page::kIdcPoints[0][0])->IsEnabled());
            // A typed coordinate beyond 5000 is refused with the range, and OK waits for a good one.
            fixtures::TypeText(page, Page::kIdcPoints[1][0], L"6000");
            {
                // A script of its own for this one press of OK, so exactly one message is counted,
                // apart from those of other steps.
                fixtures::MessageBoxScript boxes;
                fixtures::Click(&container, vl::kIdcOk);
                // The lines below go on typing into the dialog, so the test stops here if it has
                // closed.
                ASSERT_FALSE(container.HasEnded());
                ASSERT_EQ(boxes.shown.size(), 1u);
                EXPECT_EQ(boxes.shown[0].text,
                          L"\"6000\" is not accepted: give a number from -5000 to 5000.");
            }
            // The refused text stays in the field for the user to correct.
            EXPECT_EQ(fixtures::TextOf(page, Page::kIdcPoints[1][0]), L"6000");
            // The limit itself is accepted: 5000 passes where 6000 did not.
            fixtures::TypeText(page, Page::kIdcPoints[1][0], L"5000");
            fixtures::Click(&container, vl::kIdcOk);
        });
        triggers->RunCommand(CDlgW8LocationTriggers::kCmdModify);
    }
    EXPECT_EQ(list->GetItemText(3, 3), L"Planar");
    // The plane owns two physical faces in the level, which the sphere did not have.
    EXPECT_EQ(window->GetOCT().PhysFaceCount(), faces + 2);
    std::array<vl::Vec3, 4> corners{};
    // The value typed into the field at [1][0] comes back as the x of corner 0, unchanged by the
    // store.
    ASSERT_TRUE(StoredTrigger(3).GetPlane(corners, 21));
    EXPECT_EQ(corners[0].x, 5000);

    // One step takes back the whole Modify: the shape and the two faces return together. A trigger
    // turned back without its faces would leave the level with two that belong to nothing.
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    EXPECT_EQ(list->GetItemText(3, 3), L"Spherical");
    EXPECT_EQ(window->GetOCT().PhysFaceCount(), faces);
    // The second step takes back the adding itself.
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    EXPECT_EQ(list->GetItemCount(), 3);
}

// Runs three edits of the same door, since a trigger may be removed only after it stops being a
// plane: first a flag, then the shape, then the removal. The two Undo steps at the end take back
// the removal and the shape; the flag's edit is left in place.
TEST_F(CommonTriggerWindow, TheObjectDialogsTriggerTabEditsAndRemovesTheEmbeddedTrigger) {
    Open(0, 5);
    auto* objects = Shown<CDlgW8LocationObjects>();
    ASSERT_NE(objects, nullptr);
    SelectRow(objects->GetList(), 0);
    // Taken before any edit, this count serves the whole test: two fewer after the sphere, and the
    // same again after the last Undo.
    const std::int32_t faces = window->GetOCT().PhysFaceCount();
    {
        auto script = fixtures::WhenModal<CDlgW8ModifyLocationObject>([](CDlgW8ModifyLocationObject& dialog) {
            ASSERT_NE(dialog.GetTriggerPage(), nullptr);
            // The door's trigger is a plane owning two faces of the level: it cannot be taken away here.
            EXPECT_FALSE(fixtures::FindControl<wxWindow>(&dialog, CDlgW8ModifyLocationObject::kIdcHasTrigger)
                             ->IsEnabled());
            wxNotebook* tabs = dialog.GetTabs();
            ASSERT_EQ(tabs->GetPageCount(), 3u);
            EXPECT_EQ(tabs->GetPage(1), dialog.GetTriggerPage());
            EXPECT_EQ(tabs->GetPageText(1), L"Trigger");
            // The tab is brought to the front before its controls are read and clicked, as a user
            // would have to do.
            tabs->SetSelection(1);
            wxWindow* page = dialog.GetTriggerPage();
            EXPECT_EQ(fixtures::TextOf(page, Page::kIdcName), L"door_trigger");
            EXPECT_TRUE(fixtures::FindControl<wxCheckBox>(page, Page::kIdcDoorLike)->GetValue());
            // This one click should set the bit 0x4 in the stored behaviour byte.
            fixtures::Click(page, Page::kIdcOnce);
            PumpEvents(100);
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "object-dialog-trigger-tab")
                      << "\n";
            fixtures::Click(&dialog, vl::kIdcOk);
        });
        objects->RunCommand(CDlgW8LocationObjects::kCmdModify);
    }
    // Masked, so other bits of the same byte may have any value: 0x5 and 0x4 would both pass.
    EXPECT_EQ(StoredObject(0).Trigger().GetU8(T::kBehaviour) & 0x4, 0x4) << "works only once";
    // The search gives 0 when no record has the name, so any other result means the lock is still
    // filed.
    EXPECT_NE(window->GetSTS().FindObjectRecord("door_trigger"), 0u) << "the lock stays with the trigger";

    // Made a sphere, the trigger gives its faces back and may be taken away. Without its trigger the door
    // loses the lock filed under the trigger's name; Undo brings each back.
    {
        auto script = fixtures::WhenModal<CDlgW8ModifyLocationObject>([](CDlgW8ModifyLocationObject& dialog) {
            dialog.GetTabs()->SetSelection(1);
            ChooseRadio(dialog.GetTriggerPage(), Page::kIdcSphere);
            fixtures::Click(&dialog, vl::kIdcOk);
        });
        // Row 0 is still selected from the start, so the command opens the same door again.
        objects->RunCommand(CDlgW8LocationObjects::kCmdModify);
    }
    EXPECT_EQ(StoredObject(0).Trigger().GetShapeType(), kTriggerSphere);
    // The plane's two faces leave the level with the change of shape.
    EXPECT_EQ(window->GetOCT().PhysFaceCount(), faces - 2);
    {
        // The box that was greyed for the plane can now be cleared, which shows that the dialog
        // judges the stored shape when it opens.
        auto script = fixtures::WhenModal<CDlgW8ModifyLocationObject>([](CDlgW8ModifyLocationObject& dialog) {
            EXPECT_TRUE(fixtures::FindControl<wxWindow>(&dialog, CDlgW8ModifyLocationObject::kIdcHasTrigger)
                            ->IsEnabled());
            fixtures::Click(&dialog, CDlgW8ModifyLocationObject::kIdcHasTrigger);
            // Clearing the box takes the tab out at once, before OK, and greys the lock box with
            // it, because the lock is filed under the trigger's name.
            EXPECT_EQ(dialog.GetTabs()->FindPage(dialog.GetTriggerPage()), wxNOT_FOUND);
            EXPECT_FALSE(fixtures::FindControl<wxWindow>(&dialog, CDlgW8ModifyLocationObject::kIdcLocked)
                             ->IsEnabled());
            fixtures::Click(&dialog, vl::kIdcOk);
        });
        objects->RunCommand(CDlgW8LocationObjects::kCmdModify);
    }
    EXPECT_FALSE(StoredObject(0).HasTrigger());
    EXPECT_EQ(window->GetSTS().FindObjectRecord("door_trigger"), 0u);
    // The trigger and its lock record were removed by one OK, so one Undo must return both.
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    EXPECT_TRUE(StoredObject(0).HasTrigger());
    EXPECT_NE(window->GetSTS().FindObjectRecord("door_trigger"), 0u);
    // The next step back makes the sphere a plane again, with its faces.
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    EXPECT_EQ(StoredObject(0).Trigger().GetShapeType(), kTriggerPlane);
    EXPECT_EQ(window->GetOCT().PhysFaceCount(), faces);
}

// Every item of a menu level and its submenus, with the submenus themselves left out.
std::vector<wxMenuItem*> CommandItems(wxMenu& menu) {
    // Submenus are opened in place, so the order is the one seen on screen: a menu of A, a submenu
    // of B, a separator and C, then D gives A, B, C, D.
    std::vector<wxMenuItem*> items;
    for (wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSubMenu()) {
            std::vector<wxMenuItem*> inner = CommandItems(*item->GetSubMenu());
            items.insert(items.end(), inner.begin(), inner.end());
        } else if (!item->IsSeparator()) {
            items.push_back(item);
        }
    }
    return items;
}

// Checks the page without its dialog, in a frame made here, so the test itself can play the host:
// it builds the menus directly and sends the closing message that a host would send.
TEST_F(CommonTriggerWindow, MenusShowPicturesAndAViewOnlyPageChangesNothing) {
    Open(0, 9);
    // The "alarm" plane: it links entities and location variables.
    W8LocationTrigger trigger = StoredTrigger(1);
    // A copy of the bytes as they were, to be compared at the very end with those of the trigger
    // the page worked on.
    const std::vector<std::uint8_t> stored = trigger.Bytes();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "trigger");
    // The page is a child of the frame, and wxWidgets deletes children with their parent, so
    // nothing here deletes it.
    auto* page = new Page(frame, trigger, 1, window->GetPVL(), 0, nullptr);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(page, 1, wxEXPAND);
    frame->SetSizerAndFit(sizer);
    frame->Show();
    PumpEvents(50);

    // Every command of the link, variable and sound menus shows a picture; a row of the list must be
    // selected for Delete to be offered.
    const auto select = [&](int listId) {
        auto* list = fixtures::FindControl<wxListCtrl>(page, listId);
        ASSERT_GT(list->GetItemCount(), 0) << listId;
        list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    };
    // The number of commands expected for each list, with submenus opened up and separators left
    // out.
    const struct {
        int list;
        std::size_t commands;
    } menus[] = {{Page::kIdcAffected, 8}, {Page::kIdcModified, 3}, {Page::kIdcExpected, 2}};
    for (const auto& m : menus) {
        select(m.list);
        wxMenu menu;
        CImageList images;
        page->BuildLinkMenu(menu, m.list, images);
        const std::vector<wxMenuItem*> items = CommandItems(menu);
        EXPECT_EQ(items.size(), m.commands) << m.list;
        for (wxMenuItem* item : items)
            EXPECT_TRUE(item->GetBitmap().IsOk()) << m.list << ": " << item->GetItemLabelText();
        // Menu ids differ from command numbers, so the command is converted before the search.
        EXPECT_NE(menu.FindItem(vl::MenuIdFromCommand(Page::kCmdDeleteLink)), nullptr) << m.list;
    }
    // Builds the menu anew at each call, so it shows the page's state at that moment. The argument
    // tells whether the four commands that bring in a file should be open; choosing an existing
    // ambient sound must be possible either way.
    const auto soundMenu = [&](bool filesEnabled) {
        wxMenu menu;
        CImageList images;
        page->BuildSoundMenu(menu, images);
        const std::vector<wxMenuItem*> items = CommandItems(menu);
        ASSERT_EQ(items.size(), 8u);
        for (wxMenuItem* item : items)
            EXPECT_TRUE(item->GetBitmap().IsOk()) << item->GetItemLabelText();
        for (int command :
             {Page::kCmdAmbientFile, Page::kCmdCombatFile, Page::kCmdFootstepsFile, Page::kCmdMiscFile})
            EXPECT_EQ(menu.FindItem(vl::MenuIdFromCommand(command))->IsEnabled(), filesEnabled) << command;
        EXPECT_TRUE(menu.FindItem(vl::MenuIdFromCommand(Page::kCmdAmbientSound))->IsEnabled());
    };
    soundMenu(true);

    // View-only: every value stays readable, nothing can be changed, no file can be imported, and the
    // host's OK writes nothing back even where a control was changed behind the page's back.
    page->SetViewOnly();
    EXPECT_TRUE(page->IsViewOnly());
    soundMenu(false);
    // Buttons that play a sound or show information change nothing, so they are exempt from the
    // check that follows.
    const std::set<int> kept = {Page::kIdcPlayOpenSound, Page::kIdcPlayCloseSound, Page::kIdcPlayMissileSound,
                                Page::kIdcSpellInfo};
    for (wxWindow* child : page->GetChildren()) {
        // Labels and other plain windows match none of these types and are passed over.
        const bool control = (dynamic_cast<wxButton*>(child) && !kept.count(child->GetId())) ||
                             dynamic_cast<wxCheckBox*>(child) || dynamic_cast<wxChoice*>(child) ||
                             dynamic_cast<wxRadioButton*>(child);
        // Text fields are made read-only instead of greyed, so they are tested for that and not
        // for being disabled.
        if (auto* edit = dynamic_cast<wxTextCtrl*>(child)) {
            EXPECT_FALSE(edit->IsEditable()) << child->GetId();
        } else if (control) {
            EXPECT_FALSE(child->IsEnabled()) << child->GetId();
        }
    }
    // First try: the box is flipped in code and its command sent, as if the click had come
    // through. The form must keep its old value.
    const bool doorLike = page->Form().doorLike;
    CheckDlgButton(page, Page::kIdcDoorLike, !doorLike);
    page->RunCommand(Page::kIdcDoorLike);
    EXPECT_EQ(page->Form().doorLike, doorLike) << "a view-only page runs no command that edits";
    // Second try: a text changed in code, then the message the host sends on OK. The page agrees
    // to close, yet the trigger's bytes stay as they were.
    SetDlgItemTextStr(page, Page::kIdcParam3, L"77");
    EXPECT_EQ(vl::SendAppMessage(page, vl::kWmAppPageClose, 1), 1);
    EXPECT_EQ(trigger.Bytes(), stored);
    // wxWidgets deletes a top-level window later, when events run. The pump lets that happen while
    // the trigger given to the page still exists.
    frame->Destroy();
    PumpEvents(20);
}

// A suite name of its own, so these tests can be picked out and run on a display of the size they
// need.
class CommonTriggerWindowOn1366 : public CommonTriggerWindow {};

// The Modify Trigger dialog over the location editor on a 1366 x 768 screen: on the screen, its page
// no wider than the dialog, every control of the page whole.
TEST_F(CommonTriggerWindowOn1366, TheTriggerDialogFitsTheScreen) {
    // The measures below mean something only on this screen, with no part of it taken by a desktop
    // panel, so any other size stops the test.
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    Open(0, 9);
    auto* triggers = Shown<CDlgW8LocationTriggers>();
    ASSERT_NE(triggers, nullptr);
    SelectRow(triggers->GetList(), 0);
    // Set from inside the script. Without it, a command that opened no dialog would let the test
    // pass with nothing checked.
    bool shown = false;
    auto script = fixtures::WhenModal<CDlgContainer>([&shown](CDlgContainer& container) {
        shown = true;
        // The window's place and size must be settled before they are measured.
        fixtures::WaitUntilPlaced(&container);
        PumpEvents(100);
        std::vector<std::string> problems = fixtures::LayoutProblems(&container);
        // Adds the page's own problems to those of the container, so one comparison covers both.
        fixtures::CheckChildren(container.GetPage(), problems);
        // Compared with an empty list instead of tested for emptiness, so that a failure prints
        // the problems found.
        EXPECT_EQ(problems, std::vector<std::string>{});
        EXPECT_EQ(container.GetScroller(), nullptr) << "OK and Cancel in sight without scrolling";
        // The page's columns side by side fit the screen: nothing of them is out of sight to the right.
        EXPECT_LE(container.GetPage()->GetVirtualSize().x, container.GetPage()->GetClientSize().x);
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&container, "trigger-dialog-1366") << "\n";
        // Leaves by Cancel, so the measured trigger is not edited.
        fixtures::Click(&container, vl::kIdcCancel);
    });
    triggers->RunCommand(CDlgW8LocationTriggers::kCmdModify);
    EXPECT_TRUE(shown);
}

} // namespace
