/*
 * Answers a describer's questions without any game files, so that tests can compare exact strings.
 * Names are mostly built from a fixed word and the number passed in, whether or not such a record
 * exists. Texts come from the groups a test adds with AddText, which must happen before the
 * lookup; TextStrings finds its group through FindTextGroup, while TextLabel never looks at the
 * groups.
 */
#pragma once
// A describer context with plain, predictable names: "Item7", "Map3 name", "Text12" for the label of text
// 12, and texts given by the test as groups of strings.

#include "platform/FormatW.h"
#include "w7/maps/DescriberContext.h"

#include <map>
#include <string>
#include <vector>

class DescriberTestContext : public IW7DescriberContext {
public:
    explicit DescriberTestContext(GameKind game) : m_game(game) {}
    // A second call with the same first code replaces the group. Groups should not overlap: with
    // three strings at 300 and another group at 302, code 302 still resolves to the group at 300.
    void AddText(std::uint16_t first, std::vector<std::wstring> strings) {
        m_texts[first] = std::move(strings);
    }

    GameKind Game() const override { return m_game; }
    std::wstring TextLabel(std::uint16_t code, int limit) const override {
        if (code == 0)
            return L"<none>";
        std::wstring label = vl::FormatW(L"Text%i", int(code));
        // The limit does not count the dots: code 12 with limit 4 gives "Text...", seven
        // characters. A negative limit turns into a huge unsigned number, so nothing is cut.
        return label.size() > std::size_t(limit) ? label.substr(0, std::size_t(limit)) + L"..." : label;
    }
    bool TextStrings(std::uint16_t code, std::vector<std::wstring>& strings) const override {
        strings.clear();
        std::uint16_t first = 0;
        int count = 0;
        if (!FindTextGroup(code, first, count))
            return false;
        const auto& all = m_texts.at(first);
        // Takes the strings from the code to the end of its group, so code 301 in a group of three
        // at 300 gives the last two.
        strings.assign(all.begin() + (code - first), all.end());
        return true;
    }
    // On failure first and count keep their old values. Code 0 is refused even if a group starts
    // there, and an empty group is never found.
    bool FindTextGroup(std::uint16_t code, std::uint16_t& first, int& count) const override {
        for (const auto& [start, strings] : m_texts)
            if (code != 0 && code >= start && code < start + strings.size()) {
                first = start;
                count = int(strings.size());
                return true;
            }
        return false;
    }
    std::wstring EntityName(int index, EntityKind kind) const override {
        if (index < 0)
            return L"<none>";
        // Any kind other than item and monster is named "Incident".
        const wchar_t* word = kind == kEntityItem      ? L"Item"
                              : kind == kEntityMonster ? L"Monster"
                                                       : L"Incident";
        return vl::FormatW(L"%s%i", word, index);
    }
    std::wstring MapName(int map) const override { return vl::FormatW(L"Map%i name", map); }
    std::wstring LootName(int loot) const override { return vl::FormatW(L"Loot%i", loot); }
    std::wstring ResistanceName(int index) const override { return vl::FormatW(L"Res%i", index); }
    std::wstring SkillName(int skill) const override { return vl::FormatW(L"Skill%i", skill); }
    std::wstring AttributeName(int index) const override { return vl::FormatW(L"Attr%i", index); }
    std::wstring ConditionWord(int index) const override { return vl::FormatW(L"Cond%i", index); }
    std::wstring EffectName(int entry) const override { return vl::FormatW(L"Effect%i", entry); }
    std::wstring PoolWord(int which) const override {
        static const wchar_t* kWords[] = {L"HP", L"MP", L"SP"};
        return which >= 0 && which < 3 ? kWords[which] : L"";
    }
    std::wstring NpcPlaceName(int index) const override { return vl::FormatW(L"Place%i", index); }

private:
    GameKind m_game;
    // Keyed by the code of each group's first string; the map's ascending order decides which
    // group FindTextGroup meets first.
    std::map<std::uint16_t, std::vector<std::wstring>> m_texts;
};
