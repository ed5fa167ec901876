#pragma once
// Timing our code against a peer library on the same input in one process: CPU time of the process
// (not wall time, as the machine is shared) and the ratio ours / peer as benchmark counters.

#include <benchmark/benchmark.h>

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

// Adds the two times of one iteration; Report turns the sums into counters.
struct PeerTimes {
    double ours = 0, peer = 0;
    void Add(double oursSeconds, double peerSeconds) {
        ours += oursSeconds;
        peer += peerSeconds;
    }
    void Report(benchmark::State& state) const {
        const double n = double(state.iterations() > 0 ? state.iterations() : 1);
        state.counters["ours_ms"] = ours * 1e3 / n;
        state.counters["peer_ms"] = peer * 1e3 / n;
        state.counters["ratio"] = peer > 0 ? ours / peer : 0;
    }
};

} // namespace bench
