/*
 * Describes the opened game to the program code and ties the patcher, the rule tables and the
 * store's hooks to it. Connecting disconnects first, so state of an earlier game is gone before
 * new state is built. The record adapter lives from the first description until the next
 * disconnect, while the text writer survives disconnects.
 */
#include "w7/programs/GameProgramsService.h"

#include "resources/StringIds.h"
#include "w7/programs/GameDataPatchRecords.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/W7GameTables.h"

#include "app/DataFileReport.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"

#include <memory>

namespace {

// Descriptions hold a raw pointer to this adapter, and the adapter a reference to the store it was
// made for; it has to be reset before another store is used.
std::unique_ptr<CGameDataPatchRecords> g_records;
std::function<bool(CGameData&, int, const std::wstring&)> g_textWriter;

} // namespace

std::wstring FormatUnreadTables(const std::vector<ProgramFileReport>& lines) {
    std::wstring list;
    for (const ProgramFileReport& line : lines) {
        // Failed writes and other actions are left out, since only tables that could not be read
        // belong in this warning.
        if (line.success || line.action != ProgramFileReport::kRead)
            continue;
        std::wstring file = line.file;
        if (!file.empty() && (file.front() == L'\\' || file.front() == L'/'))
            file.erase(0, 1);
        const std::wstring why = line.error.empty() ? LoadResString(kIdsProgramNotRead) : line.error;
        list += vl::FormatW(L"%s: %s (%s)\n", file.c_str(), line.subject.c_str(), why.c_str());
    }
    return list.empty() ? list : vl::FormatW(LoadResString(kIdsTablesNotRead), list.c_str());
}

W7ProgramGame MakeProgramGame(CGameData& data) {
    if (!g_records)
        g_records = std::make_unique<CGameDataPatchRecords>(data);
    W7ProgramGame game;
    game.gameFolder = data.GetGamePath();
    game.kind = data.IsW6() ? kGameW6 : data.IsW7Gold() ? kGameW7Gold : kGameW7Dos;
    game.exeName = data.GetGameExeName();
    game.records = g_records.get();
    game.ask = data.GetAsk();
    // The names are relative to the game folder already; the report shows them without the backslash.
    game.reportSink = [](const ProgramFileReport& line) {
        AddDataFileReport(line.success, line.action, line.file, line.subject, line.error);
    };
    // The writer is looked up at each call, so one set later is still used; without a writer the
    // result is false.
    game.setGameText = [&data](int code, const std::wstring& text) {
        return g_textWriter && g_textWriter(data, code, text);
    };
    // The tables are fetched when called because they are attached to the store only after this
    // description is made.
    game.writeW6LevelHPs = [&data] {
        W7GameTables* tables = data.GetGameTables();
        return tables && tables->WriteW6LevelHPsFile() != 0;
    };
    return game;
}

void SetProgramGameTextWriter(std::function<bool(CGameData&, int, const std::wstring&)> writer) {
    g_textWriter = std::move(writer);
}

bool ConnectGamePrograms(CGameData& data) {
    DisconnectGamePrograms(data);
    if (!data.IsW6W7())
        return false;
    W7ProgramGame game = MakeProgramGame(data);
    SetPatcherGame(game);
    auto tables = std::make_shared<W7GameTables>();
    // What the programs cannot give is said once, now, by file; those tables stay read-only and never
    // reach the report of a later save.
    std::vector<ProgramFileReport> unread;
    // Loading reports into the local list instead of the store's report. The list ends with this
    // function, so the tables get the normal description back right after Load.
    W7ProgramGame loading = game;
    loading.reportSink = nullptr;
    loading.report = &unread;
    tables->SetGame(loading);
    tables->Load();
    tables->SetGame(game);
    data.SetGameTables(std::move(tables));
    if (std::wstring text = FormatUnreadTables(unread); !text.empty())
        vl::Ask(data.GetAsk(), text, vl::kMbIconWarning);

    GameDataServices& services = data.Services();
    services.gameTablesDirty = [&data] {
        const W7GameTables* tables = data.GetGameTables();
        return tables && tables->IsModified();
    };
    // Having no tables counts as a successful save, so it does not make the store's save fail.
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

// The hooks go first, then the tables and the patcher, and the adapter last, because descriptions
// handed to them point to it.
void DisconnectGamePrograms(CGameData& data) {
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
