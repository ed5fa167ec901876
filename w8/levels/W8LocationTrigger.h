#pragma once
// A view over one trigger block: a trigger of a location's ".pvl" file or the trigger embedded in a
// dynamic object. Byte 1 is the kind: 3 = sound trigger (370 bytes), 4 = common trigger (a fixed part of
// 1745 bytes, then a variable tail: shape type and shape, the "Unused01" part, the door part). The view
// reads a block in place or as a private copy, creates new blocks with their defaults, changes a common
// trigger's shape, and gives and edits what the location pages show.

#include "platform/Math3D.h"
#include "w8/geometry/W8Placement.h"
#include "w8/geometry/W8Transform.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace W8TriggerLayout {
inline constexpr std::uint8_t kSound = 3;
inline constexpr std::uint8_t kCommon = 4;
inline constexpr std::size_t kKind = 1;
inline constexpr std::size_t kSoundSize = 370;
// Sound trigger fields.
inline constexpr std::size_t kSndVersion = 2, kSndN1 = 3, kSndN2 = 7, kSndPeriodMin = 11, kSndPeriodMax = 15,
                             kSndVolumeMin = 19, kSndVolumeMax = 23, kSndPeriodical = 27, kSndRadius = 31,
                             kSndPos = 35, kSndBoxMin = 47, kSndBoxMax = 59, kSndFileName = 71,
                             kSndRectangle = 199, kSndBt2 = 200, kSndRotation = 201, kSndName = 241,
                             kSndNon3D = 369;
inline constexpr std::size_t kSndFileNameSize = 128, kSndNameSize = 128;
// Common trigger fields.
inline constexpr std::size_t kCmnKept2 = 2, kName = 3, kBehaviour = 131, kPalpable = 132,
                             kAffectsOthers = 133, kBt23 = 134, kType = 138, kType2 = 142, kType3 = 146,
                             kAffectedEntities = 150, kBt3 = 406, kItemId = 407, kConsumeItem = 663,
                             kOpenSnd = 668, kOpenSound = 669, kParam1 = 797, kParam2 = 801, kParam3 = 805,
                             kKeptFloat1 = 809, kBt511 = 813, kClosSnd = 814, kBt513 = 815, kSndVol = 816,
                             kKept817 = 817, kExpectedVariables = 836, kAffectedVariables = 1092,
                             kAffectsVariables = 1348, kF6 = 1349, kSphereRadius = 1353, kLootName = 1357,
                             kKeptFloat2 = 1613, kCloseSound = 1617, kFixedEnd = 1745;
inline constexpr std::size_t kNameSize = 128, kListSize = 256, kItemIdSize = 256, kOpenSoundSize = 128,
                             kLootNameSize = 256, kCloseSoundSize = 125;
inline constexpr std::size_t kSphereSize = 28, kPlaneSize = 48, kUnused01Size = 133, kDoorSize = 153;
inline constexpr std::uint8_t kBehaviourNoShape = 0x1, kBehaviourMessage = 0x2;
// Sizes of new common triggers.
inline constexpr std::size_t kNoShapeSize = 1746, kSphereTriggerSize = 1776, kPlaneTriggerSize = 1796,
                             kDoorExtra = 154;
} // namespace W8TriggerLayout

// Name-list selectors of ReplaceNames.
enum : unsigned {
    kTriggerAffectedEntities = 0x1,
    kTriggerExpectedVariables = 0x2,
    kTriggerAffectedVariables = 0x4
};

// Shape codes of GetShapeType.
enum : int {
    kTriggerNoShape = 0,
    kTriggerSphere = 1,
    kTriggerPlane = 2,
    kTriggerSoundSphere = 3,
    kTriggerSoundBox = 4
};

// The trigger types whose parameters name game records (40, 80 to 84).
bool TriggerTypeUsesParams(std::int32_t type);

// Comma-separated names, duplicates collapsed, read up to maxLength bytes or the first NUL.
std::set<std::string> ParseNameList(const char* text, std::size_t maxLength);
// Joins the names with commas into text (maxLength bytes with the terminator); false, text unchanged,
// when the joined list does not fit.
bool WriteNameList(const std::set<std::string>& names, char* text, std::size_t maxLength);

// What a trigger's one-line description looks up in the loaded game and location. Every member may stay
// empty; the description then does without that part.
struct TriggerDescriptionContext {
    // The display name of record index of an entity kind (item 1, loot 4, spell 6, missile 8, monster 2).
    std::function<std::wstring(int index, int kind)> entityName;
    // The loot table whose name equals the text (any case), -1 when none, and its display name.
    std::function<int(const std::string& name)> findLootTable;
    std::function<std::wstring(int index)> lootTableName;
    // The NPC of a name (-1 when none) and its display name.
    std::function<int(const std::string& name)> findNpc;
    std::function<std::wstring(int index)> npcName;
    // The loot entry the level's state file keeps for an object name; false when it has none.
    std::function<bool(const std::string& objectName, std::string& lootName)> stateLootEntry;
    // The display name of a level.
    std::function<std::wstring(int level)> levelName;
};

class W8LocationTrigger {
public:
    W8LocationTrigger() = default;
    W8LocationTrigger(const W8LocationTrigger& other);
    W8LocationTrigger& operator=(const W8LocationTrigger& other);
    ~W8LocationTrigger() = default;

    // The size of the block at data, walking its tail; 0 when the bytes are damaged or cut short.
    static std::size_t MeasureBlock(const std::uint8_t* data, std::size_t available,
                                    std::wstring* error = nullptr);

    // Indexes the block at data: in place (the view then edits the caller's bytes, which must outlive
    // it) or as an owned copy. Returns the block size; 0 for a damaged block, which leaves the view empty.
    std::size_t Parse(std::uint8_t* data, std::size_t available, bool inPlace, std::wstring* error = nullptr);
    std::size_t ParseCopy(const std::uint8_t* data, std::size_t available, std::wstring* error = nullptr);
    // Empties the view (the in-place flag stays).
    void Reset();

    // New owned blocks with the defaults: a common trigger (shape 1 sphere, 2 plane, when noShape is
    // false), with the door part when doorLike; and a 370-byte sound trigger. Both return the size.
    std::size_t CreateNew(bool noShape, int shapeType, bool doorLike);
    std::size_t CreateNewSound();
    // Changes an owned common trigger's layout, keeping its fixed part. The Behaviour byte always agrees
    // with the new layout. False for sound triggers and for views that do not own their block.
    bool SetShape(bool noShape, int shapeType, bool doorLike);

    bool IsEmpty() const { return mBlock == nullptr; }
    bool IsOwned() const { return mOwned; }
    bool IsInPlace() const { return mInPlace; }
    const std::uint8_t* Data() const { return mBlock; }
    std::uint8_t* MutableData() { return mBlock; }
    std::size_t Size() const { return mSize; }
    std::vector<std::uint8_t> Bytes() const;

    int GetKind() const;          // 3, 4, or 0 when empty
    std::int32_t GetType() const; // nType of a common trigger, -1 otherwise
    int GetEntityKind() const;    // 40 sound, 21 common
    int GetImageIndex() const;    // 30 sound, 16 common, 42 empty
    int GetShapeType() const;
    std::wstring GetShapeText() const;
    std::wstring GetTypeText() const;
    bool IsDoorLike() const { return mDoorLike && *mDoorLike; }
    bool HasUnused01() const { return mUnused01 != nullptr; }

    // Field access by offset (common or sound part, as the offset names); 0 outside the block.
    std::uint8_t GetU8(std::size_t offset) const;
    void SetU8(std::size_t offset, std::uint8_t value);
    std::int32_t GetI32(std::size_t offset) const;
    void SetI32(std::size_t offset, std::int32_t value);
    float GetF32(std::size_t offset) const;
    void SetF32(std::size_t offset, float value);
    vl::Vec3 GetVec3(std::size_t offset) const;
    void SetVec3(std::size_t offset, vl::Vec3 value);
    // A NUL-terminated text field of the given size; the empty text outside the block.
    std::string GetText(std::size_t offset, std::size_t size) const;
    // Writes text cut to size - 1 bytes; false when it did not fit whole.
    bool SetText(std::size_t offset, std::size_t size, const std::string& text);
    // The same from wide text converted to the code page, cut at a character boundary.
    bool SetTextWide(std::size_t offset, std::size_t size, const std::wstring& text, int codePage);

    // Tail parts: null when absent.
    std::uint8_t* SpherePart() const { return mSphere; }
    std::uint8_t* PlanePart() const { return mPlane; }
    std::uint8_t* Unused01Part() const { return mUnused01; }
    std::uint8_t* DoorPart() const { return mDoor; }
    W8Placement GetSphere() const;
    void SetSphere(const W8Placement& placement);

    // The sound trigger's name or chName.
    std::string GetName() const;
    bool SetName(const std::string& name);
    bool IncrementNameNumber();
    std::string GetLootName() const;
    bool SetLootName(const std::string& name);

    vl::Vec3 GetPosition() const;
    std::wstring FormatPosition() const;
    float GetRadius() const;
    bool SetRadius(float radius);
    vl::Vec3 GetScale() const;
    bool SetScale(vl::Vec3 scale);
    // The four corners of a plane, in the units of the given kind.
    bool GetPlane(std::array<vl::Vec3, 4>& corners, std::uint32_t kind) const;
    void Move(float dx, float dy, float dz);
    void MoveTo(float x, float y, float z);
    bool Rotate(vl::Vec3 axis, float angle);

    // NPC invocation: a common trigger named '_' + [npc_|rpc_|voc_] + an NPC name.
    bool InvokesNpc() const;
    std::string GetInvokedNpcName() const;
    int GetInvokedNpc(const std::function<int(const std::string&)>& findNpc) const;
    // Writes '_' and the NPC's name converted to the code page, at most 64 bytes cut at a character
    // boundary; null stops invoking (the leading '_' becomes 'A').
    void SetInvokedNpc(const std::wstring* npcName, int codePage);

    bool ReplaceNames(const std::string* oldName, const std::string* newName, unsigned lists);
    void RenameTeleportTarget(const std::string& oldCode, const std::string& newCode);

    std::wstring GetDescription(const TriggerDescriptionContext& context) const;

private:
    std::size_t Index(std::uint8_t* data, std::size_t available, std::wstring* error);
    void TakeOwned(std::vector<std::uint8_t> bytes);
    bool Has(std::size_t offset, std::size_t size) const { return mBlock && offset + size <= mSize; }

    std::vector<std::uint8_t> mOwnedBytes;
    std::uint8_t* mBlock = nullptr;
    std::size_t mSize = 0;
    bool mOwned = false;
    bool mInPlace = false;
    std::uint8_t* mShapeType = nullptr;
    std::uint8_t* mSphere = nullptr;
    std::uint8_t* mPlane = nullptr;
    std::uint8_t* mUnused01Flag = nullptr;
    std::uint8_t* mUnused01 = nullptr;
    std::uint8_t* mDoorLike = nullptr;
    std::uint8_t* mDoorKind = nullptr;
    std::uint8_t* mDoor = nullptr;
};
