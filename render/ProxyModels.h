#pragma once
// The program's own Models folder: the proxy models that stand for entity kinds without geometry of their
// own, shaped with the mesh builders and written as item models, the two placeholder textures shown for
// missing and undecodable pictures, and the default chest (body and lid objects) of generated mazes.

#include "platform/Math3D.h"

#include <cstdint>
#include <string>
#include <vector>

class W83DMesh;
class W8Material;
struct W8Model;

// The file names of the folder, proxies first.
std::vector<std::wstring> GetProgramModelFiles();
// The bytes of one file of the folder; false for a name that is not one of them.
bool BuildProgramModelFile(const std::wstring& file, std::vector<std::uint8_t>& bytes);
// A neutral model of one frame of a 0x102 mesh (three vertices a face), with the materials.
bool ModelFromMesh(const W83DMesh& mesh, const std::vector<W8Material>& materials, W8Model& model);
// The proxy model of an entity kind (GetEntityModelFile) scaled about its origin and placed at a position
// (the mesh's position too), with its materials; false when the kind has none or it cannot be built.
bool BuildProxyMesh(int kind, float scale, vl::Vec3 position, W83DMesh& mesh,
                    std::vector<W8Material>& materials);
// Every position of the mesh scaled about the origin, then moved by offset.
void ScaleAndMoveMesh(W83DMesh& mesh, float scale, vl::Vec3 offset);
