#pragma once
// Synthetic patch tables for the tests of the code bodies: steps whose search, mask, codes and template
// the test makes up, installed in place of the built-in tables, and images with the search planted.

#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/PatchTables.h"

#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7ProgramFixtures.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

// One step of a synthetic table: the search (compared except at `open`), the template, and the codes that
// compare the template except at its filled places.
struct Step {
    Bytes mask, search, codes, templ;
    PatchTemplateData templData{};
    PatchStepData data{};
};

inline Bytes Pattern(int length, std::uint8_t first, int seed) {
    Bytes bytes(static_cast<std::size_t>(length), 0);
    for (int i = 0; i < length; ++i)
        bytes[std::size_t(i)] = std::uint8_t(i == 0 ? first : 0x20 + (i * 37 + seed * 11) % 0x60);
    return bytes;
}

inline void ExpectBytesUnchangedOutside(const Bytes& before, const Bytes& after, std::size_t from,
                                        std::size_t to) {
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (i < from || i >= to) {
            ASSERT_EQ(before[i], after[i]) << "byte " << i << " outside [" << from << ", " << to << ")";
        }
    }
}

class SyntheticPatchTest : public ::testing::Test {
protected:
    void SetUpGame(int kind) {
        folder = fixtures::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        W7ProgramGame game;
        game.gameFolder = std::wstring(folder.begin(), folder.end());
        game.kind = kind;
        game.exeName = kind == kGameW6 ? L"\\wroot.exe" : L"\\ds.exe";
        SetPatcherGame(game);
    }
    void TearDown() override {
        for (int id = 0; id < kPatchCount; ++id)
            SetPatchBodyOverride(id, nullptr);
        DeletePatcher();
    }
    std::string path(const std::string& name) const { return folder + "/" + name; }

    Step& AddStep(int games, const wchar_t* file, int length, int templateLength, const std::set<int>& open,
                  const std::set<int>& filled, std::uint8_t first) {
        Step& step = steps.emplace_back();
        step.search = Pattern(length, first, int(steps.size()));
        step.mask.assign(std::size_t(length), 1);
        for (int i : open)
            if (i < length)
                step.mask[std::size_t(i)] = 0;
        step.templ = Pattern(templateLength, std::uint8_t(first + 1), int(steps.size()) + 50);
        step.codes.assign(std::size_t(length), 1);
        for (int i : filled)
            if (i < length)
                step.codes[std::size_t(i)] = 0;
        step.templData = {step.templ.data(), templateLength, nullptr, 0, 0, 0, nullptr, 0};
        step.data = {
            games, file, step.mask.data(), step.search.data(), step.codes.data(), nullptr, length, {},
            {},    0,    &step.templData};
        return step;
    }
    // Gives the step the template of another (two forms of one check write one template).
    static void ShareTemplate(Step& step, const Step& from) {
        step.templ = from.templ;
        step.templData.bytes = step.templ.data();
        step.templData.length = int(step.templ.size());
    }
    void Install(int id, std::initializer_list<const Step*> list) {
        auto& table = tables.emplace_back();
        for (const Step* step : list)
            table.push_back(step->data);
        bodies.push_back({id, PatchRepeat::Once, table.data(), int(table.size()), false});
        SetPatchBodyOverride(id, &bodies.back());
    }
    // The search bytes with the open places set; `at` says where in the image they begin.
    static void Plant(Bytes& image, std::size_t at, const Step& step, const std::map<int, int>& bytes) {
        std::copy(step.search.begin(), step.search.end(), image.begin() + std::ptrdiff_t(at));
        for (auto [offset, value] : bytes)
            image[at + std::size_t(offset)] = std::uint8_t(value);
    }
    static Bytes Filler(std::size_t size, std::uint8_t avoidA, std::uint8_t avoidB) {
        fixtures::ProgramImage image(5);
        image.filler(size, {avoidA, avoidB});
        return image.bytes();
    }
    static void ExpectUnchangedOutside(const Bytes& before, const Bytes& after, std::size_t from,
                                       std::size_t to) {
        ExpectBytesUnchangedOutside(before, after, from, to);
    }

    std::string folder;
    std::deque<Step> steps;
    std::deque<std::vector<PatchStepData>> tables;
    std::deque<PatchBodyData> bodies;
};

} // namespace fixtures
