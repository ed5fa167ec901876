// Drives the Dynamic Objects and Halos pages over a random object file and a random location (PVL, OCT
// and STS): the input is the four files, each after its length (4 bytes), then operations of two bytes
// (import the object file, paste objects of the location, add a copy of one, undo). Nothing may crash,
// every added object is counted, the files always read back with the counts the pages left, and undoing
// every step gives back the files as they were.

#include "fuzz/FuzzLocationEditor.h"
#include "fuzz/FuzzSupport.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/entity_pages/W8LocationObjectsPage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The files of the location as a save would write them.
std::array<Bytes, 3> Files(const fuzz::LocationEditor& editor) {
    return {editor.pvl.BuildFileBytes(), editor.oct.BuildFileBytes(), editor.sts.BuildFileBytes()};
}

// The saved files read again hold the objects the pages count.
bool ReadsBack(const fuzz::LocationEditor& editor) {
    const std::array<Bytes, 3> files = Files(editor);
    CW8LevelPVL pvl;
    CW8LevelOCT oct;
    CW8LevelSTS sts;
    return pvl.SetBuffer(files[0]) && oct.SetBuffer(files[1]) && sts.SetBuffer(files[2]) &&
           pvl.GetObjectCount(kW8KindDynamicObject) == editor.pvl.GetObjectCount(kW8KindDynamicObject) &&
           pvl.GetObjectCount(kW8KindHalo) == editor.pvl.GetObjectCount(kW8KindHalo) &&
           oct.PhysFaceCount() == editor.oct.PhysFaceCount() &&
           sts.ObjectEntryCount() == editor.sts.ObjectEntryCount();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceMessageBoxes();
    std::array<Bytes, 4> parts; // object file, PVL, OCT, STS
    std::size_t at = 0;
    for (Bytes& part : parts) {
        std::size_t used = 0;
        if (!fuzz::SplitInput(data + at, size - at, part, used))
            return 0;
        at += used;
    }
    const std::filesystem::path file = fuzz::TempFolder() / "object.vlobj";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(parts[0].data()), std::streamsize(parts[0].size()));
    }
    fuzz::LocationEditor editor;
    // A damaged OCT is kept only to be rebuilt from the terrain; the pages do not edit it.
    if (!editor.pvl.SetBuffer(std::move(parts[1])) || !editor.oct.SetBuffer(std::move(parts[2])) ||
        editor.oct.NeedsRebuild() || !editor.sts.SetBuffer(std::move(parts[3])))
        return 0;
    W8LevelUndoDocument pvlDoc(editor.pvl), octDoc(editor.oct);
    editor.TrackFiles();
    editor.undo.Track(W8LocationUndoStore::kPvl, &pvlDoc);
    editor.undo.Track(W8LocationUndoStore::kOct, &octDoc);
    const std::array<Bytes, 3> before = Files(editor);

    W8LocationObjectsPage objects(editor, kW8KindDynamicObject), halos(editor, kW8KindHalo);
    for (W8LocationObjectsPage* page : {&objects, &halos}) {
        page->SetEditObject([](W8LocationObject&, std::int32_t) { return true; });
        page->SetVisible(true);
        page->UpdateContents();
    }
    for (std::size_t op = 0; at + 1 < size && op < 24; at += 2, ++op) {
        const std::int32_t index = data[at + 1] % 16;
        W8LocationObjectsPage& page = (data[at] & 0x80) ? halos : objects;
        const int kind = page.GetEntityKind();
        const std::int32_t count = editor.pvl.GetObjectCount(kind);
        bool added = false;
        switch (data[at] % 4) {
        case 0:
            added = page.ImportObject(file.wstring()) >= 0;
            break;
        case 1: {
            GetW8EntityClipboard().Copy(editor.GetLocation(), kind, {index, std::int32_t(data[at + 1] >> 4)});
            const std::size_t steps = editor.undo.GetStepCount();
            page.PasteFromClipboard();
            added = editor.undo.GetStepCount() != steps;
            break;
        }
        case 2: {
            W8LocationObject object;
            added = page.LoadObjectFromLocation(editor.GetLocation(), index, object) &&
                    page.AddObject(object, false) >= 0;
            break;
        }
        default:
            if (editor.undo.CanUndo())
                editor.undo.Undo();
            page.UpdateContents();
            continue;
        }
        // Every addition adds, and nothing else does.
        if (added != (editor.pvl.GetObjectCount(kind) > count) || editor.pvl.GetObjectCount(kind) < count)
            std::abort();
        if (!ReadsBack(editor))
            std::abort();
    }
    while (editor.undo.CanUndo())
        editor.undo.Undo();
    if (Files(editor) != before)
        std::abort();
    // The two documents go before the editor's history does.
    editor.undo.Track(W8LocationUndoStore::kPvl, nullptr);
    editor.undo.Track(W8LocationUndoStore::kOct, nullptr);
    return 0;
}
