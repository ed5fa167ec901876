#pragma once
// How the rule tables are spread over the game programs of one game, and the save pass that writes each
// program holding dirty tables: load it, run the writers of its dirty tables, and commit every program
// whose writers all succeeded in one all-or-nothing write. A program that fails keeps its tables dirty.

#include "w7/programs/W7GameTables.h"

#include <functional>

struct TableFileGroup {
    const wchar_t* name;
    std::uint32_t saveBits;
    std::uint32_t loadFailureBits;
};

using TableFileWriter = std::function<bool(const TableFileGroup& group, std::vector<std::uint8_t>& file)>;

// Returns the dirty bits of the programs that could not be written.
std::uint32_t SaveTableFiles(W7GameTables& tables, const TableFileGroup* groups, int count,
                             const TableFileWriter& writer);
// One pending-change line per program whose tables are dirty.
void ListTableFiles(const W7GameTables& tables, const TableFileGroup* groups, int count);
// One report line for a program whose tables could not all be read; those tables become read-only.
void ReportTableLoad(W7GameTables& tables, const wchar_t* name, std::uint32_t bits, bool fileRead);

// The classes' start items as runs of five MOV AX, imm16; PUSH AX, searched one after the other.
bool TransferDosItemPushes(std::vector<std::uint8_t>& file, std::uint8_t* from, std::int32_t* items,
                           bool write, std::uint8_t** after);
