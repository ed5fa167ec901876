#pragma once
// Labels whose text follows the record shown (a quantity called "Charges for spell" on one item and
// "Found quantity" on the next): sized once for the widest of the texts they can show, so that none is
// cut and the controls beside them do not move from record to record.

#include <string>
#include <vector>

class wxWindow;

// Gives the label with this id the least width of the widest text.
void ReserveLabelWidth(wxWindow* dialog, int id, const std::vector<std::wstring>& texts);
