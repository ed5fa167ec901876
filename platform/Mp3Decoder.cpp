#include "platform/Mp3Decoder.h"

#include "platform/CodePage.h"

#include <mpg123.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

bool InitLibrary() {
    // Needed by older library versions before the first handle; harmless on newer ones.
    static const bool ok = mpg123_init() == MPG123_OK;
    return ok;
}

// Enough for one decoded frame of any layer (1152 samples of two 16-bit channels) with room to spare.
constexpr std::size_t kFrameBytes = 1152 * 2 * 2 * 2;

} // namespace

struct Mp3Decoder::Handle {
    mpg123_handle* h = nullptr;
    ~Handle() {
        if (h)
            mpg123_delete(h);
    }
};

Mp3Decoder::Mp3Decoder() = default;
Mp3Decoder::~Mp3Decoder() = default;

bool Mp3Decoder::Open(const std::uint8_t* bytes, std::size_t size, std::wstring& error) {
    m_handle.reset();
    m_pending.reset();
    m_pendingSize = m_pendingUsed = 0;
    m_rate = m_channels = m_errorCode = 0;
    m_ended = false;
    if (!bytes || size == 0 || size > kMaxFileSize || size > std::size_t(LONG_MAX)) {
        error = L"The sound file is empty or too large.";
        return false;
    }
    if (!InitLibrary()) {
        error = L"The MP3 decoder cannot be started.";
        return false;
    }
    auto handle = std::make_unique<Handle>();
    int code = MPG123_OK;
    handle->h = mpg123_new(nullptr, &code);
    if (!handle->h) {
        error = L"The MP3 decoder cannot be started: " + vl::Utf8ToWide(mpg123_plain_strerror(code));
        return false;
    }
    mpg123_handle* h = handle->h;
    // Samples exactly as stored (no trimming of encoder delay), always 16-bit signed, any rate and layout.
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_param(h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_format_none(h);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The library copies what it is fed, so the caller's buffer may go away after Open.
    if (mpg123_open_feed(h) != MPG123_OK || mpg123_feed(h, bytes, size) != MPG123_OK) {
        error = L"The MP3 decoder cannot take the sound file: " + vl::Utf8ToWide(mpg123_strerror(h));
        return false;
    }

    // Decode until the format is known; the samples of that step are kept for the first Read.
    m_pending = std::make_unique<std::uint8_t[]>(kFrameBytes);
    for (;;) {
        std::size_t done = 0;
        int result = mpg123_read(h, m_pending.get(), kFrameBytes, &done);
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(h, &rate, &channels, &encoding);
            if (rate <= 0 || rate > 192000 || channels < 1 || channels > 2 ||
                encoding != MPG123_ENC_SIGNED_16) {
                error = L"The sound file has a format that cannot be played.";
                return false;
            }
            m_rate = int(rate);
            m_channels = channels;
            continue;
        }
        if (result == MPG123_OK && m_rate == 0)
            continue;
        if (result == MPG123_OK || (result == MPG123_NEED_MORE && m_rate != 0)) {
            m_pendingSize = done;
            m_ended = result == MPG123_NEED_MORE;
            break;
        }
        error = result == MPG123_NEED_MORE
                    ? std::wstring(L"The file holds no MPEG audio frame.")
                    : L"The sound file cannot be decoded: " + vl::Utf8ToWide(mpg123_strerror(h));
        return false;
    }
    m_handle = std::move(handle);
    return true;
}

Mp3Decoder::ReadResult Mp3Decoder::Read(std::uint8_t* out, std::size_t capacity, std::size_t& produced) {
    produced = 0;
    if (!m_handle)
        return ReadResult::Failed;
    if (m_pendingUsed < m_pendingSize) {
        const std::size_t n = std::min(capacity, m_pendingSize - m_pendingUsed);
        std::memcpy(out, m_pending.get() + m_pendingUsed, n);
        m_pendingUsed += n;
        produced = n;
        if (produced == capacity)
            return ReadResult::Data;
    }
    if (m_ended)
        return m_pendingUsed < m_pendingSize ? ReadResult::Data : ReadResult::End;
    while (produced < capacity) {
        std::size_t done = 0;
        int result = mpg123_read(m_handle->h, out + produced, capacity - produced, &done);
        produced += done;
        if (result == MPG123_OK)
            continue;
        if (result == MPG123_NEW_FORMAT) {
            // Samples of another rate or layout would play as noise: the sound ends where they begin.
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(m_handle->h, &rate, &channels, &encoding);
            if (rate == m_rate && channels == m_channels)
                continue;
            m_ended = true;
            return ReadResult::End;
        }
        if (result == MPG123_NEED_MORE || result == MPG123_DONE) {
            m_ended = true;
            return ReadResult::End;
        }
        m_errorCode = result;
        return ReadResult::Failed;
    }
    return ReadResult::Data;
}
