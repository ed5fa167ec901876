#pragma once
// A view over one light-source block of a location's ".pvl" file. A block has up to three parts:
//   A  (60 bytes, always): a kept int16, dynamic and initially-active bytes, flags (0x02: part B
//      follows), position, colour, intensity, radius, a 20-byte name;
//   B  (60 bytes, at 60): animation flags (0x10: part C follows), f1..f12, n3, n4;
//   C  (at 120): two bytes, two floats (0 and 1 / frame count), the frame count, then 28-byte frames.
// The level file keeps one owning view per light; dialogs edit copies. Block sizes follow from the flags
// and are always checked against the bytes that exist, so a damaged file is refused, never over-read.

#include "app/RecordLayout.h"
#include "platform/Math3D.h"
#include "w8/geometry/W8Placement.h"
#include "w8/levels/LevelRecordBytes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace W8LightLayout {
// Part A, always present.
inline constexpr std::size_t kPartSize = 60;
inline constexpr RecordField kKept{"kept", 0, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kDynamic{"dynamic", 2, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kInitiallyActive{"initiallyActive", 3, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFlags{"flags", 4, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kPosition{"position", 8, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kColour{"colour", 20, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kIntensity{"intensity", 32, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kRadius{"radius", 36, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kName{"name", 40, 20, 1, RecordFieldKind::Narrow};
// Part B (offsets from the block start), when kFlags has kFlagAnimated.
inline constexpr std::size_t kPartB = 60;
inline constexpr RecordField kAnimFlags{"animFlags", 60, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kAnimFloats{"animFloats", 64, 4, 12, RecordFieldKind::F32}; // f1 to f12
inline constexpr RecordField kAnimN3{"animN3", 112, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kAnimN4{"animN4", 116, 4, 1, RecordFieldKind::I32};
// The frame head (part C), when kAnimFlags has kAnimFlagFrames; kFrameSize-byte placements follow it.
inline constexpr std::size_t kFrameHead = 120;
inline constexpr RecordField kFrameKept{"frameKept", 120, 1, 2, RecordFieldKind::U8};
inline constexpr RecordField kFrameStart{"frameStart", 122, 4, 1, RecordFieldKind::F32}; // 0
inline constexpr RecordField kFrameStep{"frameStep", 126, 4, 1, RecordFieldKind::F32};   // 1 / frame count
inline constexpr RecordField kFrameCount{"frameCount", 130, 4, 1, RecordFieldKind::I32};
inline constexpr std::size_t kFrames = 134;
inline constexpr std::size_t kFrameSize = W8PlacementLayout::kSize;
inline constexpr RecordField kFields[] = {kKept,       kDynamic,   kInitiallyActive, kFlags,     kPosition,
                                          kColour,     kIntensity, kRadius,          kName,      kAnimFlags,
                                          kAnimFloats, kAnimN3,    kAnimN4,          kFrameKept, kFrameStart,
                                          kFrameStep,  kFrameCount};
static_assert(RecordFieldsFit(kFields, kFrames) && kName.End() == kPartSize && kAnimN4.End() == kFrameHead &&
              kFrameCount.End() == kFrames);
inline constexpr std::size_t kNameSize = kName.size;
inline constexpr std::uint32_t kFlagAnimated = 0x02;
inline constexpr std::uint32_t kAnimFlagFrames = 0x10;
// Frame counts above this are refused as damage (a level holds far fewer).
inline constexpr std::int32_t kMaxFrames = 100000;
} // namespace W8LightLayout

class W8LocationLight {
public:
    W8LocationLight() = default;
    W8LocationLight(const W8LocationLight& other);
    W8LocationLight& operator=(const W8LocationLight& other);
    ~W8LocationLight() = default;

    // The block size the flags at data give, when that many bytes are available; 0 for null, too few
    // bytes or an impossible frame count (error then gets the reason, with the numbers).
    static std::size_t GetBlockSize(const std::uint8_t* data, std::size_t available,
                                    std::wstring* error = nullptr);
    // 1-or-0 test of a name holding "sun" in any letter case within its first 20 characters.
    static bool IsSunLight(const std::uint8_t* data, std::size_t available);

    // Copies the block into an owned buffer. Returns the bytes taken (the block size); 0 for null or a
    // damaged block, which leaves the view empty (error gets the reason).
    std::size_t SetFromBlock(const std::uint8_t* data, std::size_t available, std::wstring* error = nullptr);
    // The same without copying: the view looks into the caller's bytes, which must outlive it. Field edits
    // write there; the first edit that changes the layout moves the view to an owned copy first.
    std::size_t AttachBlock(std::uint8_t* data, std::size_t available, std::wstring* error = nullptr);
    void Assign(const W8LocationLight& other) { *this = other; }
    void Clear();

    bool IsEmpty() const { return m_block == nullptr; }
    bool IsOwned() const { return m_owned; }
    const std::uint8_t* Data() const { return m_block; }
    std::size_t Size() const { return m_size; }
    std::vector<std::uint8_t> Bytes() const;
    bool HasAnimation() const { return m_partB != nullptr; }
    bool HasFrames() const { return m_frameHead != nullptr; }
    bool IsSunLight() const { return IsSunLight(m_block, m_size); }

    // Part A fields; zero for an empty view, edits of an empty view do nothing.
    std::int16_t GetKept() const;
    std::uint8_t GetDynamic() const;
    void SetDynamic(std::uint8_t value);
    std::uint8_t GetInitiallyActive() const;
    void SetInitiallyActive(std::uint8_t value);
    std::int32_t GetFlags() const;
    void SetFlags(std::int32_t flags); // bit 0x02 is kept as the layout says
    vl::Vec3 GetPosition() const;
    vl::Vec3 GetColour() const;
    void SetColour(vl::Vec3 colour);
    float GetIntensity() const;
    void SetIntensity(float value);
    float GetRadius() const;
    void SetRadius(float value);
    // The name bytes up to the first NUL (at most 19).
    std::string GetName() const;
    // Converts to the code page and keeps at most 19 bytes, cut at a character boundary.
    bool SetName(const std::wstring& name, int codePage);

    // Part B fields; zero without part B, edits without it do nothing. index 1..12 for f, the part-B flags.
    std::int32_t GetAnimFlags() const;
    void SetAnimFlags(std::int32_t flags); // bit 0x10 is kept as the layout says
    float GetAnimFloat(int index) const;
    void SetAnimFloat(int index, float value);
    std::int32_t GetAnimN3() const;
    void SetAnimN3(std::int32_t value);
    std::int32_t GetAnimN4() const;
    void SetAnimN4(std::int32_t value);

    // Frames; frame numbers below 0 mean frame 0.
    int GetFrameCount() const; // 1 without frames
    W8Placement GetFrame(int frame) const;
    void SetFrame(int frame, const W8Placement& placement);
    vl::Vec3 GetFramePosition(int frame) const;
    // "{x, z, y}" of GetFramePosition(-1) in edit units, four decimals.
    std::wstring FormatPosition() const;

    void Move(vl::Vec3 delta, int frame);
    void MoveTo(float x, float y, float z);
    bool AddAnimation();
    bool RemoveAnimation();
    bool AddFrames();
    bool RemoveFrames();
    // New frames after frame index: copies of frame source, or, for a negative source, interpolated
    // towards the next frame (or extrapolated at the end).
    bool InsertFrames(int index, int count, int source);
    bool RemoveFrame(int index);

    // The entity viewer's columns: titles, and the cells of this light (empty for absent parts).
    static std::vector<std::wstring> ColumnTitles();
    std::vector<std::wstring> FormatColumns() const;

private:
    std::size_t Take(const std::uint8_t* data, std::size_t available, bool copy, std::wstring* error);
    // The block's fields; parts that are absent lie outside the view.
    RecordView View() const { return RecordView(static_cast<const std::uint8_t*>(m_block), m_size); }
    RecordView Edit() { return RecordView(m_block, m_size); }
    void Reindex();
    // Layout changes never touch the caller's bytes of an attached view: they work on a copy.
    void MakeOwned();
    // Inserts bytes at an offset of the block, moving the view to an owned buffer.
    void InsertBytes(std::size_t at, const std::vector<std::uint8_t>& bytes);
    void SetFrameCountFields(std::int32_t count);
    void SetPosition(vl::Vec3 position);
    std::uint8_t* FrameAt(int frame) const;

    std::vector<std::uint8_t> m_ownedBytes;
    std::uint8_t* m_block = nullptr;
    std::size_t m_size = 0;
    bool m_owned = false;
    std::uint8_t* m_partB = nullptr;
    std::uint8_t* m_frameHead = nullptr;
    std::uint8_t* m_firstFrame = nullptr;
};
