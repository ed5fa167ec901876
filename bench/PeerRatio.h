#pragma once
// Timing our code against a peer library on the same input in one process: CPU time of the process
// (not wall time, as the machine is shared) and the ratio ours / peer as benchmark counters, for the
// steady state and for the first call in a process.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

namespace bench {

inline double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// CPU seconds of one run of f.
template <typename F> double CpuTime(F&& f) {
    const double start = CpuSeconds();
    f();
    return CpuSeconds() - start;
}

// CPU seconds of one run of f in a child process forked for it: a first call, paying for every page
// of memory it writes as a new process does. Negative when the child could not be run.
template <typename F> double FirstCallCpuTime(F&& f) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const double t = CpuTime(f);
        const bool written = write(fds[1], &t, sizeof t) == sizeof t;
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    double t = -1;
    if (pid < 0 || read(fds[0], &t, sizeof t) != sizeof t)
        t = -1;
    close(fds[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return t;
}

// Adds the two times of one iteration; Report turns the sums into counters.
struct PeerTimes {
    double ours = 0, peer = 0;
    double oursFirst = 0, peerFirst = 0;
    int firstCalls = 0;
    void Add(double oursSeconds, double peerSeconds) {
        ours += oursSeconds;
        peer += peerSeconds;
    }
    // The first call of each, each in a process of its own, `rounds` times.
    template <typename Ours, typename Peer> void AddFirstCalls(Ours&& runOurs, Peer&& runPeer, int rounds) {
        for (int i = 0; i < rounds; ++i) {
            const double o = FirstCallCpuTime(runOurs), p = FirstCallCpuTime(runPeer);
            if (o < 0 || p < 0)
                continue;
            oursFirst += o;
            peerFirst += p;
            ++firstCalls;
        }
    }
    void Report(benchmark::State& state) const {
        const double n = double(state.iterations() > 0 ? state.iterations() : 1);
        if (ours > 0 || peer > 0) {
            state.counters["ours_ms"] = ours * 1e3 / n;
            state.counters["peer_ms"] = peer * 1e3 / n;
            state.counters["ratio"] = peer > 0 ? ours / peer : 0;
        }
        if (firstCalls > 0) {
            state.counters["ours_first_ms"] = oursFirst * 1e3 / firstCalls;
            state.counters["peer_first_ms"] = peerFirst * 1e3 / firstCalls;
            state.counters["first_ratio"] = peerFirst > 0 ? oursFirst / peerFirst : 0;
        }
    }
};

} // namespace bench
