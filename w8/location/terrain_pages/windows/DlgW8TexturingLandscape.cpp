/*
 * Edits the rules that assign textures to a landscape, using two dialogs. The main one shows the
 * conditions held in m_model as list rows and passes changes to the model, which also loads and
 * saves them. Each row carries the index of its condition, and that index links the selection, the
 * preview and the edits, so it must match the model after any insertion or deletion. The second
 * dialog edits a copy of one condition, which reaches the model after OK. Closing with OK hands
 * the shift distance to the model and attempts a save, while cancelling asks first if there are
 * unsaved changes.
 */
#include "w8/location/terrain_pages/windows/DlgW8TexturingLandscape.h"

#include "app/StringTable.h"
#include "app/windows/FileDialogs.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyName.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/geometry/FreeImageBitmap.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/windows/DlgW8SelectMaterial.h"

#include <cfloat>
#include <cstdint>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// Both dialogs draw on the same resource: parts 0 to 12 label the condition dialog and parts from
// 13 on label the main one. Inserting a part would shift the labels that follow.
std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8TexturingLandscapeTexts, n);
}

// Used twice for a condition name: as the limit given to the name dialog and again when its result
// is cut.
constexpr int kMaxNameLength = 64;
constexpr unsigned kPreviewCentred = 64;
} // namespace

// ---- one condition

CDlgW8ModifyTexturingCondition::CDlgW8ModifyTexturingCondition(wxWindow* parent,
                                                               const W8LandscapeTexturingModel& model,
                                                               const CW8LevelPVL* pvl)
    : CDialog(kIdd, parent), m_model(model), m_pvl(pvl) {
    SetTitle(Text(0));
}

void CDlgW8ModifyTexturingCondition::CreateControls() {
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    auto edit = [&](const std::wstring& label, int id, wxWindow* button = nullptr, bool readOnly = false) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(
            new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(180, -1), readOnly ? wxTE_READONLY : 0));
        // A row without a button still needs something in the third column, otherwise the next
        // label would move up into the empty cell and upset the rows after it.
        if (button)
            grid->Add(button, 0, wxALIGN_CENTER_VERTICAL);
        else
            grid->AddSpacer(0);
    };
    // The name and the texture are read-only here and change through their small buttons.
    // OnCommand stores them in m_condition directly, so OnOK has no need to read these two fields.
    edit(Text(1), kIdcName, MakeSmallButton(this, kIdcNameEdit), true);
    edit(Text(2), kIdcHeightFrom);
    edit(Text(3), kIdcHeightTo);
    edit(Text(4), kIdcSlopeFrom);
    edit(Text(5), kIdcSlopeTo);
    edit(Text(6), kIdcTexture, MakeSmallButton(this, kIdcTexturePick), true);
    grid->Add(new wxStaticText(this, wxID_ANY, Text(7)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxChoice(this, kIdcMethod, wxDefaultPosition, wxSize(180, -1)));
    grid->AddSpacer(0);
    edit(Text(8), kIdcUShift);
    edit(Text(9), kIdcVShift);
    edit(Text(10), kIdcUTiling);
    edit(Text(11), kIdcVTiling);
    edit(Text(12), kIdcRotation);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
}

// Fills the controls from m_condition, so SetCondition has to be called before the dialog opens,
// as AskCondition does.
bool CDlgW8ModifyTexturingCondition::OnInitDialog() {
    CDialog::OnInitDialog();
    const W8TexturingCondition& c = m_condition;
    SetDlgItemTextStr(this, kIdcName, vl::Utf16ToWide(c.GetName()));
    const std::pair<int, float> floats[] = {
        {kIdcHeightFrom, c.fHeightFrom}, {kIdcHeightTo, c.fHeightTo}, {kIdcSlopeFrom, c.fSlopeFrom},
        {kIdcSlopeTo, c.fSlopeTo},       {kIdcUShift, c.fUShift},     {kIdcVShift, c.fVShift},
        {kIdcUTiling, c.fUTiling},       {kIdcVTiling, c.fVTiling},   {kIdcRotation, c.fRotation}};
    for (auto [id, value] : floats) {
        SetDlgItemFloat(this, id, value);
        GuardFloatField(this, id, {-FLT_MAX, FLT_MAX});
    }
    // The position of a method in this resource list is the number kept in nMethod, so the order
    // of the strings must not change independently of the stored rules.
    std::vector<std::wstring> methods;
    LoadResStringList(kIdsLandscapeTexturingModelMethods, methods);
    for (std::size_t i = 0; i < methods.size(); ++i)
        AddComboItem(this, kIdcMethod, methods[i], std::int32_t(i));
    if (auto* method = dynamic_cast<wxChoice*>(GetDlgItem(kIdcMethod)))
        method->SetSelection(std::clamp(c.nMethod, 0, int(methods.size()) - 1));
    SetDlgItemTextStr(this, kIdcTexture, m_model.MaterialTextureName(c.nMaterial));
    GetSizer()->SetSizeHints(this);
    return true;
}

bool CDlgW8ModifyTexturingCondition::OnCommand(int id, int code) {
    if (id == kIdcNameEdit) {
        CDlgModifyName name(this);
        name.m_hint = CDlgModifyName::SymbolHint::kHidden;
        name.SetName(GetDlgItemTextStr(this, kIdcName), kMaxNameLength);
        if (name.DoModal() == vl::kIdcOk) {
            // The cut enforces the limit on the returned text too, so a longer result cannot reach
            // the condition.
            const std::wstring text = name.GetEditedName().substr(0, kMaxNameLength);
            // This writes to the dialog's own condition before OK is pressed. Cancelling still
            // discards it, because AskCondition copies the condition out after OK alone.
            m_condition.SetName(std::u16string(text.begin(), text.end()));
            SetDlgItemTextStr(this, kIdcName, text);
        }
        return true;
    }
    if (id == kIdcTexturePick) {
        // Without a level, or with a level that has no materials, there is nothing to choose from;
        // the button does nothing but still counts as handled.
        if (!m_pvl || m_pvl->Materials().empty())
            return true;
        CDlgW8SelectMaterial picker(this);
        picker.SetMaterials(m_pvl->Materials().data(), std::int32_t(m_pvl->Materials().size()),
                            m_condition.nMaterial);
        // A negative index means no material was chosen, so the old one stays.
        if (picker.DoModal() == vl::kIdcOk && picker.GetIndex() >= 0) {
            m_condition.nMaterial = picker.GetIndex();
            SetDlgItemTextStr(this, kIdcTexture, m_model.MaterialTextureName(m_condition.nMaterial));
        }
        return true;
    }
    return CDialog::OnCommand(id, code);
}

// Reads the fields into m_condition after the number check; a failed check keeps the dialog open
// with the condition's numbers unchanged.
void CDlgW8ModifyTexturingCondition::OnOK() {
    if (!CheckNumberFields(this))
        return;
    W8TexturingCondition& c = m_condition;
    // A field that yields no number leaves the previous value in place.
    const auto typed = [this](int id, float kept) { return TypedFloatField(this, id).value_or(kept); };
    c.fHeightFrom = typed(kIdcHeightFrom, c.fHeightFrom);
    c.fHeightTo = typed(kIdcHeightTo, c.fHeightTo);
    c.fSlopeFrom = typed(kIdcSlopeFrom, c.fSlopeFrom);
    c.fSlopeTo = typed(kIdcSlopeTo, c.fSlopeTo);
    c.fUShift = typed(kIdcUShift, c.fUShift);
    c.fVShift = typed(kIdcVShift, c.fVShift);
    c.fUTiling = typed(kIdcUTiling, c.fUTiling);
    c.fVTiling = typed(kIdcVTiling, c.fVTiling);
    // wxChoice reports -1 when nothing is selected, and max turns that into method 0.
    if (auto* method = dynamic_cast<wxChoice*>(GetDlgItem(kIdcMethod)))
        c.nMethod = std::max(method->GetSelection(), 0);
    // The rotation goes through its setter, unlike the fields above, which are assigned directly.
    c.SetRotation(typed(kIdcRotation, c.fRotation));
    // An accepted edit clears both wall values, even when no other field was changed.
    c.fWallU = c.fWallV = 0;
    EndDialog(vl::kIdcOk);
}

// ---- the rule set

CDlgW8TexturingLandscape::CDlgW8TexturingLandscape(wxWindow* parent, const std::wstring& lastPath,
                                                   const CW8LevelPVL* pvl, CW8GameStore* store)
    : CDialog(kIdd, parent, true), m_model(pvl, lastPath), m_pvl(pvl), m_store(store),
      m_bitmap(std::make_unique<FreeImageBitmap>()) {
    SetTitle(Text(13));
}

// Defined here, where FreeImageBitmap is a complete type, as its unique_ptr needs that in order to
// delete the bitmap.
CDlgW8TexturingLandscape::~CDlgW8TexturingLandscape() = default;

void CDlgW8TexturingLandscape::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* warning = new wxStaticText(this, kIdcWarning, LoadResString(kIdsW8TexturingLandscapeWarning));
    warning->Wrap(700);
    sizer->Add(warning, 0, wxALL, 10);
    auto* file = new wxBoxSizer(wxHORIZONTAL);
    file->Add(new wxStaticText(this, wxID_ANY, Text(14)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    file->Add(new wxTextCtrl(this, kIdcFile, "", wxDefaultPosition, wxSize(520, -1), wxTE_READONLY), 1);
    sizer->Add(file, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* rows = new wxBoxSizer(wxHORIZONTAL);
    m_list = new CExtListCtrl(this, kIdcList, true);
    m_list->SetMinSize(wxSize(720, 220));
    rows->Add(m_list, 1, wxEXPAND | wxRIGHT, 8);
    m_preview = new CImageViewer(this, kIdcPreview, wxDefaultPosition, wxSize(160, 160));
    m_preview->SetMinSize(wxSize(160, 160));
    m_preview->m_uFlags = kPreviewCentred;
    rows->Add(m_preview, 0);
    sizer->Add(rows, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (auto [id, text] : {std::pair{int(kIdcAddNew), Text(15)},
                            {int(kIdcModify), Text(16)},
                            {int(kIdcDelete), Text(17)},
                            {int(kIdcElevate), Text(18)},
                            {int(kIdcCreateDefault), Text(19)},
                            {int(kIdcLoad), Text(20)},
                            {int(kIdcSaveAs), Text(21)}})
        buttons->Add(new wxButton(this, id, text), 0, wxRIGHT, 4);
    sizer->Add(buttons, 0, wxLEFT | wxRIGHT, 10);
    auto* shift = new wxBoxSizer(wxHORIZONTAL);
    shift->Add(new wxCheckBox(this, kIdcShiftVertices, Text(22)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    shift->Add(new wxTextCtrl(this, kIdcMaxDistance, "", wxDefaultPosition, wxSize(80, -1)));
    sizer->Add(shift, 0, wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    // Activating a row, for example by a double click, does the same as the Modify button.
    m_list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { ModifySelected(); });
    m_list->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& event) {
        // Skip passes the event on, so that handlers behind this one still see the selection
        // change.
        event.Skip();
        ShowPreview();
    });
}

bool CDlgW8TexturingLandscape::OnInitDialog() {
    CDialog::OnInitDialog();
    std::vector<std::wstring> columns;
    // The columns must exist before Refresh fills the rows, and their order has to match the cells
    // that RowCells returns.
    LoadResStringList(kIdsLandscapeTexturingModelColumns, columns);
    for (std::size_t i = 0; i < columns.size(); ++i)
        m_list->InsertColumn(int(i), columns[i]);
    Refresh();
    GetSizer()->SetSizeHints(this);
    return true;
}

// Reloads the controls and the whole list from the model, for use after changes that can touch
// many rows. Inside this class the name hides the window's own Refresh, so a plain call does not
// mean a repaint.
void CDlgW8TexturingLandscape::Refresh() {
    const W8TexturingInfo& rules = m_model.Rules();
    SetDlgItemTextStr(this, kIdcFile, rules.strPath);
    SetDlgItemFloat(this, kIdcMaxDistance, rules.fMaxShiftDistance);
    GuardFloatField(this, kIdcMaxDistance, {-FLT_MAX, FLT_MAX});
    CheckDlgButton(this, kIdcShiftVertices, rules.bShiftVertices != 0);
    EnableDlgItem(this, kIdcMaxDistance, rules.bShiftVertices != 0);
    std::vector<std::vector<std::wstring>> cells;
    std::vector<std::int32_t> data;
    for (std::size_t i = 0; i < rules.conditions.size(); ++i) {
        cells.push_back(m_model.RowCells(std::int32_t(i)));
        // The row data is the condition index, which SelectedCondition later returns. Code that
        // needs a row looks it up with FindItemByData instead of assuming that row and index are
        // equal.
        data.push_back(std::int32_t(i));
    }
    m_list->SetRows(cells, data);
    m_list->AutoSizeColumns();
    ShowPreview();
}

// Shows the texture of the selected condition. When none can be loaded, an empty bitmap replaces
// the old picture, so the preview never keeps showing the texture of another condition.
void CDlgW8TexturingLandscape::ShowPreview() {
    if (!m_preview)
        return;
    if (m_model.LoadConditionTexture(SelectedCondition(), *m_bitmap, m_store)) {
        // The conversion comes first because the next line takes the display pixels it prepares.
        m_bitmap->ConvertForDisplay(false, vl::Rgb{0, 0, 0});
        m_preview->SetBitmap(vl::MakeBitmap(m_bitmap->GetDisplayPixels()));
    } else {
        m_preview->SetBitmap(wxBitmap());
    }
    m_preview->Refresh();
}

// Gives an index into the model's conditions, not a row number, and -1 while the list does not
// exist.
std::int32_t CDlgW8TexturingLandscape::SelectedCondition() const {
    return m_list ? m_list->GetSelectedItemData() : -1;
}

// Lets the user edit condition and returns true if the edit was accepted. When editCondition is
// set, it replaces the dialog entirely and its result is passed on. With the dialog, condition is
// left untouched unless OK was pressed.
bool CDlgW8TexturingLandscape::AskCondition(W8TexturingCondition& condition) {
    if (editCondition)
        return editCondition(condition);
    CDlgW8ModifyTexturingCondition dialog(this, m_model, m_pvl);
    dialog.SetCondition(condition);
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    condition = dialog.Condition();
    return true;
}

void CDlgW8TexturingLandscape::ModifySelected() {
    const std::int32_t index = SelectedCondition();
    // The check covers an empty selection as well as an index past the end, so the lookup below
    // stays within the vector.
    if (index < 0 || std::size_t(index) >= m_model.Rules().conditions.size())
        return;
    // Editing a copy means that a cancelled edit leaves the model as it was.
    W8TexturingCondition condition = m_model.Rules().conditions[std::size_t(index)];
    if (!AskCondition(condition))
        return;
    m_model.Modify(index, condition);
    // One condition changed, so its cells are rewritten in place, without the full rebuild that
    // Refresh does.
    const int row = m_list->FindItemByData(index);
    const std::vector<std::wstring> cells = m_model.RowCells(index);
    for (std::size_t c = 0; c < cells.size(); ++c)
        m_list->SetItemText(row, int(c), cells[c]);
    ShowPreview();
}

bool CDlgW8TexturingLandscape::OnCommand(int id, int code) {
    switch (id) {
    case kIdcShiftVertices:
        // The model takes the new setting at once, and the distance field is enabled just while
        // shifting is on.
        m_model.SetShiftVertices(IsDlgButtonChecked(this, kIdcShiftVertices));
        EnableDlgItem(this, kIdcMaxDistance, IsDlgButtonChecked(this, kIdcShiftVertices));
        return true;
    case kIdcModify:
        ModifySelected();
        return true;
    case kIdcAddNew: {
        // The model returns the index of the new condition. Refresh must run before SelectItem so
        // that a row with this index exists, and the row must be selected before ModifySelected,
        // which edits the selection. Cancelling that edit does not remove the new condition.
        const std::int32_t added = m_model.AddNew(SelectedCondition());
        Refresh();
        m_list->SelectItem(m_list->FindItemByData(added));
        ModifySelected();
        // ModifySelected updates the preview after an accepted edit but returns early on cancel,
        // so this call covers the cancelled case.
        ShowPreview();
        return true;
    }
    case kIdcDelete: {
        const std::int32_t index = SelectedCondition();
        // The row is looked up before the deletion, while the row data still agrees with the
        // model.
        const int row = m_list->FindItemByData(index);
        if (m_model.Delete(index)) {
            m_list->DeleteItem(row);
            // Conditions behind the deleted one move down by one in the model, and the row data
            // must follow. After deleting index 1 of 0 to 3, the rows holding 2 and 3 have to hold
            // 1 and 2, or later edits would reach the wrong condition.
            m_list->ShiftItemData(index, -1);
            ShowPreview();
        }
        return true;
    }
    case kIdcElevate: {
        float dy = 0;
        // The offset starts at 0 and may go from -50 to 50; if the prompt is cancelled the model
        // is not touched.
        if (EditNumberFloat(this, dy, -50, 50)) {
            m_model.Elevate(dy);
            Refresh();
        }
        return true;
    }
    case kIdcCreateDefault:
        m_model.CreateDefault();
        Refresh();
        return true;
    case kIdcLoad:
    case kIdcSaveAs: {
        const bool save = id == kIdcSaveAs;
        const std::wstring path = BrowseForFileName(this, LoadResString(kIdsW8TexturingLandscapeFileTitle),
                                                    LoadResString(kIdsFilter), L"vlti", L"", save, !save);
        // An empty path means that no file was chosen, and the command ends without any change.
        if (path.empty())
            return true;
        if (save) {
            if (!m_model.SaveAs(path))
                vl::ShowMessageBox(m_model.Rules().strError, vl::kMbIconWarning);
            // Saving leaves the conditions alone, so just the path is shown again, whether or not
            // the save worked. Loading can replace all rows and therefore needs the full Refresh.
            SetDlgItemTextStr(this, kIdcFile, m_model.Rules().strPath);
        } else {
            m_model.Load(path);
            Refresh();
        }
        return true;
    }
    default:
        return CDialog::OnCommand(id, code);
    }
}

// Passes the shift distance to the model's Accept and shows the model's error text if that fails.
// Run CheckNumberFields first, as both callers do. They ignore the result, so a failed save does
// not keep the dialog open.
bool CDlgW8TexturingLandscape::SaveOnClose() {
    // A greyed distance (vertices not shifted) keeps its value.
    if (m_model.Accept(TypedFloatField(this, kIdcMaxDistance).value_or(m_model.Rules().fMaxShiftDistance)))
        return true;
    vl::ShowMessageBox(m_model.Rules().strError, vl::kMbIconWarning);
    return false;
}

void CDlgW8TexturingLandscape::OnOK() {
    if (!CheckNumberFields(this))
        return;
    // The rules apply even when their file cannot be written; the message said why.
    SaveOnClose();
    EndDialog(vl::kIdcOk);
}

// With unsaved changes the user is asked first. Cancel returns to the dialog, No closes it without
// saving, and Yes checks the number fields, staying open if they fail, and then saves.
void CDlgW8TexturingLandscape::OnCancel() {
    if (!m_model.IsClean()) {
        const int answer = vl::ShowMessageBox(LoadResString(kIdsW8TexturingLandscapeSaveQuestion),
                                              vl::kMbYesNoCancel | vl::kMbIconQuestion);
        if (answer == vl::kIdCancel)
            return;
        if (answer == vl::kIdYes) {
            if (!CheckNumberFields(this))
                return;
            SaveOnClose();
        }
    }
    // The result is kIdcCancel even after a Yes, so the caller cannot tell from the code that a
    // save was attempted.
    EndDialog(vl::kIdcCancel);
}
