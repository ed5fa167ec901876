/*
 * Reads a MilkShape, OBJ or 3DS file into a working model, lets its faces and materials be edited,
 * and writes it as a monster-type or item model of the game. ImportFile has LoadInto fill a
 * separate model first and replaces the working one only when that succeeds. The selection holds
 * indices into the working model's face list, so the methods that load, delete, reduce or restore
 * faces also clear it. The create methods scale the geometry for the file they write, and the Note
 * methods with TakePendingRefresh gather list changes into one refresh.
 */
#include "w8/models/ImporterModel.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/VectorHelpers.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/models/MilkShapeModel.h"
#include "w8/models/ObjModelReader.h"
#include "w8/models/Reader3ds.h"
#include "w8/models/W8ItmModel.h"
#include "w8/models/W8MonModel.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <memory>

namespace {

// The importer dialog's control ids that belong to the tabs.
constexpr int kMaterialsTab[] = {2618, 2366, 2619, 3076};
constexpr int kModelTab[] = {2609, 2610, 2611, 2612, 2613, 2614};
constexpr int kFacesTab[] = {2791, 2519, 2616, 2773, 2617, 3163, 2645, 2646};
constexpr int kImportTab[] = {2790, 3077, 1147, 2098};
constexpr int kCreateButtons[] = {2605, 2606, 2607, 2608};
constexpr int kCreateForCaller = 2615;

// Above this many frames a 3DS load asks whether to take them all.
constexpr std::int32_t kFramesWithoutAsking = 100;

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(c));
    return text;
}

} // namespace

// Goes by the text after the last dot, in any case: "Wolf.OBJ" is an OBJ file. A dot that stands
// only in a folder name, as in "a.b\wolf", leaves "b\wolf" as the extension, which matches nothing
// and gives 0.
int ImportKindOfPath(const std::wstring& path) {
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos)
        return 0;
    const std::wstring extension = Lower(path.substr(dot + 1));
    if (extension == L"ms3d")
        return kImportKindMilkShape;
    if (extension == L"obj")
        return kImportKindObj;
    if (extension == L"3ds")
        return kImportKind3ds;
    return 0;
}

ImporterModel::ImporterModel(int fileKind) : m_fileKind(fileKind) {}

// MilkShape and 3DS have their own ids; any other kind, 0 included, takes the OBJ ones. The two
// browse ids below are chosen the same way.
unsigned ImporterModel::TitleId() const {
    return m_fileKind == kImportKindMilkShape ? 1361 : m_fileKind == kImportKind3ds ? 1364 : 1363;
}

unsigned ImporterModel::BrowseTitleId() const {
    return m_fileKind == kImportKindMilkShape ? 1324 : m_fileKind == kImportKind3ds ? 1237 : 1359;
}

unsigned ImporterModel::BrowseFilterId() const {
    return m_fileKind == kImportKindMilkShape ? 1323 : m_fileKind == kImportKind3ds ? 1236 : 1358;
}

std::vector<int> ImporterModel::TabControls(int tab) const {
    switch (tab) {
    case 0:
        return {std::begin(kMaterialsTab), std::end(kMaterialsTab)};
    case 1:
        return {std::begin(kModelTab), std::end(kModelTab)};
    case 2:
        return {std::begin(kFacesTab), std::end(kFacesTab)};
    // The last tab depends on m_createKind: 0 offers the four create buttons, any other value the
    // single button that serves the caller.
    case 3: {
        std::vector<int> ids(std::begin(kImportTab), std::end(kImportTab));
        if (m_createKind == 0)
            ids.insert(ids.end(), std::begin(kCreateButtons), std::end(kCreateButtons));
        else
            ids.push_back(kCreateForCaller);
        return ids;
    }
    default:
        return {};
    }
}

// Kept in the members for later loads and set in the working model as well, so that operations on
// a model already loaded report to the same callback.
void ImporterModel::SetProgress(W8ModelGeometry::ProgressCallback callback, void* user) {
    m_progress = callback;
    m_progressUser = user;
    m_working.model.progress = callback;
    m_working.model.progressUser = user;
}

// Fills model with the reader of the kind. On success result is left as it was, so the caller
// presets it to Loaded. A failure sets Failed with a reason; a cancelled question sets Cancelled
// and gives no error text. Only the OBJ reader writes notes.
bool ImporterModel::LoadInto(W8Model& model, int kind, const std::wstring& path,
                             const LoadQuestions& questions, LoadResult& result, std::wstring* error,
                             std::wstring& notes) {
    auto fail = [&](const std::wstring& why) {
        result = LoadResult::Failed;
        if (error)
            *error = why;
        return false;
    };
    model.progress = m_progress;
    model.progressUser = m_progressUser;
    switch (kind) {
    case kImportKindMilkShape: {
        auto reader = std::make_unique<CMilkShapeModel>();
        reader->SetProgressCallback(m_progress, m_progressUser);
        if (!reader->Load(path))
            return fail(reader->Error());
        reader->ToGeometry(model);
        return true;
    }
    case kImportKindObj: {
        auto reader = std::make_unique<ObjModelReader>();
        reader->SetProgressCallback(m_progress, m_progressUser);
        if (!reader->ImportObj(path))
            return fail(reader->Error());
        notes = reader->ImportReport();
        // The move replaces the whole model, together with the progress callback set above;
        // ImportFile sets that again afterwards.
        model = std::move(reader->Geometry());
        return true;
    }
    // Any kind that is not one of the two above is read as 3DS, so kind 0 has to be turned away
    // before the call, as ImportFile does.
    default: {
        auto reader = std::make_unique<Reader3ds>();
        if (!reader->Open(path))
            return fail(reader->Error());
        Scene3ds& scene = reader->BuildMeshes();
        std::int32_t count = scene.frameCount;
        if (count > kFramesWithoutAsking) {
            // A missing question counts as Cancel, so a long animation is never loaded in full
            // without consent. Exactly 100 frames still load unasked.
            const int answer = questions.loadAllFrames ? questions.loadAllFrames(count) : vl::kIdCancel;
            if (answer == vl::kIdCancel) {
                result = LoadResult::Cancelled;
                return false;
            }
            // No means fewer frames: the number is asked for and held between 1 and what the file
            // has. With 500 frames, 0 becomes 1 and 900 becomes 500. Any answer but No and Cancel
            // takes them all.
            if (answer == vl::kIdNo) {
                std::int32_t asked = count;
                if (!questions.frameCount || !questions.frameCount(count, asked)) {
                    result = LoadResult::Cancelled;
                    return false;
                }
                count = std::clamp(asked, 1, count);
            }
        }
        scene.SetProgressCallback(m_progress, m_progressUser);
        if (!scene.SampleFrames(model, count))
            return fail(vl::FormatW(L"The frames of '%ls' cannot be sampled.", path.c_str()));
        return true;
    }
    }
}

ImporterModel::LoadResult ImporterModel::ImportFile(const std::wstring& path, const LoadQuestions& questions,
                                                    bool removeDuplicates, bool mirrorV,
                                                    std::wstring* error) {
    // This result comes without an error text, unlike an unknown extension, so the caller has to
    // tell the two apart by the result.
    if (path.find(L'.') == std::wstring::npos)
        return LoadResult::NoExtension;
    const int kind = ImportKindOfPath(path);
    if (kind == 0) {
        if (error)
            *error = vl::FormatW(LoadResString(kIdsUnknownModelFile), path.c_str());
        return LoadResult::UnknownKind;
    }
    W8Model loaded;
    LoadResult result = LoadResult::Loaded;
    std::wstring notes;
    // Up to here no member has changed, so after a failed or cancelled load the previous model,
    // its path, notes and selection are still in place.
    if (!LoadInto(loaded, kind, path, questions, result, error, notes))
        return result;
    m_loadNotes = std::move(notes);

    m_path = path;
    // Splits the path at its last backslash, or at its last slash when it has no backslash.
    // "C:\models\wolf.3ds" gives the folder "C:\models\" with its separator and the name "wolf".
    // Only the last extension goes: "wolf.v2.obj" keeps "wolf.v2", which IsUsableModelName
    // refuses.
    std::size_t cut = path.rfind(L'\\');
    if (cut == std::wstring::npos)
        cut = path.rfind(L'/');
    m_modelName = cut == std::wstring::npos ? path : path.substr(cut + 1);
    loaded.sourceFolder = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
    if (const std::size_t dot = m_modelName.rfind(L'.'); dot != std::wstring::npos)
        m_modelName.erase(dot);

    // A fresh working model: no backup of the previous one stays behind.
    m_working = ImportWorkingModel();
    m_working.model = std::move(loaded);
    m_working.model.progress = m_progress;
    m_working.model.progressUser = m_progressUser;
    if (removeDuplicates) {
        // The question receives 0.001 as its proposal and may change it. Without the question, or
        // when it returns false, no vertices are merged although removeDuplicates is set.
        float distance = 0.001f;
        if (questions.weldDistance && questions.weldDistance(distance))
            m_working.model.RemoveDuplicatedVertices(distance);
    }
    if (mirrorV)
        m_working.model.MirrorTexCoords({}, false);
    // The titles and browse texts follow the kind of the file just loaded, not the one given to
    // the constructor.
    m_fileKind = kind;
    m_selectedFaces.clear();
    m_loaded = true;
    return LoadResult::Loaded;
}

// Row 0 is frame 0 under the base model's name; the numbered rows start at frame 1. Three frames
// give rows for 0, 1 and 2. Before the first load the list is empty.
std::vector<ImporterFrameRow> ImporterModel::FrameRows() const {
    std::vector<ImporterFrameRow> rows;
    if (!m_loaded)
        return rows;
    rows.push_back({LoadResString(kIdsBaseModel), 0});
    const std::wstring format = LoadResString(kIdsFrameRow);
    for (std::int32_t i = 1; i < m_working.model.nFrameCount; ++i)
        rows.push_back({vl::FormatW(format, i), i});
    return rows;
}

std::vector<ImporterMaterialRow> ImporterModel::MaterialRows() const {
    std::vector<ImporterMaterialRow> rows;
    const auto& materials = m_working.model.materials;
    for (std::size_t i = 0; i < materials.size(); ++i)
        rows.push_back({vl::AnsiToWide(materials[i].GetText(W8MaterialLayout::kName)), std::int32_t(i)});
    return rows;
}

// Pairs of face count and vertex count. While there is no backup the current model still stands
// for the initial one.
std::pair<std::int32_t, std::int32_t> ImporterModel::InitialCounts() const {
    return m_working.HasBackup() ? m_working.BackupCounts() : CurrentCounts();
}

std::pair<std::int32_t, std::int32_t> ImporterModel::CurrentCounts() const {
    return {std::int32_t(m_working.model.faces.size()), m_working.model.nVertexCount};
}

// Returns true only when no refresh of either sort is waiting, so the caller posts one message for
// a run of changes. Frames and then materials give true and then false, and the one
// TakePendingRefresh hands out both flags.
bool ImporterModel::NoteFramesChanged() {
    const bool post = !m_framesPending && !m_materialsPending;
    m_framesPending = true;
    return post;
}

bool ImporterModel::NoteMaterialsChanged() {
    const bool post = !m_framesPending && !m_materialsPending;
    m_materialsPending = true;
    return post;
}

// Clearing both flags makes the next change ask for a new message; without it the Note methods
// would go on returning false.
ImporterModel::PendingRefresh ImporterModel::TakePendingRefresh() {
    PendingRefresh pending{m_framesPending, m_materialsPending};
    m_framesPending = m_materialsPending = false;
    return pending;
}

// Indices outside the current face list are dropped, so the selection can be used to index it.
void ImporterModel::SetSelectedFaces(const std::vector<std::int32_t>& faces) {
    m_selectedFaces.clear();
    for (std::int32_t f : faces)
        if (f >= 0 && std::size_t(f) < m_working.model.faces.size())
            m_selectedFaces.push_back(f);
}

void ImporterModel::SelectFacesOfMaterials(const std::vector<std::int32_t>& materials) {
    m_selectedFaces.clear();
    const auto& faces = m_working.model.faces;
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (std::find(materials.begin(), materials.end(), faces[i].material) != materials.end())
            m_selectedFaces.push_back(std::int32_t(i));
}

// The triples keep the order of the faces, so a position in them is the same face index the
// selection uses.
void ImporterModel::ExpandSelectionToNeighbours() {
    std::vector<std::array<std::int32_t, 3>> triples;
    triples.reserve(m_working.model.faces.size());
    for (const W8MeshFace& face : m_working.model.faces)
        triples.push_back(face.v);
    AddEdgeNeighbourFaces(m_selectedFaces, triples);
}

void ImporterModel::ChangeAxes(int which) {
    m_working.model.SwapAxes(which);
}

void ImporterModel::DeleteSelectedFaces() {
    m_working.DeleteFaces(m_selectedFaces);
    // The indices meant the faces before the deletion and would now point at others or past the
    // end.
    m_selectedFaces.clear();
}

// A refused target leaves model and selection alone. With a valid one the selection is cleared
// first, even if the reduction then returns false.
bool ImporterModel::ReduceFaceCount() {
    if (!IsValidDesiredFaceCount(m_reduction))
        return false;
    m_selectedFaces.clear();
    return m_working.ReduceFaceCount(m_reduction);
}

bool ImporterModel::RestoreOriginal() {
    if (!m_working.RestoreBackup())
        return false;
    m_selectedFaces.clear();
    return true;
}

// An empty selection must stop here: ImportFile passes an empty list to mirror a whole new model,
// so passing one on would change more than the user picked.
void ImporterModel::MirrorSelectedTexCoords(bool mirrorU) {
    if (!m_selectedFaces.empty())
        m_working.model.MirrorTexCoords(m_selectedFaces, mirrorU);
}

std::int32_t ImporterModel::MergeMaterials(const std::vector<std::int32_t>& materials) {
    return ImportMergeSelectedMaterials(m_working.model, materials);
}

void ImporterModel::CopyTextureNames(const W8Material& source, const std::vector<std::int32_t>& materials) {
    for (std::int32_t m : materials)
        if (IsEditableMaterial(m))
            m_working.model.materials[std::size_t(m)].CopyTextureNames(source);
}

// Material 0 is excluded along with indices past the end. CopyTextureNames skips such entries
// silently, while ReplaceMaterial returns false.
bool ImporterModel::IsEditableMaterial(std::int32_t material) const {
    return material > 0 && std::size_t(material) < m_working.model.materials.size();
}

bool ImporterModel::ReplaceMaterial(std::int32_t material, const W8Material& with) {
    if (!IsEditableMaterial(material))
        return false;
    m_working.model.materials[std::size_t(material)] = with;
    return true;
}

// Takes one positive number with blanks or tabs around it: " 1.5 " gives 1.5, while "1.5x", "0",
// "-2" and an empty text are refused. scale is written only on success.
bool ImporterModel::ParseScale(const std::wstring& text, float& scale) {
    const std::string narrow = vl::WideToAnsi(text);
    const char* first = narrow.c_str();
    while (*first == ' ' || *first == '\t')
        ++first;
    char* end = nullptr;
    const double value = std::strtod(first, &end);
    if (end == first)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    // The upper bound lies just below the largest float, so the cast that follows cannot overflow.
    if (*end != '\0' || !std::isfinite(value) || value <= 0 || value > 3.4e38)
        return false;
    scale = float(value);
    return true;
}

// A dot is refused anywhere in the name, so neither "wolf.mon" nor "wolf.v2" passes.
bool ImporterModel::IsUsableModelName(const std::wstring& name) {
    return vl::IsSafeName(name) && name.find(L'.') == std::wstring::npos;
}

std::wstring ImporterModel::ProposedName(std::size_t length) const {
    return m_modelName.size() > length ? m_modelName.substr(0, length) : m_modelName;
}

// A model exists only when its file can be read and also parsed; a damaged file gives false, just
// as a missing one does. Kinds other than the item model are tried as monster-type models.
bool ImporterModel::ModelExists(CW8GameStore& store, const std::wstring& name, int kind) {
    if (!IsUsableModelName(name))
        return false;
    const std::wstring path = BuildW8ResourcePath(name, kind);
    std::vector<std::uint8_t> bytes;
    if (!store.ReadGameFile(path, bytes, GetW8ResourceArchive(kind), kW8ReadLooseFirst))
        return false;
    if (kind == kW8KindItemModel) {
        W8ItmModel itm;
        return itm.Parse(std::move(bytes));
    }
    W8MonModel mon;
    return mon.Load(std::move(bytes), name, kind, 2);
}

bool ImporterModel::CreateMonModel(const std::wstring& gameFolder, const std::wstring& name, int kind,
                                   const std::vector<std::int32_t>& frames, float scale,
                                   std::wstring* error) {
    if (!IsUsableModelName(name)) {
        if (error)
            *error = L"The model name \"" + name + L"\" cannot be used as a file name.";
        return false;
    }
    // The leading colons are needed: without them the name would find this method instead of the
    // free function.
    return ::CreateMonModel(gameFolder, name, kind, m_working.model, frames, scale, error);
}

bool ImporterModel::CreateItemModel(const std::wstring& gameFolder, const std::wstring& name,
                                    std::int32_t frame, float scale, const std::function<bool()>& shrink,
                                    std::wstring* error) {
    if (!IsUsableModelName(name)) {
        if (error)
            *error = L"The model name \"" + name + L"\" cannot be used as a file name.";
        return false;
    }
    // The scale is applied to the working model itself and taken back after the build. The outcome
    // is kept in built so that Restore runs before either return; otherwise a failed build would
    // leave the working model scaled.
    ImportScale scaled;
    scaled.Apply(m_working.model, scale);
    W8ItmModel itm;
    const bool built = itm.BuildFromGeometry(name, m_working.model, frame);
    scaled.Restore(m_working.model);
    if (!built) {
        if (error)
            *error = L"The model cannot be stored in the game's format.";
        return false;
    }
    // Shrinking needs consent: without the callback, or when it returns false, the model is saved
    // at the size it has.
    if (itm.IsTooLargeForItem() && shrink && shrink())
        itm.ShrinkToItemSize();
    // Comes after the shrinking so that it places the model in its final size.
    itm.PlaceOnGround();
    return itm.SaveLoose(gameFolder, error);
}

// Unlike the local scale in CreateItemModel, this one is kept in a member and not taken back here,
// so the working model stays scaled when the method returns.
void ImporterModel::ApplyScaleForCaller(float scale) {
    m_callerScale.Apply(m_working.model, scale);
}
