// Runs the code bodies of the patches with synthetic tables over arbitrary program bytes: the first bytes
// of the input pick where each step's search is planted, the rest is the program (and the fonts the
// display patches write, headers included), so every place a body reads from the found code holds random
// bytes. A body must read and write only inside the program, and a failed run must leave every file as it
// was.

#include "fuzz/FuzzSupport.h"
#include "tests/fixtures/SyntheticPatchBodies.h"
#include "w7/programs/PatchCatalogue.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string FileName(const wchar_t* relative) {
    std::string name;
    for (const wchar_t* c = relative + (*relative == L'\\'); *c; ++c)
        name += char(*c);
    return (fuzz::TempFolder() / name).string();
}

void Write(const std::string& path, const Bytes& bytes) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

Bytes Read(const std::string& path) {
    Bytes bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::uint8_t buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceMessageBoxes();
    fixtures::SyntheticBodyTables& tables = fixtures::InstallSyntheticBodyTables();
    if (size < 16)
        return 0;
    const std::uint8_t* places = data;
    // The program is the rest of the input, repeated up to a length the input picks (200 to 2240 bytes), so
    // every step fits somewhere and the bytes around it come from the input.
    if (size == 16)
        return 0;
    Bytes program(200 + std::size_t(places[15]) * 8);
    for (std::size_t i = 0; i < program.size(); ++i)
        program[i] = data[16 + i % (size - 16)];
    std::vector<int> ids = {9, 10, 22, 28, 29, 30};
    ids.insert(ids.end(), std::begin(fixtures::kShapedBodyIds), std::end(fixtures::kShapedBodyIds));
    for (int kind : {kGameW6, kGameW7Dos}) {
        const int bit = kind == kGameW6 ? kPatchOnW6 : kPatchOnW7Dos;
        const wchar_t* exe = kind == kGameW6 ? L"\\wroot.exe" : L"\\ds.exe";
        // Every file of the synthetic steps gets the program with the searches of its steps planted; the
        // fonts are the program too, so their headers come from the input.
        std::map<std::string, Bytes> files;
        for (const wchar_t* font : {L"wfont1.ega", L"vcfont2.vga", L"vbfont0.vga"})
            files.emplace(FileName(font), program);
        int n = 0;
        auto plant = [&](const PatchStepData& step) {
            if (!(step.games & bit) || !step.mask)
                return;
            Bytes& file = files.emplace(FileName(step.file ? step.file : exe), program).first->second;
            const std::size_t room = file.size() > std::size_t(step.length) ? file.size() - step.length : 0;
            if (room == 0)
                return;
            const std::size_t at = (std::size_t(places[n % 16]) * 131 + std::size_t(n) * 17) % room;
            ++n;
            for (int i = 0; i < step.length; ++i)
                if (step.mask[i])
                    file[at + std::size_t(i)] = step.search[i];
        };
        for (const auto& list : tables.lists)
            for (const PatchStepData& step : list)
                plant(step);
        for (const PatchStepData& step : tables.shared)
            plant(step);
        W7ProgramGame game;
        game.gameFolder = fuzz::TempFolder().wstring();
        game.kind = kind;
        game.exeName = exe;
        SetPatcherGame(game);
        // What the files hold now: each body starts from the planted programs, and only the files an
        // earlier body changed are written again; after each run the files are read once.
        std::map<std::string, Bytes> onDisk;
        for (int id : ids) {
            for (const auto& [path, bytes] : files)
                if (Bytes& held = onDisk[path]; held != bytes) {
                    Write(path, bytes);
                    held = bytes;
                }
            ApplyPatch(id, kPatchFlagQuery);
            for (int flags : {kPatchFlagApply, kPatchFlagRevert}) {
                const bool failed = IsPatchFailure(ApplyPatch(id, flags));
                std::map<std::string, Bytes> now;
                for (const auto& [path, bytes] : files)
                    now[path] = Read(path);
                if (failed && now != onDisk)
                    std::abort(); // a failed run (or the query before it) wrote a file
                onDisk = std::move(now);
            }
        }
        DeletePatcher();
    }
    return 0;
}
