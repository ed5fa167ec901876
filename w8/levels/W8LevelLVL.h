#pragma once
// The location's sky (".lvl", named after the level's sky so levels of one folder share it): the
// firmament (a mesh block without lead bytes or track), four opaque fields, the sky objects and the
// celestial bodies (object blocks, each list behind an int32 count), an opaque int32 and 26-byte block,
// and two flag bytes each followed by a 768-byte block when set. The image is written as it stands.
//
// A level whose sky file is missing shows the test level's shared sky. Such a stand-in is never written
// back over the shared file: saving it is refused until it is saved as a level's own sky (SaveAs).

#include "w8/levels/W8LevelBase.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/models/W8MeshBlock.h"

#include <set>
#include <string>
#include <vector>

namespace W8LvlLayout {
inline constexpr std::size_t kOpaqueAfterFirmament = 14; // parts 1 to 4
inline constexpr std::size_t kPart9Size = 4;             // an int32
inline constexpr std::size_t kBlock10Size = 26;
inline constexpr std::size_t kFlagBlockSize = 768;
inline constexpr std::size_t kMinObjectSize = 85;
} // namespace W8LvlLayout

class CW8LevelLVL : public CW8LevelBase {
public:
    CW8LevelLVL() { m_useSkyName = true; }

    int GetKind() const override { return kW8LevelLvl; }
    const wchar_t* GetExtension() const override { return L".lvl"; }
    bool Load(CW8GameStore& store, int levelId, int mode) override;
    bool MoveTo(int levelId) override;
    bool SaveAs(CW8GameStore& store, int levelId, bool commitNow) override;
    void Clear() override;

    // The level whose own sky file was missing when the test sky was loaded in its place; -1 otherwise.
    bool IsFallbackSky() const { return m_fallbackFor >= 0; }
    int GetFallbackLevel() const { return m_fallbackFor; }

    // Offsets into the image; 0 when nothing is parsed.
    std::size_t FirmamentSize() const { return m_parsed ? m_firmamentEnd : 0; }
    const W8MeshBlock& Firmament() const { return m_firmament; }
    std::size_t Part9Offset() const { return m_part9; }
    std::size_t Part10Offset() const { return m_part10; }
    std::size_t FlagOffset(int which) const { return which == 0 ? m_flag1 : m_flag2; }
    bool HasFlagBlock(int which) const;

    // kind 26: celestial bodies; any other value: sky objects.
    int GetObjectCount(int kind) const;
    // Offset and length of record index; 0 outside the list.
    std::size_t GetObjectOffset(int kind, int index, std::size_t* length = nullptr) const;
    // An owned copy of record index; false outside the list.
    bool GetObject(int kind, int index, W8LocationObject& out) const;
    // Appends the view's block to the list; the new index, -1 when refused (empty view, damaged file).
    int InsertObject(int kind, const W8LocationObject& object);
    bool DeleteObject(int kind, int index);
    bool ReplaceObject(int kind, int index, const W8LocationObject& object);
    bool MoveObject(int kind, int index, vl::Vec3 delta, int frame);
    bool RotateObject(int kind, int index, vl::Vec3 axis, float angle, int frame);
    bool ScaleObject(int kind, int index, vl::Vec3 scale, int frame);
    std::size_t RemoveUnusedMaterials(int kind);
    std::size_t RemoveAllUnusedMaterials();

    // A new firmament block (no lead bytes, no track); false when the bytes are no such block.
    bool ReplaceFirmament(const std::vector<std::uint8_t>& block);
    void ScaleFirmament(vl::Vec3 extent);
    void CollectFirmamentTextures(std::set<std::string>& names) const;
    void CollectSkyTextures(std::set<std::string>& names) const;
    // The firmament's and the sky objects' textures.
    void CollectUsedTextures(std::set<std::string>& names) const;

protected:
    bool Parse() override;
    bool CanWrite(std::wstring& error) const override;

private:
    struct List {
        std::size_t countAt = 0;
        std::vector<std::size_t> offsets;
        std::vector<std::size_t> lengths;
    };
    const List& ListOf(int kind) const { return kind == kW8KindCelestialBody ? m_bodies : m_skyObjects; }
    // Changes a list's count and replaces count bytes at an offset, then parses again; the old image
    // comes back when the result does not parse.
    bool Splice(int kind, int countDelta, std::size_t at, std::size_t count,
                const std::vector<std::uint8_t>& bytes);
    template <typename Edit> bool EditObject(int kind, int index, Edit edit);

    bool m_parsed = false;
    int m_fallbackFor = -1;
    W8MeshBlock m_firmament;
    std::size_t m_firmamentEnd = 0;
    List m_skyObjects, m_bodies;
    std::size_t m_part9 = 0, m_part10 = 0, m_flag1 = 0, m_flag2 = 0, m_end = 0;
};
