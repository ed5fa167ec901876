/*
 * Covers the update check from the version text to the saved download. A version is fetched from
 * the site address kept in the profile, parsed into a number and compared with the program's own.
 * A small local HTTP server plays the site, which works because plain http is allowed for loopback
 * addresses. The download tests look at what is left on disk after success and after failure, and
 * the last test at which folder downloads go to.
 */
#include "app/UpdateCheck.h"
#include "app/HttpDownload.h"
#include "platform/GamePath.h"
#include "platform/Registry.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// The blank in the folder name is written as %20, the form in which the request arrives at the
// server.
const std::string kVersionPath = "/VL%20Related/version.txt";
const std::string kArchivePath = "/VL%20Related/Vorlane_UNICODE.rar";

std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

std::string ReadText(const fs::path& path) {
    // Binary mode keeps every byte as it is, which the comparison with the downloaded archive
    // needs.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(ParseVersionNumber, ReadsTwoRunsOfDigitsScaledByTheSecondRunsLength) {
    struct Case {
        const char* text;
        float expected;
    };
    // The second run of digits is divided by ten for each of its digits: "05" is 5 * 0.01 and "1"
    // is 1 * 0.1, so "2.1" and "2.10" are equal. A comma separates as well as a point, a third run
    // is ignored, and a text without digits gives 0.
    const Case cases[] = {
        {"2.05", 2.0f + 5 * 0.01f},
        {"2.1", 2.1f},
        {"2.10", 2.1f},
        {"2.01", 2.01f},
        {"3", 3.0f},
        {"3\n", 3.0f},
        {"1,25", 1.25f},
        {"2.05 beta 7", 2.05f},
        {"", 0.0f},
        {"abc", 0.0f},
        {"4.", 4.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ParseVersionNumber(c.text), c.expected) << c.text;
    // The digit count of the second run counts: 2.1 is newer than 2.05, 2.01 is older.
    EXPECT_GT(ParseVersionNumber("2.1"), ParseVersionNumber("2.05"));
    EXPECT_LT(ParseVersionNumber("2.01"), ParseVersionNumber("2.05"));
    EXPECT_EQ(ParseVersionNumber("2.05"), ParseVersionNumber("2.05"));
}

TEST(ParseVersionNumber, SurvivesEndlessDigitRuns) {
    // 400 digits are far more than a float can hold (about 3.4e38). Without a limit the first run
    // would turn into infinity and the comparison of versions would lose its meaning.
    std::string text = std::string(400, '9') + "." + std::string(400, '7');
    float version = ParseVersionNumber(text);
    EXPECT_TRUE(std::isfinite(version));
    EXPECT_GT(version, 0.0f);
}

TEST(UpdateCheck, CacheBustingAppendsTwoNumberedKeys) {
    std::string url = MakeCacheBustingUrl("https://site.example/v.txt");
    int b = -1, a = -1;
    // Both keys are introduced by "?", and the scan has to convert two numbers to match.
    // dummyparam1 is read into b and dummyparam2 into a.
    ASSERT_EQ(std::sscanf(url.c_str(), "https://site.example/v.txt?dummyparam1=%d?dummyparam2=%d", &b, &a), 2)
        << url;
    EXPECT_GE(a, 0);
    EXPECT_LE(a, 32767);
    EXPECT_GE(b, 0);
    EXPECT_LE(b, 32767);
}

TEST(UpdateCheck, OnlyHttpsOrLoopbackHttpIsFetched) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The whole 127.x.x.x range counts as loopback. The host has to be judged as a whole:
    // "127.0.0.1.evil.example" only begins like such an address and is an ordinary host name.
    // Other schemes are refused even for loopback.
    const Case cases[] = {
        {"https://vorlane.example.org/VL%20Related/version.txt", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.3.4.5/x", true},
        {"http://localhost/x", true},
        {"http://[::1]:99/x", true},
        {"http://vorlane.example.org/x", false},
        {"http://127.0.0.1.evil.example/x", false},
        {"http://128.0.0.1/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"not a url", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAllowedDownloadUrl(c.url), c.allowed) << c.url;
    std::string body;
    std::wstring error;
    // The message tells a refused address apart from a failed connection.
    EXPECT_FALSE(HttpGet("http://example.org/", 100, body, error));
    EXPECT_NE(error.find(L"not allowed"), std::wstring::npos);
}

TEST(UpdateCheck, TheSiteAddressIsASettingOfTheProfile) {
    const std::wstring key = L"SOFTWARE\\Vorlane (custom)\\update-test\\";
    // A value left by an earlier run would hide the default address.
    vl::GetRegistry().DeleteValue(key, kUpdateUrlValue);
    EXPECT_EQ(GetUpdateBaseUrl(key), kDefaultUpdateUrl);
    vl::GetRegistry().WriteString(key, kUpdateUrlValue, L"https://mirror.example/vl");
    // The missing slash at the end is added when the setting is read, so the file path can simply
    // be appended.
    EXPECT_EQ(GetUpdateBaseUrl(key), L"https://mirror.example/vl/");
    EXPECT_EQ(MakeUpdateFileUrl(GetUpdateBaseUrl(key), kUpdateVersionFile),
              "https://mirror.example/vl/VL%20Related/version.txt");
}

TEST(UpdateCheck, ComparesTheSitesVersionWithTheOwn) {
    fixtures::LocalHttpServer server;
    ASSERT_NE(server.Port(), 0);
    struct Case {
        const char* site;
        UpdateCheckStatus status;
    };
    // The own version is 2.05, so only a higher number is Newer. A page without digits parses as 0
    // and counts as Latest, while an empty reply is a read failure.
    const Case cases[] = {
        {"2.10", UpdateCheckStatus::Newer},    {"2.05", UpdateCheckStatus::Latest},
        {"2.01", UpdateCheckStatus::Latest},   {"3", UpdateCheckStatus::Newer},
        {"<html>", UpdateCheckStatus::Latest}, {"", UpdateCheckStatus::ReadFailed},
    };
    for (const Case& c : cases) {
        server.Serve(kVersionPath, c.site);
        UpdateCheckResult result = CheckUpdateVersion(Wide(server.BaseUrl()), "2.05");
        EXPECT_EQ(result.status, c.status) << c.site;
    }
    // Every request carries the cache-busting keys.
    for (const std::string& request : server.Requests())
        EXPECT_EQ(request.rfind(kVersionPath + "?dummyparam1=", 0), 0u) << request;
}

TEST(UpdateCheck, FailsToDownloadWhenTheServerIsDownOrAnswersBadly) {
    std::wstring base;
    {
        // The server lives only inside this block. Its address is kept after it has gone, so the
        // request below meets a port where nothing answers.
        fixtures::LocalHttpServer gone;
        base = Wide(gone.BaseUrl());
    }
    UpdateCheckResult down = CheckUpdateVersion(base, "2.05");
    EXPECT_EQ(down.status, UpdateCheckStatus::DownloadFailed);
    EXPECT_FALSE(down.error.empty());

    fixtures::LocalHttpServer server;
    EXPECT_EQ(CheckUpdateVersion(Wide(server.BaseUrl()), "2.05").status,
              UpdateCheckStatus::DownloadFailed); // 404
    // The body would count as a newer version, so the status code has to be checked before the
    // text is used.
    server.Serve(kVersionPath, "9.99", 500);
    EXPECT_EQ(CheckUpdateVersion(Wide(server.BaseUrl()), "2.05").status, UpdateCheckStatus::DownloadFailed);
    // A reply far larger than a version text is not a version text.
    server.Serve(kVersionPath, "9.99" + std::string(kMaxVersionTextSize, ' '));
    EXPECT_EQ(CheckUpdateVersion(Wide(server.BaseUrl()), "2.05").status, UpdateCheckStatus::DownloadFailed);
    // The address of the site is refused before anything is sent.
    EXPECT_EQ(CheckUpdateVersion(L"http://vorlane.example.org/", "2.05").status,
              UpdateCheckStatus::DownloadFailed);
}

TEST(HttpDownload, SavesTheWholeFileOrLeavesTheTargetAsItWas) {
    fixtures::LocalHttpServer server;
    std::string archive(200000, '\0');
    // Since 7 is odd, the pattern runs through all 256 byte values, zero and line breaks included.
    // A transfer that treated the data as text would show up in the comparison.
    for (std::size_t i = 0; i < archive.size(); ++i)
        archive[i] = char(i * 7);
    server.Serve(kArchivePath, archive);
    fs::path folder = fixtures::MakeTempFolder("http-download");
    fs::path target = folder / "Vorlane_UNICODE.rar";

    std::uint64_t lastDone = 0, lastTotal = 0;
    std::wstring error;
    // The base address already ends in a slash, so the leading one of the path is cut off.
    ASSERT_TRUE(HttpDownloadFile(
        server.BaseUrl() + kArchivePath.substr(1), target,
        [&](std::uint64_t done, std::uint64_t total) {
            lastDone = done;
            lastTotal = total;
        },
        error))
        << std::string(error.begin(), error.end());
    EXPECT_EQ(ReadText(target), archive);
    // The last progress call has to report the full size for both values, here 200000.
    EXPECT_EQ(lastDone, archive.size());
    EXPECT_EQ(lastTotal, archive.size());
    // Saved, never made runnable.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_exec, fs::perms::none);

    // A missing file on the server: the earlier download stays whole, no partial file is left behind.
    EXPECT_FALSE(HttpDownloadFile(server.BaseUrl() + "missing.rar", target, {}, error));
    EXPECT_EQ(ReadText(target), archive);
    int files = 0;
    // Counts what is in the folder, so a leftover temporary file would make it two.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 1);
    // A folder that does not exist cannot take the file.
    EXPECT_FALSE(HttpDownloadFile(server.BaseUrl() + kArchivePath.substr(1), folder / "no" / "such" / "x.rar",
                                  {}, error));
}

TEST(UpdateCheck, DownloadsGoToTheUsersDownloadsFolder) {
    // Saves an environment variable and restores it when the test ends, also when an assertion
    // leaves it early. A null pointer means the variable was not set, which is different from set
    // but empty, so the destructor then unsets it.
    struct Env {
        const char* name;
        std::unique_ptr<std::string> saved;
        explicit Env(const char* n) : name(n) {
            if (const char* v = std::getenv(n))
                saved = std::make_unique<std::string>(v);
        }
        ~Env() { saved ? setenv(name, saved->c_str(), 1) : unsetenv(name); }
    } home("HOME"), download("XDG_DOWNLOAD_DIR"), config("XDG_CONFIG_HOME");

    std::string root = fixtures::MakeTempFolder("downloads-home");
    // From here on the test changes the environment of the whole process, so the three guards
    // above must already exist.
    setenv("HOME", root.c_str(), 1);
    unsetenv("XDG_DOWNLOAD_DIR");
    setenv("XDG_CONFIG_HOME", (root + "/cfg").c_str(), 1);
    EXPECT_EQ(GetDownloadsFolder(), fs::path(root + "/Downloads"));

    fs::create_directories(root + "/cfg");
    // $HOME inside the file has to be replaced by the home folder set above. This entry wins over
    // the plain "Downloads" folder.
    std::ofstream(root + "/cfg/user-dirs.dirs") << "# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Herunterladen\"\n";
    EXPECT_EQ(GetDownloadsFolder(), fs::path(root + "/Herunterladen"));

    // The environment variable in turn wins over the file, as long as its path is absolute.
    setenv("XDG_DOWNLOAD_DIR", (root + "/elsewhere").c_str(), 1);
    EXPECT_EQ(GetDownloadsFolder(), fs::path(root + "/elsewhere"));
    // A relative folder would depend on where the program was started.
    setenv("XDG_DOWNLOAD_DIR", "relative/dir", 1);
    // The relative path is passed over and the entry in the file applies again, not the
    // "Downloads" default.
    EXPECT_EQ(GetDownloadsFolder(), fs::path(root + "/Herunterladen"));
}
