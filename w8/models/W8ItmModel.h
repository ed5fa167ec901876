#pragma once
// An ".itm" item model: the header (W8ItmHeaderLayout: type, version, V, F; the compact form carries a
// reserved block more), then V vertices (float, or int16 thousandths in the compact form), F faces (full or
// compact), int16 M and M materials (298 bytes, or 282 when the first record's version byte is below 4). The
// model owns its bytes; parsing checks that every section fits and sorts the faces by material, as the game's
// tools always did.

#include "w8/geometry/W8Box.h"
#include "w8/geometry/W8Material.h"
#include "w8/geometry/W8ModelGeometry.h"
#include "w8/models/W8ModelLayouts.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct W8Model;

class W8ItmModel {
public:
    void Free();
    bool IsEmpty() const { return mBytes.empty(); }
    const std::wstring& Name() const { return mName; }
    void SetName(const std::wstring& name) { mName = name; }
    static std::wstring BuildPath(const std::wstring& name);

    // Takes the bytes; false, with a message, when they cannot hold the model (the model is then empty).
    bool Parse(std::vector<std::uint8_t> bytes, std::wstring* error = nullptr);
    const std::vector<std::uint8_t>& Bytes() const { return mBytes; }
    bool SaveLoose(const std::wstring& gameFolder, std::wstring* error = nullptr) const;

    bool IsCompact() const { return mCompact; }
    std::int32_t VertexCount() const { return mVertexCount; }
    std::int32_t FaceCount() const { return mFaceCount; }
    std::int32_t MaterialCount() const { return mMaterialCount; }

    vl::Vec3 GetVertex(std::int32_t i) const; // compact values raw
    std::array<std::int32_t, 3> GetFaceVertices(std::int32_t i) const;
    bool GetFacePoints(std::int32_t i, std::array<vl::Vec3, 3>& out) const;
    std::int32_t GetFaceMaterial(std::int32_t i) const;
    W8MeshFace GetFace(std::int32_t i) const;
    W8Material GetMaterial(std::int32_t j) const;
    void SetFaceTexCoords(std::int32_t i, vl::Vec2 uv0, vl::Vec2 uv1, vl::Vec2 uv2);
    W8Box GetBounds() const; // model units
    void CollectTextureNames(std::set<std::string>& names) const;

    bool SetMaterial(std::int32_t j, const W8Material& material);
    std::int32_t AddMaterial(const W8Material& material);
    void SetFacesMaterial(const std::vector<std::int32_t>& faces, std::int32_t m);
    std::size_t DeleteFaces(std::vector<std::int32_t> faces);
    void FlipFaces(const std::vector<std::int32_t>& faces);
    void ScaleToSize(vl::Vec3 target);
    void PlaceOnGround();
    // Every vertex in model units (compact thousandths converted), and back; a list of another length is
    // ignored.
    std::vector<vl::Vec3> GetVertexUnits() const;
    void SetVertexUnits(const std::vector<vl::Vec3>& units);

    // A full-form model of one frame of the neutral model; false for a missing frame or a damaged model.
    bool BuildFromGeometry(const std::wstring& name, const W8Model& model, std::int32_t frame);
    bool ToGeometry(W8Model& model) const;

    // The size check of a new item model: true when its largest extent is above 4 model units.
    bool IsTooLargeForItem() const;
    // Scales it so that its largest extent is 4, keeping its proportions.
    void ShrinkToItemSize();

private:
    std::size_t FaceSize() const { return mCompact ? W8CompactFaceLayout::kSize : W8FullFaceLayout::kSize; }
    std::size_t VertexSize() const {
        return mCompact ? W8PackedVertexLayout::kSize : W8FloatVertexLayout::kSize;
    }
    vl::Vec3 LoadUnits(std::int32_t i) const;
    void StoreUnits(std::int32_t i, vl::Vec3 v);
    void SortFaces();

    std::wstring mName;
    std::vector<std::uint8_t> mBytes;
    bool mCompact = false;
    std::int32_t mVertexCount = 0, mFaceCount = 0, mMaterialCount = 0;
    std::size_t mVertices = 0, mFaces = 0, mMaterialCountAt = 0, mMaterials = 0,
                mMaterialSize = W8Material::kSize;
};
