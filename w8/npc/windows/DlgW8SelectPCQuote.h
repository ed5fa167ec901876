#pragma once
// Picks one of the player characters' quotes by number: the quote list on one side, and how every voice
// says the selected quote on the other.

#include "platform/windows/Dialog.h"

#include <memory>

class CExtListCtrl;
class CImageList;
class wxDataViewEvent;

// The voice examples list of the quote pickers: one row per player-character voice (sex, number,
// personality) with the person picture of the images given, and a fourth column for a quote.
void FillPCVoiceList(CExtListCtrl& list, CImageList& images);
// The quote column of that list: how every voice says the quote.
void FillPCQuoteColumn(CExtListCtrl& list, int quote);

class CDlgW8SelectPCQuote : public CDialog {
public:
    enum { kIdd = 297, kIdcExamples = 2427, kIdcQuotes = 2432 };
    // Quotes 0..145 are shared by every voice.
    static constexpr int kQuoteCount = 146;

    explicit CDlgW8SelectPCQuote(wxWindow* parent = nullptr);
    ~CDlgW8SelectPCQuote() override;
    // Before the run: the quote selected first (one outside the list selects quote 0); after OK: the choice.
    void SetQuote(int quote) { m_nQuote = quote; }
    int GetQuote() const { return m_nQuote; }

    CExtListCtrl* GetQuotes() const { return m_pQuotes; }
    CExtListCtrl* GetExamples() const { return m_pExamples; }
    // Shows how every voice says the quote of the selected row.
    void ShowExamples();

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnQuoteSelected(wxDataViewEvent& event);
    void OnQuoteActivated(wxDataViewEvent& event);

    int m_nQuote = 0;
    CExtListCtrl* m_pExamples = nullptr;
    CExtListCtrl* m_pQuotes = nullptr;
    std::unique_ptr<CImageList> m_pImages;
};
