#include "w7/editors/windows/DlgW7SelectText.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W7TextStore.h"
#include "platform/MessageBox.h"
#include "ui/windows/ImageViewer.h"
#include "w7/editors/windows/W7W6TextTreeCtrl.h"
#include "w7/media/TextDatabase.h"
#include "w7/media/TextFontLoader.h"
#include "w7/media/TextRender.h"

#include <cstring>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {
const unsigned kIdsNoTextSelected = 190;
const unsigned kIdsCaption = 11763;
const unsigned kIdsShowInternal = 11764;
const unsigned kIdsNone = 11765;
const unsigned kIdsSelect = 11766;
const unsigned kIdsCancel = 11767;
const unsigned kIdsApplySymbols = 11768;
const unsigned kIdsShowSymbols = 11769;
const wchar_t kDialogName[] = L"W7TextEditor";

MediaGame MediaGameOf(GameKind game) {
    return game == GameKind::W6       ? MediaGame::W6
           : game == GameKind::W7Gold ? MediaGame::W7Gold
                                      : MediaGame::W7Dos;
}

wxBitmap ToBitmap(const RgbImage& image) {
    if (image.Empty())
        return wxBitmap();
    wxImage converted(image.Width(), image.Height(), false);
    std::memcpy(converted.GetData(), image.Rgb().data(), image.Rgb().size());
    return wxBitmap(converted);
}
} // namespace

CDlgW7SelectText::CDlgW7SelectText(wxWindow* parent) : CDlgResizing(kIdd, kDialogName, parent) {
    SetTitle(LoadResString(kIdsCaption));
}

void CDlgW7SelectText::SetTextStore(const CW7TextStore* store, int language) {
    m_pStore = store;
    m_nLanguage = language;
}

void CDlgW7SelectText::SetOptions(int selectedCode, bool expandSelected, bool showInternal,
                                  std::uint16_t fromCode, std::uint16_t toCode) {
    m_nStartCode = selectedCode;
    m_bExpand = expandSelected;
    m_bShowInternal = showInternal;
    m_nLowerBound = fromCode;
    m_nUpperBound = toCode;
}

void CDlgW7SelectText::CreateControls() {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    m_pTree = new CW7W6TextTreeCtrl(this, kIdcTree);
    left->Add(m_pTree, 3, wxEXPAND | wxALL, 4);
    m_pPreview =
        new CImageViewer(this, kIdcPreview, wxDefaultPosition, wxSize(2 * kTextCanvasWidth + 8, 120));
    left->Add(m_pPreview, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    left->Add(new wxTextCtrl(this, kIdcText, "", wxDefaultPosition, wxSize(320, 80),
                             wxTE_MULTILINE | wxTE_READONLY),
              1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    left->Add(new wxCheckBox(this, kIdcShowInternal, LoadResString(kIdsShowInternal)), 0, wxLEFT | wxBOTTOM,
              4);
    left->Add(new wxCheckBox(this, kIdcApplySymbols, LoadResString(kIdsApplySymbols)), 0, wxLEFT | wxBOTTOM,
              4);
    left->Add(new wxCheckBox(this, kIdcShowSymbols, LoadResString(kIdsShowSymbols)), 0, wxLEFT | wxBOTTOM, 4);
    top->Add(left, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, vl::kIdcOk, LoadResString(kIdsSelect)), 0, wxALL, 4);
    buttons->Add(new wxButton(this, kIdcNone, LoadResString(kIdsNone)), 0, wxALL, 4);
    buttons->Add(new wxButton(this, vl::kIdcCancel, LoadResString(kIdsCancel)), 0, wxALL, 4);
    top->Add(buttons, 0, wxALIGN_TOP);
    SetSizerAndFit(top);
}

bool CDlgW7SelectText::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    if (!m_pStore)
        if (CGameData* data = GetGameData())
            m_pStore = &data->GetTextStore(), m_nLanguage = data->GetGameLanguage();
    m_pTree->SetTextStore(m_pStore, m_nLanguage);
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kIdcShowInternal)))
        box->SetValue(m_bShowInternal);
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kIdcApplySymbols)))
        box->SetValue(!(m_nDisplayFlags & 0x01));
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kIdcShowSymbols)))
        box->SetValue((m_nDisplayFlags & 0x02) != 0);
    m_pTree->Bind(wxEVT_TREE_SEL_CHANGED, &CDlgW7SelectText::OnTreeSelChanged, this);
    m_pTree->Fill(m_nStartCode, m_bShowInternal, false, m_bExpand, m_nLowerBound, m_nUpperBound);
    m_nSelectedCode = 0;
    OnSelectionChanged();
    return true;
}

void CDlgW7SelectText::RefreshTree(int code) {
    auto* internal = dynamic_cast<wxCheckBox*>(FindWindow(kIdcShowInternal));
    m_pTree->Fill(code, internal && internal->GetValue(), false, m_bExpand, m_nLowerBound, m_nUpperBound);
    // Forces the next step to refresh the text shown.
    m_nSelectedCode = 99;
    OnSelectionChanged();
}

void CDlgW7SelectText::OnSelectionChanged() {
    // A database of game-internal texts only still shows them.
    auto* internal = dynamic_cast<wxCheckBox*>(FindWindow(kIdcShowInternal));
    if (m_pTree->GetChildrenCount(m_pTree->GetRootItem(), false) == 0 && internal && !internal->GetValue()) {
        internal->SetValue(true);
        RefreshTree(m_nStartCode);
        return;
    }
    const int code = m_pTree->GetSelectedCode();
    if (code == m_nSelectedCode)
        return;
    m_nSelectedCode = code;
    UpdatePreview();
}

void CDlgW7SelectText::UpdatePreview() {
    if (m_pPreview) {
        wxBitmap picture;
        if (m_pStore && m_nSelectedCode > 0 && !m_pStore->Font().Empty()) {
            const GameFont font = GameFontFromTextFont(m_pStore->Font());
            const GameTextStyle style{font, MediaGameOf(m_pStore->Game()), false};
            picture = ToBitmap(
                RenderTextRecord(*m_pStore, std::uint16_t(m_nSelectedCode), m_nDisplayFlags, style, nullptr));
        }
        m_pPreview->SetBitmap(picture);
    }
    auto* box = dynamic_cast<wxTextCtrl*>(FindWindow(kIdcText));
    if (!box)
        return;
    box->ChangeValue(
        m_pStore && m_nSelectedCode > 0
            ? GetTextString(*m_pStore, m_nLanguage, std::uint16_t(m_nSelectedCode), m_nDisplayFlags)
            : std::wstring());
}

void CDlgW7SelectText::OnTreeSelChanged(wxTreeEvent& event) {
    OnSelectionChanged();
    event.Skip();
}

void CDlgW7SelectText::OnOK() {
    if (m_pTree->GetSelectedCode() == 0) {
        vl::ShowMessageBox(LoadResString(kIdsNoTextSelected), vl::kMbOk | vl::kMbIconInformation);
        return;
    }
    m_nSelectedCode = m_pTree->GetSelectedCode();
    EndDialog(vl::kIdcOk);
}

bool CDlgW7SelectText::OnCommand(int id, int code) {
    switch (id) {
    case kIdcNone:
        m_nSelectedCode = 0;
        EndDialog(vl::kIdcOk);
        return true;
    case kIdcShowInternal:
        RefreshTree(m_pTree->GetSelectedCode());
        return true;
    case kIdcApplySymbols:
    case kIdcShowSymbols: {
        auto* apply = dynamic_cast<wxCheckBox*>(FindWindow(kIdcApplySymbols));
        auto* show = dynamic_cast<wxCheckBox*>(FindWindow(kIdcShowSymbols));
        m_nDisplayFlags =
            (apply && !apply->GetValue() ? 0x01u : 0u) | (show && show->GetValue() ? 0x02u : 0u);
        UpdatePreview();
        return true;
    }
    default:
        return CDlgResizing::OnCommand(id, code);
    }
}

bool PickTextForField(wxWindow* parent, std::uint16_t& codeField, bool expandSelected, bool showInternalTexts,
                      std::uint16_t fromCode, std::uint16_t toCode, const CW7TextStore* store, int language) {
    CDlgW7SelectText dialog(parent);
    if (store)
        dialog.SetTextStore(store, language);
    dialog.SetOptions(codeField, expandSelected, showInternalTexts, fromCode, toCode);
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    codeField = std::uint16_t(dialog.GetSelectedCode());
    return true;
}
