#pragma once
// Face routines of the model formats: ordering faces by material, and writing the corners of a face as
// x, y, z, u, v floats into a vertex buffer. The compact face (33 bytes) holds int16 vertex indices at 0,
// 2, 4, (u, v) float pairs at 6, 14, 22 and a material byte at 30. A corner naming a vertex outside the
// array is written as the origin.

#include "platform/Math3D.h"
#include "w8/geometry/W8ModelGeometry.h"

#include <cstddef>
#include <cstdint>

constexpr std::size_t kCompactFaceSize = 33;

bool FaceMaterialLess(const W8MeshFace& a, const W8MeshFace& b);
bool FaceMaterialLessCompact(const std::uint8_t* a, const std::uint8_t* b);
void EmitFaceVertices(const W8MeshFace& face, const vl::Vec3* vertices, std::size_t vertexCount,
                      float*& cursor);
void EmitCompactFaceVertices(const std::uint8_t* face, const vl::Vec3* vertices, std::size_t vertexCount,
                             float*& cursor);
// Vertices of three int16 each, converted without scaling.
void EmitCompactFaceShortVertices(const std::uint8_t* face, const std::int16_t* vertices,
                                  std::size_t vertexCount, float*& cursor);
