// The saved games of the demo installations load as the viewers will read them.

#include "platform/AtomicFile.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "w7/saves/SaveFieldFormat.h"
#include "w7/saves/W6SaveFile.h"
#include "w7/saves/W7SaveFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Writes each demo game into a temporary folder, reads its first save and its guild file back from
// disk and loads both through the save classes. The checks then compare the kind, the number of
// characters and a few fields. Read records a failure without stopping, so the caller goes on with
// whatever bytes it got.
std::vector<std::uint8_t> Read(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(vl::ReadWholeFile(path, bytes)) << path;
    return bytes;
}

TEST(DemoSaves, EveryW6AndW7DemoGameHasASaveAndAGuildFile) {
    const std::string root = fixtures::MakeTempFolder("demo-saves");
    struct Case {
        fixtures::DemoGame game;
        const char* guild;
    };
    const Case cases[] = {{fixtures::DemoGame::W6, "/pcfile.dbs"},
                          {fixtures::DemoGame::W7Dos, "/pcfile.dbs"},
                          {fixtures::DemoGame::W7Gold, "/pcfile.gld"}};
    for (const Case& c : cases) {
        const std::string folder = fixtures::WriteDemoGame(root, c.game);
        const bool w6 = c.game == fixtures::DemoGame::W6;
        std::unique_ptr<CW6W7SaveFileBase> save, guild;
        if (w6) {
            // Two objects, so that loading the guild file leaves the save's data in place for its
            // checks.
            save = std::make_unique<CW6SaveFile>(4);
            guild = std::make_unique<CW6SaveFile>(4);
        } else {
            save = std::make_unique<CW7SaveFile>();
            guild = std::make_unique<CW7SaveFile>();
        }
        save->SetReportErrors(false);
        const auto bytes = Read(folder + "/save1.dbs");
        // A failed load ends the whole test, so the games after it are not tried.
        ASSERT_TRUE(save->LoadBytes(bytes.data(), bytes.size())) << folder;
        EXPECT_EQ(save->GetKind(), SaveFileKind::SavedGame);
        EXPECT_EQ(save->GetCount(), 4u);
        // The name is a zero-terminated string at the very start of the character's record.
        EXPECT_EQ(std::strcmp(reinterpret_cast<const char*>(save->GetCharacter(1)), "Belka"), 0);
        EXPECT_EQ(FormatSaveLevel(save->GetCharacter(2)), L"5");
        const std::uint8_t* position = save->GetPositionPair();
        EXPECT_EQ(position[6], 1); // x
        EXPECT_EQ(position[8], 1); // y
        const auto guildBytes = Read(folder + c.guild);
        ASSERT_TRUE(guild->LoadBytes(guildBytes.data(), guildBytes.size())) << folder;
        // LoadBytes gets no file name, so the kind has to come from the bytes themselves.
        EXPECT_EQ(guild->GetKind(), SaveFileKind::GuildFile);
        EXPECT_EQ(guild->GetCount(), 2u);
        if (!w6) {
            // The cast holds because the branch above made a CW7SaveFile whenever w6 is false.
            const auto& w7 = static_cast<const CW7SaveFile&>(*save);
            EXPECT_EQ(w7.GetMapChangeCount(), 2u);
            EXPECT_EQ(w7.GetMapItemCount(), 2u);
        }
    }
}

} // namespace
