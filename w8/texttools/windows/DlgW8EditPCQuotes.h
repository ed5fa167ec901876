#pragma once
// The PC Quotes Editor: the quotes of one player-character voice with their spoken sound files. Quotes
// are changed through the text dialog and written as a loose file by "Save Message Database"; sounds are
// played from the sound archive, assigned from an MP3 file the user picks, and checked all at once.
// Modeless; closing with unsaved quotes asks first.

#include "app/Mp3Player.h"
#include "w8/texttools/MessageDatabase.h"
#include "w8/texttools/windows/DlgTextToolFrame.h"

#include <memory>

class CExtListCtrl;
class wxDataViewEvent;

class CDlgW8EditPCQuotes : public CDlgTextToolFrame {
public:
    enum {
        kIdd = 276,
        kIdcList = 1116,
        kIdcSave = 2103,
        kIdcPlay = 2032,
        kIdcStop = 2033,
        kIdcAssign = 2040,
        kIdcCheckAll = 2031,
        kIdModify = 32977,
        kIdPlay = 32978,
        kIdAssign = 32979,
    };

    explicit CDlgW8EditPCQuotes(wxWindow* parent = nullptr);
    ~CDlgW8EditPCQuotes() override;

    // Before the window is made: the voice's file stem and the title.
    void SetVoice(const std::wstring& stem, const std::wstring& title);

    CExtListCtrl* GetList() const { return m_pList; }
    W8MessageDatabase* GetQuotes() const { return m_quotes.get(); }
    void ModifyRow(int row);
    // Plays the selected row's sound; false when it is missing or cannot be played.
    bool PlaySelected();
    // The text the check of all quotes shows.
    std::wstring CheckAllSounds();
    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    bool CanClose() override;
    void OnDestroy() override;

private:
    class Listener;
    bool Save();
    void AssignSound();
    void UpdateButtons();
    void OnPlaybackNotice(int wParam);
    void OnContextMenu(wxDataViewEvent& event);
    void OnListKey(wxKeyEvent& event);
    bool ReadSpeech(int entry, std::vector<std::uint8_t>& bytes, std::wstring& path) const;

    std::unique_ptr<W8MessageDatabase> m_quotes;
    std::shared_ptr<Listener> m_listener;
    std::wstring m_stem;
    CExtListCtrl* m_pList = nullptr;
};
