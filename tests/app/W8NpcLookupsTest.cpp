/*
 * Runs the NPC lookups, level messages and quote columns against a small game that is written to a
 * temp folder and opened through a real store. The lookups return pointers to records, so the
 * tests turn them back into list positions with IndexOf and compare those. SetUp builds a new
 * store for each test, which lets a test edit records in place without the next one seeing it.
 */
#include "app/W8NpcLookups.h"

#include "app/W8GameStore.h"
#include "app/W8PCVoices.h"
#include "app/W8Records.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class W8NpcLookupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fixtures::MakeTempFolder("W8NpcLookupsTest");
        fixtures::WriteW8Game(folder);
        W8StoreSettings settings;
        settings.gamePath = std::filesystem::path(folder).wstring();
        settings.text.scrambleKey = 0;
        store = std::make_unique<CW8GameStore>(settings);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a store that
        // did not open.
        ASSERT_TRUE(store->OpenW8Files());
    }
    // Compares addresses, not contents, so only a pointer into the store's own list gets an index.
    // Anything else gives -1, which no test expects.
    int IndexOf(const std::uint8_t* record) {
        for (int i = 0; i < store->GetCount(W8Database::Npcs); ++i)
            if (store->GetW8Npc(i) == record)
                return i;
        return -1;
    }
    std::string folder;
    std::unique_ptr<CW8GameStore> store;
};

TEST_F(W8NpcLookupsTest, FindsNpcsByNameAndScriptInAnyCase) {
    EXPECT_EQ(IndexOf(FindW8NpcByName(*store, L"miller TANN")), 2);
    // The whole name has to match; a part of it finds nothing.
    EXPECT_EQ(FindW8NpcByName(*store, L"Miller"), nullptr);
    // A script file name with its kind prefix, and the bare script name.
    EXPECT_EQ(IndexOf(FindW8NpcByScriptName(*store, L"voc_vey", true)), 1);
    EXPECT_EQ(IndexOf(FindW8NpcByScriptName(*store, L"Vey", false)), 1);
    // The flag decides which form is accepted. With false the prefix counts as part of the name,
    // and with true a name without the prefix finds nothing.
    EXPECT_EQ(FindW8NpcByScriptName(*store, L"voc_vey", false), nullptr);
    EXPECT_EQ(FindW8NpcByScriptName(*store, L"vey", true), nullptr);
}

TEST_F(W8NpcLookupsTest, NameLettersOutsideAsciiGoThroughTheCodePage) {
    // "Müller" as the game stores it: one unit a character.
    std::uint8_t* npc = store->GetW8Npc(2);
    ASSERT_TRUE(RecordView(npc, W8NpcLayout::kFixedSize)
                    .SetText(W8NpcLayout::kName, L"M\u00fcller", store->Settings().text));
    // U+00DC and U+00FC differ only in case, so the comparison has to fold more than the letters A
    // to Z.
    EXPECT_EQ(IndexOf(FindW8NpcByName(*store, L"M\u00dcLLER")), 2);
}

TEST_F(W8NpcLookupsTest, KindFlagsAndTheFirstRecruitable) {
    EXPECT_TRUE(IsNpcTrader(store->GetW8Npc(0)));
    EXPECT_FALSE(IsNpcTrader(store->GetW8Npc(1)));
    EXPECT_TRUE(IsNpcRecruitable(store->GetW8Npc(1)));
    EXPECT_FALSE(IsNpcRecruitable(nullptr));
    EXPECT_EQ(IndexOf(FindFirstRecruitableNpc(*store)), 1);
    EXPECT_TRUE(IsRecruitableNpcFilter(*store, 1));
    EXPECT_FALSE(IsRecruitableNpcFilter(*store, 0));
    EXPECT_FALSE(IsRecruitableNpcFilter(*store, 99));
    // Record 1 is the only recruitable NPC here, so clearing its flag in the store's own bytes
    // leaves the search with nothing to return.
    store->GetW8Npc(1)[W8NpcLayout::kRecruitable.offset] = 0;
    EXPECT_EQ(FindFirstRecruitableNpc(*store), nullptr);
}

TEST_F(W8NpcLookupsTest, LevelMessagesAndQuoteColumnsReadMissingFilesAsEmpty) {
    EXPECT_EQ(FormatLevelMessage(*store, L"marsh", 2), L"[2] Fog.") << "the loose file comes first";
    EXPECT_EQ(FormatLevelMessage(*store, L"marsh", 3), L"<none>");
    EXPECT_EQ(FormatLevelMessage(*store, L"nowhere", 0), L"<none>");
    EXPECT_EQ(FormatLevelMessage(*store, L"", 0), L"<none>");
    const std::vector<std::wstring> column = GetPCQuoteColumn(*store, 0);
    // The column keeps all its 36 rows even when there is no quote to put in them. The size is
    // asserted first because column[35] would otherwise read past the end.
    ASSERT_EQ(column.size(), 36u);
    EXPECT_EQ(column[35], L"<N/A>");
}

} // namespace
