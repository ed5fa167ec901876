// The interface language files shipped beside the program (resources/strings/XXX.txt) against the English
// table: every language carries every entry, and nothing the program fills in or splits differs in kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TableFile {
    std::vector<std::string> order;           // ids in file order
    std::map<std::string, std::string> texts; // id -> raw text (escapes as written)
    std::vector<std::string> duplicates;
};

// Reads "ID<TAB>text" lines the way the string table does: ';' lines and blank lines are comments.
TableFile ReadTable(const fs::path& path) {
    TableFile table;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        std::size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        std::string id = line.substr(0, tab);
        if (!table.texts.emplace(id, line.substr(tab + 1)).second)
            table.duplicates.push_back(id);
        else
            table.order.push_back(id);
    }
    return table;
}

// "\t" written as an escape and a real tab are the same text.
std::string Unescaped(const std::string& raw) {
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size()) {
            char next = raw[++i];
            text += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
        } else {
            text += raw[i];
        }
    }
    return text;
}

// The printf conversions in order, as vl::FormatW reads them ("%s", "%.2i", "%+i", "%1$s", "%%").
std::vector<std::string> Placeholders(const std::string& text) {
    static const std::regex kConversion(R"(%(\d+\$)?[-+0]*\d*(\.\d+)?(ll|l|hh|h)?[diouxXscfeEgGp%])");
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), kConversion), end; it != end; ++it)
        found.push_back(it->str());
    return found;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// The keys of a keyed list ("005:" at the start of an item) in order.
std::vector<std::string> Keys(const std::string& text) {
    static const std::regex kKey(R"((^|#)(\d+):)");
    std::vector<std::string> keys;
    for (std::sregex_iterator it(text.begin(), text.end(), kKey), end; it != end; ++it)
        keys.push_back((*it)[2].str());
    return keys;
}

// The shortcut shown after a tab in a menu item ("\tCtrl+S", "\tF3").
std::vector<std::string> Shortcuts(const std::string& text) {
    static const std::regex kShortcut(R"(^(Ctrl|Shift|Alt|F\d))");
    std::vector<std::string> shortcuts;
    for (const std::string& item : Split(text, '#')) {
        std::size_t tab = item.rfind('\t');
        if (tab != std::string::npos && std::regex_search(item.substr(tab + 1), kShortcut))
            shortcuts.push_back(item.substr(tab + 1));
    }
    return shortcuts;
}

std::size_t Count(const std::string& text, char c) {
    return std::size_t(std::count(text.begin(), text.end(), c));
}

const fs::path kStrings = fs::path(VORLANE_SOURCE_DIR) / "resources" / "strings";

std::vector<std::string> LanguageFiles() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(kStrings)) {
        std::string name = entry.path().filename().string();
        if (name.size() == 7 && name.compare(3, 4, ".txt") == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class InterfaceLanguageFile : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        english = ReadTable(kStrings / "en.txt");
        language = ReadTable(kStrings / GetParam());
        ASSERT_GT(english.order.size(), 1000u);
    }
    TableFile english;
    TableFile language;
};

} // namespace

TEST(InterfaceLanguageFiles, GermanIsShipped) {
    std::vector<std::string> files = LanguageFiles();
    EXPECT_NE(std::find(files.begin(), files.end(), "DEU.txt"), files.end());
}

TEST_P(InterfaceLanguageFile, HasEveryEnglishIdOnceInTheSameOrderAndNoOthers) {
    EXPECT_TRUE(language.duplicates.empty()) << "first duplicate id " << language.duplicates.front();
    std::vector<std::string> missing;
    for (const std::string& id : english.order)
        if (!language.texts.count(id))
            missing.push_back(id);
    EXPECT_TRUE(missing.empty()) << missing.size() << " ids missing, the first " << missing.front();
    for (const std::string& id : language.order)
        EXPECT_TRUE(english.texts.count(id)) << "id " << id << " is not in en.txt";
    EXPECT_EQ(language.order, english.order);
}

TEST_P(InterfaceLanguageFile, KeepsPlaceholdersPartsKeysAndShortcuts) {
    for (const std::string& id : english.order) {
        auto found = language.texts.find(id);
        if (found == language.texts.end())
            continue;
        const std::string en = Unescaped(english.texts.at(id));
        const std::string text = Unescaped(found->second);
        SCOPED_TRACE("id " + id + ": " + found->second.substr(0, 120));
        EXPECT_EQ(Placeholders(text), Placeholders(en));
        // Lists split on '#', item list headers on '@', file dialog filters on '|'.
        for (char separator : {'#', '@', '|'})
            EXPECT_EQ(Count(text, separator), Count(en, separator)) << "separator " << separator;
        EXPECT_EQ(Keys(text), Keys(en));
        EXPECT_EQ(Shortcuts(text), Shortcuts(en));
        EXPECT_EQ(text.empty(), en.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, InterfaceLanguageFile, ::testing::ValuesIn(LanguageFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, 3);
                         });
