// MP3 decoding of random bytes from memory, in pieces of a size the first byte chooses.
#include "platform/Mp3Decoder.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::size_t piece = 1 + std::size_t(data[0]) * 37;
    Mp3Decoder decoder;
    std::wstring error;
    if (!decoder.Open(data + 1, size - 1, error))
        return 0;
    std::vector<std::uint8_t> out(piece);
    // A bound on the output keeps a hostile file from decoding for ever (each input byte gives little).
    std::size_t total = 0;
    for (;;) {
        std::size_t produced = 0;
        auto result = decoder.Read(out.data(), out.size(), produced);
        total += produced;
        if (result != Mp3Decoder::ReadResult::Data || total > (64u << 20))
            break;
    }
    return 0;
}
