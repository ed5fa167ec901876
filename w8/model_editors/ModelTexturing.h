#pragma once
// The "Texturing" tab that the model dialogs share: the texture coordinates of the selected faces of one
// mesh, typed raw for a single face, mirrored in U or V, or generated from a planar projection described
// by W8TCAutogenParams. The hosts differ only in their mesh, which they hand over as a TexturingMesh, and
// in the tile unit they put into the parameters.

#include "platform/Math3D.h"
#include "w8/models/W8TCAutogenParams.h"

#include <array>
#include <cstdint>
#include <vector>

// The mesh a host edits: faces with three vertex indices and three (u, v) pairs of their own.
class TexturingMesh {
public:
    virtual ~TexturingMesh() = default;
    virtual std::int32_t VertexCount() const = 0;
    virtual std::int32_t FaceCount() const = 0;
    virtual vl::Vec3 GetVertex(std::int32_t vertex) const = 0;
    // False for a face outside the mesh or naming a vertex outside it.
    virtual bool GetFace(std::int32_t face, std::array<std::int32_t, 3>& vertices,
                         std::array<vl::Vec2, 3>& texCoords) const = 0;
    virtual void SetFaceTexCoords(std::int32_t face, const std::array<vl::Vec2, 3>& texCoords) = 0;
    // The scale of 16-bit vertex frames, or 0 when the mesh carries none.
    virtual float VertexScale() const { return 0.0f; }
};

// A TexturingMesh over a model or mesh block that offers VertexCount, FaceCount, GetVertex(i),
// GetFace(i) (a W8MeshFace) and SetFaceTexCoords(i, uv0, uv1, uv2).
template <class Mesh> class TexturingMeshOf : public TexturingMesh {
public:
    explicit TexturingMeshOf(Mesh& mesh) : m_mesh(mesh) {}
    std::int32_t VertexCount() const override { return m_mesh.VertexCount(); }
    std::int32_t FaceCount() const override { return m_mesh.FaceCount(); }
    vl::Vec3 GetVertex(std::int32_t vertex) const override { return m_mesh.GetVertex(vertex); }
    bool GetFace(std::int32_t face, std::array<std::int32_t, 3>& vertices,
                 std::array<vl::Vec2, 3>& texCoords) const override {
        if (face < 0 || face >= m_mesh.FaceCount())
            return false;
        const auto f = m_mesh.GetFace(face);
        for (std::int32_t v : f.v)
            if (v < 0 || v >= m_mesh.VertexCount())
                return false;
        vertices = f.v;
        texCoords = f.uv;
        return true;
    }
    void SetFaceTexCoords(std::int32_t face, const std::array<vl::Vec2, 3>& uv) override {
        m_mesh.SetFaceTexCoords(face, uv[0], uv[1], uv[2]);
    }

protected:
    Mesh& m_mesh;
};

// The five parameter edits and the six raw edits, with their spin limits.
struct TexturingLimits {
    static constexpr float kShiftMin = -1024.0f, kShiftMax = 1024.0f;
    static constexpr float kTilingMin = 0.00001f, kTilingMax = 1024.0f;
    static constexpr float kAngleMin = -360.0f, kAngleMax = 360.0f;
    static constexpr float kRawMin = -1024.0f, kRawMax = 1024.0f;
    static constexpr float kStep = 0.01f, kAngleStep = 1.0f;
};

class TexturingController {
public:
    // tileUnit: the host's factor, GetEntityUnitScaleInverse of its kind.
    explicit TexturingController(float tileUnit);

    W8TCAutogenParams& Params() { return m_params; }
    const W8TCAutogenParams& Params() const { return m_params; }

    // U shift, V shift, U tiling, V tiling and the angle the edits show: the rotation the last generation
    // applied, so a rotation along an edge shows its computed angle.
    std::array<float, 5> ShownParameters() const;
    // The user typed into a parameter edit: all five are read (tiling and shifts within their limits),
    // the rotation becomes the typed angle, and the selected faces are generated again.
    void TypeParameters(TexturingMesh& mesh, const std::vector<std::int32_t>& faces,
                        const std::array<float, 5>& values);

    // Projects the selected faces' corners. False (nothing written) when a vertex or face the parameters
    // name is not in the mesh.
    bool Generate(TexturingMesh& mesh, const std::vector<std::int32_t>& faces);
    // Negates u (or v) of the three corners of every selected face; false with no face.
    static bool Mirror(TexturingMesh& mesh, const std::vector<std::int32_t>& faces, bool v);
    // The first face's six raw values: u and v of the first, second and third corner.
    static bool GetRaw(const TexturingMesh& mesh, std::int32_t face, std::array<float, 6>& raw);
    static bool SetRaw(TexturingMesh& mesh, std::int32_t face, const std::array<float, 6>& raw);

private:
    W8TCAutogenParams m_params;
    float m_tileUnit;
};
