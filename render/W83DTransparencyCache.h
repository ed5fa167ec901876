#pragma once
// Whether a texture picture has transparency, decided once per file. Materials of every item ask for the
// blend mode of their first texture, and many items share a few large pictures: decoding each of them
// every time an item is built made model previews and location views slow to fill. The answer is kept
// under a fingerprint of the file's bytes, so a texture that was replaced on disk is decoded again.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>

class W83DTransparencyCache {
public:
    // The transparency of the picture held in bytes (named name, whose extension tells its format); the
    // bytes are decoded only the first time they are seen.
    bool IsTransparent(std::span<const std::uint8_t> bytes, const std::wstring& name);
    void Clear();
    // Pictures decoded so far (tests and benchmarks read it).
    std::size_t Decodes() const;

    // Entries kept at most: past it the cache starts again (a fingerprint costs a few bytes, the limit
    // is only there so that a long session browsing many games cannot grow it without end).
    static constexpr std::size_t kMaxEntries = 1 << 16;

private:
    struct Key {
        std::uint64_t hash = 0;
        std::size_t size = 0;
        std::wstring extension;
        auto operator<=>(const Key&) const = default;
    };
    mutable std::mutex m_mutex;
    std::map<Key, bool> m_known;
    std::size_t m_decodes = 0;
};

// The cache every render window shares.
W83DTransparencyCache& GetTransparencyCache();

// A 64-bit fingerprint of a run of bytes (not for security; equal bytes give equal values).
std::uint64_t FingerprintBytes(std::span<const std::uint8_t> bytes);
