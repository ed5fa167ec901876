/*
 * Fills combo boxes of a dialog with names loaded from the string table; two of the lists have
 * their own shortcuts.
 */
#include "ui/windows/NameListCombos.h"

#include "app/StringTable.h"
#include "ui/windows/DialogHelpers.h"

#include <string>
#include <vector>

void FillNameListCombo(wxWindow* dialog, int id, unsigned stringId) {
    std::vector<std::wstring> names;
    LoadResStringList(stringId, names);
    // An empty name is skipped but keeps its number: "A", "", "B" give the values 0 and 2.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty())
            AddComboItem(dialog, id, names[i], std::int32_t(i));
}

void FillSurfaceTypeCombo(wxWindow* dialog, int id) {
    FillNameListCombo(dialog, id, 1178);
}

void FillAcousticsCombo(wxWindow* dialog, int id) {
    FillNameListCombo(dialog, id, 1179);
}
