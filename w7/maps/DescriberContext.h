#pragma once
// What the describers of map events and script commands read from the loaded game besides the records
// they are handed: text labels and strings, display names of records and maps, and the vocabulary of the
// game. The data store's side is CW7StoreDescriberContext; tests give a context of their own.

#include "app/EntityKinds.h"
#include "app/GameConstants.h"
#include "app/W7Records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CW7TextStore;

class IW7DescriberContext {
public:
    virtual ~IW7DescriberContext() = default;
    virtual GameKind Game() const = 0;
    // The label of a text cut to at most limit characters: "<none>" for code 0, the error label for a code
    // no text holds.
    virtual std::wstring TextLabel(std::uint16_t code, int limit) const = 0;
    // The strings of the text from code to its end; false (and no strings) when no text holds the code.
    virtual bool TextStrings(std::uint16_t code, std::vector<std::wstring>& strings) const = 0;
    // The first code and the number of strings of the text holding code; false when none does.
    virtual bool FindTextGroup(std::uint16_t code, std::uint16_t& first, int& count) const = 0;
    // The display name of a record ("<none>" for a negative index).
    virtual std::wstring EntityName(int index, EntityKind kind) const = 0;
    virtual std::wstring MapName(int map) const = 0;
    virtual std::wstring LootName(int loot) const = 0;
    // The game's vocabulary; an empty word where the game has none.
    virtual std::wstring ResistanceName(int index) const = 0;
    virtual std::wstring SkillName(int skill) const = 0;
    virtual std::wstring AttributeName(int index) const = 0;
    virtual std::wstring ConditionWord(int index) const = 0;
    // Entry of the game's list of effect names.
    virtual std::wstring EffectName(int entry) const = 0;
    // What a fountain restores or drains: 0 the first pool word, 1 "MP", 2 the third.
    virtual std::wstring PoolWord(int which) const = 0;
    virtual std::wstring NpcPlaceName(int index) const = 0;

    bool IsW6() const { return Game() == GameKind::W6; }
    W7Layout Layout() const { return IsW6() ? W7Layout::W6 : W7Layout::W7; }
};

// The loaded game's names the text store cannot tell.
struct W7DescriberNames {
    std::function<std::wstring(int map)> map;
    std::function<std::wstring(int loot)> loot;
    std::function<std::wstring(int index)> resistance;
    std::function<std::wstring(int skill)> skill;
    std::function<std::wstring(int index)> attribute;
    std::function<std::wstring(int index)> condition;
    std::function<std::wstring(int index)> npcPlace;
};

// Texts from the data store's text store; record names through GetEntityName; the other names from the
// functions given (an empty word where one is missing). The pool words and effect names are read from the
// game's texts 200 and 5250.
class CW7StoreDescriberContext : public IW7DescriberContext {
public:
    CW7StoreDescriberContext(const CW7TextStore& texts, int language, W7DescriberNames names = {});
    GameKind Game() const override;
    std::wstring TextLabel(std::uint16_t code, int limit) const override;
    bool TextStrings(std::uint16_t code, std::vector<std::wstring>& strings) const override;
    bool FindTextGroup(std::uint16_t code, std::uint16_t& first, int& count) const override;
    std::wstring EntityName(int index, EntityKind kind) const override;
    std::wstring MapName(int map) const override;
    std::wstring LootName(int loot) const override;
    std::wstring ResistanceName(int index) const override;
    std::wstring SkillName(int skill) const override;
    std::wstring AttributeName(int index) const override;
    std::wstring ConditionWord(int index) const override;
    std::wstring EffectName(int entry) const override;
    std::wstring PoolWord(int which) const override;
    std::wstring NpcPlaceName(int index) const override;

private:
    std::wstring TextEntry(std::uint16_t code, int entry) const;

    const CW7TextStore& m_texts;
    int m_language;
    W7DescriberNames m_names;
};
