// The window sources against the string table: a text the user reads comes from the table, so that an
// interface language can replace it. A literal in a window file that reads like a label, a button, a menu
// item or a message fails here unless it is one of the few known to be no interface text.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSource = fs::path(VORLANE_SOURCE_DIR);

// Literals that read like text but are none: the product's name, a renderer's and a folder's name, and
// an id suffix every language keeps. The platform layer sits below the string table; its long message
// box's "OK" reads the same in the shipped languages.
const std::set<std::pair<std::string, std::string>> kAllowed = {
    {"platform/windows/WxMessageBox.cpp", "Vorlane"},
    {"render/windows/W83DGLContext.cpp", "Software Rasterizer"},
    {"main_windows/windows/DlgMainW8.cpp", "Tutorials"},
    {"w7/editors/windows/DlgW7EditMonster.cpp", "%ls {id %i}"},
    {"platform/windows/LongMessageDialog.cpp", "OK"},
};

// Fields whose meaning is unknown are shown by their byte names ("bt88:", "Pao0C:", "Flag 6").
const std::regex kFieldName(R"((bt|f|n|N|F|Pao|sh)[0-9A-Fa-f_]*\d[0-9A-Fa-f_]*:?|Flag ?\d)");
// Pixel art of icons and cursors: rows of colour letters, dots and hashes.
const std::regex kPixelRow(R"([.# a-z]*[.#][.# a-z]*)");
// Registry values and window names ("GameMapCell").
const std::regex kIdentifier(R"([A-Z][a-z0-9]+([A-Z][A-Za-z0-9]*)+)");
const std::regex kConversion(R"(%(\d+\$)?[-+0]*\d*(\.\d+)?(ll|l|hh|h)?[diouxXscfeEgGpS%])");

// The file with comments removed and each literal kept with its line and the statement before it.
struct Literal {
    std::string text;
    int line;
    std::string statement; // from the previous ';', '{' or '}' to the literal
};

std::vector<Literal> Literals(const std::string& source) {
    std::vector<Literal> found;
    std::string code; // the source without comments and literals, to find statements in
    int line = 1;
    for (std::size_t i = 0; i < source.size();) {
        const char c = source[i];
        if (c == '\n')
            ++line;
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
            if (i == std::string::npos)
                break;
            continue;
        }
        if (source.compare(i, 2, "/*") == 0) {
            const std::size_t end = source.find("*/", i);
            line += int(std::count(
                source.begin() + std::ptrdiff_t(i),
                end == std::string::npos ? source.end() : source.begin() + std::ptrdiff_t(end), '\n'));
            i = end == std::string::npos ? source.size() : end + 2;
            continue;
        }
        if (c == 'R' && source.compare(i, 2, "R\"") == 0) { // raw literals hold shader code
            const std::size_t open = source.find('(', i);
            const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = source.find(close, open);
            line += int(
                std::count(source.begin() + std::ptrdiff_t(i), source.begin() + std::ptrdiff_t(end), '\n'));
            i = end + close.size();
            continue;
        }
        if (c == '\'' || c == '"') {
            std::size_t j = i + 1;
            std::string text;
            while (j < source.size() && source[j] != c) {
                if (source[j] == '\\' && j + 1 < source.size())
                    text += source[j++];
                text += source[j++];
            }
            if (c == '"') {
                const std::size_t start = code.find_last_of(";{}");
                found.push_back({text, line, code.substr(start == std::string::npos ? 0 : start + 1)});
            }
            code += ' ';
            i = j + 1;
            continue;
        }
        code += c;
        ++i;
    }
    return found;
}

bool LogLine(const std::string& statement) {
    for (const char* call : {"LogErr(", "WriteLog(", "LogMissingPicture(", "fprintf("})
        if (statement.find(call) != std::string::npos)
            return true;
    return false;
}

// Whether the literal reads like something shown to the user.
bool ReadsLikeText(const std::string& text) {
    const std::string words = std::regex_replace(text, kConversion, " ");
    if (!std::regex_search(words, std::regex("[A-Za-z]{2}")))
        return false;
    if (words.find("\\\\") != std::string::npos || words.find('/') != std::string::npos ||
        std::regex_search(words, std::regex(R"(\.[a-z]{2,4}\b)"))) // paths and file names
        return false;
    if (std::regex_match(text, kIdentifier) || std::regex_match(text, kFieldName) ||
        std::regex_match(text, kPixelRow))
        return false;
    const std::size_t first = words.find_first_not_of(' ');
    const bool spaced =
        first != std::string::npos &&
        words.substr(first, words.find_last_not_of(' ') + 1 - first).find(' ') != std::string::npos;
    return spaced || text.ends_with(':') || text.ends_with("...") ||
           std::regex_search(text, std::regex("&[A-Za-z]")) ||
           std::regex_match(text, std::regex("[A-Z][a-z]{2,}|OK"));
}

std::vector<fs::path> WindowSources() {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSource)) {
        const fs::path& path = entry.path();
        const std::string relative = fs::relative(path, kSource).generic_string();
        if (path.extension() != ".cpp" || path.parent_path().filename() != "windows")
            continue;
        const std::string top = relative.substr(0, relative.find('/'));
        if (top == "tests" || top == "bench" || top == "fuzz" || top.starts_with("build") ||
            top.starts_with("."))
            continue;
        files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(WindowSourceTexts, TheCheckTellsLabelsFromNames) {
    for (const char* text :
         {"Cancel", "OK", "&Save", "Browse...", "Name:", "Show Floor Plane", "Step %i:", "Mesh 'M':  %i"})
        EXPECT_TRUE(ReadsLikeText(text)) << text;
    for (const char* text :
         {"GameMapCell", "#Code#%i", "bt511:", "Pao0C:", "Flag 6", "items\\\\", "wfont4.ega", "%i: %s",
          "[%i, %lli]", "..kwwk..", "x", "?", "ok", "RGB", "\\u00BB"})
        EXPECT_FALSE(ReadsLikeText(text)) << text;
    const std::vector<Literal> found = Literals(
        "// \"In a comment\"\nLogErr(L\"Logged line\");\n/* \"Also a comment\" */ Add(L\"Shown\");\n");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(LogLine(found[0].statement));
    EXPECT_EQ(found[1].text, "Shown");
    EXPECT_EQ(found[1].line, 3);
    EXPECT_FALSE(LogLine(found[1].statement));
}

TEST(WindowSourceTexts, ComeFromTheStringTable) {
    const std::vector<fs::path> files = WindowSources();
    ASSERT_GT(files.size(), 100u);
    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, kSource).generic_string();
        for (const Literal& literal : Literals(Read(file)))
            if (ReadsLikeText(literal.text) && !kAllowed.count({name, literal.text}) &&
                !LogLine(literal.statement))
                ADD_FAILURE() << name << ":" << literal.line << ": \"" << literal.text
                              << "\" reads like interface text: load it from the string table";
    }
}
