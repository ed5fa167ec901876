/*
 * Runs the page on which an NPC's script is shown as a tree of blocks, phrases, sounds and
 * commands and is changed through buttons and context menus. The page controller holds the script
 * and turns it into a flat node list, from which BuildTree makes the tree items. User actions go
 * mostly through RunCommand to a method that reads the current selection, changes the script and
 * rebuilds the tree with a chosen item selected. Selections are therefore passed on as kind, block
 * and position, because tree items and node indexes do not outlast a rebuild.
 */
#include "w8/npc/windows/DlgW8NPCScript.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/Mp3Player.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/windows/FileDialogs.h"
#include "app/windows/Mp3PlayerUi.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "platform/windows/Bitmaps.h"
#include "platform/windows/Dialog.h"
#include "resources/StringIds.h"
#include "ui/windows/FileImport.h"
#include "w8/npc/NpcCommandContext.h"
#include "w8/npc/NpcScriptIcons.h"
#include "w8/npc/windows/DlgW8EditScriptQuote.h"
#include "w8/npc/windows/NpcCommandDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

namespace {

// Hands the player's notice to the page while it exists.
class PlaybackListener : public IMp3Listener {
public:
    // Holds a plain reference and does not keep the page alive.
    explicit PlaybackListener(CDlgW8NPCScript& page) : m_page(page) {}
    void OnPlaybackNotice(int wParam, long) override { m_page.OnPlaybackNotice(wParam); }

private:
    CDlgW8NPCScript& m_page;
};

// Ties a tree item to its place in m_nodes and m_items. The tree control owns the object and
// deletes it with the item.
struct NodeData : wxTreeItemData {
    explicit NodeData(int index) : index(index) {}
    int index;
};

// Edits a copy inside the dialog, so the caller's text changes only after OK. An empty text still
// counts as OK here; the callers reject it themselves.
bool EditQuoteText(wxWindow* parent, std::wstring& text) {
    CDlgW8EditScriptQuote dialog(parent);
    dialog.m_strText = text;
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    text = dialog.m_strText;
    return true;
}

// Compares what a node stands for rather than its index, so BuildTree can find the same item again
// after filtering or editing has moved it.
bool SameSelection(const NpcScriptSelection& a, const NpcScriptSelection& b) {
    return a.kind == b.kind && a.block == b.block && a.position == b.position;
}

} // namespace

CDlgW8NPCScript::~CDlgW8NPCScript() = default;

// The callbacks for editing, file choice and playback are set before CreateControls, because that
// ends in UpdateButtons, which reads m_play. The tree stays empty until something calls BuildTree,
// for example RefreshPage.
CDlgW8NPCScript::CDlgW8NPCScript(wxWindow* parent, CGameData& data, int kind, int tabValue)
    : wxPanel(parent, wxID_ANY), m_page(data, kind), m_tabValue(tabValue), m_editQuote(EditQuoteText) {
    // Takes true for saving and false for opening. The export and import methods treat an empty
    // path as a cancelled choice.
    m_chooseFile = [this](bool save) {
        return save ? BrowseForFileName(this, LoadResString(kIdsW8NPCScriptExportTitle),
                                        LoadResString(kIdsDumpFilter), L"txt", {}, true, false)
                    : BrowseForFileName(this, LoadResString(kIdsW8NPCScriptImportTitle),
                                        LoadResString(kIdsDumpFilter), L"txt", {}, false, true);
    };
    // Speech plays through the application's MP3 player, which tells this page when it ends.
    auto listener = std::make_shared<PlaybackListener>(*this);
    m_listener = listener;
    // The lambda shares ownership of the listener. Its result tells Play whether playback began
    // and so whether the Stop button is enabled; with no player it is false.
    m_play = [listener](const std::vector<std::uint8_t>& bytes) {
        CMP3Player* player = GetMP3Player();
        if (!player)
            return false;
        ConnectMp3PlayerToUi();
        return player->Play(bytes.data(), bytes.size(), listener);
    };
    m_stop = [] {
        if (CMP3Player* player = GetMP3Player())
            player->Stop();
    };
    CreateControls();
}

void CDlgW8NPCScript::CreateControls() {
    // The button captions are parts of one string resource, picked by number, so the numbers in
    // the table below must match the order of the parts in that resource.
    auto button = [&](int id, int part) {
        return new wxButton(this, id, LoadResStringPart(kIdsW8NPCScriptButtons, part));
    };
    m_tree = new wxTreeCtrl(this, kIdcTree, wxDefaultPosition, wxSize(420, 300),
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE);
    // SetImageList does not take ownership of the list, so m_icons has to keep it as long as the
    // tree uses it.
    m_icons = std::make_unique<CImageList>();
    m_icons->Create(kNpcScriptIconSize, kNpcScriptIconSize);
    m_icons->AddStrip(DrawNpcScriptIconStrip(), kNpcScriptIconMask);
    m_tree->SetImageList(m_icons->Get());
    auto* filters = new wxBoxSizer(wxVERTICAL);
    filters->Add(new wxCheckBox(this, kIdcHideEmpty, LoadResStringPart(kIdsW8NPCScriptButtons, 17)), 0,
                 wxBOTTOM, 2);
    filters->Add(new wxCheckBox(this, kIdcHideWithoutCommands, LoadResStringPart(kIdsW8NPCScriptButtons, 18)),
                 0, wxBOTTOM, 2);
    filters->Add(new wxCheckBox(this, kIdcHideWithoutQuotes, LoadResStringPart(kIdsW8NPCScriptButtons, 19)));
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(m_tree, 1, wxEXPAND);
    left->Add(filters, 0, wxTOP, 6);

    auto* right = new wxGridSizer(2, 3, 3);
    // Pairs of control id and caption part. The grid has two columns and fills row by row, so the
    // order here is the order on screen: parts 0 and 1 share the first row, 2 and 3 the second.
    const std::pair<int, int> buttons[] = {
        {kIdcExpandAll, 0},    {kIdcCheckSounds, 1},    {kIdcSave, 2},         {kIdcDiscard, 3},
        {kIdcExport, 4},       {kIdcImport, 5},         {kIdcPlay, 6},         {kIdcStop, 7},
        {kIdcAssign, 8},       {kIdcAddBlock, 9},       {kIdcModifyQuote, 10}, {kIdcAddQuote, 11},
        {kIdcDeleteQuote, 12}, {kIdcModifyCommand, 13}, {kIdcAddCommand, 14},  {kIdcDeleteCommand, 15},
    };
    for (auto [id, part] : buttons)
        right->Add(button(id, part), 0, wxEXPAND);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(left, 1, wxEXPAND | wxALL, 8);
    sizer->Add(right, 0, wxTOP | wxRIGHT | wxBOTTOM, 8);
    SetSizer(sizer);

    // Button clicks travel up from the child to this panel, so one handler serves the whole grid
    // and the control id alone picks the action.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { RunCommand(e.GetId()); });
    // Selection() is evaluated before BuildTree replaces the node list, so the selected item is
    // kept if the new filter still shows it.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { BuildTree(Selection()); });
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CDlgW8NPCScript::OnSelectionChanged, this);
    m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &CDlgW8NPCScript::OnItemActivated, this);
    m_tree->Bind(wxEVT_TREE_ITEM_MENU, &CDlgW8NPCScript::OnContextMenu, this);
    UpdateButtons();
}

// Does nothing while the page data is up to date. After a failed refresh the error is shown if
// there is one, and the tree is rebuilt all the same, so it does not go on showing the old nodes.
void CDlgW8NPCScript::RefreshPage() {
    if (!m_page.IsStale())
        return;
    if (!m_page.Refresh() && !m_page.Error().empty())
        vl::ShowMessageBox(
            vl::FormatW(LoadResString(kIdsDamaged), m_page.Script().GetShortName(), m_page.Error()),
            vl::kMbIconError);
    BuildTree();
}

// Saves without any message and returns the result, leaving the report to the caller. The buttons
// are updated because Save and Discard depend on the modified state.
bool CDlgW8NPCScript::SaveScript() {
    bool ok = m_page.Save();
    UpdateButtons();
    return ok;
}

// Rebuilds the node list and the tree from the script, then selects the node that matches keep.
// Without a match it tries the block asked for at construction, and failing that it selects
// nothing itself.
void CDlgW8NPCScript::BuildTree(NpcScriptSelection keep) {
    NpcScriptTreeFilter filter;
    // A checkbox that cannot be found counts as not ticked, which leaves its filter off.
    auto checked = [&](int id) {
        auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id));
        return box && box->GetValue();
    };
    filter.hideEmpty = checked(kIdcHideEmpty);
    filter.hideWithoutCommands = checked(kIdcHideWithoutCommands);
    filter.hideWithoutQuotes = checked(kIdcHideWithoutQuotes);
    m_nodes = m_page.BuildNodes(filter);

    m_tree->Freeze();
    m_tree->DeleteAllItems();
    // m_items runs parallel to m_nodes: item i shows node i. Both must be refilled together, since
    // selection and expansion use one index for both.
    m_items.clear();
    wxTreeItemId hidden = m_tree->AddRoot(L"");
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        const NpcScriptNode& node = m_nodes[i];
        // A parent must come before its children in m_nodes, because its item is looked up here
        // while the list is still growing. A node with parent 2 goes under m_items[2]; a negative
        // parent puts it at the top level, under the hidden root.
        wxTreeItemId parent = node.parent < 0 ? hidden : m_items[std::size_t(node.parent)];
        m_items.push_back(m_tree->AppendItem(parent, node.text, node.image, -1, new NodeData(int(i))));
    }
    // The first node is opened only if it is the script node.
    if (!m_nodes.empty() && m_nodes[0].image == kNodeScript)
        m_tree->Expand(m_items[0]);
    int select = -1;
    // The loop has no early exit, so if several nodes resolve to the same selection the last one
    // wins. An item hidden by the filters leaves select at -1.
    for (std::size_t i = 0; i < m_nodes.size() && keep.kind != NpcScriptSelection::Kind::None; ++i)
        if (SameSelection(CNpcScriptPageController::Resolve(m_nodes, int(i)), keep))
            select = int(i);
    // The block asked for at construction counts only if keep found nothing. The value is cleared
    // on the first build whether or not a block matched, so later rebuilds do not jump back to it.
    if (m_tabValue != -1) {
        for (std::size_t i = 0; i < m_nodes.size() && select < 0; ++i)
            if (m_nodes[i].image == kNodeBlock && m_nodes[i].data == m_tabValue) {
                select = int(i);
                m_tree->Expand(m_items[i]);
            }
        m_tabValue = -1;
    }
    m_tree->Thaw();
    if (select >= 0)
        SelectNode(select);
    // SelectNode updates the buttons too, but it is skipped when nothing matched, and then this
    // call is the one that brings them into line.
    UpdateButtons();
    // The focus moves only after the current event has been handled.
    CallAfter([this]() { m_tree->SetFocus(); });
}

// Returns an index into m_nodes, or -1 when nothing is selected or the item carries no NodeData,
// as is the case for the hidden root.
int CDlgW8NPCScript::SelectedNode() const {
    wxTreeItemId item = m_tree->GetSelection();
    if (!item.IsOk())
        return -1;
    auto* data = dynamic_cast<NodeData*>(m_tree->GetItemData(item));
    return data ? data->index : -1;
}

// Returns false for an index outside m_items. Otherwise it opens the parents as needed, so that
// the selected item is in view.
bool CDlgW8NPCScript::SelectNode(int node) {
    if (node < 0 || std::size_t(node) >= m_items.size())
        return false;
    m_tree->EnsureVisible(m_items[std::size_t(node)]);
    m_tree->SelectItem(m_items[std::size_t(node)]);
    UpdateButtons();
    return true;
}

// Translates the tree's index into kind, block and position. The result is only right while
// m_nodes is the list the tree was built from.
NpcScriptSelection CDlgW8NPCScript::Selection() const {
    return CNpcScriptPageController::Resolve(m_nodes, SelectedNode());
}

void CDlgW8NPCScript::UpdateButtons() {
    NpcScriptPageButtons b = CNpcScriptPageController::ButtonsFor(Selection());
    auto enable = [&](int id, bool on) {
        if (wxWindow* control = FindWindow(id))
            control->Enable(on);
    };
    // Save and Discard follow the state of the script, not the selection, so methods that change
    // the script must end in a call that updates the buttons.
    enable(kIdcSave, m_page.IsModified());
    enable(kIdcDiscard, m_page.IsModified());
    enable(kIdcPlay, b.play && bool(m_play));
    enable(kIdcStop, false);
    enable(kIdcAssign, b.assign);
    enable(kIdcModifyQuote, b.modifyQuote);
    enable(kIdcAddQuote, b.addQuote);
    enable(kIdcDeleteQuote, b.deleteQuote);
    enable(kIdcModifyCommand, b.modifyCommand);
    enable(kIdcAddCommand, b.addCommand);
    enable(kIdcDeleteCommand, b.deleteCommand);
}

void CDlgW8NPCScript::OnSelectionChanged(wxTreeEvent&) {
    UpdateButtons();
}

// Activating a phrase or sound plays it, and activating a command or one of its entries opens the
// command for editing. Other kinds are ignored.
void CDlgW8NPCScript::OnItemActivated(wxTreeEvent&) {
    using K = NpcScriptSelection::Kind;
    NpcScriptSelection s = Selection();
    if (s.kind == K::Phrase || s.kind == K::Sound)
        Play();
    else if (s.kind == K::Command || s.kind == K::Entry)
        ModifyCommand();
}

// The item under the pointer is selected first, because the methods behind the menu read the
// selection again and would otherwise act on another item.
void CDlgW8NPCScript::OnContextMenu(wxTreeEvent& event) {
    if (event.GetItem().IsOk() && event.GetItem() != m_tree->GetSelection())
        m_tree->SelectItem(event.GetItem());
    ShowMenu(Selection());
}

// Builds the list of command codes, with code 0 standing for a separator. Code 1 gets
// kAddCommandMenuFirstId itself and code 5 that id plus 4; the readers of the choice undo this.
// The caller must own the menu or attach it as a submenu.
wxMenu* CDlgW8NPCScript::MakeAddCommandMenu() const {
    auto* menu = new wxMenu;
    for (int code : AddCommandMenuCodes()) {
        if (code == 0)
            menu->AppendSeparator();
        else
            menu->Append(vl::MenuIdFromCommand(kAddCommandMenuFirstId + code - 1), AddCommandMenuText(code));
    }
    return menu;
}

void CDlgW8NPCScript::ShowMenu(const NpcScriptSelection& s) {
    using K = NpcScriptSelection::Kind;
    auto part = [](int n) { return LoadResStringPart(kIdsW8NPCScriptMenus, n); };
    wxMenu menu;
    // Records that the add-command submenu is present, so that an id is read as a command code
    // only when such a code could have been chosen.
    bool commandIds = false;
    switch (s.kind) {
    case K::Command:
        menu.Append(vl::MenuIdFromCommand(kCmdModifyCommand), part(0));
        menu.AppendSubMenu(MakeAddCommandMenu(), part(7));
        menu.Append(vl::MenuIdFromCommand(kCmdDeleteCommand), part(2));
        commandIds = true;
        break;
    case K::Phrase:
        menu.Append(vl::MenuIdFromCommand(kCmdModifyQuote), part(1));
        menu.Append(vl::MenuIdFromCommand(kCmdAddQuote), part(3));
        menu.Append(vl::MenuIdFromCommand(kCmdDeleteQuote), part(4));
        // A phrase has speech as well, so its menu goes on with the play and assign entries of a
        // sound.
        [[fallthrough]];
    case K::Sound:
        menu.Append(vl::MenuIdFromCommand(kCmdPlay), part(5))->Enable(bool(m_play));
        menu.Append(vl::MenuIdFromCommand(kCmdAssign), part(6));
        break;
    case K::Block:
        menu.Append(vl::MenuIdFromCommand(kCmdToggleBottom), part(8));
        menu.Append(vl::MenuIdFromCommand(kCmdAddQuote), part(9));
        menu.AppendSubMenu(MakeAddCommandMenu(), part(10));
        commandIds = true;
        break;
    default:
        return;
    }
    int chosen = m_tree->GetPopupMenuSelectionFromUser(menu);
    if (chosen == wxID_NONE)
        return;
    int command = vl::CommandFromMenuId(chosen);
    // Reverses the numbering of MakeAddCommandMenu: kAddCommandMenuFirstId + 4 gives code 5. The
    // test below takes codes 1 to 40 and leaves out the ids for modifying and deleting a command,
    // which go to RunCommand.
    int code = command - kAddCommandMenuFirstId + 1;
    if (commandIds && code >= 1 && code <= 40 && command != kCmdModifyCommand && command != kCmdDeleteCommand)
        AddCommand(code);
    else if (command == kCmdAddQuote && s.kind == K::Block)
        AddQuote(true);
    else
        RunCommand(command);
}

// Buttons and menu entries have separate ids but meet in the same cases. Returns false only for an
// id it does not know, so true does not mean that the action succeeded.
bool CDlgW8NPCScript::RunCommand(int id) {
    switch (id) {
    case kIdcExpandAll:
        // Testing m_items is enough before reading m_nodes[0], since BuildTree gives both lists
        // the same length.
        if (!m_items.empty() && m_nodes[0].image == kNodeScript)
            m_tree->ExpandAllChildren(m_items[0]);
        return true;
    case kIdcCheckSounds:
        CheckSounds();
        return true;
    case kIdcSave:
        Save();
        return true;
    case kIdcDiscard:
        Discard();
        return true;
    case kIdcExport:
        ExportQuotes();
        return true;
    case kIdcImport:
        ImportQuotes();
        return true;
    case kIdcPlay:
    case kCmdPlay:
        Play();
        return true;
    case kIdcStop:
        if (m_stop)
            m_stop();
        return true;
    case kIdcAssign:
    case kCmdAssign:
        Assign();
        return true;
    case kIdcAddBlock:
        AddBlock();
        return true;
    case kIdcModifyQuote:
    case kCmdModifyQuote:
        ModifyQuote();
        return true;
    case kIdcAddQuote:
    case kCmdAddQuote:
        AddQuote(Selection().kind == NpcScriptSelection::Kind::Block);
        return true;
    case kIdcDeleteQuote:
    case kCmdDeleteQuote:
        DeleteQuote();
        return true;
    case kIdcModifyCommand:
    case kCmdModifyCommand:
        ModifyCommand();
        return true;
    case kIdcAddCommand: {
        // A popup does not take ownership of its menu, so the unique_ptr deletes it once the
        // choice has been made.
        std::unique_ptr<wxMenu> menu(MakeAddCommandMenu());
        wxWindow* button = FindWindow(kIdcAddCommand);
        int chosen = button->GetPopupMenuSelectionFromUser(*menu, wxPoint(0, 0));
        if (chosen != wxID_NONE)
            AddCommand(vl::CommandFromMenuId(chosen) - kAddCommandMenuFirstId + 1);
        return true;
    }
    case kIdcDeleteCommand:
    case kCmdDeleteCommand:
        DeleteCommand();
        return true;
    case kCmdToggleBottom:
        ToggleBottom();
        return true;
    default:
        return false;
    }
}

// Inserts a phrase into the selected block. With first set, or with no phrase selected, it goes to
// the front; otherwise it follows the selected phrase. Cancelling or leaving the text empty
// changes nothing.
void CDlgW8NPCScript::AddQuote(bool first) {
    NpcScriptSelection s = Selection();
    std::wstring text;
    if (s.block < 0 || !m_editQuote(this, text) || text.empty())
        return;
    // -1 means before the first phrase. With the phrase at position 2 selected, after is 2 and the
    // new phrase is selected at position 3; at the front, -1 + 1 selects position 0.
    int after = first || s.kind != NpcScriptSelection::Kind::Phrase ? -1 : s.position;
    if (!m_page.Script().InsertPhrase(s.block, after, text)) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsPhraseNotChanged), m_page.Script().Error()),
                           vl::kMbIconWarning);
        return;
    }
    BuildTree({NpcScriptSelection::Kind::Phrase, s.block, after + 1});
}

// Works on a copy of the phrase, so a cancelled or emptied edit leaves the script alone. If the
// script refuses the text, its error is shown and the tree is still rebuilt with the same phrase
// selected.
void CDlgW8NPCScript::ModifyQuote() {
    NpcScriptSelection s = Selection();
    W8NpcScriptBlock block;
    if (s.kind != NpcScriptSelection::Kind::Phrase || !m_page.Script().GetBlock(s.block, block))
        return;
    std::wstring text = block.phrases.at(std::size_t(s.position));
    if (!m_editQuote(this, text) || text.empty())
        return;
    if (!m_page.Script().ModifyPhrase(s.block, s.position, text))
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsPhraseNotChanged), m_page.Script().Error()),
                           vl::kMbIconWarning);
    BuildTree(s);
}

void CDlgW8NPCScript::DeleteQuote() {
    NpcScriptSelection s = Selection();
    // The deleted phrase can no longer be selected, so the selection moves to its block; -1 is the
    // position used for a block as a whole.
    if (s.kind == NpcScriptSelection::Kind::Phrase && m_page.Script().DeletePhrase(s.block, s.position, true))
        BuildTree({NpcScriptSelection::Kind::Block, s.block, -1});
}

// Prepares a plan for the code, lets the dialog complete it and then commits it to the script.
// Cancelling returns before the commit. With a block selected the command goes to the front, with
// a command selected right after it: position 0 gives a new one at 1.
void CDlgW8NPCScript::AddCommand(int code) {
    using K = NpcScriptSelection::Kind;
    NpcScriptSelection s = Selection();
    if (s.kind != K::Block && s.kind != K::Command)
        return;
    NpcCommandContext context = MakeNpcCommandContext(m_page.Data(), m_page.Script());
    NpcCommandPlan plan = PrepareNewNpcScriptCommand(code, context);
    if (!RunNpcCommandDialog(this, plan, true, context))
        return;
    int after = s.kind == K::Command ? s.position : -1;
    unsigned message = 0;
    if (!CommitNewNpcScriptCommand(m_page.Script(), s.block, after, plan.command, message)) {
        // A message id of 0 means the commit failed with no text to show, so the method returns
        // silently and leaves the tree as it was.
        if (message)
            vl::ShowMessageBox(LoadResString(message), vl::kMbIconError);
        return;
    }
    BuildTree({K::Command, s.block, after + 1});
}

// Accepts an entry below a command as well as the command itself, since both carry the block and
// position. Afterwards the command is selected in either case, and the tree is rebuilt even if the
// commit failed.
void CDlgW8NPCScript::ModifyCommand() {
    NpcScriptSelection s = Selection();
    if (s.kind != NpcScriptSelection::Kind::Command && s.kind != NpcScriptSelection::Kind::Entry)
        return;
    NpcCommandContext context = MakeNpcCommandContext(m_page.Data(), m_page.Script());
    NpcCommandPlan plan = PrepareEditNpcScriptCommand(m_page.Script(), s.block, s.position);
    if (!RunNpcCommandDialog(this, plan, false, context))
        return;
    unsigned message = 0;
    if (!CommitEditedNpcScriptCommand(m_page.Script(), s.block, s.position, plan.command, message) && message)
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsCommandNotChanged), m_page.Script().Error()),
                           vl::kMbIconError);
    BuildTree({NpcScriptSelection::Kind::Command, s.block, s.position});
}

// Unlike ModifyCommand this ignores an entry: the command itself must be selected. The selection
// then falls back to the block.
void CDlgW8NPCScript::DeleteCommand() {
    NpcScriptSelection s = Selection();
    if (s.kind == NpcScriptSelection::Kind::Command &&
        m_page.Script().DeleteCommand(s.block, s.position, true))
        BuildTree({NpcScriptSelection::Kind::Block, s.block, -1});
}

void CDlgW8NPCScript::AddBlock() {
    int block = m_page.Script().AddBlock();
    // A negative index means that no block was added, and the tree stays as it is.
    if (block >= 0)
        BuildTree({NpcScriptSelection::Kind::Block, block, -1});
}

void CDlgW8NPCScript::ToggleBottom() {
    NpcScriptSelection s = Selection();
    if (s.kind == NpcScriptSelection::Kind::Block && m_page.Script().ToggleShowQuotesAtBottom(s.block))
        BuildTree(s);
}

// Finds the speech file of the selection, reads it whole into memory and hands the bytes to the
// player. A selection without a speech path is ignored, while a file that cannot be read is
// reported with its path.
void CDlgW8NPCScript::Play() {
    std::wstring path = m_page.SpeechPath(Selection());
    CW8GameStore* store = m_page.Data().GetW8Store().get();
    if (path.empty() || !store || !m_play)
        return;
    std::vector<std::uint8_t> bytes;
    if (!store->ReadGameFile(path, bytes, CW8GameStore::kSoundArchive, kW8ReadLooseFirst)) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsSoundMissing), path), vl::kMbIconWarning);
        return;
    }
    // Stop becomes available only if the player accepted the data.
    if (wxWindow* stop = FindWindow(kIdcStop))
        stop->Enable(m_play(bytes));
}

// Result 0 reports a playback error, and both 0 and 1 disable the Stop button. Other values leave
// the button as it is.
void CDlgW8NPCScript::OnPlaybackNotice(int result) {
    if (result == 0)
        vl::ShowMessageBox(LoadResString(kIdsPlaybackError), vl::kMbIconError);
    if ((result == 0 || result == 1) && FindWindow(kIdcStop))
        FindWindow(kIdcStop)->Enable(false);
}

// Lets the user pick an MP3 file for the selected speech. A sound node uses the speech of phrase 0
// in its block and a phrase node that of its own position; other kinds give an empty path and end
// the method.
void CDlgW8NPCScript::Assign() {
    NpcScriptSelection s = Selection();
    std::wstring path = s.kind == NpcScriptSelection::Kind::Sound
                            ? m_page.Script().GetSpeechFilePath(s.block, 0)
                            : (s.kind == NpcScriptSelection::Kind::Phrase
                                   ? m_page.Script().GetSpeechFilePath(s.block, s.position)
                                   : std::wstring());
    CW8GameStore* store = m_page.Data().GetW8Store().get();
    std::filesystem::path target;
    // The game path must first be resolved to a loose file on disk, which becomes the target of
    // the import.
    if (path.empty() || !store || !store->ResolveLoosePath(path, CW8GameStore::kSoundArchive, target))
        return;
    std::wstring targetText = vl::PathText(target);
    ImportFileToGame(kIdsMp3Filter, kIdsSelectSound, this, L"mp3", {}, true, targetText);
}

void CDlgW8NPCScript::CheckSounds() {
    wxBusyCursor busy;
    vl::ShowMessageBox(m_page.CheckSounds(), vl::kMbIconInformation);
}

// Wraps SaveScript with a message for the user. On failure the text names the script and adds the
// controller's error.
void CDlgW8NPCScript::Save() {
    if (SaveScript())
        vl::ShowMessageBox(LoadResString(kIdsSaved), vl::kMbIconInformation);
    else
        vl::ShowMessageBox(
            LoadResString(kIdsW8NPCScriptSaveFailed) + L"\n" +
                vl::FormatW(LoadResString(kIdsNotSaved), m_page.Script().GetShortName(), m_page.Error()),
            vl::kMbIconError);
    UpdateButtons();
    m_tree->SetFocus();
}

// Rereads the script without asking first. No selection is passed on, because the old positions
// need not exist in the reloaded script.
void CDlgW8NPCScript::Discard() {
    m_page.Reload();
    BuildTree();
}

void CDlgW8NPCScript::ExportQuotes() {
    std::wstring path = m_chooseFile(true);
    if (path.empty())
        return;
    std::wstring error;
    if (m_page.ExportQuotes(vl::WidePath(path), error))
        vl::ShowMessageBox(LoadResString(kIdsCompleted), vl::kMbIconInformation);
    else
        vl::ShowMessageBox(LoadResString(kIdsFailed) + L"\n" + error, vl::kMbIconError);
}

// An unreadable file ends the import without a message or a rebuild. Each other failure first
// shows its own reason and then the general failure message, so the user sees two boxes.
void CDlgW8NPCScript::ImportQuotes() {
    std::wstring path = m_chooseFile(false);
    if (path.empty())
        return;
    using R = CNpcScriptPageController::ImportResult;
    R result = m_page.ImportQuotes(vl::WidePath(path));
    if (result == R::Unreadable)
        return;
    if (result == R::NoByteOrderMark)
        vl::ShowMessageBox(LoadResString(kIdsNoByteOrderMark), vl::kMbIconError);
    else if (result == R::NoBlock)
        vl::ShowMessageBox(LoadResString(kIdsNoBlock), vl::kMbIconError);
    else if (result == R::NoQuoteEnd)
        vl::ShowMessageBox(LoadResString(kIdsNoQuoteEnd), vl::kMbIconError);
    // The tree is rebuilt after a failed import too, so that it matches whatever the script now
    // holds.
    BuildTree(Selection());
    vl::ShowMessageBox(LoadResString(result == R::Done ? kIdsCompleted : kIdsFailed),
                       result == R::Done ? vl::kMbIconInformation : vl::kMbIconError);
}
