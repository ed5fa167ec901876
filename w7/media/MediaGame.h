#pragma once
// The W6/W7 game kinds whose pictures, fonts and sounds differ. The data store maps its own game kind to
// this when it calls the readers here.

enum class MediaGame { W6, W7Dos, W7Gold };

inline bool IsW6(MediaGame game) {
    return game == MediaGame::W6;
}
inline int TransparentIndexOf(MediaGame game) {
    return game == MediaGame::W6 ? 8 : 255;
}
