#pragma once
// Dialog helpers of the W8 3D editors: a coordinate edit box read into a vector, the 16 x 16 icon list of
// the editors' buttons and lists, and the portrait jewel icons of the game.

#include "media/StiImage.h"
#include "platform/Math3D.h"

#include <cstdint>

class CImageList;
class wxWindow;

inline constexpr float kCoordinateEditLimit = 5000.0f;
inline constexpr int kEditIconCount = 20;
inline constexpr const wchar_t* kJewelIconsPicture = L"main interface\\icons_portrait_jewels.sti";

// Puts the x, y, z edits under the number-field rule: a number from -5000 to 5000.
void GuardVectorEdits(wxWindow* dialog, int idX, int idY, int idZ);
// When id is one of the guarded x, y, z edits, reads that component scaled by the entity kind's unit
// scale. False (nothing read) for other ids and for a text the field refuses (leaving it or OK says why).
bool ReadVectorEdit(wxWindow* dialog, int id, vl::Vec3& out, std::uint32_t entityKind, int idX, int idY,
                    int idZ);
// The 16 x 16 icons of the 3D editors (20 of them).
bool CreateIconImageList(CImageList& list);
// Appends jewels 3, 5 and 1 of the game's portrait jewel picture, masked with its background colour. A list
// not yet created takes the size of jewel 3; a smaller or larger jewel is centred in that size. False when
// the picture cannot be read or lacks a jewel.
bool LoadJewelIcons(CImageList& list, const W8FileReader& read);
