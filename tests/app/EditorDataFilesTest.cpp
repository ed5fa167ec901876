/*
 * Checks how the editor finds its data files, which may lie in the game folder or in the Data
 * folder beside the program. A read takes the game copy if there is one and the program copy
 * otherwise; a wrong size or a missing file gives no data and one message. Writes go to the game
 * folder alone and leave an entry in the data file reports. The game folder is a global setting,
 * so each test sets it first and empties it at the end.
 */
#include "app/EditorDataFiles.h"

#include "app/DataFileReport.h"
#include "app/FilePaths.h"
#include "app/W8GameInfoTables.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/MessageLog.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// What the files tell their asker, each as an error; no message box is shown.
struct Messages {
    std::vector<std::wstring> texts;
    // The lambda holds the address of this object, so a Messages must stay where it was made and
    // not be copied.
    vl::MessageAsk ask = [this](const std::wstring& text, unsigned style) {
        texts.push_back(text);
        EXPECT_EQ(style, unsigned(vl::kMbIconError));
        return int(vl::kIdOk);
    };
    fixtures::MessageLog boxes;
    ~Messages() { EXPECT_TRUE(boxes.texts.empty()); }
};

// Fills the table with the integers 0, 1, 2 and so on, so that a value read back tells its
// position. Table(656) holds 0 to 163; Table(655) holds 0 to 162, which is 652 bytes, and 3 bytes
// of padding.
std::vector<std::uint8_t> Table(std::size_t size) {
    fixtures::ByteBuilder bytes;
    for (std::size_t i = 0; i < size / 4; ++i)
        bytes.i32(std::int32_t(i));
    return bytes.padTo(size).take();
}

// A program copy beside the test program, removed again at the end.
struct ProgramCopy {
    std::filesystem::path path;
    ProgramCopy(const std::string& name, const std::vector<std::uint8_t>& bytes)
        : path(std::filesystem::path(vl::WideToUtf8(GetModuleFolder())) / "Data" / name) {
        fixtures::WriteFile(path.string(), bytes);
    }
    // Left in place, the copy would serve later reads of the same name.
    ~ProgramCopy() {
        std::filesystem::remove(path);
        std::error_code ec;
        // The folder may still hold other files. The overload with an error code lets that pass,
        // where the other one would throw out of a destructor.
        std::filesystem::remove(path.parent_path(), ec); // only when empty
    }
};

} // namespace

TEST(EditorDataFiles, AGameCopyOfTheWrongSizeGivesNoDataEvenWithAGoodProgramCopy) {
    Messages messages;
    std::string game = fixtures::MakeTempFolder("editor-data-size");
    SetGameFolder(vl::Utf8ToWide(game));
    // This copy has the right size, so the failure below can come only from the game copy: a bad
    // game copy is not passed over in favour of a good program copy.
    ProgramCopy program("d1-size.vldat", Table(656));
    fixtures::WriteFile(game + "/Data/d1-size.vldat", Table(655));
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(ReadEditorDataFile(L"\\Data\\d1-size.vldat", 656, bytes, messages.ask));
    ASSERT_EQ(messages.texts.size(), 1u);
    // The name was asked for with backslashes, but the message shows the path as it was opened,
    // with forward slashes.
    EXPECT_EQ(messages.texts[0], L"Wrong size of Game Info data:\n" + vl::Utf8ToWide(game) +
                                     L"/Data/d1-size.vldat\nSize is 655 (should be 656)");
    EXPECT_TRUE(bytes.empty());
    SetGameFolder(L"");
}

TEST(EditorDataFiles, TheProgramCopyServesUntilAnEditIsWrittenToTheGame) {
    Messages messages;
    std::string game = fixtures::MakeTempFolder("editor-data-copy");
    SetGameFolder(vl::Utf8ToWide(game));
    ProgramCopy program("d1-copy.vldat", Table(656));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(ReadEditorDataFile(L"\\Data\\d1-copy.vldat", 656, bytes, messages.ask));
    // Each skill has four integers, so this is number 163, the last one in the file: 41 skills of
    // 16 bytes make 656. Skill 41 lies past the end and reads as 0.
    EXPECT_EQ(GetSkillAttr(bytes, 40, SkillAttrsRecord::kAttribute2), 40 * 4 + 3);
    EXPECT_EQ(GetSkillAttr(bytes, 41, SkillAttrsRecord::kSkillGroup), 0);
    ASSERT_TRUE(SetSkillAttr(bytes, 2, SkillAttrsRecord::kImportMode, 3));

    // No "Data" folder in the game: the write fails and the report says so.
    TakeDataFileReports();
    // The write does not create the missing folder. It fails with a message and a report entry of
    // status 0.
    EXPECT_FALSE(WriteEditorDataFile(L"\\Data\\d1-copy.vldat", bytes.data(), bytes.size(), L"Skills Data",
                                     messages.ask));
    std::vector<DataFileReportEntry> report = TakeDataFileReports();
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].status, 0);
    EXPECT_EQ(report[0].file, L"Data/d1-copy.vldat");
    EXPECT_FALSE(report[0].error.empty());
    // The one message comes from the failed write; the read served by the program copy gave none.
    EXPECT_EQ(messages.texts.size(), 1u);

    std::filesystem::create_directories(game + "/Data");
    EXPECT_TRUE(WriteEditorDataFile(L"\\Data\\d1-copy.vldat", bytes.data(), bytes.size(), L"Skills Data",
                                    messages.ask));
    EXPECT_EQ(TakeDataFileReports().at(0).status, 1);
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(ReadEditorDataFile(L"\\Data\\d1-copy.vldat", 656, again, messages.ask));
    // Only the game copy can give this 3. The edit was never written to the program copy, where
    // skill 2 still has numbers from 8 to 11.
    EXPECT_EQ(GetSkillAttr(again, 2, SkillAttrsRecord::kImportMode), 3);
    // A null buffer of length 0 is refused and does not leave an empty file as a success.
    EXPECT_FALSE(WriteEditorDataFile(L"\\Data\\d1-copy.vldat", nullptr, 0, L"Skills Data", messages.ask));
    SetGameFolder(L"");
}

// The game information tables go through the same routines with their own names and sizes.
TEST(EditorDataFiles, GameInfoTablesPreferTheGameCopyAndCheckTheirSize) {
    Messages messages;
    std::string game = fixtures::MakeTempFolder("editor-data-info");
    SetGameFolder(vl::Utf8ToWide(game));
    const W8GameInfoTable& attrs = GetW8GameInfoTable(W8GameInfo::ClassAttributes);
    const W8GameInfoTable& skills = GetW8GameInfoTable(W8GameInfo::Skills);
    const W8GameInfoTable& races = GetW8GameInfoTable(W8GameInfo::RaceAttributes);
    EXPECT_EQ(skills.size, SkillAttrsRecord::kFileSize);
    // The fill bytes tell the copies apart: 1 in the program copy and 2 in the game copy of the
    // class table. The skills table exists only beside the program and is one byte too long, which
    // shows that the program copy has its size checked too.
    ProgramCopy programAttrs("classesattrs.vldat", std::vector<std::uint8_t>(attrs.size, 1));
    ProgramCopy programSkills("skillsattrs.vldat", std::vector<std::uint8_t>(skills.size + 1, 3));
    // The game's folder is matched without regard to letter case.
    fixtures::WriteFile(game + "/data/classesattrs.vldat", std::vector<std::uint8_t>(attrs.size, 2));

    std::vector<std::uint8_t> table;
    ASSERT_TRUE(ReadEditorDataFile(attrs.name, attrs.size, table, messages.ask));
    EXPECT_EQ(table[0], 2);
    EXPECT_TRUE(messages.texts.empty());
    // Emptied by hand, so the check further down proves that the failed reads put nothing in.
    table.clear();
    EXPECT_FALSE(ReadEditorDataFile(skills.name, skills.size, table, messages.ask));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find(L"Size is 657 (should be 656)"), std::wstring::npos);
    EXPECT_FALSE(ReadEditorDataFile(races.name, races.size, table, messages.ask)); // in neither place
    EXPECT_EQ(messages.texts.size(), 2u);
    EXPECT_TRUE(table.empty());

    // Writes go to the game copy; the program's copy stays.
    TakeDataFileReports();
    std::vector<std::uint8_t> skillsTable(skills.size, 4);
    ASSERT_TRUE(WriteEditorDataFile(skills.name, skillsTable.data(), skillsTable.size(), skills.subject,
                                    messages.ask));
    EXPECT_EQ(TakeDataFileReports().at(0).subject, skills.subject);
    // Reading works now although the program copy still has the wrong size, because the new game
    // copy is found first.
    ASSERT_TRUE(ReadEditorDataFile(skills.name, skills.size, table, messages.ask));
    EXPECT_EQ(table[0], 4);
    EXPECT_EQ(fixtures::ReadFile(programSkills.path.string()).size(), skills.size + 1);
    SetGameFolder(L"");
}
