#pragma once
// The face record of mesh blocks and item models in its two stored forms: full (41 bytes: int32 corner
// indices, three uv pairs, int32 material, one reserved byte) and compact (33 bytes: int16 indices, the
// uv pairs, a material byte, two reserved bytes).

#include "w8/geometry/W8ModelGeometry.h"

#include <cstdint>

constexpr std::size_t kFullFaceSize = 41;
constexpr std::size_t kCompactFaceSize = 33;

W8MeshFace LoadFullFace(const std::uint8_t* p);
void StoreFullFace(std::uint8_t* p, const W8MeshFace& face);
// Indices sign-extended, material zero-extended, reserved byte 0.
W8MeshFace LoadCompactFace(const std::uint8_t* p);
// Keeps the low 16 bits of each index and the low 8 bits of the material.
void StoreCompactFace(std::uint8_t* p, const W8MeshFace& face);
// Exchanges corners 0 and 2 (index and uv pair) of a stored face.
void FlipStoredFace(std::uint8_t* p, bool compact);
