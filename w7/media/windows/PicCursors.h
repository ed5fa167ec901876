#pragma once
// The pixel editor's two cursors, drawn by us: a pencil whose hot spot is its tip at the lower left, and a
// paint bucket whose hot spot is the end of the pouring paint.

#include <wx/cursor.h>

const wxCursor& GetPencilCursor();
const wxCursor& GetBucketCursor();
