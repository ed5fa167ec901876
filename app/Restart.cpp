/*
 * Starts the running executable once more with the given arguments and reports whether that
 * worked; the current process goes on.
 */
#include "app/Restart.h"

#include "app/Log.h"

#include <spawn.h>
#include <unistd.h>

extern char** environ;

bool RestartProgram(const std::vector<std::string>& arguments) {
    std::string program = "/proc/self/exe";
    char buffer[4096];
    // readlink adds no terminator, so the length bounds the text; if it fails, the link itself is
    // started.
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0)
        program.assign(buffer, std::size_t(length));
    std::vector<char*> argv;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid;
    int result = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (result != 0)
        WriteLog("Restart failed: " + program);
    return result == 0;
}
