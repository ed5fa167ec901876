/*
 * Turns the bytes of a PVL level into lists of meshes, lights, records and settings, and turns
 * those lists back into bytes. Parse clears the model and runs ParseSections, which goes through
 * the sections in file order with one cursor, hands runs of self-sized records to WalkBlock and
 * leaves the end of the file to ReadTail. A bad section refuses the level with the cursor's
 * message, while a bad tail only warns. BuildFileBytes writes the sections in the same order, so a
 * change to the layout has to be made on both sides.
 */
#include "w8/levels/W8LevelPVL.h"

#include "app/StringTable.h"
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/levels/FixedTextField.h"
#include "w8/levels/PvlRecordWalk.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationTrigger.h"

#include <cctype>

namespace {

// The reader steps over separators without comparing their value; the writer puts -1 in each of
// these places.
constexpr std::int32_t kSeparator = -1;
constexpr std::size_t kSeparatorSize = sizeof(kSeparator);
constexpr std::size_t kWordSize = 4;
// Behind the lights: three empty lists, each an int32 0 and a separator.
constexpr int kEmptyLists = 3;
// A mesh descriptor: tag byte, 12 axis bytes, a transform and an int32 point count; then 3 floats per point.
constexpr std::size_t kDescriptorHeadSize = 1 + 12 + W8TransformLayout::kSize + 4;
constexpr std::size_t kDescriptorPointSize = 12;
// The sum holds for a 40-byte transform: 1 + 12 + 40 + 4 = 57. ReadTail works out the expected
// file remainder from this size, so a changed transform layout must stop the build here rather
// than make good tails look damaged.
static_assert(kDescriptorHeadSize == 57);

// Picks the way WalkBlock measures a record. Halos go in as kObjectRecords, and WalkBlock tells
// them from the dynamic objects by the address of the block.
enum RecordKind { kLightRecords, kObjectRecords, kCameraRecords, kTriggerRecords };

} // namespace

// Compares letter by letter in lower case; when one name is the beginning of the other, the
// shorter comes first, so "door" stands before "Door2". "Door" and "DOOR" count as equal, and a
// PvlNameSet keeps just the spelling inserted first.
bool PvlNameLess::operator()(const std::string& a, const std::string& b) const {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // tolower takes only unsigned char values or EOF; without the cast, a letter above 127
        // could arrive as a negative number, which is undefined behaviour.
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

// m_recordsOnly and m_textureHasAlpha are left alone, so both settings outlive a clear.
void CW8LevelPVL::Clear() {
    CW8LevelBase::Clear();
    m_meshBounds.clear();
    m_boundsBuilt = false;
    m_meshCount = 0;
    m_rootMeshCount = 0;
    m_materialCount = 0;
    m_materials.clear();
    m_objects = {};
    m_halos = {};
    m_cameras = {};
    m_triggers = {};
    m_environment.clear();
    m_reserved.clear();
    m_underwater = 0;
    m_reserved23.fill(0);
    m_automapCellSize = 0;
    m_automapNodes.clear();
    m_dummyHalo = false;
    m_dummyParticle = false;
    m_tailDamaged = false;
    // WalkBlock appends to these two lists, one entry per dynamic object. Leftover entries would
    // shift the new ones away from their object indices.
    m_objectTriggers.clear();
    m_objectSegments.clear();
    // The mesh and light lists and the two record arrays are rebuilt by the next read; dropping them
    // here too keeps an emptied level from showing stale entities.
    m_meshes.clear();
    m_lights.clear();
    m_particles.clear();
    m_namedPoints.clear();
}

// Sets no error on the cursor, so a read that comes here still succeeds; the flag is what
// remembers the damage.
void CW8LevelPVL::WarnCorrupted() {
    m_tailDamaged = true;
    AskUser(vl::FormatW(LoadResString(kIdsFileCorrupted), L"PVL"), vl::kMbIconWarning);
}

// Measures the records one after another, as each start is known only once the record before it
// has been sized, then copies the whole run at once. Measuring uses offsets into m_image while the
// cursor waits at the first record, so the cursor must cover m_image from its first byte, as the
// one in Parse does.
bool CW8LevelPVL::WalkBlock(vl::ByteCursor& in, W8PvlRecordBlock& block, int kind, const wchar_t* what) {
    block = {};
    if (!in.ReadI32(block.count))
        return false;
    if (block.count < 0)
        return in.Fail(vl::FormatW(L"the %s count %i is negative", what, block.count));
    // Every record has at least two bytes, so the count can be checked before anything is kept.
    if (!in.CheckCount(std::uint64_t(block.count), 2, what))
        return false;
    const std::size_t start = in.Offset();
    std::size_t at = start;
    block.offsets.reserve(std::size_t(block.count));
    for (std::int32_t i = 0; i < block.count; ++i) {
        std::wstring why;
        std::size_t size = 0;
        if (kind == kObjectRecords) {
            W8LocationObject object;
            size = object.Parse(m_image, at, true, false, &why);
            // Halos are parsed the same way but must not add to the side lists, which are indexed
            // by dynamic object alone. An object without a trigger still adds the pair 0, 0 to
            // keep the positions in step.
            if (size != 0 && &block == &m_objects) {
                m_objectTriggers.emplace_back(object.HasTrigger() ? object.TriggerOffset() : 0,
                                              object.HasTrigger() ? object.Trigger().Size() : 0);
                m_objectSegments.push_back(object.GetSegmentCount());
            }
        } else if (kind == kCameraRecords) {
            size = pvl::MeasureCamera(m_image.data() + at, m_image.size() - at, why);
        } else {
            size = W8LocationTrigger::MeasureBlock(m_image.data() + at, m_image.size() - at, &why);
        }
        // Size 0 means the record could not be measured. Its end is then unknown, so no later
        // record can be found either.
        if (size == 0)
            return in.Fail(vl::FormatW(L"record %i of %i of the %s at byte %u: %s", i + 1, block.count, what,
                                       unsigned(at), why));
        // Offsets count from the first record, not from the start of the file. With records of 100
        // and 60 bytes from byte 5000, the offsets are 0 and 100, and 160 bytes are copied.
        block.offsets.push_back(at - start);
        at += size;
    }
    const std::uint8_t* bytes = in.Take(at - start);
    if (!bytes)
        return false;
    block.bytes.assign(bytes, bytes + (at - start));
    return true;
}

bool CW8LevelPVL::Parse() {
    // Parse starts from a cleared model; the image is what the base has read.
    ClearKeepingImage();

    vl::ByteCursor in(m_image.data(), m_image.size(), L"PVL file");
    if (!ParseSections(in)) {
        m_error = in.Error();
        return false;
    }
    KeepImageAsRead();
    return true;
}

// No section stores its position, so each read depends on the one before having used exactly its
// own bytes. Several reads are not tested where they stand; the next in.Ok() test catches their
// failure.
bool CW8LevelPVL::ParseSections(vl::ByteCursor& in) {
    auto separator = [&] { return in.Skip(kSeparatorSize); };
    auto word = [&] { return in.Skip(kWordSize); }; // an int32 the reader does not keep
    if (!in.ReadI32(m_meshCount) || !in.ReadI32(m_rootMeshCount) || !in.ReadI16(m_materialCount))
        return false;
    if (m_meshCount < 0 || m_materialCount < 0)
        return in.Fail(vl::FormatW(L"the header gives %i terrain meshes and %i materials", m_meshCount,
                                   int(m_materialCount)));
    // The check comes before the resize, so a wrong count is refused before memory is set aside
    // for it. Three materials, for example, need 3 * 298 = 894 bytes.
    if (!in.CheckCount(std::uint64_t(m_materialCount), W8Material::kSize, L"materials"))
        return false;
    m_materials.resize(std::size_t(m_materialCount));
    for (auto& m : m_materials)
        in.ReadBytes(m.Bytes().data(), W8Material::kSize);
    separator();

    // A mesh block has at least its header and end marker.
    if (!in.Ok() || !in.CheckCount(std::uint64_t(m_meshCount), 32, L"terrain meshes"))
        return false;
    // In records-only mode m_meshes stays empty, but the vertex counts are still gathered because
    // ReadTail needs them to work out the size of the descriptors.
    if (!m_recordsOnly)
        m_meshes.resize(std::size_t(m_meshCount));
    std::vector<std::int32_t> vertexCounts(static_cast<std::size_t>(m_meshCount));
    for (std::size_t i = 0; i < vertexCounts.size(); ++i) {
        const bool read =
            m_recordsOnly ? W8LevelMesh::SkipBlock(in, vertexCounts[i]) : m_meshes[i].SetFromBlock(in);
        // A mesh may be refused by its own checks while the cursor has no error. Only then is a
        // message made here; otherwise the cursor's own message stands. The other sections follow
        // the same pattern.
        if (!read)
            return in.Ok()
                       ? in.Fail(vl::FormatW(L"terrain mesh %i of %i is damaged", int(i) + 1, m_meshCount))
                       : false;
        if (!m_recordsOnly)
            vertexCounts[i] = m_meshes[i].VertexCount();
    }
    separator();

    std::int16_t lightCount = 0;
    if (!in.ReadI16(lightCount))
        return false;
    if (lightCount < 0)
        return in.Fail(vl::FormatW(L"the light count %i is negative", int(lightCount)));
    if (!in.CheckCount(std::uint64_t(lightCount), W8LightLayout::kPartSize, L"lights"))
        return false;
    m_lights.resize(std::size_t(lightCount));
    for (std::size_t i = 0; i < m_lights.size(); ++i) {
        std::wstring why;
        const std::size_t size = W8LocationLight::GetBlockSize(in.Data() + in.Offset(), in.Remaining(), &why);
        vl::ByteCursor entry;
        if (size == 0)
            return in.Fail(vl::FormatW(L"light %i of %i at byte %u: %s", int(i + 1), int(lightCount),
                                       unsigned(in.Offset()), why));
        // The light must use exactly the bytes measured for it. If the two sizes differ, the start
        // of the next light would be in doubt, so the file is refused.
        if (!in.Sub(size, entry) || m_lights[i].SetFromBlock(entry.Data(), entry.Size()) != size)
            return in.Ok() ? in.Fail(vl::FormatW(L"light %i of %i is damaged", int(i + 1), int(lightCount)))
                           : false;
    }
    separator();
    // Takes 8 bytes per list, 24 in all. The counts are stepped over, not looked at.
    for (int i = 0; i < kEmptyLists; ++i)
        word() && separator();

    if (!in.Ok() || !WalkBlock(in, m_objects, kObjectRecords, L"dynamic objects"))
        return false;
    separator();
    if (!in.Ok() || !WalkBlock(in, m_halos, kObjectRecords, L"halos"))
        return false;
    separator();
    // Only the last halo is compared with the reserved name, as GetVisibleHaloCount hides one
    // record at the end: 5 halos with the dummy last show as 4. A count above 0 guarantees that
    // offsets.back() exists here.
    if (m_halos.count > 0) {
        const std::uint8_t* last = m_halos.bytes.data() + m_halos.offsets.back();
        m_dummyHalo = pvl::SameName(
            ReadFixedText(last + W8ObjectLayout::kName.offset, W8ObjectLayout::kNameSize), kDummyHaloName);
    }
    if (!in.Ok() || !WalkBlock(in, m_cameras, kCameraRecords, L"cameras"))
        return false;
    separator();
    word();

    // The view below reads straight from the image, so the fixed part has to be there in full
    // before its flags are looked at.
    if (!in.Ok() || in.Remaining() < kEnvironmentSize)
        return in.Ok() ? in.Fail(vl::FormatW(L"the environment settings are cut short: %u of %u bytes",
                                             unsigned(in.Remaining()), unsigned(kEnvironmentSize)))
                       : false;
    const RecordView environment(in.Data() + in.Offset(), kEnvironmentSize);
    const bool extended =
        environment.GetInt(W8PvlEnvironmentLayout::kFlags) & W8PvlEnvironmentLayout::kFlagExtension;
    // A flag inside the fixed part tells whether the extension follows. Both parts are kept as one
    // run, so the writer needs no test of its own.
    const std::size_t envSize = kEnvironmentSize + (extended ? kEnvironmentExtension : 0);
    if (const std::uint8_t* env = in.Take(envSize))
        m_environment.assign(env, env + envSize);
    if (const std::uint8_t* reserved = in.Take(kReservedSize))
        m_reserved.assign(reserved, reserved + kReservedSize);
    separator();

    if (!in.Ok() || !WalkBlock(in, m_triggers, kTriggerRecords, L"triggers"))
        return false;
    separator();
    in.ReadI32(m_underwater);
    word();
    separator();
    in.ReadBytes(m_reserved23.data(), m_reserved23.size());

    std::int32_t particles = 0;
    if (!in.ReadI32(particles))
        return false;
    // The sign is tested first, so a negative count never reaches the unsigned cast, where it
    // would become a huge number.
    if (particles < 0 || !in.CheckCount(std::uint64_t(particles), kParticleSize, L"particle systems"))
        return in.Ok() ? in.Fail(vl::FormatW(L"the particle system count %i is negative", particles)) : false;
    m_particles.resize(std::size_t(particles));
    for (auto& p : m_particles)
        in.ReadBytes(p.data(), p.size());
    // As with the halos, only the last particle system can be the dummy.
    if (!m_particles.empty())
        m_dummyParticle =
            pvl::SameName(ReadFixedText(m_particles.back().data() + kParticleNameOffset, kParticleNameSize),
                          kDummyParticleName);
    separator();

    std::int32_t points = 0;
    if (!in.ReadI32(points))
        return false;
    if (points < 0 || !in.CheckCount(std::uint64_t(points), kNamedPointSize, L"named position points"))
        return in.Ok() ? in.Fail(vl::FormatW(L"the named point count %i is negative", points)) : false;
    m_namedPoints.resize(std::size_t(points));
    for (auto& p : m_namedPoints)
        in.ReadBytes(p.data(), p.size());
    separator();

    std::int32_t nodes = 0;
    if (!in.ReadF32(m_automapCellSize) || !in.ReadI32(nodes))
        return false;
    if (nodes < 0 || !in.CheckCount(std::uint64_t(nodes), 4, L"automap nodes"))
        return in.Ok() ? in.Fail(vl::FormatW(L"the automap node count %i is negative", nodes)) : false;
    m_automapNodes.resize(std::size_t(nodes));
    for (auto& n : m_automapNodes)
        in.ReadI32(n);
    separator();
    // The last point at which the file can be refused; it also catches the untested reads above.
    // ReadTail returns nothing and can only warn.
    if (!in.Ok())
        return false;

    ReadTail(in, vertexCounts);
    return true;
}

// With the meshes not kept, m_meshCount would still be written to the header but no mesh blocks
// would follow it.
bool CW8LevelPVL::CanWrite(std::wstring& error) const {
    if (!m_recordsOnly)
        return true;
    error = m_path + L": the level was read without its terrain and cannot be saved.";
    return false;
}

// Fewer than 72 bytes bring a warning. Exactly 72 are accepted silently, leaving the descriptors
// to be computed on writing. Anything longer must have the exact size of a full set of
// descriptors.
void CW8LevelPVL::ReadTail(vl::ByteCursor& in, const std::vector<std::int32_t>& vertexCounts) {
    // Summed in 64 bits, as the total over all meshes may outgrow an int32.
    std::int64_t vertexSum = 0;
    for (std::int32_t count : vertexCounts)
        vertexSum += count;
    if (in.Remaining() < kTailSize) {
        WarnCorrupted();
        return;
    }
    in.Skip(kTailSize);
    const std::uint64_t rest = in.Remaining();
    if (rest == 0)
        return;
    // A separator, per mesh a descriptor (its head and a point per vertex), then the closing separator.
    const std::uint64_t expected = kDescriptorPointSize * std::uint64_t(vertexSum) +
                                   kDescriptorHeadSize * std::uint64_t(vertexCounts.size()) +
                                   2 * kSeparatorSize;
    // Two meshes of 10 and 20 vertices need 12 * 30 + 57 * 2 + 2 * 4 = 482 bytes.
    if (rest != expected) {
        WarnCorrupted();
        return;
    }
    in.Skip(kSeparatorSize);
    // Read into copies first: a damaged descriptor, or one that does not belong to its mesh, leaves every
    // mesh to compute its own, as a mismatching remainder does.
    std::vector<W8LevelMeshDescriptor> read(vertexCounts.size());
    // The right total does not prove that each descriptor fits: point counts of 20 and 10 for
    // meshes of 10 and 20 vertices add up to the same size. Hence the comparison mesh by mesh.
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (!read[i].Read(in) || read[i].localPoints.size() != std::size_t(vertexCounts[i])) {
            WarnCorrupted();
            return;
        }
    }
    // Runs over m_meshes rather than the descriptors read, so nothing is stored in records-only
    // mode. bValid lets BuildFileBytes write the descriptor as it was read.
    for (std::size_t i = 0; i < m_meshes.size(); ++i) {
        m_meshes[i].sDescriptor = std::move(read[i]);
        m_meshes[i].sDescriptor.bValid = 1;
    }
}

// The mesh and material counts come from their own fields, not from the lists, so code that
// changes m_meshes or m_materials must keep the fields in step. Lights, particle systems, named
// points and automap nodes are counted from their lists.
std::vector<std::uint8_t> CW8LevelPVL::BuildFileBytes() const {
    vl::ByteWriter w;
    auto sep = [&] { w.U32(std::uint32_t(kSeparator)); };
    // Records go out as the raw bytes held, without their offsets; count must match the records in
    // bytes, or the next read loses its place.
    auto block = [&](const W8PvlRecordBlock& b) {
        w.U32(std::uint32_t(b.count));
        w.Bytes(b.bytes);
    };
    w.U32(std::uint32_t(m_meshCount));
    w.U32(std::uint32_t(m_rootMeshCount));
    w.U16(std::uint16_t(m_materialCount));
    for (const auto& m : m_materials)
        w.Bytes(m.Bytes().data(), W8Material::kSize);
    sep();
    for (const auto& mesh : m_meshes)
        mesh.WriteBlock(w);
    sep();
    w.U16(std::uint16_t(m_lights.size()));
    for (const auto& light : m_lights)
        w.Bytes(light.Data(), light.Size());
    sep();
    for (int i = 0; i < kEmptyLists; ++i) {
        w.U32(0);
        sep();
    }
    block(m_objects);
    sep();
    block(m_halos);
    sep();
    block(m_cameras);
    sep();
    // The reader skips this word after the cameras, so the value is a constant here, as is the 0
    // after the underwater flag.
    w.U32(1);
    w.Bytes(m_environment);
    w.Bytes(m_reserved);
    sep();
    block(m_triggers);
    sep();
    w.U32(std::uint32_t(m_underwater));
    w.U32(0);
    sep();
    w.Bytes(m_reserved23.data(), m_reserved23.size());
    w.U32(std::uint32_t(m_particles.size()));
    for (const auto& p : m_particles)
        w.Bytes(p.data(), p.size());
    sep();
    w.U32(std::uint32_t(m_namedPoints.size()));
    for (const auto& p : m_namedPoints)
        w.Bytes(p.data(), p.size());
    sep();
    w.F32(m_automapCellSize);
    w.U32(std::uint32_t(m_automapNodes.size()));
    for (std::int32_t n : m_automapNodes)
        w.U32(std::uint32_t(n));
    sep();
    // The reader keeps nothing of these 72 bytes, so they go out as zeros whatever the file held.
    w.Zeros(kTailSize);
    sep();
    // Each descriptor needs one point per vertex, or ReadTail would turn down the whole set on the
    // next read. The size test therefore passes over a stored descriptor whose mesh has since
    // gained or lost vertices.
    for (const auto& mesh : m_meshes) {
        // A mesh whose descriptor was not read computes it on a copy: writing must not change the level.
        if (mesh.sDescriptor.bValid && mesh.sDescriptor.localPoints.size() == mesh.positions.size()) {
            mesh.sDescriptor.Write(w);
        } else {
            W8LevelMesh copy(mesh);
            copy.GetDescriptor().Write(w);
        }
    }
    // The second of the two separators that ReadTail counts into the expected size.
    sep();
    return w.Take();
}
