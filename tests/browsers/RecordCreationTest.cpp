/*
 * Exercises the calls that append a copy of an existing record, and the one that swaps two items,
 * on W6, W7 and W8 fixture stores. A test opens a store, drops the reports of the load, notes a
 * table's count, and expects the creating call to return that count as the new index, or -1 when
 * refused. It then reads the new record back and compares bytes or single fields. Where an asker
 * is set, the MessageCounter is declared before the store, so that it is destroyed after it.
 */
#include "browsers/RecordCreation.h"

#include "app/DataFileReport.h"
#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/W7Fixtures.h"
#include "tests/fixtures/W8Fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The store's asker: answers Yes and keeps the texts; no message box is shown meanwhile.
struct MessageCounter {
    std::vector<std::wstring> texts;
    fixtures::MessageLog boxes;
    // Runs when the test ends, so each test holding a MessageCounter also fails if a text went to
    // a message box instead of the asker.
    ~MessageCounter() { EXPECT_TRUE(boxes.texts.empty()); }
    // The lambda captures this, so the counter must stay alive and in place while the store can
    // still ask.
    vl::MessageAsk Asker() {
        return [this](const std::wstring& text, unsigned) {
            texts.push_back(text);
            return int(vl::kIdYes);
        };
    }
};

std::unique_ptr<CGameData> OpenW7(const std::string& name, fixtures::W7Game game,
                                  fixtures::W7Counts counts = {}) {
    auto data = fixtures::OpenW7FixtureStore(name, game, counts);
    TakeDataFileReports();
    return data;
}

std::unique_ptr<CGameData> OpenW8(const std::string& name) {
    auto data = fixtures::OpenW8FixtureStore(name);
    TakeDataFileReports();
    return data;
}

// Null gives an empty vector, so a missing copy compares unequal to a source that has bytes.
std::vector<std::uint8_t> Bytes(const std::uint8_t* record, std::size_t size) {
    return record ? std::vector<std::uint8_t>(record, record + size) : std::vector<std::uint8_t>();
}

} // namespace

TEST(RecordCreation, W7CopiesAreAppendedWithTheirFlags) {
    MessageCounter messages;
    for (auto game : {fixtures::W7Game::W6, fixtures::W7Game::W7Gold}) {
        auto data = OpenW7("create-w7", game);
        data->SetAsk(messages.Asker());
        std::size_t itemSize = std::size_t(data->GetRecordSize(W7Table::Items));
        // Copied out before the append, so the comparison does not depend on a pointer into a
        // table that is about to grow.
        auto item2 = Bytes(data->GetItem(2), itemSize);
        int count = data->GetItemCount();
        EXPECT_EQ(NewItemFrom(*data, 2), count);
        EXPECT_EQ(Bytes(data->GetItem(count), itemSize), item2);
        EXPECT_TRUE(data->IsDirty(kDirtyItems));
        // Appending an item must raise the headers flag besides the flag of the items themselves.
        EXPECT_TRUE(data->IsDirty(kDirtyHeaders));

        std::size_t monsterSize = std::size_t(data->GetRecordSize(W7Table::Monsters));
        auto monster1 = Bytes(data->GetMonster(1), monsterSize);
        int monsters = data->GetMonsterCount();
        EXPECT_EQ(NewMonsterFrom(*data, 1), monsters);
        EXPECT_EQ(Bytes(data->GetMonster(monsters), monsterSize), monster1);
        EXPECT_TRUE(data->IsDirty(kDirtyMonsters));

        // The literals are indexes of appended records: 4 for loot means records 0 to 3 were there
        // before.
        EXPECT_EQ(NewLootFrom(*data, 0), 4);
        EXPECT_EQ(NewIncidentFrom(*data, 3), 4);
        EXPECT_EQ(NewPictureFrom(*data, 0), 3);
        EXPECT_EQ(NewScriptRecord(*data), 5);
        EXPECT_TRUE(data->IsDirty(kDirtyScripts));
        // A source outside the table creates nothing.
        EXPECT_EQ(NewItemFrom(*data, data->GetItemCount()), -1);
        // The W8 call refuses a W7 store even though source 0 is a valid index in other tables.
        EXPECT_EQ(NewW8ItemFrom(*data, 0), -1);
    }
}

TEST(RecordCreation, TheMonsterLimitRefusesTheCopy) {
    MessageCounter messages;
    fixtures::W7Counts counts;
    counts.monsters = 255;
    auto data = OpenW7("create-limit", fixtures::W7Game::W7Dos, counts);
    data->SetAsk(messages.Asker());
    // With 255 monsters the copy gets index 255 and the count becomes 256; the next copy is
    // refused although the asker answers Yes.
    EXPECT_EQ(NewMonsterFrom(*data, 0), 255);
    EXPECT_EQ(NewMonsterFrom(*data, 0), -1);
    EXPECT_EQ(data->GetMonsterCount(), 256);
    EXPECT_FALSE(messages.texts.empty());
}

TEST(RecordCreation, SwapExchangesTwoItems) {
    auto data = OpenW7("swap-items", fixtures::W7Game::W7Dos);
    std::size_t size = std::size_t(data->GetRecordSize(W7Table::Items));
    auto a = Bytes(data->GetItem(1), size);
    auto b = Bytes(data->GetItem(4), size);
    EXPECT_TRUE(SwapItemRecords(*data, 1, 4));
    EXPECT_EQ(Bytes(data->GetItem(1), size), b);
    EXPECT_EQ(Bytes(data->GetItem(4), size), a);
    EXPECT_TRUE(data->IsDirty(kDirtyItems));
    EXPECT_FALSE(SwapItemRecords(*data, 1, 99));
}

TEST(RecordCreation, W8CopiesFixTheirOwnFields) {
    MessageCounter messages;
    auto data = OpenW8("create-w8");
    data->SetAsk(messages.Asker());
    CW8GameStore& store = *data->GetW8Store();

    int items = store.GetCount(W8Database::Items);
    EXPECT_EQ(NewW8ItemFrom(*data, 0), items);
    const std::uint8_t* item = store.GetItem(items);
    ASSERT_NE(item, nullptr);
    // These three fields do not keep the source's values: the copy holds all one bits in them. The
    // bytes before offset 60 must still equal the source.
    EXPECT_EQ(vl::LoadU16(item + 60), 0xFFFF);
    EXPECT_EQ(vl::LoadU32(item + 185), 0xFFFFFFFFu);
    EXPECT_EQ(vl::LoadU32(item + 189), 0xFFFFFFFFu);
    EXPECT_EQ(std::memcmp(item, store.GetItem(0), 60), 0);

    int monsters = store.GetCount(W8Database::Monsters);
    EXPECT_EQ(NewW8MonsterFrom(*data, 0), monsters);
    // The copy carries its own index here, not the index of the monster it came from.
    EXPECT_EQ(vl::LoadU16(store.GetMonster(monsters) + 391), monsters);

    int tables = store.GetCount(W8Database::ItemTables);
    EXPECT_EQ(NewW8ItemTableFrom(*data, 0), tables);
    char expected[16];
    // The copied table is named after its new index, so index 12 would give "Loot0012". Any int
    // fits the 16 bytes: 4 letters, at most 11 characters and the terminator.
    std::snprintf(expected, sizeof expected, "Loot%04d", tables);
    EXPECT_STREQ(reinterpret_cast<const char*>(store.GetW8LootTable(tables)), expected);

    int facts = store.GetCount(W8Database::Facts);
    EXPECT_EQ(NewW8FactFrom(*data, 0), facts);
    EXPECT_EQ(int(vl::LoadU32(store.GetW8Fact(facts))), facts);

    int spells = store.GetCount(W8Database::Spells);
    EXPECT_EQ(NewW8SpellTableFrom(*data, 0), spells);
    // Unlike the items above, a spell is compared over 704 bytes with no field excepted.
    EXPECT_EQ(std::memcmp(store.GetW8Spell(spells), store.GetW8Spell(0), 704), 0);
    int missiles = store.GetCount(W8Database::Missiles);
    EXPECT_EQ(NewW8MissileTableFrom(*data, 0), missiles);

    // The count is read again after the append, so this is the first index past the grown table.
    EXPECT_EQ(NewW8ItemFrom(*data, store.GetCount(W8Database::Items)), -1);
    EXPECT_EQ(NewItemFrom(*data, 0), -1);
}
