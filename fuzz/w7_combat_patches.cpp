// Runs Defences, Damage Reduction, Rogue Talents and Diseased Condition over the synthetic W7 combat game
// with bytes of its programs changed by the input (three bytes per change: program, place, value), so the
// places the bodies derive from the found code (jump targets, region ends, second patterns) hold arbitrary
// values. A body must read and write only inside the programs, and a failed run must leave every file as
// it was.

#include "fuzz/FuzzSupport.h"
#include "tests/fixtures/W7CombatGame.h"
#include "w7/programs/PatchCatalogue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const char* const kPrograms[] = {"vmele.ovr", "vmexe.ovr", "vpcmk.ovr", "vpclv.ovr",
                                 "vpcvw.ovr", "ds.exe",    "vpops.ovr"};

std::map<std::string, Bytes> ReadAll(const fixtures::W7CombatGame& game) {
    std::map<std::string, Bytes> files;
    for (const char* name : kPrograms)
        files[name] = fixtures::ReadFile(game.path(name));
    return files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceMessageBoxes();
    static fixtures::W7CombatGame* game = [] {
        auto* g = new fixtures::W7CombatGame;
        g->InstallCombatGame(fuzz::TempFolder().string());
        return g;
    }();
    game->WriteImages();
    std::map<std::string, Bytes> files = ReadAll(*game);
    for (std::size_t i = 0; i + 3 <= size; i += 3) {
        Bytes& file = files[kPrograms[data[i] % std::size(kPrograms)]];
        // Places up to 64 KB; most programs are smaller, so the place wraps into them.
        const std::size_t place = ((std::size_t(data[i]) >> 3) << 8 | data[i + 1]) * 13 % file.size();
        file[place] = data[i + 2];
    }
    for (const auto& [name, bytes] : files)
        fixtures::WriteFile(game->path(name), bytes);
    W7ProgramGame program;
    program.gameFolder = fuzz::TempFolder().wstring();
    program.kind = kGameW7Dos;
    program.exeName = L"\\ds.exe";
    SetPatcherGame(program);
    for (int id : {26, 21, 19, 20}) {
        for (int flags : {kPatchFlagQuery, kPatchFlagApply}) {
            const std::map<std::string, Bytes> before = ReadAll(*game);
            if (IsPatchFailure(ApplyPatch(id, flags)) && ReadAll(*game) != before)
                std::abort(); // a failed run wrote a program
        }
    }
    DeletePatcher();
    return 0;
}
