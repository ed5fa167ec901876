/*
 * Poses the node hierarchy at a given frame and bakes the animation into a model as one block of
 * vertices per whole frame. SampleFrames goes through the frames and, within each, the nodes;
 * Evaluate brings a node's world matrix up to date, and that matrix then moves the node's
 * vertices. The lastFrame mark in each node lets siblings share a parent's matrix instead of
 * working it out again.
 */
#include "w8/models/Scene3ds.h"

#include <algorithm>

void Scene3ds::Clear() {
    nodes.clear();
    materials.clear();
    totalVertices = totalFaces = 0;
    frameCount = 0;
    folder.clear();
    fileName.clear();
}

void Scene3ds::Evaluate(std::size_t index, float frame) {
    // The chain from the node up to the first parent already at this frame, walked without recursion;
    // marking each node first ends a chain that leads back to itself.
    std::vector<std::size_t> chain;
    std::size_t i = index;
    while (i < nodes.size() && nodes[i].lastFrame != frame) {
        nodes[i].lastFrame = frame;
        chain.push_back(i);
        const std::int32_t parent = nodes[i].parent;
        if (parent < 0)
            break;
        i = std::size_t(parent);
    }
    // Walked backwards so parents come first: a chain of 5, 2, 0 is worked out as 0, 2, 5, and
    // each product finds its parent's world matrix ready.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        MeshNode3ds& n = nodes[*it];
        const vl::Vec3 position = n.position.EvaluateVector(frame);
        const vl::Quat rotation = n.rotation.EvaluateRotation(frame);
        const vl::Vec3 scale = n.scale.keys.empty() ? vl::Vec3{1, 1, 1} : n.scale.EvaluateVector(frame);
        const vl::Matrix local = BuildNodeTransform(position, rotation, scale);
        if (n.parent >= 0 && std::size_t(n.parent) < nodes.size())
            n.world = local * nodes[std::size_t(n.parent)].world;
        else
            n.world = local;
    }
}

bool Scene3ds::SampleFrames(W8Model& model, std::int32_t n) {
    n = std::clamp(n, 0, std::min(std::max(frameCount, 0), kMaxFrames));
    const std::size_t v = std::size_t(totalVertices);
    // Keeps the blocks within kMaxPoints: 20,000 vertices allow 2,500 blocks, so n is at most
    // 2,499.
    if (v > 0)
        n = std::min<std::int32_t>(n, std::int32_t(kMaxPoints / v) - 1);
    n = std::max(n, 0);
    const auto callback = model.progress;
    void* user = model.progressUser;
    model.Reset();
    model.progress = callback ? callback : m_progress;
    model.progressUser = callback ? user : m_user;
    model.nVertexCount = totalVertices;
    model.nFrameCount = n + 1;
    model.sourceFolder = folder;
    model.materials = materials;
    // totalVertices must equal the sum of the nodes' vertex counts, because the loop below fills
    // each block node after node.
    model.positions.assign(std::size_t(n + 1) * v, {});
    model.faces.reserve(std::size_t(totalFaces));
    const float step = 100.0f / float(n + 1);
    float progress = 0;
    for (std::int32_t f = 0; f <= n; ++f) {
        progress += step;
        model.ReportProgress(progress);
        std::size_t at = std::size_t(f) * v;
        std::int32_t offset = 0;
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            MeshNode3ds& node = nodes[k];
            if (f == 0)
                for (W8MeshFace face : node.faces) {
                    // Node indices count from 0, so they move past the earlier nodes' vertices:
                    // after a node of 8, index 3 becomes 11.
                    for (auto& c : face.v)
                        c += offset;
                    model.faces.push_back(face);
                }
            Evaluate(k, float(f));
            const vl::Matrix m = node.inverseLocal *
                                 vl::MatrixTranslation(-node.pivot.x, -node.pivot.y, -node.pivot.z) *
                                 node.world;
            for (const vl::Vec3& p : node.vertices)
                model.positions[at++] = vl::Vec3TransformCoord(p, m);
            offset += std::int32_t(node.vertices.size());
        }
    }
    return true;
}
