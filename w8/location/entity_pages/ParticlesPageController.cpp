/*
 * Edits the particle systems of a location: ParticleSystemForm converts between raw records and
 * the values of a dialog, and ParticlesPageController lists, transforms, adds, modifies, deletes
 * and pastes the systems. Only the visible systems count as entries of the page; the ones stored
 * after them stay out of the list and new systems are inserted in front of them. Picked and pasted
 * systems meet in AddParticleSystemRecord, which runs the optional dialog, settles the name,
 * brings the textures over and then inserts inside an undo step. Many edits also pass the octree,
 * whose particle index tells MakeRow which meshes refer to a system.
 */
#include "w8/location/entity_pages/ParticlesPageController.h"

#include "app/EntityKinds.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/FacingText.h"
#include "w8/geometry/W8Material.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationParticleSystem.h"
#include "w8/location/entity_pages/ListPageTraits.h"
#include "w8/models/TextureFileCopy.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace {

namespace L = W8ParticleSystemLayout;
// The source kind of a record that comes from another location's level; it decides whether
// textures are looked up in that level's bitmaps path.
constexpr int kLocationSource = 10;
constexpr int kLabelSinglePoint = 12, kLabelBox = 13, kLabelUnknown = 27;
constexpr std::int32_t kSinglePointBirthArea = 1;
constexpr float kPi = 3.1415927f;
// Fields the table of the form does not name.
constexpr RecordField kN0{"n0", 137, 4, 1, RecordFieldKind::I32};
// Two floats share this entry and are told apart by the element index: f3 lies at 149 and f4 at
// 149 + 4 = 153.
constexpr RecordField kF3{"f3", 149, 4, 2, RecordFieldKind::F32}; // f3, f4
constexpr RecordField kN2{"n2", 185, 4, 1, RecordFieldKind::I32};

// The systems after the visible ones are the file's own (the dummy): they are not listed nor copied.
struct ParticleTraits : W8PvlListTraits {
    using Record = ParticlesPageController::Record;
    // The visible count is tested first, so modify and paste cannot reach the trailing systems
    // even though GetParticleSystem may hold a record for them.
    static bool Read(const File& pvl, std::int32_t index, Record& record) {
        return index >= 0 && index < pvl.GetVisibleParticleCount() &&
               CopyFound(pvl.GetParticleSystem(index), record);
    }
};
constexpr RecordField kN5{"n5", 209, 4, 1, RecordFieldKind::I32};
// Element 0 is f5 at 213 and element 1 is f6 at 217.
constexpr RecordField kF5{"f5", 213, 4, 2, RecordFieldKind::F32}; // f5, f6
constexpr RecordField kInitActive{"InitActive", 233, 4, 1, RecordFieldKind::I32};
constexpr RecordField kMaxProduce{"MaxProduce", 537, 4, 1, RecordFieldKind::I32};
constexpr RecordField kRenderOpt{"RenderOpt", 541, 1, 1, RecordFieldKind::U8};

vl::Vec3 GetVec(const RecordView& v, const RecordField& f) {
    return {v.GetFloat(f, 0), v.GetFloat(f, 1), v.GetFloat(f, 2)};
}
void SetVec(RecordView& v, const RecordField& f, const vl::Vec3& p) {
    v.SetFloat(f, p.x, 0);
    v.SetFloat(f, p.y, 1);
    v.SetFloat(f, p.z, 2);
}

} // namespace

// ---- the dialog's rules ----

const ParticleSystemForm::IntField ParticleSystemForm::kIntFields[] = {
    {1168, &ParticleSystemValues::maxParticles},
    {1178, &ParticleSystemValues::lifeTime},
    {1179, &ParticleSystemValues::creationDelay},
    {1181, &ParticleSystemValues::maxProduce},
    {1175, &ParticleSystemValues::n0},
    {2423, &ParticleSystemValues::n2},
    {2425, &ParticleSystemValues::n5},
    {1182, &ParticleSystemValues::frameFrom},
    {1183, &ParticleSystemValues::frameTo}};
const std::size_t ParticleSystemForm::kIntFieldCount = std::size(kIntFields);
const ParticleSystemForm::FloatField ParticleSystemForm::kFloatFields[] = {
    {1180, &ParticleSystemValues::particleSize},
    {1156, &ParticleSystemValues::maxDistance},
    {2729, &ParticleSystemValues::velocityConst},
    {2299, &ParticleSystemValues::velocityLo},
    {2301, &ParticleSystemValues::velocityHi},
    {2734, &ParticleSystemValues::angleOX},
    {2735, &ParticleSystemValues::angleOZ},
    {1155, &ParticleSystemValues::f3},
    {1157, &ParticleSystemValues::f4},
    {2302, &ParticleSystemValues::f5},
    {1172, &ParticleSystemValues::f6}};
const std::size_t ParticleSystemForm::kFloatFieldCount = std::size(kFloatFields);

// Positive frames are stored one higher than shown: 5 shows as 4 and 1 shows as 0. Since 0 also
// shows as 0, the shown number alone cannot tell stored 0 from stored 1, which is why StoredFrame
// needs the old value too.
std::int32_t ParticleSystemForm::ShownFrame(std::int32_t stored) {
    return stored > 0 ? stored - 1 : stored;
}

std::int32_t ParticleSystemForm::StoredFrame(std::int32_t stored, std::int32_t typed) {
    // An untouched frame keeps what was stored (0 and -1 both show as themselves).
    if (typed == ShownFrame(stored))
        return stored;
    // A changed frame goes back up by one: with 5 stored, typing 7 stores 8 and typing 0 stores 1.
    // With 0 stored, typing 0 never gets here, otherwise it would turn into 1. -1 is kept as it
    // is.
    return typed == -1 ? -1 : typed + 1;
}

ParticleSystemValues ParticleSystemForm::Read(const Record& record) {
    const RecordView v(record.data(), record.size());
    ParticleSystemValues p;
    p.maxParticles = std::int32_t(v.GetInt(L::kMaxPart));
    p.lifeTime = std::int32_t(v.GetInt(L::kLifeTime));
    p.creationDelay = std::int32_t(v.GetInt(L::kCreationDelay));
    p.maxProduce = std::int32_t(v.GetInt(kMaxProduce));
    // There is no stored flag for this: a positive production limit is what switches shutdown on,
    // and Apply writes 0 to switch it off.
    p.shutDown = p.maxProduce > 0;
    p.n0 = std::int32_t(v.GetInt(kN0));
    p.n2 = std::int32_t(v.GetInt(kN2));
    p.n5 = std::int32_t(v.GetInt(kN5));
    p.birthArea = std::int32_t(v.GetInt(L::kBirthArea));
    p.velocityType = std::int32_t(v.GetInt(L::kVelocType));
    p.deviationType = std::int32_t(v.GetInt(L::kVelocDeviatType));
    p.deathCause = std::int32_t(v.GetInt(L::kDeathCause));
    p.frameFrom = ShownFrame(std::int32_t(v.GetInt(L::kFrameFrom)));
    p.frameTo = ShownFrame(std::int32_t(v.GetInt(L::kFrameTo)));
    p.particleSize = v.GetFloat(L::kParticleSize);
    p.maxDistance = v.GetFloat(L::kMaxDist);
    p.velocityConst = v.GetFloat(L::kInitVelocConst);
    p.velocityLo = v.GetFloat(L::kInitVelocLo);
    p.velocityHi = v.GetFloat(L::kInitVelocHi);
    p.angleOX = v.GetFloat(L::kVelocDeviatAngleOX);
    p.angleOZ = v.GetFloat(L::kVelocDeviatAngleOZ);
    p.f3 = v.GetFloat(kF3, 0);
    p.f4 = v.GetFloat(kF3, 1);
    p.f5 = v.GetFloat(kF5, 0);
    p.f6 = v.GetFloat(kF5, 1);
    p.acceleration = GetVec(v, L::kAcceleration);
    p.scale = GetVec(v, L::kScale);
    p.accelerates = v.GetInt(L::kIsAccel) != 0;
    p.initiallyActive = v.GetInt(kInitActive) != 0;
    // This flag is stored as a float; any value but zero counts as set, and Apply writes it back
    // as 1.0 or 0.0.
    p.diesForNewborn = v.GetFloat(L::kDeathNewborn) != 0.0f;
    // The stored byte has the opposite sense: 0 means rendered behind.
    p.renderBehind = v.GetInt(kRenderOpt) == 0;
    return p;
}

bool ParticleSystemForm::Apply(Record& record, const ParticleSystemValues& p) {
    // The limit is tested before the first write, so a refused form leaves the record untouched.
    // The name is not among the values and has to be written separately.
    if (p.maxParticles > kMaxParticles)
        return false;
    RecordView v(record.data(), record.size());
    // Both frames must be read from the record before they are overwritten, because StoredFrame
    // compares the typed number with the old stored one.
    v.SetInt(L::kFrameFrom, StoredFrame(std::int32_t(v.GetInt(L::kFrameFrom)), p.frameFrom));
    v.SetInt(L::kFrameTo, StoredFrame(std::int32_t(v.GetInt(L::kFrameTo)), p.frameTo));
    v.SetInt(L::kMaxPart, p.maxParticles);
    v.SetInt(L::kLifeTime, p.lifeTime);
    v.SetInt(L::kCreationDelay, p.creationDelay);
    v.SetFloat(L::kParticleSize, p.particleSize);
    SetVec(v, L::kAcceleration, p.acceleration);
    v.SetInt(L::kIsAccel, p.accelerates ? 1 : 0);
    v.SetInt(L::kBirthArea, p.birthArea);
    v.SetInt(L::kVelocType, p.velocityType);
    v.SetFloat(L::kInitVelocConst, p.velocityConst);
    v.SetFloat(L::kInitVelocLo, p.velocityLo);
    v.SetFloat(L::kInitVelocHi, p.velocityHi);
    v.SetInt(L::kVelocDeviatType, p.deviationType);
    v.SetFloat(L::kVelocDeviatAngleOX, p.angleOX);
    v.SetFloat(L::kVelocDeviatAngleOZ, p.angleOZ);
    // With shutdown off the typed limit is dropped and 0 is stored, so the next Read reports
    // shutdown as off again. Shutdown on with a limit of 0 reads back as off as well.
    v.SetInt(kMaxProduce, p.shutDown ? p.maxProduce : 0);
    v.SetInt(kInitActive, p.initiallyActive ? 1 : 0);
    v.SetFloat(L::kDeathNewborn, p.diesForNewborn ? 1.0f : 0.0f);
    v.SetInt(L::kDeathCause, p.deathCause);
    v.SetFloat(L::kMaxDist, p.maxDistance);
    v.SetFloat(kF5, p.f5, 0);
    v.SetFloat(kF5, p.f6, 1);
    v.SetInt(kN0, p.n0);
    v.SetInt(kN2, p.n2);
    v.SetInt(kN5, p.n5);
    v.SetInt(kRenderOpt, p.renderBehind ? 0 : 1);
    v.SetFloat(kF3, p.f3, 0);
    v.SetFloat(kF3, p.f4, 1);
    SetVec(v, L::kScale, p.scale);
    return true;
}

bool ParticleSystemForm::CheckName(const CW8LevelPVL& pvl, const std::wstring& name, std::int32_t index) {
    std::string narrow;
    // The test runs on the converted bytes, and a name as long as the field is already refused, so
    // one byte of the field always stays free.
    if (name.empty() || !vl::WideToNarrowCp(name, vl::GetAnsiCodePage(), narrow) || narrow.empty() ||
        narrow.size() >= L::kName.size)
        return false;
    const std::int32_t found = pvl.FindParticleSystemByName(narrow);
    // The system being edited may keep its name; with index -1, for a new system, every match is a
    // conflict.
    return found < 0 || found == index;
}

std::wstring ParticleSystemForm::NameMessage() {
    const std::wstring kind = GetEntityKindName(EntityKind(ParticlesPageController::kKind), false);
    return vl::FormatW(LoadResString(kIdsNameNotUnique), kind.c_str(), kind.c_str());
}

std::string ParticleSystemForm::TextureName(const Record& record) {
    std::set<std::string> names;
    // W8LocationParticleSystem is built on writable bytes, so a const record has to be copied
    // first.
    Record copy = record;
    W8LocationParticleSystem(copy.data()).CollectTextureNames(names);
    // The set is sorted, so with several textures the result is the first in byte order, not the
    // first met in the record. Without a texture it is an empty string.
    return names.empty() ? std::string() : *names.begin();
}

std::vector<ParticleSystemForm::BirthAreaChoice> ParticleSystemForm::BirthAreaChoices(std::int32_t current) {
    std::vector<BirthAreaChoice> choices{
        {kSinglePointBirthArea, LoadResStringPart(kIdsDialogLabels, kLabelSinglePoint)},
        {W8ParticleLayout::kBoxBirthArea, LoadResStringPart(kIdsDialogLabels, kLabelBox)}};
    // A stored birth area that is neither of the two known ones gets its own entry with the number
    // in brackets, so that the choices always contain the current value.
    if (current != kSinglePointBirthArea && current != W8ParticleLayout::kBoxBirthArea)
        choices.push_back(
            {current,
             vl::FormatW(L"%s (%i)", LoadResStringPart(kIdsDialogLabels, kLabelUnknown).c_str(), current)});
    return choices;
}

// ---- rows ----

W8PageRow ParticlesPageController::MakeRow(const CW8LevelPVL& pvl, const CW8LevelOCT* oct, int index) {
    W8PageRow row;
    row.image = kRowImage;
    row.data = index;
    const CW8LevelPVL::ParticleRecord* stored = pvl.GetParticleSystem(index);
    // Without a record the row keeps its image and index but has no cells.
    if (!stored)
        return row;
    Record record = *stored;
    const W8LocationParticleSystem system(record.data());
    bool seen = false;
    // A system counts as seen when at least one mesh in the octree's particle index refers to it.
    // Callers that need only the name pass null and save this search.
    if (oct) {
        std::vector<std::int32_t> meshes;
        oct->ParticleIndex().CollectMeshesOfEntity(index, meshes);
        seen = !meshes.empty();
    }
    const W8Transform t = system.GetTransform();
    // The second cell says yes for a system no mesh refers to. It stays empty for a seen system,
    // and also when no octree was given, so an empty cell proves nothing in that case.
    row.cells = {vl::AnsiToWide(system.GetName()), seen || !oct ? L"" : LoadResString(kIdsYes),
                 DirectionToYawPitch(t.vRAxis, t.fRAngle, {0, -1, 0}), system.FormatPosition()};
    return row;
}

// This is both the length of the list and the index at which new systems are inserted.
int ParticlesPageController::Count() const {
    return m_editor.GetPVL().GetVisibleParticleCount();
}

void ParticlesPageController::Fill() {
    const CW8LevelPVL& pvl = m_editor.GetPVL();
    const CW8LevelOCT* oct = &m_editor.GetOCT();
    std::vector<W8PageRow> rows;
    for (int i = 0; i < Count(); ++i)
        rows.push_back(MakeRow(pvl, oct, i));
    ShowRows(std::move(rows), true);
}

void ParticlesPageController::RefreshRow(std::int32_t index) {
    // The octree is passed again because an edit can change which meshes refer to the system, and
    // with that the second cell.
    if (index >= 0 && index < Count())
        SetRow(FindRowByData(index), MakeRow(m_editor.GetPVL(), &m_editor.GetOCT(), index));
}

// ---- transforms ----

std::wstring ParticlesPageController::GetEntityName(std::int32_t index, int kind) const {
    (void)kind;
    // Without the octree: the name is all that is asked.
    return index >= 0 && index < Count() ? FirstCell(MakeRow(m_editor.GetPVL(), nullptr, index))
                                         : std::wstring();
}

int ParticlesPageController::GetTransformCaps(std::int32_t index) const {
    (void)index;
    // Unlike named points, particle systems can also be resized, hence kCapDimensions.
    return kCapMoveVertical | kCapMoveHorizontal | kCapResetRotation | kCapDimensions | kCapFloor |
           kCapRotateX | kCapRotateY | kCapRotateZ;
}

vl::Vec3 ParticlesPageController::GetEntityPosition(std::int32_t index) const {
    const CW8LevelPVL::ParticleRecord* stored = m_editor.GetPVL().GetParticleSystem(index);
    // The trailing systems have records too, so the index is compared with Count as well; they
    // report the origin.
    if (!stored || index >= Count())
        return {};
    return GetVec(RecordView(stored->data(), stored->size()), L::kShift);
}

vl::Vec3 ParticlesPageController::GetEntityScale(std::int32_t index) const {
    const CW8LevelPVL::ParticleRecord* stored =
        index < 0 ? nullptr : m_editor.GetPVL().GetParticleSystem(index);
    if (!stored)
        return {1, 1, 1};
    Record record = *stored;
    // These are the dimensions for editing as W8LocationParticleSystem computes them, not the
    // record's scale field. ScaleSelection takes its argument in the same sense, as a size and not
    // as a factor.
    return W8LocationParticleSystem(record.data()).GetEditDimensions();
}

W8Transform ParticlesPageController::GetEntityTransform(std::int32_t index) const {
    const CW8LevelPVL::ParticleRecord* stored = m_editor.GetPVL().GetParticleSystem(index);
    if (!stored)
        return {};
    Record record = *stored;
    W8Transform t = W8LocationParticleSystem(record.data()).GetTransform();
    // The 3D view gets the stored orientation with an extra half turn about X, which reverses Y
    // and Z: (0, -1, 0) becomes (0, 1, 0). Only the returned transform is turned; the record is a
    // copy and keeps its own rotation.
    t.Rotate({1, 0, 0}, kPi, nullptr);
    return t;
}

void ParticlesPageController::BeginTransform(int mode) {
    m_editor.CommitPendingEdit();
    // Scaling opens a step here as well, matching ScaleSelection. Any other mode only commits the
    // pending edit.
    if (mode == kTransformMove || mode == kTransformRotate || mode == kTransformScale)
        BeginEntityTransform(UndoOpForTransformModeWithData(mode));
}

void ParticlesPageController::MoveSelection(vl::Vec3 delta) {
    TransformEntity(
        [&](std::int32_t system) {
            // Moving and resizing hand over the octree along with the system, while
            // RotateSelection works on the PVL data alone.
            return m_editor.GetPVL().MoveParticleSystem(system, delta, &m_editor.GetOCT());
        },
        true);
}

void ParticlesPageController::RotateSelection(vl::Vec3 axis, float angle) {
    TransformEntity(
        [&](std::int32_t system) { return m_editor.GetPVL().RotateParticleSystem(system, axis, angle); },
        false);
}

void ParticlesPageController::ScaleSelection(vl::Vec3 scale) {
    // The size arrives as width, height, depth.
    TransformEntity(
        [&](std::int32_t system) {
            return m_editor.GetPVL().SetParticleSystemBoxSize(system, scale, &m_editor.GetOCT());
        },
        false);
}

// ---- commands ----

bool ParticlesPageController::ModifyParticleSystem(int row) {
    // The dialog edits a copy, and only an accepted copy reaches SetParticleSystem. Without a
    // dialog the edit counts as cancelled.
    return ModifyRow<ParticleTraits>(
        row, [&](Record& record, std::int32_t index) { return m_edit && m_edit(record, index); },
        [&](CW8LevelPVL& pvl, std::int32_t index, const Record& record) {
            return pvl.SetParticleSystem(index, record, &m_editor.GetOCT());
        });
}

std::int32_t ParticlesPageController::AddBasedOn(int row, int sourceKind) {
    m_editor.CommitPendingEdit();
    Record record{};
    int location = -1;
    // The picker fills in both the record and the location it came from; the location is needed
    // later to find the textures.
    if (!m_pick || !m_pick(sourceKind, row, record, location))
        return -1;
    RecordView view(record.data(), record.size());
    // Whatever the template had, both frames start at -1, which ShownFrame passes through
    // unchanged, so the dialog that follows shows -1 for them.
    view.SetInt(L::kFrameFrom, -1);
    view.SetInt(L::kFrameTo, -1);
    return AddParticleSystemRecord(record, sourceKind, location, true);
}

std::int32_t ParticlesPageController::AddParticleSystemRecord(Record record, int sourceKind,
                                                              int sourceLocation, bool interactive) {
    m_editor.CommitPendingEdit();
    // Picked systems pass through the dialog, which may still change the record, so it has to run
    // before the name and the textures are read. Pasted ones come with interactive false and skip
    // it.
    if (interactive && (!m_edit || !m_edit(record, -1)))
        return -1;
    CW8LevelPVL& pvl = m_editor.GetPVL();
    RecordView view(record.data(), record.size());
    std::string name = view.GetNarrow(L::kName);
    // Making the name unique may lengthen it, so it has to be measured again before it is written
    // to the fixed-size field. Leaving here means that no texture has been copied and no step
    // opened.
    if (!pvl.MakeUniqueParticleSystemName(name) || name.size() >= L::kName.size) {
        m_editor.ShowMessage(vl::FormatW(LoadResString(kIdsNameCannotRise), vl::AnsiToWide(name).c_str()),
                             vl::kMbIconWarning);
        return -1;
    }
    view.SetNarrow(L::kName, name);
    // The textures come along only once the record is taken.
    if (CW8GameStore* store = m_editor.GetGameStore()) {
        std::set<std::string> names;
        W8LocationParticleSystem(record.data()).CollectTextureNames(names);
        // A system copied within its own location already has its textures there, so nothing is
        // copied for it.
        if (!names.empty() && sourceLocation != m_editor.GetLocation()) {
            // Only a location source needs a path, the bitmaps path of the level it came from;
            // other kinds are identified by the kind alone.
            const TextureCopySide source =
                sourceKind == kLocationSource
                    ? TextureCopySide{kLocationSource, BuildLevelBitmapsPath(sourceLocation)}
                    : TextureCopySide{sourceKind, {}};
            pvl.CopyTextureFiles(*store, source, names, false, interactive, nullptr);
        }
    }
    // The new system goes after the last visible one and before the trailing ones. With 5 visible
    // systems it gets index 5, and a system stored there moves to 6; appending at the very end
    // would place it among the unlisted ones.
    const std::int32_t at = Count();
    Command command(*this, kOpAddition, at, kKind);
    // Nothing is inserted unless the step is open, so the list cannot gain a system that undo does
    // not know of.
    const std::int32_t index =
        command.IsOpen() ? pvl.InsertParticleSystem(at, record, &m_editor.GetOCT()) : -1;
    if (index < 0)
        return -1;
    command.SetIndex(index);
    return command.Done(Change::Inserted) ? index : -1;
}

bool ParticlesPageController::DeleteParticleSystem(int row, bool ask) {
    return DeleteRow(
        row, ask,
        [this](std::int32_t index) {
            // The octree goes along because its particle index refers to systems by their index,
            // and a deletion shifts the ones that follow.
            return m_editor.GetPVL().DeleteParticleSystem(index, &m_editor.GetOCT());
        },
        true);
}

void ParticlesPageController::DeleteSelection() {
    // With several rows selected only the first is deleted, after asking; an empty selection is
    // passed on as -1.
    DeleteParticleSystem(SelectedRows().empty() ? -1 : SelectedRows().front(), true);
}

void ParticlesPageController::PasteFromClipboard() {
    // The source location is needed for every pasted record, as AddParticleSystemRecord uses it to
    // decide whether and from where textures are copied.
    const int location = CopiedLocation();
    PasteCopies<ParticleTraits>(
        [&](const Record& record) { AddParticleSystemRecord(record, kLocationSource, location, false); });
}
