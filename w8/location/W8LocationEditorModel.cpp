/*
 * Holds one open location: its six level files and automap filters, the undo history over them,
 * the selection, and the commands that change, rebuild and save them. OpenLocation replaces
 * everything at once; after that the getters read a file when it is not in memory yet and enter it
 * in the history. Edits run as transforms on the current page, each opened by BeginTransform and
 * closed by EndTransform, and a transform left open by typing or nudging is closed before another
 * action uses the files. The build commands reset the history, since their changes are not undo
 * steps, and set a mark that keeps the location modified until it is saved.
 */
#include "w8/location/W8LocationEditorModel.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "resources/StringIds.h"
#include "ui/RegistryBinary.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/LevelLootRenames.h"
#include "w8/levels/LevelStates.h"
#include "w8/levels/W8EventLinkIndex.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/location/W8LocationPageController.h"
#include "w8/location/W8LocationUndoStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

const wchar_t kSettingsKey[] = L"LocationEditor\\";
const wchar_t kSettingsValue[] = L"Settings";
const wchar_t kLastLocationValue[] = L"LastViewedLocationIndex";
constexpr float kDegree = 0.017453292f;

// The order is shared with m_documents and the undo store's file numbers: Lazy adds the slot to
// kPvl, and the slot plus one gives the document, because the STS comes first there. A slot moved
// here has to move in both.
enum : int { kSlotPvl = 0, kSlotOct, kSlotRlk, kSlotWpt, kSlotLvl, kSlotAutomap };

bool Finite(vl::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The unsigned difference stays right when the millisecond clock wraps: from 0xFFFFFF00 to 0x2E8
// is 1000 ms, so 1 second. Fractions are dropped.
std::uint32_t ElapsedSeconds(std::uint32_t start, std::uint32_t now) {
    return (now - start) / 1000;
}

} // namespace

// ---- settings ----

W8LocationEditorSettings W8LocationEditorSettings::FromBytes(const std::vector<std::uint8_t>& bytes) {
    W8LocationEditorSettings s;
    // Data of any other length yields the defaults as a whole; it is never read in part.
    if (bytes.size() != kSize)
        return s;
    vl::ByteCursor in(bytes.data(), bytes.size());
    std::uint32_t lo = 0, hi = 0;
    in.ReadU32(lo);
    in.ReadU32(hi);
    // The mask is stored low half first. The layer of kind 44, for example, is bit 12 of the
    // second word.
    s.showMask = std::uint64_t(hi) << 32 | lo;
    in.ReadU32(s.options);
    in.ReadI32(s.lastTab);
    in.ReadF32(s.viewDistance);
    in.ReadF32(s.moveStep);
    in.ReadF32(s.rotationStep);
    for (vl::Vec3* v : {&s.cameraPosition, &s.viewDirection, &s.upVector, &s.rightVector}) {
        in.ReadF32(v->x);
        in.ReadF32(v->y);
        in.ReadF32(v->z);
    }
    in.ReadI32(s.gizmoMode);
    // The bytes come from the registry and may hold anything, so every field with a range is
    // brought into it before use.
    s.Sanitise();
    return s;
}

void W8LocationEditorSettings::Sanitise() {
    const W8LocationEditorSettings defaults;
    if (lastTab < 0 || lastTab >= kTabCount)
        lastTab = 0;
    // A NaN fails each comparison and would slip through the range tests, so finiteness is tested
    // first here and for the steps below.
    if (!std::isfinite(viewDistance) || viewDistance < 100)
        viewDistance = 100;
    else if (viewDistance > 10000000)
        viewDistance = 10000000;
    // A step of 0 passes here; Nudge raises it to 0.01 when it is used. One outside 0 to 100
    // becomes 1, while one that is not a number takes the default.
    if (!std::isfinite(moveStep))
        moveStep = defaults.moveStep;
    else if (moveStep < 0 || moveStep > 100)
        moveStep = 1;
    if (!std::isfinite(rotationStep) || rotationStep <= 0 || rotationStep > 180)
        rotationStep = 4;
    if (!Finite(cameraPosition))
        cameraPosition = defaults.cameraPosition;
    // The three directions belong together as one view, so a single bad one replaces all three;
    // mixing stored and default axes could skew the camera.
    if (!Finite(viewDirection) || !Finite(upVector) || !Finite(rightVector)) {
        viewDirection = defaults.viewDirection;
        upVector = defaults.upVector;
        rightVector = defaults.rightVector;
    }
    if (gizmoMode < 0 || gizmoMode > 5)
        gizmoMode = 0;
}

std::vector<std::uint8_t> W8LocationEditorSettings::ToBytes() const {
    vl::ByteWriter out;
    out.U32(std::uint32_t(showMask));
    out.U32(std::uint32_t(showMask >> 32));
    out.U32(options);
    out.U32(std::uint32_t(lastTab));
    out.F32(viewDistance);
    out.F32(moveStep);
    out.F32(rotationStep);
    for (const vl::Vec3* v : {&cameraPosition, &viewDirection, &upVector, &rightVector}) {
        out.F32(v->x);
        out.F32(v->y);
        out.F32(v->z);
    }
    out.U32(std::uint32_t(gizmoMode));
    // The fields above take 80 bytes, and the rest is zero up to kSize, the one length FromBytes
    // accepts. kSize must therefore not fall below 80, and a new field has to be added at the same
    // place in both methods.
    out.Zeros(kSize - out.Size());
    return out.Take();
}

void W8LocationEditorSettings::SetShown(int kind, bool shown) {
    // The kind is the bit number, and shifting a 64-bit value by a negative count or by 64 and
    // more is undefined.
    if (kind < 0 || kind >= 64)
        return;
    if (shown)
        showMask |= std::uint64_t(1) << kind;
    else
        showMask &= ~(std::uint64_t(1) << kind);
}

W8LocationEditorSettings W8LocationEditorSettings::Read() {
    std::vector<std::uint8_t> bytes(kSize);
    // A failed read empties the buffer, so that FromBytes returns the defaults instead of taking
    // the zeros for settings.
    if (!ReadRegBinary(kSettingsKey, kSettingsValue, bytes.data(), bytes.size()))
        bytes.clear();
    W8LocationEditorSettings settings = FromBytes(bytes);
    // No stored data at all marks the first opening, which starts with the scene layers shown.
    // Stored data of a wrong length is no first opening: it gets the plain defaults.
    if (vl::GetRegistry().GetBinarySize(GetProfileKey() + kSettingsKey, kSettingsValue) == 0) {
        settings.firstOpen = true;
        settings.showMask = SceneLayers();
    }
    return settings;
}

// One bit per kind, numbered as in SetShown, so the result can be assigned to showMask directly.
std::uint64_t W8LocationEditorSettings::SceneLayers() {
    std::uint64_t mask = 0;
    for (int kind : {1, 15, 16, 17, 19, 20, 28, 44})
        mask |= std::uint64_t(1) << kind;
    return mask;
}

void W8LocationEditorSettings::FrameBox(const W8Box& box) {
    // The box is treated as the sphere around it. A box of 60 by 0 by 80 has a diagonal of 100, so
    // the radius is 50; the lower bound of 1 keeps the camera off the centre of a box without
    // size.
    const vl::Vec3 centre = (box.min + box.max) * 0.5f;
    const float radius = std::max(0.5f * vl::Vec3Length(box.max - box.min), 1.0f);
    // 40 degrees down, looking north (+z); the view's field of view is 45 degrees.
    const float pitch = 40.0f * 3.14159265f / 180.0f;
    viewDirection = {0, -std::sin(pitch), std::cos(pitch)};
    rightVector = {1, 0, 0};
    // The order of the operands matters: this way up is about (0, 0.77, 0.64), the other way round
    // it would point down.
    upVector = vl::Vec3Cross(viewDirection, rightVector);
    // At this distance the sphere just touches the edges of a 45 degree cone, half of which is
    // 22.5 degrees. A radius of 50 gives about 131, and the view distance is then raised to at
    // least 181 so that the far side is not cut off.
    const float distance = radius / std::sin(22.5f * 3.14159265f / 180.0f);
    cameraPosition = centre - viewDirection * distance;
    viewDistance = std::max(viewDistance, distance + radius);
    Sanitise();
}

void W8LocationEditorSettings::Write() const {
    const std::vector<std::uint8_t> bytes = ToBytes();
    WriteRegBinary(kSettingsKey, kSettingsValue, bytes.data(), bytes.size());
}

bool W8LocationEditorSettings::ReadLastLocation(int& location) {
    // When nothing is stored, location keeps the value the caller gave it.
    std::uint32_t value = 0;
    if (!vl::GetRegistry().ReadDword(GetProfileKey() + kSettingsKey, kLastLocationValue, value))
        return false;
    location = int(value);
    return true;
}

void W8LocationEditorSettings::WriteLastLocation(int location) {
    vl::GetRegistry().WriteDword(GetProfileKey() + kSettingsKey, kLastLocationValue, std::uint32_t(location));
}

// ---- the location ----

W8LocationEditorModel::W8LocationEditorModel(CW8GameStore* store, Clock clock,
                                             std::unique_ptr<IW8UndoImageBackend> undoBackend)
    : m_store(store), m_clock(std::move(clock)), m_undo(std::move(undoBackend)) {
    // A large level's PVL image is some 15 MB: the oldest steps go beyond half a gigabyte of images.
    m_undo.SetCaps(kUndoMaxSteps, kUndoMaxBytes);
    // The STS first, then the order of the slots, then the automap filters: Lazy finds a document
    // by its slot plus one, and GetAutomapFilters takes the last one.
    m_documents.push_back(std::make_unique<W8LevelUndoDocument>(m_sts));
    m_documents.push_back(std::make_unique<W8LevelUndoDocument>(m_pvl));
    m_documents.push_back(std::make_unique<W8LevelUndoDocument>(m_oct));
    m_documents.push_back(std::make_unique<W8LevelUndoDocument>(m_rlk));
    m_documents.push_back(std::make_unique<W8LevelUndoDocument>(m_wpt));
    m_documents.push_back(std::make_unique<W8LevelUndoDocument>(m_lvl));
    m_documents.push_back(std::make_unique<W8AutomapUndoDocument>(m_automap));
}

void W8LocationEditorModel::SetAsk(vl::MessageAsk ask) {
    m_ask = std::move(ask);
    // Each file asks through its own asker, so a new one has to be handed to all six.
    for (CW8LevelBase* file :
         std::initializer_list<CW8LevelBase*>{&m_sts, &m_pvl, &m_oct, &m_rlk, &m_wpt, &m_lvl})
        file->SetAsk(m_ask);
}

// Fails in two ways. Without a store or a readable STS it returns before anything is replaced, and
// the location open until then stays open. When one of the other files is damaged, the old
// location is gone already and the model ends up closed, with location -1. In both cases of a bad
// file m_openError holds the reason.
bool W8LocationEditorModel::OpenLocation(int level) {
    m_openError.clear();
    if (!m_store)
        return false;
    // A save of the location's files that was broken off is settled before any of them is read.
    std::wstring settled;
    const bool whole = RecoverLevelSaves(*m_store, BuildLevelFilePath(level, false) + L".sts", settled);
    if (!settled.empty() && m_ask)
        m_ask(settled, whole ? vl::kMbIconInformation : vl::kMbIconWarning);
    CW8LevelStates* states = GetW8LevelStates();
    // The STS in the level states is preferred to the file when it holds anything. The other files
    // have no such copy here and are read from the store.
    const CW8LevelSTS* source = states ? states->GetLevelSts(level) : nullptr;
    CW8LevelSTS read;
    if (!source || source->IsEmpty()) {
        if (!read.Load(*m_store, level, kW8ReadLooseFirst)) {
            m_openError = read.Error();
            return false;
        }
        source = &read;
    }
    // Both calls may end a transform on the page, which still belongs to the old location, so they
    // come before its history and files go.
    CommitPendingEdit();
    StopNudge();
    m_undo.Clear();
    m_sts = *source;
    m_sts.SetAsk(m_ask); // the copy brought the store's (none)
    for (CW8LevelBase* level5 : std::initializer_list<CW8LevelBase*>{&m_pvl, &m_oct, &m_rlk, &m_wpt, &m_lvl})
        level5->Clear();
    // With the flags down, Lazy reads each file again for the new level; a flag left up would pass
    // off the cleared file as read.
    m_read.fill(false);
    m_automap.Reset();
    // Has to be set before the getters below run, since Lazy loads the files of m_location.
    m_location = level;
    m_selection.clear();
    m_selectedKind = 0;
    m_caps = 0;
    m_marked = false;
    // The mark of the cleared history becomes the saved state, so the location starts unmodified.
    m_savedMark = m_undo.StateMark();
    // The STS does not pass through Lazy, so it is entered in the history here.
    m_undo.Track(W8LocationUndoStore::kSts, m_documents[0].get());
    // The other files are read now: a damaged one is named, and the location is not opened, so nothing
    // built from a file that could not be read (an empty terrain, an octree of no terrain) is ever saved
    // over it. A file that is not there is no fault: the location has none of its kind yet.
    CW8LevelBase* const others[] = {&GetPVL(), &GetOCT(), &GetRLK(), &GetWPT(), &GetLVL()};
    for (CW8LevelBase* other : others)
        if (!other->Error().empty()) {
            // Named by its path, whether or not its reader said which file it read.
            m_openError = other->Error().find(other->GetPath()) == std::wstring::npos
                              ? other->GetPath() + L": " + other->Error()
                              : other->Error();
            // Everything read so far is dropped, including the files that were sound, so that no
            // half-open location is left to be edited or saved.
            m_sts.Clear();
            for (CW8LevelBase* level5 : others)
                level5->Clear();
            m_read.fill(false);
            m_undo.Clear();
            m_savedMark = m_undo.StateMark();
            m_location = -1;
            return false;
        }
    return true;
}

template <class Level> Level& W8LocationEditorModel::Lazy(Level& level, int slot) {
    // A file that cannot be loaded leaves its flag down: the caller gets the level object all the
    // same, and the next call tries again. The undo store learns of a file after it was loaded.
    // For the WPT, slot 3, the document is m_documents[4].
    if (!m_read[std::size_t(slot)] && m_store && m_location >= 0 &&
        level.Load(*m_store, m_location, kW8ReadLooseFirst)) {
        m_read[std::size_t(slot)] = true;
        m_undo.Track(W8LocationUndoStore::kPvl + slot, m_documents[std::size_t(slot) + 1].get());
    }
    return level;
}

CW8LevelPVL& W8LocationEditorModel::GetPVL() {
    return Lazy(m_pvl, kSlotPvl);
}
CW8LevelOCT& W8LocationEditorModel::GetOCT() {
    return Lazy(m_oct, kSlotOct);
}
CW8LevelRLK& W8LocationEditorModel::GetRLK() {
    return Lazy(m_rlk, kSlotRlk);
}
CW8LevelWPT& W8LocationEditorModel::GetWPT() {
    return Lazy(m_wpt, kSlotWpt);
}
CW8LevelLVL& W8LocationEditorModel::GetLVL() {
    return Lazy(m_lvl, kSlotLvl);
}

// The next GetLVL reads the file again. Until then the history does not track it, so a step cannot
// record or restore contents that are about to be replaced.
void W8LocationEditorModel::ForgetLVL() {
    m_read[kSlotLvl] = false;
    m_undo.Track(W8LocationUndoStore::kLvl, nullptr);
}

W8AutomapFilters& W8LocationEditorModel::GetAutomapFilters() {
    // IsLoaded decides here, not the m_read flag, and the level is the one named by the STS.
    // Filters that could not be loaded are returned unloaded and tried again at the next call.
    if (!m_automap.IsLoaded() && m_store && m_automap.Load(*m_store, m_sts.GetLevelId())) {
        m_read[kSlotAutomap] = true;
        m_undo.Track(W8LocationUndoStore::kAutomap, m_documents.back().get());
    }
    return m_automap;
}

bool W8LocationEditorModel::IsModified() const {
    // Three things count: the mark for changes the history does not hold, changes it has not
    // recorded yet, and a history standing elsewhere than at the last save. When undoing brings
    // the history back to the saved mark and the other two are clear, the location is unmodified
    // again.
    return m_marked || m_undo.HasUnrecordedChanges() || m_undo.StateMark() != m_savedMark;
}

void W8LocationEditorModel::MarkSaved() {
    // Flushed first, so the mark taken next already covers the changes that were still unrecorded.
    m_undo.FlushUnrecorded();
    m_savedMark = m_undo.StateMark();
    m_marked = false;
}

// ---- selection ----

void W8LocationEditorModel::SetSelection(std::vector<std::int32_t> indices, int kind, int firstCaps) {
    m_selection = std::move(indices);
    m_selectedKind = kind;
    // The caps are those of the first entity; with several selected, the ones that make sense for
    // a single entity are taken away.
    m_caps = m_selection.empty() ? 0 : firstCaps;
    if (m_selection.size() > 1)
        m_caps &= ~kCapsSingleOnly;
}

vl::Vec3 W8LocationEditorModel::SelectionScale() const {
    // A scale of 1 stands for no selection or no page, and the first selected entity speaks for
    // the rest.
    if (m_selection.empty() || !m_page)
        return {1, 1, 1};
    return m_page->GetEntityScale(m_selection.front());
}

void W8LocationEditorModel::OnEntityInserted(std::int32_t index, int kind) {
    // Indices count within one kind, so an insertion in another kind moves nothing here.
    if (kind != m_selectedKind)
        return;
    // The new entity takes the index, and what stood there or behind it moves up by one. With {2,
    // 5} selected, an insertion at 3 gives {2, 6}, so the same entities stay selected.
    for (std::int32_t& selected : m_selection)
        if (selected >= index)
            ++selected;
}

void W8LocationEditorModel::OnEntityRemoved(std::int32_t index, int kind) {
    if (kind == m_selectedKind)
        std::erase(m_selection, index);
}

// ---- transforms ----

vl::Vec3 W8LocationEditorModel::NudgeVector(int control, float s, vl::Vec3 view) const {
    // Up and down follow the world's y axis, whichever way the camera looks and whether or not
    // moves are aligned.
    if (control == kUp)
        return {0, s, 0};
    if (control == kDown)
        return {0, -s, 0};
    // Aligned moves follow the world axes. A diagonal moves the full step along both, so a step of
    // 10 covers about 14.1; the moves by view below cover exactly the step in every direction.
    if (m_settings.options & W8LocationEditorSettings::kAlignMove) {
        switch (control) {
        case kWest:
            return {-s, 0, 0};
        case kEast:
            return {s, 0, 0};
        case kNorth:
            return {0, 0, s};
        case kSouth:
            return {0, 0, -s};
        case kNorthWest:
            return {-s, 0, s};
        case kNorthEast:
            return {s, 0, s};
        case kSouthWest:
            return {-s, 0, -s};
        case kSouthEast:
            return {s, 0, -s};
        default:
            return {};
        }
    }
    // The angle is measured from the camera's heading. North and south both keep 0, and south is
    // turned round by the sign at the end.
    float degrees = 0;
    switch (control) {
    case kWest:
        degrees = -90;
        break;
    case kEast:
        degrees = 90;
        break;
    case kNorthWest:
        degrees = -45;
        break;
    case kNorthEast:
        degrees = 45;
        break;
    case kSouthWest:
        degrees = -135;
        break;
    case kSouthEast:
        degrees = 135;
        break;
    case kNorth:
    case kSouth:
        break;
    default:
        return {};
    }
    const float a = degrees * kDegree;
    // Turns the level part of the view about the y axis. Looking along (0, 0, 1), east with its 90
    // degrees gives (1, 0, 0).
    vl::Vec3 d{view.x * std::cos(a) + view.z * std::sin(a), 0, -view.x * std::sin(a) + view.z * std::cos(a)};
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    // A camera looking straight up or down has no heading, so there is no direction to move in.
    if (length <= 0)
        return {};
    // Dividing by the length keeps the step independent of the camera's tilt. A view of (0, -0.64,
    // 0.77) leaves a length of 0.77, and north still moves by the whole step.
    const float scale = (control == kSouth ? -s : s) / length;
    return {d.x * scale, 0, d.z * scale};
}

void W8LocationEditorModel::StartNudge(int control, vl::Vec3 viewDirection) {
    if (!m_page)
        return;
    // Relies on the rotation controls being numbered in one run from kPitchForward to kRollRight;
    // Nudge makes the same test.
    const bool rotation = control >= kPitchForward && control <= kRollRight;
    // The first call opens the transform. Calls while it is open change just the control and the
    // view, so a held button ends up as one transform, closed by StopNudge.
    if (!m_nudging) {
        // A typed scale still open has to be closed before another transform begins on the page.
        CommitPendingEdit();
        m_nudgeMode = rotation ? kTransformRotate : kTransformMove;
        m_page->BeginTransform(m_nudgeMode);
        m_nudging = true;
    }
    m_nudgeControl = control;
    m_nudgeView = viewDirection;
    // The first move happens at once; Tick makes the following ones, kNudgeRepeat apart.
    Nudge();
    m_nextNudge = m_clock() + kNudgeRepeat;
}

void W8LocationEditorModel::Nudge() {
    if (!m_page)
        return;
    const int control = m_nudgeControl;
    if (control >= kPitchForward && control <= kRollRight) {
        // A reference, so the corrected step is written back to the settings and not just used for
        // this nudge.
        float& step = m_settings.rotationStep;
        if (step <= 0)
            step = 0.1f;
        else if (step > 180)
            step = 180;
        static const struct {
            int control;
            vl::Vec3 axis;
            float sign;
        } kRotations[] = {{kPitchForward, {1, 0, 0}, 1}, {kPitchBack, {1, 0, 0}, -1},
                          {kYawLeft, {0, 1, 0}, -1},     {kYawRight, {0, 1, 0}, 1},
                          {kRollLeft, {0, 0, 1}, 1},     {kRollRight, {0, 0, 1}, -1}};
        // The sign picks the direction about the axis, and the angle is handed over in radians: a
        // step of 4 degrees to the right in yaw is about 0.07.
        for (const auto& r : kRotations)
            if (r.control == control)
                m_page->RotateSelection(r.axis, r.sign * step * kDegree);
        return;
    }
    // Corrected in the settings too. The smallest move is 0.01, which is what a stored step of 0
    // turns into.
    float& step = m_settings.moveStep;
    if (step <= 0)
        step = 0.01f;
    else if (step > 100)
        step = 100;
    vl::Vec3 move = NudgeVector(control, step, m_nudgeView);
    // The step is in the units the user edits in, while the page moves its entities in stored
    // units, which depend on their kind.
    ScalePointToStoredUnits(move, std::uint32_t(m_page->GetEntityKind()));
    m_page->MoveSelection(move);
}

void W8LocationEditorModel::StopNudge() {
    if (!m_nudging)
        return;
    // Cleared before the page is called, so a StopNudge reached from within EndTransform finds
    // nothing left to stop.
    m_nudging = false;
    m_nudgeControl = 0;
    if (m_page)
        m_page->EndTransform(m_nudgeMode);
}

void W8LocationEditorModel::Tick() {
    const std::uint32_t now = m_clock();
    // The signed difference copes with a wrapping clock: with the next nudge due at 0xFFFFFFF0 and
    // the time at 0x10 it is 32, so the nudge is due. The loop makes up for late ticks: two and a
    // half intervals behind, it nudges three times.
    while (m_nudging && std::int32_t(now - m_nextNudge) >= 0) {
        Nudge();
        m_nextNudge += kNudgeRepeat;
    }
    // The typed scale is closed once no further value has come for kTypedScaleWait; TypedScale
    // moves the deadline on with each value.
    if (m_typedPending && std::int32_t(now - m_typedDeadline) >= 0)
        CommitPendingEdit();
}

void W8LocationEditorModel::TypedScale(vl::Vec3 values) {
    if (!m_page)
        return;
    // The first value opens the transform and the later ones join it, so a number typed digit by
    // digit becomes one step in place of several.
    if (!m_typedPending) {
        m_page->BeginTransform(kTransformScale);
        m_typedPending = true;
        // The page is remembered because m_page may be another one by the time the edit is
        // committed, and the transform must end on the page where it began.
        m_typedPage = m_page;
    }
    m_page->ScaleSelection(values);
    m_typedDeadline = m_clock() + kTypedScaleWait;
}

void W8LocationEditorModel::CommitPendingEdit() {
    // Called every time, whether or not a typed scale is open: the page may hold an unfinished
    // edit of its own.
    if (m_pageEditCommit)
        m_pageEditCommit();
    if (!m_typedPending)
        return;
    // Cleared before EndTransform, so that a commit reached from there does not end the transform
    // a second time.
    m_typedPending = false;
    if (m_typedPage)
        m_typedPage->EndTransform(kTransformScale);
    m_typedPage = nullptr;
}

bool W8LocationEditorModel::FloorSelection(const std::vector<float>& heightsAbove) {
    StopNudge();
    if (!m_page || heightsAbove.empty())
        return false;
    // The lowest entity decides, and the selection moves as a whole. Heights of {30, 12, 50} lower
    // it by 12; a lowest height of -5 raises it by 5.
    const float d = *std::min_element(heightsAbove.begin(), heightsAbove.end());
    // Already on the floor within the tolerance: no transform is opened, so no empty step reaches
    // the history.
    if (std::fabs(d) < 0.001f)
        return false;
    CommitPendingEdit();
    m_page->BeginTransform(kTransformMove);
    m_page->MoveSelection({0, -d, 0});
    m_page->EndTransform(kTransformMove);
    return true;
}

bool W8LocationEditorModel::MoveSelectionToCamera(vl::Vec3 camera) {
    StopNudge();
    if (!m_page)
        return false;
    const vl::Vec3 at = m_page->GetSelectionPosition();
    // One offset, from the selection's position to the camera, serves the whole selection. If it
    // is zero nothing is begun.
    const vl::Vec3 delta{camera.x - at.x, camera.y - at.y, camera.z - at.z};
    if (delta.x == 0 && delta.y == 0 && delta.z == 0)
        return false;
    CommitPendingEdit();
    m_page->BeginTransform(kTransformMove);
    m_page->MoveSelection(delta);
    m_page->EndTransform(kTransformMove);
    return true;
}

void W8LocationEditorModel::ResetRotation() {
    if (!m_page)
        return;
    CommitPendingEdit();
    // The angle whose bits are all set turns an entity back by its own rotation.
    const std::uint32_t bits = 0xFFFFFFFFu;
    float reset = 0;
    // The bits are copied, since assigning the integer would convert it to a number of about 4.29
    // billion. As a float the pattern is a NaN, which equals nothing, not even itself, so a page
    // can tell it just by its bits.
    std::memcpy(&reset, &bits, sizeof reset);
    m_page->BeginTransform(kTransformRotate);
    m_page->RotateSelection({0, 0, 0}, reset);
    m_page->EndTransform(kTransformRotate);
}

// ---- the gizmo and the scale group ----

W8LocationEditorModel::Gizmo W8LocationEditorModel::GizmoFor(int kind,
                                                             const W8LocationPageController* page) const {
    Gizmo gizmo;
    int mode = m_settings.gizmoMode;
    // The sky, the world box and the automap layers are not dragged.
    if (kind == 24 || kind == 25 || kind == 26 || kind == 29 || kind == 32 || m_selection.empty() || !page)
        mode = 0;
    // The first selected entity decides what the gizmo may do, and it also gives the place where
    // the gizmo stands.
    const int caps = page && !m_selection.empty() ? page->GetTransformCaps(m_selection.front()) : 0;
    const int rotations = caps & (kCapRotateX | kCapRotateY | kCapRotateZ);
    // Modes 3 and 4 need a rotation cap and mode 5 a cap for scale, dimensions or radius; lacking
    // it the gizmo is hidden with mode 0. If just some rotations are allowed, axes holds 1 for x,
    // 2 for y and 4 for z, so x and z give 5. With all three it keeps its default.
    if (mode == 3 || mode == 4) {
        if (!rotations)
            mode = 0;
        else if (rotations != (kCapRotateX | kCapRotateY | kCapRotateZ))
            gizmo.axes = std::uint8_t(((caps & kCapRotateX) ? 1 : 0) | ((caps & kCapRotateY) ? 2 : 0) |
                                      ((caps & kCapRotateZ) ? 4 : 0));
    } else if (mode == 5 && !(caps & (kCapScale | kCapDimensions | kCapRadius))) {
        mode = 0;
    }
    if (mode != 0)
        gizmo.transform = page->GetEntityTransform(m_selection.front());
    // The transform comes from the page in stored units, and the view works in edit units.
    ScalePointToEditUnits(gizmo.transform.vShift, std::uint32_t(kind));
    gizmo.mode = mode;
    return gizmo;
}

vl::Vec3 W8LocationEditorModel::ScaleByGizmo(W8LocationPageController& page, vl::Vec3 scale) {
    // A radius is one number, but the gizmo gives three. Dragging an axis leaves the other two
    // equal, so the odd one out is the new value: (1, 2, 1) becomes (2, 2, 2). The scale really
    // applied is returned, so the caller can show that one.
    if (!m_selection.empty() && (page.GetTransformCaps(m_selection.front()) & kCapRadius)) {
        const float r = scale.x == scale.y ? scale.z : scale.x == scale.z ? scale.y : scale.x;
        scale = {r, r, r};
    }
    page.ScaleSelection(scale);
    return scale;
}

// With these steps one click of the up arrow adds 0.1 to a radius and 0.01 to the other values.
W8LocationEditorModel::SpinRange W8LocationEditorModel::SpinRangeOf(int spin) {
    // A spin's up arrow sends -1, and the negative step turns it into a rise.
    return spin == kSpinRadius ? SpinRange{1, 5000, -0.1f} : SpinRange{0, 4096, -0.01f};
}

std::vector<int> W8LocationEditorModel::ScaleKeySpins() const {
    // The radius is tested first: an entity with both caps is scaled by its radius alone. The list
    // is empty when it has neither.
    if (m_caps & kCapRadius)
        return {kSpinRadius};
    if (m_caps & kCapScale)
        return {kSpinScaleX, kSpinScaleZ, kSpinScaleY};
    return {};
}

// ---- undo and redo ----

bool W8LocationEditorModel::UndoStep(const PageOfKind& pageOfKind, std::wstring& status,
                                     std::uint32_t& colour) {
    // An edit still open is closed first, so it becomes a step of its own and is the one taken
    // back, and the files do not change under an open transform.
    CommitPendingEdit();
    StopNudge();
    // Returns without a text; status and colour keep what the caller put there.
    if (!m_undo.IsReady())
        return false;
    if (!m_undo.CanUndo()) {
        status = LoadResString(kIdsNothingToUndo);
        colour = kRed;
        return false;
    }
    const W8LocationUndoStep step = m_undo.Undo();
    // The history held a step but could not carry it out. Its error is shown, and no page is told
    // of a change.
    if (step.operation == kOpNone) {
        status = m_undo.Error();
        colour = kRed;
        return false;
    }
    // The files are back in their earlier state by now; the page just has to follow them. A kind
    // without a page is no failure.
    if (W8LocationPageController* page = pageOfKind(step.entityKind))
        page->UndoStep(step);
    status = W8LocationUndoStore::UndoRedoStepText(true, step);
    colour = kGreen;
    return true;
}

bool W8LocationEditorModel::RedoStep(const PageOfKind& pageOfKind, std::wstring& status,
                                     std::uint32_t& colour) {
    // Runs in the same order as UndoStep, for the same reasons: close open edits, move the
    // history, then tell the page.
    CommitPendingEdit();
    StopNudge();
    if (!m_undo.IsReady())
        return false;
    if (!m_undo.CanRedo()) {
        status = LoadResString(kIdsNothingToRedo);
        colour = kRed;
        return false;
    }
    const W8LocationUndoStep step = m_undo.Redo();
    if (step.operation == kOpNone) {
        status = m_undo.Error();
        colour = kRed;
        return false;
    }
    if (W8LocationPageController* page = pageOfKind(step.entityKind))
        page->RedoStep(step);
    status = W8LocationUndoStore::UndoRedoStepText(false, step);
    colour = kBlue;
    return true;
}

// ---- saving ----

W8LocationEditorModel::SaveResult W8LocationEditorModel::Save() {
    SaveResult result;
    if (!m_store)
        return result;
    CommitPendingEdit();
    // The fault is merely noted for the caller and does not stop the save. The member is used, not
    // GetOCT, so saving does not read a file that was never needed.
    if (!m_oct.IsEmpty())
        result.submeshFault = m_oct.FindSubmeshFault();
    // Taken before the files are written, because the event links are refreshed afterwards
    // according to what was changed before the save.
    const bool pvlChanged = m_pvl.IsModified();
    const bool stsChanged = m_sts.IsModified();
    // The RLK is disabled whenever the terrain file changed. The dummy entries go in before the
    // files are written, so they are saved with them, and an OCT that was not read is passed as
    // null.
    if (pvlChanged) {
        m_rlk.Disable();
        if (!m_pvl.IsEmpty()) {
            m_pvl.AddDummyHalo(m_read[kSlotOct] ? &m_oct : nullptr, &m_sts);
            m_pvl.AddDummyParticleSystem(*m_store, m_read[kSlotOct] ? &m_oct : nullptr);
        }
    }
    // What happens to the files is not undone: the history goes on from the saved state.
    m_undo.FlushUnrecorded();
    // The six files are one set: all replaced, or all as they were (a save broken off is settled by the
    // next open of the location).
    CW8LevelBase* const files[] = {&m_sts, &m_pvl, &m_oct, &m_rlk, &m_wpt, &m_lvl};
    CW8LevelBase::SetFailure failure;
    // Nothing is marked as saved on this path, so the location stays modified. filesAsBefore tells
    // the caller whether the old set is whole on disk or a mix was left.
    if (!CW8LevelBase::SaveTogether(*m_store, files, failure)) {
        result.failedFile = failure.file;
        result.error = failure.error;
        result.filesAsBefore = !failure.mixed;
        return result;
    }
    result.notice = failure.notice;
    // The automap filters name the location's files: written once those are in.
    if (!m_automap.Save(*m_store, m_sts.GetLevelId())) {
        // The level files are in by now, so the caller has to be told that just this one is
        // missing. The mark keeps the location modified, and the next save tries again.
        result.failedFile = W8AutomapFilters::kFileName;
        result.levelFilesWritten = true;
        m_marked = true;
        return result;
    }
    // Other places look up events by location, so the index is refreshed once the new contents are
    // on disk, and not at all when neither file changed.
    if (pvlChanged || stsChanged)
        RefreshW8EventLinkLevel(GetPVL());
    MarkSaved();
    result.ok = true;
    return result;
}

// ---- progress log ----

void W8LocationEditorModel::StartProgress(unsigned stringId, bool clear) {
    if (clear)
        m_log.clear();
    AddLineRes(stringId);
}

void W8LocationEditorModel::AddLine(const std::wstring& text, int kind) {
    m_log.push_back({text, kind});
    if (m_refresh.lineAdded)
        m_refresh.lineAdded();
}

void W8LocationEditorModel::AddLineRes(unsigned stringId, int kind) {
    AddLine(LoadResString(stringId), kind);
}

void W8LocationEditorModel::ReplaceLastLine(const std::wstring& text) {
    // An empty log gets a line to write to. Otherwise the last line keeps its kind and changes its
    // text, so a running percentage stays on one line.
    if (m_log.empty())
        m_log.push_back({});
    m_log.back().text = text;
    if (m_refresh.lineAdded)
        m_refresh.lineAdded();
}

W8ProgressCallbacks W8LocationEditorModel::Progress() {
    // The callbacks hold this model's address and must not be used after it is gone. A string id
    // of 0 stands for m_percentString as it is when the callback runs, so a command sets that
    // before its work starts.
    W8ProgressCallbacks progress;
    progress.addLine = [this](const std::wstring& text, int kind) { AddLine(text, kind); };
    progress.setPercent = [this](int percent, unsigned stringId) {
        ReplaceLastLine(vl::FormatW(LoadResString(stringId ? stringId : m_percentString), percent));
    };
    progress.setPercentText = [this](int percent, const std::wstring& format) {
        ReplaceLastLine(vl::FormatW(format, percent));
    };
    return progress;
}

void W8LocationEditorModel::ReloadPage(int kind) {
    if (m_refresh.reloadPage)
        m_refresh.reloadPage(kind);
}

void W8LocationEditorModel::RebuildLayer(int kind) {
    if (m_refresh.rebuildLayer)
        m_refresh.rebuildLayer(kind);
}

// ---- Build and Tools ----

void W8LocationEditorModel::TellOctreeFull(CW8LevelOCT::Limit limit) {
    using Limit = CW8LevelOCT::Limit;
    const auto [id, most] = [&]() -> std::pair<unsigned, std::int32_t> {
        switch (limit) {
        case Limit::kTerrainMeshes:
            return {kIdsTerrainMeshesFull, CW8LevelOCT::kMaxTerrainMeshes};
        case Limit::kMeshFaces:
            return {kIdsMeshFacesFull, CW8LevelOCT::kMaxMeshFaces};
        case Limit::kMeshParts:
            return {kIdsMeshPartsFull, CW8LevelOCT::kMax16};
        // Takes every limit not named above, including none at all, so there is always a text to
        // show.
        default:
            return {kIdsOctreeFull, W8OctTree::kMaxNodeIndex};
        }
    }();
    const std::wstring text = vl::FormatW(LoadResString(id), most);
    AddLine(text, 2);
    vl::Ask(m_ask, text, vl::kMbOk | vl::kMbIconWarning);
}

void W8LocationEditorModel::RefuseForFullOctree(const CW8LevelPVL& pvl, const CW8LevelOCT& oct,
                                                CW8LevelOCT::Limit limit) {
    // Puts both files back together: terrain and octree refer to each other, and restoring one
    // alone would leave them out of step.
    m_pvl = pvl;
    m_oct.RestoreFrom(oct);
    TellOctreeFull(limit);
}

bool W8LocationEditorModel::RebuildOctree() {
    // The history is emptied before the work and again at the end, so no undo step reaches back
    // across the rebuild.
    m_undo.Reset();
    const std::uint32_t start = m_clock();
    StartProgress(1185, true);
    CW8LevelPVL& pvl = GetPVL();
    CW8LevelOCT& oct = GetOCT();
    // A rebuild the octree cannot hold whole leaves both files as they were.
    const CW8LevelPVL pvlBefore = pvl;
    const CW8LevelOCT octBefore = oct;
    // The faces the octree lists in the wrong leaves are counted before the grid is laid anew: after that
    // every face stands in no leaf, and the check enters each of them afresh.
    const std::int32_t fixes = oct.CountMisregisteredPhysFaces();
    oct.RebuildGrid(pvl.GetTerrainBounds());
    m_percentString = 1261;
    AddLine(vl::FormatW(LoadResString(kIdsCheckingFixingPhysical), 0));
    std::int32_t outside = 0, leaves = 0, entered = 0, facing = 0;
    const W8ProgressCallbacks progress = Progress();
    if (!oct.CheckPhysFaces(outside, leaves, entered, facing, &progress)) {
        RefuseForFullOctree(pvlBefore, octBefore);
        return false;
    }
    // Each count comes with its text and line kind, and a count of zero is not reported. Faces
    // outside the grid get kind 2, the kind used for the warnings in this log.
    const std::pair<std::int32_t, std::pair<unsigned, int>> counts[] = {
        {outside, {1167, 2}}, {leaves, {1168, 0}}, {fixes, {1169, 0}}, {facing, {1170, 0}}};
    for (const auto& [count, line] : counts)
        if (count != 0)
            AddLine(vl::FormatW(LoadResString(line.first), count), line.second);
    AddLineRes(1351);
    const std::int32_t removed = oct.RemoveUnusedPoints();
    ReplaceLastLine(LoadResString(kIdsDeletingRedundantPhysical) +
                    vl::FormatW(LoadResString(kIdsRedundantPhysicalDeleted), removed));
    // The copies from the start of the command are passed on. If the terrain part is refused, the
    // physical faces changed above are put back as well.
    if (!RebuildOctreeTerrainOnly(false, &pvlBefore, &octBefore))
        return false;
    AddLine(vl::FormatW(LoadResString(kIdsFinishedRebuildingOCTree), int(ElapsedSeconds(start, m_clock()))));
    if (m_oct.IsModified() || m_pvl.IsModified())
        m_marked = true;
    ReloadPage(18);
    RebuildLayer(15);
    RebuildLayer(29);
    m_undo.Reset();
    return true;
}

bool W8LocationEditorModel::RebuildOctreeTerrainOnly(bool interactive, const CW8LevelPVL* pvlBefore,
                                                     const CW8LevelOCT* octBefore) {
    const std::uint32_t start = m_clock();
    // When run as part of RebuildOctree, the log and the history belong to that command and are
    // left alone.
    if (interactive) {
        m_undo.Reset();
        StartProgress(1259, true);
    }
    CW8LevelPVL& pvl = GetPVL();
    CW8LevelOCT& oct = GetOCT();
    // Without the files of a command this part of, the copies to put back are taken here.
    std::optional<CW8LevelPVL> pvlCopy;
    std::optional<CW8LevelOCT> octCopy;
    if (!pvlBefore || !octBefore) {
        // emplace returns the copy it made, and the optionals keep it alive until the method
        // returns. When the caller supplied both files, nothing is copied, which matters for large
        // levels.
        pvlBefore = &pvlCopy.emplace(pvl);
        octBefore = &octCopy.emplace(oct);
    }
    AddLineRes(1353);
    // Vertices are merged before the tree is built, so the tree is laid over the vertices that
    // remain.
    const std::int32_t welded = pvl.DeleteRedundantVertices();
    ReplaceLastLine(LoadResString(kIdsDeletingRedundantTerrain) +
                    vl::FormatW(LoadResString(kIdsHaveBeenDeleted), welded));
    const W8ProgressCallbacks progress = Progress();
    // The refusals so far are noted, so LimitReachedSince can name the limit hit by this build and
    // not one met earlier.
    const CW8LevelOCT::Refusals refused = oct.CountRefusals();
    if (!pvl.RebuildTerrainOctree(oct, &progress)) {
        RefuseForFullOctree(*pvlBefore, *octBefore, oct.LimitReachedSince(refused));
        if (interactive)
            m_undo.Reset();
        return false;
    }
    AddLineRes(1348);
    // Meshes above the face limit are listed for the user by index; they are not split, and the
    // rebuild still counts as done.
    std::vector<std::int32_t> large;
    for (std::int32_t i = 0; i < pvl.GetMeshCount(); ++i)
        if (const W8LevelMesh* mesh = pvl.GetTerrainMesh(i);
            mesh && mesh->FaceCount() > CW8LevelPVL::kMaxMeshFaces)
            large.push_back(i);
    if (!large.empty()) {
        AddLine(vl::FormatW(LoadResString(kIdsLargeTerrainMeshes), int(large.size())), 2);
        for (std::int32_t i : large)
            AddLine(vl::FormatW(L"                %i", i), 2);
    }
    CheckObjectLinks();
    if (oct.IsModified() || pvl.IsModified())
        m_marked = true;
    if (interactive)
        AddLine(vl::FormatW(LoadResString(kIdsFinishedRebuildingOCTreeTerrain),
                            int(ElapsedSeconds(start, m_clock()))));
    for (int kind : {17, 16, 15, 20})
        ReloadPage(kind);
    RebuildLayer(15);
    RebuildLayer(29);
    CheckPathConditions();
    if (interactive)
        m_undo.Reset();
    return true;
}

void W8LocationEditorModel::CheckObjectLinks() {
    AddLineRes(1265);
    CW8LevelPVL& pvl = GetPVL();
    CW8LevelOCT& oct = GetOCT();
    // The indexes are built afresh, since the rebuild just changed the tree they describe.
    // Entities that no part of it refers to are then reported by name; nothing is repaired or
    // deleted.
    oct.RebuildEntityIndexes(pvl);
    std::set<std::int32_t> objects, particles;
    oct.ObjectIndex().CollectUnreferenced(objects);
    oct.ParticleIndex().CollectUnreferenced(particles);
    std::vector<std::string> dynamicNames, haloNames, particleNames;
    // Dynamic objects and halos share one numbering in the octree, so this call sorts the
    // unreferenced ones into the two kinds for the report.
    pvl.GetObjectNamesByCombinedIndex(objects, dynamicNames, haloNames);
    pvl.GetParticleSystemNames(particles, particleNames);
    for (const auto& [kind, names] : {std::pair{int(kW8KindDynamicObject), &dynamicNames},
                                      std::pair{int(kW8KindHalo), &haloNames}, std::pair{20, &particleNames}})
        for (const std::string& name : *names)
            AddLine(vl::FormatW(LoadResString(kIdsEntityUnseen), GetEntityKindName(kind, false).c_str(),
                                vl::AnsiToWide(name).c_str()),
                    2);
}

void W8LocationEditorModel::CheckPathConditions() {
    AddLineRes(232);
    // The game needs a path condition for at least one of the objects that block passage.
    bool collidable = false, conditioned = false;
    CW8LevelPVL& pvl = GetPVL();
    CW8LevelOCT& oct = GetOCT();
    // Only the dynamic objects are looked at, and a record that cannot be copied is passed over.
    for (std::int32_t i = 0; i < pvl.GetObjectCount(17); ++i) {
        W8LocationObject object;
        std::size_t size = 0;
        if (!CopyObjectRecord(pvl.Objects(), i, object, size) ||
            (object.GetFlags() & W8ObjectLayout::kFlagBlocksPassage) == 0)
            continue;
        collidable = true;
        conditioned = conditioned || oct.HasPathCondition(object.GetTriggerName());
    }
    // A warning needs a blocking object and no condition for any of them. Three blocking doors
    // with one condition among them pass, and so does a location where nothing blocks.
    if (collidable && !conditioned)
        AddLineRes(236, 2);
    else
        AddLineRes(235);
}

bool W8LocationEditorModel::GeneratePathfindingDatabase(bool interactive) {
    // Run by itself the command clears the log; as part of RebuildAll it adds to it. The closing
    // line is written even after a failure, so the result is what tells success.
    StartProgress(1271, interactive);
    const W8ProgressCallbacks progress = Progress();
    const bool ok = GetOCT().GeneratePathfindingDatabase(GetPVL(), &progress);
    if (ok) {
        m_marked = true;
        RebuildLayer(30);
    }
    AddLineRes(1272);
    if (interactive)
        CheckPathConditions();
    return ok;
}

bool W8LocationEditorModel::GenerateAutomapNodes(bool interactive) {
    StartProgress(1293, interactive);
    std::wstring report;
    const bool ok = GetPVL().GenerateAutomapNodes(GetOCT(), report);
    // The report is shown and the location marked just when nodes were generated; a failure leaves
    // the log with its closing line alone.
    if (ok) {
        AddLine(report);
        m_marked = true;
    }
    AddLineRes(1404);
    return ok;
}

void W8LocationEditorModel::RelightTerrain(bool interactive) {
    m_undo.Reset();
    StartProgress(1277, interactive);
    const W8ProgressCallbacks progress = Progress();
    GetPVL().RelightTerrain(&progress, -1);
    m_marked = true;
    AddLineRes(1278);
    // The single entry -1 stands for all meshes, as the -1 passed to the lighting call does. The
    // terrain page is told this way that every mesh may look different.
    const std::set<std::int32_t> all = {-1};
    if (m_refresh.notify)
        m_refresh.notify(19, 15, &all, 3);
    m_undo.Reset();
}

// Does for the sun what RelightTerrain does for the lights, with the same notice to the terrain
// page, so either can run alone or after the other.
void W8LocationEditorModel::RecalculateSunLight(bool interactive) {
    m_undo.Reset();
    StartProgress(1281, interactive);
    const W8ProgressCallbacks progress = Progress();
    GetPVL().RecalculateSunLight(&progress, -1);
    AddLineRes(1282);
    m_marked = true;
    const std::set<std::int32_t> all = {-1};
    if (m_refresh.notify)
        m_refresh.notify(19, 15, &all, 3);
    m_undo.Reset();
}

void W8LocationEditorModel::RecalculateAllLighting() {
    m_undo.Reset();
    m_percentString = 1408;
    // The log is not cleared here, and the two calls below pass false, so the lines of all three
    // stages stay in it.
    AddLine(vl::FormatW(LoadResString(kIdsNormals), 0));
    const W8ProgressCallbacks progress = Progress();
    GetPVL().RecalculateVertexNormals(&progress);
    AddLine(L"", 3);
    RelightTerrain(false);
    AddLine(L"", 3);
    RecalculateSunLight(false);
    m_marked = true;
}

void W8LocationEditorModel::RebuildAll() {
    // The steps after the octree's build on it: an octree that could not be rebuilt ends the command.
    if (!RebuildOctree())
        return;
    AddLine(L"", 3);
    // The results of this and the next step are not tested: a failure there does not keep the
    // lighting from being calculated.
    GeneratePathfindingDatabase(false);
    AddLine(L"", 3);
    GenerateAutomapNodes(false);
    AddLine(L"", 3);
    RelightTerrain(false);
    AddLine(L"", 3);
    RecalculateSunLight(false);
}

void W8LocationEditorModel::RecombineMeshes(bool octreeWise) {
    const std::uint32_t start = m_clock();
    m_undo.Reset();
    StartProgress(1396, true);
    m_percentString = 1399;
    const W8ProgressCallbacks progress = Progress();
    CW8LevelPVL& pvl = GetPVL();
    CW8LevelOCT& oct = GetOCT();
    const CW8LevelOCT::Refusals refused = oct.CountRefusals();
    // Refused only when a limit was reached. A false result without one goes on to the closing
    // lines like a success.
    if (!pvl.RecombineTerrainMeshes(oct, octreeWise, &progress) &&
        oct.LimitReachedSince(refused) != CW8LevelOCT::Limit::kNone) {
        TellOctreeFull(oct.LimitReachedSince(refused)); // both files are as they were already
        m_undo.Reset();
        return;
    }
    AddLine(vl::FormatW(LoadResString(kIdsFinishedRecombiningTerrain), pvl.GetMeshCount(),
                        int(ElapsedSeconds(start, m_clock()))));
    if (m_oct.IsModified() || pvl.IsModified())
        m_marked = true;
    for (int kind : {17, 16, 15, 20})
        ReloadPage(kind);
    RebuildLayer(15);
    m_undo.Reset();
}

void W8LocationEditorModel::ClearLocation(const std::set<int>& kinds) {
    m_undo.Reset();
    StartProgress(1288, true);
    CW8LevelPVL& pvl = GetPVL();
    CW8LevelOCT& oct = GetOCT();
    CW8LevelWPT& wpt = GetWPT();
    // One row per kind: count tells how many entities may be deleted, and erase takes an index
    // below that count. Rows that keep the first entity count one less and add 1 to the index. The
    // layer differs from the kind for monster groups, kind 2, which are drawn in layer 44.
    struct Clear {
        int kind;
        int layer;
        std::function<std::int32_t()> count;
        std::function<bool(std::int32_t)> erase; // deletes the entity at the index
    };
    const Clear table[] = {
        {1, 1, [&] { return m_sts.ItemCount(); }, [&](std::int32_t i) { return m_sts.DeleteItem(i); }},
        {2, 44, [&] { return m_sts.GroupCount(); },
         [&](std::int32_t i) {
             std::vector<std::uint8_t> removed;
             return m_sts.DeleteMonsterGroup(i, removed);
         }},
        {13, 13, [&] { return m_sts.MongenCount(); }, [&](std::int32_t i) { return m_sts.DeleteMongen(i); }},
        {23, 23, [&] { return m_sts.CubeCount(); }, [&](std::int32_t i) { return m_sts.DeleteCube(i); }},
        {14, 14, [&] { return std::int32_t(pvl.NamedPoints().size()); },
         [&](std::int32_t i) { return pvl.DeleteNamedPosPoint(i); }},
        {21, 21, [&] { return pvl.Triggers().count; },
         [&](std::int32_t i) { return pvl.DeleteTrigger(i, &m_sts); }},
        {22, 22, [&] { return pvl.Cameras().count; }, [&](std::int32_t i) { return pvl.DeleteCamera(i); }},
        // The first way point and terrain mesh and material stay: the game needs one of each.
        {27, 27, [&] { return wpt.WayPointCount() - 1; },
         [&](std::int32_t i) {
             std::vector<int> links;
             std::vector<W8WayLink> removed;
             return wpt.DeleteWayPoint(i + 1, links, removed);
         }},
        {15, 15, [&] { return pvl.GetMeshCount() - 1; },
         [&](std::int32_t i) { return pvl.DeleteTerrainMesh(i + 1, nullptr, oct); }},
        {19, 19, [&] { return std::int32_t(pvl.Lights().size()); },
         [&](std::int32_t i) { return pvl.DeleteLight(i, nullptr); }},
        {16, 16, [&] { return pvl.GetObjectCount(16); },
         [&](std::int32_t i) { return pvl.DeleteObject(16, i, &oct, &m_sts); }},
        {17, 17, [&] { return pvl.GetObjectCount(17); },
         [&](std::int32_t i) { return pvl.DeleteObject(17, i, &oct, &m_sts); }},
        {20, 20, [&] { return pvl.GetVisibleParticleCount(); },
         [&](std::int32_t i) { return pvl.DeleteParticleSystem(i, &oct); }},
        {39, 39, [&] { return std::int32_t(pvl.Materials().size()) - 1; },
         [&](std::int32_t i) { return pvl.DeleteMaterial(i + 1); }},
    };
    // Halos and dynamic objects stay when the user keeps the OCT's object marks it cannot read.
    const bool objectsMayGo = (!kinds.count(16) && !kinds.count(17)) || oct.ConfirmObjectMarksLoss();
    for (const Clear& c : table) {
        if (!kinds.count(c.kind) || ((c.kind == 16 || c.kind == 17) && !objectsMayGo))
            continue;
        // The percent placeholder is passed in as text, so the result still contains it and serves
        // as the format for each progress line.
        const std::wstring format = vl::FormatW(LoadResString(kIdsDeletingEntities),
                                                GetEntityKindName(c.kind, true).c_str(), L"%i%%");
        AddLine(vl::FormatW(format, 0));
        // The rows that keep one entity count -1 when the list is empty, hence the lower bound of
        // 0 here and of 1 in the division below.
        const std::int32_t initial = std::max(0, c.count());
        std::int32_t index = 0, attempts = 0, shown = 0;
        // The count is read anew each time because the list shrinks. After a deletion the next
        // entity has moved to the same index. With three entities of which the second is refused:
        // index 0 is deleted, index 0 is refused, index 1 is deleted, and one is left.
        while (index < c.count()) {
            if (!c.erase(index))
                ++index; // a refused deletion leaves the entity and moves on
            const std::int32_t percent = ++attempts * 100 / std::max(initial, 1);
            // The line is rewritten only when the whole percentage has grown, which spares the log
            // thousands of equal updates.
            if (percent > shown)
                ReplaceLastLine(vl::FormatW(format, shown = std::min(percent, 100)));
        }
        ReplaceLastLine(vl::FormatW(format, 100));
        ReloadPage(c.kind);
        RebuildLayer(c.layer);
    }
    // Physical data goes in a single call, so it has no row in the table and its line starts at
    // 100 percent.
    if (kinds.count(18)) {
        AddLine(vl::FormatW(
            vl::FormatW(LoadResString(kIdsDeletingEntities), GetEntityKindName(18, true).c_str(), L"%i%%"),
            100));
        oct.ClearPhysicalData();
        ReloadPage(18);
        RebuildLayer(18);
    }
    for (int kind : {16, 17, 20})
        if (!kinds.count(kind))
            ReloadPage(kind);
    if (!kinds.count(39) && m_refresh.notify)
        m_refresh.notify(15, 39, nullptr, 4);
    AddLineRes(1289);
    // Set whether or not anything was deleted, so the location counts as modified after each run.
    m_marked = true;
    m_undo.Reset();
}

std::int32_t W8LocationEditorModel::AddMaze(CW8LocationMazeGen& maze, std::uint32_t seed,
                                            const PageOfKind& showPage) {
    // Gives -1 when there is no way to show a page or no page for the kind, the same as a page
    // that added nothing.
    auto add = [&](int kind) {
        W8LocationPageController* page = showPage ? showPage(kind) : nullptr;
        return page ? page->AddMazeEntities(maze) : -1;
    };
    const std::int32_t mesh = add(kW8KindTerrainMesh);
    // Entities of a maze whose walls were not built would stand in the open: nothing more is added.
    if (mesh < 0)
        return -1;
    const W8LocMazeGenInfo& info = maze.m_locInfo;
    if (info.bWayPoints)
        add(kW8KindWayPoint);
    // Seeded after the walls and way points, so the entities below come out the same for the same
    // seed, however many random numbers were drawn before. Changing their order would change the
    // result for a given seed.
    maze.m_rand.Seed(seed);
    const std::pair<int, bool> later[] = {{kW8KindLight, info.bLights != 0},
                                          {kW8KindMonsterGenerator, info.bMonsterGenerators != 0},
                                          {kW8KindMonsterGroup, info.bMonsterGroups != 0},
                                          {kEntityItem, info.bItems != 0},
                                          {kW8KindDynamicObject, info.bDoors != 0 || info.bLoots != 0},
                                          {kW8KindTrigger, true}};
    // What these pages return is not looked at: the maze stands once its walls do, and the caller
    // gets the index of its mesh.
    for (const auto& [kind, wanted] : later)
        if (wanted)
            add(kind);
    return mesh;
}
