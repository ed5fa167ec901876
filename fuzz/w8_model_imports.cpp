// The two imports of outside model data: the 3D Model Importer reading a MilkShape, OBJ or 3DS file, and a
// monster model taking a particle system from a location. The first byte picks the import (and the
// importer's clean-up steps); the rest is the file, written into the private folder (the location's PVL as
// a loose file of the demo W8 game, opened once). Whatever the file holds, an imported model must be
// consistent.

#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "fuzz/FuzzSupport.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/W8DemoModels.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/model_editors/MonModelEditController.h"
#include "w8/models/ImporterModel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

CGameData& Game() {
    static std::unique_ptr<CGameData> game = [] {
        const std::string root =
            fixtures::WriteDemoGame((fuzz::TempFolder() / "games").string(), fixtures::DemoGame::W8);
        auto data = std::make_unique<CGameData>();
        data->SetGamePath(fs::path(root).wstring());
        if (!data->DetectGame() || !data->IsW8() || !data->GetW8Store())
            std::abort();
        return data;
    }();
    return *game;
}

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

void ImportModel(int kind, bool clean, const std::vector<std::uint8_t>& file) {
    static const wchar_t* const kNames[] = {L"model.ms3d", L"model.obj", L"model.3ds"};
    const fs::path path = fuzz::TempFolder() / "import" / kNames[kind];
    fs::create_directories(path.parent_path());
    fixtures::WriteFile(path.string(), file);
    ImporterModel importer(kind + 1);
    ImporterModel::LoadQuestions questions;
    // Long animations keep their first frames only, so a run stays short.
    questions.loadAllFrames = [](std::int32_t) { return int(vl::kIdNo); };
    questions.frameCount = [](std::int32_t maximum, std::int32_t& count) {
        count = std::min(maximum, 4);
        return true;
    };
    questions.weldDistance = [](float& distance) {
        distance = 0.01f;
        return true;
    };
    std::wstring reason;
    if (importer.ImportFile(path.wstring(), questions, clean, clean, &reason) ==
        ImporterModel::LoadResult::Loaded)
        Check(importer.Working().IsConsistent());
}

void ImportParticle(int index, const std::vector<std::uint8_t>& file) {
    CW8GameStore& store = *Game().GetW8Store();
    static MonModelEditController* model = [] {
        auto* made = new MonModelEditController;
        for (const fixtures::SlfFile& mon : fixtures::W8DemoMonsterFiles())
            if (mon.name.size() > 4 && mon.name.compare(mon.name.size() - 4, 4, ".mon") == 0 &&
                made->LoadBytes(44, L"fuzz", mon.data))
                return made;
        std::abort();
    }();
    const int level = 0;
    fs::path loose;
    if (!store.ResolveLoosePath(BuildLevelFilePath(level, false) + L".pvl", CW8GameStore::kLevelsArchive,
                                loose))
        std::abort();
    fs::create_directories(loose.parent_path());
    fixtures::WriteFile(loose.string(), file);
    MonModelEditController::ParticleSource source;
    source.kind = MonModelEditController::kLocationSource;
    source.level = level;
    source.index = index;
    MonModelEditController::ParticleRecord record{};
    (void)model->ImportParticle(store, source, record, {});
    std::error_code ec;
    fs::remove(loose, ec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::UsePrivateProfile();
    fuzz::SilenceMessageBoxes();
    if (size < 1)
        return 0;
    const std::vector<std::uint8_t> file(data + 1, data + size);
    const int choice = data[0] % 4;
    if (choice < 3)
        ImportModel(choice, data[0] & 0x80, file);
    else
        ImportParticle((data[0] >> 2) % 8, file);
    return 0;
}
