/*
 * Checks parsing, editing and saving of STS level files, along with the monster record helpers and
 * display texts that go with them. A typical test builds file bytes from a small spec, loads them
 * through Attach and SetBuffer, makes an edit and reads raw fields back at offsets the object
 * reports. Those offsets shift when records are inserted or deleted, so they are asked for afresh
 * after an edit. Parsing numbers items, groups and monsters from 1 in file order, and inserts and
 * deletes must keep that numbering; two tests therefore parse the edited image again and demand
 * identical bytes.
 */
#include "w8/levels/W8LevelSTS.h"
#include "tests/w8/levels/LevelTestUtil.h"
#include "w8/levels/StsMonsterRecord.h"
#include "w8/levels/StsTexts.h"

#include "platform/ByteOrder.h"

namespace {

using namespace leveltest;
using namespace W8StsLayout;
using fixtures::StsFileSpec;

// Where the fields the tests look at lie in their records.
constexpr std::size_t kGroupId = W8StsGroupLayout::kId.offset,
                      kGroupCount1 = W8StsGroupLayout::kMonsterCount.offset,
                      kGroupCount2 = W8StsGroupLayout::kMonsterCount2.offset,
                      kGroupLeader = W8StsGroupLayout::kLeader.offset,
                      kGroupChief = W8StsGroupLayout::kChief.offset,
                      kGroupSubs = W8StsGroupLayout::kSubordinates.offset,
                      kGroupType = W8StsGroupLayout::kType.offset,
                      kGroupPos2 = W8StsGroupLayout::kPosition2.offset, kGroupSize = W8StsGroupLayout::kSize;
constexpr std::size_t kMonsterId = W8StsMonsterLayout::kId.offset,
                      kMonsterGroup = W8StsMonsterLayout::kGroup.offset,
                      kMonsterType = W8StsMonsterLayout::kType.offset,
                      kMonsterPos = W8StsMonsterLayout::kPosition.offset;
constexpr std::size_t kItemPos = W8StsItemLayout::kPosition.offset,
                      kCubePos = W8StsCubeLayout::kPosition.offset,
                      kMongenPos = W8StsMongenLayout::kPosition.offset;

// Loads the bytes into a fresh object. Attach comes before SetBuffer, here with an empty first
// argument and level 0, because no game data is involved. A refused buffer is reported with the
// parser's own message, narrowed character by character for the test log, but does not stop the
// caller: it then goes on with an empty object.
CW8LevelSTS Parsed(const Bytes& bytes) {
    CW8LevelSTS sts;
    sts.Attach({}, 0);
    EXPECT_TRUE(sts.SetBuffer(bytes)) << std::string(sts.Error().begin(), sts.Error().end());
    return sts;
}

// The link and count fields of one group record, copied out of the image so that a test can
// compare them after later edits have moved the record.
struct GroupView {
    std::int32_t id, count1, count2, leader, chief;
    std::vector<std::int32_t> subs;
};

// Takes the zero-based place of the group in the file, not its id: after parsing, position 0 holds
// id 1. The leader is a monster id, while chief and subs are group ids, with 0 for no link.
GroupView Group(const CW8LevelSTS& sts, int position) {
    const std::size_t o = sts.GroupOffset(position);
    GroupView g{sts.ReadI32(o + kGroupId),     sts.ReadI32(o + kGroupCount1), sts.ReadI32(o + kGroupCount2),
                sts.ReadI32(o + kGroupLeader), sts.ReadI32(o + kGroupChief),  {}};
    // A group has four subordinate slots of 4 bytes each, lying one after the other.
    for (std::size_t s = 0; s < 4; ++s)
        g.subs.push_back(sts.ReadI32(o + kGroupSubs + 4 * s));
    return g;
}

// (id, group) of every monster in file order.
std::vector<std::pair<int, int>> Monsters(const CW8LevelSTS& sts) {
    // Reads straight from the records, so the result shows both the order in the file and the
    // numbering: {2, 1} in second place means that the second monster has id 2 and belongs to the
    // group with id 1.
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < sts.MonsterCount(); ++i) {
        const std::size_t o = sts.MonsterOffset(i);
        out.push_back({sts.ReadI32(o + kMonsterId), sts.ReadI32(o + kMonsterGroup)});
    }
    return out;
}

using P = std::pair<int, int>;

// Ids follow file order, not the old values. Groups 5 and 2 become 1 and 2, and monsters 10, 11
// and 4 become 1, 2 and 3. References go through the same mapping: the chief 2 of old group 5
// stays 2 because that group is second in the file, and subordinate 5 of old group 2 becomes 1.
TEST(W8LevelSTSTest, ParsingRenumbersItemsGroupsAndMonstersKeepingEveryReference) {
    StsFileSpec s;
    s.nextGroup = 6;
    s.nextMonster = 12;
    s.nextItem = 10;
    s.items = {{7}, {3}, {9}};
    s.groups = {{5, 1, 0, 0, 0, 11, 2, {}}, {2, 1, 0, 0, 0, 10, 0, {5, 0, 0, 0}}};
    s.monsters = {{7, 10, 2}, {7, 11, 5}, {3, 4, 5}};
    CW8LevelSTS sts = Parsed(fixtures::W8StsFile(s));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(sts.ReadI32(sts.ItemOffset(k)), k + 1);
    // Chunk 1 keeps the next free ids: groups at byte 14, monsters at 18 and items at 22. After
    // renumbering each is the record count plus one, so 2 groups, 3 monsters and 3 items give 3, 4
    // and 4 in place of the 6, 12 and 10 in the spec.
    const std::size_t c1 = sts.ChunkOffset(1);
    EXPECT_EQ(sts.ReadI32(c1 + 22), 4);
    EXPECT_EQ(sts.ReadI32(c1 + 14), 3);
    EXPECT_EQ(sts.ReadI32(c1 + 18), 4);
    const GroupView a = Group(sts, 0), b = Group(sts, 1);
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(a.chief, 2);
    EXPECT_EQ(b.id, 2);
    EXPECT_EQ(b.subs[0], 1);
    // Monster 10 belonged to group 2, which keeps its number; monsters 11 and 4 belonged to group
    // 5, which is now group 1.
    EXPECT_EQ(Monsters(sts), (std::vector<P>{{1, 2}, {2, 1}, {3, 1}}));
    EXPECT_EQ(a.leader, 2); // the monster that was 11
    EXPECT_EQ(b.leader, 1);
    EXPECT_EQ(a.count1, 2);
    EXPECT_EQ(a.count2, 2);
    EXPECT_EQ(b.count1, 1);
}

// Counters at the ends of the 32-bit range would renumber to wrapped ids; such files are refused.
TEST(W8LevelSTSTest, IdsThatDoNotRenumberWithin32BitsAreRefused) {
    // Each row puts one counter at an end of the range and leaves the other one small, so that a
    // refusal can be traced to groups or to monsters. In the last two rows an id of INT32_MAX
    // meets a counter of INT32_MIN; their difference is 2^32 - 1, more than a signed 32-bit value
    // holds.
    struct Case {
        std::int32_t nextGroup, nextMonster, groupId, monsterId;
    } cases[] = {{INT32_MAX, 2, 5, 1},         // the second group would be numbered past the top
                 {2, INT32_MAX, 1, 5},         // so would the second monster
                 {INT32_MIN, 2, INT32_MAX, 1}, // shifting down by the counter overflows
                 {1, INT32_MIN, 1, INT32_MAX}};
    for (const Case& c : cases) {
        StsFileSpec s;
        s.nextGroup = c.nextGroup;
        s.nextMonster = c.nextMonster;
        // Two groups and two monsters are needed: with a counter of INT32_MAX the first record
        // still gets a valid number and the second is the one that would wrap.
        s.groups = {{c.groupId, 1, 0, 0, 0, c.monsterId, 0, {}}, {c.groupId, 1, 0, 0, 0, 0, 0, {}}};
        s.monsters = {{7, c.monsterId, c.groupId}, {7, c.monsterId, c.groupId}};
        CW8LevelSTS sts;
        sts.Attach({}, 0);
        EXPECT_FALSE(sts.SetBuffer(fixtures::W8StsFile(s))) << c.nextGroup << " " << c.nextMonster;
        // The message must point to chunk 1, since that is where the counters are stored.
        EXPECT_NE(sts.Error().find(L"chunk 1"), std::wstring::npos);
    }
}

// Overwrites one 32-bit field of a good file at a time. A refusal must leave the object empty and
// explain itself with the numbers found, so that a user can locate the damage.
TEST(W8LevelSTSTest, DamagedFilesAreRefusedAndAnOlderFileGetsAnEmptyLootChunk) {
    StsFileSpec s = SmallSts();
    const Bytes good = fixtures::W8StsFile(s);
    struct Case {
        const char* what;
        std::size_t offset; // from the chunk, or from the file start for chunk 0
        int chunk;
        std::int32_t value;
        const wchar_t* message; // a part of the message, with the numbers
    } cases[] = {{"negative payload", 6, 3, -5, L"gives a payload of -5 bytes"},
                 {"group count", 10, 2, 1000, L"1000 monster groups of chunk 2 at 0x"},
                 {"monster count", 14, 2, 4, L"monster 4 of 4 at byte"},
                 {"item count", 10, 3, -1, L"chunk 3 gives -1 items"},
                 {"cube companions disagree", 0, 4, 0, L"chunk 4 holds 2 cubes but 0 cube companions"},
                 {"generator count", 33, 5, 2, L"2 monster generators of chunk 5 at 0x"},
                 {"path condition count", 14, 6, 100, L"100 path conditions of chunk 6 at 0x"},
                 {"payload past the end", 6, 7, 100000, L"its payload of 100000 bytes runs past the end"}};
    // The intact file supplies the chunk offsets. They hold for the damaged copies too, because
    // overwriting a field in place does not move anything.
    CW8LevelSTS probe = Parsed(good);
    for (const Case& c : cases) {
        Bytes bytes = good;
        std::size_t at = probe.ChunkOffset(c.chunk) + c.offset;
        // The companion count has no fixed offset, since it follows the cube array. CubeOffset of
        // the cube count gives the end of that array, and the count lies 4 bytes further on.
        // Offset 0 in the table marks this case.
        if (c.chunk == 4 && c.offset == 0)
            at = probe.CubeOffset(probe.CubeCount()) + 4;
        vl::StoreU32(bytes.data() + at, std::uint32_t(c.value));
        CW8LevelSTS sts;
        sts.Attach({}, 0);
        EXPECT_FALSE(sts.SetBuffer(bytes)) << c.what;
        EXPECT_TRUE(sts.IsEmpty()) << c.what;
        EXPECT_NE(sts.Error().find(c.message), std::wstring::npos)
            << std::string(sts.Error().begin(), sts.Error().end());
    }
    // Cuts inside the first bytes, a little later, deep in the file and just before the last byte:
    // losing a single byte is enough for a refusal.
    for (std::size_t cut : {std::size_t(10), std::size_t(40), std::size_t(2000), good.size() - 1}) {
        CW8LevelSTS sts;
        sts.Attach({}, 0);
        EXPECT_FALSE(sts.SetBuffer(Bytes(good.begin(), good.begin() + std::ptrdiff_t(cut)))) << cut;
    }
    // An impossible loot count empties the chunk, keeping the file's length.
    Bytes loot = good;
    // Unlike the damage above, a bad count in the loot chunk is repaired rather than refused. The
    // object then has no loot entries.
    vl::StoreU32(loot.data() + probe.ChunkOffset(7) + 14, 7);
    CW8LevelSTS repaired = Parsed(loot);
    EXPECT_EQ(repaired.ObjectEntryCount(), 0);
    EXPECT_EQ(repaired.Image().size(), good.size());

    // Without the loot chunk the file still loads. The path condition record lives in another
    // chunk and must survive, so one count is 0 and the other stays 1.
    s.lootChunk = false;
    CW8LevelSTS old = Parsed(fixtures::W8StsFile(s));
    EXPECT_EQ(old.ObjectEntryCount(), 0);
    EXPECT_EQ(old.ObjectRecordCount(), 1);
}

// An insert is allowed at any position from 0 up to the count, which appends; a delete needs an
// existing position. The steps build on each other, so a changed step alters the positions that
// the later ones expect.
TEST(W8LevelSTSTest, ItemsCubesAndGeneratorsInsertAndDeleteWithinTheirLimits) {
    StsFileSpec s = SmallSts();
    s.items.push_back({3, 9});
    CW8LevelSTS sts = Parsed(fixtures::W8StsFile(s));
    ASSERT_TRUE(sts.InsertItem(0, fixtures::W8StsItemRecord({77, 1})));
    // Three items become four and are numbered 1 to 4 again. The id 77 of the inserted record is
    // not kept.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(sts.ReadI32(sts.ItemOffset(k)), k + 1);
    // The number at byte 9 of an item is left alone by renumbering, so it serves as a tag that
    // shows which record ended up where.
    EXPECT_EQ(sts.ReadI32(sts.ItemOffset(1) + 9), 2); // the former first item
    EXPECT_EQ(sts.ReadI32(sts.ChunkOffset(1) + 22), 5);
    EXPECT_FALSE(sts.InsertItem(6, fixtures::W8StsItemRecord({})));
    EXPECT_FALSE(sts.InsertItem(-1, fixtures::W8StsItemRecord({})));
    ASSERT_TRUE(sts.DeleteItem(0));
    EXPECT_EQ(sts.ReadI32(sts.ItemOffset(0) + 9), 2);
    EXPECT_EQ(sts.ReadI32(sts.ItemOffset(0)), 1);
    // Three items are left at positions 0 to 2, so 3 is one past the last.
    EXPECT_FALSE(sts.DeleteItem(3));

    // Deleting the last cube takes its companion; the companion count follows.
    ASSERT_TRUE(sts.DeleteCube(1));
    EXPECT_EQ(sts.CubeCount(), 1);
    // With one cube left, CubeOffset(1) is the end of the cube array, and the companion count 4
    // bytes on must have dropped to 1 as well. The parser refuses a file in which the two counts
    // differ.
    EXPECT_EQ(sts.ReadI32(sts.CubeOffset(1) + 4), 1);
    std::vector<std::uint8_t> cube = fixtures::W8StsCubeRecord("GATE");
    EXPECT_TRUE(sts.MakeUniqueCubeName(cube)); // names compare without regard to case
    EXPECT_STREQ(reinterpret_cast<const char*>(cube.data()), "GATE1");
    // The companion goes in at the same position as its cube and carries the same name, which the
    // check on CubeExtraOffset(0) confirms.
    ASSERT_TRUE(sts.InsertCube(0, cube));
    EXPECT_EQ(sts.FindCubeByName("gate1"), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(sts.Image().data() + sts.CubeExtraOffset(0)), "GATE1");
    ASSERT_TRUE(sts.SetCubeSize(0, 2, 3, 4));
    // The size is read back through the extent in the same units in which it was set.
    const vl::Vec3 extent = sts.GetCubeExtent(0);
    EXPECT_FLOAT_EQ(extent.x, 2);
    EXPECT_FLOAT_EQ(extent.y, 3);
    EXPECT_FLOAT_EQ(extent.z, 4);
    std::vector<std::uint8_t> full = fixtures::W8StsCubeRecord(std::string(31, 'x'));
    // A name of 31 characters is accepted as it stands. Once it is taken, a unique variant would
    // need a digit more, 32 characters, so no name can be made and the caller gets false.
    ASSERT_TRUE(sts.InsertCube(0, full));
    EXPECT_FALSE(sts.MakeUniqueCubeName(full)); // "xxx...x1" would not fit
    std::vector<std::uint8_t> gen = fixtures::W8StsMongenRecord("north");
    ASSERT_TRUE(sts.MakeUniqueMongenName(gen));
    // There is one generator at this point, so position 1 appends. Deleting position 0 afterwards
    // moves the new one down to 0, where the lookup must find it.
    ASSERT_TRUE(sts.InsertMongen(1, gen));
    EXPECT_EQ(sts.FindMongenByName("NORTH1"), 1);
    ASSERT_TRUE(sts.DeleteMongen(0));
    EXPECT_EQ(sts.FindMongenByName("north1"), 0);

    // The whole file stays sound: it parses again to the same bytes.
    CW8LevelSTS again = Parsed(sts.Image());
    EXPECT_EQ(again.Image(), sts.Image());
}

TEST(W8LevelSTSTest, ItemsCubesAndGeneratorsMoveTakeAPositionAndAreReplacedInRangeOnly) {
    // Lets one test body run over three record kinds whose methods have the same signatures. Count
    // is the number of such records in SmallSts, which makes count - 1 the last valid position and
    // count the first invalid one.
    struct Kind {
        const char* name;
        bool (CW8LevelSTS::*move)(int, const vl::Vec3&);
        bool (CW8LevelSTS::*place)(int, const vl::Vec3&);
        bool (CW8LevelSTS::*set)(int, const std::vector<std::uint8_t>&);
        std::size_t (CW8LevelSTS::*offset)(int) const;
        std::size_t positionField;
        std::vector<std::uint8_t> record;
        int count;
    };
    const Kind kinds[] = {
        {"item", &CW8LevelSTS::MoveItem, &CW8LevelSTS::SetItemPosition, &CW8LevelSTS::SetItem,
         &CW8LevelSTS::ItemOffset, kItemPos, fixtures::W8StsItemRecord({5, 6}), 2},
        {"cube", &CW8LevelSTS::MoveCube, &CW8LevelSTS::SetCubePosition, &CW8LevelSTS::SetCube,
         &CW8LevelSTS::CubeOffset, kCubePos, fixtures::W8StsCubeRecord("Pond"), 2},
        {"generator", &CW8LevelSTS::MoveMongen, &CW8LevelSTS::SetMongenPosition, &CW8LevelSTS::SetMongen,
         &CW8LevelSTS::MongenOffset, kMongenPos, fixtures::W8StsMongenRecord("South"), 1},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        CW8LevelSTS sts = Parsed(fixtures::W8StsFile(SmallSts()));
        const int last = kind.count - 1;
        // Reads the raw field instead of using a getter, and looks up the record offset at each
        // call.
        const auto position = [&](int k) { return sts.ReadVec3((sts.*kind.offset)(k) + kind.positionField); };
        ASSERT_TRUE((sts.*kind.place)(last, {10, 20, 30}));
        // Place sets an absolute position and move adds to it: {10, 20, 30} moved by {1, -2, 3}
        // gives {11, 18, 33}. The uneven steps would expose swapped axes.
        ASSERT_TRUE((sts.*kind.move)(last, {1, -2, 3}));
        EXPECT_FLOAT_EQ(position(last).x, 11);
        EXPECT_FLOAT_EQ(position(last).y, 18);
        EXPECT_FLOAT_EQ(position(last).z, 33);
        EXPECT_FALSE((sts.*kind.move)(kind.count, {1, 1, 1}));
        EXPECT_FALSE((sts.*kind.place)(-1, {1, 1, 1}));
        // A record one byte too short and a position past the end must both be refused without
        // touching the image.
        const Bytes before = sts.Image();
        std::vector<std::uint8_t> shortRecord = kind.record;
        shortRecord.pop_back();
        EXPECT_FALSE((sts.*kind.set)(last, shortRecord));
        EXPECT_FALSE((sts.*kind.set)(kind.count, kind.record));
        EXPECT_EQ(sts.Image(), before);
        ASSERT_TRUE((sts.*kind.set)(last, kind.record));
        // A replaced record is stored byte for byte, id field included, in contrast to an insert,
        // which renumbers.
        EXPECT_TRUE(std::equal(kind.record.begin(), kind.record.end(),
                               sts.Image().begin() + std::ptrdiff_t((sts.*kind.offset)(last))));
        CW8LevelSTS empty;
        EXPECT_FALSE((empty.*kind.move)(0, {1, 1, 1}));
    }
}

// Starts one below the limit, so the first insert reaches it exactly and is accepted while the
// next is refused. The unchanged image size shows that nothing was added before the refusal.
TEST(W8LevelSTSTest, ACubeArrayOf65500CubesRefusesAnother) {
    StsFileSpec s;
    s.cubes.assign(kMaxRecords - 1, "c");
    CW8LevelSTS sts = Parsed(fixtures::W8StsFile(s));
    ASSERT_TRUE(sts.InsertCube(kMaxRecords - 1, fixtures::W8StsCubeRecord("last")));
    const std::size_t size = sts.Image().size();
    EXPECT_FALSE(sts.InsertCube(0, fixtures::W8StsCubeRecord("more")));
    EXPECT_EQ(sts.Image().size(), size);
}

// Path condition records and loot assignments are both found by object name without regard to
// case. The lookup of a record returns its offset, with 0 for not found.
TEST_F(LevelGame, StsPathConditionsAndLootAssignmentsFollowTheirNames) {
    CW8LevelSTS sts;
    ASSERT_TRUE(sts.Load(*store, 0, kW8ReadLooseFirst));
    EXPECT_NE(sts.FindObjectRecord("DOOR_TRIGGER"), 0u);
    // Replacing takes the old and the new name and so also renames: the old name must no longer be
    // found afterwards. An empty name is refused.
    ASSERT_TRUE(sts.ReplaceObjectRecord("door_trigger", "gate_trigger", InitPathConditionsRecord()));
    EXPECT_EQ(sts.FindObjectRecord("door_trigger"), 0u);
    EXPECT_NE(sts.FindObjectRecord("gate_trigger"), 0u);
    EXPECT_FALSE(sts.InsertObjectRecord("", InitPathConditionsRecord()));

    std::string table;
    ASSERT_TRUE(sts.FindObjectEntry("CHEST_TRIGGER", table));
    EXPECT_EQ(table, "Crypt Hoard");
    // The store is passed in because the table name is looked up in the loot database. An unknown
    // table is refused, and a known one is stored in the database's spelling, not the caller's.
    EXPECT_FALSE(sts.InsertObjectEntry(*store, "box", "No Such Table"));
    ASSERT_TRUE(sts.InsertObjectEntry(*store, "box", "crypt hoard"));
    ASSERT_TRUE(sts.FindObjectEntry("box", table));
    EXPECT_EQ(table, "Crypt Hoard"); // as the loot database spells it
    EXPECT_TRUE(sts.RenameLootTable("CRYPT HOARD", "Tomb Hoard"));
    std::string name;
    // Both entries, chest_trigger and box, named Crypt Hoard before the rename; the search by
    // table reports chest_trigger. Deleting that one leaves box alone.
    ASSERT_TRUE(sts.FindObjectEntryBySecondName("tomb hoard", name));
    EXPECT_EQ(name, "chest_trigger");
    EXPECT_TRUE(sts.DeleteObjectEntry("chest_trigger"));
    EXPECT_EQ(sts.ObjectEntryCount(), 1);

    // SaveAs writes the new level id into the file before writing it.
    ASSERT_TRUE(sts.SaveAs(*store, 1, true));
    const Bytes saved = fixtures::ReadFile(Loose("ascension/ascension.sts").string());
    // The level id takes bytes 28 to 31, so reading it needs at least 32 bytes. A shorter file
    // ends the test here.
    ASSERT_GE(saved.size(), 32u);
    EXPECT_EQ(vl::LoadU32(saved.data() + 28), 1u);
    EXPECT_EQ(saved, sts.Image());
}

// A copy starts out unmodified, and an insert into it must not reach the bytes of its source.
TEST(W8LevelSTSTest, CopiesAreIndependent) {
    CW8LevelSTS a = Parsed(fixtures::W8StsFile(SmallSts()));
    CW8LevelSTS b;
    b.CopyFrom(a);
    EXPECT_FALSE(b.IsModified());
    const Bytes before = a.Image();
    ASSERT_TRUE(b.InsertItem(0, fixtures::W8StsItemRecord({})));
    EXPECT_EQ(a.Image(), before);
}

// The lengths add up from blocks: 1070 bytes for version 1 and 1103 for version 7, plus 76 for a
// script, 32 for the info block and 12 for each way point. The last row is 1103 + 76 + 32 + 3 * 12
// = 1247.
TEST(W8LevelSTSTest, MonsterRecordLengthFollowsItsVersionAndBlocks) {
    struct Case {
        fixtures::StsMonsterSpec desc;
        std::size_t length;
    } cases[] = {{{1}, 1070},
                 {{1, 0, 0, 0, 0, 0, 0, true}, 1146},
                 {{2, 0, 0, 0, 0, 0, 0, false, true}, 1103},
                 {{7}, 1103},
                 {{7, 0, 0, 0, 0, 0, 0, true, true, 3}, 1103 + 76 + 32 + 36}};
    for (const Case& c : cases) {
        const Bytes record = fixtures::W8StsMonsterRecord(c.desc);
        EXPECT_EQ(record.size(), c.length);
        EXPECT_EQ(W8StsMonsterLength(record.data(), record.size()), c.length) << c.desc.version;
        // A record that lacks its last byte has length 0, the answer for a record that does not
        // fit in the data given. Code that steps through records must test for it, or it would
        // stay on the same spot.
        EXPECT_EQ(W8StsMonsterLength(record.data(), record.size() - 1), 0u);
    }
    const Bytes fresh = InitStsMonsterRecord(true);
    EXPECT_EQ(W8StsMonsterLength(fresh.data(), fresh.size()), 1103u);
}

// Three groups: group 1 with monsters 1..3 (leader 1), group 2 with monster 4, group 3 with monster 5;
// group 1 names group 3 as its chief.
StsFileSpec ThreeGroups() {
    // Ids already run from 1 in file order, so parsing leaves them alone and changes seen later
    // come from the edit. The second monster differs in version, 3 instead of 7, and in type, 9
    // instead of its group's 4. The last number of the first three monsters is a tag that can be
    // read at byte 47 of the record.
    StsFileSpec s;
    s.nextGroup = 4;
    s.nextMonster = 6;
    s.groups = {{1, 4, 0, 0, 0, 1, 3, {}}, {2, 5, 0, 0, 0, 4, 0, {}}, {3, 6, 0, 0, 0, 5, 0, {1, 0, 0, 0}}};
    s.monsters = {{7, 1, 1, 4, 0, 0, 0, false, false, 0, 1},
                  {3, 2, 1, 9, 0, 0, 0, false, false, 0, 2},
                  {7, 3, 1, 4, 0, 0, 0, false, false, 0, 3},
                  {7, 4, 2, 5},
                  {7, 5, 3, 6}};
    return s;
}

TEST(W8LevelSTSTest, DeletingMonstersKeepsLeadersAndRefusesToEmptyAGroup) {
    CW8LevelSTS sts = Parsed(fixtures::W8StsFile(ThreeGroups()));
    // Removes monster 1, the leader of group 1. The former monster 2 takes over and is now id 1,
    // so the leader field still reads 1 but means another monster. The leader of group 2 falls
    // from 4 to 3 along with its monster.
    ASSERT_TRUE(sts.DeleteMonster(0));
    EXPECT_EQ(Group(sts, 0).leader, 1); // the next monster of the group, its id lowered
    EXPECT_EQ(Group(sts, 0).count1, 2);
    EXPECT_EQ(Group(sts, 1).leader, 3);
    EXPECT_EQ(Monsters(sts), (std::vector<P>{{1, 1}, {2, 1}, {3, 2}, {4, 3}}));
    // Four monsters are left, at positions 0 to 3. Position 2 is refused because group 2 would be
    // left without a monster, position 4 because it does not exist. The counter in chunk 1 is then
    // 4 + 1 = 5.
    EXPECT_FALSE(sts.DeleteMonster(2)); // the only monster of group 2
    EXPECT_FALSE(sts.DeleteMonster(4));
    EXPECT_EQ(sts.ReadI32(sts.ChunkOffset(1) + 18), 5);
}

TEST(W8LevelSTSTest, DeletingAGroupHandsBackItsMonstersAndRenumbersLinks) {
    CW8LevelSTS sts = Parsed(fixtures::W8StsFile(ThreeGroups()));
    std::vector<std::uint8_t> removed;
    ASSERT_TRUE(sts.DeleteMonsterGroup(1, removed));
    // The monster comes back with its ids as they were before the deletion, 4 and 2.
    EXPECT_EQ(removed, fixtures::W8StsMonsterRecord({7, 4, 2, 5}));
    EXPECT_EQ(sts.GroupCount(), 2);
    EXPECT_EQ(Group(sts, 0).chief, 2); // the former third group
    EXPECT_EQ(Group(sts, 1).id, 2);
    EXPECT_EQ(Group(sts, 1).subs[0], 1);
    EXPECT_EQ(Monsters(sts), (std::vector<P>{{1, 1}, {2, 1}, {3, 1}, {4, 2}}));

    CW8LevelSTS first = Parsed(fixtures::W8StsFile(ThreeGroups()));
    // The vector still holds the monster from the deletion above. The expected size is that of the
    // three new records alone, so the call replaces its content instead of appending.
    ASSERT_TRUE(first.DeleteMonsterGroup(0, removed));
    ASSERT_EQ(removed.size(), 1103u + 1088u + 1103u); // in file order, the version 3 record in the middle
    EXPECT_EQ(removed[47], 1);
    EXPECT_EQ(removed[1103 + 47], 2);
    // Monsters 4 and 5 become 1 and 2, and groups 2 and 3 become 1 and 2; the leaders of both
    // groups follow.
    EXPECT_EQ(Monsters(first), (std::vector<P>{{1, 1}, {2, 2}}));
    EXPECT_EQ(Group(first, 1).subs[0], 0); // the link to the deleted group is gone
    EXPECT_EQ(Group(first, 0).leader, 1);
    EXPECT_EQ(Group(first, 1).leader, 2);
}

// Links are kept in pairs: a group that names a chief also appears among that chief's
// subordinates. The chief in the inserted record is given in the numbering after the insert, so 2
// means the former group 1.
TEST(W8LevelSTSTest, InsertingAGroupAndMonstersShiftsIdsAndKeepsLinksPaired) {
    CW8LevelSTS sts = Parsed(fixtures::W8StsFile(ThreeGroups()));
    // The new group follows group 2 (the old group 1 after the insert).
    ASSERT_EQ(sts.InsertMonsterGroup(0, fixtures::W8StsGroupRecord({0, 8, 0, 0, 0, 0, 2, {}})), 0);
    EXPECT_EQ(Group(sts, 0).id, 1);
    EXPECT_EQ(Group(sts, 1).id, 2);
    EXPECT_EQ(Group(sts, 1).chief, 4); // the former group 3
    EXPECT_EQ(Group(sts, 3).subs[0], 2);
    EXPECT_EQ(Group(sts, 1).subs[0], 1); // the new group's partner link
    // The monsters keep their ids, and their group numbers each rise by one.
    EXPECT_EQ(Monsters(sts), (std::vector<P>{{1, 2}, {2, 2}, {3, 2}, {4, 3}, {5, 4}}));

    // The new group has no monsters yet, so the new one gets id 1 and leads it. The other monsters
    // move up by one, which turns the leader of the next group from 1 into 2.
    ASSERT_EQ(sts.InsertMonster(0, 0, fixtures::W8StsMonsterRecord({}), true), 0);
    EXPECT_EQ(Group(sts, 0).leader, 1);
    EXPECT_EQ(Group(sts, 1).leader, 2); // still the monster that led it
    EXPECT_EQ(Group(sts, 0).count1, 1);
    EXPECT_EQ(Monsters(sts), (std::vector<P>{{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 3}, {6, 4}}));
    // A successful insert returns the position of the new record, so a refusal is -1 and not 0.
    EXPECT_EQ(sts.InsertMonster(9, 0, fixtures::W8StsMonsterRecord({}), false), -1);
    EXPECT_EQ(sts.InsertMonster(-1, 0, Bytes(20), false), -1);

    // The file stays sound and parses to itself.
    CW8LevelSTS again = Parsed(sts.Image());
    EXPECT_EQ(again.Image(), sts.Image());
}

// Group 1 has its four subordinate slots taken by groups 2 to 5. Group 6 then asks for it as
// chief.
TEST(W8LevelSTSTest, LinksToAFullGroupAreRefusedAndTypeChangesTouchOnlyTheOldType) {
    StsFileSpec s;
    s.nextGroup = 7;
    s.nextMonster = 1;
    s.groups = {{1, 0, 0, 0, 0, 0, 0, {2, 3, 4, 5}}, {2, 0, 0, 0, 0, 0, 1, {}}, {3, 0, 0, 0, 0, 0, 1, {}},
                {4, 0, 0, 0, 0, 0, 1, {}},           {5, 0, 0, 0, 0, 0, 1, {}}, {6, 0, 0, 0, 0, 0, 0, {}}};
    CW8LevelSTS sts = Parsed(fixtures::W8StsFile(s));
    std::vector<int> changed;
    Bytes record(sts.Image().begin() + std::ptrdiff_t(sts.GroupOffset(5)),
                 sts.Image().begin() + std::ptrdiff_t(sts.GroupOffset(5) + kGroupSize));
    vl::StoreU32(record.data() + kGroupChief, 1);
    // The call succeeds although the link cannot be made. The chief is stored as 0, so that no
    // group names a chief that does not list it in return.
    ASSERT_TRUE(sts.SetMonsterGroup(5, record, changed));
    EXPECT_EQ(Group(sts, 5).chief, 0);

    CW8LevelSTS typed = Parsed(fixtures::W8StsFile(ThreeGroups()));
    Bytes group(typed.Image().begin() + std::ptrdiff_t(typed.GroupOffset(0)),
                typed.Image().begin() + std::ptrdiff_t(typed.GroupOffset(0) + kGroupSize));
    vl::StoreU32(group.data() + kGroupType, 12);
    ASSERT_TRUE(typed.SetMonsterGroup(0, group, changed));
    // Group 1 changes from type 4 to 12. Its monsters at positions 0 and 2 had type 4 and follow;
    // the one at position 1 has type 9 and keeps it. The list holds positions in the file, not
    // ids.
    EXPECT_EQ(changed, (std::vector<int>{0, 2}));
    EXPECT_EQ(typed.ReadI32(typed.MonsterOffset(1) + kMonsterType), 9);
    EXPECT_EQ(Group(typed, 0).chief, 3);

    // Moving group 3 shifts its second position field and its monster at position 4, but not the
    // monster at position 3, which belongs to group 2.
    ASSERT_TRUE(typed.MoveMonsterGroup(2, {1, 2, 3}));
    EXPECT_FLOAT_EQ(typed.ReadVec3(typed.GroupOffset(2) + kGroupPos2).z, 3);
    EXPECT_FLOAT_EQ(typed.ReadVec3(typed.MonsterOffset(4) + kMonsterPos).y, 2);
    EXPECT_FLOAT_EQ(typed.ReadVec3(typed.MonsterOffset(3) + kMonsterPos).y, 0);
}

} // namespace

namespace {

// Unknown values are handled differently: an attitude without a name gives an empty text, a cube
// type without one gives a text that contains its number.
TEST(StsTextsTest, NamesAttitudesCubeTypesAndPositions) {
    EXPECT_EQ(GetAttitudeName(1), L"Hostile");
    EXPECT_EQ(GetAttitudeName(3), L"");
    EXPECT_EQ(GetCubeTypeName(8), L"PC Quote Area");
    EXPECT_EQ(GetCubeTypeName(4), L"z?Unknown Area 4");
    CW8LevelSTS sts = Parsed(fixtures::W8StsFile(leveltest::SmallSts()));
    ASSERT_TRUE(sts.SetCubePosition(1, {500, 1000, -250}));
    // Stored units are divided by 500 and z comes before y: x 500 gives 1, z -250 gives -0.5 and y
    // 1000 gives 2. Position 2 is past the two cubes and gives an empty text.
    EXPECT_EQ(GetCubePositionText(sts, 1), L"{1.0000, -0.5000, 2.0000}"); // x, z, y
    EXPECT_EQ(GetCubePositionText(sts, 2), L"");
}

} // namespace

namespace {

// Without a loaded file there is nothing to insert into, so even position 0, which is valid for an
// empty array in a real file, is refused.
TEST(W8LevelSTSTest, AnEmptyObjectRefusesEveryEdit) {
    CW8LevelSTS sts;
    std::vector<std::uint8_t> removed;
    EXPECT_FALSE(sts.InsertItem(0, fixtures::W8StsItemRecord({})));
    EXPECT_FALSE(sts.InsertCube(0, fixtures::W8StsCubeRecord("a")));
    EXPECT_FALSE(sts.InsertMongen(0, fixtures::W8StsMongenRecord("a")));
    EXPECT_EQ(sts.InsertMonsterGroup(0, fixtures::W8StsGroupRecord({})), -1);
    EXPECT_EQ(sts.InsertMonster(0, 0, fixtures::W8StsMonsterRecord({}), true), -1);
    EXPECT_FALSE(sts.DeleteMonsterGroup(0, removed));
    EXPECT_FALSE(sts.InsertObjectRecord("a", InitPathConditionsRecord()));
    EXPECT_FALSE(sts.RenameLootTable("a", "b"));
    // Gives no result to test, so its effect is checked through the object: an empty image has no
    // bytes for a level id, and the call must not mark it as modified.
    sts.SetLevelId(3);
    EXPECT_FALSE(sts.IsModified());
    EXPECT_TRUE(sts.Image().empty());
}

} // namespace

namespace {

// Removing a block must give exactly the bytes of a record built without it, which shows that the
// block's bytes are gone and that the parts around it are unchanged.
TEST(StsMonsterRecordTest, BlocksComeAndGoAndTheRecordStaysWhole) {
    fixtures::StsMonsterSpec full{7, 4, 2, 9, 0, 0, 0, true, true, 0};
    Bytes record = fixtures::W8StsMonsterRecord(full);
    bool changed = false;
    ASSERT_TRUE(SetStsMonsterScript(record, false, L"", 0, 0, &changed));
    EXPECT_TRUE(changed);
    full.script = false;
    EXPECT_EQ(record, fixtures::W8StsMonsterRecord(full));
    ASSERT_TRUE(SetStsMonsterInfo(record, false, {}, {}, &changed));
    full.info = false;
    EXPECT_EQ(record, fixtures::W8StsMonsterRecord(full));

    ASSERT_TRUE(SetStsMonsterWayPoints(record, {{1, 2, 3}, {-4, 0, 8}}, &changed));
    EXPECT_TRUE(changed);
    ASSERT_TRUE(SetStsMonsterScript(record, true, L"watcher.msf", 5, 6, &changed));
    ASSERT_TRUE(SetStsMonsterInfo(record, true, {1, 0, 0}, {0, 0, 2}, &changed));
    // Two way points take 2 * 12 = 24 bytes. They were set first, yet the script is found at byte
    // 1070 ahead of the other blocks, so the place of a block does not depend on the order of the
    // calls.
    EXPECT_EQ(record.size(), 1103u + 76u + 32u + 24u);
    EXPECT_EQ(W8StsMonsterLength(record.data(), record.size()), record.size());
    EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 1070), "watcher.msf");
    EXPECT_EQ(vl::LoadU32(record.data() + 1070 + 64), 5u);
    // Info points are given in display units and stored multiplied by 500, so x = 1 is held as
    // 500.
    EXPECT_FLOAT_EQ(vl::LoadF32(record.data() + 1070 + 76 + 1 + 1 + 8), 500.0f); // info point 1, x
    const auto points = GetStsMonsterWayPoints(record);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[1].x, -4);
    EXPECT_FLOAT_EQ(points[1].z, 8);
    // An empty list takes the way point bytes out again, leaving the script and the info block.
    ASSERT_TRUE(SetStsMonsterWayPoints(record, {}, &changed));
    EXPECT_EQ(record.size(), 1103u + 76u + 32u);

    // A version 1 record has no room for info or way points, and both are refused. It can hold a
    // script: 1070 + 76 = 1146 bytes.
    Bytes old = fixtures::W8StsMonsterRecord({1});
    EXPECT_FALSE(SetStsMonsterInfo(old, true, {}, {}));
    EXPECT_FALSE(SetStsMonsterWayPoints(old, {{1, 1, 1}}));
    ASSERT_TRUE(SetStsMonsterScript(old, true, L"a.msf", 0, 0, &changed));
    EXPECT_EQ(W8StsMonsterLength(old.data(), old.size()), 1146u);
    // A record cut short is refused even when the call would only remove a block, since its length
    // cannot be established.
    Bytes cut(old.begin(), old.end() - 1);
    EXPECT_FALSE(SetStsMonsterScript(cut, false, L"", 0, 0));
}

} // namespace
