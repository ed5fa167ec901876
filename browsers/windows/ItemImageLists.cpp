#include "browsers/windows/ItemImageLists.h"

// Placeholder until the lists are built from the icon font.
CImageList* GetItemImageList(int) { return nullptr; }
void UpdateItemImageLists() {}
