#pragma once
// The rules of the 3D Model Importer window without the window: loading an OBJ, MilkShape or 3DS file
// into the working model (the file's extension decides the reader), the clean-up steps run after a load,
// the rows of the frames and materials lists, the counts, which controls each tab shows, the selected
// faces, the coalescing of selection refreshes, the face, axis, texture-coordinate and material commands,
// the import scale, and the creation of new game models. The window asks the questions through the
// callbacks given here and shows the messages this answers with.

#include "w8/geometry/MeshFaceReducer.h"
#include "w8/models/ModelImport.h"
#include "w8/models/W8Model.h"

#include <functional>
#include <string>
#include <vector>

class CW8GameStore;

// The exchange formats the importer reads.
enum ImportFileKind : int { kImportKindMilkShape = 1, kImportKindObj = 2, kImportKind3ds = 3 };

// A row of the frames list: its text and the frame it stands for.
struct ImporterFrameRow {
    std::wstring text;
    std::int32_t frame = 0;
};

// A row of the materials list: the material's name and its index.
struct ImporterMaterialRow {
    std::wstring name;
    std::int32_t material = 0;
};

class ImporterModel {
public:
    // The questions a load asks; an unset question is answered with Cancel.
    struct LoadQuestions {
        // More than 100 frames: kIdYes (all), kIdNo (ask a count) or kIdCancel.
        std::function<int(std::int32_t frames)> loadAllFrames;
        // The count of leading frames, 1 to maximum; false when cancelled.
        std::function<bool(std::int32_t maximum, std::int32_t& count)> frameCount;
        // The maximum distance of duplicated vertices; false when cancelled.
        std::function<bool(float& distance)> weldDistance;
    };
    enum class LoadResult { Loaded, NoExtension, Cancelled, UnknownKind, Failed };

    explicit ImporterModel(int fileKind = kImportKindObj);

    // ---- window set-up ----
    int FileKind() const { return m_fileKind; }
    unsigned TitleId() const;
    // The Browse dialog's title and filter string ids.
    unsigned BrowseTitleId() const;
    unsigned BrowseFilterId() const;
    // 0 for none; set by a caller that wants the working model handed back.
    void SetCreateKind(int kind) { m_createKind = kind; }
    int CreateKind() const { return m_createKind; }
    // The control ids each of the four tabs shows.
    std::vector<int> TabControls(int tab) const;

    // ---- loading ----
    // Loads path into a fresh model and, only when that succeeds, makes it the working model and runs the
    // clean-up steps (duplicated vertices, mirrored V). A failure leaves everything as it was; reason
    // then tells why (the reader's own words, or the file named for an unknown extension).
    LoadResult ImportFile(const std::wstring& path, const LoadQuestions& questions, bool removeDuplicates,
                          bool mirrorV, std::wstring* error = nullptr);
    void SetProgress(W8ModelGeometry::ProgressCallback callback, void* user);
    const std::wstring& Path() const { return m_path; }
    const std::wstring& ModelName() const { return m_modelName; }
    const W8Model& Working() const { return m_working.model; }
    W8Model& Working() { return m_working.model; }
    bool IsLoaded() const { return m_loaded; }
    // What the last load left out of the file (faces the model cannot take), for the user; empty when it
    // read everything.
    const std::wstring& LoadNotes() const { return m_loadNotes; }

    // ---- lists and counts ----
    std::vector<ImporterFrameRow> FrameRows() const;
    std::vector<ImporterMaterialRow> MaterialRows() const;
    bool HasBackup() const { return m_working.HasBackup(); }
    // Faces and vertices per frame of the model before the first face operation (the working model when
    // there was none) and of the working model.
    std::pair<std::int32_t, std::int32_t> InitialCounts() const;
    std::pair<std::int32_t, std::int32_t> CurrentCounts() const;

    // ---- coalesced refreshes ----
    // A selection change of the frames (or materials) list: true when a refresh must be posted, false
    // when one is already on its way.
    bool NoteFramesChanged();
    bool NoteMaterialsChanged();
    // The posted refresh arrived: which of the two lists asked for one (the flags are cleared).
    struct PendingRefresh {
        bool frames = false, materials = false;
    };
    PendingRefresh TakePendingRefresh();

    // ---- selected faces ----
    const std::vector<std::int32_t>& SelectedFaces() const { return m_selectedFaces; }
    // Faces picked in the 3D view (indices outside the model are dropped).
    void SetSelectedFaces(const std::vector<std::int32_t>& faces);
    // Every face whose material is one of the listed, in face order.
    void SelectFacesOfMaterials(const std::vector<std::int32_t>& materials);
    // Adds, after the selected faces, every face sharing an edge in the opposite direction with one of
    // them; one call adds one ring.
    void ExpandSelectionToNeighbours();

    // ---- commands ----
    // 1 x-y, 2 x-z, 3 y-z exchanged; 4, 5, 6 mirror x, y, z.
    void ChangeAxes(int which);
    void DeleteSelectedFaces();
    FaceReductionParams& ReductionParams() { return m_reduction; }
    bool ReduceFaceCount();
    bool RestoreOriginal();
    void MirrorSelectedTexCoords(bool mirrorU);
    // Merges the listed materials that equal an earlier listed one.
    std::int32_t MergeMaterials(const std::vector<std::int32_t>& materials);
    // Copies the texture names of source into every listed material but material 0.
    void CopyTextureNames(const W8Material& source, const std::vector<std::int32_t>& materials);
    // Whether the material editor may change a material: material 0, the default, never.
    bool IsEditableMaterial(std::int32_t material) const;
    // Replaces an editable material; false for material 0 and indices the model does not have.
    bool ReplaceMaterial(std::int32_t material, const W8Material& with);

    // ---- import scale and creation ----
    // The typed scale: false for text that is no number, not finite, or not above 0.
    static bool ParseScale(const std::wstring& text, float& scale);
    // A name for a new model file: false when it has separators, "..", or is empty.
    static bool IsUsableModelName(const std::wstring& name);
    // The proposed name of a new model, cut to fit the kind's name field.
    std::wstring ProposedName(std::size_t length) const;
    // True when a model of that name and kind (44, 45, 46, or 43 items) can be read from the game.
    static bool ModelExists(CW8GameStore& store, const std::wstring& name, int kind);
    // Builds and writes the model at the scale; the working model keeps its unscaled points.
    bool CreateMonModel(const std::wstring& gameFolder, const std::wstring& name, int kind,
                        const std::vector<std::int32_t>& frames, float scale, std::wstring* error = nullptr);
    // Builds the item model at the scale; asks shrink (when it is larger than an item may be), puts it
    // on the ground and writes it.
    bool CreateItemModel(const std::wstring& gameFolder, const std::wstring& name, std::int32_t frame,
                         float scale, const std::function<bool()>& shrink, std::wstring* error = nullptr);
    // The modal caller's hand-over: the scale stays applied.
    void ApplyScaleForCaller(float scale);

private:
    bool LoadInto(W8Model& model, int kind, const std::wstring& path, const LoadQuestions& questions,
                  LoadResult& result, std::wstring* error, std::wstring& notes);

    ImportWorkingModel m_working;
    ImportScale m_callerScale;
    FaceReductionParams m_reduction;
    std::vector<std::int32_t> m_selectedFaces;
    std::wstring m_path, m_modelName, m_loadNotes;
    W8ModelGeometry::ProgressCallback m_progress = nullptr;
    void* m_progressUser = nullptr;
    int m_fileKind = kImportKindObj;
    int m_createKind = 0;
    bool m_loaded = false;
    bool m_framesPending = false, m_materialsPending = false;
};

// The extension's importer kind (case ignored), or 0 when no reader takes it.
int ImportKindOfPath(const std::wstring& path);
