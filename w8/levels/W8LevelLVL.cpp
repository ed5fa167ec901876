/*
 * Finds the parts of a sky file inside its raw bytes and edits them there. Parse walks the image
 * from the firmament mesh at byte 0 through two object lists to the tail and records where each
 * part lies. Object edits take a copy through GetObject, change it and put its bytes back through
 * Splice, which parses the whole image again so that the offsets fit. m_fallbackFor remembers a
 * level that was given the test level's sky, and CanWrite refuses a save while it is set.
 */
#include "w8/levels/W8LevelLVL.h"

#include "app/StringTable.h"
#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/levels/LevelCatalogue.h"

using namespace W8LvlLayout;

bool CW8LevelLVL::Load(CW8GameStore& store, int levelId, int mode) {
    m_fallbackFor = -1;
    if (!CW8LevelBase::Load(store, levelId, mode))
        return false;
    // The base sets m_levelId to the level whose file was read. If level 7 is asked for and the
    // test level's sky is read instead, 7 is kept here; asking for the test level itself leaves
    // the mark at -1.
    if (m_levelId != levelId)
        m_fallbackFor = levelId;
    return true;
}

bool CW8LevelLVL::MoveTo(int levelId) {
    // The path is tried first because a refused move must keep the mark; without it a save could
    // overwrite the shared sky.
    if (BuildLevelFilePath(levelId, true).empty())
        return false;
    // Under a level's own name, the sky is no longer a stand-in for the shared one.
    m_fallbackFor = -1;
    return CW8LevelBase::MoveTo(levelId);
}

bool CW8LevelLVL::SaveAs(CW8GameStore& store, int levelId, bool commitNow) {
    const int fallback = m_fallbackFor;
    // The move clears the mark before CanWrite is asked, so a borrowed sky can be saved under a
    // level's own name. If the write then fails, the object is already at the new level and the
    // mark stays cleared.
    const bool ok = CW8LevelBase::SaveAs(store, levelId, commitNow);
    if (!ok && m_levelId != levelId)
        m_fallbackFor = fallback;
    return ok;
}

bool CW8LevelLVL::CanWrite(std::wstring& error) const {
    if (m_fallbackFor < 0)
        return true;
    error = vl::FormatW(LoadResString(kIdsLevelHasNoSky).c_str(), m_fallbackFor, m_path.c_str());
    return false;
}

// The offsets refer to the image and must go with it. m_fallbackFor is not reset here, so Load
// does that itself.
void CW8LevelLVL::Clear() {
    CW8LevelBase::Clear();
    m_parsed = false;
    m_firmament.Reset();
    m_firmamentEnd = 0;
    m_skyObjects = {};
    m_bodies = {};
    m_part9 = m_part10 = m_flag1 = m_flag2 = m_end = 0;
}

bool CW8LevelLVL::Parse() {
    // Set again only at the very end, so after a failure the accessors report no objects even if
    // some offsets were already recorded.
    m_parsed = false;
    m_skyObjects = {};
    m_bodies = {};
    std::wstring why;
    if (!m_firmament.Parse(m_image, 0, MeshBlockLayout{}, &why)) {
        m_error = L"Firmament: " + why;
        return false;
    }
    vl::ByteCursor in(m_image.data(), m_image.size(), L"LVL file");
    vl::ByteCursor part;
    in.Seek(m_firmament.End());
    m_firmamentEnd = in.Offset();
    // The results of the Sub calls are not tested one by one; the cursor is asked once, after the
    // last part, whether anything failed.
    in.Sub(kOpaqueAfterFirmament, part, L"the sky settings");
    const wchar_t* const listNames[] = {L"sky objects", L"celestial bodies"};
    for (List* list : {&m_skyObjects, &m_bodies}) {
        const wchar_t* what = listNames[list == &m_bodies ? 1 : 0];
        list->countAt = in.Offset();
        std::int32_t count = 0;
        if (!in.ReadI32(count))
            break;
        // Refused before the cast below, which would turn -1 into an enormous unsigned count.
        if (count < 0) {
            in.Fail(vl::FormatW(L"the count of %s at byte %u is %i", what, unsigned(list->countAt), count));
            break;
        }
        if (!in.CheckCount(std::uint64_t(count), kMinObjectSize, what))
            break;
        // An object's length is known only after parsing it, so the list is walked in order. With
        // the count at byte 996 the first object starts at 1000; if it is 300 bytes long, the next
        // starts at 1300.
        for (std::int32_t i = 0; i < count && in.Ok(); ++i) {
            W8LocationObject view;
            const std::size_t at = in.Offset();
            const std::size_t length = view.Parse(m_image, at, true, true, &why);
            if (length == 0) {
                in.Fail(vl::FormatW(L"%s %i of %i at byte %u: %s", what, i + 1, count, unsigned(at), why));
                break;
            }
            list->offsets.push_back(at);
            list->lengths.push_back(length);
            in.Sub(length, part);
        }
    }
    m_part9 = in.Offset();
    in.Sub(kPart9Size, part, L"the sky tail");
    m_part10 = in.Offset();
    in.Sub(kBlock10Size, part, L"the sky tail");
    // The flag byte is present even when its block is not. With the first flag at byte 5000, the
    // second is at 5001 if the first is zero, and at 5769 if a 768-byte block follows it.
    for (std::size_t* flag : {&m_flag1, &m_flag2}) {
        *flag = in.Offset();
        std::uint8_t set = 0;
        if (in.ReadU8(set) && set != 0)
            in.Sub(kFlagBlockSize, part,
                   flag == &m_flag1 ? L"the first 768-byte block" : L"the second 768-byte block");
    }
    if (!in.Ok()) {
        m_error = in.Error();
        return false;
    }
    const std::size_t p = in.Offset();
    // Bytes behind the last part are kept as they are; the image is written whole.
    m_end = p;
    m_parsed = true;
    return true;
}

bool CW8LevelLVL::HasFlagBlock(int which) const {
    if (!m_parsed)
        return false;
    // Any value of which other than 0 asks for the second flag.
    return m_image[which == 0 ? m_flag1 : m_flag2] != 0;
}

int CW8LevelLVL::GetObjectCount(int kind) const {
    return m_parsed ? int(ListOf(kind).offsets.size()) : 0;
}

// A result of 0 means no such object, which is unambiguous because byte 0 belongs to the
// firmament. length is then left as it was.
std::size_t CW8LevelLVL::GetObjectOffset(int kind, int index, std::size_t* length) const {
    const List& list = ListOf(kind);
    if (!m_parsed || index < 0 || std::size_t(index) >= list.offsets.size())
        return 0;
    if (length)
        *length = list.lengths[std::size_t(index)];
    return list.offsets[std::size_t(index)];
}

// Changes to out do not reach the image until ReplaceObject stores them.
bool CW8LevelLVL::GetObject(int kind, int index, W8LocationObject& out) const {
    std::size_t length = 0;
    const std::size_t at = GetObjectOffset(kind, index, &length);
    return at != 0 && out.ParseCopy(m_image.data() + at, length, true) != 0;
}

// Replaces count bytes at at by bytes and adds countDelta to the list's count. Putting 340 bytes
// in place of 300 moves everything behind them by 40, so offsets taken earlier are stale after a
// success.
bool CW8LevelLVL::Splice(int kind, int countDelta, std::size_t at, std::size_t count,
                         const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> before = m_image;
    if (countDelta != 0) {
        // The count lies in front of the list's objects and keeps its four bytes, so patching it
        // first does not shift at.
        const std::size_t countAt = ListOf(kind).countAt;
        const std::int32_t old = std::int32_t(vl::LoadU32(m_image.data() + countAt));
        vl::StoreU32(m_image.data() + countAt, std::uint32_t(old + countDelta));
    }
    m_image.erase(m_image.begin() + std::ptrdiff_t(at), m_image.begin() + std::ptrdiff_t(at + count));
    m_image.insert(m_image.begin() + std::ptrdiff_t(at), bytes.begin(), bytes.end());
    if (Parse()) {
        SetModified();
        return true;
    }
    m_image = std::move(before);
    // Parsing the old bytes again restores the offsets. A successful parse does not touch m_error,
    // so the reason for the refusal stays readable.
    Parse();
    return false;
}

int CW8LevelLVL::InsertObject(int kind, const W8LocationObject& object) {
    if (!m_parsed || object.IsEmpty())
        return -1;
    // Taken before the splice: with three objects in the list, the new one goes behind them and
    // gets index 3.
    const int index = GetObjectCount(kind);
    // The list ends at the next list's count, or at part 9 for the celestial bodies.
    const std::size_t end = kind == kW8KindCelestialBody ? m_part9 : m_bodies.countAt;
    return Splice(kind, 1, end, 0, object.Bytes()) ? index : -1;
}

// Later objects of the list move down by one index, so several are best deleted from the highest
// index down.
bool CW8LevelLVL::DeleteObject(int kind, int index) {
    std::size_t length = 0;
    const std::size_t at = GetObjectOffset(kind, index, &length);
    return at != 0 && Splice(kind, -1, at, length, {});
}

bool CW8LevelLVL::ReplaceObject(int kind, int index, const W8LocationObject& object) {
    std::size_t length = 0;
    const std::size_t at = GetObjectOffset(kind, index, &length);
    return at != 0 && !object.IsEmpty() && Splice(kind, 0, at, length, object.Bytes());
}

// When edit returns false, neither the image nor the modified flag changes.
template <typename Edit> bool CW8LevelLVL::EditObject(int kind, int index, Edit edit) {
    W8LocationObject view;
    if (!GetObject(kind, index, view) || !edit(view))
        return false;
    return ReplaceObject(kind, index, view);
}

bool CW8LevelLVL::MoveObject(int kind, int index, vl::Vec3 delta, int frame) {
    return EditObject(kind, index, [&](W8LocationObject& view) { return view.Move(delta, frame); });
}

bool CW8LevelLVL::RotateObject(int kind, int index, vl::Vec3 axis, float angle, int frame) {
    return EditObject(kind, index, [&](W8LocationObject& view) { return view.Rotate(axis, angle, frame); });
}

bool CW8LevelLVL::ScaleObject(int kind, int index, vl::Vec3 scale, int frame) {
    return EditObject(kind, index, [&](W8LocationObject& view) { return view.SetScale(scale, frame); });
}

std::size_t CW8LevelLVL::RemoveUnusedMaterials(int kind) {
    std::size_t total = 0;
    for (int i = 0; i < GetObjectCount(kind); ++i) {
        W8LocationObject view;
        if (!GetObject(kind, i, view))
            continue;
        const std::size_t removed = view.RemoveUnusedMaterials();
        // Stored only when something was removed, so a sky without unused materials is not marked
        // modified. The number of objects stays the same, and GetObject looks up the new offset on
        // each pass.
        if (removed > 0 && ReplaceObject(kind, i, view))
            total += removed;
    }
    return total;
}

std::size_t CW8LevelLVL::RemoveAllUnusedMaterials() {
    return RemoveUnusedMaterials(kW8KindSkyObject) + RemoveUnusedMaterials(kW8KindCelestialBody);
}

bool CW8LevelLVL::ReplaceFirmament(const std::vector<std::uint8_t>& block) {
    if (!m_parsed)
        return false;
    std::vector<std::uint8_t> probe = block;
    W8MeshBlock check;
    // The mesh must fill the block exactly. If it ended 10 bytes early, those 10 bytes would be
    // read as the start of the sky settings.
    if (!check.Parse(probe, 0, MeshBlockLayout{}) || check.Size() != block.size())
        return false;
    // With a count change of 0 Splice does not look at the kind, so the 0 passed for it selects no
    // list.
    return Splice(0, 0, 0, m_firmament.Size(), block);
}

void CW8LevelLVL::ScaleFirmament(vl::Vec3 extent) {
    if (!m_parsed)
        return;
    // This goes through m_firmament and not through Splice, so the change has to be marked here.
    m_firmament.ScaleToExtent(extent);
    SetModified();
}

void CW8LevelLVL::CollectFirmamentTextures(std::set<std::string>& names) const {
    if (m_parsed)
        m_firmament.CollectTextureNames(names);
}

void CW8LevelLVL::CollectSkyTextures(std::set<std::string>& names) const {
    if (!m_parsed)
        return;
    for (int kind : {int(kW8KindSkyObject), int(kW8KindCelestialBody)})
        for (int i = 0; i < GetObjectCount(kind); ++i) {
            W8LocationObject view;
            if (GetObject(kind, i, view)) {
                // Done on the local copy, so that textures of unused materials are left out while
                // the image keeps those materials.
                view.RemoveUnusedMaterials();
                view.CollectTextureNames(names);
            }
        }
}

void CW8LevelLVL::CollectUsedTextures(std::set<std::string>& names) const {
    CollectFirmamentTextures(names);
    CollectSkyTextures(names);
}
