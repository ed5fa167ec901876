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

    int saves = 0, focused = 0;
    bool saveWorks = true, buttons = false;
    std::vector<std::pair<int, bool>> loads;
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
