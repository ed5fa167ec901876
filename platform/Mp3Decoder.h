#pragma once
// Decodes an MPEG audio file (the W8 game's speech and music) held whole in memory into 16-bit signed
// samples, through libmpg123's feed interface: the bytes are handed over once and decoded piece by piece
// as the sound output asks for them. Nothing is written to disk.
//
// Damaged or foreign bytes never crash the decoder: Open fails when no frame can be found, and a read
// that meets damage past the start reports the failure with libmpg123's code.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class Mp3Decoder {
public:
    // Files larger than this are not decoded.
    static constexpr std::size_t kMaxFileSize = 256u << 20;

    Mp3Decoder();
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // Takes a copy of the file's bytes and decodes up to the first frame to learn the format. False, with
    // the reason in error, when the bytes hold no MPEG audio frame.
    bool Open(const std::uint8_t* bytes, std::size_t size, std::wstring& error);

    int SampleRate() const { return m_rate; }
    int Channels() const { return m_channels; }

    enum class ReadResult { Data, End, Failed };
    // Fills out with up to capacity bytes of interleaved samples; produced gets the count. Data while
    // there is more, End once the whole file has been given out (produced may still be above 0), Failed
    // when the decoder gave up (ErrorCode tells why).
    ReadResult Read(std::uint8_t* out, std::size_t capacity, std::size_t& produced);
    int ErrorCode() const { return m_errorCode; }

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    std::unique_ptr<std::uint8_t[]> m_pending; // decoded bytes of the first frame, given out first
    std::size_t m_pendingSize = 0;
    std::size_t m_pendingUsed = 0;
    int m_rate = 0;
    int m_channels = 0;
    int m_errorCode = 0;
    bool m_ended = false;
};
