// The data store's loaders on damaged game folders: the demo installations of every game kind are
// written once into a private temporary folder, and each input replaces one of their files (the first
// byte picks the game, the second the file) before the game is recognised and its files loaded as at
// start-up: the detection with the scenario and its headers, the new-game file, the palette, the W8
// archives and databases, and the editor's own ".vldat" data; for W8 a loot table rename is then carried
// into the level files; for W6 and W7 the NPC lists of the saved-game viewer read every incident, monster
// and loot record. The file is put back and any file the run wrote is removed afterwards.

#include "app/EditorDataFiles.h"
#include "app/FilePaths.h"
#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "fuzz/FuzzSupport.h"
#include "tests/fixtures/DemoGames.h"
#include "w7/saves/SaveNpcLists.h"
#include "w8/levels/LevelLootRenames.h"
#include "w8/levels/LevelStates.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct DemoFolder {
    fs::path root;
    std::vector<fs::path> files;
};

std::vector<DemoFolder> MakeFolders() {
    fuzz::SilenceMessageBoxes();
    std::vector<DemoFolder> folders;
    using fixtures::DemoGame;
    for (DemoGame game : {DemoGame::W6, DemoGame::W7Dos, DemoGame::W7Gold, DemoGame::W8}) {
        DemoFolder folder;
        folder.root = fixtures::WriteDemoGame((fuzz::TempFolder() / "games").string(), game);
        fs::create_directories(folder.root / "Data");
        std::ofstream(folder.root / "Data" / "skillsattrs.vldat", std::ios::binary)
            << std::string(SkillAttrsRecord::kFileSize, '\1');
        for (const auto& entry : fs::recursive_directory_iterator(folder.root))
            if (entry.is_regular_file())
                folder.files.push_back(entry.path());
        std::sort(folder.files.begin(), folder.files.end());
        folders.push_back(std::move(folder));
    }
    return folders;
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::UsePrivateProfile();
    static const std::vector<DemoFolder> folders = MakeFolders();
    if (size < 2)
        return 0;
    const DemoFolder& folder = folders[data[0] % folders.size()];
    if (folder.files.empty())
        return 0;
    const fs::path& file = folder.files[data[1] % folder.files.size()];
    const std::vector<std::uint8_t> original = ReadAll(file);
    WriteAll(file, data + 2, size - 2);
    {
        SetGameFolder(folder.root.wstring());
        CGameData store;
        store.SetGamePath(folder.root.wstring());
        if (store.DetectGame()) {
            if (!store.IsW8()) {
                store.InitW6W7();
                for (const SaveNpcInfo& npc : ReadGameNpcs(store))
                    if (npc.incident < 0 || npc.incident >= store.GetIncidentCount())
                        __builtin_trap();
                // Every loot number a record can hold, those the store lacks included.
                for (int loot = -1; loot <= std::min(store.GetLootCount(), 255); ++loot)
                    (void)ReadNpcLoot(store, loot);
            }
            std::vector<std::uint8_t> table;
            ReadEditorDataFile(L"\\Data\\skillsattrs.vldat", SkillAttrsRecord::kFileSize, table, {});
            if (store.IsW8() && store.GetW8Store()) {
                std::vector<W8FileReport> reports;
                const std::vector<W8LootRename> renames = {{"loot_a", "loot_b"}, {"chest", "x"}};
                CW8LevelStates states(*store.GetW8Store());
                ApplyLootRenamesToLevels(states, *store.GetW8Store(), renames, reports);
            }
        }
    }
    WriteAll(file, original.data(), original.size());
    std::error_code ec;
    std::vector<fs::path> written;
    for (const auto& entry : fs::recursive_directory_iterator(folder.root, ec))
        if (entry.is_regular_file(ec) &&
            !std::binary_search(folder.files.begin(), folder.files.end(), entry.path()))
            written.push_back(entry.path());
    for (const fs::path& path : written)
        fs::remove(path, ec);
    return 0;
}
