#pragma once
// The recorded form of a terrain mesh command: whatever is pending is ended first, the edit runs inside
// one step of the location's undo history named after the mesh, and the status line tells the result.

#include "platform/Math3D.h"

#include <cstdint>
#include <functional>
#include <vector>

class ILocationEditor;

// Runs edit inside step operation of mesh (kind 15). A false edit cancels the step (the history puts
// back anything it changed) and records nothing; so does a history that cannot write its images (its
// reason goes to the status line). extra, when given, holds the step's two extra values.
bool RunTerrainMeshStep(ILocationEditor& editor, int operation, std::int32_t mesh,
                        const std::function<bool()>& edit, const int* extra = nullptr);

// The status line's text for a performed step of mesh.
void ShowTerrainStepText(ILocationEditor& editor, int operation, std::int32_t mesh);

// Tells the physical walls page that terrain vertices moved from before to after (pairs in the same
// order); only the vertices whose position changed go, and nothing is sent when none did.
void SendMovedTerrainVertices(ILocationEditor& editor, const std::vector<vl::Vec3>& before,
                              const std::vector<vl::Vec3>& after);
