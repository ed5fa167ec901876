/*
 * Edits the frames of one image file in a modal dialog: a frame list on the left, a pixel editor
 * in the middle, palette, tools and sizes on the right. RunImageFileEditor sets the file and
 * colours, has LoadFile fill the model and palette, and only then shows the dialog, because
 * OnInitDialog builds its controls from both. The model holds the frames, and the list, editor and
 * number fields are refreshed from it after a change. Edits stay in the working frame until saved;
 * switching, moving, inserting and closing go through AskSaveFrame first.
 */
#include "w7/media/windows/DlgW7EditPicFile.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/Dragger.h"
#include "ui/windows/ImageHolder.h"
#include "ui/windows/SpinButtons.h"
#include "w7/media/BitmapHelpers.h"
#include "w7/media/VgaFormats.h"
#include "w7/media/windows/GameMedia.h"
#include "w7/media/windows/PalettePicker.h"
#include "w7/media/windows/PicEditor.h"
#include "w7/media/windows/W7PictureSource.h"

#include <wx/button.h>
#include <wx/dc.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/vlbox.h>

namespace {

// Labels of the controls, in the order of kLabelIds.
const int kLabelIds[] = {CDlgW7EditPicFile::kIdcPencil,
                         CDlgW7EditPicFile::kIdcFill,
                         CDlgW7EditPicFile::kIdcReplace,
                         CDlgW7EditPicFile::kIdcCopy,
                         CDlgW7EditPicFile::kIdcPaste,
                         CDlgW7EditPicFile::kIdcInsert,
                         CDlgW7EditPicFile::kIdcDelete,
                         CDlgW7EditPicFile::kIdcMoveUp,
                         CDlgW7EditPicFile::kIdcMoveDown,
                         CDlgW7EditPicFile::kIdcUndo,
                         CDlgW7EditPicFile::kIdcRedo,
                         vl::kIdcOk,
                         vl::kIdcCancel,
                         CDlgW7EditPicFile::kIdcHint,
                         CDlgW7EditPicFile::kIdcSymbolLabel};

// The position of an id in kLabelIds is the part number in the label string, so the two must stay
// in the same order. For example, kIdcReplace is at index 2 and takes part 2. An id that is not in
// the table gives an empty label.
std::wstring Label(int id) {
    int field = 0;
    for (int labelId : kLabelIds) {
        if (labelId == id)
            return LoadResStringPart(kIdsW7EditPicFileLabels, field);
        ++field;
    }
    return {};
}

} // namespace

// The frames of the file, each drawn at the list zoom of its layout, the current one outlined in red.
class CPicFrameList : public wxVListBox {
public:
    // The model and palette are kept by reference and read at each draw, so both must outlive the
    // list, and a changed frame needs only a repaint.
    CPicFrameList(wxWindow* parent, int id, const PicFileEditModel& model, const Palette& palette)
        : wxVListBox(parent, id, wxDefaultPosition, wxSize(150, 300), wxBORDER_SUNKEN), m_model(model),
          m_pal(palette) {}
    void Refill() {
        SetItemCount(std::size_t(m_model.FrameCount()));
        RefreshAll();
    }

private:
    // Zoom 0 stands for half size, with odd sides rounded down: a 33 by 20 frame takes 16 by 10
    // pixels at zoom 0 and 66 by 40 at zoom 2.
    wxSize ScaledSize(const IndexedImage& frame) const {
        const int zoom = m_model.ListZoom();
        return zoom == 0 ? wxSize(frame.Width() / 2, frame.Height() / 2)
                         : wxSize(frame.Width() * zoom, frame.Height() * zoom);
    }
    // The row height comes from the stored frame, while OnDrawItem draws the working one. The 4
    // extra pixels are the 2-pixel inset of the picture at the top and the same below it.
    wxCoord OnMeasureItem(size_t n) const override { return ScaledSize(m_model.Stored(int(n))).y + 4; }
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t) const override {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
        dc.DrawRectangle(rect);
    }
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override {
        const IndexedImage& frame = m_model.Working(int(n));
        const wxSize size = ScaledSize(frame);
        const bool selected = int(n) == GetSelection();
        // A dashed frame around the picture: red for the current frame.
        wxPen pen(selected ? *wxRED : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW), 2,
                  wxPENSTYLE_SHORT_DASH);
        dc.SetPen(pen);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(rect.x + 1, rect.y + 1, size.x + 2, rect.height - 2);
        // An empty frame still gets its outline, so that it can be seen as selected, but there are
        // no pixels to turn into a bitmap.
        if (frame.Empty())
            return;
        const IndexedDrawing how{m_pal, TransparentIndexOf(m_model.Game()), true};
        RgbImage picture;
        const int zoom = m_model.ListZoom();
        // Portraits have their own drawing routine for every zoom, so this test must come before
        // the one for half size.
        if (m_model.Layout() == PicFileLayout::W7Portraits) {
            picture = RgbImage(size.x, size.y);
            DrawPortraitPixels(picture, 0, 0, frame, zoom, Colour{}, m_pal,
                               TransparentIndexOf(m_model.Game()));
        } else if (zoom == 0) {
            picture = RgbImage(size.x, size.y);
            DrawIndexedPixelsHalf(picture, 0, 0, frame, how);
        } else {
            picture = IndexedToRgb(frame, zoom, how, Colour{});
        }
        dc.DrawBitmap(RgbImageToBitmap(picture), rect.x + 2, rect.y + 2);
    }

    const PicFileEditModel& m_model;
    const Palette& m_pal;
};

CDlgW7EditPicFile::CDlgW7EditPicFile(wxWindow* parent) : CDlgResizing(kIdd, L"DlgEditImage", parent) {
    SetTitle(LoadResString(kIdsW7EditPicFileCaption));
}

// Must run before LoadFile, which opens the file with these values. A kind out of range is moved
// to the nearest layout: -1 becomes the first and a too large one the last.
void CDlgW7EditPicFile::SetImageFile(int kind, int frame, const std::wstring& name) {
    m_layout = PicFileLayout(std::clamp(kind, 0, kPicFileLayoutCount - 1));
    m_startFrame = frame;
    m_name = name;
}

// The right colour comes first here. Must be called before the dialog is shown, since OnInitDialog
// decides by m_fixedColors whether to make a palette picker or show the symbol width.
void CDlgW7EditPicFile::SetFixedColors(int right, int left) {
    m_fixedColors = true;
    m_fixedRight = right;
    m_fixedLeft = left;
}

// Fills the palette and the model that OnInitDialog and the frame list draw from, so it has to
// succeed before DoModal.
bool CDlgW7EditPicFile::LoadFile(std::wstring* error) {
    CGameData* data = GetGameData();
    if (!data)
        return false;
    m_pal = CW7PictureSource(*data).GetPalette();
    return m_model.Open(vl::WidePath(data->GetGamePath()), GetGameMediaKind(*data), m_layout, m_name,
                        m_startFrame, error);
}

// Lays out the dialog with plain panels where the frame list, pixel editor, palette and swatches
// belong. OnInitDialog finds these panels by id and puts the real controls in their place, so the
// ids must match in both methods.
void CDlgW7EditPicFile::CreateControls() {
    auto field = [this](int id) {
        auto* edit = new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(64, -1), wxTE_READONLY);
        return edit;
    };
    auto spin = [this](int id) { return MakeSpinButton(this, id); };
    auto button = [this](int id) { return new wxButton(this, id, Label(id)); };
    auto labelled = [&](const std::wstring& label, wxWindow* value, wxWindow* spinner,
                        int labelId = wxID_ANY) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        // Only the symbol width passes a label id, because OnInitDialog hides that label by id;
        // the size labels are hidden through m_sizeLabels instead.
        auto* text = new wxStaticText(this, labelId, label, wxDefaultPosition, wxSize(110, -1));
        // The size fields are hidden with their labels for files whose frames keep their size.
        if (value->GetId() == kIdcWidth || value->GetId() == kIdcHeight)
            m_sizeLabels.push_back(text);
        row->Add(text, 0, wxALIGN_CENTER_VERTICAL);
        row->Add(value, 0, wxALIGN_CENTER_VERTICAL);
        if (spinner)
            row->Add(spinner, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
        return row;
    };

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxPanel(this, kIdcFrames, wxDefaultPosition, wxSize(150, 300)), 1, wxEXPAND);
    for (int id : {kIdcInsert, kIdcDelete, kIdcMoveUp, kIdcMoveDown})
        left->Add(button(id), 0, wxEXPAND | wxTOP, 4);

    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->Add(new wxPanel(this, kIdcEditor, wxDefaultPosition, wxSize(420, 360)), 1, wxEXPAND);
    middle->Add(new wxStaticText(this, kIdcHint, Label(kIdcHint)), 0, wxTOP, 6);
    auto* undoRow = new wxBoxSizer(wxHORIZONTAL);
    undoRow->Add(button(kIdcUndo));
    undoRow->Add(button(kIdcRedo), 0, wxLEFT, 6);
    middle->Add(undoRow, 0, wxTOP, 6);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxPanel(this, kIdcPalette, wxDefaultPosition, wxSize(170, 170)), 0, wxEXPAND);
    auto* swatches = new wxBoxSizer(wxHORIZONTAL);
    swatches->Add(new wxPanel(this, kIdcLeftSwatch, wxDefaultPosition, wxSize(32, 24)));
    swatches->Add(new wxPanel(this, kIdcRightSwatch, wxDefaultPosition, wxSize(32, 24)), 0, wxLEFT, 4);
    swatches->Add(new wxTextCtrl(this, kIdcColours, "", wxDefaultPosition, wxSize(80, -1), wxTE_READONLY), 0,
                  wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    right->Add(swatches, 0, wxTOP, 6);
    auto* tools = new wxBoxSizer(wxHORIZONTAL);
    tools->Add(new wxToggleButton(this, kIdcPencil, Label(kIdcPencil)), 1);
    tools->Add(new wxToggleButton(this, kIdcFill, Label(kIdcFill)), 1, wxLEFT, 4);
    right->Add(tools, 0, wxEXPAND | wxTOP, 6);
    for (int id : {kIdcReplace, kIdcCopy, kIdcPaste})
        right->Add(button(id), 0, wxEXPAND | wxTOP, 4);
    right->Add(labelled(LoadResStringPart(kIdsFieldLabels, 0), field(kIdcWidth), spin(kIdcWidthSpin)), 0,
               wxTOP, 8);
    right->Add(labelled(LoadResStringPart(kIdsFieldLabels, 1), field(kIdcHeight), spin(kIdcHeightSpin)), 0,
               wxTOP, 2);
    right->Add(labelled(LoadResStringPart(kIdsFieldLabels, 2), field(kIdcScale), spin(kIdcScaleSpin)), 0,
               wxTOP, 2);
    right->Add(labelled(L"X:", field(kIdcX), nullptr), 0, wxTOP, 2);
    right->Add(labelled(L"Y:", field(kIdcY), nullptr), 0, wxTOP, 2);
    right->Add(labelled(LoadResStringPart(kIdsFieldLabels, 3), field(kIdcFrame), nullptr), 0, wxTOP, 2);
    right->Add(
        labelled(Label(kIdcSymbolLabel), field(kIdcSymbolWidth), spin(kIdcSymbolSpin), kIdcSymbolLabel), 0,
        wxTOP, 2);
    // Takes up the spare height, which keeps the Save and Cancel row at the bottom of the column.
    right->AddStretchSpacer();
    auto* closeRow = new wxBoxSizer(wxHORIZONTAL);
    closeRow->AddStretchSpacer();
    closeRow->Add(button(vl::kIdcOk));
    closeRow->Add(button(vl::kIdcCancel), 0, wxLEFT, 6);
    right->Add(closeRow, 0, wxEXPAND | wxTOP, 8);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 0, wxEXPAND | wxALL, 8);
    columns->Add(middle, 1, wxEXPAND | wxTOP | wxBOTTOM, 8);
    columns->Add(right, 0, wxEXPAND | wxALL, 8);
    // The size grip keeps the bottom-right corner to itself.
    columns->AddSpacer(CDragger::kSize);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(columns, 1, wxEXPAND);
    outer->AddSpacer(CDragger::kSize / 2);
    SetSizer(outer);
}

bool CDlgW7EditPicFile::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    // The frame list takes its placeholder's place; it draws from the model.
    wxWindow* placeholder = FindWindow(kIdcFrames);
    // The list starts without a fixed id because the placeholder still holds kIdcFrames; it takes
    // over the id once the placeholder has been destroyed.
    m_frames = new CPicFrameList(this, wxID_ANY, m_model, m_pal);
    GetSizer()->Replace(placeholder, m_frames, true);
    placeholder->Destroy();
    m_frames->SetId(kIdcFrames);
    // This event comes from the user's choice and not from SetSelection, so code that selects a
    // row itself calls FrameSelectionChanged afterwards where needed.
    m_frames->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { FrameSelectionChanged(); });

    const bool resizable = m_model.CanResize();
    for (int id : {kIdcInsert, kIdcDelete, kIdcWidth, kIdcWidthSpin, kIdcHeight, kIdcHeightSpin})
        ShowDlgItem(this, id,
                    id == kIdcInsert || id == kIdcDelete ? m_model.CanInsertAndDelete() : resizable);
    for (wxWindow* label : m_sizeLabels)
        label->Show(resizable);
    if (auto* pencil = dynamic_cast<wxToggleButton*>(FindWindow(kIdcPencil)))
        pencil->SetValue(true);

    // The editor must exist before the SetColor calls further down, which pass it the two colours
    // without testing the pointer.
    m_editor = CPicEditor::CreateFromPlaceholder(this, kIdcEditor);
    m_editor->SetPalette(m_pal);
    SetDlgItemTextStr(this, kIdcScale, std::to_wstring(m_scale));
    // Free colours bring the palette picker and hide the symbol width; fixed colours do the
    // reverse. Without a picker there is nothing to highlight, hence the tests of m_picker
    // elsewhere.
    if (!m_fixedColors) {
        m_picker = CPalettePicker::CreateFromPlaceholder(this, kIdcPalette);
        m_picker->SetPalette(m_pal);
        for (int id : {kIdcSymbolLabel, kIdcSymbolWidth, kIdcSymbolSpin})
            ShowDlgItem(this, id, false);
    } else {
        ShowDlgItem(this, kIdcPalette, false);
    }
    m_leftSwatch = CImageHolder::CreateFromPlaceholder(this, kIdcLeftSwatch, false, true);
    m_rightSwatch = CImageHolder::CreateFromPlaceholder(this, kIdcRightSwatch, false, true);
    // Over a swatch the palette frames its colour.
    for (auto [swatch, isLeft] : {std::pair{m_leftSwatch, true}, {m_rightSwatch, false}}) {
        if (!swatch)
            continue;
        // The flag is captured under its own name with an initialiser, because a plain capture of
        // a structured binding is not allowed before C++20. The colour is read when the mouse
        // enters, so later colour changes are followed.
        swatch->Bind(wxEVT_ENTER_WINDOW, [this, isLeft = isLeft](wxMouseEvent& e) {
            if (m_picker)
                m_picker->SetHighlight(isLeft ? m_left : m_right);
            e.Skip();
        });
        swatch->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
            if (m_picker)
                m_picker->SetHighlight(-1);
            e.Skip();
        });
    }
    const int transparent = TransparentIndexOf(m_model.Game());
    // Button 0 is the left one and 1 the right one. With free colours drawing starts with index 1
    // on the left and the transparent index on the right. The swatches are made by now, so
    // SetColor can paint them.
    SetColor(m_fixedColors ? m_fixedLeft : 1, 0);
    SetColor(m_fixedColors ? m_fixedRight : transparent, 1);

    Bind(wxEVT_SPIN_UP, &CDlgW7EditPicFile::OnSpin, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW7EditPicFile::OnSpin, this);
    // The hook sees a key before the focused control does. Keys that OnShortcut does not take are
    // skipped, so that they go on to their normal handling.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (!OnShortcut(e.GetKeyCode(), e.ControlDown(), e.AltDown(), e.ShiftDown()))
            e.Skip();
    });
    // Turning the wheel towards the user (negative rotation) enlarges the picture by one step, and
    // turning it away reduces it.
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) { ChangeScale(e.GetWheelRotation() < 0 ? 1 : -1); });

    // The refill selects the model's current frame first, so FrameSelectionChanged finds nothing
    // to switch away from and fills the editor and fields without asking about saving.
    RefillFrameList();
    FrameSelectionChanged();
    m_frames->SetFocus();
    UpdateButtons();
    if (!m_model.LoadProblems().empty()) {
        std::wstring list;
        for (const std::wstring& problem : m_model.LoadProblems())
            list += problem + L"\n";
        // Put off until events are processed again, so the message does not hold up the rest of
        // the set-up. The text is captured by value because the local string is gone by then.
        CallAfter([list] {
            vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsFrameProblems), list.c_str()),
                               vl::kMbIconWarning);
        });
    }
    // Done last, so that the smallest window size is worked out after the unused controls have
    // been hidden.
    GetSizer()->SetSizeHints(this);
    return true;
}

void CDlgW7EditPicFile::RefillFrameList() {
    // The item count must be set before the selection, which has to lie within it.
    m_frames->Refill();
    if (m_model.CurrentFrame() >= 0)
        m_frames->SetSelection(m_model.CurrentFrame());
}

// Keeps the stored index, the editor, the swatch and the text in step. Button 0 sets the left
// colour and any other value the right; with 3 on the left and 7 on the right the field reads "3 /
// 7".
void CDlgW7EditPicFile::SetColor(int index, int button) {
    (button == 0 ? m_left : m_right) = index;
    if (button == 0)
        m_editor->SetLeftColor(std::uint8_t(index));
    else
        m_editor->SetRightColor(std::uint8_t(index));
    if (CImageHolder* swatch = button == 0 ? m_leftSwatch : m_rightSwatch) {
        const Colour c = m_pal.At(index);
        swatch->SetBackColorAndShow(MakeColorRef(c.r, c.g, c.b));
        swatch->Refresh();
    }
    SetDlgItemTextStr(this, kIdcColours, vl::FormatW(L"%i / %i", m_left, m_right));
}

std::intptr_t CDlgW7EditPicFile::OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
    case CPicEditor::kWmPicCursor: {
        // The unsigned parameter goes through the signed type of the same width, so a negative x
        // arrives as negative. A negative coordinate empties its field.
        const int x = int(std::intptr_t(wParam)), y = int(lParam);
        SetDlgItemTextStr(this, kIdcX, x < 0 ? std::wstring() : std::to_wstring(x));
        SetDlgItemTextStr(this, kIdcY, y < 0 ? std::wstring() : std::to_wstring(y));
        if (m_picker) {
            const int index = m_editor->GetPixel(x, y);
            // Outside the picture there is no colour to show, so the highlight gets -1, the same
            // value as on leaving a swatch.
            m_picker->SetHighlight(index == PicEditModel::kOutside ? -1 : index);
        }
        return 0;
    }
    case CPicEditor::kWmPicPickColor:
        SetColor(int(wParam), lParam == 0 ? 0 : 1);
        return 0;
    case CPicEditor::kWmPicUndoState:
        UpdateButtons();
        return 0;
    default:
        return CDlgResizing::OnAppMessage(message, wParam, lParam);
    }
}

// Sets Undo and Redo from the editor's state bits and Save from the model's modified flag. Called
// after edits and whenever the editor reports a new undo state.
void CDlgW7EditPicFile::UpdateButtons() {
    if (!m_editor)
        return;
    const unsigned state = m_editor->Model().UndoState();
    // Read before the buttons change, because disabling the focused one may take the focus away.
    wxWindow* focus = wxWindow::FindFocus();
    EnableDlgItem(this, kIdcUndo, (state & PicEditModel::kCanUndo) != 0);
    EnableDlgItem(this, kIdcRedo, (state & PicEditModel::kCanRedo) != 0);
    EnableDlgItem(this, vl::kIdcOk, m_model.IsModified());
    // A disabled button cannot keep the keyboard focus. It goes to the first enabled one of Undo,
    // Redo and Save, or else to the frame list: after undoing the only step with the Undo button,
    // Redo gets it.
    if (focus && !focus->IsEnabled()) {
        for (int id : {int(kIdcUndo), int(kIdcRedo), int(vl::kIdcOk)})
            if (wxWindow* w = FindWindow(id); w && w->IsEnabled()) {
                w->SetFocus();
                return;
            }
        m_frames->SetFocus();
    }
    if (m_frames)
        m_frames->RefreshSelected();
}

// The first frame cannot go up and the last cannot go down. With three frames, frame 0 has only
// Down, frame 1 both and frame 2 only Up. When a move reaches an end, the focus passes from the
// disabled button to the other one.
void CDlgW7EditPicFile::UpdateMoveButtons() {
    const int current = m_model.CurrentFrame();
    const bool swap = m_model.CanSwap();
    wxWindow* focus = wxWindow::FindFocus();
    EnableDlgItem(this, kIdcMoveUp, swap && current > 0);
    EnableDlgItem(this, kIdcMoveDown, swap && current >= 0 && current + 1 < m_model.FrameCount());
    if (focus && !focus->IsEnabled() && (focus->GetId() == kIdcMoveUp || focus->GetId() == kIdcMoveDown)) {
        const int other = focus->GetId() == kIdcMoveUp ? kIdcMoveDown : kIdcMoveUp;
        if (wxWindow* w = FindWindow(other); w && w->IsEnabled())
            w->SetFocus();
    }
}

// Shows a box only on failure and hands back the success, so callers can stop with a single test.
bool CDlgW7EditPicFile::Report(const PicFileOutcome& outcome) {
    if (!outcome.ok)
        vl::ShowMessageBox(outcome.message, outcome.information ? vl::kMbIconInformation : vl::kMbIconError);
    return outcome.ok;
}

// The model receives the question as a callback, and its result tells the caller whether to go on;
// false means that the frame must not be left. Cancel is the default button, and any answer other
// than Yes or No counts as Cancel.
bool CDlgW7EditPicFile::AskSaveFrame() {
    PicFileOutcome outcome;
    const bool proceed = m_model.AskSaveFrame(
        [] {
            const int answer =
                vl::ShowMessageBox(LoadResString(kIdsW7EditPicFileAskSave),
                                   vl::kMbYesNoCancel | vl::kMbIconQuestion | vl::kMbDefButton3);
            return answer == vl::kIdYes  ? PicSaveAnswer::Yes
                   : answer == vl::kIdNo ? PicSaveAnswer::No
                                         : PicSaveAnswer::Cancel;
        },
        &outcome);
    Report(outcome);
    // The answer may have changed the working frame, so its pixels are fetched again before the
    // editor goes on with them.
    ShowCurrentFrame();
    return proceed;
}

// Brings the model and controls in line with the list's selection, after a click as well as after
// the list has been refilled. Only a real change of frame asks about saving.
void CDlgW7EditPicFile::FrameSelectionChanged() {
    const int selection = m_frames->GetSelection();
    if (selection != m_model.CurrentFrame() && !AskSaveFrame()) {
        // The list has already moved its selection; when the user cancels, it is put back on the
        // frame still being edited.
        m_frames->SetSelection(m_model.CurrentFrame());
        return;
    }
    if (selection != wxNOT_FOUND)
        m_model.SelectFrame(
            selection, [] { return PicSaveAnswer::Cancel; }, nullptr);
    // The undo steps belong to the pixels of the frame just left and must not be applied to the
    // new one.
    m_editor->ResetUndo();
    if (m_model.CurrentFrame() < 0)
        return;
    SetDlgItemTextStr(this, kIdcSymbolWidth, std::to_wstring(m_model.GlyphWidth()));
    // Shown counting from 1: frame 0 of 5 reads "1 / 5".
    SetDlgItemTextStr(this, kIdcFrame,
                      vl::FormatW(L"%i / %i", m_model.CurrentFrame() + 1, m_model.FrameCount()));
    UpdateMoveButtons();
    ShowCurrentFrame();
    // The outline has to leave the old row as well as appear on the new one, so the whole list is
    // repainted.
    m_frames->RefreshAll();
}

// Gives the editor a pointer to the model's current pixels. It therefore runs again after steps
// that can replace them, such as selecting, saving or resizing. Without a current frame the
// pointer is null, and the size fields keep their text.
void CDlgW7EditPicFile::ShowCurrentFrame() {
    IndexedImage* pixels = m_model.CurrentPixels();
    m_editor->SetPixels(pixels);
    if (pixels) {
        SetDlgItemTextStr(this, kIdcWidth, std::to_wstring(pixels->Width()));
        SetDlgItemTextStr(this, kIdcHeight, std::to_wstring(pixels->Height()));
        SetDlgItemTextStr(this, kIdcSymbolWidth, std::to_wstring(m_model.GlyphWidth()));
    }
    m_editor->SetZoom(m_scale);
    m_editor->Refresh();
    UpdateSpins();
}

void CDlgW7EditPicFile::Save() {
    // After a failed save the undo steps and the edited pixels stay, so the user can go on or try
    // again.
    if (!Report(m_model.SaveFrame()))
        return;
    m_editor->ResetUndo();
    ShowCurrentFrame();
    m_frames->SetSelection(m_model.CurrentFrame());
    m_frames->RefreshAll();
    UpdateButtons();
}

// Saving is settled before the swap, and a cancelled question stops the move. The list is then
// rebuilt around the current frame the model reports.
void CDlgW7EditPicFile::MoveFrame(bool up) {
    const int current = m_model.CurrentFrame();
    if (current < 0 || !AskSaveFrame() || !m_model.CanSwap())
        return;
    // SwapFrames takes the upper frame of a neighbouring pair. From frame 3, up gives 2 and swaps
    // 2 with 3, while down gives 3 and swaps 3 with 4. Up from frame 0 gives -1 and is turned away
    // below.
    const int first = up ? current - 1 : current;
    if (first < 0 || first + 1 >= m_model.FrameCount() || !Report(m_model.SwapFrames(first)))
        return;
    RefillFrameList();
    FrameSelectionChanged();
}

void CDlgW7EditPicFile::InsertFrame() {
    // The tests run from left to right: no insertion without a current frame, none after a
    // cancelled question, and no refill after a failure.
    if (m_model.CurrentFrame() < 0 || !AskSaveFrame() || !Report(m_model.InsertFrame()))
        return;
    RefillFrameList();
    FrameSelectionChanged();
}

void CDlgW7EditPicFile::DeleteFrame() {
    if (m_model.CurrentFrame() < 0)
        return;
    // A file keeps at least one frame, so the last one is refused before the user is asked to
    // confirm.
    if (m_model.FrameCount() == 1) {
        vl::ShowMessageBox(
            vl::FormatW(LoadResString(kIdsLastOne), LoadResString(kIdsW7EditPicFileFrame).c_str()),
            vl::kMbIconError);
        return;
    }
    // The second button, No, is the default, so pressing Enter by habit deletes nothing.
    if (vl::ShowMessageBox(LoadResString(kIdsW7EditPicFileAskDelete),
                           vl::kMbYesNo | vl::kMbIconQuestion | vl::kMbDefButton2) != vl::kIdYes)
        return;
    // The deleted frame's unsaved changes go with it.
    m_model.DiscardFrame();
    if (!Report(m_model.DeleteFrame()))
        return;
    RefillFrameList();
    FrameSelectionChanged();
}

void CDlgW7EditPicFile::ChangeScale(int delta) {
    const int scale = std::clamp(m_scale + delta, 1, kMaxScale);
    if (scale != m_scale) {
        m_scale = scale;
        SetDlgItemTextStr(this, kIdcScale, std::to_wstring(m_scale));
        m_editor->SetZoom(m_scale);
    }
    // Also needed when the scale stays the same: at scale 1 a step down is clamped back to 1, and
    // the spin button is set to match.
    UpdateSpins();
}

// Each button spans its number's range and stands at its value, so both arrows work up to the ends; the
// handler makes the step (the size by 8) and moves the button to the value it gave.
void CDlgW7EditPicFile::UpdateSpins() {
    SetSpinButton(this, kIdcScaleSpin, 1, kMaxScale, m_scale);
    if (const IndexedImage* pixels = m_model.CurrentPixels()) {
        SetSpinButton(this, kIdcWidthSpin, PicFileEditModel::kMinFrameSide, PicFileEditModel::kMaxFrameSide,
                      pixels->Width());
        SetSpinButton(this, kIdcHeightSpin, PicFileEditModel::kMinFrameSide, PicFileEditModel::kMaxFrameSide,
                      pixels->Height());
        // The symbol width can go up to the frame's height. The inner maximum keeps the range
        // valid for a frame of height 0, which gives 1 to 1.
        SetSpinButton(this, kIdcSymbolSpin, 1, std::max(1, pixels->Height()), m_model.GlyphWidth());
    }
}

// The direction comes from the event type, not from the button's position, because UpdateSpins
// moves the button to the resulting value.
void CDlgW7EditPicFile::OnSpin(wxSpinEvent& event) {
    const int delta = event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1;
    IndexedImage* pixels = m_model.CurrentPixels();
    switch (event.GetId()) {
    case kIdcScaleSpin:
        ChangeScale(delta);
        return;
    case kIdcWidthSpin:
    case kIdcHeightSpin:
        if (!pixels)
            return;
        // One click changes the side by 8 pixels, so a width of 32 becomes 40 or 24 while the
        // height is kept. The new size is passed to the model as it is.
        if (event.GetId() == kIdcWidthSpin)
            m_model.ResizeFrame(pixels->Width() + 8 * delta, pixels->Height());
        else
            m_model.ResizeFrame(pixels->Width(), pixels->Height() + 8 * delta);
        ShowCurrentFrame();
        // Steps recorded at the old size do not fit the resized frame, so the history starts
        // afresh.
        m_editor->ResetUndo();
        UpdateButtons();
        return;
    case kIdcSymbolSpin:
        m_model.SetGlyphWidth(m_model.GlyphWidth() + delta);
        // Read back from the model instead of using the sum, so the field shows the width the
        // model really holds.
        SetDlgItemTextStr(this, kIdcSymbolWidth, std::to_wstring(m_model.GlyphWidth()));
        UpdateSpins();
        UpdateButtons();
        return;
    default:
        event.Skip();
    }
}

// Makes the two toggle buttons act as a pair. Setting both also presses a button again that the
// user's click has just released, so one tool stays chosen.
void CDlgW7EditPicFile::ChooseTool(int id) {
    for (int tool : {kIdcPencil, kIdcFill})
        if (auto* button = dynamic_cast<wxToggleButton*>(FindWindow(tool)))
            button->SetValue(tool == id);
    m_editor->SetTool(id == kIdcFill ? 2 : 1);
}

// Returns true only for keys it handled, which tells the key hook not to pass them on. Redo
// answers to Ctrl+A as well as Ctrl+Y, and the older Alt+Backspace, Ctrl+Insert and Shift+Insert
// work too. Letters are compared as capitals, the form in which key codes arrive.
bool CDlgW7EditPicFile::OnShortcut(int keyCode, bool control, bool alt, bool shift) {
    if ((control && keyCode == 'Z') || (alt && keyCode == WXK_BACK))
        m_editor->Undo();
    else if (control && (keyCode == 'Y' || keyCode == 'A'))
        m_editor->Redo();
    else if (control && (keyCode == 'C' || keyCode == WXK_INSERT))
        m_editor->CopyImageToClipboard();
    else if ((control && keyCode == 'V') || (shift && keyCode == WXK_INSERT))
        m_editor->PasteFromClipboard();
    else
        return false;
    UpdateButtons();
    return true;
}

// Save and Cancel have no case here and go to the base class, as does any other id that is not
// listed.
bool CDlgW7EditPicFile::OnCommand(int id, int code) {
    switch (id) {
    case kIdcPencil:
    case kIdcFill:
        ChooseTool(id);
        return true;
    case kIdcReplace:
        m_editor->ReplaceColor();
        UpdateButtons();
        return true;
    case kIdcCopy:
        m_editor->CopyImageToClipboard();
        return true;
    case kIdcPaste:
        m_editor->PasteFromClipboard();
        UpdateButtons();
        return true;
    case kIdcUndo:
        m_editor->Undo();
        UpdateButtons();
        return true;
    case kIdcRedo:
        m_editor->Redo();
        UpdateButtons();
        return true;
    case kIdcMoveUp:
    case kIdcMoveDown:
        MoveFrame(id == kIdcMoveUp);
        return true;
    case kIdcInsert:
        InsertFrame();
        return true;
    case kIdcDelete:
        DeleteFrame();
        return true;
    default:
        return CDlgResizing::OnCommand(id, code);
    }
}

void CDlgW7EditPicFile::OnOK() {
    // "Save" writes the frame and keeps the dialog open.
    if (m_model.IsModified())
        Save();
}

void CDlgW7EditPicFile::OnCancel() {
    // A cancelled question keeps the dialog open with the edits intact. The result code is the
    // same whether or not something was saved earlier.
    if (AskSaveFrame())
        EndDialog(vl::kIdcCancel);
}

// Returns true when the file was changed, taken from FileChanged and not from the dialog's result,
// because frames are saved while the dialog stays open and it closes through Cancel. The left
// colour comes first here but second in SetFixedColors, so the arguments are swapped in that call.
bool RunImageFileEditor(wxWindow* parent, int kind, int frame, const std::wstring& name, int scale,
                        bool fixedColors, int fixedLeft, int fixedRight) {
    CDlgW7EditPicFile dialog(parent);
    dialog.SetImageFile(kind, frame, name);
    dialog.SetScale(scale);
    if (fixedColors)
        dialog.SetFixedColors(fixedRight, fixedLeft);
    std::wstring error;
    if (!dialog.LoadFile(&error)) {
        vl::ShowMessageBox(error, vl::kMbIconError);
        return false;
    }
    dialog.DoModal();
    return dialog.FileChanged();
}
