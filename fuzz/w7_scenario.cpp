// Fuzzes the W6/W7 scenario container: the scenario file with its two headers and the new-game file, then
// every getter over the loaded images and a few appends.
//
// Input: byte 0 chooses the layout (bit 0) , byte 1 the length of "master.hdr", byte 2 that of "disk.hdr",
// bytes 3-4 that of the new-game file; then those files, and the rest is the scenario.

#include "app/W7ScenarioContainer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The input is cut into four files, loaded into one container, and then read through its getters
// twice, with appends after each round. Indexes run from one below the valid range to one past it
// where the loops allow, so the getters must refuse or absorb bad ones. What they return is summed
// into a volatile sink and never checked; an illegal read shows up only as a crash or a sanitizer
// report. This table list drives both the record reads and the appends.
const W7Table kTables[] = {W7Table::Items,     W7Table::MapsA,   W7Table::MapsB, W7Table::Monsters,
                           W7Table::Incidents, W7Table::Scripts, W7Table::Loot,  W7Table::Pictures};

// Cuts the next piece off the front and moves the caller's data and size past it. The count is
// clamped to what is left: asking for 255 with 10 bytes remaining returns 10, and later calls then
// return empty vectors.
std::vector<std::uint8_t> Take(const std::uint8_t*& data, std::size_t& size, std::size_t count) {
    count = count < size ? count : size;
    std::vector<std::uint8_t> out(data, data + count);
    data += count;
    size -= count;
    return out;
}

// Reads each field as number, text and dice, whatever its real type. The layout picks the field's
// column, and elements run from -1 to count inclusive, so a field with a count of 1 is asked for
// -1, 0 and 1.
unsigned Touch(const W7RecordRef& ref, const W7Field* fields, std::size_t count) {
    unsigned sum = 0;
    int g = int(ref.Layout());
    for (std::size_t f = 0; f < count; ++f)
        for (int e = -1; e <= fields[f][g].count; ++e) {
            sum += unsigned(ref.Get(fields[f], e));
            sum += unsigned(ref.GetText(fields[f], e).size());
            sum += unsigned(ref.GetDice(fields[f], e).count);
        }
    return sum;
}

// Adds the nested parts of a record to its own fields; scripts are read through their commands
// alone. The two map tables end in the default case and give 0, because their bytes are read
// through GetMapPart instead.
unsigned TouchRecord(W7Table table, const W7RecordRef& ref) {
    switch (table) {
    case W7Table::Items:
        return Touch(ref, W7Item::kFields, std::size(W7Item::kFields));
    case W7Table::Monsters: {
        unsigned sum = Touch(ref, W7Monster::kFields, std::size(W7Monster::kFields));
        for (int j = 0; j < 4; ++j)
            sum += Touch(ref.Sub(W7Monster::kAttacks, j), W7MonsterAttack::kFields,
                         std::size(W7MonsterAttack::kFields));
        return sum;
    }
    case W7Table::Incidents: {
        unsigned sum = Touch(ref, W7Incident::kFields, std::size(W7Incident::kFields));
        for (int j = 0; j < 9; ++j)
            sum += Touch(ref.Sub(W7Incident::kActions, j), W7IncidentAction::kFields,
                         std::size(W7IncidentAction::kFields));
        return sum;
    }
    case W7Table::Scripts: {
        unsigned sum = 0;
        for (int j = 0; j < 9; ++j)
            sum += Touch(ref.Sub(W7Script::kCommands, j), W7ScriptCommand::kFields,
                         std::size(W7ScriptCommand::kFields));
        return sum;
    }
    case W7Table::Loot: {
        unsigned sum = Touch(ref, W7Loot::kFields, std::size(W7Loot::kFields));
        for (int j = 0; j < 9; ++j)
            sum += Touch(ref.Sub(W7Loot::kEntries, j), W7LootEntry::kFields, std::size(W7LootEntry::kFields));
        return sum;
    }
    case W7Table::Pictures:
        return Touch(ref, W7Picture::kFields, std::size(W7Picture::kFields));
    default:
        return 0;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    W7Layout layout = (data[0] & 1) ? W7Layout::W6 : W7Layout::W7;
    // The header lengths are single bytes, at most 255. The new-game length is 16-bit, low byte
    // first, so 0x34 0x12 means 4660.
    std::size_t masterSize = data[1], diskSize = data[2], newGameSize = std::size_t(data[3] | (data[4] << 8));
    data += 5;
    size -= 5;
    std::vector<std::uint8_t> master = Take(data, size, masterSize);
    std::vector<std::uint8_t> disk = Take(data, size, diskSize);
    std::vector<std::uint8_t> newGame = Take(data, size, newGameSize);
    std::vector<std::uint8_t> scenario(data, data + size);

    CW7ScenarioContainer container;
    std::wstring error;
    if (!container.Load(layout, scenario, master, disk, error))
        return 0;
    // The result is ignored on purpose of coverage: the getters below also run when the new-game
    // file was refused.
    container.LoadNewGame(newGame, layout == W7Layout::W6 ? 80 : 128, error);

    // Being volatile, the sink keeps the compiler from dropping the reads as unused.
    volatile unsigned sink = 0;
    // The second round reads the images as the first round's appends left them.
    for (int round = 0; round < 2; ++round) {
        for (W7Table table : kTables) {
            int count = container.GetCount(table);
            // Stops at index 7 to bound the time on large tables. The extra read below covers the
            // end: with 300 records, indexes -1 to 7 and 299 are visited.
            for (int i = -1; i <= count && i < 8; ++i) {
                W7RecordRef ref = container.GetRecordRef(table, i);
                sink = sink + TouchRecord(table, ref);
            }
            if (count > 0)
                sink = sink + TouchRecord(table, container.GetRecordRef(table, count - 1));
        }
        for (int map = -1; map <= container.GetCount(W7Table::MapsA) && map < 40; ++map) {
            // Touching the last byte of a part shows that the whole record lies inside the image,
            // not just its start. The event bits and the battle mask below are probed the same
            // way.
            for (bool partB : {false, true})
                if (const std::uint8_t* part = container.GetMapPart(partB, map))
                    sink = sink + part[container.GetRecordSize(partB ? W7Table::MapsB : W7Table::MapsA) - 1];
            if (const std::uint8_t* bits = container.GetMapEventIdBits(map))
                sink = sink + bits[container.GetMapEventIdBytes() - 1];
            if (const std::uint8_t* mask = container.GetNewGameBattleMask(map))
                sink = sink + mask[CW7ScenarioContainer::kBattleMaskSize - 1];
        }
        for (int place = -1; place <= CW7ScenarioContainer::kAppearPlaceCount; ++place)
            if (const std::uint8_t* entry = container.GetAppearPlace(place))
                sink = sink + entry[3];
        for (int cls = -1; cls <= 14; ++cls)
            for (int level = 0; level <= 18; ++level)
                sink = sink + unsigned(container.GetClassExperience(cls, level, 14));
        // Growth moves the later tables; every getter must still stay inside the new image.
        for (W7Table table : kTables)
            if (container.ScenarioBytes().size() < (1u << 20))
                container.Append(table);
    }
    (void)sink;
    return 0;
}
