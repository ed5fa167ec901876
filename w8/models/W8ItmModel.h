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
    bool IsEmpty() const { return m_bytes.empty(); }
    const std::wstring& Name() const { return m_name; }
    void SetName(const std::wstring& name) { m_name = name; }
    static std::wstring BuildPath(const std::wstring& name);

    // Takes the bytes; false, with a message, when they cannot hold the model (the model is then empty).
    bool Parse(std::vector<std::uint8_t> bytes, std::wstring* error = nullptr);
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    bool SaveLoose(const std::wstring& gameFolder, std::wstring* error = nullptr) const;

    bool IsCompact() const { return m_compact; }
    std::int32_t VertexCount() const { return m_vertexCount; }
    std::int32_t FaceCount() const { return m_faceCount; }
    std::int32_t MaterialCount() const { return m_materialCount; }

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
    std::size_t FaceSize() const { return m_compact ? W8CompactFaceLayout::kSize : W8FullFaceLayout::kSize; }
    std::size_t VertexSize() const {
        return m_compact ? W8PackedVertexLayout::kSize : W8FloatVertexLayout::kSize;
    }
    vl::Vec3 LoadUnits(std::int32_t i) const;
    void StoreUnits(std::int32_t i, vl::Vec3 v);
    void SortFaces();

    std::wstring m_name;
    std::vector<std::uint8_t> m_bytes;
    bool m_compact = false;
    std::int32_t m_vertexCount = 0, m_faceCount = 0, m_materialCount = 0;
    std::size_t m_vertices = 0, m_faces = 0, m_materialCountAt = 0, m_materials = 0,
                m_materialSize = W8Material::kSize;
};
