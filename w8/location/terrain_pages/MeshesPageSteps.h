#pragma once
// Shared by the Meshes page's files: the face selection as the bytes an undo step keeps, and the first
// texture name of a material record.

#include <cstdint>
#include <string>
#include <vector>

class W8Material;

struct MeshesPageSteps {
    static std::vector<std::uint8_t> PackFaces(const std::vector<std::int32_t>& faces);
    static std::vector<std::int32_t> UnpackFaces(const std::vector<std::uint8_t>& bytes);
    // The record's first texture name (empty without one or without a record).
    static std::wstring FirstTextureName(const W8Material* material);
    static std::wstring MaterialName(const W8Material* material);
};
