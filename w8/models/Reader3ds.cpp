/*
 * Reads the chunk tree of a 3DS file into materials, objects and key framer nodes, then joins
 * these into a scene of mesh nodes and W8 materials. Open loads the bytes and hands them to Parse,
 * which descends from the main chunk through one Read method per kind of chunk, each working on a
 * cursor over that chunk's contents. The parse keeps names, ids and face numbers as the file gives
 * them, because a chunk may refer to one that comes later. BuildMeshes resolves them, so it has to
 * run after Open or Parse. The scene it returns is a member, cleared by the next Parse or
 * BuildMeshes.
 */
#include "w8/models/Reader3ds.h"

#include "platform/AtomicFile.h"
#include "platform/ByteCursor.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "w8/models/ModelTextures.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// Every chunk starts with its id (16 bits) and its length (32 bits) counting these 6 bytes.
constexpr std::size_t kChunkHeadSize = 6;
// A key track starts with flags, 8 bytes the editor does not use and the key count.
constexpr std::size_t kTrackReservedSize = 8;
// The smallest key: its frame and flags, before the values its type and flags add.
constexpr std::size_t kMinKeySize = 6;
// A vertex (x y z) and a mapping pair (u v) of floats.
constexpr std::size_t kVertexSize = 12;
constexpr std::size_t kMappingSize = 8;

struct ChunkHead {
    std::uint16_t id = 0;
    std::uint32_t length = 0;
};

// The next child of c: its head and a cursor over its contents. False when no whole child is left: a
// length below the header or beyond the parent's bytes ends the parent.
bool NextChunk(vl::ByteCursor& c, ChunkHead& head, vl::ByteCursor& body) {
    // Fewer than 6 bytes cannot hold a head, so stray bytes at the end of a parent end the walk
    // without an error.
    if (c.Remaining() < kChunkHeadSize)
        return false;
    const std::size_t at = c.Offset();
    c.ReadU16(head.id);
    c.ReadU32(head.length);
    // The first test must come before the subtraction, which would wrap round for a length of 0 to
    // 5. With 100 bytes left after the head, a length of 106 is the largest accepted; 107 ends the
    // parent.
    if (head.length < kChunkHeadSize || head.length - kChunkHeadSize > c.Remaining()) {
        c.Seek(at);
        // Leaves the cursor at its end, so a further call on the same parent also finds no child.
        c.Skip(c.Remaining());
        return false;
    }
    // The callers loop without skipping anything themselves: a chunk they do not know is passed
    // over by leaving its body unread, and a body read only in part does not disturb the next
    // sibling.
    return c.Sub(head.length - kChunkHeadSize, body);
}

// A zero-terminated name; without the zero the rest of the chunk.
std::string ReadName(vl::ByteCursor& c) {
    // The search is bounded by the bytes left in the chunk, so a name without its zero cannot run
    // into the next chunk.
    const std::uint8_t* p = c.Data() + c.Offset();
    const std::size_t left = c.Remaining();
    const void* zero = std::memchr(p, 0, left);
    const std::size_t len = zero ? std::size_t(static_cast<const std::uint8_t*>(zero) - p) : left;
    std::string name(reinterpret_cast<const char*>(p), len);
    // The zero is skipped too, as callers go on reading fields or child chunks right behind the
    // name: "Box" and its zero move the cursor by 4.
    c.Skip(zero ? len + 1 : len);
    return name;
}

vl::Vec3 ReadVec(vl::ByteCursor& c) {
    vl::Vec3 v;
    c.ReadF32(v.x);
    c.ReadF32(v.y);
    c.ReadF32(v.z);
    return v;
}

// Reads a percentage wrapped in a child chunk of its own, as an integer (0x0030) or a float
// (0x0031). Only the first child is looked at; a missing one, or one of another id, gives 0.
std::uint16_t ReadPercent(vl::ByteCursor& c, bool floatAllowed = true) {
    ChunkHead head;
    vl::ByteCursor body;
    if (!NextChunk(c, head, body))
        return 0;
    if (head.id == 0x0030) {
        std::uint16_t v = 0;
        body.ReadU16(v);
        return v;
    }
    if (head.id == 0x0031 && floatAllowed) {
        float f = 0;
        body.ReadF32(f);
        // Written as a negated comparison so that NaN gives 0 as well as negative values do.
        if (!(f > 0))
            return 0;
        // The upper bound keeps the conversion defined, as a float beyond the 16-bit range may not
        // be cast. The fraction is cut off: 37.9 gives 37.
        return f >= 65535.0f ? 65535 : std::uint16_t(f);
    }
    return 0;
}

// Sorts the child chunks into the plain colour (0x0010 as floats, 0x0011 as bytes) and the gamma
// one (0x0012 as bytes, 0x0013 as floats). If two chunks give the same colour the later one wins,
// and a colour without a chunk keeps the caller's value.
void ReadColour(vl::ByteCursor& c, vl::Vec3& colour, vl::Vec3& gamma) {
    ChunkHead head;
    vl::ByteCursor body;
    while (NextChunk(c, head, body)) {
        // Scales byte components to the 0 to 1 range of the float chunks: 255 gives 1.0 and 51
        // gives 0.2.
        auto bytes = [&]() {
            std::uint8_t r = 0, g = 0, b = 0;
            body.ReadU8(r);
            body.ReadU8(g);
            body.ReadU8(b);
            return vl::Vec3{float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f};
        };
        switch (head.id) {
        case 0x0010:
            colour = ReadVec(body);
            break;
        case 0x0011:
            colour = bytes();
            break;
        case 0x0012:
            gamma = bytes();
            break;
        case 0x0013:
            gamma = ReadVec(body);
            break;
        default:
            break;
        }
    }
}

// Reads one animation track, replacing what track held. The type comes from the caller, as the
// chunk does not say how many values a key has; a wrong type would put every key after the first
// out of step.
void ReadKeyTrack(vl::ByteCursor& c, KeyTrack3ds& track, int type) {
    track = KeyTrack3ds{};
    track.type = type;
    std::uint16_t flags = 0;
    std::uint32_t count = 0;
    c.ReadU16(flags);
    c.Skip(kTrackReservedSize);
    c.ReadU32(count);
    track.flags = flags;
    // The count comes from the file, so it is checked against the bytes left before the loop: 10
    // keys need at least 60 bytes.
    if (!c.CheckCount(count, kMinKeySize, L"keys"))
        return;
    for (std::uint32_t k = 0; k < count && c.Ok(); ++k) {
        Key3ds key;
        c.ReadI32(key.frame);
        c.ReadU16(key.flags);
        // The low five flag bits say which of these floats are stored, in this order and without
        // gaps for the absent ones. Flags of 0x05 mean tension and bias only, so a vector key then
        // takes 6 + 8 + 12 = 26 bytes.
        float* tcb[5] = {&key.tension, &key.continuity, &key.bias, &key.easeTo, &key.easeFrom};
        for (int bit = 0; bit < 5; ++bit)
            if (key.flags & (1u << bit))
                c.ReadF32(*tcb[bit]);
        if (type == KeyTrack3ds::kFloat) {
            c.ReadF32(key.value[0]);
        } else if (type == KeyTrack3ds::kVector) {
            c.ReadF32(key.value[0]);
            c.ReadF32(key.value[1]);
            c.ReadF32(key.value[2]);
        } else if (type == KeyTrack3ds::kQuaternion) {
            // The file puts the rotation's fourth component, the angle, before the three of its
            // axis; here it goes last, into value[3].
            c.ReadF32(key.value[3]);
            c.ReadF32(key.value[0]);
            c.ReadF32(key.value[1]);
            c.ReadF32(key.value[2]);
        }
        // A key cut short by the end of the chunk is dropped, while the whole ones before it stay.
        if (c.Ok())
            track.keys.push_back(key);
    }
}

// Puts entries in front of those already in list: 1, 2 followed by a chunk with 3 gives 3, 1, 2.
// With a single chunk of a kind this simply fills the list.
template <typename T> void PrependList(std::vector<T>& list, std::vector<T>&& entries) {
    list.insert(list.begin(), entries.begin(), entries.end());
}

} // namespace

bool Reader3ds::Open(const std::wstring& path) {
    std::vector<std::uint8_t> bytes;
    if (!vl::ReadWholeFile(vl::WidePath(path), bytes, &m_error))
        return false;
    // An empty file is no model at all; walking it would give an empty scene that still samples frames.
    if (bytes.empty()) {
        m_error = vl::FormatW(L"The file '%ls' is empty: it holds no 3DS model.", path.c_str());
        return false;
    }
    // The separator stays at the end of the folder, so a file name can be appended directly. A
    // path without a separator gives an empty folder.
    const std::size_t cut = path.find_last_of(L"\\/");
    Parse(bytes, cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1));
    m_fileName = cut == std::wstring::npos ? path : path.substr(cut + 1);
    return true;
}

// Replaces the results of an earlier parse, the built scene included. The first chunk is entered
// as the main chunk whatever its id. Nothing is returned: bytes without a whole chunk leave the
// lists empty.
void Reader3ds::Parse(const std::vector<std::uint8_t>& bytes, const std::wstring& folder) {
    m_materials.clear();
    m_objects.clear();
    m_keyFramer = KeyFramer3ds{};
    m_scene.Clear();
    m_folder = folder;
    m_depth = 0;
    vl::ByteCursor file(bytes.data(), bytes.size(), L"3DS file");
    ChunkHead head;
    vl::ByteCursor body;
    if (!NextChunk(file, head, body))
        return;
    Trace("Main chunk 0x4D4D");
    ReadMain(body);
}

void Reader3ds::ReadMain(vl::ByteCursor& c) {
    ChunkHead head;
    vl::ByteCursor body;
    // m_depth counts the nesting of the chunk being read. A return added inside the loop would
    // have to lower it again.
    ++m_depth;
    while (NextChunk(c, head, body)) {
        if (head.id == 0x3D3D) {
            Trace("3DEditor Chunk 0x3D3D");
            ReadEditor(body);
        } else if (head.id == 0xB000) {
            Trace("Key Framer 0xB000");
            ReadKeyFramer(body);
        } else {
            Trace(vl::FormatA("??? Chunk 0x%.4X (Size %i)", head.id, int(head.length)));
        }
    }
    --m_depth;
}

// Collects objects and materials in whatever order they come; faces name their material by text,
// and BuildMeshes looks it up once both lists are complete.
void Reader3ds::ReadEditor(vl::ByteCursor& c) {
    ChunkHead head;
    vl::ByteCursor body;
    ++m_depth;
    while (NextChunk(c, head, body)) {
        if (head.id == 0x4000)
            ReadObject(body);
        else if (head.id == 0xAFFF)
            ReadMaterial(body);
        else
            Trace(vl::FormatA("??? Chunk 0x%.4X (Size %i)", head.id, int(head.length)));
    }
    --m_depth;
}

void Reader3ds::ReadObject(vl::ByteCursor& c) {
    Object3ds object;
    // The name stands before the child chunks without a head of its own, so it must be read before
    // the first NextChunk.
    object.name = ReadName(c);
    Trace("Object detected: \"" + object.name + "\"");
    ChunkHead head;
    vl::ByteCursor body;
    ++m_depth;
    while (NextChunk(c, head, body)) {
        if (head.id == 0x4100) {
            Trace("TriMesh");
            ReadTriMesh(body, object.mesh);
        } else if (head.id == 0x4600) {
            Trace("Light chunk - skip");
        } else if (head.id == 0x4700) {
            Trace("Camera chunk - skip");
        }
    }
    --m_depth;
    // Lights and cameras are stored too, with an empty mesh. BuildMeshes makes one scene node per
    // object at the same index, so such an object can still serve as the parent of a mesh.
    m_objects.push_back(std::move(object));
}

// Fills mesh from its child chunks. Each list ends at the stored count or at the end of the chunk,
// whichever comes first, so the lists of one mesh may differ in length; BuildMeshes checks the
// indices for that reason.
void Reader3ds::ReadTriMesh(vl::ByteCursor& c, Mesh3ds& mesh) {
    ChunkHead head;
    vl::ByteCursor body;
    while (NextChunk(c, head, body)) {
        std::uint16_t n = 0;
        switch (head.id) {
        case 0x4110: {
            body.ReadU16(n);
            std::vector<vl::Vec3> list;
            // Asks for a whole vertex before each read, so a truncated last one is not added half
            // filled.
            for (std::uint16_t k = 0; k < n && body.CheckCount(1, kVertexSize, L"vertices"); ++k)
                list.push_back(ReadVec(body));
            PrependList(mesh.vertices, std::move(list));
            break;
        }
        case 0x4111: {
            body.ReadU16(n);
            std::vector<std::uint16_t> list;
            for (std::uint16_t k = 0, v = 0; k < n && body.ReadU16(v); ++k)
                list.push_back(v);
            PrependList(mesh.vertexFlags, std::move(list));
            break;
        }
        case 0x4120:
            ReadFaces(body, mesh);
            break;
        case 0x4140: {
            body.ReadU16(n);
            std::vector<vl::Vec2> list;
            for (std::uint16_t k = 0; k < n && body.CheckCount(1, kMappingSize, L"mapping"); ++k) {
                vl::Vec2 uv;
                body.ReadF32(uv.x);
                body.ReadF32(uv.y);
                list.push_back(uv);
            }
            PrependList(mesh.mapping, std::move(list));
            break;
        }
        case 0x4160: {
            // Four rows of three floats are 48 bytes. A shorter chunk leaves mesh.local as it was
            // instead of filling it in part.
            if (body.Remaining() < 48)
                break;
            // The file holds no fourth column; it stays as the identity has it, 0 0 0 1, which
            // makes the fourth row the translation.
            vl::Matrix m = vl::MatrixIdentity();
            for (int row = 0; row < 4; ++row) {
                const vl::Vec3 v = ReadVec(body);
                m.m[row][0] = v.x;
                m.m[row][1] = v.y;
                m.m[row][2] = v.z;
            }
            mesh.local = m;
            break;
        }
        case 0x4165:
            body.ReadU8(mesh.visible);
            break;
        default:
            break;
        }
    }
}

// Reads the face array and then the chunks that follow it inside the same chunk: the material
// groups and the smoothing values. The array has to be consumed first, as those chunks start right
// behind its last face.
void Reader3ds::ReadFaces(vl::ByteCursor& c, Mesh3ds& mesh) {
    std::uint16_t n = 0;
    c.ReadU16(n);
    std::vector<Face3ds> list;
    for (std::uint16_t k = 0; k < n && c.CheckCount(1, 8, L"faces"); ++k) {
        Face3ds f;
        c.ReadU16(f.a);
        c.ReadU16(f.b);
        c.ReadU16(f.c);
        c.ReadU16(f.flags);
        list.push_back(f);
    }
    PrependList(mesh.faces, std::move(list));
    ChunkHead head;
    vl::ByteCursor body;
    while (NextChunk(c, head, body)) {
        if (head.id == 0x4130) {
            MaterialFaces3ds group;
            group.material = ReadName(body);
            body.ReadU16(n);
            for (std::uint16_t k = 0, f = 0; k < n && body.ReadU16(f); ++k)
                group.faces.push_back(f);
            mesh.materialGroups.push_back(std::move(group));
        } else if (head.id == 0x4150) {
            std::vector<std::uint32_t> list;
            std::uint32_t g = 0;
            // This chunk has no count of its own: it holds one 32-bit value per face, so the faces
            // must already be in mesh.
            for (std::size_t k = 0; k < mesh.faces.size() && body.ReadU32(g); ++k)
                list.push_back(g);
            PrependList(mesh.smoothing, std::move(list));
        }
    }
}

// Gathers one material from its child chunks, in any order. Those for two-sidedness (0xA081) and
// inward falloff (0xA08A) carry no value that is read: being present is what sets the flag.
void Reader3ds::ReadMaterial(vl::ByteCursor& c) {
    Material3ds m;
    Trace(vl::FormatA("Material[%i]", int(m_materials.size())));
    ChunkHead head;
    vl::ByteCursor body;
    while (NextChunk(c, head, body)) {
        switch (head.id) {
        case 0xA000:
            m.name = ReadName(body);
            break;
        case 0xA010:
            ReadColour(body, m.ambient, m.ambientGamma);
            break;
        case 0xA020:
            ReadColour(body, m.diffuse, m.diffuseGamma);
            break;
        case 0xA030:
            ReadColour(body, m.specular, m.specularGamma);
            break;
        case 0xA040:
            m.shininess = ReadPercent(body);
            break;
        case 0xA041:
            m.shininessStrength = ReadPercent(body);
            break;
        case 0xA050:
            m.transparency = ReadPercent(body);
            break;
        case 0xA052:
            m.transparencyFalloff = ReadPercent(body);
            break;
        case 0xA053:
            m.reflectionBlur = ReadPercent(body);
            break;
        case 0xA084:
            m.selfIllumination = ReadPercent(body);
            break;
        case 0xA081:
            m.twoSided = true;
            break;
        case 0xA087:
            body.ReadF32(m.wireThickness);
            break;
        case 0xA08A:
            m.transparencyFalloffIn = true;
            break;
        case 0xA100:
            body.ReadU16(m.shading);
            break;
        case 0xA200:
            ReadTextureMap(body, m.texture1);
            break;
        case 0xA33A:
            ReadTextureMap(body, m.texture2);
            break;
        case 0xA210:
            ReadTextureMap(body, m.opacityMap);
            break;
        case 0xA220:
            ReadTextureMap(body, m.reflectionMap);
            break;
        case 0xA33C:
            ReadTextureMap(body, m.shineMap);
            break;
        default:
            break;
        }
    }
    m_materials.push_back(std::move(m));
}

// Here the percentage chunk is a direct sibling of the file name, so it is handled in the loop;
// ReadPercent would look for it one level deeper.
void Reader3ds::ReadTextureMap(vl::ByteCursor& c, TextureMap3ds& map) {
    ChunkHead head;
    vl::ByteCursor body;
    while (NextChunk(c, head, body)) {
        switch (head.id) {
        case 0x0030:
            body.ReadU16(map.percent);
            break;
        case 0xA300:
            map.fileName = ReadName(body);
            break;
        case 0xA351:
            body.ReadU16(map.mappingParameters);
            break;
        case 0xA353:
            body.ReadF32(map.blurPercent);
            break;
        default:
            break;
        }
    }
}

// Reads the animation header and the nodes. The length from 0xB00A becomes the scene's frame
// count; the start, end and current frame stay in m_keyFramer and do not affect BuildMeshes.
void Reader3ds::ReadKeyFramer(vl::ByteCursor& c) {
    ChunkHead head;
    vl::ByteCursor body;
    while (NextChunk(c, head, body)) {
        switch (head.id) {
        case 0xB00A:
            body.ReadU16(m_keyFramer.revision);
            m_keyFramer.fileName = ReadName(body);
            body.ReadI32(m_keyFramer.animationLength);
            break;
        case 0xB008:
            body.ReadI32(m_keyFramer.startFrame);
            body.ReadI32(m_keyFramer.endFrame);
            break;
        case 0xB009:
            body.ReadI32(m_keyFramer.currentFrame);
            break;
        case 0xB002:
            ReadNode(body);
            break;
        default:
            break;
        }
    }
}

void Reader3ds::ReadNode(vl::ByteCursor& c) {
    Node3ds node;
    ChunkHead head;
    vl::ByteCursor body;
    while (NextChunk(c, head, body)) {
        switch (head.id) {
        case 0xB010:
            node.name = ReadName(body);
            body.ReadU16(node.flags1);
            body.ReadU16(node.flags2);
            // The parent is the id of another node (its 0xB030 value), not a position in the list.
            // That node may come later in the file, so BuildMeshes resolves it.
            body.ReadI16(node.parent);
            break;
        case 0xB013:
            node.pivot = ReadVec(body);
            break;
        case 0xB020:
            ReadKeyTrack(body, node.position, KeyTrack3ds::kVector);
            break;
        case 0xB021:
            ReadKeyTrack(body, node.rotation, KeyTrack3ds::kQuaternion);
            break;
        case 0xB022:
            ReadKeyTrack(body, node.scale, KeyTrack3ds::kVector);
            break;
        case 0xB030:
            body.ReadI16(node.id);
            break;
        default:
            break;
        }
    }
    m_keyFramer.nodes.push_back(std::move(node));
}

// Appends exactly one W8 material to the scene. BuildMeshes relies on this, as it notes the index
// before the call.
void Reader3ds::ConvertMaterial(const Material3ds& m) {
    W8Material w;
    w.SetText(W8MaterialLayout::kName, m.name.substr(0, 39));
    ResolveMaterialTexture(w, 1, m.texture1.fileName, m_folder, true);
    ResolveMaterialTexture(w, 2, m.texture2.fileName, m_folder, true);
    if (!w.HasAnyTexture()) {
        std::string name;
        // Without a texture in either slot, one of the other maps stands in as the first texture.
        // The loop has no break, so the last name found wins: reflection before shine before
        // opacity.
        for (const TextureMap3ds* map : {&m.opacityMap, &m.shineMap, &m.reflectionMap})
            if (!map->fileName.empty())
                name = map->fileName;
        if (!name.empty())
            ResolveMaterialTexture(w, 1, name, m_folder, true);
    }
    w.SetColour(W8MaterialLayout::kAmbient, m.ambient);
    w.SetColour(W8MaterialLayout::kDiffuse, m.diffuse);
    w.SetColour(W8MaterialLayout::kSpecular, m.specular);
    if (m.twoSided)
        w.SetInt(W8MaterialLayout::kFlags, w.GetInt(W8MaterialLayout::kFlags) | 1);
    // Transparency is a percentage and alpha its complement: 25 gives 0.75, and 0 gives the opaque
    // 1.0.
    w.SetFloat(W8MaterialLayout::kAlpha, 1.0f - float(m.transparency) / 100.0f);
    m_scene.materials.push_back(w);
}

// Builds the scene from the parsed lists, with node i standing for object i. The totals count
// vertices and faces as the file has them, before any face is dropped.
Scene3ds& Reader3ds::BuildMeshes() {
    m_scene.Clear();
    m_scene.folder = m_folder;
    m_scene.fileName = m_fileName;
    m_scene.frameCount = m_keyFramer.animationLength;
    m_scene.nodes.resize(m_objects.size());
    W8Material zero;
    std::fill(zero.Bytes().begin(), zero.Bytes().end(), 0);
    zero.Bytes()[0] = 4;
    m_scene.materials.push_back(zero);
    // Maps file materials to scene materials, -1 meaning not yet converted. A material is
    // converted when a group first uses it, so unused ones stay out of the scene and shared ones
    // enter once. Slot 0 is taken by the zeroed material, so the first one converted gets index 1.
    std::vector<std::int32_t> converted(m_materials.size(), -1);
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        const Mesh3ds& mesh = m_objects[i].mesh;
        MeshNode3ds& node = m_scene.nodes[i];
        m_scene.totalVertices += std::int32_t(mesh.vertices.size());
        m_scene.totalFaces += std::int32_t(mesh.faces.size());
        node.vertices = mesh.vertices;
        float det = 0;
        if (!vl::MatrixInverse(node.inverseLocal, &det, mesh.local))
            node.inverseLocal =
                vl::MatrixIdentity(); // a flat coordinate system: the vertices stay as they are
        // A negative determinant means the object's axes are mirrored. The vertices go into the
        // object's own space, then back through the matrix with its x axis negated. For a local
        // matrix that only flips x, the vertex (2, 0, 0) becomes (-2, 0, 0). inverseLocal remains
        // the inverse of the matrix as stored.
        if (vl::MatrixDeterminant(mesh.local) < 0) {
            vl::Matrix mirrored = mesh.local;
            for (int k = 0; k < 3; ++k)
                mirrored.m[0][k] = -mirrored.m[0][k];
            const vl::Matrix m = node.inverseLocal * mirrored;
            for (auto& v : node.vertices)
                v = vl::Vec3TransformCoord(v, m);
        }
        const std::size_t vc = node.vertices.size();
        for (const Face3ds& f : mesh.faces) {
            W8MeshFace face;
            const std::uint16_t corners[3] = {f.a, f.b, f.c};
            for (std::size_t k = 0; k < 3; ++k) {
                // A corner naming no vertex of its object is pointed at vertex 0.
                face.v[k] = corners[k] < vc ? corners[k] : 0;
                // The mapping list may be shorter than the vertex list or absent, and such corners
                // get 0, 0.
                face.uv[k] = corners[k] < mesh.mapping.size() ? mesh.mapping[corners[k]] : vl::Vec2{};
            }
            node.faces.push_back(face);
        }
        // Without vertices there is no vertex 0 for the redirected corners to name, so the faces
        // go.
        if (vc == 0)
            node.faces.clear();
        for (const auto& group : mesh.materialGroups) {
            std::size_t found = m_materials.size();
            for (std::size_t k = 0; k < m_materials.size(); ++k)
                if (strcasecmp(m_materials[k].name.c_str(), group.material.c_str()) == 0) {
                    found = k;
                    break;
                }
            if (found == m_materials.size())
                continue;
            if (converted[found] < 0) {
                converted[found] = std::int32_t(m_scene.materials.size());
                ConvertMaterial(m_materials[found]);
            }
            for (std::uint16_t f : group.faces)
                if (f < node.faces.size())
                    node.faces[f].material = converted[found];
        }
        for (auto& kf : m_keyFramer.nodes) {
            // Objects and key framer nodes are tied by exact name, case included, and the first
            // match ends the search. An object without a node keeps the defaults of its scene
            // node.
            if (kf.name != m_objects[i].name)
                continue;
            node.pivot = kf.pivot;
            // The tracks are exchanged, not copied, so m_keyFramer no longer holds the file's keys
            // afterwards; Parse has to run again before they can be built a second time.
            node.position.Swap(kf.position);
            node.rotation.Swap(kf.rotation);
            node.scale.Swap(kf.scale);
            node.id = kf.id;
            node.name = kf.name;
            node.parent = -1;
            // Turns the parent's id into an object index in two steps: id to node, then the node's
            // name to an object. If node id 3 is named "Body" and "Body" is object 5, parent
            // becomes 5. A parent node without an object of its name leaves -1, no parent.
            if (kf.parent >= 0) {
                for (const auto& p : m_keyFramer.nodes) {
                    if (p.id != kf.parent)
                        continue;
                    for (std::size_t o = 0; o < m_objects.size(); ++o)
                        if (m_objects[o].name == p.name) {
                            node.parent = std::int32_t(o);
                            break;
                        }
                    break;
                }
            }
            break;
        }
    }
    return m_scene;
}
