#pragma once
// The working copy of the animated object dialog: the bytes of one PAO block (a location object's model or
// a monster, spell or missile model), parsed as a W8PaoBlock and edited through it: frames, materials,
// faces, texture coordinates, the animation fields and the pivot. The owner takes the bytes back after its
// OK; every edit here sets the modified flag the owner reads before it asks about unsaved changes.
//
// Sub-models are the PAO's mesh blocks. In layout 3 with several blocks every block is one animation
// frame, and the sub-model row picks the frame that is shown. In layout 2 the 3D view numbers the faces of
// all sub-models together; the faces of the lists count within their own sub-model.

#include "w8/model_editors/ModelTexturing.h"
#include "w8/models/W8PaoBlock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct W8Model;

class PaoEditController {
public:
    static constexpr std::int32_t kMaxInsertedFrames = 50;

    PaoEditController();
    ~PaoEditController();
    PaoEditController(const PaoEditController&) = delete;
    PaoEditController& operator=(const PaoEditController&) = delete;

    // Takes a copy of the block's bytes; false, with the reader's reason, when they do not parse. The
    // modified flag is not touched: an owner hands the edited block back after its own changes.
    bool SetObject(const std::uint8_t* data, std::size_t size, std::int32_t kind,
                   std::wstring* error = nullptr);
    bool SetObject(const std::vector<std::uint8_t>& bytes, std::int32_t kind, std::wstring* error = nullptr) {
        return SetObject(bytes.data(), bytes.size(), kind, error);
    }

    const W8PaoBlock& Pao() const { return m_pao; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::int32_t Kind() const { return m_pao.Kind(); }
    // Halos, sky objects and celestial bodies have neither animation fields nor transformations.
    bool HasAnimationPages() const;
    bool IsModified() const { return m_modified; }
    void SetModified() { m_modified = true; }

    // ---- list rows ----
    std::int32_t SubModelCount() const { return std::int32_t(m_pao.Meshes().size()); }
    bool ShowsSubModels() const { return SubModelCount() > 1; }
    // Layout 3 with several blocks: the sub-model rows are the frames.
    bool FramesFromSubModels() const;
    // Frame rows after "All Frames".
    std::int32_t ListedFrameCount() const;
    // The sub-model of the lists: 0 with one block, else the selected row (0 when none).
    std::int32_t SubModelOfRow(std::int32_t row) const;
    // -1 for "All Frames" (row 0) or no row, else row - 1.
    static std::int32_t FrameOfRow(std::int32_t row) { return row <= 0 ? -1 : row - 1; }

    // ---- faces in the 3D view ----
    std::vector<std::int32_t> ToViewFaces(std::int32_t model, const std::vector<std::int32_t>& faces) const;
    struct PickedFaces {
        std::int32_t model = 0;
        std::vector<std::int32_t> faces; // within the model
        bool converted = false;          // the view's numbers differ from the list's
    };
    // Faces picked in the view, given the list's sub-model: in layout 2 the sub-model of the first face
    // becomes the list's, and faces of other sub-models are dropped.
    PickedFaces FromViewFaces(std::int32_t model, const std::vector<std::int32_t>& viewFaces) const;
    // The three vertices of a face of the sub-model, in that sub-model's own numbering; -1s when none.
    std::array<std::int32_t, 3> FaceVertices(std::int32_t model, std::int32_t face) const;
    std::int32_t FaceMaterial(std::int32_t model, std::int32_t face) const;
    std::vector<W8Material> Materials(std::int32_t model) const;

    // The geometry the preview shows: one frame (every frame for -1) of the taken sub-models (model in
    // layout 1, the block of the frame in layout 3 with several blocks, else all) in edit units, their
    // faces and materials concatenated in view numbering.
    bool PreviewGeometry(std::int32_t frame, std::int32_t model, W8Model& out) const;

    // ---- frames ----
    // Inserts count frames after frame (-1: copies of the first in front of it): on the last frame they
    // repeat it, on another they lie evenly between it and the next. False, nothing changed, when refused.
    bool InsertFrames(std::int32_t frame, std::int32_t count);
    // Inserts count copies of frame source (0-based) after frame.
    bool InsertDuplicates(std::int32_t frame, std::int32_t count, std::int32_t source);
    // False when the frame cannot be removed (the only frame, or a layout that keeps its frame count).
    bool RemoveFrame(std::int32_t frame);
    // Told after frames were inserted (count > 0, after `at`) or removed (count < 0, at `at`); source is
    // the copied frame or -1.
    using FramesListener = std::function<void(std::int32_t at, std::int32_t count, std::int32_t source)>;
    void SetFramesListener(FramesListener listener) { m_framesListener = std::move(listener); }

    // ---- materials and faces ----
    // Material 0 is the model's default: it is never modified here.
    static bool CanModifyMaterial(std::int32_t material) { return material > 0; }
    bool SetMaterial(std::int32_t model, std::int32_t material, const W8Material& value);
    // The new material's index, or -1 when refused.
    std::int32_t AddMaterial(std::int32_t model, const W8Material& value);
    bool SetFacesMaterial(std::int32_t model, const std::vector<std::int32_t>& faces, std::int32_t material);
    bool FlipFaces(std::int32_t model, const std::vector<std::int32_t>& faces);
    // Vertices no face uses any more go too; bonds (vertex numbers of particle systems) are renumbered.
    bool DeleteFaces(std::int32_t model, const std::vector<std::int32_t>& faces,
                     std::vector<std::int16_t>* bonds = nullptr);
    // The same on any PAO: bonds name vertices of the first mesh block, so they follow only when that
    // block changes (sub-model 0, or every deletion in the layout of one block per frame); a bond to a
    // vertex that went away becomes -1 (none). Bytes removed.
    static std::size_t DeleteFacesKeepingBonds(W8PaoBlock& pao, std::int32_t model,
                                               const std::vector<std::int32_t>& faces,
                                               std::vector<std::int16_t>* bonds);

    // ---- texture coordinates of the sub-model's faces ----
    TexturingController& Texturing() { return m_texturing; }
    const TexturingMesh& Surface(std::int32_t model);
    bool GenerateTexCoords(std::int32_t model, const std::vector<std::int32_t>& faces);
    void TypeTexParameters(std::int32_t model, const std::vector<std::int32_t>& faces,
                           const std::array<float, 5>& values);
    bool MirrorTexCoords(std::int32_t model, const std::vector<std::int32_t>& faces, bool v);
    bool SetRawTexCoords(std::int32_t model, std::int32_t face, const std::array<float, 6>& raw);

    // ---- the Parameters page ----
    struct AnimationFields {
        float fps = 0; // frames per second
        std::int32_t pao14 = 0;
        std::int32_t pao15 = 0; // version 11 on
        std::int32_t pao0C = 0; // version 6 on
        float pao10 = 0;        // version 6 on
        bool operator==(const AnimationFields&) const = default;
    };
    AnimationFields ReadAnimationFields() const;
    bool HasPao15() const { return m_pao.Version() > 10; }
    bool HasScalePart() const { return m_pao.Version() > 5; }
    // The animation bytes as their fields show and take them: signed.
    static constexpr std::int32_t kAnimationByteMin = -128, kAnimationByteMax = 127;
    // Writes the fields the version has (integers keep their low byte); a change sets the modified flag.
    void SaveAnimationFields(const AnimationFields& fields);

    // ---- pivot ----
    // The point (vertex a, or the point at fraction between a and b) of the sub-model becomes the model's
    // origin in every frame. False when a vertex is not in the sub-model.
    bool SetPivot(std::int32_t model, std::int32_t a, std::int32_t b, float fraction);

    // Mirrors and swaps of the whole model (axis 1 x, 2 y, 3 z; pair 1 x-y, 2 x-z, 3 y-z).
    bool Mirror(int axis);
    bool SwapAxes(int pair);

    // ---- moves and rotations (ModelTransformController decides what the model cannot take) ----
    // Offset in stored units; false when no transform of the model took it.
    bool TranslateModel(vl::Vec3 offset, std::int32_t model, std::int32_t frame);
    bool RotateModel(vl::Vec3 axis, float angle, std::int32_t model, std::int32_t frame, bool alsoShifts);
    // Whether moves and rotations need transforms kept beside the model: it has no transform block.
    bool NeedsPendingTransforms() const;
    // Applies one transform per frame, given in the preview's units, to the vertices of the first block.
    bool BakeTransforms(std::vector<W8Transform> transforms);

private:
    class SubModelSurface;
    SubModelSurface& SurfaceOf(std::int32_t model);
    void Reparse();

    std::vector<std::uint8_t> m_bytes;
    W8PaoBlock m_pao;
    TexturingController m_texturing;
    W8MeshBlock m_noBlock; // the surface of a sub-model that is not there: no faces
    std::unique_ptr<SubModelSurface> m_surface;
    FramesListener m_framesListener;
    bool m_modified = false;
};
