#pragma once
// MilkShape 3D models (".ms3d", version 4, with the optional trailing sections of later releases) and
// their skeletal animation: a joint hierarchy with Hermite-interpolated positions and spherically
// interpolated rotations, and vertices skinned to up to four weighted joints. ToGeometry gives the
// neutral model whose frame 0 is the model as modelled and whose further frames are the animation
// evaluated at each frame.
//
// Matrices here are 3 x 4, column vectors: a point p becomes M (p, 1); columns 0 to 2 are the rotation.

#include "w8/models/W8Model.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vl {
class ByteCursor;
}

using MsMatrix = std::array<std::array<float, 4>, 3>;
using MsVec = std::array<float, 3>;
using MsQuat = std::array<float, 4>; // x, y, z, w

MsMatrix EulerToMatrix(const MsVec& angles);
MsQuat EulerToQuaternion(const MsVec& angles);
MsQuat SlerpQuaternions(const MsQuat& p, MsQuat q, float t);
void QuaternionToMatrix(const MsQuat& q, MsMatrix& m);
MsVec RotateVector(const MsVec& v, const MsMatrix& m);
MsVec RotateVectorInverse(const MsVec& v, const MsMatrix& m);
MsVec TransformPoint(const MsVec& p, const MsMatrix& m);
MsVec InverseTransformPoint(const MsVec& p, const MsMatrix& m);
MsMatrix ConcatTransforms(const MsMatrix& a, const MsMatrix& b);

class CMilkShapeModel {
public:
    struct Vertex {
        std::uint8_t flags = 0;
        MsVec position{};
        std::int8_t boneId = -1;
        std::uint8_t referenceCount = 0;
        std::array<std::int8_t, 3> boneIds{0, 0, 0};
        std::array<std::uint8_t, 3> weights{0, 0, 0};
        std::uint32_t extra = 0;
    };
    struct Triangle {
        std::uint16_t flags = 0;
        std::array<std::uint16_t, 3> vertices{};
        std::array<float, 3> s{}, t{};
        std::uint8_t smoothingGroup = 0, groupIndex = 0;
    };
    struct Group {
        std::uint8_t flags = 0;
        std::string name;
        std::vector<std::uint16_t> triangles;
        std::int8_t material = -1;
    };
    struct Material {
        std::string name;
        std::array<float, 4> ambient{}, diffuse{}, specular{}, emissive{};
        float shininess = 0, transparency = 0;
        std::uint8_t mode = 0;
        std::string texture, alphaMap;
    };
    struct Key {
        float time = 0; // frames
        MsVec value{};
    };
    struct Joint {
        std::uint8_t flags = 0;
        std::string name, parentName;
        MsVec rotation{}, position{};
        std::vector<Key> rotationKeys, positionKeys;
        std::vector<std::pair<MsVec, MsVec>> tangents; // incoming, outgoing per position key
        MsVec colour{};
        std::int32_t parent = -1;
        MsMatrix localBind{}, absoluteBind{}, localAnimated{}, absoluteAnimated{};
    };

    CMilkShapeModel() { Clear(); }
    void Clear();
    // Reads the model; false, with a message, for a file that is not a version-4 MilkShape model or
    // whose counts do not fit in it.
    bool Load(const std::wstring& path);
    bool Parse(const std::vector<std::uint8_t>& bytes, std::wstring* error = nullptr);
    const std::wstring& Error() const { return m_error; }
    void SetPath(const std::wstring& path) { m_path = path; }
    void SetProgressCallback(W8ModelGeometry::ProgressCallback callback, void* user) {
        m_progress = callback;
        m_user = user;
    }

    void ToGeometry(W8Model& model);
    std::int32_t FindJointByName(const std::string& name) const;
    void BuildBindPose();
    void ComputePositionTangents();
    void SetAnimationFrame(float frame);
    void EvaluateJoint(std::size_t joint, float frame);
    MsVec SkinVertex(std::size_t vertex) const;
    MsVec SkinNormal(std::size_t vertex, const MsVec& normal) const;
    // Joint indices (the bone id, then the three extra ids) and percentage weights.
    void GetVertexBoneWeights(std::size_t vertex, std::array<int, 4>& joints,
                              std::array<int, 4>& weights) const;

    const std::vector<Vertex>& Vertices() const { return m_vertices; }
    const std::vector<Triangle>& Triangles() const { return m_triangles; }
    const std::vector<Group>& Groups() const { return m_groups; }
    const std::vector<Material>& Materials() const { return m_materials; }
    const std::vector<Joint>& Joints() const { return m_joints; }
    float FramesPerSecond() const { return m_fps; }
    float CurrentFrame() const { return m_currentFrame; }
    std::int32_t TotalFrames() const { return m_totalFrames; }
    float JointSize() const { return m_jointSize; }
    std::int32_t TransparencyMode() const { return m_transparencyMode; }
    float AlphaRef() const { return m_alphaRef; }

    // The most animation frames ToGeometry builds; a file asking for more is cut to it.
    static constexpr std::int32_t kMaxFrames = 10000;
    // And at most this many points over all frames.
    static constexpr std::size_t kMaxPoints = 50'000'000;

private:
    // The steps of Parse, in file order; each false when the file ends or holds an impossible count.
    bool ReadVertices(vl::ByteCursor& c);
    bool ReadTriangles(vl::ByteCursor& c);
    bool ReadGroups(vl::ByteCursor& c);
    bool ReadMaterials(vl::ByteCursor& c);
    bool ReadAnimation(vl::ByteCursor& c);
    bool ReadJoints(vl::ByteCursor& c);
    // The optional sections: comments, vertex weights, joint colours, model extras.
    void ReadExtras(vl::ByteCursor& c);
    template <typename Move> MsVec BlendJoints(std::size_t vertex, const MsVec& value, Move move) const;
    std::vector<Vertex> m_vertices;
    std::vector<Triangle> m_triangles;
    std::vector<Group> m_groups;
    std::vector<Material> m_materials;
    std::vector<Joint> m_joints;
    std::wstring m_path, m_error;
    float m_fps = 24, m_currentFrame = 1;
    std::int32_t m_totalFrames = 30;
    float m_jointSize = 1;
    std::int32_t m_transparencyMode = 0;
    float m_alphaRef = 0.5f;
    W8ModelGeometry::ProgressCallback m_progress = nullptr;
    void* m_user = nullptr;
};
