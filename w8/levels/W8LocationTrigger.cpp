/*
 * Reads, creates and edits one trigger block as raw bytes, either in the caller's buffer or in a
 * private copy. MeasureBlock walks the variable tail and checks its bounds; Index then repeats the
 * walk without checks and keeps pointers to the parts it finds. Those pointers and the block
 * pointer are the shared state: the shape, position and rotation methods choose their branch by
 * them, so a block whose layout changes has to go through TakeOwned, which indexes it anew.
 * Coordinates stay in stored units and are converted for display only. GetDescription combines the
 * fields with lookups supplied by the caller.
 */
#include "w8/levels/W8LocationTrigger.h"

#include "app/DiceValue.h"
#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/FixedTextField.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/LevelRecordBytes.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>

using namespace W8TriggerLayout;
using vl::LoadF32;
using vl::LoadU32;
using vl::StoreF32;
using vl::StoreU32;
using w8rec::FormatVec;
using w8rec::IncrementNumberedName;
using w8rec::LoadPlacement;
using w8rec::LoadTransform;
using w8rec::LoadVec3;
using w8rec::StorePlacement;
using w8rec::StoreTransform;
using w8rec::StoreVec3;

namespace {

constexpr std::size_t kNpcNameLimit = 64;
// Each plane corner is three floats.
constexpr std::size_t kPlaneCorner = 3 * Plane::kCorners.size;

// The cast to unsigned char is needed because std::tolower has undefined behaviour for negative
// values, which plain char can hold for bytes above 127.
std::string Lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The marker is compared as bits because 0xFFFFFFFF is a NaN as a float, and a NaN never compares
// equal, even to itself.
bool IsResetAngle(float angle) {
    return std::bit_cast<std::uint32_t>(angle) == 0xFFFFFFFFu;
}

} // namespace

bool TriggerTypeUsesParams(std::int32_t type) {
    return type == 40 || (type >= 80 && type <= 84);
}

// A set drops duplicates and also the order of the list: "b,a,,b" gives {a, b}, with the empty
// piece between the commas skipped. A null text gives an empty set.
std::set<std::string> ParseNameList(const char* text, std::size_t maxLength) {
    std::set<std::string> names;
    if (!text)
        return names;
    // A field filled to its last byte has no NUL; the search then finds nothing and maxLength
    // bytes are taken, so the read stays inside the field.
    const char* end = static_cast<const char*>(std::memchr(text, 0, maxLength));
    const std::string all(text, end ? std::size_t(end - text) : maxLength);
    std::size_t start = 0;
    // The last piece has no comma and ends at all.size(); start then becomes size + 1, which ends
    // the loop. An empty text passes once and adds nothing.
    while (start <= all.size()) {
        std::size_t comma = all.find(',', start);
        if (comma == std::string::npos)
            comma = all.size();
        if (comma > start)
            names.insert(all.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

// Names come out in the set's sorted order. A 256-byte field holds at most 255 joined bytes, as
// one is kept for the NUL.
bool WriteNameList(const std::set<std::string>& names, char* text, std::size_t maxLength) {
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty())
            joined += ',';
        joined += name;
    }
    if (!text || joined.size() + 1 > maxLength)
        return false;
    // Clearing the whole field first supplies the terminator and leaves no remains of a longer old
    // list behind it.
    std::memset(text, 0, maxLength);
    std::memcpy(text, joined.data(), joined.size());
    return true;
}

W8LocationTrigger::W8LocationTrigger(const W8LocationTrigger& other) {
    *this = other;
}

// Makes a deep copy even of an in-place view: the part pointers refer to the source's bytes, so
// they are found again in the new buffer instead of being copied. The class declares no move
// operations, so a std::move of a trigger ends here or in the copy constructor too.
W8LocationTrigger& W8LocationTrigger::operator=(const W8LocationTrigger& other) {
    // Without this test Reset would drop the very bytes that are about to be copied.
    if (this == &other)
        return *this;
    Reset();
    m_inPlace = false;
    if (other.m_block)
        ParseCopy(other.m_block, other.m_size);
    return *this;
}

// Each optional part is announced by a byte before it, so the size is known only after the walk.
// The shortest common block is 1745 + 1 door flag = 1746 bytes; a sphere adds its type byte, 28
// bytes of placement and the Unused01 flag, giving 1776; a door part adds its kind byte and 153
// bytes, giving 1930. Bytes after the block are not looked at, so blocks can be read one after
// another by the returned size.
std::size_t W8LocationTrigger::MeasureBlock(const std::uint8_t* data, std::size_t available,
                                            std::wstring* error) {
    auto fail = [&](const std::wstring& what) -> std::size_t {
        if (error)
            *error = vl::FormatW(L"trigger block (%u bytes left): %s", unsigned(available), what);
        return 0;
    };
    std::size_t p = 0;
    auto cut = [&](const wchar_t* part, std::size_t size) {
        return fail(vl::FormatW(L"%s at byte %u needs %u bytes, but only %u remain", part, unsigned(p),
                                unsigned(size), unsigned(available - p)));
    };
    if (!data || available < kHeadSize)
        return cut(L"the head", kHeadSize);
    const std::uint8_t kind = data[kKind.offset];
    if (kind == kSound)
        return available >= kSoundSize ? kSoundSize : cut(L"the sound trigger", kSoundSize);
    if (kind != kCommon)
        return fail(vl::FormatW(L"unknown trigger kind %i", int(kind)));
    if (available < kFixedEnd)
        return cut(L"the common trigger", kFixedEnd);
    p = kFixedEnd;
    // p never passes available, because it advances only after a successful check; the subtraction
    // therefore cannot wrap around.
    auto need = [&](std::size_t n) { return available - p >= n; };
    // The no-shape bit removes the shape type, the shape and the Unused01 flag together; the door
    // flag then follows the fixed part directly.
    if (!(data[kBehaviour.offset] & kBehaviourNoShape)) {
        if (!need(1))
            return cut(L"the shape type", 1);
        const std::uint8_t shape = data[p++];
        // Another shape code is accepted and carries no data of its own, but the Unused01 flag
        // still follows it.
        if (shape == kShapeSphere || shape == kShapePlane) {
            const std::size_t n = shape == kShapeSphere ? kSphereSize : kPlaneSize;
            if (!need(n))
                return cut(L"the shape", n);
            p += n;
        }
        if (!need(1))
            return cut(L"the Unused01 flag", 1);
        if (data[p++] != 0) {
            if (!need(kUnused01Size))
                return cut(L"the Unused01 part", kUnused01Size);
            p += kUnused01Size;
        }
    }
    if (!need(1))
        return cut(L"the door flag", 1);
    if (data[p++] != 0) {
        if (!need(1))
            return cut(L"the door kind", 1);
        // Only door kind 1 is followed by the door part; with another kind the block ends after
        // the kind byte.
        if (data[p++] == Door::kWithPart) {
            if (!need(kDoorSize))
                return cut(L"the door part", kDoorSize);
            p += kDoorSize;
        }
    }
    return p;
}

// Forgets the block without touching a caller's bytes. The part pointers must be cleared here
// because Index sets only those it finds and would leave stale ones from an earlier block.
void W8LocationTrigger::Reset() {
    const bool inPlace = m_inPlace;
    m_ownedBytes.clear();
    m_block = nullptr;
    m_size = 0;
    m_owned = false;
    m_shapeType = m_sphere = m_plane = m_unused01Flag = m_unused01 = m_doorLike = m_doorKind = m_door =
        nullptr;
    m_inPlace = inPlace;
}

// Expects a view that has just been reset. MeasureBlock has already proved that the parts fit, so
// this walk has no bounds checks; the two walks must follow the same layout, and a change to one
// needs the same change in the other.
std::size_t W8LocationTrigger::Index(std::uint8_t* data, std::size_t available, std::wstring* error) {
    const std::size_t size = MeasureBlock(data, available, error);
    if (size == 0)
        return 0;
    m_block = data;
    m_size = size;
    if (data[kKind.offset] != kCommon)
        return size;
    std::size_t p = kFixedEnd;
    if (!(data[kBehaviour.offset] & kBehaviourNoShape)) {
        m_shapeType = data + p++;
        if (*m_shapeType == kShapeSphere) {
            m_sphere = data + p;
            p += kSphereSize;
        } else if (*m_shapeType == kShapePlane) {
            m_plane = data + p;
            p += kPlaneSize;
        }
        m_unused01Flag = data + p++;
        if (*m_unused01Flag) {
            m_unused01 = data + p;
            p += kUnused01Size;
        }
    }
    m_doorLike = data + p++;
    if (*m_doorLike) {
        m_doorKind = data + p++;
        if (*m_doorKind == Door::kWithPart)
            m_door = data + p;
    }
    return size;
}

// Takes the bytes by value, so Reset can clear the old buffer without harming them. The pointers
// set by Index lead into m_ownedBytes, which must not be resized afterwards without indexing
// again.
void W8LocationTrigger::TakeOwned(std::vector<std::uint8_t> bytes) {
    Reset();
    m_ownedBytes = std::move(bytes);
    m_owned = true;
    Index(m_ownedBytes.data(), m_ownedBytes.size(), nullptr);
}

// In-place use keeps only pointers into data. After a failure the second Reset leaves the view
// empty, but IsInPlace still returns true, since Reset keeps that flag.
std::size_t W8LocationTrigger::Parse(std::uint8_t* data, std::size_t available, bool inPlace,
                                     std::wstring* error) {
    if (!inPlace)
        return ParseCopy(data, available, error);
    Reset();
    m_inPlace = true;
    const std::size_t size = Index(data, available, error);
    if (size == 0)
        Reset();
    return size;
}

std::size_t W8LocationTrigger::ParseCopy(const std::uint8_t* data, std::size_t available,
                                         std::wstring* error) {
    Reset();
    m_inPlace = false;
    const std::size_t size = MeasureBlock(data, available, error);
    if (size == 0)
        return 0;
    TakeOwned(std::vector<std::uint8_t>(data, data + size));
    return size;
}

// Builds the bytes in file order, fixed part first, and lets TakeOwned index them. A shapeType
// other than plane gives a sphere. The shape starts zeroed, so it lies at the origin until it is
// placed. The in-place flag is kept, so a view once parsed in place afterwards reports both
// IsInPlace and IsOwned.
std::size_t W8LocationTrigger::CreateNew(bool noShape, int shapeType, bool doorLike) {
    std::vector<std::uint8_t> b(kFixedEnd, 0);
    b[kStart.offset] = 1;
    b[kKind.offset] = kCommon;
    b[kCmnKept2.offset] = 3;
    const bool withShape = !noShape;
    b[kBehaviour.offset] = withShape ? 0 : kBehaviourNoShape;
    // The three parameters start as -1. GetDescription relies on this: with the first two at -1 it
    // shows no message text.
    StoreU32(b.data() + kParam1.offset, 0xFFFFFFFFu);
    StoreU32(b.data() + kParam2.offset, 0xFFFFFFFFu);
    StoreU32(b.data() + kParam3.offset, 0xFFFFFFFFu);
    StoreF32(b.data() + kKeptFloat1.offset, 1.0f);
    for (int one : kNewKept817Ones)
        b[kKept817.At(one)] = 1;
    // The sphere radius belongs to the fixed part and is set even without a sphere, so a later
    // SetShape to a sphere finds a usable value.
    StoreF32(b.data() + kSphereRadius.offset, 5.0f);
    StoreF32(b.data() + kKeptFloat2.offset, 1.0f);
    if (withShape) {
        const std::uint8_t shape = shapeType == kShapePlane ? kShapePlane : kShapeSphere;
        b.push_back(shape);
        b.insert(b.end(), shape == kShapeSphere ? kSphereSize : kPlaneSize, 0);
        b.push_back(0); // no Unused01 part
    }
    b.push_back(doorLike ? 1 : 0);
    if (doorLike) {
        b.push_back(Door::kWithPart);
        std::vector<std::uint8_t> door(kDoorSize, 0);
        RecordView(door.data(), door.size()).SetInt(Door::kItemId, -1); // no item opens the door
        b.insert(b.end(), door.begin(), door.end());
    }
    const bool inPlace = m_inPlace;
    TakeOwned(std::move(b));
    m_inPlace = inPlace;
    return m_size;
}

// The rectangle byte stays 0, so the new trigger is a sound sphere of radius 10 in stored units.
// Its transform is zeroed, scale included.
std::size_t W8LocationTrigger::CreateNewSound() {
    std::vector<std::uint8_t> b(kSoundSize, 0);
    b[kStart.offset] = 1;
    b[kKind.offset] = kSound;
    b[kSndVersion.offset] = 5;
    for (std::size_t at : {kSndN1.offset, kSndN2.offset, kSndPeriodMin.offset, kSndPeriodMax.offset})
        StoreU32(b.data() + at, 0xFFFFFFFFu);
    StoreU32(b.data() + kSndVolumeMin.offset, 60);
    StoreU32(b.data() + kSndVolumeMax.offset, 60);
    StoreF32(b.data() + kSndRadius.offset, 10.0f);
    b[kSndBt2.offset] = 1;
    const bool inPlace = m_inPlace;
    TakeOwned(std::move(b));
    m_inPlace = inPlace;
    return m_size;
}

// Builds a fresh block of the wanted layout and lays the old fixed part over it. The radius, names
// and parameters survive; the tail starts anew, so changing just the door flag also returns the
// sphere or corners to zero and the door item to -1. An in-place block is refused because its size
// cannot change inside the caller's buffer.
bool W8LocationTrigger::SetShape(bool noShape, int shapeType, bool doorLike) {
    if (!m_owned || GetKind() != kCommon)
        return false;
    const bool currentNoShape = (m_block[kBehaviour.offset] & kBehaviourNoShape) != 0;
    const int currentShape = m_shapeType ? *m_shapeType : 0;
    const int wantedShape = shapeType == kShapePlane ? kShapePlane : kShapeSphere;
    // An unchanged layout returns early and so keeps its tail data. The shape is not compared when
    // no shape is wanted, as the current code is then 0.
    if (doorLike == IsDoorLike() && noShape == currentNoShape && (noShape || wantedShape == currentShape))
        return true;
    // Starts after the two head bytes, which CreateNew writes itself.
    std::vector<std::uint8_t> fixed(m_block + kHeadSize, m_block + kFixedEnd);
    W8LocationTrigger fresh;
    fresh.CreateNew(noShape, shapeType, doorLike);
    std::vector<std::uint8_t> bytes = fresh.Bytes();
    std::copy(fixed.begin(), fixed.end(), bytes.begin() + kHeadSize);
    // The old Behaviour byte came along with the fixed part; its no-shape bit must describe the new layout,
    // or the block would be read back with a tail it does not have. The message bit stays the user's.
    bytes[kBehaviour.offset] =
        std::uint8_t((bytes[kBehaviour.offset] & ~kBehaviourNoShape) | (noShape ? kBehaviourNoShape : 0));
    const bool inPlace = m_inPlace;
    TakeOwned(std::move(bytes));
    m_inPlace = inPlace;
    return true;
}

std::vector<std::uint8_t> W8LocationTrigger::Bytes() const {
    return m_block ? std::vector<std::uint8_t>(m_block, m_block + m_size) : std::vector<std::uint8_t>();
}

int W8LocationTrigger::GetKind() const {
    return m_block ? m_block[kKind.offset] : 0;
}

std::int32_t W8LocationTrigger::GetType() const {
    return GetKind() == kCommon ? std::int32_t(LoadU32(m_block + kType.offset)) : -1;
}

int W8LocationTrigger::GetEntityKind() const {
    return GetKind() == kSound ? 40 : 21;
}

int W8LocationTrigger::GetImageIndex() const {
    if (!m_block)
        return 42;
    return GetKind() == kSound ? 30 : 16;
}

// For a sound trigger the rectangle byte decides; for a common one, the part pointers do. A result
// of sphere or plane thus guarantees that m_sphere or m_plane is set, and the switches below use
// them without a null test. A shape byte other than 1 or 2 counts as no shape.
int W8LocationTrigger::GetShapeType() const {
    if (!m_block)
        return kTriggerNoShape;
    if (GetKind() == kSound)
        return m_block[kSndRectangle.offset] ? kTriggerSoundBox : kTriggerSoundSphere;
    if (m_sphere)
        return kTriggerSphere;
    if (m_plane)
        return kTriggerPlane;
    return kTriggerNoShape;
}

std::wstring W8LocationTrigger::GetShapeText() const {
    switch (GetShapeType()) {
    case kTriggerSphere:
    case kTriggerSoundSphere:
        return LoadResString(kIdsSpherical);
    case kTriggerPlane:
        return LoadResString(kIdsPlanar);
    case kTriggerSoundBox:
        return LoadResString(kIdsRectangular);
    default:
        return {};
    }
}

// Type names are spread over two string tables, tried in turn; a number found in neither is shown
// inside the text for an unknown type.
std::wstring W8LocationTrigger::GetTypeText() const {
    if (GetKind() == kSound)
        return LoadResString(kIdsTriggerAmbientSound);
    const std::int32_t type = GetType();
    std::wstring text = LoadResStringValueByKey(kIdsTypesLow, type);
    if (text.empty())
        text = LoadResStringValueByKey(kIdsTypesHigh, type);
    if (text.empty())
        text = vl::FormatW(LoadResString(kIdsUnknownTriggerType).c_str(), type);
    return text;
}

// These accessors check the field against the block's size, not against its kind. The common name
// field at byte 3 also fits into a 370-byte sound block and would return sound data there, so
// callers test GetKind first. Setters for fields outside the block do nothing.
std::uint8_t W8LocationTrigger::GetU8(const RecordField& f) const {
    return Has(f.offset, 1) ? m_block[f.offset] : 0;
}
void W8LocationTrigger::SetU8(const RecordField& f, std::uint8_t value) {
    if (Has(f.offset, 1))
        m_block[f.offset] = value;
}
std::int32_t W8LocationTrigger::GetI32(const RecordField& f) const {
    return Has(f.offset, 4) ? std::int32_t(LoadU32(m_block + f.offset)) : 0;
}
void W8LocationTrigger::SetI32(const RecordField& f, std::int32_t value) {
    if (Has(f.offset, 4))
        StoreU32(m_block + f.offset, std::uint32_t(value));
}
float W8LocationTrigger::GetF32(const RecordField& f) const {
    return Has(f.offset, 4) ? LoadF32(m_block + f.offset) : 0.0f;
}
void W8LocationTrigger::SetF32(const RecordField& f, float value) {
    if (Has(f.offset, 4))
        StoreF32(m_block + f.offset, value);
}
// Checks and reads 12 bytes whatever size the field declares, so the field must start with three
// floats.
vl::Vec3 W8LocationTrigger::GetVec3(const RecordField& f) const {
    return Has(f.offset, 12) ? LoadVec3(m_block + f.offset) : vl::Vec3{};
}
void W8LocationTrigger::SetVec3(const RecordField& f, vl::Vec3 value) {
    if (Has(f.offset, 12))
        StoreVec3(m_block + f.offset, value);
}
std::string W8LocationTrigger::GetText(const RecordField& f) const {
    return Has(f.offset, f.size) ? ReadFixedText(m_block + f.offset, f.size) : std::string();
}
bool W8LocationTrigger::SetText(const RecordField& f, const std::string& text) {
    return Has(f.offset, f.size) && WriteFixedText(m_block + f.offset, f.size, text);
}
bool W8LocationTrigger::SetTextWide(const RecordField& f, const std::wstring& text, int codePage) {
    return Has(f.offset, f.size) && WriteFixedTextWide(m_block + f.offset, f.size, text, codePage);
}

W8Placement W8LocationTrigger::GetSphere() const {
    return m_sphere ? LoadPlacement(m_sphere) : W8Placement{};
}

void W8LocationTrigger::SetSphere(const W8Placement& placement) {
    if (m_sphere)
        StorePlacement(m_sphere, placement);
}

std::string W8LocationTrigger::GetName() const {
    if (GetKind() == kSound)
        return GetText(kSndName);
    return GetText(kName);
}

bool W8LocationTrigger::SetName(const std::string& name) {
    if (GetKind() == kSound)
        return SetText(kSndName, name);
    return SetText(kName, name);
}

// The limit of 127 leaves room for the NUL. The number serves both kinds, since both name fields
// have 128 bytes.
bool W8LocationTrigger::IncrementNameNumber() {
    if (!m_block)
        return false;
    std::string name = GetName();
    if (!IncrementNumberedName(name, kNameSize - 1))
        return false;
    return SetName(name);
}

std::string W8LocationTrigger::GetLootName() const {
    return GetKind() == kCommon ? GetText(kLootName) : std::string();
}

bool W8LocationTrigger::SetLootName(const std::string& name) {
    return GetKind() == kCommon && SetText(kLootName, name);
}

// Returns stored units. A plane has no position of its own, so the mean of its corners stands for
// it: corners at x 0, 4, 4 and 0 give 8 * 0.25 = 2. Without a shape the result is the origin.
vl::Vec3 W8LocationTrigger::GetPosition() const {
    if (GetKind() == kSound)
        return LoadVec3(m_block + kSndPos.offset);
    if (m_sphere)
        return LoadVec3(m_sphere);
    if (m_plane) {
        vl::Vec3 sum{};
        for (int i = 0; i < 4; ++i)
            sum += LoadVec3(m_plane + kPlaneCorner * std::size_t(i));
        return sum * 0.25f;
    }
    return {};
}

std::wstring W8LocationTrigger::FormatPosition() const {
    vl::Vec3 p = GetPosition();
    ScalePointToEditUnits(p, kW8KindTrigger);
    return FormatVec(p);
}

// The sphere's radius is read from the fixed part, not from the sphere's tail part, which holds
// only its placement. Planes, sound boxes and triggers without a shape give 0.
float W8LocationTrigger::GetRadius() const {
    switch (GetShapeType()) {
    case kTriggerSoundSphere:
        return LoadF32(m_block + kSndRadius.offset);
    case kTriggerSphere:
        return LoadF32(m_block + kSphereRadius.offset);
    default:
        return 0.0f;
    }
}

bool W8LocationTrigger::SetRadius(float radius) {
    switch (GetShapeType()) {
    case kTriggerSoundSphere:
        StoreF32(m_block + kSndRadius.offset, radius);
        return true;
    case kTriggerSphere:
        StoreF32(m_block + kSphereRadius.offset, radius);
        return true;
    default:
        return false;
    }
}

// Only a sound box has separate extents, kept in its transform; a sphere reports its radius three
// times, and other shapes give zeros.
vl::Vec3 W8LocationTrigger::GetScale() const {
    if (GetShapeType() == kTriggerSoundBox)
        return LoadVec3(m_block + kSndRotation.offset + W8TransformLayout::kScale.offset);
    const float r = GetRadius();
    return {r, r, r};
}

// For spheres only x is used, as the radius; y and z are ignored. Planes and triggers without a
// shape return false.
bool W8LocationTrigger::SetScale(vl::Vec3 scale) {
    if (GetShapeType() == kTriggerSoundBox) {
        StoreVec3(m_block + kSndRotation.offset + W8TransformLayout::kScale.offset, scale);
        return true;
    }
    return SetRadius(scale.x);
}

// Goes through edit units, because the stored scale depends on the kind: first out of the
// trigger's own units, then into those of the requested kind. The corners are left untouched when
// there is no plane.
bool W8LocationTrigger::GetPlane(std::array<vl::Vec3, 4>& corners, std::uint32_t kind) const {
    if (!m_plane)
        return false;
    for (int i = 0; i < 4; ++i)
        corners[std::size_t(i)] = LoadVec3(m_plane + kPlaneCorner * std::size_t(i));
    ScalePointsToEditUnits(corners.data(), corners.data() + 4, kW8KindTrigger);
    ScalePointsToStoredUnits(corners.data(), corners.data() + 4, kind);
    return true;
}

void W8LocationTrigger::Move(float dx, float dy, float dz) {
    const vl::Vec3 d{dx, dy, dz};
    switch (GetShapeType()) {
    case kTriggerSoundBox:
        // A sound box keeps its position twice, at the start of its transform and in the position
        // field. The fall-through shifts both by the same amount; moving just one would separate
        // the box from what GetPosition reports.
        StoreVec3(m_block + kSndRotation.offset, LoadVec3(m_block + kSndRotation.offset) + d);
        [[fallthrough]];
    case kTriggerSoundSphere:
        StoreVec3(m_block + kSndPos.offset, LoadVec3(m_block + kSndPos.offset) + d);
        break;
    case kTriggerSphere:
        StoreVec3(m_sphere, LoadVec3(m_sphere) + d);
        break;
    case kTriggerPlane:
        for (int i = 0; i < 4; ++i)
            StoreVec3(m_plane + kPlaneCorner * std::size_t(i),
                      LoadVec3(m_plane + kPlaneCorner * std::size_t(i)) + d);
        break;
    default:
        break;
    }
}

// Works by the difference to the current position, so a plane's corners keep their places relative
// to each other. Without a shape nothing moves.
void W8LocationTrigger::MoveTo(float x, float y, float z) {
    const vl::Vec3 d = vl::Vec3{x, y, z} - GetPosition();
    Move(d.x, d.y, d.z);
}

// Sound boxes and spheres store an orientation and turn that. A plane is only four points, so the
// points themselves are turned. Sound spheres and triggers without a shape return false.
bool W8LocationTrigger::Rotate(vl::Vec3 axis, float angle) {
    switch (GetShapeType()) {
    case kTriggerSoundBox: {
        W8Transform t = LoadTransform(m_block + kSndRotation.offset);
        t.Rotate(axis, angle, nullptr);
        StoreTransform(m_block + kSndRotation.offset, t);
        return true;
    }
    case kTriggerSphere: {
        W8Placement p = LoadPlacement(m_sphere);
        p.Rotate(axis, angle, nullptr);
        StorePlacement(m_sphere, p);
        return true;
    }
    case kTriggerPlane: {
        // A plane stores no orientation that could be reset, so the marker is refused before it
        // reaches the matrix as a NaN.
        if (IsResetAngle(angle))
            return false;
        // The centre is taken once, before the loop: each stored corner changes the mean, and
        // later corners would otherwise turn about a shifted point. Turning about the centre
        // leaves the plane's position unchanged.
        const vl::Vec3 centre = GetPosition();
        const vl::Matrix m = vl::MatrixRotationAxis(axis, angle);
        for (int i = 0; i < 4; ++i) {
            std::uint8_t* at = m_plane + kPlaneCorner * std::size_t(i);
            const vl::Vec3 turned = vl::Vec3TransformCoord(LoadVec3(at) - centre, m);
            StoreVec3(at, turned + centre);
        }
        return true;
    }
    default:
        return false;
    }
}

// A lone "_" does not count, because a name must follow it.
bool W8LocationTrigger::InvokesNpc() const {
    if (GetKind() != kCommon)
        return false;
    const std::string name = GetName();
    return name.size() > 1 && name[0] == '_';
}

// The prefix is matched in any case and removed only once: "_NPC_Guard" and "_Guard" both give
// "Guard".
std::string W8LocationTrigger::GetInvokedNpcName() const {
    if (!InvokesNpc())
        return {};
    std::string rest = GetName().substr(1);
    const std::string prefix = Lower(rest.substr(0, 4));
    if (prefix == "npc_" || prefix == "rpc_" || prefix == "voc_")
        rest = rest.substr(4);
    return rest;
}

int W8LocationTrigger::GetInvokedNpc(const std::function<int(const std::string&)>& findNpc) const {
    if (!findNpc || !InvokesNpc())
        return -1;
    return findNpc(GetInvokedNpcName());
}

// Writes the name without a prefix. With the underscore it takes at most 65 bytes, well within the
// 128-byte field. The null case changes a name only if it invokes an NPC now, so ordinary names
// keep their first letter.
void W8LocationTrigger::SetInvokedNpc(const std::wstring* npcName, int codePage) {
    if (GetKind() != kCommon)
        return;
    if (npcName) {
        std::string bytes;
        ConvertTextLimited(*npcName, codePage, kNpcNameLimit, bytes);
        SetText(kName, "_" + bytes);
        return;
    }
    if (InvokesNpc())
        m_block[kName.offset] = 'A';
}

// Looks for the exact spelling, case included, in each list chosen by the flags, and returns true
// if at least one had it. A null or empty newName just removes the entry. A changed list is
// written back sorted: replacing "a" by "d" in "c,a,b" gives "b,c,d". Lists without the name keep
// their bytes.
bool W8LocationTrigger::ReplaceNames(const std::string* oldName, const std::string* newName, unsigned lists) {
    if (GetKind() != kCommon || !oldName)
        return false;
    bool found = false;
    const std::pair<unsigned, std::size_t> fields[] = {
        {kTriggerAffectedEntities, kAffectedEntities.offset},
        {kTriggerExpectedVariables, kExpectedVariables.offset},
        {kTriggerAffectedVariables, kAffectedVariables.offset}};
    for (const auto& [flag, offset] : fields) {
        if (!(lists & flag))
            continue;
        char* text = reinterpret_cast<char*>(m_block + offset);
        std::set<std::string> names = ParseNameList(text, kListSize);
        if (!names.erase(*oldName))
            continue;
        found = true;
        if (newName && !newName->empty())
            names.insert(*newName);
        WriteNameList(names, text, kListSize);
    }
    return found;
}

// In types 51 and 52 the first three characters of the name are a level code. They are replaced
// whatever they were, while the affected-entities text changes only if it starts with the old code
// in any case. Other types, and new codes under three characters, are left alone.
void W8LocationTrigger::RenameTeleportTarget(const std::string& oldCode, const std::string& newCode) {
    const std::int32_t type = GetType();
    if ((type != 51 && type != 52) || newCode.size() < 3)
        return;
    std::string name = GetName();
    // Short names are padded with spaces so that three characters can be replaced; text after the
    // third stays, so "OLD_gate" with the code "NEW" becomes "NEW_gate".
    name.resize(std::max<std::size_t>(name.size(), 3), ' ');
    name.replace(0, 3, newCode.substr(0, 3));
    SetText(kName, name);
    std::string affected = GetText(kAffectedEntities);
    if (oldCode.size() >= 3 && affected.size() >= 3 &&
        Lower(affected.substr(0, 3)) == Lower(oldCode.substr(0, 3))) {
        affected.replace(0, 3, newCode.substr(0, 3));
        SetText(kAffectedEntities, affected);
    }
}

// The type decides first, and its cases return at once. The remaining types try an invoked NPC,
// then loot, then the message text, and give an empty text if none applies.
std::wstring W8LocationTrigger::GetDescription(const TriggerDescriptionContext& context) const {
    if (GetKind() != kCommon)
        return {};
    const std::int32_t type = GetType();
    const std::int32_t p1 = GetI32(kParam1), p2 = GetI32(kParam2), p3 = GetI32(kParam3);
    auto entity = [&](int index, int kind) {
        return context.entityName ? context.entityName(index, kind) : vl::FormatW(L"%i", index);
    };
    auto attitude = [&]() { return LoadResString(p3 == 0 ? 448 : p3 == 1 ? 449 : 450); };
    switch (type) {
    case 36: {
        DiceValue dice;
        // The parameters are cut to the widths of the dice fields, and the bonus keeps its sign: a
        // p3 of 0xFFFE becomes -2.
        dice.bonus = std::int16_t(p3 & 0xFFFF);
        dice.count = std::uint8_t(p1 & 0xFF);
        dice.sides = std::uint8_t(p2 & 0xFF);
        return FormatDice(dice, true);
    }
    case 37:
    case 38:
    case 39:
    case 41:
    case 42:
    case 43:
        return vl::FormatW(L"%s %i, %s %i", LoadResString(kIdsPower).c_str(), p3,
                           LoadResString(kIdsUses).c_str(), p1);
    case 40:
        // The spell index is in the upper 16 bits of the second parameter: 0x00050000 gives spell
        // 5.
        return vl::FormatW(L"%s, %s %i, %s %i", entity(p2 >> 16, 6).c_str(), LoadResString(kIdsPower).c_str(),
                           p3, LoadResString(kIdsUses).c_str(), p1);
    case 80:
        return vl::FormatW(L"%i, %s, %s", p2, entity(p1, 2).c_str(), attitude().c_str());
    case 81:
        return vl::FormatW(L"%s, %i, %s", entity(p1, 2).c_str(), p2, attitude().c_str());
    case 82: {
        // The first parameter holds a packed dice value. Storing it restores the four bytes as
        // they stand in the block, which is the form FromBytes reads.
        std::uint8_t raw[4];
        StoreU32(raw, std::uint32_t(p1));
        return vl::FormatW(L"%s, %s", entity(p2, 8).c_str(),
                           FormatDice(DiceValue::FromBytes(raw), true).c_str());
    }
    case 83:
        // A negative chance, such as the default -1, is shown as 100%.
        return vl::FormatW(L"%s, %i%%", entity(p1, 1).c_str(), p3 < 0 ? 100 : p3);
    case 84: {
        // The third parameter tells what the second one indexes: a loot table (kind 4) if it is
        // not zero, otherwise an item (kind 1).
        const int kind = p3 != 0 ? 4 : 1;
        const std::wstring kindName = GetEntityKindName(kind, false);
        return vl::FormatW(L"%s >> [%s] %s", entity(p1, 1).c_str(), kindName.c_str(),
                           entity(p2, kind).c_str());
    }
    case 52: {
        const int level = FindLevelByCode(GetText(kAffectedEntities).c_str());
        if (level == kW8NoLevel)
            return LoadResString(kIdsPlaceOfArrival);
        return context.levelName ? context.levelName(level) : std::wstring();
    }
    default:
        break;
    }
    // A name with an underscore that matches no NPC does not end the search; the loot and message
    // checks still follow.
    if (InvokesNpc()) {
        const int npc = context.findNpc ? context.findNpc(GetInvokedNpcName()) : -1;
        if (npc >= 0)
            return vl::FormatW(L"%s: %s", LoadResString(kIdsNPCInvoker).c_str(),
                               context.npcName ? context.npcName(npc).c_str() : L"");
    }
    std::string loot;
    // When the state lookup is supplied, its answer replaces the block's own loot name entirely:
    // an object without an entry there shows no loot even if the block names some.
    if (context.stateLootEntry) {
        if (!context.stateLootEntry(GetName(), loot))
            loot.clear();
    } else {
        loot = GetLootName();
    }
    if (!loot.empty() && context.findLootTable) {
        const int table = context.findLootTable(loot);
        if (table >= 0)
            return vl::FormatW(L"%s: %s", LoadResString(kIdsTreasure).c_str(),
                               context.lootTableName ? context.lootTableName(table).c_str() : L"");
    }
    if ((m_block[kBehaviour.offset] & kBehaviourMessage) && !(p1 == -1 && p2 == -1))
        return LoadResString(kIdsTriggerMessage);
    return {};
}
