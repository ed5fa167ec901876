#pragma once
// Character Display (25, W6 and W7 DOS): the Stamina percentage no longer overflows, and the condition
// icons of the portraits follow a fixed priority with an icon of their own (W6), or always show Nausea
// and Silence, Nausea with its own icon (W7). It changes the view (and W7's level-up), the executable's
// condition icon tables, W6's seven overlays that draw the icons, and the game's icon font.

class CW6W7PatcherBaseDos;

constexpr int kPercentDivisionPatternSize = 37;
constexpr int kPortraitConditionsSearchSize = 40;
constexpr int kPortraitConditionsTemplateSize = 99;
constexpr int kOverlayConditionsSearchSize = 38;
constexpr int kOverlayConditionsTemplateSize = 118;
constexpr int kConditionPrioritiesSize = 41;
constexpr int kConditionPrioritiesRegion = 57;
constexpr int kW6ConditionIconTableSize = 20;
constexpr int kW7ConditionTablesSize = 40;
// "wfont1.ega" must reach the end of the last glyph the patch writes.
constexpr int kW6IconFontMinimumSize = 3808;

int ApplyCharacterDisplayPatch(CW6W7PatcherBaseDos& patcher, int flags);
