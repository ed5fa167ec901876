/*
 * Runs the location editor window and keeps its pages, the document's model and the 3D view in
 * step. A page's selection passes through SetSelectionFromPage to the model, the view and the
 * transform panel; a pick or drag in the view returns through OnRenderNotify to the page. Commands
 * from buttons, menus and keys meet in DispatchCommand, which acts on the model and refreshes what
 * changed. The view is created late, by a posted message, so much of the code has to work without
 * it. Fields written by the code itself are covered by m_suppressEditNotices, so they do not count
 * as typing.
 */
#include "w8/location/windows/DlgW8EditLocation.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/OpenWindowList.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/UnusedTextures.h"
#include "app/W8GameStore.h"
#include "app/W8TextList.h"
#include "app/windows/FileDialogs.h"
#include "browsers/EntityPickerRows.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/MsvcRand.h"
#include "platform/TickCount.h"
#include "platform/windows/Bitmaps.h"
#include "platform/windows/WxMessageBox.h"
#include "render/RenderWindow.h"
#include "render/W83DMesh.h"
#include "render/windows/RenderCanvas.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgW8ModifyText.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/SharedImageLists.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/geometry/windows/DlgW8ParamsGenerateMaze.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LocationClone.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/windows/DlgW8SelectClasses.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/W8LevelFolderTextures.h"
#include "w8/location/W8LocationEntity3D.h"
#include "w8/location/windows/DlgW8GotoCoords.h"
#include "w8/location/windows/DlgW8SelectMaterial.h"
#include "w8/models/ModelFiles.h"
#include "w8/models/ObjModelReader.h"
#include "w8/models/W8Model.h"

#include <cfloat>
#include <cstdint>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/wrapsizer.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const wchar_t kDialogName[] = L"Game8LocationEditor";
constexpr int kTimerId = 1;
constexpr int kLeastLogHeight = 56;
constexpr int kPanelMargin = 6;
// The interval at which Model().Tick() runs while an arrow is held or a typed scale is still open.
// OnTimer stops the timer when neither is the case, so an idle window has no ticks.
constexpr int kTimerMilliseconds = 25;
// Seven menus, numbered 0 to 6. The button ids from kIdcMenuFirst on, the parts of the menu title
// string and the cases of BuildMenu all follow this numbering.
constexpr int kMenuCount = 7;

// The commands of the 3D View menu with the kind each shows, in the order of Show All.
const std::vector<std::pair<int, int>> kShowCommands = {
    {32944, 15}, {32945, 1},  {32946, 44}, {32947, 13}, {32948, 14}, {32949, 17},
    {32950, 16}, {32994, 21}, {33016, 23}, {32999, 22}, {33010, 20}, {32951, 19},
    {33024, 28}, {32952, 18}, {33037, 27}, {33087, 30}, {33071, 29}, {33187, 32}};

// Dynamic objects, halos and particle systems take their textures from the level's materials and bitmaps
// folder, as the terrain does.
bool UsesLevelTextures(int kind) {
    return kind == kW8KindHalo || kind == kW8KindDynamicObject || kind == 20;
}

// The gizmo commands and their modes.
const std::pair<int, int> kGizmoCommands[] = {{33194, 1}, {33195, 2}, {33197, 3},
                                              {33198, 4}, {33199, 5}, {33196, 0}};

// Arrow controls of the transform panel.
// The 3D View's "Sky" entry: the firmament, the sky objects and the celestial bodies.
const int kMoveArrows[] = {2212, 2213, 2214, 2215, 2216, 2217};
// In the order of the labels in CreateControls, so 2222 is "X+" and 2225 is "Y+"; changing one
// list alone would put wrong labels on the buttons.
const int kRotateArrows[] = {2222, 2223, 2224, 2225, 2226, 2227};

// Build and Tools commands with the question each asks first (0: none).
const std::pair<int, unsigned> kBuildQuestions[] = {
    {CDlgW8EditLocation::kCmdRebuildOctree, 0},     {CDlgW8EditLocation::kCmdRebuildTerrainOnly, 0},
    {CDlgW8EditLocation::kCmdPathfinding, 1204},    {CDlgW8EditLocation::kCmdAutomapNodes, 1211},
    {CDlgW8EditLocation::kCmdRelight, 1136},        {CDlgW8EditLocation::kCmdSunLight, 1139},
    {CDlgW8EditLocation::kCmdAllLighting, 1177},    {CDlgW8EditLocation::kCmdRebuildAll, 1268},
    {CDlgW8EditLocation::kCmdRecombineOctree, 231}, {CDlgW8EditLocation::kCmdRecombineMaterial, 1398},
};

std::wstring MenuItemText(int id) {
    // Entries of the menu text table are "id:text#".
    return LoadResStringValueByKey(kIdsMenuItems, id, L"%i:");
}

// The item text without its mnemonic, accelerator and dots.
std::wstring MenuItemTextPlain(int id) {
    // Copies up to the tab that starts the accelerator and drops every "&" and dot on the way,
    // wherever it stands: "&Go to...\tCtrl+G" becomes "Go to".
    std::wstring text;
    for (wchar_t c : MenuItemText(id)) {
        if (c == L'\t')
            break;
        if (c != L'&' && c != L'.')
            text += c;
    }
    return text;
}

// The toolbars: 0 is a separator.
const std::vector<int> kViewToolbar = {32944, 0,     32945, 32946, 0,     32947, 32948, 0, 32949,
                                       32950, 32994, 33016, 32999, 0,     33010, 32951, 0, 33024,
                                       0,     32952, 33037, 0,     33087, 33071, 33187};
const std::vector<int> kOptionsToolbar = {
    CDlgW8EditLocation::kCmdAnimation,    0, CDlgW8EditLocation::kCmdSync,
    CDlgW8EditLocation::kCmdGoToSelected, 0, CDlgW8EditLocation::kCmdGoToCoordinates};

// A picture of our own for a command without an entity kind: a badge with the initials of its text.
wxBitmap CommandBadge(int id) {
    std::wstring text = MenuItemTextPlain(id);
    return vl::MakeBitmap(DrawBadgeIcon(BadgeInitials(text), id));
}

// Steps and scales as a user would type them ("0.01", not "0.010000").
void SetDlgItemNumber(wxWindow* dialog, int id, float value) {
    // "%g" keeps six significant digits, so 1234.5678 is shown as 1234.57.
    SetDlgItemTextStr(dialog, id, vl::FormatW(L"%g", double(value)));
}

// Only Yes counts as consent; No, Cancel and closing the box all give false.
bool Ask(unsigned id, unsigned style = vl::kMbYesNoCancel | vl::kMbIconQuestion) {
    return vl::ShowMessageBox(LoadResString(id), style) == vl::kIdYes;
}

// Without the text helper the level is named by its number, so messages and fields still have
// something to show.
std::wstring LevelName(int level) {
    const CTextHelper* helper = GetTextHelper();
    return helper ? helper->GetLevelName(level) : vl::FormatW(L"%i", level);
}

// The tabs after the General tab: the kind whose plural names the tab, or a string of its own.
struct TabInfo {
    // Index of the tab in the page makers and in m_pages. It is not the position in the notebook,
    // where tabs without a maker are left out.
    int tab;
    // 0 means that titleString names the tab instead: tab 1 takes the plural name of kind 1, while
    // tab 7 takes string 941.
    int titleKind;
    unsigned titleString;
};
// The order here is the order of the tabs in the window and the order in which the pages are
// measured.
const TabInfo kTabs[] = {
    {1, 1, 0},   {2, 2, 0},     {3, 13, 0},   {4, 14, 0},  {5, 17, 0},  {6, 16, 0},
    {7, 0, 941}, {8, 39, 0},    {9, 21, 0},   {10, 23, 0}, {11, 22, 0}, {12, 20, 0},
    {13, 19, 0}, {14, 0, 1073}, {15, 0, 986}, {16, 27, 0}, {17, 32, 0},
};

// The array lives inside the function, so it exists from the first call on, however early a page
// registers itself.
std::array<W8LocationPageMaker, CDlgW8EditLocation::kTabCount>& PageMakers() {
    static std::array<W8LocationPageMaker, CDlgW8EditLocation::kTabCount> makers;
    return makers;
}

// The General page: the progress log of the Build and Tools commands (the page's other parameters come
// with their own page).
class GeneralPage : public W8LocationPageController {
public:
    using W8LocationPageController::W8LocationPageController;
};

} // namespace

// A tab number outside the range is ignored, and a second maker for the same tab replaces the
// first. Windows read the makers while they create their controls, so a registration reaches only
// windows built afterwards.
void RegisterW8LocationPage(int tab, W8LocationPageMaker maker) {
    // The General tab's maker gives the settings above the editor's own progress messages.
    if (tab >= 0 && tab < CDlgW8EditLocation::kTabCount)
        PageMakers()[std::size_t(tab)] = std::move(maker);
}

// ---- construction ----

namespace {

std::unique_ptr<W8LocationEditorModel> MakeModel() {
    CGameData* data = GetGameData();
    CW8GameStore* store = data ? data->GetW8Store().get() : nullptr;
    // The model works without a store when no game data are loaded. Its clock is local time in
    // milliseconds cut to 32 bits, which wraps after about 49.7 days, so only differences between
    // readings are useful.
    return std::make_unique<W8LocationEditorModel>(
        store, [] { return std::uint32_t(wxGetLocalTimeMillis().GetValue()); },
        std::make_unique<W8UndoFileBackend>(W8UndoFileBackend::DefaultParent()));
}

} // namespace

CDlgW8EditLocation::CDlgW8EditLocation(wxWindow* parent, int location, int tab, std::int32_t entity)
    : CDlgResizing(kIdd, kDialogName, parent), W8LocationDocument(MakeModel()), m_requestedLocation(location),
      m_requestedTab(tab), m_requestedEntity(entity) {
    // Read before the tab is chosen below, which may come from these settings.
    Model().Settings() = W8LocationEditorSettings::Read();
    Model().SetAsk(vl::BoxAsk());
    // A negative location means "the one used last", or 0 if none was saved. Only a window opened
    // this way writes its location back on closing, so opening a particular location does not
    // change what is remembered.
    if (m_requestedLocation < 0) {
        m_rememberLocation = true;
        int last = 0;
        m_requestedLocation = W8LocationEditorSettings::ReadLastLocation(last) ? last : 0;
    }
    if (m_requestedTab < 0)
        m_requestedTab = Model().Settings().lastTab;
    // A plain controller stands in for the General page from the start, so there is a current page
    // before any control exists. CreateControls replaces it if a maker is registered for tab 0.
    m_general = std::make_unique<GeneralPage>(*this);
    SetPage(0, m_general.get());
    m_timer = std::make_unique<wxTimer>(this, kTimerId);
    Bind(wxEVT_TIMER, &CDlgW8EditLocation::OnTimer, this, kTimerId);
    SetTitle(LoadResString(kIdsW8EditLocationTitle));
}

// The order of teardown matters: first the history's listener, then the timer, the child windows,
// the render window, and last the entry in the list of open editors.
CDlgW8EditLocation::~CDlgW8EditLocation() {
    // The window's controls go first: the history tells it nothing any more.
    Model().Undo().SetChangeListener(nullptr);
    if (m_timer)
        m_timer->Stop();
    // The page windows go before the rules they show; the canvas lets go of the render window, which
    // then goes with its scene while the pages' rules are still there.
    DestroyChildren();
    m_render.reset();
    // Removes the window if it is listed. An editor that was made only for measuring pages was
    // never entered, and for it this does nothing.
    if (GameDataServices* services = GetAppServices())
        std::erase(services->w8LocationEditors, this);
}

// Lets an editor ask for others through except, and passes over windows already on their way out,
// so a location counts as free again once its window has begun to close.
CDlgW8EditLocation* CDlgW8EditLocation::FindWindowOfLocation(int level, const CDlgW8EditLocation* except) {
    const GameDataServices* services = GetAppServices();
    if (!services)
        return nullptr;
    for (CDlgW8EditLocation* editor : services->w8LocationEditors)
        if (editor != except && editor->Model().GetLocation() == level && !editor->IsBeingDeleted())
            return editor;
    return nullptr;
}

const std::vector<int>& CDlgW8EditLocation::ShowCommands() {
    static const std::vector<int> commands = [] {
        std::vector<int> ids;
        for (const auto& [id, kind] : kShowCommands)
            ids.push_back(id);
        return ids;
    }();
    return commands;
}

// Kind 1 is the answer for a command that is not in the table. CreateToolbar also asks for the
// commands of the options toolbar, but ignores the kind there.
int CDlgW8EditLocation::GetLayerKindForCommand(int command) {
    for (const auto& [id, kind] : kShowCommands)
        if (id == command)
            return kind;
    return 1;
}

// Turns the notebook's position into a tab number. With m_shownTabs holding 0, 1 and 15, position
// 2 is tab 15. Without a notebook or a valid position the answer is the General tab, 0.
int CDlgW8EditLocation::GetCurrentTab() const {
    const int shown = m_tabs ? m_tabs->GetSelection() : 0;
    return shown >= 0 && std::size_t(shown) < m_shownTabs.size() ? m_shownTabs[std::size_t(shown)] : 0;
}

// A tab that this window does not have leads to the General tab. ChangeSelection sends no
// page-changed event, so OnTabChanged is called here directly, and exactly once, even if the tab
// was shown already.
void CDlgW8EditLocation::ShowTab(int tab) {
    const auto found = std::find(m_shownTabs.begin(), m_shownTabs.end(), tab);
    const int index = found == m_shownTabs.end() ? 0 : int(found - m_shownTabs.begin());
    if (m_tabs && m_tabs->GetSelection() != index)
        m_tabs->ChangeSelection(std::size_t(index));
    OnTabChanged();
}

void CDlgW8EditLocation::OnTabChanged() {
    const int current = GetCurrentTab();
    m_general->SetVisible(current == 0);
    if (current == 0)
        m_general->UpdateContents();
    // Builds the page's window if this is its first showing. It has to come before the loop, which
    // makes the controller visible and updates its contents.
    GetPageView(current);
    for (int tab = 1; tab < kTabCount; ++tab)
        if (W8LocationPageController* page = m_pages[std::size_t(tab)].controller.get()) {
            page->SetVisible(tab == current);
            if (tab == current)
                page->UpdateContents();
        }
    Model().SetCurrentPage(CurrentPage());
    // Whichever way the tab changed (mouse or keys), the Active Entity line speaks of the page shown.
    UpdateTransformControls();
}

void CDlgW8EditLocation::ConnectSelectionSync(W8LocationPageController* page) {
    // The page's selection reaches the editor after the list finished its own notices.
    page->SetSyncPoster([this, page] {
        CallAfter([page] {
            // Asked again when the posted call runs: several requests may have been posted
            // meanwhile, and the first of them to run serves them all.
            if (page->IsSyncPending())
                page->SyncSelection();
        });
    });
}

void CDlgW8EditLocation::CreatePages() {
    // Position 0 is the General tab, which CreateControls has added already. Every later entry is
    // pushed together with AddPage, because GetCurrentTab reads this list by notebook position.
    m_shownTabs = {0};
    ConnectSelectionSync(m_general.get());
    for (const TabInfo& info : kTabs) {
        const W8LocationPageMaker& maker = PageMakers()[std::size_t(info.tab)];
        if (!maker)
            continue;
        // Only the tab the window was asked to open at learns the requested entity; the others get
        // -1.
        W8LocationPageParts parts = maker(*this, info.tab == m_requestedTab ? m_requestedEntity : -1);
        if (!parts.controller || !parts.makeView)
            continue;
        ConnectSelectionSync(parts.controller.get());
        // The tab's page holds the page's window once the tab is first shown (GetPageView).
        auto* host = new wxPanel(m_tabs, wxID_ANY);
        host->SetSizer(new wxBoxSizer(wxVERTICAL));
        m_tabs->AddPage(host, info.titleKind ? GetEntityKindName(EntityKind(info.titleKind), true)
                                             : LoadResString(info.titleString));
        m_shownTabs.push_back(info.tab);
        // The document gets a plain pointer while m_pages takes the ownership. Moving the parts
        // moves only the owning pointer, so the address handed over here stays valid.
        SetPage(info.tab, parts.controller.get());
        m_pageHosts[std::size_t(info.tab)] = host;
        m_pages[std::size_t(info.tab)] = std::move(parts);
    }
    // Bound after the pages were added, so building the notebook does not run the handler.
    // Skipping the event lets the notebook finish its own work on the change.
    m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        OnTabChanged();
        // The shown page's selection becomes the editor's, so the Active Entity text, the transform
        // panel, the gizmo and Floor act on that page's entities (the General page has none).
        CurrentPage()->RequestSelectionSync();
    });
}

// Makes a page's window on first demand and returns the same one afterwards. Tab 0 gives null,
// since the General page is built in CreateControls, and so does a tab without a controller.
wxWindow* CDlgW8EditLocation::GetPageView(int tab) {
    if (tab <= 0 || tab >= kTabCount)
        return nullptr;
    W8LocationPageParts& parts = m_pages[std::size_t(tab)];
    wxWindow* host = m_pageHosts[std::size_t(tab)];
    if (parts.view || !parts.controller || !host)
        return parts.view;
    parts.view = parts.makeView(host);
    host->GetSizer()->Add(parts.view, 1, wxEXPAND);
    // The host panel may have its size already, so nothing else would fit the newly added window
    // into it.
    host->Layout();
    // Rows the page holds already (an undo or redo replayed to it while it had no window) show now.
    parts.controller->NotifyRowsChanged();
    return parts.view;
}

namespace {

// What the measure of the pages depends on: the texts, the font, the scale and the pages registered.
struct PagesMeasureKey {
    std::uint64_t texts = 0;
    wxString font;
    double scale = 0;
    std::uint32_t tabs = 0;
    bool operator==(const PagesMeasureKey& other) const {
        return texts == other.texts && font == other.font && scale == other.scale && tabs == other.tabs;
    }
};

PagesMeasureKey PagesMeasureKeyOf(const wxWindow& window) {
    PagesMeasureKey key;
    key.texts = CStringTable::Current().Generation();
    key.font = window.GetFont().GetNativeFontInfoDesc();
    key.scale = window.GetContentScaleFactor();
    // One bit for each tab with a maker: tab 1 sets the value 2, tab 17 the value 131072. A page
    // registered later therefore changes the key and makes the kept measure stale.
    for (const TabInfo& info : kTabs)
        if (PageMakers()[std::size_t(info.tab)])
            key.tabs |= 1u << info.tab;
    return key;
}

// The last measure, for the windows that come while its key holds.
struct KeptPagesMeasure {
    PagesMeasureKey key;
    wxSize size;
};
// Shared by all editor windows of the process; only the latest measure is kept.
std::optional<KeptPagesMeasure> gKeptPagesMeasure;
int gPagesMeasureCount = 0;

// The single place where a measure is stored, so the counter tells how many measures were
// completed, not how often the kept one was used.
void KeepPagesMeasure(const PagesMeasureKey& key, wxSize size) {
    gKeptPagesMeasure = KeptPagesMeasure{key, size};
    ++gPagesMeasureCount;
}

// The page of a tab made on the bench for measuring; its best size widens widest. Its rules join rules:
// they go after the windows that show them.
void MeasurePage(CDlgW8EditLocation& editor, const TabInfo& info, wxWindow* bench, wxSize& widest,
                 std::vector<std::unique_ptr<W8LocationPageController>>& rules) {
    const W8LocationPageMaker& maker = PageMakers()[std::size_t(info.tab)];
    if (!maker)
        return;
    // Holds until the function returns, so it covers both the making of the controller and the
    // making of its window.
    const CExtListCtrl::MeasureOnlyScope measureOnly;
    W8LocationPageParts parts = maker(editor, -1);
    if (!parts.controller || !parts.makeView)
        return;
    // IncTo only ever grows a size, so widest ends as the largest width and the largest height
    // met, which may come from different pages.
    if (const wxWindow* view = parts.makeView(bench))
        widest.IncTo(view->GetBestSize());
    rules.push_back(std::move(parts.controller));
}

} // namespace

// The answer comes from the kept measure while its key holds; otherwise every registered page is
// built once for measuring, which is the costly part of opening a window.
wxSize CDlgW8EditLocation::MeasurePages() {
    const PagesMeasureKey key = PagesMeasureKeyOf(*this);
    if (gKeptPagesMeasure && gKeptPagesMeasure->key == key)
        return gKeptPagesMeasure->size;
    const wxSize size = MeasurePagesNow();
    KeepPagesMeasure(key, size);
    return size;
}

wxSize CDlgW8EditLocation::MeasurePagesNow() {
    wxSize widest(0, 0);
    // A hidden panel that carries the trial windows, so nothing of them appears on the screen and
    // one call removes them all.
    auto* bench = new wxPanel(this, wxID_ANY);
    bench->Hide();
    std::vector<std::unique_ptr<W8LocationPageController>> rules;
    for (const TabInfo& info : kTabs)
        MeasurePage(*this, info, bench, widest, rules);
    // The windows go before the rules they show.
    bench->Destroy();
    return widest;
}

int CDlgW8EditLocation::GetPagesMeasureCount() {
    return gPagesMeasureCount;
}

// The measure is spread over several calls, between which the windows may be closed by others. The
// weak references then turn null instead of pointing at windows that are gone.
struct CDlgW8EditLocation::PagesMeasure::State {
    wxWeakRef<CDlgW8EditLocation> editor; // never shown, nor opened at a location
    wxWeakRef<wxWindow> bench;
    PagesMeasureKey key;
    std::size_t next = 0; // in kTabs
    wxSize widest{0, 0};
    std::vector<std::unique_ptr<W8LocationPageController>> rules;
};

CDlgW8EditLocation::PagesMeasure::PagesMeasure() : m_state(std::make_unique<State>()) {}

// A measure dropped half way removes its windows and keeps no size.
CDlgW8EditLocation::PagesMeasure::~PagesMeasure() {
    Finish(false);
}

// Does one page per call and returns true while there is more to do, so a caller can spread the
// work over idle moments. With the 17 entries of kTabs, 17 calls return true and the 18th stores
// the result and returns false, unless another window has measured meanwhile.
bool CDlgW8EditLocation::PagesMeasure::Step() {
    if (!m_state)
        return false;
    State& state = *m_state;
    if (!state.editor) {
        // The editor's own window, without its controls: the pages measure as they do on a window that
        // opens, which has no location either while it measures.
        auto* editor = new CDlgW8EditLocation(nullptr, 0, 0);
        // Calls the library's Create directly, so the window exists as a parent for the bench
        // without the set-up of an editor that opens. An object whose window could not be made is
        // deleted plainly.
        if (!editor->wxDialog::Create(nullptr, wxID_ANY, wxString())) {
            delete editor;
            Finish(false);
            return false;
        }
        state.editor = editor;
        // Taken before the first page is measured and compared again in Finish, so a change of
        // language, font, scale or pages during the steps is noticed.
        state.key = PagesMeasureKeyOf(*editor);
        state.bench = new wxPanel(editor, wxID_ANY);
        state.bench->Hide();
    }
    // Nothing left to do when a window measured meanwhile.
    if (!state.bench || (gKeptPagesMeasure && gKeptPagesMeasure->key == state.key)) {
        Finish(false);
        return false;
    }
    if (state.next < std::size(kTabs)) {
        // The position moves on before the page is measured, and an entry without a maker uses up
        // a step as well.
        MeasurePage(*state.editor, kTabs[state.next++], state.bench, state.widest, state.rules);
        return true;
    }
    Finish(true);
    return false;
}

// Ends the measure in every case and releases its state, after which Step returns false and a
// second Finish does nothing. With keep false the size found so far is thrown away.
void CDlgW8EditLocation::PagesMeasure::Finish(bool keep) {
    if (!m_state)
        return;
    State& state = *m_state;
    // The windows go before the rules they show, and the rules before the editor they belong to.
    if (state.bench)
        state.bench->Destroy();
    state.rules.clear();
    // A measure holds only while nothing it depends on changed between its steps.
    if (keep && state.editor && PagesMeasureKeyOf(*state.editor) == state.key)
        KeepPagesMeasure(state.key, state.widest);
    if (state.editor)
        state.editor->Destroy();
    m_state.reset();
}

int CDlgW8EditLocation::GetLayerBuildCount(int kind) const {
    auto found = m_buildCounts.find(kind);
    return found == m_buildCounts.end() ? 0 : found->second;
}

// Builds the window from top to bottom. The General page comes before the measuring, the measuring
// before the other pages, and the image list before the toolbars that take pictures from it.
void CDlgW8EditLocation::CreateControls() {
    auto label = [this](const std::wstring& text) { return new wxStaticText(this, wxID_ANY, text); };
    auto button = [this](int id, const std::wstring& text) {
        auto* b = new wxButton(this, id, text, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        // An exact-fit button is as tight as its text, so the least width adds 24 pixels of room
        // around it.
        b->SetMinSize(wxSize(b->GetTextExtent(text).x + 24, -1));
        return b;
    };
    auto edit = [this](int id, int width, long style = 0) {
        return new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(width, -1), style);
    };
    // All the rows share this: a gap of 4 pixels to the right and centring in height, with a
    // proportion only for the field that may stretch.
    auto row = [](wxSizer* sizer, wxWindow* w, int proportion = 0) {
        sizer->Add(w, proportion, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    };

    // The location, the menus, Undo and Redo.
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    row(top, edit(kIdcLocationName, 220, wxTE_READONLY), 1);
    row(top, edit(kIdcLocationIndex, 40, wxTE_READONLY));
    row(top, button(kIdcChooseLocation, L"..."));
    row(top, button(kIdcRenameLocation, L"Aa"));
    for (int menu = 0; menu < kMenuCount; ++menu)
        row(top, new wxButton(this, kIdcMenuFirst + menu, LoadResStringPart(kIdsW8EditLocationMenus, menu)));
    row(top, new wxButton(this, kIdcUndo, LoadResStringPart(kIdsControls, 11)));
    row(top, new wxButton(this, kIdcRedo, LoadResStringPart(kIdsControls, 12)));

    // The pages on the left, the 3D view on the right.
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    m_tabs = new wxNotebook(this, kIdcTabs);
    auto* general = new wxPanel(m_tabs, wxID_ANY);
    m_log = new CExtListCtrl(general, kIdcGeneralLog);
    auto* generalSizer = new wxBoxSizer(wxVERTICAL);
    if (const W8LocationPageMaker& maker = PageMakers()[0]) {
        W8LocationPageParts parts = maker(*this, -1);
        if (parts.controller && parts.makeView) {
            parts.view = parts.makeView(general);
            generalSizer->Add(parts.view, 1, wxEXPAND);
            // The assignment deletes the controller made in the constructor, to which the document
            // still points. SetPage has to follow at once to put the new one in its place.
            m_general = std::move(parts.controller);
            SetPage(0, m_general.get());
        }
    }
    generalSizer->Add(new wxStaticText(general, 1877, LoadResString(kIdsProgressMessages)), 0, wxLEFT | wxTOP,
                      4);
    // The settings above take the room the tab has; the messages keep a few lines.
    m_log->SetMinSize(wxSize(-1, kLeastLogHeight));
    generalSizer->Add(m_log, 0, wxEXPAND | wxALL, 4);
    general->SetSizer(generalSizer);
    m_tabs->AddPage(general, LoadResStringPart(kIdsGeneralTab, 0));
    // As wide as the widest page needs (a fixed width cut labels and buttons), at least 330 x 360. The
    // row of tabs scrolls, so its length does not count. Measured before any page's own window is
    // built: a page window made for measuring may hook itself to the location's model while it lives.
    wxSize pages = MeasurePages();
    CreatePages();
    // The page the window opens at is there before the window shows, as the window's own controls are.
    GetPageView(m_requestedTab);
    pages.IncTo(wxSize(330, 0));
    // The General page counts for the width as well. Of the joined size only the width is used
    // below; the least height is the fixed 360.
    pages.IncTo(general->GetBestSize());
    m_tabs->SetMinSize(wxSize(std::max(330, m_tabs->CalcSizeFromPage(pages).x), 360));
    middle->Add(m_tabs, 0, wxEXPAND | wxRIGHT, 6);
    auto* view = new wxBoxSizer(wxVERTICAL);
    // Keeps the place of the 3D view in the layout until Create3D hands it to the render window
    // and forgets it.
    m_placeholder = new wxStaticText(this, kIdc3D, "", wxDefaultPosition, wxSize(480, 340));
    m_placeholder->SetMinSize(wxSize(320, 240));
    view->Add(m_placeholder, 1, wxEXPAND);
    auto* viewRow = new wxBoxSizer(wxHORIZONTAL);
    row(viewRow, edit(kIdcCaption, 120, wxTE_READONLY), 1);
    row(viewRow, button(kIdcControlsHelp, L"?"));
    row(viewRow, label(LoadResStringPart(kIdsControls, 0)));
    row(viewRow, edit(kIdcViewDistance, 70, wxTE_READONLY));
    row(viewRow, button(kIdcViewDistanceButton, L"..."));
    view->Add(viewRow, 0, wxEXPAND | wxTOP, 4);
    // An empty strip below the view. ReservePanelRoom gives it the height that the transform panel
    // leaves unused, so the view does not grow and shrink with the selection.
    m_panelRoom = view->AddSpacer(0);
    middle->Add(view, 1, wxEXPAND);

    // The transform panel, under the pages and the 3D view. The groups wrap onto more rows when the window
    // is too narrow for all of them.
    auto* panel = new wxWrapSizer(wxHORIZONTAL);
    m_panel = panel;
    // The groups enter m_groups in the order in which the panel gets them, since ReservePanelRoom
    // pairs m_groups[g] with the panel's item g.
    auto* positioning = m_groups[0] =
        new wxStaticBoxSizer(wxHORIZONTAL, this, LoadResStringPart(kIdsControls, 1));
    row(positioning, label(LoadResStringPart(kIdsControls, 2)));
    row(positioning, edit(kIdcMoveStep, 50));
    static const wchar_t* kMoveLabels[] = {L"W", L"N", L"E", L"S", L"Up", L"Dn"};
    // Labels and ids are paired by position: 2212 is "W" and 2216 is "Up".
    for (int i = 0; i < 6; ++i)
        row(positioning, button(kMoveArrows[i], kMoveLabels[i]));
    row(positioning, button(2218, LoadResStringPart(kIdsControls, 3)));
    row(positioning, button(2219, LoadResStringPart(kIdsControls, 4)));
    positioning->Add(new wxCheckBox(this, kIdcAlignMove, LoadResStringPart(kIdsControls, 5)), 0,
                     wxALIGN_CENTER_VERTICAL);
    panel->Add(positioning, 0, wxRIGHT, 6);
    auto* rotation = m_groups[1] =
        new wxStaticBoxSizer(wxHORIZONTAL, this, LoadResStringPart(kIdsControls, 6));
    row(rotation, label(LoadResStringPart(kIdsControls, 7)));
    row(rotation, edit(kIdcRotationStep, 40));
    static const wchar_t* kRotateLabels[] = {L"X+", L"X-", L"Y-", L"Y+", L"Z+", L"Z-"};
    for (int i = 0; i < 6; ++i)
        row(rotation, button(kRotateArrows[i], kRotateLabels[i]));
    row(rotation, button(2231, L"0"));
    panel->Add(rotation, 0, wxRIGHT, 6);
    auto* scale = m_groups[2] = new wxStaticBoxSizer(wxHORIZONTAL, this, LoadResStringPart(kIdsControls, 8));
    std::size_t axis = 0;
    // The user sees X, Y, Z with Z pointing up, while the stored y points up. The field labelled
    // "Y:" is therefore the one for the stored z, and "Z:" the one for the stored y.
    for (auto [id, text] :
         {std::pair{kIdcScaleX, L"X:"}, std::pair{kIdcScaleZ, L"Y:"}, std::pair{kIdcScaleY, L"Z:"}}) {
        row(scale, m_scaleLabels[axis++] = label(text));
        row(scale, edit(id, 50));
        // A spin's id is its edit's id plus one. SpinScale counts on this to find the edit, and
        // UpdateTransformControls to show both together.
        row(scale, MakeSpinButton(this, id + 1));
    }
    row(scale, m_radiusLabel = label(LoadResStringPart(kIdsControls, 9)));
    row(scale, edit(kIdcRadius, 50));
    row(scale, MakeSpinButton(this, kIdcRadiusSpin));
    panel->Add(scale, 0);

    auto* active = new wxBoxSizer(wxHORIZONTAL);
    row(active, label(LoadResStringPart(kIdsControls, 10)));
    row(active, edit(kIdcActiveEntity, 300, wxTE_READONLY), 1);

    // The two toolbars, the second 16 pixels to the right of the first.
    m_entityImages = std::make_unique<CImageList>();
    // Filled before CreateToolbar reads it, and kept as a member because ShowMenu uses the same
    // pictures later.
    BuildW8ImageList(*m_entityImages);
    auto* tools = new wxBoxSizer(wxHORIZONTAL);
    m_viewTools = CreateToolbar(kIdcViewToolbar, kViewToolbar);
    m_optionTools = CreateToolbar(kIdcOptionsToolbar, kOptionsToolbar);
    tools->Add(m_viewTools, 0, wxRIGHT, 16);
    tools->Add(m_optionTools, 0);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 0, wxEXPAND | wxALL, 6);
    outer->Add(tools, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    outer->Add(middle, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    outer->Add(active, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
    outer->Add(panel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kPanelMargin);
    outer->Add(new wxTextCtrl(this, kIdcStatus, "", wxDefaultPosition, wxSize(-1, -1), wxTE_READONLY), 0,
               wxEXPAND | wxALL, 6);
    outer->AddSpacer(12);
    SetSizer(outer);
}

// Fills the settings into the fields, connects the notices, and only then loads the location and
// shows the requested tab, so the pages fill themselves from a location that is already open.
bool CDlgW8EditLocation::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    // The pages and the 3D view start with the screen's whole height (the least size stays what they
    // need, so a wrapped transform panel still fits), so an unfolded page part fits without scrolling.
    SetSize(wxSize(GetSize().x, GetWorkArea().height));
    // The game keeps its open editors; they are looked up by location.
    if (GameDataServices* services = GetAppServices())
        services->w8LocationEditors.push_back(this);
    // Only a modeless window enters the list of open windows; OnDestroy takes it out again if it
    // is there.
    if (!IsModal())
        if (COpenWindowList* windows = GetOpenWindowList())
            windows->Add(this);
    m_log->InsertColumn(0, L"");
    const W8LocationEditorSettings& s = Model().Settings();
    // Setting the texts raises the same notices as typing, which would read the steps back while
    // only some of the fields are filled.
    m_suppressEditNotices = true;
    SetDlgItemTextStr(Own(kIdcViewDistance), kIdcViewDistance, std::to_wstring(int(s.viewDistance)));
    SetDlgItemNumber(Own(kIdcMoveStep), kIdcMoveStep, s.moveStep);
    SetDlgItemNumber(Own(kIdcRotationStep), kIdcRotationStep, s.rotationStep);
    if (auto* align = dynamic_cast<wxCheckBox*>(Own(kIdcAlignMove)))
        align->SetValue((s.options & W8LocationEditorSettings::kAlignMove) != 0);
    // The steps and the scale are typed numbers: a text that is none is said when the field is left.
    for (int id : {int(kIdcMoveStep), int(kIdcRotationStep), int(kIdcScaleX), int(kIdcScaleY),
                   int(kIdcScaleZ), int(kIdcRadius)})
        GuardFloatField(Own(id), id, {-FLT_MAX, FLT_MAX});
    m_suppressEditNotices = false;
    // With these two callbacks the model can have a layer built again and the log shown without
    // knowing this window.
    W8LocationRefresh refresh;
    refresh.rebuildLayer = [this](int kind) { RebuildLayer(kind); };
    refresh.lineAdded = [this] { FillLog(); };
    Model().SetRefresh(refresh);
    Model().SetCurrentPage(m_general.get());
    Bind(wxEVT_TEXT, &CDlgW8EditLocation::KeepOwnNotices, this);
    // Bound after the dialog's own key handler, so it sees the keys first (the 3D view's too).
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // A key that is an undo or redo command ends here, so the control with the focus does not
        // get it; every other key is passed on.
        if (const int command = UndoKeyCommand(event))
            RunCommand(command);
        else
            event.Skip();
    });
    Bind(wxEVT_BUTTON, &CDlgW8EditLocation::KeepOwnNotices, this);
    // Spin events travel up from the pages too, and a page's spin may carry the same number. Only
    // an event from the window's own spin steps the scale; the others go on unhandled.
    for (int spin : {kIdcScaleX + 1, kIdcScaleZ + 1, kIdcScaleY + 1, int(kIdcRadiusSpin)}) {
        auto step = [this, spin](wxSpinEvent& event, int delta) {
            if (event.GetEventObject() == Own(spin))
                SpinScale(spin, delta);
            else
                event.Skip();
        };
        Bind(
            wxEVT_SPIN_UP, [step](wxSpinEvent& event) { step(event, -1); }, spin);
        Bind(
            wxEVT_SPIN_DOWN, [step](wxSpinEvent& event) { step(event, 1); }, spin);
    }
    for (int id : kMoveArrows)
        if (wxWindow* arrow = Own(id)) {
            // Pressing an arrow starts a nudge that lasts until the button is released. The press
            // is not passed on, so the button does not also report a click; a command with the
            // same id is met in DispatchCommand.
            arrow->Bind(wxEVT_LEFT_DOWN, [this, id](wxMouseEvent&) { OnArrowDown(id); });
            arrow->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
                Model().StopNudge();
                e.Skip();
            });
        }
    for (int id : kRotateArrows)
        if (wxWindow* arrow = Own(id)) {
            arrow->Bind(wxEVT_LEFT_DOWN, [this, id](wxMouseEvent&) { OnArrowDown(id); });
            arrow->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
                Model().StopNudge();
                e.Skip();
            });
        }
    // Forced, because the comparison with the location already open must not cut short the first
    // loading.
    LoadLocation(true);
    ShowTab(m_requestedTab);
    UpdateTransformControls();
    UpdateToolbars();
    // Posted, so the view is created from the message loop after this method has returned, not in
    // the middle of the set-up.
    vl::PostAppMessage(this, kWmCreate3D);
    return true;
}

// Ctrl+Z and Alt+Backspace undo, Ctrl+Y and Ctrl+A redo; 0 means the key is none of these.
int CDlgW8EditLocation::UndoKeyCommand(const wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((event.ControlDown() && key == 'Z') || (event.AltDown() && key == WXK_BACK))
        return kCmdUndo;
    if (event.ControlDown() && (key == 'Y' || key == 'A'))
        return kCmdRedo;
    return 0;
}

void CDlgW8EditLocation::OnDestroy() {
    // First of all, so an edit still gathering changes is finished while the pages and the history
    // are there to take it.
    Model().CommitPendingEdit();
    Model().StopNudge();
    if (m_timer)
        m_timer->Stop();
    // Must come while the render window still exists, since the camera's place is read from it.
    WriteSettings();
    if (COpenWindowList* windows = GetOpenWindowList(); windows && windows->Contains(this))
        windows->Remove(this);
    CDlgResizing::OnDestroy();
}

void CDlgW8EditLocation::WriteSettings() {
    W8LocationEditorSettings& s = Model().Settings();
    // Without a view the settings keep the camera they were read with, so a window closed before
    // the view came up does not overwrite it.
    if (m_render) {
        s.cameraPosition = m_render->Eye();
        s.viewDirection = m_render->Direction();
        s.upVector = m_render->Up();
        // The right vector is worked out from the other two: up (0, 1, 0) and direction (0, 0, 1)
        // give (1, 0, 0).
        s.rightVector = vl::Vec3Cross(m_render->Up(), m_render->Direction());
    }
    s.lastTab = GetCurrentTab();
    s.Write();
    if (m_rememberLocation)
        W8LocationEditorSettings::WriteLastLocation(Model().GetLocation());
}

// ---- the location ----

void CDlgW8EditLocation::LoadLocation(bool force) {
    // Clears the message of an earlier command; 8 stands for the default text colour.
    SetStatusText(L"", 8);
    if (!force && Model().GetLocation() == m_requestedLocation)
        return;
    // A location may be open in one window only. A window that already shows a location keeps it
    // and takes back its request; a new one moves on to the next free number.
    if (FindWindowOfLocation(m_requestedLocation, this)) {
        vl::ShowMessageBox(
            vl::FormatW(LoadResString(kIdsOpenElsewhere), LevelName(m_requestedLocation).c_str()),
            vl::kMbIconInformation);
        if (Model().GetLocation() >= 0) {
            m_requestedLocation = Model().GetLocation();
            return;
        }
        // A new window takes the first location no other window shows.
        while (FindWindowOfLocation(m_requestedLocation, this))
            ++m_requestedLocation;
    }
    wxBusyCursor busy;
    if (!Model().OpenLocation(m_requestedLocation)) {
        // A damaged file is named with its fault; a location without files is not there at all.
        const std::wstring& damaged = Model().OpenError();
        vl::ShowMessageBox(damaged.empty() ? LoadResString(kIdsLocationMissing)
                                           : vl::FormatW(LoadResString(kIdsLocationDamaged), damaged.c_str()),
                           vl::kMbIconError);
        // On failure the request returns to the location that is still open. A window that has
        // none yet tries location 0: a first opening of location 57 that fails leads to 0. If that
        // fails too, the window stays without a location and only the undo buttons are updated.
        m_requestedLocation = std::max(Model().GetLocation(), 0);
        if (Model().GetLocation() < 0 && !Model().OpenLocation(m_requestedLocation)) {
            UpdateUndoButtons();
            return;
        }
    }
    SetDlgItemTextStr(Own(kIdcLocationName), kIdcLocationName, LevelName(Model().GetLocation()));
    SetDlgItemTextStr(Own(kIdcLocationIndex), kIdcLocationIndex, std::to_wstring(Model().GetLocation()));
    // These two are indices into the previous location's lights and triggers and would mark
    // unrelated entities in the new one.
    m_sphereLight = -1;
    m_shapeTrigger = -1;
    m_general->SetReload();
    m_general->UpdateContents();
    // All pages are reloaded, not only the one shown, so none of them keeps rows of the previous
    // location.
    for (W8LocationPageParts& page : m_pages)
        if (page.controller) {
            page.controller->SetReload();
            page.controller->UpdateContents();
        }
    Reload3D();
    // Stands last, so nothing that happened while the pages were filled counts as a change by the
    // user.
    SetModified(false);
}

// True means that the caller may go on and drop the current state. Yes depends on the save
// succeeding, so a failed save stops the caller just as Cancel does; No goes on without saving.
bool CDlgW8EditLocation::AskSaveChanges() {
    if (!Model().IsModified())
        return true;
    switch (vl::ShowMessageBox(LoadResString(kIdsW8EditLocationAskSave),
                               vl::kMbYesNoCancel | vl::kMbIconQuestion)) {
    case vl::kIdYes:
        return Save();
    case vl::kIdNo:
        return true;
    default:
        return false;
    }
}

void CDlgW8EditLocation::OnCancel() {
    // The page shown may refuse first; only then is the question about saving asked, so a refusal
    // costs the user no answer.
    if (!CurrentPage()->CanCloseEditor() || !AskSaveChanges())
        return;
    if (IsRunningModal())
        EndDialog(vl::kIdcCancel);
    else
        DestroyWindow();
}

// ---- services ----

void CDlgW8EditLocation::RunBusy(const std::function<void()>& work) {
    wxBusyCursor busy;
    work();
}

void CDlgW8EditLocation::UpdateUndoButtons() {
    EnableDlgItem(Own(kIdcUndo), kIdcUndo, Model().Undo().CanUndo());
    EnableDlgItem(Own(kIdcRedo), kIdcRedo, Model().Undo().CanRedo());
}

// Colour 8 is a marker for the default colour, not a colour value. For others each byte is taken
// apart from the low end: 0x0000FF becomes red 255, green 0, blue 0.
void CDlgW8EditLocation::SetStatusText(const std::wstring& text, std::uint32_t colour) {
    m_statusColour = colour;
    if (auto* status = dynamic_cast<wxTextCtrl*>(Own(kIdcStatus))) {
        status->SetValue(text);
        // Colours come as Windows colour values: red in the low byte.
        status->SetForegroundColour(
            colour == 8 ? wxNullColour
                        : wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    }
}

void CDlgW8EditLocation::SetSelectionFromPage(const std::vector<std::int32_t>& indices, int kind, int, int) {
    // What the transform panel offers is taken from the first selected entity alone, and is
    // nothing at all when the selection is empty or its kind has no page.
    W8LocationPageController* page = PageOfKind(kind);
    Model().SetSelection(indices, kind,
                         page && !indices.empty() ? page->GetTransformCaps(indices.front()) : 0);
    // The physical walls are one item of the view; their selection is a set of its faces.
    if (m_render && kind == kW8KindPhysicalWalls)
        m_render->SetSelection({0}, kind, indices);
    else if (m_render)
        m_render->SetSelection(indices, kind, {});
    // A single selected light shows the sphere it lights, a single selected trigger its shape.
    using ShapeOfKind = std::pair<int, std::int32_t*>;
    // Handles both kinds alike. Going from light 4 to light 7 gives previous 4 and now 7, and both
    // are rebuilt: one loses its sphere, the other gains it. A selection of several, or of another
    // kind, gives -1 and takes the mark away.
    for (auto [shapeKind, shown] :
         {ShapeOfKind{kW8KindLight, &m_sphereLight}, ShapeOfKind{kW8KindTrigger, &m_shapeTrigger}}) {
        const std::int32_t now = kind == shapeKind && indices.size() == 1 ? indices.front() : -1;
        if (now == *shown)
            continue;
        // The old index is saved and the new one stored before the rebuild, because
        // BuildEntityItem reads the stored index to decide which entity is drawn as selected. An
        // index of -1 is passed over by RebuildEntity3D.
        const std::int32_t previous = *shown;
        *shown = now;
        for (std::int32_t index : {previous, now})
            RebuildEntity3D(shapeKind, index);
    }
    UpdateTransformControls();
    UpdateGizmo(kind);
    Redraw3D();
}

// The page that takes part in a drag of this kind. The General page counts as none, as it has no
// entities to move, so callers only need to test for null.
W8LocationPageController* CDlgW8EditLocation::PageOfDrag(int kind) {
    W8LocationPageController* page = PageOfKind(kind);
    return page && page != m_general.get() ? page : nullptr;
}

void CDlgW8EditLocation::ScaleByGizmo(W8LocationPageController& page, vl::Vec3 scale) {
    // The fields show what the model returned, which may differ from the factor the gizmo asked
    // for.
    scale = Model().ScaleByGizmo(page, scale);
    m_suppressEditNotices = true;
    SetDlgItemNumber(Own(kIdcScaleX), kIdcScaleX, scale.x);
    SetDlgItemNumber(Own(kIdcScaleZ), kIdcScaleZ, scale.z);
    SetDlgItemNumber(Own(kIdcScaleY), kIdcScaleY, scale.y);
    m_suppressEditNotices = false;
}

// Takes place, rotation, scale and mode from the model and gives them to the view; called again
// whenever one of them may have changed.
void CDlgW8EditLocation::UpdateGizmo(int kind) {
    if (!m_render)
        return;
    const W8LocationEditorModel::Gizmo gizmo = Model().GizmoFor(kind, PageOfDrag(kind));
    const W8Transform& t = gizmo.transform;
    m_render->SetGizmo(t.vShift, t.fRAngle, t.vRAxis, t.vScale, gizmo.mode, gizmo.axes);
}

// Replaces one item of a layer that exists. An index of -1, an index past the last entity or a
// layer not built yet needs nothing, since a layer takes all its items afresh when it is built.
void CDlgW8EditLocation::RebuildEntity3D(int kind, std::int32_t index) {
    if (!m_render || index < 0 || !IsLayerBuilt(kind) || index >= GetLocationEntity3DCount(*this, kind))
        return;
    if (UsesLevelTextures(kind))
        SetLevelTextureSource();
    W8Entity3D item;
    // An entity that yields no mesh gets an empty item, which removes the old picture and leaves
    // the numbering of the others alone.
    if (!BuildEntityItem(kind, index, item))
        item = W8Entity3D();
    m_render->SetItemMesh(item.mesh, item.materials, kind, index);
}

bool CDlgW8EditLocation::BuildEntityItem(int kind, std::int32_t index, W8Entity3D& item,
                                         W8ResourceReads* reads) {
    const bool selected = (kind == kW8KindLight && index == m_sphereLight) ||
                          (kind == kW8KindTrigger && index == m_shapeTrigger);
    const bool animate = (Model().Settings().options & W8LocationEditorSettings::kAnimation) != 0;
    return BuildLocationEntity3D(*this, kind, index, item, selected, animate, reads);
}

// Uses m_render without a test, so callers must have made sure that the view exists.
void CDlgW8EditLocation::SetLevelTextureSource() {
    const CW8LevelPVL& pvl = Model().GetPVL();
    const std::wstring folder = BuildLevelBitmapsPath(Model().GetLocation());
    m_render->SetModelSource(pvl.Materials().data(), pvl.Materials().data() + pvl.Materials().size(),
                             &folder);
}

// Marks faces within one terrain mesh. A negative mesh clears both the item and its faces, so no
// faces stay marked without their mesh.
void CDlgW8EditLocation::SetFaceSelection(std::int32_t mesh, const std::vector<std::int32_t>& faces) {
    if (!m_render)
        return;
    m_render->SetSelection(mesh >= 0 ? std::vector<std::int32_t>{mesh} : std::vector<std::int32_t>{}, 15,
                           mesh >= 0 ? faces : std::vector<std::int32_t>{});
    Redraw3D();
}

void CDlgW8EditLocation::UpdateEntityIn3D(std::int32_t entity, int kind) {
    if (!IsLayerBuilt(kind))
        return;
    // One entity's item while the layer still holds one item per entity (a drag calls here on every step);
    // the whole layer when its count has changed or no entity is named.
    const std::int32_t count = IsLocationEntity3DKind(kind) ? GetLocationEntity3DCount(*this, kind) : -1;
    // Replacing one item is right only while item i stands for entity i. If the location holds 6
    // entities and the layer still has 5 items, the indices no longer match and the whole layer is
    // built again.
    if (m_render && entity >= 0 && entity < count && std::int32_t(m_render->Layer(kind).size()) == count) {
        RebuildEntity3D(kind, entity);
        const std::vector<std::int32_t>& selection = Model().Selection();
        if (Model().SelectedKind() == kind &&
            std::find(selection.begin(), selection.end(), entity) != selection.end())
            UpdateGizmo(kind);
        Redraw3D();
        return;
    }
    RebuildLayer(kind);
}

void CDlgW8EditLocation::OnEntityInserted(std::int32_t entity, int kind) {
    // The document's own handling comes first, and the layer is drawn from the state it leaves.
    W8LocationDocument::OnEntityInserted(entity, kind);
    if (IsLayerBuilt(kind))
        RebuildLayer(kind);
}

void CDlgW8EditLocation::OnEntityRemoved(std::int32_t entity, int kind, bool redraw) {
    W8LocationDocument::OnEntityRemoved(entity, kind, redraw);
    if (IsLayerBuilt(kind))
        RebuildLayer(kind);
    if (redraw)
        Redraw3D();
}

void CDlgW8EditLocation::MoveEntityIn3D(std::int32_t entity, int kind, vl::Vec3 position) {
    // Works on its own copy of the position and turns stored units into those of the view;
    // GetCameraPosition converts the other way.
    ScalePointToEditUnits(position, std::uint32_t(kind));
    if (m_render && IsLayerBuilt(kind))
        m_render->MoveItemTo(entity, kind, position.x, position.y, position.z);
}

void CDlgW8EditLocation::Redraw3D() {
    if (m_render)
        m_render->Render();
}

void CDlgW8EditLocation::GoToEntity(int kind, std::int32_t entity) {
    GoToEntities(kind, entity >= 0 ? std::vector<std::int32_t>{entity} : std::vector<std::int32_t>{});
}

void CDlgW8EditLocation::GoToEntities(int kind, const std::vector<std::int32_t>& entities) {
    // The tab is shown even if nothing gets selected. Kind 0 therefore only changes the tab, which
    // is how the build commands bring up the General page with its log.
    ShowTab(GetPageIndexForKind(kind));
    if (W8LocationPageController* page = PageOfKind(kind); page && kind != 0 && page != m_general.get())
        page->SelectEntitiesFrom3D(entities, kind, -1, -1, false);
}

// Goes by tab number where GoToEntity goes by kind, and selects only if an entity is named and the
// tab shown is not the General page.
void CDlgW8EditLocation::ShowStartEntity(int tab, std::int32_t entity) {
    ShowTab(tab);
    W8LocationPageController* page = CurrentPage();
    if (entity >= 0 && page != m_general.get())
        page->SelectStartEntity(entity);
}

// Gives the origin while there is no view. With convert set, the position comes in the stored
// units of the kind, ready to be given to an entity.
vl::Vec3 CDlgW8EditLocation::GetCameraPosition(bool convert, int kind) {
    if (!m_render)
        return {};
    vl::Vec3 at = m_render->Eye();
    if (convert)
        ScalePointToStoredUnits(at, std::uint32_t(kind));
    return at;
}

W8LocationPageController* CDlgW8EditLocation::CurrentPage() {
    return GetPage(GetCurrentTab());
}

wxWindow* CDlgW8EditLocation::Own(int id) const {
    // The pages hold controls with the same numbers as the window's own, and a search through every
    // descendant would meet theirs first.
    for (wxWindow* child : GetChildren())
        if (child->GetId() == id)
            return child;
    return nullptr;
}

void CDlgW8EditLocation::KeepOwnNotices(wxCommandEvent& event) {
    // A page's control whose number is also one of the window's own does not speak for the window's
    // control: its notice ends at the page.
    auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (source && source->GetParent() != this && Own(event.GetId()))
        return;
    // Notices of the window's own controls, and those whose number the window does not use itself,
    // continue to the general command handling.
    event.Skip();
}

int CDlgW8EditLocation::CurrentPageKind() {
    W8LocationPageController* page = CurrentPage();
    return page ? page->GetEntityKind() : 0;
}

// ---- 3D ----

std::intptr_t CDlgW8EditLocation::OnAppMessage(unsigned message, std::uintptr_t wParam,
                                               std::intptr_t lParam) {
    switch (message) {
    case kWmCreate3D:
        Create3D();
        return 0;
    case kWmQueryModified:
        return Model().IsModified() ? 1 : 0;
    // Needs no action: BuildMenu reads the clipboard each time the menu is opened.
    case W8EntityClipboard::kMsgChanged:
        return 0;
    default:
        return CDlgResizing::OnAppMessage(message, wParam, lParam);
    }
}

// Runs once. The placeholder is forgotten whether or not a render window came of it, so a failed
// attempt is not repeated and the window goes on without a view.
void CDlgW8EditLocation::Create3D() {
    if (m_render || !m_placeholder)
        return;
    m_render.reset(CreateRenderWindow(this, m_placeholder));
    m_placeholder = nullptr;
    if (!m_render)
        return;
    Layout();
    W8LocationEditorSettings& s = Model().Settings();
    // Without a saved camera the first view is framed on the location's world box. This also sets
    // the viewing distance, so its field is written again, and it must happen before distance and
    // camera are given to the view below.
    if (s.firstOpen) {
        s.FrameBox(Model().GetOCT().GetWorldBox());
        s.firstOpen = false;
        m_suppressEditNotices = true;
        SetDlgItemTextStr(Own(kIdcViewDistance), kIdcViewDistance, std::to_wstring(int(s.viewDistance)));
        m_suppressEditNotices = false;
    }
    m_render->SetGameStore(Model().Store());
    m_render->ModifyFlags(0xB21B, 0);
    // The callback captures this window; the destructor releases the render window before the
    // window's own members go.
    m_render->SetCallback(
        [this](int code, const void* data, int value) { OnRenderNotify(code, data, value); });
    m_render->SetFarDistance(s.viewDistance);
    m_render->SetNearDistance(1.0f);
    for (int kind : {16, 17, 21, 44})
        m_render->AddMultiSelectLayer(kind);
    m_render->SetCameraPosition(s.cameraPosition.x, s.cameraPosition.y, s.cameraPosition.z);
    m_render->SetCameraOrientation(s.viewDirection, s.upVector, s.rightVector);
    // The new view draws its first frame when it is painted on the screen.
    Reload3D(false);
}

void CDlgW8EditLocation::Reload3D(bool redraw) {
    if (!m_render)
        return;
    // Empties the scene before filling it. Refill3D alone serves the case where the view has
    // emptied its scene already and its selection should stay.
    m_render->ResetScene();
    Refill3D(redraw);
}

void CDlgW8EditLocation::Refill3D(bool redraw) {
    if (!m_render)
        return;
    wxBusyCursor busy;
    // Forgets which layers were built, so ShowLayer builds each shown one again. Hidden layers
    // wait until they are switched on.
    m_built = 0;
    // The first argument names the flags to set, the second those to clear, so both animation
    // flags always change together.
    if (Model().Settings().options & W8LocationEditorSettings::kAnimation)
        m_render->ModifyFlags(CRenderWindow::kFlagAnimate | CRenderWindow::kFlagAnimateIfl, 0);
    else
        m_render->ModifyFlags(0, CRenderWindow::kFlagAnimate | CRenderWindow::kFlagAnimateIfl);
    for (const auto& [command, kind] : kShowCommands)
        ShowLayer(kind, Model().Settings().IsShown(kind), false);
    if (redraw)
        Redraw3D();
}

void CDlgW8EditLocation::ShowLayer(int kind, bool show, bool redraw) {
    // Stored even without a view, so the choice takes effect when the view is created and filled.
    Model().Settings().SetShown(kind, show);
    if (m_render) {
        // A layer is built the first time it is shown. Hiding it leaves its items in place, and
        // showing it again only switches its visibility.
        if (show && !IsLayerBuilt(kind)) {
            BuildLayer(kind);
            // One bit for each kind. The kinds go up to 44, which is why the mask and the shifted
            // 1 are 64 bits wide.
            m_built |= std::uint64_t(1) << kind;
        }
        // The one sky entry stands for three layers, 24, 25 and 26, which have no commands of
        // their own and are switched together.
        if (kind == 28)
            for (int sky : {24, 25, 26})
                m_render->SetLayerVisible(sky, show);
        else
            m_render->SetLayerVisible(kind, show);
    }
    if (redraw)
        Redraw3D();
}

// Fills the layer of one kind and needs the view to exist. Each case first clears the layer to its
// number of items and then sets them by index, so an item's index is the index of what it shows.
void CDlgW8EditLocation::BuildLayer(int kind) {
    wxBusyCursor busy;
    ++m_buildCounts[kind];
    W83DMesh mesh;
    W8RenderMesh source;
    std::vector<W8Material> materials;
    switch (kind) {
    case 15: {
        CW8LevelPVL& pvl = Model().GetPVL();
        m_render->ClearLayer(pvl.GetMeshCount(), 15);
        SetLevelTextureSource();
        for (std::int32_t i = 0; i < pvl.GetMeshCount(); ++i) {
            // A copy is worked on, so making the render mesh leaves the level's own mesh as it is.
            W8LevelMesh copy = *pvl.GetTerrainMesh(i);
            W8RenderMesh render;
            copy.BuildRenderMesh(render, pvl.Materials());
            MeshFromRenderMesh(mesh, render);
            m_render->SetItemMesh(mesh, pvl.Materials(), 15, i);
        }
        break;
    }
    case 18:
        // The physical walls are a single item with index 0, whatever the number of their faces.
        m_render->ClearLayer(1, 18);
        Model().GetOCT().BuildPhysFacesMesh(source, materials);
        MeshFromRenderMesh(mesh, source);
        m_render->SetItemMesh(mesh, materials, 18, 0);
        break;
    case 29:
        m_render->ClearLayer(1, 29);
        Model().GetOCT().BuildWorldBoxMesh(source, materials);
        MeshFromRenderMesh(mesh, source);
        m_render->SetItemMesh(mesh, materials, 29, 0);
        break;
    case 30: {
        // The OCT file closes its path nodes with an empty record.
        const CW8LevelOCT& oct = Model().GetOCT();
        // Five records give four nodes. The lower limit of 0 covers a file without any records,
        // where the subtraction would give -1.
        const std::int32_t count = std::max(oct.PathNodeCount() - 1, 0);
        m_render->BeginPointLayer(count, 30, 1.2f);
        for (std::int32_t i = 0; i < count; ++i) {
            vl::Vec3 point;
            std::uint8_t links = 0;
            W83DPointMark mark;
            // Returns the colour and fills the place, the links and the texture through its
            // arguments.
            const std::array<float, 4> colour = oct.GetPathNodeMarker(i, point, links, mark.texture);
            mark.colour = {colour[0], colour[1], colour[2], colour[3]};
            m_render->AddPathNode(point, links, mark, 30);
        }
        m_render->EndPointLayer(30);
        break;
    }
    case kEntitySky: {
        // The sky's textures lie in the bitmaps folder of the level whose sky file is shown (the global
        // default sky's are the test level's).
        const std::wstring kept = m_render->TextureFolder();
        m_render->SetTextureFolder(BuildLevelBitmapsPath(Model().GetLVL().GetLevelId()));
        for (int sky : {24, 25, 26})
            BuildEntityLayer(sky);
        // The folder is put back because it belongs to the view as a whole and the layers built
        // later look for their textures there too.
        m_render->SetTextureFolder(kept);
        break;
    }
    default:
        if (IsLocationEntity3DKind(kind)) {
            if (UsesLevelTextures(kind))
                SetLevelTextureSource();
            // Monsters may be shown mirrored at random, a new draw every time the layer is built.
            if (kind == kW8KindMonsterModel)
                vl::SeedRand(vl::TickCount());
            BuildEntityLayer(kind);
            break;
        }
        // The items of the other kinds come with their pages.
        m_render->ClearLayer(0, kind);
        break;
    }
}

void CDlgW8EditLocation::BuildEntityLayer(int kind) {
    const std::int32_t count = GetLocationEntity3DCount(*this, kind);
    // Makes room for as many items as there are entities, so each can be set by its own index
    // below.
    m_render->ClearLayer(count, kind);
    // Entities of one kind often share their files (many monsters of a few kinds): each is read once.
    std::optional<W8ResourceReads> reads;
    // Lives for this one pass, so nothing read here is reused by a later rebuild. Without a store
    // the entities are built with no shared reads.
    if (CW8GameStore* store = Model().Store())
        reads.emplace(*store);
    W8Entity3D item;
    for (std::int32_t i = 0; i < count; ++i) {
        // A failed entity still gets its place, as an empty item; otherwise item i would no longer
        // be entity i, and picks in the view would name the wrong one.
        if (!BuildEntityItem(kind, i, item, reads ? &*reads : nullptr))
            item = W8Entity3D();
        m_render->SetItemMesh(item.mesh, item.materials, kind, i);
    }
}

// Drops a layer and builds it again if it is shown. A hidden one is only emptied and its bit
// cleared, so it is built when it is next switched on. For a part of the sky the whole sky entry
// is built again.
void CDlgW8EditLocation::RebuildLayer(int kind) {
    const int shown = ShownKindOf(kind);
    m_built &= ~(std::uint64_t(1) << shown);
    if (m_render)
        for (int layer : shown == kEntitySky ? std::vector<int>{24, 25, 26} : std::vector<int>{kind})
            m_render->ClearLayer(0, layer);
    ShowLayer(shown, Model().Settings().IsShown(shown), true);
}

void CDlgW8EditLocation::ShowAllLayers(bool show) {
    // Redrawing waits until all layers are switched, so the view is drawn once and not for every
    // kind.
    for (const auto& [command, kind] : kShowCommands)
        ShowLayer(kind, show, false);
    Redraw3D();
}

// What data points to depends on the code: a record for picks and drag steps, an int for keys. For
// the beginning and end of a drag it is no pointer at all but the layer's number carried in the
// pointer's value.
void CDlgW8EditLocation::OnRenderNotify(int code, const void* data, int value) {
    W8LocationPageController* page = CurrentPage();
    switch (code) {
    case kNoticeDelete:
        page->DeleteSelection();
        break;
    case kNoticeRebuild:
        // The view's scene was emptied. A resize (value 1) keeps the view's selection, and the same
        // items are built again (the view paints the frame of its new size itself); a lost device loses
        // everything, which the user is told about.
        if (value == 1) {
            Refill3D(false);
            break;
        }
        // With no layer built there was nothing to lose, so the message is left out and the scene
        // is merely filled.
        if (m_built)
            vl::ShowMessageBox(LoadResString(kIdsDeviceLost), vl::kMbIconInformation);
        Reload3D();
        break;
    case kNoticeSelection:
        if (const auto* pick = static_cast<const W83DSelectionRecord*>(data)) {
            // Every picked entity (a Ctrl+click adds to them) goes to the page, whose report of its
            // selection then holds them all.
            // The keys stay with the view (camera keys).
            wxWindow* view = FindFocus();
            // Taken as a copy, and as an empty list if the record carries none, before the page is
            // shown and changes its own selection.
            const std::vector<std::int32_t> items = pick->items ? *pick->items : std::vector<std::int32_t>{};
            GoToEntities(pick->layer, items);
            W8LocationPageController* picked = PageOfDrag(pick->layer);
            Model().SetSelection(items, pick->layer,
                                 picked && !items.empty() ? picked->GetTransformCaps(items.front()) : 0);
            UpdateTransformControls();
            UpdateGizmo(pick->layer);
            if (view && view == Own(kIdc3D)) {
                // The window may be gone by the time the posted call runs, so it is held by a weak
                // reference that is tested first.
                wxWeakRef<wxWindow> keep(view);
                const auto refocus = [keep] {
                    if (keep && wxWindow::FindFocus() != keep.get())
                        keep->SetFocus();
                };
                refocus();
                // The page reports its selection after the list's own notices; the focus comes back then too.
                CallAfter(refocus);
            }
        }
        break;
    case kNoticeMoveBegun:
    case kNoticeRotateBegun:
    case kNoticeScaleBegun:
        if (W8LocationPageController* dragged = PageOfDrag(int(reinterpret_cast<std::intptr_t>(data)))) {
            // Ends an open nudge or typed edit before the drag starts, so the two do not run
            // together into one step of the history.
            Model().CommitPendingEdit();
            dragged->BeginTransform(code == kNoticeMoveBegun     ? kTransformMove
                                    : code == kNoticeRotateBegun ? kTransformRotate
                                                                 : kTransformScale);
        }
        break;
    case kNoticeMove:
        if (const auto* move = static_cast<const W83DMoveRecord*>(data))
            if (W8LocationPageController* dragged = PageOfDrag(move->layer)) {
                // The record belongs to the view and is constant, so the movement is converted to
                // stored units in a copy.
                vl::Vec3 delta = move->delta;
                ScalePointToStoredUnits(delta, std::uint32_t(move->layer));
                dragged->MoveSelection(delta);
            }
        break;
    case kNoticeRotate:
        if (const auto* turn = static_cast<const W83DRotateRecord*>(data))
            if (W8LocationPageController* dragged = PageOfDrag(turn->layer))
                dragged->RotateSelection(turn->axis, turn->angle);
        break;
    case kNoticeScale:
        if (const auto* scaled = static_cast<const W83DScaleRecord*>(data))
            if (W8LocationPageController* dragged = PageOfDrag(scaled->layer))
                ScaleByGizmo(*dragged, scaled->scale);
        break;
    case kNoticeMoveEnded:
    case kNoticeRotateEnded:
    case kNoticeScaleEnded:
        if (W8LocationPageController* dragged = PageOfDrag(int(reinterpret_cast<std::intptr_t>(data)))) {
            dragged->EndTransform(code == kNoticeMoveEnded     ? kTransformMove
                                  : code == kNoticeRotateEnded ? kTransformRotate
                                                               : kTransformScale);
            // The gizmo is set again from the entity as the page left it at the end of the drag.
            UpdateGizmo(Model().SelectedKind());
        }
        break;
    case kNoticeGizmoMode:
        // Kept within 0 to 5, the modes listed in kGizmoCommands, so a menu entry can always be
        // marked for it.
        Model().Settings().gizmoMode = std::clamp(value, 0, 5);
        UpdateGizmo(Model().SelectedKind());
        Redraw3D();
        break;
    case kNoticeNumpadKey:
    case kNoticeNavigationKey: {
        // Pairs key codes with the panel's control numbers, two codes for each control. Code 0x25
        // leads to 2212, the "W" arrow, so a key does the same as holding that button.
        static const std::pair<int, int> kKeys[] = {{0x25, 2212}, {0x64, 2212}, {0x26, 2213}, {0x68, 2213},
                                                    {0x27, 2214}, {0x66, 2214}, {0x28, 2215}, {0x62, 2215},
                                                    {0x24, 2228}, {0x67, 2228}, {0x21, 2230}, {0x69, 2230},
                                                    {0x23, 2232}, {0x61, 2232}, {0x22, 2229}, {0x63, 2229}};
        const int key = data ? *static_cast<const int*>(data) : 0;
        // A value of 0 reports the release of a key and ends the nudge, as letting go of an arrow
        // button does.
        if (!value) {
            Model().StopNudge();
            break;
        }
        // The navigation keys use only the up and down arrows: 0x21 and 0x24 raise the selection,
        // the others lower it. The table above is for the numeric keypad alone.
        if (code == kNoticeNavigationKey) {
            OnArrowDown(key == 0x21 || key == 0x24 ? 2216 : 2217);
            break;
        }
        switch (key) {
        case 0x0C: // Clear, Num 5
        case 0x65:
            FloorSelection();
            return;
        case 0x2D: // Insert, Num 0
        case 0x60:
            Model().MoveSelectionToCamera(GetCameraPosition(true, CurrentPageKind()));
            return;
        case 0x6B: // Num +
        case 0x6D: // Num -
            SpinScaleKey(key == 0x6B);
            return;
        default:
            break;
        }
        for (const auto& [vk, control] : kKeys)
            if (vk == key)
                OnArrowDown(control);
        break;
    }
    default:
        break;
    }
}

// ---- transform panel ----

void CDlgW8EditLocation::UpdateTransformControls() {
    // A set of bits that says what may be done with the selection. With nothing selected it is 0
    // and all the groups are hidden.
    const int caps = Model().SelectionCaps();
    // Each group shows when the entity has any of its caps; inside it, the controls the caps allow.
    const int groupCaps[] = {kCapMoveHorizontal | kCapMoveVertical | kCapFloor,
                             kCapRotateX | kCapRotateY | kCapRotateZ | kCapResetRotation,
                             kCapScale | kCapDimensions | kCapRadius};
    // Whole groups come first. ShowItems switches everything inside a group, so the single
    // controls have to be set afterwards or they would all be visible again.
    for (int g = 0; g < 3; ++g)
        if (m_groups[g])
            m_groups[g]->ShowItems((caps & groupCaps[g]) != 0);
    for (int id : {2212, 2213, 2214, 2215, 2218, int(kIdcAlignMove)})
        ShowDlgItem(Own(id), id, (caps & kCapMoveHorizontal) != 0);
    for (int id : {2216, 2217})
        ShowDlgItem(Own(id), id, (caps & kCapMoveVertical) != 0);
    ShowDlgItem(Own(kIdcMoveStep), kIdcMoveStep, (caps & (kCapMoveHorizontal | kCapMoveVertical)) != 0);
    ShowDlgItem(Own(2219), 2219, (caps & kCapFloor) != 0);
    // All six arrows appear as soon as one axis may be turned; they are not shown axis by axis.
    for (int id : kRotateArrows)
        ShowDlgItem(Own(id), id, (caps & (kCapRotateX | kCapRotateY | kCapRotateZ)) != 0);
    ShowDlgItem(Own(kIdcRotationStep), kIdcRotationStep,
                (caps & (kCapRotateX | kCapRotateY | kCapRotateZ)) != 0);
    ShowDlgItem(Own(2231), 2231, (caps & kCapResetRotation) != 0);
    for (int id : {int(kIdcScaleX), int(kIdcScaleY), int(kIdcScaleZ)}) {
        ShowDlgItem(Own(id), id, (caps & (kCapScale | kCapDimensions)) != 0);
        ShowDlgItem(Own(id + 1), id + 1, (caps & (kCapScale | kCapDimensions)) != 0); // its spin
    }
    if (m_radiusLabel)
        m_radiusLabel->Show((caps & kCapRadius) != 0);
    for (wxWindow* axisLabel : m_scaleLabels)
        if (axisLabel)
            axisLabel->Show((caps & (kCapScale | kCapDimensions)) != 0);
    ShowDlgItem(Own(kIdcRadius), kIdcRadius, (caps & kCapRadius) != 0);
    ShowDlgItem(Own(kIdcRadiusSpin), kIdcRadiusSpin, (caps & kCapRadius) != 0);
    // The scale group shows the first entity's scale factors or dimensions ("Y:" is the stored z, as Y
    // is up), or its radius; writing them is no edit of the user's.
    if (caps & (kCapScale | kCapDimensions | kCapRadius)) {
        // One vector serves all three cases: scale factors, dimensions, or a radius, which is read
        // from its x.
        const vl::Vec3 scale = Model().SelectionScale();
        m_suppressEditNotices = true;
        if (caps & (kCapScale | kCapDimensions)) {
            SetDlgItemNumber(Own(kIdcScaleX), kIdcScaleX, scale.x);
            SetDlgItemNumber(Own(kIdcScaleZ), kIdcScaleZ, scale.z);
            SetDlgItemNumber(Own(kIdcScaleY), kIdcScaleY, scale.y);
            // The same three fields serve both uses, so the title of the box tells which of them
            // is meant.
            if (m_groups[2])
                m_groups[2]->GetStaticBox()->SetLabel(
                    LoadResString((caps & kCapDimensions) ? kIdsDimensions : kIdsScaling));
        }
        if (caps & kCapRadius)
            SetDlgItemNumber(Own(kIdcRadius), kIdcRadius, scale.x);
        m_suppressEditNotices = false;
    }
    const std::vector<std::int32_t>& selection = Model().Selection();
    std::wstring text = LoadResString(kIdsNone);
    // Named by the page of the selected kind, which need not be the page shown.
    W8LocationPageController* owner = PageOfKind(Model().SelectedKind());
    // One entity is shown as its kind and its name in quotes, several as a number and the plural
    // of the kind, such as "3 Lights"; an empty selection keeps the text for none.
    if (selection.size() == 1)
        text = vl::FormatW(L"%s '%s'", owner->GetEntityKindText().c_str(),
                           owner->GetEntityName(selection.front(), Model().SelectedKind()).c_str());
    else if (selection.size() > 1)
        text = vl::FormatW(L"%i %s", int(selection.size()),
                           GetEntityKindName(Model().SelectedKind(), true).c_str());
    SetDlgItemTextStr(Own(kIdcActiveEntity), kIdcActiveEntity, text);
    // The groups just shown or hidden change the rows of the panel. Layout also works out the free
    // room below the view again.
    Layout();
}

// The selection shows the transform panel's groups it can use; rows of groups it hides go to the pages
// beside the view, never to the view: the view keeps the height it has with the most rows the panel can
// take at this width, the room it does not use left free below it. Otherwise every other selection
// would resize the view (and make it build its scene again).
void CDlgW8EditLocation::ReservePanelRoom() {
    if (!m_panel || !m_panelRoom)
        return;
    const int width = GetClientSize().x - 2 * kPanelMargin;
    // The groups' sizes with every control shown, then as the selection shows them.
    std::vector<wxSize> full, now;
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        wxSizerItem* item = m_panel->GetItem(g);
        const wxSizerItemList& controls = m_groups[g]->GetChildren();
        // With this flag a sizer counts hidden controls too, so the first CalcMin gives the full
        // size of the group. The flag is taken off again before the second one, which measures the
        // group as it stands.
        for (wxSizerItem* control : controls)
            control->SetFlag(control->GetFlag() | wxRESERVE_SPACE_EVEN_IF_HIDDEN);
        full.push_back(item->CalcMin());
        for (wxSizerItem* control : controls)
            control->SetFlag(control->GetFlag() & ~wxRESERVE_SPACE_EVEN_IF_HIDDEN);
        now.push_back(item->CalcMin());
    }
    // The height of the rows that the panel makes of some groups, with its margin above them when there
    // are any: each row takes as many groups, in order, as fit its width (at least one).
    auto rowsHeight = [width](const std::vector<wxSize>& sizes, unsigned groups) {
        // With a width of 800 and groups 400, 350 and 300 wide, each 50 high, the first two share
        // a row of 750 and the third starts another. That makes 100, and 106 with the margin. No
        // groups at all need no height and no margin.
        int height = 0, rowWidth = 0, rowHeight = 0;
        for (std::size_t g = 0; g < sizes.size(); ++g) {
            if (!(groups & (1u << g)))
                continue;
            if (rowWidth > 0 && rowWidth + sizes[g].x > width) {
                height += rowHeight;
                rowWidth = rowHeight = 0;
            }
            rowWidth += sizes[g].x;
            rowHeight = std::max(rowHeight, sizes[g].y);
        }
        height += rowHeight;
        return height > 0 ? height + kPanelMargin : 0;
    };
    unsigned shown = 0;
    int most = 0;
    for (std::size_t g = 0; g < m_groups.size(); ++g)
        if (m_groups[g]->GetStaticBox()->IsShown())
            shown |= 1u << g;
    // Tries all eight combinations of the three groups, as a selection may show any of them, and
    // keeps the tallest.
    for (unsigned groups = 0; groups < (1u << m_groups.size()); ++groups)
        most = std::max(most, rowsHeight(full, groups));
    // If the tallest arrangement needs 106 and the present one 56, the strip becomes 50 high, so
    // the panel and the strip together take the same height for every selection.
    m_panelRoom->AssignSpacer(wxSize(0, std::max(0, most - rowsHeight(now, shown))));
}

bool CDlgW8EditLocation::Layout() {
    // Done on every layout, since the number of rows depends on the width of the window as well as
    // on the selection.
    ReservePanelRoom();
    return CDlgResizing::Layout();
}

// Takes the typed steps and the alignment box into the settings, where a nudge finds them.
void CDlgW8EditLocation::ReadPanelSteps() {
    W8LocationEditorSettings& s = Model().Settings();
    // A step whose text is no number stays as it was.
    s.moveStep = TypedFloatField(Own(kIdcMoveStep), kIdcMoveStep).value_or(s.moveStep);
    s.rotationStep = TypedFloatField(Own(kIdcRotationStep), kIdcRotationStep).value_or(s.rotationStep);
    if (auto* align = dynamic_cast<wxCheckBox*>(Own(kIdcAlignMove)))
        s.options = align->GetValue() ? s.options | W8LocationEditorSettings::kAlignMove
                                      : s.options & ~std::uint32_t(W8LocationEditorSettings::kAlignMove);
}

void CDlgW8EditLocation::OnArrowDown(int control) {
    // The fields are read at the start of each nudge, so it uses what they show now. Without a
    // view the direction is taken as straight along z.
    ReadPanelSteps();
    Model().StartNudge(control, m_render ? m_render->Direction() : vl::Vec3{0, 0, 1});
    // The step a nudge raised to its least value shows in its edit.
    m_suppressEditNotices = true;
    SetDlgItemNumber(Own(kIdcMoveStep), kIdcMoveStep, Model().Settings().moveStep);
    SetDlgItemNumber(Own(kIdcRotationStep), kIdcRotationStep, Model().Settings().rotationStep);
    m_suppressEditNotices = false;
    // The timer carries the nudge on while the arrow is held; if it runs already, its rhythm is
    // left alone.
    if (m_timer && !m_timer->IsRunning())
        m_timer->Start(kTimerMilliseconds);
}

void CDlgW8EditLocation::OnScaleTyped(bool radius) {
    if (m_suppressEditNotices)
        return;
    // A text its field refuses scales nothing; leaving the field says why.
    if (radius) {
        const auto r = TypedFloatField(Own(kIdcRadius), kIdcRadius);
        if (!r)
            return;
        // The radius goes into all three axes, matching UpdateTransformControls, which reads it
        // back from x.
        Model().TypedScale({*r, *r, *r});
    } else {
        const auto x = TypedFloatField(Own(kIdcScaleX), kIdcScaleX),
                   y = TypedFloatField(Own(kIdcScaleY), kIdcScaleY),
                   z = TypedFloatField(Own(kIdcScaleZ), kIdcScaleZ);
        // The three factors are applied together, so one field that is empty or half typed holds
        // back the others too.
        if (!x || !y || !z)
            return;
        Model().TypedScale({*x, *y, *z});
    }
    // A typed scale stays open for further typing; the timer's ticks let the model end it.
    if (m_timer && !m_timer->IsRunning())
        m_timer->Start(kTimerMilliseconds);
}

void CDlgW8EditLocation::SpinScale(int spin, int delta) {
    const W8LocationEditorModel::SpinRange range = W8LocationEditorModel::SpinRangeOf(spin);
    const int edit =
        spin == kIdcRadiusSpin ? int(kIdcRadius) : spin - 1; // each spin stands right of its edit
    // Each spin has limits and a step of its own from the model. The value is written into the
    // edit and then applied like a typed one, unless notices are suppressed at the moment.
    SpinDlgItemFloat(Own(edit), edit, delta, range.minimum, range.maximum, range.step);
    OnScaleTyped(spin == kIdcRadiusSpin);
}

void CDlgW8EditLocation::SpinScaleKey(bool up) {
    const std::vector<int> spins = Model().ScaleKeySpins();
    // All but the last change quietly, so the last one's change is the one typed scale of them all.
    for (std::size_t i = 0; i < spins.size(); ++i) {
        // With three spins the first two are stepped under suppression and only the third applies.
        // By then all three fields hold their new values, so the entity is scaled once, evenly.
        m_suppressEditNotices = i + 1 < spins.size();
        SpinScale(spins[i], up ? -1 : 1);
    }
    m_suppressEditNotices = false;
}

void CDlgW8EditLocation::FloorSelection() {
    // An arrow still held would go on moving the entities while their heights are being measured.
    Model().StopNudge();
    W8LocationPageController* page = CurrentPage();
    if (!m_render || !page || Model().Selection().empty())
        return;
    const int kind = Model().SelectedKind();
    // The selected indices are entities of the current page only.
    if (PageOfKind(kind) != page)
        return;
    wxBusyCursor wait;
    std::vector<float> heights;
    // All heights are gathered before anything moves. One entity without ground below it ends the
    // command with a message, and none of the others has been shifted by then.
    for (std::int32_t index : Model().Selection()) {
        vl::Vec3 rest;
        if (!m_render->GetFloorPosition(index, rest)) {
            vl::ShowMessageBox(LoadResString(kIdsCannotFloor), vl::kMbIconInformation);
            return;
        }
        // The entity's height above the terrain below it, in the kind's stored units.
        vl::Vec3 floor = rest;
        ScalePointToStoredUnits(floor, std::uint32_t(kind));
        // The distance to come down by: an entity at 12 above ground at 9.5 gives 2.5, and one
        // below the ground gives a negative value.
        heights.push_back(page->GetEntityPosition(index).y - floor.y);
    }
    Model().FloorSelection(heights);
}

void CDlgW8EditLocation::OnTimer(wxTimerEvent&) {
    Model().Tick();
    // Checked after the tick, which may just have ended the last pending work; the next arrow or
    // typed scale starts the timer again.
    if (!Model().IsNudging() && !Model().IsTypedScalePending())
        m_timer->Stop();
}

// ---- menus and commands ----

std::vector<CDlgW8EditLocation::MenuEntry> CDlgW8EditLocation::BuildMenu(int menu) {
    const W8LocationEditorSettings& s = Model().Settings();
    std::vector<MenuEntry> entries;
    // Adds an action. The entries made by the next helper are states, whose check mark is shown in
    // place of a picture.
    auto add = [&](int id, bool checked = false, bool enabled = true) {
        entries.push_back({id, MenuItemText(id), checked, enabled, false});
    };
    auto state = [&](int id, bool checked) {
        entries.push_back({id, MenuItemText(id), checked, true, true});
    };
    // An entry left at its defaults, which ShowMenu recognises by the id 0 and turns into a
    // separator.
    auto separator = [&] { entries.push_back({}); };
    switch (menu) {
    case 0:
        add(kCmdApply, false, Model().IsModified());
        add(kCmdDiscard, false, Model().IsModified());
        break;
    case 1: {
        add(kCmdUndo, false, Model().Undo().CanUndo());
        add(kCmdRedo, false, Model().Undo().CanRedo());
        separator();
        // The General page copies nothing; pages with entity lists come with their kinds.
        add(kCmdCopyAll, false, CurrentPage()->HasEntityList());
        add(kCmdCopySelected, false, CurrentPage()->HasEntityList());
        // Named after what the page copies (the Monsters page copies monster groups); a page that copies
        // nothing leaves the names of the last one.
        if (CurrentPage()->HasEntityList()) {
            // Kinds 2 and 44 are both named as kind 12 here. Only the text changes; what is copied
            // is decided by the page.
            const int shown = CurrentPage()->GetDisplayEntityKind();
            m_copiedKindsName = GetEntityKindName(EntityKind(shown == 2 || shown == 44 ? 12 : shown), true);
        }
        if (!m_copiedKindsName.empty()) {
            // The two copy commands are the last entries at this point: with Undo, Redo, a
            // separator and the two of them there are five, so "copy all" is entry 3 and "copy
            // selected" entry 4.
            entries[entries.size() - 2].text =
                vl::FormatW(LoadResString(kIdsCopyAll), m_copiedKindsName.c_str());
            entries.back().text = vl::FormatW(LoadResString(kIdsCopySelected), m_copiedKindsName.c_str());
        }
        const W8EntityClipboard& clipboard = GetW8EntityClipboard();
        const int kind = clipboard.GetCopiedKind() == 44 ? 12 : clipboard.GetCopiedKind();
        const int count = clipboard.GetCopiedCount(clipboard.GetCopiedKind());
        // Pasting needs something copied and a page of exactly the same kind, compared by the real
        // kind and not by the one used for the name.
        add(kCmdPaste, false,
            count > 0 && CurrentPage()->HasEntityList() &&
                clipboard.GetCopiedKind() == CurrentPage()->GetEntityKind());
        if (count > 0)
            entries.back().text =
                vl::FormatW(LoadResString(kIdsPasteFrom), count, GetEntityKindName(kind, count >= 2).c_str(),
                            LevelName(clipboard.GetCopiedLocation()).c_str());
        separator();
        add(kCmdRenameLocation);
        break;
    }
    case 2:
        for (const auto& [id, kind] : kShowCommands)
            state(id, s.IsShown(kind));
        separator();
        add(kCmdShowAll);
        add(kCmdHideAll);
        break;
    case 3:
        add(kCmdViewDistance);
        add(kCmdGoToCoordinates);
        separator();
        state(kCmdAnimation, (s.options & W8LocationEditorSettings::kAnimation) != 0);
        separator();
        state(kCmdSync, (s.options & W8LocationEditorSettings::kSyncView) != 0);
        add(kCmdGoToSelected);
        break;
    case 4:
        // The modes exclude one another, so just the entry of the current mode carries a mark.
        for (const auto& [id, mode] : kGizmoCommands)
            state(id, s.gizmoMode == mode);
        break;
    case 5:
        for (int id : {kCmdRebuildOctree, kCmdRebuildTerrainOnly, kCmdPathfinding, kCmdAutomapNodes,
                       kCmdRelight, kCmdSunLight, kCmdAllLighting, kCmdRebuildAll})
            add(id);
        break;
    case 6:
        add(kCmdRecombineOctree);
        add(kCmdRecombineMaterial);
        separator();
        add(kCmdClearLocation);
        add(kCmdRecreateLocation);
        add(kCmdFindUnusedTextures);
        // A maze needs the Terrain page, which builds its walls.
        add(kCmdCreateMaze, false, CanCreateMaze());
        add(kCmdExportTerrain);
        break;
    default:
        break;
    }
    return entries;
}

void CDlgW8EditLocation::ShowMenu(int menu) {
    wxMenu popup;
    // States carry check marks (their toolbar buttons show them too); actions carry pictures.
    wxImageList* pictures = m_entityImages ? m_entityImages->Get() : nullptr;
    // The badges and the rows that refer to them live in this function, which does not return
    // before the popup menu has closed.
    CImageList badges;
    badges.Create(16, 16);
    std::vector<MenuIconRow> icons;
    for (const MenuEntry& e : BuildMenu(menu)) {
        if (e.id == 0) {
            popup.AppendSeparator();
            continue;
        }
        // All entries are added as check items, and the icon row tells which of them are drawn
        // with a mark and which with a picture.
        wxMenuItem* item = popup.AppendCheckItem(vl::MenuIdFromCommand(e.id), e.text);
        item->Check(e.checked);
        item->Enable(e.enabled);
        if (e.checkable)
            icons.push_back({e.id, -1, true, true, nullptr});
        else
            icons.push_back({e.id, badges.Add(CommandBadge(e.id)), true, false, badges.Get()});
    }
    // A row with the id -1 closes the array, as only its start is handed over.
    icons.push_back({-1, -1, false, false, nullptr});
    CMenuEx::MakeOwnerDraw(popup, icons.data(), pictures);
    wxWindow* button = Own(kIdcMenuFirst + menu);
    const wxPoint at = button ? button->GetPosition() + wxPoint(0, button->GetSize().y) : wxDefaultPosition;
    // Opens below the button if there is one. A result of 0 means that the menu was closed without
    // a choice.
    if (const int chosen = TrackPopupMenuAt(this, popup, button ? &at : nullptr))
        RunCommand(chosen);
}

bool CDlgW8EditLocation::OnCommand(int id, int code) {
    const bool handled = DispatchCommand(id, code);
    // Every check mark of 3D View and 3D Options is mirrored by a pressed toolbar button.
    UpdateToolbars();
    return handled;
}

wxToolBar* CDlgW8EditLocation::CreateToolbar(int id, const std::vector<int>& commands) {
    auto* bar = new wxToolBar(this, id, wxDefaultPosition, wxDefaultSize,
                              wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    bar->SetToolBitmapSize(wxSize(16, 16));
    for (int command : commands) {
        if (command == 0) {
            bar->AddSeparator();
            continue;
        }
        const int kind = GetLayerKindForCommand(command);
        // Only the view toolbar has entity pictures. A command without a usable picture, and every
        // command of the options toolbar, gets a badge with initials.
        const int icon = id == kIdcViewToolbar ? GetEntityKindIconIndex(kind) : -1;
        const wxBitmap picture = icon >= 0 && icon < m_entityImages->GetImageCount()
                                     ? m_entityImages->GetBitmap(icon)
                                     : CommandBadge(command);
        // Commands that stand for a state become buttons that stay pressed, and UpdateToolbars
        // sets them; the rest are plain buttons.
        const bool state = id == kIdcViewToolbar || command == kCmdAnimation || command == kCmdSync;
        bar->AddTool(vl::MenuIdFromCommand(command), MenuItemTextPlain(command), picture,
                     LoadResString(unsigned(command)), state ? wxITEM_CHECK : wxITEM_NORMAL);
    }
    bar->Realize();
    return bar;
}

void CDlgW8EditLocation::UpdateToolbars() {
    // Commands can arrive before the toolbars exist. The two bars are made together, so testing
    // one is enough.
    if (!m_viewTools)
        return;
    const W8LocationEditorSettings& s = Model().Settings();
    for (const auto& [command, kind] : kShowCommands)
        m_viewTools->ToggleTool(vl::MenuIdFromCommand(command), s.IsShown(kind));
    m_optionTools->ToggleTool(vl::MenuIdFromCommand(kCmdAnimation),
                              (s.options & W8LocationEditorSettings::kAnimation) != 0);
    m_optionTools->ToggleTool(vl::MenuIdFromCommand(kCmdSync),
                              (s.options & W8LocationEditorSettings::kSyncView) != 0);
}

void CDlgW8EditLocation::RenameLocation() {
    // The location's name is an entry of the game's string table.
    const CTextHelper* text = GetTextHelper();
    CGameData* data = GetGameData();
    // Without an entry in the string table there is nothing to rename, and the command ends
    // silently.
    const int index = text ? text->GetLevelNameStringIndex(Model().GetLocation()) : -1;
    if (index < 0 || !data)
        return;
    const W8TextList& strings = data->GetW8Strings();
    CDlgW8ModifyText dialog(this);
    // An index past the end of the table opens the dialog with a text that says so, instead of
    // reading outside the list.
    dialog.m_strText = std::size_t(index) < strings.size()
                           ? strings.GetText(std::size_t(index))
                           : vl::FormatW(LoadResString(kIdsStringMissing), index);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    data->SetW8String(index, dialog.m_strText);
    SetDlgItemTextStr(Own(kIdcLocationName), kIdcLocationName, LevelName(Model().GetLocation()));
}

namespace {

CDlgW8EditLocation::ExportPathAsker& ExportAsker() {
    // One asker for all editor windows. It is empty at first, and then the usual file dialog is
    // used.
    static CDlgW8EditLocation::ExportPathAsker asker;
    return asker;
}

} // namespace

CDlgW8EditLocation::ExportPathAsker CDlgW8EditLocation::SetExportPathAsker(ExportPathAsker asker) {
    // Hands back the former asker, so a caller can replace it for a while and restore it
    // afterwards.
    ExportPathAsker previous = std::move(ExportAsker());
    ExportAsker() = std::move(asker);
    return previous;
}

void CDlgW8EditLocation::FindUnusedTextures() {
    CW8GameStore* store = Model().Store();
    if (!store)
        return;
    std::vector<std::wstring> unused;
    {
        // The busy cursor covers only the search; it is gone before the user is asked about the
        // files found.
        wxBusyCursor busy;
        unused = FindUnusedLevelTextures(*store, Model().GetLocation(), Model().GetPVL(), Model().GetLVL());
    }
    OfferUnusedTextureFiles(*store, CW8GameStore::kLevelsArchive,
                            BuildLevelBitmapsPath(Model().GetLocation()), unused, vl::BoxAsk());
}

void CDlgW8EditLocation::ExportTerrain() {
    W8Model model;
    {
        wxBusyCursor busy;
        Model().GetPVL().GetTerrainGeometry(model);
    }
    // Comes before the choice of a file and works on the model that is written later, so the
    // answer is already in the geometry when the export starts.
    OfferExportTexCoordMirror(
        model, [](const std::wstring& text, unsigned style) { return vl::ShowMessageBox(text, style); });
    const std::wstring path = ExportAsker()
                                  ? ExportAsker()(this)
                                  : BrowseForFileName(this, LoadResString(kIdsExportTitle),
                                                      LoadResString(kIdsObjFilter), L"obj", L"", true, false);
    // An empty path means that the choice was cancelled, and no file is written.
    if (path.empty())
        return;
    std::wstring error;
    bool written = false;
    int leftOut = 0;
    {
        wxBusyCursor busy;
        written = ExportModelToObj(model, path, &error, &leftOut);
    }
    // An empty result text means there is nothing to tell, so an export without remarks ends
    // without a message.
    if (const std::wstring result = ObjExportResultText(written, error, leftOut); !result.empty())
        vl::ShowMessageBox(result, vl::kMbIconWarning);
}

bool CDlgW8EditLocation::CanCreateMaze() const {
    // The terrain tab may have no page in this window, and then no maze can be built either.
    const W8LocationPageController* terrain = m_pages[kTerrainTab].controller.get();
    return terrain && terrain->BuildsMazeGeometry();
}

void CDlgW8EditLocation::CreateMaze() {
    CW8LocationMazeGen maze;
    // A maze may be placed where the camera stands.
    maze.m_origin = m_render ? m_render->Eye() : vl::Vec3{};
    CW8LevelPVL& pvl = Model().GetPVL();
    // Names in the order of the level's materials, so a position in this list is also the index of
    // the material.
    std::vector<std::wstring> materials;
    for (const W8Material& material : pvl.Materials())
        materials.push_back(vl::AnsiToWide(material.GetText(W8MaterialLayout::kName)));
    CDlgW8ParamsGenerateMaze dialog(maze, materials, this);
    MazeLocationView location;
    location.store = Model().Store();
    location.pvl = &pvl;
    // Returns the chosen index, or -1 if the picker was cancelled.
    location.pickMaterial = [&pvl](wxWindow* parent, int current) {
        CDlgW8SelectMaterial picker(parent);
        picker.SetMaterials(pvl.Materials().data(), std::int32_t(pvl.Materials().size()), current);
        return picker.DoModal() == vl::kIdcOk ? int(picker.GetIndex()) : -1;
    };
    dialog.SetLocation(location);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    std::int32_t mesh = -1;
    {
        wxWindowDisabler disabled;
        wxBusyCursor busy;
        // The model calls back for the page of a kind when it needs one; showing the page first
        // means the new mesh is added where the user can see it. A negative result means that no
        // mesh was made.
        mesh = Model().AddMaze(maze, std::uint32_t(wxGetLocalTimeMillis().GetValue()), [this](int kind) {
            GoToEntity(kind, 0);
            return PageOfKind(kind);
        });
    }
    if (mesh >= 0)
        GoToEntity(kW8KindTerrainMesh, mesh);
    UpdateUndoButtons();
}

void CDlgW8EditLocation::GoToCoordinates() {
    if (!m_render)
        return;
    CDlgW8GotoCoords dialog(this);
    dialog.SetPoint(m_render->Eye());
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    // Only the place of the camera changes; it goes on looking in the same direction.
    const vl::Vec3 point = dialog.GetPoint();
    m_render->SetCameraPosition(point.x, point.y, point.z);
}

// The ranges and tables of commands are tried first and the single commands after them; what is
// left goes to the base class. The result tells whether the command was handled.
bool CDlgW8EditLocation::DispatchCommand(int id, int code) {
    if (id >= kIdcMenuFirst && id < kIdcMenuFirst + kMenuCount) {
        ShowMenu(id - kIdcMenuFirst);
        return true;
    }
    for (int arrow : kMoveArrows)
        if (id == arrow) {
            // A command has no release that could end the nudge, so it is stopped directly after
            // its start.
            OnArrowDown(id);
            Model().StopNudge();
            return true;
        }
    for (int arrow : kRotateArrows)
        if (id == arrow) {
            OnArrowDown(id);
            Model().StopNudge();
            return true;
        }
    for (const auto& [command, kind] : kShowCommands)
        if (id == command) {
            // Turns the kind's present state round; a layer shown for the first time is built by
            // this.
            ShowLayer(kind, !Model().Settings().IsShown(kind), true);
            return true;
        }
    for (const auto& [command, mode] : kGizmoCommands)
        if (id == command) {
            Model().Settings().gizmoMode = mode;
            UpdateGizmo(Model().SelectedKind());
            Redraw3D();
            return true;
        }
    for (const auto& [command, question] : kBuildQuestions)
        if (id == command) {
            RunBuildCommand(id);
            return true;
        }
    // Filled by an undo or redo step and then shown in the status line, in the default colour
    // unless the step sets another.
    std::wstring status;
    std::uint32_t colour = 8;
    // A step is replayed on its kind's page, shown first.
    auto pageOf = [this](int kind) {
        ShowTab(GetPageIndexForKind(kind));
        return PageOfKind(kind);
    };
    switch (id) {
    case kIdcMoveStep:
    case kIdcRotationStep:
        // Other notices of the field, such as those for the focus, change no step.
        if (!m_suppressEditNotices && code == vl::kEnChange)
            ReadPanelSteps();
        return true;
    case kIdcScaleX:
    case kIdcScaleY:
    case kIdcScaleZ:
    case kIdcRadius:
        if (code == vl::kEnChange)
            OnScaleTyped(id == kIdcRadius);
        return true;
    case kIdcToCamera:
        Model().MoveSelectionToCamera(GetCameraPosition(true, CurrentPageKind()));
        return true;
    case kIdcFloor:
        FloorSelection();
        return true;
    case kIdcResetRotation:
        Model().ResetRotation();
        return true;
    case kIdcUndo:
    case kCmdUndo:
        // The page of the step's kind is fetched through pageOf, so the user sees what is undone.
        // The scene is built again unless the status came back red.
        Model().UndoStep(pageOf, status, colour);
        SetStatusText(status, colour);
        UpdateUndoButtons();
        if (colour != W8LocationEditorModel::kRed)
            Reload3D();
        return true;
    case kIdcRedo:
    case kCmdRedo:
        Model().RedoStep(pageOf, status, colour);
        SetStatusText(status, colour);
        UpdateUndoButtons();
        if (colour != W8LocationEditorModel::kRed)
            Reload3D();
        return true;
    case kCmdCopyAll:
    case kCmdCopySelected:
        CurrentPage()->CopyToClipboard(id == kCmdCopyAll);
        return true;
    case kCmdPaste:
        CurrentPage()->PasteFromClipboard();
        UpdateUndoButtons();
        return true;
    case kCmdApply:
        // The focus moves only after a successful save.
        if (Save())
            FocusDlgItem(Own(kIdcChooseLocation), kIdcChooseLocation);
        return true;
    case kCmdDiscard:
        if (vl::ShowMessageBox(LoadResString(kIdsDiscard), vl::kMbYesNoCancel | vl::kMbIconWarning) ==
            vl::kIdYes) {
            // Only Yes comes here. The reload has to be forced, since the location's number is the
            // same and LoadLocation would otherwise return at once.
            SetModified(false);
            LoadLocation(true);
        }
        return true;
    case kCmdShowAll:
    case kCmdHideAll:
        ShowAllLayers(id == kCmdShowAll);
        return true;
    case kCmdAnimation:
        Model().Settings().options ^= W8LocationEditorSettings::kAnimation;
        // The setting is applied while the scene is filled: Refill3D sets the view's flags and
        // BuildEntityItem reads it for each entity.
        Reload3D();
        return true;
    case kCmdSync:
        Model().Settings().options ^= W8LocationEditorSettings::kSyncView;
        // Switching it on brings the selection into view at once; switching it off leaves the
        // camera where it is.
        if (m_render && (Model().Settings().options & W8LocationEditorSettings::kSyncView))
            m_render->FocusSelection(true);
        return true;
    case kCmdRenameLocation:
    case kIdcRenameLocation:
        RenameLocation();
        return true;
    case kCmdGoToCoordinates:
        GoToCoordinates();
        return true;
    case kCmdGoToSelected:
        // Also covers a window without a view, which has nothing to go to either.
        if (!m_render || m_render->FocusSelection(true) == 0)
            vl::ShowMessageBox(LoadResString(kIdsNotIn3D), vl::kMbIconInformation);
        return true;
    case kCmdViewDistance:
    case kIdcViewDistanceButton: {
        // Asked in whole units from 50 to 1000000; Cancel leaves the setting, the field and the
        // view alone.
        std::int32_t distance = std::int32_t(Model().Settings().viewDistance);
        if (EditNumberInt(this, distance, 50, 1000000)) {
            Model().Settings().viewDistance = float(distance);
            SetDlgItemTextStr(Own(kIdcViewDistance), kIdcViewDistance, std::to_wstring(distance));
            if (m_render)
                m_render->SetFarDistance(float(distance));
            Redraw3D();
        }
        return true;
    }
    case kIdcControlsHelp:
        if (m_render)
            vl::ShowMessageBox(m_render->GetControlsHelpText(), vl::kMbIconInformation);
        return true;
    case kIdcChooseLocation: {
        // Changes are settled before another location is chosen, so the loading that follows has
        // nothing left to ask.
        if (!AskSaveChanges())
            return true;
        int picked = Model().GetLocation();
        // Choosing the location already open does nothing. If the new one cannot be opened,
        // LoadLocation returns to the present one.
        if (SelectEntity(this, kEntityLocation, false, picked) && picked != Model().GetLocation()) {
            m_requestedLocation = picked;
            LoadLocation(false);
        }
        return true;
    }
    case kCmdClearLocation: {
        CDlgW8SelectClasses choose(this);
        // Needs both a choice of kinds and a clear Yes. The third button, Cancel, is the default,
        // so pressing Enter by habit deletes nothing.
        if (choose.DoModal() != vl::kIdcOk || choose.GetKinds().empty() ||
            !Ask(kIdsClearLocation, vl::kMbYesNoCancel | vl::kMbIconWarning | vl::kMbDefButton3))
            return true;
        GoToEntity(0, -1);
        {
            wxWindowDisabler disabled;
            wxBusyCursor busy;
            // Runs with all windows disabled, and the log is filled after they are enabled again.
            Model().ClearLocation(choose.GetKinds());
        }
        FillLog();
        return true;
    }
    case kCmdFindUnusedTextures:
        FindUnusedTextures();
        return true;
    case kCmdExportTerrain:
        ExportTerrain();
        return true;
    case kCmdCreateMaze:
        if (CanCreateMaze())
            CreateMaze();
        return true;
    case kCmdRecreateLocation: {
        if (!Ask(kIdsRecreate, vl::kMbYesNoCancel | vl::kMbIconWarning | vl::kMbDefButton3))
            return true;
        int picked = -1;
        // Nothing is copied when the choice is cancelled, when it is this very location, or when
        // there is no store.
        if (!SelectEntity(this, kEntityLocation, false, picked) || picked < 0 ||
            picked == Model().GetLocation() || !Model().Store())
            return true;
        CloneLocation(*Model().Store(), Model().GetLocation(), picked, vl::BoxAsk());
        // Forced, since the number of the location stays the same while its data may have been
        // replaced.
        LoadLocation(true);
        return true;
    }
    default:
        return CDlgResizing::OnCommand(id, code);
    }
}

// Asks the question of the command, if it has one, shows the General page with its log, and runs
// the model's work. Any answer but Yes ends it before the tab is changed.
void CDlgW8EditLocation::RunBuildCommand(int id) {
    for (const auto& [command, question] : kBuildQuestions)
        if (command == id && question != 0 && !Ask(question))
            return;
    GoToEntity(0, -1);
    {
        // The whole window waits while the level data are rebuilt; no message of it runs meanwhile.
        wxWindowDisabler disabled;
        wxBusyCursor busy;
        switch (id) {
        case kCmdRebuildOctree:
            Model().RebuildOctree();
            break;
        case kCmdRebuildTerrainOnly:
            Model().RebuildOctreeTerrainOnly(true);
            break;
        case kCmdPathfinding:
            Model().GeneratePathfindingDatabase(true);
            break;
        case kCmdAutomapNodes:
            Model().GenerateAutomapNodes(true);
            break;
        case kCmdRelight:
            Model().RelightTerrain(true);
            break;
        case kCmdSunLight:
            Model().RecalculateSunLight(true);
            break;
        case kCmdAllLighting:
            Model().RecalculateAllLighting();
            break;
        case kCmdRebuildAll:
            Model().RebuildAll();
            break;
        case kCmdRecombineOctree:
        case kCmdRecombineMaterial:
            // One call serves both commands; the flag tells which of the two ways of recombining
            // is meant.
            Model().RecombineMeshes(id == kCmdRecombineOctree);
            break;
        default:
            break;
        }
    }
    // The log and the undo buttons follow once the windows are enabled again, whatever the command
    // did.
    FillLog();
    UpdateUndoButtons();
}

// Writes the whole log anew each time, so the list matches the model's lines whichever event asked
// for it. Before the list exists there is nothing to do.
void CDlgW8EditLocation::FillLog() {
    if (!m_log)
        return;
    const std::vector<W8LocationLogLine>& lines = Model().Log();
    m_log->DeleteAllItems();
    for (const W8LocationLogLine& line : lines)
        m_log->InsertItem(m_log->GetItemCount(), line.text);
    m_log->AutoSizeColumns();
}

void RunW8LocationEditorModal(int location, wxWindow* parent, int tab, std::int32_t entity) {
    // A window that shows the location already is brought forward instead of a second one.
    if (CDlgW8EditLocation* open = CDlgW8EditLocation::FindWindowOfLocation(std::max(location, 0))) {
        // The entity counts only together with a tab; without one the window is just raised and
        // keeps its page.
        open->Raise();
        if (tab >= 0)
            open->ShowStartEntity(tab, entity);
        return;
    }
    // A negative location has become 0 by now, so the constructor does not fall back to the
    // location used last, and closing this window does not change what is remembered.
    CDlgW8EditLocation dialog(parent, std::max(location, 0), tab, entity);
    dialog.DoModal();
}
