// Pastes way points of a random source WPT file into a small network: the first four bytes split the
// source from a list of copied indices. Nothing may crash, no way point ends up with more than 10 links
// out, and every chain of links ends.

#include "fuzz/FuzzLocationEditor.h"
#include "fuzz/FuzzSupport.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/entity_pages/WayPointsPageController.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceMessageBoxes();
    fuzz::LocationEditor editor;
    std::size_t split = 0;
    // The source and the target are one file: the paste reads the network it adds to.
    if (!fuzz::LoadSplitInput(data, size, editor, split, [&editor](std::vector<std::uint8_t> file) {
            return editor.wpt.SetBuffer(std::move(file));
        }))
        return 0;
    const int before = editor.wpt.WayPointCount();
    WayPointsPageController page(editor);
    page.SetVisible(true);
    page.UpdateContents();
    std::vector<std::int32_t> indices;
    for (std::size_t at = split; at + 1 < size && indices.size() < 64; at += 2)
        indices.push_back(std::int32_t(vl::LoadU16(data + at)));
    GetW8EntityClipboard().Copy(0, WayPointsPageController::kKind, indices);
    page.PasteFromClipboard();
    const CW8LevelWPT& wpt = editor.wpt;
    // The pasted way points: at most 10 links out, and chains that end.
    for (int p = std::max(before, 1); p < wpt.WayPointCount(); ++p) {
        int steps = 0;
        for (int l = wpt.GetWayPoint(p).firstLink; l > 0; l = wpt.GetLink(l).next)
            if (++steps > CW8LevelWPT::kMaxLinksPerPoint)
                std::abort();
    }
    if (editor.undo.CanUndo())
        editor.undo.Undo();
    return 0;
}
