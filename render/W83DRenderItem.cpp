/*
 * Turns a mesh into a drawable item, steps the item's animation and collects loose points into
 * point sprite groups. BuildRenderItemGeometry puts the vertices of all frames into one buffer and
 * cuts the faces into subsets by material; AdvanceAnimation then only moves the first vertex to
 * draw from. Point sprites take two stages: AddPoint sorts points into groups by colour and
 * texture, and Build gives each group its buffer and texture. Under OpenGL the z of positions is
 * mirrored while buffers are filled, so the source data stays unchanged.
 */
#include "render/W83DRenderItem.h"

#include "platform/CodePage.h"
#include "render/W83DMesh.h"
#include "render/W83DTextureManager.h"
#include "w8/geometry/W8Material.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Elapsed time and frameDuration must share one unit. The tests are written as negated comparisons
// so that a NaN also leaves the animation untouched.
void W83DRenderItem::AdvanceAnimation(float elapsed) {
    if (frameCount <= 1 || !(frameDuration > 0.0f) || !(elapsed > 0.0f))
        return;
    frameElapsed += elapsed;
    if (!(frameElapsed >= frameDuration))
        return;
    // One call may pass several frames: with a duration of 100 and 350 accumulated, steps is 3 and
    // 50 stays for the next call.
    double steps = std::floor(double(frameElapsed) / double(frameDuration));
    frameElapsed = float(double(frameElapsed) - steps * double(frameDuration));
    if (animFlags & kAnimLoop) {
        // fmod brings the step count below frameCount before the integer cast, so a huge elapsed
        // time cannot overflow it. With 4 frames, 6 steps from frame 3 reduce to 2 and end at
        // frame 1.
        currentFrame =
            std::int32_t((std::uint64_t(currentFrame) + std::uint64_t(std::fmod(steps, double(frameCount)))) %
                         std::uint64_t(frameCount));
    } else {
        // Back and forth: the pattern repeats every 2 (n - 1) steps.
        std::int64_t n = std::int64_t(std::fmod(steps, double(2 * (frameCount - 1))));
        // Walked step by step because the direction flips at both ends and is kept in animFlags
        // for the next call. With 4 frames, 3 steps forward from frame 2 visit 3, 2 and 1, leaving
        // the direction backward.
        while (n-- > 0) {
            if ((animFlags & kAnimForward) || currentFrame == 0)
                ++currentFrame;
            else
                --currentFrame;
            if (currentFrame >= frameCount - 1) {
                currentFrame = frameCount - 1;
                animFlags = std::uint8_t(animFlags & ~kAnimForward);
            } else if (currentFrame <= 0) {
                currentFrame = 0;
                animFlags |= kAnimForward;
            }
        }
    }
    // Frames lie one after another in the vertex buffer, so choosing a frame needs no copying. The
    // emitters are told as well, because their birth point follows the model frame.
    frameFirstVertex = currentFrame * verticesPerFrame;
    for (W83DParticleEmitter& e : emitters)
        e.SetModelFrame(currentFrame);
}

// Gives -1 for a face out of range or in no subset. Dividing by 3 reads the subset as a triangle
// list: firstVertex 6 with 4 faces covers faces 2 to 5.
int W83DRenderItem::FindSubsetOfFace(std::int32_t face) const {
    if (face < 0 || face >= faceCount)
        return -1;
    for (std::size_t i = 0; i < subsets.size(); ++i) {
        const std::int32_t first = subsets[i].firstVertex / 3;
        if (face >= first && face < first + subsets[i].faceCount)
            return int(i);
    }
    return -1;
}

// The target must have room for count vertices of the output stride, and the mesh must hold at
// least that many. With no source vertices or no valid stride, nothing is written.
void CopyMeshVertices(std::uint8_t* out, const W83DMesh& mesh, std::int32_t count, std::uint32_t format,
                      bool openGL) {
    const int stride = VertexStride(format, openGL);
    const int inStride = mesh.GetVertexStride();
    const std::uint8_t* in = mesh.Vertices();
    if (!in || stride <= 0)
        return;
    // Without OpenGL the layouts match and one block copy is enough; under OpenGL the two strides
    // may differ, so vertices go one by one.
    if (!openGL) {
        std::memcpy(out, in, std::size_t(count) * std::size_t(stride));
        return;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t* v = in + std::size_t(i) * std::size_t(inStride);
        std::uint8_t* o = out + std::size_t(i) * std::size_t(stride);
        if (format == kFvfXyzColourTex) {
            W83DGLColorVertex gl;
            gl.Assign(v);
            std::memcpy(o, &gl, sizeof gl);
        } else {
            // The position comes first, so z is the third float, at byte 8. It goes through memcpy
            // because a byte buffer need not be aligned for floats.
            std::memcpy(o, v, std::size_t(stride));
            float z;
            std::memcpy(&z, o + 8, 4);
            z = -z;
            std::memcpy(o + 8, &z, 4);
        }
    }
}

// The source's ambient colour serves as both diffuse and ambient. A NaN or infinite alpha becomes
// 1, fully opaque, before it is copied into either.
W83DRenderMaterial MakeRenderMaterial(const W8Material& m, std::uint8_t blendMode) {
    W83DRenderMaterial r;
    const vl::Vec3 ambient = m.GetColour(W8MaterialLayout::kAmbient);
    const vl::Vec3 emissive = m.GetColour(W8MaterialLayout::kEmissive);
    float alpha = m.GetFloat(W8MaterialLayout::kAlpha);
    if (!std::isfinite(alpha))
        alpha = 1.0f;
    r.material.diffuse = {ambient.x, ambient.y, ambient.z, alpha};
    r.material.ambient = r.material.diffuse;
    r.material.emissive = {emissive.x, emissive.y, emissive.z, 0};
    r.blend = blendMode;
    r.translucent = m.FirstTextureSlot() >= 3 ? 1 : 0;
    return r;
}

// On failure the item has been cleared, so no half-built geometry remains. A mesh without vertices
// is a success: the item gets its frame data and emitters but no buffer or subsets.
bool BuildRenderItemGeometry(W83DRenderItem& item, const W83DMesh& mesh,
                             const std::vector<W8Material>& materials, W83DDevice& device, int layer,
                             bool openGL) {
    item.Clear();
    if (!mesh.IsConsistent())
        return false;
    const int stride = VertexStride(std::uint32_t(mesh.vertexFormat), openGL);
    item.vertexFormat = std::uint32_t(mesh.vertexFormat);
    item.primitive = std::uint32_t(mesh.primitive == 4 ? 4 : 2);
    item.frameCount = mesh.frameCount;
    item.verticesPerFrame = mesh.VerticesPerFrame();
    item.faceCount = mesh.FaceCount();
    item.frameDuration = float(mesh.frameTime);
    item.animFlags = mesh.animMode;
    item.radius = mesh.radius;
    item.position = mesh.position;
    item.center = mesh.centre;
    item.layer = layer;
    item.emitters = mesh.emitters;
    if (mesh.vertexCount == 0)
        return true;

    // vertexCount covers all frames, not just one, which is what lets AdvanceAnimation switch
    // frames by offset.
    const std::uint32_t bytes = std::uint32_t(mesh.vertexCount) * std::uint32_t(stride);
    if (!Succeeded3D(device.CreateVertexBuffer(bytes, 0, item.vertexFormat, D3DPOOL_DEFAULT,
                                               item.vertexBuffer.Out())) ||
        !item.vertexBuffer) {
        item.Clear();
        return false;
    }
    void* data = nullptr;
    if (!Succeeded3D(item.vertexBuffer->Lock(0, 0, &data, 0)) || !data) {
        item.Clear();
        return false;
    }
    CopyMeshVertices(static_cast<std::uint8_t*>(data), mesh, mesh.vertexCount, item.vertexFormat, openGL);
    item.vertexBuffer->Unlock();

    // One subset per run of faces with the same material; one render material per material used.
    const std::size_t limit = std::min<std::size_t>(materials.size(), W83DMesh::kMaxMaterials);
    // An index beyond the usable materials falls back to 0, the plain white material, so the
    // lookup in materials below stays within bounds.
    auto faceMaterial = [&](std::int32_t f) -> std::int32_t {
        const std::uint16_t m = mesh.faceMaterialPairs.empty() ? mesh.faceMaterials[std::size_t(f)]
                                                               : mesh.faceMaterialPairs[std::size_t(f)][0];
        return m < limit ? m : 0;
    };
    std::map<std::int32_t, std::int32_t> materialSlot;
    item.textures.emplace_back();
    // Triangles with materials 5, 5, 7, 5 give subsets starting at vertices 0, 6 and 9 with 2, 1
    // and 1 faces. The last one reuses the slot of the first, so only two render materials are
    // made.
    for (std::int32_t f = 0; f < item.faceCount;) {
        const std::int32_t m = faceMaterial(f);
        std::int32_t end = f + 1;
        while (end < item.faceCount && faceMaterial(end) == m)
            ++end;
        // The slot offered is the index the next push_back will fill. For a material already seen,
        // insert keeps the old slot and added is false.
        auto [it, added] = materialSlot.insert({m, std::int32_t(item.materials.size())});
        if (added) {
            W83DRenderMaterial rm =
                m > 0 ? MakeRenderMaterial(materials[std::size_t(m)], 0) : W83DRenderMaterial{};
            if (m == 0)
                rm.material.diffuse = rm.material.ambient = {1, 1, 1, 1};
            item.materials.push_back(rm);
            // Bits are gathered over the materials, so an item with both opaque and blended ones
            // belongs to both passes.
            item.passes |=
                rm.IsTransparentPass() ? W83DRenderItem::kPassBlended : W83DRenderItem::kPassOpaque;
        }
        const int perFace = item.primitive == 4 ? 3 : 2;
        item.subsets.push_back({f * perFace, end - f, it->second, 0});
        f = end;
    }
    return true;
}

// ---- point sprites ----

W83DPointSpriteGroup::W83DPointSpriteGroup() {
    material.diffuse = material.ambient = {1, 1, 1, 1};
    material.power = 5.0f;
}

// Delegates to the default constructor first, so the specular power of 5 is kept and only the
// colours change.
W83DPointSpriteGroup::W83DPointSpriteGroup(const W83DColor& colour) : W83DPointSpriteGroup() {
    material.diffuse = material.ambient = colour;
}

W83DPointSpriteGroup& W83DPointSpriteGroup::operator=(const W83DPointSpriteGroup& o) {
    // Without this test, self-assignment would release the very texture and buffer it is about to
    // copy.
    if (this == &o)
        return *this;
    Release();
    material = o.material;
    texture = o.texture;
    textureManager = o.textureManager;
    // Each group gives back its own texture reference in Release, so a copy must take one of its
    // own.
    if (texture && textureManager)
        textureManager->AddRef(texture);
    vertexBuffer = o.vertexBuffer;
    pointCount = o.pointCount;
    pointIndices = o.pointIndices;
    return *this;
}

// The texture goes back while the manager pointer is still set. Both are zeroed afterwards, so a
// second call releases nothing twice.
void W83DPointSpriteGroup::Release() {
    vertexBuffer.Reset();
    if (texture && textureManager)
        textureManager->ReleaseTexture(texture);
    texture = 0;
    textureManager = nullptr;
    pointIndices.clear();
    pointCount = 0;
}

void W83DPointSpriteList::Clear() {
    pointSize = 1.2f;
    positions.clear();
    groups.clear();
    built = false;
}

// Lower-casing ASCII letters makes "Star.TGA" and "star.tga" share a group when the colour is
// equal. Points must be added before Build, which does nothing once built is set.
void W83DPointSpriteList::AddPoint(const std::string& texture, const W83DColor& colour, vl::Vec3 position) {
    std::string lower = texture;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    const Key key{{colour.r, colour.g, colour.b, colour.a}, lower};
    auto it = groups.find(key);
    if (it == groups.end())
        it = groups.emplace(key, W83DPointSpriteGroup(colour)).first;
    // The index is taken before the position is appended, so it names the slot that position will
    // get.
    it->second.pointIndices.push_back(std::int32_t(positions.size()));
    ++it->second.pointCount;
    positions.push_back(position);
}

// Runs once until Clear resets built. A group whose buffer cannot be created is skipped and gets
// no texture, while the remaining groups are still built.
void W83DPointSpriteList::Build(W83DDevice& device, W83DTextureManager* textures, int layer, bool mirrorZ) {
    if (built)
        return;
    for (auto& [key, group] : groups) {
        if (group.pointCount <= 0)
            continue;
        // Twelve bytes are three floats per point, so 5 points need 60 bytes.
        if (!Succeeded3D(device.CreateVertexBuffer(std::uint32_t(group.pointCount) * 12, 0, D3DFVF_XYZ,
                                                   D3DPOOL_DEFAULT, group.vertexBuffer.Out())) ||
            !group.vertexBuffer)
            continue;
        void* data = nullptr;
        if (Succeeded3D(group.vertexBuffer->Lock(0, 0, &data, 0)) && data) {
            auto* out = static_cast<float*>(data);
            for (std::int32_t index : group.pointIndices) {
                vl::Vec3 p = positions[std::size_t(index)];
                if (mirrorZ)
                    p.z = -p.z;
                *out++ = p.x;
                *out++ = p.y;
                *out++ = p.z;
            }
            group.vertexBuffer->Unlock();
        }
        if (textures) {
            // Stored beside the handle because the group's Release needs both to give the texture
            // back. If the lookup fails, group.texture is not changed.
            group.textureManager = textures;
            std::uint32_t handle = 0;
            if (textures->GetTexture(layer, vl::AnsiToWide(key.second), L"", handle))
                group.texture = handle;
        }
    }
    built = true;
}
