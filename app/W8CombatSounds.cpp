/*
 * Maps combat sound numbers to file names and back over one fixed table. Lookup by number returns
 * the stored spelling, while the reverse lookup lowers both sides and stops at the first match, so
 * a number whose name already occurs earlier does not survive the round trip. The name list is
 * built afresh on each call.
 */
#include "app/W8CombatSounds.h"

#include <algorithm>
#include <cwctype>

namespace {

// CombatSoundTable.
constexpr const wchar_t* kCombatSoundTable[kW8CombatSoundCount] = {
    L"combat\\flesh_hit_blade_large.wav",
    L"combat\\leather_hit_blade_axe_large.wav",
    L"combat\\wood_hit_blade_axe_large.wav",
    L"combat\\metal_hit_blade_large.wav",
    L"combat\\rock_hit_blade_large.wav",
    L"combat\\chain_mail_hit_blade_axe.wav",
    L"combat\\bone_brittle_hit_blade_large.wav",
    L"combat\\splat2.wav",
    L"combat\\animal_shell_hit_blade_large.wav",
    L"combat\\force_field_beam_hit_sounds.wav",
    L"combat\\magic_hit_sound.wav",
    L"combat\\non_corporeal_hit_sound.wav",
    L"combat\\flesh_hit_blade_small.wav",
    L"combat\\leather_hit_blade_axe_small.wav",
    L"combat\\wood_hit_blade_axe_small.wav",
    L"combat\\metal_hit_blade_small.wav",
    L"combat\\rock_hit_blade_small.wav",
    L"combat\\chain_mail_hit_blade_small.wav",
    L"combat\\bone_brittle_hit_blade_small.wav",
    L"",
    L"combat\\animal_shell_hit_blade_small.wav",
    L"",
    L"",
    L"",
    L"combat\\flesh_hit_blade_large.wav",
    L"combat\\leather_hit_blade_axe_large.wav",
    L"combat\\wood_hit_blade_axe_large.wav",
    L"combat\\metal_hit_large_blade.wav",
    L"combat\\rock_hit_blade_large.wav",
    L"combat\\chain_mail_hit_blade_axe.wav",
    L"combat\\bone_brittle_hit_blade_large.wav",
};

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(c));
    return text;
}

} // namespace

std::wstring GetW8CombatSound(int index) {
    return index < 0 || index >= kW8CombatSoundCount ? std::wstring() : kCombatSoundTable[index];
}

int FindW8CombatSound(const std::wstring& name) {
    // Without this check an empty name would match entry 19, the first empty one.
    if (name.empty())
        return -1;
    const std::wstring wanted = Lower(name);
    for (int i = 0; i < kW8CombatSoundCount; ++i)
        if (Lower(kCombatSoundTable[i]) == wanted)
            return i;
    return -1;
}

std::vector<std::wstring> GetW8CombatSoundNames() {
    std::vector<std::wstring> names;
    // The search compares text, not pointers. Entries 24 to 26 and 28 to 30 repeat 0 to 2 and 4 to
    // 6, so 27 filled entries give 21 names; entry 27 is spelled differently from entry 3 and
    // stays.
    for (const wchar_t* name : kCombatSoundTable)
        if (*name && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    return names;
}
