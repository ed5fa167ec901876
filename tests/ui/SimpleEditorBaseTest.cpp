/*
 * Drives CSimpleEditorBase through a small editor whose overrides log what the base asks of them.
 * Switching, creating, recreating, finding and the shared command buttons start in the base, which
 * calls back to save, load, pick and copy records; loads, events, saves and focused then show what
 * ran and in which order. Questions and notices go to an Answer, which must be set up before the
 * step that may ask. Each test builds its own editor, so no state passes between tests.
 */
#include "ui/SimpleEditorBase.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/MessageLog.h"

#include <gtest/gtest.h>

namespace {

// Acts on no real records: the names and the count describe three of them, while a created one
// gets index 10, which cannot be mistaken for any of the three.
class Editor : public CSimpleEditorBase {
public:
    // Kind 2 is what makes the base speak of a Monster in the texts checked below.
    int GetEntityKind() const override { return 2; }
    // Counts the attempt even when it fails. The modified mark is cleared after a successful save
    // alone, so a failed one leaves the changes pending.
    bool SaveRecord() override {
        ++saves;
        if (!saveWorks)
            return false;
        SetModified(false);
        return true;
    }
    // The flag tells a fresh read of the stored record (true) from showing content that was just
    // copied (false).
    void LoadRecord(bool reload) override { loads.push_back({m_nRecord, reload}); }
    void OnModifiedChanged(bool modified) override { buttons = modified; }
    void FocusSelector() override { ++focused; }

    // A negative pick plays the user who cancels; forNew tells creating a record from recreating
    // the shown one.
    bool PickSourceRecord(int& source, bool forNew) override {
        pickedForNew = forNew;
        source = pick;
        return pick >= 0;
    }
    // Source 7 is the one the store refuses, and -1 reports that no record was made.
    int CreateRecordFrom(int source) override { return source == 7 ? -1 : 10; }
    bool RecreateRecordFrom(int) override { return true; }
    void OnRecordCreated(int record) override { events.push_back(L"created " + std::to_wstring(record)); }
    void RenameRecord() override { events.push_back(L"rename " + std::to_wstring(m_nRecord)); }
    // Looks at start first and minds the case. For Sword from 1, step 1 passes Shield and gives 2,
    // and step -1 gives 0.
    int FindNamedRecord(const std::wstring& mask, int start, int step) const override {
        const std::vector<std::wstring> names = {L"Sword", L"Shield", L"Short Sword"};
        for (int i = start; i >= 0 && i < int(names.size()); i += step)
            if (names[std::size_t(i)].find(mask) != std::wstring::npos)
                return i;
        return -1;
    }
    void ShowRecordInSelectors() override { events.push_back(L"selectors " + std::to_wstring(m_nRecord)); }
    bool IsEditable() const override { return editable; }
    int GetRecordCount() const override { return 3; }
    std::wstring GetNameMask() override { return L"S"; }
    void PickRecordById() override { events.push_back(L"pick id"); }
    // Each shared command on a button of its own: 11 to 20.
    void UseCommandButtons() {
        // Designated initializers must follow the order of the struct's members. The ids all
        // differ, so a button that ran another's command would show in the results.
        m_commands = {.selector = 1,
                      .sortedSelector = 2,
                      .rename = 11,
                      .createNew = 12,
                      .recreate = 13,
                      .nameMask = 3,
                      .find = 14,
                      .findNext = 15,
                      .findPrevious = 16,
                      .previous = 17,
                      .next = 18,
                      .pickId = 19};
    }

    int saves = 0, focused = 0, pick = 3;
    bool saveWorks = true, buttons = false, pickedForNew = false, editable = true;
    std::vector<std::pair<int, bool>> loads;
    std::vector<std::wstring> events;
};

// The editor's asker answers and keeps what it was asked; no message box is shown meanwhile.
struct Answer {
    // The lambda holds a pointer to this object, so an Answer must stay where it was built, and
    // the editor must not ask once it is gone.
    Answer(CSimpleEditorBase& editor, int answer) {
        editor.SetAsk([this, answer](const std::wstring& text, unsigned style) {
            asked = text;
            this->style = style;
            return answer;
        });
    }
    // Members are destroyed after this body has run, so boxes can still be read here.
    ~Answer() { EXPECT_TRUE(boxes.texts.empty()); }
    std::wstring asked;
    unsigned style = 0;
    fixtures::MessageLog boxes;
};

} // namespace

TEST(SimpleEditorBase, SwitchingAModifiedRecordFollowsTheAnswer) {
    struct Case {
        int answer;
        bool saveWorks;
        bool switched;
        int saves;
    };
    // Cancel stays on the record, No leaves without saving, and Yes leaves if the save works. The
    // failed save still counts as one attempt.
    for (const Case& c : {Case{vl::kIdCancel, true, false, 0}, Case{vl::kIdNo, true, true, 0},
                          Case{vl::kIdYes, true, true, 1}, Case{vl::kIdYes, false, false, 1}}) {
        Editor editor;
        editor.saveWorks = c.saveWorks;
        editor.SetModified(true);
        Answer answer(editor, c.answer);
        EXPECT_EQ(editor.SwitchRecord(4), c.switched) << c.answer;
        // A new editor shows record 0, so 0 here means that the switch was stopped.
        EXPECT_EQ(editor.GetRecord(), c.switched ? 4 : 0);
        EXPECT_EQ(editor.saves, c.saves);
        EXPECT_EQ(answer.asked, L"You have made changes to current Monster. Save them to memory?");
        EXPECT_EQ(answer.style, unsigned(vl::kMbYesNoCancel | vl::kMbIconQuestion));
    }
}

TEST(SimpleEditorBase, UnmodifiedRecordsSwitchWithoutAQuestionAndApplyDiscardWork) {
    Editor editor;
    // Cancel would stop a switch, so an unwanted question would make the first switch fail as
    // well.
    Answer answer(editor, vl::kIdCancel);
    EXPECT_TRUE(editor.SwitchRecord(1));
    EXPECT_FALSE(editor.SwitchRecord(1)); // the same record: nothing happens
    EXPECT_TRUE(answer.asked.empty());
    EXPECT_EQ(editor.loads, (std::vector<std::pair<int, bool>>{{1, true}}));

    editor.SetModified(true);
    // The buttons follow the modified mark through OnModifiedChanged, both here and after
    // applying.
    EXPECT_TRUE(editor.buttons);
    EXPECT_EQ(editor.QueryUnsaved(), 1);
    editor.OnApply();
    EXPECT_FALSE(editor.buttons);
    EXPECT_EQ(editor.QueryUnsaved(), 0);
    // Applying hands the focus back to the selector.
    EXPECT_EQ(editor.focused, 1);

    editor.SetModified(true);
    editor.OnDiscard();
    EXPECT_FALSE(editor.IsModified());
    // Discarding reads the stored record again, which is how the edits are dropped.
    EXPECT_EQ(editor.loads.back(), (std::pair<int, bool>{1, true}));
}

TEST(SimpleEditorBase, CreateNewShowsAndNamesTheCopyUnlessSomethingRefuses) {
    Editor editor;
    Answer answer(editor, vl::kIdCancel);
    EXPECT_TRUE(editor.CreateNewRecord());
    EXPECT_TRUE(editor.pickedForNew);
    EXPECT_EQ(editor.GetRecord(), 10);
    // The new record is announced before its name is asked for, and the rename already works on
    // index 10.
    EXPECT_EQ(editor.events, (std::vector<std::wstring>{L"created 10", L"rename 10"}));
    EXPECT_EQ(editor.loads, (std::vector<std::pair<int, bool>>{{10, false}}));

    // The store refuses a copy, the user cancels the pick or keeps the changes: the record stays.
    editor.pick = 7;
    EXPECT_FALSE(editor.CreateNewRecord());
    editor.pick = -1;
    EXPECT_FALSE(editor.CreateNewRecord());
    editor.pick = 3;
    // Pick 3 worked above, so it is the Cancel answer to the unsaved changes that refuses this
    // time.
    editor.SetModified(true);
    EXPECT_FALSE(editor.CreateNewRecord());
    EXPECT_EQ(editor.GetRecord(), 10);
    EXPECT_EQ(editor.loads.size(), 1u);

    // Recreate keeps the index and shows the copied content without reloading the stored record.
    EXPECT_TRUE(editor.RecreateRecord());
    // The changes are still pending and the asker would answer Cancel, yet recreating went
    // through.
    EXPECT_FALSE(editor.pickedForNew);
    EXPECT_EQ(editor.loads.back(), (std::pair<int, bool>{10, false}));
}

TEST(SimpleEditorBase, FindShowsTheMatchOrSaysNotFoundAndStays) {
    Editor editor;
    Answer answer(editor, vl::kIdOk);
    EXPECT_TRUE(editor.FindRecord(L"Sword", 1, 1));
    EXPECT_EQ(editor.GetRecord(), 2);
    EXPECT_TRUE(answer.asked.empty());
    // Record 2 is shown by now, but the search runs from the given index 1, so it goes down to 0.
    EXPECT_TRUE(editor.FindRecord(L"Sword", 1, -1));
    EXPECT_EQ(editor.GetRecord(), 0);
    EXPECT_FALSE(editor.FindRecord(L"Axe", 0, 1));
    EXPECT_EQ(editor.GetRecord(), 0);
    EXPECT_EQ(answer.asked, L"Monster not found.");
    // After a failed search the selectors are set back to the record still shown.
    EXPECT_EQ(editor.events.back(), L"selectors 0");
}

TEST(SimpleEditorBase, SharedCommandButtonsRunTheirCommandWithinTheRecords) {
    struct Case {
        int start, button;
        int shown;           // the record shown afterwards
        std::wstring events; // what the editor was asked, in order
    };
    // The mask S matches all three names, so the results show where each search starts: find (14)
    // at the first record, find next (15) one after the shown record and find previous (16) one
    // before it.
    const Case cases[] = {
        {1, 11, 1, L"rename 1;"}, {1, 12, 10, L"rename 10;"},
        {1, 13, 1, L""},          {1, 14, 0, L""},
        {0, 15, 1, L""},          {2, 16, 1, L""},
        {1, 17, 0, L""},          {0, 17, 0, L""}, // no record before the first
        {1, 18, 2, L""},          {2, 18, 2, L""}, // nor after the last
        {1, 19, 1, L"pick id;"},
    };
    for (const Case& c : cases) {
        Editor editor;
        editor.UseCommandButtons();
        editor.SetRecord(c.start);
        EXPECT_TRUE(editor.RunRecordCommand(c.button)) << c.button;
        EXPECT_EQ(editor.GetRecord(), c.shown) << c.start << " " << c.button;
        std::wstring events;
        // Events starting with selectors or created are left out, so the table names just the
        // commands that reach the user.
        for (const std::wstring& e : editor.events)
            if (e.rfind(L"selectors", 0) != 0 && e.rfind(L"created", 0) != 0)
                events += e + L";";
        EXPECT_EQ(events, c.events) << c.start << " " << c.button;
    }
}

TEST(SimpleEditorBase, SharedCommandsLeaveOtherButtonsAndUneditableRecordsAlone) {
    Editor editor;
    EXPECT_FALSE(editor.RunRecordCommand(0)) << "an editor without the buttons has id 0 for each";
    EXPECT_FALSE(editor.RunRecordCommand(11));
    editor.UseCommandButtons();
    EXPECT_FALSE(editor.RunRecordCommand(0));
    EXPECT_FALSE(editor.RunRecordCommand(25)) << "a button of the editor's own";
    // Every id from 11 to 19 worked on an editable record, so the refusals below come from this
    // flag alone.
    editor.editable = false;
    for (int button = 11; button <= 19; ++button)
        EXPECT_FALSE(editor.RunRecordCommand(button)) << button;
    EXPECT_TRUE(editor.events.empty());
    EXPECT_EQ(editor.GetRecord(), 0);
}
