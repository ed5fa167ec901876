#pragma once
// Fills a list with drop-down rows with what a loot gives (the loot, incident and monster editors show it):
// a name column and a chance column, item rows with their pictures and, for item ranges, the whole range
// in the row's drop-down.

class CGameData;
class CListComboCtrl;
class CTextHelper;
class wxWindow;

// The stored loot of the store; the loot index is taken as one byte. With showEmpty a loot that gives
// nothing shows one "EMPTY" row. The vocabulary names the experience.
void FillLootEntryList(CGameData& data, const CTextHelper* text, CListComboCtrl& list, int loot,
                       bool showEmpty);

// The loot a record hands out, as the incident and monster editors show it: its name (the user's name for it
// when the program keeps them) in the dialog's box nameId and its entries in the list, "EMPTY" for none.
void ShowRecordLoot(wxWindow* dialog, int nameId, CGameData& data, const CTextHelper* text,
                    CListComboCtrl& list, int loot);
