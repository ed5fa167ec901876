// The Text Editor's window over a database of its own: optimising driven by its timer, with Stop and the
// controls that wait meanwhile, and a text dragged onto another with the mouse. The flows from the main
// window on the demo games are in MainWindowTest; the rules are tested without a window.

#include "app/W7TextStore.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "w7/editors/windows/DlgW7EditText.h"
#include "w7/editors/windows/DlgW7EditTextData.h"
#include "w7/editors/windows/DlgW7SelectText.h"
#include "w7/editors/windows/W7W6TextTreeCtrl.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

using fixtures::Click;
using fixtures::MessageBoxScript;
using fixtures::PumpEvents;
using fixtures::TextOf;

namespace {

struct Database {
    CW7TextStore store;
    explicit Database(const std::vector<fixtures::FixtureText>& texts) {
        auto db = fixtures::BuildMessageDatabase(texts, true, nullptr);
        std::wstring error;
        EXPECT_TRUE(store.Load(GameKind::W7Gold, db.header, db.strings, error)) << error;
    }
    std::vector<std::uint16_t> Firsts() const {
        std::vector<std::uint16_t> out;
        for (const W7TextGroup& g : store.Groups())
            out.push_back(g.first);
        return out;
    }
};

// A modeless editor over the database, closed at the end.
struct OpenEditor {
    CDlgW7EditText* editor = new CDlgW7EditText();
    explicit OpenEditor(Database& db) {
        editor->SetTextStore(&db.store, 0);
        EXPECT_TRUE(editor->CreateModeless());
        PumpEvents(50);
    }
    ~OpenEditor() {
        editor->DestroyWindow();
        PumpEvents(20);
    }
};

// Texts that cross a block boundary, each with a short text behind it that would fill the block.
std::vector<fixtures::FixtureText> CrossingTexts(int pairs) {
    std::vector<fixtures::FixtureText> texts;
    const std::string chunk(124, 'x');
    int code = 20000;
    for (int i = 0; i < pairs; ++i) {
        texts.push_back({std::uint16_t(code), {chunk, chunk, chunk, chunk, chunk, chunk, chunk, chunk}});
        texts.push_back({std::uint16_t(code + 10), {std::string(49, 'b'), std::string(49, 'b')}});
        texts.push_back({std::uint16_t(code + 20), {std::string(23, 'c')}});
        code += 30;
    }
    return texts;
}

} // namespace

TEST(TextEditor, OptimisingNeedsFewerHeadersAndWaitsForNothingButStop) {
    Database db(CrossingTexts(1));
    OpenEditor open(db);
    CDlgW7EditText* e = open.editor;
    const int freeBefore = std::stoi(TextOf(e, CDlgW7EditText::kIdcFreeHeaders));
    {
        MessageBoxScript boxes({vl::kIdYes});
        Click(e, CDlgW7EditText::kIdcOptimize);
    }
    EXPECT_TRUE(e->IsBusy());
    for (int i = 0; i < 50 && e->IsBusy(); ++i)
        PumpEvents(20);
    EXPECT_FALSE(e->IsBusy());
    EXPECT_EQ(db.Firsts(), (std::vector<std::uint16_t>{20000, 20009, 20011}));
    EXPECT_EQ(std::stoi(TextOf(e, CDlgW7EditText::kIdcFreeHeaders)), freeBefore + 1);
    EXPECT_TRUE(fixtures::FindControl(e, CDlgW7EditText::kIdcOptimize)->IsShown());
    EXPECT_FALSE(fixtures::FindControl(e, CDlgW7EditText::kIdcStop)->IsShown());

    // Declined: nothing starts.
    MessageBoxScript no({vl::kIdNo});
    Click(e, CDlgW7EditText::kIdcOptimize);
    EXPECT_FALSE(e->IsBusy());
}

TEST(TextEditor, StopEndsOptimisingAndTheOtherCommandsWaitMeanwhile) {
    Database db(CrossingTexts(400));
    OpenEditor open(db);
    CDlgW7EditText* e = open.editor;
    {
        MessageBoxScript boxes({vl::kIdYes});
        Click(e, CDlgW7EditText::kIdcOptimize);
    }
    ASSERT_TRUE(e->IsBusy());
    EXPECT_TRUE(fixtures::FindControl(e, CDlgW7EditText::kIdcStop)->IsShown());
    // Before the timer's first tick: a command and Close wait; nothing opens, the window stays.
    bool opened = false;
    {
        auto dialog = fixtures::WhenModal<CDlgW7EditTextData>([&](CDlgW7EditTextData& d) {
            opened = true;
            Click(&d, vl::kIdcCancel);
        });
        Click(e, CDlgW7EditText::kIdcAddText);
        Click(e, vl::kIdcCancel);
    }
    EXPECT_FALSE(opened);
    EXPECT_TRUE(e->IsBusy());
    Click(e, CDlgW7EditText::kIdcStop);
    for (int i = 0; i < 10 && e->IsBusy(); ++i)
        PumpEvents(20);
    EXPECT_FALSE(e->IsBusy()) << "Stop ends it at the next text";
    EXPECT_TRUE(e->IsShown());
    EXPECT_EQ(db.Firsts().front(), 20000);
}

// Driven through the X server: a press on one text, a move, and a release over another.
TEST(TextEditorOn1366, DraggingATextOntoAnotherMovesItThere) {
    Database db({{20000, {"Alpha"}}, {20010, {"Beta", "Gamma"}}, {20020, {"Delta"}}});
    OpenEditor open(db);
    CDlgW7EditText* e = open.editor;
    e->Raise();
    PumpEvents(100);
    CW7W6TextTreeCtrl* tree = e->GetTree();
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = tree->GetFirstChild(tree->GetRootItem(), cookie);
    const wxTreeItemId second = tree->GetNextChild(tree->GetRootItem(), cookie);
    const wxTreeItemId third = tree->GetNextChild(tree->GetRootItem(), cookie);
    wxRect from, to;
    ASSERT_TRUE(tree->GetBoundingRect(third, from, true));
    ASSERT_TRUE(tree->GetBoundingRect(second, to, true));
    const wxPoint start = tree->ClientToScreen(from.GetPosition() + wxPoint(8, from.height / 2));
    const wxPoint end = tree->ClientToScreen(to.GetPosition() + wxPoint(8, to.height / 2));
    wxUIActionSimulator input;
    input.MouseMove(start);
    PumpEvents(60);
    input.MouseDown();
    PumpEvents(60);
    for (int step = 1; step <= 6; ++step) {
        input.MouseMove(start + (end - start) * step / 6);
        PumpEvents(40);
    }
    input.MouseUp();
    PumpEvents(150);
    EXPECT_EQ(db.Firsts(), (std::vector<std::uint16_t>{20000, 20010, 20012})) << "Delta takes Beta's code";
    EXPECT_EQ(e->GetSelectedCode(), 20010);
    (void)first;
}

// Enter typed in the search box finds the text, in the editor and in the picker alike; the picker stays
// open on the text found (Enter there used to choose the text selected before the search).
TEST(TextEditorOn1366, EnterInTheSearchBoxFindsInTheEditorAndInThePicker) {
    Database db({{2700, {"Alpha"}}, {2800, {"A needle here"}}, {2900, {"Omega"}}});
    auto typeAndEnter = [](CDlgW7TextBase& window) {
        window.Raise();
        PumpEvents(100);
        ASSERT_TRUE(fixtures::TypeText(&window, CDlgW7TextBase::kIdcSearch, L"needle"));
        fixtures::SimulatedKey(window.FindWindow(CDlgW7TextBase::kIdcSearch), WXK_RETURN);
    };
    {
        OpenEditor open(db);
        typeAndEnter(*open.editor);
        EXPECT_EQ(open.editor->GetSelectedCode(), 2800) << "the editor finds";
    }
    CDlgW7SelectText picker;
    picker.SetTextStore(&db.store, 0);
    picker.SetOptions(2700, false, true, 0, 0);
    bool stillOpen = false;
    int found = 0;
    const int result = fixtures::RunModal(picker, [&]() {
        typeAndEnter(picker);
        stillOpen = picker.IsShown() && !picker.HasEnded();
        found = picker.GetSelectedCode();
        Click(&picker, vl::kIdcOk);
    });
    EXPECT_TRUE(stillOpen) << "Enter in the search box does not choose";
    EXPECT_EQ(found, 2800);
    EXPECT_EQ(result, vl::kIdcOk);
    EXPECT_EQ(picker.GetSelectedCode(), 2800);
}
