/*
 * Splits a loaded model into separately edited copies, the PAO bytes with their parsed block, the
 * particle records and the light records, and puts them back together for saving. Load reads the
 * file and LoadBytes fills the copies through the Take methods. Edits change only these copies and
 * raise a modified flag for their part; the model itself changes when CommitPages writes the
 * copies back, which Save does before it writes the file. While edited, a particle's attachment
 * field holds a vertex number or -1, so deleting faces has to carry these bonds along.
 */
#include "w8/model_editors/MonModelEditController.h"

#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "resources/StringIds.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/LevelRecordBytes.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationParticleSystem.h"
#include "w8/model_editors/PaoEditController.h"
#include "w8/models/ModelBytes.h"
#include "w8/models/TextureFileCopy.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <set>

namespace {

namespace P = W8ParticleSystemLayout;
namespace L = W8ModelLightLayout;

constexpr std::int32_t kSinglePointBirthArea = 1;
// Stamped into every particle record held here, since each is kept and written at full length.
constexpr std::uint8_t kFullRecordType = 4;

// The view works on the record's own bytes: a SetInt through it changes the record.
RecordView View(MonModelEditController::ParticleRecord& record) {
    return RecordView(record.data(), record.size());
}
RecordView View(const MonModelEditController::ParticleRecord& record) {
    return RecordView(record.data(), record.size());
}

} // namespace

bool MonModelEditController::Load(CW8GameStore& store, std::int32_t kind, const std::wstring& name,
                                  std::wstring* error) {
    const std::wstring path = BuildW8ResourcePath(name, kind);
    const wchar_t* archive = GetW8ResourceArchive(kind);
    std::vector<std::uint8_t> bytes;
    // Name, archive and path are checked before the store is asked to read. A failure here reports
    // the path, while a failure to parse reports through LoadBytes.
    if (!IsMonModelKind(kind) || name.empty() || !archive || !vl::IsConfinedRelativePath(path) ||
        !store.ReadGameFile(path, bytes, archive, kW8ReadLooseFirst)) {
        if (error)
            *error = path;
        return false;
    }
    return LoadBytes(kind, name, std::move(bytes), error);
}

bool MonModelEditController::LoadBytes(std::int32_t kind, const std::wstring& name,
                                       std::vector<std::uint8_t> bytes, std::wstring* error) {
    // As stored: the random left-right flip of monsters is for the game's views, not for editing.
    if (!IsMonModelKind(kind) || !m_model.Load(std::move(bytes), name, kind, 2, error))
        return false;
    // The PAO comes first because TakeLights reads the light section out of m_pao and m_paoBytes.
    TakePao();
    TakeParticles();
    TakeLights();
    m_objectModified = m_particlesModified = m_lightsModified = false;
    return true;
}

void MonModelEditController::TakePao() {
    const W8PaoBlock& stored = m_model.Pao();
    // The block's offsets in the model count from the start of the whole file. Its bytes are cut
    // out and parsed again from 0, so that m_pao describes m_paoBytes; TakeLights and CommitPages
    // use the two together.
    m_paoBytes.assign(m_model.Bytes().begin() + std::ptrdiff_t(stored.Start()),
                      m_model.Bytes().begin() + std::ptrdiff_t(stored.End()));
    m_pao = W8PaoBlock(Kind());
    m_pao.Parse(m_paoBytes, 0, Kind());
}

void MonModelEditController::TakeParticles() {
    m_particles.clear();
    for (std::int32_t i = 0; i < m_model.ParticleCount(); ++i) {
        ParticleRecord record =
            UpgradeParticle(m_model.Bytes().data() + m_model.ParticleOffset(i), m_model.ParticleSize(i));
        // The file names an attachment id; while edited the record names the vertex itself.
        RecordView view = View(record);
        const std::int16_t id = std::int16_t(view.GetInt(P::kAttachment));
        // Id 0 in the file means unbound and becomes -1, because 0 is a valid vertex number.
        view.SetInt(P::kAttachment, id == 0 ? -1 : m_model.FindAttachmentVertex(id));
        m_particles.push_back(record);
    }
}

void MonModelEditController::TakeLights() {
    m_lights.clear();
    const W8PaoBlock::LightSources lights = m_pao.GetLightSources();
    for (std::int32_t i = 0; i < lights.count; ++i) {
        // The offset comes from the section's own index, so a skipped record does not displace
        // those after it. The first byte of a record is its version, which determines its size.
        const std::uint8_t* at = m_paoBytes.data() + lights.offset + std::size_t(i) * lights.recordSize;
        if (LightRecordSize(at[0]) != lights.recordSize)
            continue; // every light of a model shares one version; others are not ours to show
        m_lights.emplace_back(at, at + lights.recordSize);
    }
}

MonModelEditController::ParticleRecord MonModelEditController::UpgradeParticle(const std::uint8_t* data,
                                                                               std::size_t size) {
    // A shorter record keeps zeros in the fields it lacks, and a longer one is cut to the full
    // size.
    ParticleRecord record{};
    std::memcpy(record.data(), data, std::min(size, record.size()));
    // The record is written back at its full size, so its type must say so or the file would not read.
    record[P::kType.offset] = kFullRecordType;
    return record;
}

MonModelEditController::ParticleRecord
MonModelEditController::ImportedParticle(const std::uint8_t* data, std::size_t size, int sourceKind) {
    ParticleRecord record = UpgradeParticle(data, size);
    // Whatever the source's bond named, it is no vertex of this model (a location's 0 would read as
    // vertex 0 here).
    View(record).SetInt(P::kAttachment, -1);
    if (sourceKind == kLocationSource) {
        // A location's place means nothing on a model.
        std::uint8_t* placement = record.data() + P::kShift.offset;
        W8Transform t = w8model::LoadTransform(placement);
        t.vShift = {0, 0, 0};
        w8model::StoreTransform(placement, t);
    }
    return record;
}

// Fetches a particle system from a level or another model, detaches it from its source and brings
// its textures along. The output record stays untouched when the source cannot be loaded or the
// index is outside it.
bool MonModelEditController::ImportParticle(CW8GameStore& store, const ParticleSource& source,
                                            ParticleRecord& record, const vl::MessageAsk& ask) const {
    if (source.index < 0)
        return false;
    TextureCopySide from{source.kind, {}};
    if (source.kind == kLocationSource) {
        CW8LevelPVL pvl;
        pvl.SetAsk(ask);
        if (!pvl.Load(store, source.level, kW8ReadLooseFirst))
            return false;
        const CW8LevelPVL::ParticleRecord* chosen = pvl.GetParticleSystem(source.index);
        if (!chosen)
            return false;
        record = ImportedParticle(chosen->data(), chosen->size(), source.kind);
        from.folder = BuildLevelBitmapsPath(source.level);
    } else {
        // A temporary controller loads the source model, so its record arrives already upgraded to
        // full size. The reference taken below lives only as long as this controller, and
        // ImportedParticle returns a copy.
        MonModelEditController model;
        if (!IsMonModelKind(source.kind) || !model.Load(store, source.kind, source.model) ||
            source.index >= model.ParticleCount())
            return false;
        const ParticleRecord& chosen = model.Particle(source.index);
        record = ImportedParticle(chosen.data(), chosen.size(), source.kind);
    }
    // The textures follow the record into this model's texture folder.
    std::set<std::string> names;
    ParticleRecord copy = record;
    W8LocationParticleSystem(copy.data()).CollectTextureNames(names);
    // Within the same kind the textures already lie in the folder this model uses, so nothing is
    // copied.
    if (!names.empty() && source.kind != Kind())
        CopyTextureFiles(store, {Kind(), {}}, from, names, false, ask, true, nullptr);
    return true;
}

bool MonModelEditController::SetPaoBytes(std::vector<std::uint8_t> bytes) {
    // The bytes are tried on a separate block first, so unreadable ones leave the current object
    // as it was. The second parse below is needed because m_pao must describe m_paoBytes, not the
    // parameter.
    W8PaoBlock check(Kind());
    if (!check.Parse(bytes, 0, Kind()))
        return false;
    m_paoBytes = std::move(bytes);
    m_pao = W8PaoBlock(Kind());
    m_pao.Parse(m_paoBytes, 0, Kind());
    m_objectModified = true;
    return true;
}

std::array<std::int32_t, 3> MonModelEditController::GetFaceVertices(std::int32_t face) const {
    // Looks at the first mesh only; without a mesh, or with a face outside it, all three vertices
    // are -1.
    if (m_pao.Meshes().empty() || face < 0 || face >= m_pao.GetFaceCount(0))
        return {-1, -1, -1};
    return m_pao.Meshes().front().GetFaceVertices(face);
}

bool MonModelEditController::DeleteFaces(std::int32_t model, const std::vector<std::int32_t>& faces) {
    // Bonds name vertices by number, and deleting faces can change that numbering. They are lent
    // out for the deletion and written back only if something was deleted.
    std::vector<std::int16_t> bonds = GetVertexBonds();
    if (PaoEditController::DeleteFacesKeepingBonds(m_pao, model, faces, &bonds) == 0)
        return false;
    m_objectModified = true;
    SetVertexBonds(bonds);
    return true;
}

void MonModelEditController::CommitPages(unsigned flags) {
    // Pending transforms of the 3D object page are already part of its PAO copy here.
    // Below version 8 the PAO has no light section and both calls leave it alone.
    if ((flags & kCommitLights) && LightCount() == 0)
        m_pao.ClearLightSources();
    else if (flags & kCommitLights)
        m_pao.SetLightSources(LightBytes(), LightCount());
    if (flags & (kCommitObject | kCommitLights))
        m_model.ReplacePao(m_paoBytes);
    if (flags & kCommitParticles) {
        std::vector<std::uint8_t> records;
        for (const ParticleRecord& record : m_particles)
            records.insert(records.end(), record.begin(), record.end());
        m_model.RebuildParticles(records, ParticleCount());
    }
    // The model's PAO (attachments and unused materials settled) goes back to the 3D object page.
    if (flags & (kCommitLights | kCommitParticles))
        TakePao();
}

// ---- particle systems ----

std::int16_t MonModelEditController::GetBond(std::int32_t i) const {
    return std::int16_t(View(Particle(i)).GetInt(P::kAttachment));
}

std::vector<std::int16_t> MonModelEditController::GetVertexBonds() const {
    std::vector<std::int16_t> bonds;
    for (std::int32_t i = 0; i < ParticleCount(); ++i)
        bonds.push_back(GetBond(i));
    return bonds;
}

void MonModelEditController::SetVertexBonds(const std::vector<std::int16_t>& bonds) {
    // Entry i belongs to particle i, and surplus entries are ignored. Equal bonds are skipped so
    // that the modified flag rises only for a real change.
    for (std::size_t i = 0; i < bonds.size() && i < m_particles.size(); ++i) {
        if (GetBond(std::int32_t(i)) == bonds[i])
            continue;
        View(m_particles[i]).SetInt(P::kAttachment, bonds[i]);
        m_particlesModified = true;
    }
}

std::int32_t MonModelEditController::AddParticle(const ParticleRecord& record) {
    m_particles.push_back(record);
    m_particles.back()[P::kType.offset] = kFullRecordType;
    m_particlesModified = true;
    return ParticleCount() - 1;
}

bool MonModelEditController::ReplaceParticle(std::int32_t i, const ParticleRecord& record) {
    if (i < 0 || i >= ParticleCount())
        return false;
    m_particles[std::size_t(i)] = record;
    m_particles[std::size_t(i)][P::kType.offset] = kFullRecordType;
    m_particlesModified = true;
    return true;
}

bool MonModelEditController::DeleteParticle(std::int32_t i) {
    if (i < 0 || i >= ParticleCount())
        return false;
    // Later particles move down by one, so indices held by a caller must be adjusted.
    m_particles.erase(m_particles.begin() + i);
    m_particlesModified = true;
    return true;
}

bool MonModelEditController::BindParticle(std::int32_t i, std::int32_t vertex) {
    // Vertex -1 is allowed and releases the particle from its bond.
    if (i < 0 || i >= ParticleCount() || vertex < -1 || vertex >= BondVertexCount())
        return false;
    View(m_particles[std::size_t(i)]).SetInt(P::kAttachment, vertex);
    m_particlesModified = true;
    return true;
}

bool MonModelEditController::MoveParticle(std::int32_t i, vl::Vec3 offset) {
    if (i < 0 || i >= ParticleCount())
        return false;
    std::uint8_t* placement = m_particles[std::size_t(i)].data() + P::kShift.offset;
    // The whole transform is loaded and stored again, so the rotation survives a change of the
    // shift.
    W8Transform t = w8model::LoadTransform(placement);
    t.vShift = t.vShift + offset;
    w8model::StoreTransform(placement, t);
    m_particlesModified = true;
    return true;
}

bool MonModelEditController::RotateParticle(std::int32_t i, vl::Vec3 axis, float angle) {
    if (i < 0 || i >= ParticleCount())
        return false;
    std::uint8_t* placement = m_particles[std::size_t(i)].data() + P::kShift.offset;
    W8Transform t = w8model::LoadTransform(placement);
    // Without a pivot the particle turns in place, as in a model rotation that leaves the shifts
    // alone.
    t.Rotate(axis, angle, nullptr);
    w8model::StoreTransform(placement, t);
    m_particlesModified = true;
    return true;
}

bool MonModelEditController::ResetParticleRotation(std::int32_t i) {
    // An angle whose bits are all ones turns a transform back by its own angle.
    return RotateParticle(i, {}, std::bit_cast<float>(0xFFFFFFFFu));
}

vl::Vec3 MonModelEditController::ParticlePosition(std::int32_t i) const {
    return w8model::LoadTransform(Particle(i).data() + P::kShift.offset).vShift;
}

std::array<std::wstring, 5> MonModelEditController::ParticleRow(std::int32_t i) const {
    // Copied because the particle system wrapper needs writable bytes and this method is const.
    ParticleRecord record = Particle(i);
    const RecordView view = View(record);
    W8LocationParticleSystem system(record.data());
    std::set<std::string> textures;
    system.CollectTextureNames(textures);
    const std::int16_t bond = GetBond(i);
    auto shownFrame = [&](const RecordField& field) {
        const std::int64_t stored = view.GetInt(field);
        // Frames are stored one higher than shown: 5 appears as 4. A stored -1 is passed through,
        // so it does not turn into -2.
        return int(stored == -1 ? -1 : stored - 1);
    };
    return {vl::AnsiToWide(view.GetNarrow(P::kName)),
            bond >= 0 ? std::to_wstring(bond) : system.FormatPosition(),
            textures.empty() ? std::wstring() : vl::AnsiToWide(*textures.begin()),
            vl::FormatW(L"[%i, %i]", shownFrame(P::kFrameFrom), shownFrame(P::kFrameTo)),
            LoadResString(view.GetInt(P::kBirthArea) == kSinglePointBirthArea ? kIdsSinglePoint : kIdsBox)};
}

// ---- light sources ----

MonModelEditController::LightRecord MonModelEditController::NewLight(int version) {
    // A version outside 1 to 3 yields an empty record, which AddLight refuses; otherwise
    // everything after the version byte starts at zero.
    const std::size_t size = version >= 1 && version <= 3 ? LightRecordSize(std::uint8_t(version)) : 0;
    LightRecord record(size, 0);
    if (size > 0)
        record[0] = std::uint8_t(version);
    return record;
}

std::int32_t MonModelEditController::AddLight(const LightRecord& record) {
    // The light section has one record size for all its entries, so a light of another version
    // cannot join. The test for empty comes first because the next one reads the version byte.
    if (record.empty() || record[0] != LightVersion() || record.size() != LightRecordSize(record[0]) ||
        LightCount() >= kMaxLights)
        return -1;
    m_lights.push_back(record);
    m_lightsModified = true;
    return LightCount() - 1;
}

bool MonModelEditController::ReplaceLight(std::int32_t i, const LightRecord& record) {
    // A replacement keeps the size and version of the light it replaces. Comparing sizes first
    // keeps the version byte from being read out of an empty record.
    if (i < 0 || i >= LightCount() || record.size() != m_lights[std::size_t(i)].size() ||
        record[0] != m_lights[std::size_t(i)][0])
        return false;
    m_lights[std::size_t(i)] = record;
    m_lightsModified = true;
    return true;
}

bool MonModelEditController::DeleteLight(std::int32_t i) {
    if (i < 0 || i >= LightCount())
        return false;
    m_lights.erase(m_lights.begin() + i);
    m_lightsModified = true;
    return true;
}

std::array<std::wstring, 3> MonModelEditController::LightRow(std::int32_t i) const {
    const LightRecord& light = Light(i);
    const RecordView view(light.data(), light.size());
    // Version 3 stores a colour for each step, and the row shows that of step 0.
    const RecordField colour = light[0] == 3 ? L::StepColour(0) : L::kColour;
    return {std::to_wstring(i), w8rec::FormatVec(w8model::GetVec3(view, L::kPosition)),
            vl::FormatW(L"{%.4f, %.4f, %.4f}", double(view.GetFloat(colour, 0)),
                        double(view.GetFloat(colour, 1)), double(view.GetFloat(colour, 2)))};
}

float MonModelEditController::ClampPosition(float value) {
    return std::clamp(value, -kPositionLimit, kPositionLimit);
}

std::vector<std::uint8_t> MonModelEditController::LightBytes() const {
    std::vector<std::uint8_t> bytes;
    // The records are joined without gaps or a count; CommitPages passes the count separately.
    for (const LightRecord& light : m_lights)
        bytes.insert(bytes.end(), light.begin(), light.end());
    return bytes;
}

// ---- saving ----

bool MonModelEditController::Rename(const std::wstring& name) {
    if (name.size() > kNameMax || !vl::IsSafeName(name))
        return false;
    m_model.SetName(name, Kind());
    return true;
}

bool MonModelEditController::Save(const std::wstring& gameFolder, std::wstring* error) {
    CommitPages(kCommitAll);
    // When writing fails the modified flags stay set, so the edits still count as unsaved and Save
    // can be called again.
    if (!m_model.SaveLoose(gameFolder, error))
        return false;
    m_objectModified = m_particlesModified = m_lightsModified = false;
    return true;
}
