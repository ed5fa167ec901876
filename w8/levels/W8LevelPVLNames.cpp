// Name services of the PVL level file: lookups, unique names, the trigger name lists that refer to
// entities and variables.

#include "app/ValueHelpers.h"
#include "app/W8GameStore.h"
#include "platform/FormatW.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/FixedTextField.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/PvlRecordWalk.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationTrigger.h"

#include <cstring>

namespace {

using namespace W8TriggerLayout;

// The comma-separated names of a list field, as a case-insensitive set.
PvlNameSet ReadList(const std::uint8_t* field) {
    PvlNameSet names;
    const std::string text = ReadFixedText(field, kListSize);
    std::size_t start = 0;
    // The comparison includes the end of the text. The last name moves start to one past the end,
    // which ends the loop. Empty pieces are dropped, so "a, ,B" gives a and B.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        std::string name = text.substr(start, comma - start);
        const auto first = name.find_first_not_of(' ');
        const auto last = name.find_last_not_of(' ');
        name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
        if (!name.empty())
            names.insert(name);
        start = comma + 1;
    }
    return names;
}

// Joins the names back; false (field unchanged) when they do not fit with the terminator.
bool WriteList(std::uint8_t* field, const PvlNameSet& names) {
    // The names come out in the order of the set. A list that is rewritten loses its original
    // order, its spacing and its repeated names.
    std::string text;
    for (const auto& n : names) {
        if (!text.empty())
            text += ',';
        text += n;
    }
    return WriteFixedTextWhole(field, kListSize, text);
}

// Steps to the next numbered form of the name within maxLength characters; the buffer has one more
// for the terminator. When no further name can be made the result is false and the name is
// unchanged.
bool NextName(std::string& name, std::size_t maxLength) {
    std::vector<char> buffer(maxLength + 1, 0);
    if (name.size() > maxLength)
        return false;
    std::memcpy(buffer.data(), name.data(), name.size());
    if (!MakeNextNumberedName(buffer.data(), buffer.size()))
        return false;
    name = buffer.data();
    return true;
}

// Index of the first of count entries whose name (nameOf(i)) matches case-insensitively, or -1.
template <typename NameOf> std::int32_t FindNamed(std::size_t count, const std::string& name, NameOf nameOf) {
    for (std::size_t i = 0; i < count; ++i)
        if (pvl::SameName(nameOf(i), name))
            return std::int32_t(i);
    return -1;
}

// Keeps stepping until find reports a free name. A name that is free from the start is kept. On
// false the name holds the last one tried, which is still taken.
template <typename Find> bool MakeUnique(std::string& name, std::size_t maxLength, Find find) {
    while (find(name) >= 0)
        if (!NextName(name, maxLength))
            return false;
    return true;
}

} // namespace

// Calls fn(view, index, embedded) for each trigger that parses, first the level's own, then those
// inside objects. For an embedded trigger the index is that of its object. When fn returns false
// the whole walk ends, including the pass over the objects that has not begun yet. Fields may be
// rewritten only from methods that are not const; the const callers take the view as const.
template <typename Fn> void CW8LevelPVL::ForEachTrigger(bool levelTriggers, bool objects, Fn fn) const {
    // The views only read or rewrite fields in place; the blocks never change their size here.
    if (levelTriggers) {
        auto& block = const_cast<W8PvlRecordBlock&>(m_triggers);
        for (std::size_t i = 0; i < block.offsets.size(); ++i) {
            W8LocationTrigger view;
            std::uint8_t* at = block.bytes.data() + block.offsets[i];
            // A record that does not parse is passed over, yet the index still counts it, so
            // indices stay those of the block.
            if (view.Parse(at, block.bytes.size() - block.offsets[i], true) == 0)
                continue;
            if (!fn(view, std::int32_t(i), false))
                return;
        }
    }
    if (objects) {
        auto& block = const_cast<W8PvlRecordBlock&>(m_objects);
        for (std::size_t i = 0; i < block.offsets.size() && i < m_objectTriggers.size(); ++i) {
            // Size 0 marks an object without a trigger.
            if (m_objectTriggers[i].second == 0)
                continue;
            W8LocationTrigger view;
            std::uint8_t* at = block.bytes.data() + block.offsets[i] + m_objectTriggers[i].first;
            if (view.Parse(at, m_objectTriggers[i].second, true) == 0)
                continue;
            if (!fn(view, std::int32_t(i), true))
                return;
        }
    }
}

std::int32_t CW8LevelPVL::FindLightByName(const std::string& name) const {
    return FindNamed(m_lights.size(), name, [&](std::size_t i) { return m_lights[i].GetName(); });
}

std::int32_t CW8LevelPVL::FindCameraByName(const std::string& name) const {
    return FindNamed(m_cameras.offsets.size(), name, [&](std::size_t i) {
        const std::uint8_t* record = m_cameras.bytes.data() + m_cameras.offsets[i];
        return ReadFixedText(record + W8PvlCameraLayout::kName.offset, W8PvlCameraLayout::kName.size);
    });
}

// Searches every stored record and not just the visible ones, so a new unique name also avoids
// names beyond the visible count.
std::int32_t CW8LevelPVL::FindParticleSystemByName(const std::string& name) const {
    return FindNamed(m_particles.size(), name, [&](std::size_t i) {
        return ReadFixedText(m_particles[i].data() + kParticleNameOffset, kParticleNameSize);
    });
}

std::int32_t CW8LevelPVL::FindNamedPosPointByName(const std::string& name) const {
    return FindNamed(m_namedPoints.size(), name, [&](std::size_t i) {
        return ReadFixedText(m_namedPoints[i].data() + kNamedPointNameOffset, kNamedPointNameSize);
    });
}

std::int32_t CW8LevelPVL::FindMaterialByName(const std::string& name) const {
    return FindNamed(m_materials.size(), name,
                     [&](std::size_t i) { return m_materials[i].GetText(W8MaterialLayout::kName); });
}

// An index out of range gives an empty name, just like an object that has no name.
std::string CW8LevelPVL::GetObjectName(std::int32_t index) const {
    if (index < 0 || std::size_t(index) >= m_objects.offsets.size())
        return {};
    return ReadFixedText(m_objects.bytes.data() + m_objects.offsets[std::size_t(index)] +
                             W8ObjectLayout::kName.offset,
                         W8ObjectLayout::kNameSize);
}

// The index counts within the halos, not in the combined numbering. Halo records share the object
// layout, hence the same name field.
std::string CW8LevelPVL::GetHaloName(std::int32_t index) const {
    if (index < 0 || std::size_t(index) >= m_halos.offsets.size())
        return {};
    return ReadFixedText(m_halos.bytes.data() + m_halos.offsets[std::size_t(index)] +
                             W8ObjectLayout::kName.offset,
                         W8ObjectLayout::kNameSize);
}

// Returns a combined index, with the halos numbered after the objects: with 10 objects, halo 3 is
// found as 13. An object wins over a halo of the same name.
std::int32_t CW8LevelPVL::FindObjectByName(const std::string& name) const {
    const auto objects = std::int32_t(m_objects.offsets.size());
    for (std::int32_t i = 0; i < objects; ++i)
        if (pvl::SameName(GetObjectName(i), name))
            return i;
    for (std::int32_t i = 0; i < GetVisibleHaloCount() && std::size_t(i) < m_halos.offsets.size(); ++i)
        if (pvl::SameName(GetHaloName(i), name))
            return objects + i;
    return -1;
}

// The two exceptions let a trigger keep its own name while it is checked against the others, and
// -1 excepts none. The result does not tell whether it is a level trigger or an object index, so
// it serves to learn whether the name is taken.
std::int32_t CW8LevelPVL::FindTriggerName(const std::string& name, std::int32_t exceptObject,
                                          std::int32_t exceptTrigger) const {
    std::int32_t found = -1;
    ForEachTrigger(true, true, [&](const W8LocationTrigger& t, std::int32_t i, bool embedded) {
        if (i == (embedded ? exceptObject : exceptTrigger) || !pvl::SameName(t.GetName(), name))
            return true;
        found = i;
        return false;
    });
    return found;
}

// Loads the other level's file for this one question. A level that cannot be loaded answers the
// same as one without the point.
bool CW8LevelPVL::LevelHasNamedPosPoint(CW8GameStore& store, int level, const std::string& name) {
    CW8LevelPVL other;
    return other.Load(store, level, kW8ReadLooseFirst) && other.FindNamedPosPointByName(name) >= 0;
}

// The limit is one less than the field size, leaving room for the terminator. The other MakeUnique
// methods do the same with their own fields.
bool CW8LevelPVL::MakeUniqueLightName(std::string& name) const {
    return MakeUnique(name, W8LightLayout::kNameSize - 1,
                      [&](const std::string& n) { return FindLightByName(n); });
}

bool CW8LevelPVL::MakeUniqueCameraName(std::string& name) const {
    return MakeUnique(name, W8PvlCameraLayout::kName.size - 1,
                      [&](const std::string& n) { return FindCameraByName(n); });
}

bool CW8LevelPVL::MakeUniqueParticleSystemName(std::string& name) const {
    return MakeUnique(name, kParticleNameSize - 1,
                      [&](const std::string& n) { return FindParticleSystemByName(n); });
}

bool CW8LevelPVL::MakeUniqueNamedPosPointName(std::string& name) const {
    return MakeUnique(name, kNamedPointNameSize - 1,
                      [&](const std::string& n) { return FindNamedPosPointByName(n); });
}

// No trigger is excepted, so a trigger that is already in the level finds its own name taken and
// would be renumbered.
bool CW8LevelPVL::MakeUniqueTriggerName(std::string& name) const {
    return MakeUnique(name, kNameSize - 1, [&](const std::string& n) { return FindTriggerName(n, -1, -1); });
}

// Each search that finds something overwrites the result of the one before, so the order sets the
// priority: lights are weakest, then triggers in objects, cameras, level triggers, and particle
// systems strongest. If light 2 and particle system 5 share a name, the answer is 5 with the
// particle system kind. When nothing matches, the result is -1 and kind stays 0.
std::int32_t CW8LevelPVL::FindEntityByName(const std::string& name, int& kind, CW8GameStore* store) const {
    kind = 0;
    std::int32_t result = -1;
    if (std::int32_t i = FindLightByName(name); i >= 0) {
        result = i;
        kind = kW8KindLight;
    }
    // The name compared is that of the object's trigger, not of the object, although the index and
    // kind returned are the object's. The walk never stops early, so the last match wins.
    ForEachTrigger(false, true, [&](const W8LocationTrigger& t, std::int32_t i, bool) {
        if (pvl::SameName(t.GetName(), name)) {
            result = i;
            kind = kW8KindDynamicObject;
        }
        return true;
    });
    if (std::int32_t i = FindCameraByName(name); i >= 0) {
        result = i;
        kind = kW8KindCameraRoute;
    }
    ForEachTrigger(true, false, [&](const W8LocationTrigger& t, std::int32_t i, bool) {
        if (pvl::SameName(t.GetName(), name)) {
            result = i;
            kind = t.GetKind() == kSound ? kW8KindSoundTrigger : kW8KindTrigger;
        }
        return true;
    });
    if (std::int32_t i = FindParticleSystemByName(name); i >= 0) {
        result = i;
        kind = kW8KindParticleSystem;
    }
    if (result >= 0 || !store)
        return result;
    // A name may belong to another level, whose code it starts with.
    const int level = FindLevelByCode(name.c_str());
    // This level has just been searched, so its own code is no reason to load it again.
    if (level == kW8NoLevel || level == m_levelId)
        return -1;
    CW8LevelPVL other;
    other.SetAsk(Asker());
    if (!other.Load(*store, level, kW8ReadLooseFirst))
        return -1;
    // The null store keeps the search to one further level. An index found here counts in the
    // other level's file, which is gone after the return, so it must not be used on this level's
    // lists.
    return other.FindEntityByName(name, kind, nullptr);
}

// Replaces oldName in the name lists of kCommon triggers, or removes it when newName is empty. In
// "Door1,Lamp", renaming Door1 to Gate gives "Gate,Lamp". Returns true only if some list was
// really rewritten. Without a filter all trigger types are visited.
bool CW8LevelPVL::ReplaceTriggerReferences(const std::string& oldName, const std::string& newName,
                                           const W8PvlReferenceFilter* filter) {
    // Without an old name there is nothing to look for. The comparison is exact, so a change of
    // upper and lower case alone still goes through.
    if ((oldName.empty() && newName.empty()) || (!oldName.empty() && oldName == newName) || oldName.empty())
        return false;
    const std::int32_t type = filter ? filter->type : -1;
    const unsigned lists = filter ? filter->lists : 7u;
    bool changed = false;
    ForEachTrigger(true, true, [&](W8LocationTrigger& t, std::int32_t, bool) {
        if (t.GetKind() != kCommon || (type != -1 && t.GetType() != type))
            return true;
        const std::pair<unsigned, std::size_t> fields[] = {
            {kPvlAffectedEntities, kAffectedEntities.offset},
            {kPvlExpectedVariables, kExpectedVariables.offset},
            {kPvlAffectedVariables, kAffectedVariables.offset}};
        for (const auto& [flag, offset] : fields) {
            if (!(lists & flag))
                continue;
            std::uint8_t* field = t.MutableData() + offset;
            PvlNameSet names = ReadList(field);
            // The set ignores case, so a reference is found however it is spelled. If the new name
            // is already in the list, the two become one entry.
            if (!names.erase(oldName))
                continue;
            if (!newName.empty())
                names.insert(newName);
            // A list that would outgrow its field keeps its old text rather than losing names.
            if (WriteList(field, names))
                changed = true;
        }
        return true;
    });
    if (changed)
        SetModified();
    return changed;
}

// The old code is taken from m_levelId, so this must run before the level gets its new number.
void CW8LevelPVL::RenameLevelCodeInTriggers(int newLevel) {
    const char* oldCode = GetLevelCode(m_levelId);
    const char* newCode = GetLevelCode(newLevel);
    if (oldCode && newCode) {
        ForEachTrigger(true, true, [&](W8LocationTrigger& t, std::int32_t, bool) {
            t.RenameTeleportTarget(oldCode, newCode);
            return true;
        });
    }
    SetModified();
}

// Adds to the set what the triggers can change; names already in it stay. Triggers whose flag for
// affecting variables is 0 are skipped even if their list has text.
void CW8LevelPVL::CollectVariableNames(PvlNameSet& names) const {
    ForEachTrigger(true, true, [&](const W8LocationTrigger& t, std::int32_t i, bool embedded) {
        if (t.GetKind() != kCommon || t.GetU8(kAffectsVariables) == 0)
            return true;
        const PvlNameSet list = ReadList(t.Data() + kAffectedVariables.offset);
        // A path-condition trigger of an object changes one variable per stop of the object.
        const std::int32_t stops = embedded && t.GetType() == 64 && std::size_t(i) < m_objectSegments.size()
                                       ? m_objectSegments[std::size_t(i)]
                                       : 0;
        // An object with 3 stops and the variable Gate yields Gate, Gate0, Gate1 and Gate2.
        for (const auto& n : list) {
            names.insert(n);
            for (std::int32_t k = 0; k < stops; ++k)
                names.insert(n + std::to_string(k));
        }
        return true;
    });
}

// Gives -2 for a variable known by its full name, 0 to 9 for a known variable followed by one
// digit, and -1 for no match. Since a full match is negative too, callers should go by kind, which
// is 0 only when nothing matched.
std::int32_t CW8LevelPVL::MatchVariableName(const std::string& name, int& kind) const {
    kind = 0;
    PvlNameSet variables;
    CollectVariableNames(variables);
    // The full name is tried first. A numbered name that CollectVariableNames added itself, such
    // as Gate1, gives -2 and not 1. If only Lamp is known, Lamp7 gives 7.
    if (variables.count(name)) {
        kind = kW8KindVariable;
        return -2;
    }
    if (!name.empty() && name.back() >= '0' && name.back() <= '9' &&
        variables.count(name.substr(0, name.size() - 1))) {
        kind = kW8KindVariable;
        return name.back() - '0';
    }
    return -1;
}

// Gathers the names of triggers that list the given entity, from objects and from the level alike.
// Triggers that share a name appear once, as the result is a set.
void CW8LevelPVL::CollectAffectingTriggers(const std::string& name, PvlNameSet& names) const {
    if (name.empty())
        return;
    auto visit = [&](const W8LocationTrigger& t, std::int32_t, bool) {
        if (t.GetKind() == kCommon && t.GetU8(kAffectsOthers) != 0 &&
            ReadList(t.Data() + kAffectedEntities.offset).count(name))
            names.insert(t.GetName());
        return true;
    };
    ForEachTrigger(false, true, visit);
    ForEachTrigger(true, false, visit);
}

// Goes by the flag in the object's header alone and does not look at its trigger. Halos are not
// visited, and objects with equal names are listed once each.
void CW8LevelPVL::CollectObjectsWithPathConditions(std::vector<std::string>& names) const {
    for (std::size_t i = 0; i < m_objects.offsets.size(); ++i) {
        const std::uint8_t* record = m_objects.bytes.data() + m_objects.offsets[i];
        if (RecordView(record, W8ObjectLayout::kHeaderSize).GetInt(W8ObjectLayout::kFlags) &
            W8ObjectLayout::kFlagBlocksPassage)
            names.push_back(GetObjectName(std::int32_t(i)));
    }
}

// The trigger and the object are named independently, each checked against its own kind of names.
// Both are tried even if the first fails, and true means both are unique. It is meant for an
// object not yet in the level, as one already there would find its own names taken.
bool CW8LevelPVL::MakeUniqueObjectNames(W8LocationObject& object) const {
    bool ok = true;
    if (object.HasTrigger()) {
        W8LocationTrigger trigger = object.Trigger();
        std::string name = trigger.GetName();
        ok =
            MakeUnique(name, kNameSize - 1, [&](const std::string& n) { return FindTriggerName(n, -1, -1); });
        // The trigger goes back into the object only when its name changed and the new one was
        // accepted.
        if (name != trigger.GetName() && trigger.SetName(name))
            object.SetTrigger(trigger);
    }
    std::string name = object.GetName();
    const bool objectOk = MakeUnique(name, W8ObjectLayout::kNameSize - 1,
                                     [&](const std::string& n) { return FindObjectByName(n); });
    if (name != object.GetName())
        object.SetNameBytes(name);
    return ok && objectOk;
}

// An empty trigger stands for none. With no old trigger the references are left alone, as there is
// no name to look for; with no new one the old name is removed from the lists.
void CW8LevelPVL::ReplaceTriggerInfo(const W8LocationTrigger& oldTrigger, const W8LocationTrigger& newTrigger,
                                     CW8LevelSTS* sts, CW8GameStore* store) {
    const std::string oldName = oldTrigger.IsEmpty() ? std::string() : oldTrigger.GetName();
    const std::string newName = newTrigger.IsEmpty() ? std::string() : newTrigger.GetName();
    // The entry in the STS data can be replaced only when both the file and the store are given.
    // The references in this level are updated either way.
    if (sts && store)
        sts->ReplaceObjectEntry(*store, oldName, newName,
                                newTrigger.IsEmpty() ? std::string() : newTrigger.GetLootName());
    ReplaceTriggerReferences(oldName, newName);
}

// Splits combined indices back into the two groups: with 10 objects, 4 is object 4 and 12 is halo
// 2. Indices that fit neither, including halos past the visible count, are dropped without notice,
// so the lists can be shorter than the input.
void CW8LevelPVL::GetObjectNamesByCombinedIndex(const std::set<std::int32_t>& indices,
                                                std::vector<std::string>& dynamicNames,
                                                std::vector<std::string>& haloNames) const {
    const auto objects = std::int32_t(m_objects.offsets.size());
    for (std::int32_t i : indices) {
        if (i >= 0 && i < objects)
            dynamicNames.push_back(GetObjectName(i));
        else if (i >= objects && i - objects < GetVisibleHaloCount())
            haloNames.push_back(GetHaloName(i - objects));
    }
}

// Names come in rising index order, and indices outside the visible particle systems are skipped.
void CW8LevelPVL::GetParticleSystemNames(const std::set<std::int32_t>& indices,
                                         std::vector<std::string>& names) const {
    for (std::int32_t i : indices)
        if (i >= 0 && i < GetVisibleParticleCount())
            names.push_back(
                ReadFixedText(m_particles[std::size_t(i)].data() + kParticleNameOffset, kParticleNameSize));
}

// Sets the valid byte to 1 wherever it holds another value and returns how many points were
// changed. A second call gives 0 and leaves the modified mark alone.
int CW8LevelPVL::FixNamedPoints() {
    int fixed = 0;
    for (NamedPointRecord& point : m_namedPoints)
        if (point[W8PvlNamedPointLayout::kValid.offset] != 1) {
            point[W8PvlNamedPointLayout::kValid.offset] = 1;
            ++fixed;
        }
    if (fixed > 0)
        SetModified();
    return fixed;
}
