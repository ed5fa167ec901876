/*
 * Shows a list of textures beside a preview and leaves the rows and the choice to a picker model.
 * The caller hands over names or a map before the dialog opens, because OnInitDialog builds the
 * columns and rows from the model once. Selecting a row loads its texture through the loader,
 * updates the row's cell and redraws the preview. OK, a double-click and "None" all record the
 * choice in the model, where the getters read it afterwards.
 */
#include "w8/materials/windows/DlgW8SelectTexture.h"

#include "app/StringTable.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/ListSorting.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/Dragger.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageViewer.h"
#include "w8/geometry/FreeImageBitmap.h"
#include "w8/materials/windows/PickerList.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/utils.h>

CDlgW8SelectTexture::CDlgW8SelectTexture(wxWindow* parent)
    : CDlgResizing(kIdd, L"Game8SelectTexture", parent) {
    SetTitle(LoadResString(kIdsW8SelectTextureCaption));
}

CDlgW8SelectTexture::~CDlgW8SelectTexture() = default;

void CDlgW8SelectTexture::SetTextureNames(const std::wstring& current, const std::set<std::wstring>& names) {
    m_model.SetTextureNames(current, names);
}

void CDlgW8SelectTexture::SetTextureMap(const std::wstring& current, std::int32_t currentId,
                                        const std::map<std::wstring, W8TextureMapEntry>& map) {
    m_model.SetTextureMap(current, currentId, map);
}

void CDlgW8SelectTexture::CreateControls() {
    m_list = new CExtListCtrl(this, kIdcList, true);
    m_list->SetMinSize(wxSize(420, 360));
    m_preview = new CImageViewer(this, kIdcPreview, wxDefaultPosition, wxSize(256, 256));
    m_preview->SetMinSize(wxSize(256, 256));
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_list, 1, wxEXPAND | wxRIGHT, 8);
    top->Add(m_preview, 0, wxALIGN_TOP);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kIdcNone, LoadResString(kIdsW8SelectTextureNone)), 0, wxRIGHT, 6);
    buttons->Add(CreateOkCancelRow(this), 0);
    buttons->AddSpacer(CDragger::kSize); // the size grip's corner
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 1, wxEXPAND | wxALL, 8);
    outer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(outer);
    m_list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { OnOK(); });
    m_list->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED,
                 [this](wxDataViewEvent&) { OnRowSelected(m_list->GetFirstSelectedItem()); });
}

bool CDlgW8SelectTexture::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    // The flag is read just here, so ShowNone has to be called before the dialog is initialised.
    ShowDlgItem(this, kIdcNone, m_none);
    const std::vector<std::wstring> columns = m_model.Columns();
    SetPickerColumns(*m_list, columns);
    if (m_model.GetMode() == W8TexturePickerModel::kMapMode)
        m_list->SetColumnSortType(2, kSortInt);
    // The mode's number doubles as a column index: it names the column whose cell OnRowSelected
    // rewrites after a load.
    m_list->SetColumnSortType(m_model.GetMode(), kSortInt);
    FillPickerList(*m_list, m_model.Rows());
    // Rows keep their place in the list while it is unsorted: the model's row is the list's row.
    const int start = m_model.StartRow();
    if (start >= 0) {
        m_list->SelectItem(start);
        OnRowSelected(start);
    }
    m_initialized = true;
    return true;
}

void CDlgW8SelectTexture::OnRowSelected(int row) {
    if (row < 0)
        return;
    // The list may be sorted: the model's row is found by the texture name.
    const int modelRow = m_model.FindRow(m_list->GetItemText(row, 0));
    wxBusyCursor busy;
    // When the row cannot be loaded, the cell and the previous preview stay as they were.
    if (!m_model.LoadRow(modelRow, m_loader))
        return;
    const W8PickerRow& loaded = m_model.Rows()[std::size_t(modelRow)];
    // Loading changed the model's row, so its cell is copied to the list again. The list position
    // and the model's position differ once the list is sorted.
    m_list->SetItemText(row, m_model.GetMode(), loaded.cells[std::size_t(m_model.GetMode())]);
    FreeImageBitmap* preview = m_model.GetPreview();
    preview->ConvertForDisplay(false, vl::Rgb{0, 0, 0});
    m_preview->SetBitmap(vl::MakeBitmap(preview->GetDisplayPixels()));
    m_preview->Refresh();
    // Repaints at once instead of waiting for the next paint event.
    m_preview->Update();
}

bool CDlgW8SelectTexture::OnCommand(int id, int code) {
    if (id == kIdcNone && code == vl::kBnClicked) {
        // "None" needs no selected row, so it ends the dialog without going through OnOK.
        m_model.ChooseNone();
        EndDialog(vl::kIdcOk);
        return true;
    }
    return CDlgResizing::OnCommand(id, code);
}

// Without a selected row, or when the model refuses the row, the dialog stays open.
void CDlgW8SelectTexture::OnOK() {
    const int row = m_list->GetFirstSelectedItem();
    if (row < 0)
        return;
    if (m_model.Choose(m_model.FindRow(m_list->GetItemText(row, 0))))
        EndDialog(vl::kIdcOk);
}
