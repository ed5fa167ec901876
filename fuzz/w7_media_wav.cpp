// WAV import from random bytes, and the SND wrapper of its result.
#include "w7/media/W7Sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MediaBytes wav(data, data + size);
    MediaBytes snd, back;
    WavImportResult result;
    if (WavToSnd(wav, {}, snd, result))
        SndToWav(snd,
                 result.sampleRate > 0 && result.sampleRate <= kMaxSoundSampleRate ? result.sampleRate : 8000,
                 back);
    return 0;
}
