#pragma once
// The Location Editor: one W8 location in 3D with its pages in tabs, the transform panel, the status line,
// Undo and Redo, and the editor's menus (File, Edit, 3D View, 3D Options, 3D Gizmos, Build, Tools) as a
// row of menu buttons, since dialogs carry no menu bar here. The rules live in W8LocationEditorModel, the
// document (W8LocationDocument: the modified state, the page notices, saving) and the page controllers;
// this window maps its controls onto them and is the view the pages reach. The main window opens it modeless
// on the location viewed last; other editors open it modally at a location (OpenW8LocationEditorModal).

#include "ui/windows/DlgResizing.h"
#include "w8/location/W8LocationDocument.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CExtListCtrl;
class CImageList;
class CRenderWindow;
class wxCommandEvent;
class wxKeyEvent;
class wxNotebook;
class wxSizerItem;
class wxStaticBoxSizer;
class wxTimer;
class wxTimerEvent;
class wxToolBar;
struct W8Entity3D;
class W8ResourceReads;

class CDlgW8EditLocation;

// A page of a tab: its rules, made with the window, and the window that shows them, made by makeView
// (over the rules, a child of parent) once the tab is first shown: a page's controls are most of the cost
// of opening the editor, and most pages are never looked at.
struct W8LocationPageParts {
    std::unique_ptr<W8LocationPageController> controller;
    std::function<wxWindow*(wxWindow* parent)> makeView;
    wxWindow* view = nullptr;
};
// Makes the page of a tab; entity is the one to select after the first fill, or -1.
using W8LocationPageMaker =
    std::function<W8LocationPageParts(CDlgW8EditLocation& editor, std::int32_t entity)>;
// The pages live in libraries above the window: each registers its tab once, before windows open.
void RegisterW8LocationPage(int tab, W8LocationPageMaker maker);

class CDlgW8EditLocation : public CDlgResizing, public W8LocationDocument {
public:
    enum : int {
        kIdd = 219,
        kIdcUndo = 1222,
        kIdcRedo = 1223,
        kIdcViewDistance = 1151,
        kIdcMoveStep = 1152,
        kIdcRotationStep = 1153,
        kIdcRadius = 1155,
        kIdcLocationIndex = 1882,
        kIdcTabs = 1950,
        kIdc3D = 2075,
        kIdcCaption = 2091,
        kIdcControlsHelp = 2096,
        kIdcActiveEntity = 2221,
        kIdcViewDistanceButton = 2251,
        kIdcLocationName = 2327,
        kIdcChooseLocation = 2328,
        kIdcRenameLocation = 2335,
        // The two toolbars.
        kIdcViewToolbar = 266,
        kIdcOptionsToolbar = 267,
        kIdcScaleX = 2329,
        kIdcScaleZ = 2331,
        kIdcScaleY = 2333,
        kIdcRadiusSpin = 2336, // the scale edits' spins are 2330, 2332, 2334
        kIdcToCamera = 2218,
        kIdcFloor = 2219,
        kIdcResetRotation = 2231,
        kIdcAlignMove = 2355,
        kIdcStatus = 2774,
        kIdcGeneralLog = 2780,
        // The menu buttons (a control id stays below 32767) and the menu commands.
        kIdcMenuFirst = 2901,
        kCmdApply = 32953,
        kCmdDiscard = 32959,
        kCmdUndo = 33150,
        kCmdRedo = 33151,
        kCmdCopyAll = 33211,
        kCmdCopySelected = 33185,
        kCmdPaste = 33186,
        kCmdRenameLocation = 33206,
        kCmdShowAll = 33173,
        kCmdHideAll = 33174,
        kCmdViewDistance = 32954,
        kCmdGoToCoordinates = 32956,
        kCmdAnimation = 32955,
        kCmdSync = 32957,
        kCmdGoToSelected = 32958,
        kCmdRebuildOctree = 33121,
        kCmdRebuildTerrainOnly = 33169,
        kCmdPathfinding = 33088,
        kCmdAutomapNodes = 33092,
        kCmdRelight = 33054,
        kCmdSunLight = 33055,
        kCmdAllLighting = 33171,
        kCmdRebuildAll = 33168,
        kCmdRecombineOctree = 33184,
        kCmdRecombineMaterial = 33167,
        kCmdFindUnusedTextures = 33093,
        kCmdClearLocation = 33120,
        kCmdRecreateLocation = 33210,
        kCmdCreateMaze = 33189,
        kCmdExportTerrain = 33190,
    };
    static constexpr unsigned kWmCreate3D = 0x8005;
    static constexpr unsigned kWmQueryModified = 0x8015;
    static constexpr unsigned kWmSyncSelection = 0x8014;
    static constexpr int kTerrainTab = 7;

    // A window of the main window (modeless, location -1: the one viewed last) or of another editor.
    CDlgW8EditLocation(wxWindow* parent, int location, int tab = -1, std::int32_t entity = -1);
    ~CDlgW8EditLocation() override;

    // The window that shows a level, when one does (one window per location: two would save over each
    // other's files).
    // The save prompt of Export Terrain (an empty path cancels); tests put their own in place of the file
    // dialog. Returns the previous one.
    using ExportPathAsker = std::function<std::wstring(wxWindow* owner)>;
    static ExportPathAsker SetExportPathAsker(ExportPathAsker asker);

    static CDlgW8EditLocation* FindWindowOfLocation(int level, const CDlgW8EditLocation* except = nullptr);
    CRenderWindow* GetRenderWindow() const { return m_render.get(); }
    // The number of times the 3D items of a kind were built.
    int GetLayerBuildCount(int kind) const;
    // Measures the pages for the tabs' width ahead of the first window, a page a step, on a window of the
    // editor's kind that is never shown: run while the main window is idle, it spares the first window
    // the measure. A window opened before the measure ends measures for itself.
    class PagesMeasure {
    public:
        PagesMeasure();
        ~PagesMeasure();
        PagesMeasure(const PagesMeasure&) = delete;
        PagesMeasure& operator=(const PagesMeasure&) = delete;
        // Measures the next page; false once nothing remains.
        bool Step();

    private:
        struct State;
        void Finish(bool keep);
        std::unique_ptr<State> m_state;
    };
    // The number of times the pages were measured in this process.
    static int GetPagesMeasureCount();
    // The sky's three kinds (firmament, sky objects, celestial bodies) are shown and built together, as
    // kind 28.
    bool IsLayerBuilt(int kind) const {
        const int shown = ShownKindOf(kind);
        return shown >= 0 && shown < 64 && (m_built >> shown & 1) != 0;
    }
    static int ShownKindOf(int kind) { return kind >= 24 && kind <= 26 ? 28 : kind; }
    // The 3D View show commands in the order of Show All, and the kind of each.
    static const std::vector<int>& ShowCommands();
    static int GetLayerKindForCommand(int command);
    // Shows a tab (the General tab when that one has no page); the tab shown.
    void ShowTab(int tab);
    int GetCurrentTab() const;
    // The window of a tab's page, its controls built now when the tab was not shown yet; null for the
    // General tab and for a tab without a page.
    wxWindow* GetPageView(int tab);
    // The commands a menu button offers, as the popup is built: id, text, checked, enabled (0 = separator).
    struct MenuEntry {
        int id = 0;
        std::wstring text;
        bool checked = false;
        bool enabled = true;
        bool checkable = false; // a state (check mark) rather than an action (picture)
    };
    std::vector<MenuEntry> BuildMenu(int menu);
    // The toolbar of the 3D View commands or of the 3D Options commands.
    wxToolBar* GetToolbar(bool options) const { return options ? m_optionTools : m_viewTools; }
    bool RunCommand(int id) { return OnCommand(id, 0); }
    // Ctrl+Z and Alt+Backspace undo, Ctrl+Y and Ctrl+A redo, wherever the focus is in the window: the
    // command of a key, 0 for other keys.
    static int UndoKeyCommand(const wxKeyEvent& event);
    void LoadLocation(bool force);
    bool AskSaveChanges();

    // ---- ILocationEditor: the view ----
    void SetStatusText(const std::wstring& text, std::uint32_t colour) override;
    void SetSelectionFromPage(const std::vector<std::int32_t>& indices, int kind, int firstFace,
                              int endFace) override;
    void SetFaceSelection(std::int32_t mesh, const std::vector<std::int32_t>& faces) override;
    void UpdateEntityIn3D(std::int32_t entity, int kind) override;
    void OnEntityInserted(std::int32_t entity, int kind) override;
    void OnEntityRemoved(std::int32_t entity, int kind, bool redraw) override;
    void MoveEntityIn3D(std::int32_t entity, int kind, vl::Vec3 position) override;
    void Redraw3D() override;
    void RebuildLayer(int kind) override;
    void GoToEntity(int kind, std::int32_t entity) override;
    // The kind's page shown with these entities selected, as a pick in the 3D view selects them.
    void GoToEntities(int kind, const std::vector<std::int32_t>& entities);
    // Shows a tab at the entity another editor opened the window at; the page tells what the number
    // names (an encounter table on the monster generators page, a group on the monsters page).
    void ShowStartEntity(int tab, std::int32_t entity);
    vl::Vec3 GetCameraPosition(bool convert, int kind) override;

    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnCancel() override;
    void OnOK() override {}
    void OnDestroy() override;
    void RunBusy(const std::function<void()>& work) override;
    void OnHistoryChanged() override { UpdateUndoButtons(); }
    void PreparePage(int tab) override { GetPageView(tab); }

public:
    bool Layout() override;

private:
    W8LocationPageController* CurrentPage();
    void Create3D();
    // Empties the view and builds the shown layers again; redraw draws the frame at once.
    void Reload3D(bool redraw = true);
    // Builds the shown layers again into an emptied view; redraw draws the frame at once.
    void Refill3D(bool redraw = true);
    void ShowLayer(int kind, bool show, bool redraw);
    void BuildLayer(int kind);
    // One item per entity of a kind, in file order (an entity without a picture keeps its place empty).
    void BuildEntityLayer(int kind);
    void ShowAllLayers(bool show);
    void UpdateTransformControls();
    // Keeps the room under the 3D view that the rows of the transform panel hidden now would take.
    void ReservePanelRoom();
    void UpdateUndoButtons();
    void FillLog();
    bool DispatchCommand(int id, int code);
    void ShowMenu(int menu);
    wxToolBar* CreateToolbar(int id, const std::vector<int>& commands);
    void UpdateToolbars();
    void RenameLocation();
    void GoToCoordinates();
    bool CanCreateMaze() const;
    void CreateMaze();
    void FindUnusedTextures();
    void ExportTerrain();
    // One entity's 3D item built again in its place (when its layer is built).
    void RebuildEntity3D(int kind, std::int32_t index);
    // One entity's item as the view shows it now (selection, animation); false when it has none.
    // reads, when given, keeps the game files read for the items of one layer.
    bool BuildEntityItem(int kind, std::int32_t index, W8Entity3D& item, W8ResourceReads* reads = nullptr);
    // The location's materials and bitmaps folder as the texture source of its meshes and objects.
    void SetLevelTextureSource();
    void RunBuildCommand(int id);
    void OnRenderNotify(int code, const void* data, int value);
    void CreatePages();
    // The size the pages of the tabs after the General tab need, measured on pages made for the purpose
    // and thrown away, so the tabs are as wide as the widest page whichever page is built first. The
    // measure is kept for the next window while the texts and the font stay.
    wxSize MeasurePages();
    wxSize MeasurePagesNow();
    void ConnectSelectionSync(W8LocationPageController* page);
    void OnTabChanged();
    void OnArrowDown(int control);
    void OnTimer(wxTimerEvent& event);
    void OnScaleTyped(bool radius = false);
    // One spin step of a scale edit (spin 2330, 2332, 2334) or of the radius (2336); Num + and Num -.
    void SpinScale(int spin, int delta);
    void SpinScaleKey(bool up);
    void FloorSelection();
    // The gizmo on the first selected entity of a kind, in the mode its caps allow (none for the sky).
    void UpdateGizmo(int kind);
    // The page a 3D drag of a kind's items goes to; null when the kind has no page of its own.
    W8LocationPageController* PageOfDrag(int kind);
    void ScaleByGizmo(W8LocationPageController& page, vl::Vec3 scale);
    int CurrentPageKind();
    wxWindow* Own(int id) const; // a control of the window itself, not of a page
    void KeepOwnNotices(wxCommandEvent& event);
    void ReadPanelSteps();
    void WriteSettings();

    int m_requestedLocation;
    int m_requestedTab;
    std::int32_t m_requestedEntity;
    bool m_rememberLocation = false;
    wxNotebook* m_tabs = nullptr;
    CExtListCtrl* m_log = nullptr;
    wxWindow* m_placeholder = nullptr;
    // The plural name in the Edit menu's copy commands.
    std::wstring m_copiedKindsName;
    std::array<wxStaticBoxSizer*, 3> m_groups{};
    wxSizer* m_panel = nullptr;
    wxSizerItem* m_panelRoom = nullptr;       // under the 3D view
    std::array<wxWindow*, 3> m_scaleLabels{}; // "X:", "Y:", "Z:" of the scale group
    wxWindow* m_radiusLabel = nullptr;
    std::unique_ptr<CRenderWindow> m_render;
    std::unique_ptr<W8LocationPageController> m_general;
    std::array<W8LocationPageParts, kTabCount> m_pages;
    // The tab control's page of each tab, which holds the page's window once it is built.
    std::array<wxWindow*, kTabCount> m_pageHosts{};
    // The tab of each page of the tab control, in its order.
    std::vector<int> m_shownTabs;
    std::uint64_t m_built = 0;
    std::map<int, int> m_buildCounts;
    std::unique_ptr<wxTimer> m_timer;
    bool m_suppressEditNotices = false;
    wxToolBar* m_viewTools = nullptr;
    wxToolBar* m_optionTools = nullptr;
    std::unique_ptr<CImageList> m_entityImages;
    std::uint32_t m_statusColour = 8;
    // The light drawn with its sphere and the trigger drawn with its shape, or -1.
    std::int32_t m_sphereLight = -1;
    std::int32_t m_shapeTrigger = -1;
};

// The parts of a page whose window is a View over the rules given.
template <class View, class Controller>
W8LocationPageParts MakeW8LocationPageParts(CDlgW8EditLocation& editor, std::unique_ptr<Controller> rules) {
    W8LocationPageParts parts;
    Controller& page = *rules;
    parts.makeView = [&editor, &page](wxWindow* parent) -> wxWindow* {
        return new View(parent, editor, page);
    };
    parts.controller = std::move(rules);
    return parts;
}

// Runs the editor modally at a location, a tab and an entity of it.
void RunW8LocationEditorModal(int location, wxWindow* parent, int tab, std::int32_t entity);
