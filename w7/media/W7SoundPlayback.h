#pragma once
// Playing a W7 sound by its number, in the background, through the program's sound output.

#include "w7/media/MediaGame.h"

#include <filesystem>
#include <string>

// Sound 0 plays nothing. A DOS sound is played at the sample rate last chosen. False, with the reason
// in error (W6: string 1195), when the sound cannot be read or played.
bool PlayW7Sound(MediaGame game, const std::filesystem::path& gameFolder, int sound,
                 std::wstring* error = nullptr);
