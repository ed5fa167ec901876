#pragma once
// Fills a picker's report list from its rows and selects a row, scrolled into view.

#include "w8/materials/W8PickerRow.h"

#include <string>
#include <vector>

class CExtListCtrl;

void SetPickerColumns(CExtListCtrl& list, const std::vector<std::wstring>& titles);
void FillPickerList(CExtListCtrl& list, const std::vector<W8PickerRow>& rows);
// Selects the row with that item data (none when no row has it) and shows it.
void SelectPickerRow(CExtListCtrl& list, std::int32_t data);
