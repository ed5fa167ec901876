#include "w7/saves/GameAttach.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7SaveFixtures.h"
#include "tests/w7/saves/ForkedGame.h"
#include "w7/saves/W7SaveFile.h"

#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(GameAttach, SignatureSearchReachesTheLastPosition) {
    const std::uint8_t* sig = saves::GameDataSignature(false);
    std::vector<std::uint8_t> data(100, 0xB8); // the first byte everywhere: every start is tried
    EXPECT_EQ(saves::FindSignature(data.data(), data.size(), sig), -1);
    std::memcpy(data.data() + 84, sig, 16);
    EXPECT_EQ(saves::FindSignature(data.data(), data.size(), sig), 84);
    std::memcpy(data.data() + 10, sig, 16);
    EXPECT_EQ(saves::FindSignature(data.data(), data.size(), sig), 10);
    EXPECT_EQ(saves::FindSignature(data.data() + 84, 16, sig), 0);
    EXPECT_EQ(saves::FindSignature(data.data() + 84, 15, sig), -1);
}

TEST(GameAttach, OnlyDosEmulatorsAreSearched) {
    const std::pair<const char*, bool> cases[] = {
        {"dosbox", true},
        {"/usr/bin/dosbox-x", true},
        {"DOSBox-Staging", true},
        {"dosemu.bin", true},
        {"/usr/bin/firefox", false},
        {"bash", false},
        {"/opt/dosbox/evil", false},
        {"", false},
    };
    for (auto [name, expected] : cases)
        EXPECT_EQ(saves::IsDosEmulatorName(name), expected) << name;
}

// A child process holds the game's signature and, at the game's distance after it, a W7 data block. It
// changes the game time when told to and exits when its pipe closes.
TEST(GameAttach, FollowsAForkedGameUntilItExits) {
    const auto memory = fixtures::BuildW7GameMemory(2, 1);
    fixtures::ForkedGame game;
    auto setTime = [](char, std::uint8_t* block, const void*) { vl::StoreU32(block + 14554, 4242); };
    ASSERT_TRUE(game.Start(memory.image, setTime));
    // The child shares the fixture's address from before the fork.
    if (!game.Readable(memory.image))
        GTEST_SKIP() << "this system does not let a process read its child's memory";
    CW7SaveFile save;
    ASSERT_TRUE(save.AttachToProcess(game.Pid()));
    EXPECT_TRUE(save.IsAttached());
    EXPECT_EQ(save.GetKind(), SaveFileKind::RunningGame);
    EXPECT_EQ(save.SerializeSave(), memory.expectedSave);
    const std::uint32_t before = save.GetGameTime();

    ASSERT_TRUE(game.Tell('c'));
    ASSERT_TRUE(save.Refresh());
    EXPECT_EQ(save.GetGameTime(), 4242u);
    EXPECT_NE(before, 4242u);

    game.Finish();
    EXPECT_FALSE(save.Refresh());
    EXPECT_EQ(save.GetKind(), SaveFileKind::None);
    EXPECT_FALSE(save.IsAttached());
}

// Only processes of this user whose memory holds the game are read: a program that merely takes an
// emulator's name holds nothing, and a game run by another user is passed over unread even by a test
// privileged enough to read it. The listing of games searches on an object it leaves empty; attaching to a
// place it found reads only at the next refresh.
TEST(GameAttach, ReadsOnlyProcessesOfThisUserThatHoldTheGame) {
    EXPECT_TRUE(saves::IsOwnProcess(getpid()));
    EXPECT_FALSE(saves::IsOwnProcess(fixtures::EndedProcessId()));
    const auto memory = fixtures::BuildW7GameMemory(2, 1);
    fixtures::ForkedGame game;
    ASSERT_TRUE(game.Start(memory.image, [](char, std::uint8_t*, const void*) {}));
    if (!game.Readable(memory.image))
        GTEST_SKIP() << "this system does not let a process read its child's memory";
    fixtures::NamedSleeper pretender(fixtures::MakeTempFolder("pretender"), "dosbox");
    ASSERT_GT(pretender.Pid(), 0);
    const std::vector<int> emulators = saves::FindEmulatorProcesses();
    for (pid_t pid : {game.Pid(), pretender.Pid()})
        EXPECT_NE(std::find(emulators.begin(), emulators.end(), pid), emulators.end()) << pid;

    CW7SaveFile save;
    EXPECT_FALSE(save.AttachToProcess(pretender.Pid()));
    EXPECT_FALSE(save.IsAttached());
    const std::vector<saves::GameLocation> games = save.FindGames({pretender.Pid(), game.Pid()});
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].pid, game.Pid());
    EXPECT_EQ(games[0].name, "dosbox");
    EXPECT_FALSE(save.IsAttached());
    EXPECT_FALSE(save.IsLoaded());
    ASSERT_TRUE(save.AttachTo(games[0]));
    EXPECT_FALSE(save.IsLoaded()) << "nothing read yet";
    ASSERT_TRUE(save.Refresh());
    EXPECT_EQ(save.SerializeSave(), memory.expectedSave);

    if (getuid() != 0)
        return; // only a privileged test can start a game as another user
    fixtures::ForkedGame other;
    fixtures::ForkedGame::Pose pose;
    pose.user = 65534;
    ASSERT_TRUE(other.Start(
        memory.image, [](char, std::uint8_t*, const void*) {}, nullptr, pose));
    EXPECT_FALSE(saves::IsOwnProcess(other.Pid()));
    EXPECT_TRUE(saves::WhyCannotRead(other.Pid()).otherUser);
    const std::vector<int> ours = saves::FindEmulatorProcesses();
    EXPECT_EQ(std::find(ours.begin(), ours.end(), other.Pid()), ours.end());
    CW7SaveFile refused;
    EXPECT_FALSE(refused.AttachToProcess(other.Pid()));
    EXPECT_TRUE(refused.FindGames({other.Pid()}).empty());
    EXPECT_FALSE(refused.AttachTo({other.Pid(), games[0].address, "dosbox"}));
}

// The memory map text decides which regions are searched: only private read-write ones big enough for the
// game; damaged lines are skipped. The block lies a fixed distance behind the signature.
TEST(GameAttach, SearchesThePrivateWritableRegionsOfAMemoryMap) {
    const std::string maps = "00400000-00500000 r-xp 00000000 08:01 1 /usr/bin/dosbox\n"
                             "zz-yy rw-p 0 0 0\n"
                             "01000000-01001000 rw-p 00000000 00:00 0\n"
                             "02000000-02100000 rw-p 00000000 00:00 0 [heap]\n"
                             "03000000-03100000 rw-s 00000000 00:00 0\n";
    const std::vector<saves::MemoryRegion> regions = saves::ParseWritableRegions(maps);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].start, 0x02000000u);
    EXPECT_EQ(regions[0].end, 0x02100000u);

    std::vector<std::uint8_t> memory(0x100000, 0);
    std::memcpy(memory.data() + 0x1234, saves::GameDataSignature(false), 16);
    const auto read = [&](std::uint64_t address, void* out, std::size_t size) {
        if (address < 0x02000000u || address - 0x02000000u + size > memory.size())
            return false;
        std::memcpy(out, memory.data() + (address - 0x02000000u), size);
        return true;
    };
    std::uint64_t address = 0;
    ASSERT_TRUE(saves::FindGameInRegions(false, regions, read, address));
    EXPECT_EQ(address, 0x02000000u + 0x1234u + 87458u);
    EXPECT_FALSE(saves::FindGameInRegions(true, regions, read, address));
}

// A stale copy of the signature (freed memory, a copy of the program) comes before the real one: its data
// block cannot be read, so the search goes on to the copy whose block can.
TEST(GameAttach, ASignatureWhoseBlockCannotBeReadIsPassedOver) {
    const std::uint64_t base = 0x10000000u;
    std::vector<std::uint8_t> memory(0x100000, 0);
    const auto* sig = saves::GameDataSignature(false);
    std::memcpy(memory.data() + 0xF0000, sig, 16); // its block would run past the memory
    std::memcpy(memory.data() + 0x200, sig, 16);
    const std::vector<saves::MemoryRegion> regions = {{base + 0xF0000, base + 0x100000},
                                                      {base, base + 0xF0000}};
    const auto read = [&](std::uint64_t at, void* out, std::size_t size) {
        if (at < base || at - base + size > memory.size())
            return false;
        std::memcpy(out, memory.data() + (at - base), size);
        return true;
    };
    std::uint64_t address = 0;
    ASSERT_TRUE(saves::FindGameInRegions(false, regions, read, address));
    EXPECT_EQ(address, base + 0x200u + saves::kW7ImageDistance);
    // A readable stale copy whose block does not hold the game is passed over as well.
    std::memcpy(memory.data() + 0x100, sig, 16);
    const std::uint64_t real = base + 0x200u + saves::kW7ImageDistance;
    ASSERT_TRUE(saves::FindGameInRegions(false, {{base, base + 0xF0000}}, read, address,
                                         [&](std::uint64_t at) { return at == real; }));
    EXPECT_EQ(address, real);
    std::memset(memory.data() + 0x100, 0, 16);
    std::memset(memory.data() + 0x200, 0, 16); // only the stale copy is left
    EXPECT_FALSE(saves::FindGameInRegions(false, regions, read, address));
}

} // namespace
