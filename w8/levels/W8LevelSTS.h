#pragma once
// The level's ".sts" file: monster groups with their monsters, items, cubes (areas with a message, a PC
// quote or a magic rule), monster generators, path conditions of location objects and loot assignments,
// in seven chunks behind a 32-byte header. Parsing renumbers groups, monsters and items so that their ids
// equal their 1-based positions; every operation here keeps it so, and keeps the group links in pairs.

#include "platform/Math3D.h"
#include "w8/levels/W8LevelBase.h"

#include <string>

namespace W8StsLayout {
inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kChunkHead = 10;
inline constexpr std::size_t kGroupSize = 304;
inline constexpr std::size_t kMonsterBase = 1070;
inline constexpr std::size_t kItemSize = 173;
inline constexpr std::size_t kCubeSize = 84;
inline constexpr std::size_t kCubeExtraSize = 36;
inline constexpr std::size_t kMongenSettingsSize = 37;
inline constexpr std::size_t kMongenSize = 67;
inline constexpr std::size_t kPathConditionsSize = 161;
inline constexpr std::size_t kLootEntrySize = 384;
inline constexpr int kMaxRecords = 65500;
// Group fields.
inline constexpr std::size_t kGroupId = 4, kGroupCount1 = 8, kGroupCount2 = 24, kGroupType = 28,
                             kGroupPos = 32, kGroupLeader = 163, kGroupChief = 167, kGroupSubs = 171,
                             kGroupPos2 = 187;
// Monster fields.
inline constexpr std::size_t kMonsterVersion = 0, kMonsterId = 8, kMonsterGroup = 12, kMonsterType = 16,
                             kMonsterPos = 31, kMonsterFacing = 43, kMonsterHasScript = 1069;
inline constexpr std::size_t kItemPos = 21, kCubeMin = 44, kCubeMax = 56, kCubePos = 68, kMongenName = 1,
                             kMongenPos = 43;
// A chunk of fixed-size records: the chunk (1..7), the offsets in it of the record count and of the first
// record, the size of a record and the offset of a record's position.
struct FixedChunk {
    int chunk;
    std::size_t countOffset, firstOffset, recordSize, positionOffset;
};
inline constexpr FixedChunk kGroupChunk{2, 10, 18, kGroupSize, kGroupPos};
inline constexpr FixedChunk kItemChunk{3, 10, 14, kItemSize, kItemPos};
inline constexpr FixedChunk kCubeChunk{4, 18, 22, kCubeSize, kCubePos};
inline constexpr FixedChunk kMongenChunk{5, 33, kMongenSettingsSize, kMongenSize, kMongenPos};
} // namespace W8StsLayout

// The length of the monster record at data[0..size): 0 when the bytes cannot hold it.
std::size_t W8StsMonsterLength(const std::uint8_t* data, std::size_t size);
// A new monster record with the default values; withBlocks adds the version 7 blocks (1103 bytes).
std::vector<std::uint8_t> InitStsMonsterRecord(bool withBlocks);
// A new path-conditions record.
std::vector<std::uint8_t> InitPathConditionsRecord();

class CW8LevelSTS : public CW8LevelBase {
public:
    int GetKind() const override { return kW8LevelSts; }
    const wchar_t* GetExtension() const override { return L".sts"; }
    void Clear() override;
    bool SaveAs(CW8GameStore& store, int levelId, bool commitNow) override;

    // A private copy of another object's file (the flags stay clear).
    void CopyFrom(const CW8LevelSTS& other);
    void SetLevelId(int level);
    // Empties a loot chunk whose count is impossible; true when it did.
    bool RepairLootChunk();

    // Offset of chunk 1..7 in the image.
    std::size_t ChunkOffset(int chunk) const;

    int ItemCount() const;
    int CubeCount() const;
    int MongenCount() const;
    int ObjectRecordCount() const;
    int ObjectEntryCount() const;
    int GroupCount() const;
    int MonsterCount() const;
    std::size_t ItemOffset(int index) const;
    std::size_t CubeOffset(int index) const;
    std::size_t CubeExtraOffset(int index) const;
    std::size_t MongenOffset(int index) const;
    std::size_t GroupOffset(int index) const;
    // Offset of the monster at a position (walking the records); 0 when there is none.
    std::size_t MonsterOffset(int position, std::size_t* length = nullptr) const;
    std::int32_t ReadI32(std::size_t offset) const;
    float ReadF32(std::size_t offset) const;
    vl::Vec3 ReadVec3(std::size_t offset) const;

    // Items, cubes and generators: positions are 0-based; a record is the whole fixed-size record.
    bool InsertItem(int position, const std::vector<std::uint8_t>& record);
    bool DeleteItem(int position);
    bool SetItem(int position, const std::vector<std::uint8_t>& record);
    bool MoveItem(int position, const vl::Vec3& delta);
    bool SetItemPosition(int position, const vl::Vec3& point);
    bool InsertCube(int position, const std::vector<std::uint8_t>& record);
    bool DeleteCube(int position);
    bool SetCube(int position, const std::vector<std::uint8_t>& record);
    bool MoveCube(int position, const vl::Vec3& delta);
    bool SetCubePosition(int position, const vl::Vec3& point);
    // Width, height and depth in edited units: the box stands on the cube's position.
    bool SetCubeSize(int position, float width, float height, float depth);
    vl::Vec3 GetCubeExtent(int position) const;
    int FindCubeByName(const std::string& name) const;
    // Numbers the record's name on until no cube has it; false when it would not fit in 31 characters.
    bool MakeUniqueCubeName(std::vector<std::uint8_t>& record) const;
    bool InsertMongen(int position, const std::vector<std::uint8_t>& record);
    bool DeleteMongen(int position);
    bool SetMongen(int position, const std::vector<std::uint8_t>& record);
    bool MoveMongen(int position, const vl::Vec3& delta);
    bool SetMongenPosition(int position, const vl::Vec3& point);
    // New settings; the chunk's own payload size and generator count are kept.
    bool SetMongenChunkHead(const std::vector<std::uint8_t>& head);
    int FindMongenByName(const std::string& name) const;
    bool MakeUniqueMongenName(std::vector<std::uint8_t>& record) const;

    // Path conditions by the name of their object's trigger; offsets, 0 when none.
    std::size_t FindObjectRecord(const std::string& name) const;
    bool DeleteObjectRecord(const std::string& name);
    bool InsertObjectRecord(const std::string& name, const std::vector<std::uint8_t>& record);
    bool ReplaceObjectRecord(const std::string& oldName, const std::string& newName,
                             const std::vector<std::uint8_t>& record);
    // Loot assignments: the loot table named for an object or trigger.
    bool FindObjectEntry(const std::string& name, std::string& lootTable) const;
    bool FindObjectEntryBySecondName(const std::string& lootTable, std::string& name) const;
    bool DeleteObjectEntry(const std::string& name);
    // Refused when the game has no such loot table; the table's own spelling is stored.
    bool InsertObjectEntry(CW8GameStore& store, const std::string& name, const std::string& lootTable);
    bool ReplaceObjectEntry(CW8GameStore& store, const std::string& oldName, const std::string& newName,
                            const std::string& lootTable);
    bool RenameLootTable(const std::string& oldName, const std::string& newName);

    // Monster groups and monsters; ids are 1-based positions.
    std::size_t FindMonsterGroup(int groupId) const; // offset, 0 when none
    int InsertMonsterGroup(int position, const std::vector<std::uint8_t>& record);
    // removed receives the group's monster records, in file order, for an undo.
    bool DeleteMonsterGroup(int position, std::vector<std::uint8_t>& removed);
    bool SetMonsterGroup(int position, const std::vector<std::uint8_t>& record, std::vector<int>& changed);
    bool MoveMonsterGroup(int position, const vl::Vec3& delta);
    int InsertMonster(int position, int groupPosition, const std::vector<std::uint8_t>& record,
                      bool makeLeader);
    bool DeleteMonster(int position);
    bool SetMonster(int position, const std::vector<std::uint8_t>& record);
    bool MoveMonster(int position, const vl::Vec3& delta);
    bool TurnMonster(int position, float angle);
    bool SetMonsterFacing(int position, float angle);
    bool AddGroupLink(int groupId, int id, bool asChief);
    void ClearGroupLink(int groupId, int id, bool asChief);
    // Keeps the partner side of a link field of group id in step; the field becomes 0 when refused.
    void UpdateGroupLink(int id, int oldValue, std::int32_t& newValue, bool chiefSide);

protected:
    bool Parse() override;

private:
    void PutI32(std::size_t offset, std::int32_t v);
    void PutF32(std::size_t offset, float v);
    void PutVec3(std::size_t offset, const vl::Vec3& v);
    void AddI32(std::size_t offset, std::int32_t delta) { PutI32(offset, ReadI32(offset) + delta); }
    void AddPayload(int chunk, std::int64_t delta);
    void InsertBytes(std::size_t offset, const std::uint8_t* data, std::size_t size);
    void EraseBytes(std::size_t offset, std::size_t size);
    bool FitsName(const std::uint8_t* field, std::size_t fieldSize, const std::string& name) const;
    void WriteName(std::size_t offset, std::size_t fieldSize, const std::string& name);
    std::string ReadName(std::size_t offset, std::size_t fieldSize) const;
    bool RenumberIds();
    void ShiftGroupIds(int fromPosition, int minimumId, int delta);
    void ShiftMonsterIds(int minimumId, int delta, int skipGroupId);
    std::size_t MonsterEnd() const;
    template <typename F> void ForEachMonster(F f) const;
    // Records of a chunk of fixed-size records; positions are 0-based.
    int FixedCount(const W8StsLayout::FixedChunk& chunk) const;
    std::size_t FixedOffset(const W8StsLayout::FixedChunk& chunk, int index) const;
    bool HasFixed(const W8StsLayout::FixedChunk& chunk, int position) const;
    bool InsertFixed(const W8StsLayout::FixedChunk& chunk, int position,
                     const std::vector<std::uint8_t>& record);
    bool DeleteFixed(const W8StsLayout::FixedChunk& chunk, int position);
    bool SetFixed(const W8StsLayout::FixedChunk& chunk, int position,
                  const std::vector<std::uint8_t>& record);
    bool MoveFixed(const W8StsLayout::FixedChunk& chunk, int position, const vl::Vec3& delta);
    bool SetFixedPosition(const W8StsLayout::FixedChunk& chunk, int position, const vl::Vec3& point);

    bool mDeletingGroup = false;
};
