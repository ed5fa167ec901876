#pragma once
// The 3DS scene turned towards the neutral model: one mesh node per 3DS object with its vertices, its
// faces in the game's face layout, its place in the node hierarchy and its key tracks, and the materials
// its faces use. SampleFrames evaluates the animation at every whole frame and writes one copy of all
// vertices per frame into a model.

#include "w8/geometry/W8Material.h"
#include "w8/models/KeyTrack3ds.h"
#include "w8/models/W8Model.h"

#include <string>
#include <vector>

struct MeshNode3ds {
    std::vector<vl::Vec3> vertices;
    std::vector<W8MeshFace> faces;
    vl::Vec3 pivot{};
    vl::Matrix world = vl::MatrixIdentity();
    float lastFrame = -1.0f;
    vl::Matrix inverseLocal = vl::MatrixIdentity();
    std::string name;
    std::int32_t id = -1;
    std::int32_t parent = -1;
    KeyTrack3ds position, rotation, scale;
};

class Scene3ds {
public:
    Scene3ds() = default;
    void Clear();
    void SetProgressCallback(W8ModelGeometry::ProgressCallback callback, void* user) {
        m_progress = callback;
        m_user = user;
    }
    // Frames 0 to n of the animation; a count above the scene's frame count is cut to it.
    bool SampleFrames(W8Model& model, std::int32_t n);
    // Brings node i's world matrix to the frame (its parents first).
    void Evaluate(std::size_t node, float frame);

    std::vector<MeshNode3ds> nodes;
    std::vector<W8Material> materials;
    std::int32_t totalVertices = 0, totalFaces = 0;
    std::int32_t frameCount = 1;
    std::wstring folder, fileName;

    // The most frames sampled from one scene.
    static constexpr std::int32_t kMaxFrames = 10000;
    // And at most this many points over all frames.
    static constexpr std::size_t kMaxPoints = 50'000'000;

private:
    W8ModelGeometry::ProgressCallback m_progress = nullptr;
    void* m_user = nullptr;
};
