#pragma once
// The animation descriptor (".mls") of a W8 monster, missile or spell: which ".mon" model plays each
// animation role, the skin swaps, and movement, scale and camera values. A text of lines ending in
// "\r\n"; keywords are matched case-insensitively as prefixes, roles in a fixed order so that longer
// keywords win over their prefixes.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

class W8AnimationDescriptor {
public:
    W8AnimationDescriptor() { Reset(); }
    void Reset();
    // Parses the text; a range of scales draws the scale with random(), which answers 1 to 100 (by
    // default the process-wide generator, seeded from the clock as the game's tools did).
    void Parse(std::string_view text, const std::function<int()>& random = {});

    std::string GetIdleAnimation() const;
    float ClampScale(float& scale) const;

    const std::map<std::string, std::string>& Animations() const { return m_animations; }
    const std::map<std::string, std::string>& DefaultSkinSwaps() const { return m_defaultSkinSwaps; }
    const std::set<std::string>& SwapTargets() const { return m_swapTargets; }
    float movementrate = 1, scalefactor = 1, scalerangestart = 1, scalerangeend = 1, cameraheight = 0;

private:
    std::map<std::string, std::string> m_animations;
    std::map<std::string, std::string> m_defaultSkinSwaps;
    std::set<std::string> m_swapTargets;
};
