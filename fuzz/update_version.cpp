// The texts the update check and the language choice read from outside: the site's version text, the
// address from the settings and the locale name from the environment.
#include "app/HttpDownload.h"
#include "app/LanguageManager.h"
#include "app/UpdateCheck.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    float version = ParseVersionNumber(text);
    if (std::isnan(version) || version < 0)
        std::abort();
    IsAllowedDownloadUrl(text);
    LanguageFromLocaleName(text);
    return 0;
}
