/*
 * Plays generated MP3 data and counts the finish notices that reach a listener. The fixture hands
 * the player a poster that only queues functions, so a notice sent that way arrives when the test
 * pumps the queue, on the test's own thread. Tests that expect exactly one notice therefore pump
 * once more before they count. SDL's dummy driver stands in for a sound device, and the sound
 * output is shut down after each test.
 */
#include "app/Mp3Player.h"
#include "app/SoundPlayback.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/W7MediaFixtures.h"
#include "tests/fixtures/W8DemoSpeech.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <thread>

namespace {

// Keeps the notices in order of arrival. The vector has no lock, so a notice delivered straight
// from the sound thread would be a data race.
struct Listener : IMp3Listener {
    std::vector<std::pair<int, long>> notices;
    void OnPlaybackNotice(int wParam, long lParam) override { notices.emplace_back(wParam, lParam); }
};

// Stands in for the message loop: functions posted from the sound thread wait here until Pump runs them.
struct FakeUiThread {
    // Guards the queue, which the sound thread fills while the test thread empties it.
    std::mutex lock;
    std::deque<std::function<void()>> queue;
    void Post(std::function<void()> f) {
        std::lock_guard<std::mutex> guard(lock);
        queue.push_back(std::move(f));
    }
    // Runs functions until the queue is empty and returns how many ran. One that is posted while
    // another runs is still run by the same call.
    int Pump() {
        int ran = 0;
        for (;;) {
            std::function<void()> f;
            {
                std::lock_guard<std::mutex> guard(lock);
                if (queue.empty())
                    return ran;
                f = std::move(queue.front());
                queue.pop_front();
            }
            // Called after the lock is released: std::mutex is not recursive, so a function that
            // posts another one would otherwise block itself.
            f();
            ++ran;
        }
    }
};

class Mp3Player : public ::testing::Test {
protected:
    // SDL reads this variable when it starts its audio part, so it has to be set before the first
    // sound is played.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void SetUp() override {
        player.SetUiPoster([this](std::function<void()> f) { ui.Post(std::move(f)); });
    }
    void TearDown() override { ShutdownSound(); }

    // Pumps the fake message loop until the listener heard something or the time is up.
    void WaitForNotice(const Listener& listener, std::chrono::milliseconds limit) {
        // Running out of time is not reported here, so the caller has to check the notices itself.
        // The steady clock keeps the limit right when the system time is changed.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (listener.notices.empty() && std::chrono::steady_clock::now() < end) {
            ui.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Declared before the player and so destroyed after it; the poster given to the player refers
    // to this queue.
    FakeUiThread ui;
    CMP3Player player;
};

} // namespace

TEST_F(Mp3Player, StopGivesExactlyOneNotice) {
    auto listener = std::make_shared<Listener>();
    // Long enough that the sound cannot end by itself before Stop, which would blur the cause of
    // the notice.
    const auto music = fixtures::SilentMp3(400); // about ten seconds
    ASSERT_TRUE(player.Play(music.data(), music.size(), listener))
        << std::string(player.LastError().begin(), player.LastError().end());
    EXPECT_TRUE(player.IsPlaying());
    player.Stop();
    player.Stop(); // nothing plays any more: no second notice
    ui.Pump();
    ASSERT_EQ(listener->notices.size(), 1u);
    EXPECT_EQ(listener->notices[0], std::make_pair(kMp3NoticeFinished, 0L));
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(Mp3Player, PlaysToTheEndAndTellsOnceOnTheUiThread) {
    auto listener = std::make_shared<Listener>();
    const auto speech = fixtures::SilentMp3(4); // about a tenth of a second
    ASSERT_TRUE(player.Play(speech.data(), speech.size(), listener));
    EXPECT_TRUE(listener->notices.empty()); // nothing is told from the sound thread itself
    WaitForNotice(*listener, std::chrono::seconds(10));
    // Leaves time for a wrong second notice to be queued; the Pump below would then deliver it and
    // the count would fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ui.Pump();
    ASSERT_EQ(listener->notices.size(), 1u);
    EXPECT_EQ(listener->notices[0].first, kMp3NoticeFinished);
    EXPECT_FALSE(player.IsPlaying());
    player.Stop();
    EXPECT_EQ(listener->notices.size(), 1u);
}

TEST_F(Mp3Player, ASecondSoundEndsTheFirstAndAClosedListenerHearsNothing) {
    auto first = std::make_shared<Listener>();
    auto second = std::make_shared<Listener>();
    const auto music = fixtures::SilentMp3(400);
    ASSERT_TRUE(player.Play(music.data(), music.size(), first));
    ASSERT_TRUE(player.Play(music.data(), music.size(), second));
    // No Pump has run yet, so the first listener is told directly during the second Play.
    ASSERT_EQ(first->notices.size(), 1u);
    EXPECT_EQ(first->notices[0].first, kMp3NoticeFinished);
    EXPECT_TRUE(second->notices.empty());

    // The window of the second sound closes; stopping then tells nobody and does not fail.
    std::weak_ptr<Listener> gone = second;
    // Drops the test's last reference. That the weak pointer has expired after Stop shows that the
    // player does not keep a listener alive.
    second.reset();
    player.Stop();
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(Mp3Player, AWavTakingTheOutputEndsThePlaybackWithOneNotice) {
    auto listener = std::make_shared<Listener>();
    const auto music = fixtures::SilentMp3(400);
    ASSERT_TRUE(player.Play(music.data(), music.size(), listener));
    // One second of silence: 8-bit WAV samples are unsigned with 0x80 as the middle, and 8000 of
    // them are played at 8000 per second.
    std::vector<std::uint8_t> samples(8000, 0x80);
    ASSERT_TRUE(PlayWavBytes(fixtures::BuildWav(1, 8, 8000, samples)));
    // The sound was already ended by the WAV, so this must not add a second notice. Which of the
    // calls delivers the one notice is left open.
    player.Stop();
    ui.Pump();
    ASSERT_EQ(listener->notices.size(), 1u);
    EXPECT_EQ(listener->notices[0].first, kMp3NoticeFinished);
    StopSound();
}

// The refusal is told to the player's asker (none: only LastError says it), never in a box of its own.
TEST_F(Mp3Player, BytesThatAreNoMp3AreRefusedWithoutANotice) {
    auto listener = std::make_shared<Listener>();
    // An MP3 frame starts with a sync pattern whose first byte is 0xFF, so a run of 0x11 holds no
    // frame at all.
    const std::vector<std::uint8_t> junk(2000, 0x11);
    EXPECT_FALSE(player.Play(junk.data(), junk.size(), listener));
    EXPECT_FALSE(player.LastError().empty());
    fixtures::MessageLog boxes;
    fixtures::AskLog told;
    // The first refusal came before an asker was set, so only the second one is recorded: one text
    // for two failed calls.
    player.SetAsk(told.Asker());
    EXPECT_FALSE(player.Play(junk.data(), junk.size(), listener));
    ASSERT_EQ(told.texts.size(), 1u);
    EXPECT_EQ(told.texts[0], L"Failed to open sound file. Playback is impossible.\n\n" + player.LastError());
    EXPECT_EQ(told.styles[0], unsigned(vl::kMbIconError));
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_FALSE(player.IsPlaying());
    // Runs whatever the refused calls may have queued, so that an empty list really means no
    // notice.
    ui.Pump();
    EXPECT_TRUE(listener->notices.empty());
}
