#pragma once
// Texture-coordinate commands of the Meshes page over the selected faces of one terrain mesh: typed
// shifts and raw values, U and V mirrors, detaching and sharing coordinates, projection and the
// height-band retexturing. Small edits (shift, raw, mirror, share, generate) gather into one
// "Texture Coordinates Change" step that stays open while the user keeps editing and ends a second after
// the last edit (Tick), or when any other command starts (Commit).
//
// Every command works on a copy of the mesh and stores the copy; a coordinate that several selected faces
// name moves once. The first face of the list is the "first selected face".

#include "platform/Math3D.h"
#include "w8/geometry/W8TexturingInfo.h"
#include "w8/models/W8TCAutogenParams.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class ILocationEditor;
class W8LevelMesh;

class W8TexCoordTool {
public:
    using Clock = std::function<std::uint32_t()>;
    // The mesh was stored again: what (3 coordinates only, 7 also its faces and materials) the page
    // shows of it needs refreshing.
    using MeshChanged = std::function<void(std::int32_t mesh, int what)>;

    static constexpr std::uint32_t kPendingWait = 1000;

    W8TexCoordTool(ILocationEditor& editor, Clock clock);
    ~W8TexCoordTool();
    W8TexCoordTool(const W8TexCoordTool&) = delete;
    W8TexCoordTool& operator=(const W8TexCoordTool&) = delete;

    void SetMeshChangedListener(MeshChanged listener) { m_meshChanged = std::move(listener); }
    // Told at every edit gathered into the pending step: the window (re)starts its one-second timer,
    // which calls Tick.
    void SetPendingListener(std::function<void()> listener) { m_pendingEdit = std::move(listener); }

    // ---- the panel's values ----
    // The first coordinate of the first face; false without a mesh or face.
    bool GetFirstTexCoord(std::int32_t mesh, const std::vector<std::int32_t>& faces, vl::Vec2& uv) const;
    // The three pairs of one face.
    bool GetFaceTexCoords(std::int32_t mesh, std::int32_t face, vl::Vec2 uv[3]) const;

    // ---- edits gathered into the pending step ----
    // Every coordinate of the faces moves by (u, v) minus the first face's first coordinate.
    bool ShiftTo(std::int32_t mesh, const std::vector<std::int32_t>& faces, float u, float v);
    // The three coordinates the face names get the values.
    bool SetRaw(std::int32_t mesh, std::int32_t face, const vl::Vec2 uv[3]);
    // u becomes -u (uAxis) or v becomes -v.
    bool Mirror(std::int32_t mesh, const std::vector<std::int32_t>& faces, bool uAxis);
    // Corners of the faces on a vertex of the source face take its coordinates; the count replaced (the
    // status line shows it). 0 changes nothing.
    std::int32_t Share(std::int32_t mesh, const std::vector<std::int32_t>& faces, std::int32_t source);
    // Projection by the parameters (their units factor as the page sets it). False with string 1319
    // shown when an index names no vertex or face; nothing changes then.
    bool Generate(std::int32_t mesh, const std::vector<std::int32_t>& faces, W8TCAutogenParams& params);

    // ---- commands of their own ----
    // Coordinates the faces share with other faces are copied for them; a step only when some were.
    std::int32_t Detach(std::int32_t mesh, const std::vector<std::int32_t>& faces);
    // The mesh textured by the rule set; materials receives the materials the mesh uses now.
    bool Retexture(std::int32_t mesh, W8TexturingInfo& rules, std::set<std::int32_t>* materials = nullptr);

    // ---- the pending step ----
    // Ends the pending step (and the editor's own pending edit).
    void Commit();
    // Ends the pending step once a second has passed since the last edit.
    void Tick();
    bool IsPending() const { return m_pending; }
    std::int32_t PendingMesh() const { return m_pendingMesh; }

    // Kept between uses: the generation parameters and the last rule file.
    W8TCAutogenParams& Params() { return m_params; }
    std::wstring& LastRuleFile() { return m_lastRuleFile; }

private:
    const W8LevelMesh* MeshAt(std::int32_t mesh) const;
    // Stores the edited copy inside the pending step.
    bool ApplyPending(std::int32_t mesh, const W8LevelMesh& edited);
    void Changed(std::int32_t mesh, int what);

    ILocationEditor& m_editor;
    Clock m_clock;
    MeshChanged m_meshChanged;
    std::function<void()> m_pendingEdit;
    bool m_pending = false;
    bool m_committing = false;
    std::int32_t m_pendingMesh = -1;
    std::uint32_t m_deadline = 0;
    W8TCAutogenParams m_params;
    std::wstring m_lastRuleFile;
};

// The distinct coordinates the faces name, in the order first met; indices outside the mesh skipped.
std::vector<std::int32_t> CollectFaceTexCoords(const W8LevelMesh& mesh,
                                               const std::vector<std::int32_t>& faces);
