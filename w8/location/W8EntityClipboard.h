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
    int GetCopiedCount(int kind) const { return kind == mCopiedKind ? int(mCopiedIndices.size()) : 0; }
    int GetCopiedLocation() const { return mCopiedLocation; }
    int GetCopiedKind() const { return mCopiedKind; }
    const std::vector<std::int32_t>& GetCopiedIndices() const { return mCopiedIndices; }

    // ---- Face Buffer ----
    void ClearFaceBuffer();
    // False, nothing changed, for faces of a location other than the buffered one (the caller shows
    // string 964); an empty list changes nothing.
    bool AddToFaceBuffer(int location, std::int32_t mesh, const std::vector<std::int32_t>& faces);
    bool IsFaceBufferEmpty() const { return mFaceLocation == -1; }
    int GetFaceBufferLocation() const { return mFaceLocation; }
    const std::map<std::int32_t, std::set<std::int32_t>>& GetFaceBuffer() const { return mFaces; }
    int GetFaceBufferCount() const;
    std::wstring GetFaceBufferText() const;
    // Whether every buffered mesh and face still exists in the source location: the given PVL when it is
    // that location's, else the saved file read through the store. Without a PVL there is nothing to
    // check. On a failure error holds string 253, for the caller to show.
    bool ValidateFaceBuffer(const CW8LevelPVL* current, CW8GameStore* store, std::wstring& error) const;

    void RegisterStatusWindow(const void* page, StatusView view);
    void UnregisterStatusWindow(const void* page) { mStatus.erase(page); }

    // Where changes are announced; the window layer posts the message to every open window. Unset, the
    // application's open-window list is used.
    void SetAnnouncer(std::function<void()> announce) { mAnnounce = std::move(announce); }

private:
    void Changed();
    void RefreshStatus() const;

    int mFaceLocation = -1;
    std::map<std::int32_t, std::set<std::int32_t>> mFaces;
    std::map<const void*, StatusView> mStatus;
    int mCopiedLocation = -1;
    int mCopiedKind = 0;
    std::vector<std::int32_t> mCopiedIndices;
    std::function<void()> mAnnounce;
};

W8EntityClipboard& GetW8EntityClipboard();
