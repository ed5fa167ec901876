/*
 * Plays a numbered sound by building its WAV bytes in memory, without a temporary file, and
 * handing them on.
 */
#include "w7/media/W7SoundPlayback.h"

#include "app/SoundPlayback.h"
#include "w7/media/W7Sound.h"

bool PlayW7Sound(MediaGame game, const std::filesystem::path& gameFolder, int sound, std::wstring* error) {
    if (sound == 0)
        return false;
    MediaBytes wav;
    return GetSoundWavBytes(game, gameFolder, sound, wav, error) && PlayWavBytes(wav, error);
}
