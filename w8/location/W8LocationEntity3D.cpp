/*
 * Turns one entity of the open location into a mesh and its materials for the 3D view.
 * BuildLocationEntity3D empties the output and hands the kind to a builder, which checks the
 * index, reads the entity's record from a level file through the editor, converts positions to
 * edit units where the record needs it and fills the mesh. Items, monsters, objects and triggers
 * fall back to a placeholder box when their own model cannot be built, so false mostly means a bad
 * index or an unreadable record. GetLocationEntity3DCount gives the range of indexes a caller may
 * ask for, and IsLocationEntity3DKind the kinds.
 */
#include "w8/location/W8LocationEntity3D.h"

#include "app/EntityKinds.h"
#include "app/RecordLayout.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "app/W8Resources.h"
#include "browsers/ItemAccessors.h"
#include "browsers/MonsterRecords.h"
#include "platform/CodePage.h"
#include "platform/GamePath.h"
#include "render/ProxyModels.h"
#include "render/W83DMeshBuilders.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8Box.h"
#include "w8/geometry/W8Transform.h"
#include "w8/levels/LevelRecordBytes.h"
#include "w8/levels/PvlRecordWalk.h"
#include "w8/levels/W8AutomapFilters.h"
#include "w8/levels/W8LevelLVL.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LevelWPT.h"
#include "w8/levels/W8LocationLight.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationParticleSystem.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/levels/W8PvlCameraRoute.h"
#include "w8/location/W8LocationPageController.h"
#include "w8/location/WayPointDrawing.h"
#include "w8/models/ModelBytes.h"
#include "w8/models/ModelFiles.h"
#include "w8/models/W8AnimationDescriptor.h"
#include "w8/models/W8ItmModel.h"
#include "w8/models/W8MeshBlockGeometry.h"
#include "w8/models/W8Model.h"
#include "w8/models/W8ModelLayouts.h"
#include "w8/models/W8MonModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// The kind of the 3D view's placeholder items (47, a kind without a name).
constexpr int kPlaceholderKind = 47;
// The size of the way point model when it stands for a sun light, used in place of that model's
// usual scale.
constexpr float kSunProxyScale = 20.0f;
// Shared by the translucent shapes: light spheres, cubes, automap planes and trigger shapes.
const char* const kGlassTexture = "itemsglass.tga";
// Set on the glass of a selected light's sphere and of all trigger shapes, flat and box ones too;
// cubes and automap planes go without it.
constexpr std::int64_t kSphereMaterialFlag = 0x10;
constexpr std::uint8_t kStopAfterCycle = 1;
constexpr std::uint8_t kAnimBackAndForth = 2;

// Takes the point by value because the conversion works in place. The scale is chosen by kind, so
// a caller must pass the kind the point belongs to. Lengths go through it as well: a radius is put
// in x with y and z zero, and x is read back.
vl::Vec3 EditUnits(vl::Vec3 p, int kind) {
    ScalePointToEditUnits(p, std::uint32_t(kind));
    return p;
}

// The item's own model, else the placeholder box.
bool BuildItem(ILocationEditor& editor, std::int32_t index, W8Entity3D& out) {
    namespace L = W8StsItemLayout;
    const CW8LevelSTS& sts = editor.GetSTS();
    if (index < 0 || index >= sts.ItemCount())
        return false;
    const std::size_t at = sts.ItemOffset(index);
    const vl::Vec3 position = EditUnits(sts.GetVec3(at, L::kPosition), kEntityItem);
    CW8GameStore* store = editor.GetGameStore();
    const int item = int(sts.GetField(at, L::kType));
    // The level stores only an item number, which the open database need not hold. A number
    // outside the table, or no store at all, skips the model and ends at the placeholder, so the
    // item can still be seen and picked.
    if (store && item >= 0 && item < store->GetCount(W8Database::Items)) {
        const std::wstring path =
            BuildW8ResourcePath(GetW8ItemModelFile(store->GetItem(item)), kW8KindItemModel);
        std::vector<std::uint8_t> bytes;
        W8ItmModel itm;
        W8Model model;
        // The steps depend on each other from left to right, and the first that fails leads to the
        // placeholder. The path is tested before the read because it is built from a file name in
        // the item's record, which must not lead out of the game's folders.
        if (vl::IsConfinedRelativePath(path) &&
            store->ReadGameFile(path, bytes, GetW8ResourceArchive(kW8KindItemModel), kW8ReadLooseFirst) &&
            itm.Parse(std::move(bytes)) && itm.ToGeometry(model) && MeshFromModel(out.mesh, model, 0) &&
            out.mesh.vertexCount > 0) {
            // The vertices themselves are moved to the item's place at scale 1, so the bounds have
            // to be computed after this. The mesh's position is kept beside them as the entity's
            // origin and does not move the vertices again here.
            ScaleAndMoveMesh(out.mesh, 1.0f, position);
            out.mesh.ComputeBounds();
            out.mesh.position = position;
            out.materials = model.materials;
            return true;
        }
    }
    return BuildProxyMesh(kPlaceholderKind, GetEntityModelScale(kPlaceholderKind), position, out.mesh,
                          out.materials);
}

// A monster entry: the model its script rests in (mirrored as the entry asks), sized by the entry's scale
// within the script's range, turned to its facing and standing at its position; the placeholder box when
// that model shows no faces. Nothing when the script names no model to rest in.
bool BuildMonster(ILocationEditor& editor, std::int32_t index, W8Entity3D& out, W8ResourceReads* given) {
    namespace M = W8StsMonsterLayout;
    const CW8LevelSTS& sts = editor.GetSTS();
    CW8GameStore* store = editor.GetGameStore();
    // Offset 0 stands for no entry: it is what an index out of range gives, and the next test
    // turns it into a failure before a field is read.
    const std::size_t at = index >= 0 && index < sts.MonsterCount() ? sts.MonsterOffset(index) : 0;
    if (at == 0 || !store)
        return false;
    // A caller that builds many monsters can pass its own reads to share them between calls;
    // otherwise a set is made for this one. It is declared at function level because the reference
    // below must stay valid until the model is loaded.
    std::optional<W8ResourceReads> own;
    W8ResourceReads& reads = given ? *given : own.emplace(*store);
    const std::int64_t type = sts.GetField(at, M::kType);
    if (type < 0 || type >= store->GetCount(W8Database::Monsters))
        return false;
    // The view needs the record's length as well as its address, as both come from the store for
    // this one monster type.
    const RecordView monster(store->GetMonster(int(type)),
                             store->GetRecordLength(W8Database::Monsters, int(type)));
    W8AnimationDescriptor script;
    LoadGameAnimationDescriptor(reads, GetW8MonsterModelScript(monster), kW8KindMonsterModelScript, script);
    const std::string idle = script.GetIdleAnimation();
    if (idle.empty())
        return false;
    const vl::Vec3 position = EditUnits(sts.GetVec3(at, M::kPosition), kW8KindMonsterModel);
    // A scale that is no number reads as none, and one the script's range turns to nothing shows the
    // model at its own size.
    float scale = sts.GetFloat(at, M::kScale);
    if (!std::isfinite(scale))
        scale = 0;
    // Written as a negated comparison so that a result that is no number also falls back to 1. An
    // entry with scale 0 whose range allows 0 is therefore shown at full size, not shrunk to a
    // point.
    if (!(script.ClampScale(scale) > 0))
        scale = 1;
    W8MonModel model;
    // Mirroring is applied while loading and the scale while the mesh is made, so the transform
    // below carries only the turn and the shift. A model that loads but has no faces counts as a
    // failure, since nothing would be visible.
    if (LoadGameMonModel(reads, vl::AnsiToWide(idle), kW8KindMonsterModel,
                         int(sts.GetField(at, M::kMirroring)), model) &&
        MeshFromMonModel(out.mesh, out.materials, model, scale) && out.mesh.FaceCount() > 0) {
        // The facing is stored less a half turn; one that is no number faces as 0 does. The model's
        // particle systems are left out: their emitters follow the model's own frame, not the turned one.
        const float facing = sts.GetFloat(at, M::kFacing);
        W8Transform place;
        place.vShift = position;
        place.vRAxis = {0, 1, 0};
        // A stored facing of 0 gives an angle of 3.1415927, half a turn about the vertical axis; a
        // stored 3.1415927 gives a full turn, which leaves the model as it was made.
        place.fRAngle = (std::isfinite(facing) ? facing : 0.0f) + 3.1415927f;
        out.mesh.emitters.clear();
        // Each animation frame gets the same placing, or the monster would jump back to its
        // unturned place while it plays: 12 frames need 12 equal transforms. A frame count of 0
        // still needs one.
        const std::size_t frames = std::size_t(std::max<std::int32_t>(out.mesh.frameCount, 1));
        out.mesh.ApplyFrameTransforms(std::vector<W8Transform>(frames, place), -1);
        out.mesh.ComputeBounds();
        out.mesh.position = position;
        return true;
    }
    // A model that failed late may have left part of itself in the mesh, which must go before the
    // placeholder is built.
    out.mesh.Clear();
    return BuildProxyMesh(kPlaceholderKind, GetEntityModelScale(kPlaceholderKind), position, out.mesh,
                          out.materials);
}

// The colour and the opacity are each caller's own; the texture is the common one. The material
// still has to be appended to the entity's list, and faces refer to it by its index there.
W8Material GlassMaterial(float red, float green, float blue, float opacity) {
    W8Material material;
    InitMaterialRecord(material, kGlassTexture, red, green, blue, opacity);
    return material;
}

// A light is drawn as a small proxy, a sun light with the way point's model to tell it apart.
// Selecting it adds the sphere of its reach to the same mesh, so the view gets one entity either
// way.
bool BuildLight(ILocationEditor& editor, std::int32_t index, W8Entity3D& out, bool selected) {
    const W8LocationLight* light = editor.GetPVL().GetLight(index);
    if (!light)
        return false;
    const vl::Vec3 position = EditUnits(light->GetFramePosition(-1), kW8KindLight);
    const bool built = light->IsSunLight() ? BuildProxyMesh(kW8KindWayPoint, kSunProxyScale, position,
                                                            out.mesh, out.materials)
                                           : BuildProxyMesh(kW8KindLight, GetEntityModelScale(kW8KindLight),
                                                            position, out.mesh, out.materials);
    // Covers two cases at once: a failed proxy returns false, and an unselected light returns true
    // with the proxy alone.
    if (!built || !selected)
        return built;
    // The sphere the light reaches, in its colour.
    const vl::Vec3 colour = light->GetColour();
    // The light's intensity is passed as the opacity, so a stronger light shows a denser sphere.
    W8Material sphere = GlassMaterial(colour.x, colour.y, colour.z, light->GetIntensity());
    sphere.SetInt(W8MaterialLayout::kFlags, sphere.GetInt(W8MaterialLayout::kFlags) | kSphereMaterialFlag);
    out.materials.push_back(sphere);
    // The sphere's faces take the last material, the one just appended: after a proxy with 2
    // materials its index is 2. Appending another material between the two steps would give the
    // sphere the wrong one.
    const float radius = EditUnits({light->GetRadius(), 0, 0}, kW8KindLight).x;
    // The sphere's fineness follows the radius as stored, before the unit conversion: a radius of
    // 3 gives 10 steps, 42.7 gives 42 and 500 gives 100. The limits keep small spheres round and
    // large ones cheap to draw.
    const std::int32_t steps = std::clamp(std::int32_t(light->GetRadius()), 10, 100);
    BuildSphereMesh(out.mesh, position, radius, std::int32_t(out.materials.size()) - 1, steps, steps, false);
    out.mesh.ComputeBounds();
    out.mesh.position = position;
    return true;
}

// An arrow at every point, turned as the point is: point p owns faces 22p to 22p + 21.
bool BuildCameraRoute(ILocationEditor& editor, std::int32_t index, W8Entity3D& out) {
    std::size_t size = 0;
    const std::uint8_t* record = editor.GetPVL().GetCamera(index, &size);
    if (!record)
        return false;
    const W8PvlCameraRoute route(record, size);
    W8Entity3D arrow;
    // The arrow is built at the origin so that each copy can be turned about its own origin before
    // it is moved to its key. A route without keys is refused here, which the later use of the
    // first key relies on.
    if (route.Keys().empty() || !BuildProxyMesh(kW8KindCameraRoute, GetEntityModelScale(kW8KindCameraRoute),
                                                {}, arrow.mesh, arrow.materials))
        return false;
    const int stride = arrow.mesh.GetVertexStride();
    const std::int32_t per = arrow.mesh.vertexCount;
    // Copying the arrow brings over its vertex layout and other settings; its vertices are then
    // replaced by room for one arrow per key. With 66 vertices and 3 keys that is 198.
    out.mesh = arrow.mesh;
    std::uint8_t* data = out.mesh.AllocVertices(per * std::int32_t(route.Keys().size()));
    // The copy already holds one arrow's face materials. The loop adds a set for each key, so
    // without this there would be one set too many and the faces would no longer match their
    // materials.
    out.mesh.faceMaterials.clear();
    for (std::size_t k = 0; k < route.Keys().size(); ++k) {
        const W8Placement& key = route.Keys()[k];
        // An axis of length zero cannot be normalised, so such a key, like one with angle 0,
        // leaves the arrow unturned.
        const bool turned = key.fRAngle != 0 && vl::Vec3Length(key.vRAxis) > 0;
        const vl::Matrix turn = turned ? vl::MatrixRotationAxis(vl::Vec3Normalize(key.vRAxis), key.fRAngle)
                                       : vl::MatrixIdentity();
        const vl::Vec3 at = EditUnits(key.vPos, kW8KindCameraRoute);
        for (std::int32_t i = 0; i < per; ++i) {
            std::uint8_t* v = data + (k * std::size_t(per) + std::size_t(i)) * std::size_t(stride);
            // The whole vertex is copied first, then its position, which stands at its start, is
            // overwritten with the turned and moved one. The other order would lose the new
            // position.
            std::memcpy(v, arrow.mesh.Vertices() + std::size_t(i) * std::size_t(stride), std::size_t(stride));
            const vl::Vec3 p = vl::Vec3TransformCoord(arrow.mesh.VertexPosition(i), turn) + at;
            std::memcpy(v, &p, sizeof p);
        }
        out.mesh.faceMaterials.insert(out.mesh.faceMaterials.end(), arrow.mesh.faceMaterials.begin(),
                                      arrow.mesh.faceMaterials.end());
    }
    out.mesh.vertexCount = per * std::int32_t(route.Keys().size());
    // The route as a whole has no place of its own, so its first key serves as the entity's
    // position.
    out.mesh.position = EditUnits(route.Keys().front().vPos, kW8KindCameraRoute);
    out.mesh.ComputeBounds();
    out.materials = arrow.materials;
    return true;
}

bool BuildCube(ILocationEditor& editor, std::int32_t index, W8Entity3D& out) {
    namespace L = W8StsCubeLayout;
    const CW8LevelSTS& sts = editor.GetSTS();
    if (index < 0 || index >= sts.CubeCount())
        return false;
    const std::size_t at = sts.CubeOffset(index);
    const vl::Vec3 position = sts.GetVec3(at, L::kPosition);
    // The corners are stored relative to the cube's position and are added to it before the
    // conversion: a position x of 10 with a minimum of -2 and a maximum of 3 spans 8 to 13 in
    // stored units.
    const W8Box box{EditUnits(position + sts.GetVec3(at, L::kMin), kW8KindCube),
                    EditUnits(position + sts.GetVec3(at, L::kMax), kW8KindCube)};
    // The box's faces use material 1, the glass; the empty material in slot 0 only keeps that
    // index right.
    out.materials = {W8Material(), GlassMaterial(0.3f, 0.6f, 1.0f, 0.35f)};
    BuildBoxMesh(out.mesh, std::span<const W8Box>(&box, 1), nullptr, 0, 1, true);
    // This is the stored position, which need not be the middle of the box, as the two corners may
    // lie unevenly about it.
    out.mesh.position = EditUnits(position, kW8KindCube);
    return out.mesh.vertexCount > 0;
}

// The layer is only a height, so its plane is made as wide as the level: it spans the octree's
// world box in x and z and lies at the layer's height, with the glass in slot 1 as for cubes.
bool BuildAutomapPlane(ILocationEditor& editor, std::int32_t index, W8Entity3D& out) {
    const W8AutomapFilters& filters = editor.GetAutomapFilters();
    if (index < 0 || index >= filters.GetLayerCount())
        return false;
    const W8Box box = editor.GetOCT().GetWorldBox();
    const float height = filters.GetLayerHeight(index);
    out.materials = {W8Material(), GlassMaterial(0.2f, 0.2f, 0.0f, 0.1f)};
    BuildFlatQuadMesh(out.mesh, {(box.min.x + box.max.x) / 2, height, (box.min.z + box.max.z) / 2}, box, 1,
                      true);
    return out.mesh.vertexCount > 0;
}

// The sky file's firmament (index 0) or one of its sky objects or celestial bodies, where the sky file
// places it (the views draw the sky about the eye).
bool BuildSkyEntry(ILocationEditor& editor, int kind, std::int32_t index, W8Entity3D& out) {
    const CW8LevelLVL& lvl = editor.GetLVL();
    W8Model model;
    vl::Vec3 position;
    if (kind == kW8KindFirmament) {
        if (index != 0 || !MeshBlockFirstFrameToGeometry(lvl.Firmament(), kW8KindFirmament, model))
            return false;
    } else {
        W8LocationObject object;
        // Every part of the model, each where its own transforms put it about the entry.
        if (!lvl.GetObject(kind, index, object) ||
            !object.Model().PartsToGeometry(model, kApplyScale | kApplyRotation | kApplyShift))
            return false;
        position = EditUnits(object.GetPosition(), kind);
    }
    // Both branches meet here with a model to convert; one that yields no vertices counts as no
    // entry, and there is no placeholder in the sky.
    if (!MeshFromModel(out.mesh, model, 0) || out.mesh.vertexCount <= 0)
        return false;
    // An entry's model is kept about its own origin; the entry's position places it in the sky.
    ScaleAndMoveMesh(out.mesh, 1.0f, position);
    out.mesh.ComputeBounds();
    // A celestial body is a flat picture that always shows its face to the eye, which the views put at
    // the centre of the sky.
    if (kind == kW8KindCelestialBody)
        out.mesh.FaceTowards({0, 0, 0});
    out.mesh.position = position;
    out.materials = model.materials;
    return true;
}

// A dynamic object or halo: every part of its model where its transforms place it (the first frame
// unless animated), else the placeholder box at the object's position. Halos keep their first frame and
// are not turned by their transforms.
bool BuildObject(ILocationEditor& editor, int kind, std::int32_t index, W8Entity3D& out, bool animate) {
    const CW8LevelPVL& pvl = editor.GetPVL();
    W8LocationObject object;
    std::size_t size = 0;
    // The index is tested before the record is copied out. Halos and dynamic objects share one
    // record form but stand in separate lists, so the kind picks the list.
    if (!pvl.IsValidObjectIndex(kind, index) ||
        !CopyObjectRecord(kind == kW8KindHalo ? pvl.Halos() : pvl.Objects(), index, object, size))
        return false;
    // Already in edit units, unlike the positions the other builders read, so it must not be
    // converted again.
    const vl::Vec3 position = object.GetEditPosition();
    const W8PaoBlock& pao = object.Model();
    W8Model model;
    const bool halo = kind == kW8KindHalo;
    // -1 asks for the whole animation and 0 for the first frame alone. A halo gets 0 even when
    // animation is wanted.
    const std::int32_t frame = animate && !halo ? -1 : 0;
    const unsigned transformFlags =
        halo ? kApplyScale | kApplyShift : kApplyScale | kApplyRotation | kApplyShift;
    if (pao.PartsToGeometry(model, transformFlags) && MeshFromModel(out.mesh, model, frame) &&
        out.mesh.FaceCount() > 0) {
        // A single frame has nothing to time, so the interval is set only for a mesh that really
        // has several.
        if (out.mesh.frameCount > 1)
            out.mesh.frameTime = std::uint32_t(pao.FrameIntervalMs());
        // A model that stops after its whole frame cycle plays back and forth.
        if (pao.GetMovementStop() == kStopAfterCycle)
            out.mesh.animMode = kAnimBackAndForth;
        out.mesh.position = position;
        out.materials = model.materials;
        return true;
    }
    out.mesh.Clear();
    return BuildProxyMesh(kPlaceholderKind, GetEntityModelScale(kPlaceholderKind), position, out.mesh,
                          out.materials);
}

// A trigger's proxy at its position; when selected also its shape (sphere, plane or box) in glass.
bool BuildTrigger(ILocationEditor& editor, std::int32_t index, W8Entity3D& out, bool selected) {
    std::size_t size = 0;
    const std::uint8_t* record = editor.GetPVL().GetTrigger(index, &size);
    W8LocationTrigger trigger;
    // The trigger is parsed from a copy, so building its picture cannot change the level; a result
    // of 0 means the record could not be read as a trigger.
    if (!record || trigger.ParseCopy(record, size) == 0)
        return false;
    const vl::Vec3 position = EditUnits(trigger.GetPosition(), kW8KindTrigger);
    const int proxy = trigger.GetEntityKind();
    // The placeholder is tried only when the trigger's own kind has no proxy model, and the build
    // fails only when both do.
    if (!BuildProxyMesh(proxy, GetEntityModelScale(proxy), position, out.mesh, out.materials) &&
        !BuildProxyMesh(kPlaceholderKind, GetEntityModelScale(kPlaceholderKind), position, out.mesh,
                        out.materials))
        return false;
    const int shape = trigger.GetShapeType();
    if (!selected || shape == kTriggerNoShape)
        return true;
    W8Material glass = GlassMaterial(1.0f, 1.0f, 1.0f, 0.3f);
    glass.SetInt(W8MaterialLayout::kFlags, glass.GetInt(W8MaterialLayout::kFlags) | kSphereMaterialFlag);
    out.materials.push_back(glass);
    // Taken after the glass is appended, so it points at the glass and not at one of the proxy's
    // materials.
    const std::int32_t material = std::int32_t(out.materials.size()) - 1;
    switch (shape) {
    case kTriggerPlane: {
        // When the trigger gives no plane the proxy stays as the whole picture and the build still
        // succeeds.
        std::array<vl::Vec3, 4> c;
        // A flat hexahedron: its front and back faces are the quad seen from either side.
        if (trigger.GetPlane(c, kW8KindTrigger))
            BuildHexahedronMesh(out.mesh, {c[0], c[1], c[3], c[2], c[0], c[1], c[3], c[2]}, material, false);
        break;
    }
    case kTriggerSoundBox: {
        namespace T = W8TriggerLayout;
        const W8Box box{trigger.GetVec3(T::kSndBoxMin), trigger.GetVec3(T::kSndBoxMax)};
        const W8Transform place = w8model::LoadTransform(trigger.Data() + T::kSndRotation.offset);
        // The box is given in its own frame; the transform turns and shifts it into place, and its
        // scale is left out on purpose of the flags.
        BuildBoxMesh(out.mesh, std::span<const W8Box>(&box, 1), &place, kApplyRotation | kApplyShift,
                     material, false);
        break;
    }
    // A shape that is neither a plane nor a sound box is shown as a sphere of the trigger's
    // radius, with the same limits on its steps as a light's: a radius of 4 still gets 10.
    default: {
        const float radius = EditUnits({trigger.GetRadius(), 0, 0}, kW8KindTrigger).x;
        const std::int32_t steps = std::clamp(std::int32_t(trigger.GetRadius()), 10, 100);
        BuildSphereMesh(out.mesh, position, radius, material, steps, steps, false);
        break;
    }
    }
    out.mesh.ComputeBounds();
    out.mesh.position = position;
    return true;
}

// Monster generators, named points and way points: the proxy model of their kind where they stand.
bool BuildProxyEntity(ILocationEditor& editor, int kind, std::int32_t index, W8Entity3D& out) {
    vl::Vec3 position;
    switch (kind) {
    case kW8KindMonsterGenerator: {
        const CW8LevelSTS& sts = editor.GetSTS();
        if (index < 0 || index >= sts.MongenCount())
            return false;
        position = sts.GetVec3(sts.MongenOffset(index), W8StsMongenLayout::kPosition);
        break;
    }
    case kW8KindNamedPoint: {
        const CW8LevelPVL::NamedPointRecord* point = editor.GetPVL().GetNamedPosPoint(index);
        // The record alone is not proof enough: the index must also lie within the list, so that
        // what is drawn agrees with the count given to callers.
        if (!point || index >= std::int32_t(editor.GetPVL().NamedPoints().size()))
            return false;
        position = w8rec::LoadPlacement(point->data() + W8PvlNamedPointLayout::kPlacement.offset).vPos;
        break;
    }
    // Reached for way points, the one other kind sent here. Index 0 does not arrive from
    // BuildLocationEntity3D, which draws the whole network for it.
    default:
        if (index < 0 || index >= editor.GetWPT().WayPointCount())
            return false;
        position = editor.GetWPT().GetWayPoint(index).pos;
        break;
    }
    // The cases above leave the position in stored units, so it is converted once here, by the
    // entity's own kind.
    position = EditUnits(position, kind);
    return BuildProxyMesh(kind, GetEntityModelScale(kind), position, out.mesh, out.materials) ||
           BuildProxyMesh(kPlaceholderKind, GetEntityModelScale(kPlaceholderKind), position, out.mesh,
                          out.materials);
}

bool BuildParticle(ILocationEditor& editor, std::int32_t index, W8Entity3D& out) {
    const CW8LevelPVL& pvl = editor.GetPVL();
    const CW8LevelPVL::ParticleRecord* record = pvl.GetParticleSystem(index);
    // Records past the visible count may exist but are not offered as entities;
    // GetLocationEntity3DCount stops at the same number.
    if (!record || index >= pvl.GetVisibleParticleCount())
        return false;
    // The view needs writable bytes; the level's record stays as it is.
    CW8LevelPVL::ParticleRecord copy = *record;
    return BuildParticleSystem3D(W8LocationParticleSystem(copy.data()), out.mesh, out.materials);
}

} // namespace

// These are the kinds that the count and the build below also handle. A new kind has to be added
// in all three places, or it will be accepted here and then count as 0 or fail to build.
bool IsLocationEntity3DKind(int kind) {
    return kind == kEntityItem || kind == kW8KindMonsterGenerator || kind == kW8KindNamedPoint ||
           kind == kW8KindParticleSystem || kind == kW8KindWayPoint || kind == kW8KindHalo ||
           kind == kW8KindDynamicObject || kind == kW8KindTrigger || kind == kW8KindLight ||
           kind == kW8KindCameraRoute || kind == kW8KindCube || kind == kW8KindAutomapLayer ||
           kind == kW8KindFirmament || kind == kW8KindSkyObject || kind == kW8KindCelestialBody ||
           kind == kW8KindMonsterModel;
}

// Valid indexes run from 0 to one less than this. Counts that could come back negative are raised
// to 0, so a loop over them simply does not run, and a kind that is not handled also gives 0.
std::int32_t GetLocationEntity3DCount(ILocationEditor& editor, int kind) {
    switch (kind) {
    case kEntityItem:
        return editor.GetSTS().ItemCount();
    case kW8KindMonsterGenerator:
        return std::max(editor.GetSTS().MongenCount(), 0);
    case kW8KindNamedPoint:
        return std::int32_t(editor.GetPVL().NamedPoints().size());
    case kW8KindParticleSystem:
        return std::max(editor.GetPVL().GetVisibleParticleCount(), 0);
    case kW8KindWayPoint:
        return std::max(editor.GetWPT().WayPointCount(), 0);
    case kW8KindHalo:
    case kW8KindDynamicObject:
        return std::max(editor.GetPVL().GetObjectCount(kind), 0);
    case kW8KindTrigger:
        return std::int32_t(editor.GetPVL().Triggers().offsets.size());
    case kW8KindLight:
        return std::int32_t(editor.GetPVL().Lights().size());
    case kW8KindCameraRoute:
        return std::int32_t(editor.GetPVL().Cameras().offsets.size());
    case kW8KindCube:
        return editor.GetSTS().CubeCount();
    case kW8KindAutomapLayer:
        return editor.GetAutomapFilters().GetLayerCount();
    case kW8KindFirmament:
        // There is at most one firmament, so a parsed one gives the single index 0 that
        // BuildSkyEntry accepts.
        return editor.GetLVL().Firmament().IsParsed() ? 1 : 0;
    case kW8KindSkyObject:
    case kW8KindCelestialBody:
        return std::max(editor.GetLVL().GetObjectCount(kind), 0);
    case kW8KindMonsterModel:
        return std::max(editor.GetSTS().MonsterCount(), 0);
    default:
        return 0;
    }
}

// The selected flag matters only for triggers and lights, the animate flag only for dynamic
// objects, and the reads only for monsters. The output is emptied first, so an entity can be built
// again into the same object; after false its contents should not be used.
bool BuildLocationEntity3D(ILocationEditor& editor, int kind, std::int32_t index, W8Entity3D& out,
                           bool selected, bool animate, W8ResourceReads* reads) {
    out.mesh.Clear();
    out.materials.clear();
    // Way point 0 stands for the whole network, drawn as one mesh; index 3, for instance, gives
    // the proxy of that single way point.
    if (kind == kW8KindWayPoint && index == 0) {
        if (editor.GetWPT().WayPointCount() < 1)
            return false;
        DrawWayPoints(editor.GetWPT(), out.mesh, out.materials);
        return true;
    }
    switch (kind) {
    case kEntityItem:
        return BuildItem(editor, index, out);
    case kW8KindMonsterGenerator:
    case kW8KindNamedPoint:
    case kW8KindWayPoint:
        return BuildProxyEntity(editor, kind, index, out);
    case kW8KindParticleSystem:
        return BuildParticle(editor, index, out);
    case kW8KindHalo:
    case kW8KindDynamicObject:
        return BuildObject(editor, kind, index, out, animate);
    case kW8KindTrigger:
        return BuildTrigger(editor, index, out, selected);
    case kW8KindLight:
        return BuildLight(editor, index, out, selected);
    case kW8KindCameraRoute:
        return BuildCameraRoute(editor, index, out);
    case kW8KindCube:
        return BuildCube(editor, index, out);
    case kW8KindAutomapLayer:
        return BuildAutomapPlane(editor, index, out);
    case kW8KindFirmament:
    case kW8KindSkyObject:
    case kW8KindCelestialBody:
        return BuildSkyEntry(editor, kind, index, out);
    case kW8KindMonsterModel:
        return BuildMonster(editor, index, out, reads);
    default:
        return false;
    }
}

// Works from a particle system alone, without the editor, and does not empty the mesh itself, so
// the caller passes an empty one.
bool BuildParticleSystem3D(const W8LocationParticleSystem& system, W83DMesh& mesh,
                           std::vector<W8Material>& materials) {
    W8Transform place = system.GetTransform();
    const vl::Vec3 shift = EditUnits(place.vShift, kW8KindParticleSystem);
    place.vShift = shift;
    // The proxy is built at the origin because the transform applied next already holds the
    // converted shift; giving it the position here too would move it twice.
    if (!BuildProxyMesh(kW8KindParticleSystem, GetEntityModelScale(kW8KindParticleSystem), {}, mesh,
                        materials))
        return false;
    mesh.ApplyFrameTransforms(std::span<const W8Transform>(&place, 1), 0);
    // The emitter turns its box but does not scale it; the drawn box does the same.
    constexpr std::int32_t kRecordMaterial = 1;
    if (system.GetBirthArea() == W8ParticleLayout::kBoxBirthArea) {
        const W8Box box = system.GetLocalBox(false);
        BuildBoxMesh(mesh, std::span<const W8Box>(&box, 1), &place, kApplyRotation | kApplyShift,
                     kRecordMaterial, false);
    }
    // The emitter gets a copy of the record with its shift set to zero, while the place is given
    // by the mesh's position. The system's own record is left unchanged.
    std::array<std::uint8_t, W8ParticleLayout::kSize> unplaced;
    std::copy_n(system.Record(), unplaced.size(), unplaced.begin());
    RecordView view(unplaced.data(), unplaced.size());
    w8rec::SetVec3(view, W8ParticleSystemLayout::kShift, {});
    mesh.emitters.emplace_back().Setup(unplaced);
    // The proxy's materials are replaced by two copies of the system's own, slot 1 being the one
    // the birth box uses. Proxy faces may refer to slots beyond these two, so their indexes are
    // brought into range afterwards, once the list has its final size.
    materials.assign(2, system.GetMaterial());
    mesh.ClampFaceMaterials(materials.size());
    mesh.ComputeBounds();
    mesh.position = shift;
    return true;
}
