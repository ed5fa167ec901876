#pragma once

#include "w7/saves/GameAttach.h"
#include "w7/saves/SaveFormats.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fixtures {

// How a forked game's child poses: its process name, and the user it turns into (-1: stays this user; only
// a privileged parent can change it).
struct ForkedGamePose {
    const char* name = "dosbox";
    int user = -1;
};

// A child process that poses as a running W7 game: it holds the game signature and, the game's distance
// after it, a copy of the given data block. Each command byte the test sends runs `onCommand` on the
// child's copy of the block and is answered with the same byte; closing the command pipe ends the game.
//
// The child keeps everything it inherited as it is. Its block lies in a mapping of its own below the
// program and its heap, so a search, which goes up through the memory, meets it before any copy of the
// signature that the parent's earlier tests left in memory they freed.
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

    using Pose = ForkedGamePose;

    // Starts the child; false when it did not report itself ready.
    bool Start(const std::vector<std::uint8_t>& image, Command onCommand, const void* context = nullptr,
               Pose pose = {}) {
        if (pipe2(m_command, O_CLOEXEC) != 0 || pipe2(m_reply, O_CLOEXEC) != 0)
            return false;
        m_child = fork();
        if (m_child < 0)
            return false;
        if (m_child == 0)
            RunChild(image, onCommand, context, pose);
        CloseFd(m_command[0]);
        CloseFd(m_reply[1]);
        char c = 0;
        return Receive(c);
    }

    // Whether this system lets us read the child's memory (its copy of `image` lies where ours does).
    bool Readable(const std::vector<std::uint8_t>& image) const {
        std::uint8_t c = 0;
        return saves::ReadProcessBytes(m_child, std::uint64_t(std::uintptr_t(image.data())), &c, 1);
    }

    // Sends one command and waits for the child to have carried it out.
    bool Tell(char what) { return write(m_command[1], &what, 1) == 1 && Receive(what); }

    // Ends the game: closes its pipe and reaps it, killing it if it lingers.
    void Finish() {
        CloseFd(m_command[1]);
        if (m_child > 0) {
            int status = 0;
            for (int waited = 0; waited < 500 && waitpid(m_child, &status, WNOHANG) == 0; ++waited)
                usleep(10000);
            if (waitpid(m_child, &status, WNOHANG) == 0) {
                kill(m_child, SIGKILL);
                waitpid(m_child, &status, 0);
            }
            m_child = 0;
        }
        CloseFd(m_reply[0]);
        CloseFd(m_command[0]);
        CloseFd(m_reply[1]);
    }

    pid_t Pid() const { return m_child; }

private:
    [[noreturn]] void RunChild(const std::vector<std::uint8_t>& image, Command onCommand, const void* context,
                               const Pose& pose) {
        close(m_command[1]);
        close(m_reply[0]);
        prctl(PR_SET_NAME, pose.name, 0, 0, 0);
        if (pose.user >= 0 && setuid(uid_t(pose.user)) != 0)
            _exit(1);
        const std::size_t distance = saves::kW7ImageDistance;
        std::uint8_t* block = MapLow(distance + image.size());
        if (!block)
            _exit(1);
        std::memcpy(block + distance, image.data(), image.size());
        std::memcpy(block, saves::GameDataSignature(false), saves::kSignatureSize);
        char c = 'r';
        if (write(m_reply[1], &c, 1) != 1)
            _exit(1);
        while (read(m_command[0], &c, 1) == 1) {
            onCommand(c, block + distance, context);
            if (write(m_reply[1], &c, 1) != 1)
                _exit(1);
        }
        _exit(0);
    }

    // A fresh private read-write mapping at the lowest free address from 1 MiB up; null when none.
    static std::uint8_t* MapLow(std::size_t size) {
        for (std::uintptr_t at = 0x100000; at < 0x40000000; at += 0x1000000) {
            void* mapped = mmap(reinterpret_cast<void*>(at), size, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
            if (mapped != MAP_FAILED)
                return static_cast<std::uint8_t*>(mapped);
        }
        return nullptr;
    }

    // One reply byte, or false after ten seconds without one (or when the child is gone).
    bool Receive(char& c) {
        pollfd reply{m_reply[0], POLLIN, 0};
        int ready = 0;
        do
            ready = poll(&reply, 1, 10000);
        while (ready < 0 && errno == EINTR);
        return ready == 1 && read(m_reply[0], &c, 1) == 1;
    }

    static void CloseFd(int& fd) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }

    pid_t m_child = 0;
    int m_command[2] = {-1, -1}, m_reply[2] = {-1, -1};
};

// A program that holds no game but runs under a name of the caller's choosing (sleep, started through a link
// of that name in the folder), until the object goes.
class NamedSleeper {
public:
    NamedSleeper(const std::string& folder, const std::string& name) {
        const std::string link = folder + "/" + name;
        for (const char* sleep : {"/usr/bin/sleep", "/bin/sleep"})
            if (access(sleep, X_OK) == 0 && symlink(sleep, link.c_str()) == 0)
                break;
        int started[2] = {-1, -1};
        if (pipe2(started, O_CLOEXEC) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            execl(link.c_str(), name.c_str(), "60", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(started[1]);
        // The pipe closes when the program has replaced the copy of this one (or when it could not start).
        char c = 0;
        while (m_pid > 0 && read(started[0], &c, 1) < 0 && errno == EINTR) {
        }
        close(started[0]);
    }
    NamedSleeper(const NamedSleeper&) = delete;
    NamedSleeper& operator=(const NamedSleeper&) = delete;
    ~NamedSleeper() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// The id of a process that has just ended (and been reaped).
inline pid_t EndedProcessId() {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return pid;
}

} // namespace fixtures
