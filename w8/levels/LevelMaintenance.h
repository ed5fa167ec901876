#pragma once
// The location parts of the W8 maintenance tools. Both work on the PVL files the user has already
// changed, that is the loose ones; the levels archive is never touched.

#include <string>

class CW8GameStore;

// Check And Fix, locations: every named position point of each loose PVL gets the first byte 1, and a
// changed file is written back at once. The report line ("n Named Position Points have been fixed."),
// empty when nothing needed fixing; a file that cannot be written counts as nothing fixed.
std::wstring FixLevelNamedPoints(CW8GameStore& store);
// Shrink modified PVLs: each loose PVL is written again through the writer, which leaves out what the
// format allows, when that makes it smaller. One report line per file with its sizes before and after;
// "No external PVL files were found." when there is none.
std::wstring ShrinkModifiedPvls(CW8GameStore& store);
