/*
 * Loads built save, guild and game-memory images into CW6SaveFile and CW7SaveFile and checks what
 * these recognise, compare and write back. An image goes in as bytes, as a file or as the memory
 * of a running game, and in each case SerializeSave is held against the PC form of the saved game.
 * The compare tests change single bytes at known offsets and expect particular change bits. A
 * refused load must leave the object without data, since one object is often loaded many times
 * over. The write tests also break off a write at chosen steps and look at the file left on disk.
 */
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/W7SaveFixtures.h"
#include "w7/saves/W6SaveFile.h"
#include "w7/saves/W7SaveFile.h"

#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

using fixtures::BuildW6Save;
using fixtures::BuildW7Save;

// A W6 save grows by 3086 bytes for each map, so the builder, CW6SaveFile and DetectSaveKind must
// be given the same number, or the exact-size rule rejects the file.
constexpr int kMaps = 2;

bool Load(CW6W7SaveFileBase& save, const std::vector<std::uint8_t>& bytes) {
    return save.LoadBytes(bytes.data(), bytes.size());
}

TEST(SaveFormats, ExactSizeRulesOfTheLoadedGame) {
    const auto w6 = BuildW6Save({});
    const auto w7 = BuildW7Save({});
    // W6: 480 + 6172 + 1296 = 7948 bytes for 2 maps and 3 characters. W7: 10820 + 12 + 16 + 1168 =
    // 12016 bytes for 2 map changes, 2 map items and 2 characters.
    EXPECT_EQ(w6.size(), 480u + 3086u * kMaps + 432u * 3);
    EXPECT_EQ(w7.size(), 10820u + 6u * 2 + 8u * 2 + 584u * 2);
    struct Case {
        const char* what;
        bool w6;
        std::vector<std::uint8_t> bytes;
        SaveFileKind kind;
    };
    auto grow = [](std::vector<std::uint8_t> v, int delta) {
        v.resize(std::size_t(int(v.size()) + delta));
        return v;
    };
    // The W7 character count is the byte at 844 + 12 + 16 + 8266 = 9138. The values tried, 0 and
    // 7, lie just outside a party of 1 to 6.
    auto withW7Count = [&](std::uint8_t count) {
        auto v = w7;
        v[844 + 12 + 16 + 8266] = count;
        return v;
    };
    // A size that is one byte off is enough for None. A guild file is known by its first word,
    // which equals the record size: B0 01 is 432. Detection is content with that word alone, while
    // loading is not.
    const Case cases[] = {
        {"W6 exact", true, w6, SaveFileKind::SavedGame},
        {"W6 one byte more", true, grow(w6, 1), SaveFileKind::None},
        {"W6 one byte less", true, grow(w6, -1), SaveFileKind::None},
        {"W6 Amiga", true, BuildW6Save({.bigEndian = true}), SaveFileKind::AmigaSavedGame},
        {"W6 count 0", true, BuildW6Save({.characters = 0}), SaveFileKind::None},
        {"W7 exact", false, w7, SaveFileKind::SavedGame},
        {"W7 one byte more", false, grow(w7, 1), SaveFileKind::None},
        {"W7 count 0", false, withW7Count(0), SaveFileKind::None},
        {"W7 count 7", false, withW7Count(7), SaveFileKind::None},
        {"W7 save under W6", true, w7, SaveFileKind::None},
        {"W6 save under W7", false, w6, SaveFileKind::None},
        {"guild word alone", true, {0xB0, 0x01}, SaveFileKind::GuildFile},
        {"W7 guild", false, fixtures::BuildGuildFile(false, 2), SaveFileKind::GuildFile},
        {"empty", false, {}, SaveFileKind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(saves::DetectSaveKind(c.w6, kMaps, c.bytes.data(), c.bytes.size()), c.kind) << c.what;

    // A count word still above 6 after swapping its bytes is nothing.
    auto bad = w6;
    // The count word lies at 414 + 6172 + 64 = 6650. 0x0707 is 1799 in either byte order, so
    // neither the PC nor the Amiga reading fits.
    vl::StoreU16(bad.data() + 414 + 3086 * kMaps + 64, 0x0707);
    EXPECT_EQ(saves::DetectSaveKind(true, kMaps, bad.data(), bad.size()), SaveFileKind::None);
    CW6SaveFile save(kMaps);
    EXPECT_FALSE(Load(save, bad));
    EXPECT_FALSE(save.IsLoaded());
}

// Without an edit the output must equal the input to the byte, so bytes that the classes do not
// interpret have to be carried along too.
TEST(SaveFile, UneditedSavesWriteBackByteIdentical) {
    const auto w6 = BuildW6Save({});
    CW6SaveFile a(kMaps);
    ASSERT_TRUE(Load(a, w6));
    EXPECT_EQ(a.GetKind(), SaveFileKind::SavedGame);
    EXPECT_EQ(a.GetCount(), 3u);
    EXPECT_EQ(a.GetGameTime(), 1234567u);
    EXPECT_EQ(a.SerializeSave(), w6);

    const auto w7 = BuildW7Save({});
    CW7SaveFile b;
    ASSERT_TRUE(Load(b, w7));
    EXPECT_EQ(b.GetCount(), 2u);
    EXPECT_EQ(b.GetMapItemCount(), 2u);
    EXPECT_EQ(b.GetGameTime(), 7654321u);
    EXPECT_EQ(b.SerializeSave(), w7);
    std::size_t flagSize = 0;
    EXPECT_EQ(b.GetHeaderFlags(&flagSize)[0], 0x80);
    EXPECT_EQ(flagSize, 12u);
}

TEST(SaveFile, AmigaSaveReadsAsThePcForm) {
    for (int count : {1, 3, 6}) {
        CW6SaveFile amiga(kMaps);
        ASSERT_TRUE(Load(amiga, BuildW6Save({.characters = count, .bigEndian = true}))) << count;
        EXPECT_EQ(amiga.GetKind(), SaveFileKind::AmigaSavedGame);
        EXPECT_TRUE(amiga.WasBigEndian());
        EXPECT_EQ(amiga.GetCount(), std::size_t(count));
        // Every swapped field, map part A and the untouched header bytes equal the PC build.
        EXPECT_EQ(amiga.SerializeSave(), BuildW6Save({.characters = count})) << count;
    }
}

TEST(SaveFile, SpecialStateCopiesTheStoredPosition) {
    CW6SaveFile w6(kMaps);
    // This save is big-endian as well, so its stored position must be both swapped and taken over:
    // unswapped, the first word would read 0x0004 and not 0x0400.
    ASSERT_TRUE(Load(w6, BuildW6Save({.bigEndian = true, .specialState = true})));
    const std::uint8_t* pair = w6.GetPositionPair();
    // The pair is two halves of 14 bytes, which are equal once the stored position has been taken
    // over.
    EXPECT_EQ(0, std::memcmp(pair, pair + 14, 14));
    EXPECT_EQ(vl::LoadU16(pair), 0x0400);

    CW7SaveFile w7;
    ASSERT_TRUE(Load(w7, BuildW7Save({.specialState = true})));
    pair = w7.GetPositionPair();
    EXPECT_EQ(0, std::memcmp(pair, pair + 14, 14));
    EXPECT_EQ(vl::LoadU16(pair), 0x0607);
}

TEST(SaveFile, GuildFiles) {
    for (bool w6 : {true, false}) {
        // Runs both classes through the base pointer, as guild files follow the same rules in W6
        // and W7 apart from the record size.
        std::unique_ptr<CW6W7SaveFileBase> save;
        if (w6)
            save = std::make_unique<CW6SaveFile>(kMaps);
        else
            save = std::make_unique<CW7SaveFile>();
        const auto guild = fixtures::BuildGuildFile(w6, 3, 5);
        ASSERT_TRUE(Load(*save, guild)) << w6;
        EXPECT_EQ(save->GetKind(), SaveFileKind::GuildFile);
        EXPECT_EQ(save->GetCount(), 3u);
        EXPECT_EQ(save->GetExtraBytes(), (std::vector<std::uint8_t>{0xA0, 0xA1, 0xA2}));
        EXPECT_TRUE(save->HasCharacters());
        EXPECT_FALSE(save->HasParty());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(save->GetCharacter(2))), "Guild2");
        // Three characters have the indices 0 to 2; 3 gives null and not a pointer past the
        // records.
        EXPECT_EQ(save->GetCharacter(3), nullptr);

        // Too short for its records, an offset past the end, a lone head word: refused.
        auto shortFile = guild;
        shortFile.pop_back();
        auto farOffset = guild;
        vl::StoreU32(farOffset.data() + 4, std::uint32_t(guild.size() + 1));
        const std::vector<std::uint8_t> headOnly = {std::uint8_t(w6 ? 0xB0 : 0x48), std::uint8_t(w6 ? 1 : 2)};
        const std::vector<const std::vector<std::uint8_t>*> refused = {&shortFile, &farOffset, &headOnly};
        // The object held the good guild file at first, so a refusal must also drop what was
        // loaded before.
        for (const std::vector<std::uint8_t>* bytes : refused) {
            EXPECT_FALSE(Load(*save, *bytes));
            EXPECT_FALSE(save->IsLoaded());
            EXPECT_EQ(save->GetCharacter(0), nullptr);
        }
    }
}

TEST(SaveCompare, FileChangeBits) {
    CW7SaveFile a, b, empty, guild;
    const auto base = BuildW7Save({});
    ASSERT_TRUE(Load(a, base));
    ASSERT_TRUE(Load(b, base));
    EXPECT_EQ(a.CompareFiles(b), 0u);
    // Against an empty object CompareFiles reports the party bits only, CompareWith the characters
    // as well; two empty objects are equal.
    EXPECT_EQ(a.CompareFiles(empty), std::uint32_t(saves::kChangePartyAll));
    EXPECT_EQ(a.CompareWith(empty), std::uint32_t(saves::kChangePartyAll | saves::kChangeCharacters));
    EXPECT_EQ(empty.CompareFiles(CW7SaveFile()), 0u);
    ASSERT_TRUE(Load(guild, fixtures::BuildGuildFile(false, 2)));
    EXPECT_NE(a.CompareFiles(guild) & saves::kChangeGuild, 0u);

    // The world block follows 844 bytes of header, two map changes of 6 bytes and two map items of
    // 8, so it starts at 872. The character records come 9976 bytes later, at 10848.
    const std::size_t world = 844 + 12 + 16;
    struct Case {
        const char* what;
        std::size_t offset; // into the file
        std::uint8_t value;
        std::uint32_t bits;
    };
    // A row changes one byte and expects one bit, or none for a world byte that is not
    // interpreted. The character row, 600 bytes into the records, falls into the second one, as
    // the first ends at 584.
    const Case cases[] = {
        {"death flags", 515, 0, saves::kChangeHeaderFlags},
        {"map change", 844 + 3, 9, saves::kChangeMapChanges},
        {"map item", 844 + 12 + 6, 9, saves::kChangeMapItems},
        {"explored cell", world + 300, 0xFF, saves::kChangeMaps},
        {"position", world + 8192 + 6, 7, saves::kChangePosition},
        {"time", world + 8230, 0, saves::kChangeTime},
        {"attitude", world + 8400, 0x7F, saves::kChangeAttitudes},
        {"wandering NPC", world + 9000, 0xFE, saves::kChangeNpcs},
        {"NPC item", world + 9811, 0xFE, saves::kChangeNpcItems},
        {"stock", world + 9975, 0xFE, saves::kChangeStock},
        {"character", world + 9976 + 600, 0xFE, saves::kChangeCharacters},
        {"unread world byte", world + 8221, 0xFE, 0},
    };
    for (const Case& c : cases) {
        auto bytes = base;
        bytes[c.offset] = c.value;
        // Stops if the fixture already holds the value, as the row would then compare two equal
        // files.
        ASSERT_NE(bytes, base) << c.what;
        ASSERT_TRUE(Load(b, bytes)) << c.what;
        EXPECT_EQ(a.CompareFiles(b), c.bits) << c.what;
    }
}

TEST(SaveCompare, SpellSlotsCountOnlyActiveBonusChanges) {
    const auto base = BuildW6Save({});
    // The spell block starts at 414 + 6172 + 40 = 6626. A slot is two words, minutes and then
    // bonus, so offset 6 is the bonus of slot 1.
    const std::size_t spells = 414 + 3086 * kMaps + 40;
    CW6SaveFile a(kMaps), b(kMaps);
    ASSERT_TRUE(Load(a, base));
    struct Edit {
        std::size_t offset; // in the spell block: slot * 4, + 2 for the bonus
        int left, right;    // -1 keeps the side's value
    };
    struct Case {
        const char* what;
        std::vector<Edit> edits;
        std::uint32_t bits;
    };
    // In the last row slot 0 differs by its bonus of 99 but has no minutes on either side. It
    // settles the matter, so a change to the bonus of slot 1, which sets the bit in the second
    // row, is not seen.
    const Case cases[] = {
        {"minutes only", {{4, -1, 77}}, 0},
        {"bonus with minutes", {{6, -1, 77}}, saves::kChangeSpells},
        {"bonus, no minutes on either side", {{0, 0, 0}, {2, -1, 99}}, 0},
        // The first slot whose bonus differs decides, even when a later active one differs too.
        {"first differing slot inactive", {{0, 0, 0}, {2, -1, 99}, {6, -1, 1}}, 0},
    };
    for (const Case& c : cases) {
        auto left = base, right = base;
        for (const Edit& e : c.edits) {
            if (e.left >= 0)
                vl::StoreU16(left.data() + spells + e.offset, std::uint16_t(e.left));
            if (e.right >= 0)
                vl::StoreU16(right.data() + spells + e.offset, std::uint16_t(e.right));
        }
        ASSERT_TRUE(Load(a, left));
        ASSERT_TRUE(Load(b, right));
        EXPECT_EQ(a.CompareFiles(b), c.bits) << c.what;
    }
}

TEST(SaveCompare, CharacterChangeBits) {
    for (bool w6 : {true, false}) {
        const auto o = fixtures::CharacterOffsets(w6);
        auto make = [&]() -> std::unique_ptr<CW6W7SaveFileBase> {
            if (w6)
                return std::make_unique<CW6SaveFile>(kMaps);
            return std::make_unique<CW7SaveFile>();
        };
        const auto base = w6 ? BuildW6Save({}) : BuildW7Save({});
        // The character records are the tail of the file, 3 in W6 and 2 in W7, so counting back
        // from the end finds the first one.
        const std::size_t first = base.size() - (w6 ? 3 : 2) * o.size; // character 0
        auto a = make(), b = make();
        ASSERT_TRUE(Load(*a, base));
        ASSERT_TRUE(Load(*b, base));
        EXPECT_EQ(a->CompareCharacter(0, *b), 0u);
        EXPECT_EQ(a->CompareCharacter(9, *b), 0u);

        struct Case {
            std::size_t offset;
            std::uint32_t bits;
        };
        const Case cases[] = {
            {o.skills + 3, saves::kCharSkills},
            {o.state, saves::kCharState},
            {o.portrait, saves::kCharPortrait},
            {o.equipment + 1, saves::kCharEquipment},
            {64, saves::kCharInventory},
            {o.swings, saves::kCharHands},
            {o.race, saves::kCharRaceSexClass},
            {o.race + 2, saves::kCharRaceSexClass | saves::kCharMana}, // the class counts twice
        };
        for (const Case& c : cases) {
            auto bytes = base;
            bytes[first + c.offset] ^= 0x5A;
            ASSERT_TRUE(Load(*b, bytes));
            EXPECT_EQ(a->CompareCharacter(0, *b), saves::kCharChanged | c.bits) << w6 << " " << c.offset;
        }
        // A renamed character is missing on the other side, whatever else changed.
        auto renamed = base;
        // Characters are paired by name, so a changed first letter leaves no partner and all bits
        // come back set. Character 1 keeps its name and still compares equal.
        renamed[first] = 'X';
        ASSERT_TRUE(Load(*b, renamed));
        EXPECT_EQ(a->CompareCharacter(0, *b), 0xFFFFFFFFu);
        EXPECT_EQ(a->CompareCharacter(1, *b), 0u);
        EXPECT_EQ(a->CompareCharacter(0, *make()), 0xFFFFFFFFu);
    }
}

TEST(SaveCompare, MapItems) {
    using fixtures::W7MapItem;
    // Builds entries of 8 bytes with the item number as a signed word at 4, the form that
    // CompareMapItems reads.
    auto pack = [](const std::vector<W7MapItem>& items) {
        fixtures::ByteBuilder b;
        for (const W7MapItem& i : items)
            b.u8(std::uint8_t(i.map))
                .u8(i.flags)
                .u8(i.cell)
                .u8(i.quadrant)
                .i16(i.item)
                .u8(i.count)
                .u8(i.picture);
        return b.take();
    };
    const auto a = pack({{1, 0, 0x34, 2, 17, 5, 0},
                         {1, 0, 0x11, 0, 40, 1, 0},
                         {-1, 0, 0, 0, 50, 1, 0},
                         {2, 0, 0x22, 3, 60, 1, 0},
                         {2, 0, 0x22, 3, 0, 1, 0}});
    // 17 moved and lost a charge; 40 unchanged; the empty entry before 60 is passed over; 60 is new.
    const auto b = pack({{1, 0, 0x35, 2, 17, 4, 0}, {0, 0, 0, 0, 0, 0, 0}, {1, 0, 0x11, 0, 40, 1, 0}});
    // Takes one byte for each item of the first list: 6 for item 17, whose cell went from 0x34 to
    // 0x35 and whose count from 5 to 4, and 7 for item 60, which has no partner. Item 50 on map -1
    // and the entry with item 0 count as empty and stay 0.
    std::vector<std::uint8_t> flags;
    EXPECT_TRUE(CompareMapItems(a.data(), 5, b.data(), 3, flags));
    EXPECT_EQ(flags, (std::vector<std::uint8_t>{6, 0, 0, 7, 0}));
    EXPECT_FALSE(CompareMapItems(b.data(), 3, b.data(), 3, flags));
}

TEST(SaveFile, SwapMovesImagesAndKeepsBuffers) {
    CW7SaveFile a, b;
    ASSERT_TRUE(Load(a, BuildW7Save({})));
    const auto memory = fixtures::BuildW7GameMemory(3, 4);
    ASSERT_TRUE(b.LoadGameImage(memory.image.data(), memory.image.size()));
    ASSERT_TRUE(a.Swap(b));
    EXPECT_EQ(a.GetKind(), SaveFileKind::RunningGame);
    EXPECT_EQ(a.GetCount(), 3u);
    EXPECT_EQ(b.GetKind(), SaveFileKind::SavedGame);
    EXPECT_EQ(b.GetCount(), 2u);
    // Both have a buffer of the full memory image size, also b, which now holds a saved game; that
    // game still serialises to its own bytes.
    EXPECT_EQ(a.GetImage().size(), memory.image.size());
    EXPECT_EQ(b.GetImage().size(), memory.image.size());
    EXPECT_EQ(b.SerializeSave(), BuildW7Save({}));
    CW6SaveFile other(kMaps);
    EXPECT_FALSE(a.Swap(other));
}

TEST(SaveFile, WritesTheConvertedAmigaSaveToANewFileOnly) {
    const std::string folder = fixtures::MakeTempFolder("w7_saves_write");
    const std::string source = folder + "/AMIGA.SAV";
    const auto amigaBytes = BuildW6Save({.bigEndian = true});
    fixtures::WriteFile(source, amigaBytes);

    CW6SaveFile save(kMaps);
    // Keeps the failures provoked below to the return value and GetLastError.
    save.SetReportErrors(false);
    ASSERT_TRUE(save.Load(std::filesystem::path(source).wstring()));
    EXPECT_EQ(save.GetKind(), SaveFileKind::AmigaSavedGame);

    const std::string target = folder + "/PC.SAV";
    // The save came in as big-endian bytes, but the file gets the PC form.
    EXPECT_TRUE(save.WriteFile(std::filesystem::path(target).wstring()));
    EXPECT_EQ(fixtures::ReadFile(target), BuildW6Save({}));

    // Written again over its copy, a save replaces it whole; one broken off at any step leaves the copy as
    // it was and says why.
    const auto later = BuildW6Save({.gameTime = 99});
    CW6SaveFile other(kMaps);
    other.SetReportErrors(false);
    ASSERT_TRUE(other.LoadBytes(later.data(), later.size()));
    EXPECT_TRUE(other.WriteFile(std::filesystem::path(target).wstring()));
    EXPECT_EQ(fixtures::ReadFile(target), later);
    for (vl::AtomicFileStep broken :
         {vl::AtomicFileStep::WriteTemp, vl::AtomicFileStep::Rename, vl::AtomicFileStep::Swap}) {
        SCOPED_TRACE(int(broken));
        // The hook is asked at each step and returns an error number, or 0 to go on. The write
        // therefore runs normally up to the chosen step and fails there with EIO.
        vl::SetAtomicFileFaultForTesting([broken](vl::AtomicFileStep step, const std::filesystem::path&) {
            return step == broken ? EIO : 0;
        });
        EXPECT_FALSE(save.WriteFile(std::filesystem::path(target).wstring()));
        // The hook stays in force until it is replaced, so it is taken out before the next normal
        // write.
        vl::SetAtomicFileFaultForTesting({});
        EXPECT_EQ(fixtures::ReadFile(target), later);
        EXPECT_FALSE(save.GetLastError().empty());
    }
    EXPECT_TRUE(save.WriteFile(std::filesystem::path(target).wstring()));
    EXPECT_EQ(fixtures::ReadFile(target), BuildW6Save({}));

    // The original is never replaced, also not through another spelling of its path.
    EXPECT_FALSE(save.WriteFile(std::filesystem::path(source).wstring()));
    EXPECT_FALSE(save.WriteFile(std::filesystem::path(folder + "/./AMIGA.SAV").wstring()));
    EXPECT_FALSE(save.GetLastError().empty());
    EXPECT_EQ(fixtures::ReadFile(source), amigaBytes);
    // A failed write is reported.
    EXPECT_FALSE(save.WriteFile(std::filesystem::path(source + "/inside-a-file.sav").wstring()));
    EXPECT_FALSE(save.WriteFile(L""));

    EXPECT_FALSE(save.Load(std::filesystem::path(folder + "/missing.sav").wstring()));
    EXPECT_FALSE(save.IsLoaded());
    // WriteFile refuses a W7 save even when it is loaded and the target is one that the W6 object
    // could write.
    CW7SaveFile w7;
    ASSERT_TRUE(Load(w7, BuildW7Save({})));
    EXPECT_FALSE(w7.WriteFile(std::filesystem::path(target).wstring()));
}

// A saved game read from a file writes what it holds: the bytes read while they are its image, else the
// blocks, after taking over the stored position, a rebuild from the running game, or a swap.
TEST(SaveFile, WritesWhatItHoldsAfterReadingAFile) {
    const std::string folder = fixtures::MakeTempFolder("w7_saves_write_held");
    const auto path = [&](const char* name) { return std::filesystem::path(folder + "/" + name).wstring(); };
    // Returns an empty vector when the write fails, so that a COPY.SAV left by an earlier call is
    // not taken for the result.
    const auto write = [&](CW6SaveFile& save) {
        save.SetReportErrors(false);
        return save.WriteFile(path("COPY.SAV")) ? fixtures::ReadFile(folder + "/COPY.SAV")
                                                : std::vector<std::uint8_t>{};
    };
    const auto plain = BuildW6Save({.gameTime = 5});
    const auto special = BuildW6Save({.specialState = true});
    fixtures::WriteFile(folder + "/PLAIN.SAV", plain);
    fixtures::WriteFile(folder + "/SPECIAL.SAV", special);
    const auto memory = fixtures::BuildW6GameMemory(kMaps, 2);

    CW6SaveFile read(kMaps);
    ASSERT_TRUE(read.Load(path("PLAIN.SAV")));
    EXPECT_EQ(write(read), plain);
    CW6SaveFile taken(kMaps);
    // Loading this save changes the position in the blocks, so the bytes read are no longer its
    // image and the blocks must be written instead.
    ASSERT_TRUE(taken.Load(path("SPECIAL.SAV")));
    EXPECT_NE(taken.SerializeSave(), special); // the stored position was taken over
    EXPECT_EQ(write(taken), taken.SerializeSave());

    CW6SaveFile running(kMaps);
    ASSERT_TRUE(running.LoadGameImage(memory.image.data(), memory.image.size()));
    // After the swap read has the game-memory image and running the file's bytes. Writing both
    // shows that the choice of what to write travels with the content and does not stay with the
    // object.
    ASSERT_TRUE(read.Swap(running));
    EXPECT_EQ(write(read), memory.expectedSave);
    EXPECT_EQ(write(running), plain);
    // The rebuild from game memory must retire the file bytes that the object got in the swap, and
    // the load below must in turn retire the rebuilt blocks.
    ASSERT_TRUE(running.LoadGameImage(memory.image.data(), memory.image.size()));
    EXPECT_EQ(write(running), memory.expectedSave);
    ASSERT_TRUE(running.Load(path("SPECIAL.SAV")));
    EXPECT_EQ(write(running), taken.SerializeSave());
}

// A damaged file says what is cut short, where and by how much; loading a file adds its name once.
TEST(SaveFile, DamagedFilesSayWhereTheyAreCutShort) {
    auto guild = fixtures::BuildGuildFile(true, 3, 5);
    // Leaves the records ten bytes short: 3 of 432 bytes need 1296, and 1286 remain from 0x10 on.
    guild.resize(guild.size() - 10);
    CW6SaveFile w6(kMaps);
    EXPECT_FALSE(Load(w6, guild));
    EXPECT_EQ(w6.GetLastError(),
              L"guild file: 3 characters at 0x10 need at least 1296 bytes, but only 1286 remain");

    const auto save = BuildW7Save({});
    CW7SaveFile w7;
    // Calls Parse directly with the kind given, as the exact-size rule would already turn the
    // shorter file away. The records start at 0x2A60, which is 10848, and 2 * 584 - 10 = 1158
    // bytes remain.
    EXPECT_FALSE(w7.Parse(SaveFileKind::SavedGame, save.data(), save.size() - 10, 0));
    EXPECT_FALSE(w7.IsLoaded());
    EXPECT_EQ(w7.GetLastError(),
              L"W7 saved game: 2 characters at 0x2A60 need at least 1168 bytes, but only 1158 remain");

    const std::string folder = ::testing::TempDir() + "/damaged-guild";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/GUILD.DBS";
    fixtures::WriteFile(path, guild);
    w6.SetReportErrors(false);
    EXPECT_FALSE(w6.Load(std::filesystem::path(path).wstring()));
    // The same text as above with the path in front, once, though this object already holds an
    // error from the first try.
    EXPECT_EQ(w6.GetLastError(), std::filesystem::path(path).wstring() +
                                     L": guild file: 3 characters at 0x10 need at least 1296 bytes, but only "
                                     L"1286 remain");
}

TEST(GameMemory, RebuildsTheSaveImage) {
    // A party of 0 is accepted from game memory, although a save file with a count of 0 is not
    // recognised as a saved game.
    for (int count : {0, 1, 6}) {
        const auto w6 = fixtures::BuildW6GameMemory(kMaps, count);
        CW6SaveFile save(kMaps);
        ASSERT_TRUE(save.LoadGameImage(w6.image.data(), w6.image.size())) << count;
        EXPECT_EQ(save.GetKind(), SaveFileKind::RunningGame);
        EXPECT_EQ(save.SerializeSave(), w6.expectedSave) << count;
        EXPECT_EQ(save.GetLiveImage(), nullptr); // W6 has no live combat data
    }
    // A current map of -1 or 40 leaves the per-map planes as they are.
    for (std::int16_t map : {std::int16_t(0), std::int16_t(31), std::int16_t(-1), std::int16_t(40)}) {
        const auto w7 = fixtures::BuildW7GameMemory(2, map);
        CW7SaveFile save;
        ASSERT_TRUE(save.LoadGameImage(w7.image.data(), w7.image.size())) << map;
        EXPECT_EQ(save.SerializeSave(), w7.expectedSave) << map;
    }
}

TEST(GameMemory, RefusesCountsAndPointersOutsideTheImage) {
    auto w6 = fixtures::BuildW6GameMemory(kMaps, 2);
    vl::StoreU16(w6.image.data() + 4054, 7);
    CW6SaveFile s6(kMaps);
    EXPECT_FALSE(s6.LoadGameImage(w6.image.data(), w6.image.size()));
    EXPECT_FALSE(s6.IsLoaded());
    // More maps than the block can hold.
    CW6SaveFile tooMany(17);
    const auto ok6 = fixtures::BuildW6GameMemory(kMaps, 2);
    EXPECT_FALSE(tooMany.LoadGameImage(ok6.image.data(), ok6.image.size()));

    auto w7 = fixtures::BuildW7GameMemory(2, 1);
    CW7SaveFile s7;
    auto bad = w7.image;
    bad[4998] = 7;
    EXPECT_FALSE(s7.LoadGameImage(bad.data(), bad.size()));
    EXPECT_EQ(s7.GetLastError(), L"W7 game memory: the party count 7 is more than 6");
    bad = w7.image;
    vl::StoreU16(bad.data() + 718, 0xFFFF); // map items past the end of the image
    EXPECT_FALSE(s7.LoadGameImage(bad.data(), bad.size()));
    EXPECT_FALSE(s7.LoadGameImage(w7.image.data(), 100000));

    // Combat group addresses: inside, below the segment base, too near the end.
    auto image = w7.image;
    // An address is stored with the base 22082 added, so 22182 means byte 100 of the image. The
    // words from 11840 hold the first address of groups 0 to 6, those from 11854 the second; 11842
    // and 11844 belong to groups 1 and 2.
    vl::StoreU16(image.data() + 11840, 22082 + 100);
    vl::StoreU16(image.data() + 11854, 22082 + 200);
    vl::StoreU16(image.data() + 11842, 100);
    vl::StoreU16(image.data() + 11844, 0xFFFF);
    ASSERT_TRUE(s7.LoadGameImage(image.data(), image.size()));
    const std::uint8_t* second = nullptr;
    EXPECT_EQ(s7.GetLiveCombatGroup(0, 64, &second), s7.GetLiveImage() + 100);
    EXPECT_EQ(second, s7.GetLiveImage() + 200);
    // The address of group 1 is 100, below the base, so it has no record. The second pointer must
    // be cleared as well and not keep the one of group 0.
    EXPECT_EQ(s7.GetLiveCombatGroup(1, 64, &second), nullptr);
    EXPECT_EQ(second, nullptr);
    // 0xFFFF - 22082 = 43453 lies inside, but not with a record of the whole image's size.
    EXPECT_NE(s7.GetLiveCombatGroup(2, 64, &second), nullptr);
    EXPECT_EQ(s7.GetLiveCombatGroup(2, image.size(), &second), nullptr);
    EXPECT_EQ(s7.GetLiveCombatGroup(7, 1, &second), nullptr);
    EXPECT_EQ(s7.GetLiveCombatGroup(-1, 1, &second), nullptr);
}

} // namespace

// A file that cannot be read is told to the save's asker, unless its reports are off; no box is shown.
TEST(SaveFile, AnUnreadableFileIsToldToTheAskerUnlessReportsAreOff) {
    const std::string folder = fixtures::MakeTempFolder("w7_saves_unreadable");
    const std::wstring missing = std::filesystem::path(folder + "/missing.sav").wstring();
    // Collects message boxes while it lives; its empty list at the end shows that the report went
    // to the asker instead.
    fixtures::MessageLog boxes;
    fixtures::AskLog told;
    CW7SaveFile save;
    save.SetAsk(told.Asker());
    EXPECT_FALSE(save.Load(missing));
    ASSERT_EQ(told.texts.size(), 1u);
    // Calling rfind with position 0 tests the beginning only, so whatever follows the file name
    // does not matter.
    EXPECT_EQ(told.texts[0].rfind(L"Failed to get length of the file '" + missing + L"'", 0), 0u)
        << vl::WideToUtf8(told.texts[0]);
    EXPECT_EQ(told.styles[0], unsigned(vl::kMbIconError));
    // With reports off the asker hears nothing, so its count stays at 1, but the error text is
    // still kept for GetLastError.
    save.SetReportErrors(false);
    EXPECT_FALSE(save.Load(missing));
    EXPECT_EQ(told.texts.size(), 1u);
    EXPECT_FALSE(save.GetLastError().empty());
    EXPECT_TRUE(boxes.texts.empty());
}
