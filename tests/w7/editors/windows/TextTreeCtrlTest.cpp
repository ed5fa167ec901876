// The text tree control: selecting the text or string of a code, strings added on first expansion,
// item codes.

#include "app/W7TextStore.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "w7/editors/windows/W7W6TextTreeCtrl.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

struct TextTreeFrame {
    fixtures::HuffmanTree huffman;
    CW7TextStore store;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "texts", wxDefaultPosition, wxSize(360, 300));
    CW7W6TextTreeCtrl* tree = new CW7W6TextTreeCtrl(frame, 2123);

    TextTreeFrame() {
        std::vector<fixtures::FixtureText> texts = {{1000, {"Intern one", "Intern two"}},
                                                    {1300, {"Hello there", "Second line", "Third"}},
                                                    {1650, {"Far words"}}};
        std::vector<std::string> all;
        for (auto& t : texts)
            all.insert(all.end(), t.strings.begin(), t.strings.end());
        huffman = fixtures::BuildHuffmanTreeFor(all);
        auto db = fixtures::BuildMessageDatabase(texts, false, &huffman);
        std::wstring error;
        EXPECT_TRUE(store.Load(GameKind::W7Dos, db.header, db.strings, error)) << error;
        EXPECT_TRUE(store.LoadCodeTable(huffman.MiscHeader(), error)) << error;
        tree->SetTextStore(&store, 0);
        frame->Show();
    }
    ~TextTreeFrame() {
        frame->Destroy();
        fixtures::PumpEvents(20);
    }
    int RootCount() const { return int(tree->GetChildrenCount(tree->GetRootItem(), false)); }
};

} // namespace

TEST(TextTreeCtrl, SelectsTheStringOfTheCodeAndAddsStringsOnExpansion) {
    TextTreeFrame t;
    t.tree->Fill(1302, false, false, false, 0, 0);
    EXPECT_EQ(t.RootCount(), 2);
    int index = -1;
    EXPECT_EQ(t.tree->GetItemCode(wxTreeItemId(), index), 1300);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(t.tree->GetSelectedCode(), 1302);
    EXPECT_EQ(t.tree->GetSelectedCommandMask(), 0x10 | 0x20 | 0x40);
    std::string shot = fixtures::SaveScreenshot(t.frame, "w7-text-tree");
    EXPECT_FALSE(shot.empty());
    std::cout << "screenshot: " << shot << "\n";

    // The first code of a text selects the text item itself, its strings not yet added.
    t.tree->Fill(1650, true, false, false, 0, 0);
    EXPECT_EQ(t.RootCount(), 3);
    EXPECT_EQ(t.tree->GetItemCode(wxTreeItemId(), index), 1650);
    EXPECT_EQ(index, -1);
    wxTreeItemId text = t.tree->GetSelection();
    EXPECT_TRUE(t.tree->ItemHasChildren(text));
    EXPECT_EQ(t.tree->GetChildrenCount(text, false), 0u);
    t.tree->Expand(text);
    EXPECT_EQ(t.tree->GetChildrenCount(text, false), 1u);
    t.tree->Collapse(text);
    t.tree->Expand(text);
    EXPECT_EQ(t.tree->GetChildrenCount(text, false), 1u);

    // With expandSelected the text opens on its first string; a code no text holds takes the first text.
    t.tree->Fill(1000, true, false, true, 0, 0);
    EXPECT_EQ(t.tree->GetSelectedCode(), 1000);
    EXPECT_EQ(t.tree->GetItemCode(wxTreeItemId(), index), 1000);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(t.tree->GetSelectedCommandMask(), 0x10);
    t.tree->Fill(5, false, false, false, 1300, 2000);
    EXPECT_EQ(t.tree->GetSelectedCode(), 1300);

    // Bounds that leave nothing show an empty tree with nothing selected.
    t.tree->Fill(0, true, false, false, 3000, 0);
    EXPECT_EQ(t.RootCount(), 0);
    EXPECT_EQ(t.tree->GetSelectedCode(), 0);
}
