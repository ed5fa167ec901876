#pragma once
// The working state of the monster, spell and missile model dialog: one ".mon" model loaded from the game
// (loose copy first, else the archive) and three pages over it, each with its own copy and modified flag:
// the 3D object (a copy of the PAO block), the particle systems (550-byte records whose bond is a vertex
// index while edited) and the light sources (records of one version). CommitPages folds the pages back
// into the model in a fixed order; Save writes the model as a loose file.

#include "platform/MessageBox.h"
#include "w8/models/W8MonModel.h"
#include "w8/models/W8PaoBlock.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CW8GameStore;

// One light source of a model's PAO block; the version byte decides the record's size (33, 93 or 163).
namespace W8ModelLightLayout {
inline constexpr RecordField kVersion{"version", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kPosition{"position", 1, 4, 3, RecordFieldKind::F32}; // model units, Y up
inline constexpr RecordField kColour{"colour", 13, 4, 3, RecordFieldKind::F32};    // 0..1
inline constexpr RecordField kIntensity{"intensity", 25, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kRadius{"radius", 29, 4, 1, RecordFieldKind::F32};
// Version 2: flag bits, F1 to F11, the change rate, N3 and N4; their meaning is not known.
inline constexpr RecordField kFlags{"flags", 33, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kF{"F", 37, 4, 11, RecordFieldKind::F32};
inline constexpr RecordField kChangeRate{"changeRate", 81, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kN3{"N3", 85, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kN4{"N4", 89, 4, 1, RecordFieldKind::I32};
// Version 3: a byte kept as it is, bt1, f1, f2 and six lighting steps of 20 bytes.
inline constexpr RecordField kKept33{"kept33", 33, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBt1{"bt1", 34, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kF1{"f1", 35, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kF2{"f2", 39, 4, 1, RecordFieldKind::F32};
inline constexpr int kStepStart = 43, kStepSize = 20, kStepCount = 6;
// Lighting step k (0..5): a frame, an intensity and a colour.
inline constexpr RecordField StepFrame(int k) {
    return {"stepFrame", std::uint16_t(kStepStart + k * kStepSize), 4, 1, RecordFieldKind::I32};
}
inline constexpr RecordField StepIntensity(int k) {
    return {"stepIntensity", std::uint16_t(kStepStart + k * kStepSize + 4), 4, 1, RecordFieldKind::F32};
}
inline constexpr RecordField StepColour(int k) {
    return {"stepColour", std::uint16_t(kStepStart + k * kStepSize + 8), 4, 3, RecordFieldKind::F32};
}
static_assert(kN4.End() == 93 && StepColour(kStepCount - 1).End() == 163);
// The version-2 flag bits the light dialog shows as "Flag 1" to "Flag 4", "Flag 6" and "Flag 7".
inline constexpr int kShownFlagBits[] = {0, 1, 2, 3, 5, 6};
} // namespace W8ModelLightLayout

class MonModelEditController {
public:
    using ParticleRecord = std::array<std::uint8_t, W8ParticleSystemLayout::kSize>;
    using LightRecord = std::vector<std::uint8_t>;
    // What CommitPages takes over, applied in this order: the 3D object's fields (1) and its pending
    // transforms (8), the lights into the PAO copy (2), the PAO copy into the model (1 or 2), the particle
    // systems (4).
    enum CommitFlags : unsigned {
        kCommitObject = 1,
        kCommitLights = 2,
        kCommitParticles = 4,
        kCommitTransforms = 8,
        kCommitAll = 15
    };
    static constexpr std::size_t kNameMax = 255;
    static constexpr std::int32_t kMaxLights = 255; // the PAO keeps their count in a byte
    static constexpr float kPositionLimit = 5000.0f;

    MonModelEditController() = default;
    MonModelEditController(const MonModelEditController&) = delete;
    MonModelEditController& operator=(const MonModelEditController&) = delete;

    // Reads the model of that kind (44 monster, 45 spell, 46 missile) as stored, loose copy first; false
    // with the reader's reason otherwise.
    bool Load(CW8GameStore& store, std::int32_t kind, const std::wstring& name,
              std::wstring* error = nullptr);
    bool LoadBytes(std::int32_t kind, const std::wstring& name, std::vector<std::uint8_t> bytes,
                   std::wstring* error = nullptr);

    const W8MonModel& Model() const { return m_model; }
    std::int32_t Kind() const { return m_model.Kind(); }
    const std::wstring& Name() const { return m_model.Name(); }
    // Lights live in the PAO from its version 8 on; older models get no Light Sources tab.
    bool HasLightsTab() const { return m_pao.Version() >= W8PaoHeadLayout::kLightVersion; }
    bool IsModified() const { return m_objectModified || m_particlesModified || m_lightsModified; }
    bool IsObjectModified() const { return m_objectModified; }
    bool IsParticlesModified() const { return m_particlesModified; }
    bool IsLightsModified() const { return m_lightsModified; }

    // ---- the 3D object page's copy of the PAO ----
    const W8PaoBlock& Pao() const { return m_pao; }
    const std::vector<std::uint8_t>& PaoBytes() const { return m_paoBytes; }
    // The 3D object page hands over an edited copy; false (nothing taken) when it does not parse.
    bool SetPaoBytes(std::vector<std::uint8_t> bytes);
    // Deletes faces of a sub-model (one face always stays); the particle systems' vertex bonds follow
    // the renumbered vertices, and a bond to a vertex that went away is dropped.
    bool DeleteFaces(std::int32_t model, const std::vector<std::int32_t>& faces);
    // The vertex count of the first mesh block (the range of vertex bonds).
    std::int32_t BondVertexCount() const { return m_pao.GetVertexCount(0); }
    std::array<std::int32_t, 3> GetFaceVertices(std::int32_t face) const;

    void CommitPages(unsigned flags);

    // ---- particle systems ----
    std::int32_t ParticleCount() const { return std::int32_t(m_particles.size()); }
    const ParticleRecord& Particle(std::int32_t i) const { return m_particles[std::size_t(i)]; }
    std::int16_t GetBond(std::int32_t i) const;
    std::vector<std::int16_t> GetVertexBonds() const;
    // Bonds in list order (as the 3D object page renumbered them); a changed bond marks the systems changed.
    void SetVertexBonds(const std::vector<std::int16_t>& bonds);
    // A record of any stored size as a 550-byte record of type 4 (missing bytes zero).
    static ParticleRecord UpgradeParticle(const std::uint8_t* data, std::size_t size);
    // Where a particle system to copy into this model comes from: a location (kind 10) and its level, or
    // another monster, spell or missile model (44 to 46) and its name; the system's index there.
    struct ParticleSource {
        int kind = 0;
        int level = -1;
        std::wstring model;
        std::int32_t index = -1;
    };
    static constexpr int kLocationSource = 10;
    // The source's particle system as this model takes it: unbound (a bond names the source's vertices),
    // and a location's stands at the model's origin. The textures this model's folder
    // lacks are copied from the source's folder, their count told to ask when there are any. False when the
    // source cannot be read or holds no such system.
    bool ImportParticle(CW8GameStore& store, const ParticleSource& source, ParticleRecord& record,
                        const vl::MessageAsk& ask) const;
    // The same for a record already read from its source.
    static ParticleRecord ImportedParticle(const std::uint8_t* data, std::size_t size, int sourceKind);
    // The new record's index.
    std::int32_t AddParticle(const ParticleRecord& record);
    bool ReplaceParticle(std::int32_t i, const ParticleRecord& record);
    bool DeleteParticle(std::int32_t i);
    // vertex -1 unbinds; a vertex outside the first mesh block is refused.
    bool BindParticle(std::int32_t i, std::int32_t vertex);
    bool MoveParticle(std::int32_t i, vl::Vec3 offset);
    bool RotateParticle(std::int32_t i, vl::Vec3 axis, float angle);
    // Turns the record back by its own angle about its own axis.
    bool ResetParticleRotation(std::int32_t i);
    vl::Vec3 ParticlePosition(std::int32_t i) const;
    // The list's columns: name, bond or position, texture, activity period, birth area.
    std::array<std::wstring, 5> ParticleRow(std::int32_t i) const;

    // ---- light sources ----
    // 1 when version-1 lights exist, else 2 when version-2 lights exist, else 3.
    int LightVersion() const { return m_lights.empty() ? 3 : m_lights.front()[0]; }
    std::int32_t LightCount() const { return std::int32_t(m_lights.size()); }
    const LightRecord& Light(std::int32_t i) const { return m_lights[std::size_t(i)]; }
    // A zeroed record of the version with its version byte set; empty for an unknown version.
    static LightRecord NewLight(int version);
    // The new light's index, -1 when refused (another version, or the count limit).
    std::int32_t AddLight(const LightRecord& record);
    bool ReplaceLight(std::int32_t i, const LightRecord& record);
    bool DeleteLight(std::int32_t i);
    // The list's columns: index, position (x, z, y), colour (step 1's in version 3).
    std::array<std::wstring, 3> LightRow(std::int32_t i) const;
    // A typed position coordinate as the light takes it: clamped to +-kPositionLimit.
    static float ClampPosition(float value);

    // ---- saving ----
    // A plain file name of at most kNameMax characters; the model keeps it even if the save is declined.
    bool Rename(const std::wstring& name);
    // Commits every page and writes the model as a loose file in its archive's mirror folder.
    bool Save(const std::wstring& gameFolder, std::wstring* error = nullptr);

private:
    void TakePao();
    void TakeParticles();
    void TakeLights();
    std::vector<std::uint8_t> LightBytes() const;

    W8MonModel m_model;
    std::vector<std::uint8_t> m_paoBytes;
    W8PaoBlock m_pao;
    std::vector<ParticleRecord> m_particles; // bonds as vertex indices, -1 none
    std::vector<LightRecord> m_lights;
    bool m_objectModified = false, m_particlesModified = false, m_lightsModified = false;
};
