/*
 * Answers what the describers ask from three sources: the text store for labels, strings and text
 * groups, GetEntityName for records, and the caller's functions for the names the store cannot
 * tell. Effect names and pool words share a path of their own, in which TextEntry fetches a text's
 * strings through TextStrings and picks one by position. A missing function or a position outside
 * the list gives an empty word.
 */
#include "w7/maps/DescriberContext.h"

#include "app/StringTable.h"
#include "app/W7TextStore.h"
#include "resources/StringIds.h"
#include "w7/media/TextDatabase.h"

namespace {

// The game texts holding the vocabulary lists the describers use.
constexpr std::uint16_t kTextPoolWords = 200;
constexpr std::uint16_t kTextEffectNames = 5250;
// Text labels: meta symbols as blanks, the shown form of the codec.
constexpr unsigned kLabelFlags = 0x68;

std::wstring Call(const std::function<std::wstring(int)>& f, int value) {
    // Calling an empty std::function throws std::bad_function_call, so a name function the caller
    // left out is caught here.
    return f ? f(value) : std::wstring();
}

} // namespace

// The store is held by reference and has to outlive this context; the name functions are moved in.
CW7StoreDescriberContext::CW7StoreDescriberContext(const CW7TextStore& texts, int language,
                                                   W7DescriberNames names)
    : m_texts(texts), m_language(language), m_names(std::move(names)) {}

GameKind CW7StoreDescriberContext::Game() const {
    return m_texts.Game();
}

std::wstring CW7StoreDescriberContext::TextLabel(std::uint16_t code, int limit) const {
    return GetTextLabel(m_texts, m_language, code, limit, kLabelFlags, false);
}

bool CW7StoreDescriberContext::TextStrings(std::uint16_t code, std::vector<std::wstring>& strings) const {
    // Cleared before the lookup, so a code no text holds does not leave the strings of an earlier
    // call behind.
    strings.clear();
    if (!m_texts.FindTextBlock(code))
        return false;
    return GetTextStringList(m_texts, m_language, strings, code, false, false);
}

bool CW7StoreDescriberContext::FindTextGroup(std::uint16_t code, std::uint16_t& first, int& count) const {
    const W7TextGroup* group = m_texts.FindTextBlock(code);
    // On failure first and count keep whatever the caller had in them.
    if (!group)
        return false;
    first = group->first;
    count = group->count;
    return true;
}

std::wstring CW7StoreDescriberContext::EntityName(int index, EntityKind kind) const {
    return GetEntityName(index, kind, nullptr, true);
}

std::wstring CW7StoreDescriberContext::MapName(int map) const {
    return Call(m_names.map, map);
}
std::wstring CW7StoreDescriberContext::LootName(int loot) const {
    return Call(m_names.loot, loot);
}
std::wstring CW7StoreDescriberContext::ResistanceName(int index) const {
    return Call(m_names.resistance, index);
}
std::wstring CW7StoreDescriberContext::SkillName(int skill) const {
    return Call(m_names.skill, skill);
}
std::wstring CW7StoreDescriberContext::AttributeName(int index) const {
    return Call(m_names.attribute, index);
}
std::wstring CW7StoreDescriberContext::ConditionWord(int index) const {
    return Call(m_names.condition, index);
}
std::wstring CW7StoreDescriberContext::NpcPlaceName(int index) const {
    return Call(m_names.npcPlace, index);
}

std::wstring CW7StoreDescriberContext::TextEntry(std::uint16_t code, int entry) const {
    std::vector<std::wstring> strings;
    // The whole list is built for one word, so a caller that needs many entries does less work
    // with a single TextStrings call.
    if (!TextStrings(code, strings) || entry < 0 || std::size_t(entry) >= strings.size())
        return {};
    return strings[std::size_t(entry)];
}

std::wstring CW7StoreDescriberContext::EffectName(int entry) const {
    return TextEntry(kTextEffectNames, entry);
}

std::wstring CW7StoreDescriberContext::PoolWord(int which) const {
    // The number is a choice, not a position: 0 reads entry 13 of text 200 and 2 reads entry 12.
    switch (which) {
    case 0:
        return TextEntry(kTextPoolWords, 13);
    case 1:
        return LoadResString(kIdsMp);
    case 2:
        return TextEntry(kTextPoolWords, 12);
    default:
        return {};
    }
}
