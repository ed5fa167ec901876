/*
 * Decodes one MP3 at a time per player into the shared sound output and tells the listener how it
 * ended. Play and PlayFile lead to Start, which opens a decoder and then a stream that pulls
 * samples through Fill. When the decoder has no more, Fill records the end and posts a call to
 * DeliverPending, which reaches the listener through Finish; Stop calls Finish directly. m_lock
 * covers the end flags, the poster and the decoder reads in Fill, while m_playing and m_listener
 * are used without it and so belong to the user-interface thread.
 */
#include "app/Mp3Player.h"

#include "app/SoundPlayback.h"
#include "app/StringTable.h"
#include "platform/AtomicFile.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "platform/Mp3Decoder.h"
#include "resources/StringIds.h"

#include <cstring>

CMP3Player::CMP3Player() : m_self(std::make_shared<CMP3Player*>(this)) {}

CMP3Player::~CMP3Player() {
    CloseSoundStream(this);
}

void CMP3Player::SetUiPoster(UiPoster poster) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_poster = std::move(poster);
}

bool CMP3Player::HasUiPoster() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return bool(m_poster);
}

// The result is false in every case, so a caller can report and leave with one return statement.
bool CMP3Player::Fail(unsigned stringId, const std::wstring& reason) {
    m_lastError = reason;
    vl::Ask(m_ask, LoadResString(stringId) + L"\n\n" + reason, vl::kMbIconError);
    return false;
}

bool CMP3Player::Play(const std::uint8_t* bytes, std::size_t count, std::weak_ptr<IMp3Listener> listener) {
    return Start(bytes, count, std::move(listener), kIdsCannotOpenSound);
}

bool CMP3Player::PlayFile(const std::filesystem::path& path, std::weak_ptr<IMp3Listener> listener) {
    // Stopping here as well as in Start means the previous listener gets its notice even when the
    // file cannot be read.
    Stop();
    std::vector<std::uint8_t> bytes;
    std::wstring error;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The size is checked before reading, so an oversized file is not loaded into memory; one of
    // exactly kMaxFileSize still passes.
    if (ec || size > Mp3Decoder::kMaxFileSize)
        return Fail(kIdsCannotOpenSound, vl::PathText(path));
    if (!vl::ReadWholeFile(path, bytes, &error))
        return Fail(kIdsCannotOpenSound, error);
    return Start(bytes.data(), bytes.size(), std::move(listener), kIdsCannotOpenSound);
}

bool CMP3Player::Start(const std::uint8_t* bytes, std::size_t count, std::weak_ptr<IMp3Listener> listener,
                       unsigned failureId) {
    // The previous listener hears that its sound ended before anything of the new one can fail.
    Stop();
    auto decoder = std::make_unique<Mp3Decoder>();
    std::wstring error;
    if (!decoder->Open(bytes, count, error))
        return Fail(failureId, error);
    {
        // The end state of the previous playback must be cleared before the stream opens, because
        // Fill consults it from then on.
        std::lock_guard<std::mutex> guard(m_lock);
        m_endSeen = m_endPosted = m_endFailed = false;
        m_endCode = 0;
    }
    m_decoder = std::move(decoder);
    const int rate = m_decoder->SampleRate();
    const int channels = m_decoder->Channels();
    if (!OpenSoundStream(
            rate, channels, &CMP3Player::Fill, this, [this] { OnOutputReleased(); }, &error)) {
        m_decoder.reset();
        return Fail(kIdsOutputFailed, error);
    }
    m_listener = std::move(listener);
    m_playing = true;
    m_lastError.clear();
    return true;
}

void CMP3Player::Fill(void* self, std::uint8_t* out, int bytes) {
    auto* player = static_cast<CMP3Player*>(self);
    std::size_t produced = 0;
    Mp3Decoder::ReadResult result = Mp3Decoder::ReadResult::End;
    {
        std::lock_guard<std::mutex> guard(player->m_lock);
        if (!player->m_endSeen && player->m_decoder)
            result = player->m_decoder->Read(out, std::size_t(bytes), produced);
    }
    // If 4096 bytes are asked for and 1000 were decoded, the remaining 3096 are zeroed.
    if (produced < std::size_t(bytes))
        std::memset(out + produced, 0, std::size_t(bytes) - produced); // silence after the end
    if (result == Mp3Decoder::ReadResult::Data)
        return;

    std::function<void()> post;
    UiPoster poster;
    {
        std::lock_guard<std::mutex> guard(player->m_lock);
        if (player->m_endPosted)
            return;
        player->m_endSeen = true;
        player->m_endFailed = result == Mp3Decoder::ReadResult::Failed;
        player->m_endCode = player->m_endFailed ? player->m_decoder->ErrorCode() : 0;
        if (!player->m_poster)
            return; // picked up by the next DeliverPending
        player->m_endPosted = true;
        // Copied so that the call below runs without m_lock: a poster that ran its function at
        // once would enter DeliverPending, which locks the same non-recursive mutex.
        poster = player->m_poster;
    }
    std::weak_ptr<CMP3Player*> alive = player->m_self;
    poster([alive] {
        if (auto self = alive.lock())
            (*self)->DeliverPending();
    });
}

void CMP3Player::DeliverPending() {
    bool failed = false;
    long code = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A call posted for an earlier playback can arrive late. It stops here if nothing plays,
        // or if a newer playback has cleared m_endSeen and not yet ended.
        if (!m_endSeen || !m_playing)
            return;
        failed = m_endFailed;
        code = m_endCode;
    }
    Finish(failed ? kMp3NoticeFailed : kMp3NoticeFinished, code);
}

void CMP3Player::Stop() {
    if (m_playing)
        Finish(kMp3NoticeFinished, 0);
}

void CMP3Player::OnOutputReleased() {
    // Another sound took the output: this playback ends as if stopped. The output is closed already.
    if (!m_playing)
        return;
    m_playing = false;
    m_decoder.reset();
    if (auto listener = m_listener.lock())
        listener->OnPlaybackNotice(kMp3NoticeFinished, 0);
    m_listener.reset();
}

void CMP3Player::Finish(int wParam, long lParam) {
    // Exactly one notice per playback: the flag goes first, so a listener that starts another sound from
    // its notice is not told twice.
    m_playing = false;
    CloseSoundStream(this);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_decoder.reset();
        // With both flags set, a late Fill neither touches the decoder nor posts another notice.
        m_endSeen = m_endPosted = true;
    }
    // Moved out first, since the listener may start a new sound from its notice and so fill
    // m_listener again.
    std::weak_ptr<IMp3Listener> listener = std::move(m_listener);
    m_listener.reset();
    if (auto target = listener.lock())
        target->OnPlaybackNotice(wParam, lParam);
}
