#pragma once
// Small helpers every list window shares: one-column lists, columns from a string, deleting a row and
// keeping a row selected, image lists cut from a picture strip, and the context menu of entity lists.

#include "platform/PixelBuffer.h"

#include <memory>

class CExtListCtrl;
class CImageList;
class wxMenu;
class wxWindow;

// Commands of the entity context menu; all but adding need a selected entry.
inline constexpr int kIdRecreateEntry = 32998;
inline constexpr int kIdModifyEntry = 32827;
inline constexpr int kIdAddEntry = 32828;
inline constexpr int kIdDeleteEntry = 32829;

// A report list at least minWidth x minHeight; singleSelection lets one row be selected at a time.
CExtListCtrl* MakeList(wxWindow* parent, int id, int minWidth, int minHeight, bool singleSelection = false,
                       bool withHeader = true);
// One untitled column sized to the list, whole rows selected; with checkBoxes also check boxes.
void InitSingleColumnList(CExtListCtrl& list, bool checkBoxes);
// One left-aligned column per '#'-separated title of the string, sized to fit.
void InitListColumnsFromString(CExtListCtrl& list, unsigned stringId);
// Selects and focuses the row, or the last row when the index is past the end; nothing for an empty list.
void SelectNearListItem(CExtListCtrl& list, int row);
// Deletes the row; when nothing is selected afterwards the row now at that index is selected.
void DeleteListItem(CExtListCtrl& list, int row);
// Cuts a strip into count images of width x height; pixels of the mask colour become transparent.
bool LoadBitmapImageList(CImageList& list, const vl::PixelBuffer& strip, int count, int width, int height,
                         vl::Rgb mask);
// The entity menu as it is shown: without the commands that need a selected entry when none is selected.
void PrepareEntityContextMenu(wxMenu& menu, int selectedIndex);
// The popup of the entity menu (its first submenu, or the menu itself) as it is shown: prepared for the
// selection, its commands with their pictures from images (modify, add, delete, recreate), which must
// outlive the popup.
wxMenu& PrepareEntityMenuPopup(wxMenu& menu, int selectedIndex, CImageList& images);
// Shows the menu's first popup at the cursor, its commands with their pictures; the chosen command, 0 for
// none.
int ShowEntityContextMenu(int selectedIndex, wxMenu& menu, wxWindow* window);
