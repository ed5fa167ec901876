#pragma once
// The W6/W7 "Save File Viewer": opens a saved game, a guild file or the memory of a running DOS game, shows
// one character at a time with four pages (Combat Info, Inventory, NPC Attitudes, Multiclassing), follows
// the file or the game live and frames in orange every value that changed since the kept 'Previous' state.
// The snapshots and their rotation live in SaveViewerSession; this window maps them to controls. Every use
// of the main window's command opens one more viewer; each deletes itself when closed.

#include "w7/saves/SaveFieldFormat.h"
#include "w7/saves/SaveFileWatch.h"
#include "w7/saves/SaveViewerSession.h"
#include "w7/saves/windows/DlgW7ViewSaveFileBase.h"

#include <wx/timer.h>

#include <array>
#include <memory>

class CDlgW7ViewSaveFileFight;
class CDlgW7ViewSaveFileWorld;
class CExtListCtrl;
class CImageHolder;
class CSpellTreeCtrl;
class CGameData;
class CTextHelper;
class CViewerTabStrip;
struct SavePortraitFiles;
class wxChoice;
class wxSimplebook;
class wxTextCtrl;

class CDlgW7ViewSaveFile : public CDlgW7ViewSaveFileBase {
public:
    enum {
        kIdd = 148,
        kIdcOpen = 1245,
        kIdcReload = 1309,
        kIdcPrevious = 1316,
        kIdcExtra = 1291,
        kIdcHighlight = 3208,
        kIdcLock = 3209,
        kIdcLatestType = 1285,
        kIdcNames = 1251,
        kIdcTabs = 1950,
        kIdcAttributes = 1250,
        kIdcResistances = 1259,
        kIdcSkills0 = 1246, // to 1249
        kIdcCarried = 1317,
        kIdcBackpack = 1318,
        kIdcAttitudes = 1292,
        kIdcMulticlass = 2109,
        kIdcMagic = 1257,
        kIdcPortrait = 1270,
        kIdcSpellCount = 1161,
        kIdcShowLearned = 1283,
        kIdcShowUnknown = 1282,
        kIdcSchoolIcons = 1290,
        kIdcClassFilter = 1295,
        kIdcAnimation = 1281,
    };
    // Menu commands of the Open and Extra buttons.
    enum {
        kCmdOpenSave = 33256,
        kCmdOpenGuild = 33257,
        kCmdAttach = 33258,
        kCmdCombatViewer = 33259,
        kCmdWorldViewer = 33260,
        kCmdAttachProcess = 33261,
    };
    // The settings word and its bits.
    static constexpr std::uint32_t kDefaultSettings = 0x0B;
    static constexpr std::uint32_t kSettingAnimation = 0x01;
    static constexpr std::uint32_t kSettingLatestType = 0x08, kSettingHighlightOff = 0x40;
    // The world viewer's switches.
    static constexpr std::uint32_t kSettingWorldHighlightOff = 0x80, kSettingWorldMini = 0x100;

    explicit CDlgW7ViewSaveFile(wxWindow* parent = nullptr);
    ~CDlgW7ViewSaveFile() override;

    // Reads a file (or the attach pseudo name), then starts the watch or the live follow.
    void LoadSaveFile(const std::wstring& path, saves::ReadOrigin origin = saves::ReadOrigin::User);
    void OnReload();
    void OnLoadPrevious();
    // "Attach to the Running Game" and "Attach to Process...": one search of the user's emulators, a
    // choice when several hold the game; the second command asks for a process when none does.
    void AttachToRunningGame(bool askForProcess);
    // Asks for a process id and attaches when the process is the user's own and holds the game; says why
    // not otherwise.
    void AttachToNamedProcess();
    // The character of a Name list entry (its item data); -1 clears the panel.
    void SelectCharacter(int index);

    const saves::SaveViewerSession& GetSession() const { return *m_session; }
    int GetSelectedCharacter() const { return m_selected; }
    std::uint32_t GetSettings() const { return m_settings; }
    unsigned GetChangedPages() const { return m_changedPages; }
    CViewerTabStrip* GetTabs() const { return m_tabs; }
    // One tick of the file watch or the live follow, as their timers run them.
    void WatchTick();
    void FollowTick();
    bool IsWatching() const { return m_watch.IsWatching(); }
    bool IsFollowing() const { return m_followTimer.IsRunning(); }
    // One step of the magic spheres: every realm that lists spells shows its next frame.
    void AnimationTick();
    bool IsAnimating() const { return m_animationTimer.IsRunning(); }
    // The combat viewer of the Extra menu, made on first use (null before).
    CDlgW7ViewSaveFileFight* GetCombatViewer() const { return m_pFight; }
    CDlgW7ViewSaveFileWorld* GetWorldViewer() const { return m_pWorld; }
    void ShowCombatViewer();
    // A double click on an inventory row (list kIdcCarried or kIdcBackpack): the item editor on the row's
    // item when the party has identified it, else a message.
    void OpenInventoryRow(int listId, int row);
    void ShowWorldViewer();
    // A click on equipment icon `icon` (0..8): the item editor on the item worn there when the party has
    // identified it, else a message; an empty icon does nothing.
    void OpenEquipmentIcon(int icon);
    CImageHolder* GetEquipmentIcon(int icon) const { return m_pEquipmentIcons[std::size_t(icon)]; }
    // Icons 0..9 of the negative effects, 10 the state icon.
    CImageHolder* GetConditionIcon(int icon) const {
        return icon == 10 ? m_pStateIcon : m_pConditionIcons[std::size_t(icon)];
    }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override {}
    void OnDestroy() override;
    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    wxWindow* CreatePanel(wxWindow* parent);
    wxWindow* CreateCombatPage(wxWindow* parent);
    wxWindow* CreateInventoryPage(wxWindow* parent);
    wxWindow* CreateAttitudesPage(wxWindow* parent);
    wxWindow* CreateMulticlassPage(wxWindow* parent);
    // A read-only value field that can be framed; label may be empty.
    wxTextCtrl* AddValue(wxWindow* parent, wxSizer* sizer, int id, const std::wstring& label, int width = 60);
    void SetValue(int id, const std::wstring& text);

    void UpdateAfterRead(const saves::ReadOutcome& outcome, bool isAttach);
    void FillCharacterCombo();
    void UpdateButtons();
    void ShowCharacter();
    void ClearCharacter();
    void FillLists(const std::uint8_t* character);
    void FillCombatInfo(const std::uint8_t* character);
    void FillConditions(const std::uint8_t* character);
    void FillEquipmentIcons(const std::uint8_t* character);
    // W7: the race's bare-hand glyph of the hand icon font (the next one for the secondary hand); W6: an
    // item picture. Invalid when the game lacks it.
    wxBitmap BareHandPicture(const std::uint8_t* character, bool secondary);
    // The inventory slot equipment icon `icon` shows, -1 for none.
    int EquipmentIconSlot(const std::uint8_t* character, int icon) const;
    void FillInventory(const std::uint8_t* character);
    void FillAttitudes(const std::uint8_t* character);
    void FillMulticlass(const std::uint8_t* character);
    void FillMagicTree(const std::uint8_t* character);
    void ShowPortrait(const std::uint8_t* character);
    wxSizer* CreateMagicPart();
    void ComputeChanges();
    void ColourLists(const std::uint8_t* previous, const std::uint8_t* current);
    void OpenSaveFileDialog();
    void OpenGuildFile();
    void AttachToFoundGame(const std::vector<saves::GameLocation>& games);
    void ShowAttachFailure(const std::wstring& reason);
    void ShowOpenMenu();
    void ShowExtraMenu();
    void OfferConversion();
    void LoadSettings();
    void SaveSettings();
    void OnKey(wxKeyEvent& event);
    const std::uint8_t* PreviousCharacter() const;
    // Names and types of the store's items, as the inventory texts need them.
    SaveItemLookup ItemLookup() const;

    CGameData* m_pData = nullptr;
    const CTextHelper* m_pText = nullptr;
    bool m_w6 = false;
    std::unique_ptr<saves::SaveViewerSession> m_session;
    saves::SaveFileWatch m_watch;
    wxTimer m_watchTimer, m_followTimer, m_animationTimer;
    std::array<int, 6> m_realmFrames{}; // the frame each realm's sphere shows
    std::uint32_t m_settings = kDefaultSettings;
    int m_selected = -1;
    std::wstring m_selectedName;
    unsigned m_changedPages = 0;
    std::wstring m_templateTitle;

    wxChoice* m_pNames = nullptr;
    CViewerTabStrip* m_tabs = nullptr;
    wxSimplebook* m_book = nullptr;
    CExtListCtrl* m_pAttributes = nullptr;
    CExtListCtrl* m_pResistances = nullptr;
    std::array<CExtListCtrl*, 4> m_pSkills{};
    CExtListCtrl* m_pCarried = nullptr;
    CExtListCtrl* m_pBackpack = nullptr;
    CExtListCtrl* m_pAttitudes = nullptr;
    CExtListCtrl* m_pMulticlass = nullptr;
    CSpellTreeCtrl* m_pMagic = nullptr;
    CImageHolder* m_pPortrait = nullptr;
    std::array<CImageHolder*, 10> m_pConditionIcons{};
    CImageHolder* m_pStateIcon = nullptr;
    std::array<CImageHolder*, 9> m_pEquipmentIcons{};
    std::unique_ptr<SavePortraitFiles> m_portraitFiles;    // read on first use
    std::unique_ptr<std::vector<std::uint8_t>> m_handFont; // the W7 hand icon font, read on first use
    std::array<bool, 2> m_bareHands{};                     // the hands that show the bare hand
    CDlgW7ViewSaveFileFight* m_pFight = nullptr;
    CDlgW7ViewSaveFileWorld* m_pWorld = nullptr;
};

// The tab row of the viewer's pages, drawn by us so a page whose values changed can be marked in orange.
class CViewerTabStrip : public wxControl {
public:
    CViewerTabStrip(wxWindow* parent, int id, const std::vector<std::wstring>& titles);
    int GetSelection() const { return m_selection; }
    void SetSelection(int tab);
    // Bit i marks tab i.
    void SetMarks(unsigned marks);
    unsigned GetMarks() const { return m_marks; }
    wxRect GetTabRect(int tab) const;
    std::function<void(int tab)> onSelect;

private:
    void OnPaint(wxPaintEvent& event);
    void OnClick(wxMouseEvent& event);
    wxSize DoGetBestSize() const override;

    std::vector<std::wstring> m_titles;
    int m_selection = 0;
    unsigned m_marks = 0;
};

// The main window's "Save Files Viewer": one more viewer, modeless.
void OpenSaveFileViewer(wxWindow* parent);
