/*
 * Checks the helpers behind the 3D editors' coordinate edits, move and rotate buttons and icon
 * lists. PositionPanel sends edit changes and button clicks through OnCommand to the helpers and
 * keeps the results in public fields, which the first test compares with the texts on screen.
 * Positions are held in stored units, 500 to one edit unit, so a value is multiplied on its way in
 * and divided on its way out. The second test needs no panel: it builds a small picture in memory
 * and loads the jewel icons from it through a reader function.
 */
#include "render/windows/EditHelpers3D.h"

#include "app/EntityKinds.h"
#include "platform/windows/Bitmaps.h"
#include "platform/windows/Dialog.h"
#include "render/EditButtons.h"
#include "tests/fixtures/W7MediaFixtures.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DialogHelpers.h"
#include "w8/geometry/UnitScale.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <map>

namespace {

using fixtures::FindControl;

// A position panel as the 3D editors lay it out: x, y, z edits, the move and rotate buttons and a list
// with the editors' icons. The edits are read on every change; the buttons step the position along the
// world axes and keep the last rotation.
class PositionPanel : public CDialog {
public:
    static constexpr int kIdcX = 1001, kIdcY = 1002, kIdcZ = 1003, kIdcIcons = 1004;
    static constexpr std::uint32_t kKind = kEntityItem; // stored in units of 1/500

    PositionPanel() : CDialog(0, nullptr) { SetTitle(L"Position"); }

    vl::Vec3 position;
    vl::Vec3 axis;
    // Stays 0 until a rotate button is handled, which the test uses to tell that its click has
    // arrived. The value is in radians.
    float angle = 0;
    // SetImageList leaves ownership with the caller, so the panel keeps the images itself.
    CImageList icons;

protected:
    void CreateControls() override {
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* edits = new wxBoxSizer(wxHORIZONTAL);
        for (int id : {kIdcX, kIdcY, kIdcZ}) {
            edits->Add(new wxStaticText(this, wxID_ANY,
                                        id == kIdcX   ? L"X:"
                                        : id == kIdcY ? L"Y:"
                                                      : L"Z:"),
                       0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
            edits->Add(new wxTextCtrl(this, id, L"0", wxDefaultPosition, wxSize(80, -1)), 0, wxALL, 3);
        }
        column->Add(edits);
        // The grid fills row by row, three to a row, so the order of the table below is the layout
        // on screen.
        auto* buttons = new wxGridSizer(4, 3, 2, 2);
        const std::pair<int, const wchar_t*> moves[] = {
            {kIdcMoveForwardLeft, L"\u2196"}, {kIdcMoveForward, L"\u2191"}, {kIdcMoveForwardRight, L"\u2197"},
            {kIdcMoveLeft, L"\u2190"},        {kIdcMoveUp, L"Up"},          {kIdcMoveRight, L"\u2192"},
            {kIdcMoveBackLeft, L"\u2199"},    {kIdcMoveBack, L"\u2193"},    {kIdcMoveBackRight, L"\u2198"},
            {kIdcRotateYMinus, L"Y-"},        {kIdcMoveDown, L"Down"},      {kIdcRotateYPlus, L"Y+"}};
        for (const auto& [id, label] : moves)
            buttons->Add(new wxButton(this, id, label, wxDefaultPosition, wxSize(48, 30)));
        column->Add(buttons, 0, wxALL, 6);
        auto* list = new wxListCtrl(this, kIdcIcons, wxDefaultPosition, wxSize(300, 90), wxLC_ICON);
        if (CreateIconImageList(icons)) {
            list->SetImageList(icons.Get(), wxIMAGE_LIST_NORMAL);
            for (int i = 0; i < kEditIconCount; ++i)
                list->InsertItem(i, L"", i);
        }
        column->Add(list, 0, wxALL | wxEXPAND, 6);
        column->Add(CreateOkCancelRow(this), 0, wxALL | wxALIGN_RIGHT, 6);
        SetSizerAndFit(column);
    }

    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        GuardVectorEdits(this, kIdcX, kIdcY, kIdcZ);
        return true;
    }

    bool OnCommand(int id, int code) override {
        // A change that ReadVectorEdit does not take falls through to the base class at the end.
        if (code == vl::kEnChange && ReadVectorEdit(this, id, position, kKind, kIdcX, kIdcY, kIdcZ))
            return true;
        // Both range tests take any id between their ends, so the ids in between must belong to
        // buttons of the same group.
        if (code == vl::kBnClicked && id >= kIdcRotateXPlus && id <= kIdcRotateZMinus) {
            angle = RotationFromAxisButton(45, id, axis);
            return true;
        }
        if (code == vl::kBnClicked && id >= kIdcMoveLeft && id <= kIdcMoveBackLeft) {
            const float step = GetEntityUnitScale(kKind);
            // The stored position is changed first and the edits are written from it. With x at
            // 5000 * 500 = 2500000, Left gives 2499500, which is shown as 4999.
            position += MoveVectorFromButton({0, 0, 1}, step, id, true);
            SetDlgItemFloat(this, kIdcX, position.x / step);
            SetDlgItemFloat(this, kIdcY, position.y / step);
            SetDlgItemFloat(this, kIdcZ, position.z / step);
            return true;
        }
        return CDialog::OnCommand(id, code);
    }
};

// std::stof throws when the text does not start with a number, so call this only while the edit
// holds one.
float Shown(PositionPanel& panel, int id) {
    return std::stof(fixtures::TextOf(&panel, id));
}

} // namespace

TEST(PositionPanelOn1366, CoordinateEditsAndMoveButtonsDriveThePosition) {
    PositionPanel panel;
    fixtures::RunModal(panel, [&] {
        // On a busy machine the window can take a while to reach its place on the screen and the focus.
        wxPoint placed(-1, -1);
        // Waits until two polls in a row find the window at the same place; a click aimed while it
        // still moves could miss the edit.
        for (int wait = 0; wait < 60 && (!panel.IsShownOnScreen() || panel.GetScreenPosition() != placed);
             ++wait) {
            placed = panel.GetScreenPosition();
            fixtures::PumpEvents(50);
        }
        // Typed by keys: the position follows each number of the range; beyond the limit the text stays
        // to be mended and the position keeps the last number taken, in stored units.
        auto* x = FindControl<wxTextCtrl>(&panel, PositionPanel::kIdcX);
        panel.Raise();
        fixtures::SimulatedClick(x);
        x->SetFocus();
        for (int wait = 0; wait < 40 && wxWindow::FindFocus() != x; ++wait)
            fixtures::PumpEvents(50);
        // The typed keys replace the selected text; without this they would be added to the 0
        // already there.
        x->SelectAll();
        wxUIActionSimulator input;
        input.Text("6000");
        // The keys arrive one by one; on a busy machine give them time to reach the edit.
        for (int wait = 0; wait < 40 && fixtures::TextOf(&panel, PositionPanel::kIdcX) != L"6000"; ++wait)
            fixtures::PumpEvents(50);
        EXPECT_EQ(fixtures::TextOf(&panel, PositionPanel::kIdcX), L"6000");
        // The keys pass through 6, 60 and 600, which are taken, and 6000, which is over the limit,
        // so 600 is the last number taken.
        EXPECT_FLOAT_EQ(panel.position.x, 600 * 500.0f);
        fixtures::TypeText(&panel, PositionPanel::kIdcX, L"5000");
        EXPECT_FLOAT_EQ(panel.position.x, 5000 * 500.0f);
        for (const wchar_t* refused : {L"-7000.5", L"abc"}) {
            // The text has to arrive as a whole here: typed key by key, -7000.5 would pass through
            // -700 and leave that in z.
            fixtures::TypeText(&panel, PositionPanel::kIdcZ, refused);
            EXPECT_FLOAT_EQ(panel.position.z, 0) << refused;
        }
        fixtures::TypeText(&panel, PositionPanel::kIdcZ, L"-5000");
        EXPECT_FLOAT_EQ(panel.position.z, -5000 * 500.0f);
        fixtures::TypeText(&panel, PositionPanel::kIdcY, L"12.5");
        EXPECT_EQ(Shown(panel, PositionPanel::kIdcY), 12.5f);
        EXPECT_FLOAT_EQ(panel.position.y, 12.5f * 500);

        // The move buttons step one edit unit along the world axes; the edits follow. A click is waited
        // for until its step shows (a busy machine delays it).
        const auto clickUntil = [&](int button, int edit, float shown) {
            fixtures::SimulatedClick(FindControl(&panel, button));
            for (int wait = 0; wait < 40 && Shown(panel, edit) != shown; ++wait)
                fixtures::PumpEvents(50);
            return Shown(panel, edit);
        };
        EXPECT_EQ(clickUntil(kIdcMoveLeft, PositionPanel::kIdcX, 4999.0f), 4999.0f);
        // One diagonal click steps two axes: x goes from 4999 to 5000 and z from -5000 to -4999.
        EXPECT_EQ(clickUntil(kIdcMoveForwardRight, PositionPanel::kIdcX, 5000.0f), 5000.0f);
        EXPECT_EQ(Shown(panel, PositionPanel::kIdcZ), -4999.0f);
        EXPECT_EQ(clickUntil(kIdcMoveUp, PositionPanel::kIdcY, 13.5f), 13.5f);
        fixtures::SimulatedClick(FindControl(&panel, kIdcRotateYMinus));
        for (int wait = 0; wait < 40 && panel.angle == 0; ++wait)
            fixtures::PumpEvents(50);
        // The direction of the turn is in the sign of the angle, about -0.785, while the axis
        // stays the positive y axis.
        EXPECT_FLOAT_EQ(panel.angle, -45 * 0.017453292f);
        EXPECT_EQ(panel.axis.y, 1.0f);

        EXPECT_EQ(panel.icons.GetImageCount(), kEditIconCount);
        EXPECT_EQ(panel.icons.GetImageSize(), wxSize(16, 16));
        EXPECT_FALSE(fixtures::SaveScreenshot(&panel, "render-position-panel").empty());
        // The panel fits the 1366 x 768 screen it runs on.
        EXPECT_LE(panel.GetSize().x, 1366);
        EXPECT_LE(panel.GetSize().y, 768);
        fixtures::Click(&panel, vl::kIdcOk);
    });
}

TEST(EditHelpers3D, JewelIconsComeFromThePortraitJewelPicture) {
    std::vector<fixtures::StiFixtureFrame> frames;
    for (int i = 0; i < 6; ++i) {
        const int size = i == 5 ? 6 : 10; // jewel 5 is smaller and is centred
        // Frame i is filled with palette index i + 1, and palette entry n has red n * 0x10, so an
        // icon's red value tells which frame it came from: frame 5 gives 0x60, frame 1 gives 0x20.
        frames.push_back(
            {0, 0, size, size,
             fixtures::EncodeStiRuns(fixtures::MakeFrame(size, size, [i](int, int) { return i + 1; }), 0)});
    }
    const std::map<std::wstring, fixtures::Bytes> files = {
        {kJewelIconsPicture, fixtures::BuildStiPaletted(
                                 {0, 0x100000, 0x200000, 0x300000, 0x400000, 0x500000, 0x600000}, frames)}};
    const W8FileReader read = [&](const std::wstring& name, MediaBytes& bytes) {
        const auto it = files.find(name);
        // Any other name fails, so the load below succeeds only if it asks for kJewelIconsPicture.
        if (it == files.end())
            return false;
        bytes = it->second;
        return true;
    };
    CImageList list;
    ASSERT_TRUE(LoadJewelIcons(list, read));
    ASSERT_EQ(list.GetImageCount(), 3);
    EXPECT_EQ(list.GetImageSize(), wxSize(10, 10));
    const wxImage small = list.GetBitmap(1).ConvertToImage();
    EXPECT_EQ(small.GetRed(5, 5), 0x60) << "jewel 5 in its own colour";
    // The 6 x 6 jewel leaves a border in its 10 x 10 icon, which needs a mask or alpha to be
    // see-through.
    EXPECT_TRUE(small.HasMask() || small.HasAlpha());
    EXPECT_EQ(list.GetBitmap(2).ConvertToImage().GetRed(5, 5), 0x20) << "jewel 1 last";

    CImageList none;
    EXPECT_FALSE(LoadJewelIcons(none, [](const std::wstring&, MediaBytes&) { return false; }));
    EXPECT_FALSE(LoadJewelIcons(none, [](const std::wstring&, MediaBytes& bytes) {
        // The signature with a single byte after it: the picture is found but ends before its
        // header is complete.
        bytes = {'S', 'T', 'C', 'I', 0};
        return true;
    }));
    EXPECT_EQ(none.GetImageCount(), 0);
}
