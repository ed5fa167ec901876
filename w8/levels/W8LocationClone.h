#pragma once
// Giving a location files of its own by copying another location's: all its level files (a location
// that has none yet), or only its sky. Every copied file is staged as the target level's temporary file
// first; only when all of them were written are the files committed and the textures they name copied
// into the target's bitmaps folder. A failure removes what was staged, and a commit that fails takes back
// the commits before it, so the target keeps what it had; the log names the failing file.

#include "app/W8GameStore.h"
#include "platform/MessageBox.h"

#include <string>
#include <vector>

class CW8LevelBase;

struct W8CloneResult {
    bool ok = false;
    // One line per file copied, or the one failure line.
    std::wstring log;
    int texturesCopied = 0;
    // The text to show the user (success or failure) and the data-file report lines of the writes.
    std::wstring message;
    std::vector<W8FileReport> reports;
};

// One file of a clone, written and committed at once: loaded from the source level (loose file first),
// prepared for the target (a PVL drops unused materials and takes the target's code in its names, a sky
// drops unused materials) and saved as the target's. With required false the result is true whatever
// happened; otherwise a failure replaces the log by its failure line.
bool CopyLevelFile(CW8GameStore& store, CW8LevelBase& object, int target, int source, std::wstring& log,
                   bool required, std::vector<W8FileReport>* reports = nullptr);

// The OCT, RLK (optional), STS, WPT and PVL files and the textures the PVL names. The files' warnings and
// a texture that cannot be written are told to ask.
W8CloneResult CloneLocation(CW8GameStore& store, int target, int source, const vl::MessageAsk& ask);
// The sky file and the textures of its firmament and sky objects.
W8CloneResult CloneLocationSky(CW8GameStore& store, int target, int source, const vl::MessageAsk& ask);
