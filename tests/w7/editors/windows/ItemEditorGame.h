#pragma once
// A demo game opened for the item editor tests: the store with its game programs connected, the
// vocabulary, and small helpers that read and write stored item records.

#include "app/GameData.h"
#include "app/W7Records.h"
#include "tests/browsers/windows/OpenDemoGame.h"
#include "w7/editors/windows/W7PickerSources.h"
#include "w7/programs/GameProgramsService.h"

#include <cstdint>
#include <string>
#include <vector>

namespace item_editor_tests {

struct ItemEditorGame {
    browser_tests::VocabularyGame game;

    // Numbered words ("t<list>_<n>") make every vocabulary name known and visible.
    ItemEditorGame(const std::string& name, fixtures::DemoGame kind)
        : game(name, kind, std::make_shared<dialog_tests::NumberedTexts>()) {
        EXPECT_TRUE(ConnectGamePrograms(*game.data));
        InstallW7PickerSources(*game.data);
    }
    ~ItemEditorGame() {
        UninstallW7PickerSources();
        DisconnectGamePrograms(*game.data);
    }

    CGameData& Data() { return *game.data; }
    W7Layout Layout() { return Data().GetW7Layout(); }
    std::size_t Size() { return std::size_t(Data().GetRecordSize(W7Table::Items)); }
    std::vector<std::uint8_t> Stored(int item) {
        const std::uint8_t* record = Data().GetItem(item);
        return record ? std::vector<std::uint8_t>(record, record + Size()) : std::vector<std::uint8_t>();
    }
    // Changes one field of a stored item.
    void SetField(int item, const W7Field& field, int value, int element = 0) {
        std::vector<std::uint8_t> record = Stored(item);
        W7RecordRef(record.data(), record.size(), Layout()).Set(field, value, element);
        Data().SetItemRecord(item, record.data(), record.size());
    }
    int Field(const std::vector<std::uint8_t>& record, const W7Field& field, int element = 0) {
        return W7RecordRef(record.data(), record.size(), Layout()).Get(field, element);
    }
};

// The offsets at which two records differ.
inline std::vector<std::size_t> ChangedOffsets(const std::vector<std::uint8_t>& a,
                                               const std::vector<std::uint8_t>& b) {
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            offsets.push_back(i);
    return offsets;
}

} // namespace item_editor_tests
