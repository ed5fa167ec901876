/*
 * Builds and runs a dialog that edits one picture record at a time, with a frame preview, frame
 * placements, slides and rows of unknown bytes. Edits go into the controller in m_pEdit, and the
 * widgets are refilled from it, so it holds the state and the widgets only mirror it. OnInitDialog
 * creates the controller and the list rows before LoadRecord fills them. Two flags keep events
 * raised by filling fields from being taken as user edits. Questions to the user go through
 * replaceable pickers, and hooks let a derived class add its own controls and commands.
 */
#include "w7/media/windows/DlgPictureEditorBase.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/windows/FileDialogs.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w7/media/PictureAccess.h"
#include "w7/media/windows/DlgW7EditPicFile.h"
#include "w7/media/windows/DlgW7ModifySlide.h"
#include "w7/media/windows/W7PictureSource.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// Takes one part of a single string resource, so the numbers used in CreateControls depend on the
// order of the parts in that string.
std::wstring Text(int n) {
    return LoadResStringPart(kIdsPictureEditorBaseTexts, n);
}

// The image-file editor's kind of a monster picture file, and the scale it opens at.
constexpr int kPictureFileKind = 1;
constexpr int kEditFramesScale = 4;

// The pickers that ask for a number or a range write their results back only when the user
// accepts, so a cancelled question leaves the caller's values alone.
CDlgPictureEditorBase::Pickers DefaultPickers() {
    CDlgPictureEditorBase::Pickers p;
    p.picture = [](wxWindow* parent, int& picture) {
        return SelectEntity(parent, EntityKind(kEntityPicture), false, picture);
    };
    p.number = [](wxWindow* parent, int& value, int minimum, int maximum) {
        // The dialog edits a byte, so the value must already lie in 0 to 255; 300 would go in as
        // 44.
        auto byte = std::uint8_t(value);
        if (!EditNumberByte(parent, byte, minimum, maximum))
            return false;
        value = byte;
        return true;
    };
    p.range = [](wxWindow* parent, int& first, int& count, int minimum, int maximum) {
        // Both ends are narrowed to bytes as well, and are copied back together or not at all.
        auto start = std::uint8_t(first), length = std::uint8_t(count);
        if (!EditRange(parent, start, length, minimum, maximum, 0, false, true))
            return false;
        first = start;
        count = length;
        return true;
    };
    p.slide = [](wxWindow* parent, PictureSlide& slide, int frameCount) {
        return EditPictureSlide(parent, slide, frameCount);
    };
    p.bitmapPath = [](wxWindow* parent) {
        return BrowseForFileName(parent, LoadResString(kIdsSaveImageTitle),
                                 LoadResString(kIdsImageViewerBitmapFilter), L"bmp", L"", true, false);
    };
    p.editFrames = [](wxWindow* parent, const std::wstring& file, int frame) {
        return RunImageFileEditor(parent, kPictureFileKind, frame, file, kEditFramesScale, false);
    };
    return p;
}

// The position in this table is the row on screen; LoadRecord and OnCommand both index it by row,
// so its order has to match the control ids.
const W7Field* const kUnknownRows[] = {&W7Picture::kUnknownRow1, &W7Picture::kUnknownRow2,
                                       &W7Picture::kUnknownRow3, &W7Picture::kUnknownRow4,
                                       &W7Picture::kUnknownRow5};

// A missing image gives an invalid bitmap, which clears the preview and which the export
// recognises by IsOk.
wxBitmap ToBitmap(const RgbImage* image) {
    return image ? RgbImageToBitmap(*image) : wxBitmap();
}

} // namespace

CDlgPictureEditorBase::CDlgPictureEditorBase(unsigned templateId, const std::wstring& dialogName,
                                             wxWindow* parent)
    : CDlgSimpleEditor(templateId, dialogName, parent), m_pData(GetGameData()), m_pickers(DefaultPickers()) {
    SetTitle(LoadResString(kIdsPictureEditorBaseCaption));
}

CDlgPictureEditorBase::~CDlgPictureEditorBase() = default;

// The caller may fill in just some pickers. Each empty one takes its default, so m_pickers never
// holds an empty function through this call and can be used without a check.
void CDlgPictureEditorBase::SetPickers(Pickers pickers) {
    Pickers defaults = DefaultPickers();
    auto keep = [](auto& given, auto& fallback) {
        if (!given)
            given = std::move(fallback);
    };
    keep(pickers.picture, defaults.picture);
    keep(pickers.number, defaults.number);
    keep(pickers.range, defaults.range);
    keep(pickers.slide, defaults.slide);
    keep(pickers.bitmapPath, defaults.bitmapPath);
    keep(pickers.editFrames, defaults.editFrames);
    m_pickers = std::move(pickers);
}

// The columns string holds the titles separated by '#'. The new list belongs to its wx parent, so
// the returned pointer must not be deleted.
CExtListCtrl* CDlgPictureEditorBase::MakeList(wxWindow* parent, int id, const std::wstring& columns, int rows,
                                              int height) {
    auto* list = new CExtListCtrl(parent, id, true);
    // Every column wide enough for its title (headers draw in a bolder font than the rows).
    int total = 0;
    // For "No.#X#Y" the titles start at 0, 4 and 6. After the last one the search gives npos, and
    // substr cuts the oversized length to the end of the string. A closing '#' adds no empty
    // column.
    for (std::size_t at = 0, column = 0; at < columns.size(); ++column) {
        const std::size_t end = columns.find(L'#', at);
        const std::wstring title = columns.substr(at, end - at);
        // A title 40 pixels wide gives 40 * 5 / 4 + 30 = 80. Very short titles fall back to 50 for
        // the first column and 40 for the others.
        const int width = std::max(column == 0 ? 50 : 40, list->GetTextExtent(title).x * 5 / 4 + 30);
        list->InsertColumn(int(column), title, column == 0 ? wxALIGN_LEFT : wxALIGN_RIGHT, width);
        total += width;
        if (end == std::wstring::npos || end + 1 == columns.size())
            break;
        at = end + 1;
    }
    // Column 0 shows row numbers from 1, while the code addresses rows from 0.
    for (int r = 0; r < rows; ++r)
        list->InsertItem(r, std::to_wstring(r + 1));
    list->SetMinSize(wxSize(total + 24, height));
    return list;
}

void CDlgPictureEditorBase::CreateControls() {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(MakeLabel(this, Text(0)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    top->Add(new wxChoice(this, kIdcPicture, wxDefaultPosition, wxSize(140, -1)), 0, wxRIGHT, 12);
    top->Add(MakeLabel(this, Text(1)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    top->Add(MakeReadOnlyEdit(this, kIdcRecordId, 50), 0);

    auto* frames = new wxBoxSizer(wxVERTICAL);
    // The preview and the "no file" text share this column, and ShowFrame shows one of them at a
    // time.
    m_pPreview = new CImageViewer(this, kIdcPreview, wxDefaultPosition, wxSize(200, 170));
    m_pPreview->SetMinSize(wxSize(200, 170));
    frames->Add(m_pPreview, 0, wxEXPAND);
    m_pNoFile =
        new wxStaticText(this, kIdcNoFile, LoadResString(kIdsNoFile), wxDefaultPosition, wxSize(200, -1));
    m_pNoFile->Wrap(200);
    frames->Add(m_pNoFile, 0, wxTOP, 4);
    frames->Add(MakeControlRow({MakeLabel(this, Text(2)), MakeReadOnlyEdit(this, kIdcFrames, 80)}), 0, wxTOP,
                4);
    frames->Add(MakeControlRow({new wxButton(this, kIdcPreviousFrame, Text(3)),
                                new wxButton(this, kIdcNextFrame, Text(4))}),
                0, wxTOP, 4);
    frames->Add(new wxButton(this, kIdcSaveFrames, Text(5)), 0, wxEXPAND | wxTOP, 4);
    frames->Add(new wxButton(this, kIdcEditFrames, Text(6)), 0, wxEXPAND | wxTOP, 4);

    auto* lists = new wxBoxSizer(wxVERTICAL);
    // Created with no rows, because the number of frame placements comes from the controller,
    // which OnInitDialog makes; the slide list has a fixed row count and gets its rows at once.
    m_pFramePlacements =
        MakeList(this, kIdcFramePlacements, LoadResString(kIdsFramePlacementColumns), 0, 150);
    lists->Add(m_pFramePlacements, 1, wxEXPAND);
    lists->Add(MakeControlRow({new wxButton(this, kIdcX, L"X..."), new wxButton(this, kIdcXMirrored, Text(7)),
                               new wxButton(this, kIdcY, L"Y...")}),
               0, wxTOP | wxBOTTOM, 4);
    m_pSlides = MakeList(this, kIdcSlides, LoadResString(kIdsSlideColumns), kPictureSlides, 170);
    lists->Add(m_pSlides, 1, wxEXPAND);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(frames, 0, wxRIGHT, 10);
    middle->Add(lists, 0, wxEXPAND | wxRIGHT, 10);
    // The derived class supplies this part of the layout.
    middle->Add(CreateRecordControls(), 0, wxEXPAND);

    auto* unknowns = new wxFlexGridSizer(5, 4, 4);
    for (int r = 0; r < 5; ++r) {
        // The labels have ids from 3000 up so that OnInitDialog can hide those of unused rows.
        unknowns->Add(MakeLabel(this, vl::FormatW(Text(8).c_str(), r + 1), 3000 + r), 0,
                      wxALIGN_CENTER_VERTICAL);
        // The ids run row by row, four to a row: row 2, byte 3 is the first id plus 11. OnCommand
        // reverses this sum.
        for (int k = 0; k < 4; ++k)
            unknowns->Add(new wxTextCtrl(this, kIdcFirstUnknownByte + 4 * r + k, "", wxDefaultPosition,
                                         wxSize(44, -1)));
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdcCreateNew, Text(9)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, kIdcRecreate, Text(10)), 0, wxRIGHT, 12);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kIdcApply, Text(11)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, kIdcDiscard, Text(12)), 0, wxRIGHT, 12);
    buttons->Add(new wxButton(this, vl::kIdcCancel, Text(13)));

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(unknowns, 0, wxRIGHT, 16);
    bottom->Add(buttons, 1, wxALIGN_BOTTOM);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxALL, 8);
    sizer->Add(middle, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(bottom, 0, wxEXPAND | wxALL, 8);
    SetSizer(sizer);

    Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgPictureEditorBase::OnListActivated, this);
    Bind(wxEVT_MOUSEWHEEL, &CDlgPictureEditorBase::OnMouseWheel, this);
}

bool CDlgPictureEditorBase::OnInitDialog() {
    CDlgSimpleEditor::OnInitDialog();
    m_nFocusId = kIdcPicture;
    m_nApplyId = kIdcApply;
    m_nDiscardId = kIdcDiscard;
    // Without game data there is no controller, so code that uses m_pEdit has to test Editable()
    // first.
    if (m_pData)
        m_pEdit = std::make_unique<CPictureEditController>(*m_pData);
    // All five rows are always created; the ones beyond UnknownByteRows() are hidden, labels
    // included.
    for (int r = UnknownByteRows(); r < 5; ++r) {
        ShowDlgItem(this, 3000 + r, false);
        for (int k = 0; k < 4; ++k)
            ShowDlgItem(this, kIdcFirstUnknownByte + 4 * r + k, false);
    }
    if (!Editable()) {
        EnableApplyDiscard(this, m_nApplyId, m_nDiscardId, false);
        return true;
    }
    // The rows have to exist before LoadRecord, which only sets the text of existing ones.
    for (int f = 0; f < m_pEdit->FramePlacementCount(); ++f)
        m_pFramePlacements->InsertItem(f, std::to_wstring(f + 1));
    // Pictures are added in number order, so an item's position is also its picture number.
    // LoadRecord selects by that position, while OnCommand reads the number stored with the item.
    for (int p = 0; p < m_pEdit->GetPictureCount(); ++p)
        AddComboItem(this, kIdcPicture, GetPictureFileName(p), p);
    // Modeless editors open on the game's first monster picture; the picture picker names its own.
    if (!m_bModal)
        m_nRecord = m_pEdit->DefaultPicture();
    // A number past the last picture falls back to the first one.
    if (m_nRecord >= m_pEdit->GetPictureCount())
        m_nRecord = 0;
    LoadRecord(true);
    GetSizer()->SetSizeHints(this);
    Fit();
    return true;
}

void CDlgPictureEditorBase::OnDestroy() {
    // The preview lets go of its bitmap before the base class tears the dialog down.
    if (m_pPreview)
        m_pPreview->SetBitmap(wxBitmap());
    CDlgSimpleEditor::OnDestroy();
}

// With reload true the record is read again and its unapplied edits are replaced; with false only
// the frames are.
void CDlgPictureEditorBase::LoadRecord(bool reload) {
    // Setting text raises change events. While this is false, OnCommand and Touch ignore them, so
    // filling the fields does not mark the record as modified.
    m_bLoaded = false;
    if (!Editable())
        return;
    if (reload)
        m_pEdit->Load(m_nRecord);
    else
        m_pEdit->LoadFrames();
    if (auto* choice = dynamic_cast<wxChoice*>(FindWindow(kIdcPicture)))
        choice->SetSelection(m_pEdit->GetIndex());
    SetDlgItemTextStr(this, kIdcRecordId, std::to_wstring(m_pEdit->GetIndex()));
    // A second guard, set just while the byte fields and the derived class's controls are being
    // filled.
    m_bShowingRecord = true;
    for (int r = 0; r < UnknownByteRows(); ++r)
        for (int k = 0; k < 4; ++k)
            ShowByte(kIdcFirstUnknownByte + 4 * r + k, *kUnknownRows[r], k, true);
    ShowRecordControls();
    m_bShowingRecord = false;
    ShowLists();
    OnFramesReloaded();
    ShowFrame();
    // The warning comes after the controls are filled, so the record is already visible behind it.
    if (!m_pEdit->FrameError().empty())
        vl::ShowMessageBox(m_pEdit->FrameError(), vl::kMbOk | vl::kMbIconWarning);
    // Asked from the controller and not simply cleared, since a load of the frames alone can leave
    // unapplied edits in place.
    SetModified(m_pEdit->IsModified());
    m_bLoaded = true;
}

// When the controller refuses to apply, the modified mark stays and the edits are not lost.
bool CDlgPictureEditorBase::SaveRecord() {
    if (!Editable() || !m_pEdit->Apply())
        return false;
    SetModified(false);
    return true;
}

// The state comes from the controller, so an edit does not set the mark by itself. Calls during
// loading do nothing.
void CDlgPictureEditorBase::Touch() {
    if (m_bLoaded)
        SetModified(m_pEdit->IsModified());
}

// With blankZero a value of 0 is shown as an empty field, and the guard is told to accept an empty
// field too.
void CDlgPictureEditorBase::ShowByte(int id, const W7Field& field, int element, bool blankZero) {
    const int value = m_pEdit->Get(field, element);
    SetDlgItemTextStr(this, id, value == 0 && blankZero ? std::wstring() : std::to_wstring(value));
    GuardIntField(this, id, {0, 255, blankZero, 0});
}

bool CDlgPictureEditorBase::AskNumber(int& value, int minimum, int maximum) {
    return m_pickers.number(this, value, minimum, maximum);
}

// ----- Lists -----

void CDlgPictureEditorBase::ShowFramePlacement(int frame) {
    // Column 0 is the row number, so the coordinates start at 1. Their order here must match the
    // titles in the column string.
    int column = 1;
    for (FrameCoordinate c : {FrameCoordinate::X, FrameCoordinate::XMirrored, FrameCoordinate::Y})
        m_pFramePlacements->SetItemText(frame, column++,
                                        std::to_wstring(m_pEdit->GetFrameCoordinate(frame, c)));
}

void CDlgPictureEditorBase::ShowSlide(int slide) {
    const PictureSlide bytes = m_pEdit->GetSlide(slide);
    // Byte k of the slide goes to column k + 1, after the row number.
    for (int k = 0; k < 4; ++k)
        m_pSlides->SetItemText(slide, k + 1, std::to_wstring(bytes[std::size_t(k)]));
}

void CDlgPictureEditorBase::ShowLists() {
    for (int f = 0; f < m_pEdit->FramePlacementCount(); ++f)
        ShowFramePlacement(f);
    for (int s = 0; s < kPictureSlides; ++s)
        ShowSlide(s);
}

// Works on the selected row and does nothing without one. The controller is asked to store the
// value only after the user accepts it, and it may still refuse; the row is redrawn only when it
// was stored.
void CDlgPictureEditorBase::EditFramePlacement(FrameCoordinate coordinate) {
    const int frame = m_pFramePlacements->GetFirstSelectedItem();
    if (frame < 0)
        return;
    int value = m_pEdit->GetFrameCoordinate(frame, coordinate);
    const PictureLimit limit = CPictureEditController::Limit(coordinate);
    if (!AskNumber(value, limit.low, limit.high) || !m_pEdit->SetFrameCoordinate(frame, coordinate, value))
        return;
    ShowFramePlacement(frame);
    Touch();
}

void CDlgPictureEditorBase::EditSlide(int slide) {
    // This is a copy, so cancelling leaves the record's slide as it was.
    PictureSlide bytes = m_pEdit->GetSlide(slide);
    if (!m_pickers.slide(this, bytes, m_pEdit->FrameCount()))
        return;
    m_pEdit->SetSlide(slide, bytes);
    ShowSlide(slide);
    Touch();
}

// Only slide rows open on activation; a placement row has three coordinates and is edited through
// the X and Y buttons.
void CDlgPictureEditorBase::ActivateRow(int listId, int row) {
    if (Editable() && row >= 0 && listId == kIdcSlides && row < kPictureSlides)
        EditSlide(row);
}

void CDlgPictureEditorBase::OnListActivated(wxDataViewEvent& event) {
    auto* list = dynamic_cast<CExtListCtrl*>(FindWindow(event.GetId()));
    // Events that do not come from one of these lists are passed on to other handlers.
    if (!list) {
        event.Skip();
        return;
    }
    // The row is taken from the list's selection, not from the event's item.
    ActivateRow(event.GetId(), list->GetFirstSelectedItem());
}

// ----- Frames -----

void CDlgPictureEditorBase::ShowFrame() {
    // The order of the test matters: the controller is not touched when the dialog is not
    // editable. A picture without frames is treated the same way.
    const bool none = !Editable() || m_pEdit->FrameCount() == 0;
    m_pNoFile->Show(none);
    m_pPreview->Show(!none);
    m_pPreview->SetBitmap(none ? wxBitmap() : ToBitmap(m_pEdit->ShownFrame()));
    SetDlgItemTextStr(this, kIdcFrames, none ? std::wstring() : m_pEdit->FramesText());
    // Hiding one control and showing the other changes the space they need, so the sizers run
    // again.
    Layout();
}

// Only the sign counts: a rotation of -120 or -240 moves one frame forward, and a positive one
// moves one back.
void CDlgPictureEditorBase::TurnWheel(int rotation) {
    if (!Editable() || rotation == 0)
        return;
    if (rotation < 0)
        m_pEdit->NextFrame();
    else
        m_pEdit->PreviousFrame();
    ShowFrame();
}

void CDlgPictureEditorBase::OnMouseWheel(wxMouseEvent& event) {
    TurnWheel(event.GetWheelRotation());
}

void CDlgPictureEditorBase::SaveFramesToBitmaps() {
    const std::wstring path = m_pickers.bitmapPath(this);
    if (path.empty())
        return;
    // The path is split at its first ".bmp" so that a frame number can go in between: "ghost.bmp"
    // gives "ghost", 0 and ".bmp" for the first frame.
    const std::wstring::size_type at = path.find(L".bmp");
    if (at == std::wstring::npos)
        return;
    for (int frame = 0; frame < m_pEdit->FrameCount(); ++frame) {
        const wxBitmap bitmap = ToBitmap(m_pEdit->FrameImage(frame));
        // A frame without an image is skipped, but its number is still used up, so file numbers
        // keep matching frame numbers.
        if (!bitmap.IsOk())
            continue;
        const std::wstring name =
            vl::FormatW(LoadResString(kIdsFrameFileName), path.substr(0, at), frame, path.substr(at));
        // The first failed write ends the export; files written before it stay.
        if (!SaveBitmapToFile(name, bitmap))
            return;
    }
}

// The image editor gets the file name of the current picture and opens at the frame on show. When
// it returns false nothing is loaded again.
void CDlgPictureEditorBase::EditFrames() {
    if (!m_pickers.editFrames(this, GetPictureFileName(m_pEdit->GetIndex()), m_pEdit->CurrentFrame()))
        return;
    // The frames change; the unapplied record edits stay.
    LoadRecord(false);
}

// ----- Record commands -----

void CDlgPictureEditorBase::SwitchTo(int picture) {
    if (!Editable() || picture < 0 || picture >= m_pEdit->GetPictureCount())
        return;
    // The choice already shows the new picture by now, so when the switch does not happen it is
    // set back to the record still being edited.
    if (!SwitchRecord(picture))
        if (auto* choice = dynamic_cast<wxChoice*>(FindWindow(kIdcPicture)))
            choice->SetSelection(m_pEdit->GetIndex());
}

bool CDlgPictureEditorBase::PickSourceRecord(int& source, bool forNew) {
    // The picker starts on the current picture for a new record and on picture 0 for recreating
    // one.
    source = forNew ? m_pEdit->GetIndex() : 0;
    return m_pickers.picture(this, source);
}

// Silent when the file was copied or when there is no error text to show.
void CDlgPictureEditorBase::ReportFileCopy(PictureFileCopy result, const std::wstring& error) {
    if (result != PictureFileCopy::Copied && !error.empty())
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsFileNotCopied), error),
                           vl::kMbOk | vl::kMbIconWarning);
}

// The record is created first and its picture file copied after it. A failed or declined copy does
// not undo the record, so the new number is still returned; -1 means that no record was made.
int CDlgPictureEditorBase::CreateRecordFrom(int source) {
    PictureFileCopy copied = PictureFileCopy::Failed;
    std::wstring error;
    const int created = m_pEdit->CreateFrom(source, copied, error);
    if (created < 0)
        return -1;
    // The second button, No, is the default, so pressing Enter keeps the existing file.
    if (copied == PictureFileCopy::TargetExists &&
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsReplaceFile), GetPictureFileName(created), source),
                           vl::kMbYesNo | vl::kMbIconQuestion | vl::kMbDefButton2) == vl::kIdYes) {
        // Clears the text of the first attempt, so that the report below speaks only of the
        // second.
        error.clear();
        copied = m_pEdit->CopyFileFrom(source, error);
    }
    ReportFileCopy(copied, error);
    return created;
}

void CDlgPictureEditorBase::OnRecordCreated(int record) {
    // The new picture goes to the end of the list, which keeps position and picture number equal.
    AddComboItem(this, kIdcPicture, GetPictureFileName(record), record);
}

// The record is rewritten before the question is asked, so No and Cancel both keep that change and
// only leave the picture file alone.
bool CDlgPictureEditorBase::RecreateRecordFrom(int source) {
    if (!m_pEdit->RecreateFrom(source))
        return false;
    const int answer = vl::ShowMessageBox(LoadResString(kIdsOverwriteFile),
                                          vl::kMbYesNoCancel | vl::kMbIconInformation | vl::kMbDefButton2);
    if (answer == vl::kIdYes) {
        std::wstring error;
        ReportFileCopy(m_pEdit->CopyFileFrom(source, error), error);
    }
    return true;
}

// The order of the checks matters: the picture choice and the unknown bytes come first, then the
// derived class, then the buttons. What is left over goes to the base class.
bool CDlgPictureEditorBase::OnCommand(int id, int code) {
    if (!Editable())
        return CDlgSimpleEditor::OnCommand(id, code);
    if (id == kIdcPicture && code == vl::kCbnSelEndOk) {
        SwitchTo(int(GetComboItemData(this, kIdcPicture,
                                      dynamic_cast<wxChoice*>(FindWindow(kIdcPicture))->GetSelection())));
        return true;
    }
    // Only the visible rows count: two rows of unknown bytes cover eight ids.
    if (code == vl::kEnChange && id >= kIdcFirstUnknownByte &&
        id < kIdcFirstUnknownByte + 4 * UnknownByteRows()) {
        // Changes made while a record is being shown are swallowed here without reaching the
        // controller.
        if (m_bLoaded && !m_bShowingRecord) {
            const int at = id - kIdcFirstUnknownByte;
            // A text the field refuses changes nothing; leaving the field or applying says why.
            if (const auto typed = TypedIntField(this, id)) {
                // An offset of 11 is row 2, byte 3.
                m_pEdit->Set(*kUnknownRows[at / 4], at % 4, *typed);
                Touch();
            }
        }
        return true;
    }
    // The derived class is asked before the loaded check below, so its handler has to guard
    // against events during loading itself.
    if (OnRecordCommand(id, code))
        return true;
    // Below this point only button clicks on a loaded record are handled.
    if (code != vl::kBnClicked || !m_bLoaded)
        return CDlgSimpleEditor::OnCommand(id, code);
    switch (id) {
    case kIdcX:
        EditFramePlacement(FrameCoordinate::X);
        return true;
    case kIdcXMirrored:
        EditFramePlacement(FrameCoordinate::XMirrored);
        return true;
    case kIdcY:
        EditFramePlacement(FrameCoordinate::Y);
        return true;
    case kIdcNextFrame:
        m_pEdit->NextFrame();
        ShowFrame();
        return true;
    case kIdcPreviousFrame:
        m_pEdit->PreviousFrame();
        ShowFrame();
        return true;
    case kIdcSaveFrames:
        SaveFramesToBitmaps();
        return true;
    case kIdcEditFrames:
        EditFrames();
        return true;
    case kIdcCreateNew:
        CreateNewRecord();
        return true;
    case kIdcRecreate:
        RecreateRecord();
        return true;
    default:
        break;
    }
    return CDlgSimpleEditor::OnCommand(id, code);
}
