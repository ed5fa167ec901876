// The W8 record editors' rules on damaged records: the demo W8 game is opened once, and each input
// becomes the first record of the table the first byte picks (spells, missiles, facts, or an encounter
// table whose entry count the input gives, 0 and over 250 included). That editor loads it, edits the
// fields the second byte picks and applies. Nothing may crash, the bytes of fields the edits did not
// touch must stay as read, and the store must hold exactly the applied working copy.

#include "app/GameData.h"
#include "app/W8CombatSounds.h"
#include "app/W8GameStore.h"
#include "fuzz/FuzzSupport.h"
#include "tests/fixtures/DemoGames.h"
#include "w8/editors/W8EncounterEditController.h"
#include "w8/editors/W8FactEditController.h"
#include "w8/editors/W8MissileEditController.h"
#include "w8/editors/W8SpellEditController.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The static is filled on the first call, and later inputs share the same game and store. Each
// table function therefore writes record 0 anew before its editor loads it. A demo game that
// cannot be opened aborts, because no input could be judged without it.
CGameData* Game() {
    static std::unique_ptr<CGameData> game = [] {
        fuzz::SilenceMessageBoxes();
        const std::string root =
            fixtures::WriteDemoGame((fuzz::TempFolder() / "games").string(), fixtures::DemoGame::W8);
        auto data = std::make_unique<CGameData>();
        data->SetGamePath(std::wstring(root.begin(), root.end()));
        if (!data->DetectGame() || !data->IsW8() || !data->GetW8Store())
            std::abort();
        return data;
    }();
    return game.get();
}

// Every byte outside the touched fields is as it was.
void ExpectUntouched(const Bytes& before, const Bytes& after, std::vector<RecordField> touched) {
    // Field edits work in place, so a changed length is already an error. It also keeps the loop
    // below inside both buffers.
    if (before.size() != after.size())
        __builtin_trap();
    for (std::size_t i = 0; i < before.size(); ++i) {
        // A field covers offset up to, but not including, End(): offset 10 with End() 14 frees
        // bytes 10 to 13. Bytes in a touched field may hold anything, changed or not.
        const bool inField = std::any_of(touched.begin(), touched.end(),
                                         [i](const RecordField& f) { return i >= f.offset && i < f.End(); });
        if (!inField && before[i] != after[i])
            __builtin_trap();
    }
}

// Compares with record 0 because every editor here loads index 0. Call it only after a successful
// Apply, since a refused one leaves the store and the working copy free to differ.
void ExpectStored(CW8GameStore& store, W8Database table, const Bytes& copy) {
    const std::uint8_t* stored = store.GetRecord(table, 0);
    if (!stored || store.GetRecordLength(table, 0) != copy.size() ||
        !std::equal(copy.begin(), copy.end(), stored))
        __builtin_trap();
}

// Cuts or zero-pads the input to the record length: 3 input bytes for a length of 8 give those 3
// and five zeros.
Bytes Fixed(const std::uint8_t* data, std::size_t size, std::size_t length) {
    Bytes record(length, 0);
    std::copy_n(data, std::min(size, length), record.begin());
    return record;
}

// The input as the first record of a fixed-size table; false when the store refused it.
bool PutFirst(CGameData& game, W8Database table, const Bytes& record) {
    return game.GetW8Store()->SetRecord(table, 0, record.data(), record.size());
}

// The bits of pick choose groups of edits, and pick also supplies their values, so one bit can do
// both: bit 4 switches kMage on in the second group and also selects the third. Every edit must
// list each field it may write in touched, or ExpectUntouched traps on a legitimate change.
void Spells(CGameData& game, std::uint8_t pick, const std::uint8_t* data, std::size_t size) {
    using namespace W8SpellLayout;
    CW8GameStore& store = *game.GetW8Store();
    const Bytes record = Fixed(data, size, kSize);
    if (!PutFirst(game, W8Database::Spells, record))
        return;
    CW8SpellEditController edit(game);
    edit.Load(0);
    std::vector<RecordField> touched;
    if (pick & 1) {
        edit.SetChoice(kRange, pick % 6);
        touched.push_back(kRange);
    }
    if (pick & 2) {
        edit.SetOn(kMage, pick & 4);
        edit.SetOn(kUsedByMonsters, pick & 8);
        touched.insert(touched.end(), {kMage, kUsedByMonsters});
    }
    if (pick & 4) {
        edit.StepNumber(kLevel, 1);
        // With bit 4 set, the value runs from -188 (pick 4) to 565 (pick 255), so the editor meets
        // numbers below zero and above what a byte holds.
        edit.SetNumber(kBt156, std::to_wstring(int(pick) * 3 - 200));
        edit.SetNumber(kN141, L"-9");
        touched.insert(touched.end(), {kLevel, kBt156, kN141});
    }
    if (pick & 8) {
        edit.SetFloat(kRadius, float(pick) * 7.5f);
        edit.SetDamage(DiceValue{std::int16_t(pick), 2, 6});
        touched.insert(touched.end(), {kRadius, kDamage});
    }
    if (pick & 16) {
        // The lengths reach 79 and 69 characters and can also be 0, so empty and long texts both
        // go through the setters.
        edit.SetName(std::wstring(pick % 80, L'n'));
        edit.SetAppearanceScript(std::string(pick % 70, 's'));
        touched.insert(touched.end(), {kName, kAppearanceScript});
    }
    // These queries run before the comparison, so one that wrote to an untouched field of the
    // working copy would be caught.
    edit.DurationsInDifferentIntervals();
    edit.FindItems();
    edit.FindMonsters();
    ExpectUntouched(record, edit.GetWorkingCopy(), touched);
    if (edit.Apply())
        ExpectStored(store, W8Database::Spells, edit.GetWorkingCopy());
}

void Missiles(CGameData& game, std::uint8_t pick, const std::uint8_t* data, std::size_t size) {
    using namespace W8MissileLayout;
    CW8GameStore& store = *game.GetW8Store();
    const Bytes record = Fixed(data, size, kSize);
    if (!PutFirst(game, W8Database::Missiles, record))
        return;
    CW8MissileEditController edit(game);
    edit.Load(0);
    std::vector<RecordField> touched;
    // Asked before any edit, so the lookup meets the sound value just as the input gave it.
    edit.GetCombatSoundName();
    if (pick & 1) {
        edit.SetName(std::wstring(pick % 140, L'm'));
        // One call may write both the wide and the narrow name, so both fields count as touched.
        touched.insert(touched.end(), {kName, kNarrowName});
    }
    if (pick & 2) {
        // The index runs from -1 to 31, so the name lookup is also asked for the place before the
        // first sound.
        edit.SetCombatSoundByName(GetW8CombatSound(pick % 33 - 1));
        touched.push_back(kCombatSound);
    }
    if (pick & 4) {
        // Picks below 20 give a negative radius: pick 4 gives -16.
        edit.SetRadius(float(pick) - 20.0f);
        edit.SetAttackMode(pick % 11);
        touched.insert(touched.end(), {kRadius, kAttackMode});
    }
    if (pick & 8) {
        // One slot gets the nonzero pick and the others stay 0. The modulo keeps the slot inside
        // the array.
        std::array<std::uint8_t, kW8MissileEffectCount> effects{};
        effects[pick % kW8MissileEffectCount] = pick;
        edit.SetEffects(effects, pick);
        edit.SetPassThrough(pick & 16);
        touched.insert(touched.end(), {kAttackEffects, kEffectStrength, kPassThroughCreatures});
    }
    edit.FindUsage();
    ExpectUntouched(record, edit.GetWorkingCopy(), touched);
    if (edit.Apply())
        ExpectStored(store, W8Database::Missiles, edit.GetWorkingCopy());
}

void Facts(CGameData& game, std::uint8_t pick, const std::uint8_t* data, std::size_t size) {
    using namespace W8FactLayout;
    CW8GameStore& store = *game.GetW8Store();
    // The length is that of the fact now in the store, so the new record has the same size as the
    // one it replaces.
    const std::size_t length = store.GetRecordLength(W8Database::Facts, 0);
    const Bytes record = Fixed(data, size, length);
    if (!PutFirst(game, W8Database::Facts, record))
        return;
    CW8FactEditController edit(game);
    edit.Load(0);
    std::vector<RecordField> touched;
    if (pick & 1) {
        edit.SetName(std::wstring(pick % 60, L'f'));
        touched.push_back(kName);
    }
    if (pick & 2) {
        // Bit 2 is set here, so pick % 4 can only be 2 or 3, while bit 4 decides whether the quest
        // flag goes on or off.
        edit.SetQuestLike(pick & 4);
        edit.SetDifficultyFilter(pick % 4);
        touched.insert(touched.end(), {kQuestLike, kDifficultyFilter});
    }
    if (pick & 8) {
        edit.SetJournalText(kCompletionText, std::wstring(pick % 120, L'j'));
        touched.push_back(kCompletionText);
    }
    ExpectUntouched(record, edit.GetWorkingCopy(), touched);
    if (edit.Apply())
        ExpectStored(store, W8Database::Facts, edit.GetWorkingCopy());
}

void Encounters(CGameData& game, std::uint8_t pick, const std::uint8_t* data, std::size_t size) {
    namespace E = W8EncounterTableLayout;
    CW8GameStore& store = *game.GetW8Store();
    // The input's entry count (0 to 255) sizes the record.
    const int count = size > E::kEntryCount.offset ? data[E::kEntryCount.offset] : 1;
    Bytes record = Fixed(data, size, E::RecordSize(count));
    // An input too short to reach the count byte gets count 1, but Fixed pads that byte with 0.
    // Writing the count makes the record agree with the size it was given; for longer inputs this
    // changes nothing.
    record[E::kEntryCount.offset] = std::uint8_t(count);
    if (!store.SetW8EncounterTable(0, record.data(), record.size()))
        return;
    CW8EncounterEditController edit(game);
    edit.Load(0);
    // The argument runs from -1 to 3, so it can lie before the first entry or past the last one.
    if (pick & 1)
        edit.AddEntry(pick % 5 - 1);
    if (pick & 2)
        edit.DeleteEntry(pick % 4);
    if (pick & 4) {
        // Entry 0 is asked for even when the table may be empty. Starting from the values read
        // keeps those not set below.
        W8EncounterEntryValues values = edit.GetEntry(0);
        values.chance = pick % 80;
        values.level = pick;
        values.extraValue = pick % 4;
        values.script = std::string(pick % 70, 'e');
        edit.SetEntry(0, values);
    }
    if (pick & 8) {
        edit.SetNParam(-int(pick));
        edit.SetName(std::string(pick, 'a'));
    }
    edit.DefaultLevelOf(pick);
    const Bytes& copy = edit.GetWorkingCopy();
    // What no rule edits keeps its place: the head's kept bytes and the trailer at the end.
    const int entries = edit.GetEntryCount();
    // The trailer is compared through back() because its offset moves when entries come or go. At
    // most one entry is added above, so 5 entries may become 6, and a table read with 0 may end
    // with 2.
    if (copy.size() != E::RecordSize(entries) || copy[0] != record[0] || copy[261] != record[261] ||
        copy[262] != record[262] || copy.back() != record.back() || entries > std::max(count, 1) + 1)
        __builtin_trap();
    if (edit.Apply())
        ExpectStored(store, W8Database::EncounterTables, copy);
}

} // namespace

// Two bytes choose the table and the edits, and the record starts at the third: a first byte of 6
// gives 6 % 4 = 2, the facts. An input of exactly two bytes is still run, with a record padded
// from nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    CGameData& game = *Game();
    const std::uint8_t table = data[0];
    const std::uint8_t pick = data[1];
    data += 2;
    size -= 2;
    switch (table % 4) {
    case 0:
        Spells(game, pick, data, size);
        break;
    case 1:
        Missiles(game, pick, data, size);
        break;
    case 2:
        Facts(game, pick, data, size);
        break;
    default:
        Encounters(game, pick, data, size);
        break;
    }
    return 0;
}
