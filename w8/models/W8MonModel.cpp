#include "w8/models/ModelBytes.h"
#include "w8/models/W8MonModel.h"

#include "app/W8Resources.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"
#include "platform/MsvcRand.h"
#include "w8/models/ModelFiles.h"
#include "w8/models/W8Model.h"

#include <cstring>
#include <map>

using vl::LoadF32;
using vl::LoadU16;
using vl::LoadU32;
using vl::StoreF32;
using vl::StoreU16;
using vl::StoreU32;

namespace {

using w8model::Fail;

constexpr std::size_t kParticlePosition = 65;
constexpr std::size_t kParticleAttachment = 535;

} // namespace

std::size_t ParticleRecordSize(std::uint8_t type) {
    switch (type) {
    case 1: return 535;
    case 2: return 537;
    case 3: return 542;
    case 4: return 550;
    default: return 0;
    }
}

void W8MonModel::Clear() {
    mBytes.clear();
    mHasParticles = false;
    mParticleOffsets.clear();
    mPaoStart = 0;
    mPao.Reset();
}

bool W8MonModel::Parse(std::vector<std::uint8_t> bytes, std::wstring* error) {
    Clear();
    mBytes = std::move(bytes);
    if (mBytes.size() < 3 || mBytes[0] != 1 || mBytes[1] != 0) {
        mBytes.clear();
        return Fail(error, L"not a monster model (the file must begin with 1, 0)");
    }
    std::size_t p = 3;
    std::vector<std::size_t> offsets;
    const bool hasParticles = mBytes[2] != 0;
    if (hasParticles) {
        if (mBytes.size() - p < 4) {
            mBytes.clear();
            return Fail(error, L"monster model: the particle count is cut short");
        }
        const std::int32_t count = std::int32_t(LoadU32(mBytes.data() + p));
        p += 4;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::size_t size = p < mBytes.size() ? ParticleRecordSize(mBytes[p]) : 0;
            if (size == 0 || mBytes.size() - p < size) {
                mBytes.clear();
                return Fail(error, vl::FormatW(L"monster model: particle record %i at offset %u is damaged", i, unsigned(p)));
            }
            offsets.push_back(p);
            p += size;
        }
    }
    if (!mPao.Parse(mBytes, p, mKind, error)) {
        mBytes.clear();
        mPao.Reset();
        return false;
    }
    mHasParticles = hasParticles;
    mParticleOffsets = std::move(offsets);
    mPaoStart = p;
    return true;
}

bool W8MonModel::Load(std::vector<std::uint8_t> bytes, const std::wstring& name, std::int32_t kind, int variant,
                      std::wstring* error) {
    Clear();
    mName = name;
    mKind = kind;
    if (!Parse(std::move(bytes), error))
        return false;
    if (kind == kMonsterModel && (variant == 0 || variant == 1)) {
        const bool mirror = variant == 1 || vl::Rand() % 2 == 1;
        if (mirror) {
            mPao.Mirror(1);
            for (std::int32_t i = 0; i < ParticleCount(); ++i) {
                std::uint8_t* x = mBytes.data() + ParticleOffset(i) + kParticlePosition;
                StoreF32(x, -LoadF32(x));
            }
        }
    }
    return true;
}

std::wstring W8MonModel::GetFilePath() const {
    return BuildW8ResourcePath(mName, mKind);
}

bool W8MonModel::SaveLoose(const std::wstring& gameFolder, std::wstring* error) const {
    if (mBytes.empty() || mName.empty())
        return Fail(error, L"no model to save");
    return WriteLooseModelFile(gameFolder, mName, mKind, mBytes, error);
}

std::size_t W8MonModel::ParticleSize(std::int32_t i) const {
    return ParticleRecordSize(mBytes[ParticleOffset(i)]);
}

std::int32_t W8MonModel::FindAttachmentVertex(std::int16_t id) const {
    for (const auto& [aid, vertex] : mPao.GetAttachments())
        if (aid == id)
            return vertex;
    return -1;
}

bool W8MonModel::BuildFromGeometry(const std::wstring& name, std::int32_t kind, const W8Model& model,
                                   const std::vector<std::int32_t>& frames) {
    Clear();
    mName = name;
    mKind = kind;
    std::vector<std::uint8_t> pao = W8PaoBlock::BuildFromGeometry(model, frames, kind);
    if (pao.empty())
        return false;
    std::vector<std::uint8_t> bytes{1, 0, 0};
    bytes.insert(bytes.end(), pao.begin(), pao.end());
    return Parse(std::move(bytes));
}

std::size_t W8MonModel::ReplacePao(const std::vector<std::uint8_t>& pao) {
    if (mBytes.empty())
        return 0;
    // Bytes behind the old block end belong to nothing and are dropped with it.
    mBytes.resize(mPaoStart);
    mBytes.insert(mBytes.end(), pao.begin(), pao.end());
    mPao.Reset();
    if (!mPao.Parse(mBytes, mPaoStart, mKind))
        return 0;
    const std::size_t removed = mPao.RemoveUnusedMaterials();
    mBytes.resize(mPao.End());
    return removed;
}

bool W8MonModel::RebuildParticles(const std::vector<std::uint8_t>& records, std::int32_t count) {
    if (mBytes.empty() || count < 0 || records.size() < std::size_t(count) * kParticleRecordSize)
        return false;
    std::vector<std::uint8_t> section(records.begin(), records.begin() + std::ptrdiff_t(std::size_t(count) * kParticleRecordSize));
    std::map<std::int32_t, std::int16_t> ids; // vertex -> id
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t* field = section.data() + std::size_t(i) * kParticleRecordSize + kParticleAttachment;
        const std::int16_t vertex = std::int16_t(LoadU16(field));
        if (vertex < 0) {
            StoreU16(field, 0);
            continue;
        }
        auto it = ids.find(vertex);
        if (it == ids.end())
            it = ids.emplace(vertex, std::int16_t(ids.size() + 1)).first;
        StoreU16(field, std::uint16_t(it->second));
    }
    std::vector<std::pair<std::int16_t, std::int16_t>> list;
    for (const auto& [vertex, id] : ids)
        list.emplace_back(id, std::int16_t(vertex));
    std::vector<std::uint8_t> pao(mBytes.begin() + std::ptrdiff_t(mPaoStart), mBytes.begin() + std::ptrdiff_t(mPao.End()));
    W8PaoBlock edited(mKind);
    if (!edited.Parse(pao, 0, mKind))
        return false;
    if (!list.empty() || edited.GetAttachments().size() > 0)
        if (!edited.SetAttachments(list))
            return false;
    std::vector<std::uint8_t> bytes{1, 0, std::uint8_t(count > 0 ? 1 : 0)};
    if (count > 0) {
        bytes.resize(7);
        StoreU32(bytes.data() + 3, std::uint32_t(count));
        bytes.insert(bytes.end(), section.begin(), section.end());
    }
    bytes.insert(bytes.end(), pao.begin(), pao.begin() + std::ptrdiff_t(edited.End()));
    return Parse(std::move(bytes));
}

std::string W8MonModel::DumpText() const {
    std::string out;
    if (mBytes.empty())
        return out;
    if (mHasParticles) {
        out += vl::FormatA("Particles: %i\n", ParticleCount());
        for (std::int32_t i = 0; i < ParticleCount(); ++i) {
            const char* name = reinterpret_cast<const char*>(mBytes.data() + ParticleOffset(i) + 1);
            out += "\t" + std::string(name, strnlen(name, 64)) + "\n";
        }
    } else {
        out += "Particles: --\n";
    }
    const std::uint8_t* h = mBytes.data() + mPaoStart;
    out += vl::FormatA("Pao: ver: %.2i;   %.2i %.2i %.2i %.2i %.2i %.2i\n", h[0], h[1], h[2], h[3], h[4], h[5], h[6]);
    out += vl::FormatA(" fMotionSpeed: %f\n", double(mPao.MotionSpeed()));
    out += vl::FormatA("btPao14: %.2i\n", h[11]);
    out += vl::FormatA("btPao15: %.2i\n", mPao.Version() >= 11 ? h[12] : 0);
    out += vl::FormatA("btPao0C: %.2i\n", mPao.Version() >= 6 ? h[mPao.Version() >= 11 ? 13 : 12] : 0);
    out += vl::FormatA(" fPao10: %f\n", double(mPao.Pao10()));
    out += vl::FormatA("pbtModelCount: %.4X\n", unsigned(mPao.Meshes().size()));
    return out;
}
