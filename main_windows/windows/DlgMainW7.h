#pragma once
// The main window for Durereda 6 and 7: the game's picture, a grid of picture buttons and the menu of
// the W6/W7 editors, lists, viewers and tools.

#include "main_windows/windows/MainWindowBase.h"

class CDlgMainW7 : public CMainWindowBase {
public:
    static constexpr int kIdPicture = 1174;
    static constexpr int kIdMonsterEditor = 1168;
    static constexpr int kIdItemEditor = 1167;
    static constexpr int kIdMapEditor = 1098;
    static constexpr int kIdItemList = 1097;
    static constexpr int kIdTextEditor = 1171;
    static constexpr int kIdIncidentEditor = 1172;
    static constexpr int kIdMonsterList = 1099;
    static constexpr int kIdSpellList = 1100;
    static constexpr int kIdLootEditor = 1170;
    static constexpr int kIdSpellEditor = 1173;
    static constexpr int kIdSavedFilesViewer = 1247;
    static constexpr int kIdPicEditor = 1242;

    CDlgMainW7();

protected:
    bool IsCommandAvailable(int id) const override;
    bool OnCommand(int id) override;

private:
    void CreateControls();
    void SetButtonPictures();
    void OpenPatchManager();
    CImageViewer* m_picture = nullptr;
};
