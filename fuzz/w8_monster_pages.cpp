// Feeds a random STS file to the Monsters and Monster Generators pages and drives them with the rest of
// the input as a list of operations (modify, add, delete, copy, move, turn, undo, redo). Nothing may
// crash, group and monster ids stay their index + 1, and the file always reads back.

#include "fuzz/FuzzLocationEditor.h"
#include "fuzz/FuzzSupport.h"
#include "w8/location/entity_pages/MongensPageController.h"
#include "w8/location/entity_pages/MonstersPageController.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Ids are index + 1 and the file reads back.
bool IdsHold(const CW8LevelSTS& sts) {
    for (int g = 0; g < sts.GroupCount(); ++g)
        if (sts.GetField(sts.GroupOffset(g), W8StsGroupLayout::kId) != g + 1)
            return false;
    for (int m = 0; m < sts.MonsterCount(); ++m) {
        const std::size_t at = sts.MonsterOffset(m);
        if (at == 0)
            break;
        if (sts.GetField(at, W8StsMonsterLayout::kId) != m + 1)
            return false;
    }
    CW8LevelSTS reread;
    return reread.SetBuffer(sts.BuildFileBytes());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceMessageBoxes();
    fuzz::LocationEditor editor;
    std::size_t split = 0;
    // Files that do not read, or whose ids the editor's load would renumber, are not edited.
    if (!fuzz::LoadSplitInput(data, size, editor, split, [&editor](std::vector<std::uint8_t> file) {
            return editor.sts.SetBuffer(std::move(file)) && IdsHold(editor.sts);
        }))
        return 0;
    MonstersPageController monsters(editor);
    MongensPageController generators(editor);
    for (W8LocationPageController* page : {static_cast<W8LocationPageController*>(&monsters),
                                           static_cast<W8LocationPageController*>(&generators)}) {
        page->SetVisible(true);
        page->UpdateContents();
    }
    monsters.SetEditGroup([](MonstersPageController::Record&, std::int32_t) { return true; });
    monsters.SetEditMonster([](MonstersPageController::Record&, std::int32_t) { return true; });
    generators.SetEditGenerator([](MongensPageController::Record&, std::int32_t) { return true; });
    for (std::size_t at = split; at + 1 < size; at += 2) {
        const int row = data[at + 1] % 8;
        switch (data[at] % 14) {
        case 0:
            monsters.OnListSelectionChanged({row});
            break;
        case 1:
            monsters.OnMonsterSelectionChanged({row, row + 1});
            break;
        case 2:
            monsters.ModifyGroup(row);
            break;
        case 3:
            monsters.ModifyMonster(row);
            break;
        case 4:
            monsters.AddMonster(row);
            break;
        case 5:
            monsters.DeleteSelectedMonsters(false);
            break;
        case 6:
            monsters.DeleteGroup(row, false);
            break;
        case 7:
            monsters.CopyGroupFromLocation(0, row);
            break;
        case 8:
            monsters.BeginTransform(kTransformMove);
            monsters.MoveSelection({float(row), 0, 1});
            monsters.EndTransform(kTransformMove);
            break;
        case 9:
            monsters.BeginTransform(kTransformRotate);
            monsters.RotateSelection({0, 1, 0}, float(row));
            monsters.EndTransform(kTransformRotate);
            break;
        case 10:
            generators.CopyGenerator(0, row, false);
            break;
        case 11:
            generators.OnListSelectionChanged({row});
            generators.DeleteSelectedGenerators(false);
            break;
        case 12:
            if (editor.undo.CanUndo())
                editor.undo.Undo();
            break;
        default:
            if (editor.undo.CanRedo())
                editor.undo.Redo();
            break;
        }
        if (!IdsHold(editor.sts))
            std::abort();
    }
    return 0;
}
