#pragma once
// The rules of one script page of the NPC editor (npc_, rpc_ or voc_): the script loaded under the NPC's
// current script name when the page is shown, the tree as a list of nodes, what a selected node allows,
// the speech path of a quote, the check of every quote's sound file, and the export and import of the
// quote texts as UTF-16 text.
//
// Quote text file: the byte-order mark FF FE, then per block with phrases "-----BBLLOOCCKK" and the block
// number in four digits, and per phrase "qquuoottee", its number in four digits, the text between line
// breaks and "qquuoottee__eenndd"; every line ends with CR LF.

#include "w8/npc/W8NpcScriptCommands.h"

#include <filesystem>
#include <string>
#include <vector>

class CGameData;

enum NpcScriptNodeImage : int {
    kNodeScript = 0,
    kNodeBlock = 1,
    kNodePhrase = 2,
    kNodeEntry = 3,
    kNodeSoundsRoot = 4,
    kNodeSound = 5,
    kNodeCommandBase = 13, // + command code
};

struct NpcScriptNode {
    int image = 0;
    int data = 0;    // block index, phrase or command position, or sound number
    int parent = -1; // index of the parent node, -1 for a top-level node
    std::wstring text;
};

// What a selected node stands for.
struct NpcScriptSelection {
    enum class Kind { None, Script, Block, Phrase, Command, Entry, Sound } kind = Kind::None;
    int block = -1;
    int position = -1; // phrase or command position; for an entry, its command's
};

// The buttons a selection enables (the others are always enabled).
struct NpcScriptPageButtons {
    bool play = false;
    bool assign = false;
    bool modifyQuote = false;
    bool addQuote = false;
    bool deleteQuote = false;
    bool modifyCommand = false;
    bool addCommand = false;
    bool deleteCommand = false;
};

struct NpcScriptTreeFilter {
    bool hideEmpty = false;
    bool hideWithoutCommands = false;
    bool hideWithoutQuotes = false;
};

class CNpcScriptPageController {
public:
    CNpcScriptPageController(CGameData& data, int kind);

    int Kind() const { return m_kind; }
    W8NpcScript& Script() { return m_script; }
    const W8NpcScript& Script() const { return m_script; }
    CGameData& Data() { return m_data; }

    // The NPC's script name; the page loads it when next shown.
    void SetScriptName(const std::wstring& name);
    void MarkStale() { m_stale = true; }
    bool IsStale() const { return m_stale; }
    // Loads when stale. False when nothing was loaded (Error() says why; empty for a missing file).
    bool Refresh();
    bool Reload();
    const std::wstring& Error() const { return m_error; }
    bool IsModified() const { return m_script.IsLoaded() && m_script.IsModified(); }
    bool Save();

    std::vector<NpcScriptNode> BuildNodes(const NpcScriptTreeFilter& filter) const;
    static NpcScriptSelection Resolve(const std::vector<NpcScriptNode>& nodes, int node);
    static NpcScriptPageButtons ButtonsFor(const NpcScriptSelection& selection);
    std::wstring BlockText(int block) const;
    std::wstring CommandText(const W8NpcScriptCommand& command) const;
    std::vector<std::wstring> EntryTexts(const W8NpcScriptCommand& command) const;
    const NpcScriptNames& Names() const { return m_names; }

    // The speech file of a phrase or separate sound; empty when it has none (a quote marker, a block
    // whose first child is a command, any other node).
    std::wstring SpeechPath(const NpcScriptSelection& selection) const;
    // The report of every quote without its sound file (string 661 when none lacks one).
    std::wstring CheckSounds() const;

    bool ExportQuotes(const std::filesystem::path& path, std::wstring& error) const;
    enum class ImportResult { Done, Unreadable, NoByteOrderMark, NoBlock, NoQuoteEnd };
    // Replaces the phrases the file names; never adds blocks or phrases. Phrases replaced before a
    // format error stay replaced.
    ImportResult ImportQuotes(const std::filesystem::path& path);

private:
    void AppendBlockNodes(std::vector<NpcScriptNode>& nodes, int root, int index,
                          const W8NpcScriptBlock& block) const;

    CGameData& m_data;
    int m_kind;
    NpcScriptNames m_names;
    W8NpcScript m_script;
    std::wstring m_scriptName;
    bool m_stale = true;
    std::wstring m_error;
};
