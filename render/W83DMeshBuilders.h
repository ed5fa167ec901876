#pragma once
// Shapes for the 3D views (boxes, a flat rectangle, a sphere, a grid, a hexahedron), each with one
// material index for all its faces; box geometry as points and faces for meshes that are edited; the
// proxy models that stand for entity kinds without geometry of their own; two material presets; and the
// "siblings" step of face selection. Builders take the mesh first and a clear-first flag last.

#include "render/W83DMesh.h"
#include "w8/geometry/W8Box.h"
#include "w8/geometry/W8Material.h"
#include "w8/geometry/W8ModelGeometry.h"

#include <span>
#include <string>
#include <vector>

struct W8Transform;

void BuildBoxMesh(W83DMesh& mesh, std::span<const W8Box> boxes, const W8Transform* transform, unsigned flags,
                  std::int32_t material, bool clear);
void BuildFlatQuadMesh(W83DMesh& mesh, vl::Vec3 centre, const W8Box& box, std::int32_t material, bool clear);
void BuildSphereMesh(W83DMesh& mesh, vl::Vec3 centre, float radius, std::int32_t material,
                     std::int32_t segments, std::int32_t rings, bool clear);
void BuildGridMesh(W83DMesh& mesh, std::int32_t columns, std::int32_t rows, float cellWidth, float cellDepth,
                   float textureScale, std::int32_t material, bool clear);
void BuildHexahedronMesh(W83DMesh& mesh, const std::array<vl::Vec3, 8>& corners, std::int32_t material,
                         bool clear);
void BuildBoxGeometry(std::vector<W8MeshFace>& faces, std::vector<vl::Vec3>& points,
                      std::span<const W8Box> boxes, const W8Transform* transform, unsigned flags);

std::wstring GetEntityModelFile(int kind);
std::wstring GetEntityModelPath(int kind);
float GetEntityModelScale(int kind);

void InitMaterialRecord(W8Material& material, const std::string& texture, float red, float green, float blue,
                        float opacity);
void InitTexturedMaterial(W8Material& material, const std::string& texture);

// Appends, in ascending order, every face that shares an edge (running the other way) with a selected
// face and is not selected yet. Each record of recordSize bytes starts with three int32 corner indices.
void AddSiblingFaces(std::vector<std::int32_t>& selected, std::span<const std::uint8_t> records,
                     std::size_t recordSize);
