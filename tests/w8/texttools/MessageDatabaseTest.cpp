/*
 * Tests message files loaded and saved through an opened game store, and the helpers that list a
 * character's quotes and check their sounds. A database object is loaded, edited in memory and
 * saved as a loose file under the data folder. Whether the load succeeded, found no file or found
 * damage decides if a later save may write.
 */
#include "w8/texttools/MessageDatabase.h"

#include "app/W8GameStore.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Gives each test a new game folder and a store opened on it. The game files must be written
// before the store opens them.
class MessageDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so the number goes on rising across tests in one process and each gets its own
        // folder name.
        static int run = 0;
        folder = fixtures::MakeTempFolder("message-database-" + std::to_string(run++));
        fixtures::WriteW8Game(folder);
        W8StoreSettings settings;
        settings.gamePath = std::filesystem::path(folder).wstring();
        store = std::make_unique<CW8GameStore>(settings);
        ASSERT_TRUE(store->OpenW8Files());
    }
    std::filesystem::path Loose(const std::string& name) {
        return std::filesystem::path(folder) / "data" / name;
    }

    std::string folder;
    std::unique_ptr<CW8GameStore> store;
};

} // namespace

TEST_F(MessageDatabase, EditsAndSavesAsALooseFileThatReadsBack) {
    W8MessageDatabase messages(*store, L"messages\\marsh.msg", 1486);
    ASSERT_TRUE(messages.Load());
    ASSERT_EQ(messages.Count(), 3u); // the loose file, not the archive's entry
    EXPECT_EQ(messages.Text(1), L"A bell rings.");
    // Setting the text it already has returns false and leaves the database unmodified, so there
    // is nothing to save.
    EXPECT_FALSE(messages.SetText(1, L"A bell rings."));
    EXPECT_FALSE(messages.IsModified());
    EXPECT_TRUE(messages.SetText(1, L"A gong sounds."));
    // Add returns the new message's index: with three messages present, that is 3.
    EXPECT_EQ(messages.Add(L"Frogs croak."), 3);
    EXPECT_FALSE(messages.SetText(9, L"past the end"));
    ASSERT_TRUE(messages.Save());
    EXPECT_FALSE(messages.IsModified());

    // A second object has none of the first one's edits in memory, so matching texts prove they
    // went through the saved file.
    W8MessageDatabase again(*store, L"messages\\marsh.msg", 1486);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.Texts(), (std::vector<std::wstring>{L"The reeds whisper.", L"A gong sounds.", L"Fog.",
                                                        L"Frogs croak."}));
}

TEST_F(MessageDatabase, AMissingFileOpensEmptyAndSavingCreatesIt) {
    W8MessageDatabase quotes(*store, L"quotes\\pcs\\m_laid20.msg", 1473);
    // A missing file is no load error: Load returns true with zero messages, and Save is then
    // allowed to create it along with its folders.
    ASSERT_TRUE(quotes.Load());
    EXPECT_EQ(quotes.Count(), 0u);
    quotes.Add(L"Easy now.");
    ASSERT_TRUE(quotes.Save());
    EXPECT_TRUE(std::filesystem::exists(Loose("quotes/pcs/m_laid20.msg")));
}

TEST_F(MessageDatabase, ADamagedFileSaysWhereAndIsNeverWrittenOver) {
    // A message whose unit count runs past the end of the file.
    auto bytes = fixtures::W8MessageFile({"First", "Second"}, 0);
    bytes.resize(bytes.size() - 30);
    std::filesystem::create_directories(Loose("messages"));
    std::ofstream(Loose("messages/marsh.msg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    W8MessageDatabase messages(*store, L"messages\\marsh.msg", 1486);
    EXPECT_FALSE(messages.Load());
    EXPECT_TRUE(messages.IsDamaged());
    EXPECT_NE(messages.LoadError().find(L"messages\\marsh.msg"), std::wstring::npos);
    // Edits still work in memory after a failed load, but Save refuses. The modified flag stays
    // set, and the file keeps its shortened size.
    messages.Add(L"More");
    EXPECT_FALSE(messages.Save());
    EXPECT_TRUE(messages.IsModified());
    EXPECT_EQ(std::filesystem::file_size(Loose("messages/marsh.msg")), bytes.size());
}

TEST(PcQuoteRows, QuotesThenSeparateSoundsAndTheSoundCheck) {
    const auto entries = PcQuoteRowEntries(3);
    // One row for each of the 3 quotes, then the 31 separate sounds numbered 500 to 530, making
    // 34. Row 3 therefore holds entry 500.
    ASSERT_EQ(entries.size(), 3u + 31u);
    EXPECT_EQ(entries[2], 2);
    EXPECT_EQ(entries[3], 500);
    EXPECT_EQ(entries.back(), 530);
    EXPECT_TRUE(IsSeparateSound(500) && IsSeparateSound(530));
    EXPECT_FALSE(IsSeparateSound(499) || IsSeparateSound(531));

    // Text-less quotes are skipped; every separate sound is checked; entry numbers are reported.
    std::vector<std::wstring> asked;
    const std::wstring report =
        CheckPcQuoteSounds(L"m_aggr10", {L"a", L"", L"c"}, [&](const std::wstring& path) {
            asked.push_back(path);
            // Reports two sounds as absent, one for a quote and one separate. The empty text at
            // index 1 is never asked about, leaving 2 quotes plus 31 sounds.
            return path != L"pcs\\m_aggr10\\m_aggr10_002.mp3" && path != L"pcs\\m_aggr10\\m_aggr10_517.mp3";
        });
    EXPECT_EQ(asked.size(), 2u + 31u);
    EXPECT_EQ(report, FormatMissingQuoteSound(2, L"pcs\\m_aggr10\\m_aggr10_002.mp3") +
                          FormatMissingQuoteSound(517, L"pcs\\m_aggr10\\m_aggr10_517.mp3"));
    EXPECT_EQ(CheckPcQuoteSounds(L"x", {}, [](const std::wstring&) { return true; }), AllQuotesHaveSounds());

    // Finds the row holding an entry number; 7 is not in the list, so the result falls back to row
    // 0.
    EXPECT_EQ(RowOfMessage({0, 1, 2}, 2), 2);
    EXPECT_EQ(RowOfMessage({0, 1, 2}, 7), 0);
}
