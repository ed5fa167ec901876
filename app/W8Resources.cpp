/*
 * Answers from one constant table which archive, folder and extension belong to a resource kind,
 * and builds paths from them. The getters look the kind up through Find, and the loose path is the
 * archive's mirror folder put before what BuildW8ResourcePath gives. No state is kept, so calls
 * may come in any order.
 */
#include "app/W8Resources.h"

#include "app/W8GameStore.h"

namespace {

struct ResourceKind {
    int kind;
    const wchar_t* archive;
    const wchar_t* folder;
    const wchar_t* extension;
};

constexpr const wchar_t* kLevels = CW8GameStore::kLevelsArchive;
constexpr const wchar_t* kMonsters = CW8GameStore::kMonstersArchive;
constexpr const wchar_t* kData = CW8GameStore::kDataArchive;
constexpr const wchar_t* kSound = CW8GameStore::kSoundArchive;

// Find takes the first row that matches, so a second row for a kind would have no effect.
constexpr ResourceKind kKinds[] = {
    {10, kLevels, L"", L""},
    {15, kLevels, L"", L""},
    {16, kLevels, L"", L""},
    {17, kLevels, L"", L""},
    {20, kLevels, L"", L""},
    {25, kLevels, L"", L""},
    {26, kLevels, L"", L""},
    {34, kMonsters, L"", L".mls"},
    {35, kMonsters, L"scripts\\", L".msf"},
    {36, kData, L"missiles\\", L".mls"},
    {37, kData, L"spells\\", L".mls"},
    {43, kData, L"items3d\\", L".itm"},
    {44, kMonsters, L"", L".mon"},
    {45, kData, L"spells\\", L".mon"},
    {46, kData, L"missiles\\", L".mon"},
    {48, kData, L"spells\\sounds\\", L".wav"},
    {49, kData, L"missiles\\sounds\\", L".wav"},
    {50, kSound, L"ambients\\", L".wav"},
    {51, kSound, L"combat\\", L".wav"},
    {52, kSound, L"footsteps\\", L".wav"},
    {53, kSound, L"misc\\", L".wav"},
    {55, kData, L"music\\", L".mp3"},
    {56, kData, L"level load\\", L".sti"},
};

const ResourceKind* Find(int kind) {
    for (const ResourceKind& entry : kKinds)
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

// These kinds keep a folder and extension in the table for the getters, but adding them to a name
// that holds its whole path would double them.
bool StoresWholePath(int kind) {
    return kind >= 50 && kind <= 53;
}

} // namespace

const wchar_t* GetW8ResourceArchive(int kind) {
    const ResourceKind* entry = Find(kind);
    return entry ? entry->archive : nullptr;
}

const wchar_t* GetW8ResourceFolder(int kind) {
    const ResourceKind* entry = Find(kind);
    return entry ? entry->folder : L"";
}

const wchar_t* GetW8ResourceExtension(int kind) {
    const ResourceKind* entry = Find(kind);
    return entry ? entry->extension : L"";
}

std::wstring BuildW8ResourcePath(const std::wstring& name, int kind) {
    if (StoresWholePath(kind))
        return name;
    // Kind 35 with the name guard gives scripts\guard.msf; a kind not in the table adds nothing to
    // the name.
    return GetW8ResourceFolder(kind) + name + GetW8ResourceExtension(kind);
}

std::wstring BuildW8ResourceLoosePath(const std::wstring& name, int kind) {
    const wchar_t* archive = GetW8ResourceArchive(kind);
    return CW8GameStore::GetArchiveFolder(archive ? archive : L"") + BuildW8ResourcePath(name, kind);
}
