#pragma once
// The location editor's own clipboard, one for the whole program (separate from the system clipboard):
// the entities a page copied (indices of one kind in one location), and the Face Buffer, terrain faces
// of one location as mesh and face indices. Both outlive the editor windows. Every change is announced
// to the open windows (the entity clipboard message), and the registered Face Buffer status controls are
// refreshed.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class CW8GameStore;
class CW8LevelPVL;

class W8EntityClipboard {
public:
    // Posted to every open window after a change.
    static constexpr unsigned kMsgChanged = 0x801C;

    // What a registered page shows: the Face Buffer text, and whether its two commands are enabled.
    using StatusView = std::function<void(const std::wstring& text, bool enabled)>;

    // ---- entity copy ----
    void Copy(int location, int kind, std::vector<std::int32_t> indices);
    // The number of copied indices when they are of that kind, else 0.
    int GetCopiedCount(int kind) const { return kind == m_copiedKind ? int(m_copiedIndices.size()) : 0; }
    int GetCopiedLocation() const { return m_copiedLocation; }
    int GetCopiedKind() const { return m_copiedKind; }
    const std::vector<std::int32_t>& GetCopiedIndices() const { return m_copiedIndices; }

    // ---- Face Buffer ----
    void ClearFaceBuffer();
    // False, nothing changed, for faces of a location other than the buffered one (the caller shows
    // string 964); an empty list changes nothing.
    bool AddToFaceBuffer(int location, std::int32_t mesh, const std::vector<std::int32_t>& faces);
    bool IsFaceBufferEmpty() const { return m_faceLocation == -1; }
    int GetFaceBufferLocation() const { return m_faceLocation; }
    const std::map<std::int32_t, std::set<std::int32_t>>& GetFaceBuffer() const { return m_faces; }
    int GetFaceBufferCount() const;
    std::wstring GetFaceBufferText() const;
    // Whether every buffered mesh and face still exists in the source location: the given PVL when it is
    // that location's, else the saved file read through the store. Without a PVL there is nothing to
    // check. On a failure error holds string 253, for the caller to show.
    bool ValidateFaceBuffer(const CW8LevelPVL* current, CW8GameStore* store, std::wstring& error) const;

    void RegisterStatusWindow(const void* page, StatusView view);
    void UnregisterStatusWindow(const void* page) { m_status.erase(page); }

    // Where changes are announced; the window layer posts the message to every open window. Unset, the
    // application's open-window list is used.
    void SetAnnouncer(std::function<void()> announce) { m_announce = std::move(announce); }

private:
    void Changed();
    void RefreshStatus() const;

    int m_faceLocation = -1;
    std::map<std::int32_t, std::set<std::int32_t>> m_faces;
    std::map<const void*, StatusView> m_status;
    int m_copiedLocation = -1;
    int m_copiedKind = 0;
    std::vector<std::int32_t> m_copiedIndices;
    std::function<void()> m_announce;
};

W8EntityClipboard& GetW8EntityClipboard();
