#pragma once
// The windowless steps of the model importer's commands: the import scale, the checks of the chosen
// frames, face deletion and reduction with a backup, and turning the working model into new monster,
// spell, missile and item models written as loose files of the game folder. The importer window asks
// the questions (names, overwrite, resize) and calls these.

#include "w8/models/W8Model.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct FaceReductionParams;

// Strings the checks answer with (string-table ids).
enum : int { kMsgSelectFrames = 1322, kMsgTooManyFrames = 246, kMsgCreateFailed = 1239 };
constexpr std::size_t kMaxAnimatedModelFrames = 250;
constexpr std::size_t kMonModelNameLength = 63;
constexpr std::size_t kItemModelNameLength = 31;

// 0 when the frames can make an animated model, else the message id (none chosen, more than 250).
int CheckAnimatedModelFrames(const std::vector<std::int32_t>& frames);

// Multiplies every point by the scale and keeps the unscaled points, unless the scale is exactly 1.
class ImportScale {
public:
    void Apply(W8Model& model, float scale);
    void Restore(W8Model& model);
    bool IsApplied() const { return m_applied; }

private:
    std::vector<vl::Vec3> m_unscaled;
    bool m_applied = false;
};

// The working model and the backup the first face deletion or reduction makes.
class ImportWorkingModel {
public:
    W8Model model;
    bool HasBackup() const { return m_backup != nullptr; }
    // Faces and vertices per frame of the backup (of the model while there is none).
    std::pair<std::int32_t, std::int32_t> BackupCounts() const {
        const W8Model& m = m_backup ? *m_backup : model;
        return {std::int32_t(m.faces.size()), m.nVertexCount};
    }
    // Deletes the selected faces and then the vertices no face uses any more.
    void DeleteFaces(const std::vector<std::int32_t>& selected);
    // Reduces the face count; true when faces were removed.
    bool ReduceFaceCount(const FaceReductionParams& params);
    // Returns to the model as it was before the first deletion or reduction.
    bool RestoreBackup();

private:
    void MakeBackup();
    std::unique_ptr<W8Model> m_backup;
};

// Builds a ".mon" model of the kind (44, 45, 46) from the chosen frames at the scale and writes it.
bool CreateMonModel(const std::wstring& gameFolder, std::wstring name, int kind, W8Model& model,
                    const std::vector<std::int32_t>& frames, float scale, std::wstring* error = nullptr);
// Builds an ".itm" model of one frame at the scale; shrinks it to item size when asked and it is too
// large, puts it on the ground and writes it.
bool CreateItemModel(const std::wstring& gameFolder, std::wstring name, W8Model& model, std::int32_t frame,
                     float scale, bool shrinkWhenTooLarge, std::wstring* error = nullptr);
