/*
 * Converts DOS sounds to and from WAV bytes, and finds, reads and replaces the numbered sound
 * files of a game folder. Reading resolves the file name, loads the file and, for DOS, wraps its
 * samples at the shared sample rate; the variant that returns a path then writes that WAV into a
 * private temporary folder. Importing runs the other way and loads the old SND file first, because
 * its two header bytes are carried into the new one. Windows-release files skip the conversion.
 */
#include "w7/media/W7Sound.h"

#include "app/StringTable.h"
#include "platform/AtomicFile.h"
#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/ByteWriter.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "resources/StringIds.h"

#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSndHeader = 2;

int gSampleRate = kDefaultSoundSampleRate;

// The four bytes are consumed even when they differ, so a caller cannot try a second tag at the
// same place.
bool ReadTag(vl::ByteCursor& in, const char* tag) {
    char got[4];
    return in.ReadBytes(got, 4) && std::equal(got, got + 4, tag);
}

struct WavFormat {
    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
};

} // namespace

int GetSoundSampleRate() {
    return gSampleRate;
}
// The rate is stored unchecked; one out of range shows up as an error from SndToWav at the next
// DOS conversion.
void SetSoundSampleRate(int rate) {
    gSampleRate = rate;
}

bool SndToWav(const MediaBytes& snd, int sampleRate, MediaBytes& wav, std::wstring* error) {
    if (snd.size() < kSndHeader)
        return MediaFail(error, vl::FormatW(L"the sound file of %i bytes is shorter than its %i header bytes",
                                            int(snd.size()), int(kSndHeader)));
    if (sampleRate < 1 || sampleRate > kMaxSoundSampleRate)
        return MediaFail(
            error, vl::FormatW(L"a sample rate of %i is outside 1 to %i", sampleRate, kMaxSoundSampleRate));
    // A file of just the two header bytes passes the check above and gives a WAV with 0 samples.
    const std::uint32_t samples = std::uint32_t(snd.size() - kSndHeader);
    vl::ByteWriter out;
    out.Bytes("RIFF", 4);
    // The RIFF size counts what follows its own field: the 44 header bytes less the first 8 make
    // 36, so 1000 samples give 1036.
    out.U32(samples + 36);
    out.Bytes("WAVE", 4);
    out.Bytes("fmt ", 4);
    out.U32(16);
    out.U16(1); // PCM
    out.U16(1); // one channel
    out.U32(std::uint32_t(sampleRate));
    out.U32(std::uint32_t(sampleRate)); // bytes per second
    out.U16(1);                         // block align
    out.U16(8);                         // bits per sample
    out.Bytes("data", 4);
    out.U32(samples);
    out.Bytes(snd.data() + kSndHeader, samples);
    // The output is replaced only here, so a refused conversion leaves the caller's buffer as it
    // was.
    wav = out.Take();
    return true;
}

bool WavToSnd(const MediaBytes& wav, const MediaBytes& previousSnd, MediaBytes& snd, WavImportResult& result,
              std::wstring* error) {
    // Reset first, so that a failed import does not leave the values of an earlier one.
    result = WavImportResult{};
    vl::ByteCursor in(wav.data(), wav.size(), L"WAV file");
    std::uint32_t riffSize = 0;
    // The RIFF size is read only to step over it; the walk below is bounded by the bytes really
    // present.
    if (!ReadTag(in, "RIFF") || !in.ReadU32(riffSize) || !ReadTag(in, "WAVE"))
        return MediaFail(error, L"the file is not a WAV file (no RIFF WAVE header)");
    WavFormat format;
    bool haveFormat = false;
    const std::uint8_t* data = nullptr;
    std::uint32_t claimed = 0;
    std::size_t present = 0;
    // A chunk starts with an 8-byte tag and size. This condition guarantees them, which is why the
    // two reads below go unchecked; fewer than 8 trailing bytes end the walk.
    while (in.Remaining() >= 8 && !data) {
        char tag[4];
        std::uint32_t size = 0;
        in.ReadBytes(tag, 4);
        in.ReadU32(size);
        const std::string id(tag, 4);
        // The walk stops at the first data chunk, so the format chunk has to come before it. A
        // claimed size of 5000 with 3000 bytes left gives 3000 present, and the import goes on
        // with those.
        if (id == "data") {
            claimed = size;
            present = std::min<std::size_t>(size, in.Remaining());
            data = in.Data() + in.Offset();
            break;
        }
        // The format fields are read through a cursor limited to their chunk, so a short chunk
        // fails instead of running into the next one, and extra bytes in a longer chunk are passed
        // over.
        vl::ByteCursor chunk;
        if (!in.Sub(std::min<std::size_t>(size, in.Remaining()), chunk, L"chunk"))
            break;
        // RIFF chunks are padded to an even length and the pad byte is not in the size: a chunk of
        // 5 takes 6 bytes. The minimum allows for a file that ends without the pad.
        if (size % 2 == 1)
            in.Skip(std::min<std::size_t>(1, in.Remaining()));
        if (id == "fmt ") {
            // The fields fill 16 bytes; the 4 skipped are the bytes per second, which the
            // conversion does not need.
            if (!chunk.ReadU16(format.format) || !chunk.ReadU16(format.channels) ||
                !chunk.ReadU32(format.rate) || !chunk.Skip(4) || !chunk.ReadU16(format.blockAlign) ||
                !chunk.ReadU16(format.bits))
                return MediaFail(error,
                                 vl::FormatW(L"the format chunk of the WAV file at 0x%X holds %i bytes, "
                                             L"fewer than the 16 it needs",
                                             unsigned(chunk.Base()), int(chunk.Size())));
            haveFormat = true;
        }
    }
    if (!haveFormat)
        return MediaFail(error, L"the WAV file has no format chunk before its data");
    if (!data)
        return MediaFail(error, L"the WAV file has no data chunk");
    if (format.format != 1)
        return MediaFail(error,
                         vl::FormatW(L"the WAV file is not plain PCM (format %i); save it as 8-bit mono "
                                     L"PCM first",
                                     int(format.format)));
    if (format.rate == 0)
        return MediaFail(error, L"the WAV file gives a sample rate of 0");
    if ((format.bits != 8 && format.bits != 16) || (format.channels != 1 && format.channels != 2))
        return MediaFail(error,
                         vl::FormatW(L"the WAV file holds %i-bit samples in %i channels; only 8-bit or "
                                     L"16-bit mono or stereo can be imported",
                                     int(format.bits), int(format.channels)));
    result.dataTruncated = present < claimed;
    // Capped at the largest int, so a huge unsigned rate does not turn negative.
    result.sampleRate = int(std::min<std::uint32_t>(format.rate, 0x7FFFFFFF));

    // The checks above leave 1 or 2 bytes in 1 or 2 channels, so the frame size is 1, 2 or 4 and
    // the division cannot be by zero.
    const std::size_t bytesPerSample = format.bits / 8;
    const std::size_t frameSize = bytesPerSample * format.channels;
    // An incomplete last frame is dropped: 1003 bytes of 16-bit stereo give 250 frames and leave 3
    // bytes out.
    const std::size_t frames = present / frameSize;
    snd.assign(kSndHeader, 0);
    if (previousSnd.size() >= kSndHeader) {
        snd[0] = previousSnd[0];
        snd[1] = previousSnd[1];
    } else {
        // With no earlier file, the upper 16 bits of the sample count go in low byte first: 70000
        // is 0x11170, giving 1 and 0. Below 65536 samples both bytes are 0.
        const std::uint32_t size = std::uint32_t(frames);
        snd[0] = std::uint8_t(size >> 16);
        snd[1] = std::uint8_t(size >> 24);
    }
    snd.reserve(kSndHeader + frames);
    for (std::size_t f = 0; f < frames; ++f) {
        int sum = 0;
        for (std::size_t c = 0; c < format.channels; ++c) {
            // For 16-bit input, -32768 becomes 0, 0 becomes 128 and 32767 becomes 255.
            const std::uint8_t* s = data + f * frameSize + c * bytesPerSample;
            // 16-bit samples are signed; their top byte shifted by 128 is the unsigned 8-bit sample.
            sum += bytesPerSample == 1 ? s[0] : (std::int16_t(vl::LoadU16(s)) >> 8) + 128;
        }
        // Stereo is averaged with the fraction dropped: 100 and 201 give 150. The sum is at most
        // 510, so the result fits a byte.
        snd.push_back(std::uint8_t(sum / int(format.channels)));
    }
    return true;
}

// Every game but W7Gold gets the DOS name, so the functions below turn W6 away before asking for
// one.
std::wstring GetW7SoundFileName(MediaGame game, int sound) {
    if (game == MediaGame::W7Gold)
        return vl::FormatW(L"\\RES\\MEDIA\\SFX\\Sound%.2i.wav", sound);
    return vl::FormatW(L"\\sound%.2i.SND", sound);
}

namespace {

// The program's own temporary folder: made by mkdtemp (a fresh name only this user can enter), so no one
// can plant a link where a sound is written, and removed with everything in it when the program ends.
class PrivateTempFolder {
public:
    ~PrivateTempFolder() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    // The folder is made on the first call. If that fails the path stays empty, and the next call
    // tries again.
    const fs::path& Path() {
        if (m_path.empty()) {
            std::error_code ec;
            fs::path base = fs::temp_directory_path(ec);
            std::string pattern = ((ec ? fs::path("/tmp") : base) / "vorlane-XXXXXX").string();
            // mkdtemp writes the final name over the six X characters, so it needs a writable
            // string.
            if (::mkdtemp(pattern.data()))
                m_path = pattern;
        }
        return m_path;
    }

private:
    fs::path m_path;
};

} // namespace

fs::path GetSoundTempFolder() {
    // A function-local static is built on first use and destroyed at normal program exit, which is
    // when the folder is removed.
    static PrivateTempFolder folder;
    return folder.Path();
}

bool GetSoundWavBytes(MediaGame game, const fs::path& gameFolder, int sound, MediaBytes& wav,
                      std::wstring* error) {
    if (game == MediaGame::W6)
        return MediaFail(error, LoadResString(kIdsW6SoundsUnsupported));
    fs::path path;
    if (sound < 1 || sound > 99 ||
        !vl::ResolveGamePath(gameFolder, GetW7SoundFileName(game, sound), path, error))
        return false;
    if (game == MediaGame::W7Gold)
        return ReadMediaFile(path, wav, error);
    MediaBytes snd;
    if (!ReadMediaFile(path, snd, error))
        return false;
    // SndToWav sees only bytes, so on failure NameMediaFile is given the path along with the
    // message.
    return SndToWav(snd, GetSoundSampleRate(), wav, error) || NameMediaFile(path, error);
}

fs::path GetSoundWavFile(MediaGame game, const fs::path& gameFolder, int sound, std::wstring* error) {
    // This is the game's own file and not a copy, so callers must not change or delete it.
    if (game == MediaGame::W7Gold) {
        fs::path path;
        if (sound < 1 || sound > 99 ||
            !vl::ResolveGamePath(gameFolder, GetW7SoundFileName(game, sound), path, error))
            return {};
        return path;
    }
    MediaBytes wav;
    if (!GetSoundWavBytes(game, gameFolder, sound, wav, error))
        return {};
    const fs::path folder = GetSoundTempFolder();
    if (folder.empty()) {
        MediaFail(error, L"no private temporary folder could be made for the sound");
        return {};
    }
    // The name is fixed, so each DOS sound overwrites the last one and a path returned earlier
    // then holds the newer sound.
    const fs::path temp = folder / "tmp_sound.wav";
    if (!vl::WriteFileAtomic(temp, wav.data(), wav.size(), error))
        return {};
    return temp;
}

bool ImportWavToSound(MediaGame game, const fs::path& gameFolder, int sound, const fs::path& wavPath,
                      std::wstring* warning, std::wstring* error) {
    if (game == MediaGame::W6)
        return MediaFail(error, LoadResString(kIdsW6SoundsUnsupported));
    if (game == MediaGame::W7Gold)
        return false; // Windows-release sounds are plain WAV files already
    fs::path path;
    if (sound < 1 || sound > 99 ||
        !vl::ResolveGamePath(gameFolder, GetW7SoundFileName(game, sound), path, error))
        return false;
    MediaBytes wav, previous, snd;
    if (!ReadMediaFile(wavPath, wav, error))
        return false;
    std::error_code ec;
    // A missing SND file is no error: the previous bytes stay empty and WavToSnd makes the header
    // itself. One that exists but cannot be read stops the import, since its header bytes could
    // not be kept.
    if (fs::exists(path, ec) && !ReadMediaFile(path, previous, error))
        return false;
    WavImportResult result;
    if (!WavToSnd(wav, previous, snd, result, error))
        return NameMediaFile(wavPath, error);
    // Short data is still imported. The warning is set before the write, so it can be filled even
    // when the write fails.
    if (result.dataTruncated && warning)
        *warning = LoadResString(kIdsWavDataShort);
    return WriteMediaFileInPlace(path, snd, error);
}
