/*
 * Keeps an NPC script as the raw bytes of its file and edits them in place. Loading walks the
 * blocks once to check counts and lengths, and later methods rely on that check. Blocks vary in
 * size and have no index, so Layout finds one by walking from a remembered cursor and returns the
 * byte spans of its phrases and commands. Edits build the new bytes, exchange them through Splice,
 * and then correct the counts and markers in the block's head. Splice resets the cursor, because
 * later offsets have moved. Saving first renumbers the list markers if any disagree with their
 * lists.
 */
#include "w8/npc/W8NpcScript.h"

#include "app/RecordLayout.h"
#include "app/W8GameStore.h"
#include "platform/AtomicFile.h"
#include "platform/ByteCursor.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <limits>
#include <system_error>

namespace {

// The head of a block, then its phrases (a 16-bit length in units and the units) and its commands.
namespace BlockHead {
// The fields are packed without padding: 1 + 4 + 4 + 2 + 1 bytes.
inline constexpr std::size_t kSize = 12;
inline constexpr RecordField kPhraseCount{"phraseCount", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kPhraseMarker{"phraseMarker", 1, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kCommandMarker{"commandMarker", 5, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kCommandCount{"commandCount", 9, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kShowAtBottom{"showAtBottom", 11, 1, 1, RecordFieldKind::U8};
// Only when the block has phrases: their count again, the first byte after the head.
inline constexpr RecordField kRepeatedCount{"repeatedCount", 12, 1, 1, RecordFieldKind::U8};
// kRepeatedCount stays out of this list because it lies at offset 12, just past the 12 bytes that
// the assertion checks.
inline constexpr RecordField kFields[] = {kPhraseCount, kPhraseMarker, kCommandMarker, kCommandCount,
                                          kShowAtBottom};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace BlockHead

// The fixed part of a command; its entries follow it.
namespace CommandHead {
// Again packed: 1 + 4 + 4 + 4 + 1 + 4 bytes. CommandBytes writes the fields in this same order, so
// the two must change together.
inline constexpr std::size_t kSize = 18;
inline constexpr RecordField kCode{"code", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kId{"id", 1, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFlag{"flag", 5, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kParam{"param", 9, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kEntryCount{"entryCount", 13, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kEntryMarker{"entryMarker", 14, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kCode, kId, kFlag, kParam, kEntryCount, kEntryMarker};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace CommandHead

// A command entry; a text (a 16-bit length in bytes and the bytes) follows it when its marker is set.
namespace CommandEntry {
inline constexpr std::size_t kSize = 8;
inline constexpr RecordField kValue{"value", 0, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kTextMarker{"textMarker", 4, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kValue, kTextMarker};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace CommandEntry

constexpr std::size_t kOffPhraseCount = BlockHead::kPhraseCount.offset;
constexpr std::size_t kOffPhraseMarker = BlockHead::kPhraseMarker.offset;
constexpr std::size_t kOffCommandMarker = BlockHead::kCommandMarker.offset;
constexpr std::size_t kOffCommandCount = BlockHead::kCommandCount.offset;
constexpr std::size_t kOffShowAtBottom = BlockHead::kShowAtBottom.offset;
constexpr std::size_t kOffRepeatedCount = BlockHead::kRepeatedCount.offset;
// These two offsets count from the start of the file, the ones above from the start of a block.
constexpr std::size_t kOffBlockCount = 4;
constexpr std::size_t kOffMarkerBase = 10;

// Puts the value together byte by byte, lowest first, so neither alignment nor the byte order of
// the machine matters. The bytes 01 02 00 00 give 0x201, or 513.
std::int32_t ReadI32(const std::uint8_t* p) {
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}
std::int16_t ReadI16(const std::uint8_t* p) {
    return std::int16_t(std::uint16_t(p[0] | p[1] << 8));
}

void AppendI32(std::vector<std::uint8_t>& out, std::int32_t value) {
    // The shift works on the unsigned value, so negative numbers come out in their two's
    // complement bytes.
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(std::uint32_t(value) >> (8 * i)));
}
void AppendI16(std::vector<std::uint8_t>& out, std::int16_t value) {
    out.push_back(std::uint8_t(std::uint16_t(value)));
    out.push_back(std::uint8_t(std::uint16_t(value) >> 8));
}

// Walks the bytes of one block, checking every count and length against what is left. A bound the bytes
// do not hold fails in the cursor (named after the block); a value the game never writes fails here.
class BlockReader {
public:
    // The cursor covers the whole file rather than one block, since the size of a block is known
    // only after it has been walked.
    BlockReader(const std::vector<std::uint8_t>& bytes, std::size_t position, int index)
        : m_in(bytes.data(), bytes.size(), vl::FormatW(L"block %i", index)), m_index(index) {
        m_in.Seek(position);
    }

    // The layout of the block; false with Error() on damage.
    template <typename Layout> bool Read(Layout& layout) {
        layout.position = m_in.Offset();
        vl::ByteCursor part;
        if (!m_in.Sub(BlockHead::kSize, part, L"the block head"))
            return false;
        const RecordView head(part.Data(), part.Size());
        layout.phraseCount = int(head.GetInt(BlockHead::kPhraseCount));
        // Taken as a signed 16-bit number so that a count with its top bit set shows up as
        // negative and is refused.
        const auto commands = std::int16_t(head.GetInt(BlockHead::kCommandCount));
        if (commands < 0)
            return Fail(vl::FormatW(L"block %i at 0x%X has a command count of %i", m_index,
                                    unsigned(layout.position), int(commands)));
        layout.commandCount = commands;
        // The repeated count exists only in a block with phrases. Reading it without any would
        // swallow the first byte of the commands or of the next block.
        if (layout.phraseCount > 0) {
            std::uint8_t repeated = 0;
            if (!m_in.Sub(1, part, L"the repeated phrase count") || !part.ReadU8(repeated))
                return false;
            // The two counts must agree, which also catches a walk that has started at the wrong
            // place.
            if (repeated != layout.phraseCount)
                return Fail(vl::FormatW(L"block %i at 0x%X counts %i phrases, then %i", m_index,
                                        unsigned(layout.position), layout.phraseCount, int(repeated)));
        }
        for (int p = 0; p < layout.phraseCount; ++p) {
            const std::size_t begin = m_in.Offset();
            std::int16_t units = 0;
            if (!m_in.Sub(2, part, L"a phrase length") || !part.ReadI16(units))
                return false;
            if (units < 0)
                return Fail(vl::FormatW(L"block %i: phrase %i at 0x%X has a length of %i", m_index, p,
                                        unsigned(begin), int(units)));
            // Phrase lengths count 16-bit units, so a length of 3 takes 6 bytes. With its length
            // field the phrase's span is 8 bytes.
            if (!m_in.Sub(std::size_t(units) * 2, part, L"a phrase"))
                return false;
            layout.phrases.push_back({begin, m_in.Offset()});
        }
        for (int c = 0; c < layout.commandCount; ++c) {
            const std::size_t begin = m_in.Offset();
            if (!m_in.Sub(CommandHead::kSize, part, L"a command"))
                return false;
            // Only the size of a command matters here. GetBlock decodes the values later.
            const int entries = int(RecordView(part.Data(), part.Size()).GetInt(CommandHead::kEntryCount));
            for (int e = 0; e < entries; ++e) {
                if (!m_in.Sub(CommandEntry::kSize, part, L"a command entry"))
                    return false;
                // An entry with a zero marker has no text and no length field either, so the next
                // entry follows at once.
                if (RecordView(part.Data(), part.Size()).GetInt(CommandEntry::kTextMarker) == 0)
                    continue;
                const std::size_t at = m_in.Offset();
                std::int16_t length = 0;
                if (!m_in.Sub(2, part, L"an entry text length") || !part.ReadI16(length))
                    return false;
                if (length < 0)
                    return Fail(vl::FormatW(L"block %i: command %i has an entry text length of %i at 0x%X",
                                            m_index, c, int(length), unsigned(at)));
                // Unlike a phrase, an entry text is measured in bytes and is not doubled.
                if (!m_in.Sub(std::size_t(length), part, L"an entry text"))
                    return false;
            }
            layout.commands.push_back({begin, m_in.Offset()});
        }
        // The end of this block is where the next one starts, and ValidateAll and Layout both step
        // on from it.
        layout.end = m_in.Offset();
        return true;
    }
    // A message from Fail comes first; without one, the cursor's own message about missing bytes
    // is given.
    const std::wstring& Error() const { return m_error.empty() ? m_in.Error() : m_error; }

private:
    bool Fail(const std::wstring& why) {
        // Keeps the first reason, as it is the one nearest to the damage.
        if (m_error.empty())
            m_error = why;
        return false;
    }

    vl::ByteCursor m_in;
    int m_index;
    std::wstring m_error;
};

} // namespace

std::wstring UpperCaseText(std::wstring text) {
    // Converts one character to one character, so the length never changes. SameTextIgnoringCase
    // depends on this when it compares the sizes first.
    for (wchar_t& c : text)
        c = wchar_t(std::towupper(std::wint_t(c)));
    return text;
}

bool SameTextIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && UpperCaseText(a) == UpperCaseText(b);
}

W8NpcScript::W8NpcScript(W8TextSettings settings) : m_settings(settings) {}

const wchar_t* W8NpcScript::KindPrefix(int kind) {
    switch (kind) {
    case kNpcScriptRpc:
        return L"rpc_";
    case kNpcScriptVoc:
        return L"voc_";
    default:
        return L"npc_";
    }
}

// The prefix comes from m_kind, so the kind must be set beforehand. For the rpc kind, "guard"
// gives the short name "RPC_GUARD". Both names change only after the check has passed, so a
// refused name leaves the earlier ones in place.
bool W8NpcScript::SetName(const std::wstring& scriptName) {
    std::wstring shortName = UpperCaseText(KindPrefix(m_kind) + scriptName);
    if (scriptName.empty() || !vl::IsSafeName(shortName + L".nsf"))
        return Refuse(vl::FormatW(L"'%s' cannot be the name of a script file.", scriptName));
    m_scriptName = scriptName;
    m_shortName = shortName;
    return true;
}

std::wstring W8NpcScript::GetArchivePath() const {
    return L"npc scripts\\" + m_shortName + L".nsf";
}

bool W8NpcScript::Load(CW8GameStore& store, const std::wstring& scriptName, int kind, int mode) {
    // The old script goes first, so a failed load leaves no script rather than the previous one.
    Free();
    m_kind = kind;
    m_error.clear();
    // An NPC without a script name simply has no script.
    if (scriptName.empty() || !SetName(scriptName))
        return false;
    std::vector<std::uint8_t> bytes;
    // A file that cannot be read returns false without a message, just like an empty script name.
    // A refused name or damaged bytes do set m_error.
    if (!store.ReadGameFile(GetArchivePath(), bytes, CW8GameStore::kDataArchive, mode))
        return false;
    return LoadBytes(std::move(bytes));
}

bool W8NpcScript::LoadFromFileName(CW8GameStore& store, const std::wstring& fileName, int mode) {
    // The first four characters choose the kind and are then cut off, as SetName puts the prefix
    // back. The name must come without its extension, because GetArchivePath adds ".nsf".
    std::wstring prefix = UpperCaseText(fileName.substr(0, 4));
    int kind = prefix == L"RPC_" ? kNpcScriptRpc : prefix == L"VOC_" ? kNpcScriptVoc : kNpcScriptNpc;
    return Load(store, fileName.size() > 4 ? fileName.substr(4) : std::wstring(), kind, mode);
}

bool W8NpcScript::LoadBytes(std::vector<std::uint8_t> bytes) {
    m_bytes = std::move(bytes);
    m_dirty = false;
    m_error.clear();
    m_cursorIndex = 0;
    m_cursorPosition = kHeaderSize;
    std::size_t blocksEnd = 0;
    // Nothing is kept unless the whole file can be walked. On damage the buffer is emptied, and
    // GetBlockCount then reports 0.
    if (ValidateAll(blocksEnd))
        return true;
    m_bytes.clear();
    return false;
}

bool W8NpcScript::ValidateAll(std::size_t& blocksEnd) {
    if (m_bytes.size() < kHeaderSize)
        return Refuse(vl::FormatW(L"the file is %u bytes long, shorter than the %u bytes of its header",
                                  unsigned(m_bytes.size()), unsigned(kHeaderSize)));
    std::int32_t count = I32(kOffBlockCount);
    // Dividing the bytes that are left by the size of an empty block gives the most blocks there
    // could be, so an absurd count is refused before any walking starts.
    if (count < 0 || std::size_t(count) > (m_bytes.size() - kHeaderSize) / kEmptyBlockSize)
        return Refuse(vl::FormatW(L"the header claims %i blocks, more than the %u bytes after it can hold",
                                  int(count), unsigned(m_bytes.size() - kHeaderSize)));
    std::size_t position = kHeaderSize;
    for (int i = 0; i < count; ++i) {
        BlockReader reader(m_bytes, position, i);
        BlockLayout layout;
        if (!reader.Read(layout))
            return Refuse(vl::FormatW(L"block %i of %i: %s", i, int(count), reader.Error()));
        position = layout.end;
    }
    // Bytes after the last block are accepted and kept. AddBlock inserts in front of them.
    blocksEnd = position;
    return true;
}

bool W8NpcScript::Save(CW8GameStore& store) {
    if (m_bytes.empty())
        return Refuse(L"no script is loaded");
    // Checks the name again and derives the short name anew, since the path to write is built from
    // it.
    if (!SetName(m_scriptName))
        return false;
    // Runs before the write so that the corrected markers are in the file.
    if (HasBadListMarkers())
        FixListMarkers();
    std::filesystem::path path;
    std::wstring why;
    if (!store.ResolveLooseWritePath(GetArchivePath(), CW8GameStore::kDataArchive, path, &why))
        return Refuse(why);
    std::error_code ec;
    // The error code is not looked at here, because a folder that is really missing shows up in
    // the write below, which gives the reason.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!vl::WriteFileAtomic(path, m_bytes.data(), m_bytes.size(), &why))
        return Refuse(why);
    // Cleared only after the write has succeeded, so a failed save still counts as unsaved
    // changes.
    m_dirty = false;
    m_error.clear();
    return true;
}

void W8NpcScript::Free() {
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_scriptName.clear();
    m_shortName.clear();
    m_dirty = false;
    m_cursorIndex = 0;
    m_cursorPosition = kHeaderSize;
}

int W8NpcScript::GetBlockCount() const {
    return m_bytes.empty() ? 0 : int(I32(kOffBlockCount));
}

// Finds a block by walking forward from the cursor, which then stays on the block found. With the
// cursor at 7, block 9 takes three reads, and asking for 9 again takes one. The cursor changes
// even though the method is const.
bool W8NpcScript::Layout(int block, BlockLayout& layout) const {
    if (block < 0 || block >= GetBlockCount())
        return false;
    // Blocks can only be walked forwards, so an earlier one means starting again from the header.
    if (block < m_cursorIndex) {
        m_cursorIndex = 0;
        m_cursorPosition = kHeaderSize;
    }
    while (true) {
        BlockReader reader(m_bytes, m_cursorPosition, m_cursorIndex);
        BlockLayout current;
        if (!reader.Read(current))
            return false; // cannot happen on a validated buffer
        if (m_cursorIndex == block) {
            layout = std::move(current);
            return true;
        }
        ++m_cursorIndex;
        m_cursorPosition = current.end;
    }
}

// Decodes a block into separate strings and lists. The result is a copy, and changes to it reach
// the script only through the editing methods.
bool W8NpcScript::GetBlock(int i, W8NpcScriptBlock& block) const {
    BlockLayout layout;
    if (!Layout(i, layout))
        return false;
    const RecordView head(m_bytes.data() + layout.position, BlockHead::kSize);
    block = {};
    block.position = layout.position;
    block.phraseListMarker = std::int32_t(head.GetInt(BlockHead::kPhraseMarker));
    block.commandListMarker = std::int32_t(head.GetInt(BlockHead::kCommandMarker));
    block.showQuotesAtBottom = head.GetInt(BlockHead::kShowAtBottom) != 0;
    for (const Span& span : layout.phrases) {
        // The lengths were checked when the layout was read, so they are used here without further
        // bounds checks.
        std::size_t units = std::size_t(ReadI16(m_bytes.data() + span.begin));
        std::u16string text = LoadW8Units(m_bytes.data() + span.begin + 2, units);
        block.phrases.push_back(
            W8TextToString(text, kW8TextScriptPhrase, kW8TextAppendTerminator, m_settings));
    }
    for (const Span& span : layout.commands) {
        const std::uint8_t* p = m_bytes.data() + span.begin;
        const RecordView fixed(p, CommandHead::kSize);
        W8NpcScriptCommand command;
        command.code = std::uint8_t(fixed.GetInt(CommandHead::kCode));
        command.id = std::int32_t(fixed.GetInt(CommandHead::kId));
        command.flag = std::int32_t(fixed.GetInt(CommandHead::kFlag));
        command.param = std::int32_t(fixed.GetInt(CommandHead::kParam));
        command.entryListMarker = std::int32_t(fixed.GetInt(CommandHead::kEntryMarker));
        int entries = int(fixed.GetInt(CommandHead::kEntryCount));
        p += CommandHead::kSize;
        // The layout knows only where a command begins and ends, so its entries are walked again
        // here. The steps must match those in BlockReader::Read, or p would lose its place.
        for (int e = 0; e < entries; ++e) {
            const RecordView stored(p, CommandEntry::kSize);
            W8NpcScriptEntry entry;
            entry.value = std::int32_t(stored.GetInt(CommandEntry::kValue));
            entry.textMarker = std::int32_t(stored.GetInt(CommandEntry::kTextMarker));
            p += CommandEntry::kSize;
            if (entry.textMarker != 0) {
                std::size_t length = std::size_t(ReadI16(p));
                entry.text = vl::NarrowToWide(std::string_view(reinterpret_cast<const char*>(p + 2), length),
                                              m_settings.codePage);
                p += 2 + length;
            }
            command.entries.push_back(std::move(entry));
        }
        block.commands.push_back(std::move(command));
    }
    return true;
}

std::size_t W8NpcScript::BlocksEnd() const {
    int count = GetBlockCount();
    // Without blocks there is no last one to measure, and the first would start right behind the
    // header.
    if (count == 0)
        return kHeaderSize;
    BlockLayout last;
    Layout(count - 1, last);
    return last.end;
}

int W8NpcScript::AddBlock() {
    if (m_bytes.empty())
        return -1;
    int count = GetBlockCount();
    // The new block goes right after the last one, before any bytes that follow the blocks.
    Splice(BlocksEnd(), 0, std::vector<std::uint8_t>(kEmptyBlockSize, 0));
    // Written after the insertion; the header lies in front of the inserted bytes, so its offset
    // has not moved.
    PutI32(kOffBlockCount, count + 1);
    return count;
}

bool W8NpcScript::ToggleShowQuotesAtBottom(int block) {
    BlockLayout layout;
    if (!Layout(block, layout))
        return Refuse(L"no such block");
    // One byte changes in place and no offset moves, so the cursor can stay where it is.
    std::uint8_t& flag = m_bytes[layout.position + kOffShowAtBottom];
    flag = flag ? 0 : 1;
    m_dirty = true;
    return true;
}

// Gives the stored form of a phrase: the length in units, low byte first, then the units. Three
// units make 8 bytes starting with 03 00. An empty result means the text is too long, which cannot
// be confused with an empty text, as that still yields its two length bytes.
std::vector<std::uint8_t> W8NpcScript::PhraseBytes(const std::wstring& text) {
    std::u16string units = StringToW8Text(text, kW8TextScriptPhrase, 0, m_settings);
    std::vector<std::uint8_t> out;
    if (units.size() > std::size_t(kMaxTextLength))
        return out;
    out.resize(2 + units.size() * 2);
    out[0] = std::uint8_t(units.size());
    out[1] = std::uint8_t(units.size() >> 8);
    StoreW8Units(out.data() + 2, units);
    return out;
}

bool W8NpcScript::InsertPhrase(int block, int after, const std::wstring& text) {
    BlockLayout layout;
    if (!Layout(block, layout))
        return Refuse(L"no such block");
    if (layout.phraseCount >= kMaxPhrases)
        return Refuse(vl::FormatW(L"a block holds at most %i phrases", kMaxPhrases));
    std::vector<std::uint8_t> bytes = PhraseBytes(text);
    if (bytes.empty())
        return Refuse(vl::FormatW(L"a phrase holds at most %i characters", kMaxTextLength));
    // The new phrase goes behind phrase number after. In a block of 3 phrases, -1 puts it first, 0
    // second, and 99 is cut to the end.
    int index = std::clamp(after + 1, 0, layout.phraseCount);
    // The place is the start of the phrase it pushes back, or the end of the last phrase, or, in a
    // block with none, the first byte after the head.
    std::size_t position = index < layout.phraseCount ? layout.phrases[std::size_t(index)].begin
                           : layout.phraseCount > 0   ? layout.phrases.back().end
                                                      : layout.position + kOffRepeatedCount;
    if (layout.phraseCount == 0)
        bytes.insert(bytes.begin(), 0); // the repeated count byte
    // The head lies before the place of insertion, so its offset stays valid after the splice. The
    // offsets in layout behind that place do not.
    std::size_t head = layout.position;
    Splice(position, 0, bytes);
    int count = layout.phraseCount + 1;
    m_bytes[head + kOffPhraseCount] = std::uint8_t(count);
    // The byte exists by now in both cases: it was either there before or put in front of the
    // first phrase above.
    m_bytes[head + kOffRepeatedCount] = std::uint8_t(count);
    // A list must not have the zero marker of an empty one. An existing marker is left alone.
    if (I32(head + kOffPhraseMarker) == 0)
        PutI32(head + kOffPhraseMarker, kNewListMarker);
    return true;
}

bool W8NpcScript::ModifyPhrase(int block, int n, const std::wstring& text) {
    BlockLayout layout;
    if (!Layout(block, layout) || n < 0 || n >= layout.phraseCount)
        return Refuse(L"no such phrase");
    std::vector<std::uint8_t> bytes = PhraseBytes(text);
    if (bytes.empty())
        return Refuse(vl::FormatW(L"a phrase holds at most %i characters", kMaxTextLength));
    const Span& span = layout.phrases[std::size_t(n)];
    // The length field is part of the span and is replaced along with the text, while the phrase
    // count stays correct.
    Splice(span.begin, span.end - span.begin, bytes);
    return true;
}

bool W8NpcScript::DeletePhrase(int block, int n, bool clearMarker) {
    BlockLayout layout;
    if (!Layout(block, layout) || n < 0 || n >= layout.phraseCount)
        return Refuse(L"no such phrase");
    std::size_t head = layout.position;
    const Span& span = layout.phrases[std::size_t(n)];
    int count = layout.phraseCount - 1;
    // Deleting a last phrase of 3 units removes 9 bytes: the repeated count and the phrase's 8.
    // The block is then back to its form without phrases.
    if (count == 0) // the repeated count byte goes with the only phrase
        Splice(head + kOffRepeatedCount, span.end - (head + kOffRepeatedCount), {});
    else
        Splice(span.begin, span.end - span.begin, {});
    m_bytes[head + kOffPhraseCount] = std::uint8_t(count);
    // Without phrases, offset 12 belongs to the commands or the next block and must not be
    // written. If clearMarker is false the marker stays set on an empty list, which
    // HasBadListMarkers reports and Save puts right.
    if (count > 0)
        m_bytes[head + kOffRepeatedCount] = std::uint8_t(count);
    else if (clearMarker)
        PutI32(head + kOffPhraseMarker, 0);
    return true;
}

// Builds the stored form of a command before the script is touched, so a refusal leaves the buffer
// as it was. The command is taken by value, so adjusting its marker does not reach the caller.
bool W8NpcScript::CommandBytes(W8NpcScriptCommand command, std::vector<std::uint8_t>& out) {
    if (command.entries.size() > std::size_t(kMaxEntries))
        return Refuse(vl::FormatW(L"a command holds at most %i entries", kMaxEntries));
    // The marker has to agree with the list: zero without entries, nonzero with them.
    if (command.entries.empty())
        command.entryListMarker = 0;
    else if (command.entryListMarker == 0)
        command.entryListMarker = kNewListMarker;
    out.clear();
    out.push_back(command.code);
    AppendI32(out, command.id);
    AppendI32(out, command.flag);
    AppendI32(out, command.param);
    out.push_back(std::uint8_t(command.entries.size()));
    AppendI32(out, command.entryListMarker);
    for (const W8NpcScriptEntry& entry : command.entries) {
        AppendI32(out, entry.value);
        // The marker must be written as zero here whatever the entry holds, because a reader takes
        // a nonzero marker as the sign that a text length follows.
        if (entry.text.empty()) {
            AppendI32(out, 0);
            continue;
        }
        std::string bytes;
        vl::WideToNarrowCp(entry.text, m_settings.codePage, bytes);
        // The limit applies to the bytes after conversion, which can outnumber the characters in a
        // multi-byte code page.
        if (bytes.size() > std::size_t(kMaxTextLength))
            return Refuse(vl::FormatW(L"an entry text holds at most %i bytes", kMaxTextLength));
        AppendI32(out, entry.textMarker != 0 ? entry.textMarker : kNewListMarker);
        AppendI16(out, std::int16_t(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return true;
}

bool W8NpcScript::InsertCommand(int block, int after, const W8NpcScriptCommand& command) {
    BlockLayout layout;
    if (!Layout(block, layout))
        return Refuse(L"no such block");
    if (layout.commandCount >= kMaxCommands)
        return Refuse(vl::FormatW(L"a block holds at most %i commands", kMaxCommands));
    std::vector<std::uint8_t> bytes;
    if (!CommandBytes(command, bytes))
        return false;
    int index = std::clamp(after + 1, 0, layout.commandCount);
    // Commands follow the phrases. The first command therefore goes behind the last phrase, or
    // right after the head in a block that has no phrases.
    std::size_t position = index < layout.commandCount ? layout.commands[std::size_t(index)].begin
                           : layout.commandCount > 0   ? layout.commands.back().end
                           : layout.phraseCount > 0    ? layout.phrases.back().end
                                                       : layout.position + kOffRepeatedCount;
    std::size_t head = layout.position;
    Splice(position, 0, bytes);
    // The stored count is changed only after the splice, using the count read before it.
    PutI16(head + kOffCommandCount, std::int16_t(layout.commandCount + 1));
    if (I32(head + kOffCommandMarker) == 0)
        PutI32(head + kOffCommandMarker, kNewListMarker);
    return true;
}

bool W8NpcScript::ReplaceCommand(int block, int n, const W8NpcScriptCommand& command) {
    BlockLayout layout;
    if (!Layout(block, layout) || n < 0 || n >= layout.commandCount)
        return Refuse(L"no such command");
    std::vector<std::uint8_t> bytes;
    if (!CommandBytes(command, bytes))
        return false;
    // The span belongs to the local layout, not to the buffer, so it stays readable while Splice
    // moves the bytes.
    const Span& span = layout.commands[std::size_t(n)];
    Splice(span.begin, span.end - span.begin, bytes);
    return true;
}

bool W8NpcScript::DeleteCommand(int block, int n, bool clearMarker) {
    BlockLayout layout;
    if (!Layout(block, layout) || n < 0 || n >= layout.commandCount)
        return Refuse(L"no such command");
    std::size_t head = layout.position;
    const Span& span = layout.commands[std::size_t(n)];
    Splice(span.begin, span.end - span.begin, {});
    PutI16(head + kOffCommandCount, std::int16_t(layout.commandCount - 1));
    // The layout still holds the old count, so 1 means that the command just removed was the only
    // one.
    if (clearMarker && layout.commandCount == 1)
        PutI32(head + kOffCommandMarker, 0);
    return true;
}

bool W8NpcScript::HasBadListMarkers() const {
    for (int i = 0; i < GetBlockCount(); ++i) {
        BlockLayout layout;
        if (!Layout(i, layout))
            return false;
        const std::uint8_t* head = m_bytes.data() + layout.position;
        // A marker is bad if it is zero on a filled list or set on an empty one. The numbers
        // themselves are not compared.
        if ((ReadI32(head + kOffPhraseMarker) != 0) != (layout.phraseCount > 0) ||
            (ReadI32(head + kOffCommandMarker) != 0) != (layout.commandCount > 0))
            return true;
    }
    return false;
}

void W8NpcScript::FixListMarkers() {
    if (m_bytes.empty())
        return;
    // The layouts are collected first because the number of lists decides the base. Their offsets
    // stay valid during the writing below, as markers are overwritten without changing any size.
    std::vector<BlockLayout> layouts(std::size_t(std::max(GetBlockCount(), 0)));
    std::int64_t lists = 0;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        if (!Layout(int(i), layouts[i]))
            return;
        lists += (layouts[i].phraseCount > 0) + (layouts[i].commandCount > 0);
    }
    // The markers go up from the file's base. A base whose numbering would reach 0 (the mark of an empty
    // list) or run past 32 bits is not used: the game's own base is.
    std::int64_t base = I32(kOffMarkerBase);
    // The marker the last list would get: with 3 lists it is the base plus two steps. The sum is
    // made in 64 bits so that it cannot overflow before it is compared.
    const std::int64_t last = base + std::max<std::int64_t>(lists - 1, 0) * kMarkerStep;
    if (base == 0 || (base < 0 && last >= 0) || last > std::numeric_limits<std::int32_t>::max())
        base = kDefaultMarkerBase;
    // Numbers run in file order, the phrase list of a block before its command list. An empty list
    // gets 0 and uses up no number.
    for (const BlockLayout& layout : layouts) {
        std::int32_t phraseMarker = 0;
        std::int32_t commandMarker = 0;
        if (layout.phraseCount > 0) {
            phraseMarker = std::int32_t(base);
            base += kMarkerStep;
        }
        if (layout.commandCount > 0) {
            commandMarker = std::int32_t(base);
            base += kMarkerStep;
        }
        PutI32(layout.position + kOffPhraseMarker, phraseMarker);
        PutI32(layout.position + kOffCommandMarker, commandMarker);
    }
    m_dirty = true;
}

// Variant 0 has no letter, 1 adds "a" and 2 adds "b". For the short name NPC_GUARD, phrase 7 and
// variant 2 give "npcs\NPC_GUARD\NPC_GUARD_007b.mp3". Only the rpc kind uses the "pcs" folder.
std::wstring W8NpcScript::GetSpeechFilePath(int phrase, int variant) const {
    std::wstring suffix;
    if (variant > 0)
        suffix = std::wstring(1, wchar_t(L'a' + variant - 1));
    return vl::FormatW(L"%s%s\\%s_%.3d%s.mp3", m_kind == kNpcScriptRpc ? L"pcs\\" : L"npcs\\", m_shortName,
                       m_shortName, phrase, suffix);
}

// Replaces removed bytes at position with inserted ones; the range must lie within the buffer. In
// 100 bytes, replacing 8 at 40 by 12 leaves a tail of 52, so the buffer grows to 104 and the tail
// moves from 48 to 52.
void W8NpcScript::Splice(std::size_t position, std::size_t removed,
                         const std::vector<std::uint8_t>& inserted) {
    std::size_t tail = m_bytes.size() - position - removed;
    if (inserted.size() > removed) {
        // When growing, the room has to be there before the tail moves. When shrinking, the tail
        // moves first, or the resize would cut off its end. Equal sizes need neither.
        m_bytes.resize(m_bytes.size() + inserted.size() - removed);
        std::memmove(m_bytes.data() + position + inserted.size(), m_bytes.data() + position + removed, tail);
    } else if (inserted.size() < removed) {
        std::memmove(m_bytes.data() + position + inserted.size(), m_bytes.data() + position + removed, tail);
        m_bytes.resize(m_bytes.size() - (removed - inserted.size()));
    }
    if (!inserted.empty())
        std::memcpy(m_bytes.data() + position, inserted.data(), inserted.size());
    m_dirty = true;
    // The remembered offset may lie behind the change and no longer point at a block, so the next
    // Layout starts from the header.
    m_cursorIndex = 0;
    m_cursorPosition = kHeaderSize;
    m_error.clear();
}

// Stores the reason and returns false, so that a caller can refuse in a single return statement.
bool W8NpcScript::Refuse(const std::wstring& why) {
    m_error = why;
    return false;
}

std::int32_t W8NpcScript::I32(std::size_t at) const {
    return ReadI32(m_bytes.data() + at);
}

void W8NpcScript::PutI32(std::size_t at, std::int32_t value) {
    // Overwrites four existing bytes, lowest first, and never extends the buffer. Since no block
    // moves, the cursor is not reset.
    for (int i = 0; i < 4; ++i)
        m_bytes[at + std::size_t(i)] = std::uint8_t(std::uint32_t(value) >> (8 * i));
    m_dirty = true;
}

void W8NpcScript::PutI16(std::size_t at, std::int16_t value) {
    m_bytes[at] = std::uint8_t(std::uint16_t(value));
    m_bytes[at + 1] = std::uint8_t(std::uint16_t(value) >> 8);
    m_dirty = true;
}
