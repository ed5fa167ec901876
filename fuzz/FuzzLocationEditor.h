#pragma once
// A location editor for the fuzz targets of the location pages: the six level files in memory, the undo
// history over them (images in memory), no game store and no window.

#include "platform/ByteOrder.h"
#include "platform/MessageBox.h"
#include "w8/levels/W8AutomapFilters.h"
#include "w8/levels/W8LevelLVL.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelRLK.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LevelWPT.h"
#include "w8/location/W8LocationPageController.h"
#include "w8/location/W8LocationUndoStore.h"
#include "w8/location/W8UndoDocuments.h"

#include <algorithm>
#include <memory>

namespace fuzz {

class LocationEditor : public ILocationEditor {
public:
    LocationEditor() : undo(std::make_unique<W8UndoMemoryBackend>()), stsDoc(sts), wptDoc(wpt) {}
    // Starts the history over the files as they are now.
    void TrackFiles() {
        undo.Track(W8LocationUndoStore::kSts, &stsDoc);
        undo.Track(W8LocationUndoStore::kWpt, &wptDoc);
    }
    CW8LevelSTS& GetSTS() override { return sts; }
    CW8LevelPVL& GetPVL() override { return pvl; }
    CW8LevelOCT& GetOCT() override { return oct; }
    CW8LevelRLK& GetRLK() override { return rlk; }
    CW8LevelWPT& GetWPT() override { return wpt; }
    CW8LevelLVL& GetLVL() override { return lvl; }
    W8AutomapFilters& GetAutomapFilters() override { return automap; }
    W8LocationUndoStore& GetUndoStore() override { return undo; }
    CW8GameStore* GetGameStore() override { return nullptr; }
    int GetLocation() const override { return 0; }
    void SetModified(bool) override {}
    void SetStatusText(const std::wstring&, std::uint32_t) override {}
    // No one answers: a question gets the answer that changes nothing.
    int ShowMessage(const std::wstring& text, unsigned style) override {
        return vl::ShowMessageBox(text, style);
    }
    void SetSelectionFromPage(const std::vector<std::int32_t>&, int, int, int) override {}
    void UpdateEntityIn3D(std::int32_t, int) override {}
    void OnEntityInserted(std::int32_t, int) override {}
    void OnEntityRemoved(std::int32_t, int, bool) override {}
    void MoveEntityIn3D(std::int32_t, int, vl::Vec3) override {}
    void Redraw3D() override {}
    void RebuildLayer(int) override {}
    void NotifyPageOfType(int, int, const std::set<std::int32_t>*, int, int) override {}
    void GoToEntity(int, std::int32_t) override {}
    void CommitPendingEdit() override {}
    vl::Vec3 GetCameraPosition(bool, int) override { return {}; }

    CW8LevelSTS sts;
    CW8LevelPVL pvl;
    CW8LevelOCT oct;
    CW8LevelRLK rlk;
    CW8LevelWPT wpt;
    CW8LevelLVL lvl;
    W8AutomapFilters automap;
    W8LocationUndoStore undo;

private:
    W8LevelUndoDocument stsDoc;
    W8LevelUndoDocument wptDoc;
};

// The input as a level file and operations: its first four bytes give the file's length (cut to what
// follows), the file comes next, and rest receives where the operations start. False for too short an input.
inline bool SplitInput(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& file,
                       std::size_t& rest) {
    if (size < 4)
        return false;
    const std::size_t length = std::min<std::size_t>(vl::LoadU32(data), size - 4);
    file.assign(data + 4, data + 4 + length);
    rest = 4 + length;
    return true;
}

// The start of a target that feeds one level file to its pages: the input split as above, the file handed
// to load (which reads it into the editor and may refuse it), and the history started over the files.
// False when there is no file to edit; rest receives where the operations start.
template <class Load>
bool LoadSplitInput(const std::uint8_t* data, std::size_t size, LocationEditor& editor, std::size_t& rest,
                    Load load) {
    std::vector<std::uint8_t> file;
    if (!SplitInput(data, size, file, rest) || !load(std::move(file)))
        return false;
    editor.TrackFiles();
    return true;
}

} // namespace fuzz
