#pragma once
// The path conditions of an OCT level: per dynamic object that changes where monsters can walk, the path
// nodes each of its frames blocks or opens. In memory a list of conditions, each a name and frames; a
// frame holds its value (the object's frame number, bit 15 never set) and its node entries, each a
// position word (int16 cell x low, int16 cell z high) and a state word (int16 height code low, a zero
// byte, the mode byte on top: 0 walkable, 2 blocked).
//
// Tables in the file (little-endian): a 16-byte head (condition count n, frame pool size F, node pool size
// N, 0); n 68-byte records (W8OctPathConditionLayout: name, first frame); frame pool F x int32 first node
// then F x int16 value; node pool N x int32 positions then N x int32 states. Entry 0 of each pool is
// empty; a condition's frames end with a frame whose first node is 0, a frame's nodes with a position 0.

#include <cstdint>
#include <string>
#include <vector>

namespace vl {
class ByteCursor;
class ByteWriter;
} // namespace vl

struct W8PathConditionFrame {
    std::int16_t value = 0;
    std::vector<std::int32_t> positions;
    std::vector<std::int32_t> states;
    bool operator==(const W8PathConditionFrame&) const = default;
};

struct W8PathCondition {
    std::string name;
    std::vector<W8PathConditionFrame> frames;
    bool operator==(const W8PathCondition&) const = default;
};

class W8OctPathConditions {
public:
    static constexpr std::size_t kNameSize = 64;

    void Clear() { m_conditions.clear(); }
    // Reads the head and the tables at the cursor. Refuses (false, the cursor holding why) tables that do
    // not fit the data, a record whose frames run past the frame pool and a frame whose nodes run past the
    // node pool.
    bool Load(vl::ByteCursor& in);
    // The size of the tables whose head is at the cursor; false when the head itself does not fit.
    static bool MeasureTables(vl::ByteCursor in, std::uint64_t& size);
    // Writes the compacted conditions (the stored ones stay as they are).
    void Write(vl::ByteWriter& out) const;

    void Compact();
    bool CompactIsEmpty();
    std::int32_t Find(const std::string& name) const;
    std::int32_t Copy(const std::string& source, const std::string& name);
    bool Rename(const std::string& name, const std::string& newName);
    bool ClearFrames(const std::string& name);
    bool Delete(const std::string& name, std::int32_t frame, std::int32_t node);
    // A node entry at cell (0, 0) is refused wherever entries come in: its position word 0 would end its
    // frame's node list when the file is read back. why gets the reason.
    std::int32_t AddFrame(const std::string& name, const W8PathConditionFrame& frame,
                          std::wstring* error = nullptr);
    std::int32_t AddFrameNode(const std::string& name, std::int32_t frame, std::int32_t copyFrom);
    std::int32_t GetFrameValue(const std::string& name, std::int32_t frame) const;
    bool SetFrameValue(const std::string& name, std::int32_t frame, std::int32_t value);
    const W8PathConditionFrame* GetFrame(const std::string& name, std::int32_t frame) const;
    bool SetNodePosition(const std::string& name, std::int32_t frame, std::int32_t node, std::int32_t value,
                         std::wstring* error = nullptr);
    bool SetNodeState(const std::string& name, std::int32_t frame, std::int32_t node, std::int32_t value);
    std::int32_t GetNodeSerial(const std::string& name, std::int32_t frame, std::int32_t node) const;
    std::uint64_t GetNodeBySerial(std::int32_t number) const;
    std::int32_t CountFrameEntries(std::int32_t condition) const;
    // The export block: int32 frame count; per frame int32 node count n, int16 value, n positions, n states.
    bool Export(const std::string& name, std::vector<std::uint8_t>& block) const;
    // Refuses, with the reason naming the source, a block whose counts do not match its size, a frame value
    // with bit 15 set and a node entry at cell (0, 0); nothing is added then.
    bool Import(const std::string& name, const std::vector<std::uint8_t>& block,
                const std::wstring& source = {}, std::wstring* error = nullptr);
    // Position word of cell (0, 0): the word that closes a frame's node list in the file.
    static bool IsListEnd(std::int32_t position) { return position == 0; }

    const std::vector<W8PathCondition>& Conditions() const { return m_conditions; }

private:
    W8PathConditionFrame* Frame(const std::string& name, std::int32_t frame);
    std::vector<W8PathCondition> Compacted() const;

    std::vector<W8PathCondition> m_conditions;
};
