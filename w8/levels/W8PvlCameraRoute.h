#pragma once
// A camera route of a location in the form the Cameras page edits: the fixed 47-byte head of the stored
// record (tag "CAME", rest size, a flag byte, the 20-byte name, a float, the key track head) and the keys
// as a growable list of placements. The operations keep the head's key count, its reciprocal and the
// rest size in step with the keys.

#include "platform/Math3D.h"
#include "w8/geometry/W8Placement.h"
#include "w8/levels/PvlRecordWalk.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class W8PvlCameraRoute {
public:
    static constexpr std::size_t kHeadSize = W8PvlCameraLayout::kSize;
    static constexpr std::size_t kKeySize = W8PvlCameraLayout::kKeySize;
    static constexpr std::size_t kNameSize = W8PvlCameraLayout::kName.size;

    // A new camera (number 0) without a record; otherwise the record's head and keys.
    explicit W8PvlCameraRoute(const std::uint8_t* record = nullptr, std::size_t available = 0);

    // False (defaults taken) when the record's keys do not fit the available bytes.
    bool CopyFrom(const std::uint8_t* record, std::size_t available);
    // A new camera named "new_camera%.2i" with the number.
    void SetDefaults(int number);
    int GetSize() const { return int(kHeadSize + kKeySize * m_keys.size()); }
    std::vector<std::uint8_t> GetRecord() const;

    std::string GetName() const;
    // In the game's code page, at most 19 bytes, cut at a character boundary.
    bool SetName(const std::wstring& name);
    // The speed factor of the route.
    float GetSpeed() const;
    void SetSpeed(float speed);
    // Raises the number at the end of the name; false when the name would outgrow its field.
    bool MakeNextName();

    // Two keys at the given positions, filled up to keyCount keys in between.
    void InitFromTwoPoints(int keyCount, vl::Vec3 first, vl::Vec3 last);
    // count new keys after key a: between a and the next key, or beyond the last key.
    void InsertKeys(int after, int count);
    // Refused for the only key or an index out of range.
    bool DeleteKey(int index);

    const std::vector<W8Placement>& Keys() const { return m_keys; }
    std::int32_t GetHeadKeyCount() const;
    float GetHeadKeyStep() const;
    std::int32_t GetRestSize() const;

private:
    RecordView HeadView() const { return RecordView(m_head.data(), m_head.size()); }
    RecordView Head() { return RecordView(m_head.data(), m_head.size()); }
    void SetKeyCounter(std::int32_t count);
    void AddRestSize(std::int32_t delta);

    std::array<std::uint8_t, kHeadSize> m_head{};
    std::vector<W8Placement> m_keys;
};
