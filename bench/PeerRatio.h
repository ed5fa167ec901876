#pragma once
// Timing our code against a peer library on the same input in one process: CPU time of the process
// (judged in CPU time, as the machine is shared; wall time is shown beside it where a benchmark adds it)
// and the ratio ours / peer as benchmark counters, for the steady state and for the first call in a
// process. Work that waits on the disk (a save's flushes) is
// judged in wall time too: FirstAndSteady.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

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

// Wall seconds on a steady clock.
inline double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The CPU and the wall time of one call, or a sum of them.
struct Seconds {
    double cpu = 0, wall = 0;
    Seconds& operator+=(const Seconds& other) {
        cpu += other.cpu;
        wall += other.wall;
        return *this;
    }
};

// CPU and wall seconds of one run of f.
template <typename F> Seconds Time(F&& f) {
    const double cpu = CpuSeconds(), wall = WallSeconds();
    f();
    return {CpuSeconds() - cpu, WallSeconds() - wall};
}

// Writes every file of the file system holding folder to disk, before a save is timed against a plain
// write: the game a store opens has long been on disk, as the peer's files are once written and flushed,
// so a first save's flushes do not also carry the making of the game's files that a benchmark has just
// written, nor the freeing of the folders an earlier run left.
inline void FlushToDisk(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

// CPU and wall seconds of one run of f in a child process forked for it: a first call, paying for every
// page of memory it writes as a new process does. Negative when the child could not be run.
template <typename F> Seconds FirstCallTime(F&& f) {
    int fds[2];
    if (pipe(fds) != 0)
        return {-1, -1};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Seconds t = Time(f);
        const bool written = write(fds[1], &t, sizeof t) == sizeof t;
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    Seconds t{-1, -1};
    if (pid < 0 || read(fds[0], &t, sizeof t) != sizeof t)
        t = {-1, -1};
    close(fds[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return t;
}

// CPU seconds of one run of f in a child process forked for it.
template <typename F> double FirstCallCpuTime(F&& f) {
    return FirstCallTime(f).cpu;
}

// Adds the two times of one iteration; Report turns the sums into counters (wall times only when some
// were added).
struct PeerTimes {
    double ours = 0, peer = 0;
    double oursWall = 0, peerWall = 0;
    double oursFirst = 0, peerFirst = 0;
    double oursFirstWall = 0, peerFirstWall = 0;
    int firstCalls = 0;
    void Add(double oursSeconds, double peerSeconds) {
        ours += oursSeconds;
        peer += peerSeconds;
    }
    void Add(const Seconds& oursTime, const Seconds& peerTime) {
        Add(oursTime.cpu, peerTime.cpu);
        oursWall += oursTime.wall;
        peerWall += peerTime.wall;
    }
    // The first call of each, each in a process of its own, `rounds` times.
    template <typename Ours, typename Peer> void AddFirstCalls(Ours&& runOurs, Peer&& runPeer, int rounds) {
        for (int i = 0; i < rounds; ++i) {
            const Seconds o = FirstCallTime(runOurs), p = FirstCallTime(runPeer);
            if (o.cpu < 0 || p.cpu < 0)
                continue;
            oursFirst += o.cpu;
            peerFirst += p.cpu;
            oursFirstWall += o.wall;
            peerFirstWall += p.wall;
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
        if (oursWall > 0 || peerWall > 0) {
            state.counters["ours_wall_ms"] = oursWall * 1e3 / n;
            state.counters["peer_wall_ms"] = peerWall * 1e3 / n;
            state.counters["wall_ratio"] = peerWall > 0 ? oursWall / peerWall : 0;
        }
        if (firstCalls > 0) {
            state.counters["ours_first_ms"] = oursFirst * 1e3 / firstCalls;
            state.counters["peer_first_ms"] = peerFirst * 1e3 / firstCalls;
            state.counters["first_ratio"] = peerFirst > 0 ? oursFirst / peerFirst : 0;
            state.counters["ours_first_wall_ms"] = oursFirstWall * 1e3 / firstCalls;
            state.counters["peer_first_wall_ms"] = peerFirstWall * 1e3 / firstCalls;
            state.counters["first_wall_ratio"] = peerFirstWall > 0 ? oursFirstWall / peerFirstWall : 0;
        }
    }
};

// Ours against the peer, call by call, in CPU and in wall time: the first call (a new file, a cold
// cache, a buffer not grown yet) is shown beside the steady state (the mean of the calls after it).
// Report gives, for each of "first_" and the steady state: ours_cpu_ms, peer_cpu_ms, cpu_ratio,
// ours_wall_ms, peer_wall_ms, wall_ratio (each counter name behind prefix).
class FirstAndSteady {
public:
    void Add(const Seconds& ours, const Seconds& peer) {
        if (m_calls++ == 0) {
            m_firstOurs = ours;
            m_firstPeer = peer;
        } else {
            m_ours += ours;
            m_peer += peer;
        }
    }
    // Times a call of ours and one of the peer, the two taking turns at going first from call to call (so
    // neither always meets the disk or the caches as the other has just left them), and adds them.
    template <typename Ours, typename Peer> void Run(Ours&& ours, Peer&& peer) {
        Seconds oursTime, peerTime;
        if (m_calls % 2 == 0) {
            oursTime = Time(ours);
            peerTime = Time(peer);
        } else {
            peerTime = Time(peer);
            oursTime = Time(ours);
        }
        Add(oursTime, peerTime);
    }
    std::size_t Calls() const { return m_calls; }
    void Report(benchmark::State& state, const std::string& prefix = {}) const {
        Put(state, prefix + "first_", m_firstOurs, m_firstPeer, 1);
        ReportSteady(state, prefix);
    }
    // The steady state alone, for a benchmark that times its first calls with FirstCalls.
    void ReportSteady(benchmark::State& state, const std::string& prefix = {}) const {
        // With a single call, its figures stand for the steady state too.
        if (m_calls > 1)
            Put(state, prefix, m_ours, m_peer, double(m_calls - 1));
        else
            Put(state, prefix, m_firstOurs, m_firstPeer, 1);
    }

private:
    static void Put(benchmark::State& state, const std::string& prefix, const Seconds& ours,
                    const Seconds& peer, double calls) {
        state.counters[prefix + "ours_cpu_ms"] = ours.cpu * 1e3 / calls;
        state.counters[prefix + "peer_cpu_ms"] = peer.cpu * 1e3 / calls;
        state.counters[prefix + "cpu_ratio"] = peer.cpu > 0 ? ours.cpu / peer.cpu : 0;
        state.counters[prefix + "ours_wall_ms"] = ours.wall * 1e3 / calls;
        state.counters[prefix + "peer_wall_ms"] = peer.wall * 1e3 / calls;
        state.counters[prefix + "wall_ratio"] = peer.wall > 0 ? ours.wall / peer.wall : 0;
    }
    std::size_t m_calls = 0;
    Seconds m_firstOurs, m_firstPeer, m_ours, m_peer;
};

// First calls of ours and of the peer, several of them, each pair on a set-up made afresh for it (so each
// really is a first call: a new game folder, a store that has not saved yet), the two taking turns at
// going first from pair to pair. One first call is too noisy a figure on a shared machine, and the one
// going first meets the disk the set-up has just left busy. Report gives the median of each figure under
// the names FirstAndSteady uses (ours_cpu_ms, peer_cpu_ms, cpu_ratio, the same in wall time) and its range
// with "_min" and "_max" behind the name; the ratios are the median and range of the pairs' own ratios.
class FirstCalls {
public:
    template <typename Ours, typename Peer> void Run(Ours&& ours, Peer&& peer) {
        Seconds oursTime, peerTime;
        if (m_ours.size() % 2 == 0) {
            oursTime = Time(ours);
            peerTime = Time(peer);
        } else {
            peerTime = Time(peer);
            oursTime = Time(ours);
        }
        m_ours.push_back(oursTime);
        m_peer.push_back(peerTime);
    }
    std::size_t Calls() const { return m_ours.size(); }
    void Report(benchmark::State& state, const std::string& prefix) const {
        if (m_ours.empty())
            return;
        std::vector<double> oursCpu, peerCpu, cpuRatio, oursWall, peerWall, wallRatio;
        for (std::size_t i = 0; i < m_ours.size(); ++i) {
            oursCpu.push_back(m_ours[i].cpu * 1e3);
            peerCpu.push_back(m_peer[i].cpu * 1e3);
            cpuRatio.push_back(m_peer[i].cpu > 0 ? m_ours[i].cpu / m_peer[i].cpu : 0);
            oursWall.push_back(m_ours[i].wall * 1e3);
            peerWall.push_back(m_peer[i].wall * 1e3);
            wallRatio.push_back(m_peer[i].wall > 0 ? m_ours[i].wall / m_peer[i].wall : 0);
        }
        Put(state, prefix + "ours_cpu_ms", oursCpu);
        Put(state, prefix + "peer_cpu_ms", peerCpu);
        Put(state, prefix + "cpu_ratio", cpuRatio);
        Put(state, prefix + "ours_wall_ms", oursWall);
        Put(state, prefix + "peer_wall_ms", peerWall);
        Put(state, prefix + "wall_ratio", wallRatio);
        state.counters[prefix + "calls"] = double(m_ours.size());
    }

private:
    // The median (of an even count, the mean of the middle two), the least and the greatest.
    static void Put(benchmark::State& state, const std::string& name, std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        state.counters[name] = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
        state.counters[name + "_min"] = values.front();
        state.counters[name + "_max"] = values.back();
    }
    std::vector<Seconds> m_ours, m_peer;
};

} // namespace bench
