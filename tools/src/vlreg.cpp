// vlreg set-string KEY NAME VALUE | set-dword KEY NAME NUMBER | get-string KEY NAME: the profile store from
// the command line.

#include "platform/CodePage.h"
#include "platform/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Each command is matched by its exact argument count as well as its name, so a known command with
// a value missing ends at the usage text. The exit code is 0 on success, 1 when the store fails
// and 2 when no command matches.
int main(int argc, char** argv) {
    auto wide = [](const char* text) { return vl::Utf8ToWide(text); };
    vl::Registry& registry = vl::GetRegistry();
    if (argc == 5 && std::strcmp(argv[1], "set-string") == 0) {
        if (registry.WriteString(wide(argv[2]), wide(argv[3]), wide(argv[4])))
            return 0;
        std::fprintf(stderr, "vlreg: %s\n", vl::WideToUtf8(registry.LastError()).c_str());
        return 1;
    }
    if (argc == 5 && std::strcmp(argv[1], "set-dword") == 0) {
        // Base 0 lets the prefix choose the notation: 16 and 0x10 both store sixteen, while 010 is
        // octal and stores eight.
        if (registry.WriteDword(wide(argv[2]), wide(argv[3]),
                                std::uint32_t(std::strtoul(argv[4], nullptr, 0))))
            return 0;
        std::fprintf(stderr, "vlreg: %s\n", vl::WideToUtf8(registry.LastError()).c_str());
        return 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "get-string") == 0) {
        std::wstring value;
        // A failed read prints nothing, unlike the failed writes, so a script has to look at the
        // exit code.
        if (!registry.ReadString(wide(argv[2]), wide(argv[3]), value))
            return 1;
        std::printf("%s\n", vl::WideToUtf8(value).c_str());
        return 0;
    }
    std::fprintf(
        stderr, "usage: vlreg set-string KEY NAME VALUE | set-dword KEY NAME NUMBER | get-string KEY NAME\n");
    return 2;
}
