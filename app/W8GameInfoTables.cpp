#include "app/W8GameInfoTables.h"

#include "app/FilePaths.h"
#include "app/StringTable.h"
#include "platform/AtomicFile.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kIdWrongSize = 258;

constexpr W8GameInfoTable kTables[kW8GameInfoTableCount] = {
    {L"\\Data\\classesattrs.vldat", 420, L"Class Attributes"},
    {L"\\Data\\classesskills.vldat", 2040, L"Class Skills"},
    {L"\\Data\\classesbonusskills.vldat", 60, L"Class Bonus Skill"},
    {L"\\Data\\classesprofskills.vldat", 240, L"Class Professional Skills"},
    {L"\\Data\\classesabilities.vldat", 180, L"Class Abilities"},
    {L"\\Data\\classeshps.vldat", 60, L"Class HPs"},
    {L"\\Data\\classesmaglvloffs.vldat", 60, L"Class Magic Level Offset"},
    {L"\\Data\\classesexpgroup.vldat", 15, L"Class XP Group"},
    {L"\\Data\\classesmagschools.vldat", 15, L"Class Magic Schools"},
    {L"\\Data\\classesitems.vldat", 360, L"Class Starting Items"},
    {L"\\Data\\racesattrs.vldat", 308, L"Race Attributes"},
    {L"\\Data\\racesabilities.vldat", 320, L"Race Abilities"},
    {L"\\Data\\racesresists.vldat", 768, L"Race Resistances"},
    {L"\\Data\\racesfaerieitems.vldat", 24, L"Race Starting Items"},
    {L"\\Data\\skillsattrs.vldat", 656, L"Skills Data"},
};

// The sizes follow from the counts: 15 classes, 7 attributes, 34 skills with class rows, 11 races with
// attribute rows, 16 races, 6 resistance slots of 8 bytes, 41 skill records of 16 bytes.
static_assert(kTables[0].size == 15 * 7 * 4 && kTables[1].size == 34 * 15 * 4 &&
              kTables[3].size == 15 * 4 * 4 && kTables[4].size == 15 * 3 * 4 &&
              kTables[9].size == 15 * 6 * 4 && kTables[10].size == 11 * 7 * 4 &&
              kTables[11].size == 16 * 5 * 4 && kTables[12].size == 16 * 6 * 8 &&
              kTables[14].size == 41 * 16);

} // namespace

const W8GameInfoTable& GetW8GameInfoTable(W8GameInfo table) {
    return kTables[int(table)];
}

std::wstring FindGameInfoFile(const std::wstring& gamePath, const std::wstring& programFolder,
                              const std::wstring& name) {
    fs::path inGame;
    std::error_code ec;
    if (vl::ResolveGamePath(fs::path(gamePath), name, inGame) && fs::is_regular_file(inGame, ec))
        return inGame.wstring();
    fs::path beside;
    if (vl::ResolveGamePath(fs::path(programFolder), name, beside))
        return beside.wstring();
    return {};
}

bool ReadGameInfoFile(const std::wstring& gamePath, const std::wstring& programFolder,
                      const std::wstring& name, std::size_t expectedSize, std::vector<std::uint8_t>& out,
                      std::wstring& error) {
    const std::wstring path = FindGameInfoFile(gamePath, programFolder, name);
    std::vector<std::uint8_t> bytes;
    if (path.empty() || !vl::ReadWholeFile(fs::path(path), bytes, &error)) {
        if (error.empty())
            error = L"The file '" + name + L"' cannot be found.";
        return false;
    }
    if (bytes.size() != expectedSize) {
        error = vl::FormatW(LoadResString(kIdWrongSize), path.c_str(), int(bytes.size()), int(expectedSize));
        return false;
    }
    out = std::move(bytes);
    return true;
}

bool WriteGameInfoFile(const std::wstring& gamePath, const std::wstring& name,
                       const std::vector<std::uint8_t>& data, std::wstring& error) {
    fs::path path;
    if (!vl::ResolveGamePath(fs::path(gamePath), name, path, &error))
        return false;
    CreateDirectoriesForPath(path.wstring());
    return vl::WriteFileAtomic(path, data.data(), data.size(), &error);
}
