// The W8 fact editor's rules on the demo W8 game: names in upper case within their field, journal texts
// of at most 99 characters, choices that change nothing are no edits, and new facts carry their index.

#include "w8/editors/W8FactEditController.h"

#include "app/W8GameStore.h"
#include "tests/fixtures/OpenGameStore.h"

#include <gtest/gtest.h>

namespace {

using namespace W8FactLayout;

// The tests bind a CW8FactEditController to a demo store opened by FactGame and load one fact into
// the controller's working copy. Setters alter that copy, and IsModified tells whether it now
// counts as edited. Apply writes the copy back to the store, while CreateFrom adds a record and
// moves the editor to it. The checks therefore read two places: the working copy through the
// controller, and the stored bytes through Stored.
struct FactGame {
    std::unique_ptr<CGameData> data;
    explicit FactGame(const std::string& name)
        : data(fixtures::OpenDemoGameStore(name, fixtures::DemoGame::W8)) {}
    // Returns a copy of the record's kSize bytes, so a snapshot keeps its contents when the store
    // changes later.
    std::vector<std::uint8_t> Stored(int fact) {
        const std::uint8_t* record = data->GetW8Store()->GetW8Fact(fact);
        return {record, record + kSize};
    }
};

TEST(W8FactEditController, NamesAreStoredInUpperCaseWithinTheirField) {
    FactGame g("w8-fact-names");
    CW8FactEditController edit(*g.data);
    edit.Load(1);
    EXPECT_EQ(edit.GetName(), L"OPENED_THE_SLUICE");
    edit.SetName(L"found the Key");
    EXPECT_EQ(edit.GetName(), L"FOUND THE KEY");
    edit.SetName(std::wstring(60, L'x'));
    EXPECT_EQ(edit.GetName(), std::wstring(kW8FactNameLimit, L'X'));
    EXPECT_EQ(edit.View().GetBytes(kName)[kW8FactNameLimit], 0) << "the terminator stays inside the field";
    ASSERT_TRUE(edit.Apply());
    EXPECT_EQ(edit.GetNames()[1], std::wstring(kW8FactNameLimit, L'X'));
}

TEST(W8FactEditController, JournalTextsKeepTheirTerminatorAndTheNextFieldIsUntouched) {
    FactGame g("w8-fact-texts");
    CW8FactEditController edit(*g.data);
    edit.Load(0);
    EXPECT_EQ(edit.GetJournalText(kAccomplishmentText), L"MET_THE_FERRYMAN is known");
    // Taken by value, so the edits below cannot alter this baseline.
    const std::vector<std::uint8_t> before = edit.GetWorkingCopy();
    edit.SetJournalText(kAccomplishmentText, L"MET_THE_FERRYMAN is known");
    EXPECT_FALSE(edit.IsModified()) << "the same text is no edit";
    edit.SetJournalText(kAccomplishmentText, std::wstring(120, L'a'));
    EXPECT_TRUE(edit.IsModified());
    EXPECT_EQ(edit.GetJournalText(kAccomplishmentText), std::wstring(kW8JournalTextLimit, L'a'));
    const std::uint8_t* field = edit.View().GetBytes(kAccomplishmentText);
    // Text units are two bytes wide, so unit 99 lies at bytes 198 and 199; OR-ing them checks both
    // for zero at once.
    EXPECT_EQ(field[198] | field[199], 0) << "unit 99 holds the terminating zero";
    const std::vector<std::uint8_t>& after = edit.GetWorkingCopy();
    // Everything from the completion text to the record's end must match the baseline, which would
    // catch the 120-character text running on past its own field.
    EXPECT_TRUE(std::equal(after.begin() + kCompletionText.offset, after.end(),
                           before.begin() + kCompletionText.offset));
}

TEST(W8FactEditController, TheSameChoiceIsNoEditAndANewFactCarriesItsIndex) {
    FactGame g("w8-fact-new");
    CW8FactEditController edit(*g.data);
    edit.Load(2);
    // Fact 2 already holds these two values, so setting them again must leave it unmodified.
    edit.SetDifficultyFilter(0);
    edit.SetQuestLike(false);
    EXPECT_FALSE(edit.IsModified());
    // This must run before the valid choice of 2, because afterwards the modified flag could no
    // longer show that 3 was ignored.
    edit.SetDifficultyFilter(3);
    EXPECT_FALSE(edit.IsModified()) << "no such filter";
    edit.SetDifficultyFilter(2);
    EXPECT_TRUE(edit.IsModified());
    // Fact 2 still has an unapplied edit here. Creating moves the editor to the new record, which
    // starts unmodified. The demo's facts are 0 to 2, so the new index is 3.
    const int created = edit.CreateFrom(1);
    ASSERT_EQ(created, 3);
    EXPECT_FALSE(edit.IsModified());
    std::vector<std::uint8_t> expected = g.Stored(1);
    // The index sits in the record's first byte, and it is the only byte in which the new fact may
    // differ from its source, name included.
    expected[0] = 3;
    EXPECT_EQ(g.Stored(3), expected);
    EXPECT_EQ(edit.GetName(), L"OPENED_THE_SLUICE");
}

} // namespace
