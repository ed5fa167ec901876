/*
 * Keeps one PAO block as bytes in m_bytes with m_pao parsed over them, and turns the requests of
 * an editing dialog into changes of that block. SetObject has to succeed first, since it fills
 * both members and sets up the texturing for the kind. Mesh, frame and material edits go through
 * m_pao, texture coordinates go through a temporary surface over one mesh block, and the animation
 * fields are written straight into m_bytes, which then needs a Reparse. PreviewGeometry goes the
 * other way and builds a separate W8Model in edit units. Edits set m_modified, and a frame
 * listener hears of inserted and removed frames so that data kept per frame elsewhere can follow.
 */
#include "w8/model_editors/PaoEditController.h"

#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/models/W8Model.h"
#include "w8/models/W8ModelLayouts.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Both ways of expanding points in PreviewGeometry pass this mask, so the preview shows the model
// with its stored scale, rotation and shift applied, whichever layout it has.
constexpr unsigned kApplyAll = kApplyScale | kApplyRotation | kApplyShift;

} // namespace

// One sub-model as the texturing tab sees it: its vertices of the first frame, each face's own pairs and
// the scale of its 16-bit vertices.
class PaoEditController::SubModelSurface : public TexturingMeshOf<W8MeshBlock> {
public:
    using TexturingMeshOf::TexturingMeshOf;
    // Zero stands for a block that has no vertex scale, so a caller has to test for it before
    // dividing.
    float VertexScale() const override { return m_mesh.HasVertexScale() ? m_mesh.VertexScale() : 0.0f; }
};

// The monster kind only gives the texturing a unit scale to start with; SetObject replaces it with
// the scale of the kind it loads.
PaoEditController::PaoEditController()
    : m_texturing(GetEntityUnitScaleInverse(std::uint32_t(kMonsterModel))) {}

// Defined here because m_surface is a unique_ptr to SubModelSurface, which the header only
// declares; destroying it needs the complete type.
PaoEditController::~PaoEditController() = default;

// Parses a copy with a separate block first, so that a failure leaves the present object, its
// bytes and its texturing as they were.
bool PaoEditController::SetObject(const std::uint8_t* data, std::size_t size, std::int32_t kind,
                                  std::wstring* error) {
    std::vector<std::uint8_t> bytes(data, data + size);
    W8PaoBlock probe(kind);
    if (!data || !probe.Parse(bytes, 0, kind, error))
        return false;
    // Bytes after the parsed block are cut off, so m_bytes holds the PAO block and nothing behind
    // it.
    bytes.resize(probe.Size());
    m_bytes = std::move(bytes);
    // The probe was parsed over the local vector, so the block that stays is parsed anew over
    // m_bytes. The second parse reads the bytes that just passed, which is why its result is not
    // tested.
    m_pao = W8PaoBlock(kind);
    m_pao.Parse(m_bytes, 0, kind);
    // A new controller also drops whatever texturing parameters were set for the previous object.
    m_texturing = TexturingController(GetEntityUnitScaleInverse(std::uint32_t(kind)));
    return true;
}

// Needed after bytes or vertices were changed without m_pao's own editing calls; references to
// mesh blocks taken earlier must not be used afterwards.
void PaoEditController::Reparse() {
    m_pao.Reparse();
}

bool PaoEditController::HasAnimationPages() const {
    const std::int32_t kind = Kind();
    return kind != kW8KindHalo && kind != kW8KindSkyObject && kind != kW8KindCelestialBody;
}

bool PaoEditController::FramesFromSubModels() const {
    return m_pao.LayoutNumber() == 3 && m_pao.Meshes().size() > 1;
}

std::int32_t PaoEditController::ListedFrameCount() const {
    // With one block per frame the sub-model rows already choose the frame, so the frame list
    // shrinks to a single row.
    return FramesFromSubModels() ? 1 : m_pao.GetFrameCount();
}

// A result of 0 does not prove that a block exists: an object without blocks gives 0 too, so users
// of the number still check it.
std::int32_t PaoEditController::SubModelOfRow(std::int32_t row) const {
    if (SubModelCount() <= 1 || row < 0 || row >= SubModelCount())
        return 0;
    return row;
}

// ---- faces in the 3D view ----

std::vector<std::int32_t> PaoEditController::ToViewFaces(std::int32_t model,
                                                         const std::vector<std::int32_t>& faces) const {
    // Layout 2 numbers faces through all sub-models: if the sub-model starts at view face 120, its
    // face 5 becomes 125. The max keeps a negative answer for an unknown sub-model from shifting
    // the numbers down.
    const std::int32_t first = m_pao.LayoutNumber() == 2 ? std::max(0, m_pao.GetFirstFaceOfModel(model)) : 0;
    std::vector<std::int32_t> view;
    for (std::int32_t f : faces)
        view.push_back(f + first);
    return view;
}

PaoEditController::PickedFaces
PaoEditController::FromViewFaces(std::int32_t model, const std::vector<std::int32_t>& viewFaces) const {
    PickedFaces picked;
    picked.model = model;
    picked.faces = viewFaces;
    if (m_pao.LayoutNumber() != 2 || viewFaces.empty())
        return picked;
    // The first picked face decides the sub-model; if no sub-model owns it, the one from the list
    // stays.
    const std::int32_t owner = m_pao.GetModelOfFace(viewFaces.front());
    if (owner >= 0)
        picked.model = owner;
    if (picked.model == 0)
        return picked;
    const std::int32_t first = m_pao.GetFirstFaceOfModel(picked.model);
    const std::int32_t count = m_pao.GetFaceCount(picked.model);
    picked.faces.clear();
    // The reverse of ToViewFaces. With first 120 and count 40, view face 125 becomes 5, while 160
    // would be 40, one past the end, and is dropped.
    for (std::int32_t f : viewFaces)
        if (f - first >= 0 && f - first < count)
            picked.faces.push_back(f - first);
    picked.converted = true;
    return picked;
}

std::array<std::int32_t, 3> PaoEditController::FaceVertices(std::int32_t model, std::int32_t face) const {
    const auto& meshes = m_pao.Meshes();
    if (model < 0 || std::size_t(model) >= meshes.size() || face < 0 ||
        face >= meshes[std::size_t(model)].FaceCount())
        return {-1, -1, -1};
    return meshes[std::size_t(model)].GetFaceVertices(face);
}

std::int32_t PaoEditController::FaceMaterial(std::int32_t model, std::int32_t face) const {
    return m_pao.GetFaceMaterial(model, face);
}

std::vector<W8Material> PaoEditController::Materials(std::int32_t model) const {
    std::vector<W8Material> materials;
    const auto& meshes = m_pao.Meshes();
    if (model >= 0 && std::size_t(model) < meshes.size())
        for (std::int32_t m = 0; m < meshes[std::size_t(model)].MaterialCount(); ++m)
            materials.push_back(meshes[std::size_t(model)].GetMaterial(m));
    return materials;
}

// Works in three steps: choose the blocks and expand their points, bring the points to edit units,
// then join faces and materials. The reset comes first, so an early false leaves out empty; a
// false from the final consistency check leaves it filled.
bool PaoEditController::PreviewGeometry(std::int32_t frame, std::int32_t model, W8Model& out) const {
    out.Reset();
    const auto& meshes = m_pao.Meshes();
    if (meshes.empty())
        return false;
    std::vector<const W8MeshBlock*> taken;
    std::vector<vl::Vec3> points;
    // A negative frame asks for all frames at once; the branch with one block per frame sets the
    // count back to 1.
    std::int32_t frames = frame < 0 ? m_pao.GetFrameCount() : 1;
    std::int32_t width = 0;
    if (FramesFromSubModels()) {
        // Every block is one frame: the frame row names the block.
        const std::size_t k = std::size_t(std::clamp(frame, 0, std::int32_t(meshes.size()) - 1));
        // The clamp turns "All Frames" (-1) into block 0; with five blocks, frame 9 shows block 4.
        taken.push_back(&meshes[k]);
        frames = 1;
        width = meshes[k].VertexCount();
        points.resize(std::size_t(width));
        meshes[k].ExpandVertices(points.data(), 0, 1, width, nullptr, 0, 0, {}, 1.0f, kApplyAll);
    } else {
        // Layout 1 shows one sub-model at a time. A bad number is corrected in model itself,
        // because ExpandVertices below gets the same variable and its points must belong to the
        // block whose faces are taken.
        if (m_pao.LayoutNumber() == 1 && meshes.size() > 1) {
            if (model < 0 || std::size_t(model) >= meshes.size())
                model = 0;
            taken.push_back(&meshes[std::size_t(model)]);
        } else {
            for (const W8MeshBlock& m : meshes)
                taken.push_back(&m);
        }
        if (frame >= m_pao.GetFrameCount())
            return false;
        // The call also fills width, the number of vertices per frame, which is still 0 before it.
        points = m_pao.ExpandVertices(0, {}, 1.0f, frame, model, kApplyAll, width);
    }
    // Three frames of 200 vertices need 600 points; fewer would let faces refer to positions that
    // are not there.
    if (width <= 0 || points.size() < std::size_t(frames) * std::size_t(width))
        return false;
    // Animated models keep integer points in thousandths.
    const float factor = IsMonModelKind(Kind()) && taken.front()->PackedVertices() ? 0.001f : 1.0f;
    ScalePointsToEditUnits(points.data(), points.data() + points.size(), std::uint32_t(Kind()));
    // The first taken block decides for all points. A packed coordinate of 2500 counts as 2.5
    // before the kind's unit scale, and the order of the two multiplications does not matter.
    if (factor != 1.0f)
        for (vl::Vec3& p : points)
            p = p * factor;
    out.nVertexCount = width;
    out.nFrameCount = frames;
    out.sourceKind = Kind();
    out.positions = std::move(points);
    std::int32_t vertexBase = 0;
    std::int32_t materialBase = 0;
    for (const W8MeshBlock* block : taken) {
        for (std::int32_t m = 0; m < block->MaterialCount(); ++m)
            out.materials.push_back(block->GetMaterial(m));
        for (std::int32_t i = 0; i < block->FaceCount(); ++i) {
            W8MeshFace face = block->GetFace(i);
            // Faces count vertices and materials within their own block, so both are moved up by
            // what earlier blocks added. After a block of 100 vertices and 2 materials, vertex 5
            // becomes 105 and material 1 becomes 3.
            for (std::int32_t& v : face.v)
                v += vertexBase;
            face.material += materialBase;
            out.faces.push_back(face);
        }
        vertexBase += block->VertexCount();
        materialBase += block->MaterialCount();
    }
    // Gives faces that name material 0 an entry to refer to when no block has materials.
    if (out.materials.empty())
        out.materials.emplace_back();
    return out.IsConsistent();
}

// ---- frames ----

bool PaoEditController::InsertFrames(std::int32_t frame, std::int32_t count) {
    // In front of the first frame the new frames copy it.
    return InsertDuplicates(frame, count, frame < 0 ? 0 : -1);
}

bool PaoEditController::InsertDuplicates(std::int32_t frame, std::int32_t count, std::int32_t source) {
    // The insertion is the last operand, so it runs only after the limits hold. A frame of -1
    // inserts in front of the first, and a source of -1 means no frame is copied.
    if (count < 1 || count > kMaxInsertedFrames || frame < -1 || frame >= m_pao.GetFrameCount() ||
        source >= m_pao.GetFrameCount() || m_pao.InsertFrames(frame, count, source) == 0)
        return false;
    // Set before the listener runs, so a listener that asks IsModified already sees the change.
    m_modified = true;
    if (m_framesListener)
        m_framesListener(frame, count, source);
    return true;
}

bool PaoEditController::RemoveFrame(std::int32_t frame) {
    // The block itself judges whether the frame may go; 0 means nothing was removed, and then
    // neither the flag nor the listener is touched.
    if (m_pao.DeleteFrame(frame) == 0)
        return false;
    m_modified = true;
    if (m_framesListener)
        m_framesListener(frame, -1, -1);
    return true;
}

// ---- materials and faces ----

bool PaoEditController::SetMaterial(std::int32_t model, std::int32_t material, const W8Material& value) {
    // The test for material 0 comes first, so that the block is never asked to change it.
    if (!CanModifyMaterial(material) || !m_pao.SetMaterial(model, material, value))
        return false;
    m_modified = true;
    return true;
}

std::int32_t PaoEditController::AddMaterial(std::int32_t model, const W8Material& value) {
    const std::int32_t index = m_pao.AddMaterial(model, value);
    if (index >= 0)
        m_modified = true;
    return index;
}

bool PaoEditController::SetFacesMaterial(std::int32_t model, const std::vector<std::int32_t>& faces,
                                         std::int32_t material) {
    // Materials returns an empty list for a sub-model that does not exist, so this range test
    // refuses a bad model as well.
    if (faces.empty() || material < 0 || material >= std::int32_t(Materials(model).size()))
        return false;
    m_pao.SetFacesMaterial(model, faces, material);
    m_modified = true;
    return true;
}

bool PaoEditController::FlipFaces(std::int32_t model, const std::vector<std::int32_t>& faces) {
    if (faces.empty() || model < 0 || model >= SubModelCount())
        return false;
    m_pao.FlipFaces(model, faces);
    m_modified = true;
    return true;
}

bool PaoEditController::DeleteFaces(std::int32_t model, const std::vector<std::int32_t>& faces,
                                    std::vector<std::int16_t>* bonds) {
    if (faces.empty() || DeleteFacesKeepingBonds(m_pao, model, faces, bonds) == 0)
        return false;
    m_modified = true;
    return true;
}

// Works out which vertices survive before deleting, because the old numbering is gone afterwards;
// the bonds are then translated from old to new numbers. Bonds are left alone when the deletion
// cannot reach the first block.
std::size_t PaoEditController::DeleteFacesKeepingBonds(W8PaoBlock& pao, std::int32_t model,
                                                       const std::vector<std::int32_t>& faces,
                                                       std::vector<std::int16_t>* bonds) {
    if (faces.empty() || model < 0 || model >= pao.GetModelCount())
        return 0;
    const bool firstBlock = model == 0 || pao.LayoutNumber() == 3;
    if (!bonds || !firstBlock || pao.Meshes().empty())
        return pao.DeleteFaces(model, faces, nullptr);
    // Which vertices of the first block the remaining faces still use.
    const W8MeshBlock& block = pao.Meshes().front();
    const std::int32_t vertices = block.VertexCount();
    const std::int32_t faceCount = block.FaceCount();
    // A set, so that a face named twice counts once when the number of faces to delete is compared
    // with the block's total.
    std::set<std::int32_t> gone(faces.begin(), faces.end());
    // The block keeps its last named face when every face is named.
    if (std::int32_t(gone.size()) >= faceCount && faceCount > 0)
        gone.erase(std::prev(gone.end()));
    std::vector<bool> kept(std::size_t(std::max(vertices, 0)), false);
    for (std::int32_t f = 0; f < faceCount; ++f)
        if (!gone.count(f))
            for (std::int32_t v : block.GetFaceVertices(f))
                if (v >= 0 && v < vertices)
                    kept[std::size_t(v)] = true;
    const std::size_t removed = pao.DeleteFaces(model, faces, nullptr);
    // An unchanged vertex count means no vertex went away, so the bonds are still right. The block
    // is fetched again here because the deletion may have moved it.
    if (removed == 0 || pao.Meshes().empty() || pao.Meshes().front().VertexCount() == vertices)
        return removed;
    // A vertex keeps its bond when it stays; its new number counts the vertices before it that stayed.
    for (std::int16_t& bond : *bonds) {
        if (bond < 0)
            continue;
        // With vertices 0, 2 and 3 of five kept, bond 3 becomes 2 because two kept vertices
        // precede it, while bond 1 becomes -1.
        if (bond >= vertices || !kept[std::size_t(bond)])
            bond = -1;
        else
            bond = std::int16_t(std::count(kept.begin(), kept.begin() + bond, true));
    }
    return removed;
}

// ---- texture coordinates ----

PaoEditController::SubModelSurface& PaoEditController::SurfaceOf(std::int32_t model) {
    // Made afresh each time: a reparse moves the blocks.
    auto& meshes = m_pao.Meshes();
    // A sub-model that is not there gets the empty block, so the texturing calls need no range
    // check of their own.
    W8MeshBlock& block =
        model >= 0 && std::size_t(model) < meshes.size() ? meshes[std::size_t(model)] : m_noBlock;
    // This destroys the previous surface, so a reference from SurfaceOf or Surface lasts only
    // until the next call of either.
    m_surface = std::make_unique<SubModelSurface>(block);
    return *m_surface;
}

const TexturingMesh& PaoEditController::Surface(std::int32_t model) {
    return SurfaceOf(model);
}

bool PaoEditController::GenerateTexCoords(std::int32_t model, const std::vector<std::int32_t>& faces) {
    if (!m_texturing.Generate(SurfaceOf(model), faces))
        return false;
    m_modified = true;
    return true;
}

void PaoEditController::TypeTexParameters(std::int32_t model, const std::vector<std::int32_t>& faces,
                                          const std::array<float, 5>& values) {
    m_texturing.TypeParameters(SurfaceOf(model), faces, values);
    m_modified = true;
}

bool PaoEditController::MirrorTexCoords(std::int32_t model, const std::vector<std::int32_t>& faces, bool v) {
    if (!TexturingController::Mirror(SurfaceOf(model), faces, v))
        return false;
    m_modified = true;
    return true;
}

bool PaoEditController::SetRawTexCoords(std::int32_t model, std::int32_t face,
                                        const std::array<float, 6>& raw) {
    if (!TexturingController::SetRaw(SurfaceOf(model), face, raw))
        return false;
    m_modified = true;
    return true;
}

// ---- the Parameters page ----

namespace {
namespace PH = W8PaoHeadLayout;
namespace PS = W8PaoScaleLayout;
} // namespace

PaoEditController::AnimationFields PaoEditController::ReadAnimationFields() const {
    AnimationFields fields;
    if (!m_pao.IsParsed())
        return fields;
    // The optional parts follow the fixed head without gaps, so their offset depends on the
    // version: the scale part comes directly after the head in version 8 but behind the pao15 part
    // in version 11. SaveAnimationFields must step through them in the same way.
    const std::uint8_t* head = m_bytes.data() + m_pao.Start();
    const RecordView view(head, PH::kSize);
    fields.fps = view.GetFloat(PH::kMotionSpeed);
    // The cast gives the byte its sign: a stored 200 reads as -56.
    fields.pao14 = std::int8_t(view.GetInt(PH::kPao14));
    std::size_t at = PH::kSize;
    if (HasPao15()) {
        fields.pao15 = std::int8_t(head[at]);
        at += PH::kPao15Size;
    }
    if (HasScalePart()) {
        const RecordView scale(head + at, PS::kSize);
        fields.pao0C = std::int8_t(scale.GetInt(PS::kPao0C));
        fields.pao10 = scale.GetFloat(PS::kPao10);
    }
    return fields;
}

void PaoEditController::SaveAnimationFields(const AnimationFields& fields) {
    if (!m_pao.IsParsed() || !HasAnimationPages())
        return;
    // Compared at the end with the fields read back from the bytes, not with the values passed in.
    // Typing 256 over a stored 0 keeps the low byte 0 and so counts as no change.
    const AnimationFields before = ReadAnimationFields();
    std::uint8_t* head = m_bytes.data() + m_pao.Start();
    RecordView view(head, PH::kSize);
    view.SetFloat(PH::kMotionSpeed, fields.fps);
    view.SetInt(PH::kPao14, std::uint8_t(fields.pao14));
    std::size_t at = PH::kSize;
    if (HasPao15()) {
        head[at] = std::uint8_t(fields.pao15);
        at += PH::kPao15Size;
    }
    if (HasScalePart()) {
        RecordView scale(head + at, PS::kSize);
        scale.SetInt(PS::kPao0C, std::uint8_t(fields.pao0C));
        scale.SetFloat(PS::kPao10, fields.pao10);
    }
    // The fields were written behind m_pao's back, so its parsed state has to be brought up to
    // date with the bytes.
    Reparse();
    // A changed frame rate is a change of the model like any other: the owner asks before dropping it.
    if (!(ReadAnimationFields() == before))
        m_modified = true;
}

// ---- pivot, mirrors, swaps ----

bool PaoEditController::SetPivot(std::int32_t model, std::int32_t a, std::int32_t b, float fraction) {
    const auto& meshes = m_pao.Meshes();
    if (model < 0 || std::size_t(model) >= meshes.size())
        return false;
    const W8MeshBlock& block = meshes[std::size_t(model)];
    auto inside = [&](std::int32_t v) { return v >= 0 && v < block.VertexCount(); };
    // A negative b means the pivot is vertex a alone. A fraction that is not finite would spread
    // into every vertex through the translation below.
    if (!inside(a) || (b >= 0 && !inside(b)) || !std::isfinite(fraction))
        return false;
    // The point is taken from the sub-model the face's vertices were listed from, so a face of a later
    // sub-model pivots on its own vertices.
    vl::Vec3 p = block.GetVertex(a);
    // If a lies at x = 0 and b at x = 8, a fraction of 0.25 gives x = 2.
    if (b >= 0)
        p = p + (block.GetVertex(b) - p) * fraction;
    // Moving everything by -p brings p to the origin. The frame boxes are stored apart from the
    // vertices and must make the same move, or they would no longer enclose them.
    m_pao.TranslateVertices(-p, -1, -1);
    m_pao.TranslateFrameBoxes(-p, -1);
    m_modified = true;
    return true;
}

bool PaoEditController::Mirror(int axis) {
    if (axis < 1 || axis > 3 || !m_pao.IsParsed())
        return false;
    m_pao.Mirror(axis);
    m_modified = true;
    return true;
}

bool PaoEditController::SwapAxes(int pair) {
    if (pair < 1 || pair > 3 || !m_pao.IsParsed())
        return false;
    m_pao.SwapAxes(pair);
    m_modified = true;
    return true;
}

// ---- moves and rotations ----

bool PaoEditController::TranslateModel(vl::Vec3 offset, std::int32_t model, std::int32_t frame) {
    m_modified = true;
    return m_pao.TranslateModel(offset, model, frame);
}

bool PaoEditController::RotateModel(vl::Vec3 axis, float angle, std::int32_t model, std::int32_t frame,
                                    bool alsoShifts) {
    m_modified = true;
    return m_pao.RotateModel(axis, angle, model, frame, alsoShifts);
}

bool PaoEditController::NeedsPendingTransforms() const {
    return m_pao.IsParsed() && (!m_pao.CanHaveTransforms() || m_pao.GetTransformsSize() != 0);
}

// Takes the transforms by value because their shifts are converted in place.
bool PaoEditController::BakeTransforms(std::vector<W8Transform> transforms) {
    if (m_pao.Meshes().empty() || transforms.empty())
        return false;
    // The block's vertex edits count integer points in thousandths; the preview shows animated models'
    // integer points that way too, other models' as they are.
    const W8MeshBlock& first = m_pao.Meshes().front();
    // Converts from edit units back to stored units. If the unit scale were 500, a shift of 2
    // would become 1000, or 1 where the extra 0.001 for integer points applies.
    float perPreviewUnit = GetEntityUnitScale(std::uint32_t(Kind()));
    if (first.IntegerVertices() && !IsMonModelKind(Kind()))
        perPreviewUnit *= 0.001f;
    // Only the shift is a length; the other parts of a transform do not depend on the unit.
    for (W8Transform& t : transforms)
        t.vShift = t.vShift * perPreviewUnit;
    m_pao.Meshes().front().ApplyFrameTransforms(transforms);
    Reparse();
    m_modified = true;
    return true;
}
