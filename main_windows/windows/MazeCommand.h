#pragma once
// Tools > Create Maze of the W8 main window: the user picks a location, designs a maze in the Maze
// Creation dialog and on Create gets its level geometry as new terrain meshes of that location, saved at
// once like the other location tools.

#include <functional>
#include <string>
#include <vector>

class wxWindow;
class CGameData;

// Picks one of the location names (its index), or -1 when cancelled; tests put their own in place.
using MazeLocationChooser = std::function<int(wxWindow* owner, const std::vector<std::wstring>& names)>;
MazeLocationChooser SetMazeLocationChooser(MazeLocationChooser chooser);

void RunCreateMaze(wxWindow* owner, CGameData& data);
