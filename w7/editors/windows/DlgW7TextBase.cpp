/*
 * Runs the tree-based editor for a W6/W7 text database on top of a CTextDatabaseCommands object,
 * which makes the actual changes. Clicks, menu choices and drops end in a few command methods; a
 * successful change refills the tree, and that leads through OnSelectionChanged to the buttons,
 * picture and text box. The store, language and options have to be set before OnInitDialog, which
 * builds the command object and fills the tree from them. m_nSelectedCode remembers what is
 * displayed so that unchanged selections are not drawn again. Optimising runs in short timer
 * slices while m_bBusy turns other commands away.
 */
#include "w7/editors/windows/DlgW7TextBase.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/OpenWindowList.h"
#include "app/StringTable.h"
#include "app/W7TextLimits.h"
#include "app/W7TextStore.h"
#include "app/windows/FileDialogs.h"
#include "browsers/windows/ItemImageLists.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/TickCount.h"
#include "platform/windows/Bitmaps.h"
#include "platform/windows/WxMessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w7/editors/TextOptimizer.h"
#include "w7/editors/TextTreeEntries.h"
#include "w7/editors/windows/DlgW7EditTextData.h"
#include "w7/editors/windows/DlgW7EditTextStringData.h"
#include "w7/editors/windows/DlgW7ViewTextUsage.h"
#include "w7/editors/windows/DlgW7ViewUnusedEntities.h"
#include "w7/editors/windows/W7W6TextTreeCtrl.h"
#include "w7/media/TextDatabase.h"
#include "w7/media/TextFontLoader.h"
#include "w7/media/TextRender.h"
#include "w7/media/windows/W7PictureSource.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The labels are numbered parts of one string resource, so n must keep matching the order of the
// parts there; inserting a part shifts the labels after it.
std::wstring Text(int n) {
    return LoadResStringPart(kIdsW7TextBaseTexts, n);
}
constexpr wchar_t kDialogName[] = L"W7TextEditor";
// How long one timer tick of the optimiser may work before letting the window answer again.
constexpr std::uint32_t kOptimizeSliceMs = 30;

// Any game other than W6 and W7Gold falls through to W7Dos, so a new GameKind value would be drawn
// as that one until it gets its own case.
MediaGame MediaGameOf(GameKind game) {
    return game == GameKind::W6       ? MediaGame::W6
           : game == GameKind::W7Gold ? MediaGame::W7Gold
                                      : MediaGame::W7Dos;
}

struct ButtonSpec {
    int id;
    std::wstring label;
};

// The command buttons and the mask bit each follows.
constexpr std::pair<int, int> kCommandButtons[] = {
    {CDlgW7TextBase::kIdcModifyText, kTextCmdModifyText},
    {CDlgW7TextBase::kIdcAddText, kTextCmdAddText},
    {CDlgW7TextBase::kIdcDeleteText, kTextCmdDeleteText},
    {CDlgW7TextBase::kIdcMoveText, kTextCmdMoveText},
    {CDlgW7TextBase::kIdcModifyString, kTextCmdModifyString},
    {CDlgW7TextBase::kIdcAddString, kTextCmdAddString},
    {CDlgW7TextBase::kIdcDeleteString, kTextCmdDeleteString},
};
} // namespace

// The modal flag is fixed here and decides later whether the window enters the open window list
// and how it closes. The timer has this window as its owner, which is why its ticks arrive at the
// OnTimer bound below.
CDlgW7TextBase::CDlgW7TextBase(wxWindow* parent, bool modal)
    : CDlgResizing(kIdd, kDialogName, parent), m_bModal(modal), m_timer(this) {
    SetTitle(LoadResString(kIdsW7TextBaseCaption));
    // A replaceable callable, so the path can be supplied without opening the file dialog. An
    // empty result means that nothing is dumped.
    chooseDumpFile = [this] {
        return BrowseForFileName(this, LoadResString(kIdsDumpTitle), LoadResString(kIdsDumpFilter), L"txt",
                                 L"", true, false);
    };
    Bind(wxEVT_TIMER, &CDlgW7TextBase::OnTimer, this);
}

CDlgW7TextBase::~CDlgW7TextBase() {
    m_timer.Stop();
}

// Call this before OnInitDialog. The command object and the tree take the store there, so a later
// call would change the store used for previews and searches but leave the commands working on the
// earlier one.
void CDlgW7TextBase::SetTextStore(CW7TextStore* store, int language) {
    m_pStore = store;
    m_nLanguage = language;
}

// The start code and the internal-texts flag serve the first fill, and the start code also the
// fallback in OnSelectionChanged. The expand flag and both bounds are read again at each refill,
// so the shown range stays the same after a change.
void CDlgW7TextBase::SetOptions(int selectedCode, bool expandSelected, bool showInternal,
                                std::uint16_t fromCode, std::uint16_t toCode) {
    m_nStartCode = selectedCode;
    m_bExpand = expandSelected;
    m_bShowInternal = showInternal;
    m_nLowerBound = fromCode;
    m_nUpperBound = toCode;
}

void CDlgW7TextBase::CreateControls() {
    auto button = [this](wxSizer* sizer, int id, const std::wstring& label) {
        sizer->Add(new wxButton(this, id, label), 0, wxEXPAND | wxBOTTOM, 3);
    };
    auto* top = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    m_pTree = new CW7W6TextTreeCtrl(this, kIdcTree);
    left->Add(m_pTree, 3, wxEXPAND | wxALL, 4);
    m_pPreview =
        new CImageViewer(this, kIdcPreview, wxDefaultPosition, wxSize(2 * kTextCanvasWidth + 8, 110));
    left->Add(m_pPreview, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    left->Add(new wxTextCtrl(this, kIdcText, "", wxDefaultPosition, wxSize(320, 70),
                             wxTE_MULTILINE | wxTE_READONLY),
              1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    checks->Add(new wxCheckBox(this, kIdcShowInternal, LoadResString(kIdsShowInternal)), 0, wxRIGHT, 8);
    checks->Add(new wxCheckBox(this, kIdcApplySymbols, LoadResString(kIdsApplySymbols)), 0, wxRIGHT, 8);
    checks->Add(new wxCheckBox(this, kIdcShowSymbols, LoadResString(kIdsShowSymbols)), 0);
    left->Add(checks, 0, wxLEFT | wxBOTTOM, 4);
    top->Add(left, 1, wxEXPAND);

    auto* middle = new wxBoxSizer(wxVERTICAL);
    auto* search = new wxStaticBoxSizer(wxVERTICAL, this, Text(0));
    // Enter in the search box finds, in the editor and in the picker alike (where it would choose).
    auto* searchBox =
        new wxTextCtrl(this, kIdcSearch, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    searchBox->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnCommand(kIdcFind, vl::kBnClicked); });
    search->Add(searchBox, 0, wxEXPAND | wxBOTTOM, 3);
    search->Add(new wxCheckBox(this, kIdcCaseSensitive, Text(1)), 0, wxBOTTOM, 3);
    auto* by = new wxBoxSizer(wxHORIZONTAL);
    by->Add(new wxButton(this, kIdcByCode, Text(2)), 1, wxRIGHT, 3);
    by->Add(new wxButton(this, kIdcBySize, Text(3)), 1);
    search->Add(by, 0, wxEXPAND | wxBOTTOM, 3);
    auto* find = new wxBoxSizer(wxHORIZONTAL);
    find->Add(new wxButton(this, kIdcFindPrev, Text(4)), 1, wxRIGHT, 3);
    find->Add(new wxButton(this, kIdcFind, Text(5)), 1, wxRIGHT, 3);
    find->Add(new wxButton(this, kIdcFindNext, Text(6)), 1);
    search->Add(find, 0, wxEXPAND);
    middle->Add(search, 0, wxEXPAND | wxALL, 4);
    auto* commands = new wxBoxSizer(wxVERTICAL);
    for (ButtonSpec desc : {ButtonSpec{kIdcModifyText, Text(7)},
                            {kIdcAddText, Text(8)},
                            {kIdcDeleteText, Text(9)},
                            {kIdcMoveText, Text(10)},
                            {kIdcModifyString, Text(11)},
                            {kIdcAddString, Text(12)},
                            {kIdcDeleteString, Text(13)}})
        button(commands, desc.id, desc.label);
    middle->Add(commands, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    top->Add(middle, 0, wxEXPAND);

    auto* right = new wxBoxSizer(wxVERTICAL);
    // Optimize and Stop are both created here; ShowOptimizing later shows one of them at a time.
    for (ButtonSpec desc : {ButtonSpec{kIdcViewReferences, Text(14)},
                            {kIdcViewInvalid, Text(15)},
                            {kIdcViewUnused, Text(16)},
                            {kIdcOptimize, Text(17)},
                            {kIdcStop, Text(18)}})
        button(right, desc.id, desc.label);
    right->Add(new wxStaticText(this, kIdcOptimizing, Text(19)), 0, wxBOTTOM, 3);
    right->Add(new wxGauge(this, kIdcProgress, 100, wxDefaultPosition, wxSize(-1, 14)), 0,
               wxEXPAND | wxBOTTOM, 3);
    button(right, kIdcDump, Text(20));
    right->Add(new wxCheckBox(this, kIdcAdvancedInfo, Text(21)), 0, wxBOTTOM, 6);
    auto* counters = new wxFlexGridSizer(2, 3, 4);
    counters->Add(new wxStaticText(this, wxID_ANY, Text(22)), 0, wxALIGN_CENTER_VERTICAL);
    counters->Add(new wxTextCtrl(this, kIdcFreeBytes, "", wxDefaultPosition, wxSize(80, -1), wxTE_READONLY));
    counters->Add(new wxStaticText(this, wxID_ANY, Text(23)), 0, wxALIGN_CENTER_VERTICAL);
    counters->Add(
        new wxTextCtrl(this, kIdcFreeHeaders, "", wxDefaultPosition, wxSize(80, -1), wxTE_READONLY));
    right->Add(counters, 0, wxBOTTOM, 8);
    right->AddStretchSpacer();
    // These three are kept as pointers because their small ids are not unique among the child
    // windows, which makes a FindWindow lookup by id unreliable for them.
    m_pNone = new wxButton(this, kIdcNone, LoadResString(kIdsW7TextBaseNone));
    m_pSelect = new wxButton(this, kIdcSelect, LoadResString(kIdsW7TextBaseSelect));
    m_pClose = new wxButton(this, kIdcClose, LoadResString(kIdsW7TextBaseCancel));
    for (wxButton* b : {m_pNone, m_pSelect, m_pClose})
        right->Add(b, 0, wxEXPAND | wxBOTTOM, 3);
    // Room for the size grip in the corner below the buttons.
    right->AddSpacer(14);
    top->Add(right, 0, wxEXPAND | wxALL, 4);
    SetSizerAndFit(top);
}

bool CDlgW7TextBase::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    // The comma joins both assignments under the one condition: the language is taken from the
    // game only together with the game's store. A store given through SetTextStore keeps the
    // language passed with it.
    if (!m_pStore)
        if (CGameData* data = GetGameData())
            m_pStore = &data->GetTextStore(), m_nLanguage = data->GetGameLanguage();
    // Without a store m_pCommands stays null. The command methods and UpdateCounters test for that
    // and do nothing, so the window still opens.
    if (m_pStore) {
        m_pCommands = std::make_unique<CTextDatabaseCommands>(*m_pStore, m_nLanguage);
        m_pCommands->SetAsk(vl::BoxAsk());
    }
    // A modal dialog is left out of the window list. OnDestroy makes the same test, so the two
    // must be changed together.
    if (!m_bModal)
        if (COpenWindowList* list = GetOpenWindowList()) {
            list->Add(this);
            list->SetCurrent(this);
        }
    // The tree needs its store, pictures and event handlers before the Fill further down.
    m_pTree->SetTextStore(m_pStore, m_nLanguage);
    // The text, game-internal text and string pictures come from the game's item pictures, when the list
    // holds them (a game without its item pictures shows the tree without any).
    if (CImageList* images = GetItemImageList(0); images && m_pStore) {
        const TextTreeIcons icons = GetTextTreeIcons(m_pStore->Game());
        // The count has to exceed the highest icon index: with a highest index of 12 the list must
        // hold at least 13 pictures, otherwise the tree gets no image list at all.
        if (images->GetImageCount() > std::max({icons.text, icons.internalText, icons.string}))
            m_pTree->SetImageList(images->Get());
    }
    m_pTree->canDrag = [this](wxTreeItemId item) { return CanDragItem(item); };
    m_pTree->onDrop = [this](wxTreeItemId dragged, wxTreeItemId target) { DropItem(dragged, target); };
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kIdcShowInternal)))
        box->SetValue(m_bShowInternal);
    // Bit 0x01 is inverted: set means that symbols are not applied. The initial flags 0x02
    // therefore tick both this box and the next one. OnCommand builds the flags back from the
    // boxes with the same rule.
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kIdcApplySymbols)))
        box->SetValue(!(m_nDisplayFlags & 0x01));
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kIdcShowSymbols)))
        box->SetValue((m_nDisplayFlags & 0x02) != 0);
    m_pTree->Bind(wxEVT_TREE_SEL_CHANGED, &CDlgW7TextBase::OnTreeSelChanged, this);
    m_pTree->Bind(wxEVT_TREE_ITEM_MENU, &CDlgW7TextBase::OnTreeItemMenu, this);
    m_pTree->Fill(m_nStartCode, m_bShowInternal, false, m_bExpand, m_nLowerBound, m_nUpperBound);
    // Fill may already have raised selection events through the handler bound above. Resetting to
    // 0 makes the OnSelectionChanged call below treat a nonzero selected code as new and draw it.
    m_nSelectedCode = 0;
    ShowOptimizing(false);
    OnSelectionChanged();
    UpdateCounters();
    // Keeps the list's current window in step when the user switches between modeless windows.
    // Skip lets the normal activation handling run as well.
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        if (event.GetActive() && !m_bModal)
            if (COpenWindowList* list = GetOpenWindowList())
                list->SetCurrent(this);
        event.Skip();
    });
    return true;
}

// Undoes what OnInitDialog did for a modeless window, so the list does not keep a pointer to a
// destroyed one. The timer is stopped first so that no tick reaches a window being torn down.
void CDlgW7TextBase::OnDestroy() {
    m_timer.Stop();
    if (!m_bModal)
        if (COpenWindowList* list = GetOpenWindowList())
            list->Remove(this);
    CDlgResizing::OnDestroy();
}

// Closing is ignored during optimisation; the user has to press Stop and let the next tick finish.
// A modal dialog returns a result to its caller, while a modeless one destroys itself.
void CDlgW7TextBase::OnCancel() {
    if (m_bBusy)
        return;
    if (m_bModal)
        EndDialog(vl::kIdcCancel);
    else
        DestroyWindow();
}

wxButton* CDlgW7TextBase::GetDialogButton(int id) const {
    return id == kIdcSelect ? m_pSelect : id == kIdcNone ? m_pNone : id == kIdcClose ? m_pClose : nullptr;
}

// A missing control, or one that is not a check box, counts as unticked.
bool CDlgW7TextBase::Checked(int id) const {
    auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id));
    return box && box->GetValue();
}

void CDlgW7TextBase::RefreshTree(int code) {
    if (m_bBusy && !m_pOptimizer)
        return;
    // The boxes are read here instead of m_bShowInternal, which holds just the starting value; the
    // user may have changed them since.
    m_pTree->Fill(code, Checked(kIdcShowInternal), Checked(kIdcAdvancedInfo), m_bExpand, m_nLowerBound,
                  m_nUpperBound);
    // Forces the next step to refresh the text shown.
    m_nSelectedCode = 99;
    // The 99 set above differs from a selected code of 0 as well. Had it been 0, a tree with code
    // 0 selected would compare equal, and the old picture and text would stay on screen.
    OnSelectionChanged();
}

void CDlgW7TextBase::OnSelectionChanged() {
    // A database of game-internal texts only still shows them.
    auto* internal = dynamic_cast<wxCheckBox*>(FindWindow(kIdcShowInternal));
    // RefreshTree comes back into this method, but by then the box is ticked and the condition
    // fails, so the recursion ends after one round even if the tree is still empty. SetValue sends
    // no check box event, hence the explicit refresh.
    if (m_pTree->GetChildrenCount(m_pTree->GetRootItem(), false) == 0 && internal && !internal->GetValue()) {
        internal->SetValue(true);
        RefreshTree(m_nStartCode);
        return;
    }
    // Done before the early return because an equal code does not mean an equal item: with strings
    // numbered as first code plus index, text 500 and its string 0 both come to 500, yet they
    // allow different commands.
    UpdateCommandButtons();
    const int code = m_pTree->GetSelectedCode();
    // Nothing needs redrawing, but a search may have hit another place in the text already shown,
    // so the highlight is still applied.
    if (code == m_nSelectedCode) {
        HighlightSearchText();
        return;
    }
    m_nSelectedCode = code;
    UpdatePreview();
    HighlightSearchText();
    // The position belongs to the search that led here. Clearing it stops the next selection from
    // being highlighted at an offset that came from a different text.
    m_nSearchPosition = -1;
}

bool CDlgW7TextBase::CanChangeTexts() const {
    // A store without texts is one whose files could not be loaded: nothing there may change, and a change
    // would write the records' references through it.
    return m_pStore && !m_pStore->Groups().empty();
}

void CDlgW7TextBase::UpdateCommandButtons() {
    // A mask of 0 disables the whole row of command buttons, which is also how a store without
    // texts switches them off.
    const int mask = CanChangeTexts() ? m_pTree->GetSelectedCommandMask() : 0;
    for (const auto& [id, bit] : kCommandButtons)
        if (wxWindow* control = FindWindow(id))
            control->Enable((mask & bit) != 0);
}

// Redraws both views of m_nSelectedCode with the current display flags. With no store or no
// positive code, both are cleared. With an empty font only the picture is left blank and the
// editor text still appears.
void CDlgW7TextBase::UpdatePreview() {
    if (m_pPreview) {
        wxBitmap picture;
        if (m_pStore && m_nSelectedCode > 0 && !m_pStore->Font().Empty()) {
            const GameFont font = GameFontFromTextFont(m_pStore->Font());
            const GameTextStyle style{font, MediaGameOf(m_pStore->Game()), false};
            picture = RgbImageToBitmap(
                RenderTextRecord(*m_pStore, std::uint16_t(m_nSelectedCode), m_nDisplayFlags, style, nullptr));
        }
        m_pPreview->SetBitmap(picture);
    }
    if (auto* box = dynamic_cast<wxTextCtrl*>(FindWindow(kIdcText)))
        box->ChangeValue(
            m_pStore && m_nSelectedCode > 0
                ? GetTextString(*m_pStore, m_nLanguage, std::uint16_t(m_nSelectedCode), m_nDisplayFlags)
                : std::wstring());
}

// A negative position means there is no hit to show. Otherwise the range covers as many characters
// as the search box holds: position 5 with a five-letter word selects 5 to 10.
void CDlgW7TextBase::HighlightSearchText() {
    if (m_nSearchPosition < 0)
        return;
    auto* box = dynamic_cast<wxTextCtrl*>(FindWindow(kIdcText));
    auto* search = dynamic_cast<wxTextCtrl*>(FindWindow(kIdcSearch));
    if (!box || !search)
        return;
    // Windows by default hides the selection of a text box that lacks the focus, so the focus goes
    // there first.
    box->SetFocus();
    box->SetSelection(m_nSearchPosition, m_nSearchPosition + long(search->GetValue().length()));
}

void CDlgW7TextBase::UpdateCounters() {
    if (!m_pCommands)
        return;
    if (auto* box = dynamic_cast<wxTextCtrl*>(FindWindow(kIdcFreeBytes)))
        box->ChangeValue(vl::FormatW(L"%lld", m_pCommands->FreeBytes()));
    if (auto* box = dynamic_cast<wxTextCtrl*>(FindWindow(kIdcFreeHeaders)))
        box->ChangeValue(vl::FormatW(L"%i", m_pCommands->FreeHeaderEntries()));
}

// Searches the texts now listed in the tree, so the code range and the internal-texts box limit
// what can be found. The direction is 0 for Find, 1 for Find Next and -1 for Find Previous; the
// selected text and string go along as the current place.
void CDlgW7TextBase::FindText(int direction) {
    auto* searchBox = dynamic_cast<wxTextCtrl*>(FindWindow(kIdcSearch));
    if (m_bBusy || !m_pStore || !searchBox || searchBox->GetValue().empty())
        return;
    // These two vectors run in parallel: hit.text is an index into shown, and the same index in
    // items gives the tree item to select. Push to both or to neither.
    std::vector<std::uint16_t> shown;
    std::vector<wxTreeItemId> items;
    wxTreeItemIdValue cookie;
    TextSearchPlace selected;
    int selectedString = -1;
    // An empty item id is used here and in RunButton to ask for the current selection. The string
    // index is returned through the second argument and is negative when a whole text is selected.
    const std::uint16_t selectedFirst = m_pTree->GetItemCode(wxTreeItemId(), selectedString);
    for (wxTreeItemId item = m_pTree->GetFirstChild(m_pTree->GetRootItem(), cookie); item.IsOk();
         item = m_pTree->GetNextChild(m_pTree->GetRootItem(), cookie)) {
        int unused = -1;
        const std::uint16_t first = m_pTree->GetItemCode(item, unused);
        if (first == selectedFirst)
            selected = {int(shown.size()), selectedString};
        shown.push_back(first);
        items.push_back(item);
    }
    const TextSearchHit hit =
        FindTextInDatabase(*m_pStore, m_nLanguage, shown, searchBox->GetValue().ToStdWstring(),
                           Checked(kIdcCaseSensitive), direction, selected);
    if (!hit.found) {
        vl::ShowMessageBox(LoadResString(kIdsNothingFound), vl::kMbOk | vl::kMbIconInformation);
        return;
    }
    wxTreeItemId target = items[std::size_t(hit.text)];
    // Tree children are reached by walking from the first one: hit.string 2 takes two steps and
    // ends on the third child. If the children run out, the text itself is selected instead.
    if (hit.string >= 0) {
        m_pTree->Expand(target);
        wxTreeItemIdValue childCookie;
        wxTreeItemId child = m_pTree->GetFirstChild(target, childCookie);
        for (int i = 0; i < hit.string && child.IsOk(); ++i)
            child = m_pTree->GetNextChild(target, childCookie);
        if (child.IsOk())
            target = child;
    }
    // The position must be set before SelectItem, whose change event can run OnSelectionChanged at
    // once and use it up.
    m_nSearchPosition = hit.position;
    m_pTree->SelectItem(target);
    m_pTree->EnsureVisible(target);
    // Selecting an item that was already selected need not raise a change event, so this call does
    // the highlighting in that case. After an event it finds the code unchanged and the position
    // cleared.
    OnSelectionChanged();
}

// ---- Commands ----

void CDlgW7TextBase::AfterChange(int codeToSelect) {
    // The refill comes first and selects the given code; the free-space figures are then read from
    // the command object in their changed state.
    RefreshTree(codeToSelect);
    UpdateCounters();
}

// The code is the first code of the text and index the place of the string in it, counted from 0.
// A string's own code is the sum: index 2 of text 500 is selected again as 502. Code 0 means no
// text.
void CDlgW7TextBase::ModifyTextOrString(std::uint16_t code, int index, bool isString) {
    if (!m_pCommands || code == 0)
        return;
    if (isString) {
        CDlgW7EditTextStringData dialog(this, *m_pCommands, false, code, index);
        if (dialog.DoModal() == vl::kIdcOk)
            AfterChange(code + index);
        return;
    }
    CDlgW7EditTextData dialog(this, *m_pCommands, false, code);
    if (dialog.DoModal() == vl::kIdcOk)
        AfterChange(code);
}

void CDlgW7TextBase::AddTextOrString(std::uint16_t code, int index, bool isString) {
    if (!m_pCommands || code == 0)
        return;
    if (isString) {
        // The new string goes after the selected one: index 2 adds at 3. With a text selected the
        // index is -1, so the string is added at 0, in front of the others.
        CDlgW7EditTextStringData dialog(this, *m_pCommands, true, code, index + 1);
        if (dialog.DoModal() == vl::kIdcOk)
            AfterChange(code + index + 1);
        return;
    }
    CDlgW7EditTextData dialog(this, *m_pCommands, true, code);
    // The code of a new text is known only once the dialog has made it, so it is read back from
    // there; 0 means there is nothing to select.
    if (dialog.DoModal() == vl::kIdcOk && dialog.GetCode() != 0)
        AfterChange(dialog.GetCode());
}

void CDlgW7TextBase::DeleteTextOrString(std::uint16_t code, int index, bool isString) {
    if (!m_pCommands || code == 0)
        return;
    // Both deletions return the code to select afterwards, and 0 leaves the tree and counters as
    // they are.
    const std::uint16_t select =
        isString ? m_pCommands->DeleteString(code, index) : m_pCommands->DeleteText(code);
    if (select != 0)
        AfterChange(select);
}

void CDlgW7TextBase::ClearAllStrings(std::uint16_t code) {
    if (m_pCommands && code != 0 && m_pCommands->ClearAllStrings(code))
        AfterChange(code);
}

// Returns true only when the text was placed. With showMessages false the tree and counters are
// not refreshed, so the caller has to do that.
bool CDlgW7TextBase::MoveText(std::uint16_t code, std::uint16_t target, bool showMessages) {
    if (!m_pCommands || code == 0)
        return false;
    // A target of 0 means "ask the user". The answer goes into the local copy of the parameter,
    // and cancelling the prompt ends the move before anything changes.
    if (target == 0 && !EditNumberUShort(this, target, 100, 60000))
        return false;
    const std::uint16_t placed = m_pCommands->MoveText(code, target, showMessages);
    if (placed == 0)
        return false;
    // The selection follows the code that MoveText reports, not the one asked for.
    if (showMessages)
        AfterChange(placed);
    return true;
}

// Asked before a drag begins. A busy window, an unchangeable store or an item without a code is
// refused silently; strings and game-internal texts are refused with a message saying why.
bool CDlgW7TextBase::CanDragItem(wxTreeItemId item) {
    if (m_bBusy || !CanChangeTexts())
        return false;
    int index = -1;
    const std::uint16_t first = m_pTree->GetItemCode(item, index);
    if (first == 0)
        return false;
    if (index >= 0) {
        vl::ShowMessageBox(LoadResString(kIdsCannotMoveString), vl::kMbOk | vl::kMbIconInformation);
        return false;
    }
    if (m_pStore && IsGameInternalText(first, m_pStore->Game())) {
        vl::ShowMessageBox(LoadResString(kIdsCannotMoveInternal), vl::kMbOk | vl::kMbIconInformation);
        return false;
    }
    return true;
}

void CDlgW7TextBase::DropItem(wxTreeItemId dragged, wxTreeItemId target) {
    if (m_bBusy || !dragged.IsOk() || !target.IsOk() || dragged == target)
        return;
    // draggedIndex is not tested because CanDragItem has already refused strings. Only the first
    // code is passed on, so a string handed in directly would move the text it belongs to.
    int draggedIndex = -1, targetIndex = -1;
    const std::uint16_t draggedFirst = m_pTree->GetItemCode(dragged, draggedIndex);
    const std::uint16_t targetFirst = m_pTree->GetItemCode(target, targetIndex);
    if (targetIndex >= 0) {
        vl::ShowMessageBox(LoadResString(kIdsCannotDropOnString), vl::kMbOk | vl::kMbIconInformation);
        return;
    }
    MoveText(draggedFirst, targetFirst, true);
}

void CDlgW7TextBase::DumpAllTexts() {
    if (!m_pCommands)
        return;
    // The callable is public and may have been emptied; calling an empty std::function throws, so
    // that case is treated like a cancelled choice.
    const std::wstring file = chooseDumpFile ? chooseDumpFile() : std::wstring();
    if (!file.empty())
        m_pCommands->DumpToFile(file);
}

// Swaps the two sets of controls that share the space in the right column. Sizers leave out hidden
// windows, so Layout is needed to close or open the gaps.
void CDlgW7TextBase::ShowOptimizing(bool busy) {
    for (int id : {int(kIdcOptimizing), int(kIdcStop), int(kIdcProgress)})
        if (wxWindow* control = FindWindow(id))
            control->Show(busy);
    for (int id : {int(kIdcOptimize), int(kIdcAdvancedInfo)})
        if (wxWindow* control = FindWindow(id))
            control->Show(!busy);
    if (wxWindow* optimize = FindWindow(kIdcOptimize))
        optimize->Enable(CanChangeTexts());
    Layout();
}

void CDlgW7TextBase::OptimizeTextDatabase() {
    if (!CanChangeTexts() || m_bBusy)
        return;
    if (vl::ShowMessageBox(LoadResString(kIdsOptimizeQuestion), vl::kMbYesNoCancel | vl::kMbIconQuestion) !=
        vl::kIdYes)
        return;
    // Set before the first tick, since OnCommand, OnCancel and the tree handlers rely on it to
    // keep the store and selection unchanged while the optimiser works.
    m_bBusy = true;
    m_bStop = false;
    ShowOptimizing(true);
    m_pOptimizer = std::make_unique<CTextOptimizer>(*m_pStore);
    m_pOptimizer->Start();
    if (auto* gauge = dynamic_cast<wxGauge*>(FindWindow(kIdcProgress))) {
        // The range is kept at 1 or more, so an optimiser with nothing to do still gives the gauge
        // a usable range.
        gauge->SetRange(std::max(1, m_pOptimizer->Total()));
        gauge->SetValue(0);
    }
    // This method returns at once. The work happens in ContinueOptimizing, where a tick works for
    // about kOptimizeSliceMs and then lets waiting input such as Stop be handled.
    m_timer.Start(1);
}

void CDlgW7TextBase::ContinueOptimizing() {
    if (!m_pOptimizer)
        return;
    const std::uint32_t start = vl::TickCount();
    bool more = !m_bStop && !m_pOptimizer->Done();
    // The time is checked between steps, so one long step can overrun the slice. The unsigned
    // difference survives a wrap of the counter: from 0xFFFFFFF0 to 0x0000000A it gives 26, still
    // under 30.
    while (more && !m_bStop && vl::TickCount() - start < kOptimizeSliceMs)
        more = m_pOptimizer->Step();
    if (auto* gauge = dynamic_cast<wxGauge*>(FindWindow(kIdcProgress)))
        gauge->SetValue(std::min(m_pOptimizer->Position(), gauge->GetRange()));
    if (more && !m_bStop)
        return;
    // Reached when the work is done and also after Stop. m_bBusy must be cleared before
    // RefreshTree, which returns without refilling when the window is busy and the optimiser is
    // already gone.
    m_timer.Stop();
    m_pOptimizer.reset();
    m_bBusy = false;
    RefreshTree(m_nSelectedCode);
    UpdateCounters();
    ShowOptimizing(false);
}

void CDlgW7TextBase::OnTimer(wxTimerEvent&) {
    ContinueOptimizing();
}

// ---- Events ----

void CDlgW7TextBase::OnTreeSelChanged(wxTreeEvent& event) {
    // While optimising, the selection is ignored, so m_nSelectedCode keeps the code that the final
    // refresh selects again.
    if (!m_bBusy)
        OnSelectionChanged();
    event.Skip();
}

void CDlgW7TextBase::OnTreeItemMenu(wxTreeEvent& event) {
    if (m_bBusy || !event.GetItem().IsOk())
        return;
    // The clicked item is selected first because RunButton works on the tree's selection and knows
    // nothing of the item under the mouse.
    m_pTree->SelectItem(event.GetItem());
    OnSelectionChanged();
    const int mask = m_pTree->GetCommandMask(event.GetItem());
    int index = -1;
    m_pTree->GetItemCode(event.GetItem(), index);
    wxMenu menu;
    // A bit of 0 marks an entry that does not depend on the mask, as with the clear command below.
    auto add = [&](int id, int bit, const std::wstring& label) {
        if (bit == 0 || (mask & bit))
            menu.Append(id, label);
    };
    if (index < 0) {
        add(kIdmModifyText, kTextCmdModifyText, Text(24));
        add(kIdmAddText, kTextCmdAddText, Text(25));
        add(kIdmDeleteText, kTextCmdDeleteText, Text(26));
        if (mask & kTextCmdMoveText) {
            menu.AppendSeparator();
            add(kIdmMoveText, kTextCmdMoveText, Text(27));
        }
        if (mask & kTextCmdAddString)
            menu.AppendSeparator();
        add(kIdmAddString, kTextCmdAddString, Text(28));
        add(kIdmClearStrings, 0, Text(29));
    } else {
        add(kIdmModifyString, kTextCmdModifyString, Text(30));
        add(kIdmAddString, kTextCmdAddString, Text(31));
        add(kIdmDeleteString, kTextCmdDeleteString, Text(32));
    }
    // This call returns the chosen id instead of sending a command event, so the choice has to be
    // passed to RunButton by hand. Dismissing the menu gives wxID_NONE.
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen != wxID_NONE)
        RunButton(chosen);
}

// Button and menu ids share the same cases, so both routes behave alike. The return value tells
// OnCommand whether the id was one of these commands, not whether anything was changed.
bool CDlgW7TextBase::RunButton(int id) {
    int index = -1;
    const std::uint16_t code = m_pTree->GetItemCode(wxTreeItemId(), index);
    switch (id) {
    case kIdcModifyText:
    case kIdmModifyText:
        ModifyTextOrString(code, -1, false);
        return true;
    case kIdcAddText:
    case kIdmAddText:
        AddTextOrString(code, -1, false);
        return true;
    case kIdcDeleteText:
    case kIdmDeleteText:
        DeleteTextOrString(code, -1, false);
        return true;
    case kIdcMoveText:
    case kIdmMoveText:
        // Target 0 makes MoveText ask for the destination; a drop supplies the code of the item
        // dropped on instead.
        MoveText(code, 0, true);
        return true;
    case kIdcModifyString:
    case kIdmModifyString:
        ModifyTextOrString(code, index, true);
        return true;
    case kIdcAddString:
    case kIdmAddString:
        AddTextOrString(code, index, true);
        return true;
    case kIdcDeleteString:
    case kIdmDeleteString:
        DeleteTextOrString(code, index, true);
        return true;
    case kIdmClearStrings:
        ClearAllStrings(code);
        return true;
    default:
        return false;
    }
}

bool CDlgW7TextBase::OnCommand(int id, int code) {
    // Has to come before the busy test, which would otherwise swallow it. It just sets a flag; the
    // next timer tick sees it and does the finishing work.
    if (id == kIdcStop) {
        m_bStop = true;
        return true;
    }
    // Reporting the command as handled keeps it from reaching the base class while the optimiser
    // runs.
    if (m_bBusy)
        return true;
    if (RunButton(id))
        return true;
    switch (id) {
    case kIdcShowInternal:
    case kIdcAdvancedInfo:
        RefreshTree(m_pTree->GetSelectedCode());
        return true;
    case kIdcApplySymbols:
    case kIdcShowSymbols:
        // Ticking Show without Apply gives 0x03, Apply without Show gives 0. The flags affect how
        // a text is displayed, so the preview is redrawn and the tree left alone.
        m_nDisplayFlags = (Checked(kIdcApplySymbols) ? 0u : 0x01u) | (Checked(kIdcShowSymbols) ? 0x02u : 0u);
        UpdatePreview();
        return true;
    case kIdcFind:
        FindText(0);
        return true;
    case kIdcFindNext:
        FindText(1);
        return true;
    case kIdcFindPrev:
        FindText(-1);
        return true;
    case kIdcByCode:
    case kIdcBySize: {
        std::int32_t value = id == kIdcByCode ? 100 : 2;
        bool chosen = false;
        if (id == kIdcByCode) {
            std::uint16_t number = 100;
            chosen = EditNumberUShort(this, number, 100, 65535);
            value = number;
        } else {
            chosen = EditNumberInt(this, value, 2, 65535);
        }
        if (!chosen)
            return true;
        // The number is turned into a search term, such as #Code#500 or #Size#3, and left in the
        // box, so Find Next and Find Previous can go on with the same condition.
        if (auto* box = dynamic_cast<wxTextCtrl*>(FindWindow(kIdcSearch)))
            box->SetValue(vl::FormatW(id == kIdcByCode ? L"#Code#%i" : L"#Size#%i", value));
        if (wxWindow* find = FindWindow(kIdcFind))
            find->SetFocus();
        FindText(0);
        return true;
    }
    case kIdcViewReferences: {
        int index = -1;
        const std::uint16_t first = m_pTree->GetItemCode(wxTreeItemId(), index);
        CDlgW7ViewTextUsage viewer(this);
        // For string 2 of text 500 this passes 502 and true, for the text itself 500 and false.
        // String 0 also gives 500, so the flag is what tells it from the whole text.
        viewer.SetTextRange(first + (index > 0 ? index : 0), index >= 0);
        viewer.DoModal();
        return true;
    }
    case kIdcViewInvalid: {
        CDlgW7ViewTextUsage viewer(this);
        viewer.SetTextRange(0, false);
        viewer.DoModal();
        return true;
    }
    case kIdcViewUnused: {
        CDlgW7ViewUnusedEntities viewer(this);
        viewer.SetKind(CDlgW7ViewUnusedEntities::kKindTexts);
        viewer.DoModal();
        return true;
    }
    case kIdcOptimize:
        OptimizeTextDatabase();
        return true;
    case kIdcDump:
        DumpAllTexts();
        return true;
    default:
        // Ids not handled above, Select and None among them, go on to the base class; a derived
        // dialog can catch them in its own OnCommand first.
        return CDlgResizing::OnCommand(id, code);
    }
}
