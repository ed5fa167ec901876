#pragma once
// MP3 playback of speech and music; filled in with the speech and music players.

class CMP3Player {
public:
    CMP3Player() = default;
    ~CMP3Player() = default;
};
