// Feeds arbitrary bytes to the Entity Viewer's and the 3D Model Manager's fillers as one of the files they
// read (a location's ".pvl" or ".sts", a monster or an item model lying loose beside the demo game's
// archives), and to the model delete plan over that model. Every group must fill without a crash, and the
// delete plan never touches anything outside the game.

#include "app/W8GameStore.h"
#include "fuzz/FuzzSupport.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "w8/model_editors/EntityCatalogue.h"
#include "w8/model_editors/ModelDeletePlan.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

struct Game {
    std::string folder;
    std::unique_ptr<CW8GameStore> store;
};

Game& DemoGame() {
    static Game game = [] {
        Game g;
        g.folder = fixtures::WriteDemoGame((fuzz::TempFolder() / "game").string(), fixtures::DemoGame::W8);
        W8StoreSettings settings;
        settings.gamePath = std::filesystem::path(g.folder).wstring();
        g.store = std::make_unique<CW8GameStore>(settings);
        g.store->OpenW8Files();
        return g;
    }();
    return game;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceMessageBoxes();
    if (size < 1)
        return 0;
    Game& game = DemoGame();
    const char* const targets[] = {"/levels/arnika/arnika2.pvl", "/levels/arnika/arnika2.sts",
                                   "/data/monsters/fuzzed.mon", "/data/items3d/fuzzed.itm"};
    const std::string path = game.folder + targets[data[0] % 4];
    fixtures::WriteFile(path, std::vector<std::uint8_t>(data + 1, data + size));
    EntityCatalogueSources sources;
    sources.levelName = [](int level) {
        return level < 2 ? L"level" + std::to_wstring(level) : std::wstring();
    };
    sources.entityName = [](int index, int) { return std::to_wstring(index); };
    sources.log = [](const std::wstring&) {};
    const EntityCatalogue catalogue(*game.store, sources);
    for (int group = kGroupItemModels; group <= kGroupNone; ++group)
        catalogue.Fill(group);
    if (data[0] % 4 >= 2) {
        ModelDeletePlan plan(*game.store, data[0] % 4 == 2 ? 44 : 43, L"fuzzed");
        plan.Prepare({L"pike"});
    }
    std::filesystem::remove(path);
    return 0;
}
