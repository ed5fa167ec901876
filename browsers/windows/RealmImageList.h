#pragma once
// The pictures of the spell realms (BuildSpellRealmImageList): W8 the six realm pictures, W6 six glyphs of
// the game font, W7 the 29 realm and school pictures cut from game picture 3, each W6/W7 list closed by an
// item picture for "none". The spell trees, the spell list and the item list's resistance filter draw
// from it. The code that reads the game's pictures installs the source; without one there is no list.

#include "platform/windows/Bitmaps.h"

#include <functional>

struct RealmImageStrip {
    vl::PixelBuffer pixels;
    int width = 0;
    int height = 0;
    vl::Rgb mask;
};
using SpellRealmImageSource = std::function<bool(RealmImageStrip& strip)>;
// Installing a source drops the list built so far (windows showing it keep theirs until they close).
void SetSpellRealmImageSource(SpellRealmImageSource source);
// Null when there is no source or it gave nothing.
CImageList* GetSpellRealmImageList();
