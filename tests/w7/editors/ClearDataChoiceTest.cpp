// The Clear Game Data command without its window: what a choice clears, the two questions before it, and a
// choice of nothing, on the demo games.

#include "w7/editors/ClearDataChoice.h"

#include "platform/MessageBox.h"
#include "tests/fixtures/OpenGameStore.h"
#include "w7/editors/LootEntryRows.h"
#include "w7/editors/LootRecord.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Answers the message boxes in turn and keeps what they showed.
struct Boxes {
    struct Shown {
        std::wstring text;
        unsigned style;
    };
    // What the choice asks through the dialog's asker; it shows nothing itself.
    std::vector<int> answers;
    std::vector<Shown> shown;
    // Counts message boxes that go past the asker. The handler answers OK so that such a box
    // cannot block the run, and the destructor then fails the test.
    int direct = 0;
    vl::MessageBoxHandler previous;
    explicit Boxes(std::vector<int> a) : answers(std::move(a)) {
        // The handler captures this and is global, so the object must outlive its use. The
        // previous handler is kept here and put back by the destructor.
        previous = vl::SetMessageBoxHandler([this](const std::wstring&, const std::wstring&, unsigned) {
            ++direct;
            return vl::kIdOk;
        });
    }
    ~Boxes() {
        vl::SetMessageBoxHandler(previous);
        EXPECT_EQ(direct, 0);
    }
    vl::MessageAsk Asker() {
        // The asker refers to this object and must not be used after it is gone.
        return [this](const std::wstring& text, unsigned style) {
            shown.push_back({text, style});
            // The question is stored first, so the call numbered n takes answers[n - 1]. Calls
            // beyond the list get OK: with two answers, the third box, which reports the result,
            // needs none of its own.
            return shown.size() <= answers.size() ? answers[shown.size() - 1] : int(vl::kIdOk);
        };
    }
};

// Copies the bytes, because the pointer leads into the store and a later Run could change what it
// shows.
Bytes Record(const std::uint8_t* data, int size) {
    return Bytes(data, data + size);
}

TEST(ClearDataChoice, ListsTheSixKindsCheckedAndJoinsTheChosenLabels) {
    CClearDataChoice choice;
    ASSERT_EQ(choice.RowCount(), 6);
    EXPECT_EQ(choice.Codes(), (std::vector<int>{1, 2, 3, 4, 9, 10}));
    EXPECT_EQ(choice.JoinedLabels(), L"Items, Monsters, Incidents, Loots, Maps, Text");
    for (int row : {1, 2, 3, 5})
        choice.SetChecked(row, false);
    // Rows 0 and 4 are left. Row 4, Maps, has code 10 and row 5, Text, has code 9, so Codes()
    // gives ascending codes while the labels follow the row order.
    EXPECT_EQ(choice.Codes(), (std::vector<int>{1, 10}));
    EXPECT_EQ(choice.JoinedLabels(), L"Items, Maps");
}

TEST(ClearDataChoice, OnlyTheChosenLootIsClearedAfterTwoYesAnswers) {
    auto data = fixtures::OpenDemoGameStore("clear-data-loot", fixtures::DemoGame::W7Dos);
    const int itemSize = data->GetRecordSize(W7Table::Items);
    const int monsterSize = data->GetRecordSize(W7Table::Monsters);
    const Bytes item = Record(data->GetItem(1), itemSize);
    const Bytes monster = Record(data->GetMonster(1), monsterSize);
    CClearDataChoice choice;
    // Finds the loot row by its code 4, so the test does not depend on the row's position.
    for (int row = 0; row < choice.RowCount(); ++row)
        choice.SetChecked(row, choice.Code(row) == 4);
    {
        // Answering No to the second question clears nothing.
        Boxes boxes({vl::kIdYes, vl::kIdNo});
        EXPECT_FALSE(choice.Run(*data, boxes.Asker()));
        ASSERT_EQ(boxes.shown.size(), 2u);
        // Some byte of the record is still not zero. This also shows that the demo loot has
        // content for the second run to clear.
        EXPECT_NE(Record(data->GetLootRecord(1), data->GetRecordSize(W7Table::Loot)),
                  Bytes(std::size_t(data->GetRecordSize(W7Table::Loot)), 0));
    }
    Boxes boxes({vl::kIdYes, vl::kIdYes});
    EXPECT_TRUE(choice.Run(*data, boxes.Asker()));
    // Two questions and the closing message. The second question repeats the text of the first and
    // differs by its warning icon.
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_NE(boxes.shown[0].text.find(L"(Loots)?"), std::wstring::npos);
    EXPECT_EQ(boxes.shown[1].text, boxes.shown[0].text);
    // The style also carries the buttons and the preselected answer, so the mask leaves just the
    // icon bits to compare.
    EXPECT_EQ(boxes.shown[0].style & vl::kMbIconMask, unsigned(vl::kMbIconQuestion));
    EXPECT_EQ(boxes.shown[1].style & vl::kMbIconMask, unsigned(vl::kMbIconWarning));
    for (int q : {0, 1})
        EXPECT_EQ(vl::PreselectedAnswer(boxes.shown[std::size_t(q)].style), vl::kIdNo) << "No is preselected";
    EXPECT_EQ(boxes.shown[2].text, L"Selected Game Data was successfully cleared.");
    for (int loot = 0; loot < data->GetLootCount(); ++loot) {
        const std::vector<LootEntryRow> rows =
            BuildLootEntryRows(*data, GetLootOfIndex(*data, loot), true, L"");
        // A cleared loot still gives one row, named EMPTY, rather than no rows.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].name, L"EMPTY");
    }
    // The items and monsters were not chosen, so their records must equal the copies taken before
    // the first run.
    EXPECT_EQ(Record(data->GetItem(1), itemSize), item);
    EXPECT_EQ(Record(data->GetMonster(1), monsterSize), monster);
}

TEST(ClearDataChoice, AChoiceOfNothingAsksNothingAndSaysSo) {
    auto data = fixtures::OpenDemoGameStore("clear-data-nothing", fixtures::DemoGame::W6);
    const Bytes loot = Record(data->GetLootRecord(1), data->GetRecordSize(W7Table::Loot));
    CClearDataChoice choice;
    for (int row = 0; row < choice.RowCount(); ++row)
        choice.SetChecked(row, false);
    // The answers are both Yes, so a question asked by mistake would be confirmed and the checks
    // below would notice it.
    Boxes boxes({vl::kIdYes, vl::kIdYes});
    EXPECT_FALSE(choice.Run(*data, boxes.Asker()));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, L"Nothing was chosen, so no game data was cleared.");
    EXPECT_EQ(Record(data->GetLootRecord(1), data->GetRecordSize(W7Table::Loot)), loot);
    // Comparing one record is not enough: the store must also not count as changed, or the user
    // would be asked to save nothing.
    EXPECT_FALSE(data->HasUnsavedChanges());
}

} // namespace
