/*
 * Turns the raw bytes of an image file list into a set of lower-cased wide names, cutting the text
 * at each line feed and letting the set drop duplicates.
 */
#include "app/ImageFileList.h"

#include "platform/CodePage.h"

#include <cwctype>

std::set<std::wstring> ParseImageFileList(const std::vector<std::uint8_t>& bytes) {
    std::set<std::wstring> names;
    const std::string text(bytes.begin(), bytes.end());
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // After the cut at LF a CR LF line still ends in CR, which would make the same name count
        // as a different one.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty()) {
            std::wstring name = vl::Utf8ToWide(line);
            for (wchar_t& c : name)
                c = wchar_t(std::towlower(wint_t(c)));
            names.insert(std::move(name));
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return names;
}
