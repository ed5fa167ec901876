/*
 * Keeps a message database in memory as an array of texts in code order, each a run of
 * length-prefixed strings under consecutive codes. Loading joins index entries into texts; saving
 * lays the texts end to end and cuts them into entries again. Inserting or growing a text plans
 * moves for the texts behind it and hands them to the caller, and the pushed texts keep their old
 * codes until ApplyTextCodeMoves runs. One unused code is kept between neighbours, because Load
 * joins texts that touch. Edits end by refreshing the total size, the block offsets and the dirty
 * flag that WriteTexts checks.
 */
#include "app/W7TextStore.h"
#include "platform/GamePath.h"

#include "app/DataFileReport.h"
#include "app/StringTable.h"
#include "app/W7TextLimits.h"
#include "platform/AtomicFile.h"
#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Codes are 16 bits wide, 0 to 65535. The end of a range is the code after its last one, so it can
// be 65536 itself and needs a wider type than a code.
constexpr std::uint32_t kCodeSpace = 65536;

// Bytes of `count` whole stored strings from `data`, or -1 when they do not fit in `size`.
std::ptrdiff_t WalkStrings(const std::uint8_t* data, std::size_t size, std::int64_t count) {
    // A stored string is a length byte followed by that many bytes. For the bytes 02 41 42 00 and
    // a count of 2, the walk goes from 0 to 3 to 4 and returns 4. A count of 0 returns 0, and
    // bytes left over behind the last string are no error.
    std::size_t at = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        if (at >= size)
            return -1;
        std::size_t next = at + 1 + data[at];
        if (next > size)
            return -1;
        at = next;
    }
    return std::ptrdiff_t(at);
}

bool MakeBuffer(SharedBuffer& out, const std::uint8_t* data, std::size_t size) {
    // One byte is requested for an empty input because malloc(0) may return null, which would look
    // like a failed allocation. On failure out is left as it was.
    auto* block = static_cast<std::uint8_t*>(std::malloc(size ? size : 1));
    if (!block)
        return false;
    if (size)
        std::memcpy(block, data, size);
    out.Reset(block);
    return true;
}

// The entry count of "msg.hdr", checked against the bytes that follow it; false with a message.
bool ReadMessageHeaderCount(const std::vector<std::uint8_t>& bytes, bool gold, std::uint16_t& count,
                            std::wstring& error) {
    vl::ByteCursor cursor(bytes.data(), bytes.size(), L"msg.hdr");
    count = 0;
    cursor.ReadU16(count);
    if (!cursor.CheckCount(count, gold ? 7 : 6, L"index entries")) {
        error = cursor.Error();
        return false;
    }
    return true;
}

// A text being gathered from consecutive index entries while the index is read. The codes end at 65,536
// (checked as the entries are read), so a count fits.
struct OpenGroup {
    std::uint16_t first = 0;
    // Strings over every entry joined so far, not entries. 32 bits are needed because a text built
    // from many entries can pass 65535 before the check on its end refuses it.
    std::int32_t count = 0;
    std::uint32_t start = 0; // in the string file
    std::int32_t entry = 0;  // the index entry it starts at
};

// Why the strings of the group are not all in a string file of `size` bytes.
std::wstring StringsFault(const OpenGroup& group, int entries, std::size_t size) {
    // The start is tested first, since a text that starts behind the file has no strings to walk.
    // A start exactly at the end falls through to the second message, as its first string is
    // already missing.
    if (group.start > size)
        return vl::FormatW(L"msg.hdr: entry %i of %i starts at 0x%X, past the end of the string file at 0x%X",
                           group.entry, entries, unsigned(group.start), unsigned(size));
    return vl::FormatW(L"msg.hdr: the %i strings of the text at code %i (entry %i of %i, from 0x%X) run "
                       L"past the end of the string file at 0x%X",
                       int(group.count), int(group.first), group.entry, entries, unsigned(group.start),
                       unsigned(size));
}

} // namespace

// ----- W7TextGroup -----

// A database holds thousands of groups, read into one array at every load: kept to four words.
static_assert(sizeof(void*) != 8 || sizeof(W7TextGroup) == 32, "W7TextGroup should pack into 32 bytes");

// Takes the bytes only when whole strings fill them exactly: the last length byte must lead to
// size and not beyond it. Empty input is refused because a text has at least one string. The
// fields change only after the allocation has worked, and first and blockOffset are left for the
// caller to set.
bool W7TextGroup::Assign(const std::uint8_t* stored, std::size_t size) {
    std::size_t at = 0;
    std::int32_t strings = 0;
    while (at < size) {
        at += 1 + std::size_t(stored[at]);
        ++strings;
    }
    if (at != size || strings == 0 || size > 0x7FFFFFFF)
        return false;
    if (!MakeBuffer(bytes, stored, size))
        return false;
    count = strings;
    byteSize = std::int32_t(size);
    return true;
}

// Gives the copy a block of its own, so a change to its bytes cannot reach the texts that share
// the original block. If the allocation fails, the copy has a count and size of 0, which the
// caller can test.
W7TextGroup W7TextGroup::DeepCopy() const {
    W7TextGroup copy;
    copy.first = first;
    copy.count = count;
    copy.byteSize = byteSize;
    copy.blockOffset = blockOffset;
    if (!MakeBuffer(copy.bytes, Data(), std::size_t(byteSize)))
        copy.byteSize = 0, copy.count = 0;
    return copy;
}

// An index equal to count is allowed and gives the end of the last string, the place where
// InsertTextString appends. The strings have no offset table, so each call walks from the first
// one.
std::ptrdiff_t W7TextGroup::StringOffset(int index) const {
    if (index < 0 || index > count || !Data())
        return -1;
    return WalkStrings(Data(), std::size_t(byteSize), index);
}

// ----- Loading -----

bool ReadMessageHeader(const std::vector<std::uint8_t>& bytes, GameKind game,
                       std::vector<W7MessageHeaderEntry>& entries, std::wstring& error) {
    entries.clear();
    bool gold = game == GameKind::W7Gold;
    std::uint16_t count = 0;
    if (!ReadMessageHeaderCount(bytes, gold, count, error))
        return false;
    // The count was checked against the bytes left, so every entry is there. An entry: the code of its
    // first text, the offset of its texts, the further byte and the block (a word in the gold edition).
    entries.resize(count);
    // Starts behind the two-byte count. Entries are returned as stored, one for one; joining those
    // that continue a text is done by CW7TextStore::Load.
    const std::uint8_t* at = bytes.data() + 2;
    for (W7MessageHeaderEntry& entry : entries) {
        entry.first = vl::LoadU16(at);
        entry.offset = vl::LoadU16(at + 2);
        entry.further = at[4];
        entry.block = gold ? vl::LoadU16(at + 5) : at[5];
        at += gold ? 7 : 6;
    }
    return true;
}

bool CW7TextStore::Load(GameKind game, const std::vector<std::uint8_t>& header,
                        const std::vector<std::uint8_t>& strings, std::wstring& error) {
    // Works on a copy, so the caller's bytes survive; the other overload takes them over without
    // copying.
    return Load(game, header, std::vector<std::uint8_t>(strings), error);
}

bool CW7TextStore::Load(GameKind game, const std::vector<std::uint8_t>& header,
                        std::vector<std::uint8_t>&& strings, std::wstring& error) {
    // The old texts go before anything is checked, so a failed load leaves the store empty with
    // the new game already set. The character codes are not touched; they have their own load.
    m_groups.clear();
    m_total = 0;
    m_dirty = false;
    m_game = game;
    const bool gold = game == GameKind::W7Gold;
    std::uint16_t entryCount = 0;
    if (!ReadMessageHeaderCount(header, gold, entryCount, error))
        return false;
    const int entries = entryCount;

    // The groups share the file's bytes, each seeing its own part (a group about to change copies its part
    // out). The index is read once, straight from its bytes: a group is checked, measured and kept as soon
    // as the entries that continue it are read.
    const std::size_t size = strings.size();
    // The block takes over the whole string file, so size has to be read from strings before this.
    SharedBuffer block;
    block.Adopt(std::move(strings));
    const std::uint8_t* data = block.Data();
    std::vector<W7TextGroup> groups;
    groups.reserve(entryCount); // at most one group an entry, each made once, as it is read

    std::size_t total = 0;
    // A group whose strings are not all in the string file fails the load, but a fault of the index found
    // in a later entry is the one reported; the groups after the first such group are not looked at.
    bool stringsFailed = false;
    std::wstring stringsError;

    // An entry: the code of its first text, the offset of its texts, the further byte and the block (a word
    // in the gold edition). The count was checked against the bytes left, so every entry is there.
    const std::size_t entrySize = gold ? 7 : 6;
    const std::uint8_t* at = header.data() + 2;
    OpenGroup open;
    std::uint32_t end = 0; // the code after the last group so far
    for (int i = 0; i < entries;) {
        const std::uint16_t first = vl::LoadU16(at);
        // Entries have to come in ascending code order without overlap. A start equal to end
        // cannot arrive here, because the inner loop has already joined such an entry to the text
        // before it.
        if (i > 0 && first < end) {
            error = vl::FormatW(
                L"msg.hdr: entry %i of %i starts at code %i, inside or before the text at code %i", i,
                entries, int(first), int(open.first));
            return false;
        }
        const std::uint32_t blockNumber = gold ? vl::LoadU16(at + 5) : at[5];
        // The further byte counts the strings after the first, hence the + 1. Blocks are 1024
        // bytes, so block 3 with offset 100 starts at 3 * 1024 + 100 = 3172. The entry index is
        // kept for the messages.
        open = {first, std::int32_t(at[4]) + 1, blockNumber * 1024 + vl::LoadU16(at + 2), i};
        // The entries that continue the group's codes join it.
        for (;;) {
            // Checked after each joined entry, so count stays small enough for its type. A text at
            // code 65530 may hold 6 strings (end 65536); a seventh fails the load.
            end = std::uint32_t(open.first + open.count);
            if (end > kCodeSpace) {
                error = vl::FormatW(L"msg.hdr: entry %i of %i takes the text at code %i past code 65535", i,
                                    entries, int(open.first));
                return false;
            }
            at += entrySize;
            // The test for the last entry must come first: behind it there are no more bytes to
            // read a code from. Entries join by code alone, and a joined entry adds only its
            // count; where its strings lie follows from the walk that starts at the first entry.
            if (++i == entries || vl::LoadU16(at) != end)
                break;
            open.count += std::int32_t(at[4]) + 1;
        }
        if (stringsFailed)
            continue;
        // The start is compared with the size before it is used, because size - open.start would
        // wrap to a huge number for a start past the end.
        const std::ptrdiff_t length =
            open.start > size ? -1 : WalkStrings(data + open.start, size - open.start, open.count);
        if (length < 0) {
            stringsFailed = true;
            stringsError = StringsFault(open, entries, size);
            continue;
        }
        // The slice begins at the text and shares the file's block, so no string bytes are copied
        // here. The total adds up the lengths of the texts and not the file size, so bytes of the
        // file that belong to no text do not count towards the limit.
        W7TextGroup& group = groups.emplace_back();
        group.bytes.ShareSlice(block, open.start);
        group.first = open.first;
        group.count = open.count;
        group.byteSize = std::int32_t(length);
        group.blockOffset = std::int32_t(open.start % 1024);
        total += std::size_t(length);
    }
    if (stringsFailed) {
        error = std::move(stringsError);
        return false;
    }
    // The texts are put in place only after the whole index has passed, so no half-read database
    // becomes visible.
    m_groups = std::move(groups);
    m_total = total;
    return true;
}

// Independent of the texts: the tree can be loaded before or after them, and a failure here leaves
// them as they are.
bool CW7TextStore::LoadCodeTable(const std::vector<std::uint8_t>& miscHeader, std::wstring& error) {
    return m_codes.Load(miscHeader.data(), miscHeader.size(), error);
}

void CW7TextStore::Clear() {
    m_groups.clear();
    m_total = 0;
    m_dirty = false;
    m_codes.Clear();
}

std::uint32_t CW7TextStore::GetCharacterCode(std::uint8_t character, std::uint32_t& bitLength) const {
    W7CharCode code = m_codes.GetCharCode(character);
    bitLength = code.length;
    return code.code;
}

// ----- Finding -----

const W7TextGroup* CW7TextStore::GetTextBlocks(int& count) const {
    // The pointer leads into the store's own array, so adding or removing a text makes it invalid.
    count = int(m_groups.size());
    return m_groups.empty() ? nullptr : m_groups.data();
}

// Finds the shift whose range from..to (to excluded) holds the code. The list has to be sorted by
// from and its ranges must not overlap, since only the last range starting at or before the code
// is tested. With the ranges 10..15 and 20..22, code 14 finds the first, while 17 steps back to
// the first, fails 17 < 15 and gives null.
const TextCodeShift* FindTextCodeShift(const std::vector<TextCodeShift>& sorted, std::uint32_t code) {
    auto after = std::upper_bound(sorted.begin(), sorted.end(), code,
                                  [](std::uint32_t value, const TextCodeShift& s) { return value < s.from; });
    if (after == sorted.begin())
        return nullptr;
    const TextCodeShift& shift = *(after - 1);
    return code < shift.to ? &shift : nullptr;
}

// Code 0 counts as no text, even if a text starts there. The first match wins, which matters while
// planned moves are not yet applied and two texts can cover the same code.
const W7TextGroup* CW7TextStore::FindTextBlock(std::uint16_t code) const {
    if (code == 0)
        return nullptr;
    for (const W7TextGroup& group : m_groups)
        if (group.first <= code && code < std::uint32_t(group.first) + std::uint32_t(group.count))
            return &group;
    return nullptr;
}

// Searches from the back for the sake of RenumberGroups. After a text of 5 strings goes in at 10
// in front of one at 12, both cover code 12; the one that has to move is the later one.
const W7TextGroup* CW7TextStore::FindLastTextBlock(std::uint16_t code) const {
    if (code == 0)
        return nullptr;
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
        if (it->first <= code && code < std::uint32_t(it->first) + std::uint32_t(it->count))
            return &*it;
    return nullptr;
}

// The :: is needed because the member has the same name and would hide the free function from
// W7TextLimits.h.
std::size_t CW7TextStore::GetTextSizeLimit() const {
    return ::GetTextSizeLimit(m_game);
}
int CW7TextStore::GetTextHeaderEntrySize() const {
    return ::GetTextHeaderEntrySize(m_game);
}

// Works by address, so the group has to be an element of m_groups itself; a copy with the same
// contents gives -1.
int CW7TextStore::IndexOf(const W7TextGroup* group) const {
    if (!group || m_groups.empty() || group < m_groups.data() || group >= m_groups.data() + m_groups.size())
        return -1;
    return int(group - m_groups.data());
}

// Matches the first code of a text only. A code in the middle of a text gives -1, unlike with
// FindTextBlock.
int CW7TextStore::FindStarting(std::uint16_t first) const {
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].first == first)
            return int(i);
    return -1;
}

int CW7TextStore::Say(unsigned id, unsigned style) const {
    return Ask(LoadResString(id), style);
}

// The sum is signed because delta is negative when a text shrinks. Filling the limit exactly is
// allowed. With a limit of 262144, a total of 262000 and a delta of 200, the excess is 56, and
// that is the number put into the message.
bool CW7TextStore::CheckSize(std::int64_t delta, unsigned messageId, bool report) const {
    std::int64_t excess = std::int64_t(m_total) + delta - std::int64_t(GetTextSizeLimit());
    if (excess <= 0)
        return true;
    if (report)
        Ask(vl::FormatW(LoadResString(messageId), int(excess)), vl::kMbOk | vl::kMbIconError);
    return false;
}

// The range runs from from up to but not including to, which is 32 bits wide so that it can name
// the end of the code space. Without a reference holder the answer is 0, which callers take as no
// reference found or changed.
int CW7TextStore::Refs(std::uint16_t from, std::uint32_t to, TextRefRuleKind kind, int amount) {
    return m_references ? m_references->ApplyTextRule(from, to, kind, amount) : 0;
}

// Offsets follow from laying the texts end to end in array order, the same layout
// ForEachIndexEntry writes. One changed length therefore moves the offsets of the texts behind it.
void CW7TextStore::RecomputeBlockOffsets() {
    std::size_t position = 0;
    for (W7TextGroup& group : m_groups) {
        group.blockOffset = std::int32_t(position % 1024);
        position += std::size_t(group.byteSize);
    }
}

// Has to run after any change to a text's bytes or to the array. The total is summed afresh, so a
// caller such as MoveTextGroup may adjust m_total for a check beforehand without leaving an error
// behind.
void CW7TextStore::Changed() {
    std::size_t total = 0;
    for (const W7TextGroup& group : m_groups)
        total += std::size_t(group.byteSize);
    m_total = total;
    RecomputeBlockOffsets();
    m_dirty = true;
}

// ----- Planning and applying moves -----

bool CW7TextStore::PlanTextCodeMoves(const W7TextGroup& group, int newCount, std::vector<TextCodeMove>& moves,
                                     bool report) {
    // Works out which texts behind the group must move when it has newCount strings, without
    // changing any of them. The moves reach the caller's list only when the whole plan succeeds; a
    // refusal leaves the list as it was.
    int at = IndexOf(&group);
    if (at < 0)
        return false;
    std::vector<TextCodeMove> planned;
    // Starts as the growth of the group itself; it is 0 for a text just inserted, which is planned
    // with the count it already has.
    std::int64_t shift = std::int64_t(newCount) - group.count;
    const W7TextGroup* prev = &group;
    if (std::int64_t(group.first) + newCount > std::int64_t(kCodeSpace)) {
        if (report)
            Say(kIdsCodesOverflow, vl::kMbOk | vl::kMbIconWarning);
        return false;
    }
    for (std::size_t i = std::size_t(at) + 1; i < m_groups.size(); ++i) {
        const W7TextGroup& f = m_groups[i];
        // The shift carries over from text to text, less the free codes in between, and the + 1
        // keeps one code unused. With a new text at 10 holding 5 strings and old ones at 12 (3
        // strings) and 18, the first shift is 10 + 5 - 12 + 1 = 4, so 12 goes to 16; then 4 + 12 +
        // 3 - 18 + 1 = 2, so 18 goes to 20.
        shift += std::int64_t(prev->first) + prev->count - f.first + 1;
        // The gap has absorbed the push, so this text and those behind it stay where they are.
        if (shift <= 0)
            break;
        // The game uses these texts by number, so one of them in the way refuses the whole plan.
        // This is tested only for texts that would really be pushed.
        if (IsGameInternalText(f.first, m_game)) {
            if (report)
                Say(kIdsInternalWouldMove, vl::kMbOk | vl::kMbIconWarning);
            return false;
        }
        if (std::int64_t(f.first) + shift + f.count > std::int64_t(kCodeSpace)) {
            if (report)
                Say(kIdsCodesOverflow, vl::kMbOk | vl::kMbIconWarning);
            return false;
        }
        planned.push_back({f.first, std::uint16_t(f.first + shift)});
        prev = &f;
    }
    // The last group to move comes first, so applying in list order never lands on codes in use.
    moves.insert(moves.begin(), planned.rbegin(), planned.rend());
    return true;
}

// Gives the texts their new first codes and returns what the references have to follow. The array
// order stays, because the planned moves keep the texts in sequence. The moves must come in
// planned order, last text first, or the search by old code could meet a text that has already
// moved there.
std::vector<TextCodeShift> CW7TextStore::RenumberGroups(const std::vector<TextCodeMove>& moves) {
    std::vector<TextCodeShift> shifts;
    shifts.reserve(moves.size());
    for (const TextCodeMove& move : moves) {
        // Texts may overlap at this point, and the one to be pushed stands behind the one that
        // pushes it, so the search has to run from the back.
        const W7TextGroup* found = FindLastTextBlock(move.oldFirst);
        if (!found)
            continue;
        W7TextGroup& group = m_groups[std::size_t(IndexOf(found))];
        std::int32_t count = group.count;
        if (group.first == move.oldFirst)
            group.first = move.newFirst;
        // Recorded in the old numbering, with the end excluded: 3 strings moving from 12 to 16
        // give from 12, to 15, amount 4.
        shifts.push_back({move.oldFirst, std::uint32_t(move.oldFirst) + std::uint32_t(count),
                          int(move.newFirst) - int(move.oldFirst)});
        m_dirty = true;
    }
    return shifts;
}

// Has the effect of applying the shifts one after the other, but with as few passes over the
// references as it can. For 10..12 by +5 followed by 15..18 by +3, references that reach 15 in the
// first step must move again in the second, so the two cannot share a pass.
void CW7TextStore::ShiftReferencesInOrder(const std::vector<TextCodeShift>& shifts) {
    // A shift joins the run unless it reads codes an earlier shift of the run reads or writes: then the run
    // goes first. low..high bounds every code the run touches, so most shifts need no closer look.
    auto overlap = [](std::int64_t from, std::int64_t to, std::int64_t otherFrom, std::int64_t otherTo) {
        return from < otherTo && otherFrom < to;
    };
    std::vector<TextCodeShift> run;
    std::int64_t low = 0, high = 0;
    for (const TextCodeShift& shift : shifts) {
        bool clash = false;
        // Outside low..high no earlier shift can clash, so the loop over the run is skipped.
        // Inside it the single ranges decide, since the bounds also cover codes between them that
        // nobody uses.
        if (!run.empty() && overlap(shift.from, shift.to, low, high))
            for (const TextCodeShift& earlier : run)
                if (overlap(shift.from, shift.to, earlier.from, earlier.to) ||
                    overlap(shift.from, shift.to, std::int64_t(earlier.from) + earlier.amount,
                            std::int64_t(earlier.to) + earlier.amount)) {
                    clash = true;
                    break;
                }
        if (clash) {
            ShiftReferencesAtOnce(std::move(run));
            // A moved-from vector has no specified contents. Clearing it makes the test below see
            // an empty run and start low and high afresh.
            run.clear();
        }
        std::int64_t targetFrom = std::int64_t(shift.from) + shift.amount;
        std::int64_t targetTo = std::int64_t(shift.to) + shift.amount;
        if (targetFrom < 0 || targetTo > std::int64_t(kCodeSpace)) {
            // Wraps around the code space: every code counts as written.
            targetFrom = 0;
            targetTo = kCodeSpace;
        }
        if (run.empty()) {
            low = shift.from;
            high = shift.to;
        }
        // The bounds take in both where references come from and where they go, because a later
        // shift may clash with either.
        low = std::min({low, std::int64_t(shift.from), targetFrom});
        high = std::max({high, std::int64_t(shift.to), targetTo});
        run.push_back(shift);
    }
    if (!run.empty())
        ShiftReferencesAtOnce(std::move(run));
}

// Sorts by the first code, the order FindTextCodeShift needs for its binary search. The ranges
// must not overlap; callers see to that by splitting runs or by using ranges from one numbering.
// The list is taken by value so that it can be sorted here.
void CW7TextStore::ShiftReferencesAtOnce(std::vector<TextCodeShift> shifts) {
    if (!m_references || shifts.empty())
        return;
    std::sort(shifts.begin(), shifts.end(),
              [](const TextCodeShift& a, const TextCodeShift& b) { return a.from < b.from; });
    m_references->ApplyTextShifts(shifts);
}

// Completes an insertion or replacement: the caller passes the moves it collected. RenumberGroups
// runs first because the lengths of the shifts come from the texts themselves; the references then
// follow.
bool CW7TextStore::ApplyTextCodeMoves(const std::vector<TextCodeMove>& moves) {
    ShiftReferencesInOrder(RenumberGroups(moves));
    return true;
}

// ----- Texts -----

std::uint16_t CW7TextStore::InsertTextGroup(const W7TextGroup& group, std::uint16_t code,
                                            std::vector<TextCodeMove>& moves, bool report) {
    // The walk must end exactly at byteSize, so a text whose count and bytes disagree is refused
    // before it can spoil the layout. This refusal and the ones below return 0, which is no valid
    // code for a text.
    if (code == 0 || group.count < 1 || !group.Data() ||
        WalkStrings(group.Data(), std::size_t(group.byteSize), group.count) != group.byteSize)
        return 0;
    int taken = -1;
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].first <= code)
            taken = int(i);
    // A code inside a text, or directly behind it, puts the new text in front of that one, which
    // is then pushed. With a text at 10..14, codes 12 and 15 both go before it, while 16 leaves
    // the needed gap and goes after it. For 2 strings at 12, the old text moves from 10 to 15.
    if (taken >= 0 &&
        code <= std::uint32_t(m_groups[std::size_t(taken)].first) + m_groups[std::size_t(taken)].count)
        --taken;
    // A text has to remain in front of the new one. Besides a code before the first text, this
    // also refuses a code that lies on the first text or touches its end.
    if (taken < 0) {
        if (report)
            Say(kIdsBeforeFirst, vl::kMbOk | vl::kMbIconWarning);
        return 0;
    }
    if (!CheckSize(group.byteSize, kIdsAddTooLarge, report))
        return 0;
    if (std::uint32_t(code) + std::uint32_t(group.count) > kCodeSpace) {
        if (report)
            Say(kIdsCodesOverflow, vl::kMbOk | vl::kMbIconWarning);
        return 0;
    }
    W7TextGroup added = group;
    added.first = code;
    std::size_t at = std::size_t(taken) + 1;
    // The text goes in before the planning because PlanTextCodeMoves finds its group by its
    // address in m_groups. A refused plan takes it out again; total and dirty flag have not
    // changed by then.
    m_groups.insert(m_groups.begin() + std::ptrdiff_t(at), added);
    std::vector<TextCodeMove> planned;
    if (!PlanTextCodeMoves(m_groups[at], m_groups[at].count, planned, report)) {
        m_groups.erase(m_groups.begin() + std::ptrdiff_t(at));
        return 0;
    }
    // The moves are reported and not applied: the texts behind may overlap the new one until the
    // caller runs ApplyTextCodeMoves.
    moves.insert(moves.begin(), planned.begin(), planned.end());
    Changed();
    return code;
}

bool CW7TextStore::ReplaceTextGroup(const W7TextGroup& group, std::vector<TextCodeMove>& moves, bool report) {
    int at = FindStarting(group.first);
    // The text to replace is found by the first code of the new one, which has to be the start of
    // an existing text. Count and bytes must agree exactly, as for an insertion.
    if (at < 0 || group.count < 1 || !group.Data() ||
        WalkStrings(group.Data(), std::size_t(group.byteSize), group.count) != group.byteSize) {
        if (report)
            Say(kIdsSyncError, vl::kMbOk | vl::kMbIconError);
        return false;
    }
    W7TextGroup& old = m_groups[std::size_t(at)];
    // Only the difference counts, so a shorter text passes more easily than a longer one.
    if (!CheckSize(std::int64_t(group.byteSize) - old.byteSize, kIdsModifyTooLarge, report))
        return false;
    std::vector<TextCodeMove> planned;
    if (!PlanTextCodeMoves(old, group.count, planned, report))
        return false;
    moves.insert(moves.begin(), planned.begin(), planned.end());
    // The old count is needed after it has been overwritten, to know which codes the text has
    // lost.
    std::int32_t oldCount = old.count;
    std::uint16_t first = old.first;
    old.bytes = group.bytes;
    old.byteSize = group.byteSize;
    old.count = group.count;
    Changed();
    // References to strings that no longer exist are set to the invalid code. When a text at 10
    // goes from 5 strings to 3, those are codes 13 and 14. References to the remaining codes keep
    // their number.
    if (group.count < oldCount) {
        int changed = Refs(std::uint16_t(first + group.count), std::uint32_t(first) + std::uint32_t(oldCount),
                           kTextRefSet, kInvalidTextCode);
        if (changed > 0 && report)
            Say(kIdsReferencesInvalid, vl::kMbOk | vl::kMbIconInformation);
    }
    return true;
}

// Removes a whole text and leaves the codes of the others alone, so its range simply becomes free.
// With force set, references are neither looked for nor changed. Without it, used codes are set to
// the invalid code after a question, or without one when report is off.
bool CW7TextStore::DeleteTextGroup(std::uint16_t first, bool force, bool report) {
    int at = FindStarting(first);
    if (at < 0) {
        if (report)
            Say(kIdsSyncError, vl::kMbOk | vl::kMbIconError);
        return false;
    }
    const W7TextGroup& group = m_groups[std::size_t(at)];
    // Taken now because the erase below ends the life of the reference to the group.
    std::uint32_t end = std::uint32_t(group.first) + std::uint32_t(group.count);
    if (!force) {
        bool used = Refs(first, end, kTextRefCollect, 0) > 0;
        if (used) {
            if (report &&
                Ask(LoadResString(kIdsDeleteUsedText), vl::kMbYesNo | vl::kMbIconQuestion) != vl::kIdYes)
                return false;
            Refs(first, end, kTextRefSet, kInvalidTextCode);
            if (report)
                Say(kIdsReferencesInvalid, vl::kMbOk | vl::kMbIconInformation);
        }
    }
    m_groups.erase(m_groups.begin() + at);
    Changed();
    return true;
}

// Takes the text out, inserts it at its new code and renumbers everything itself, so the caller
// has no moves to apply. Returns the new code, or 0 with the store as it was before.
std::uint16_t CW7TextStore::MoveTextGroup(std::uint16_t first, std::uint16_t newCode, bool report) {
    int at = FindStarting(first);
    if (at < 0) {
        if (report)
            Say(kIdsSyncError, vl::kMbOk | vl::kMbIconError);
        return 0;
    }
    // A copy, since the element is erased before it is inserted again.
    W7TextGroup original = m_groups[std::size_t(at)];
    if (IsGameInternalText(original.first, m_game) ||
        (m_references && !m_references->CanMoveText(original))) {
        if (report)
            Say(kIdsInternalWouldMove, vl::kMbOk | vl::kMbIconWarning);
        return 0;
    }
    const std::size_t savedTotal = m_total;
    const bool savedDirty = m_dirty;
    std::vector<W7TextGroup> savedGroups = m_groups; // shares the bytes; cheap
    auto restore = [&] {
        m_groups = std::move(savedGroups);
        m_total = savedTotal;
        m_dirty = savedDirty;
    };

    // The text goes out first so that its own codes do not stand in the way of its new place. Its
    // bytes also leave the total, or CheckSize would count them twice and refuse a move in a
    // nearly full database.
    m_groups.erase(m_groups.begin() + at);
    m_total -= std::size_t(original.byteSize);
    std::vector<TextCodeMove> moves;
    std::uint16_t placed = InsertTextGroup(original, newCode, moves, report);
    if (placed == 0) {
        restore();
        return 0;
    }
    // The pushed texts and the moved one are renumbered together, so one pass over the records takes every
    // reference to its text's new code.
    std::vector<TextCodeShift> shifts = RenumberGroups(moves);
    // Each range is in the numbering from before the move, where no two texts share a code, so a
    // single pass is right. Moving 5 strings from 10 to 20, where another text starts, pushes that
    // one to 26. Done one after the other, references to the moved text could reach 20 first and
    // then be carried on to 26.
    shifts.push_back({first, std::uint32_t(first) + std::uint32_t(original.count), int(placed) - int(first)});
    ShiftReferencesAtOnce(std::move(shifts));
    Changed();
    return placed;
}

void CW7TextStore::DeleteUserTexts() {
    // Runs backwards because each deletion closes up the array behind it, which would make a
    // forward loop skip texts. References are left as they are and no questions are asked.
    for (std::size_t i = m_groups.size(); i-- > 0;)
        if (!IsGameInternalText(m_groups[i].first, m_game))
            DeleteTextGroup(m_groups[i].first, true, false);
}

// ----- Strings -----

bool CW7TextStore::InsertTextString(std::uint16_t first, int position, const std::uint8_t* stored,
                                    std::size_t size, std::vector<TextCodeMove>& moves, bool report) {
    // The bytes must be one stored string: the length byte plus exactly as many bytes as it says.
    // A position equal to count appends.
    int at = FindStarting(first);
    if (at < 0 || position < 0 || position > m_groups[std::size_t(at)].count || !stored || size == 0 ||
        size != std::size_t(stored[0]) + 1) {
        if (report)
            Say(kIdsSyncError, vl::kMbOk | vl::kMbIconError);
        return false;
    }
    if (!CheckSize(std::int64_t(size), kIdsAddTooLarge, report))
        return false;
    W7TextGroup& group = m_groups[std::size_t(at)];
    std::vector<TextCodeMove> planned;
    // Planned with one string more, which also refuses a text that would run past code 65535. The
    // texts behind move only when no free code is left for the growth.
    if (!PlanTextCodeMoves(group, group.count + 1, planned, report))
        return false;
    std::ptrdiff_t offset = group.StringOffset(position);
    if (offset < 0)
        return false;
    std::size_t oldSize = std::size_t(group.byteSize);
    // The bytes may still be a slice of the loaded file's block, so room for the new string has to
    // be arranged before anything is moved. The data pointer is fetched afterwards, because the
    // block may be another one by then; the offset stays right.
    if (!group.bytes.Reserve(oldSize + size, oldSize))
        return false;
    std::uint8_t* data = group.bytes.Data();
    // Source and target overlap, so this has to be memmove. With offset 4, a string of 3 bytes and
    // 10 old bytes, bytes 4 to 9 go to 7 to 12 and leave 4 to 6 free.
    std::memmove(data + offset + size, data + offset, oldSize - std::size_t(offset));
    std::memcpy(data + offset, stored, size);
    group.byteSize = std::int32_t(oldSize + size);
    group.count += 1;
    moves.insert(moves.begin(), planned.begin(), planned.end());
    // The strings from the insertion point on now have a code one higher, and their references
    // follow. For a text at 10 with 3 strings and an insertion at position 1, codes 11 and 12
    // become 12 and 13. This is about the text itself; the texts behind follow when the caller
    // applies the moves.
    Refs(std::uint16_t(first + position), std::uint32_t(first) + std::uint32_t(group.count), kTextRefShift,
         1);
    Changed();
    return true;
}

bool CW7TextStore::ReplaceTextString(std::uint16_t first, int position, const std::uint8_t* stored,
                                     std::size_t size, bool report) {
    // The number of strings stays the same, so no code changes and there are no moves or
    // references to deal with. Here position must name an existing string; count itself is
    // refused.
    int at = FindStarting(first);
    if (at < 0 || position < 0 || position >= m_groups[std::size_t(at)].count || !stored || size == 0 ||
        size != std::size_t(stored[0]) + 1) {
        if (report)
            Say(kIdsSyncError, vl::kMbOk | vl::kMbIconError);
        return false;
    }
    W7TextGroup& group = m_groups[std::size_t(at)];
    std::ptrdiff_t offset = group.StringOffset(position);
    if (offset < 0)
        return false;
    // The stored length includes the length byte, as size does, so the two can be compared
    // directly.
    std::size_t oldLength = std::size_t(group.Data()[offset]) + 1;
    if (!CheckSize(std::int64_t(size) - std::int64_t(oldLength), kIdsModifyTooLarge, report))
        return false;
    // The text is put together anew from the part before the string, the new string and the part
    // after it. The old bytes are not written to, as they may belong to the block that other texts
    // share.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t(group.byteSize) - oldLength + size);
    bytes.insert(bytes.end(), group.Data(), group.Data() + offset);
    bytes.insert(bytes.end(), stored, stored + size);
    bytes.insert(bytes.end(), group.Data() + offset + std::ptrdiff_t(oldLength),
                 group.Data() + group.byteSize);
    SharedBuffer buffer;
    if (!MakeBuffer(buffer, bytes.data(), bytes.size()))
        return false;
    group.bytes = buffer;
    group.byteSize = std::int32_t(bytes.size());
    Changed();
    return true;
}

bool CW7TextStore::DeleteTextString(std::uint16_t first, int position, bool report) {
    int at = FindStarting(first);
    if (at < 0 || position < 0 || position >= m_groups[std::size_t(at)].count) {
        if (report)
            Say(kIdsSyncError, vl::kMbOk | vl::kMbIconError);
        return false;
    }
    // A text has at least one string, so the last one can only go with the whole text, through
    // DeleteTextGroup.
    if (m_groups[std::size_t(at)].count == 1) {
        if (report)
            Say(kIdsLastString, vl::kMbOk | vl::kMbIconWarning);
        return false;
    }
    std::uint16_t code = std::uint16_t(first + position);
    std::uint32_t end = std::uint32_t(first) + std::uint32_t(m_groups[std::size_t(at)].count);
    // A string in use is deleted only after the user agrees. With report off nobody can be asked,
    // so the deletion is refused; DeleteTextGroup goes ahead in that case.
    if (Refs(code, std::uint32_t(code) + 1, kTextRefCollect, 0) > 0) {
        if (!report ||
            Ask(LoadResString(kIdsDeleteUsedString), vl::kMbYesNo | vl::kMbIconQuestion) != vl::kIdYes)
            return false;
    }
    // References to the deleted string have to be dealt with before the later ones close up. For a
    // text at 10 with 4 strings and position 1, code 11 is given up first and then 12 and 13
    // become 11 and 12. The other way round, references that had just arrived at 11 would be lost
    // too.
    Refs(code, std::uint32_t(code) + 1, kTextRefSetEqual, kInvalidTextCode);
    Refs(std::uint16_t(code + 1), end, kTextRefShift, -1);
    W7TextGroup& group = m_groups[std::size_t(at)];
    std::ptrdiff_t offset = group.StringOffset(position);
    std::size_t length = std::size_t(group.Data()[offset]) + 1;
    std::vector<std::uint8_t> bytes(group.Data(), group.Data() + offset);
    bytes.insert(bytes.end(), group.Data() + offset + std::ptrdiff_t(length), group.Data() + group.byteSize);
    SharedBuffer buffer;
    if (!MakeBuffer(buffer, bytes.data(), bytes.size()))
        return false;
    group.bytes = buffer;
    group.byteSize = std::int32_t(bytes.size());
    group.count -= 1;
    Changed();
    return true;
}

// ----- Writing -----

void CW7TextStore::RepackTexts(std::vector<W7MessageHeaderEntry>& entries) const {
    entries.clear();
    ForEachIndexEntry([&entries](const W7MessageHeaderEntry& entry) { entries.push_back(entry); });
}

// Cuts the texts into index entries as if they were written end to end. An entry covers strings
// that start in one block, 256 at most, and a text that needs several gets entries with continuing
// codes, which Load joins again. Between texts, position lies below limit and no more than 1024
// bytes before it.
template <typename Sink> void CW7TextStore::ForEachIndexEntry(Sink&& sink) const {
    std::size_t position = 0;
    std::size_t limit = 1024;
    for (const W7TextGroup& group : m_groups) {
        // A text that ends before the next block and counts at most 256 strings is one entry, whatever
        // its strings: only the others are walked string by string.
        if (group.count >= 1 && group.count <= 256 && position + std::size_t(group.byteSize) < limit) {
            sink(W7MessageHeaderEntry{group.first, std::uint16_t(position % 1024),
                                      std::uint8_t(group.count - 1), std::uint16_t(position / 1024)});
            position += std::size_t(group.byteSize);
            continue;
        }
        W7MessageHeaderEntry entry{group.first, std::uint16_t(position % 1024), 0,
                                   std::uint16_t(position / 1024)};
        // Tells whether entry has a string yet. The entry is filled in ahead of its first string,
        // and further 0 already means one string, so the field alone cannot tell.
        bool holds = false;
        std::size_t at = 0;
        for (std::int32_t s = 0; s < group.count; ++s) {
            std::size_t step = std::size_t(group.Data()[at]) + 1;
            at += step;
            if (!holds) {
                holds = true;
            } else if (entry.further == 255) {
                // One entry counts at most 256 strings: the next string opens an entry of its own where it
                // starts.
                sink(entry);
                entry = {std::uint16_t(entry.first + 256), std::uint16_t(position % 1024), 0,
                         std::uint16_t(position / 1024)};
            } else {
                ++entry.further;
            }
            position += step;
            // A string that crosses the limit belongs to the entry of the block it starts in. It
            // is 256 bytes at most and so cannot cross two limits. Take three strings of 20 bytes
            // at code 100 from position 1000: the second ends at 1040, which closes entry 100 with
            // offset 1000 and further 1; the next is entry 102, offset 16, block 1.
            if (position >= limit) {
                sink(entry);
                entry = {std::uint16_t(entry.first + entry.further + 1), std::uint16_t(position - limit), 0,
                         std::uint16_t(entry.block + 1)};
                holds = false;
                limit += 1024;
            }
        }
        // When the last string reached the limit, the entry prepared for the next block is still
        // empty and must not be written.
        if (holds)
            sink(entry);
    }
}

bool CW7TextStore::BuildMessageFiles(std::vector<std::uint8_t>& strings, std::vector<std::uint8_t>& header,
                                     int& entryCount, std::wstring& error) const {
    strings.clear();
    // The header comes first because it holds the checks on size and counts; when one fails, the
    // string bytes stay empty.
    if (!BuildMessageHeader(header, entryCount, error))
        return false;
    strings.reserve(m_total);
    for (const std::span<const std::uint8_t> piece : StringPieces())
        strings.insert(strings.end(), piece.begin(), piece.end());
    return true;
}

std::vector<std::span<const std::uint8_t>> CW7TextStore::StringPieces() const {
    // Texts still where the load put them lie side by side in the loaded file's bytes: one piece each run.
    std::vector<std::span<const std::uint8_t>> pieces;
    // The pieces come in array order, the order the index offsets are computed for. They point
    // into the texts' own bytes, so they hold only until a text changes.
    for (const W7TextGroup& group : m_groups) {
        if (group.byteSize <= 0)
            continue;
        // Neighbours in memory are recognised by address. A text that was replaced or edited has a
        // block of its own and normally starts a new piece, as does the one after it.
        if (!pieces.empty() && pieces.back().data() + pieces.back().size() == group.Data())
            pieces.back() = {pieces.back().data(), pieces.back().size() + std::size_t(group.byteSize)};
        else
            pieces.emplace_back(group.Data(), std::size_t(group.byteSize));
    }
    return pieces;
}

bool CW7TextStore::BuildMessageHeader(std::vector<std::uint8_t>& header, int& entryCount,
                                      std::wstring& error) const {
    entryCount = 0;
    bool gold = IsGold();
    // Relies on m_total being up to date, which Changed sees to after each edit.
    if (m_total > GetTextSizeLimit()) {
        error = vl::FormatW(L"The texts hold %i bytes; the game reads at most %i", int(m_total),
                            int(GetTextSizeLimit()));
        return false;
    }
    header.clear();
    // The entries are counted first, so the index is written once into bytes of its final size.
    std::size_t count = 0;
    int pastLastBlock = -1; // the first block past what this game's index can count
    // The first pass only counts and looks at block numbers. Outside the gold edition the block is
    // a single byte, so 255 is the last one that fits. The first block beyond it is kept for the
    // message.
    ForEachIndexEntry([&](const W7MessageHeaderEntry& entry) {
        if (!gold && entry.block > 255 && pastLastBlock < 0)
            pastLastBlock = entry.block;
        ++count;
    });
    if (count == 0 || m_total == 0) {
        error = LoadResString(kIdsSaveUnexpected);
        return false;
    }
    if (count > 0xFFFF) {
        error = vl::FormatW(L"The texts need %i index entries; msg.hdr counts at most 65535", int(count));
        return false;
    }
    if (pastLastBlock >= 0) {
        error = vl::FormatW(L"The texts reach block %i; msg.hdr of this game counts at most 256 blocks",
                            pastLastBlock);
        return false;
    }
    const std::size_t entrySize = std::size_t(GetTextHeaderEntrySize());
    header.resize(2 + entrySize * count);
    vl::StoreU16(header.data(), std::uint16_t(count));
    std::uint8_t* at = header.data() + 2;
    // The second pass has to produce exactly the entries that were counted, because the header was
    // sized for them. Both passes read the same unchanged texts.
    ForEachIndexEntry([&](const W7MessageHeaderEntry& entry) {
        vl::StoreU16(at, entry.first);
        vl::StoreU16(at + 2, entry.offset);
        at[4] = entry.further;
        if (gold)
            vl::StoreU16(at + 5, entry.block);
        else
            at[5] = std::uint8_t(entry.block);
        at += entrySize;
    });
    entryCount = int(count);
    return true;
}

bool CW7TextStore::WriteTexts(const std::filesystem::path& stringFile,
                              const std::filesystem::path& headerFile) {
    // Without changes no file is touched, and this counts as success.
    if (!m_dirty)
        return true;
    std::vector<std::uint8_t> header;
    int entryCount = 0;
    std::wstring error;
    // Built before either file is opened for writing, so texts that do not fit the format leave
    // the files on disk as they are.
    if (!BuildMessageHeader(header, entryCount, error)) {
        Ask(LoadResString(kIdsSaveUnexpected) + L"\n\n" + error, vl::kMbOk | vl::kMbIconError);
        return false;
    }
    int maximum = GetMaxTextIndexEntries(m_game);
    // The format could hold more entries than the game reads. For W6, where 850 are read, a
    // database of 853 entries asks with an excess of 3.
    if (entryCount > maximum) {
        // The game would lose the last texts: the user decides, and the default keeps the files as they are.
        std::wstring text =
            vl::FormatW(LoadResString(kIdsTooManyHeaders), entryCount, maximum, entryCount - maximum) +
            L"\n\n" + LoadResString(kIdsSaveAnyway);
        if (Ask(text, vl::kMbYesNo | vl::kMbIconWarning) != vl::kIdYes)
            return false;
    }
    // The texts are written from where they are, not joined into one copy first. Each file's previous
    // version stays beside it and takes the next save, so a failed save still puts both back.
    vl::AtomicFileSet set;
    set.KeepPreviousVersions();
    // The set borrows the pieces, so the texts must not change before Commit has written them.
    set.AddPiecesBorrowed(stringFile, StringPieces());
    set.Add(headerFile, std::move(header));
    bool ok = set.Commit(&error);
    if (ok && !set.Notice().empty())
        Ask(set.Notice(), vl::kMbIconWarning);
    std::wstring subject = LoadResString(kIdsText);
    // Both files are committed as one set, so they share one result and are reported alike.
    AddDataFileReport(ok, kReportActionWrite, vl::PathText(stringFile), subject, error);
    AddDataFileReport(ok, kReportActionWrite, vl::PathText(headerFile), subject, error);
    // The flag is cleared only after a successful commit; after a failure the next call tries
    // again instead of returning early.
    if (ok)
        m_dirty = false;
    return ok;
}
