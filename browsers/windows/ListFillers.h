#pragma once
// Fills list views and list boxes with the game vocabulary in index order: races, classes, the skills of
// one skill group, and the set flags of a flag array. Each filler empties the list first.

#include <cstdint>
#include <functional>
#include <vector>

class CExtListCtrl;
class CTextHelper;
class wxWindow;

// One row per race of the game with its name and the picture of the same index.
void FillRaceList(CExtListCtrl& list, const CTextHelper& text);
// One row per class of the game with its name; the picture is the class index in W8 and, in W6/W7, the
// one classIcon gives (the class index without it).
void FillProfessionList(CExtListCtrl& list, const CTextHelper& text,
                        const std::function<int(int playerClass)>& classIcon = {});
// One row per skill (0 to 40) of the skill group in the skills-and-attributes table, data the skill; then
// the columns are sized. Without the table (null: the editor's data file could not be read) the list stays
// empty.
void FillSkillListByCategory(CExtListCtrl& list, const CTextHelper& text, int group,
                             const std::vector<std::uint8_t>* table);
// One empty (owner-drawn) entry per set flag byte below the game's flag count (8 W6/W7, 16 W8), data the
// flag's index. flags holds at least that many bytes, or as many as it has.
void FillFlagListBox(wxWindow* dialog, int id, const CTextHelper& text, const std::uint8_t* flags,
                     std::size_t size);
