#pragma once
// What the material, mesh face, item appearance and model particle pickers list and return, without a
// window: the rows, the row to select first, and the value a row stands for. The texture picker, which the
// material editor shares, is W8TexturePickerModel.

#include "w8/materials/W8PickerRow.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CTextHelper;
class W8LevelMesh;
class W8Material;

// One row per material of the table, in order: name (image 14), index, its texture names; data = index.
std::vector<W8PickerRow> MaterialPickerRows(std::span<const W8Material> materials);
// The row of the current material, or the first row (-1 for an empty table).
int MaterialPickerStartRow(const std::vector<W8PickerRow>& rows, std::int32_t current);

// One row per face of the mesh: its number (image 32), its material's texture names and name; data =
// the face. material gives a material by index (null when there is none).
std::vector<W8PickerRow> MeshFacePickerRows(const W8LevelMesh& mesh,
                                            const std::function<const W8Material*(std::int32_t)>& material);

// One row per appearance number 0..144: picture name (image from pictureImage, -1 without), unidentified
// name, 3D model name, the projectile weapon note; data = the number.
std::vector<W8PickerRow>
ItemAppearancePickerRows(const CTextHelper* text,
                         const std::function<int(const std::wstring&)>& pictureImage);
// The row of an appearance number; 0 for a number outside the table.
int ItemAppearancePickerRow(std::int32_t appearance);

// The model particle picker: a node per model file with particle systems, a child per system.
struct W8ParticleChoice {
    std::wstring label; // "name (first texture of its material)"
    std::int32_t index = 0;
};
struct W8ModelParticleNode {
    std::wstring file;
    std::vector<W8ParticleChoice> systems;
};
using W8ModelFileReader = std::function<bool(const std::wstring& file, std::vector<std::uint8_t>& bytes)>;
// The files in order; one that cannot be read or parsed, or has no particle systems, gives no node.
std::vector<W8ModelParticleNode> ModelParticleNodes(const std::vector<std::wstring>& files, std::int32_t kind,
                                                    const W8ModelFileReader& read);
// {node, child} of the system with that index under the file of that name (any letter case); {-1, -1}.
std::pair<int, int> FindModelParticle(const std::vector<W8ModelParticleNode>& nodes, const std::wstring& file,
                                      std::int32_t index);
