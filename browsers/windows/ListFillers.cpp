/*
 * Fills list controls from the game's race, class, skill and flag numbers, with names and counts
 * taken from the text helper and its game. Each entry keeps its game number as data, so callers
 * can read the number back whatever the entry's position.
 */
#include "browsers/windows/ListFillers.h"

#include "app/EditorDataFiles.h"
#include "app/GameConstants.h"
#include "app/TextHelper.h"
#include "ui/windows/ExtListCtrl.h"

#include <wx/ctrlsub.h>
#include <wx/window.h>

#include <algorithm>

namespace {
const int kLastSkill = 40;
}

void FillRaceList(CExtListCtrl& list, const CTextHelper& text) {
    list.DeleteAllItems();
    for (int race = 0; race < GameConstantsFor(text.Game()).raceCount; ++race)
        list.SetItemData(list.InsertItem(race, text.GetRaceName(race), race), race);
}

void FillProfessionList(CExtListCtrl& list, const CTextHelper& text,
                        const std::function<int(int)>& classIcon) {
    list.DeleteAllItems();
    const bool w8 = text.Game() == GameKind::W8;
    for (int playerClass = 0; playerClass < GameConstantsFor(text.Game()).professionCount; ++playerClass) {
        const int image = w8 || !classIcon ? playerClass : classIcon(playerClass);
        list.SetItemData(list.InsertItem(playerClass, text.GetClassName(playerClass), image), playerClass);
    }
}

void FillSkillListByCategory(CExtListCtrl& list, const CTextHelper& text, int group,
                             const std::vector<std::uint8_t>* table) {
    list.DeleteAllItems();
    if (!table)
        return;
    for (int skill = 0; skill <= kLastSkill; ++skill) {
        if (GetSkillAttr(*table, skill, SkillAttrsRecord::kSkillGroup) != group)
            continue;
        // Skipped skills leave no gap: if skills 2 and 7 are the first of the group, they land in
        // rows 0 and 1, and only the item data still names the skill.
        const int row = list.InsertItem(list.GetItemCount(), text.GetSkillName(skill));
        list.SetItemData(row, skill);
    }
    list.AutoSizeColumns();
}

void FillFlagListBox(wxWindow* dialog, int id, const CTextHelper& text, const std::uint8_t* flags,
                     std::size_t size) {
    // A missing control and one that holds no items both give null here, and the fill then does
    // nothing.
    auto* box = dialog ? dynamic_cast<wxItemContainer*>(dialog->FindWindow(id)) : nullptr;
    if (!box)
        return;
    box->Clear();
    if (!flags)
        return;
    // The smaller number wins, so a W8 array of 12 bytes is read up to flag 11 and no further.
    const std::size_t count = std::min<std::size_t>(text.Game() == GameKind::W8 ? 16 : 8, size);
    // The client data is the flag's number cast to a pointer, to be cast back and not
    // dereferenced. With flags 0 and 3 set, the two entries hold 0 and 3.
    for (std::size_t flag = 0; flag < count; ++flag)
        if (flags[flag] != 0)
            box->Append(wxString(), reinterpret_cast<void*>(static_cast<std::intptr_t>(flag)));
}
