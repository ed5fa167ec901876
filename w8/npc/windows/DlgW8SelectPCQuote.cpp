/*
 * Lets the user pick a quote number while a second list shows how each voice says it. The two free
 * functions build that second list: FillPCVoiceList makes the voice rows once, and
 * FillPCQuoteColumn rewrites their last column for each quote. OnInitDialog fills both lists, a
 * change of selection leads to ShowExamples, and OnOK stores the choice.
 */
#include "w8/npc/windows/DlgW8SelectPCQuote.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8PCVoices.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "ui/windows/SharedImageLists.h"
#include "w8/npc/W8NpcScriptCommands.h"

#include <wx/dataview.h>
#include <wx/sizer.h>

namespace {

// The person picture of the shared image list, for voices and quotes alike.
constexpr int kPersonImage = 11;

} // namespace

// Must run before FillPCQuoteColumn, which takes the row number as the voice number and so depends
// on the rows keeping this order. Without a text helper the list gets its columns but no rows.
void FillPCVoiceList(CExtListCtrl& list, CImageList& images) {
    list.SetImageList(images.Get());
    list.InsertColumn(0, LoadResString(kIdsGender));
    list.InsertColumn(1, L"");
    list.InsertColumn(2, LoadResString(kIdsTemper));
    list.InsertColumn(3, LoadResString(kIdsQuote));
    if (const CTextHelper* text = GetTextHelper())
        for (const PCVoiceRow& voice : GetPCVoiceRows(*text)) {
            const int row = list.InsertItem(list.GetItemCount(), voice.sex, kPersonImage);
            list.SetItemText(row, 1, voice.number);
            list.SetItemText(row, 2, voice.personality);
        }
    list.AutoSizeColumns();
}

// Without game data or a store the column keeps its earlier text. If the numbers of texts and rows
// differ, the loop stops at the shorter of the two.
void FillPCQuoteColumn(CExtListCtrl& list, int quote) {
    CGameData* data = GetGameData();
    CW8GameStore* store = data ? data->GetW8Store().get() : nullptr;
    if (!store)
        return;
    const std::vector<std::wstring> column = GetPCQuoteColumn(*store, quote);
    for (int voice = 0; voice < int(column.size()) && voice < list.GetItemCount(); ++voice)
        list.SetItemText(voice, 3, column[std::size_t(voice)]);
    list.AutoSizeColumns();
}

CDlgW8SelectPCQuote::CDlgW8SelectPCQuote(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsW8SelectPCQuoteTitle));
}

CDlgW8SelectPCQuote::~CDlgW8SelectPCQuote() = default;

void CDlgW8SelectPCQuote::CreateControls() {
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    m_pQuotes = new CExtListCtrl(this, kIdcQuotes, true);
    m_pQuotes->SetMinSize(wxSize(220, 360));
    m_pExamples = new CExtListCtrl(this, kIdcExamples, true);
    m_pExamples->SetMinSize(wxSize(520, 360));
    lists->Add(m_pQuotes, 0, wxEXPAND | wxRIGHT, 7);
    lists->Add(m_pExamples, 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(lists, 1, wxEXPAND | wxALL, 7);
    top->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizerAndFit(top);
}

bool CDlgW8SelectPCQuote::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pImages = std::make_unique<CImageList>();
    BuildW8ImageList(*m_pImages);

    FillPCVoiceList(*m_pExamples, *m_pImages);

    InitSingleColumnList(*m_pQuotes, false);
    m_pQuotes->SetImageList(m_pImages->Get());
    for (int quote = 0; quote < kQuoteCount; ++quote) {
        const int row = m_pQuotes->InsertItem(quote, FormatPCQuoteName(quote), kPersonImage);
        m_pQuotes->SetItemData(row, quote);
    }
    m_pQuotes->AutoSizeColumns();
    if (m_nQuote < 0 || m_nQuote >= kQuoteCount)
        m_nQuote = 0;
    m_pQuotes->SelectItem(m_nQuote);
    // The first examples are shown by a direct call, because the selection handler is bound only
    // afterwards.
    ShowExamples();
    m_pQuotes->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CDlgW8SelectPCQuote::OnQuoteSelected, this);
    m_pQuotes->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW8SelectPCQuote::OnQuoteActivated, this);
    return true;
}

// The quote comes from the row's item data. With nothing selected, the examples of the previous
// quote stay.
void CDlgW8SelectPCQuote::ShowExamples() {
    const int row = m_pQuotes->GetFirstSelectedItem();
    if (row >= 0)
        FillPCQuoteColumn(*m_pExamples, int(m_pQuotes->GetItemData(row)));
}

void CDlgW8SelectPCQuote::OnQuoteSelected(wxDataViewEvent&) {
    ShowExamples();
}

void CDlgW8SelectPCQuote::OnQuoteActivated(wxDataViewEvent&) {
    // A double click accepts the quote just as the OK button does.
    OnOK();
}

// With no row selected the dialog stays open and m_nQuote keeps its value. Otherwise the choice is
// stored before the dialog ends, ready for GetQuote.
void CDlgW8SelectPCQuote::OnOK() {
    const int row = m_pQuotes->GetFirstSelectedItem();
    if (row < 0)
        return;
    m_nQuote = int(m_pQuotes->GetItemData(row));
    EndDialog(vl::kIdcOk);
}
