/*
 * Answers whether a picture's bytes hold transparency, decoding them through FreeImageBitmap on a
 * miss. IsTransparent builds a key from the bytes' fingerprint, their length and the lower-cased
 * extension, and looks it up in a map. One mutex guards the map and the decode count; it is not
 * held while hashing or decoding.
 */
#include "render/W83DTransparencyCache.h"

#include "w8/geometry/FreeImageBitmap.h"

#include <cstring>

namespace {

// Lowers A to Z only, so WOOD.TGA and wood.tga share a key; a name without a dot gives an empty
// extension.
std::wstring LowerExtension(const std::wstring& name) {
    const std::size_t dot = name.rfind(L'.');
    std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
    for (wchar_t& c : extension)
        if (c >= L'A' && c <= L'Z')
            c = wchar_t(c - L'A' + L'a');
    return extension;
}

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full;

std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
    h ^= word * kPrime2;
    h = (h << 31) | (h >> 33);
    return h * kPrime1;
}

} // namespace

std::uint64_t FingerprintBytes(std::span<const std::uint8_t> bytes) {
    // Four independent lanes keep the multiplications of neighbouring words apart, so a large picture
    // is read at memory speed.
    std::uint64_t lane[4] = {kPrime1, kPrime2, kPrime1 ^ kPrime2, ~kPrime1};
    std::size_t at = 0;
    for (; at + 32 <= bytes.size(); at += 32)
        for (int k = 0; k < 4; ++k) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + at + std::size_t(k) * 8u, 8);
            lane[k] = Mix(lane[k], word);
        }
    // 70 bytes fill two rounds of 32 above; the last 6 are mixed in one at a time below.
    std::uint64_t h = Mix(Mix(Mix(lane[0], lane[1]), lane[2]), lane[3]) ^ bytes.size();
    for (; at < bytes.size(); ++at)
        h = Mix(h, bytes[at]);
    return h ^ (h >> 29);
}

bool W83DTransparencyCache::IsTransparent(std::span<const std::uint8_t> bytes, const std::wstring& name) {
    Key key{FingerprintBytes(bytes), bytes.size(), LowerExtension(name)};
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (auto it = m_known.find(key); it != m_known.end())
            return it->second;
    }
    // Decoding runs unlocked so that other threads are not held up. Two of them may decode the
    // same picture; emplace then keeps the first answer.
    FreeImageBitmap bitmap;
    // A picture that fails to load is remembered as not transparent.
    const bool transparent =
        bitmap.LoadFromMemory(bytes.data(), bytes.size(), name) && bitmap.IsTransparent();
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_decodes;
    if (m_known.size() >= kMaxEntries)
        m_known.clear();
    m_known.emplace(std::move(key), transparent);
    return transparent;
}

void W83DTransparencyCache::Clear() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_known.clear();
    m_decodes = 0;
}

std::size_t W83DTransparencyCache::Decodes() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_decodes;
}

W83DTransparencyCache& GetTransparencyCache() {
    static W83DTransparencyCache cache;
    return cache;
}
