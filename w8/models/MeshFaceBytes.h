#pragma once
// The face record of mesh blocks and item models in its two stored forms, full and compact
// (W8FullFaceLayout, W8CompactFaceLayout).

#include "w8/geometry/W8ModelGeometry.h"
#include "w8/models/W8ModelLayouts.h"

#include <array>
#include <cstdint>

constexpr std::size_t kFullFaceSize = W8FullFaceLayout::kSize;
constexpr std::size_t kCompactFaceSize = W8CompactFaceLayout::kSize;

W8MeshFace LoadFullFace(const std::uint8_t* p);
void StoreFullFace(std::uint8_t* p, const W8MeshFace& face);
// Indices sign-extended, material zero-extended, reserved byte 0.
W8MeshFace LoadCompactFace(const std::uint8_t* p);
// Keeps the low 16 bits of each index and the low 8 bits of the material.
void StoreCompactFace(std::uint8_t* p, const W8MeshFace& face);
// Exchanges corners 0 and 2 (index and uv pair) of a stored face.
void FlipStoredFace(std::uint8_t* p, bool compact);

// Single fields of a stored face of either form.
std::int32_t StoredFaceMaterial(const std::uint8_t* p, bool compact);
void SetStoredFaceMaterial(std::uint8_t* p, bool compact, std::int32_t material);
void SetStoredFaceCorners(std::uint8_t* p, bool compact, const std::array<std::int32_t, 3>& corners);
void SetStoredFaceTexCoords(std::uint8_t* p, bool compact, const std::array<vl::Vec2, 3>& uv);
