// Runs the code bodies of the patches (Missile Weapons, Attacks per Round, Power Cast, Swings per Attack,
// Immunities, Poison Strength) with synthetic tables over arbitrary program bytes: the first bytes of the
// input pick where each step's search is planted, the rest is the program, so every place a body reads from
// the found code holds random bytes. A body must read and write only inside the program, and a failed run
// must leave every file as it was.

#include "fuzz/FuzzSupport.h"
#include "w7/programs/AttackPatches.h"
#include "w7/programs/ImmunityPatches.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/PatchTables.h"
#include "w7/programs/PowerCastPatch.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every third byte and the places the bodies set per game are open in the searches; the templates are
// compared where the search is.
bool IsOpen(int i) {
    static const int kSet[] = {2, 8, 9, 11, 12, 13, 25, 26, 31, 32, 33, 39};
    for (int k : kSet)
        if (i == k)
            return true;
    return i % 3 == 1;
}

struct Step {
    Bytes mask, search, codes, templ;
    PatchTemplateData templData{};
};

struct Tables {
    std::deque<Step> steps;
    std::deque<std::vector<PatchStepData>> lists;
    std::deque<PatchBodyData> bodies;
    RoutineLocatorData locator{};

    void Add(std::vector<PatchStepData>& list, int games, const wchar_t* file, int length,
             int templateLength) {
        Step& step = steps.emplace_back();
        const int seed = int(steps.size());
        for (int i = 0; i < length; ++i) {
            step.search.push_back(std::uint8_t(i == 0 ? 0xF0 + seed % 16 : 0x11 * seed + i * 7));
            step.mask.push_back(IsOpen(i) ? 0 : 1);
            step.codes.push_back(IsOpen(i) ? 0 : 1);
        }
        for (int i = 0; i < templateLength; ++i)
            step.templ.push_back(std::uint8_t(0x90 ^ (seed * 13 + i)));
        step.templData = {step.templ.data(), templateLength, nullptr, 0, 0, 0, nullptr, 0};
        list.push_back({games,
                        file,
                        step.mask.data(),
                        step.search.data(),
                        step.codes.data(),
                        nullptr,
                        length,
                        {},
                        {},
                        0,
                        &step.templData});
    }
    void Body(int id, std::vector<PatchStepData>& list) {
        bodies.push_back({id, PatchRepeat::Once, list.data(), int(list.size()), false});
        SetPatchBodyOverride(id, &bodies.back());
    }
};

Tables& Install() {
    static Tables* tables = [] {
        auto* t = new Tables;
        const int w6 = kPatchOnW6, dos = kPatchOnW7Dos;
        auto& missile = t->lists.emplace_back();
        t->Add(missile, w6, L"\\wpcvw.ovr", kMissileWeaponsSearchSize, kMissileWeaponsTemplateSize);
        t->Add(missile, w6, L"\\wpops.ovr", kMissileWeaponsSearchSize, kMissileWeaponsTemplateSize);
        t->Add(missile, dos, L"\\vpops.ovr", kMissileWeaponsSearchSize, kMissileWeaponsTemplateSize);
        auto& attacks = t->lists.emplace_back();
        t->Add(attacks, w6, L"\\wpops.ovr", kAttacksPerRoundSearchSize, kAttacksPerRoundTemplateSize);
        t->Add(attacks, dos, L"\\vpops.ovr", kAttacksPerRoundSearchSize, kAttacksPerRoundTemplateSize);
        auto& swings = t->lists.emplace_back();
        t->Add(swings, w6, L"\\wmexe.ovr", kSwingsPerAttackSearchSize, kSwingsPerAttackTemplateSize);
        t->Add(swings, dos, L"\\vmexe.ovr", kSwingsPerAttackSearchSize, kSwingsPerAttackTemplateSize);
        auto& immunities = t->lists.emplace_back();
        for (int game : {w6, dos}) {
            const wchar_t* combat = game == w6 ? L"\\wmexe.ovr" : L"\\vmexe.ovr";
            t->Add(immunities, game, combat, kResistanceCallSearchSize, 0);
            t->Add(immunities, game, combat, kResistanceCheckSearchSize, kResistanceCheckTemplateSize);
            t->Add(immunities, game, combat, kShortResistanceCheckSize, kResistanceCheckTemplateSize);
        }
        // Each game's map steps come after its combat steps once the steps are taken per game.
        t->Add(immunities, w6, L"\\wmaze.ovr", kW6MapImmunitySearchSize, kW6MapImmunityTemplateSize);
        t->Add(immunities, dos, L"\\vtrea.ovr", kW7TreasureImmunitySearchSize,
               kW7TreasureImmunityTemplateSize);
        t->Add(immunities, dos, L"\\vmaze.ovr", kW7MapImmunitySearchSize, kW7MapImmunityTemplateSize);
        auto& power = t->lists.emplace_back();
        for (int game : {w6, dos}) {
            const wchar_t* combat = game == w6 ? L"\\wmexe.ovr" : L"\\vmexe.ovr";
            t->Add(power, game, combat, kPowerRoutineSearchSize, kPowerRoutineTemplateSize);
            t->Add(power, game, combat, kPowerBonusSearchSize, kPowerBonusTemplateSize);
            t->Add(power, game, combat, kPowerThirdPlaceSize, 0);
        }
        // The random routine is found through a call in the melee overlay; its step plants that code.
        auto& random = t->lists.emplace_back();
        for (int game : {w6, dos})
            t->Add(random, game, game == w6 ? L"\\wmele.ovr" : L"\\vmele.ovr", 59, 0);
        t->locator = {t->steps.back().search.data(), t->steps.back().mask.data(), 59, 25};
        SetRandomRoutineLocatorOverride(&t->locator);
        auto& poison = t->lists.emplace_back();
        t->Add(poison, w6, L"\\wmexe.ovr", kCombatPoisonSize, kCombatPoisonSize);
        t->Add(poison, w6, L"\\wmaze.ovr", kMapPoisonSize, kMapPoisonSize);
        t->Add(poison, dos, L"\\vmexe.ovr", kCombatPoisonSize, kCombatPoisonSize);
        t->Add(poison, dos, L"\\vtrea.ovr", kMapPoisonSize, kMapPoisonSize);
        t->Body(9, missile);
        t->Body(10, attacks);
        t->Body(28, swings);
        t->Body(29, immunities);
        t->Body(30, poison);
        t->Body(22, power);
        return t;
    }();
    return *tables;
}

std::string FileName(const wchar_t* relative) {
    std::string name;
    for (const wchar_t* c = relative + 1; *c; ++c)
        name += char(*c);
    return (fuzz::TempFolder() / name).string();
}

void Write(const std::string& path, const Bytes& bytes) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

Bytes Read(const std::string& path) {
    Bytes bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::uint8_t buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceMessageBoxes();
    Tables& tables = Install();
    if (size < 16)
        return 0;
    const std::uint8_t* places = data;
    // The program is the rest of the input, repeated up to a length the input picks (200 to 2240 bytes), so
    // every step fits somewhere and the bytes around it come from the input.
    if (size == 16)
        return 0;
    Bytes program(200 + std::size_t(places[15]) * 8);
    for (std::size_t i = 0; i < program.size(); ++i)
        program[i] = data[16 + i % (size - 16)];
    const int ids[] = {9, 10, 22, 28, 29, 30};
    for (int kind : {kGameW6, kGameW7Dos}) {
        const int bit = kind == kGameW6 ? kPatchOnW6 : kPatchOnW7Dos;
        // Every file of the synthetic steps gets the program with the searches of its steps planted.
        std::map<std::string, Bytes> files;
        int n = 0;
        for (const auto& list : tables.lists)
            for (const PatchStepData& step : list) {
                if (!(step.games & bit) || !step.file)
                    continue;
                Bytes& file = files.emplace(FileName(step.file), program).first->second;
                const std::size_t room =
                    file.size() > std::size_t(step.length) ? file.size() - step.length : 0;
                if (room == 0)
                    continue;
                const std::size_t at = (std::size_t(places[n % 16]) * 131 + std::size_t(n) * 17) % room;
                ++n;
                for (int i = 0; i < step.length; ++i)
                    if (step.mask[i])
                        file[at + std::size_t(i)] = step.search[i];
            }
        W7ProgramGame game;
        game.gameFolder = fuzz::TempFolder().wstring();
        game.kind = kind;
        game.exeName = kind == kGameW6 ? L"\\wroot.exe" : L"\\ds.exe";
        SetPatcherGame(game);
        for (int id : ids) {
            for (const auto& [path, bytes] : files)
                Write(path, bytes);
            ApplyPatch(id, kPatchFlagQuery);
            for (int flags : {kPatchFlagApply, kPatchFlagRevert}) {
                std::map<std::string, Bytes> before;
                for (const auto& [path, bytes] : files)
                    before[path] = Read(path);
                if (IsPatchFailure(ApplyPatch(id, flags)))
                    for (const auto& [path, bytes] : before)
                        if (Read(path) != bytes)
                            std::abort(); // a failed run wrote a file
            }
        }
        DeletePatcher();
    }
    return 0;
}
