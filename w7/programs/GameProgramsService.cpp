#include "w7/programs/GameProgramsService.h"

#include "w7/programs/GameDataPatchRecords.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/W7GameTables.h"

#include "app/DataFileReport.h"
#include "app/GameData.h"

#include <memory>

namespace {

std::unique_ptr<CGameDataPatchRecords> g_records;

} // namespace

W7ProgramGame MakeProgramGame(CGameData& data)
{
    if (!g_records)
        g_records = std::make_unique<CGameDataPatchRecords>(data);
    W7ProgramGame game;
    game.gameFolder = data.GetGamePath();
    game.kind = data.IsW6() ? kGameW6 : data.IsW7Gold() ? kGameW7Gold : kGameW7Dos;
    game.exeName = data.GetGameExeName();
    game.records = g_records.get();
    // The names are relative to the game folder already; the report shows them without the backslash.
    game.reportSink = [](const ProgramFileReport& line) {
        AddDataFileReport(line.success, line.action, line.file, line.subject, line.error);
    };
    return game;
}

bool ConnectGamePrograms(CGameData& data)
{
    DisconnectGamePrograms(data);
    if (!data.IsW6W7())
        return false;
    W7ProgramGame game = MakeProgramGame(data);
    SetPatcherGame(game);
    auto tables = std::make_shared<W7GameTables>();
    tables->SetGame(game);
    tables->Load();
    data.SetGameTables(std::move(tables));

    GameDataServices& services = data.Services();
    services.gameTablesDirty = [&data] {
        const W7GameTables* tables = data.GetGameTables();
        return tables && tables->IsModified();
    };
    services.saveGameTables = [&data] {
        W7GameTables* tables = data.GetGameTables();
        return !tables || tables->Save() != 0;
    };
    services.reportGameTablesPending = [&data] {
        if (const W7GameTables* tables = data.GetGameTables())
            tables->ListUnsavedChanges();
    };
    services.applyPatch = [](int patch) { ApplyPatch(patch, kPatchFlagApply); };
    services.isPatchApplied = [](int patch) { return IsPatchApplied(patch); };
    return true;
}

void DisconnectGamePrograms(CGameData& data)
{
    GameDataServices& services = data.Services();
    services.gameTablesDirty = nullptr;
    services.saveGameTables = nullptr;
    services.reportGameTablesPending = nullptr;
    services.applyPatch = nullptr;
    services.isPatchApplied = nullptr;
    data.SetGameTables(nullptr);
    DeletePatcher();
    g_records.reset();
}
