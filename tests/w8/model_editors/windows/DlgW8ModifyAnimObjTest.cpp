/*
 * Builds a small door or halo object in memory, opens it in the location object dialog and works
 * its 3D object page the way a user would, then compares the object with what it held before. The
 * fixture registers the model page ahead of each dialog. A script passed to RunModal clicks, types
 * and sends events while the dialog is open, and Answers and MessageBoxScript reply to menus,
 * number questions and message boxes. The last two tests look for layout problems on a small
 * screen instead of editing.
 */
#include "w8/model_editors/windows/DlgW8ModifyAnimObj.h"
#include "w8/model_editors/windows/DlgW8Modify3DObjectPivot.h"

#include "app/StringTable.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/W8DemoModels.h"
#include "tests/fixtures/W8LocationViewFixtures.h"
#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/location/entity_pages/windows/EntityPages.h"
#include "w8/location/windows/DlgW8ModifyLocationObject.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/notebook.h>

#include <iostream>

namespace {

using fixtures::Click;
using fixtures::MessageBoxScript;
using fixtures::RunModal;
using fixtures::TextOf;
using fixtures::TypeText;
using Dialog = CDlgW8ModifyLocationObject;
using Page = CDlgW8ModifyAnimObj;

// A square door of three frames, each a step further along x, with an iron material.
W8LocationObject Door(bool halo = false) {
    fixtures::DemoShape quad;
    quad.AddQuad({0, 0, 0}, 0.5f, 1);
    std::vector<std::vector<std::array<float, 3>>> frames;
    for (int f = 0; f < 3; ++f) {
        // Each frame starts from the unshifted points, so the offsets do not add up: a point at x
        // = 0.5 stands at 0.5, 1.5 and 2.5.
        frames.push_back(quad.points);
        for (auto& p : frames.back())
            p[0] += float(f);
    }
    fixtures::ObjectBlockSpec desc;
    desc.name = halo ? "glow" : "door";
    desc.halo = halo ? 1 : 0;
    desc.pao = fixtures::DemoPaoBytes(frames, quad, {{"default", ""}, {"iron", "iron.tga"}}, 10);
    const std::vector<std::uint8_t> bytes = fixtures::W8ObjectBlock(desc);
    W8LocationObject object;
    // Zero means the block was not parsed; the failure is recorded and the object is still
    // returned.
    EXPECT_NE(object.ParseCopy(bytes.data(), bytes.size(), false), 0u);
    return object;
}

// Reads the first column from top to bottom; a null list gives no rows, so the comparison fails
// instead of crashing.
std::vector<std::wstring> Rows(CExtListCtrl* list) {
    std::vector<std::wstring> rows;
    for (int row = 0; list && row < list->GetItemCount(); ++row)
        rows.push_back(list->GetItemText(row, 0));
    return rows;
}

// Leaves exactly the given rows selected, then sends the selection event itself, so the page's
// handler runs once the whole selection stands. Pumping events afterwards lets follow-up work
// finish before the caller checks anything.
void Select(CExtListCtrl* list, std::initializer_list<int> rows) {
    list->UnselectAll();
    for (int row : rows)
        list->SelectItem(row);
    wxDataViewEvent changed(wxEVT_DATAVIEW_SELECTION_CHANGED, list, wxDataViewItem());
    list->ProcessWindowEvent(changed);
    fixtures::PumpEvents(50);
}

// Menus and number questions answered by the test.
struct Answers {
    // Starts from the default prompts and replaces just the menu and number ones. Both lambdas
    // hold this, so the object must stay in place until its destructor puts the previous prompts
    // back.
    Answers() {
        Page::Prompts prompts = Page::DefaultPrompts();
        prompts.menu = [this](wxWindow*, wxMenu& menu) {
            // Every menu gets its own list of labels, recorded before the answer is given.
            menus.emplace_back();
            for (const wxMenuItem* item : menu.GetMenuItems())
                menus.back().push_back(item->GetItemLabelText().ToStdWstring());
            return menuAnswer;
        };
        prompts.number = [this](wxWindow*, std::int32_t& value, std::int32_t, std::int32_t maximum,
                                unsigned) {
            // The maximum is noted even when no answer is left. An empty queue then returns false,
            // as a cancelled question does, and leaves value alone.
            maxima.push_back(maximum);
            if (numbers.empty())
                return false;
            value = numbers.front();
            numbers.erase(numbers.begin());
            return true;
        };
        previous = Page::SetPrompts(prompts);
    }
    ~Answers() { Page::SetPrompts(previous); }
    Page::Prompts previous;
    int menuAnswer = 0;
    std::vector<std::int32_t> numbers;
    std::vector<std::int32_t> maxima;
    std::vector<std::vector<std::wstring>> menus;
};

// The page maker is shared by all dialogs of the class, so it is registered before a test builds
// its dialog and cleared afterwards, which keeps it from reaching later tests.
class AnimatedObjectPage : public ::testing::Test {
protected:
    void SetUp() override { RegisterW8ObjectModelPage(); }
    void TearDown() override { Dialog::SetModelPageMaker(nullptr); }
    // Null when the dialog has no model page or one of another type, so callers check it first.
    static Page* ModelPage(Dialog& dialog) { return dynamic_cast<Page*>(dialog.GetModelPage()); }
};

TEST_F(AnimatedObjectPage, FramesInsertedMirroredAndPivotedReachTheObjectOnOK) {
    W8LocationObject door = Door();
    Dialog dialog(nullptr);
    dialog.SetObject(door, -1);
    Answers answers;
    // One Yes, used up by the question that removing a frame asks.
    MessageBoxScript boxes({vl::kIdYes});
    const int result = RunModal(dialog, [&] {
        ASSERT_EQ(dialog.GetTabs()->GetPageCount(), 2u);
        EXPECT_EQ(dialog.GetTabs()->GetPageText(1), L"3D Object");
        dialog.GetTabs()->SetSelection(1);
        Page* page = ModelPage(dialog);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetTabs()->GetPageCount(), 4u);
        EXPECT_FALSE(page->GetList(Page::kIdcSubModels)->IsShown()) << "one sub-model";
        // Row 0 stands for all frames, so row n is frame n and has frame index n - 1.
        CExtListCtrl* frames = page->GetList(Page::kIdcFrames);
        EXPECT_EQ(Rows(frames),
                  (std::vector<std::wstring>{L"All Frames", L"Frame 1", L"Frame 2", L"Frame 3"}));
        EXPECT_EQ(frames->GetFirstSelectedItem(), 1) << "frame 1 is shown at first";
        EXPECT_EQ(page->GetList(Page::kIdcFaces)->GetItemCount(), 2);
        EXPECT_EQ(Rows(page->GetList(Page::kIdcMaterials)), (std::vector<std::wstring>{L"default", L"iron"}));
        EXPECT_EQ(TextOf(page, Page::kIdcFps), L"10.000000");
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "animated-object-page") << "\n";

        // The frames menu: no removal on "All Frames"; two frames after the last repeat it.
        Select(frames, {0});
        answers.menuAnswer = 0;
        // The event is handed straight to the list, and the menu it builds ends in Answers instead
        // of on the screen.
        wxDataViewEvent menuEvent(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, frames, wxDataViewItem());
        frames->ProcessWindowEvent(menuEvent);
        ASSERT_EQ(answers.menus.size(), 1u);
        EXPECT_EQ(answers.menus[0], (std::vector<std::wstring>{L"Insert New Frame(s)...",
                                                               L"Insert a Frame's Duplicate(s)..."}));
        Select(frames, {3});
        // Two frames go in after frame 3: one "All Frames" row and five frames make six rows, and
        // the first new one is row 4. Removing that selected frame leaves five rows.
        answers.numbers = {2};
        page->RunCommand(Page::kCmdInsertFrames);
        EXPECT_EQ(answers.maxima, std::vector<std::int32_t>{50});
        EXPECT_EQ(frames->GetItemCount(), 6);
        EXPECT_EQ(frames->GetFirstSelectedItem(), 4) << "the first new frame";
        page->RunCommand(Page::kCmdRemoveFrame);
        EXPECT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(frames->GetItemCount(), 5);

        // Mirror Left-Right from the button's menu.
        answers.menuAnswer = Page::kCmdMirrorLeftRight;
        EXPECT_TRUE(Click(page, Page::kIdcMirror));

        // The pivot: the vertices of the one selected face, checked by the pivot dialog.
        Select(page->GetList(Page::kIdcFaces), {0});
        // One triangle has three corners. The item data of a row is the vertex index in the mesh,
        // used below to look the vertex up.
        CExtListCtrl* vertices = page->GetList(Page::kIdcFaceVertices);
        ASSERT_EQ(vertices->GetItemCount(), 3);
        vertices->SelectItem(0);
        vertices->SelectItem(1);
        bool refused = false;
        // Must be set up before the click on the pivot button, because that click does not return
        // until the pivot dialog has closed.
        auto pivot = fixtures::WhenModal<CDlgW8Modify3DObjectPivot>([&](CDlgW8Modify3DObjectPivot& d) {
            EXPECT_TRUE(d.FindWindow(CDlgW8Modify3DObjectPivot::kIdcPosition)->IsEnabled());
            // The position runs between the two selected vertices and 1.0 is the second one, so
            // 1.01 lies just past the end. HasEnded is read before the valid text is typed, while
            // the refusal can still be seen.
            TypeText(&d, CDlgW8Modify3DObjectPivot::kIdcPosition, L"1.01");
            Click(&d, vl::kIdcOk);
            refused = !d.HasEnded();
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "pivot-dialog") << "\n";
            TypeText(&d, CDlgW8Modify3DObjectPivot::kIdcPosition, L"1.0");
            Click(&d, vl::kIdcOk);
        });
        EXPECT_TRUE(Click(page, Page::kIdcPivot));
        EXPECT_TRUE(refused) << "a position past vertex 2 keeps the dialog open";
        const std::int32_t second = vertices->GetItemData(1);
        // With the pivot at 1.0 the second vertex becomes the origin, so its x and y in the first
        // frame are 0.
        const vl::Vec3 origin = page->Edit().Pao().Meshes().front().GetVertex(second, 0);
        EXPECT_FLOAT_EQ(origin.x, 0);
        EXPECT_FLOAT_EQ(origin.y, 0);

        // A click on an arrow moves once and holds no timer after the release.
        Select(frames, {0});
        page->PressPicture(ModelTransformController::kMovePlusY);
        EXPECT_TRUE(page->IsNudgeTimerRunning());
        page->ReleasePicture();
        EXPECT_FALSE(page->IsNudgeTimerRunning());
        // The move is still pending here, kept apart from the mesh, yet the page already counts as
        // modified.
        ASSERT_NE(page->Transforms().PendingTransforms(), nullptr);
        EXPECT_FLOAT_EQ(page->Transforms().PendingTransforms()->at(3).vShift.y, 0.01f);
        EXPECT_TRUE(page->IsModelModified());
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    // Three frames, plus two inserted, less one removed. The model and the object's header each
    // hold a count, and the two must agree.
    EXPECT_EQ(door.GetModelFrameCount(), 4);
    EXPECT_EQ(door.GetHeaderFrameCount(), 4);
    EXPECT_EQ(door.GetName(), "door");
}

// Runs once for a door and once for a halo, since the page leaves out two of its four tabs for
// halos.
TEST_F(AnimatedObjectPage, CancelAsksAndDropsTheEditsAndHalosHaveNoAnimationTabs) {
    for (bool halo : {false, true}) {
        W8LocationObject object = Door(halo);
        const std::vector<std::uint8_t> before = object.Bytes();
        Dialog dialog(nullptr);
        dialog.SetObject(object, -1);
        // The first Cancel click gets Cancel and the dialog stays; the second gets No, which
        // closes it without storing.
        MessageBoxScript boxes({vl::kIdCancel, vl::kIdNo});
        RunModal(dialog, [&] {
            Page* page = ModelPage(dialog);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->GetTabs()->GetPageCount(), halo ? 2u : 4u);
            // The edit goes directly to the page's model, so the same step works for both kinds of
            // object.
            page->Edit().MirrorTexCoords(0, {0}, false);
            page->RefreshPreview(true);
            Click(&dialog, vl::kIdcCancel);
            EXPECT_FALSE(dialog.HasEnded()) << "Cancel of the question keeps the dialog open";
            Click(&dialog, vl::kIdcCancel);
        });
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[0].text, LoadResString(1230));
        // Comparing all bytes shows that the edit never reached the object itself.
        EXPECT_EQ(object.Bytes(), before) << "halo " << halo;
    }
}

// The object dialog with its 3D Object tab on the 1366 x 768 screen.
class AnimatedObjectPageOn1366 : public AnimatedObjectPage {};

TEST_F(AnimatedObjectPageOn1366, FitsTheScreen) {
    W8LocationObject door = Door();
    Dialog dialog(nullptr);
    dialog.SetObject(door, -1);
    RunModal(dialog, [&] {
        dialog.GetTabs()->SetSelection(1);
        fixtures::PumpEvents(50);
        // Comparing with an empty list, instead of testing for emptiness, prints the problems
        // found when the check fails.
        EXPECT_EQ(fixtures::LayoutProblems(&dialog), std::vector<std::string>{});
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "object-dialog-3d-object-tab")
                  << "\n";
        ModelPage(dialog)->GetTabs()->SetSelection(3);
        fixtures::PumpEvents(50);
        EXPECT_EQ(fixtures::LayoutProblems(&dialog), std::vector<std::string>{});
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "animated-object-transformations")
                  << "\n";
        Click(&dialog, vl::kIdcCancel);
    });
}

// The whole Dynamic Object dialog as the location editor opens it, over a window as large as the screen:
// with its trigger and lock tabs, each tab shows whole and OK and Cancel stay on the screen.
TEST_F(AnimatedObjectPageOn1366, EveryTabOfTheDynamicObjectDialogFitsTheScreen) {
    // On a screen of another size the layout checks would prove nothing about this one, so the
    // test stops before opening a window.
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    RegisterW8EntityPages();
    auto* editor = new wxFrame(nullptr, wxID_ANY, L"editor", wxPoint(0, 0), wxSize(1366, 768));
    editor->Show();
    // The dialog opens over this frame, so the frame must have its final place first.
    fixtures::WaitUntilPlaced(editor);
    W8LocationObject door = Door();
    Dialog dialog(editor);
    dialog.SetObject(door, -1);
    RunModal(dialog, [&] {
        // Each of these two boxes adds a tab, which brings the count from two to four.
        Click(&dialog, Dialog::kIdcHasTrigger);
        Click(&dialog, Dialog::kIdcLocked);
        fixtures::PumpEvents(100);
        wxNotebook* tabs = dialog.GetTabs();
        ASSERT_EQ(tabs->GetPageCount(), 4u);
        for (std::size_t tab = 0; tab < tabs->GetPageCount(); ++tab) {
            // A page is checked while it is the one shown, after its layout has had time to
            // settle.
            tabs->SetSelection(tab);
            fixtures::PumpEvents(50);
            std::vector<std::string> problems = fixtures::LayoutProblems(&dialog);
            // Adds what it finds on the page to the problems already found for the dialog.
            fixtures::CheckChildren(tabs->GetPage(tab), problems);
            EXPECT_EQ(problems, std::vector<std::string>{}) << tabs->GetPageText(tab);
            if (tabs->GetPage(tab) == dialog.GetTriggerPage()) {
                // Its columns side by side in sight: no part of them out of view to the right.
                EXPECT_LE(tabs->GetPage(tab)->GetVirtualSize().x, tabs->GetPage(tab)->GetClientSize().x);
                std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "dynamic-object-trigger-tab")
                          << "\n";
            }
        }
        EXPECT_EQ(dialog.GetScroller(), nullptr) << "OK and Cancel in sight without scrolling";
        // The loop ended on the last tab, so that is the one in the picture.
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "dynamic-object-lock-tab") << "\n";
        Click(&dialog, vl::kIdcCancel);
    });
    // A frame is destroyed through wxWidgets, which puts off the actual deletion, so the dialog on
    // the stack goes before its parent.
    editor->Destroy();
}

} // namespace
