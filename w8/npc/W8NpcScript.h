#pragma once
// One NPC conversation script (".nsf" under "npc scripts\"), kept whole as its bytes and edited in place.
//
// Layout, little-endian, no gaps:
//   header (14): 4 bytes kept as they are, int32 block count, 2 bytes kept, int32 list-marker base (0 means
//                3089168, the base the game's own tools renumber from)
//   blocks, back to back:
//     uint8 P (phrases), int32 phrase-list marker, int32 command-list marker, int16 C (commands),
//     uint8 show-quotes-at-bottom flag, then only when P > 0: uint8 P again,
//     P phrases: int16 n, n 16-bit units of narrow game text (no terminator),
//     C commands: uint8 code, int32 ID, int32 Flag, int32 Param, uint8 E, int32 entry-list marker,
//                 E entries: int32 value, int32 text marker, and when the marker is not 0: int16 L and
//                 L bytes of code-page text (no terminator).
// A list marker is non-zero exactly when its list is not empty; the editor only tells zero from non-zero.
// Bytes after the last block are kept as they are.
//
// Load checks every count and length against the bytes (a damaged script is refused with the block and
// the offset, and never saved over its file). Every edit is one splice of the buffer: the tail moves once,
// after the counts and lengths were checked against the format's limits (255 phrases or entries, 32767
// units or bytes of text, 32767 commands), so a count never disagrees with the data.

#include "app/W8TextFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CW8GameStore;

struct W8NpcScriptEntry {
    std::int32_t value = 0;
    std::int32_t textMarker = 0; // 0: no text
    std::wstring text;
    bool operator==(const W8NpcScriptEntry&) const = default;
};

struct W8NpcScriptCommand {
    std::uint8_t code = 0;
    std::int32_t id = 0;
    std::int32_t flag = 0;
    std::int32_t param = 0;
    std::int32_t entryListMarker = 0;
    std::vector<W8NpcScriptEntry> entries;
    bool operator==(const W8NpcScriptCommand&) const = default;
};

// One parsed block.
struct W8NpcScriptBlock {
    std::size_t position = 0;
    std::int32_t phraseListMarker = 0;
    std::int32_t commandListMarker = 0;
    bool showQuotesAtBottom = false;
    std::vector<std::wstring> phrases;
    std::vector<W8NpcScriptCommand> commands;
};

// Script names and their prefixes are compared and stored without regard to letter case.
std::wstring UpperCaseText(std::wstring text);
bool SameTextIgnoringCase(const std::wstring& a, const std::wstring& b);

enum W8NpcScriptKind : int { kNpcScriptNpc = 0, kNpcScriptRpc = 1, kNpcScriptVoc = 2 };

class W8NpcScript {
public:
    static constexpr std::size_t kHeaderSize = 14;
    static constexpr std::size_t kEmptyBlockSize = 12;
    static constexpr std::int32_t kDefaultMarkerBase = 3089168;
    static constexpr std::int32_t kMarkerStep = 128;
    static constexpr std::int32_t kNewListMarker = 100;
    static constexpr int kMaxPhrases = 255;
    static constexpr int kMaxEntries = 255;
    static constexpr int kMaxCommands = 32767;
    static constexpr int kMaxTextLength = 32767;

    explicit W8NpcScript(W8TextSettings settings = {});

    static const wchar_t* KindPrefix(int kind);

    // Names. The short name is the kind's prefix and the script name in upper case ("NPC_ODE"); false,
    // and nothing changed, for a name that cannot be one file name.
    bool SetName(const std::wstring& scriptName);
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    const std::wstring& GetScriptName() const { return m_scriptName; }
    const std::wstring& GetShortName() const { return m_shortName; }
    // "npc scripts\" + short name + ".nsf"
    std::wstring GetArchivePath() const;

    // Reads the script of a kind from the game (kW8ReadArchive, kW8ReadLoose or kW8ReadLooseFirst). False
    // when it cannot be read or is damaged; the object is then empty and Error() says why (empty when the
    // file is simply missing).
    bool Load(CW8GameStore& store, const std::wstring& scriptName, int kind, int mode);
    // The kind from the prefix of a file name ("rpc_foo": kind 1, script "foo"; other prefixes count as
    // npc_).
    bool LoadFromFileName(CW8GameStore& store, const std::wstring& fileName, int mode);
    // Takes bytes as the script; false, with the place of the damage, when they are not a whole script.
    bool LoadBytes(std::vector<std::uint8_t> bytes);
    // Writes the script atomically to its loose file under the game's data folder, renumbering the block
    // markers first when they are inconsistent. The script stays changed when the write fails.
    bool Save(CW8GameStore& store);
    void Free();

    bool IsLoaded() const { return !m_bytes.empty(); }
    bool IsModified() const { return m_dirty; }
    const std::wstring& Error() const { return m_error; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

    int GetBlockCount() const;
    // Block i parsed; false when there is none.
    bool GetBlock(int i, W8NpcScriptBlock& block) const;

    int AddBlock();
    bool ToggleShowQuotesAtBottom(int block);

    // after = -1 inserts before the first. False, with Error(), when the target is missing or a limit
    // would be passed; nothing moves then.
    bool InsertPhrase(int block, int after, const std::wstring& text);
    bool ModifyPhrase(int block, int n, const std::wstring& text);
    bool DeletePhrase(int block, int n, bool clearMarker);
    bool InsertCommand(int block, int after, const W8NpcScriptCommand& command);
    bool ReplaceCommand(int block, int n, const W8NpcScriptCommand& command);
    bool DeleteCommand(int block, int n, bool clearMarker);

    bool HasBadListMarkers() const;
    void FixListMarkers();

    // The spoken phrase in the sound archive: "npcs\" (or "pcs\" for an rpc_ script) + short name + "\" +
    // short name + "_" + three digits + ("" for variant 0, "a" for 1, "b" for 2 ...) + ".mp3".
    std::wstring GetSpeechFilePath(int phrase, int variant) const;

private:
    struct Span {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    struct BlockLayout {
        std::size_t position = 0;
        int phraseCount = 0;
        int commandCount = 0;
        std::vector<Span> phrases;
        std::vector<Span> commands;
        std::size_t end = 0;
    };
    bool Layout(int block, BlockLayout& layout) const;
    bool ValidateAll(std::size_t& blocksEnd);
    std::vector<std::uint8_t> PhraseBytes(const std::wstring& text);
    bool CommandBytes(W8NpcScriptCommand command, std::vector<std::uint8_t>& out);
    void Splice(std::size_t position, std::size_t removed, const std::vector<std::uint8_t>& inserted);
    bool Refuse(const std::wstring& why);
    std::int32_t I32(std::size_t at) const;
    void PutI32(std::size_t at, std::int32_t value);
    void PutI16(std::size_t at, std::int16_t value);
    std::size_t BlocksEnd() const;

    W8TextSettings m_settings;
    int m_kind = kNpcScriptNpc;
    std::wstring m_scriptName;
    std::wstring m_shortName;
    std::vector<std::uint8_t> m_bytes;
    bool m_dirty = false;
    std::wstring m_error;
    // The block walk starts from the block looked at last when it lies before the wanted one.
    mutable int m_cursorIndex = 0;
    mutable std::size_t m_cursorPosition = kHeaderSize;
};
