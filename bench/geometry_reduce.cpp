// Face-count reduction of a bumpy height field: 20,000 faces to 2,000 and 100,000 to 10,000, and the
// same 20,000-face reduction by the plain quadric simplifier of libmeshoptimizer (loaded at run time when
// installed) for comparison of time and remaining error. The error counters are the largest and mean
// vertical distance of the original vertices from the reduced surface.

#include "w8/geometry/MeshFaceReducer.h"
#include "w8/geometry/W8ModelGeometry.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdint>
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

// Vertical distance of every original vertex from the reduced surface (a height field stays one).
void ReportError(benchmark::State& state, const std::vector<vl::Vec3>& original,
                 const std::vector<vl::Vec3>& points, const std::vector<std::uint32_t>& indices) {
    double worst = 0, sum = 0;
    for (const vl::Vec3& q : original) {
        double best = -1;
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            const vl::Vec3 a = points[indices[t]], b = points[indices[t + 1]], c = points[indices[t + 2]];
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
        if (best >= 0) {
            worst = std::max(worst, best);
            sum += best;
        }
    }
    state.counters["max_error"] = worst;
    state.counters["mean_error"] = sum / double(original.size());
}

void BM_ReduceFaceCount(benchmark::State& state) {
    const int n = int(state.range(0));
    const W8ModelGeometry source = BumpyGrid(n);
    FaceReductionParams params;
    params.nDesiredFaceCount = std::int32_t(source.faces.size() / 10);
    params.bKeepGeometry = 0;
    params.bTwoSided = 1;
    W8ModelGeometry g;
    for (auto _ : state) {
        state.PauseTiming();
        g = source;
        state.ResumeTiming();
        MeshFaceReducer reducer;
        reducer.SetMesh(&g);
        benchmark::DoNotOptimize(reducer.Reduce(params));
    }
    state.counters["faces_in"] = double(source.faces.size());
    state.counters["faces_out"] = double(g.faces.size());
    std::vector<std::uint32_t> indices;
    for (const auto& f : g.faces)
        for (auto c : f.v)
            indices.push_back(std::uint32_t(c));
    ReportError(state, source.positions, g.positions, indices);
}
BENCHMARK(BM_ReduceFaceCount)->Arg(100)->Arg(224)->Unit(benchmark::kMillisecond)->Iterations(1);

using SimplifyFn = std::size_t (*)(unsigned int*, const unsigned int*, std::size_t, const float*, std::size_t,
                                   std::size_t, std::size_t, float, unsigned int, float*);

void BM_MeshoptSimplify(benchmark::State& state) {
    static void* library = dlopen("libmeshoptimizer.so", RTLD_NOW);
    const auto simplify =
        library ? reinterpret_cast<SimplifyFn>(dlsym(library, "meshopt_simplify")) : nullptr;
    if (!simplify) {
        state.SkipWithError("libmeshoptimizer is not installed");
        return;
    }
    const int n = int(state.range(0));
    const W8ModelGeometry source = BumpyGrid(n);
    std::vector<unsigned int> indices;
    for (const auto& f : source.faces)
        for (auto c : f.v)
            indices.push_back(unsigned(c));
    std::vector<unsigned int> out(indices.size());
    std::size_t count = 0;
    for (auto _ : state) {
        count = simplify(out.data(), indices.data(), indices.size(), &source.positions[0].x,
                         source.positions.size(), sizeof(vl::Vec3), indices.size() / 10, 1.0f, 0, nullptr);
        benchmark::DoNotOptimize(count);
    }
    out.resize(count);
    state.counters["faces_in"] = double(source.faces.size());
    state.counters["faces_out"] = double(count / 3);
    ReportError(state, source.positions, source.positions,
                std::vector<std::uint32_t>(out.begin(), out.end()));
}
BENCHMARK(BM_MeshoptSimplify)->Arg(100)->Arg(224)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
