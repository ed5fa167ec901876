#pragma once
// The main window for Durereda 8: a loading screen of one of the game's locations fills the window, the
// picture buttons lie over it, and the menu opens the W8 editors, lists, viewers, importers and tools.

#include "main_windows/windows/MainWindowBase.h"
#include "w8/location/windows/DlgW8EditLocation.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CRenderWarmUp;
class wxIdleEvent;

class CDlgMainW8 : public CMainWindowBase {
public:
    static constexpr int kIdPicture = 1933;
    static constexpr int kIdItemEditor = 2098;
    static constexpr int kIdMonsterEditor = 2099;
    static constexpr int kIdLootEditor = 2100;
    static constexpr int kIdLocationEditor = 1171;
    static constexpr int kIdNpcEditor = 1868;
    static constexpr int kIdSpellEditor = 1173;
    static constexpr int kIdEncounterTableEditor = 1223;
    static constexpr int kIdMissileEditor = 1224;
    static constexpr int kIdFactEditor = 1225;
    static constexpr int kIdTutorial = 1226;
    static constexpr int kIdImageChanger = 1908;

    CDlgMainW8();
    ~CDlgMainW8() override;

    // True until the window has done the set-up (controls, 3D) it does while idle.
    bool IsPreparing3D() const { return m_warmUp != nullptr; }

    // The tutorial document beside the program.
    static std::wstring TutorialPath();
    // How a document is shown (the desktop's viewer for its kind); tests put their own in its place.
    using DocumentViewer = std::function<bool(const std::wstring& path)>;
    static DocumentViewer SetDocumentViewer(DocumentViewer viewer);

protected:
    bool IsCommandAvailable(int id) const override;
    bool OnCommand(int id) override;
    void CheckAndFixMore(CGameData& data, std::wstring& report, std::wstring& notes) override;

private:
    void CreateControls();
    void OpenTutorial();
    void RunShrinkPvls();
    // The one-time set-up of the process, a part at each idle moment once the window has been painted.
    void OnIdle(wxIdleEvent& event);
    CImageViewer* m_picture = nullptr;
    std::unique_ptr<CRenderWarmUp> m_warmUp;
    std::unique_ptr<CDlgW8EditLocation::PagesMeasure> m_pagesMeasure;
    bool m_painted = false;
    bool m_controlsWarmedUp = false;
};

// The texts of the Level Messages items, by level number: one per level folder, on its first level (empty:
// no item).
std::vector<std::wstring> W8LevelMessageMenuTexts();
