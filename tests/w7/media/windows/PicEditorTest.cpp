#include "w7/media/windows/PicEditor.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "w7/media/windows/PalettePicker.h"

#include <wx/clipbrd.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <gtest/gtest.h>

namespace {

using fixtures::PumpEvents;

// 256 distinct colours: index i is (i, 255 - i, i / 2).
Palette TestPalette() {
    std::vector<Colour> colours;
    for (int i = 0; i < 256; ++i)
        colours.push_back(MakeColour(i, 255 - i, i / 2));
    return Palette(std::move(colours));
}

struct Message {
    unsigned message;
    std::intptr_t wParam;
    std::intptr_t lParam;
};

// A dialog that holds the two controls over placeholders and records what they tell it.
class HostDialog : public CDialog {
public:
    HostDialog() : CDialog(0, nullptr) { SetTitle("Pixel editor"); }
    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
        messages.push_back({message, std::intptr_t(wParam), lParam});
        return 0;
    }
    const Message* Last(unsigned message) const {
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (it->message == message)
                return &*it;
        return nullptr;
    }
    // The screen point of the middle of pixel (x, y).
    wxPoint PixelOnScreen(int x, int y) const {
        const int zoom = editor->GetZoom();
        return editor->ClientToScreen(wxPoint(x * zoom + zoom / 2, y * zoom + zoom / 2));
    }

    CPicEditor* editor = nullptr;
    CPalettePicker* picker = nullptr;
    IndexedImage pixels{32, 24, 0};
    std::vector<Message> messages;

protected:
    void CreateControls() override {
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(new wxPanel(this, 1719, wxDefaultPosition, wxSize(300, 220)), 1, wxEXPAND | wxALL, 6);
        sizer->Add(new wxPanel(this, 1720, wxDefaultPosition, wxSize(130, 130)), 0, wxALL, 6);
        SetSizer(sizer);
    }
    bool OnInitDialog() override {
        editor = CPicEditor::CreateFromPlaceholder(this, 1719);
        picker = CPalettePicker::CreateFromPlaceholder(this, 1720);
        editor->SetPalette(TestPalette());
        editor->SetPixels(&pixels);
        editor->SetZoom(8);
        picker->SetPalette(TestPalette());
        GetSizer()->SetSizeHints(this);
        return true;
    }
};

struct OpenHost {
    OpenHost() {
        // The program registers its image handlers at start; the clipboard's bitmaps travel as PNG.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        host = new HostDialog;
        host->CreateModeless();
        host->Show();
        host->Raise();
        PumpEvents(200);
    }
    ~OpenHost() { host->Destroy(); }
    HostDialog* host;
};

} // namespace

TEST(PicEditor, PastesAreMatchedToThePaletteCentredAndOneStep) {
    OpenHost open;
    HostDialog& h = *open.host;
    // A 4 x 2 block of exact palette colours 10..17 lands in the middle and keeps its indexes.
    wxImage image(4, 2);
    for (int i = 0; i < 8; ++i)
        image.SetRGB(i % 4, i / 4, (unsigned char)(10 + i), (unsigned char)(245 - i),
                     (unsigned char)((10 + i) / 2));
    h.editor->PasteBitmap(wxBitmap(image));
    EXPECT_EQ(h.pixels.At(14, 11), 10);
    EXPECT_EQ(h.pixels.At(17, 12), 17);
    EXPECT_EQ(h.pixels.At(13, 11), 0);
    ASSERT_NE(h.Last(CPicEditor::kWmPicUndoState), nullptr);
    EXPECT_EQ(h.Last(CPicEditor::kWmPicUndoState)->wParam, 1);
    h.editor->Undo();
    EXPECT_EQ(h.pixels.At(14, 11), 0);

    // A bitmap wider than 4096 pixels is refused with a message and changes nothing.
    fixtures::MessageBoxScript boxes;
    h.editor->PasteBitmap(wxBitmap(4097, 1));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find(L"4097"), std::wstring::npos);
    EXPECT_EQ(h.editor->Model().StepCount(), 1);

    // Copy and paste through the clipboard give the same picture back.
    h.pixels.Set(3, 4, 200);
    h.editor->CopyImageToClipboard();
    const IndexedImage copied = h.pixels;
    h.pixels.Fill(1);
    h.editor->ResetUndo();
    if (wxTheClipboard->Open()) {
        const bool hasBitmap = wxTheClipboard->IsSupported(wxDF_BITMAP);
        wxTheClipboard->Close();
        if (hasBitmap) {
            h.editor->PasteFromClipboard();
            EXPECT_EQ(h.pixels, copied);
        }
    }
    // An empty clipboard is reported, nothing changes.
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
        const IndexedImage before = h.pixels;
        h.editor->PasteFromClipboard();
        EXPECT_EQ(h.pixels, before);
    }
}

// Driven through the X server: strokes with both buttons, Ctrl + click, the palette picker.
TEST(PicEditorOn1366, StrokesPickingAndThePaletteFollowTheMouse) {
    OpenHost open;
    HostDialog& h = *open.host;
    h.editor->SetLeftColor(5);
    h.editor->SetRightColor(9);
    wxUIActionSimulator input;
    input.MouseMove(h.PixelOnScreen(10, 10));
    PumpEvents(60);
    ASSERT_NE(h.Last(CPicEditor::kWmPicCursor), nullptr);
    EXPECT_EQ(h.Last(CPicEditor::kWmPicCursor)->wParam, 10);
    EXPECT_EQ(h.Last(CPicEditor::kWmPicCursor)->lParam, 10);
    input.MouseDown();
    PumpEvents(60);
    input.MouseMove(h.PixelOnScreen(20, 7)); // one quick move: the gap is joined by a line
    PumpEvents(60);
    input.MouseUp();
    PumpEvents(100);
    for (auto [x, y] : {std::pair{10, 10}, {12, 10}, {13, 9}, {16, 8}, {19, 7}, {20, 7}})
        EXPECT_EQ(h.pixels.At(x, y), 5) << x << "," << y;
    EXPECT_EQ(h.pixels.At(13, 10), 0);
    ASSERT_NE(h.Last(CPicEditor::kWmPicUndoState), nullptr);
    EXPECT_EQ(h.Last(CPicEditor::kWmPicUndoState)->wParam, 1);

    // The right button paints its own colour.
    fixtures::SimulatedClickAt(h.PixelOnScreen(2, 2));
    input.MouseMove(h.PixelOnScreen(3, 20));
    PumpEvents(40);
    input.MouseClick(wxMOUSE_BTN_RIGHT);
    PumpEvents(100);
    EXPECT_EQ(h.pixels.At(2, 2), 5);
    EXPECT_EQ(h.pixels.At(3, 20), 9);
    EXPECT_EQ(h.editor->Model().CurrentStep(), 3);

    // Ctrl + click picks the colour under the mouse and paints nothing.
    input.KeyDown(WXK_CONTROL);
    PumpEvents(60);
    fixtures::SimulatedClickAt(h.PixelOnScreen(3, 20));
    input.KeyUp(WXK_CONTROL);
    PumpEvents(60);
    ASSERT_NE(h.Last(CPicEditor::kWmPicPickColor), nullptr);
    EXPECT_EQ(h.Last(CPicEditor::kWmPicPickColor)->wParam, 9);
    EXPECT_EQ(h.Last(CPicEditor::kWmPicPickColor)->lParam, 0);
    EXPECT_EQ(h.editor->Model().CurrentStep(), 3);

    // The fill tool fills the area under a click as one step.
    h.editor->SetTool(2);
    fixtures::SimulatedClickAt(h.PixelOnScreen(30, 22));
    EXPECT_EQ(h.pixels.At(0, 23), 5);
    EXPECT_EQ(h.pixels.At(3, 20), 9);
    EXPECT_EQ(h.editor->Model().CurrentStep(), 4);

    // A click on the palette's cell 37 picks index 37 for that button.
    h.picker->SetHighlight(37);
    const wxRect cell = h.picker->CellRect(37);
    h.messages.clear();
    fixtures::SimulatedClickAt(
        h.picker->ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2)));
    ASSERT_NE(h.Last(CPicEditor::kWmPicPickColor), nullptr);
    EXPECT_EQ(h.Last(CPicEditor::kWmPicPickColor)->wParam, 37);
    EXPECT_EQ(h.Last(CPicEditor::kWmPicPickColor)->lParam, 0);
    const std::string shot = fixtures::SaveScreenshot(open.host, "pixel-editor-controls");
    EXPECT_FALSE(shot.empty());
    std::cout << "screenshot: " << shot << "\n";
}
