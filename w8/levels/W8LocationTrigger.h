#pragma once
// A view over one trigger block: a trigger of a location's ".pvl" file or the trigger embedded in a
// dynamic object. Byte 1 is the kind: 3 = sound trigger (370 bytes), 4 = common trigger (a fixed part of
// 1745 bytes, then a variable tail: shape type and shape, the "Unused01" part, the door part). The view
// reads a block in place or as a private copy, creates new blocks with their defaults, changes a common
// trigger's shape, and gives and edits what the location pages show.

#include "app/RecordLayout.h"
#include "platform/Math3D.h"
#include "w8/geometry/W8Placement.h"
#include "w8/geometry/W8Transform.h"
#include "w8/levels/LevelRecordBytes.h"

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
// The two bytes every trigger starts with.
inline constexpr RecordField kStart{"start", 0, 1, 1, RecordFieldKind::U8}; // 1 in new blocks
inline constexpr RecordField kKind{"kind", 1, 1, 1, RecordFieldKind::U8};
inline constexpr std::size_t kHeadSize = 2;

// Sound trigger fields.
inline constexpr std::size_t kSoundSize = 370;
inline constexpr RecordField kSndVersion{"soundVersion", 2, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kSndN1{"n1", 3, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kSndN2{"n2", 7, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kSndPeriodMin{"periodMin", 11, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kSndPeriodMax{"periodMax", 15, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kSndVolumeMin{"volumeMin", 19, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kSndVolumeMax{"volumeMax", 23, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kSndPeriodical{"periodical", 27, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kSndRadius{"sphereRadius", 31, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kSndPos{"position", 35, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kSndBoxMin{"boxMin", 47, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kSndBoxMax{"boxMax", 59, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kSndFileName{"soundFileName", 71, 128, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kSndRectangle{"rectangle", 199, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kSndBt2{"bt2", 200, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kSndRotation{"rotation", 201, 40, 1, RecordFieldKind::Raw}; // W8TransformLayout
inline constexpr RecordField kSndName{"name", 241, 128, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kSndNon3D{"non3D", 369, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kSoundFields[] = {
    kStart,        kKind,         kSndVersion,    kSndN1,       kSndN2,   kSndPeriodMin, kSndPeriodMax,
    kSndVolumeMin, kSndVolumeMax, kSndPeriodical, kSndRadius,   kSndPos,  kSndBoxMin,    kSndBoxMax,
    kSndFileName,  kSndRectangle, kSndBt2,        kSndRotation, kSndName, kSndNon3D};
static_assert(RecordFieldsFit(kSoundFields, kSoundSize) && kSndNon3D.End() == kSoundSize);
inline constexpr std::size_t kSndFileNameSize = kSndFileName.size, kSndNameSize = kSndName.size;

// Common trigger fields: the fixed part, then the variable tail from kFixedEnd.
inline constexpr std::size_t kFixedEnd = 1745;
inline constexpr RecordField kCmnKept2{"kept2", 2, 1, 1, RecordFieldKind::U8}; // 3 in new blocks
inline constexpr RecordField kName{"name", 3, 128, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kBehaviour{"behaviour", 131, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kPalpable{"palpable", 132, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kAffectsOthers{"affectsOthers", 133, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBt23{"bt23", 134, 1, 4, RecordFieldKind::U8}; // bt23 to bt26
inline constexpr RecordField kType{"type", 138, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kType2{"type2", 142, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kType3{"type3", 146, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kAffectedEntities{"affectedEntities", 150, 256, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kBt3{"bt3", 406, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kItemId{"itemId", 407, 256, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kConsumeItem{"consumeItem", 663, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kKept664{"kept664", 664, 1, 4, RecordFieldKind::Raw};
inline constexpr RecordField kOpenSnd{"openSnd", 668, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kOpenSound{"openSound", 669, 128, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kParam1{"param1", 797, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kParam2{"param2", 801, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kParam3{"param3", 805, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kKeptFloat1{"keptFloat1", 809, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kBt511{"bt511", 813, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kClosSnd{"closSnd", 814, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBt513{"bt513", 815, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kSndVol{"sndVol", 816, 1, 1, RecordFieldKind::I8};
inline constexpr RecordField kKept817{"kept817", 817, 1, 19,
                                      RecordFieldKind::Raw}; // bytes 16 and 17 are 1 when new
inline constexpr RecordField kExpectedVariables{"expectedVariables", 836, 256, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kAffectedVariables{"affectedVariables", 1092, 256, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kAffectsVariables{"affectsVariables", 1348, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kF6{"f6", 1349, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kSphereRadius{"sphereRadius", 1353, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kLootName{"lootName", 1357, 256, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kKeptFloat2{"keptFloat2", 1613, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kCloseSound{"closeSound", 1617, 125, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kKept1742{"kept1742", 1742, 1, 3, RecordFieldKind::Raw};
inline constexpr RecordField kCommonFields[] = {kStart,
                                                kKind,
                                                kCmnKept2,
                                                kName,
                                                kBehaviour,
                                                kPalpable,
                                                kAffectsOthers,
                                                kBt23,
                                                kType,
                                                kType2,
                                                kType3,
                                                kAffectedEntities,
                                                kBt3,
                                                kItemId,
                                                kConsumeItem,
                                                kKept664,
                                                kOpenSnd,
                                                kOpenSound,
                                                kParam1,
                                                kParam2,
                                                kParam3,
                                                kKeptFloat1,
                                                kBt511,
                                                kClosSnd,
                                                kBt513,
                                                kSndVol,
                                                kKept817,
                                                kExpectedVariables,
                                                kAffectedVariables,
                                                kAffectsVariables,
                                                kF6,
                                                kSphereRadius,
                                                kLootName,
                                                kKeptFloat2,
                                                kCloseSound,
                                                kKept1742};
static_assert(RecordFieldsFit(kCommonFields, kFixedEnd) && kKept1742.End() == kFixedEnd);
// The two bytes of kKept817 a new common trigger sets to 1.
inline constexpr int kNewKept817Ones[] = {16, 17};
inline constexpr std::size_t kNameSize = kName.size, kListSize = kAffectedEntities.size,
                             kItemIdSize = kItemId.size, kOpenSoundSize = kOpenSound.size,
                             kLootNameSize = kLootName.size, kCloseSoundSize = kCloseSound.size;
static_assert(kExpectedVariables.size == kListSize && kAffectedVariables.size == kListSize);

// The tail parts.
inline constexpr std::uint8_t kShapeSphere = 1, kShapePlane = 2;
inline constexpr std::size_t kSphereSize = W8PlacementLayout::kSize;
namespace Plane {
inline constexpr std::size_t kSize = 48;
inline constexpr RecordField kCorners{"corners", 0, 4, 12, RecordFieldKind::F32}; // v1 to v4
inline constexpr RecordField kFields[] = {kCorners};
static_assert(RecordFieldsFit(kFields, kSize) && kCorners.End() == kSize);
} // namespace Plane
inline constexpr std::size_t kPlaneSize = Plane::kSize;
namespace Unused01 {
inline constexpr std::size_t kSize = 133;
inline constexpr RecordField kBt{"bt", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kF{"f", 1, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kText{"text", 5, 128, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kFields[] = {kBt, kF, kText};
static_assert(RecordFieldsFit(kFields, kSize) && kText.End() == kSize);
} // namespace Unused01
inline constexpr std::size_t kUnused01Size = Unused01::kSize;
namespace Door {
inline constexpr std::size_t kSize = 153;
inline constexpr std::uint8_t kWithPart = 1;                               // the door kind whose part follows
inline constexpr RecordField kBt10{"bt10", 0, 1, 10, RecordFieldKind::U8}; // bt10_4 is the item-to-open flag
inline constexpr RecordField kItemId{"itemId", 10, 2, 1, RecordFieldKind::I16}; // -1: no item opens the door
inline constexpr RecordField kZero{"zero", 12, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kVZero{"vZero", 13, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kTextZero{"textZero", 25, 128, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kFields[] = {kBt10, kItemId, kZero, kVZero, kTextZero};
static_assert(RecordFieldsFit(kFields, kSize) && kTextZero.End() == kSize);
} // namespace Door
inline constexpr std::size_t kDoorSize = Door::kSize;
inline constexpr std::uint8_t kBehaviourNoShape = 0x1, kBehaviourMessage = 0x2;
// Sizes of new common triggers.
inline constexpr std::size_t kNoShapeSize = kFixedEnd + 1, kSphereTriggerSize = kFixedEnd + 3 + kSphereSize,
                             kPlaneTriggerSize = kFixedEnd + 3 + kPlaneSize, kDoorExtra = 1 + kDoorSize;
static_assert(kNoShapeSize == 1746 && kSphereTriggerSize == 1776 && kPlaneTriggerSize == 1796);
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

    bool IsEmpty() const { return m_block == nullptr; }
    bool IsOwned() const { return m_owned; }
    bool IsInPlace() const { return m_inPlace; }
    const std::uint8_t* Data() const { return m_block; }
    std::uint8_t* MutableData() { return m_block; }
    std::size_t Size() const { return m_size; }
    std::vector<std::uint8_t> Bytes() const;

    int GetKind() const;          // 3, 4, or 0 when empty
    std::int32_t GetType() const; // nType of a common trigger, -1 otherwise
    int GetEntityKind() const;    // 40 sound, 21 common
    int GetImageIndex() const;    // 30 sound, 16 common, 42 empty
    int GetShapeType() const;
    std::wstring GetShapeText() const;
    std::wstring GetTypeText() const;
    bool IsDoorLike() const { return m_doorLike && *m_doorLike; }
    bool HasUnused01() const { return m_unused01 != nullptr; }

    // The fields of W8TriggerLayout; 0 outside the block. A vector is the first three floats of its field.
    std::uint8_t GetU8(const RecordField& field) const;
    void SetU8(const RecordField& field, std::uint8_t value);
    std::int32_t GetI32(const RecordField& field) const;
    void SetI32(const RecordField& field, std::int32_t value);
    float GetF32(const RecordField& field) const;
    void SetF32(const RecordField& field, float value);
    vl::Vec3 GetVec3(const RecordField& field) const;
    void SetVec3(const RecordField& field, vl::Vec3 value);
    // A NUL-terminated text field; the empty text outside the block.
    std::string GetText(const RecordField& field) const;
    // Writes text cut to the field's size - 1 bytes; false when it did not fit whole.
    bool SetText(const RecordField& field, const std::string& text);
    // The same from wide text converted to the code page, cut at a character boundary.
    bool SetTextWide(const RecordField& field, const std::wstring& text, int codePage);

    // Tail parts: null when absent.
    std::uint8_t* SpherePart() const { return m_sphere; }
    std::uint8_t* PlanePart() const { return m_plane; }
    std::uint8_t* Unused01Part() const { return m_unused01; }
    std::uint8_t* DoorPart() const { return m_door; }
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
    bool Has(std::size_t offset, std::size_t size) const { return m_block && offset + size <= m_size; }

    std::vector<std::uint8_t> m_ownedBytes;
    std::uint8_t* m_block = nullptr;
    std::size_t m_size = 0;
    bool m_owned = false;
    bool m_inPlace = false;
    std::uint8_t* m_shapeType = nullptr;
    std::uint8_t* m_sphere = nullptr;
    std::uint8_t* m_plane = nullptr;
    std::uint8_t* m_unused01Flag = nullptr;
    std::uint8_t* m_unused01 = nullptr;
    std::uint8_t* m_doorLike = nullptr;
    std::uint8_t* m_doorKind = nullptr;
    std::uint8_t* m_door = nullptr;
};
