#include "ui/SimpleEditorBase.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace {

class Editor : public CSimpleEditorBase {
public:
    int GetEntityKind() const override { return 2; }
    bool SaveRecord() override {
        ++saves;
        if (!saveWorks)
            return false;
        SetModified(false);
        return true;
    }
    void LoadRecord(bool reload) override { loads.push_back({m_nRecord, reload}); }
    void OnModifiedChanged(bool modified) override { buttons = modified; }
    void FocusSelector() override { ++focused; }

    bool PickSourceRecord(int& source, bool forNew) override {
        pickedForNew = forNew;
        source = pick;
        return pick >= 0;
    }
    int CreateRecordFrom(int source) override { return source == 7 ? -1 : 10; }
    bool RecreateRecordFrom(int) override { return true; }
    void OnRecordCreated(int record) override { events.push_back(L"created " + std::to_wstring(record)); }
    void RenameRecord() override { events.push_back(L"rename " + std::to_wstring(m_nRecord)); }
    int FindNamedRecord(const std::wstring& mask, int start, int step) const override {
        const std::vector<std::wstring> names = {L"Sword", L"Shield", L"Short Sword"};
        for (int i = start; i >= 0 && i < int(names.size()); i += step)
            if (names[std::size_t(i)].find(mask) != std::wstring::npos)
                return i;
        return -1;
    }
    void ShowRecordInSelectors() override { events.push_back(L"selectors " + std::to_wstring(m_nRecord)); }

    int saves = 0, focused = 0, pick = 3;
    bool saveWorks = true, buttons = false, pickedForNew = false;
    std::vector<std::pair<int, bool>> loads;
    std::vector<std::wstring> events;
};

struct Answer {
    explicit Answer(int answer) {
        vl::SetMessageBoxHandler(
            [this, answer](const std::wstring& text, const std::wstring&, unsigned style) {
                asked = text;
                this->style = style;
                return answer;
            });
    }
    ~Answer() { vl::SetMessageBoxHandler({}); }
    std::wstring asked;
    unsigned style = 0;
};

} // namespace

TEST(SimpleEditorBase, SwitchingAModifiedRecordFollowsTheAnswer) {
    struct Case {
        int answer;
        bool saveWorks;
        bool switched;
        int saves;
    };
    for (const Case& c : {Case{vl::kIdCancel, true, false, 0}, Case{vl::kIdNo, true, true, 0},
                          Case{vl::kIdYes, true, true, 1}, Case{vl::kIdYes, false, false, 1}}) {
        Editor editor;
        editor.saveWorks = c.saveWorks;
        editor.SetModified(true);
        Answer answer(c.answer);
        EXPECT_EQ(editor.SwitchRecord(4), c.switched) << c.answer;
        EXPECT_EQ(editor.GetRecord(), c.switched ? 4 : 0);
        EXPECT_EQ(editor.saves, c.saves);
        EXPECT_EQ(answer.asked, L"You have made changes to current Monster. Save them to memory?");
        EXPECT_EQ(answer.style, unsigned(vl::kMbYesNoCancel | vl::kMbIconQuestion));
    }
}

TEST(SimpleEditorBase, UnmodifiedRecordsSwitchWithoutAQuestionAndApplyDiscardWork) {
    Editor editor;
    Answer answer(vl::kIdCancel);
    EXPECT_TRUE(editor.SwitchRecord(1));
    EXPECT_FALSE(editor.SwitchRecord(1)); // the same record: nothing happens
    EXPECT_TRUE(answer.asked.empty());
    EXPECT_EQ(editor.loads, (std::vector<std::pair<int, bool>>{{1, true}}));

    editor.SetModified(true);
    EXPECT_TRUE(editor.buttons);
    EXPECT_EQ(editor.QueryUnsaved(), 1);
    editor.OnApply();
    EXPECT_FALSE(editor.buttons);
    EXPECT_EQ(editor.QueryUnsaved(), 0);
    EXPECT_EQ(editor.focused, 1);

    editor.SetModified(true);
    editor.OnDiscard();
    EXPECT_FALSE(editor.IsModified());
    EXPECT_EQ(editor.loads.back(), (std::pair<int, bool>{1, true}));
}

TEST(SimpleEditorBase, CreateNewShowsAndNamesTheCopyUnlessSomethingRefuses) {
    Editor editor;
    Answer answer(vl::kIdCancel);
    EXPECT_TRUE(editor.CreateNewRecord());
    EXPECT_TRUE(editor.pickedForNew);
    EXPECT_EQ(editor.GetRecord(), 10);
    EXPECT_EQ(editor.events, (std::vector<std::wstring>{L"created 10", L"rename 10"}));
    EXPECT_EQ(editor.loads, (std::vector<std::pair<int, bool>>{{10, false}}));

    // The store refuses a copy, the user cancels the pick or keeps the changes: the record stays.
    editor.pick = 7;
    EXPECT_FALSE(editor.CreateNewRecord());
    editor.pick = -1;
    EXPECT_FALSE(editor.CreateNewRecord());
    editor.pick = 3;
    editor.SetModified(true);
    EXPECT_FALSE(editor.CreateNewRecord());
    EXPECT_EQ(editor.GetRecord(), 10);
    EXPECT_EQ(editor.loads.size(), 1u);

    // Recreate keeps the index and shows the copied content without reloading the stored record.
    EXPECT_TRUE(editor.RecreateRecord());
    EXPECT_FALSE(editor.pickedForNew);
    EXPECT_EQ(editor.loads.back(), (std::pair<int, bool>{10, false}));
}

TEST(SimpleEditorBase, FindShowsTheMatchOrSaysNotFoundAndStays) {
    Editor editor;
    Answer answer(vl::kIdOk);
    EXPECT_TRUE(editor.FindRecord(L"Sword", 1, 1));
    EXPECT_EQ(editor.GetRecord(), 2);
    EXPECT_TRUE(answer.asked.empty());
    EXPECT_TRUE(editor.FindRecord(L"Sword", 1, -1));
    EXPECT_EQ(editor.GetRecord(), 0);
    EXPECT_FALSE(editor.FindRecord(L"Axe", 0, 1));
    EXPECT_EQ(editor.GetRecord(), 0);
    EXPECT_EQ(answer.asked, L"Monster not found.");
    EXPECT_EQ(editor.events.back(), L"selectors 0");
}
