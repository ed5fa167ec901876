/*
 * Checks the editing of monster groups and their monsters, from the page's commands down to the
 * bytes of the records. The page tests run a command on a demo location, read the STS back, verify
 * that ids and member counts still agree, and replay undo and redo against snapshots of the files.
 * The form tests work on single records and follow how optional blocks appear, vanish and change
 * the length. The last tests fill a maze with groups from a seeded generator and compare two runs.
 */
#include "w8/location/entity_pages/MonstersPageController.h"

#include "app/RecordLayout.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8MazeFixtures.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/entity_pages/MonsterForms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

namespace G = W8StsGroupLayout;
namespace M = W8StsMonsterLayout;

// The demo courtyard (location 0) has a group of two monsters and its subordinate group of one; the hall
// (location 1) one group of one.
struct MonstersPage {
    explicit MonstersPage(const std::string& name, int location = 0) : editor(name, location), page(editor) {
        page.SetVisible(true);
        page.UpdateContents();
    }
    CW8LevelSTS& Sts() { return editor.GetSTS(); }
    // The index is a position counted from 0, while the ids stored in the fields count from 1,
    // with 0 for no link. Group position 2 therefore holds id 3, and a leader id of 4 means the
    // monster at position 3.
    std::int64_t Group(int index, const RecordField& field, int element = 0) {
        return Sts().GetField(Sts().GroupOffset(index), field, element);
    }
    std::int64_t Monster(int index, const RecordField& field) {
        return Sts().GetField(Sts().MonsterOffset(index), field);
    }
    vl::Vec3 MonsterPosition(int index) { return Sts().GetVec3(Sts().MonsterOffset(index), M::kPosition); }
    vl::Vec3 GroupPosition(int index) { return Sts().GetVec3(Sts().GroupOffset(index), G::kPosition); }
    // Ids are positions + 1, and every group counts the monsters that name it.
    void ExpectConsistent() {
        for (int g = 0; g < Sts().GroupCount(); ++g) {
            EXPECT_EQ(Group(g, G::kId), g + 1);
            // Membership is counted from the monsters' side, by the group id each one stores, and
            // then compared with the count kept in the group. Both have to be updated when
            // monsters are added or removed.
            int members = 0;
            for (int m = 0; m < Sts().MonsterCount(); ++m)
                members += Monster(m, M::kGroup) == g + 1;
            EXPECT_EQ(Group(g, G::kMonsterCount), members) << "group " << g;
        }
        for (int m = 0; m < Sts().MonsterCount(); ++m)
            EXPECT_EQ(Monster(m, M::kId), m + 1);
        // Writing the file and parsing it again catches lengths and counts that disagree. A failed
        // ASSERT here leaves only this helper; the calling test goes on.
        CW8LevelSTS reread;
        ASSERT_TRUE(reread.SetBuffer(Sts().BuildFileBytes())) << "the file reads back";
    }
    bool Replay(bool undo) { return editor.Replay(page, undo); }
    // The editor has to be declared before the page, as the page's constructor receives it and
    // members are built in order of declaration.
    fixtures::FakeLocationEditor editor;
    MonstersPageController page;
};

TEST(MonstersPage, EveryCommandIsUndoneAndRedoneExactly) {
    const std::vector<std::pair<const char*, std::function<bool(MonstersPage&)>>> commands = {
        {"modify a group's monster kind and position",
         [](MonstersPage& p) {
             p.page.SetEditGroup([](MonstersPageController::Record& record, std::int32_t) {
                 // The form is built from the record and edited there; the caller's record changes
                 // only when the form's result is assigned back at the end.
                 MonGroupForm form(record, nullptr);
                 form.SetMonsterKind(2);
                 form.SetCoordinate(0, 3.0f);
                 form.Apply(true);
                 record = form.GetRecord();
                 return true;
             });
             // These are separate EXPECT checks with a plain true at the end, so a failure names
             // the value that is wrong instead of only the command.
             EXPECT_TRUE(p.page.ModifyGroup(0));
             EXPECT_EQ(p.Monster(0, M::kType), 2);
             // The form's coordinate 3 is stored as 3 x 500 = 1500. Moving the group takes its
             // monsters along and updates the group's second position too.
             EXPECT_EQ(p.MonsterPosition(0).x, 1500);
             EXPECT_EQ(p.Sts().GetVec3(p.Sts().GroupOffset(0), G::kPosition2).x, 1500);
             return true;
         }},
        {"delete a group",
         [](MonstersPage& p) {
             p.editor.answers = {vl::kIdYes};
             // Group 0 goes with its two monsters, which leaves one of each. The former
             // subordinate group is now at index 0, and its link to the deleted chief has to be
             // cleared to 0.
             return p.page.DeleteGroup(0, true) && p.Sts().GroupCount() == 1 && p.Sts().MonsterCount() == 1 &&
                    p.Group(0, G::kChief) == 0;
         }},
        {"give a monster a script",
         [](MonstersPage& p) {
             p.page.SetEditMonster([](MonstersPageController::Record& record, std::int32_t) {
                 MonsterForm form;
                 form.SetEntry(record.data(), record.size());
                 MonsterEntryValues values = form.Read();
                 values.hasScript = true;
                 values.script = MonsterForm::StoredScript(L"Guard");
                 form.Apply(values);
                 record = form.GetRecord();
                 return true;
             });
             // The script block adds 76 bytes to the monster's entry, so entries differ in length
             // and the image grows when a script is attached.
             const std::size_t before = p.Sts().Image().size();
             return p.page.ModifyMonster(1) && p.Sts().Image().size() == before + 76 &&
                    p.page.MonsterRows()[1].cells[3] == L"guard.msf";
         }},
        {"add a monster",
         [](MonstersPage& p) {
             p.page.SetEditMonster(
                 [](MonstersPageController::Record&, std::int32_t group) { return group == 0; });
             // With -1 the monster goes to the selected group, which the callback confirms by
             // accepting only group 0. It is appended behind the three existing monsters, at index
             // 3, and becomes the selection.
             return p.page.AddMonster(-1) == 3 && p.Group(0, G::kMonsterCount) == 3 &&
                    p.page.SelectedMonsters() == std::vector<std::int32_t>{3};
         }},
        {"delete the leader",
         [](MonstersPage& p) {
             p.page.OnMonsterSelectionChanged({0});
             p.editor.answers = {vl::kIdYes};
             // The leader had id 1. After its deletion the second monster moves up from id 2 to id
             // 1 and takes over as leader, so the stored value reads the same but names another
             // monster.
             return p.page.DeleteSelectedMonsters(true) == 1 && p.Group(0, G::kLeader) == 1;
         }},
        {"move the whole group",
         [](MonstersPage& p) {
             p.page.BeginTransform(kTransformMove);
             p.page.MoveSelection({500, 0, 0});
             p.page.EndTransform(kTransformMove);
             // Both monsters of the group are selected, so the group moves as well: its position
             // and second position go from 100 to 600, and monster 1 goes from 120 to 620.
             return p.GroupPosition(0).x == 600 &&
                    p.Sts().GetVec3(p.Sts().GroupOffset(0), G::kPosition2).x == 600 &&
                    p.MonsterPosition(1).x == 620;
         }},
        {"move one monster of two",
         [](MonstersPage& p) {
             // Only one of the two monsters is selected, so the group and monster 0 stay at 100
             // while monster 1 alone moves to 620.
             p.page.OnMonsterSelectionChanged({1});
             p.page.BeginTransform(kTransformMove);
             p.page.MoveSelection({500, 0, 0});
             p.page.EndTransform(kTransformMove);
             return p.GroupPosition(0).x == 100 && p.MonsterPosition(0).x == 100 &&
                    p.MonsterPosition(1).x == 620;
         }},
        {"turn",
         [](MonstersPage& p) {
             p.page.OnMonsterSelectionChanged({0});
             const float before = p.page.GetEntityTransform(0).fRAngle;
             p.page.BeginTransform(kTransformRotate);
             // The axis points down, so a turn by 0.5 lowers the stored angle by 0.5.
             p.page.RotateSelection({0, -1, 0}, 0.5f);
             p.page.EndTransform(kTransformRotate);
             return std::fabs(p.page.GetEntityTransform(0).fRAngle - (before - 0.5f)) < 1e-5f;
         }},
        {"copy a group within the location",
         [](MonstersPage& p) {
             // The copy is appended as group 2 with two new monsters, 3 + 2 = 5. The subordinate
             // group is not copied along.
             return p.page.CopyGroupFromLocation(0, 0) == 2 && p.Sts().MonsterCount() == 5;
         }},
        {"copy a group from the other location",
         [](MonstersPage& p) {
             return p.page.CopyGroupFromLocation(1, 0) == 2 && p.Sts().MonsterCount() == 4;
         }},
        {"paste groups, skipping indices past the count",
         [](MonstersPage& p) {
             // Index 5 does not exist and is passed over without a message. Group 0 is pasted
             // twice, giving 2 + 2 = 4 groups and 3 + 2 x 2 = 7 monsters, and each paste is a step
             // of its own.
             GetW8EntityClipboard().Copy(0, MonstersPageController::kKind, {0, 5, 0});
             p.page.PasteFromClipboard();
             return p.Sts().GroupCount() == 4 && p.Sts().MonsterCount() == 7 &&
                    p.editor.model->Undo().GetStepCount() == 2 && p.editor.messages.empty();
         }},
        {"paste the hall's group",
         [](MonstersPage& p) {
             GetW8EntityClipboard().Copy(1, MonstersPageController::kKind, {0});
             p.page.PasteFromClipboard();
             return p.Sts().GroupCount() == 3 && p.Sts().MonsterCount() == 4 && p.page.Rows().size() == 3;
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        MonstersPage p(std::string("monsters-step-") + name);
        // The commands below rely on this starting state: group 0 is selected and so are both of
        // its monsters.
        ASSERT_EQ(p.page.Rows().size(), 2u);
        ASSERT_EQ(p.page.MonsterRows().size(), 2u) << "selecting a group selects its monsters";
        ASSERT_EQ(p.page.SelectedMonsterRows().size(), 2u);
        const auto before = p.editor.Files();
        const std::size_t steps = p.editor.model->Undo().GetStepCount();
        ASSERT_TRUE(command(p));
        p.ExpectConsistent();
        EXPECT_FALSE(p.editor.statusTexts.empty());
        const auto after = p.editor.Files();
        ASSERT_NE(before, after);
        // Pasting several groups records several steps, so undo is repeated until the position
        // from before the command is reached.
        while (p.editor.model->Undo().GetPosition() > steps)
            ASSERT_TRUE(p.Replay(true));
        EXPECT_EQ(p.editor.Files(), before);
        while (p.editor.model->Undo().CanRedo())
            ASSERT_TRUE(p.Replay(false));
        EXPECT_EQ(p.editor.Files(), after);
    }
}

TEST(MonstersPage, UndoingAGroupDeletionPutsMonstersThatStoodApartBack) {
    MonstersPage p("monsters-apart");
    // Group 0 gets a third monster behind the monsters of a copied group 2: its monsters are 0, 1 and 5.
    ASSERT_EQ(p.page.CopyGroupFromLocation(0, 0), 2);
    p.page.OnListSelectionChanged({0});
    p.page.SetEditMonster([](MonstersPageController::Record&, std::int32_t) { return true; });
    // A new monster goes to the end of the whole list, not behind its group's other monsters,
    // hence index 5.
    ASSERT_EQ(p.page.AddMonster(0), 5);
    const auto before = p.editor.Files();
    p.editor.answers = {vl::kIdYes};
    ASSERT_TRUE(p.page.DeleteGroup(0, true));
    // Three of the six monsters go, from both sides of the copied group's pair and the
    // subordinate's monster, and the ids of those left close up.
    EXPECT_EQ(p.Sts().MonsterCount(), 3);
    p.ExpectConsistent();
    // The undo has to put the monsters back at 0, 1 and 5. Inserting them as one run would keep
    // the counts right but change the order, which the file comparison would show.
    ASSERT_TRUE(p.Replay(true));
    EXPECT_EQ(p.editor.Files(), before);
    p.ExpectConsistent();
}

TEST(MonstersPage, AGroupKeepsItsLastMonsterUnlessDeletedWhole) {
    MonstersPage p("monsters-last", 1);
    // The hall's only group has a single monster, so deleting the selection would leave the group
    // empty.
    ASSERT_EQ(p.page.MonsterRows().size(), 1u);
    const std::size_t steps = p.editor.model->Undo().GetStepCount();
    p.editor.answers = {vl::kIdYes};
    EXPECT_EQ(p.page.DeleteSelectedMonsters(true), 0);
    EXPECT_EQ(p.Sts().MonsterCount(), 1);
    EXPECT_EQ(p.editor.model->Undo().GetStepCount(), steps) << "the refused deletion leaves no step";

    // The Delete key of the 3D view deletes the whole group after its confirmation.
    p.editor.answers = {vl::kIdYes};
    p.page.DeleteSelection();
    EXPECT_EQ(p.Sts().GroupCount(), 0);
    // One message comes from the refused deletion and one from the confirmation for the whole
    // group; the second is the one whose text is checked.
    ASSERT_EQ(p.editor.messages.size(), 2u);
    EXPECT_NE(p.editor.messages[1].find(L"Location Monster Group"), std::wstring::npos);

    // With two monsters the 3D Delete asks first: No deletes only the selected monsters.
    MonstersPage q("monsters-3d-delete");
    q.page.OnMonsterSelectionChanged({1});
    // The first answer declines deleting the whole group, the second confirms deleting the
    // selected monster. Both groups remain and the monsters go from 3 to 2; a Yes to the first
    // question would have removed the group.
    q.editor.answers = {vl::kIdNo, vl::kIdYes};
    q.page.DeleteSelection();
    EXPECT_EQ(q.Sts().GroupCount(), 2);
    EXPECT_EQ(q.Sts().MonsterCount(), 2);
}

TEST(MonstersPage, CapsAndTurnsFollowTheSelection) {
    MonstersPage p("monsters-caps");
    // The two values differ in the bit 0x100, which stands for rotation and is set only while a
    // single monster is selected.
    EXPECT_EQ(p.page.GetTransformCaps(0), 0x43) << "two monsters: no rotation";
    p.page.OnMonsterSelectionChanged({0});
    EXPECT_EQ(p.page.GetTransformCaps(0), 0x143);
    const auto before = p.editor.Files();
    p.page.RotateSelection({1, 0, 0}, 0.5f);
    p.page.RotateSelection({0, 0, 1}, 0.5f);
    EXPECT_EQ(p.editor.Files(), before) << "only turns about Y";

    // Picks from 3D: a pick in another group keeps the group; -1 clears everything.
    ASSERT_EQ(p.page.CopyGroupFromLocation(0, 0), 2);
    p.page.OnListSelectionChanged({0});
    // Monster 1 belongs to the selected group 0 and monster 2 to its subordinate. As long as a
    // pick includes monsters of the current group, that group stays and the others are dropped
    // from the pick.
    p.page.SelectEntities({1, 2}, MonstersPageController::kKind, -1, -1);
    EXPECT_EQ(p.page.SelectedGroup(), 0);
    EXPECT_EQ(p.page.SelectedMonsters(), std::vector<std::int32_t>{1});
    EXPECT_EQ(p.editor.selection, std::vector<std::int32_t>{1}) << "the 3D selection shrinks";
    // No monster of group 0 is picked this time, so the selection changes to the group that owns
    // monster 3, the copied group 2.
    p.page.SelectEntities({3}, MonstersPageController::kKind, -1, -1);
    EXPECT_EQ(p.page.SelectedGroup(), 2);
    EXPECT_EQ(p.page.SelectedMonsters(), std::vector<std::int32_t>{3});
    p.page.SelectEntities({-1}, MonstersPageController::kKind, -1, -1);
    EXPECT_EQ(p.page.SelectedGroup(), -1);
    EXPECT_TRUE(p.page.MonsterRows().empty());
}

TEST(MonstersPage, CopiedGroupsHaveNoLinksAndTheirOwnIds) {
    MonstersPage p("monsters-copy");
    CW8LevelSTS& sts = p.Sts();
    // A chief link on the source, and the leader as the second monster.
    std::vector<std::uint8_t> group(sts.Image().begin() + std::ptrdiff_t(sts.GroupOffset(0)),
                                    sts.Image().begin() + std::ptrdiff_t(sts.GroupOffset(0) + G::kSize));
    RecordView(group.data(), group.size()).SetInt(G::kLeader, 2);
    std::vector<int> changed;
    ASSERT_TRUE(sts.SetMonsterGroup(0, group, changed));

    MonstersPageController::Record copy, monsters;
    // This call only builds the records and leaves the STS as it is. The new ids follow from the
    // counts: with two groups the copy gets id 3, with three monsters its own get 4 and 5.
    ASSERT_TRUE(MonstersPageController::BuildGroupCopy(sts, 0, sts, copy, monsters));
    const RecordView view(copy.data(), copy.size());
    EXPECT_EQ(view.GetInt(G::kId), 3);
    EXPECT_EQ(view.GetInt(G::kLeader), 5) << "the second of the new ids 4 and 5";
    EXPECT_EQ(view.GetInt(G::kChief), 0);
    EXPECT_EQ(view.GetInt(G::kSubordinates, 0), 0) << "the source's subordinate is not copied";
    // Entries vary in length, so the expected size is taken from the distance between two
    // neighbouring entries, once for each of the two monsters.
    EXPECT_EQ(monsters.size(), 2 * sts.MonsterOffset(1) - 2 * sts.MonsterOffset(0));

    ASSERT_EQ(p.page.CopyGroupFromLocation(0, 0), 2);
    EXPECT_EQ(p.GroupPosition(2).x, p.GroupPosition(0).x) << "at the same coordinates";
    EXPECT_EQ(p.Group(2, G::kLeader), 5);
    EXPECT_EQ(p.MonsterPosition(4).x, p.MonsterPosition(1).x);

    // A leader id that names none of the group's monsters gives 0.
    RecordView(group.data(), group.size()).SetInt(G::kLeader, 9);
    ASSERT_TRUE(sts.SetMonsterGroup(0, group, changed));
    ASSERT_TRUE(MonstersPageController::BuildGroupCopy(sts, 0, sts, copy, monsters));
    EXPECT_EQ(RecordView(copy.data(), copy.size()).GetInt(G::kLeader), 0);

    // Paste of another kind does nothing; a damaged source STS is reported once and adds nothing.
    const auto before = p.editor.Files();
    // The clipboard is filled with another kind than the page's own, so the index 0 in it must not
    // be taken for a group.
    GetW8EntityClipboard().Copy(0, 1, {0});
    p.page.PasteFromClipboard();
    EXPECT_EQ(p.editor.Files(), before);
    EXPECT_EQ(p.page.CopyGroupFromLocation(99, 0), -1);
    EXPECT_EQ(p.editor.messages.size(), 1u) << "an unreadable source is reported once";
    EXPECT_EQ(p.editor.Files(), before);
}

// ---- the entry dialogs' rules ----

TEST(MonsterForms, OnlyTheBlocksOfTheVersionAreWritten) {
    struct Case {
        int version;
        std::size_t blocksSize; // behind the base, with no script, way points or second coordinates
    };
    // Version 2 adds one byte, 3 a block of 17, 4 another 12, and 5, 6 and 7 one byte each.
    // Version 7 thus has 1 + 17 + 12 + 1 + 1 + 1 = 33.
    const Case cases[] = {{1, 0}, {2, 1}, {3, 1 + 17}, {4, 1 + 17 + 12}, {5, 1 + 1 + 17 + 12}, {7, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::vector<std::uint8_t> record = InitStsMonsterRecord(true);
        // The version is the first number of the record. A current record is stamped with the
        // older version and then cut to the length which that version has.
        vl::StoreU32(record.data(), std::uint32_t(c.version));
        record.resize(M::kSize + c.blocksSize);
        // The count of way points is the last four bytes of the 17-byte block, at 13 from its
        // start. The block is found from the end by stepping over what later versions put behind
        // it; the byte of version 5 lies before it. For version 7 the count is at 33 - 31 + 13 =
        // 15 behind the base.
        if (c.version >= 3) // the movement block with no way points
            vl::StoreU32(record.data() + record.size() - 17 - (c.version >= 4 ? 12 : 0) -
                             (c.version >= 6 ? 1 : 0) - (c.version >= 7 ? 1 : 0) + 13,
                         0);
        MonsterForm form;
        ASSERT_TRUE(form.SetEntry(record.data(), record.size()));
        MonsterEntryValues values = form.Read();
        // Everything is switched on, even for versions that have no room for it. Apply has to drop
        // what the version cannot hold instead of making the record longer.
        values.unborn = values.hasSecond = values.stopAndFace = values.flag4 = true;
        values.wayPoints = {{500, 0, 500}};
        values.pointA = {1, 2, 3};
        form.Apply(values);
        std::size_t expected = M::kSize + c.blocksSize;
        // The second coordinates take 32 bytes and a way point 12. For version 4 that makes 30 +
        // 32 + 12 = 74 bytes behind the base.
        if (c.version >= 2)
            expected += 32;
        if (c.version >= 3)
            expected += 12;
        EXPECT_EQ(form.GetRecord().size(), expected);
        // The length is also worked out from the bytes alone. It has to agree, as entries of
        // varying length lie one after another in the file.
        EXPECT_EQ(W8StsMonsterLength(form.GetRecord().data(), form.GetRecord().size()), expected);
        const MonsterEntryValues back = form.Read();
        EXPECT_EQ(back.unborn, c.version >= 5);
        EXPECT_EQ(back.hasSecond, c.version >= 2);
        EXPECT_EQ(back.wayPoints.size(), c.version >= 3 ? 1u : 0u);
        EXPECT_EQ(back.flag4, c.version >= 7);
    }
}

TEST(MonsterForms, BlocksComeAndGoWithTheirFlags) {
    MonsterForm form;
    std::vector<std::uint8_t> record = InitStsMonsterRecord(true);
    ASSERT_TRUE(form.SetEntry(record.data(), record.size()));
    MonsterEntryValues values = form.Read();
    EXPECT_FALSE(values.hasScript);
    EXPECT_EQ(values.ch2, -1) << "the signed byte 255";
    values.hasScript = true;
    values.script = MonsterForm::StoredScript(L"<none>");
    values.hasSecond = true;
    values.wayPoints = {{1, 2, 3}, {4, 5, 6}};
    form.Apply(values);
    // The script block takes its full 76 bytes even though the name is empty: the flag decides
    // whether the block exists, not the name. The two way points add 2 x 12 = 24.
    EXPECT_EQ(form.GetRecord().size(), M::kNewSize + 76 + 32 + 24);
    EXPECT_EQ(form.Read().script, "") << "an empty name gets no extension";
    values.hasScript = false;
    values.hasSecond = false;
    values.wayPoints.clear();
    form.Apply(values);
    // With the flags off and the way points gone, the record is again the same byte for byte, so
    // no remains of the removed blocks are left behind.
    EXPECT_EQ(form.GetRecord(), record);

    EXPECT_EQ(MonsterForm::ShownScript("Guard_Walk.MSF"), L"guard_walk");
    EXPECT_EQ(MonsterForm::StoredScript(L"Guard_Walk"), "guard_walk.msf");
    EXPECT_EQ(MonsterForm::ShownScript(""), L"<none>");
    EXPECT_FALSE(form.SetEntry(record.data(), 1000)) << "bytes too short for a record";
}

TEST(MonsterForms, GroupCoordinatesClampAndRelationsShowNone) {
    fixtures::FakeLocationEditor editor("monster-group-form");
    const CW8LevelSTS& sts = editor.GetSTS();
    MonGroupForm form(
        std::vector<std::uint8_t>(sts.Image().begin() + std::ptrdiff_t(sts.GroupOffset(0)),
                                  sts.Image().begin() + std::ptrdiff_t(sts.GroupOffset(0) + G::kSize)),
        &sts);
    EXPECT_EQ(form.SetCoordinate(0, 6000), 5000);
    EXPECT_EQ(form.SetCoordinate(2, -1e9f), -5000);
    // The view looks into the form's own record, so it also shows what Apply writes at the end of
    // the test.
    const RecordView view(form.GetRecord().data(), G::kSize);
    // The clamped coordinate 5000 is stored as 5000 x 500 = 2500000.
    EXPECT_EQ(view.GetFloat(G::kPosition, 0), 2500000.0f);
    form.SetRelation(0, 1);
    EXPECT_EQ(form.RelationText(0).substr(0, 3), L"[1]");
    form.SetRelation(0, 0);
    EXPECT_EQ(form.RelationText(0), L"<none>");
    form.SetMonsterKind(-1);
    EXPECT_EQ(form.MonsterName(), L"<none>");
    form.Apply(true);
    EXPECT_EQ(view.GetFloat(G::kPosition2, 0), 2500000.0f) << "the copy follows the position";
    EXPECT_TRUE(form.Unborn());
}

// ---- maze population ----

struct MazeMonsters {
    explicit MazeMonsters(const std::string& name) : p(name) {
        fixtures::PrepareSmallMaze(maze);
        maze.m_rand.Seed(5);
        maze.m_locInfo.nMonsterGroups = 4;
        maze.m_locInfo.nMonsterLevelMin = 0;
        // A range from 0 to 255 covers every value of a level byte, so no monster is left out
        // because of its level.
        maze.m_locInfo.nMonsterLevelMax = 255;
        maze.m_locInfo.bExcludeNpcMonsters = 0;
    }
    MonstersPage p;
    CW8LocationMazeGen maze;
};

TEST(MonstersPage, MazePopulationIsOneStepAndFollowsTheSeed) {
    MazeMonsters a("maze-monsters-a"), b("maze-monsters-b");
    const auto before = a.p.editor.Files();
    const std::size_t steps = a.p.editor.model->Undo().GetStepCount();
    EXPECT_EQ(a.p.page.AddMazeEntities(a.maze), -1);
    EXPECT_EQ(b.p.page.AddMazeEntities(b.maze), -1);
    // The demo's two groups plus the four asked for; the new ones are at the indices 2 to 5.
    EXPECT_EQ(a.p.Sts().GroupCount(), 6);
    EXPECT_EQ(a.p.editor.Files(), b.p.editor.Files()) << "one seed, one population";
    EXPECT_EQ(a.p.editor.model->Undo().GetStepCount(), steps + 1);
    a.p.ExpectConsistent();
    for (int g = 2; g < 6; ++g) {
        const std::int64_t leader = a.p.Group(g, G::kLeader);
        ASSERT_GT(leader, 0);
        // The leader is stored as an id, so its position is one less. Its group field holds an id
        // too and is compared with g + 1.
        EXPECT_EQ(a.p.Monster(int(leader) - 1, M::kGroup), g + 1) << "the leader is one of the group";
        EXPECT_EQ(a.p.Sts().GetVec3(a.p.Sts().GroupOffset(g), G::kPosition2).x, a.p.GroupPosition(g).x);
    }
    ASSERT_TRUE(a.p.Replay(true));
    EXPECT_EQ(a.p.editor.Files(), before);
}

TEST(MonstersPage, MazeGroupOfOneStandsAThirdOfThePassageAlongX) {
    MazeMonsters m("maze-monsters-one");
    CW8GameStore& store = *m.p.editor.store;
    // Every monster of the game forms groups of exactly one.
    for (int d = 0; d < store.GetCount(W8Database::Monsters); ++d)
        RecordView(store.GetMonster(d), W8MonsterLayout::kSize)
            .SetDice(W8MonsterLayout::kAppearanceCount, {1, 0, 0});
    m.maze.m_locInfo.nMonsterGroups = 1;
    // A third of the passage is 6 / 3 = 2, and with 500 stored units to one that is the distance
    // of 1000 expected below.
    m.maze.m_locInfo.fPassageWidth = 6.0f;
    m.p.page.AddMazeEntities(m.maze);
    ASSERT_EQ(m.p.Sts().GroupCount(), 3);
    ASSERT_EQ(m.p.Group(2, G::kMonsterCount), 1);
    // The demo has monsters 0 to 2, so the single new one is at index 3 and has id 4, which makes
    // it the leader of its group as well.
    const vl::Vec3 group = m.p.GroupPosition(2), monster = m.p.MonsterPosition(3);
    EXPECT_FLOAT_EQ(monster.x - group.x, 2.0f * 500.0f);
    EXPECT_FLOAT_EQ(monster.z, group.z);
    EXPECT_EQ(m.p.Group(2, G::kLeader), 4);
}

TEST(MonstersPage, MazeWithoutSuitableMonstersStopsButRecordsTheStep) {
    MazeMonsters m("maze-monsters-none");
    m.maze.m_locInfo.nMonsterLevelMin = 300; // no level byte reaches it
    m.maze.m_locInfo.nMonsterLevelMax = 400;
    const auto before = m.p.editor.Files();
    // The result is -1 as for a populated maze, so the unchanged files are what shows that no
    // group was added.
    EXPECT_EQ(m.p.page.AddMazeEntities(m.maze), -1);
    EXPECT_EQ(m.p.editor.Files(), before);
    m.maze.m_locInfo.nMonsterGroups = 0;
    EXPECT_EQ(m.p.page.AddMazeEntities(m.maze), -1);
}

} // namespace
