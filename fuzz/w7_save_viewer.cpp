// Drives the Save File Viewer's session through a sequence of reads of arbitrary files and game images,
// with and without the lock, as the user and as the file watch, and works out the world and combat
// viewers' figures from whatever ends up shown. Nothing may read outside the loaded data, and the session
// must keep its three snapshots distinct.

#include "fuzz/FuzzSupport.h"
#include "w7/saves/CombatView.h"
#include "w7/saves/SaveViewerSession.h"
#include "w7/saves/W7SaveFile.h"
#include "w7/saves/WorldView.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// The running game of this input: the bytes a chunk gave it, or gone.
std::vector<std::uint8_t> gGame;
bool gGameRunning = false;

class FuzzGameSave : public CW7SaveFile {
public:
    bool Refresh() override {
        if (!gGameRunning)
            return false;
        return LoadGameImage(gGame.data(), gGame.size());
    }
};

saves::CombatTexts Texts() {
    saves::CombatTexts texts;
    texts.spellName = [](int) { return std::wstring(L"spell"); };
    texts.attackActions = {L"swing", L"casts"};
    texts.actions3000 = {L"a", L"b"};
    texts.conditionName = [](int) { return std::wstring(L"c"); };
    texts.itemName = [](int) { return std::wstring(L"item"); };
    texts.spellTarget = [](int spell, saves::CombatTexts::SpellTarget& target) {
        target.kind = spell % 13;
        target.count = spell % 5;
        target.flags = 1u << (spell % 7);
        return spell % 3 != 0;
    };
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceMessageBoxes();
    saves::SaveViewerSession session(
        [] { return std::make_unique<FuzzGameSave>(); },
        [](const std::string& name) { return std::wstring(name.begin(), name.end()); });
    session.Current().SetReportErrors(false);
    saves::CombatView combat;
    const saves::CombatTexts texts = Texts();
    const std::filesystem::path file = fuzz::TempFolder() / "save.dbs";
    const std::wstring path = file.wstring();
    std::size_t at = 0;
    // Each step: one control byte, a 16-bit length, then that many bytes.
    while (at + 3 <= size) {
        const std::uint8_t control = data[at];
        const std::size_t length =
            std::min<std::size_t>(data[at + 1] | std::size_t(data[at + 2]) << 8, size - at - 3);
        const std::uint8_t* chunk = data + at + 3;
        at += 3 + length;
        const bool lock = control & 0x10;
        if (control & 0x01) {
            gGame.assign(chunk, chunk + length);
            if (control & 0x20)
                gGame.resize(saves::kW7ImageSize, 0);
            gGameRunning = !(control & 0x40);
            session.Read(CW6W7SaveFileBase::kAttachFileName, lock);
        } else {
            std::ofstream(file, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(chunk), std::streamsize(length));
            session.Read(path, lock, control & 0x02 ? saves::ReadOrigin::Watch : saves::ReadOrigin::User);
        }
        const CW6W7SaveFileBase& current = session.Current();
        if (&current == &session.Previous())
            std::abort();
        (void)session.Title(L"Viewer");
        (void)session.Buttons();
        const auto entries = session.CharacterEntries();
        if (!session.EntriesMatch(entries))
            std::abort();
        const int chosen = session.ChooseCharacter(entries.empty() ? L"" : entries.back().text);
        if (chosen >= int(current.GetCount()))
            std::abort();

        (void)saves::IsPartyMapValid(current, 32);
        (void)saves::FormatWorldPosition(saves::GetPartyPosition(current));
        (void)saves::FormatWorldTime(current.HasParty() ? current.GetGameTime() : 0);
        for (int s = 0; s < 6; ++s)
            (void)saves::FormatPartySpellTip(saves::GetPartySpellSlot(current, s), L"x");
        (void)saves::ComputeMappingLevel(current, [](int item) { return item % 100; });
        for (const auto& row : saves::CollectMapItemRows(current))
            (void)saves::FormatMapItemPlace(row);
        (void)saves::WorldChangedControls(session.Previous(), current, {});
        combat.Refresh(&current, texts);
    }
    gGameRunning = false;
    return 0;
}
