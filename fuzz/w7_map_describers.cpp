// Describes every event of a map built from arbitrary bytes, lists its effects and event-ID uses, and
// describes arbitrary script commands, with message texts that also come from the input (Action Fork and
// Question texts are parsed from them). Nothing may read outside the map parts or the texts.

#include "platform/FormatW.h"
#include "tests/w7/maps/DescriberTestContext.h"
#include "w7/maps/DescriberContext.h"
#include "w7/maps/MapEventDescriber.h"
#include "w7/maps/MapEventEffects.h"
#include "w7/maps/ScriptCommandDescriber.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// Texts 1..n hold the input's strings, one group of up to four strings per code block of eight; the text
// groups are kept and found as in the describer tests, the names are short so that more input reaches them.
class FuzzContext : public DescriberTestContext {
public:
    FuzzContext(GameKind game, std::map<std::uint16_t, std::vector<std::wstring>> texts)
        : DescriberTestContext(game) {
        for (auto& [first, strings] : texts)
            AddText(first, std::move(strings));
    }
    std::wstring TextLabel(std::uint16_t code, int limit) const override {
        std::vector<std::wstring> strings;
        if (!TextStrings(code, strings) || strings.empty())
            return L"<none>";
        return strings[0].substr(0, std::size_t(limit));
    }
    std::wstring EntityName(int index, EntityKind kind) const override {
        return vl::FormatW(L"%i:%i", kind, index);
    }
    std::wstring MapName(int map) const override { return vl::FormatW(L"m%i", map); }
    std::wstring LootName(int loot) const override { return vl::FormatW(L"l%i", loot); }
    std::wstring ResistanceName(int index) const override { return vl::FormatW(L"r%i", index); }
    std::wstring SkillName(int skill) const override { return vl::FormatW(L"s%i", skill); }
    std::wstring AttributeName(int index) const override { return vl::FormatW(L"a%i", index); }
    std::wstring ConditionWord(int index) const override { return vl::FormatW(L"c%i", index); }
    std::wstring EffectName(int entry) const override { return vl::FormatW(L"e%i", entry); }
    std::wstring PoolWord(int which) const override { return vl::FormatW(L"p%i", which); }
    std::wstring NpcPlaceName(int index) const override { return vl::FormatW(L"n%i", index); }
};

std::size_t Sink(const std::wstring& text) {
    return text.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const GameKind game = data[0] % 3 == 0   ? GameKind::W6
                          : data[0] % 3 == 1 ? GameKind::W7Dos
                                             : GameKind::W7Gold;
    const W7Layout layout = game == GameKind::W6 ? W7Layout::W6 : W7Layout::W7;
    const W7MapDims& dims = GetMapDims(layout);
    const int map = data[1] % 40;
    std::size_t at = 2;

    // Texts: a length byte, then that many characters; codes follow the small numbers events use.
    std::map<std::uint16_t, std::vector<std::wstring>> texts;
    const int textCount = at < size ? data[at++] % 16 : 0;
    for (int t = 0; t < textCount && at < size; ++t) {
        std::vector<std::wstring> strings;
        const int count = 1 + data[at++] % 5;
        for (int s = 0; s < count && at < size; ++s) {
            const std::size_t wanted = data[at++] % 24;
            const std::size_t length = std::min(wanted, size - at);
            strings.emplace_back(data + at, data + at + length);
            at += length;
        }
        texts[std::uint16_t(1 + t * 8)] = std::move(strings);
    }
    FuzzContext context(game, std::move(texts));

    std::vector<std::uint8_t> a(std::size_t(dims.partASize), 0), b(std::size_t(dims.partBSize), 0);
    for (std::size_t i = 0; i < b.size() && at < size; ++i)
        b[i] = data[at++];
    for (std::size_t i = 0; i < a.size() && at < size; ++i)
        a[i] = data[at++];

    std::size_t total = 0;
    const W7MapCellPos current{data[1] % 17, data[1] % 9, (data[1] >> 4) % 9};
    for (int slot = -1; slot <= dims.slots; ++slot) {
        total += Sink(DescribeMapEvent(context, a.data(), b.data(), map, slot, map, current, true));
        total += Sink(DescribeMapEvent(context, a.data(), b.data(), map, slot, -1, {-1, 0, 0}, false));
        for (const MapEventEffect& effect : ListMapEventEffects(context, b.data(), map, slot, map))
            total += Sink(effect.text);
        total += SlotUsesEventId(context, b.data(), map, slot, slot & 0x7F);
        const int kind = GetMapEventKind(b.data(), layout, slot);
        total += std::size_t(GetRawSevenSides(b.data(), layout, slot, kind));
    }
    W7Map loaded(layout);
    if (loaded.Load(a.data(), b.data(), map, false))
        for (int slot = 0; slot < dims.slots; ++slot)
            total += Sink(DescribeMapEventOfMap(context, loaded, slot, true));

    // Whatever remains: script commands.
    for (; at + 4 <= size; at += 4)
        total += Sink(DescribeScriptCommand(context, ScriptCommand::FromBytes(data + at)));
    return total == std::size_t(-1) ? 1 : 0;
}
