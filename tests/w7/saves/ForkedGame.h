#pragma once

#include "tests/w7/saves/InheritedSignatures.h"
#include "w7/saves/GameAttach.h"
#include "w7/saves/SaveFormats.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fixtures {

// A child process that poses as a running W7 game: it holds the game signature and, the game's distance
// after it, a copy of the given data block. Each command byte the test sends runs `onCommand` on the
// child's copy of the block and is answered with the same byte; closing the command pipe ends the game.
//
// Nothing here can hang a test run: the pipes are close-on-exec (a process the toolkit spawns meanwhile
// must not keep them open), every wait for the child gives up after a few seconds, and a child that does not
// end when told is killed.
class ForkedGame {
public:
    using Command = void (*)(char command, std::uint8_t* block, const void* context);

    ForkedGame() = default;
    ForkedGame(const ForkedGame&) = delete;
    ForkedGame& operator=(const ForkedGame&) = delete;
    ~ForkedGame() { Finish(); }

    // Starts the child under the process name `name`; false when it did not report itself ready.
    bool Start(const std::vector<std::uint8_t>& image, Command onCommand, const void* context = nullptr,
               const char* name = "dosbox") {
        if (pipe2(mCommand, O_CLOEXEC) != 0 || pipe2(mReply, O_CLOEXEC) != 0)
            return false;
        // The block is laid out before the fork; the child only copies the signature in front of it, so
        // this process never holds a second signed block.
        const std::size_t distance = saves::kW7ImageDistance;
        std::vector<std::uint8_t> block(distance + image.size());
        std::memcpy(block.data() + distance, image.data(), image.size());
        mChild = fork();
        if (mChild < 0)
            return false;
        if (mChild == 0)
            RunChild(block.data(), onCommand, context, name);
        CloseFd(mCommand[0]);
        CloseFd(mReply[1]);
        char c = 0;
        return Receive(c);
    }

    // Whether this system lets us read the child's memory (its copy of `image` lies where ours does).
    bool Readable(const std::vector<std::uint8_t>& image) const {
        std::uint8_t c = 0;
        return saves::ReadProcessBytes(mChild, std::uint64_t(std::uintptr_t(image.data())), &c, 1);
    }

    // Sends one command and waits for the child to have carried it out.
    bool Tell(char what) { return write(mCommand[1], &what, 1) == 1 && Receive(what); }

    // Ends the game: closes its pipe and reaps it, killing it if it lingers.
    void Finish() {
        CloseFd(mCommand[1]);
        if (mChild > 0) {
            int status = 0;
            for (int waited = 0; waited < 500 && waitpid(mChild, &status, WNOHANG) == 0; ++waited)
                usleep(10000);
            if (waitpid(mChild, &status, WNOHANG) == 0) {
                kill(mChild, SIGKILL);
                waitpid(mChild, &status, 0);
            }
            mChild = 0;
        }
        CloseFd(mReply[0]);
        CloseFd(mCommand[0]);
        CloseFd(mReply[1]);
    }

    pid_t Pid() const { return mChild; }

private:
    [[noreturn]] void RunChild(std::uint8_t* block, Command onCommand, const void* context,
                               const char* name) {
        close(mCommand[1]);
        close(mReply[0]);
        prctl(PR_SET_NAME, name, 0, 0, 0);
        WipeInheritedGameSignatures();
        std::memcpy(block, saves::GameDataSignature(false), saves::kSignatureSize);
        char c = 'r';
        if (write(mReply[1], &c, 1) != 1)
            _exit(1);
        while (read(mCommand[0], &c, 1) == 1) {
            onCommand(c, block + saves::kW7ImageDistance, context);
            if (write(mReply[1], &c, 1) != 1)
                _exit(1);
        }
        _exit(0);
    }

    // One reply byte, or false after ten seconds without one (or when the child is gone).
    bool Receive(char& c) {
        pollfd reply{mReply[0], POLLIN, 0};
        int ready = 0;
        do
            ready = poll(&reply, 1, 10000);
        while (ready < 0 && errno == EINTR);
        return ready == 1 && read(mReply[0], &c, 1) == 1;
    }

    static void CloseFd(int& fd) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }

    pid_t mChild = 0;
    int mCommand[2] = {-1, -1}, mReply[2] = {-1, -1};
};

} // namespace fixtures
