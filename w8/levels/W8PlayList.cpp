/*
 * Turns the text of a music list into file names with weights and three pause settings, and back.
 * Read fetches a level's own list, or a shared one when that cannot be read, and hands it to
 * Parse; Write sends the text from Build to the level's own file. Parse keeps names and weights
 * parallel, one entry per track line.
 */
#include "w8/levels/W8PlayList.h"

#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/levels/LevelCatalogue.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

const wchar_t kDataArchive[] = L"\\data\\data.slf";

// The C library's decimal conversion, kept within int32 (a huge number gives the nearest bound).
std::int32_t ToInt(const std::string& text) {
    // strtoll gives 0 when the text has no number and stops at its own 64-bit limits, so the clamp
    // below also covers longer digit strings.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return std::int32_t(value);
}

bool StartsWith(const std::string& line, const char* key) {
    return line.rfind(key, 0) == 0;
}

std::wstring PlayListName(int level) {
    const wchar_t* stem = GetLevelFileStem(level);
    return stem ? std::wstring(L"music\\") + stem + L".mpl" : std::wstring();
}

} // namespace

W8PlayList W8PlayList::Parse(const std::string& text) {
    W8PlayList list;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // For a last line without a line break this lands past the text and ends the loop.
        start = end + 2;
        line.erase(0, line.find_first_not_of(" \t") == std::string::npos ? line.size()
                                                                         : line.find_first_not_of(" \t"));
        if (line.empty() || line[0] == '*')
            continue;
        if (line[0] == '#') {
            // The length test wants at least one character after the key, so a bare key leaves the
            // setting as it was.
            if (line.size() > 10 && StartsWith(line, "#PAUSEMIN="))
                list.pauseMin = ToInt(line.substr(10));
            else if (line.size() > 10 && StartsWith(line, "#PAUSEMAX="))
                list.pauseMax = ToInt(line.substr(10));
            else if (line.size() > 13 && StartsWith(line, "#PAUSECHANCE="))
                list.pauseChance = ToInt(line.substr(13));
            continue;
        }
        // A line such as song.mp3(25) gives the name song.mp3 and weight 25. Without a bracket the
        // weight is 0; an unclosed one also gives 0, and the name is still cut there.
        const std::size_t open = line.find('(');
        std::int32_t weight = 0;
        if (open != std::string::npos) {
            const std::size_t close = line.find(')', open + 1);
            if (close != std::string::npos)
                weight = ToInt(line.substr(open + 1, close - open - 1));
            line.erase(open);
        }
        list.names.push_back(vl::AnsiToWide(line));
        list.weights.push_back(weight);
    }
    return list;
}

std::string W8PlayList::Build() const {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string name;
        vl::WideToNarrowCp(names[i], vl::GetAnsiCodePage(), name);
        text += name + vl::FormatA("(%i)\r\n", i < weights.size() ? weights[i] : 0);
    }
    if (pauseMin != 0 || pauseMax != 0 || pauseChance != 0)
        text += vl::FormatA("\r\n#PAUSEMIN=%i\r\n#PAUSEMAX=%i\r\n#PAUSECHANCE=%i\r\n", pauseMin, pauseMax,
                            pauseChance);
    return text;
}

W8PlayList W8PlayList::Read(CW8GameStore& store, int level) {
    std::vector<std::uint8_t> bytes;
    const std::wstring own = PlayListName(level);
    // An empty name goes straight to the shared list; if that fails too, the answer is a default
    // list.
    if ((own.empty() || !store.ReadGameFile(own, bytes, kDataArchive, kW8ReadLooseFirst)) &&
        !store.ReadGameFile(L"music\\adventure.mpl", bytes, kDataArchive, kW8ReadLooseFirst))
        return {};
    return Parse(std::string(bytes.begin(), bytes.end()));
}

// A level without a file stem is refused rather than written to the shared list.
bool W8PlayList::Write(CW8GameStore& store, int level) const {
    const std::wstring name = PlayListName(level);
    if (name.empty())
        return false;
    const std::string text = Build();
    return store.WriteGameFile(name, kDataArchive, text.data(), text.size(), kIdsLocationMusic);
}
