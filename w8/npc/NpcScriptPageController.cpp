/*
 * Keeps one script in memory, flattens it into a list of tree nodes, and maps a chosen node back
 * to a block and position for the buttons and sound paths. A new script name only marks the page
 * stale; Refresh does the loading. Nodes refer to their parent by list index, so a selection must
 * be resolved against the same list it was made from. An import changes the script in memory, and
 * Save writes it to the store.
 */
#include "w8/npc/NpcScriptPageController.h"

#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8QuoteTextFile.h"
#include "platform/AtomicFile.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"

// The text settings are taken once, here; with no store the script starts with default ones.
CNpcScriptPageController::CNpcScriptPageController(CGameData& data, int kind)
    : m_data(data), m_kind(kind), m_names(MakeNpcScriptNames(data)),
      m_script(data.GetW8Store() ? data.GetW8Store()->Settings().text : W8TextSettings{}) {
    m_script.SetKind(kind);
}

void CNpcScriptPageController::SetScriptName(const std::wstring& name) {
    // Setting the same name again must not mark the page stale, or the next Refresh would reload
    // the script over unsaved edits.
    if (name != m_scriptName)
        m_stale = true;
    m_scriptName = name;
}

bool CNpcScriptPageController::Refresh() {
    // Reload clears the flag before it tries to load, so a failed load is not repeated on each
    // Refresh; a new name, MarkStale or a direct Reload is needed for another attempt.
    if (!m_stale)
        return m_script.IsLoaded();
    return Reload();
}

bool CNpcScriptPageController::Reload() {
    m_stale = false;
    m_error.clear();
    CW8GameStore* store = m_data.GetW8Store().get();
    if (!store) {
        // With no store the previous script is dropped, so the page cannot go on showing it; the
        // error text stays empty.
        m_script.Free();
        return false;
    }
    bool loaded = m_script.Load(*store, m_scriptName, m_kind, kW8ReadLooseFirst);
    m_error = m_script.Error();
    return loaded;
}

bool CNpcScriptPageController::Save() {
    CW8GameStore* store = m_data.GetW8Store().get();
    if (!store || !m_script.Save(*store)) {
        m_error = m_script.Error();
        return false;
    }
    return true;
}

// Must give the same label as AppendBlockNodes, which builds its own from a block it already has.
// An index without a block yields the plain name.
std::wstring CNpcScriptPageController::BlockText(int block) const {
    W8NpcScriptBlock parsed;
    std::wstring text = FormatScriptBlockName(block, m_kind);
    if (m_script.GetBlock(block, parsed) && parsed.showQuotesAtBottom)
        text += LoadResString(kIdsShowAtBottom);
    return text;
}

std::wstring CNpcScriptPageController::CommandText(const W8NpcScriptCommand& command) const {
    return FormatNpcScriptCommand(command, m_names);
}

std::vector<std::wstring> CNpcScriptPageController::EntryTexts(const W8NpcScriptCommand& command) const {
    if (!HasNpcScriptEntryNodes(command.code))
        return {};
    // Code 3 keeps each condition in a pair of entries, so its texts are made from the whole
    // command and not one per entry.
    if (command.code == 3)
        return FormatFactJumpConditions(command, m_names);
    std::vector<std::wstring> texts;
    for (const W8NpcScriptEntry& entry : command.entries)
        texts.push_back(FormatNpcScriptEntry(entry, command.code));
    return texts;
}

void CNpcScriptPageController::AppendBlockNodes(std::vector<NpcScriptNode>& nodes, int root, int index,
                                                const W8NpcScriptBlock& block) const {
    std::wstring text = FormatScriptBlockName(index, m_kind);
    if (block.showQuotesAtBottom)
        text += LoadResString(kIdsShowAtBottom);
    // The list size before push_back is the index the new node will get. With the script at 0, a
    // first block with two phrases and one command becomes node 1, its phrases 2 and 3 and its
    // command 4; the command's entries then name 4 as their parent.
    int blockNode = int(nodes.size());
    nodes.push_back({kNodeBlock, index, root, text});
    for (std::size_t p = 0; p < block.phrases.size(); ++p)
        nodes.push_back({kNodePhrase, int(p), blockNode, block.phrases[p]});
    for (std::size_t c = 0; c < block.commands.size(); ++c) {
        const W8NpcScriptCommand& command = block.commands[c];
        int commandNode = int(nodes.size());
        nodes.push_back({kNodeCommandBase + command.code, int(c), blockNode, CommandText(command)});
        // Entry nodes carry 0 as data, because Resolve takes the position from the parent command
        // and not from the entry.
        for (std::wstring& entry : EntryTexts(command))
            nodes.push_back({kNodeEntry, 0, commandNode, std::move(entry)});
    }
}

std::vector<NpcScriptNode> CNpcScriptPageController::BuildNodes(const NpcScriptTreeFilter& filter) const {
    std::vector<NpcScriptNode> nodes;
    // An empty or unloaded script gives an empty tree, without even the separate sounds.
    if (m_script.GetBlockCount() == 0)
        return nodes;
    nodes.push_back({kNodeScript, 0, -1, m_script.GetShortName()});
    W8NpcScriptBlock block;
    // GetBlock returning false ends the loop. A filtered block is skipped but still counted, so
    // the data of a block node is the real block index and not its place in the tree.
    for (int i = 0; m_script.GetBlock(i, block); ++i) {
        bool noPhrases = block.phrases.empty();
        bool noCommands = block.commands.empty();
        // Each filter hides on its own: a block with phrases but no commands survives hideEmpty
        // and is dropped by hideWithoutCommands.
        if ((filter.hideEmpty && noPhrases && noCommands) || (filter.hideWithoutCommands && noCommands) ||
            (filter.hideWithoutQuotes && noPhrases))
            continue;
        AppendBlockNodes(nodes, 0, i, block);
    }
    int soundsRoot = int(nodes.size());
    nodes.push_back({kNodeSoundsRoot, 0, -1, LoadResString(kIdsNpcScriptPageControllerSeparateSounds)});
    for (int sound = kFirstSeparateSound; sound <= kLastSeparateSound; ++sound)
        nodes.push_back({kNodeSound, sound, soundsRoot, FormatSeparateSoundName(sound)});
    return nodes;
}

// Works from the image number, which doubles as the node's type, so changing an image value
// changes what a node resolves to. An index outside the list, such as -1 for no selection, gives
// kind None.
NpcScriptSelection CNpcScriptPageController::Resolve(const std::vector<NpcScriptNode>& nodes, int node) {
    using K = NpcScriptSelection::Kind;
    if (node < 0 || std::size_t(node) >= nodes.size())
        return {};
    const NpcScriptNode& n = nodes[std::size_t(node)];
    auto parentData = [&](int index) { return index >= 0 ? nodes[std::size_t(index)].data : -1; };
    switch (n.image) {
    case kNodeScript:
        return {K::Script, -1, -1};
    case kNodeBlock:
        return {K::Block, n.data, -1};
    case kNodePhrase:
        return {K::Phrase, parentData(n.parent), n.data};
    // An entry sits two levels below its block: the parent supplies the command's position, and
    // the parent's parent the block index.
    case kNodeEntry: {
        const NpcScriptNode& command = nodes[std::size_t(n.parent)];
        return {K::Entry, parentData(command.parent), command.data};
    }
    case kNodeSound:
        // A separate sound has no block; its number travels in the block field with position 0,
        // which is how SpeechPath hands it on.
        return {K::Sound, n.data, 0};
    case kNodeSoundsRoot:
        return {};
    default:
        // Commands start one above the base, as codes start at 1: image 16 is code 3. Other
        // unlisted images, the base itself included, resolve to nothing.
        return n.image > kNodeCommandBase ? NpcScriptSelection{K::Command, parentData(n.parent), n.data}
                                          : NpcScriptSelection{};
    }
}

// Script, Entry and None match no test here, so all these buttons stay off for them. A block can
// be played because SpeechPath takes its first phrase.
NpcScriptPageButtons CNpcScriptPageController::ButtonsFor(const NpcScriptSelection& s) {
    using K = NpcScriptSelection::Kind;
    NpcScriptPageButtons b;
    b.play = s.kind == K::Block || s.kind == K::Phrase || s.kind == K::Sound;
    b.assign = s.kind == K::Phrase || s.kind == K::Sound;
    b.modifyQuote = b.deleteQuote = s.kind == K::Phrase;
    b.addQuote = s.kind == K::Block || s.kind == K::Phrase;
    b.modifyCommand = b.deleteCommand = s.kind == K::Command;
    b.addCommand = s.kind == K::Block || s.kind == K::Command;
    return b;
}

std::wstring CNpcScriptPageController::SpeechPath(const NpcScriptSelection& s) const {
    using K = NpcScriptSelection::Kind;
    // Separate sounds are answered first, since their number is not a block index and must not
    // reach GetBlock.
    if (s.kind == K::Sound)
        return m_script.GetSpeechFilePath(s.block, 0);
    W8NpcScriptBlock block;
    if ((s.kind != K::Phrase && s.kind != K::Block) || !m_script.GetBlock(s.block, block))
        return {};
    // A block stands for its phrase 0; if it has no phrases, the range check below returns an
    // empty path.
    int position = s.kind == K::Block ? 0 : s.position;
    if (position < 0 || std::size_t(position) >= block.phrases.size() ||
        IsQuoteMarker(block.phrases[std::size_t(position)]))
        return {};
    return m_script.GetSpeechFilePath(s.block, position);
}

std::wstring CNpcScriptPageController::CheckSounds() const {
    CW8GameStore* store = m_data.GetW8Store().get();
    std::wstring report;
    W8NpcScriptBlock block;
    for (int i = 0; store && m_script.GetBlock(i, block); ++i) {
        for (std::size_t j = 0; j < block.phrases.size(); ++j) {
            // Quote markers have no speech of their own, so they are not reported as lacking a
            // file.
            if (IsQuoteMarker(block.phrases[j]))
                continue;
            std::wstring path = m_script.GetSpeechFilePath(i, int(j));
            std::vector<std::uint8_t> bytes;
            // The contents are read only to learn whether the file can be had, and are then
            // dropped.
            if (!store->ReadGameFile(path, bytes, CW8GameStore::kSoundArchive, kW8ReadLooseFirst))
                report += vl::FormatW(LoadResString(kIdsLacksSound), int(j), i, path);
        }
    }
    return report.empty() ? LoadResString(kIdsAllSoundsThere) : report;
}

bool CNpcScriptPageController::ExportQuotes(const std::filesystem::path& path, std::wstring& error) const {
    std::vector<std::vector<std::wstring>> blocks;
    W8NpcScriptBlock block;
    // Blocks without phrases are added as empty lists too, so that the place in the vector remains
    // the block number.
    for (int i = 0; m_script.GetBlock(i, block); ++i)
        blocks.push_back(block.phrases);
    const std::vector<std::uint8_t> bytes = BuildW8QuoteTextFile(blocks);
    return vl::WriteFileAtomic(path, bytes.data(), bytes.size(), &error);
}

CNpcScriptPageController::ImportResult
CNpcScriptPageController::ImportQuotes(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    if (!vl::ReadRegularFile(path, bytes))
        return ImportResult::Unreadable;
    // The size test must come first, as it guards the two byte accesses.
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE)
        return ImportResult::NoByteOrderMark;
    // The phrases read before a format error are replaced all the same; the import never adds any.
    std::vector<W8QuoteTextEntry> entries;
    unsigned errorId = 0;
    const bool read = ParseW8QuoteTextFile(bytes, entries, errorId);
    for (const W8QuoteTextEntry& entry : entries)
        m_script.ModifyPhrase(entry.block, entry.position, entry.text);
    if (read)
        return ImportResult::Done;
    // Every parse error other than a missing quote end is reported as NoBlock.
    return errorId == kIdsNoQuoteEnd ? ImportResult::NoQuoteEnd : ImportResult::NoBlock;
}
