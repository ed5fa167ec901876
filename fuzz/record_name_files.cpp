// Feeds arbitrary bytes to the readers of the editor's own name files: the loot and map names and the
// W8 string roles. Besides not crashing, names read from a file must write out and read back the same.

#include "app/RecordNameFiles.h"
#include "app/W8StringRoles.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    W8StringRoleTable roles = DefaultW8StringRoleStarts();
    if (ParseW8StringRoles(bytes, roles) > kW8StringRoleCount)
        __builtin_trap();

    std::vector<std::wstring> names = CRecordNameFiles::ParseNameFile(bytes);
    bool plain = true; // lone carriage returns and surrogates do not survive a line-based file
    for (const std::wstring& name : names)
        for (wchar_t c : name)
            plain = plain && c != L'\r' && (c < 0xD800 || c > 0xDFFF);
    if (plain &&
        CRecordNameFiles::ParseNameFile(CRecordNameFiles::BuildNameFile(names, names.size())) != names)
        __builtin_trap();
    return 0;
}
