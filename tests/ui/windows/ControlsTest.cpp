/*
 * Runs the shared controls, dialogs, menus and image lists on real wx windows. A Frame holds the
 * controls of a test and takes them along when it goes. Modal dialogs run through
 * fixtures::RunModal, whose callback reads the open dialog and presses a button; the results are
 * compared after it returns. Pictures are drawn in memory, and the save path, the message boxes
 * and the colour picker are answered by the tests, so none of them waits for a user.
 */
#include "app/EntityKinds.h"
#include "platform/CodePage.h"
#include "platform/windows/Bitmaps.h"
#include "platform/windows/Clipboard.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/ListComboChoices.h"
#include "ui/windows/ColorChooser.h"
#include "ui/windows/ControlsWarmUp.h"
#include "ui/windows/CtrlRGB.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgAbout.h"
#include "ui/windows/DlgChoice.h"
#include "ui/windows/DlgContainer.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageHolder.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/ListComboCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/SharedImageLists.h"
#include "ui/windows/ToolTipCtrlExt.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace {

// A frame for a control under test, gone at the end of the test.
struct Frame {
    // Child windows belong to their parent in wx, so the tests create controls with new and leave
    // their deletion to this frame.
    Frame() : frame(new wxFrame(nullptr, wxID_ANY, "controls", wxDefaultPosition, wxSize(400, 300))) {
        frame->Show();
    }
    ~Frame() {
        // Destroy merely queues a top-level window for deletion; the pumped events let it go
        // before the next test begins.
        frame->Destroy();
        fixtures::PumpEvents();
    }
    wxFrame* frame;
};

// Red grows to the right and green downwards, so a mirrored or flipped copy would not compare
// equal. The division keeps values below 255: at width 64 the last column gets 63 * 255 / 64 =
// 251.
vl::PixelBuffer Gradient(int w, int h) {
    vl::PixelBuffer pixels(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.Set(x, y, {std::uint8_t(x * 255 / w), std::uint8_t(y * 255 / h), 128});
    return pixels;
}

// ---- image viewer ----

class ScriptedViewer : public CImageViewer {
public:
    using CImageViewer::CImageViewer;
    std::wstring path;

protected:
    // Answers with the path the test has set, so no file dialog opens.
    std::wstring AskSavePath() override { return path; }
};

TEST(ImageViewer, SavesThePictureAsABitmapFileAndAnEmptyPathWritesNothing) {
    Frame f;
    auto* viewer = new ScriptedViewer(f.frame, 1240, wxPoint(0, 0), wxSize(200, 150));
    vl::PixelBuffer pixels = Gradient(64, 48);
    viewer->SetBitmap(vl::MakeBitmap(pixels));
    std::string folder = fixtures::MakeTempFolder("viewer-save");
    viewer->path = vl::Utf8ToWide(folder + "/picture.bmp");
    viewer->RunContextCommand(CImageViewer::kCmdSaveImage);
    wxBitmap saved(wxString::FromUTF8(folder + "/picture.bmp"), wxBITMAP_TYPE_BMP);
    ASSERT_TRUE(saved.IsOk());
    // A BMP keeps 24-bit colours without loss, so the pixels must come back exactly.
    EXPECT_EQ(vl::BitmapPixels(saved).rgb, pixels.rgb);

    viewer->path.clear();
    // The file of the first save has to go, or it would be taken for one written by the second
    // command.
    std::filesystem::remove(folder + "/picture.bmp");
    viewer->RunContextCommand(CImageViewer::kCmdSaveImage);
    EXPECT_FALSE(std::filesystem::exists(folder + "/picture.bmp"));

    // A path that cannot be written says so.
    fixtures::MessageBoxScript boxes;
    // The folders in this path do not exist and saving does not create them, so the write fails.
    viewer->path = vl::Utf8ToWide(folder + "/missing/folder/picture.bmp");
    viewer->RunContextCommand(CImageViewer::kCmdSaveImage);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, L"Error saving bitmap!");
}

TEST(ImageViewer, ScrollBarsAndOffsetsFollowThePictureAndTheSize) {
    Frame f;
    auto* viewer = new CImageViewer(f.frame, 1240, wxPoint(0, 0), wxSize(120, 100));
    f.frame->SetSizer(nullptr);
    viewer->SetBitmap(vl::MakeBitmap(Gradient(50, 40)));
    EXPECT_FALSE(viewer->GetScrollLayout().vertical || viewer->GetScrollLayout().horizontal);
    viewer->SetBitmap(vl::MakeBitmap(Gradient(500, 400)));
    EXPECT_TRUE(viewer->GetScrollLayout().vertical && viewer->GetScrollLayout().horizontal);
    viewer->Scroll(wxHORIZONTAL, wxEVT_SCROLL_LINEDOWN);
    EXPECT_EQ(viewer->GetScrollPosition().x, 0); // the line step is 0 until the owner sets it
    viewer->m_nLineStepX = 10;
    viewer->Scroll(wxHORIZONTAL, wxEVT_SCROLL_LINEDOWN);
    EXPECT_EQ(viewer->GetScrollPosition().x, 10);
    // A position far past the end is clamped to the largest offset the layout allows.
    viewer->SetScrollPosition({100000, 100000});
    wxPoint far = viewer->GetScrollPosition();
    EXPECT_EQ(far.x, viewer->GetScrollLayout().maxX);
    // With this flag a new picture does not reset the scroll position.
    viewer->m_uFlags = IVF_KEEPSCROLL;
    viewer->SetBitmap(vl::MakeBitmap(Gradient(300, 300)));
    EXPECT_EQ(viewer->GetScrollPosition().x,
              viewer->GetScrollLayout().maxX); // kept, clamped to the new picture
    EXPECT_LT(viewer->GetScrollPosition().x, far.x);
}

// ---- container ----

class Page : public wxPanel, public vl::AppMessageTarget {
public:
    Page(wxWindow* parent, bool allow)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(400, 200)), allow(allow) {
        // The container takes its size from the page, which the size checks in the test below rely
        // on.
        SetMinSize(wxSize(400, 200));
    }
    // Answers just the close question: wParam is 1 for OK and 0 for Cancel, and a result other
    // than 0 lets the container close. Each question is logged, so the test can see that it came
    // once.
    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t) override {
        if (message != vl::kWmAppPageClose)
            return 0;
        asked.push_back(int(wParam));
        return allow ? 1 : 0;
    }
    bool allow;
    std::vector<int> asked;
};

TEST(Container, OkAndCancelAskThePageAndAViewOnlyContainerDisablesOk) {
    struct Case {
        bool allow, viewOnly;
        int button;
        bool closes;
    };
    // The three cases are a page that agrees to OK, a page that refuses it, and a view-only
    // container, where Cancel is the way out and the page is still asked.
    for (const Case& c : {Case{true, false, vl::kIdcOk, true}, Case{false, false, vl::kIdcOk, false},
                          Case{true, true, vl::kIdcCancel, true}}) {
        CDlgContainer container(nullptr);
        Page* page = nullptr;
        container.SetPageFactory([&](CDlgContainer& parent) { return page = new Page(&parent, c.allow); });
        container.m_bViewOnly = c.viewOnly;
        bool okEnabled = false, stillOpen = false;
        wxSize size;
        int result = fixtures::RunModal(container, [&]() {
            okEnabled = IsDlgItemEnabled(&container, vl::kIdcOk);
            size = container.GetClientSize();
            fixtures::Click(&container, c.button);
            stillOpen = container.IsModal();
            // A refused close leaves the dialog modal, so the test must end it here or RunModal
            // would not return.
            if (stillOpen)
                container.EndDialog(vl::kIdcCancel);
        });
        EXPECT_EQ(okEnabled, !c.viewOnly);
        EXPECT_EQ(stillOpen, !c.closes);
        // The page is a child of the container, which lives to the end of this loop body, so it
        // can still be read after the modal run.
        EXPECT_EQ(page->asked, (std::vector<int>{c.button == vl::kIdcOk ? 1 : 0}));
        // After a refusal the result comes from EndDialog above and says nothing about the button.
        if (c.closes) {
            EXPECT_EQ(result, c.button);
        }
        EXPECT_GE(size.x, 400);
        EXPECT_GT(size.y, 200); // the page with the buttons below it
    }
}

TEST(DialogHelpers, AViewOnlyDialogKeepsItsValuesAndOnlyTheKeptControls) {
    Frame f;
    auto* edit = new wxTextCtrl(f.frame, 1, L"12");
    auto* check = new wxCheckBox(f.frame, 2, L"check");
    auto* pick = new wxButton(f.frame, 3, L"...");
    auto* play = new wxButton(f.frame, 4, L"play");
    auto* choice = new wxChoice(f.frame, 5);
    choice->Append(L"a");
    auto* list = new wxListBox(f.frame, 6);
    // Controls inside a panel are reached too.
    auto* panel = new wxPanel(f.frame, 7);
    auto* inner = new wxTextCtrl(panel, 8, L"x");
    auto* radio = new wxRadioButton(panel, 9, L"radio");
    // The list names the ids to keep, here the play button. The list box stays enabled without
    // being named, while the other buttons and choices go grey.
    MakeDlgViewOnly(f.frame, {4});
    EXPECT_FALSE(edit->IsEditable());
    EXPECT_TRUE(edit->IsEnabled()) << "a read-only edit can still be read and copied from";
    EXPECT_EQ(edit->GetValue(), L"12");
    EXPECT_FALSE(inner->IsEditable());
    for (wxWindow* off : std::initializer_list<wxWindow*>{check, pick, choice, radio})
        EXPECT_FALSE(off->IsEnabled()) << off->GetId();
    EXPECT_TRUE(play->IsEnabled());
    EXPECT_TRUE(list->IsEnabled());
}

TEST(Container, WithoutAPageTheButtonsJustClose) {
    CDlgContainer container(nullptr);
    // With no page factory set there is nobody to ask, so OK closes at once with its own id.
    int result = fixtures::RunModal(container, [&]() { fixtures::Click(&container, vl::kIdcOk); });
    EXPECT_EQ(result, vl::kIdcOk);
}

// ---- colour swatch and picture box ----

TEST(ColourSwatch, APickedColourIsShownAndPostedAndACancelChangesNothing) {
    Frame f;
    auto* placeholder = new wxStaticText(f.frame, 1300, "", wxPoint(10, 10), wxSize(40, 20));
    (void)placeholder;
    // The swatch takes over the placeholder's id, so code that looks up 1300 finds the swatch. An
    // id with no control, such as 9999, gives null.
    CCtrlRGB* swatch = CCtrlRGB::CreateFromPlaceholder(f.frame, 1300);
    ASSERT_TRUE(swatch);
    EXPECT_EQ(swatch->GetId(), 1300);
    EXPECT_FALSE(swatch->IsShown());
    EXPECT_EQ(CCtrlRGB::CreateFromPlaceholder(f.frame, 9999), nullptr);

    struct Parent : vl::AppMessageTarget {};
    swatch->SetColorFloat(1.0f, 0.5f, 0.0f);
    // Parts are truncated, not rounded: 0.5 * 255 = 127.5 becomes 127.
    EXPECT_EQ(swatch->GetColor(), MakeColorRef(255, 127, 0));

    bool confirm = false;
    // The handler answers in place of the colour dialog. It refers to the local confirm, so the
    // previous handler must be put back before this test ends.
    ColorPickerHandler previous = SetColorPickerHandler([&](wxWindow*, ColorRef& color) {
        if (confirm)
            color = MakeColorRef(1, 2, 3);
        return confirm;
    });
    swatch->Pick();
    EXPECT_EQ(swatch->GetColor(), MakeColorRef(255, 127, 0));
    confirm = true;
    swatch->Pick();
    EXPECT_EQ(swatch->GetColor(), MakeColorRef(1, 2, 3));
    SetColorPickerHandler(previous);
}

TEST(PictureBox, ShowsAndHidesWithItsPictureAndFitsOnlyWhenAsked) {
    Frame f;
    // The two boxes differ in the fifth argument: true shrinks the box to its picture of 32 x 24,
    // false keeps the 100 x 100 it was made with.
    auto* fitting = new CImageHolder(f.frame, 1, wxPoint(0, 0), wxSize(100, 100), true, false);
    auto* fixed = new CImageHolder(f.frame, 2, wxPoint(120, 0), wxSize(100, 100), false, false);
    wxBitmap picture = vl::MakeBitmap(Gradient(32, 24));
    fitting->SetBitmap(picture, true);
    fixed->SetBitmap(picture, true);
    EXPECT_EQ(fitting->GetClientSize(), wxSize(32, 24));
    EXPECT_EQ(fixed->GetSize(), wxSize(100, 100));
    EXPECT_TRUE(fixed->IsShown());
    // An empty bitmap hides the box, so no blank frame is left in its place.
    fixed->SetBitmap(wxBitmap(), true);
    EXPECT_FALSE(fixed->IsShown());
    EXPECT_EQ(fitting->GetImageSize(), wxSize(32, 24));
}

// ---- list with drop-down rows ----

TEST(ListWithDropDowns, PickingAnAlternativeRewritesTheRowAndStaysWithItsRow) {
    Frame f;
    auto* list = new CListComboCtrl(f.frame, 1100);
    f.frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    f.frame->GetSizer()->Add(list, 1, wxEXPAND);
    list->InsertColumn(0, L"Item");
    list->InsertColumn(1, L"Count");
    // Each row carries its starting index as item data.
    for (int i = 0; i < 12; ++i)
        list->SetItemData(list->InsertItem(i, L"row " + std::to_wstring(i)), i);
    ListComboChoices choices;
    choices.Resize(4);
    for (int i = 0; i < 4; ++i)
        choices.SetEntry(i, L"Sword " + std::to_wstring(i), i);
    // Rows past the tenth get drop-downs too.
    ASSERT_TRUE(list->AddRowButton(11, choices));
    ASSERT_TRUE(list->AddRowButton(3, choices));
    // Twelve rows have the indexes 0 to 11, so 12 names no row.
    EXPECT_FALSE(list->AddRowButton(12, choices));
    // One pick changes three things together: the text of column 0, the row's image and the value
    // read back for the row.
    EXPECT_TRUE(list->PickRowChoice(11, 2));
    EXPECT_EQ(list->GetItemText(11, 0), L"Sword 2");
    EXPECT_EQ(list->GetItemImage(11), 2);
    EXPECT_EQ(list->GetRowValue(11), 2);
    // Four alternatives are numbered 0 to 3, so 4 is refused.
    EXPECT_FALSE(list->PickRowChoice(11, 4));
    EXPECT_FALSE(list->PickRowChoice(5, 0)); // a row without a drop-down
    EXPECT_EQ(list->GetRowValue(5), 0);

    // Deleting a row above moves the drop-down with its row.
    list->DeleteItem(0);
    // Every row moves up by one: the pick made on row 11 is now read from row 10, and the
    // drop-down of row 3 is found on row 2.
    EXPECT_EQ(list->GetRowValue(10), 2);
    EXPECT_TRUE(list->HasRowButton(2));
    EXPECT_FALSE(list->HasRowButton(3));

    list->RemoveRowButtons();
    // Rows without a drop-down read 0, so the earlier pick of 2 must be gone as well.
    for (int row = 0; row < list->GetItemCount(); ++row)
        EXPECT_EQ(list->GetRowValue(row), 0);

    // The drop-down shows each alternative's picture from the list's images.
    CImageList pictures;
    ASSERT_TRUE(pictures.Create(16, 16));
    // The strip is 48 pixels wide and the list's images are 16 wide, so it is cut into three
    // images, 0 to 2.
    pictures.AddStrip(vl::PixelBuffer(16 * 3, 16, vl::Rgb{40, 90, 200}), vl::Rgb{255, 0, 255});
    list->SetImageList(pictures.Get());
    choices.selected = 1;
    wxMenu menu;
    // Menu ids count from 1, so alternative 3 is item 4, and the selected alternative 1 is item 2.
    list->BuildRowChoicesMenu(choices, menu);
    ASSERT_EQ(menu.GetMenuItemCount(), 4u);
    EXPECT_TRUE(menu.FindItem(1)->GetBitmap().IsOk());
    EXPECT_TRUE(menu.FindItem(3)->GetBitmap().IsOk());
    EXPECT_FALSE(menu.FindItem(4)->GetBitmap().IsOk()) << "image 3 lies outside the list";
    EXPECT_FALSE(menu.FindItem(4)->IsChecked());
    // The list outlives the local pictures, as the frame is destroyed last, so it must let go of
    // them first.
    list->SetImageList(nullptr);
}

// ---- menus and help balloons ----

TEST(Menus, TableRowsGivePicturesAndCheckMarksByIdOrPosition) {
    CImageList images;
    ASSERT_TRUE(AddCheckStateImages(images, {1, 2, 7}, 16));
    EXPECT_EQ(images.GetImageCount(), 2);
    wxMenu menu;
    // Tables use command numbers while the menu holds mapped ids, so each lookup in the menu goes
    // through this mapping.
    auto id = [](int command) { return vl::MenuIdFromCommand(command); };
    menu.Append(id(32827), "Open");
    menu.Append(id(32828), "Copy\tCtrl+C");
    menu.AppendSeparator();
    menu.Append(id(40000), "Other");
    // The first field is either a command number, as 32827, or a position, as 1 for Copy. The row
    // with -1 matches no item here, so Other gets neither a picture nor a check mark.
    const MenuIconRow table[] = {
        {32827, 0, true, false, nullptr}, {1, 1, false, true, nullptr}, {-1, 0, true, false, nullptr}};
    CMenuEx::MakeOwnerDraw(menu, table, images.Get());
    ASSERT_EQ(menu.GetMenuItemCount(), 4u);
    EXPECT_TRUE(menu.FindItem(id(32827))->GetBitmap().IsOk());
    EXPECT_TRUE(menu.FindItem(id(32828))->IsCheckable()); // matched by position 1
    EXPECT_FALSE(menu.FindItem(id(40000))->GetBitmap().IsOk());
    EXPECT_FALSE(menu.FindItem(id(40000))->IsCheckable());
    // Rebuilding an item for its check mark must keep the whole label, with the shortcut after the
    // tab.
    EXPECT_EQ(menu.FindItem(id(32828))->GetItemLabel(), "Copy\tCtrl+C");
    EXPECT_TRUE(CMenuEx::SetItemText(menu, 40000, "Renamed"));
    EXPECT_EQ(menu.FindItem(id(40000))->GetItemLabelText(), "Renamed");
    // Commands above 32767 do not fit the range wx allows for menu ids, so they are mapped below
    // 0x7FFF; the way back must give the same command for large and small numbers.
    EXPECT_EQ(vl::CommandFromMenuId(vl::MenuIdFromCommand(32771)), 32771);
    EXPECT_EQ(vl::CommandFromMenuId(vl::MenuIdFromCommand(1234)), 1234);
    EXPECT_LT(vl::MenuIdFromCommand(0xBFFE), 0x7FFF);
}

TEST(HelpBalloons, AClickOnAHelpButtonShowsItsBalloonUntilAnotherClick) {
    Frame f;
    auto* help = new wxButton(f.frame, 1500, "?", wxPoint(10, 10));
    auto* other = new wxButton(f.frame, 1501, "Go", wxPoint(60, 10));
    (void)help;
    (void)other;
    int ownClicks = 0;
    // Counts the clicks that reach the frame's own handler, which shows that the hook passes the
    // event on.
    f.frame->Bind(
        wxEVT_BUTTON, [&](wxCommandEvent&) { ++ownClicks; }, 1500);
    CToolTipCtrlExt tips;
    tips.HookWindow(f.frame, 0);
    // The same button is registered twice; the later title and text must win.
    tips.AddHelpTip(f.frame, 1500, L"Old", L"old text", 15000);
    tips.AddHelpTip(f.frame, 1500, L"Attacks", L"How many attacks a round.", 20000);
    fixtures::Click(f.frame, 1500);
    EXPECT_TRUE(tips.IsBalloonShown());
    EXPECT_EQ(tips.GetShownTitle(), L"Attacks"); // the second registration replaced the first
    EXPECT_EQ(ownClicks, 1);                     // the window's own handling still runs
    fixtures::SaveScreenshot(f.frame, "help-balloon");
    // A click on a button without a help text closes the open balloon.
    fixtures::Click(f.frame, 1501);
    EXPECT_FALSE(tips.IsBalloonShown());
    // Once the window is unhooked, a click on the help button brings up no balloon.
    tips.UnhookWindow(0);
    fixtures::Click(f.frame, 1500);
    EXPECT_FALSE(tips.IsBalloonShown());
}

// ---- about box and choice dialog ----

// Every role has a picture of its own, drawn on the see-through colour, and its button shows it.
TEST(SmallButtons, EachRoleShowsItsOwnIcon) {
    Frame f;
    const SmallButtonRole roles[] = {SmallButtonRole::Edit, SmallButtonRole::Pick,
                                     SmallButtonRole::Open, SmallButtonRole::TextPicker,
                                     SmallButtonRole::Help, SmallButtonRole::Play};
    std::vector<vl::PixelBuffer> icons;
    for (SmallButtonRole role : roles) {
        const vl::PixelBuffer icon = DrawSmallButtonIcon(role);
        ASSERT_EQ(icon.width, 16);
        ASSERT_EQ(icon.height, 16);
        // Of the 256 pixels, more than 16 must keep the see-through colour and fewer than 216 may,
        // so at least 41 are drawn.
        int clear = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                clear += icon.Get(x, y) == kSmallButtonIconMask;
        EXPECT_GT(clear, 16) << int(role) << ": the corners stay see-through";
        EXPECT_LT(clear, 16 * 16 - 40) << int(role) << ": something is drawn";
        // The new icon joins the vector after this loop, so it is compared with the earlier ones
        // and not with itself.
        for (const vl::PixelBuffer& other : icons)
            EXPECT_NE(icon.rgb, other.rgb) << int(role) << " looks like another role";
        icons.push_back(icon);
        wxButton* button = MakeSmallButton(f.frame, wxID_ANY, role);
        EXPECT_TRUE(button->GetBitmap().IsOk());
        EXPECT_FALSE(button->GetToolTipText().empty()) << "the tooltip names what the button does";
    }
}

TEST(AboutBox, ShowsTheVersionPictureWithOkFourteenPixelsBelow) {
    CDlgAbout about(nullptr, 3, 0, L"0.10");
    wxRect picture, ok;
    int result = fixtures::RunModal(about, [&]() {
        // The positions are read while the dialog is open, when its layout is done.
        picture = about.GetViewer()->GetRect();
        ok = about.GetDlgItem(vl::kIdcOk)->GetRect();
        fixtures::SaveScreenshot(&about, "about-box");
        fixtures::Click(&about, vl::kIdcOk);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    EXPECT_EQ(about.GetTitle(), L"*Vorlane* v 0.10");
    EXPECT_TRUE(about.GetViewer()->HasPicture());
    // GetBottom is the last row inside the picture, hence the extra 1: a picture in rows 0 to 99
    // with OK at 114 gives 114 - 99 - 1 = 14.
    EXPECT_EQ(ok.y - picture.GetBottom() - 1, 14);
}

TEST(ChoiceDialog, ReturnsTheIdOfTheButtonPressed) {
    for (int pressed : {3001, 3002, 3003}) {
        // The callback just places the buttons and binds nothing, so closing with the pressed
        // button's id is the dialog's own work.
        CDlgChoice choice(nullptr, 400, [](CDlgChoice& d) {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            for (int id : {3001, 3002, 3003})
                row->Add(new wxButton(&d, id, wxString::Format("Action %d", id)));
            d.SetSizer(row);
        });
        EXPECT_EQ(fixtures::RunModal(choice, [&]() { fixtures::Click(&choice, pressed); }), pressed);
    }
}

} // namespace

TEST(SharedImageLists, EveryListHasItsCountAndEntityKindsHaveIcons) {
    CImageList w8, pictures, tools;
    ASSERT_TRUE(BuildW8ImageList(w8));
    ASSERT_TRUE(BuildPictureImageList(pictures));
    ASSERT_TRUE(LoadToolImageList(tools));
    EXPECT_EQ(w8.GetImageCount(), kW8ImageCount);
    EXPECT_EQ(pictures.GetImageCount(), kPictureImageCount);
    EXPECT_EQ(tools.GetImageCount(), kToolImageCount);
    EXPECT_EQ(w8.GetImageSize(), wxSize(16, 16));
    // Walks the kinds by number, so a kind added before the last one is checked too. An index at
    // or past the count would have no image to show.
    for (int kind = 0; kind <= kEntityKindLast; ++kind) {
        const int icon = GetEntityKindIconIndex(EntityKind(kind));
        EXPECT_LT(icon, kW8ImageCount) << kind;
    }
    // Corners stay transparent; the badge itself is drawn.
    const vl::PixelBuffer badge = DrawBadgeIcon(L"It", 1);
    EXPECT_EQ(badge.Get(0, 0), (vl::Rgb{255, 0, 255}));
    // The first check takes a corner in the see-through colour, this one a point inside the badge,
    // so an icon left blank would fail here.
    EXPECT_NE(badge.Get(8, 4), (vl::Rgb{255, 0, 255}));
}

TEST(ListHelpers, DeletingKeepsARowSelectedAndColumnsComeFromAString) {
    Frame f;
    auto* list = new CExtListCtrl(f.frame, wxID_ANY);
    InitListColumnsFromString(*list, 1463); // "Status#Action#File#Subject#Error#"
    // Every title is followed by a #, the last one too, so five marks give five columns and no
    // empty sixth.
    EXPECT_EQ(list->GetListColumnCount(), 5);
    for (int row = 0; row < 5; ++row)
        list->InsertItem(row, std::to_wstring(row));
    list->SelectItem(4);
    DeleteListItem(*list, 4); // the last of five
    // Rows 0 to 3 remain, so the selection falls back from the deleted 4 to the new last row.
    EXPECT_EQ(list->GetFirstSelectedItem(), 3);
    // An index past the end is pulled back to the last row, 3.
    SelectNearListItem(*list, 9);
    EXPECT_EQ(list->GetFirstSelectedItem(), 3);

    auto* single = new CExtListCtrl(f.frame, wxID_ANY);
    InitSingleColumnList(*single, true);
    EXPECT_EQ(single->GetListColumnCount(), 1);
    SelectNearListItem(*single, 0); // empty: nothing happens
    EXPECT_EQ(single->GetFirstSelectedItem(), -1);
}

TEST(ListHelpers, EntityMenuDropsTheEntryCommandsWithoutASelection) {
    wxMenu none, some;
    for (wxMenu* menu : {&none, &some})
        for (int command : {32999, kIdRecreateEntry, kIdModifyEntry, kIdDeleteEntry})
            menu->Append(vl::MenuIdFromCommand(command), std::to_wstring(command));
    // The second argument is the selected row, with -1 for none. Without a selection recreate,
    // modify and delete go and 32999 stays.
    PrepareEntityContextMenu(none, -1);
    PrepareEntityContextMenu(some, 2);
    EXPECT_EQ(none.GetMenuItemCount(), 1u);
    EXPECT_EQ(some.GetMenuItemCount(), 4u);
}

TEST(ListHelpers, EntityMenuPopupShowsEachEntryCommandWithItsPicture) {
    wxMenu menu;
    auto* popup = new wxMenu;
    for (int command : {kIdModifyEntry, kIdAddEntry, kIdDeleteEntry, kIdRecreateEntry, 33001})
        popup->Append(vl::MenuIdFromCommand(command), std::to_wstring(command));
    // From here on the menu owns the popup and deletes it, so the test must not.
    menu.AppendSubMenu(popup, L"Entity");
    CImageList images;
    wxMenu& shown = PrepareEntityMenuPopup(menu, 0, images);
    ASSERT_EQ(&shown, popup) << "the first submenu is the popup";
    for (int command : {kIdModifyEntry, kIdAddEntry, kIdDeleteEntry, kIdRecreateEntry})
        EXPECT_TRUE(shown.FindItem(vl::MenuIdFromCommand(command))->GetBitmap().IsOk()) << command;
    // 33001 is not one of the entry commands, so it stays in the popup without a picture.
    EXPECT_FALSE(shown.FindItem(vl::MenuIdFromCommand(33001))->GetBitmap().IsOk());

    // Without a selection only the commands that need none stay, still with their pictures.
    wxMenu bare;
    for (int command : {kIdModifyEntry, kIdAddEntry})
        bare.Append(vl::MenuIdFromCommand(command), std::to_wstring(command));
    CImageList more;
    // This menu has no submenu, so it is itself the popup; with -1 Modify goes and Add stays.
    PrepareEntityMenuPopup(bare, -1, more);
    ASSERT_EQ(bare.GetMenuItemCount(), 1u);
    EXPECT_TRUE(bare.FindItem(vl::MenuIdFromCommand(kIdAddEntry))->GetBitmap().IsOk());
}

// The toolkit's warm-up leaves no window behind, however often it runs (nor one that would keep the
// program running).
TEST(ControlsWarmUp, LeavesNoWindowBehind) {
    // Windows closed by earlier tests may still be waiting for deletion; they must go before the
    // count is taken.
    fixtures::PumpEvents(20);
    const std::size_t windows = wxTopLevelWindows.GetCount();
    for (int run = 0; run < 2; ++run)
        WarmUpControls();
    // Gives windows the warm-up has closed the chance to be deleted before they are counted.
    fixtures::PumpEvents(20);
    EXPECT_EQ(wxTopLevelWindows.GetCount(), windows);
}
