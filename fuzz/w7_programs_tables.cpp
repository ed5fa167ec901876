// Feeds arbitrary bytes to every rule-table reader: the shared DOS codecs on the bytes in memory (and
// their writers on a copy), and the per-game loaders with the bytes as every game program of a
// temporary game folder.

#include "fuzz/FuzzSupport.h"
#include "w7/programs/ExecutableMap.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/W7GameTables.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Each input passes through three stages: the DOS loaders and writers in memory, the Gold ones
// with an executable map, and the full load from disk for all three game kinds. The writers store
// what the loaders took from the same bytes, and they work on a copy that must keep its length.
// The last stage depends on the program files having been written to the temporary folder first,
// and that folder is the only state that outlives a run.
const std::filesystem::path& Folder() {
    return fuzz::TempFolder();
}

// Mode "wb" truncates, so a shorter input leaves no tail of the previous one. A file that can't be
// opened is skipped and the others are still written.
void WriteAll(const std::uint8_t* data, std::size_t size) {
    for (const char* name : {"wpcvw.ovr", "wpcmk.ovr", "wmexe.ovr", "vpcmk.ovr", "vpcvw.ovr", "vpclv.ovr",
                             "vmexe.ovr", "vbase.ovr", "game.exe"}) {
        std::FILE* f = std::fopen((Folder() / name).c_str(), "wb");
        if (!f)
            continue;
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);
    for (int kind : {kGameW6, kGameW7Dos}) {
        W7GameTables t;
        W7ProgramGame game;
        game.kind = kind;
        // The game is set before any loader runs, and each kind gets a new table object, so no
        // values carry over from the other game.
        t.SetGame(game);
        const int variant = kind == kGameW6 ? 0 : 1;
        t.LoadLevelHPs(file);
        t.LoadLevelMissChances(file);
        t.LoadManaAndSpells(file, variant);
        t.LoadRaceResistances(file);
        t.LoadDosStartHPs(file);
        t.LoadDosSkillPoints(file, false);
        t.LoadDosSkillPoints(file, true);
        // The copy is taken after loading, so file stays as the loaders saw it and gives the
        // length to compare with.
        std::vector<std::uint8_t> copy = file;
        t.SaveDosStartHPs(copy);
        t.SaveDosSkillPoints(copy, false);
        t.SaveDosSkillPoints(copy, true);
        t.SaveLevelHPs(copy);
        t.SaveLevelMissChances(copy);
        t.SaveManaAndSpells(copy, variant);
        t.SaveRaceResistances(copy, variant);
        if (copy.size() != file.size())
            __builtin_trap();
    }
    {
        W7GameTables gold;
        W7ProgramGame game;
        game.kind = kGameW7Gold;
        gold.SetGame(game);
        gold.LoadGoldStartHPs(file);
        gold.LoadGoldLevelHPs(file);
        gold.LoadGoldLevelMissChances(file);
        gold.LoadGoldManaAndSpells(file);
        ExecutableMap map;
        // The positions are discarded; the calls only have to survive, including at 0xFFFFFFFF,
        // where adding to a 32-bit address would wrap. The writers below receive the map even when
        // Read fails.
        if (map.Read(file))
            for (std::uint32_t address : {0x400000u, 0x401000u, 0xFFFFFFFFu})
                map.Position(address);
        std::vector<std::uint8_t> copy = file;
        gold.SaveGoldStartHPs(copy, map);
        gold.SaveGoldLevelHPs(copy, map);
        gold.SaveGoldLevelMissChances(copy, map);
        // Mana picks stay few enough that no capacity message is shown.
        gold.SaveGoldManaAndSpells(copy, map);
        if (copy.size() != file.size())
            __builtin_trap();
    }
    // One write serves all three kinds below, since the loaders only need the files to be in place
    // before Load.
    WriteAll(data, size);
    for (int kind : {kGameW6, kGameW7Dos, kGameW7Gold}) {
        W7ProgramGame game;
        game.gameFolder = Folder().wstring();
        game.kind = kind;
        game.exeName = L"\\game.exe";
        W7GameTables t;
        t.SetGame(game);
        t.Load();
    }
    return 0;
}
