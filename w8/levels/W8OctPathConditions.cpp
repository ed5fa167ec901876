/*
 * Turns the path-condition tables of an OCT level into a list of named conditions, edits that list
 * and writes it back. Load follows the pool indices from record to frames to nodes and gives each
 * condition its own vectors; Write does the reverse on a compacted copy, building new pools. The
 * edits find their condition by name, and frame and node indices are places in its vectors, which
 * shift after Delete or Compact. Two rules hold throughout: a frame's positions and states have
 * equal length, and no stored position is 0.
 */
#include "w8/levels/W8OctPathConditions.h"

#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/ByteWriter.h"
#include "platform/FormatW.h"
#include "w8/levels/PvlRecordWalk.h"
#include "w8/levels/W8OctLayouts.h"

#include <algorithm>

namespace {

using ConditionRecord = W8OctRecord<W8OctPathConditionLayout::kSize>;

struct TableCounts {
    std::int32_t conditions = 0, frames = 0, nodes = 0;
};

// Leaves the cursor just behind the head; the fourth word is read only to step over it. Negative
// counts are refused here so that the callers can widen them to unsigned types without getting
// huge sizes.
bool ReadHead(vl::ByteCursor& in, TableCounts& counts) {
    std::int32_t zero = 0;
    if (!in.ReadI32(counts.conditions) || !in.ReadI32(counts.frames) || !in.ReadI32(counts.nodes) ||
        !in.ReadI32(zero))
        return false;
    if (counts.conditions < 0 || counts.frames < 0 || counts.nodes < 0)
        return in.Fail(vl::FormatW(L"The path-condition tables give %i conditions, %i frames and %i nodes.",
                                   counts.conditions, counts.frames, counts.nodes));
    return true;
}

// Counts in 64 bits, head included, since the products can pass 32 bits. A frame entry takes 6
// bytes (first node and value), a node entry 8: 2 conditions, 5 frame entries and 7 node entries
// give 16 + 136 + 30 + 56 = 238.
std::uint64_t TablesSize(const TableCounts& c) {
    return W8OctPathConditionLayout::kHeadSize +
           std::uint64_t(c.conditions) * W8OctPathConditionLayout::kSize + std::uint64_t(c.frames) * 6 +
           std::uint64_t(c.nodes) * 8;
}

const wchar_t kCellZeroRefused[] =
    L"A path-condition node at cell (0, 0) cannot be stored: it would end its frame's node list.";

bool Refuse(std::wstring* error, const std::wstring& text) {
    if (error)
        *error = text;
    return false;
}

bool HasListEnd(const W8PathConditionFrame& frame) {
    return std::any_of(frame.positions.begin(), frame.positions.end(), W8OctPathConditions::IsListEnd);
}

} // namespace

// The cursor comes by value, so the caller's stays in front of the head. Only the head is checked
// here, not whether the tables fit the data.
bool W8OctPathConditions::MeasureTables(vl::ByteCursor in, std::uint64_t& size) {
    TableCounts counts;
    if (!ReadHead(in, counts))
        return false;
    size = TablesSize(counts);
    return true;
}

bool W8OctPathConditions::Load(vl::ByteCursor& in) {
    using namespace W8OctPathConditionLayout;
    Clear();
    const std::size_t start = in.Offset();
    TableCounts c;
    // The whole body is checked against the data once, before any vector is sized from the counts;
    // the Take calls below rely on it and are not tested.
    if (!ReadHead(in, c) || !in.CheckCount(TablesSize(c) - kHeadSize, 1, L"path-condition tables"))
        return false;
    const std::uint8_t* records = in.Take(std::size_t(c.conditions) * kSize);
    const std::uint8_t* frameNodes = in.Take(std::size_t(c.frames) * 4);
    const std::uint8_t* frameValues = in.Take(std::size_t(c.frames) * 2);
    const std::uint8_t* positions = in.Take(std::size_t(c.nodes) * 4);
    const std::uint8_t* states = in.Take(std::size_t(c.nodes) * 4);
    auto i32 = [](const std::uint8_t* base, std::int64_t i) {
        return std::int32_t(vl::LoadU32(base + 4 * i));
    };
    m_conditions.resize(std::size_t(c.conditions));
    for (std::int32_t i = 0; i < c.conditions; ++i) {
        ConditionRecord r;
        std::copy_n(records + std::size_t(i) * kSize, kSize, r.bytes.begin());
        W8PathCondition& condition = m_conditions[std::size_t(i)];
        const char* name = reinterpret_cast<const char*>(r.At(kName, 0));
        // A name that fills its field has no zero, so the search stops at kNameSize.
        condition.name.assign(name, std::find(name, name + kNameSize, '\0'));
        std::int64_t f = r.I32(kFirstFrame);
        // Walks to the closing entry, whose first node is 0. The bounds test comes before each
        // read, so a list without its closing entry is refused at the pool's end; the node loop
        // below works the same way.
        for (;; ++f) {
            if (f < 0 || f >= c.frames)
                return in.Fail(
                    vl::FormatW(L"The frames of path condition %i of the tables at offset %u run past "
                                L"their pool of %i entries.",
                                i, unsigned(start), c.frames));
            std::int64_t node = i32(frameNodes, f);
            if (node == 0)
                break;
            W8PathConditionFrame frame;
            frame.value = std::int16_t(vl::LoadU16(frameValues + 2 * f));
            for (;; ++node) {
                if (node < 0 || node >= c.nodes)
                    return in.Fail(
                        vl::FormatW(L"The nodes of frame %lli of the path-condition tables at offset "
                                    L"%u run past their pool of %i entries.",
                                    (long long)f, unsigned(start), c.nodes));
                if (i32(positions, node) == 0)
                    break;
                frame.positions.push_back(i32(positions, node));
                frame.states.push_back(i32(states, node));
            }
            condition.frames.push_back(std::move(frame));
        }
    }
    return true;
}

// Drops frames without nodes, then conditions with no frames left, and keeps the order of the
// rest. A condition with frames of 3, 0 and 2 nodes keeps two, so its old frame 2 becomes frame 1.
std::vector<W8PathCondition> W8OctPathConditions::Compacted() const {
    std::vector<W8PathCondition> out;
    for (const W8PathCondition& c : m_conditions) {
        W8PathCondition kept{c.name, {}};
        for (const W8PathConditionFrame& f : c.frames)
            if (!f.positions.empty())
                kept.frames.push_back(f);
        if (!kept.frames.empty())
            out.push_back(std::move(kept));
    }
    return out;
}

void W8OctPathConditions::Compact() {
    m_conditions = Compacted();
}

bool W8OctPathConditions::CompactIsEmpty() {
    Compact();
    return m_conditions.empty();
}

void W8OctPathConditions::Write(vl::ByteWriter& out) const {
    using namespace W8OctPathConditionLayout;
    const std::vector<W8PathCondition> conditions = Compacted();
    std::vector<std::uint8_t> records(conditions.size() * kSize, 0);
    // Each pool starts with its empty entry 0, so real indices begin at 1 and 0 stays free as the
    // end mark. One condition with one frame of nodes p and q gives first frame 1, frameNodes 0,
    // 1, 0 and positions 0, p, q, 0.
    std::vector<std::int32_t> frameNodes(1, 0), positions(1, 0), states(1, 0);
    std::vector<std::int16_t> frameValues(1, 0);
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        ConditionRecord r;
        const std::string& name = conditions[i].name;
        std::copy_n(name.begin(), std::min(name.size(), kNameSize - 1), r.At(kName, 0));
        r.SetI32(kFirstFrame, std::int32_t(frameNodes.size()));
        for (const W8PathConditionFrame& f : conditions[i].frames) {
            frameNodes.push_back(std::int32_t(positions.size()));
            frameValues.push_back(f.value);
            positions.insert(positions.end(), f.positions.begin(), f.positions.end());
            states.insert(states.end(), f.states.begin(), f.states.end());
            positions.push_back(0);
            states.push_back(0);
        }
        // The closing frame gets a value as well, because both frame arrays are read with the same
        // index and the head gives one size for them.
        frameNodes.push_back(0);
        frameValues.push_back(0);
        std::copy(r.bytes.begin(), r.bytes.end(), records.begin() + std::ptrdiff_t(i * kSize));
    }
    // An empty list of conditions has empty pools, not lone placeholders.
    const bool none = conditions.empty();
    out.U32(std::uint32_t(conditions.size()));
    out.U32(none ? 0 : std::uint32_t(frameNodes.size()));
    out.U32(none ? 0 : std::uint32_t(positions.size()));
    out.U32(0);
    out.Bytes(records);
    // The vectors still hold their entry 0 here, but the head gave size 0, so nothing may follow
    // it.
    if (none)
        return;
    for (std::int32_t v : frameNodes)
        out.U32(std::uint32_t(v));
    for (std::int16_t v : frameValues)
        out.U16(std::uint16_t(v));
    for (std::int32_t v : positions)
        out.U32(std::uint32_t(v));
    for (std::int32_t v : states)
        out.U32(std::uint32_t(v));
}

// Goes in list order, so the first match wins where two conditions have the same name.
std::int32_t W8OctPathConditions::Find(const std::string& name) const {
    for (std::size_t i = 0; i < m_conditions.size(); ++i)
        if (pvl::SameName(m_conditions[i].name, name))
            return std::int32_t(i);
    return -1;
}

// An unknown source is not an error: the new condition then starts without frames. It goes to the
// end of the list.
std::int32_t W8OctPathConditions::Copy(const std::string& source, const std::string& name) {
    const std::int32_t i = Find(source);
    W8PathCondition copy = i >= 0 ? m_conditions[std::size_t(i)] : W8PathCondition{};
    copy.name = name;
    m_conditions.push_back(std::move(copy));
    return std::int32_t(m_conditions.size()) - 1;
}

bool W8OctPathConditions::Rename(const std::string& name, const std::string& newName) {
    const std::int32_t i = Find(name);
    if (i < 0)
        return false;
    m_conditions[std::size_t(i)].name = newName;
    return true;
}

bool W8OctPathConditions::ClearFrames(const std::string& name) {
    const std::int32_t i = Find(name);
    if (i < 0)
        return false;
    m_conditions[std::size_t(i)].frames.clear();
    return true;
}

// The pointer goes into the vectors, so it holds only until frames or conditions are added or
// removed. Null stands for an unknown name as well as for a frame out of range.
W8PathConditionFrame* W8OctPathConditions::Frame(const std::string& name, std::int32_t frame) {
    const std::int32_t i = Find(name);
    if (i < 0 || frame < 0 || std::size_t(frame) >= m_conditions[std::size_t(i)].frames.size())
        return nullptr;
    return &m_conditions[std::size_t(i)].frames[std::size_t(frame)];
}

const W8PathConditionFrame* W8OctPathConditions::GetFrame(const std::string& name, std::int32_t frame) const {
    return const_cast<W8OctPathConditions*>(this)->Frame(name, frame);
}

// The indices choose how much goes: a negative frame removes the whole condition, whatever node
// is, and a negative node removes that whole frame. Frame 2 with node -1 removes the third frame.
// An index past the end changes nothing.
bool W8OctPathConditions::Delete(const std::string& name, std::int32_t frame, std::int32_t node) {
    const std::int32_t i = Find(name);
    if (i < 0)
        return false;
    auto& frames = m_conditions[std::size_t(i)].frames;
    if (frame < 0) {
        m_conditions.erase(m_conditions.begin() + i);
        return true;
    }
    if (std::size_t(frame) >= frames.size())
        return false;
    if (node < 0) {
        frames.erase(frames.begin() + frame);
        return true;
    }
    W8PathConditionFrame& f = frames[std::size_t(frame)];
    if (std::size_t(node) >= f.positions.size())
        return false;
    // Both arrays lose the same index, or the later states would move to other positions.
    f.positions.erase(f.positions.begin() + node);
    f.states.erase(f.states.begin() + node);
    return true;
}

// Returns the new frame's index, or -1 with nothing added. error is filled only for a position 0,
// not for an unknown name or arrays of unequal length.
std::int32_t W8OctPathConditions::AddFrame(const std::string& name, const W8PathConditionFrame& frame,
                                           std::wstring* error) {
    const std::int32_t i = Find(name);
    if (i < 0 || frame.positions.size() != frame.states.size())
        return -1;
    if (HasListEnd(frame)) {
        Refuse(error, kCellZeroRefused);
        return -1;
    }
    m_conditions[std::size_t(i)].frames.push_back(frame);
    return std::int32_t(m_conditions[std::size_t(i)].frames.size()) - 1;
}

// Appends a copy of entry copyFrom; an index outside the frame, such as -1, gives a default entry.
// No test for position 0 is needed, since stored positions are never 0.
std::int32_t W8OctPathConditions::AddFrameNode(const std::string& name, std::int32_t frame,
                                               std::int32_t copyFrom) {
    W8PathConditionFrame* f = Frame(name, frame);
    if (!f)
        return -1;
    // Cell (1, 1), the word 0x00010001, and height code 1 with mode 2 (blocked), the word
    // 0x02000001.
    std::int32_t position = 1 | (1 << 16), state = 1 | (2 << 24);
    if (copyFrom >= 0 && std::size_t(copyFrom) < f->positions.size()) {
        position = f->positions[std::size_t(copyFrom)];
        state = f->states[std::size_t(copyFrom)];
    }
    f->positions.push_back(position);
    f->states.push_back(state);
    return std::int32_t(f->positions.size()) - 1;
}

std::int32_t W8OctPathConditions::GetFrameValue(const std::string& name, std::int32_t frame) const {
    const W8PathConditionFrame* f = GetFrame(name, frame);
    return f ? f->value : -1;
}

bool W8OctPathConditions::SetFrameValue(const std::string& name, std::int32_t frame, std::int32_t value) {
    W8PathConditionFrame* f = Frame(name, frame);
    // 0x7FFF is the largest value with bit 15 clear; 0x8000 would already turn negative in the
    // int16.
    if (!f || value < 0 || value > 0x7FFF)
        return false;
    f->value = std::int16_t(value);
    return true;
}

bool W8OctPathConditions::SetNodePosition(const std::string& name, std::int32_t frame, std::int32_t node,
                                          std::int32_t value, std::wstring* error) {
    W8PathConditionFrame* f = Frame(name, frame);
    if (!f || node < 0 || std::size_t(node) >= f->positions.size())
        return false;
    if (IsListEnd(value))
        return Refuse(error, kCellZeroRefused);
    f->positions[std::size_t(node)] = value;
    return true;
}

bool W8OctPathConditions::SetNodeState(const std::string& name, std::int32_t frame, std::int32_t node,
                                       std::int32_t value) {
    W8PathConditionFrame* f = Frame(name, frame);
    if (!f || node < 0 || std::size_t(node) >= f->states.size())
        return false;
    f->states[std::size_t(node)] = value;
    return true;
}

// Numbers the node entries of the whole list in one run. With frames of 3 and 2 nodes ahead, node
// 1 of the target frame has the serial 3 + 2 + 1 = 6. Frames without nodes add 0, so Compact
// leaves the serials as they are, but deleting a node moves those after it.
std::int32_t W8OctPathConditions::GetNodeSerial(const std::string& name, std::int32_t frame,
                                                std::int32_t node) const {
    const std::int32_t target = Find(name);
    if (target < 0)
        return -1;
    std::int32_t serial = 0;
    for (std::int32_t c = 0; c < std::int32_t(m_conditions.size()); ++c) {
        const auto& frames = m_conditions[std::size_t(c)].frames;
        for (std::int32_t f = 0; f < std::int32_t(frames.size()); ++f) {
            const std::int32_t n = std::int32_t(frames[std::size_t(f)].positions.size());
            if (c == target && f == frame)
                return node >= 0 && node < n ? serial + node : -1;
            serial += n;
        }
    }
    return -1;
}

// The inverse of GetNodeSerial: it takes off the size of each frame passed, so with frames of 3
// and 2 nodes ahead 6 becomes 3, then 1. Position is the low half, state the high half. The result
// 0 can only mean no such entry, because a stored position is never 0.
std::uint64_t W8OctPathConditions::GetNodeBySerial(std::int32_t number) const {
    if (number < 0)
        return 0;
    for (const W8PathCondition& c : m_conditions)
        for (const W8PathConditionFrame& f : c.frames) {
            // Going through uint32 first keeps a position with its top bit set (a negative cell z)
            // from spreading ones into the state half.
            if (std::size_t(number) < f.positions.size())
                return std::uint64_t(std::uint32_t(f.positions[std::size_t(number)])) |
                       (std::uint64_t(std::uint32_t(f.states[std::size_t(number)])) << 32);
            number -= std::int32_t(f.positions.size());
        }
    return 0;
}

// Takes an index, not a name. The + 1 is for the closing 0 that Write puts after a frame's nodes:
// frames of 3 and 2 nodes give 4 + 3 = 7.
std::int32_t W8OctPathConditions::CountFrameEntries(std::int32_t condition) const {
    if (condition < 0 || std::size_t(condition) >= m_conditions.size())
        return 0;
    std::int32_t total = 0;
    for (const W8PathConditionFrame& f : m_conditions[std::size_t(condition)].frames)
        total += std::int32_t(f.positions.size()) + 1;
    return total;
}

bool W8OctPathConditions::Export(const std::string& name, std::vector<std::uint8_t>& block) const {
    const std::int32_t i = Find(name);
    if (i < 0)
        return false;
    vl::ByteWriter w;
    const auto& frames = m_conditions[std::size_t(i)].frames;
    w.U32(std::uint32_t(frames.size()));
    for (const W8PathConditionFrame& f : frames) {
        w.U32(std::uint32_t(f.positions.size()));
        w.U16(std::uint16_t(f.value));
        for (std::int32_t v : f.positions)
            w.U32(std::uint32_t(v));
        for (std::int32_t v : f.states)
            w.U32(std::uint32_t(v));
    }
    block = w.Take();
    return true;
}

// Builds the condition aside and adds it only after the last check, so a refusal leaves the list
// as it was. The name must not be in use yet.
bool W8OctPathConditions::Import(const std::string& name, const std::vector<std::uint8_t>& block,
                                 const std::wstring& source, std::wstring* error) {
    if (Find(name) >= 0)
        return false;
    const std::wstring from = source.empty() ? std::wstring(L"path condition") : source;
    vl::ByteCursor in(block.data(), block.size(), from);
    W8PathCondition condition{name, {}};
    std::int32_t frames = 0;
    // The smallest frame takes 6 bytes, its node count and value. A negative count is no failure
    // of the cursor, so it gets a text of its own.
    if (!in.ReadI32(frames) || frames < 0 || !in.CheckCount(std::uint64_t(frames), 6, L"frames"))
        return Refuse(error,
                      in.Ok() ? vl::FormatW(L"The path condition '%s' gives %i frames.", from.c_str(), frames)
                              : in.Error());
    for (std::int32_t f = 0; f < frames; ++f) {
        W8PathConditionFrame frame;
        std::int32_t n = 0;
        std::int16_t value = 0;
        if (!in.ReadI32(n) || !in.ReadI16(value))
            return Refuse(error, in.Error());
        // Must come before CheckCount, where a negative n would turn into a huge unsigned number.
        if (n < 0 || value < 0)
            return Refuse(error,
                          vl::FormatW(L"Frame %i of the path condition '%s' gives %i nodes and the frame "
                                      L"value %i.",
                                      f, from.c_str(), n, int(value)));
        // A node takes 4 bytes in each array. Once all are known to be there, the vectors can be
        // sized and the reads below need no test.
        if (!in.CheckCount(std::uint64_t(n), 8, L"nodes"))
            return Refuse(error, in.Error());
        frame.value = value;
        frame.positions.resize(std::size_t(n));
        frame.states.resize(std::size_t(n));
        for (std::int32_t& v : frame.positions)
            in.ReadI32(v);
        for (std::int32_t& v : frame.states)
            in.ReadI32(v);
        if (HasListEnd(frame))
            return Refuse(error, vl::FormatW(L"Frame %i of the path condition '%s': %s", f, from.c_str(),
                                             kCellZeroRefused));
        condition.frames.push_back(std::move(frame));
    }
    if (in.Remaining() != 0)
        return Refuse(error, vl::FormatW(L"The path condition '%s' has %u bytes after its last frame.",
                                         from.c_str(), unsigned(in.Remaining())));
    m_conditions.push_back(std::move(condition));
    return true;
}
