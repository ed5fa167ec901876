/*
 * Reads an animation descriptor line by line into maps of roles and skin swaps and a few numbers,
 * then settles the scale values. Each line is tried against the role keywords first and the other
 * keywords after that; blank lines and those starting with '#' are skipped. Parse begins with
 * Reset, so nothing carries over from an earlier text. The idle look-up and ClampScale work on
 * what the last Parse left behind.
 */
#include "w8/models/W8AnimationDescriptor.h"

#include "platform/MsvcRand.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <strings.h>

namespace {

// The first match ends the search, so a keyword must stand before its own prefixes: with "DIE"
// ahead of "DIE1", a "DIE1" line would match "DIE" and be dropped. Keep this order when adding
// roles.
const char* const kRoles[] = {
    "ATTACK_BASH",  "ATTACK_CLOSE1", "ATTACK_CLOSE2", "ATTACK_CLOSE3", "ATTACK_CLOSE", "ATTACK_KICK",
    "ATTACK_LASH",  "ATTACK_MELEE",  "ATTACK_PUNCH",  "ATTACK_RANGED", "ATTACK_SHOOT", "ATTACK_SPECIAL",
    "ATTACK_SWING", "ATTACK_THROW",  "ATTACK_THRUST", "BIRTH",         "DIE1",         "DIE2",
    "DIE",          "DODGE1",        "DODGE2",        "DODGE3",        "DODGE",        "GET_HIT1",
    "GET_HIT2",     "GET_HIT3",      "GET_HIT4",      "GET_HIT",       "IDLE",         "SPECIAL",
    "SPELL",        "SPICE1",        "SPICE2",        "SPICE3",        "SPICE",        "TALK_SPICE1",
    "TALK_SPICE2",  "TALK_SPICE",    "TALK",          "TRANSITION",    "WALK",         "FLY",
    "EXPLODE",      "CONE1",         "CONE2",         "CONE3",         "CONE4",        "CONE5",
    "CONE6",        "CONE7",         "TARGET1",       "TARGET2",       "TARGET3",      "TARGET4",
    "TARGET5",      "TARGET6",       "TARGET7",       "EXPLOSION1",    "EXPLOSION2",   "EXPLOSION3",
    "EXPLOSION4",   "EXPLOSION5",    "EXPLOSION6",    "EXPLOSION7",    "FLASH1",       "FLASH2",
    "FLASH3",       "FLASH4",        "FLASH5",        "FLASH6",        "FLASH7"};

// Marks a scale value the text did not set; a line that gives exactly -100 counts as not given.
constexpr float kNotGiven = -100.0f;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool StartsWithNoCase(std::string_view line, std::string_view key) {
    return line.size() >= key.size() && strncasecmp(line.data(), key.data(), key.size()) == 0;
}

// The next word after pos (blanks skipped); pos moves past it.
std::string NextWord(std::string_view line, std::size_t& pos) {
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos]))
        ++pos;
    return std::string(line.substr(start, pos - start));
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A missing or non-numeric word gives 0, and characters after a number are ignored: "1.5x" gives
// 1.5.
float ParseNumber(const std::string& word) {
    return float(std::strtod(word.c_str(), nullptr));
}

int ClockRandom() {
    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    vl::SeedRand(std::uint32_t(ticks));
    return vl::Rand() % 100 + 1;
}

} // namespace

void W8AnimationDescriptor::Reset() {
    m_animations.clear();
    m_defaultSkinSwaps.clear();
    m_swapTargets.clear();
    movementrate = scalefactor = scalerangestart = scalerangeend = 1.0f;
    cameraheight = 0;
}

void W8AnimationDescriptor::Parse(std::string_view text, const std::function<int()>& random) {
    Reset();
    // Replaces the 1.0 from Reset so the end of Parse can tell which scales were given. The
    // movement rate and camera height keep their Reset values when absent.
    scalefactor = scalerangestart = scalerangeend = kNotGiven;
    bool defaultSkin = true;
    std::size_t cursor = 0;
    while (cursor < text.size()) {
        const std::size_t end = text.find("\r\n", cursor);
        std::string_view line =
            text.substr(cursor, end == std::string_view::npos ? std::string_view::npos : end - cursor);
        cursor = end == std::string_view::npos ? text.size() : end + 2;
        std::size_t lead = 0;
        while (lead < line.size() && IsBlank(line[lead]))
            ++lead;
        line.remove_prefix(lead);
        if (line.empty() || line[0] == '#')
            continue;
        bool role = false;
        for (const char* key : kRoles) {
            const std::string_view k(key);
            if (!StartsWithNoCase(line, k))
                continue;
            // Set even if the keyword runs on into other characters: "WALKING a.mon" matches
            // "WALK", stores nothing and is not tried as another keyword.
            role = true;
            if (line.size() == k.size() || IsBlank(line[k.size()])) {
                std::size_t pos = k.size();
                // The key keeps the letter case of the line, and emplace keeps the first entry
                // when a role is repeated.
                m_animations.emplace(std::string(line.substr(0, k.size())), NextWord(line, pos));
            }
            break;
        }
        if (role)
            continue;
        std::size_t pos = 0;
        auto number = [&](std::string_view key, float& value) {
            if (!StartsWithNoCase(line, key))
                return false;
            pos = key.size();
            value = ParseNumber(NextWord(line, pos));
            return true;
        };
        // The longer keywords are tested before plain "SKIN", which is a prefix of both and would
        // otherwise take their lines.
        if (StartsWithNoCase(line, "SKIN DEFAULT")) {
            defaultSkin = true;
        } else if (StartsWithNoCase(line, "SKINSWAP")) {
            pos = 8;
            const std::string first = Lower(NextWord(line, pos));
            const std::string second = Lower(NextWord(line, pos));
            // A swap without both names names nothing to swap.
            if (first.empty() || second.empty())
                continue;
            // Swaps before the first "SKIN" line also count as the default skin's. Targets are
            // collected for every skin.
            if (defaultSkin)
                m_defaultSkinSwaps.emplace(first, second);
            m_swapTargets.insert(second);
        } else if (StartsWithNoCase(line, "SKIN")) {
            defaultSkin = false;
        } else if (number("movementrate", movementrate) || number("scalefactor", scalefactor) ||
                   number("scalerangestart", scalerangestart) || number("scalerangeend", scalerangeend) ||
                   number("cameraheight", cameraheight)) {
        }
    }
    float& f = scalefactor;
    float& s = scalerangestart;
    float& e = scalerangeend;
    const bool fg = f != kNotGiven, sg = s != kNotGiven, eg = e != kNotGiven;
    if (!fg && !sg && !eg) {
        f = s = e = 1.0f;
    } else if (fg) {
        // A given factor fills in the missing bounds: a factor of 1.2 alone makes both bounds 1.2,
        // and a single given bound is copied to the other.
        if (!sg && !eg)
            s = e = f;
        else if (!eg)
            e = s;
        else if (!sg)
            s = e;
    } else if (eg) {
        s = e;
        f = e;
    } else {
        e = s;
        f = s;
    }
    // A reversed range collapses to its start: 1.2 to 0.8 becomes 1.2 to 1.2, and no scale is
    // drawn.
    if (s > e)
        e = s;
    if (s != e) {
        const int r = random ? random() : ClockRandom();
        // The draw replaces any given factor. For 0.8 to 1.2, a draw of 50 gives 1.0 and 100 gives
        // the upper end; the lowest draw, 1, gives 0.804.
        f = s + (e - s) / 100.0f * float(r);
    }
}

std::string W8AnimationDescriptor::GetIdleAnimation() const {
    for (const char* key : {"IDLE", "SPICE", "SPICE1", "SPICE2", "SPICE3"}) {
        auto it = m_animations.find(key);
        if (it != m_animations.end())
            return it->second;
    }
    // Without an idle or spice role, the first entry in the map's sorted key order serves.
    return m_animations.empty() ? std::string() : m_animations.begin()->second;
}

float W8AnimationDescriptor::ClampScale(float& scale) const {
    // A scale outside the range becomes its midpoint, not the nearer bound: for 0.8 to 1.2, a 3
    // turns into 1.0. The caller's variable is changed as well.
    if (scale < scalerangestart || scale > scalerangeend)
        scale = (scalerangestart + scalerangeend) * 0.5f;
    return scale;
}
