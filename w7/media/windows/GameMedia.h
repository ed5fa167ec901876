#pragma once
// The open W6/W7 game's media as the windows use it: which kind of game it is and its sounds played on a
// button press.

#include "w7/media/MediaGame.h"

class CGameData;

MediaGame GetGameMediaKind(const CGameData& data);
// Plays sound number `sound` in the background; a sound that cannot be played (W6 sounds, a missing
// file) is reported in a message box. Sound 0 plays nothing.
void PlayGameSound(const CGameData& data, int sound);
