#pragma once
// The terrain view's cursors, our own pictures: a cross at the hot spot and a badge naming the tool. One
// cursor per resource number for the whole run.

#include <string>

class wxCursor;

// The cursor of resource 157..203 with the label on its badge.
const wxCursor& GetTerrainCursor(int resource, const std::wstring& label);
