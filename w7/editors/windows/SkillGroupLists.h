#pragma once
// The four skill-group lists of the game information viewer and the class dialog: the ids of their captions
// and the colour each group's skills are written in.

#include <wx/colour.h>

inline constexpr int kSkillCaptionIds[] = {1772, 1773, 1784, 1774};
inline const wxColour kSkillColours[] = {wxColour(0x00, 0x5C, 0xBC), wxColour(0x00, 0x9C, 0x00),
                                         wxColour(0x60, 0x00, 0x00), wxColour(0xB4, 0x00, 0xB8)};
