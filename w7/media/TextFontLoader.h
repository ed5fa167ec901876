#pragma once
// The message font of the data store's text store: built from the game's font file ("wfont0.ega" in W6,
// "vbfont2.vga" in W7) when a game loads and again after a font was edited, and turned back into the
// renderer's font.

#include "app/GameConstants.h"
#include "app/W7TextStore.h"
#include "w7/media/GameFont.h"

#include <string>

class CGameData;

// The font of a game from its font file; false with a message when the file holds no usable font.
bool BuildTextFont(GameKind game, const MediaBytes& file, const Palette& palette, W7TextFont& font,
                   std::wstring* error = nullptr);
// Rebuilds the store's font from the game folder. The old font is dropped first, so a failure leaves
// none. True at once for W8.
bool ReloadGameTextFonts(CGameData& data);
// The store's font as the text renderer draws from it (the background is the strip's black).
GameFont GameFontFromTextFont(const W7TextFont& font);
