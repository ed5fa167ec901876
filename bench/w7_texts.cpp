// The W6/W7 message texts: decoding and re-encoding a 250 KB DOS database of 2,000 texts, and inserting a
// text at the front so that 500 texts move with their references through a scenario of 60 maps and 2,000
// script blocks. Both are meant to stay well under a second.

#include "app/W7TextStore.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "tests/w7/maps/MemoryScenario.h"
#include "w7/maps/TextReferenceScans.h"
#include "w7/media/TextCodec.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

struct DosDatabase {
    fixtures::HuffmanTree tree;
    fixtures::MessageDatabase db;
};

const DosDatabase& Database() {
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
                while (line.size() < 125)
                    line += std::string(words[random() % 12]) + " ";
                text.strings.push_back(line);
                all.push_back(line);
            }
            texts.push_back(text);
        }
        DosDatabase d;
        d.tree = fixtures::BuildHuffmanTreeFor(all);
        d.db = fixtures::BuildMessageDatabase(texts, false, &d.tree);
        return d;
    }();
    return data;
}

void DecodeAndEncodeDosDatabase(benchmark::State& state) {
    const DosDatabase& d = Database();
    for (auto _ : state) {
        CW7TextStore store;
        std::wstring error;
        store.Load(GameKind::W7Dos, d.db.header, d.db.strings, error);
        store.LoadCodeTable(d.tree.MiscHeader(), error);
        std::vector<std::uint8_t> plain, stored;
        std::size_t total = 0;
        for (const W7TextGroup& group : store.Groups()) {
            GetTextRecordBytes(store, group.first, 0, plain);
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
    state.counters["bytes"] = double(Database().db.strings.size());
}
BENCHMARK(DecodeAndEncodeDosDatabase)->Unit(benchmark::kMillisecond);

void InsertAtTheFrontMoving500Texts(benchmark::State& state) {
    vl::SetMessageBoxHandler(
        [](const std::wstring&, const std::wstring&, unsigned) { return int(vl::kIdOk); });
    std::vector<fixtures::FixtureText> texts;
    for (int t = 0; t < 501; ++t)
        texts.push_back({std::uint16_t(20000 + 2 * t), {"words"}});
    auto db = fixtures::BuildMessageDatabase(texts, true, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        MemoryScenario s(GameKind::W7Gold, 500, 200, 2000, 60);
        for (int m = 0; m < 60; ++m) {
            std::vector<fixtures::FixtureEvent> events;
            for (int e = 0; e < 100; ++e)
                events.push_back(
                    {e % 16, e % 8, (e / 8) % 8, 16, std::uint16_t(20000 + 2 * ((m * 100 + e) % 501))});
            s.SetEvents(m, events);
        }
        for (int b = 0; b < 2000; ++b)
            s.SetCommand(b, b % 8, 20000 + 2 * (b % 501), 0, 1);
        CW7TextStore store;
        std::wstring error;
        store.Load(GameKind::W7Gold, db.header, db.strings, error);
        TextScanContext context{s, store, {}};
        CW7TextReferenceUpdater updater(context);
        store.SetReferences(&updater);
        W7TextGroup group;
        const std::uint8_t stored[] = {3, 'n', 'e', 'w'};
        group.Assign(stored, sizeof stored);
        state.ResumeTiming();
        std::vector<TextCodeMove> moves;
        store.InsertTextGroup(group, 20002, moves, false);
        store.ApplyTextCodeMoves(moves);
        if (moves.size() != 500)
            state.SkipWithError("expected 500 moves");
    }
}
BENCHMARK(InsertAtTheFrontMoving500Texts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
