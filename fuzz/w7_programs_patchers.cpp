// Feeds arbitrary bytes as every game program a patch touches, then asks each game's patcher about every
// patch and applies the one the first byte picks (files of a private temporary game folder). A patcher
// must refuse what it does not recognise without reading outside the program image.

#include "fuzz/FuzzSupport.h"
#include "w7/programs/PatchStatus.h"
#include "w7/programs/W6Patcher.h"
#include "w7/programs/W7PatcherDos.h"
#include "w7/programs/W7PatcherGold.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CW6W7PatcherBase> MakePatcher(const W7ProgramGame& game) {
    switch (game.kind) {
    case kGameW6:
        return std::make_unique<CW6Patcher>(game);
    case kGameW7Dos:
        return std::make_unique<CW7PatcherDos>(game);
    default:
        return std::make_unique<CW7PatcherGold>(game);
    }
}

void WriteAs(const std::wstring& relative, const std::uint8_t* data, std::size_t size) {
    std::string name;
    for (wchar_t c : relative)
        if (c != L'\\' || !name.empty())
            name += c == L'\\' ? '/' : char(c);
    if (name.empty() || name.find('/') != std::string::npos)
        return; // the game programs lie at the top of the folder
    if (std::FILE* f = std::fopen((fuzz::TempFolder() / name).c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceMessageBoxes();
    if (size < 1)
        return 0;
    const int picked = data[0] % kPatchCount;
    ++data;
    --size;
    for (int kind : {kGameW6, kGameW7Dos, kGameW7Gold}) {
        W7ProgramGame game;
        game.gameFolder = fuzz::TempFolder().wstring();
        game.kind = kind;
        game.exeName = kind == kGameW6 ? L"\\wroot.exe" : kind == kGameW7Dos ? L"\\ds.exe" : L"\\wizard7.exe";
        std::unique_ptr<CW6W7PatcherBase> patcher = MakePatcher(game);
        std::set<std::wstring> files{game.exeName};
        for (int id = 0; id < kPatchCount; ++id) {
            std::vector<std::wstring> listed;
            patcher->ListFiles(id, listed);
            files.insert(listed.begin(), listed.end());
        }
        for (const std::wstring& file : files)
            WriteAs(file, data, size);
        for (int id = 0; id < kPatchCount; ++id)
            patcher->GetStatus(id);
        patcher->ResetStatuses();
        patcher->RunPatch(picked, kPatchFlagApply);
        patcher->RunPatch(picked, kPatchFlagRevert);
    }
    return 0;
}
