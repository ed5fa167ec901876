/*
 * Writes changed rule tables back into the programs that hold them, and reports what was saved,
 * what is pending and what could not be read. A save loads each program with dirty tables, lets
 * the caller's writer change the bytes in memory, and only then commits all changed programs
 * together. The returned bits tell the caller which tables must stay dirty. The item push search
 * serves reading and writing alike, so both directions use the same places.
 */
#include "w7/programs/TableFiles.h"

#include "resources/StringIds.h"
#include "w7/programs/ProgramFiles.h"

#include "app/StringTable.h"
#include "platform/ByteOrder.h"

std::uint32_t SaveTableFiles(W7GameTables& tables, const TableFileGroup* groups, int count,
                             const TableFileWriter& writer) {
    const W7ProgramGame& game = tables.Game();
    std::uint32_t failed = 0;
    std::vector<GameFileWrite> writes;
    std::vector<const TableFileGroup*> written;
    for (int i = 0; i < count; ++i) {
        const TableFileGroup& group = groups[i];
        const std::uint32_t dirty = group.saveBits & tables.dirtyTables;
        if (!dirty)
            continue;
        std::vector<std::uint8_t> file;
        const bool read = LoadGameFile(game.gameFolder, group.name, file);
        if (read && writer(group, file)) {
            writes.push_back(GameFileWrite{group.name, std::move(file)});
            written.push_back(&group);
        } else {
            // All dirty bits of the program fail together, since its buffer is dropped even if
            // only one of its tables found no place.
            failed |= dirty;
            // A file that was read but could not take its tables says why; an unreadable one leaves the
            // error of the read.
            game.Report(false, ProgramFileReport::kWrite, group.name, GetGameTablesErrorText(dirty),
                        read ? LoadResString(kIdsCodePatternNotFound) : std::wstring());
        }
    }
    std::wstring error;
    // With nothing to write the commit counts as done, and the loop below has no program to
    // report.
    bool committed = writes.empty() || SaveGameFiles(game.gameFolder, writes, nullptr, &error);
    for (const TableFileGroup* group : written) {
        const std::uint32_t dirty = group->saveBits & tables.dirtyTables;
        if (!committed)
            failed |= dirty;
        game.Report(committed, ProgramFileReport::kWrite, group->name, GetGameTablesErrorText(dirty),
                    committed ? std::wstring() : error);
    }
    return failed;
}

void ListTableFiles(const W7GameTables& tables, const TableFileGroup* groups, int count) {
    for (int i = 0; i < count; ++i)
        if (std::uint32_t dirty = groups[i].saveBits & tables.dirtyTables)
            tables.Game().Report(true, ProgramFileReport::kPending, groups[i].name,
                                 GetGameTablesErrorText(dirty), std::wstring());
}

void ReportTableLoad(W7GameTables& tables, const wchar_t* name, std::uint32_t bits, bool fileRead) {
    tables.MarkUnread(bits);
    if (bits)
        tables.Game().Report(false, ProgramFileReport::kRead, name, GetGameTablesErrorText(bits),
                             fileRead ? LoadResString(kIdsCodePatternNotFound) : std::wstring());
}

bool TransferDosItemPushes(std::vector<std::uint8_t>& file, std::uint8_t* from, std::int32_t* items,
                           bool write, std::uint8_t** after) {
    static const std::uint8_t kPushes[20] = {0xB8, 0,    0,    0x50, 0xB8, 0,    0,    0x50, 0xB8, 0,
                                             0,    0x50, 0xB8, 0,    0,    0x50, 0xB8, 0,    0,    0x50};
    static const std::uint8_t kMask[20] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};
    // Zeros in the mask skip the two immediate bytes of each MOV, so any item numbers match.
    std::uint8_t* at = FindBytes(from, file.data() + file.size(), kPushes, kMask, 20, false);
    if (!at)
        return false;
    // Each MOV and PUSH pair takes 4 bytes with the number at byte 1, so item k = 2 is the word at
    // bytes 9 and 10.
    for (int k = 0; k < 5; ++k) {
        if (write)
            vl::StoreU16(at + 4 * k + 1, std::uint16_t(items[k]));
        else
            items[k] = vl::LoadU16(at + 4 * k + 1);
    }
    *after = at + 20;
    return true;
}
