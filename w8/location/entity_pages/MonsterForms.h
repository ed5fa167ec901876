#pragma once
// The rules of the two entry dialogs of the Monsters page, without their windows: the monster group
// dialog edits a copy of one 304-byte group record, the monster dialog one variable-length monster record
// whose optional blocks depend on its version.

#include "platform/Math3D.h"
#include "w8/location/entity_pages/EntryFields.h"

#include <cstdint>
#include <string>
#include <vector>

class CW8LevelSTS;

// Coordinates are typed in edited units within +-5000 and stored at 500 times the value.
namespace MonsterCoordinates {
inline constexpr float kLimit = kEntryCoordinateLimit;
float Clamp(float typed);
} // namespace MonsterCoordinates

class MonGroupForm {
public:
    using Record = std::vector<std::uint8_t>;
    static constexpr int kRelationSlots = 5; // the chief group, then subordinates 1 to 4

    // sts may be null: the relation texts then stay empty.
    MonGroupForm(Record record, const CW8LevelSTS* sts);

    const Record& GetRecord() const { return m_record; }
    std::int32_t MonsterKind() const;
    void SetMonsterKind(std::int32_t monster);
    // The monster's name, "<none>" for a negative index.
    std::wstring MonsterName() const;
    // Axis 0 x, 1 y (up), 2 z, in edited units; setting one clamps and returns what is kept.
    float Coordinate(int axis) const;
    float SetCoordinate(int axis, float typed);
    std::int32_t Relation(int slot) const;
    void SetRelation(int slot, std::int32_t groupId);
    // "[id] monster" of the related group, "<none>" without one.
    std::wstring RelationText(int slot) const;
    bool Unborn() const;
    // OK: the position copy follows the position; the unborn byte.
    void Apply(bool unborn);

private:
    Record m_record;
    const CW8LevelSTS* m_sts;
};

// What the monster entry dialog shows of a record. Positions are in stored units.
struct MonsterEntryValues {
    std::int32_t monster = 0;
    int attitude = 1;
    vl::Vec3 position{};
    bool unborn = false;
    bool hasScript = false;
    std::string script; // as stored, with its extension
    std::int32_t n1 = 0, n2 = 0;
    bool hasSecond = false;
    vl::Vec3 pointA{}, pointB{};
    int ch2 = 0; // signed byte
    int bt2 = 0;
    bool flag1 = false, flag2 = false;
    std::vector<vl::Vec3> wayPoints;
    float unknown[3] = {0, 0, 0};
    bool stopAndFace = false;
    bool flag4 = false;
};

class MonsterForm {
public:
    using Record = std::vector<std::uint8_t>;
    // The dialog's fields: the positions and way points; ch2 a signed byte, bt2 a byte, and the script's
    // numbers any (an empty one is 0).
    static constexpr W8EntryPoint kPointField = kScaledEntryPosition;
    static constexpr IntFieldRule kCh2Rule{INT8_MIN, INT8_MAX};
    static constexpr IntFieldRule kBt2Rule{0, UINT8_MAX};
    static constexpr IntFieldRule kScriptNumberRule{INT32_MIN, INT32_MAX, true, 0};

    // Takes a copy of the record at data (its length as its blocks say); false for bytes that hold none.
    bool SetEntry(const std::uint8_t* data, std::size_t size);
    const Record& GetRecord() const { return m_record; }
    int Version() const;
    // The blocks the record's version has: only these are shown and written.
    bool HasUnborn() const;
    bool HasSecondCoordinates() const;
    bool HasMovement() const;
    bool HasUnknownValues() const;
    bool HasStopAndFace() const;
    bool HasFlag4() const;

    MonsterEntryValues Read() const;
    // Rebuilds the record from the values: the script block and the second coordinates come and go with
    // their flags, the way points resize; bytes the dialog does not show are kept.
    void Apply(const MonsterEntryValues& values);

    // A stored script name as shown: lower case, without its extension; "<none>" when empty.
    static std::wstring ShownScript(const std::string& stored);
    // A shown name as stored: empty for "<none>", else lower case with ".msf" appended.
    static std::string StoredScript(const std::wstring& shown);

private:
    struct Blocks {
        std::size_t script = 0, unborn = 0, info = 0, movement = 0, wayPoints = 0, vector = 0, stop = 0,
                    flag4 = 0, end = 0;
        int wayPointCount = 0;
    };
    Blocks Locate() const;

    Record m_record;
};
