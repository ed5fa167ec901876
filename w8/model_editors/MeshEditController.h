#pragma once
// The rules the model dialogs with one mesh share (the item model and the firmament): materials (material
// 0 stays as it is), face materials, reversal and deletion of faces, texture coordinates through the
// Texturing tab, and the size edits. A host supplies the mesh through the primitives below; everything a
// user can change marks the mesh changed.

#include "w8/geometry/W8Material.h"
#include "w8/model_editors/ModelTexturing.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct W8Model;

class MeshEditController {
public:
    static constexpr float kDimensionMax = 4096.0f;
    static constexpr float kCoefficientMin = 0.000001f, kCoefficientMax = 1000000.0f;

    // tileUnit: GetEntityUnitScaleInverse of the host's kind.
    explicit MeshEditController(float tileUnit);
    virtual ~MeshEditController();
    MeshEditController(const MeshEditController&) = delete;
    MeshEditController& operator=(const MeshEditController&) = delete;

    // ---- what the lists and the preview show ----
    virtual std::int32_t FaceCount() const = 0;
    virtual std::int32_t VertexCount() const = 0;
    virtual std::int32_t MaterialCount() const = 0;
    virtual W8Material GetMaterial(std::int32_t material) const = 0;
    virtual std::int32_t FaceMaterial(std::int32_t face) const = 0;
    // {-1, -1, -1} outside the mesh.
    virtual std::array<std::int32_t, 3> FaceVertices(std::int32_t face) const = 0;
    // The mesh in edit units, for the preview.
    virtual bool ToGeometry(W8Model& model) const = 0;

    bool IsModified() const { return m_modified; }

    // Material 0 is never modified here; it may serve as the template of a new one.
    static bool CanModifyMaterial(std::int32_t material) { return material > 0; }
    bool SetMaterial(std::int32_t material, const W8Material& value);
    // The new material's index, or -1 when the mesh cannot take another.
    std::int32_t AddMaterial(const W8Material& value);
    bool SetFacesMaterial(const std::vector<std::int32_t>& faces, std::int32_t material);
    // One face always stays. Faces may be renumbered after this: the face list must be filled anew.
    bool DeleteFaces(const std::vector<std::int32_t>& faces);
    bool FlipFaces(const std::vector<std::int32_t>& faces);

    // Texture coordinates of the selected faces.
    TexturingController& Texturing() { return m_texturing; }
    TexturingMesh& TexturingSurface() { return *m_surface; }
    void TypeTexParameters(const std::vector<std::int32_t>& faces, const std::array<float, 5>& values);
    bool GenerateTexCoords(const std::vector<std::int32_t>& faces);
    bool MirrorTexCoords(const std::vector<std::int32_t>& faces, bool v);
    bool SetRawTexCoords(std::int32_t face, const std::array<float, 6>& raw);

    // The size edits: X the size along x, Y along z, Z along y (Y is up in the edits).
    std::array<float, 3> Dimensions() const;
    // A size must be above 0 (0 only for an axis the mesh is flat along, which keeps it) and at most
    // kDimensionMax; false, nothing changed, otherwise or when the mesh cannot be resized.
    bool ApplyDimensions(const std::array<float, 3>& edits);
    float ScaleCoefficient() const { return m_coefficient; }
    // Multiplies the three sizes by the coefficient (kept for the next use) and resizes once.
    bool Scale(float coefficient);

protected:
    // The host's mesh as the Texturing tab sees it; set once by the host's constructor.
    void SetSurface(std::unique_ptr<TexturingMesh> surface) { m_surface = std::move(surface); }
    void SetModified(bool modified) { m_modified = modified; }

    virtual bool StoreMaterial(std::int32_t material, const W8Material& value) = 0;
    virtual std::int32_t AppendMaterial(const W8Material& value) = 0;
    virtual void StoreFacesMaterial(const std::vector<std::int32_t>& faces, std::int32_t material) = 0;
    // True when at least one face went.
    virtual bool RemoveFaces(const std::vector<std::int32_t>& faces) = 0;
    virtual void ReverseFaces(const std::vector<std::int32_t>& faces) = 0;
    // The current size along x, y and z.
    virtual vl::Vec3 Extent() const = 0;
    // The size that tells which axes are flat (by default the current one).
    virtual vl::Vec3 FlatnessExtent() const { return Extent(); }
    virtual bool CanResize() const { return VertexCount() > 0; }
    // Gives the mesh the size along x, y and z.
    virtual void Resize(vl::Vec3 size) = 0;

private:
    TexturingController m_texturing;
    std::unique_ptr<TexturingMesh> m_surface;
    float m_coefficient = 2.0f;
    bool m_modified = false;
};
