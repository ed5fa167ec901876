#pragma once
// What the text tool windows share: the rows of a list of numbered texts, the message about a damaged
// text file, and saving a message file with the data-file report shown at once.

#include "w8/texttools/MessageDatabase.h"

#include <string>
#include <vector>

class CExtListCtrl;
class wxWindow;

// Columns "Index" and "String" and one row per text: the number as "%i" (also the row's data), the text.
void FillTextRows(CExtListCtrl& list, const std::vector<std::wstring>& texts);
// Appends the row of text number; returns the row.
int AppendTextRow(CExtListCtrl& list, int number, const std::wstring& text);
// The data of every row, in row order.
std::vector<int> RowNumbers(const CExtListCtrl& list);

void ShowDamagedTextFile(const std::wstring& error);
// Writes the file through the program's store and shows the data-file report of the write.
bool SaveMessageFileWithReport(W8MessageDatabase& file);
