// Face-count reduction of a bumpy height field to a tenth (10,082, 20,000 and 100,352 faces), by ours and by
// the quadric simplifier of libmeshoptimizer (loaded at run time when installed) on the same input, with
// the ratio of their CPU times. The error counters are the largest and mean vertical distance of the
// original vertices from the reduced surface, how many original vertices no reduced face covers, and how
// many vertices of the original outline are off the reduced outline (seen from above). The first call of
// each runs in a process of its own (ours_first_ms, peer_first_ms, first_ratio), the steady state in rounds
// in which the two take turns (ours_ms, peer_ms, ratio); all in CPU time, with the wall times beside them
// (_wall_).

#include "w8/geometry/MeshFaceReducer.h"
#include "w8/geometry/W8ModelGeometry.h"

#include "PeerRatio.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

float Height(float x, float z) {
    return 2.0f * std::sin(x * 0.21f) * std::cos(z * 0.17f) + 0.5f * std::sin(x * 0.93f + z * 0.71f);
}

// n x n cells, two faces each.
W8ModelGeometry BumpyGrid(int n) {
    W8ModelGeometry g;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            g.positions.push_back({float(j), Height(float(j), float(i)), float(i)});
    g.nVertexCount = std::int32_t(g.positions.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const std::int32_t c = i * (n + 1) + j;
            W8MeshFace a, b;
            a.v = {c, c + n + 1, c + 1};
            b.v = {c + 1, c + n + 1, c + n + 2};
            for (auto* f : {&a, &b})
                for (int k = 0; k < 3; ++k) {
                    const vl::Vec3 p = g.positions[std::size_t(f->v[std::size_t(k)])];
                    f->uv[std::size_t(k)] = {p.x, p.z};
                }
            g.faces.push_back(a);
            g.faces.push_back(b);
        }
    return g;
}

struct SurfaceError {
    double worst = 0, mean = 0;
    int outside = 0; // original vertices no reduced face covers: the footprint shrank there
};

// Vertical distance of every original vertex from the reduced surface (a height field stays one).
SurfaceError MeasureError(const std::vector<vl::Vec3>& original, const std::vector<vl::Vec3>& points,
                          const std::vector<std::uint32_t>& indices) {
    SurfaceError e;
    double sum = 0;
    for (const vl::Vec3& q : original) {
        double best = -1;
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            const vl::Vec3 a = points[indices[t]], b = points[indices[t + 1]], c = points[indices[t + 2]];
            if (q.x < std::min({a.x, b.x, c.x}) - 1e-3f || q.x > std::max({a.x, b.x, c.x}) + 1e-3f ||
                q.z < std::min({a.z, b.z, c.z}) - 1e-3f || q.z > std::max({a.z, b.z, c.z}) + 1e-3f)
                continue;
            const double d = double(b.x - a.x) * (c.z - a.z) - double(c.x - a.x) * (b.z - a.z);
            if (std::fabs(d) < 1e-12)
                continue;
            const double s = (double(q.x - a.x) * (c.z - a.z) - double(c.x - a.x) * (q.z - a.z)) / d;
            const double r = (double(b.x - a.x) * (q.z - a.z) - double(q.x - a.x) * (b.z - a.z)) / d;
            if (s < -1e-6 || r < -1e-6 || s + r > 1 + 1e-6)
                continue;
            best = std::fabs(a.y + s * (b.y - a.y) + r * (c.y - a.y) - q.y);
            break;
        }
        if (best < 0) {
            ++e.outside;
            continue;
        }
        e.worst = std::max(e.worst, best);
        sum += best;
    }
    e.mean = sum / double(original.size());
    return e;
}

// The original outline vertices (of an n x n cell grid) that lie on no outline edge of the reduced mesh, an
// edge of one face only, seen from above.
int OutlineVerticesOff(int n, const std::vector<vl::Vec3>& points,
                       const std::vector<std::uint32_t>& indices) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = indices[t + std::size_t(k)], b = indices[t + std::size_t((k + 1) % 3)];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    std::vector<std::pair<vl::Vec3, vl::Vec3>> outline;
    for (const auto& [edge, count] : uses)
        if (count == 1)
            outline.emplace_back(points[edge.first], points[edge.second]);
    int off = 0;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            if (i != 0 && i != n && j != 0 && j != n)
                continue;
            const double x = j, z = i;
            const bool on = std::any_of(outline.begin(), outline.end(), [&](const auto& e) {
                const double dx = e.second.x - e.first.x, dz = e.second.z - e.first.z;
                const double length = dx * dx + dz * dz;
                const double t = length > 0 ? ((x - e.first.x) * dx + (z - e.first.z) * dz) / length : 0;
                if (t < -1e-6 || t > 1 + 1e-6)
                    return false;
                return std::hypot(e.first.x + t * dx - x, e.first.z + t * dz - z) < 1e-3;
            });
            off += on ? 0 : 1;
        }
    return off;
}

void PutError(benchmark::State& state, const char* who, const SurfaceError& e) {
    state.counters[std::string(who) + "_mean_error"] = e.mean;
    state.counters[std::string(who) + "_max_error"] = e.worst;
    state.counters[std::string(who) + "_outside"] = e.outside;
}

using SimplifyFn = std::size_t (*)(unsigned int*, const unsigned int*, std::size_t, const float*, std::size_t,
                                   std::size_t, std::size_t, float, unsigned int, float*);

// 10:1 reduction of an n x n cell height field by ours and by meshoptimizer's simplifier, same input.
struct Reduction {
    SimplifyFn simplify = nullptr;
    int n;
    W8ModelGeometry source;
    FaceReductionParams params;
    std::vector<unsigned int> indices, out;
    std::size_t count = 0;
    W8ModelGeometry g; // ours, reduced

    explicit Reduction(int cells) : n(cells), source(BumpyGrid(cells)) {
        static void* library = dlopen("libmeshoptimizer.so", RTLD_NOW);
        simplify = library ? reinterpret_cast<SimplifyFn>(dlsym(library, "meshopt_simplify")) : nullptr;
        params.nDesiredFaceCount = std::int32_t(source.faces.size() / 10);
        params.bKeepGeometry = 0;
        params.bTwoSided = 1;
        for (const auto& f : source.faces)
            for (auto c : f.v)
                indices.push_back(unsigned(c));
        out.resize(indices.size());
        g = source;
    }
    void Ours() {
        MeshFaceReducer reducer;
        reducer.SetMesh(&g);
        benchmark::DoNotOptimize(reducer.Reduce(params));
    }
    void Peer() {
        count = simplify(out.data(), indices.data(), indices.size(), &source.positions[0].x,
                         source.positions.size(), sizeof(vl::Vec3), indices.size() / 10, 1.0f, 0, nullptr);
        benchmark::DoNotOptimize(count);
    }
};

// The first call of each in a process of its own (a child that never reduced anything: these run before
// any other benchmark here), three times.
void BM_ReduceVsMeshoptFirstCall(benchmark::State& state) {
    Reduction r(int(state.range(0)));
    if (!r.simplify) {
        state.SkipWithError("libmeshoptimizer is not installed");
        return;
    }
    bench::PeerTimes times;
    for (auto _ : state)
        times.AddFirstCalls([&] { r.Ours(); }, [&] { r.Peer(); }, 3);
    times.Report(state);
}
BENCHMARK(BM_ReduceVsMeshoptFirstCall)
    ->Arg(71)
    ->Arg(100)
    ->Arg(224)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The steady state, with the error counters.
void BM_ReduceVsMeshopt(benchmark::State& state) {
    Reduction r(int(state.range(0)));
    if (!r.simplify) {
        state.SkipWithError("libmeshoptimizer is not installed");
        return;
    }
    bench::PeerTimes times;
    // The peer allocates as it goes: the heap keeps what it gives back and serves its large blocks too, its
    // best case (without, every call maps its memory anew); ours keeps its lists on the thread. So neither
    // finds memory the other just gave back, and the two take turns, each going first every other round:
    // on a shared machine the load moves between rounds, and both then see the same.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    r.Peer(); // each side's memory taken once before the rounds, as in the steady state
    r.Ours();
    bool oursFirst = true;
    for (auto _ : state) {
        r.g = r.source;
        bench::Seconds ours, peer;
        if (oursFirst) {
            ours = bench::Time([&] { r.Ours(); });
            peer = bench::Time([&] { r.Peer(); });
        } else {
            peer = bench::Time([&] { r.Peer(); });
            ours = bench::Time([&] { r.Ours(); });
        }
        times.Add(ours, peer);
        oursFirst = !oursFirst;
    }
    times.Report(state);
    state.counters["faces_in"] = double(r.source.faces.size());
    state.counters["ours_faces"] = double(r.g.faces.size());
    state.counters["peer_faces"] = double(r.count / 3);
    std::vector<std::uint32_t> reduced;
    for (const auto& f : r.g.faces)
        for (auto c : f.v)
            reduced.push_back(std::uint32_t(c));
    const std::vector<std::uint32_t> peerReduced(r.out.begin(), r.out.begin() + long(r.count));
    PutError(state, "ours", MeasureError(r.source.positions, r.g.positions, reduced));
    PutError(state, "peer", MeasureError(r.source.positions, r.source.positions, peerReduced));
    state.counters["ours_outline_off"] = OutlineVerticesOff(r.n, r.g.positions, reduced);
    state.counters["peer_outline_off"] = OutlineVerticesOff(r.n, r.source.positions, peerReduced);
}
// More rounds at the small sizes, where one round is a few milliseconds and the machine's other work shows.
BENCHMARK(BM_ReduceVsMeshopt)->Arg(71)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ReduceVsMeshopt)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReduceVsMeshopt)->Arg(224)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
