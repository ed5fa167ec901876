#pragma once
// The references of W6/W7 records to message texts: readable items, script commands, map events and
// incidents. A scan looks at codes in [from, to) (range mode) or, with from 0, at codes no text holds
// (invalid mode), lists the referrers it finds and applies a renumbering rule to what it found. Changed
// records are written back through the store's setters; a map once after all its events.
//
// CW7TextReferenceUpdater lends these scans to the text store, which renumbers references while it moves
// texts.

#include "app/W7TextStore.h"
#include "w7/maps/W7ScenarioRecords.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The new value of a stored code under a rule (kind 2 shifts v >= from, 3 sets, 4 sets when v == from).
std::uint16_t ApplyTextRefChange(std::uint16_t value, std::uint16_t from, TextRefRuleKind kind, int amount);

struct TextScanContext {
    IW7ScenarioRecords& records;
    // The texts, whose asker hears the warning about an Event Dependent Text event.
    const CW7TextStore& texts;
    // The user's name of a map, for the warning about an Event Dependent Text event.
    std::function<std::wstring(int map)> mapName;
};

// refs receive item indexes, ScriptCommandRef (block * 8 + position), MapEventRef, incident indexes.
void ScanItemTextRefs(TextScanContext& context, std::uint16_t from, std::uint32_t to, std::vector<int>& refs,
                      TextRefRuleKind kind, int amount);
void ScanScriptTextRefs(TextScanContext& context, std::uint16_t from, std::uint32_t to,
                        std::vector<int>& refs, TextRefRuleKind kind, int amount);
void ScanMapEventTextRefs(TextScanContext& context, std::uint16_t from, std::uint32_t to,
                          std::vector<int>& refs, TextRefRuleKind kind, int amount);
void ScanIncidentTextRefs(TextScanContext& context, std::uint16_t from, std::uint32_t to, bool exactString,
                          std::vector<int>& refs, TextRefRuleKind kind, int amount);

// False when events or commands address the text's codes as a block, so the text may not move.
bool CanMoveText(TextScanContext& context, const W7TextGroup& text);
// False when a new text at the code would land inside a block of codes an event or command addresses.
bool CanInsertTextAtCode(TextScanContext& context, std::uint16_t code);

class CW7TextReferenceUpdater : public IW7TextReferences {
public:
    explicit CW7TextReferenceUpdater(TextScanContext context) : m_context(std::move(context)) {}
    int ApplyTextRule(std::uint16_t from, std::uint32_t to, TextRefRuleKind kind, int amount) override;
    int ApplyTextShifts(const std::vector<TextCodeShift>& shifts) override;
    bool CanMoveText(const W7TextGroup& group) override;
    bool CanInsertTextAtCode(std::uint16_t code) override;

private:
    TextScanContext m_context;
};
