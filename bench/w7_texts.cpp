// The W6/W7 message texts: decoding and re-encoding a 250 KB DOS database of 2,000 texts, and inserting a
// text at the front so that 500 texts move with their references through a scenario of 60 maps and 2,000
// script blocks. Both are meant to stay well under a second. The Text Editor's work: optimising 1,500 texts
// (about 250 KB) with their references in the same scenario (meant for under 15 s, the longest single step
// under 100 ms so that Stop answers at once), the tree's entries of 2,000 texts (under 300 ms) and the
// free-space counters (under 20 ms).

#include "app/W7TextStore.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "tests/w7/maps/MemoryScenario.h"
#include "w7/editors/TextDatabaseCommands.h"
#include "w7/editors/TextOptimizer.h"
#include "w7/editors/TextTreeEntries.h"
#include "w7/maps/TextReferenceScans.h"
#include "w7/media/TextCodec.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace {

// Four benchmarks time a message text store built from generated databases, so no game files are
// needed. Two of them share one Huffman-coded database, built on first use; the other two build
// plain databases and a scenario full of references to their texts. In those two, a reference
// updater is attached to the store before any text moves, and the store and scenario are rebuilt
// in every round because the timed work changes them. The random generators have fixed seeds, so
// each run measures the same texts.
struct DosDatabase {
    fixtures::HuffmanTree tree;
    fixtures::MessageDatabase db;
};

const DosDatabase& Database() {
    // The function-local static is built at the first call and kept. Callers fetch it before their
    // timing loop, so the build is not part of the measured time.
    static DosDatabase data = [] {
        std::mt19937 random(3);
        const char* words[] = {"the",  "sword", "of",  "a",   "dragon", "king",
                               "gold", "door",  "you", "see", "dark",   "cave"};
        std::vector<fixtures::FixtureText> texts;
        std::vector<std::string> all;
        for (int t = 0; t < 2000; ++t) {
            fixtures::FixtureText text{std::uint16_t(20000 + t * 4), {}};
            for (int s = 0; s < 2; ++s) {
                std::string line;
                // Whole words are added until the line reaches 125 characters. The longest word
                // with its space is 7, so a line ends between 125 and 131 characters, which fits
                // the one-byte length in front of a stored string.
                while (line.size() < 125)
                    line += std::string(words[random() % 12]) + " ";
                text.strings.push_back(line);
                all.push_back(line);
            }
            texts.push_back(text);
        }
        DosDatabase d;
        // The tree is built from the same lines that go into the database, and must come first
        // because the database is encoded with it.
        d.tree = fixtures::BuildHuffmanTreeFor(all);
        d.db = fixtures::BuildMessageDatabase(texts, false, &d.tree);
        return d;
    }();
    return data;
}

// 100 text events on each of the 60 maps and a Text Display command in each of the 2,000 script blocks,
// naming the texts in turn.
void AddReferences(MemoryScenario& s, const std::vector<std::uint16_t>& firsts) {
    // The running number m * 100 + e wraps around the list of texts: with 1,500 texts the 6,000
    // events name each text four times. The list must not be empty, as its size is the divisor.
    for (int m = 0; m < 60; ++m) {
        std::vector<fixtures::FixtureEvent> events;
        for (int e = 0; e < 100; ++e)
            events.push_back(
                {e % 16, e % 8, (e / 8) % 8, 16, firsts[std::size_t(m * 100 + e) % firsts.size()]});
        s.SetEvents(m, events);
    }
    for (int b = 0; b < 2000; ++b)
        s.SetCommand(b, b % 8, firsts[std::size_t(b) % firsts.size()], 0, 1);
}

void DecodeAndEncodeDosDatabase(benchmark::State& state) {
    const DosDatabase& d = Database();
    for (auto _ : state) {
        // A new store each round makes loading and reading the code table part of the measured
        // work.
        CW7TextStore store;
        std::wstring error;
        store.Load(GameKind::W7Dos, d.db.header, d.db.strings, error);
        store.LoadCodeTable(d.tree.MiscHeader(), error);
        std::vector<std::uint8_t> plain, stored;
        std::size_t total = 0;
        for (const W7TextGroup& group : store.Groups()) {
            GetTextRecordBytes(store, group.first, 0, plain);
            // A record is a run of strings, each a length byte followed by that many bytes. A
            // string of 127 bytes at 0 puts the next length byte at 128. The added 1 keeps the
            // walk moving even past an empty string.
            for (std::size_t at = 0; at < plain.size(); at += plain[at] + 1u) {
                EncodeGameString(store.CodeTable(), plain.data() + at + 1, plain[at], false, stored);
                total += stored.size();
            }
        }
        std::vector<std::uint8_t> strings, header;
        int entries = 0;
        store.BuildMessageFiles(strings, header, entries, error);
        benchmark::DoNotOptimize(total);
    }
    // This is the size of the encoded strings file, not of the decoded text.
    state.counters["bytes"] = double(Database().db.strings.size());
}
BENCHMARK(DecodeAndEncodeDosDatabase)->Unit(benchmark::kMillisecond);

void InsertAtTheFrontMoving500Texts(benchmark::State& state) {
    // Every message box is answered with OK at once, so none can hold up the run.
    vl::SetMessageBoxHandler(
        [](const std::wstring&, const std::wstring&, unsigned) { return int(vl::kIdOk); });
    std::vector<fixtures::FixtureText> texts;
    std::vector<std::uint16_t> firsts;
    // The codes run 20000, 20002, up to 21000. An insertion at 20002 leaves the first text in
    // place and moves the other 500, which is the count checked below.
    for (int t = 0; t < 501; ++t) {
        texts.push_back({std::uint16_t(20000 + 2 * t), {"words"}});
        firsts.push_back(texts.back().first);
    }
    auto db = fixtures::BuildMessageDatabase(texts, true, nullptr);
    for (auto _ : state) {
        // The set-up is untimed but repeated: a second insertion into the same store would find
        // 502 texts and no longer move exactly 500.
        state.PauseTiming();
        MemoryScenario s(GameKind::W7Gold, 500, 200, 2000, 60);
        AddReferences(s, firsts);
        CW7TextStore store;
        std::wstring error;
        store.Load(GameKind::W7Gold, db.header, db.strings, error);
        TextScanContext context{s, store, {}};
        CW7TextReferenceUpdater updater(context);
        store.SetReferences(&updater);
        W7TextGroup group;
        // The new text in stored form: the length byte 3, then its three characters.
        const std::uint8_t stored[] = {3, 'n', 'e', 'w'};
        group.Assign(stored, sizeof stored);
        state.ResumeTiming();
        std::vector<TextCodeMove> moves;
        // The insertion fills the list of moves, and the next call applies that list, so the order
        // is fixed.
        store.InsertTextGroup(group, 20002, moves, false);
        store.ApplyTextCodeMoves(moves);
        if (moves.size() != 500)
            state.SkipWithError("expected 500 moves");
    }
}
// The fixed count keeps the library from adding rounds, each with its costly untimed set-up, until
// enough timed work has built up.
BENCHMARK(InsertAtTheFrontMoving500Texts)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,500 texts of 1 to 3 strings, about 250 KB, many crossing block boundaries.
fixtures::MessageDatabase OptimizerDatabase(std::vector<std::uint16_t>& firsts) {
    // The codes of the texts are appended to firsts, so the caller passes an empty list.
    std::mt19937 random(7);
    std::vector<fixtures::FixtureText> texts;
    int code = 20000;
    for (int t = 0; t < 1500; ++t) {
        fixtures::FixtureText text{std::uint16_t(code), {}};
        const int strings = 1 + int(random() % 3);
        for (int s = 0; s < strings; ++s)
            text.strings.push_back(std::string(20 + random() % 100, char('a' + s)));
        firsts.push_back(text.first);
        // The next code lies one more than the number of strings ahead: after a text of three
        // strings at 20000 comes 20004. Even 1,500 such texts end below 26000, within 16 bits.
        code += strings + 1;
        texts.push_back(text);
    }
    return fixtures::BuildMessageDatabase(texts, true, nullptr);
}

void Optimise1500TextsWithReferences(benchmark::State& state) {
    vl::SetMessageBoxHandler(
        [](const std::wstring&, const std::wstring&, unsigned) { return int(vl::kIdOk); });
    std::vector<std::uint16_t> firsts;
    const fixtures::MessageDatabase db = OptimizerDatabase(firsts);
    // Kept outside the loop, so it holds the longest step of the whole run.
    double longestStepMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MemoryScenario s(GameKind::W7Gold, 500, 200, 2000, 60);
        AddReferences(s, firsts);
        CW7TextStore store;
        std::wstring error;
        store.Load(GameKind::W7Gold, db.header, db.strings, error);
        TextScanContext context{s, store, {}};
        CW7TextReferenceUpdater updater(context);
        store.SetReferences(&updater);
        state.ResumeTiming();
        CTextOptimizer optimizer(store);
        optimizer.Start();
        bool more = true;
        // Step returns false when the work is done; that last call is timed too. Start is outside
        // the step times but within the benchmark's own.
        while (more) {
            const auto start = std::chrono::steady_clock::now();
            more = optimizer.Step();
            longestStepMs = std::max(
                longestStepMs,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    state.counters["bytes"] = double(db.strings.size());
    state.counters["longest_step_ms"] = longestStepMs;
}
BENCHMARK(Optimise1500TextsWithReferences)->Unit(benchmark::kMillisecond)->Iterations(1);

void TreeEntriesAndCountersOf2000Texts(benchmark::State& state) {
    const DosDatabase& d = Database();
    CW7TextStore store;
    std::wstring error;
    store.Load(GameKind::W7Dos, d.db.header, d.db.strings, error);
    store.LoadCodeTable(d.tree.MiscHeader(), error);
    CTextDatabaseCommands commands(store, 0);
    double countersMs = 0;
    for (auto _ : state) {
        TextTreeContent content = BuildTextTreeEntries(store, 0, 20000, true, true, 0, 0);
        benchmark::DoNotOptimize(content.texts.size());
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(commands.FreeBytes() + commands.FreeHeaderEntries());
        // Assigned, not summed, so the counter reports the last round only. The same calls also
        // count towards the benchmark's total time.
        countersMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["counters_ms"] = countersMs;
}
BENCHMARK(TreeEntriesAndCountersOf2000Texts)->Unit(benchmark::kMillisecond);

} // namespace
