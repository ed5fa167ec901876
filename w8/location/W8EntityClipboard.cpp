/*
 * Keeps what the pages of the location editor copy: entity indices of one kind, and terrain faces
 * of one location grouped by mesh. Changes to the faces go first to the registered status views
 * and then out through Changed, which calls the announcer or posts to the open windows. The faces
 * are held as plain indices, so ValidateFaceBuffer has to confirm that they still exist before
 * they are used.
 */
#include "w8/location/W8EntityClipboard.h"

#include "app/AppObjects.h"
#include "app/OpenWindowList.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/levels/W8LevelPVL.h"

namespace {

std::wstring LevelName(int level) {
    const CTextHelper* helper = GetTextHelper();
    return helper ? helper->GetLevelName(level) : vl::FormatW(L"%i", level);
}

// Whether the buffered meshes and faces lie within the meshes of the file.
bool FacesExist(const std::map<std::int32_t, std::set<std::int32_t>>& faces, const CW8LevelPVL& pvl) {
    for (const auto& [mesh, set] : faces) {
        // The set is sorted, so its first and last entries bound the rest. For a mesh of 12 faces
        // {0, 5, 11} passes and {3, 12} fails.
        const W8LevelMesh* m = mesh >= 0 && mesh < pvl.GetMeshCount() ? pvl.GetTerrainMesh(mesh) : nullptr;
        if (!m || set.empty() || *set.begin() < 0 || *set.rbegin() >= m->FaceCount())
            return false;
    }
    return true;
}

} // namespace

W8EntityClipboard& GetW8EntityClipboard() {
    static W8EntityClipboard clipboard;
    return clipboard;
}

void W8EntityClipboard::Copy(int location, int kind, std::vector<std::int32_t> indices) {
    m_copiedLocation = location;
    m_copiedKind = kind;
    m_copiedIndices = std::move(indices);
    Changed();
}

void W8EntityClipboard::ClearFaceBuffer() {
    m_faceLocation = -1;
    m_faces.clear();
    RefreshStatus();
    Changed();
}

bool W8EntityClipboard::AddToFaceBuffer(int location, std::int32_t mesh,
                                        const std::vector<std::int32_t>& faces) {
    if (m_faceLocation != -1 && m_faceLocation != location)
        return false;
    // Tested before the location is stored: an empty list must not claim the buffer for a
    // location.
    if (faces.empty())
        return true;
    m_faceLocation = location;
    // The set drops faces that are buffered already, so GetFaceBufferCount counts each face once.
    m_faces[mesh].insert(faces.begin(), faces.end());
    RefreshStatus();
    Changed();
    return true;
}

int W8EntityClipboard::GetFaceBufferCount() const {
    int count = 0;
    for (const auto& entry : m_faces)
        count += int(entry.second.size());
    return count;
}

std::wstring W8EntityClipboard::GetFaceBufferText() const {
    if (IsFaceBufferEmpty())
        return LoadResString(kIdsFaceBufferEmpty);
    return vl::FormatW(LoadResString(kIdsFaceBufferText), GetFaceBufferCount(),
                       LevelName(m_faceLocation).c_str());
}

bool W8EntityClipboard::ValidateFaceBuffer(const CW8LevelPVL* current, CW8GameStore* store,
                                           std::wstring& error) const {
    if (!current)
        return true;
    // Stays false when the faces are of another location and there is no store to read it through.
    bool valid = false;
    if (m_faceLocation == current->GetLevelId()) {
        valid = FacesExist(m_faces, *current);
    } else if (store) {
        CW8LevelPVL source;
        valid = source.Load(*store, m_faceLocation, kW8ReadLooseFirst) && FacesExist(m_faces, source);
    }
    if (!valid)
        error = vl::FormatW(LoadResString(kIdsFaceBufferInvalid), LevelName(m_faceLocation).c_str());
    return valid;
}

void W8EntityClipboard::RegisterStatusWindow(const void* page, StatusView view) {
    // The page's address serves as key alone; registering it again replaces its view. The view is
    // called at once, so a new page starts with the current text.
    StatusView& entry = m_status[page];
    entry = std::move(view);
    if (entry)
        entry(GetFaceBufferText(), !IsFaceBufferEmpty());
    Changed();
}

void W8EntityClipboard::RefreshStatus() const {
    const std::wstring text = GetFaceBufferText();
    for (const auto& entry : m_status)
        if (entry.second)
            entry.second(text, !IsFaceBufferEmpty());
}

void W8EntityClipboard::Changed() {
    if (m_announce) {
        m_announce();
    } else if (COpenWindowList* windows = GetOpenWindowList()) {
        windows->PostToAll(kMsgChanged, 0, 0);
    }
}
