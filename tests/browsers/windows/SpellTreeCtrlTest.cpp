// The spell tree control: realm nodes and their data, refilling in place, selection, and the W8 tree of
// one realm.

#include "browsers/windows/SpellTreeCtrl.h"
#include "app/GameData.h"
#include "app/TextHelper.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/windows/WindowHarness.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <array>

namespace {

// Puts a spell tree into a real, shown frame and checks its nodes after one fill and again after a
// second. The W7 case feeds made-up entries through a callback and shows that a refill reuses the
// realm nodes, while the W8 case reads a demo store and shows that a refill starts over. In both,
// spells are looked up by number and a selection of -1 stands for no spell.
struct TreeFrame {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "spells", wxDefaultPosition, wxSize(320, 420));
    CTextHelper text;
    // Members are initialised in the order they are declared, so frame and text must stay above
    // the tree that is built from them.
    CSpellTreeCtrl* tree = new CSpellTreeCtrl(frame, 1200, text);
    TreeFrame() { frame->Show(); }
    ~TreeFrame() {
        frame->Destroy();
        // Destroying a frame is deferred in wx; pumping events lets it and its child tree go while
        // text still exists.
        fixtures::PumpEvents(20);
    }
};

// Entry i gets realm i % 6 in its first byte, so 14 entries give realm 2 the spells 2 and 8.
std::vector<std::array<std::uint8_t, 6>> Entries(int count) {
    std::vector<std::array<std::uint8_t, 6>> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({std::uint8_t(i % 6), std::uint8_t(i), 1, 0, 0, 1});
    return entries;
}

} // namespace

TEST(SpellTreeCtrl, RefillKeepsRealmNodesAndTheirExpansion) {
    TreeFrame t;
    auto entries = Entries(14);
    W7SpellSource source;
    source.game = GameKind::W7Dos;
    source.spellCount = int(entries.size());
    source.entry = [&](int i) { return entries[std::size_t(i)].data(); };

    EXPECT_EQ(t.tree->FillSpellRealmTree(source, {}, 40, 11, 8, false), 14);
    std::vector<wxTreeItemId> realms;
    ASSERT_TRUE(t.tree->GetSpellRealmNodes(realms));
    // Realm r carries -(r + 1), from -1 to -6, so its data cannot be mistaken for a spell number,
    // which starts at 0.
    EXPECT_EQ(t.tree->GetNodeData(realms[0]), -1);
    EXPECT_EQ(t.tree->GetNodeData(realms[5]), -6);
    EXPECT_EQ(t.tree->GetChildrenCount(realms[2], false), 2u); // spells 2 and 8
    EXPECT_EQ(t.tree->GetSelectedSpell(), 8);
    t.tree->Expand(realms[1]);

    // A character with mana in realm 1 who knows only spell 1.
    std::vector<std::uint8_t> record(600, 0);
    vl::StoreU16(record.data() + 42 + 4, 7);
    // 0x02 sets bit 1 alone, which marks spell 1 as known and leaves out the other 13.
    record[542] = 0x02;
    EXPECT_EQ(t.tree->FillSpellRealmTree(source, {record.data(), record.size()}, 40, 1, -1, false), 1);
    std::vector<wxTreeItemId> again;
    ASSERT_TRUE(t.tree->GetSpellRealmNodes(again));
    // Equal item ids mean the nodes themselves were kept, which is what lets realm 1 stay
    // expanded.
    EXPECT_EQ(again, realms);
    EXPECT_TRUE(t.tree->IsExpanded(again[1]));
    EXPECT_EQ(t.tree->GetItemText(again[1]).ToStdWstring(), t.text.GetRealmName(1) + L"  (MP 0 / 7)");
    EXPECT_EQ(t.tree->GetChildrenCount(again[1], false), 1u);
    EXPECT_EQ(t.tree->GetChildrenCount(again[2], false), 0u);
    EXPECT_EQ(t.tree->GetSelectedSpell(), -1);
    EXPECT_FALSE(t.tree->FindSpell(8).IsOk());
    EXPECT_TRUE(t.tree->FindSpell(1).IsOk());
}

TEST(SpellTreeCtrl, W8TreeOfOneRealmIsExpanded) {
    auto data = fixtures::OpenDemoGameStore("w8-spell-tree-ctrl", fixtures::DemoGame::W8);
    ASSERT_TRUE(data->IsInitialized());

    TreeFrame t;
    t.text.LoadStringArrays(*data);
    EXPECT_EQ(t.tree->FillW8SpellTree(*data, 2, -1), 3);
    EXPECT_EQ(t.tree->GetSelectedSpell(), 2);
    std::string shot = fixtures::SaveScreenshot(t.frame, "w8-spell-tree");
    EXPECT_FALSE(shot.empty());
    std::cout << "screenshot: " << shot << "\n";

    // Filling again builds the tree anew, here with just realm 0, expanded.
    EXPECT_EQ(t.tree->FillW8SpellTree(*data, -1, 0), 3);
    wxTreeItemIdValue cookie;
    wxTreeItemId realm = t.tree->GetFirstChild(t.tree->GetRootItem(), cookie);
    ASSERT_TRUE(realm.IsOk());
    // Without a sibling the first realm node is the sole one, so the nodes of the earlier fill are
    // gone.
    EXPECT_FALSE(t.tree->GetNextSibling(realm).IsOk());
    EXPECT_TRUE(t.tree->IsExpanded(realm));
    EXPECT_EQ(t.tree->GetSelectedSpell(), -1);
}
