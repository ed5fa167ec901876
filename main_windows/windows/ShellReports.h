#pragma once
// The data-file report as the store asks for it: after a save, and when unsaved changes must be decided
// on before a save or at exit.

#include "app/DataFileReport.h"

#include <vector>

class CGameData;

// Shows the entries in the report dialog of the mode (0 the report after a save, 1 unsaved changes at
// exit, 2 unsaved changes at another moment). No entries: nothing is shown and the answer is Yes (6).
// Returns the dialog's answer: 6 save, 7 do not save, 2 cancel or close.
int ShowDataFileReportDialog(const std::vector<DataFileReportEntry>& entries, int mode);

// Lends the store the report dialog for its save report and its unsaved-changes question.
void InstallReportServices(CGameData& data);
