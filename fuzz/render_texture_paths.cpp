// Texture names and folder prefixes from materials and lists: whatever they hold, a lookup never names a
// file outside the folder it searches.

#include "fuzz/FuzzSupport.h"
#include "platform/CodePage.h"
#include "platform/GamePath.h"
#include "render/TextureLookup.h"
#include "render/W83DTextureManager.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path& Root() {
    static const fs::path root = [] {
        // Inside the run's private folder, which goes when the fuzzer exits.
        const fs::path r = fuzz::TempFolder() / "texture-root";
        fs::create_directories(r / "sub");
        for (const char* name : {"stone.tga", "sub/moss.png", "list.ifl"}) {
            std::FILE* f = std::fopen((r / name).c_str(), "wb");
            if (f)
                std::fclose(f);
        }
        return fs::weakly_canonical(r);
    }();
    return root;
}

void ExpectInside(const fs::path& path) {
    // A name the file system cannot hold (a component over its length limit) cannot be resolved by it;
    // its plain form is checked instead.
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    if (error)
        canonical = path.lexically_normal();
    const auto rel = canonical.lexically_relative(Root());
    if (rel.empty() || *rel.begin() == "..")
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const int kind = data[0] % 64;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t cut = text.find('\n');
    const std::string name = text.substr(0, cut);
    const std::string prefix = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    const std::wstring wideName = vl::AnsiToWide(name);

    const W83DTexturePaths paths = BuildTexturePaths(kind, wideName, vl::AnsiToWide(prefix));
    (void)paths;
    fs::path resolved;
    if (vl::IsConfinedRelativePath(wideName) && vl::ResolveGamePath(Root(), wideName, resolved))
        ExpectInside(resolved);

    std::string found;
    if (FindTextureOnDisk(name, vl::PathText(Root()), found, 40, data[0] & 0x40))
        ExpectInside(Root() / vl::WidePath(vl::AnsiToWide(found)));

    // A folder of its own (kind 47) and the loose kinds without a game: nothing outside is read.
    FreeImageBitmap bitmap;
    LoadTextureFile(bitmap, nullptr, 47, wideName, vl::PathText(Root()) + L"/");
    W83DCountingTextureManager textures(nullptr);
    std::uint32_t handle = 0;
    if (textures.GetTexture(47, wideName, vl::PathText(Root()) + L"/", handle))
        textures.ReleaseTexture(handle);
    textures.LoadIflList(47, wideName, true, vl::PathText(Root()) + L"/");
    return 0;
}
