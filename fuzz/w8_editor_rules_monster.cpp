// Runs the W8 monster editor's rules on arbitrary monster records and edits: the first 663 bytes of an
// input become the stored monster 0 of the demo game, the rest a list of edits (three bytes each). The
// editor shows every text without trouble, and Apply stores exactly what the edits changed: every byte
// outside the fields they touched keeps its stored value (a refused Apply stores nothing).

#include "app/FilePaths.h"
#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "fuzz/FuzzSupport.h"
#include "tests/fixtures/DemoGames.h"
#include "w8/editors/W8MonsterEditController.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace W8MonsterLayout;

// Counts the enumerators from 0 up to SpecialAttackCooldown. A number added after it would be
// neither edited nor shown here until this constant names the new last one.
constexpr int kNumberCount = int(W8MonsterNumber::SpecialAttackCooldown) + 1;

// Message boxes are silenced first, so that no dialog can block the run. The folder is set both
// globally and on the game data before DetectGame looks for the game.
std::unique_ptr<CGameData> OpenDemoGame() {
    fuzz::SilenceMessageBoxes();
    const std::string root =
        fixtures::WriteDemoGame((fuzz::TempFolder() / "games").string(), fixtures::DemoGame::W8);
    SetGameFolder(std::filesystem::path(root).wstring());
    auto data = std::make_unique<CGameData>();
    data->SetGamePath(std::filesystem::path(root).wstring());
    if (!data->DetectGame() || !data->IsW8() || !data->GetW8Store())
        std::abort();
    return data;
}

// Marks are cut off at the record's end: with 663 flags, offset 660 and size 10 mark only 660 to
// 662.
void Touch(std::vector<bool>& touched, std::size_t offset, std::size_t size) {
    for (std::size_t i = offset; i < offset + size && i < touched.size(); ++i)
        touched[i] = true;
}

// At() gives the offset of one element and size is that element's width, so the other elements of
// an array field stay protected.
void Touch(std::vector<bool>& touched, const RecordField& field, int element = 0) {
    Touch(touched, field.At(element), field.size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<CGameData> game = OpenDemoGame();
    if (size < kSize)
        return 0;
    CW8GameStore& store = *game->GetW8Store();
    // The input replaces a record of the same size. Another length would mean the demo game no
    // longer fits this test, so it aborts and does not count as a finding.
    if (store.GetRecordLength(W8Database::Monsters, 0) != kSize)
        std::abort();
    const std::vector<std::uint8_t> stored(data, data + kSize);
    store.SetRecord(W8Database::Monsters, 0, stored.data(), stored.size());

    CW8MonsterEditController edit(*game);
    edit.Load(0);
    std::vector<bool> touched(kSize, false);
    // Each edit is a kind byte followed by the operands a and b. One or two bytes left at the end
    // are ignored.
    for (std::size_t at = kSize; at + 3 <= size; at += 3) {
        const int a = data[at + 1], b = data[at + 2];
        switch (data[at] % 8) {
        case 0: {
            const auto number = W8MonsterNumber(a % kNumberCount);
            const int element = b % GetW8MonsterElementCount(number);
            // The byte is read as signed and scaled: b = 200 becomes -56, and the typed text is
            // "-2072%". The text parser thus meets signs, a percent sign and values out of range.
            edit.SetNumber(number, std::to_wstring(int(std::int8_t(b)) * 37) + L"%", element);
            const RecordField field = GetW8MonsterNumberField(number, element);
            Touch(touched, field.offset, field.size);
            break;
        }
        case 1: {
            const auto check = W8MonsterCheck(a % 7);
            edit.SetChecked(check, b & 1);
            Touch(touched, GetW8MonsterCheckField(check));
            break;
        }
        case 2:
            edit.SetAttackUsed(a % 3, b & 1);
            // Only the first byte of the attack is marked, so a change to any other byte of it
            // traps.
            Touch(touched, kAttacks.At(a % 3), 1);
            break;
        case 3:
            edit.SetNpc(b & 1);
            // Adding 200 takes the index up to 455, beyond what one byte can hold.
            edit.SetNpcIndex(a + (b & 2 ? 200 : 0));
            Touch(touched, kNpcFlags);
            Touch(touched, kNpc);
            break;
        case 4: {
            // The entry is edited in a separate object and reaches the record only through
            // SetLootEntry. For b = 53, loot is switched on, the chance steps by -3, the parameter
            // by 1, and Accept gets 3.
            CW8MonsterLootEntryEdit entry(edit.GetLootEntry(a % 8));
            entry.SetLoot(b & 1);
            entry.StepChance(b & 2 ? 7 : -3);
            entry.StepParameter(b & 4 ? 1 : -1);
            (void)entry.GetGeneratedText();
            if (b & 8)
                entry.Clear();
            else
                entry.Accept(b >> 4);
            edit.SetLootEntry(a % 8, entry.GetBytes());
            Touch(touched, kLoot, a % 8);
            break;
        }
        case 5: {
            const int row = a % int(GetW8MonsterUnknowns().size());
            // The values run from -38400 to 38100, past both ends of a signed 16-bit number.
            edit.SetUnknown(row, (b - 128) * 300);
            Touch(touched, GetW8MonsterUnknowns()[std::size_t(row)].field);
            break;
        }
        case 6:
            edit.SetCompanion(a % 2, b - 2);
            Touch(touched, kCompanions.At(a % 2), 2);
            break;
        default:
            // With a = 5 and b = 2 the typed range is "-3.5". The experience set next runs from
            // -25000000 to 38750000.
            edit.TypeMoveRange(std::to_wstring(b - a) + L"." + std::to_wstring(a));
            edit.SetExperience((a - 100) * 250000);
            Touch(touched, kCombatMoveRange);
            Touch(touched, kExperience);
            break;
        }
    }
    // Every text the window shows.
    for (int n = 0; n < kNumberCount; ++n)
        for (int e = 0; e < GetW8MonsterElementCount(W8MonsterNumber(n)); ++e)
            (void)edit.GetNumberText(W8MonsterNumber(n), e);
    // The texts are read after the edits but before Apply, so they are built from the edited
    // working copy.
    for (int name = 0; name < 4; ++name)
        (void)edit.GetName(name);
    for (int companion = 0; companion < 2; ++companion)
        (void)edit.GetCompanionName(companion);
    (void)edit.GetLootRows();
    (void)edit.GetModelScript();
    (void)edit.GetMoveRangeText();
    (void)edit.GetExperienceText();

    const bool applied = edit.Apply();
    // The record is fetched again after Apply, since storing may have replaced its bytes. A
    // difference is accepted only if Apply succeeded and an edit marked that byte; a marked byte
    // may also stay the same, for example when the editor turned the value down.
    const std::uint8_t* after = store.GetMonster(0);
    for (std::size_t i = 0; i < kSize; ++i)
        if (after[i] != stored[i] && (!applied || !touched[i]))
            __builtin_trap();
    return 0;
}
