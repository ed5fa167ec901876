#pragma once
// MP3 playback of the W8 speech and music for the editors. A caller hands over the bytes of an MP3 file
// (usually read from the sound archive) or a file path, and a listener that hears once when this playback
// ends: notice 1 when it finished or was stopped (also when another sound took its place), 0 with the
// decoder's code when it failed. The bytes are decoded from memory on the sound output's own thread;
// nothing is written to disk and the user-interface thread never waits for the output.
//
// Every call runs on the user-interface thread, and notices arrive there too: the window layer gives the
// player a poster that runs a function on that thread later (wx's CallAfter). A listener that is gone by
// then (its window was closed) is simply not told.

#include "platform/MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class Mp3Decoder;

// wParam and lParam of the playback notice, as the message of the same name carries them.
inline constexpr int kMp3NoticeFinished = 1;
inline constexpr int kMp3NoticeFailed = 0;
// The private window message the notice stands for.
inline constexpr unsigned kMp3NoticeMessage = 0x8008;

class IMp3Listener {
public:
    virtual ~IMp3Listener() = default;
    virtual void OnPlaybackNotice(int wParam, long lParam) = 0;
};

class CMP3Player {
public:
    using UiPoster = std::function<void(std::function<void()>)>;

    CMP3Player();
    ~CMP3Player();
    CMP3Player(const CMP3Player&) = delete;
    CMP3Player& operator=(const CMP3Player&) = delete;

    void SetUiPoster(UiPoster poster);
    bool HasUiPoster() const;

    // End any current playback (its listener hears 1), then start this one. False, after a message box
    // with the reason, when the bytes cannot be decoded or no sound output can be opened; the listener of
    // a failed start hears nothing.
    bool Play(const std::uint8_t* bytes, std::size_t count, std::weak_ptr<IMp3Listener> listener);
    bool PlayFile(const std::filesystem::path& path, std::weak_ptr<IMp3Listener> listener);
    // Ends a running playback; its listener hears 1. Nothing when nothing plays.
    void Stop();
    bool IsPlaying() const { return m_playing; }

    // Runs the notices the sound thread left, on the calling (user-interface) thread. The poster calls it;
    // tests without a message loop call it themselves.
    void DeliverPending();

    // Who is told why a sound cannot play. Without one (tests, fuzzing) Play only reports through its
    // result and LastError.
    void SetAsk(vl::MessageAsk ask) { m_ask = std::move(ask); }
    const std::wstring& LastError() const { return m_lastError; }

private:
    static void Fill(void* self, std::uint8_t* out, int bytes);
    bool Start(const std::uint8_t* bytes, std::size_t count, std::weak_ptr<IMp3Listener> listener,
               unsigned failureId);
    bool Fail(unsigned stringId, const std::wstring& reason);
    void Finish(int wParam, long lParam);
    void OnOutputReleased();

    std::unique_ptr<Mp3Decoder> m_decoder;
    std::weak_ptr<IMp3Listener> m_listener;
    bool m_playing = false;
    vl::MessageAsk m_ask;
    std::wstring m_lastError;

    // Shared with the sound thread: the end it saw, and whether it was handed to the poster already.
    mutable std::mutex m_lock;
    UiPoster m_poster;
    bool m_endSeen = false;
    bool m_endPosted = false;
    int m_endCode = 0;
    bool m_endFailed = false;
    // Posted functions hold a weak reference, so a notice that arrives after the player went does nothing.
    std::shared_ptr<CMP3Player*> m_self;
};
