// vlmodels FOLDER: writes the program's Models folder (proxy models and placeholder textures) into FOLDER.
// The files in resources/models are made with it; a test checks they still match.

#include "render/ProxyModels.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vlmodels FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const std::wstring& file : GetProgramModelFiles()) {
        std::vector<std::uint8_t> bytes;
        if (!BuildProgramModelFile(file, bytes))
            return 1;
        std::ofstream out(folder / file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out)
            return 1;
    }
    return 0;
}
