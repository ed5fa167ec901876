#pragma once
// The main windows' own small pictures, drawn here: the program icon and the menu icons.

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

enum class ShellIcon : int {
    Editor,  // a page with a pen
    List,    // lines of a list
    Picture, // a framed landscape
    Tool,    // a spanner
    Gear,    // settings
    Help,    // a question mark
    Book,    // a document to read
    Save,    // a disk
    Check,   // a tick
    Globe,   // a download from the web
    Count,
};

// A 16 x 16 picture with a transparent background.
wxBitmap MakeShellIcon(ShellIcon icon);
// The program's icon at 16 and 32 pixels.
wxIconBundle MakeProgramIcons();
