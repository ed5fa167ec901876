/*
 * Shows the rows of the patch model in a list and lets the user apply or revert the selected one.
 * The controls are created first, then the model is loaded and each row is inserted with its id as
 * item data, which is the link between list items and model rows from then on. A change of
 * selection updates the buttons and the texts. The buttons and a double click lead to the same
 * method, which asks the model what to do, runs it, refreshes the rows and shows the report of a
 * failed run.
 */
#include "w7/programs/windows/DlgW7ViewPatches.h"

#include "app/GameDataServices.h"
#include "app/StringTable.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DlgViewDataFileReports.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ToolTipCtrlExt.h"

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW7ViewPatchesTexts, n);
}

constexpr unsigned kTemplate = 364;
constexpr int kHelpMilliseconds = 30000;
// Pixels of this colour become transparent when the strip enters the image list, so the pictures
// themselves must not use it.
constexpr vl::Rgb kMask{255, 0, 255};

// A two-pixel stroke from one point to another.
void Stroke(vl::PixelBuffer& image, int x0, int y0, int x1, int y1, vl::Rgb colour) {
    // The longer axis sets the number of steps, so the stroke has no gaps: from (19, 7) to (22,
    // 10) it places four squares, one pixel apart each way. Equal points give 0 steps, and the
    // divisor of at least 1 still lets one square be drawn.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i)
        image.FillRect(x0 + (x1 - x0) * i / std::max(steps, 1), y0 + (y1 - y0) * i / std::max(steps, 1), 2, 2,
                       colour);
}

// The three state pictures of a row, 16 x 16 each on the mask colour: a grey ring (nothing to say), a
// green disc with a tick (applied) and a red disc with a cross (a failure).
vl::PixelBuffer DrawStateImages() {
    // The order within the strip matters, because a row's image number picks the picture by its
    // position.
    vl::PixelBuffer strip(48, 16, kMask);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The centre lies between pixels 7 and 8, which keeps the circles symmetrical. Pixel
            // (7, 1) is about 6.5 away and falls on the ring and the dark rims; pixel (7, 0) is
            // about 7.5 away and keeps the mask colour.
            const double d = std::hypot(x - 7.5, y - 7.5);
            if (d > 7.0)
                continue;
            if (d >= 5.0)
                strip.Set(x, y, {128, 128, 128});
            strip.Set(16 + x, y, d >= 6.0 ? vl::Rgb{0, 100, 0} : vl::Rgb{40, 170, 60});
            strip.Set(32 + x, y, d >= 6.0 ? vl::Rgb{130, 0, 0} : vl::Rgb{210, 40, 40});
        }
    const vl::Rgb white{255, 255, 255};
    // The marks come after the discs, which would otherwise paint over them.
    Stroke(strip, 16 + 3, 7, 16 + 6, 10, white);
    Stroke(strip, 16 + 6, 10, 16 + 11, 4, white);
    Stroke(strip, 32 + 4, 4, 32 + 10, 10, white);
    Stroke(strip, 32 + 10, 4, 32 + 4, 10, white);
    return strip;
}

wxTextCtrl* DescriptionBox(wxWindow* parent, int id, bool multiLine) {
    return new wxTextCtrl(parent, id, "", wxDefaultPosition, wxDefaultSize,
                          wxTE_READONLY | (multiLine ? wxTE_MULTILINE | wxTE_WORDWRAP : 0));
}

} // namespace

CDlgW7ViewPatches::CDlgW7ViewPatches(int gameKind, wxWindow* parent, std::function<void()> reloadIconLists,
                                     ReportShower showReports)
    : CDlgResizing(kTemplate, L"GameW7PatchViewer", parent), m_model(gameKind, std::move(reloadIconLists)),
      m_showReports(std::move(showReports)) {
    SetTitle(LoadResString(kIdsW7ViewPatchesTitle));
}

// Defined here because the header only declares CToolTipCtrlExt, and the unique_ptr needs the
// complete type to delete it.
CDlgW7ViewPatches::~CDlgW7ViewPatches() = default;

void CDlgW7ViewPatches::CreateControls() {
    m_list = new CExtListCtrl(this, kIdcList, true);
    m_list->SetMinSize(wxSize(600, 360));
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, kIdcBeforeCaption, Text(0)), 0, wxBOTTOM, 3);
    auto* before = DescriptionBox(this, kIdcBefore, true);
    before->SetMinSize(wxSize(320, 120));
    right->Add(before, 1, wxEXPAND | wxBOTTOM, 6);
    right->Add(new wxStaticText(this, kIdcAfterCaption, Text(1)), 0, wxBOTTOM, 3);
    auto* after = DescriptionBox(this, kIdcAfter, true);
    after->SetMinSize(wxSize(320, 120));
    right->Add(after, 1, wxEXPAND);

    auto* noteRow = new wxBoxSizer(wxHORIZONTAL);
    noteRow->Add(DescriptionBox(this, kIdcNote, false), 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    noteRow->Add(new wxButton(this, kIdcHelpList, L"?", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
                 wxRIGHT, 2);
    noteRow->Add(new wxButton(this, kIdcHelpPatching, L"!", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdcApply, Text(2)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, kIdcRevert, Text(3)));
    buttons->AddStretchSpacer();
    // OnCommand does not treat this id itself and leaves it to the base class.
    buttons->Add(new wxButton(this, vl::kIdcCancel, Text(4)));

    // Two halves: the list over the note on the left, the texts over the buttons on the right.
    auto* grid = new wxFlexGridSizer(2, 2, 8, 10);
    grid->AddGrowableCol(0, 1);
    grid->AddGrowableCol(1, 1);
    grid->AddGrowableRow(0, 1);
    grid->Add(m_list, 1, wxEXPAND);
    grid->Add(right, 1, wxEXPAND);
    grid->Add(noteRow, 1, wxEXPAND);
    grid->Add(buttons, 1, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxEXPAND | wxALL, 8);
    SetSizer(outer);
}

bool CDlgW7ViewPatches::OnInitDialog() {
    // The base class goes first: the code below needs m_list, which CreateControls sets.
    CDlgResizing::OnInitDialog();
    m_stateImages.Create(16, 16);
    m_stateImages.AddStrip(DrawStateImages(), kMask);
    wxIcon icon;
    icon.CopyFromBitmap(m_stateImages.GetBitmap(CPatchManagerModel::kImageNeutral));
    SetIcon(icon);
    // The list gets its pictures before its rows, which refer to them by number.
    m_list->SetImageList(m_stateImages.Get());
    for (int column = 0; column < CPatchManagerModel::kColumnCount; ++column)
        m_list->InsertColumn(column, CPatchManagerModel::ColumnTitle(column));

    m_model.Load();
    for (int row = 0; row < m_model.RowCount(); ++row) {
        const CPatchManagerModel::Row& shown = m_model.GetRow(row);
        const int item = m_list->InsertItem(m_list->GetItemCount(),
                                            shown.cells[CPatchManagerModel::kColumnPatch], shown.image);
        // RefreshRow finds the item by this id, so it must be set before the call below fills the
        // remaining columns.
        m_list->SetItemData(item, shown.id);
        m_list->SetItemText(item, CPatchManagerModel::kColumnType,
                            shown.cells[CPatchManagerModel::kColumnType]);
        RefreshRow(row);
    }
    m_list->AutoSizeColumns(0);
    // The handlers are bound once the list is filled, so inserting rows cannot reach them. The two
    // calls with -1 then set the state for no selection.
    m_list->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CDlgW7ViewPatches::OnSelectionChanged, this);
    m_list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW7ViewPatches::OnActivated, this);
    UpdateButtons(-1);
    ShowDescription(-1);

    m_toolTips = std::make_unique<CToolTipCtrlExt>();
    m_toolTips->HookWindow(this, 0);
    m_toolTips->AddHelpTip(this, kIdcHelpList, LoadResString(kIdsListHelpTitle), LoadResString(kIdsListHelp),
                           kHelpMilliseconds);
    m_toolTips->AddHelpTip(this, kIdcHelpPatching, LoadResStringPart(kIdsColumns, 0),
                           LoadResString(kIdsPatchingHelp), kHelpMilliseconds);
    return true;
}

void CDlgW7ViewPatches::OnDestroy() {
    // The tip is hidden and its control released while the window still exists, before the base
    // class handles the destruction.
    if (m_toolTips)
        m_toolTips->HideTrackingTip();
    m_toolTips.reset();
    CDlgResizing::OnDestroy();
}

// Goes from the selected item to its id and from there to the model's row, so the order of the
// list need not match that of the model.
int CDlgW7ViewPatches::GetSelectedRow() const {
    const int item = m_list ? m_list->GetFirstSelectedItem() : -1;
    return item < 0 ? -1 : m_model.FindRow(m_list->GetItemData(item));
}

// Rewrites the columns from the status on and the picture. The patch and type columns are set once
// in OnInitDialog, and a row without a list item is skipped.
void CDlgW7ViewPatches::RefreshRow(int row) {
    const CPatchManagerModel::Row& shown = m_model.GetRow(row);
    const int item = m_list->FindItemByData(shown.id);
    if (item < 0)
        return;
    for (int column = CPatchManagerModel::kColumnStatus; column < CPatchManagerModel::kColumnCount; ++column)
        m_list->SetItemText(item, column, shown.cells[std::size_t(column)]);
    m_list->SetItemImage(item, shown.image);
}

void CDlgW7ViewPatches::UpdateButtons(int row) {
    if (wxWindow* apply = GetDlgItem(kIdcApply))
        apply->Enable(m_model.CanApply(row));
    if (wxWindow* revert = GetDlgItem(kIdcRevert))
        revert->Enable(m_model.CanRevert(row));
}

void CDlgW7ViewPatches::ShowDescription(int row) {
    auto set = [this](int id, const std::wstring& text) {
        // ChangeValue sets the text without sending a text event, unlike SetValue.
        if (auto* box = dynamic_cast<wxTextCtrl*>(GetDlgItem(id)))
            box->ChangeValue(text);
    };
    set(kIdcBefore, m_model.Description(row, true));
    set(kIdcAfter, m_model.Description(row, false));
    set(kIdcNote, m_model.Note(row));
}

// The model, not the button pressed, decides between applying and reverting. Without an action for
// the row nothing happens.
void CDlgW7ViewPatches::ApplyOrRevertSelected() {
    const int row = GetSelectedRow();
    const CPatchManagerModel::Action action = m_model.ActionFor(row);
    if (action == CPatchManagerModel::Action::None)
        return;
    // Anything but Yes cancels, and the second button, No, is the default, so pressing Enter
    // changes nothing.
    if (m_model.NeedsQuestion(row) &&
        vl::ShowMessageBox(m_model.Question(row),
                           vl::kMbYesNoCancel | vl::kMbIconQuestion | vl::kMbDefButton2) != vl::kIdYes)
        return;
    CPatchManagerModel::Outcome outcome = m_model.Run(row, action);
    // Every row may have changed: patches share files.
    for (int other = 0; other < m_model.RowCount(); ++other)
        RefreshRow(other);
    m_list->AutoSizeColumns(0);
    UpdateButtons(row);
    if (!outcome.failed || outcome.report.empty())
        return;
    // The report goes to the first receiver available: the one given to the constructor, the
    // connected service, or else a window opened here.
    if (m_showReports) {
        m_showReports(std::move(outcome.report));
    } else if (ConnectedServices().showDataFileReports) {
        ConnectedServices().showDataFileReports(std::move(outcome.report));
    } else {
        CDlgViewDataFileReports report(0, this);
        report.m_entries = std::move(outcome.report);
        report.DoModal();
    }
}

bool CDlgW7ViewPatches::OnCommand(int id, int code) {
    if (code == vl::kBnClicked && (id == kIdcApply || id == kIdcRevert)) {
        ApplyOrRevertSelected();
        return true;
    }
    return CDlgResizing::OnCommand(id, code);
}

void CDlgW7ViewPatches::OnSelectionChanged(wxDataViewEvent&) {
    const int row = GetSelectedRow();
    UpdateButtons(row);
    ShowDescription(row);
}

void CDlgW7ViewPatches::OnActivated(wxDataViewEvent&) {
    // Works on the selected row and not on the item of the event, which leaves double click and
    // buttons with one path.
    ApplyOrRevertSelected();
}
