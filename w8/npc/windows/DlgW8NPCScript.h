#pragma once
// One script page of the NPC editor (npc_, rpc_ or voc_ script): the script as a tree of blocks, quotes,
// commands and the separate sounds, with the buttons and context menus that edit it, play and assign
// speech, check every quote's sound, save or discard the script, and export and import its quotes.
// The page loads the NPC's script when it is shown after being marked stale.

#include "w8/npc/NpcScriptPageController.h"

#include <wx/panel.h>

#include <functional>
#include <memory>
#include <vector>

class CImageList;
class wxTreeCtrl;
class wxTreeEvent;
class wxTreeItemId;

class CDlgW8NPCScript : public wxPanel {
public:
    enum {
        kIdd = 242,
        kIdcTree = 2004,
        kIdcHideEmpty = 2006,
        kIdcHideWithoutCommands = 2007,
        kIdcHideWithoutQuotes = 2008,
        kIdcSave = 1169,
        kIdcExport = 1170,
        kIdcDiscard = 1224,
        kIdcImport = 1225,
        kIdcCheckSounds = 2031,
        kIdcPlay = 2032,
        kIdcStop = 2033,
        kIdcModifyQuote = 2034,
        kIdcAddQuote = 2035,
        kIdcDeleteQuote = 2036,
        kIdcModifyCommand = 2037,
        kIdcAddCommand = 2038,
        kIdcDeleteCommand = 2039,
        kIdcAssign = 2040,
        kIdcAddBlock = 2041,
        kIdcExpandAll = 2042,
        // Context menu commands.
        kCmdAddQuote = 32836,
        kCmdModifyQuote = 32837,
        kCmdDeleteQuote = 32838,
        kCmdModifyCommand = 32839,
        kCmdDeleteCommand = 32840,
        kCmdPlay = 32835,
        kCmdAssign = 32842, // separate from the add-command ids: those are offered in their own submenu
        kCmdToggleBottom = 33085,
    };

    // tabValue: a block to select at the first tree build, -1 none.
    CDlgW8NPCScript(wxWindow* parent, CGameData& data, int kind, int tabValue = -1);
    ~CDlgW8NPCScript() override;

    CNpcScriptPageController& Page() { return m_page; }
    // The NPC's script name; the script is loaded when the page is next refreshed.
    void SetScriptName(const std::wstring& name) { m_page.SetScriptName(name); }
    void MarkStale() { m_page.MarkStale(); }
    // Loads the script when stale (and shown) and rebuilds the tree.
    void RefreshPage();
    bool HasUnsavedScript() const { return m_page.IsModified(); }
    bool SaveScript();

    wxTreeCtrl* Tree() const { return m_tree; }
    // The selected node's index in the node list, -1 none.
    int SelectedNode() const;
    bool SelectNode(int node);
    const std::vector<NpcScriptNode>& Nodes() const { return m_nodes; }
    // Runs a button or menu command as the user would.
    bool RunCommand(int id);

    // Services tests and the editor replace: the quote text editor, the file choosers, and playback.
    using TextEditor = std::function<bool(wxWindow*, std::wstring&)>;
    using FileChooser = std::function<std::wstring(bool save)>;
    using Player = std::function<bool(const std::vector<std::uint8_t>& bytes)>;
    void SetQuoteEditor(TextEditor editor) { m_editQuote = std::move(editor); }
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void SetPlayer(Player player, std::function<void()> stop) {
        m_play = std::move(player);
        m_stop = std::move(stop);
    }
    // The playback notice: 1 finished or stopped, 0 failed.
    void OnPlaybackNotice(int result);
    // Adds a command of a code after the selected command, or first in the selected block.
    void AddCommand(int code);

private:
    void CreateControls();
    void BuildTree(NpcScriptSelection keep = {});
    void UpdateButtons();
    NpcScriptSelection Selection() const;
    void OnSelectionChanged(wxTreeEvent& event);
    void OnItemActivated(wxTreeEvent& event);
    void OnContextMenu(wxTreeEvent& event);
    void ShowMenu(const NpcScriptSelection& selection);
    wxMenu* MakeAddCommandMenu() const;

    void AddQuote(bool first);
    void ModifyQuote();
    void DeleteQuote();
    void ModifyCommand();
    void DeleteCommand();
    void AddBlock();
    void ToggleBottom();
    void Play();
    void Assign();
    void CheckSounds();
    void Save();
    void Discard();
    void ExportQuotes();
    void ImportQuotes();

    CNpcScriptPageController m_page;
    int m_tabValue;
    std::unique_ptr<CImageList> m_icons;
    wxTreeCtrl* m_tree = nullptr;
    std::vector<NpcScriptNode> m_nodes;
    std::vector<wxTreeItemId> m_items;
    TextEditor m_editQuote;
    FileChooser m_chooseFile;
    Player m_play;
    std::function<void()> m_stop;
    std::shared_ptr<void> m_listener;
};
