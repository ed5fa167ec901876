#pragma once
// The front end of the patches: the patcher of the loaded game and the functions the rest of the program
// calls. The data store announces the game with SetPatcherGame; until then every patch is unsupported.

#include "w7/programs/PatchStatus.h"
#include "w7/programs/ProgramGame.h"

#include <cstdint>
#include <string>
#include <vector>

class CW6W7PatcherBase;

// Replaces the patcher by one for this game (statuses unknown, no data offsets).
void SetPatcherGame(const W7ProgramGame& game);
CW6W7PatcherBase* GetPatcher();
void DeletePatcher();

int ApplyPatch(int patchId, int flags);
int GetPatchStatus(int patchId);
bool IsPatchApplied(int patchId);
int GetPatchDataOffset(int patchId);
const std::uint8_t* GetPatchTableData(int patchId);
bool IsPatchReversible(int patchId);
bool IsPatchAutomatic(int patchId);
void ListPatchFiles(int patchId, std::vector<std::wstring>& files);
void ResetPatchStatuses();

std::wstring GetPatchName(int patchId);
int GetPatchType(int patchId);
std::wstring GetPatchTypeName(int patchId);
std::wstring GetPatchStatusText(int status);
// Display order of the Patch Manager; kNoPatch outside 0..36.
int PatchIdFromListIndex(int position);
