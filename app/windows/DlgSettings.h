#pragma once
// The settings of the profile: the game folder, the game language, the interface language and the two
// Ctrl+S options. The dialog changes the store's settings in memory only (they are written at exit) and
// says whether the change needs a restart of the program (game folder or a language changed).

#include "platform/windows/Dialog.h"

#include <functional>
#include <string>
#include <vector>

class CGameData;
class CLanguageManager;
class wxChoice;

class CDlgSettings : public CDialog {
public:
    static constexpr unsigned kTemplateId = 206;
    enum ControlId : int {
        kIdcGamePath = 1147,
        kIdcBrowse = 1222,
        kIdcGameLanguage = 1770,
        kIdcInterfaceLanguage = 1771,
        kIdcCtrlSSaves = 2803,
        kIdcConfirmSave = 2804,
    };

    // Asks for a folder: owner, title, and the folder shown first (replaced by the choice); false when
    // cancelled. The folder picker of the system unless a test put its own in place.
    using FolderPicker =
        std::function<bool(wxWindow* owner, const std::wstring& title, std::wstring& folder)>;
    static FolderPicker SetFolderPicker(FolderPicker picker);

    CDlgSettings(CGameData& data, CLanguageManager& languages, wxWindow* parent);

    // After OK: the game folder or a language changed.
    bool IsRestartNeeded() const { return m_restartNeeded; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id, int code) override;

private:
    void OnBrowse();
    // The list index of the chosen entry, or false when none is chosen.
    static bool SelectedIndex(wxChoice* combo, const std::vector<int>& indexes, int& index);

    CGameData& m_data;
    CLanguageManager& m_languages;
    std::wstring m_originalPath;
    std::vector<int> m_gameLanguageIndexes;
    std::vector<int> m_interfaceLanguageIndexes;
    bool m_restartNeeded = false;
};
