// Feeds arbitrary bytes as an encounter table record, borrowed and as an owned copy, and runs the entry
// edits chosen by the first byte. Every read must stay inside the record; an owned table must keep a
// record that attaches again at its own size.

#include "app/W8EncounterTable.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::uint8_t seed = data[0];
    ++data;
    --size;
    W8EncounterTable borrowed(data, size, false);
    std::size_t sum = 0;
    for (int i = -1; i <= borrowed.GetEntryCount(); ++i)
        sum += std::size_t(borrowed.GetMonster(i) + borrowed.GetChance(i) + borrowed.GetExtraValue(i) +
                           borrowed.GetLevel(i)) +
               borrowed.GetScriptName(i).size();
    if (borrowed.SetMonster(0, 1) || borrowed.DuplicateEntry(0) >= 0 || borrowed.RemoveEntry(0))
        __builtin_trap(); // a borrowed record is never changed

    W8EncounterTable owned(data, size, true);
    if (!owned.Record())
        return int(sum & 0);
    const int k = seed % 4;
    owned.DuplicateEntry(k);
    owned.SetScriptName(k, std::string(seed % 80, 's'));
    owned.SetMonster(k, seed);
    owned.RemoveEntry(seed % 3);
    owned.SetChance(owned.GetEntryCount() - 1, seed);
    W8EncounterTable again(owned.Record(), owned.RecordSize(), true);
    if (!again.Record() || again.RecordSize() != owned.RecordSize() ||
        again.GetEntryCount() != owned.GetEntryCount())
        __builtin_trap();
    return 0;
}
