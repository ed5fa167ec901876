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
    mModel.SetTextureNames(current, names);
}

void CDlgW8SelectTexture::SetTextureMap(const std::wstring& current, std::int32_t currentId,
                                        const std::map<std::wstring, W8TextureMapEntry>& map) {
    mModel.SetTextureMap(current, currentId, map);
}

void CDlgW8SelectTexture::CreateControls() {
    mList = new CExtListCtrl(this, kIdcList, true);
    mList->SetMinSize(wxSize(420, 360));
    mPreview = new CImageViewer(this, kIdcPreview, wxDefaultPosition, wxSize(256, 256));
    mPreview->SetMinSize(wxSize(256, 256));
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(mList, 1, wxEXPAND | wxRIGHT, 8);
    top->Add(mPreview, 0, wxALIGN_TOP);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kIdcNone, LoadResString(kIdsW8SelectTextureNone)), 0, wxRIGHT, 6);
    buttons->Add(CreateOkCancelRow(this), 0);
    buttons->AddSpacer(CDragger::kSize); // the size grip's corner
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 1, wxEXPAND | wxALL, 8);
    outer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(outer);
    mList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { OnOK(); });
    mList->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED,
                [this](wxDataViewEvent&) { OnRowSelected(mList->GetFirstSelectedItem()); });
}

bool CDlgW8SelectTexture::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    ShowDlgItem(this, kIdcNone, mNone);
    const std::vector<std::wstring> columns = mModel.Columns();
    SetPickerColumns(*mList, columns);
    if (mModel.GetMode() == W8TexturePickerModel::kMapMode)
        mList->SetColumnSortType(2, kSortInt);
    mList->SetColumnSortType(mModel.GetMode(), kSortInt);
    FillPickerList(*mList, mModel.Rows());
    // Rows keep their place in the list while it is unsorted: the model's row is the list's row.
    const int start = mModel.StartRow();
    if (start >= 0) {
        mList->SelectItem(start);
        OnRowSelected(start);
    }
    mInitialized = true;
    return true;
}

void CDlgW8SelectTexture::OnRowSelected(int row) {
    if (row < 0)
        return;
    // The list may be sorted: the model's row is found by the texture name.
    const int modelRow = mModel.FindRow(mList->GetItemText(row, 0));
    wxBusyCursor busy;
    if (!mModel.LoadRow(modelRow, mLoader))
        return;
    const W8PickerRow& loaded = mModel.Rows()[std::size_t(modelRow)];
    mList->SetItemText(row, mModel.GetMode(), loaded.cells[std::size_t(mModel.GetMode())]);
    FreeImageBitmap* preview = mModel.GetPreview();
    preview->ConvertForDisplay(false, vl::Rgb{0, 0, 0});
    mPreview->SetBitmap(vl::MakeBitmap(preview->GetDisplayPixels()));
    mPreview->Refresh();
    mPreview->Update();
}

bool CDlgW8SelectTexture::OnCommand(int id, int code) {
    if (id == kIdcNone && code == vl::kBnClicked) {
        mModel.ChooseNone();
        EndDialog(vl::kIdcOk);
        return true;
    }
    return CDlgResizing::OnCommand(id, code);
}

void CDlgW8SelectTexture::OnOK() {
    const int row = mList->GetFirstSelectedItem();
    if (row < 0)
        return;
    if (mModel.Choose(mModel.FindRow(mList->GetItemText(row, 0))))
        EndDialog(vl::kIdcOk);
}
