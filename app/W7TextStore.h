#pragma once
// The W6/W7 message texts as the data store holds them: every text of "msg.dbs" (W7 Gold "msg.gld") as a
// group of consecutive text codes, in code order, with the Huffman code table of "misc.hdr".
//
// "msg.hdr" (little-endian): a 16-bit entry count N, then N entries of 6 bytes (W7 Gold 7):
//   0  first code of the entry          2  offset of its first string within its 1024-byte block
//   4  number of strings of the entry - 1     5  block number (8 bits; W7 Gold 16 bits)
// The string file is every group's stored strings back to back in code order; a stored string is a length
// byte n and n more bytes (DOS: a count byte and Huffman bits; Gold: the characters). An entry whose first
// code continues the group being built joins it; its strings follow the group's earlier ones in the file.
//
// Texts are kept at least one unused code apart, since adjacent texts would merge at the next load. Growing
// a text therefore plans moves of the texts after it (TextCodeMove, applied from the last text backwards);
// every reference of items, incidents, scripts and map events moves with its text through the reference
// updater the store is given. The store puts its refusals and questions to its asker when asked to report.

#include "app/GameConstants.h"
#include "app/SharedBuffer.h"
#include "app/W7TextCodeTable.h"
#include "platform/MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

// One text: count stored strings with the codes first .. first + count - 1.
// (The members go from the largest down, so that the record packs without holes.)
struct W7TextGroup {
    SharedBuffer bytes; // shared by copies; the stored strings back to back
    std::int32_t count = 0;
    std::int32_t byteSize = 0;
    // Where the group's first byte falls within a 1024-byte block if the database were written now.
    std::int32_t blockOffset = 0;
    std::uint16_t first = 0;

    const std::uint8_t* Data() const { return bytes.Data(); }
    // A group owning a copy of the given stored strings (count is counted from the bytes); false when the
    // bytes do not hold whole strings or memory ran out.
    bool Assign(const std::uint8_t* stored, std::size_t size);
    // A copy with bytes of its own.
    W7TextGroup DeepCopy() const;
    // Byte offset of string index within the group, or -1.
    std::ptrdiff_t StringOffset(int index) const;
};

// The game's message font as the store keeps it for the text previews: every glyph side by side in one strip
// of RGB pixels (three bytes each, rows from the top), glyph i at x = i * cellWidth, with the drawn width
// of each glyph. Built by the media code, which knows the font files; empty until then.
struct W7TextFont {
    int stripWidth = 0;
    int stripHeight = 0;
    std::vector<std::uint8_t> rgb;
    std::vector<std::uint8_t> widths;
    int cellWidth = 0;
    int cellHeight = 0;
    int count = 0;
    int bytesPerGlyph = 0;
    bool Empty() const { return count == 0; }
};

// One planned renumbering of a group.
struct TextCodeMove {
    std::uint16_t oldFirst = 0;
    std::uint16_t newFirst = 0;
};

// One entry of "msg.hdr".
struct W7MessageHeaderEntry {
    std::uint16_t first = 0;
    std::uint16_t offset = 0;
    std::uint8_t further = 0; // strings of the entry - 1
    std::uint16_t block = 0;
};

// A renumbering of the references to a range of codes: every code in [from, to) moves by amount.
struct TextCodeShift {
    std::uint16_t from = 0;
    std::uint32_t to = 0;
    int amount = 0;
};

// The shift whose range holds the code, in a list sorted by from with ranges that do not overlap; null
// when none does.
const TextCodeShift* FindTextCodeShift(const std::vector<TextCodeShift>& sorted, std::uint32_t code);

// How a reference scan changes a stored text code v that lies in the scanned range [from, to).
enum TextRefRuleKind : int {
    kTextRefCollect = 0, // nothing changes
    kTextRefShift = 2,   // v >= from: v + amount
    kTextRefSet = 3,     // v becomes amount
    kTextRefSetEqual = 4 // v == from: v becomes amount
};

// The references of the game records to text codes: items, incidents, scripts and map events. The store
// is given one by its owner; without one, references are neither looked for nor changed.
class IW7TextReferences {
public:
    virtual ~IW7TextReferences() = default;
    // Applies the rule to every reference in [from, to) of every record kind and returns how many referrers
    // matched. With kTextRefCollect nothing changes.
    virtual int ApplyTextRule(std::uint16_t from, std::uint32_t to, TextRefRuleKind kind, int amount) = 0;
    // Moves every reference that lies in one of the ranges by that range's amount, all at once (a moved
    // code is never moved again), and returns how many referrers matched. The ranges are sorted by from
    // and do not overlap.
    virtual int ApplyTextShifts(const std::vector<TextCodeShift>& shifts) = 0;
    // False when a text's codes are addressed as a block by events or commands, so it may not move.
    virtual bool CanMoveText(const W7TextGroup& group) = 0;
    // False when a new text at the code would land inside a block of codes events or commands address.
    virtual bool CanInsertTextAtCode(std::uint16_t code) {
        (void)code;
        return true;
    }
};

class CW7TextStore {
public:
    // Loads "msg.hdr" and the string file; false with a message naming the damage (nothing kept).
    bool Load(GameKind game, const std::vector<std::uint8_t>& header,
              const std::vector<std::uint8_t>& strings, std::wstring& error);
    // The same, keeping the string file's bytes as they are (the groups see their parts of them); the bytes
    // are taken even when the load fails.
    bool Load(GameKind game, const std::vector<std::uint8_t>& header, std::vector<std::uint8_t>&& strings,
              std::wstring& error);
    // Loads "misc.hdr"; false with a message (the old table is dropped).
    bool LoadCodeTable(const std::vector<std::uint8_t>& miscHeader, std::wstring& error);
    void Clear();
    void SetGame(GameKind game) { m_game = game; }
    GameKind Game() const { return m_game; }
    bool IsGold() const { return m_game == GameKind::W7Gold; }

    void SetReferences(IW7TextReferences* references) { m_references = references; }
    IW7TextReferences* References() const { return m_references; }
    // Who is told of refusals and asked before a used text goes (none: nobody, and nothing used goes).
    void SetAsk(vl::MessageAsk ask) { m_ask = std::move(ask); }
    // Puts a message or a question about the texts to the asker; the text conversions tell theirs here.
    int Ask(const std::wstring& text, unsigned style) const { return vl::Ask(m_ask, text, style); }

    const CW7TextCodeTable& CodeTable() const { return m_codes; }
    CW7TextCodeTable& CodeTable() { return m_codes; }
    std::int16_t GetHuffmanTreeEntry(std::size_t index) const { return m_codes.GetTreeEntry(index); }
    std::uint32_t GetCharacterCode(std::uint8_t character, std::uint32_t& bitLength) const;

    const std::vector<W7TextGroup>& Groups() const { return m_groups; }
    // The first group and the number of groups; null when there are none.
    const W7TextGroup* GetTextBlocks(int& count) const;
    // The group whose codes include the code; null for code 0 or when none does.
    const W7TextGroup* FindTextBlock(std::uint16_t code) const;
    const W7TextGroup* FindLastTextBlock(std::uint16_t code) const;
    std::size_t GetTotalBytes() const { return m_total; }
    std::size_t GetTextSizeLimit() const;
    int GetTextHeaderEntrySize() const;

    bool IsDirty() const { return m_dirty; }
    void SetDirty(bool dirty) { m_dirty = dirty; }

    // The message font; replacing it never touches the texts or their dirty flag.
    const W7TextFont& Font() const { return m_font; }
    void SetFont(W7TextFont font) { m_font = std::move(font); }

    // ----- Changes (results and messages as the text editors expect them) -----

    // Inserts a group (its strings, count and byte size) with first code `code`; the new first code, or 0.
    std::uint16_t InsertTextGroup(const W7TextGroup& group, std::uint16_t code,
                                  std::vector<TextCodeMove>& moves, bool report);
    // Replaces the strings of the group starting at group.first.
    bool ReplaceTextGroup(const W7TextGroup& group, std::vector<TextCodeMove>& moves, bool report = true);
    // Deletes the group starting at first; force skips the reference check and leaves references alone.
    bool DeleteTextGroup(std::uint16_t first, bool force, bool report);
    bool InsertTextString(std::uint16_t first, int position, const std::uint8_t* stored, std::size_t size,
                          std::vector<TextCodeMove>& moves, bool report = true);
    bool ReplaceTextString(std::uint16_t first, int position, const std::uint8_t* stored, std::size_t size,
                           bool report = true);
    bool DeleteTextString(std::uint16_t first, int position, bool report = true);
    // Plans the moves of the groups after `group` (an element of Groups()) when it holds newCount strings.
    // False when a game-internal text would have to move or codes would pass 65535.
    bool PlanTextCodeMoves(const W7TextGroup& group, int newCount, std::vector<TextCodeMove>& moves,
                           bool report);
    // Renumbers groups and references by the list, in list order. Always true.
    bool ApplyTextCodeMoves(const std::vector<TextCodeMove>& moves);
    // Moves the group starting at first so that it starts at (or, when that code is taken, just before the
    // text holding) newCode, taking its references along. All or nothing: a refused insertion puts the
    // text and its references back as they were. The new first code, or 0.
    std::uint16_t MoveTextGroup(std::uint16_t first, std::uint16_t newCode, bool report);
    // Clear Game Data: deletes every text that is not game-internal, from the last to the first, leaving
    // references as they are.
    void DeleteUserTexts();

    // ----- Writing -----

    // The index entries of the whole database in the loaded game's layout. A new entry starts at every text,
    // at every block boundary one of its strings reaches and after 256 strings (the most one entry can
    // count).
    void RepackTexts(std::vector<W7MessageHeaderEntry>& entries) const;
    // Both files as bytes; false with a message when the database does not fit the game's layout.
    bool BuildMessageFiles(std::vector<std::uint8_t>& strings, std::vector<std::uint8_t>& header,
                           int& entryCount, std::wstring& error) const;
    // The index alone, with the same checks.
    bool BuildMessageHeader(std::vector<std::uint8_t>& header, int& entryCount, std::wstring& error) const;
    // The string file as the texts' bytes where they are, in order.
    std::vector<std::span<const std::uint8_t>> StringPieces() const;
    // Writes both files as one set when the texts are dirty, after asking when the index would hold more
    // entries than the game reads. True when nothing had to be written or both were written.
    bool WriteTexts(const std::filesystem::path& stringFile, const std::filesystem::path& headerFile);

    // Every group's position in its block, from the sizes of the groups before it.
    void RecomputeBlockOffsets();

private:
    // Hands every index entry of the whole database to sink, in order (see RepackTexts).
    template <typename Sink> void ForEachIndexEntry(Sink&& sink) const;
    int IndexOf(const W7TextGroup* group) const;
    int FindStarting(std::uint16_t first) const;
    bool CheckSize(std::int64_t delta, unsigned messageId, bool report) const;
    int Say(unsigned id, unsigned style) const;
    int Refs(std::uint16_t from, std::uint32_t to, TextRefRuleKind kind, int amount);
    // Renumbers the groups by the moves, in list order, and lists the reference ranges that move with them.
    std::vector<TextCodeShift> RenumberGroups(const std::vector<TextCodeMove>& moves);
    // Moves references by shifts given in the order they happen: runs in which no reference is moved twice
    // go to the references together, one pass over the records per run.
    void ShiftReferencesInOrder(const std::vector<TextCodeShift>& shifts);
    // Moves references by shifts that happen at once.
    void ShiftReferencesAtOnce(std::vector<TextCodeShift> shifts);
    void Changed();

    GameKind m_game = GameKind::W7Dos;
    CW7TextCodeTable m_codes;
    std::vector<W7TextGroup> m_groups;
    std::size_t m_total = 0;
    bool m_dirty = false;
    IW7TextReferences* m_references = nullptr;
    vl::MessageAsk m_ask;
    W7TextFont m_font;
};

// Reads "msg.hdr": its entries in the layout of the game; false with a message when it is cut short.
bool ReadMessageHeader(const std::vector<std::uint8_t>& bytes, GameKind game,
                       std::vector<W7MessageHeaderEntry>& entries, std::wstring& error);
