/*
 * Shows the pictures of an image list as labelled rows and returns the index of the chosen one.
 * The opener passes the list, the start picture and the label mode through SetImageSource before
 * DoModal. FillList asks RowLabel for each label and, in W8 with hiding on, uses that label to
 * decide whether the picture is shown at all. The hide flag is shared by all instances, so ticking
 * the box also affects pickers opened later.
 */
#include "browsers/windows/DlgSelectImage.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListHelpers.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

#include <cwctype>
#include <set>

namespace {

// Works on its own copy, so the caller's string keeps its case.
std::wstring LowerCase(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(c));
    return text;
}

// Cuts at the last dot only if that dot belongs to the file name: "sword.sti" becomes "sword",
// while "items.old\sword" stays whole because its dot comes before the last slash. A name without
// a dot is returned unchanged.
std::wstring WithoutExtension(const std::wstring& name) {
    const std::size_t dot = name.rfind(L'.');
    const std::size_t slash = name.find_last_of(L"\\/");
    return dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) ? name
                                                                                     : name.substr(0, dot);
}
} // namespace

bool& CDlgSelectImage::HideOriginalImages() {
    // Returned by reference, so the same function serves to read the flag and to assign it.
    static bool hide = false;
    return hide;
}

CDlgSelectImage::CDlgSelectImage(wxWindow* parent) : CDlgResizing(kIdd, L"GameSelectImage", parent) {
    SetTitle(LoadResString(kIdsSelectImageCaption));
}

CDlgSelectImage::~CDlgSelectImage() = default;

void CDlgSelectImage::SetImageSource(CImageList* images, int start, bool label) {
    m_pImages = images;
    m_nStart = start;
    m_bLabel = label;
}

void CDlgSelectImage::CreateControls() {
    if (!m_pData)
        m_pData = GetGameData();
    m_pList = new CExtListCtrl(this, kIdcList, true);
    m_pList->SetMinSize(wxSize(300, 360));
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxCheckBox(this, kIdcHideOriginal, LoadResString(kIdsHideOriginal)), 0,
                wxALIGN_CENTER_VERTICAL);
    bottom->AddStretchSpacer();
    bottom->Add(CreateOkCancelRow(this), 0, wxALIGN_CENTER_VERTICAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pList, 1, wxEXPAND | wxALL, 10);
    sizer->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    m_pList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgSelectImage::OnActivated, this);
}

bool CDlgSelectImage::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    const bool w8 = m_pData && m_pData->IsW8();
    // The flag is put into the checkbox for any game, but FillList heeds it only in W8, so a value
    // left over from W8 hides nothing elsewhere.
    ShowDlgItem(this, kIdcHideOriginal, w8);
    if (auto* hide = dynamic_cast<wxCheckBox*>(FindWindow(kIdcHideOriginal)))
        hide->SetValue(HideOriginalImages());
    InitSingleColumnList(*m_pList, false);
    m_pList->SetImageList(m_pImages ? m_pImages->Get() : nullptr);
    FillList();
    GetSizer()->SetSizeHints(this);
    return true;
}

// W8 uses the picture's file name without extension, W6 always the number, and W7 the name unless
// the opener asked for numbers. Without a name service all fall back to the number, padded to
// three digits: picture 7 is "[007]". A W7 picture whose name is empty gets the "blank" string, so
// its row can still be read.
std::wstring CDlgSelectImage::RowLabel(int image) const {
    const GameKind game = m_pData ? m_pData->GetGameKind() : GameKind::W7Dos;
    // The picture names the store's services lend; pictures are shown by number without them.
    const bool named = m_pData && m_pData->Services().itemPictureName;
    if (game == GameKind::W8)
        return named ? WithoutExtension(m_pData->Services().itemPictureName(image))
                     : vl::FormatW(L"[%.3i]", image);
    if (m_bLabel || game == GameKind::W6 || !named)
        return vl::FormatW(L"[%.3i]", image);
    std::wstring name = m_pData->Services().itemPictureName(image);
    return name.empty() ? LoadResString(kIdsBlank) : name;
}

void CDlgSelectImage::FillList() {
    m_pList->DeleteAllItems();
    const int count = m_pImages ? m_pImages->GetImageCount() : 0;
    // Pictures that exist only inside the archive are hidden: the loose ones are the user's own.
    const bool hide = m_pData && m_pData->IsW8() && HideOriginalImages();
    // Both these names and the row labels are lowered before comparing, so "Sword" matches
    // "SWORD". If nothing is found while hiding is on, the list stays empty.
    std::set<std::wstring> loose;
    if (hide && m_pData->GetW8Store()) {
        std::set<std::wstring> found;
        m_pData->GetW8Store()->ListArchiveFiles(CW8GameStore::kDataArchive, L"items\\", found, false,
                                                kW8ListFolder, {L".sti"}, false, false);
        for (const std::wstring& name : found)
            loose.insert(LowerCase(name));
    }
    int startRow = -1;
    for (int image = 0; image < count; ++image) {
        const std::wstring label = RowLabel(image);
        if (hide && !loose.count(LowerCase(label)))
            continue;
        // The row number falls behind the picture index as soon as a picture is skipped, so the
        // index is kept as item data. With pictures 0 to 4 and only 1 and 3 shown, rows 0 and 1
        // carry 1 and 3, and choosing the second row returns 3.
        const int row = m_pList->InsertItem(m_pList->GetItemCount(), label, image);
        m_pList->SetItemData(row, image);
        if (image == m_nStart)
            startRow = row;
    }
    // A start picture that is hidden or out of range leaves startRow at -1 and nothing selected.
    if (startRow >= 0)
        m_pList->SelectItem(startRow);
}

bool CDlgSelectImage::OnCommand(int id, int code) {
    // The flag has to be stored before the refill, because FillList reads the shared flag and not
    // the checkbox.
    if (id == kIdcHideOriginal && code == vl::kBnClicked) {
        if (auto* hide = dynamic_cast<wxCheckBox*>(FindWindow(kIdcHideOriginal)))
            HideOriginalImages() = hide->GetValue();
        FillList();
        return true;
    }
    return CDlgResizing::OnCommand(id, code);
}

void CDlgSelectImage::OnActivated(wxDataViewEvent& event) {
    OnOK();
    event.Skip(false);
}

// Without a selected row nothing happens: the dialog stays open and m_nResult keeps its value.
void CDlgSelectImage::OnOK() {
    const int row = m_pList->GetFirstSelectedItem();
    if (row < 0)
        return;
    // Rows keep their picture's index in the whole list, hidden pictures or not.
    m_nResult = m_pList->GetItemData(row);
    EndDialog(vl::kIdcOk);
}
