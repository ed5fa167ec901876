#pragma once
// What the physical face dialog shows for several physical faces at once, and how its answers go back into
// them. The first face is the reference; a value any other face holds differently is mixed ("<distinct>",
// an indeterminate check, the combos' last entry) and stays each face's own unless the user sets it.

#include "w8/levels/W8OctLayouts.h"

#include <string>
#include <vector>

class PhysFaceMerge {
public:
    enum class Check { Off, On, Mixed };
    static constexpr int kSubstanceCount = 18;  // combo item data 18: "<distinct>"
    static constexpr int kEnvironmentCount = 9; // combo position 9: "<distinct>"
    static constexpr int kNone = -1;            // no combo entry chosen

    // The common values of faces (none: the defaults of a new face).
    static PhysFaceMerge FromFaces(const std::vector<W8OctPhysFace>& faces);
    // Writes what is set to a common value into every face; mixed values and unparsable choices keep each
    // face's own.
    void ApplyTo(std::vector<W8OctPhysFace>& faces) const;

    // "Single Face" or "Multiple Faces (amount is %i)".
    std::wstring FacesText() const;
    static const std::wstring& DistinctText();

    int count = 0;
    Check walkable = Check::Off;
    Check flag6 = Check::Off;
    Check pathfinding = Check::Off;
    // 0..17, kSubstanceCount when mixed, kNone for a value without an entry.
    int substance = 0;
    // 0..8, kEnvironmentCount when mixed, kNone for a value without an entry.
    int environment = 0;
    // The edits' texts: "%.6f" for floats, decimals for sh2 and n1, or "<distinct>".
    std::wstring ff1, ff2, slope, sh2, n1;
    // The slope of each face from its own plane, replacing the slope edit.
    bool autoSlope = false;
};
