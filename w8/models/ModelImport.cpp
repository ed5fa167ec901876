/*
 * Carries out the model importer's edits and turns the working model into game models on disk.
 * Edits change the working model in place after one backup has been taken, which a restore puts
 * back and uses up. The two create functions cut the name, scale the caller's model, build the
 * game format from it, undo the scale and only then look at the result and save.
 */
#include "w8/models/ModelImport.h"

#include "w8/geometry/BitArray.h"
#include "w8/geometry/MeshFaceReducer.h"
#include "w8/models/W8ItmModel.h"
#include "w8/models/W8MonModel.h"

// Only the number of frames is judged: 250 pass, 251 give kMsgTooManyFrames. Frame numbers are not
// checked against the model.
int CheckAnimatedModelFrames(const std::vector<std::int32_t>& frames) {
    if (frames.empty())
        return kMsgSelectFrames;
    if (frames.size() > kMaxAnimatedModelFrames)
        return kMsgTooManyFrames;
    return 0;
}

void ImportScale::Apply(W8Model& model, float scale) {
    if (scale == 1.0f || m_applied)
        return;
    // The points are copied rather than divided back later, since rounding would not return the
    // exact values. A second Apply before Restore does nothing, so the saved points are never
    // overwritten with scaled ones.
    m_unscaled = model.positions;
    model.Scale(scale);
    m_applied = true;
}

void ImportScale::Restore(W8Model& model) {
    if (!m_applied)
        return;
    // If the number of points changed in between, the saved ones no longer fit and the model keeps
    // its present points.
    if (m_unscaled.size() == model.positions.size())
        model.positions = m_unscaled;
    m_unscaled.clear();
    m_applied = false;
}

void ImportWorkingModel::MakeBackup() {
    // Later edits keep the first backup, so a restore undoes all of them at once.
    if (!m_backup)
        m_backup = std::make_unique<W8Model>(model);
}

void ImportWorkingModel::DeleteFaces(const std::vector<std::int32_t>& selected) {
    MakeBackup();
    BitArray keep;
    // Every face starts as kept and the selected ones are cleared, so duplicates and numbers out
    // of range do no harm: with 5 faces, a selection of 1, 3, 3 and 9 keeps 0, 2 and 4.
    keep.Resize(std::int32_t(model.faces.size()), true);
    for (std::int32_t f : selected)
        if (f >= 0 && std::size_t(f) < model.faces.size())
            keep.Set(f, false);
    model.DeleteFaces(keep);
    model.RemoveUnusedVertices();
}

bool ImportWorkingModel::ReduceFaceCount(const FaceReductionParams& params) {
    MakeBackup();
    MeshFaceReducer reducer;
    reducer.SetMesh(&model);
    return reducer.Reduce(params) != 0;
}

bool ImportWorkingModel::RestoreBackup() {
    if (!m_backup)
        return false;
    // The progress callback belongs to the current session, so it is carried over the assignment
    // instead of taking the one stored with the backup.
    const auto callback = model.progress;
    void* user = model.progressUser;
    model = *m_backup;
    model.progress = callback;
    model.progressUser = user;
    m_backup.reset();
    return true;
}

bool CreateMonModel(const std::wstring& gameFolder, std::wstring name, int kind, W8Model& model,
                    const std::vector<std::int32_t>& frames, float scale, std::wstring* error) {
    if (CheckAnimatedModelFrames(frames) != 0 || !IsMonModelKind(kind)) {
        if (error)
            *error = L"No frames, or too many, are chosen for the model.";
        return false;
    }
    if (name.size() > kMonModelNameLength)
        name.resize(kMonModelNameLength);
    ImportScale scaled;
    scaled.Apply(model, scale);
    W8MonModel mon;
    const bool built = mon.BuildFromGeometry(name, kind, model, frames);
    // Restoring comes before the result is tested, so the caller gets its unscaled points back on
    // failure too.
    scaled.Restore(model);
    if (!built) {
        if (error)
            *error = L"The model cannot be stored in the game's format.";
        return false;
    }
    return mon.SaveLoose(gameFolder, error);
}

bool CreateItemModel(const std::wstring& gameFolder, std::wstring name, W8Model& model, std::int32_t frame,
                     float scale, bool shrinkWhenTooLarge, std::wstring* error) {
    if (name.size() > kItemModelNameLength)
        name.resize(kItemModelNameLength);
    ImportScale scaled;
    scaled.Apply(model, scale);
    W8ItmModel itm;
    const bool built = itm.BuildFromGeometry(name, model, frame);
    scaled.Restore(model);
    if (!built) {
        if (error)
            *error = L"The model cannot be stored in the game's format.";
        return false;
    }
    if (shrinkWhenTooLarge && itm.IsTooLargeForItem())
        itm.ShrinkToItemSize();
    // Shrinking changes the model's extent, so it is placed on the ground last, at its final size.
    itm.PlaceOnGround();
    return itm.SaveLoose(gameFolder, error);
}
