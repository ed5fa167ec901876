#pragma once
// A location editor for the fuzz targets of the location pages: the editor's document over the six level
// files in memory, the undo history over them (images in memory, no caps), no game store and no window.

#include "platform/ByteOrder.h"
#include "w8/location/W8LocationDocument.h"
#include "w8/location/W8UndoDocuments.h"

#include <algorithm>
#include <memory>

namespace fuzz {

class LocationEditor : public W8LocationDocument {
public:
    LocationEditor()
        : W8LocationDocument(std::make_unique<W8LocationEditorModel>(
              nullptr, [] { return std::uint32_t(0); }, std::make_unique<W8UndoMemoryBackend>())),
          sts(Model().GetSTS()), pvl(Model().GetPVL()), oct(Model().GetOCT()), rlk(Model().GetRLK()),
          wpt(Model().GetWPT()), lvl(Model().GetLVL()), automap(Model().GetAutomapFilters()),
          undo(Model().Undo()), stsDoc(sts), wptDoc(wpt) {
        undo.SetCaps(0, 0);
    }
    // Starts the history over the files as they are now.
    void TrackFiles() {
        undo.Track(W8LocationUndoStore::kSts, &stsDoc);
        undo.Track(W8LocationUndoStore::kWpt, &wptDoc);
    }

    CW8LevelSTS& sts;
    CW8LevelPVL& pvl;
    CW8LevelOCT& oct;
    CW8LevelRLK& rlk;
    CW8LevelWPT& wpt;
    CW8LevelLVL& lvl;
    W8AutomapFilters& automap;
    W8LocationUndoStore& undo;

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
