// The incident editor's rules without a window, on the demo games: Apply of the working copy, the flag
// bits, the Gold sound numbers, script slots and the first unused block, the slot shown first for a
// pending command, script commands written at once, following jumps, and the names the selectors show.

#include "w7/editors/IncidentEditController.h"

#include "app/GameData.h"
#include "browsers/RecordSetters.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/OpenGameStore.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Opens a demo game and gives the tests raw access to its incidents and script blocks beside the
// controller under test. Edit hands out a controller that borrows the store, so the game has to
// outlive it; the tests declare the game first. SetSlots and direct record writes go to the store
// behind a loaded controller, which keeps its own working copy until Apply or Load. Expected
// results are therefore read from both sides: the controller's answers and the stored bytes.
struct IncidentGame {
    std::unique_ptr<CGameData> data;

    IncidentGame(const std::string& name, fixtures::DemoGame kind)
        : data(fixtures::OpenDemoGameStore(name, kind)) {}

    std::unique_ptr<CIncidentEditController> Edit(int incident) {
        auto edit = std::make_unique<CIncidentEditController>(*data);
        edit->Load(incident);
        return edit;
    }
    // Returns a copy of the bytes, so a snapshot taken before an Apply still holds the old values
    // afterwards.
    Bytes Stored(int incident) const {
        const std::uint8_t* record = data->GetIncident(incident);
        return Bytes(record, record + data->GetRecordSize(W7Table::Incidents));
    }
    // Points the stored incident's slots at blocks (the rest at block 0).
    void SetSlots(int incident, const std::vector<int>& blocks) {
        // The whole record is read, changed and written back, so only the slot words differ. The
        // ref works on the bytes of the local vector, which must keep its size while the ref is in
        // use.
        Bytes record = Stored(incident);
        W7RecordRef ref(record.data(), record.size(), data->GetW7Layout());
        // Slots past the end of the list get 0: {1, 2} gives slot 0 block 1, slot 1 block 2 and
        // all later slots block 0. Entries beyond kIncidentSlots are dropped.
        for (int slot = 0; slot < kIncidentSlots; ++slot)
            ref.Set(W7Incident::kScriptSlots, slot < int(blocks.size()) ? blocks[std::size_t(slot)] : 0,
                    slot);
        data->SetIncidentRecord(incident, record.data(), record.size());
    }
    // Joins the four bytes of a command, lowest first, into one word: operand in bits 0 to 15,
    // parameter in bits 16 to 23, type in bits 24 to 31. Position 1 starts at byte 4.
    std::uint32_t Command(int block, int position) const {
        const std::uint8_t* b = data->GetScriptRecord(block) + position * 4;
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
               std::uint32_t(b[3]) << 24;
    }
};

// The arguments come type first, while the struct is filled operand, parameter, type. The operand
// keeps its low 16 bits, so 0xFFFF would become -1.
ScriptCommand Cmd(int type, int operand, int param) {
    return {std::int16_t(std::uint16_t(operand)), std::uint8_t(param), std::uint8_t(type)};
}

TEST(IncidentEditController, ApplyStoresTheEditedBytesAndKeepsTheOthers) {
    IncidentGame g("incident-controller-apply", fixtures::DemoGame::W7Dos);
    // Bytes no control names: the six after the wanted item and the second half of each reaction.
    Bytes record = g.Stored(3);
    // Each byte gets its own value, from 0x18 at 120 (0xA0 + 120 = 280, less 256) to 0x1D at 125,
    // so a shifted or swapped copy would show too.
    for (int i = 120; i < 126; ++i)
        record[std::size_t(i)] = std::uint8_t(0xA0 + i);
    record[16 + 2] = 0x5A;
    record[16 + 6 * 7 + 3] = 0x6B;
    // Starts with the charm bit set and the trade bit clear, so that the two SetFlag calls below
    // each have a bit to change among others that must stay.
    record[147] = 0x01 | 0x10 | 0x80 | kIncidentNoCharm;
    g.data->SetIncidentRecord(3, record.data(), record.size());
    const Bytes before = g.Stored(3);

    auto edit = g.Edit(3);
    ASSERT_TRUE(edit->IsUsable());
    EXPECT_FALSE(edit->IsModified());
    // SetNumber returns the value it kept: 40000 is cut to 32000, -7 is raised to -1, and slot
    // number 25 in the third start-order entry becomes 19.
    EXPECT_EQ(edit->SetNumber(IncidentNumber::SellPercent, 40000), 32000);
    EXPECT_EQ(edit->SetNumber(IncidentNumber::WanderNpc, -7), -1);
    EXPECT_EQ(edit->SetNumber(IncidentNumber::StartOrder, 25, 2), 19);
    // The boxes change their own bit only; the bits no box shows stay.
    edit->SetFlag(kIncidentNoTrade, true);
    edit->SetFlag(kIncidentNoCharm, false);
    EXPECT_TRUE(edit->IsModified());
    EXPECT_EQ(g.Stored(3), before) << "nothing reaches the store before Apply";
    ASSERT_TRUE(edit->Apply());
    EXPECT_FALSE(edit->IsModified());

    const Bytes after = g.Stored(3);
    for (std::size_t i = 0; i < before.size(); ++i) {
        // The only offsets allowed to differ: the sell percent word at 114 and 115, the third
        // start-order byte at 130 + 2, the wander NPC at 142 and the flags at 147.
        const bool edited = i == 114 || i == 115 || i == 142 || i == 132 || i == 147;
        EXPECT_TRUE(edited || before[i] == after[i]) << "byte " << i;
    }
    EXPECT_EQ(after[147], 0x01 | 0x10 | 0x80 | kIncidentNoTrade);
    EXPECT_EQ(after[132], 19);
    // The byte holds 0xFF, so it has to be read as signed to give -1 again.
    EXPECT_EQ(std::int8_t(after[142]), -1);

    // Recreate From copies the whole record and leaves it modified.
    ASSERT_TRUE(edit->RecreateFrom(5));
    EXPECT_TRUE(edit->IsModified());
    // The source's bytes move into the working copy but the target number stays, so an Apply would
    // write incident 5's contents over incident 3.
    EXPECT_EQ(edit->GetRecord(), 3);
    EXPECT_EQ(edit->GetWorkingCopy(), g.Stored(5));
    edit->SetName("A name longer than fifteen");
    EXPECT_EQ(edit->GetName(), "A name longer t");
}

// Stored 6 shows as 5, and one spin up stores 7. Zero is the exception to the shift: a typed 0 is
// stored as 0, not 1, and spinning down from there is refused.
TEST(IncidentEditController, TheGoldReleaseShowsSoundsOneLower) {
    IncidentGame g("incident-controller-sound", fixtures::DemoGame::W7Gold);
    Bytes record = g.Stored(0);
    record[146] = 6;
    g.data->SetIncidentRecord(0, record.data(), record.size());
    auto edit = g.Edit(0);
    EXPECT_EQ(edit->GetNumber(IncidentNumber::Sound), 5);
    EXPECT_TRUE(edit->Spin(IncidentNumber::Sound, true));
    EXPECT_EQ(edit->Ref().Get(W7Incident::kSound), 7);
    edit->SetNumber(IncidentNumber::Sound, 0);
    EXPECT_EQ(edit->Ref().Get(W7Incident::kSound), 0);
    EXPECT_FALSE(edit->Spin(IncidentNumber::Sound, false));
}

TEST(IncidentEditController, SlotsNameBlocksAndTheFirstUnusedBlockIsFoundOrAppended) {
    IncidentGame g("incident-controller-blocks", fixtures::DemoGame::W6);
    const int blocks = g.data->GetScriptCount();
    ASSERT_GE(blocks, 4);
    // Every incident's slots are cleared first, so the blocks in use are exactly those set below.
    for (int i = 0; i < g.data->GetIncidentCount(); ++i)
        g.SetSlots(i, {});
    g.SetSlots(0, {1, 2});
    g.SetSlots(1, {0, 4, 2});
    auto edit = g.Edit(2);
    // The working copy of the edited incident counts.
    edit->SetSlotBlock(0, 3);
    // Incident 0 uses blocks 1 and 2, incident 1 uses 4 and 2, and the unapplied working copy uses
    // 3, which leaves 5. Block 0 is not offered, although empty slots name it.
    EXPECT_EQ(edit->FindFirstUnusedBlock(), 5);
    // Block 2 is named by two stored incidents. Block 3 is named only by the incident being
    // edited, which does not count as another one.
    EXPECT_EQ(edit->OtherIncidentsUsing(2), (std::vector<int>{0, 1}));
    EXPECT_TRUE(edit->OtherIncidentsUsing(3).empty());

    // With every block in use a new empty block is appended and used.
    std::vector<int> all;
    // Block b goes to slot b - 1 of incident 3. Blocks 1 to 4 are in use already, so what matters
    // is that none of the later ones falls beyond the last slot.
    for (int b = 1; b < blocks; ++b)
        all.push_back(b);
    g.SetSlots(3, all);
    const int appended = edit->FindFirstUnusedBlock();
    // The new block takes the old count as its number, because numbering starts at 0.
    EXPECT_EQ(appended, blocks);
    EXPECT_EQ(g.data->GetScriptCount(), blocks + 1);
    for (int p = 0; p < kScriptCommands; ++p)
        EXPECT_EQ(g.Command(appended, p), 0u);

    // Slot words beyond the scenario's blocks index nothing.
    edit->SetSlotBlock(4, 300);
    edit->SetSlotBlock(5, -2);
    EXPECT_EQ(edit->SlotRowText(4), L"Script Slot 04  -> Script Block [300] (no such block)");
    EXPECT_EQ(edit->SlotRowText(0), L"Script Slot 00  -> Script Block [3]");
    ScriptCommand command;
    EXPECT_FALSE(edit->ReadCommand(300, 0, command));
    EXPECT_FALSE(edit->ReadCommand(-2, 0, command));
    EXPECT_FALSE(edit->WriteCommand(300, 0, Cmd(1, 1, 1)));
    // Position 7 is the last command of a block, so this read shows that the refusals above come
    // from the block number.
    EXPECT_TRUE(edit->ReadCommand(3, 7, command));
}

TEST(IncidentEditController, APendingCommandPicksTheLastSlotRunningItsBlock) {
    IncidentGame g("incident-controller-pending", fixtures::DemoGame::W7Dos);
    g.SetSlots(0, {0, 4, 6, 4, 0});
    // Read after SetSlots, so that writing the record back keeps the slots just set.
    Bytes record = g.Stored(0);
    record[130] = 2; // the first start-order slot
    g.data->SetIncidentRecord(0, record.data(), record.size());
    auto edit = g.Edit(0);
    struct Case {
        int pending;
        int slot;
        bool found;
    };
    // A pending command is numbered block * 8 + position: 4 * 8 + 5 = 37 means block 4, position
    // 5. Slots 1 and 3 both run block 4, and 3 wins.
    const Case cases[] = {
        {4 * 8 + 5, 3, true},  // two slots run block 4: the later one
        {6 * 8, 2, true},      //
        {9 * 8 + 1, 2, false}, // no slot runs block 9: the first start-order slot, nothing opened
        {-1, 2, false},        // no pending command
    };
    for (const Case& c : cases) {
        // Starts as true, so the cases expecting false pass only if StartSlot writes it.
        bool found = true;
        EXPECT_EQ(edit->StartSlot(c.pending, found), c.slot) << c.pending;
        EXPECT_EQ(found, c.found) << c.pending;
    }
    // A start-order byte naming no slot starts at slot 0.
    record[130] = 40;
    g.data->SetIncidentRecord(0, record.data(), record.size());
    // The controller still holds the record with start slot 2; it has to load again to see the 40.
    edit->Load(0);
    bool found = true;
    EXPECT_EQ(edit->StartSlot(-1, found), 0);
}

TEST(IncidentEditController, CommandsAreWrittenAtOnceAndBlockZeroStaysUntouched) {
    IncidentGame g("incident-controller-commands", fixtures::DemoGame::W7Dos);
    auto edit = g.Edit(0);
    ASSERT_TRUE(edit->WriteCommand(2, 0, Cmd(1, 700, 1)));
    ASSERT_TRUE(edit->WriteCommand(2, 1, Cmd(9, 12, 0)));
    // Type 1, parameter 1 and operand 700 (0x02BC) make 0x010102BC. It is in the store without an
    // Apply.
    EXPECT_EQ(g.Command(2, 0), 0x010102BCu);
    EXPECT_FALSE(edit->IsModified()) << "commands are not part of the incident record";

    // Moving up exchanges the command with the one above it, so both positions are checked.
    EXPECT_TRUE(edit->MoveCommand(2, 1, true));
    EXPECT_EQ(g.Command(2, 0), 0x0900000Cu);
    EXPECT_EQ(g.Command(2, 1), 0x010102BCu);
    EXPECT_FALSE(edit->MoveCommand(2, 0, true)) << "nothing above the first";
    EXPECT_FALSE(edit->MoveCommand(2, 7, false)) << "nothing below the last";
    EXPECT_TRUE(edit->ClearBlock(2));
    for (int p = 0; p < kScriptCommands; ++p)
        EXPECT_EQ(g.Command(2, p), 0u);

    const std::uint32_t zero = g.Command(0, 0);
    EXPECT_FALSE(edit->WriteCommand(0, 0, Cmd(1, 1, 1)));
    EXPECT_FALSE(edit->ClearBlock(0));
    // Position 1 could move up in another block, as it did in block 2, so the refusal here is due
    // to block 0.
    EXPECT_FALSE(edit->MoveCommand(0, 1, true));
    EXPECT_EQ(g.Command(0, 0), zero);
}

TEST(IncidentEditController, JumpsPushTheShownSlotAndReturnsGoBack) {
    for (fixtures::DemoGame kind : {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos}) {
        IncidentGame g(std::string("incident-controller-jumps-") + fixtures::DemoGameFolderName(kind), kind);
        const bool w6 = kind == fixtures::DemoGame::W6;
        auto edit = g.Edit(0);
        EXPECT_EQ(edit->FollowCommand(3, Cmd(0, 0, 0)), -1) << "a return with nothing to go back to";
        EXPECT_EQ(edit->FollowCommand(3, Cmd(1, 0, 5)), -1) << "not a jump";
        // The parameter is the target slot. Following the jump pushes slot 3, and the next jump
        // pushes 7, so the stack is 3, 7 before the games part ways.
        EXPECT_EQ(edit->FollowCommand(3, Cmd(34, 0, 7)), 7);
        EXPECT_EQ(edit->FollowCommand(7, Cmd(27, 2, 12)), 12);
        // In W7 this pushes 12 as well, giving 3, 7, 12; in W6 the command is no jump and the
        // stack stays 3, 7.
        EXPECT_EQ(edit->FollowCommand(12, Cmd(41, 0, 9)), w6 ? -1 : 9) << "W7's attitude check jumps";
        EXPECT_EQ(edit->FollowCommand(12, Cmd(29, 50, 40)), -1) << "a slot word naming no slot";
        // A return pops the latest slot, whatever slot is shown. W6 gets 7 and then 3, W7 gets 12
        // and then 7. The refused jump to slot 40 pushed nothing, or 12 would come back in W6 too.
        EXPECT_EQ(edit->FollowCommand(w6 ? 12 : 9, Cmd(21, 0, 0)), w6 ? 7 : 12);
        EXPECT_EQ(edit->FollowCommand(0, Cmd(18, 0, 0)), w6 ? 3 : 7);
        // In the W7 run slot 3 is still on the stack here, so that run is the one that shows Load
        // clearing it.
        edit->Load(0);
        EXPECT_TRUE(edit->BackStack().empty()) << "loading empties the back-stack";
    }
}

TEST(IncidentEditController, TheNamesFollowApplyAndCreateAndTheSearchWalksThem) {
    IncidentGame g("incident-controller-names", fixtures::DemoGame::W7Dos);
    auto edit = g.Edit(3);
    ASSERT_EQ(int(edit->GetNames().size()), g.data->GetIncidentCount());
    EXPECT_EQ(edit->GetNames()[3], edit->StoredNameOf(3));
    EXPECT_TRUE(edit->TakeChangedNames().empty());

    edit->SetName("Zanderkeep");
    EXPECT_NE(edit->GetNames()[3], L"Zanderkeep") << "the list keeps the stored name until Apply";
    ASSERT_TRUE(edit->Apply());
    EXPECT_EQ(edit->GetNames()[3], L"Zanderkeep");
    // Taking the list also empties it: the later call after CreateFrom returns the new incident
    // alone.
    EXPECT_EQ(edit->TakeChangedNames(), std::vector<int>{3});
    EXPECT_EQ(edit->Find(L"zanderKEEP", 0, 1), 3);
    // The search runs from the given start to the end and does not wrap round to incident 3.
    EXPECT_EQ(edit->Find(L"zanderKEEP", 4, 1), -1);

    const int created = edit->CreateFrom(3);
    ASSERT_GE(created, 0);
    ASSERT_EQ(int(edit->GetNames().size()), created + 1);
    EXPECT_EQ(edit->TakeChangedNames(), std::vector<int>{created});
    // Starting at 4 skips the original, so the match is the copy, and part of a name is enough.
    EXPECT_EQ(edit->Find(L"Zander", 4, 1), created);
}

TEST(IncidentEditController, CreatesCopiesUpToTheStoresLimit) {
    IncidentGame g("incident-controller-create", fixtures::DemoGame::W7Dos);
    // Collects the texts of the messages the store shows, so that the test can count them.
    fixtures::Answers told(*g.data, vl::kIdOk);
    const std::vector<std::wstring>& messages = told.texts;
    auto edit = g.Edit(1);
    const int created = edit->CreateFrom(1);
    // The demo game has incidents 0 to 15, so the first copy becomes 16.
    ASSERT_EQ(created, 16);
    EXPECT_EQ(edit->GetRecord(), created);
    EXPECT_FALSE(edit->IsModified());
    EXPECT_EQ(g.Stored(created), g.Stored(1));
    while (g.data->GetIncidentCount() < 256)
        ASSERT_GE(edit->CreateFrom(0), 0);
    EXPECT_EQ(edit->CreateFrom(0), -1) << "the 257th incident";
    // One message in total, so the creations that succeeded showed none.
    EXPECT_EQ(messages.size(), 1u) << "the store says why";
    EXPECT_EQ(edit->GetRecord(), 255) << "a refusal leaves the editor as it was";
}

} // namespace
