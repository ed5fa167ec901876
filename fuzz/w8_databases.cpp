// Feeds arbitrary bytes to each database loader (the first byte picks the database) and walks every
// record through the layouts. A loaded database must keep its bytes unchanged, stay within them, and
// accept each of its own records back.

#include "app/W8DatabaseFile.h"
#include "app/W8Records.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// N is deduced from the array, so a field added to a layout's kFields is covered without a change
// here. Each element goes through every getter whatever the field's real type, so getters also
// meet fields of widths and kinds they were not meant for. The results are dropped, because only
// the reads themselves are under test.
template <std::size_t N>
void ReadAll(const RecordView& view, const RecordField (&fields)[N], const W8TextSettings& text) {
    for (const RecordField& field : fields) {
        for (int i = 0; i < field.count; ++i) {
            (void)view.GetInt(field, i);
            (void)view.GetFloat(field, i);
            (void)view.GetDice(field, i);
            (void)view.GetNarrow(field, i);
            (void)view.GetText(field, text, i);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // The modulo turns any first byte into a valid database. That byte is not part of the file, so
    // a one-byte input loads an empty buffer.
    const W8Database id = W8Database(data[0] % kW8DatabaseCount);
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    W8DatabaseFile file(id);
    std::wstring error;
    if (!file.Load(bytes, error)) {
        // A refused load must give a reason and leave no records behind, so a caller cannot go on
        // with half a database.
        if (error.empty() || file.Count() != 0 || file.Record(0))
            __builtin_trap();
        return 0;
    }
    if (file.Bytes() != bytes)
        __builtin_trap();
    W8TextSettings text;
    for (int i = 0; i < file.Count(); ++i) {
        const std::uint8_t* record = file.Record(i);
        std::size_t length = file.RecordLength(i);
        // The bounds are checked before the view is built, so a record outside the buffer traps
        // here and not inside some getter.
        if (!record || record < file.Bytes().data() ||
            record + length > file.Bytes().data() + file.Bytes().size())
            __builtin_trap();
        RecordView view(record, length);
        switch (id) {
        case W8Database::Items:
            ReadAll(view, W8ItemLayout::kFields, text);
            break;
        case W8Database::Monsters:
            ReadAll(view, W8MonsterLayout::kFields, text);
            break;
        case W8Database::Spells:
            ReadAll(view, W8SpellLayout::kFields, text);
            break;
        case W8Database::Missiles:
            ReadAll(view, W8MissileLayout::kFields, text);
            break;
        case W8Database::ItemTables:
            ReadAll(view, W8LootTableLayout::kFields, text);
            break;
        case W8Database::Facts:
            ReadAll(view, W8FactLayout::kFields, text);
            break;
        case W8Database::Npcs:
            ReadAll(view, W8NpcLayout::kFields, text);
            break;
        case W8Database::EncounterTables: {
            ReadAll(view, W8EncounterTableLayout::kFields, text);
            // The number of names comes from the record itself, so the field is built for that
            // count. A count of 0 or less reads none.
            int n = int(view.GetInt(W8EncounterTableLayout::kEntryCount));
            for (int e = 0; e < n; ++e)
                (void)view.GetNarrow(W8EncounterTableLayout::ScriptNames(n), e);
            break;
        }
        case W8Database::Levels:
            break;
        }
    }
    if (file.Count() > 0) {
        // The record is copied out first, since Replace and Append would otherwise read from the
        // very buffer they change. Putting the same bytes back must leave the file identical.
        std::vector<std::uint8_t> first(file.Record(0), file.Record(0) + file.RecordLength(0));
        if (!file.Replace(0, first.data(), first.size()) || file.Bytes() != bytes)
            __builtin_trap();
        // Append returns the index of the new record, which must be the last: with 3 records
        // before, it returns 3 and Count() becomes 4.
        if (file.Count() < 0x7FFF) {
            const int added = file.Append(first.data(), first.size());
            if (added != file.Count() - 1)
                __builtin_trap();
        }
        // The grown file must load again with the same count, which shows that Append kept the
        // file's own structure in step.
        W8DatabaseFile again(id);
        if (!again.Load(file.Bytes(), error) || again.Count() != file.Count())
            __builtin_trap();
    }
    return 0;
}
