/*
 * Turns the bytes of a monster, spell or missile model into offsets over one owned vector, and
 * edits that vector. Parse walks header, particle records and mesh block in file order and leaves
 * the model empty when a step fails; Load adds name, kind and mirroring on top of it. The building
 * and rebuilding methods compose a complete new vector and send it through Parse, so the section
 * offsets are worked out in one place. ReplacePao instead swaps the tail behind the particle
 * section and parses just that block.
 */
#include "w8/models/W8MonModel.h"
#include "w8/models/ModelBytes.h"

#include "app/W8Resources.h"
#include "platform/ByteWriter.h"
#include "platform/FormatW.h"
#include "platform/MsvcRand.h"
#include "w8/models/ModelFiles.h"
#include "w8/models/W8Model.h"

#include <cstring>
#include <map>

namespace {

using w8model::Fail;

namespace P = W8ParticleSystemLayout;

} // namespace

// Zero doubles as the error signal: Parse refuses a record of size 0, so each offset it stores
// leads to one of the four sizes.
std::size_t ParticleRecordSize(std::uint8_t type) {
    switch (type) {
    case 1:
        return 535;
    case 2:
        return 537;
    case 3:
        return 542;
    case 4:
        return 550;
    default:
        return 0;
    }
}

// Name and kind stay as they are, because Parse calls this first and still needs m_kind for the
// mesh block.
void W8MonModel::Clear() {
    m_bytes.clear();
    m_hasParticles = false;
    m_particleOffsets.clear();
    m_paoStart = 0;
    m_pao.Reset();
}

// The kind must be set beforehand, since m_kind goes to the mesh block as it is. Each failure
// empties m_bytes, so IsEmpty() also tells whether the last parse worked.
bool W8MonModel::Parse(std::vector<std::uint8_t> bytes, std::wstring* error) {
    namespace H = W8MonHeaderLayout;
    Clear();
    m_bytes = std::move(bytes);
    vl::ByteCursor c(m_bytes.data(), m_bytes.size(), L"monster model");
    vl::ByteCursor part;
    const RecordView head(m_bytes.data(), m_bytes.size());
    // Sub stands first in the condition, so the magic is read only after the header is known to
    // fit in the bytes.
    if (!c.Sub(H::kSize, part) || head.GetInt(H::kMagic, 0) != H::kMagic0 ||
        head.GetInt(H::kMagic, 1) != H::kMagic1) {
        m_bytes.clear();
        return Fail(error, L"not a monster model (the file must begin with 1, 0)");
    }
    std::vector<std::size_t> offsets;
    const bool hasParticles = head.GetInt(H::kHasParticles) != 0;
    std::int32_t count = 0;
    // Without particles there is no count in the file; it stays 0 here and the mesh block follows
    // the header directly.
    if (hasParticles && (!c.Sub(sizeof count, part, L"the particle count") || !part.ReadI32(count))) {
        m_bytes.clear();
        return Fail(error, c);
    }
    // Records differ in length, so a start is known only once the record before it has been sized.
    // With records of type 1 and 4, the first lies at 7 (3 header bytes and the count), the second
    // at 542 and the mesh block at 1092.
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t at = c.Offset();
        // At the end of the bytes the type becomes 0, which no record has, so a cut-off list ends
        // in the error below instead of a read past the vector.
        const std::uint8_t type = c.Remaining() > 0 ? m_bytes[at] : 0;
        const std::size_t size = ParticleRecordSize(type);
        if (size == 0)
            c.Fail(vl::FormatW(L"particle record %i of %i at %ls has the unknown type %i", i, count,
                               w8model::Place(c).c_str(), int(type)));
        else
            c.Sub(size, part, vl::FormatW(L"particle record %i of %i", i, count));
        if (!c.Ok()) {
            m_bytes.clear();
            return Fail(error, c);
        }
        offsets.push_back(at);
    }
    const std::size_t paoStart = c.Offset();
    if (!m_pao.Parse(m_bytes, paoStart, m_kind, error)) {
        m_bytes.clear();
        m_pao.Reset();
        return false;
    }
    // Assigned after the mesh block has parsed; on failure these keep the values Clear gave them.
    m_hasParticles = hasParticles;
    m_particleOffsets = std::move(offsets);
    m_paoStart = paoStart;
    return true;
}

bool W8MonModel::Load(std::vector<std::uint8_t> bytes, const std::wstring& name, std::int32_t kind,
                      int variant, std::wstring* error) {
    Clear();
    m_name = name;
    m_kind = kind;
    if (!Parse(std::move(bytes), error))
        return false;
    if (kind == kMonsterModel && (variant == 0 || variant == 1)) {
        // A random number is drawn for variant 0 alone, as variant 1 ends the test early. Other
        // variants and kinds leave the random sequence where it was.
        const bool mirror = variant == 1 || vl::Rand() % 2 == 1;
        if (mirror) {
            m_pao.Mirror(1);
            // The particles must follow the mirrored mesh: a shift of (3, 1, 2) becomes (-3, 1,
            // 2), written straight into the record.
            for (std::int32_t i = 0; i < ParticleCount(); ++i) {
                std::uint8_t* placement = m_bytes.data() + ParticleOffset(i) + P::kShift.offset;
                W8Transform t = w8model::LoadTransform(placement);
                t.vShift.x = -t.vShift.x;
                w8model::StoreTransform(placement, t);
            }
        }
    }
    return true;
}

std::wstring W8MonModel::GetFilePath() const {
    return BuildW8ResourcePath(m_name, m_kind);
}

// The path is built from the name, so a model filled by Parse alone needs SetName before it can be
// saved.
bool W8MonModel::SaveLoose(const std::wstring& gameFolder, std::wstring* error) const {
    if (m_bytes.empty() || m_name.empty())
        return Fail(error, L"no model to save");
    return WriteLooseModelFile(gameFolder, m_name, m_kind, m_bytes, error);
}

std::size_t W8MonModel::ParticleSize(std::int32_t i) const {
    return ParticleRecordSize(m_bytes[ParticleOffset(i)]);
}

// Searches the list of the first mesh block; with duplicate ids the first entry wins, and an id
// not in the list gives -1.
std::int32_t W8MonModel::FindAttachmentVertex(std::int16_t id) const {
    for (const auto& [aid, vertex] : m_pao.GetAttachments())
        if (aid == id)
            return vertex;
    return -1;
}

bool W8MonModel::BuildFromGeometry(const std::wstring& name, std::int32_t kind, const W8Model& model,
                                   const std::vector<std::int32_t>& frames) {
    Clear();
    m_name = name;
    m_kind = kind;
    std::vector<std::uint8_t> pao = W8PaoBlock::BuildFromGeometry(model, frames, kind);
    if (pao.empty())
        return false;
    // The third byte says there are no particles, so the mesh block starts at offset 3.
    std::vector<std::uint8_t> bytes{W8MonHeaderLayout::kMagic0, W8MonHeaderLayout::kMagic1, 0};
    bytes.insert(bytes.end(), pao.begin(), pao.end());
    return Parse(std::move(bytes));
}

// The argument must not be this model's own Bytes(), which are cut before it is read. Header and
// particle records stay in place, so their offsets remain valid.
std::size_t W8MonModel::ReplacePao(const std::vector<std::uint8_t>& pao) {
    if (m_bytes.empty())
        return 0;
    // Bytes behind the old block end belong to nothing and are dropped with it.
    m_bytes.resize(m_paoStart);
    m_bytes.insert(m_bytes.end(), pao.begin(), pao.end());
    m_pao.Reset();
    if (!m_pao.Parse(m_bytes, m_paoStart, m_kind))
        return 0;
    const std::size_t removed = m_pao.RemoveUnusedMaterials();
    m_bytes.resize(m_pao.End());
    return removed;
}

// Ids are handed out from 1 in order of first use: records on vertices 40, 7 and 40 get the ids 1,
// 2 and 1. The model itself is untouched until the closing Parse, so a failure before that leaves
// it as it was.
bool W8MonModel::RebuildParticles(const std::vector<std::uint8_t>& records, std::int32_t count) {
    if (m_bytes.empty() || count < 0 || records.size() < std::size_t(count) * kParticleRecordSize)
        return false;
    std::vector<std::uint8_t> section(
        records.begin(), records.begin() + std::ptrdiff_t(std::size_t(count) * kParticleRecordSize));
    std::map<std::int32_t, std::int16_t> ids; // vertex -> id
    for (std::int32_t i = 0; i < count; ++i) {
        RecordView record(section.data() + std::size_t(i) * kParticleRecordSize, kParticleRecordSize);
        const std::int16_t vertex = std::int16_t(record.GetInt(P::kAttachment));
        if (vertex < 0) {
            // Id 0 stands for "not attached" and cannot clash, because real ids start at 1.
            record.SetInt(P::kAttachment, 0);
            continue;
        }
        auto it = ids.find(vertex);
        if (it == ids.end())
            it = ids.emplace(vertex, std::int16_t(ids.size() + 1)).first;
        record.SetInt(P::kAttachment, it->second);
    }
    std::vector<std::pair<std::int16_t, std::int16_t>> list;
    for (const auto& [vertex, id] : ids)
        list.emplace_back(id, std::int16_t(vertex));
    std::vector<std::uint8_t> pao(m_bytes.begin() + std::ptrdiff_t(m_paoStart),
                                  m_bytes.begin() + std::ptrdiff_t(m_pao.End()));
    W8PaoBlock edited(m_kind);
    if (!edited.Parse(pao, 0, m_kind))
        return false;
    // An empty list must still be written when the old block has attachments, or they would
    // outlive their particles. With both empty the call is skipped, since it fails on a mesh
    // without an attachment section.
    if (!list.empty() || edited.GetAttachments().size() > 0)
        if (!edited.SetAttachments(list))
            return false;
    vl::ByteWriter head;
    head.U8(W8MonHeaderLayout::kMagic0);
    head.U8(W8MonHeaderLayout::kMagic1);
    head.U8(count > 0 ? 1 : 0);
    if (count > 0)
        head.U32(std::uint32_t(count));
    std::vector<std::uint8_t> bytes = head.Take();
    bytes.insert(bytes.end(), section.begin(), section.end());
    bytes.insert(bytes.end(), pao.begin(), pao.begin() + std::ptrdiff_t(edited.End()));
    return Parse(std::move(bytes));
}

// Reads bytes straight from the sections, relying on Parse to have checked them. Version-dependent
// bytes that the block does not have are printed as 0.
std::string W8MonModel::DumpText() const {
    std::string out;
    if (m_bytes.empty())
        return out;
    if (m_hasParticles) {
        out += vl::FormatA("Particles: %i\n", ParticleCount());
        for (std::int32_t i = 0; i < ParticleCount(); ++i) {
            const RecordView record(m_bytes.data() + ParticleOffset(i), ParticleSize(i));
            out += "\t" + record.GetNarrow(P::kName) + "\n";
        }
    } else {
        out += "Particles: --\n";
    }
    namespace PH = W8PaoHeadLayout;
    const RecordView h(m_bytes.data() + m_paoStart, PH::kSize);
    auto kept = [&](int k) { return int(h.GetInt(PH::kKept2, k)); };
    out += vl::FormatA("Pao: ver: %.2i;   %.2i %.2i %.2i %.2i %.2i %.2i\n", int(h.GetInt(PH::kVersion)),
                       int(h.GetInt(PH::kModelCount)), kept(0), kept(1), kept(2), kept(3),
                       int(h.GetInt(PH::kFlag)));
    out += vl::FormatA(" fMotionSpeed: %f\n", double(m_pao.MotionSpeed()));
    out += vl::FormatA("btPao14: %.2i\n", int(h.GetInt(PH::kPao14)));
    // Version 11 puts pao15 right after the head; the scale part (pao0C first) follows it from version 6.
    const std::uint8_t* after = m_bytes.data() + m_paoStart + PH::kSize;
    const bool hasPao15 = m_pao.Version() >= PH::kPao15Version;
    out += vl::FormatA("btPao15: %.2i\n", hasPao15 ? after[0] : 0);
    const RecordView scale(after + (hasPao15 ? PH::kPao15Size : 0), W8PaoScaleLayout::kSize);
    out +=
        vl::FormatA("btPao0C: %.2i\n",
                    m_pao.Version() >= PH::kScaleVersion ? int(scale.GetInt(W8PaoScaleLayout::kPao0C)) : 0);
    out += vl::FormatA(" fPao10: %f\n", double(m_pao.Pao10()));
    out += vl::FormatA("pbtModelCount: %.4X\n", unsigned(m_pao.Meshes().size()));
    return out;
}
