#pragma once
// Reads a 3DS file (the chunked format of 3D Studio) into plain records: objects with their triangle
// meshes, materials with their texture maps, and the key-framer nodes with their key tracks. Every chunk
// is bounded by its parent: a child that claims more bytes than its parent has left, or fewer than its
// own header, ends the walk of that parent, so nothing is read outside the file. Values keep the file's
// axes and units.

#include "w8/models/KeyTrack3ds.h"
#include "w8/models/Scene3ds.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vl {
class ByteCursor;
}

struct TextureMap3ds {
    std::string fileName;
    std::uint16_t percent = 0;
    std::uint16_t mappingParameters = 0;
    float blurPercent = 0;
};

struct Material3ds {
    std::string name;
    vl::Vec3 ambient{}, ambientGamma{}, diffuse{}, diffuseGamma{}, specular{}, specularGamma{};
    std::uint16_t shininess = 0, shininessStrength = 0, transparency = 0, transparencyFalloff = 0,
                  reflectionBlur = 0, selfIllumination = 0;
    float wireThickness = 1.0f;
    std::uint16_t shading = 0;
    bool transparencyFalloffIn = false, twoSided = false;
    TextureMap3ds texture1, texture2, opacityMap, reflectionMap, shineMap;
};

struct Face3ds {
    std::uint16_t a = 0, b = 0, c = 0, flags = 0;
};

struct MaterialFaces3ds {
    std::string material;
    std::vector<std::uint16_t> faces;
};

struct Mesh3ds {
    std::vector<vl::Vec3> vertices;
    std::vector<std::uint16_t> vertexFlags;
    std::vector<vl::Vec2> mapping;
    std::vector<Face3ds> faces;
    std::vector<std::uint32_t> smoothing;
    std::vector<MaterialFaces3ds> materialGroups;
    vl::Matrix local = vl::MatrixIdentity();
    std::uint8_t visible = 1;
};

struct Object3ds {
    std::string name;
    Mesh3ds mesh;
};

struct Node3ds {
    std::int16_t id = -1;
    std::string name;
    std::uint16_t flags1 = 0, flags2 = 0;
    std::int16_t parent = -1;
    vl::Vec3 pivot{};
    KeyTrack3ds position, rotation, scale;
};

struct KeyFramer3ds {
    std::int32_t startFrame = 0, endFrame = 1, currentFrame = 0;
    std::vector<Node3ds> nodes;
    std::uint16_t revision = 0;
    std::string fileName;
    std::int32_t animationLength = 1;
};

class Reader3ds {
public:
    virtual ~Reader3ds() = default;

    // Reads and walks the file; false, with a message, when it cannot be read.
    bool Open(const std::wstring& path);
    // Walks bytes of a file found in folder (for texture look-ups).
    void Parse(const std::vector<std::uint8_t>& bytes, const std::wstring& folder);
    const std::wstring& Error() const { return m_error; }

    const std::vector<Material3ds>& Materials() const { return m_materials; }
    const std::vector<Object3ds>& Objects() const { return m_objects; }
    const KeyFramer3ds& KeyFramer() const { return m_keyFramer; }

    // Builds the scene from the records (the key-framer tracks move into it); call once.
    Scene3ds& BuildMeshes();
    Scene3ds& Scene() { return m_scene; }

protected:
    // Receives one line per chunk visited; does nothing here.
    virtual void Trace(const std::string& line) { (void)line; }

private:
    void ReadMain(vl::ByteCursor& c);
    void ReadEditor(vl::ByteCursor& c);
    void ReadObject(vl::ByteCursor& c);
    void ReadTriMesh(vl::ByteCursor& c, Mesh3ds& mesh);
    void ReadFaces(vl::ByteCursor& c, Mesh3ds& mesh);
    void ReadMaterial(vl::ByteCursor& c);
    void ReadTextureMap(vl::ByteCursor& c, TextureMap3ds& map);
    void ReadKeyFramer(vl::ByteCursor& c);
    void ReadNode(vl::ByteCursor& c);
    void ConvertMaterial(const Material3ds& material);

    std::wstring m_folder, m_fileName, m_error;
    std::vector<Material3ds> m_materials;
    std::vector<Object3ds> m_objects;
    KeyFramer3ds m_keyFramer;
    Scene3ds m_scene;
    int m_depth = 0;
};
