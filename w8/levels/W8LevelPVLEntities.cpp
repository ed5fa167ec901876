// The entity lists of the PVL level file: materials, lights, dynamic objects and halos, camera routes,
// triggers, particle systems, named position points, the environment and the automap node values. Changes
// to objects, halos, particle systems and triggers keep the OCT and STS files of the level in step.

#include "app/W8GameStore.h"
#include "platform/ByteOrder.h"
#include "w8/levels/FixedTextField.h"
#include "w8/levels/LevelRecordBytes.h"
#include "w8/levels/PvlRecordWalk.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/levels/W8PvlCameraRoute.h"
#include "w8/models/ModelTextures.h"
#include "w8/models/W8ModelLayouts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The largest value a signed 16-bit field holds; the material and light lists refuse to grow past
// it.
constexpr std::int32_t kInt16Limit = 32767;
// Trigger type put in the reference filter when a camera route is renamed or deleted, so the
// replacement is limited to that type.
constexpr std::int32_t kCameraRouteActivate = 9;
constexpr std::int32_t kParticleTriggerTypes[] = {68, 69, 70}; // enable, disable, toggle

namespace Path = W8StsPathConditionsLayout;

std::string ParticleName(const CW8LevelPVL::ParticleRecord& record) {
    return RecordView(record.data(), record.size()).GetNarrow(W8ParticleSystemLayout::kName);
}

// The path-conditions record to file under a trigger name: what the caller gave, in a zero-filled record of
// the STS size, so a short record never leaves stray bytes behind it.
std::vector<std::uint8_t> PathRecord(const std::vector<std::uint8_t>& given) {
    // Input longer than the STS size is cut, since the copy takes the smaller of both lengths.
    std::vector<std::uint8_t> record(Path::kSize, 0);
    std::copy_n(given.begin(), std::min(given.size(), record.size()), record.begin());
    return record;
}

// The STS record filed under name, or empty.
std::vector<std::uint8_t> StsPathRecord(const CW8LevelSTS& sts, const std::string& name) {
    if (name.empty())
        return {};
    // A position of 0 is taken as not found. The end of the record is checked against the image
    // too, so a record cut off by the end of the file counts as missing instead of being read past
    // it.
    const std::size_t at = sts.FindObjectRecord(name);
    const auto& image = sts.Image();
    if (at == 0 || at + Path::kSize > image.size())
        return {};
    return {image.begin() + std::ptrdiff_t(at), image.begin() + std::ptrdiff_t(at + Path::kSize)};
}

// A float-to-cell conversion that never leaves the int range.
std::int64_t CellOf(double value) {
    // The negated range test also catches NaN, for which both comparisons are false, so it ends up
    // as cell 0 like a value that is too large. The limit keeps a cell times 2^21 near 2.1e15,
    // well inside 64 bits.
    if (!(value > -1e9 && value < 1e9))
        return 0;
    return std::int64_t(value); // truncation toward zero
}

// What the level file keeps of one object record besides its offset: where its trigger sits and its
// segment count.
struct RecordFacts {
    // Offset and size; the pair 0, 0 stands for an object without a trigger, and for records that
    // are not objects.
    std::pair<std::size_t, std::size_t> trigger{0, 0};
    std::int32_t segments = 0;
};

// The size of the record at `at` (objects, cameras or triggers), 0 when it does not read.
std::size_t MeasureRecord(W8PvlRecordBlock& block, std::size_t at, bool objects, bool cameras,
                          RecordFacts& facts) {
    // Objects go through a full parse because the facts come out of it, while cameras and triggers
    // are only measured and leave the facts at their defaults. The reason text is dropped, as
    // callers only compare the size.
    std::wstring why;
    if (objects) {
        W8LocationObject object;
        const std::size_t size = object.Parse(block.bytes, at, true, false, &why);
        if (size != 0 && object.HasTrigger())
            facts.trigger = {object.TriggerOffset(), object.Trigger().Size()};
        facts.segments = size != 0 ? object.GetSegmentCount() : 0;
        return size;
    }
    if (cameras)
        return pvl::MeasureCamera(block.bytes.data() + at, block.bytes.size() - at, why);
    return W8LocationTrigger::MeasureBlock(block.bytes.data() + at, block.bytes.size() - at, &why);
}

} // namespace

// ---- record blocks ----

bool CopyObjectRecord(const W8PvlRecordBlock& block, std::int32_t i, W8LocationObject& out,
                      std::size_t& size) {
    // Callers keep reading the parsed object after the block has been spliced, and hand the size
    // back to SpliceRecord as the number of bytes to remove.
    const std::uint8_t* record = i < block.count ? block.Record(i, &size) : nullptr;
    return record && out.ParseCopy(record, size, false) != 0;
}

// Walks the block from its first byte, each measured size giving the start of the next record, and
// demands that exactly count records fill it. The lists are built aside and moved in at the end,
// so a failed walk leaves the old ones, but the bytes are the caller's to restore. The kind of
// record is told by the address of the block, so pass the member itself, never a copy.
bool CW8LevelPVL::ReindexBlock(W8PvlRecordBlock& block) {
    const bool objects = &block == &m_objects || &block == &m_halos;
    const bool cameras = &block == &m_cameras;
    std::vector<std::size_t> offsets;
    std::vector<std::pair<std::size_t, std::size_t>> triggers;
    std::vector<std::int32_t> segments;
    std::size_t at = 0;
    for (std::int32_t i = 0; i < block.count; ++i) {
        // Running out of bytes before count records are read is a failure; the test also keeps the
        // remaining length passed to the measuring from dropping to zero.
        if (at >= block.bytes.size())
            return false;
        RecordFacts facts;
        const std::size_t size = MeasureRecord(block, at, objects, cameras, facts);
        if (size == 0)
            return false;
        if (&block == &m_objects) {
            triggers.push_back(facts.trigger);
            segments.push_back(facts.segments);
        }
        offsets.push_back(at);
        at += size;
    }
    // Bytes left over after the last record mean that count and content disagree. An empty block
    // with count 0 passes, as both sides are 0.
    if (at != block.bytes.size())
        return false;
    block.offsets = std::move(offsets);
    if (&block == &m_objects) {
        m_objectTriggers = std::move(triggers);
        m_objectSegments = std::move(segments);
    }
    return true;
}

// Replaces `remove` bytes of record i (0: inserts in front of it, i = count appends) by the given bytes.
// A result that does not walk as records is undone.
bool CW8LevelPVL::SpliceRecord(W8PvlRecordBlock& block, std::int32_t i, std::size_t remove,
                               const std::vector<std::uint8_t>& bytes) {
    if (i < 0 || i > block.count || (remove != 0 && i == block.count))
        return false;
    // A record replaced by one of its own size (a move, a turn) is written in place: the others stay
    // where they are, so only it is read again. Dragging objects in a large location does this often.
    if (remove != 0 && remove == bytes.size() && std::size_t(i) < block.offsets.size()) {
        // With records of 100, 80 and 50 bytes the offsets are 0, 100 and 180; a new record 1 of
        // 80 bytes leaves the 180 valid, so no offset needs changing.
        const std::size_t at = block.offsets[std::size_t(i)];
        if (at + remove > block.bytes.size())
            return false;
        const std::vector<std::uint8_t> old(block.bytes.begin() + std::ptrdiff_t(at),
                                            block.bytes.begin() + std::ptrdiff_t(at + remove));
        std::copy(bytes.begin(), bytes.end(), block.bytes.begin() + std::ptrdiff_t(at));
        RecordFacts facts;
        const bool objects = &block == &m_objects || &block == &m_halos;
        // The measuring may read on to the end of the block, so a record whose content claims
        // another length than the one replaced shows up here and the old bytes go back.
        if (MeasureRecord(block, at, objects, &block == &m_cameras, facts) != remove) {
            std::copy(old.begin(), old.end(), block.bytes.begin() + std::ptrdiff_t(at));
            return false;
        }
        if (&block == &m_objects && std::size_t(i) < m_objectTriggers.size()) {
            m_objectTriggers[std::size_t(i)] = facts.trigger;
            m_objectSegments[std::size_t(i)] = facts.segments;
        }
        SetModified();
        return true;
    }
    // A record appended: only it is read, and a refusal only drops it again.
    const bool listed = &block != &m_objects || (m_objectTriggers.size() == std::size_t(block.count) &&
                                                 m_objectSegments.size() == std::size_t(block.count));
    if (remove == 0 && i == block.count && !bytes.empty() && listed &&
        block.offsets.size() == std::size_t(block.count)) {
        const std::size_t at = block.bytes.size();
        block.bytes.insert(block.bytes.end(), bytes.begin(), bytes.end());
        RecordFacts facts;
        const bool objects = &block == &m_objects || &block == &m_halos;
        if (MeasureRecord(block, at, objects, &block == &m_cameras, facts) != bytes.size()) {
            block.bytes.resize(at);
            return false;
        }
        block.offsets.push_back(at);
        ++block.count;
        if (&block == &m_objects) {
            m_objectTriggers.push_back(facts.trigger);
            m_objectSegments.push_back(facts.segments);
        }
        SetModified();
        return true;
    }
    // The copy holds bytes, offsets and count, all of which a failed walk needs back.
    const W8PvlRecordBlock saved = block;
    // An index equal to the count has no offset and means the end of the bytes.
    const std::size_t at =
        std::size_t(i) < block.offsets.size() ? block.offsets[std::size_t(i)] : block.bytes.size();
    if (at + remove > block.bytes.size())
        return false;
    block.bytes.erase(block.bytes.begin() + std::ptrdiff_t(at),
                      block.bytes.begin() + std::ptrdiff_t(at + remove));
    block.bytes.insert(block.bytes.begin() + std::ptrdiff_t(at), bytes.begin(), bytes.end());
    // Only a pure insert or a pure removal changes the count; replacing a record by one of another
    // size keeps it, and the walk then checks the result against this number.
    if (remove == 0 && !bytes.empty())
        ++block.count;
    else if (remove != 0 && bytes.empty())
        --block.count;
    if (!ReindexBlock(block)) {
        // Assigning into the member keeps its address, so ReindexBlock still recognises the block
        // and refreshes the object lists that go with it.
        block = saved;
        ReindexBlock(block);
        return false;
    }
    SetModified();
    return true;
}

// ---- combined numbering and lookups ----

std::int32_t CW8LevelPVL::ToCombinedObjectIndex(int kind, std::int32_t i) const {
    return kind == kW8KindDynamicObject || i < 0 ? i : i + m_objects.count;
}

// With 10 objects, 12 gives halo 2, while asking for a dynamic object gives -1. A number that
// belongs to an object comes out negative when asked for as a halo, as 7 gives -3, so callers have
// to test the sign.
std::int32_t CW8LevelPVL::FromCombinedObjectIndex(int kind, std::int32_t c) const {
    if (kind == kW8KindHalo)
        return c - m_objects.count;
    return c < m_objects.count ? c : -1;
}

const W8Material* CW8LevelPVL::GetMaterial(std::int32_t i) const {
    return i >= 0 && std::size_t(i) < m_materials.size() ? &m_materials[std::size_t(i)] : nullptr;
}

// Gives the first mesh that uses the material. The -1 for none is also returned for a bad index,
// so it does not prove that the material exists.
std::int32_t CW8LevelPVL::FindMeshUsingMaterial(std::int32_t i) const {
    if (i < 0 || std::size_t(i) >= m_materials.size())
        return -1;
    for (std::size_t m = 0; m < m_meshes.size(); ++m)
        if (m_meshes[m].UsesMaterial(i))
            return std::int32_t(m);
    return -1;
}

// ---- materials ----

std::int32_t CW8LevelPVL::InsertMaterial(std::int32_t i, const W8Material& material) {
    const auto count = std::int32_t(m_materials.size());
    // The count is stored in 16 bits.
    if (i < 1 || i > count || count >= kInt16Limit)
        return -1;
    m_materials.insert(m_materials.begin() + i, material);
    // Meshes refer to materials by number, so an insert in the middle must be passed on to each of
    // them; an append moves no existing number.
    if (i < count)
        for (W8LevelMesh& mesh : m_meshes)
            mesh.OnMaterialInserted(i);
    m_materialCount = std::int16_t(m_materials.size());
    SetModified();
    return i;
}

bool CW8LevelPVL::DeleteMaterial(std::int32_t i) {
    // A material still used by a mesh is refused, so no mesh is left pointing at the number that
    // goes away.
    if (i <= 0 || std::size_t(i) >= m_materials.size() || FindMeshUsingMaterial(i) >= 0)
        return false;
    m_materials.erase(m_materials.begin() + i);
    // The materials behind the erased one have moved down by one, and the meshes have to follow
    // before their numbers are used again.
    for (W8LevelMesh& mesh : m_meshes)
        mesh.OnMaterialRemoved(i);
    m_materialCount = std::int16_t(m_materials.size());
    SetModified();
    return true;
}

bool CW8LevelPVL::SetMaterial(std::int32_t i, const W8Material& material) {
    if (i < 0 || std::size_t(i) >= m_materials.size())
        return false;
    // The slot keeps its number, so the meshes need no notice.
    m_materials[std::size_t(i)] = material;
    SetModified();
    return true;
}

std::int32_t CW8LevelPVL::FindOrAddMaterial(const W8Material& material, std::set<std::string>* textures,
                                            bool& added) {
    added = false;
    // An equal material is reused under its existing number; the texture names are collected only
    // when none is found.
    for (std::size_t i = 0; i < m_materials.size(); ++i)
        if (m_materials[i].IsEqual(material))
            return std::int32_t(i);
    added = true;
    if (textures)
        CollectMaterialTextures(material, *textures);
    return InsertMaterial(std::int32_t(m_materials.size()), material);
}

std::size_t CW8LevelPVL::DeleteUnusedMaterials() {
    std::size_t removed = 0;
    // Runs from the end down, so a deletion only renumbers materials already visited. Material 0
    // is left out. The result is in bytes: three deletions give three times the material size.
    for (auto i = std::int32_t(m_materials.size()) - 1; i >= 1; --i)
        if (FindMeshUsingMaterial(i) < 0 && DeleteMaterial(i))
            removed += W8Material::kSize;
    return removed;
}

// Works on the materials stored inside the object and halo records, not on the level's own list.
// Each block is rebuilt in a separate buffer and swapped in whole, because a record that changes
// size moves every record behind it.
std::size_t CW8LevelPVL::RemoveUnusedObjectMaterials() {
    std::size_t removed = 0;
    for (W8PvlRecordBlock* block : {&m_objects, &m_halos}) {
        std::vector<std::uint8_t> bytes;
        bytes.reserve(block->bytes.size());
        std::size_t here = 0;
        for (std::int32_t i = 0; i < std::int32_t(block->offsets.size()); ++i) {
            std::size_t size = 0;
            const std::uint8_t* record = block->Record(i, &size);
            W8LocationObject object;
            if (object.ParseCopy(record, size, false) == 0) {
                // A record that does not parse is carried over byte for byte, so the count of the
                // block still holds.
                bytes.insert(bytes.end(), record, record + size);
                continue;
            }
            here += object.RemoveUnusedMaterials();
            const std::vector<std::uint8_t> edited = object.Bytes();
            bytes.insert(bytes.end(), edited.begin(), edited.end());
        }
        // Nothing was removed from this block, so the rebuilt buffer is dropped and the stored
        // bytes stay untouched.
        if (here == 0)
            continue;
        W8PvlRecordBlock saved = *block;
        block->bytes = std::move(bytes);
        if (!ReindexBlock(*block)) {
            *block = std::move(saved);
            ReindexBlock(*block);
            continue;
        }
        // The sum of a block counts only once its new bytes have passed the walk; one block can be
        // restored while the other keeps its change.
        removed += here;
    }
    if (removed)
        SetModified();
    return removed;
}

// ---- lights ----

const W8LocationLight* CW8LevelPVL::GetLight(std::int32_t i) const {
    return i >= 0 && std::size_t(i) < m_lights.size() ? &m_lights[std::size_t(i)] : nullptr;
}

std::int32_t CW8LevelPVL::InsertLight(std::int32_t i, const W8LocationLight& light, bool apply,
                                      std::set<std::int32_t>* meshes) {
    // Sun lights cannot be added here, nor deleted below; SetLight can only exchange one for
    // another.
    if (light.IsEmpty() || light.IsSunLight() || m_lights.size() >= std::size_t(kInt16Limit))
        return -1;
    // A bad index appends here, whereas InsertMaterial refuses it.
    if (i < 0 || std::size_t(i) > m_lights.size())
        i = std::int32_t(m_lights.size());
    m_lights.insert(m_lights.begin() + i, light);
    // Without apply the light is only listed and the mesh lighting stays as it is.
    if (apply)
        ApplyLight(light, true, meshes, -1);
    SetModified();
    return i;
}

bool CW8LevelPVL::SetLight(std::int32_t i, const W8LocationLight& light, std::set<std::int32_t>* meshes) {
    if (i < 0 || std::size_t(i) >= m_lights.size() || light.IsEmpty() ||
        light.IsSunLight() != m_lights[std::size_t(i)].IsSunLight())
        return false;
    // The old light is copied before its slot is overwritten, because its share must be taken out
    // of the meshes with the old values before the new light is added.
    const W8LocationLight old = m_lights[std::size_t(i)];
    m_lights[std::size_t(i)] = light;
    ApplyLight(old, false, meshes, -1);
    ApplyLight(light, true, meshes, -1);
    SetModified();
    return true;
}

bool CW8LevelPVL::DeleteLight(std::int32_t i, std::set<std::int32_t>* meshes) {
    if (i < 0 || std::size_t(i) >= m_lights.size() || m_lights[std::size_t(i)].IsSunLight())
        return false;
    const W8LocationLight old = m_lights[std::size_t(i)];
    // The light is taken out of the meshes while it is still in the list, and erased only after
    // that.
    ApplyLight(old, false, meshes, -1);
    m_lights.erase(m_lights.begin() + i);
    SetModified();
    return true;
}

void CW8LevelPVL::DeleteLastLights(std::int32_t n) {
    // A sun light is never removed, so the run stops at one.
    for (; n > 0 && !m_lights.empty() && !m_lights.back().IsSunLight(); --n) {
        m_lights.pop_back();
        SetModified();
    }
}

// ---- dynamic objects and halos ----

std::int32_t CW8LevelPVL::GetObjectCount(int kind) const {
    // The dummy halo is left out of this count although it is part of m_halos.count. Index checks
    // built on this therefore treat it as out of range.
    return kind == kW8KindHalo ? GetVisibleHaloCount() : m_objects.count;
}

bool CW8LevelPVL::IsValidObjectIndex(int kind, std::int32_t i) const {
    return i >= 0 && i < GetObjectCount(kind);
}

const std::uint8_t* CW8LevelPVL::GetObject(int kind, std::int32_t i, std::size_t* size) const {
    return IsValidObjectIndex(kind, i) ? (kind == kW8KindHalo ? m_halos : m_objects).Record(i, size)
                                       : nullptr;
}

// Stores the record first and then brings the OCT and the STS in step with it. A negative index
// appends; the return value is the index used, or -1 with nothing stored.
std::int32_t CW8LevelPVL::InsertObject(std::int32_t i, int kind, const W8LocationObject& object,
                                       CW8LevelOCT* oct, CW8LevelSTS* sts, CW8GameStore* store,
                                       const std::vector<std::uint8_t>* pathConditions) {
    if (object.IsEmpty() || (kind != kW8KindHalo && kind != kW8KindDynamicObject))
        return -1;
    W8PvlRecordBlock& block = kind == kW8KindHalo ? m_halos : m_objects;
    // Appends go in front of the dummy halo, and nothing goes behind it.
    const std::int32_t last = GetObjectCount(kind);
    if (i < 0)
        i = last;
    // The OCT's object marks move with every insert: marks it cannot read are not lost unasked.
    if (i > last || (oct && !oct->ConfirmObjectMarksLoss()) || !SpliceRecord(block, i, 0, object.Bytes()))
        return -1;
    if (oct)
        oct->OnObjectInserted(kind, i, object.IsHidden(), *this);
    const std::string trigger = object.GetTriggerName();
    // STS data is filed under the trigger name, so an object whose trigger has none gets no entry.
    // The loot entry needs the store, the path conditions do not.
    if (sts && !trigger.empty()) {
        if (store)
            sts->ReplaceObjectEntry(*store, std::string(), trigger, object.GetTriggerLootName());
        if (pathConditions)
            sts->ReplaceObjectRecord(std::string(), trigger, PathRecord(*pathConditions));
    }
    return i;
}

bool CW8LevelPVL::SetObject(int kind, std::int32_t i, const W8LocationObject& object, CW8LevelOCT* oct,
                            CW8LevelSTS* sts, CW8GameStore* store,
                            const std::vector<std::uint8_t>* pathConditions) {
    W8PvlRecordBlock& block = kind == kW8KindHalo ? m_halos : m_objects;
    std::size_t size = 0;
    W8LocationObject old;
    if (object.IsEmpty() || !CopyObjectRecord(block, i, old, size))
        return false;
    // The old names are read before the splice, as they are the keys under which the OCT and STS
    // still know the object.
    const std::string oldName = old.GetName();
    const std::string newName = object.GetName();
    const std::string oldTrigger = old.GetTriggerName();
    const std::string newTrigger = object.GetTriggerName();
    const bool modelsDiffer = !old.ModelsEqual(object);
    const std::int32_t combined = ToCombinedObjectIndex(kind, i);
    // An object that does not know whether it is hidden keeps the mark the OCT has for it. Without
    // an OCT the value is false and is not used.
    const bool hidden = oct && (object.IsHiddenKnown() ? object.IsHidden() : oct->IsObjectHidden(combined));
    // Confirmation is asked for only when the hidden mark really changes, so a plain move or turn
    // does not bring up the question.
    if ((oct && hidden != oct->IsObjectHidden(combined) && !oct->ConfirmObjectMarksLoss()) ||
        !SpliceRecord(block, i, size, object.Bytes()))
        return false;
    if (oct)
        oct->UpdateObjectEntry(kind, i, &oldName, &newName, hidden, modelsDiffer, true, *this);
    if (sts) {
        // Without new conditions the record filed under the old trigger name moves with the trigger.
        const std::vector<std::uint8_t> record =
            pathConditions ? PathRecord(*pathConditions) : StsPathRecord(*sts, oldTrigger);
        // The record has been copied out above, since this deletion would otherwise lose it. If
        // the new trigger has no name, the record is not filed again.
        sts->DeleteObjectRecord(oldTrigger);
        if (!record.empty() && !newTrigger.empty())
            sts->InsertObjectRecord(newTrigger, record);
    }
    ReplaceTriggerInfo(old.Trigger(), object.Trigger(), sts, store);
    return true;
}

bool CW8LevelPVL::DeleteObject(int kind, std::int32_t i, CW8LevelOCT* oct, CW8LevelSTS* sts) {
    W8PvlRecordBlock& block = kind == kW8KindHalo ? m_halos : m_objects;
    std::size_t size = 0;
    W8LocationObject old;
    // The dummy halo is the last record of its block and cannot be deleted here. The user is asked
    // last, after everything else that could refuse.
    if ((kind == kW8KindHalo && m_dummyHalo && i == block.count - 1) ||
        !CopyObjectRecord(block, i, old, size) || (oct && !oct->ConfirmObjectMarksLoss()))
        return false;
    if (oct)
        oct->OnObjectDeleted(ToCombinedObjectIndex(kind, i), old.GetName());
    const std::string trigger = old.GetTriggerName();
    if (!trigger.empty()) {
        // References to the trigger are blanked and its STS data removed while the name is still
        // known; the record itself goes last.
        ReplaceTriggerReferences(trigger, std::string());
        if (sts) {
            sts->DeleteObjectEntry(trigger);
            sts->DeleteObjectRecord(trigger);
        }
    }
    return SpliceRecord(block, i, size, {});
}

std::int32_t CW8LevelPVL::DeleteLastObjects(int kind, std::int32_t n, CW8LevelOCT* oct, CW8LevelSTS* sts) {
    std::int32_t removed = 0;
    // Deletes from the end so the remaining indices hold, and reads the count again on each pass.
    // Asking for 5 with 3 objects present returns 3; a refused deletion ends the run early.
    for (; n > 0 && GetObjectCount(kind) > 0; --n, ++removed)
        if (!DeleteObject(kind, GetObjectCount(kind) - 1, oct, sts))
            break;
    return removed;
}

std::int32_t CW8LevelPVL::AddDummyHalo(CW8LevelOCT* oct, CW8LevelSTS* sts) {
    if (IsEmpty() || m_dummyHalo)
        return -1;
    W8LocationObject quad;
    if (!quad.BuildDefault() || !quad.SetNameBytes(kDummyHaloName))
        return -1;
    std::vector<std::uint8_t> bytes = quad.Bytes();
    // The halo flag is set in the raw bytes, which are then parsed again so that the object handed
    // to InsertObject agrees with them.
    bytes[W8ObjectLayout::kHaloFlag.offset] = 1;
    W8LocationObject halo;
    if (halo.ParseCopy(bytes.data(), bytes.size(), false) == 0)
        return -1;
    const std::int32_t at = InsertObject(-1, kW8KindHalo, halo, oct, sts, nullptr);
    // Set only after the insert, because from then on DeleteObject takes the last halo for the
    // dummy and refuses to delete it.
    if (at >= 0)
        m_dummyHalo = true;
    return at;
}

// ---- camera routes ----

const std::uint8_t* CW8LevelPVL::GetCamera(std::int32_t i, std::size_t* size) const {
    return m_cameras.Record(i, size);
}

std::int32_t CW8LevelPVL::InsertCamera(std::int32_t i, const W8PvlCameraRoute& route) {
    const std::vector<std::uint8_t> record = route.GetRecord();
    std::wstring why;
    // The measured size must cover the whole record, so one with surplus bytes is refused before
    // it gets near the block.
    if (record.empty() || pvl::MeasureCamera(record.data(), record.size(), why) != record.size())
        return -1;
    if (i < 0)
        i = m_cameras.count;
    return SpliceRecord(m_cameras, i, 0, record) ? i : -1;
}

bool CW8LevelPVL::SetCamera(std::int32_t i, const W8PvlCameraRoute& route) {
    std::size_t size = 0;
    const std::uint8_t* old = GetCamera(i, &size);
    const std::vector<std::uint8_t> record = route.GetRecord();
    std::wstring why;
    if (!old || pvl::MeasureCamera(record.data(), record.size(), why) != record.size())
        return false;
    // The name is copied out before the splice overwrites the old record, and references are moved
    // from it to the new name.
    const std::string oldName =
        ReadFixedText(old + W8PvlCameraLayout::kName.offset, W8PvlCameraLayout::kName.size);
    const W8PvlReferenceFilter filter{kCameraRouteActivate, kPvlAffectedEntities};
    ReplaceTriggerReferences(oldName, route.GetName(), &filter);
    return SpliceRecord(m_cameras, i, size, record);
}

// The keys of camera i as placements (all of them, or the listed ones with their numbers); false for a
// bad camera or a key the route does not have.
bool CW8LevelPVL::TakeCameraKeys(std::int32_t i, const std::vector<std::int32_t>& keys,
                                 std::vector<std::int32_t>& numbers,
                                 std::vector<W8Placement>& placements) const {
    std::size_t size = 0;
    const std::uint8_t* record = GetCamera(i, &size);
    if (!record)
        return false;
    // A record is a fixed header followed by keys of equal size, so the key count follows from the
    // length: header plus three key sizes gives 3, with valid numbers 0 to 2.
    const auto count = std::int32_t((size - W8PvlCameraLayout::kSize) / W8PvlCameraLayout::kKeySize);
    numbers = keys;
    // An empty list means the whole route, not no keys.
    if (numbers.empty())
        for (std::int32_t k = 0; k < count; ++k)
            numbers.push_back(k);
    // One bad number rejects the whole request before any key is changed.
    if (std::any_of(numbers.begin(), numbers.end(), [&](std::int32_t k) { return k < 0 || k >= count; }))
        return false;
    placements.clear();
    for (std::int32_t k : numbers)
        placements.push_back(w8rec::LoadPlacement(record + W8PvlCameraLayout::kSize +
                                                  W8PvlCameraLayout::kKeySize * std::size_t(k)));
    return true;
}

// Does no checks of its own: the camera index and numbers must come from a successful
// TakeCameraKeys, with placements in the same order. Keys are overwritten in place, so the record
// size and all offsets stay valid.
void CW8LevelPVL::StoreCameraKeys(std::int32_t i, const std::vector<std::int32_t>& numbers,
                                  const std::vector<W8Placement>& placements) {
    std::uint8_t* record = m_cameras.bytes.data() + m_cameras.offsets[std::size_t(i)];
    for (std::size_t n = 0; n < numbers.size(); ++n)
        w8rec::StorePlacement(record + W8PvlCameraLayout::kSize +
                                  W8PvlCameraLayout::kKeySize * std::size_t(numbers[n]),
                              placements[n]);
    SetModified();
}

bool CW8LevelPVL::MoveCameraKeys(std::int32_t i, vl::Vec3 delta, const std::vector<std::int32_t>& keys) {
    std::vector<std::int32_t> numbers;
    std::vector<W8Placement> placements;
    if (!TakeCameraKeys(i, keys, numbers, placements))
        return false;
    // Each placement was loaded before any is written back, so a key listed twice moves once: at x
    // 10 with a delta of 5 both copies become 15, and 15 is stored twice.
    for (W8Placement& p : placements)
        p.vPos = p.vPos + delta;
    StoreCameraKeys(i, numbers, placements);
    return true;
}

bool CW8LevelPVL::RotateCameraKeys(std::int32_t i, vl::Vec3 axis, float angle,
                                   const std::vector<std::int32_t>& keys) {
    std::vector<std::int32_t> numbers;
    std::vector<W8Placement> placements;
    if (!TakeCameraKeys(i, keys, numbers, placements))
        return false;
    // A whole route is turned as one group by RotatePlacements, while listed keys are turned one
    // at a time. Listing every key is therefore not the same call as passing an empty list.
    if (keys.empty()) {
        // An angle that turns nothing counts as success, but leaves the level unmarked as
        // modified.
        if (IsNoRotationAngle(angle))
            return true;
        RotatePlacements(placements.data(), placements.data() + placements.size(), axis, angle);
    } else {
        for (W8Placement& p : placements)
            p.Rotate(axis, angle, nullptr);
    }
    StoreCameraKeys(i, numbers, placements);
    return true;
}

bool CW8LevelPVL::DeleteCamera(std::int32_t i) {
    std::size_t size = 0;
    const std::uint8_t* record = GetCamera(i, &size);
    if (!record)
        return false;
    // The name is taken from the record before the splice removes it, and triggers that activate
    // the route are cleared of it.
    const std::string name =
        ReadFixedText(record + W8PvlCameraLayout::kName.offset, W8PvlCameraLayout::kName.size);
    const W8PvlReferenceFilter filter{kCameraRouteActivate, kPvlAffectedEntities};
    ReplaceTriggerReferences(name, std::string(), &filter);
    return SpliceRecord(m_cameras, i, size, {});
}

// ---- triggers ----

const std::uint8_t* CW8LevelPVL::GetTrigger(std::int32_t i, std::size_t* size) const {
    return m_triggers.Record(i, size);
}

std::int32_t CW8LevelPVL::InsertTrigger(std::int32_t i, const W8LocationTrigger& trigger, CW8LevelSTS* sts,
                                        CW8GameStore* store) {
    if (trigger.IsEmpty())
        return -1;
    if (i < 0)
        i = m_triggers.count;
    // The STS is touched only after the block has accepted the record. An index beyond the count
    // is refused inside SpliceRecord.
    if (!SpliceRecord(m_triggers, i, 0, trigger.Bytes()))
        return -1;
    if (sts && store)
        sts->ReplaceObjectEntry(*store, std::string(), trigger.GetName(), trigger.GetLootName());
    return i;
}

bool CW8LevelPVL::SetTrigger(std::int32_t i, const W8LocationTrigger& trigger, CW8LevelSTS* sts,
                             CW8GameStore* store) {
    std::size_t size = 0;
    const std::uint8_t* record = GetTrigger(i, &size);
    W8LocationTrigger old;
    // The old trigger is parsed before the splice, because ReplaceTriggerInfo compares old and new
    // after the old bytes are gone.
    if (!record || trigger.IsEmpty() || old.ParseCopy(record, size) == 0)
        return false;
    if (!SpliceRecord(m_triggers, i, size, trigger.Bytes()))
        return false;
    ReplaceTriggerInfo(old, trigger, sts, store);
    return true;
}

bool CW8LevelPVL::DeleteTrigger(std::int32_t i, CW8LevelSTS* sts) {
    std::size_t size = 0;
    const std::uint8_t* record = GetTrigger(i, &size);
    W8LocationTrigger old;
    if (!record || old.ParseCopy(record, size) == 0)
        return false;
    const std::string name = old.GetName();
    // No filter is passed here, unlike for routes and particle systems, so the replacement is not
    // narrowed to one trigger type.
    ReplaceTriggerReferences(name, std::string());
    if (sts)
        sts->DeleteObjectEntry(name);
    return SpliceRecord(m_triggers, i, size, {});
}

// ---- particle systems ----

const CW8LevelPVL::ParticleRecord* CW8LevelPVL::GetParticleSystem(std::int32_t i) const {
    return i >= 0 && std::size_t(i) < m_particles.size() ? &m_particles[std::size_t(i)] : nullptr;
}

std::int32_t CW8LevelPVL::InsertParticleSystem(std::int32_t i, const ParticleRecord& record,
                                               CW8LevelOCT* oct) {
    // Counts without the dummy system, so an append lands in front of it and a larger index is
    // refused, which keeps the dummy last.
    const std::int32_t visible = GetVisibleParticleCount();
    if (i < 0)
        i = visible;
    if (i > visible)
        return -1;
    m_particles.insert(m_particles.begin() + i, record);
    SetModified();
    if (oct)
        oct->OnParticleInserted(i, *this);
    return i;
}

bool CW8LevelPVL::SetParticleSystem(std::int32_t i, const ParticleRecord& record, CW8LevelOCT* oct) {
    if (i < 0 || i >= GetVisibleParticleCount())
        return false;
    const std::string oldName = ParticleName(m_particles[std::size_t(i)]);
    const std::string newName = ParticleName(record);
    // Triggers name a particle system in three types of action, and a filter holds one type, so
    // the references are renamed in three passes before the old record is overwritten.
    for (std::int32_t type : kParticleTriggerTypes) {
        const W8PvlReferenceFilter filter{type, kPvlAffectedEntities};
        ReplaceTriggerReferences(oldName, newName, &filter);
    }
    m_particles[std::size_t(i)] = record;
    SetModified();
    // The record is stored whether or not the octree's sets had to change.
    if (oct)
        oct->UpdateParticleEntry(i, *this);
    return true;
}

bool CW8LevelPVL::DeleteParticleSystem(std::int32_t i, CW8LevelOCT* oct) {
    if (i < 0 || i >= GetVisibleParticleCount())
        return false;
    // The name must be read before the erase; the OCT is told afterwards and gets the index the
    // system had.
    const std::string name = ParticleName(m_particles[std::size_t(i)]);
    for (std::int32_t type : kParticleTriggerTypes) {
        const W8PvlReferenceFilter filter{type, kPvlAffectedEntities};
        ReplaceTriggerReferences(name, std::string(), &filter);
    }
    m_particles.erase(m_particles.begin() + i);
    SetModified();
    if (oct)
        oct->OnParticleDeleted(i);
    return true;
}

std::int32_t CW8LevelPVL::AddDummyParticleSystem(CW8GameStore& store, CW8LevelOCT* oct) {
    if (IsEmpty() || m_dummyParticle)
        return -1;
    // The material is taken from the archived level, so edits to the current material list have no
    // influence on it. A failed load returns before anything is changed.
    CW8LevelPVL archived;
    archived.SetAsk(Asker());
    if (!archived.Load(store, GetLevelId(), kW8ReadArchive))
        return -1;
    namespace L = W8ParticleSystemLayout;
    // Starts zeroed, so the fields not set below are written as 0.
    ParticleRecord record{};
    RecordView view(record.data(), record.size());
    view.SetInt(L::kType, 4);
    view.SetNarrow(L::kName, kDummyParticleName);
    for (int k = 0; k < 3; ++k)
        view.SetFloat(L::kScale, 1.0f, k);
    view.SetInt(L::kMaxPart, 1);
    // A level whose archived file has no second material gets a plain one rather than no material.
    const W8Material material = archived.Materials().size() > 1 ? archived.Materials()[1] : W8Material();
    std::copy_n(material.Bytes().begin(), W8Material::kSize, record.begin() + L::kMaterial.offset);
    const std::int32_t at = InsertParticleSystem(GetVisibleParticleCount(), record, oct);
    // The flag goes up only when the system is really in the list, so a failed attempt can be
    // repeated.
    if (at >= 0)
        m_dummyParticle = true;
    return at;
}

// ---- named position points ----

const CW8LevelPVL::NamedPointRecord* CW8LevelPVL::GetNamedPosPoint(std::int32_t i) const {
    return i >= 0 && std::size_t(i) < m_namedPoints.size() ? &m_namedPoints[std::size_t(i)] : nullptr;
}

std::int32_t CW8LevelPVL::InsertNamedPosPoint(std::int32_t i, const NamedPointRecord& record) {
    if (i < 0)
        i = std::int32_t(m_namedPoints.size());
    // An index equal to the size appends, one beyond it is refused.
    if (std::size_t(i) > m_namedPoints.size())
        return -1;
    m_namedPoints.insert(m_namedPoints.begin() + i, record);
    SetModified();
    return i;
}

bool CW8LevelPVL::SetNamedPosPoint(std::int32_t i, const NamedPointRecord& record) {
    // Serves as the range check: null means there is no such point.
    if (!GetNamedPosPoint(i))
        return false;
    m_namedPoints[std::size_t(i)] = record;
    SetModified();
    return true;
}

bool CW8LevelPVL::DeleteNamedPosPoint(std::int32_t i) {
    if (!GetNamedPosPoint(i))
        return false;
    m_namedPoints.erase(m_namedPoints.begin() + i);
    SetModified();
    return true;
}

// ---- environment and automap ----

bool CW8LevelPVL::SetEnvironment(const std::vector<std::uint8_t>& values) {
    namespace L = W8PvlEnvironmentLayout;
    // The input may end where the flags begin. Only the five values below are written, so the
    // flags of the level stay as they are.
    if (values.size() < L::kFlags.offset || m_environment.size() < L::kSize)
        return false;
    const RecordView from(values.data(), values.size());
    RecordView to(m_environment.data(), m_environment.size());
    // Each value is clamped to its range: a far fog of 1.4 becomes 1 and a view distance of 0
    // becomes 1. The infinite limits let one value through without a bound.
    const struct {
        const RecordField& field;
        float low, high;
    } limits[] = {{L::kNearFog, 0, 1},
                  {L::kFarFog, 0, 1},
                  {L::kF1, -HUGE_VALF, HUGE_VALF},
                  {L::kAmbientLight, 0, 1},
                  {L::kViewDistance, 1, 5000}};
    for (const auto& l : limits)
        to.SetFloat(l.field, std::clamp(from.GetFloat(l.field), l.low, l.high));
    SetModified();
    return true;
}

std::int32_t CW8LevelPVL::PackAutomapNode(const vl::Vec3& origin, float x, float y, float z) const {
    const double cell = m_automapCellSize;
    // The negated test refuses NaN as well as zero and negative sizes, before anything is divided
    // by it.
    if (!(cell > 0))
        return 0;
    const double dy = double(y) - origin.y;
    const std::int64_t ix = CellOf((double(x) - origin.x) / cell);
    std::int64_t iy = CellOf(dy / cell);
    const std::int64_t iz = CellOf((double(z) - origin.z) / cell);
    // Height is rounded to the nearest cell, while x and z are cut: with a cell of 500 an offset
    // of 1300 gives 2 for x, but 3 for y, as the remainder of 300 exceeds 250. Exactly half a cell
    // stays down.
    if (dy - double(iy) * cell > cell / 2)
        ++iy;
    // The parts are added, so a cell outside its field carries into the next one: iy 1024 reads
    // back as one more iz. Cells 2, 3 and 5 for x, z and y give 4194304 + 3072 + 5 = 4197381. The
    // unsigned casts keep the low 32 bits without signed overflow.
    return std::int32_t(std::uint32_t(std::uint64_t(ix * (1 << 21) + iz * (1 << 10) + iy)));
}

void CW8LevelPVL::UnpackAutomapNode(std::int32_t node, std::int32_t& ix, std::int32_t& iy, std::int32_t& iz) {
    // The top 11 bits hold x, and the shift keeps their sign, so x may be negative. The 11 bits of
    // z and 10 bits of y are masked and read as 0 to 2047 and 0 to 1023. The node 4197381 gives
    // back 2, 3 and 5.
    ix = node >> 21;
    iz = (node >> 10) & 0x7FF;
    iy = node & 0x3FF;
}

vl::Vec3 CW8LevelPVL::GetAutomapNodePosition(std::int32_t node, const vl::Vec3& origin) const {
    std::int32_t ix = 0, iy = 0, iz = 0;
    UnpackAutomapNode(node, ix, iy, iz);
    // Does not return the point that was packed but the cell's grid position: with a cell of 500,
    // offsets of 1300 come back as 1000 in x and z and 1500 in y. The same origin must be passed
    // as for packing.
    return {origin.x + float(ix) * m_automapCellSize, origin.y + float(iy) * m_automapCellSize,
            origin.z + float(iz) * m_automapCellSize};
}
