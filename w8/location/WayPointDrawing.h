#pragma once
// The way-point network of a location as one 3D item.

#include <vector>

class CW8LevelWPT;
class W83DMesh;
class W8Material;

// Makes mesh a line list of one frame (a position and one texture coordinate a vertex) holding every link
// whose ends are two different way points other than 0: from its start, raised by 2, with texture
// coordinates (0, 0) to its end with (1, 1), in edit units. The mesh's position is the centre of its bounds.
// Appends two materials: the default record and the "waypoints" material the lines are drawn with.
void DrawWayPoints(const CW8LevelWPT& wpt, W83DMesh& mesh, std::vector<W8Material>& materials);
