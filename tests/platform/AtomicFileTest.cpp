#include "platform/AtomicFile.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/KilledSave.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <span>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// How the record of a set done begins.
constexpr char kSettled[] = "vorlane file set settled, hashed by words\n";

std::string ReadText(const fs::path& path) {
    const std::vector<std::uint8_t> bytes = fixtures::ReadFile(path.string());
    return {bytes.begin(), bytes.end()};
}

std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(AtomicFile, ReplacesAFileAndLeavesNoTemporary) {
    fs::path folder = fixtures::MakeTempFolder("atomic-single");
    fixtures::WriteText((folder / "scenario.dbs").string(), "old");
    ASSERT_TRUE(vl::WriteFileAtomic(folder / "scenario.dbs", "new!", 4));
    EXPECT_EQ(fixtures::ReadFile((folder / "scenario.dbs").string()), Bytes("new!"));
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"scenario.dbs"});
}

TEST(AtomicFile, PairedCommitWritesBothFiles) {
    fs::path folder = fixtures::MakeTempFolder("atomic-pair");
    fixtures::WriteText((folder / "msg.dbs").string(), "old texts");
    vl::AtomicFileSet set;
    set.Add(folder / "msg.dbs", Bytes("new texts"));
    set.Add(folder / "msg.hdr", Bytes("new index"));
    std::wstring error;
    ASSERT_TRUE(set.Commit(&error)) << std::string(error.begin(), error.end());
    EXPECT_EQ(fixtures::ReadFile((folder / "msg.dbs").string()), Bytes("new texts"));
    EXPECT_EQ(fixtures::ReadFile((folder / "msg.hdr").string()), Bytes("new index"));
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"msg.dbs", "msg.hdr"}));
}

// Two ways a set can break off: the second temporary cannot be written (its folder is missing), or the
// second rename fails (a folder stands where the file should go). Either way both old files stay whole.
TEST(AtomicFile, InterruptedPairedCommitLeavesBothOldFilesIntact) {
    for (bool failAtRename : {false, true}) {
        fs::path folder = fixtures::MakeTempFolder(failAtRename ? "atomic-rename" : "atomic-write");
        fixtures::WriteText((folder / "master.hdr").string(), "old header");
        fs::path second = failAtRename ? folder / "disk.hdr" : folder / "missing" / "disk.hdr";
        if (failAtRename)
            fixtures::WriteText((second / "occupied").string(), "x");
        auto before = FolderNames(folder);

        vl::AtomicFileSet set;
        set.Add(folder / "master.hdr", Bytes("new header"));
        set.Add(second, Bytes("new disk"));
        std::wstring error;
        EXPECT_FALSE(set.Commit(&error));
        EXPECT_NE(error.find(L"disk.hdr"), std::wstring::npos);
        EXPECT_EQ(fixtures::ReadFile((folder / "master.hdr").string()), Bytes("old header"));
        EXPECT_EQ(FolderNames(folder), before) << "temporaries or backups were left behind";
    }
}

namespace {

// A set of three files of which the first two exist, with a fault hook that fails the chosen step of the
// chosen file, and removes itself at the end of the test.
struct FaultedSet {
    explicit FaultedSet(const std::string& name) : folder(fixtures::MakeTempFolder(name)) {
        fixtures::WriteText((folder / "scenario.dbs").string(), "old scenario");
        fixtures::WriteText((folder / "master.hdr").string(), "old master");
        before = FolderNames(folder);
    }
    ~FaultedSet() { vl::SetAtomicFileFaultForTesting({}); }
    void Fail(std::vector<std::pair<vl::AtomicFileStep, std::string>> faults, int code = EIO) {
        vl::SetAtomicFileFaultForTesting([faults, code](vl::AtomicFileStep step, const fs::path& target) {
            for (const auto& [s, name] : faults)
                if (s == step && (name == "*" || target.filename() == name))
                    return s == vl::AtomicFileStep::LinkBackup ? EPERM
                           : s == vl::AtomicFileStep::Swap     ? EINVAL
                                                               : code;
            return 0;
        });
    }
    bool Commit() {
        vl::AtomicFileSet set;
        if (keepPrevious)
            set.KeepPreviousVersions();
        set.Add(folder / "scenario.dbs", Bytes("new scenario"));
        set.Add(folder / "master.hdr", Bytes("new master"));
        set.Add(folder / "disk.hdr", Bytes("new disk"));
        return set.Commit(&error);
    }
    std::string Read(const char* name) const {
        auto bytes = fixtures::ReadFile((folder / name).string());
        return {bytes.begin(), bytes.end()};
    }
    bool OldFilesWhole() const {
        return Read("scenario.dbs") == "old scenario" && Read("master.hdr") == "old master" &&
               FolderNames(folder) == before;
    }
    fs::path folder;
    std::vector<std::string> before;
    std::wstring error;
    bool keepPrevious = false;
};

} // namespace

// A file written from pieces is the pieces one after the other, also when there are more of them than
// one write call takes and some are empty.
TEST(AtomicFile, PiecesAreWrittenInOrder) {
    const fs::path folder = fixtures::MakeTempFolder("atomic-pieces");
    std::vector<std::uint8_t> all;
    for (int i = 0; i < 3000; ++i)
        all.push_back(std::uint8_t(i * 7));
    std::vector<std::span<const std::uint8_t>> pieces;
    for (std::size_t at = 0, length = 0; at < all.size(); at += length, length = (length + 1) % 4)
        pieces.emplace_back(all.data() + at, std::min(length, all.size() - at));
    ASSERT_GT(pieces.size(), 1024u);
    vl::AtomicFileSet set;
    set.AddPiecesBorrowed(folder / "pieces.dat", pieces);
    set.Add(folder / "whole.dat", all);
    ASSERT_TRUE(set.Commit());
    EXPECT_EQ(fixtures::ReadFile((folder / "pieces.dat").string()), all);
    EXPECT_EQ(fixtures::ReadFile((folder / "whole.dat").string()), all);
}

// A set broken off at any step, with or without hard links, keeping previous versions or not (or where the
// file system cannot exchange files), leaves the old files whole and nothing else.
TEST(AtomicFile, ASetBrokenOffAnywhereLeavesTheOldFilesWhole) {
    using Step = vl::AtomicFileStep;
    enum Swapping { kKeeps, kSwaps, kCannotSwap };
    for (Swapping swapping : {kKeeps, kSwaps, kCannotSwap})
        for (bool linksRefused : {false, true})
            for (Step step : {Step::WriteTemp, Step::Rename})
                for (const char* file : {"scenario.dbs", "master.hdr", "disk.hdr"}) {
                    FaultedSet set(std::string("atomic-fault-") + file);
                    set.keepPrevious = swapping != kKeeps;
                    std::vector<std::pair<Step, std::string>> faults{{step, file}};
                    if (linksRefused)
                        faults.push_back({Step::LinkBackup, "*"});
                    if (swapping == kCannotSwap)
                        faults.push_back({Step::Swap, "*"});
                    set.Fail(faults);
                    SCOPED_TRACE(std::string(file) + (step == Step::Rename ? " rename" : " write") +
                                 (linksRefused ? ", no hard links" : "") +
                                 (swapping == kSwaps        ? ", keeping previous versions"
                                  : swapping == kCannotSwap ? ", cannot exchange"
                                                            : ""));
                    EXPECT_FALSE(set.Commit());
                    EXPECT_NE(set.error.find(vl::Utf8ToWide(file)), std::wstring::npos);
                    EXPECT_TRUE(set.OldFilesWhole());
                }
}

// Each file is replaced in its own folder, also when the set spans several, and a set broken off at its
// last rename takes every file back, removing the one that was not there before, with or without links.
TEST(AtomicFile, ASetAcrossFoldersIsWrittenOrTakenBackInEachFolder) {
    using Step = vl::AtomicFileStep;
    for (bool keep : {false, true})
        for (bool fail : {false, true})
            for (bool linksRefused : {false, true}) {
                SCOPED_TRACE(std::string(fail ? "broken off" : "written") +
                             (linksRefused ? ", no links" : "") +
                             (keep ? ", keeping previous versions" : ""));
                const fs::path folder = fixtures::MakeTempFolder("atomic-folders");
                fixtures::WriteText((folder / "data" / "items.dbs").string(), "old items");
                fs::create_directories(folder / "strings");
                const auto before =
                    std::make_pair(FolderNames(folder / "data"), FolderNames(folder / "strings"));
                std::vector<std::pair<Step, std::string>> faults;
                if (fail)
                    faults.push_back({Step::Rename, "msg.hdr"});
                if (linksRefused)
                    faults.push_back({Step::LinkBackup, "*"});
                vl::SetAtomicFileFaultForTesting([faults](Step step, const fs::path& target) {
                    for (const auto& [s, name] : faults)
                        if (s == step && (name == "*" || target.filename() == name))
                            return s == Step::LinkBackup ? EPERM : EIO;
                    return 0;
                });
                vl::AtomicFileSet set;
                if (keep)
                    set.KeepPreviousVersions();
                set.Add(folder / "data" / "items.dbs", Bytes("new items"));
                set.Add(folder / "strings" / "msg.dbs", Bytes("new texts"));
                set.Add(folder / "data" / "msg.hdr", Bytes("new index"));
                std::wstring error;
                EXPECT_EQ(set.Commit(&error), !fail);
                vl::SetAtomicFileFaultForTesting({});
                EXPECT_EQ(fixtures::ReadFile((folder / "data" / "items.dbs").string()),
                          Bytes(fail ? "old items" : "new items"));
                if (fail) {
                    EXPECT_NE(error.find(L"msg.hdr"), std::wstring::npos);
                    EXPECT_EQ(error.find(L"no longer match"), std::wstring::npos);
                    EXPECT_EQ(std::make_pair(FolderNames(folder / "data"), FolderNames(folder / "strings")),
                              before);
                } else {
                    EXPECT_EQ(fixtures::ReadFile((folder / "strings" / "msg.dbs").string()),
                              Bytes("new texts"));
                    EXPECT_EQ(fixtures::ReadFile((folder / "data" / "msg.hdr").string()), Bytes("new index"));
                    // Only a file that was there before has a previous version; the set's record stays
                    // beside its first file, settled, for the next save to write over.
                    const std::vector<std::string> data =
                        keep ? std::vector<std::string>{".items.dbs.vlprev", ".items.dbs.vlset", "items.dbs",
                                                        "msg.hdr"}
                             : std::vector<std::string>{"items.dbs", "msg.hdr"};
                    EXPECT_EQ(FolderNames(folder / "data"), data);
                    EXPECT_EQ(FolderNames(folder / "strings"), std::vector<std::string>{"msg.dbs"});
                }
            }
}

TEST(AtomicFile, RefusedHardLinksFallBackToCopies) {
    FaultedSet set("atomic-no-links");
    set.Fail({{vl::AtomicFileStep::LinkBackup, "*"}});
    ASSERT_TRUE(set.Commit());
    EXPECT_EQ(set.Read("scenario.dbs"), "new scenario");
    EXPECT_EQ(set.Read("disk.hdr"), "new disk");
    EXPECT_EQ(FolderNames(set.folder), (std::vector<std::string>{"disk.hdr", "master.hdr", "scenario.dbs"}));

    // Without a link and without room for a copy the set is not started at all.
    FaultedSet refused("atomic-no-copies");
    refused.Fail({{vl::AtomicFileStep::LinkBackup, "*"}, {vl::AtomicFileStep::CopyBackup, "master.hdr"}},
                 ENOSPC);
    EXPECT_FALSE(refused.Commit());
    EXPECT_NE(refused.error.find(L"No file was changed"), std::wstring::npos);
    EXPECT_TRUE(refused.OldFilesWhole());
}

// The last rename fails and the first file cannot be put back: the error says which file is new and
// where its old contents are; the second file is back as it was.
// A set keeping previous versions has the old contents in the previous version instead.
TEST(AtomicFile, AFailedRollbackNamesTheFilesLeftAndKeepsTheirBackups) {
    for (bool swap : {false, true}) {
        SCOPED_TRACE(swap ? "keeping previous versions" : "keeping backups");
        FaultedSet set(swap ? "atomic-rollback-swap" : "atomic-rollback");
        set.keepPrevious = swap;
        set.Fail({{vl::AtomicFileStep::LinkBackup, "*"},
                  {vl::AtomicFileStep::Rename, "disk.hdr"},
                  {vl::AtomicFileStep::Restore, "scenario.dbs"}});
        EXPECT_FALSE(set.Commit());
        EXPECT_EQ(set.Read("scenario.dbs"), "new scenario");
        EXPECT_EQ(set.Read("master.hdr"), "old master");
        EXPECT_FALSE(fs::exists(set.folder / "disk.hdr"));
        const std::string backup =
            swap ? std::string(".scenario.dbs.vlprev") : ".scenario.dbs.vlbak" + std::to_string(::getpid());
        EXPECT_EQ(set.Read(backup.c_str()), "old scenario");
        EXPECT_NE(set.error.find(L"no longer match"), std::wstring::npos);
        EXPECT_NE(set.error.find(L"'" + vl::Utf8ToWide((set.folder / "scenario.dbs").string()) + L"' is new"),
                  std::wstring::npos);
        EXPECT_NE(set.error.find(vl::Utf8ToWide(backup)), std::wstring::npos);
        EXPECT_EQ(set.error.find(L"master.hdr' is new"), std::wstring::npos);
        EXPECT_NE(set.error.find(L"finished or undone"), std::wstring::npos);
        EXPECT_EQ(FolderNames(set.folder).size(), set.before.size() + 2)
            << "only the kept file and the set's record are left";

        // The next load puts the set back together from what the save kept.
        std::wstring message;
        EXPECT_TRUE(vl::RecoverBrokenSaves(set.folder, message));
        EXPECT_NE(message.find(L"put back"), std::wstring::npos);
        EXPECT_EQ(set.Read("scenario.dbs"), "old scenario");
        EXPECT_EQ(set.Read("master.hdr"), "old master");
        EXPECT_FALSE(fs::exists(set.folder / "disk.hdr"));
        std::vector<std::string> left = FolderNames(set.folder);
        std::erase_if(left, [](const std::string& name) { return name.ends_with(".vlprev"); });
        EXPECT_EQ(left, set.before);
    }
}

// A set's record names files below its own folder only: a record that names one outside it (planted in
// a game folder, or damaged) is left alone, and nothing outside the folder is renamed.
TEST(AtomicFile, ARecordNamingAFileOutsideItsFolderChangesNothing) {
    const fs::path root = fixtures::MakeTempFolder("atomic-record-outside");
    const fs::path game = root / "game";
    fs::create_directories(game);
    const fs::path outside = root / "outside.txt";
    const std::string pid = "2147480000"; // no program runs under this number
    const fs::path waiting = root / (".outside.txt.vltmp" + pid);
    fixtures::WriteFile(outside.string(), std::vector<std::uint8_t>{'o', 'l', 'd'});
    fixtures::WriteFile(waiting.string(), std::vector<std::uint8_t>{'n', 'e', 'w'});
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(outside.c_str(), &before), 0);
    ASSERT_EQ(::stat(waiting.c_str(), &after), 0);
    for (const std::string& name : {std::string("../outside.txt"), outside.string()}) {
        SCOPED_TRACE(name);
        const std::string record = "vorlane file set " + pid + "\nt " + std::to_string(before.st_ino) + " " +
                                   std::to_string(after.st_ino) + " 0 " + name + "\n";
        fixtures::WriteFile((game / ".scenario.dbs.vlset").string(),
                            std::vector<std::uint8_t>(record.begin(), record.end()));
        std::wstring message;
        EXPECT_TRUE(vl::RecoverBrokenSaves(game, message));
        EXPECT_EQ(fixtures::ReadFile(outside.string()), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
        EXPECT_TRUE(fs::exists(waiting));
    }
}

// A save killed at any step of a set leaves, after the next load's recovery, the whole set old or the
// whole set new, and nothing of the save beside it but previous versions (and a record settled); a recovery
// that changed a file says so. Both ways of keeping the old files, and the copies made where links are
// refused.
TEST(AtomicFile, ASetKilledAtAnyStepIsWholeAfterTheNextLoad) {
    using Step = vl::AtomicFileStep;
    for (bool keep : {false, true})
        for (bool linksRefused : {false, true}) {
            fixtures::KilledSave last = fixtures::KilledSave::Killed;
            for (int step = 0; last == fixtures::KilledSave::Killed; ++step) {
                SCOPED_TRACE("killed at step " + std::to_string(step) +
                             (keep ? ", keeping previous versions" : "") +
                             (linksRefused ? ", no hard links" : ""));
                FaultedSet set("atomic-killed");
                set.keepPrevious = keep;
                const vl::AtomicFileFault refuseLinks = [linksRefused](Step s, const fs::path&) {
                    return linksRefused && s == Step::LinkBackup ? EPERM : 0;
                };
                last = fixtures::RunSaveKilledAt(
                    step, [&set] { return set.Commit(); }, refuseLinks);
                ASSERT_NE(last, fixtures::KilledSave::Failed);
                const bool scenarioNew = set.Read("scenario.dbs") == "new scenario";
                const bool mixed = scenarioNew != (set.Read("master.hdr") == "new master") ||
                                   scenarioNew != fs::exists(set.folder / "disk.hdr");
                std::wstring message;
                ASSERT_TRUE(vl::RecoverBrokenSaves(set.folder, message));
                EXPECT_EQ(message.empty(), !mixed) << vl::WideToUtf8(message);
                const bool isNew = set.Read("scenario.dbs") == "new scenario";
                EXPECT_EQ(set.Read("master.hdr"), isNew ? "new master" : "old master");
                EXPECT_EQ(set.Read("disk.hdr"), isNew ? "new disk" : "");
                // Beside previous versions, at most the record of a set done, settled for the next save.
                for (const std::string& name : FolderNames(set.folder))
                    EXPECT_TRUE(name.ends_with(".vlprev") || !name.starts_with(".") ||
                                (name.ends_with(".vlset") && set.Read(name.c_str()).starts_with(kSettled)))
                        << name;
            }
        }
}

// The record a set that keeps previous versions leaves settled tells, for each of its files, whether it
// still holds what the save wrote (pieces hashed as one file), other bytes at that size, or another size;
// it knows nothing of files it does not name, nor when it is of the oldest version (no sizes), damaged, or
// the record of a save under way. A record of the version that hashed a byte at a time is still read.
TEST(AtomicFile, TheSettledRecordTellsWhichFilesAreAsSaved) {
    using State = vl::SavedFileState;
    const fs::path folder = fixtures::MakeTempFolder("atomic-settled");
    fs::create_directories(folder / "sub");
    const std::vector<std::uint8_t> scenario = Bytes("scenario"), header = Bytes("header"),
                                    text = Bytes("text");
    const auto front = std::span(scenario).first(3), back = std::span(scenario).subspan(3);
    vl::AtomicFileSet set;
    set.KeepPreviousVersions();
    set.AddPiecesBorrowed(folder / "scenario.dbs", {front, back});
    set.Add(folder / "master.hdr", header);
    set.Add(folder / "sub" / "msg.hdr", text);
    ASSERT_TRUE(set.Commit());
    const fs::path record = vl::SetRecordOf(folder / "scenario.dbs");
    EXPECT_EQ(record, folder / ".scenario.dbs.vlset");
    const std::string settled = ReadText(record);

    const std::vector<std::uint8_t> other = Bytes("Scenario"), longer = Bytes("scenario!");
    const auto compare = [&](std::vector<std::span<const std::uint8_t>> bytes) {
        const vl::LoadedFile files[] = {{folder / "scenario.dbs", bytes[0]},
                                        {folder / "master.hdr", bytes[1]},
                                        {folder / "sub" / "msg.hdr", bytes[2]},
                                        {folder / "newgame.dbs", bytes[0]}};
        return vl::CompareWithLastSave(folder / "scenario.dbs", files);
    };
    EXPECT_EQ(compare({scenario, header, text}),
              (std::vector<State>{State::Same, State::Same, State::Same, State::Unknown}));
    EXPECT_EQ(compare({other, longer, {}}),
              (std::vector<State>{State::Changed, State::Resized, State::Resized, State::Unknown}));
    const std::vector<State> unknown(4, State::Unknown);
    const std::string damaged[] = {kSettled, "vorlane file set settled\n",
                                   settled.substr(0, settled.size() - 1), settled + "x y\n",
                                   "vorlane file set 123\n" + settled.substr(sizeof kSettled - 1)};
    for (const std::string& contents : damaged) {
        fixtures::WriteText(record.string(), contents);
        EXPECT_EQ(compare({scenario, header, text}), unknown) << contents;
    }
    // A record of the earlier version: FNV-1a over 64 bits, a byte at a time.
    const auto fnv = [](const std::vector<std::uint8_t>& bytes) {
        std::uint64_t value = 14695981039346656037ull;
        for (const std::uint8_t byte : bytes)
            value = (value ^ byte) * 1099511628211ull;
        return value;
    };
    char lines[128];
    std::snprintf(
        lines, sizeof lines, "vorlane file set settled\n8 %016llx scenario.dbs\n6 %016llx master.hdr\n",
        static_cast<unsigned long long>(fnv(scenario)), static_cast<unsigned long long>(fnv(header)));
    fixtures::WriteText(record.string(), lines);
    EXPECT_EQ(compare({scenario, Bytes("Header"), text}),
              (std::vector<State>{State::Same, State::Changed, State::Unknown, State::Unknown}));
    fs::remove(record);
    EXPECT_EQ(compare({scenario, header, text}), unknown);

    // Longer files, saved in pieces that split the blocks the hash takes, compare as the bytes they make; a
    // change of one byte anywhere shows.
    std::vector<std::uint8_t> big(1000);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = std::uint8_t(i * 7 + i / 256);
    const std::span<const std::uint8_t> all(big);
    vl::AtomicFileSet pieces;
    pieces.KeepPreviousVersions();
    pieces.AddPiecesBorrowed(folder / "scenario.dbs", {all.first(3), all.subspan(3, 40), all.subspan(43, 1),
                                                       all.subspan(44, 900), all.subspan(944)});
    pieces.AddBorrowed(folder / "master.hdr", big.data(), 31);
    pieces.AddBorrowed(folder / "sub" / "msg.hdr", big.data(), 64);
    ASSERT_TRUE(pieces.Commit());
    EXPECT_EQ(compare({all, all.first(31), all.first(64)}),
              (std::vector<State>{State::Same, State::Same, State::Same, State::Unknown}));
    for (std::size_t changed : {0u, 31u, 32u, 500u, 999u}) {
        std::vector<std::uint8_t> other = big;
        other[changed] ^= 1;
        const std::span<const std::uint8_t> span(other);
        EXPECT_EQ(compare({span, span.first(31), span.first(64)}),
                  (std::vector<State>{State::Changed, changed < 31 ? State::Changed : State::Same,
                                      changed < 64 ? State::Changed : State::Same, State::Unknown}))
            << changed;
    }
}

// The settled record is written over the record of the save under way, which for many small files with
// long inode numbers is the longer of the two: whichever is longer, what stays is the settled record alone,
// read back whole, on the first save (a new record) and on the next (written over the last one).
TEST(AtomicFile, TheSettledRecordIsWholeWhicheverRecordWasLonger) {
    const fs::path folder = fixtures::MakeTempFolder("atomic-settled-length");
    std::vector<fs::path> paths;
    for (int i = 0; i < 40; ++i)
        paths.push_back(folder / ("f" + std::to_string(i)));
    const fs::path record = vl::SetRecordOf(paths.front());
    std::size_t longestUnderWay = 0;
    vl::SetAtomicFileFaultForTesting([&](vl::AtomicFileStep step, const fs::path&) {
        if (step == vl::AtomicFileStep::Swap || step == vl::AtomicFileStep::Rename)
            longestUnderWay = std::max<std::size_t>(longestUnderWay, fs::file_size(record));
        return 0;
    });
    const std::vector<std::uint8_t> empty;
    for (int save = 0; save < 2; ++save) {
        vl::AtomicFileSet set;
        set.KeepPreviousVersions();
        for (const fs::path& path : paths)
            set.AddBorrowed(path, empty.data(), 0);
        ASSERT_TRUE(set.Commit()) << save;
        std::vector<vl::LoadedFile> files;
        for (const fs::path& path : paths)
            files.push_back({path, {}});
        EXPECT_EQ(vl::CompareWithLastSave(paths.front(), files),
                  std::vector<vl::SavedFileState>(paths.size(), vl::SavedFileState::Same))
            << save;
        EXPECT_TRUE(ReadText(record).starts_with(kSettled)) << save;
    }
    vl::SetAtomicFileFaultForTesting({});
    if (longestUnderWay <= fs::file_size(record))
        GTEST_SKIP() << "this file system's inode numbers are too short to make the record under way longer";
}

// A link planted where the commit puts its temporary is replaced, not followed.
TEST(AtomicFile, APlantedLinkAtTheTemporaryIsNotFollowed) {
    fs::path folder = fixtures::MakeTempFolder("atomic-planted-link");
    fixtures::WriteText((folder / "victim").string(), "keep me");
    fs::create_symlink(folder / "victim", folder / (".settings.vltmp" + std::to_string(::getpid())));
    ASSERT_TRUE(vl::WriteFileAtomic(folder / "settings", "new", 3));
    EXPECT_EQ(fixtures::ReadFile((folder / "victim").string()), Bytes("keep me"));
    EXPECT_EQ(fixtures::ReadFile((folder / "settings").string()), Bytes("new"));
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"settings", "victim"}));
}

// A set keeping previous versions leaves each file's previous contents beside it and writes the next save
// into that same file; anything at that name that is not a plain file of ours alone is never written
// through, and one held by another save is left alone (the save then goes through a temporary).
TEST(AtomicFile, PreviousVersionsAreKeptReusedAndNeverWrittenThroughALink) {
    const auto save = [](const fs::path& folder, const char* scenario, const char* header) {
        vl::AtomicFileSet set;
        set.KeepPreviousVersions();
        set.Add(folder / "scenario.dbs", Bytes(scenario));
        set.Add(folder / "master.hdr", Bytes(header));
        return set.Commit();
    };
    const auto inode = [](const fs::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    const fs::path folder = fixtures::MakeTempFolder("atomic-previous");
    const fs::path scenario = folder / "scenario.dbs", kept = folder / ".scenario.dbs.vlprev";
    fixtures::WriteText(scenario.string(), "first");
    fixtures::WriteText((folder / "master.hdr").string(), "first header");
    const ino_t first = inode(scenario);
    ASSERT_TRUE(save(folder, "second", "second header"));
    EXPECT_EQ(fixtures::ReadFile(scenario.string()), Bytes("second"));
    EXPECT_EQ(fixtures::ReadFile(kept.string()), Bytes("first"));
    EXPECT_EQ(inode(kept), first);
    EXPECT_EQ(fixtures::ReadFile((folder / ".master.hdr.vlprev").string()), Bytes("first header"));
    // The set's record stays settled beside the first file; the next save writes over it, and with every
    // name already there flushes the folder only once, after the exchanges.
    const fs::path record = folder / ".scenario.dbs.vlset";
    EXPECT_TRUE(ReadText(record).starts_with(kSettled));
    const ino_t recordInode = inode(record);
    std::wstring message;
    EXPECT_TRUE(vl::RecoverBrokenSaves(folder, message));
    EXPECT_EQ(message, L"");
    int flushes = 0;
    vl::SetAtomicFileFaultForTesting([&flushes](vl::AtomicFileStep step, const fs::path&) {
        flushes += step == vl::AtomicFileStep::FlushFolder;
        return 0;
    });
    ASSERT_TRUE(save(folder, "third", "third header"));
    vl::SetAtomicFileFaultForTesting({});
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(inode(record), recordInode);
    EXPECT_TRUE(ReadText(record).starts_with(kSettled));
    EXPECT_EQ(inode(scenario), first); // the previous version took the save
    EXPECT_EQ(fixtures::ReadFile(kept.string()), Bytes("second"));
    fs::last_write_time(kept, fs::last_write_time(scenario) - std::chrono::seconds(5));
    EXPECT_EQ(vl::PreviousVersionOf(scenario), kept);
    fs::last_write_time(kept, fs::last_write_time(scenario) + std::chrono::seconds(5));
    EXPECT_EQ(vl::PreviousVersionOf(scenario), fs::path()); // newer: a save broken off before its exchange

    // A hard link or a symbolic link planted at the previous version's name: the file it names keeps its
    // contents, and the save makes a previous version of its own.
    for (bool hard : {true, false}) {
        SCOPED_TRACE(hard ? "a hard link" : "a symbolic link");
        fixtures::WriteText((folder / "victim").string(), "keep me");
        fs::remove(kept);
        if (hard)
            fs::create_hard_link(folder / "victim", kept);
        else
            fs::create_symlink(folder / "victim", kept);
        ASSERT_TRUE(save(folder, "fourth", "fourth header"));
        EXPECT_EQ(fixtures::ReadFile((folder / "victim").string()), Bytes("keep me"));
        EXPECT_EQ(fixtures::ReadFile(scenario.string()), Bytes("fourth"));
        EXPECT_EQ(fixtures::ReadFile(kept.string()), Bytes("third"));
        EXPECT_FALSE(fs::is_symlink(kept));
        EXPECT_EQ(fs::hard_link_count(kept), 1u);
        fixtures::WriteText(scenario.string(), "third");
    }

    // A previous version another save holds is left as it is; this save still goes through.
    fixtures::WriteText(kept.string(), "held");
    const int holder = ::open(kept.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(save(folder, "fifth", "fifth header"));
    ::close(holder);
    EXPECT_EQ(fixtures::ReadFile(scenario.string()), Bytes("fifth"));
    EXPECT_EQ(fixtures::ReadFile(kept.string()), Bytes("held"));
    EXPECT_EQ(fixtures::ReadFile((folder / ".master.hdr.vlprev").string()), Bytes("fourth header"));
    EXPECT_EQ(FolderNames(folder),
              (std::vector<std::string>{".master.hdr.vlprev", ".scenario.dbs.vlprev", ".scenario.dbs.vlset",
                                        "master.hdr", "scenario.dbs", "victim"}));

    // Contents shorter than what the previous version held leave nothing of its end behind.
    ASSERT_TRUE(save(folder, "6", "6"));
    EXPECT_EQ(fixtures::ReadFile(scenario.string()), Bytes("6"));
    EXPECT_EQ(fixtures::ReadFile((folder / "master.hdr").string()), Bytes("6"));
    EXPECT_EQ(fixtures::ReadFile(kept.string()), Bytes("fifth"));
}

// A set keeping previous versions gives each file the mode it had, on the first save (which makes the
// previous versions) as on the next, also under a umask that would take bits away from a new file; a file
// the set makes gets the mode of any new file.
TEST(AtomicFile, ASetKeepingPreviousVersionsKeepsEachFilesMode) {
    const fs::path folder = fixtures::MakeTempFolder("atomic-mode");
    const fs::path scenario = folder / "scenario.dbs", header = folder / "master.hdr",
                   made = folder / "disk.hdr";
    fixtures::WriteText(scenario.string(), "old");
    fixtures::WriteText(header.string(), "old header");
    ASSERT_EQ(::chmod(scenario.c_str(), 0664), 0);
    ASSERT_EQ(::chmod(header.c_str(), 0640), 0);
    const mode_t umask = ::umask(077);
    const auto mode = [](const fs::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    };
    for (const char* save : {"first save", "next save"}) {
        SCOPED_TRACE(save);
        vl::AtomicFileSet set;
        set.KeepPreviousVersions();
        set.Add(scenario, Bytes(save));
        set.Add(header, Bytes(save));
        set.Add(made, Bytes(save));
        EXPECT_TRUE(set.Commit());
        EXPECT_EQ(fixtures::ReadFile(scenario.string()), Bytes(save));
        EXPECT_EQ(mode(scenario), 0664u);
        EXPECT_EQ(mode(header), 0640u);
        EXPECT_EQ(mode(made), 0600u);
    }
    ::umask(umask);
}

// Leftovers of a crashed save under the names a commit uses (a temporary, and a backup or a link
// planted there) are replaced; the save goes through and leaves none of them behind.
TEST(AtomicFile, LeftoversAtTheBackupAreReplaced) {
    const std::string pid = std::to_string(::getpid());
    for (bool link : {false, true}) {
        SCOPED_TRACE(link ? "a planted link" : "a stale file");
        fs::path folder = fixtures::MakeTempFolder(link ? "atomic-stale-link" : "atomic-stale-backup");
        fixtures::WriteText((folder / "victim").string(), "keep me");
        fixtures::WriteText((folder / "settings").string(), "old");
        fixtures::WriteText((folder / (".settings.vltmp" + pid)).string(), "stale temporary");
        if (link)
            fs::create_symlink(folder / "victim", folder / (".settings.vlbak" + pid));
        else
            fixtures::WriteText((folder / (".settings.vlbak" + pid)).string(), "stale backup");
        ASSERT_TRUE(vl::WriteFileAtomic(folder / "settings", "new", 3));
        EXPECT_EQ(fixtures::ReadFile((folder / "settings").string()), Bytes("new"));
        EXPECT_EQ(fixtures::ReadFile((folder / "victim").string()), Bytes("keep me"));
        EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"settings", "victim"}));
    }
}

// A folder that cannot be flushed once the new files are in leaves them to a crash: every way of
// committing says so instead of reporting them saved, a set of one, a set of several, a set keeping
// previous versions and a batch alike.
TEST(AtomicFile, AFolderThatCannotBeFlushedAfterTheFilesAreInFailsTheSave) {
    enum Way { kOne, kSeveral, kKeeping, kBatch };
    for (Way way : {kOne, kSeveral, kKeeping, kBatch}) {
        SCOPED_TRACE(way);
        FaultedSet set("atomic-unflushed");
        // Only the flushes that follow the new scenario into place fail; the record's before it go through.
        vl::SetAtomicFileFaultForTesting([&set](vl::AtomicFileStep step, const fs::path&) {
            return step == vl::AtomicFileStep::FlushFolder && set.Read("scenario.dbs") == "new scenario" ? EIO
                                                                                                         : 0;
        });
        if (way == kBatch) {
            vl::AtomicFileBatch batch;
            batch.Add(set.folder / "scenario.dbs", "new scenario", 12);
            batch.Add(set.folder / "master.hdr", "new master", 10);
            EXPECT_FALSE(batch.Commit());
            for (std::size_t file : {0u, 1u}) {
                EXPECT_FALSE(batch.Written(file));
                EXPECT_NE(batch.Error(file).find(L"flush the folder"), std::wstring::npos);
            }
            continue;
        }
        vl::AtomicFileSet files;
        if (way == kKeeping)
            files.KeepPreviousVersions();
        files.Add(set.folder / "scenario.dbs", Bytes("new scenario"));
        if (way != kOne)
            files.Add(set.folder / "master.hdr", Bytes("new master"));
        std::wstring error;
        EXPECT_FALSE(files.Commit(&error));
        EXPECT_NE(error.find(L"flush the folder"), std::wstring::npos) << vl::WideToUtf8(error);
        EXPECT_TRUE(files.LeftMixed()) << "the new files are in place";
    }
}

// A copy of an old file a set kept aside and could not remove afterwards is told, naming it; the set is
// saved all the same, and the next save of the file takes the copy away.
TEST(AtomicFile, ABackupThatCannotBeRemovedIsToldAndGoesWithTheNextSave) {
    FaultedSet set("atomic-backup-stays");
    set.Fail({{vl::AtomicFileStep::RemoveBackup, "*"}}, EBUSY);
    vl::AtomicFileSet files;
    files.Add(set.folder / "scenario.dbs", Bytes("new scenario"));
    files.Add(set.folder / "master.hdr", Bytes("new master"));
    ASSERT_TRUE(files.Commit());
    const std::string backup = ".scenario.dbs.vlbak" + std::to_string(::getpid());
    EXPECT_NE(files.Notice().find(vl::Utf8ToWide(backup)), std::wstring::npos)
        << vl::WideToUtf8(files.Notice());
    EXPECT_NE(files.Notice().find(L"could not be removed"), std::wstring::npos);
    EXPECT_TRUE(fs::exists(set.folder / backup));
    EXPECT_EQ(set.Read("scenario.dbs"), "new scenario");
    vl::SetAtomicFileFaultForTesting({});
    ASSERT_TRUE(set.Commit());
    EXPECT_EQ(FolderNames(set.folder), (std::vector<std::string>{"disk.hdr", "master.hdr", "scenario.dbs"}));
    vl::AtomicFileSet again;
    again.Add(set.folder / "scenario.dbs", Bytes("again"));
    again.Add(set.folder / "master.hdr", Bytes("again"));
    ASSERT_TRUE(again.Commit());
    EXPECT_TRUE(again.Notice().empty());
}

// A recovery that renamed files in a folder it cannot flush keeps the record of the broken-off save, so a
// crash that takes the renames back finds it again; the next recovery has nothing left to change.
TEST(AtomicFile, ARecoveryWhoseFolderCannotBeFlushedKeepsTheRecord) {
    bool found = false;
    for (int step = 0; !found; ++step) {
        FaultedSet set("atomic-recovery-unflushed");
        ASSERT_EQ(fixtures::RunSaveKilledAt(step, [&set] { return set.Commit(); }),
                  fixtures::KilledSave::Killed);
        if (set.Read("scenario.dbs") != "new scenario" || set.Read("master.hdr") == "new master")
            continue; // not between the exchanges
        found = true;
        const fs::path record = set.folder / ".scenario.dbs.vlset";
        ASSERT_TRUE(fs::exists(record));
        set.Fail({{vl::AtomicFileStep::FlushFolder, "*"}});
        std::wstring message;
        EXPECT_TRUE(vl::RecoverBrokenSaves(set.folder, message));
        EXPECT_NE(message.find(L"could not be flushed"), std::wstring::npos) << vl::WideToUtf8(message);
        EXPECT_EQ(set.Read("master.hdr") == "new master", set.Read("scenario.dbs") == "new scenario");
        EXPECT_TRUE(fs::exists(record));
        vl::SetAtomicFileFaultForTesting({});
        EXPECT_TRUE(vl::RecoverBrokenSaves(set.folder, message));
        EXPECT_EQ(message, L"");
        EXPECT_FALSE(fs::exists(record));
    }
}

TEST(AtomicFile, ReadWholeFileReportsAMissingFile) {
    std::vector<std::uint8_t> bytes{1, 2};
    std::wstring error;
    EXPECT_FALSE(vl::ReadWholeFile("/nonexistent/vorlane/file", bytes, &error));
    EXPECT_EQ(bytes.size(), 2u);
    EXPECT_NE(error.find(L"file"), std::wstring::npos);
}

TEST(AtomicFile, ReadWholeFileReadsEveryByte) {
    const fs::path folder = fixtures::MakeTempFolder("read-whole");
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(65536), std::size_t(200001)}) {
        std::vector<std::uint8_t> data(size);
        for (std::size_t i = 0; i < size; ++i)
            data[i] = std::uint8_t(i * 7 + i / 251);
        ASSERT_TRUE(vl::WriteFileAtomic(folder / "f.bin", data.data(), data.size()));
        std::vector<std::uint8_t> bytes{9};
        std::string text = "x";
        ASSERT_TRUE(vl::ReadWholeFile(folder / "f.bin", bytes)) << size;
        ASSERT_TRUE(vl::ReadWholeFile(folder / "f.bin", text)) << size;
        EXPECT_EQ(bytes, data) << size;
        EXPECT_EQ(text, std::string(data.begin(), data.end())) << size;
    }
    // A file whose length the system does not give is read to its end.
    std::string status;
    ASSERT_TRUE(vl::ReadWholeFile("/proc/self/status", status));
    EXPECT_NE(status.find("Name:"), std::string::npos);
}

// The lines a file holds, whatever the size of the reads: lines that straddle the buffer's edge, one
// longer than the buffer, "\r\n" endings, blank lines and a last line without an end.
TEST(AtomicFile, ForEachLineOfFileHandsOverEveryLineWhole) {
    const fs::path folder = fixtures::MakeTempFolder("read-lines");
    std::vector<std::string> lines;
    for (int i = 0; i < 20000; ++i)
        lines.push_back("f " + std::to_string(i) + std::string(std::size_t(i % 13), 'x'));
    lines[7000] = std::string(200000, 'L'); // longer than any buffer read
    lines[7001] = "";
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += lines[i] + (i % 3 == 0 ? "\r\n" : "\n");
    text.pop_back(); // the last line ends without a newline
    if (text.back() == '\r')
        text.pop_back();
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    for (const Case& c : {Case{text, lines}, Case{"", {}}, Case{"\n", {""}},
                          Case{"a\r\n\r\nb", {"a", "", "b"}}, Case{"one", {"one"}}}) {
        fixtures::WriteText((folder / "t.txt").string(), c.text);
        std::vector<std::string> read;
        ASSERT_TRUE(
            vl::ForEachLineOfFile(folder / "t.txt", [&](std::string_view line) { read.emplace_back(line); }));
        ASSERT_EQ(read.size(), c.lines.size()) << c.text.size();
        EXPECT_TRUE(read == c.lines) << c.text.size();
    }
    for (const char* name : {"missing", "."}) {
        std::wstring error;
        int calls = 0;
        EXPECT_FALSE(vl::ForEachLineOfFile(
            folder / name, [&](std::string_view) { ++calls; }, &error))
            << name;
        EXPECT_NE(error.find(L"file"), std::wstring::npos) << name;
        EXPECT_EQ(calls, 0) << name;
    }
}

TEST(AtomicFile, ReadRegularFileRefusesFoldersAndPipesWithoutWaiting) {
    const fs::path folder = fixtures::MakeTempFolder("read-regular");
    fixtures::WriteFile((folder / "f.bin").string(), Bytes("abc"));
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    std::vector<std::uint8_t> bytes{9};
    ASSERT_TRUE(vl::ReadRegularFile(folder / "f.bin", bytes));
    EXPECT_EQ(bytes, Bytes("abc"));
    // A pipe with no writer would hold a plain open for reading forever.
    for (const char* name : {"pipe", ".", "missing"}) {
        std::wstring error;
        EXPECT_FALSE(vl::ReadRegularFile(folder / name, bytes, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    EXPECT_EQ(bytes, Bytes("abc"));
}

// A batch commits each file on its own: the one that fails keeps its old contents, the others are new,
// and no temporary is left.
TEST(AtomicFile, ABatchFileThatFailsKeepsItsOldContentsAndTheOthersAreWritten) {
    using Step = vl::AtomicFileStep;
    for (Step step : {Step::WriteTemp, Step::Rename}) {
        FaultedSet set(step == Step::Rename ? "atomic-batch-rename" : "atomic-batch-write");
        set.Fail({{step, "master.hdr"}});
        vl::AtomicFileBatch batch;
        EXPECT_EQ(batch.Add(set.folder / "scenario.dbs", "new scenario", 12), 0u);
        EXPECT_EQ(batch.Add(set.folder / "master.hdr", "new master", 10), 1u);
        EXPECT_EQ(batch.Add(set.folder / "disk.hdr", "new disk", 8), 2u);
        EXPECT_FALSE(batch.Commit());
        EXPECT_TRUE(batch.Written(0) && !batch.Written(1) && batch.Written(2));
        EXPECT_TRUE(batch.Error(0).empty());
        EXPECT_NE(batch.Error(1).find(L"master.hdr"), std::wstring::npos);
        EXPECT_EQ(set.Read("scenario.dbs"), "new scenario");
        EXPECT_EQ(set.Read("master.hdr"), "old master");
        EXPECT_EQ(set.Read("disk.hdr"), "new disk");
        std::vector<std::string> expected = set.before;
        expected.push_back("disk.hdr");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FolderNames(set.folder), expected) << "a temporary was left behind";
    }
}

// Committed as sets by folder, a file that fails takes back the files of its folder and leaves the other
// folders' files written; each file's error names it.
TEST(AtomicFile, ABatchOfSetsByFolderKeepsEachFolderWhole) {
    FaultedSet set("atomic-batch-sets");
    const fs::path other = set.folder / "other";
    fs::create_directories(other);
    fixtures::WriteText((other / "strings.dat").string(), "old strings");
    set.Fail({{vl::AtomicFileStep::Rename, "master.hdr"}});
    vl::AtomicFileBatch batch;
    batch.SetsByFolder();
    batch.Add(set.folder / "scenario.dbs", "new scenario", 12);
    batch.Add(other / "strings.dat", "new strings", 11);
    batch.Add(set.folder / "master.hdr", "new master", 10);
    EXPECT_FALSE(batch.Commit());
    EXPECT_TRUE(!batch.Written(0) && batch.Written(1) && !batch.Written(2));
    EXPECT_NE(batch.Error(0).find(L"scenario.dbs"), std::wstring::npos);
    EXPECT_NE(batch.Error(2).find(L"master.hdr"), std::wstring::npos);
    EXPECT_TRUE(batch.Error(1).empty());
    EXPECT_EQ(set.Read("scenario.dbs"), "old scenario");
    EXPECT_EQ(set.Read("master.hdr"), "old master");
    EXPECT_EQ(set.Read("other/strings.dat"), "new strings");
    std::vector<std::string> expected = set.before;
    expected.push_back("other");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(set.folder), expected) << "a temporary, backup or record was left behind";
}
