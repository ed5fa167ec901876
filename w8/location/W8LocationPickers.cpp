/*
 * Turns material, mesh, item and model data into the rows that pickers list, and finds which one
 * to select first. Each flat row carries in its data field the number it stands for, so a choice
 * maps back without parsing the shown text. Model particles form two levels instead:
 * ModelParticleNodes reads the files and builds the nodes, and FindModelParticle searches that
 * structure. No state is kept between calls.
 */
#include "w8/location/W8LocationPickers.h"

#include "app/EntityKinds.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/ItemAccessors.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "render/TextureLookup.h"
#include "resources/StringIds.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/geometry/W8Material.h"
#include "w8/models/W8ModelLayouts.h"
#include "w8/models/W8MonModel.h"

#include <algorithm>
#include <cwctype>

namespace {
const int kMaterialImage = 14;

// The size test also makes b[i] valid in the loop. Case folding goes through towlower, so it
// follows the current C locale.
bool SameNoCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(c));
    return text;
}
} // namespace

std::vector<W8PickerRow> MaterialPickerRows(std::span<const W8Material> materials) {
    std::vector<W8PickerRow> rows;
    rows.reserve(materials.size());
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const std::int32_t index = std::int32_t(i);
        rows.push_back({{vl::AnsiToWide(materials[i].GetText(W8MaterialLayout::kName)),
                         vl::FormatW(L"%i", index), GetMaterialTextureList(materials[i])},
                        kMaterialImage,
                        index});
    }
    return rows;
}

// Matches on data rather than on position, so it still finds the material if the rows were
// reordered.
int MaterialPickerStartRow(const std::vector<W8PickerRow>& rows, std::int32_t current) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].data == current)
            return int(i);
    return rows.empty() ? -1 : 0;
}

std::vector<W8PickerRow> MeshFacePickerRows(const W8LevelMesh& mesh,
                                            const std::function<const W8Material*(std::int32_t)>& material) {
    const int kFaceImage = 32;
    std::vector<W8PickerRow> rows;
    // A negative face count would turn into a huge size_t, hence the clamp to 0 before reserving.
    rows.reserve(std::size_t(std::max(mesh.FaceCount(), 0)));
    for (std::int32_t face = 0; face < mesh.FaceCount(); ++face) {
        const W8Material* used = material ? material(mesh.GetFaceMaterial(face)) : nullptr;
        rows.push_back({{vl::FormatW(L"%i", face), used ? GetMaterialTextureList(*used) : std::wstring(),
                         used ? vl::AnsiToWide(used->GetText(W8MaterialLayout::kName)) : std::wstring()},
                        kFaceImage,
                        face});
    }
    return rows;
}

std::vector<W8PickerRow>
ItemAppearancePickerRows(const CTextHelper* text,
                         const std::function<int(const std::wstring&)>& pictureImage) {
    const wchar_t* const* pictures = GetW8ModelFileTable();
    const wchar_t* const* models = GetW8ModelNameTable();
    const std::wstring projectile = LoadResString(kIdsProjectileWeapon);
    std::vector<W8PickerRow> rows;
    rows.reserve(kW8ModelCount);
    for (int n = 0; n < kW8ModelCount; ++n) {
        const std::wstring picture = pictures[n];
        // The picture column keeps the table's spelling, while pictureImage is given the name in
        // lower case and has to look it up that way.
        rows.push_back({{picture, text ? text->GetUnidentifiedItemName(n) : std::wstring(), models[n],
                         IsItemDamageBonusType(n) ? projectile : std::wstring()},
                        pictureImage ? pictureImage(Lower(picture)) : -1,
                        n});
    }
    return rows;
}

// Rows are built from 0 upward without gaps, so a valid appearance is its own row number; -3 or
// kW8ModelCount gives 0.
int ItemAppearancePickerRow(std::int32_t appearance) {
    return appearance >= 0 && appearance < kW8ModelCount ? int(appearance) : 0;
}

namespace {
// A particle system's name and the first texture its material names.
std::wstring ParticleLabel(const std::uint8_t* record, std::size_t size) {
    namespace P = W8ParticleSystemLayout;
    const RecordView view(record, size);
    const std::wstring name = vl::AnsiToWide(view.Holds(P::kName) ? view.GetNarrow(P::kName) : std::string());
    std::string texture;
    // The material is embedded in the record. A record that ends before it keeps an empty texture,
    // and the label then reads like "Smoke ()".
    if (size >= P::kMaterial.End()) {
        const RecordView material(record + P::kMaterial.offset, P::kMaterial.size);
        for (int slot = 0; slot < 4 && texture.empty(); ++slot)
            texture = material.GetNarrow(W8MaterialLayout::kTextures, slot);
    }
    return name + L" (" + vl::AnsiToWide(texture) + L")";
}
} // namespace

std::vector<W8ModelParticleNode> ModelParticleNodes(const std::vector<std::wstring>& files, std::int32_t kind,
                                                    const W8ModelFileReader& read) {
    std::vector<W8ModelParticleNode> nodes;
    for (const std::wstring& file : files) {
        std::vector<std::uint8_t> bytes;
        W8MonModel model;
        if (!read || !read(file, bytes) || !model.Load(std::move(bytes), file, kind, 2))
            continue;
        W8ModelParticleNode node{file, {}};
        const std::vector<std::uint8_t>& data = model.Bytes();
        for (std::int32_t i = 0; i < model.ParticleCount(); ++i) {
            const std::size_t at = model.ParticleOffset(i), size = model.ParticleSize(i);
            // Testing the offset first keeps the unsigned subtraction from wrapping, and
            // subtracting avoids an overflow in at + size. With 100 bytes, offset 90 and size 20,
            // only 10 remain, so the system is skipped. The stored i stays the model's own number:
            // if system 1 is skipped, children 0 and 1 carry indices 0 and 2.
            if (at <= data.size() && size <= data.size() - at)
                node.systems.push_back({ParticleLabel(data.data() + at, size), i});
        }
        if (!node.systems.empty())
            nodes.push_back(std::move(node));
    }
    return nodes;
}

std::pair<int, int> FindModelParticle(const std::vector<W8ModelParticleNode>& nodes, const std::wstring& file,
                                      std::int32_t index) {
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        if (!SameNoCase(nodes[n].file, file))
            continue;
        // The child position can differ from the system index, so the index is searched for. If it
        // is absent here, a later node of the same name is still tried.
        for (std::size_t c = 0; c < nodes[n].systems.size(); ++c)
            if (nodes[n].systems[c].index == index)
                return {int(n), int(c)};
    }
    return {-1, -1};
}
