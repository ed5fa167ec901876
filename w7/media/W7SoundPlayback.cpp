#include "w7/media/W7SoundPlayback.h"

#include "app/SoundPlayback.h"
#include "w7/media/W7Sound.h"

bool PlayW7Sound(MediaGame game, const std::filesystem::path& gameFolder, int sound, std::wstring* error) {
    if (sound == 0)
        return false;
    std::filesystem::path wav = GetSoundWavFile(game, gameFolder, sound, error);
    return !wav.empty() && PlayWavFile(wav, error);
}
