// Feeds arbitrary bytes to the spell-code reader and writers, as a bare image and with a spell-switch
// anchor and a cloud anchor planted in front, for W6 and W7.

#include "w7/programs/SpellCode.h"
#include "w7/programs/W7SpellEffect.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Each input goes through the spell code twice, first bare and then in a longer image that holds
// it behind both anchors. One effects array carries the state of a run: it goes to the first load,
// takes fixed edits, goes to the second load and is then what the save writes from. No result is
// compared, so only a crash or a sanitizer report fails an input.
void Run(std::vector<std::uint8_t> image, bool w6) {
    std::array<W7SpellEffect, kSpellEffectSlots> effects;
    SpellCodeContext code{image.data(), image.data() + image.size(), w6};
    // A nonzero result skips the edits and the second load, but the save below still runs.
    if (LoadSpellCode(code, effects.data(), w6 ? 82 : 102, false) == 0) {
        for (W7SpellEffect& e : effects) {
            e.resistance = 3;
            e.damageCount = 250;
            for (W7SpellEffect& entry : e.entries)
                entry.resistance = 1;
        }
        LoadSpellCode(code, effects.data(), w6 ? 82 : 102, true);
    }
    std::vector<std::uint8_t> copy = image;
    SpellCodeContext out{copy.data(), copy.data() + copy.size(), w6};
    // The kinds are forced by slot, whatever the load left there: slot 4 becomes adventuring, as 4
    // % 3 is 1.
    for (std::size_t i = 0; i < effects.size(); ++i)
        effects[i].kind = i % 3 == 0   ? kEffectShielding
                          : i % 3 == 1 ? kEffectAdventuring
                                       : kEffectRestorative;
    SaveSpellCode(out, effects.data());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const bool w6 = data[0] & 1;
    std::vector<std::uint8_t> bare(data + 1, data + size);
    Run(bare, w6);
    // The same bytes behind the anchors, so the fuzzer reaches the cases.
    std::vector<std::uint8_t> planted = {0x2B, 0xCA, 0x58, 0x03, 0xC1, 0x89,
                                         0x46, 0xFE, 0x8B, 0x46, 0xFE, 0xE9};
    planted.insert(planted.end(), bare.begin(), bare.end());
    const std::vector<std::uint8_t> cloud =
        w6 ? std::vector<std::uint8_t>{0xB8, 1,    0, 0x50, 0xFF, 0x36, 2, 0, 0xE8, 3,    0,    0x83, 0xC4,
                                       4,    0xB8, 5, 0,    0x50, 0xE8, 6, 0, 0x59, 0x8B, 0x46, 0xFE, 0xE9}
           : std::vector<std::uint8_t>{0xB8, 1,    0,    0x50, 0xE8, 2,    0,    0x59, 0xB8, 3,
                                       0,    0x50, 0xE8, 4,    0,    0x59, 0x8B, 0x46, 0xFE, 0xE9};
    planted.insert(planted.end(), cloud.begin(), cloud.end());
    // The input directly follows each anchor, so it decides what comes after both. Ten input bytes
    // give a W6 image of 12 + 10 + 26 + 10 = 58 bytes.
    planted.insert(planted.end(), bare.begin(), bare.end());
    Run(planted, w6);
    return 0;
}
