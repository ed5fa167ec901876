// The W8 text tools: extracting archive entries (ratio to a plain copy of the same bytes in the same
// pieces, which the issue wants at 1 or near it: at least 100 MB/s wherever a plain copy is that fast),
// and the interface strings editor's search over 20,000 strings (filled in memory; the search walks every
// string when nothing matches) as a ratio to one pass comparing each string with the pattern directly.

#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8Fixtures.h"
#include "w8/texttools/ArchiveExtraction.h"
#include "w8/texttools/InterfaceStringsModel.h"

#include "PeerRatio.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// An archive of count entries of size bytes each.
std::string MakeArchive(std::size_t count, std::size_t size) {
    const std::string folder = fixtures::MakeTempFolder("bench_w8_text_tools");
    std::vector<fixtures::SlfFile> files;
    for (std::size_t i = 0; i < count; ++i)
        files.push_back(
            {"folder\\file" + std::to_string(i) + ".bin", fixtures::Bytes(size, std::uint8_t(i))});
    const auto bytes = fixtures::BuildSlf(files);
    const std::string path = folder + "/bench.slf";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// The plain copy: the same bytes, read and written in the same 1 MB pieces, to one new file each.
void PlainCopy(const std::string& archive, const ArchiveViewerModel& model, const fs::path& out) {
    std::FILE* in = std::fopen(archive.c_str(), "rb");
    std::vector<char> piece(1u << 20);
    fs::create_directories(out);
    int n = 0;
    for (const auto& entry : model.Entries()) {
        std::fseek(in, entry.offset, SEEK_SET);
        std::FILE* file = std::fopen((out / ("copy" + std::to_string(n++))).c_str(), "wb");
        for (std::int64_t left = entry.size; left > 0;) {
            const std::size_t k = std::size_t(std::min<std::int64_t>(left, std::int64_t(piece.size())));
            std::fread(piece.data(), 1, k, in);
            std::fwrite(piece.data(), 1, k, file);
            left -= std::int64_t(k);
        }
        std::fclose(file);
    }
    std::fclose(in);
}

void ArchiveExtraction(benchmark::State& state) {
    const std::size_t count = std::size_t(state.range(0));
    const std::size_t size = std::size_t(state.range(1));
    const std::string archive = MakeArchive(count, size);
    ArchiveViewerModel model;
    std::wstring error;
    if (!model.Load(fs::path(archive).wstring(), error)) {
        state.SkipWithError("archive");
        return;
    }
    std::vector<int> all;
    for (std::size_t i = 0; i < count; ++i)
        all.push_back(int(i));
    const fs::path root = fs::path(archive).parent_path() / "UNPACKED_DATA";
    bench::PeerTimes times;
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double ours = bench::CpuTime([&] { benchmark::DoNotOptimize(model.Extract(all, root)); });
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double peer = bench::CpuTime([&] { PlainCopy(archive, model, root / "plain"); });
        times.Add(ours, peer);
    }
    times.Report(state);
    state.counters["MB_per_s_wall"] =
        double(count * size) * double(state.iterations()) / (wall > 0 ? wall : 1) / 1e6;
    fs::remove_all(fs::path(archive).parent_path());
}
BENCHMARK(ArchiveExtraction)
    ->Args({16, 1 << 20})
    ->Args({4, 16 << 20})
    ->Args({2000, 4096})
    ->Unit(benchmark::kMillisecond);

void InterfaceStringSearch(benchmark::State& state) {
    std::vector<std::wstring> strings(std::size_t(state.range(0)));
    for (std::size_t i = 0; i < strings.size(); ++i)
        strings[i] = L"Interface string number " + std::to_wstring(i) + L" of the game's own vocabulary";
    W8StringRoleTable roles{};
    InterfaceStringsModel model([&] { return strings.size(); }, [&](std::size_t i) { return strings[i]; },
                                roles);
    InterfaceStringsModel::SearchOptions options{L"no such words", false, true};
    bench::PeerTimes times;
    for (auto _ : state) {
        const double ours = bench::CpuTime([&] {
            benchmark::DoNotOptimize(model.Search(InterfaceStringsModel::SearchStep::Find, options));
        });
        const double peer = bench::CpuTime([&] {
            int found = -1;
            for (std::size_t i = 0; i < strings.size() && found < 0; ++i)
                if (strings[i].find(options.pattern) != std::wstring::npos)
                    found = int(i);
            benchmark::DoNotOptimize(found);
        });
        times.Add(ours, peer);
    }
    times.Report(state);
}
BENCHMARK(InterfaceStringSearch)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
