/*
 * Walks items, script blocks, map events and incidents for stored text codes, and lists those that
 * match or rewrites them. Each public scan wraps its arguments in a TextRefChange, which decides
 * what matches and what the new value is; the four internal scans know only where codes sit in a
 * record. For a renumbering the updater runs all four and sums the referrers. Some events and
 * commands store a first code and derive others from it, so their codes cannot be renumbered one
 * by one. CanMoveText and CanInsertTextAtCode look for those.
 */
#include "w7/maps/TextReferenceScans.h"

#include "app/StringTable.h"
#include "app/W7TextLimits.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w7/maps/UsageScans.h"
#include "w7/maps/W7Map.h"

#include <cstring>
#include <vector>

namespace {

bool IsW6(const TextScanContext& c) {
    return c.records.Game() == GameKind::W6;
}

// What a scan looks for and how it changes the codes it finds: one rule over a range of codes (or, from
// code 0, over the codes no text holds), or several shifts at once, each over its own range.
class TextRefChange {
public:
    // The end of the range is exclusive and 32 bits wide, so that a range can include code 0xFFFF
    // by ending at 0x10000.
    TextRefChange(const TextScanContext& c, std::uint16_t from, std::uint32_t to, TextRefRuleKind kind,
                  int amount)
        : m_context(c), m_from(from), m_to(to), m_kind(kind), m_amount(amount) {}
    // Only the address of the shifts is kept, so the vector must outlive this object.
    TextRefChange(const TextScanContext& c, const std::vector<TextCodeShift>& shifts)
        : m_context(c), m_shifts(&shifts) {}

    // Takes 32 bits because callers pass sums of a first code and an offset, which may exceed
    // 0xFFFF. In range mode, from 100 and to 103 match 100, 101 and 102. With from 0 the end is
    // ignored: a nonzero 16-bit code matches when FindTextBlock finds no text for it, so a stored
    // 0 is not reported as a broken reference.
    bool Matches(std::uint32_t v) const {
        if (m_shifts)
            return FindTextCodeShift(*m_shifts, v) != nullptr;
        if (m_from != 0)
            return m_from <= v && v < m_to;
        return v != 0 && v <= 0xFFFF && !m_context.texts.FindTextBlock(std::uint16_t(v));
    }
    // v when it matches, its new value.
    std::uint16_t Apply(std::uint16_t v) const {
        if (m_shifts) {
            const TextCodeShift* shift = FindTextCodeShift(*m_shifts, v);
            return shift ? std::uint16_t(v + shift->amount) : v;
        }
        // The end of the range is not checked here, so callers must ask Matches first: with from
        // 100 and to 103, a shift rule would also move code 500.
        return ApplyTextRefChange(v, m_from, m_kind, m_amount);
    }
    // Looking at the codes no text holds.
    bool InvalidMode() const { return !m_shifts && m_from == 0; }
    bool Changes() const { return m_shifts || m_kind != kTextRefCollect; }
    // Tells the clean-up of dangling codes from every other change. Only under this rule does
    // ScanMapEvents alter the offsets from which an event derives its further codes.
    bool SetsInvalid() const {
        return InvalidMode() && m_kind == kTextRefSet && m_amount == kInvalidTextCode;
    }
    // The last code of a single rule's range (an incident's exact string).
    bool IsLastCode(std::uint32_t v) const { return !m_shifts && v + 1 == m_to; }

private:
    const TextScanContext& m_context;
    const std::vector<TextCodeShift>* m_shifts = nullptr;
    std::uint16_t m_from = 0;
    std::uint32_t m_to = 0;
    TextRefRuleKind m_kind = kTextRefCollect;
    int m_amount = 0;
};

} // namespace

// The amount may be negative, and the result is cut to 16 bits. A shift with from 100 and amount
// -5 turns 120 into 115 and leaves 99 alone. The collect kind returns the value as it came, which
// lets the scans use the same path for lookups without writing a record.
std::uint16_t ApplyTextRefChange(std::uint16_t value, std::uint16_t from, TextRefRuleKind kind, int amount) {
    switch (kind) {
    case kTextRefShift:
        return value >= from ? std::uint16_t(value + amount) : value;
    case kTextRefSet:
        return std::uint16_t(amount);
    case kTextRefSetEqual:
        return value == from ? std::uint16_t(amount) : value;
    case kTextRefCollect:
        break;
    }
    return value;
}

namespace {

// An item is listed whenever its code matches, but written back only when the new code differs.
// The stored record is read through a const pointer; edits go into a copy that is handed back
// through SetRecord.
void ScanItems(TextScanContext& c, const TextRefChange& change, std::vector<int>& refs) {
    refs.clear();
    if (!c.records.IsW6W7())
        return;
    W7Layout layout = c.records.Layout();
    int size = c.records.RecordSize(W7Table::Items);
    for (int i = 0; i < c.records.Count(W7Table::Items); ++i) {
        const std::uint8_t* data = c.records.Record(W7Table::Items, i);
        if (!data)
            continue;
        W7RecordRef item(data, std::size_t(size), layout);
        // Only items with special usage 2 are taken as readable; the code field of other items is
        // not looked at.
        if (item.Get(W7Item::kSpecialUsage) != 2 || !item.Has(W7Item::kTextCode))
            continue;
        auto v = std::uint16_t(item.Get(W7Item::kTextCode));
        if (!change.Matches(v))
            continue;
        refs.push_back(i);
        std::uint16_t nv = change.Apply(v);
        if (nv != v) {
            std::vector<std::uint8_t> copy(data, data + size);
            W7RecordRef edit(copy.data(), copy.size(), layout);
            edit.Set(W7Item::kTextCode, nv);
            c.records.SetRecord(W7Table::Items, i, copy.data(), copy.size());
        }
    }
}

// The texts a W6 "Random Text Displaying" command names: count texts from the one holding the operand.
bool RandomTextHits(const TextScanContext& c, std::uint16_t operand, int count, const TextRefChange& change) {
    const W7TextGroup* t = c.texts.FindTextBlock(operand);
    if (!t)
        return false;
    const auto& groups = c.texts.Groups();
    // The text found is an element of the groups array, so the pointer difference is its index.
    std::size_t at = std::size_t(t - groups.data());
    // A count of 0 still tests one text, and the walk stops at the last text there is. Only first
    // codes are compared: an operand inside text 7 with count 3 tests the first codes of texts 7,
    // 8 and 9.
    for (int k = 0; k < std::max(count, 1) && at + std::size_t(k) < groups.size(); ++k)
        if (change.Matches(groups[at + std::size_t(k)].first))
            return true;
    return false;
}

// A script block is eight commands of four bytes: the operand's low and high byte, a count that
// matters for type 35, and the type. Records shorter than 32 bytes are skipped. References number
// the commands across blocks, so command 3 of block 2 is 19.
void ScanScripts(TextScanContext& c, const TextRefChange& change, std::vector<int>& refs) {
    refs.clear();
    if (!c.records.IsW6W7())
        return;
    bool w6 = IsW6(c);
    int size = c.records.RecordSize(W7Table::Scripts);
    for (int block = 0; block < c.records.Count(W7Table::Scripts); ++block) {
        const std::uint8_t* data = c.records.Record(W7Table::Scripts, block);
        if (!data || size < 32)
            continue;
        std::vector<std::uint8_t> copy(data, data + size);
        bool changed = false;
        for (int k = 0; k < 8; ++k) {
            std::uint8_t* cmd = copy.data() + 4 * k;
            std::uint16_t operand = std::uint16_t(cmd[0] | (cmd[1] << 8));
            int type = cmd[3];
            bool text = type == 1 || type == 6 || (w6 && type == 41);
            bool random = w6 && type == 35;
            if (!text && !random)
                continue;
            // Outside invalid mode a random command stands for a run of texts, and its single
            // operand cannot follow texts that move separately. In invalid mode it is handled like
            // a plain text command: its operand alone is tested and may be replaced.
            if (random && !change.InvalidMode()) {
                if (RandomTextHits(c, operand, cmd[2], change))
                    refs.push_back(block * 8 + k); // listed, never renumbered
                continue;
            }
            if (!change.Matches(operand))
                continue;
            refs.push_back(block * 8 + k);
            std::uint16_t nv = change.Apply(operand);
            if (nv != operand) {
                cmd[0] = std::uint8_t(nv);
                cmd[1] = std::uint8_t(nv >> 8);
                changed = true;
            }
        }
        // The copy gathers the edits of all eight commands, so a block is written at most once.
        if (changed)
            c.records.SetRecord(W7Table::Scripts, block, copy.data(), copy.size());
    }
}

// One W7Map is reused for all maps: each is loaded, its events are edited there, and part B goes
// back to the store at most once. An event is listed once, however many of its codes match.
void ScanMapEvents(TextScanContext& c, const TextRefChange& change, std::vector<int>& refs) {
    refs.clear();
    if (!c.records.IsW6W7())
        return;
    W7Layout layout = c.records.Layout();
    bool w6 = layout == W7Layout::W6;
    W7Map map(layout);
    int slots = GetMapDims(layout).slots;
    for (int m = 0; m < c.records.Count(W7Table::MapsA); ++m) {
        const std::uint8_t* a = c.records.Record(W7Table::MapsA, m);
        const std::uint8_t* b = c.records.Record(W7Table::MapsB, m);
        if (!a || !b)
            continue;
        map.Load(a, b, m, false);
        W7EventSlots t = map.Slots();
        // Slots in use run from the first used one to the end of the array, so the loop starts
        // there rather than at 0.
        for (int s = GetFirstUsedSlot(map.PartB(), layout); s < slots; ++s) {
            int k = map.GetEventKind(s);
            bool hit = false;
            // This copy keeps the code as it was loaded. The derived codes below are computed from
            // it even after SetEventData1 has put a new value in the slot.
            std::uint16_t d1 = t.Data1(s);
            bool holdsText = k == kEventLoot || k == kEventNegativeEffect || k == kEventActionFork ||
                             k == kEventText || k == kEventHiddenThing ||
                             (w6 && (k == kEventQuestionOrTimeCheck || k == kEventNoPathAnomalies)) ||
                             (!w6 && k == kEventDependentText);
            if (!holdsText)
                continue;
            if (change.Matches(d1)) {
                hit = true;
                map.SetEventData1(s, change.Apply(d1));
            }
            // Loot holds a second code that is stored in full, so it is renumbered independently
            // of the first.
            if (k == kEventLoot) {
                std::uint16_t d2 = t.Data2(s);
                if (change.Matches(d2)) {
                    hit = true;
                    map.SetEventData2(s, change.Apply(d2));
                }
            }
            // The second code is stored as an offset, so the sum is what gets tested: first code
            // 200 and extra 3 mean 203. A shift leaves the offset alone. The clean-up of dangling
            // codes sets it to 0, which folds the second code onto the first.
            if (k == kEventActionFork && change.Matches(std::uint32_t(d1) + t.Extra(s))) {
                hit = true;
                if (change.SetsInvalid())
                    map.SetEventExtra(s, 0);
            }
            // Same scheme as the fork, but the offset is the low byte of the parameter. Writing
            // 0xFF00 clears that byte and fills the high one.
            if (w6 && k == kEventQuestionOrTimeCheck &&
                change.Matches(std::uint32_t(d1) + (t.Param(s) & 0xFF))) {
                hit = true;
                if (change.SetsInvalid())
                    map.SetEventParam(s, 0xFF00);
            }
            // With a step of 0 the event has just its first code, and the plain renumbering above
            // stands.
            if (!w6 && k == kEventDependentText && t.Extra(s) != 0) {
                // Bits 8 to 11 hold the number of codes after the first. With first code 100, step
                // 2 and parameter 0x0300 the count is 4, and the codes tested are 100, 102, 104
                // and 106.
                int count = ((t.Param(s) >> 8) & 0xF) + 1;
                bool found = false;
                for (int j = 0; j < count && !found; ++j)
                    found = change.Matches(std::uint32_t(d1) + std::uint32_t(j) * t.Extra(s));
                if (found) {
                    hit = true;
                    // A lookup only lists the event. In invalid mode the clean-up blanks the first
                    // code without asking. Any other change warns the user and stores
                    // kInvalidTextCode, replacing whatever was written to the first code above.
                    if (change.InvalidMode()) {
                        if (change.SetsInvalid())
                            map.SetEventData1(s, kInvalidTextCode);
                    } else if (change.Changes()) {
                        std::wstring name = c.mapName ? c.mapName(m) : std::wstring();
                        c.texts.Ask(vl::FormatW(LoadResString(kIdsDependentTextInvalid), m, name), vl::kMbOk);
                        map.SetEventData1(s, kInvalidTextCode);
                    }
                }
            }
            if (hit)
                refs.push_back(MakeMapEventRef(map.PartB(), layout, m, s));
        }
        // Looking references up, or a change that leaves every code as it was, writes nothing: the map
        // would be marked changed and saved with the same bytes.
        const std::size_t partBSize = std::size_t(GetMapDims(layout).partBSize);
        if (map.IsModified() && std::memcmp(map.PartB(), b, partBSize) != 0)
            c.records.SetRecord(W7Table::MapsB, m, map.PartB(), partBSize);
    }
}

void ScanIncidents(TextScanContext& c, const TextRefChange& change, bool exactString,
                   std::vector<int>& refs) {
    refs.clear();
    if (!c.records.IsW6W7())
        return;
    W7Layout layout = c.records.Layout();
    int size = c.records.RecordSize(W7Table::Incidents);
    // The order matters, because the loop below treats the fields from index 2 on differently.
    static const W7Field* const kFields[] = {&W7Incident::kQuestionsText, &W7Incident::kIntroText,
                                             &W7Incident::kGreetingText, &W7Incident::kFarewellText,
                                             &W7Incident::kSpellText};
    for (int i = 0; i < c.records.Count(W7Table::Incidents); ++i) {
        const std::uint8_t* data = c.records.Record(W7Table::Incidents, i);
        if (!data)
            continue;
        std::vector<std::uint8_t> copy(data, data + size);
        W7RecordRef incident(copy.data(), copy.size(), layout);
        bool hit = false, changed = false;
        for (int f = 0; f < 5; ++f) {
            auto v = std::uint16_t(incident.Get(*kFields[f]));
            bool match = change.Matches(v);
            // With exactString the greeting, farewell and spell texts match only the last code of
            // the range: for from 100 and to 104 that is 103. The questions and intro texts still
            // match anywhere in it. IsLastCode is false for a list of shifts, so combining the two
            // would drop these three fields.
            if (match && f >= 2 && !change.InvalidMode() && exactString)
                match = change.IsLastCode(v);
            if (!match)
                continue;
            hit = true;
            std::uint16_t nv = change.Apply(v);
            if (nv != v) {
                incident.Set(*kFields[f], nv);
                changed = true;
            }
        }
        // One entry per incident, even when several of its fields match.
        if (hit)
            refs.push_back(i);
        if (changed)
            c.records.SetRecord(W7Table::Incidents, i, copy.data(), copy.size());
    }
}

} // namespace

void ScanItemTextRefs(TextScanContext& c, std::uint16_t from, std::uint32_t to, std::vector<int>& refs,
                      TextRefRuleKind kind, int amount) {
    ScanItems(c, TextRefChange(c, from, to, kind, amount), refs);
}

void ScanScriptTextRefs(TextScanContext& c, std::uint16_t from, std::uint32_t to, std::vector<int>& refs,
                        TextRefRuleKind kind, int amount) {
    ScanScripts(c, TextRefChange(c, from, to, kind, amount), refs);
}

void ScanMapEventTextRefs(TextScanContext& c, std::uint16_t from, std::uint32_t to, std::vector<int>& refs,
                          TextRefRuleKind kind, int amount) {
    ScanMapEvents(c, TextRefChange(c, from, to, kind, amount), refs);
}

void ScanIncidentTextRefs(TextScanContext& c, std::uint16_t from, std::uint32_t to, bool exactString,
                          std::vector<int>& refs, TextRefRuleKind kind, int amount) {
    ScanIncidents(c, TextRefChange(c, from, to, kind, amount), exactString, refs);
}

// Runs the map event scan as a pure lookup over the text's whole range, then checks the kind of
// each referrer. Events that store each code in full do not block a move, since renumbering can
// follow them; those with derived codes do.
bool CanMoveText(TextScanContext& c, const W7TextGroup& text) {
    std::vector<int> refs;
    std::uint32_t end = std::uint32_t(text.first) + std::uint32_t(text.count);
    ScanMapEventTextRefs(c, text.first, end, refs, kTextRefCollect, 0);
    W7Layout layout = c.records.Layout();
    bool w6 = layout == W7Layout::W6;
    for (int ref : refs) {
        int map = 0, slot = 0;
        W7MapCellPos cell;
        // Unpacks the reference that the scan built with MakeMapEventRef. The cell is a required
        // output and is not used here.
        DecodeUsageRef(ref, map, slot, cell);
        const std::uint8_t* b = c.records.Record(W7Table::MapsB, map);
        int k = b ? GetMapEventKind(b, layout, slot) : kEventNone;
        if (k == kEventActionFork || (w6 && k == kEventQuestionOrTimeCheck) ||
            (!w6 && k == kEventDependentText))
            return false;
    }
    if (w6) {
        ScanScriptTextRefs(c, text.first, end, refs, kTextRefCollect, 0);
        // The script scan has emptied and refilled the list, so it now holds command numbers.
        // Reference 19 is command 3 of block 2, whose type byte lies at offset 15.
        for (int ref : refs) {
            const std::uint8_t* block = c.records.Record(W7Table::Scripts, ref / 8);
            if (block && block[4 * (ref % 8) + 3] == 35)
                return false;
        }
    }
    return true;
}

// Treats each event with derived codes as a span that starts at its first code, and refuses a code
// that would split it. Nothing is written, and the first conflict ends the search.
bool CanInsertTextAtCode(TextScanContext& c, std::uint16_t code) {
    if (!c.records.IsW6W7())
        return true;
    W7Layout layout = c.records.Layout();
    bool w6 = layout == W7Layout::W6;
    int slots = GetMapDims(layout).slots;
    for (int m = 0; m < c.records.Count(W7Table::MapsB); ++m) {
        const std::uint8_t* b = c.records.Record(W7Table::MapsB, m);
        if (!b)
            continue;
        // The slot view takes a writable pointer, hence the cast; only reads go through it here.
        W7EventSlots t{const_cast<std::uint8_t*>(b), layout};
        for (int s = GetFirstUsedSlot(b, layout); s < slots; ++s) {
            int k = GetMapEventKind(b, layout, s);
            std::uint16_t d = t.Data1(s);
            std::uint16_t last = d;
            if (k == kEventActionFork)
                last = std::uint16_t(d + t.Extra(s));
            else if (w6 && k == kEventQuestionOrTimeCheck)
                last = std::uint16_t(d + (t.Param(s) & 0xFF));
            else if (!w6 && k == kEventDependentText)
                last = std::uint16_t(d + t.Extra(s) * (((t.Param(s) >> 8) & 0xF) + 1));
            else
                continue;
            // For a fork with first code 200 and extra 3, codes 201 to 203 are refused. Code 200
            // itself is allowed, because the new text then comes before the whole span instead of
            // inside it.
            if (d < code && code <= last)
                return false;
        }
    }
    if (w6) {
        const auto& groups = c.texts.Groups();
        for (int block = 0; block < c.records.Count(W7Table::Scripts); ++block) {
            const std::uint8_t* data = c.records.Record(W7Table::Scripts, block);
            if (!data)
                continue;
            for (int k = 0; k < 8; ++k) {
                const std::uint8_t* cmd = data + 4 * k;
                if (cmd[3] != 35)
                    continue;
                const W7TextGroup* t = c.texts.FindTextBlock(std::uint16_t(cmd[0] | (cmd[1] << 8)));
                // An operand that no text holds has no run to split, and a run starting at or
                // after the code lies wholly behind the new text.
                if (!t || t->first >= code)
                    continue;
                // The index is capped at the last text. Since a text was found, the array is not
                // empty and size() - 1 cannot wrap.
                std::size_t at = std::min(std::size_t(t - groups.data()) + cmd[2], groups.size() - 1);
                const W7TextGroup& last = groups[at];
                if (code <= std::uint32_t(last.first) + std::uint32_t(last.count))
                    return false;
            }
        }
    }
    return true;
}

// For the collect kind the result is the count from the first kind of record that has references,
// not a total. Other kinds run all four scans and add the counts. These are referrers, not codes:
// an incident with three matching fields adds 1.
int CW7TextReferenceUpdater::ApplyTextRule(std::uint16_t from, std::uint32_t to, TextRefRuleKind kind,
                                           int amount) {
    std::vector<int> refs;
    int found = 0;
    if (kind == kTextRefCollect) {
        // Only whether any exist: stop at the first kind of record that has some.
        ScanItemTextRefs(m_context, from, to, refs, kind, amount);
        if ((found = int(refs.size())) > 0)
            return found;
        ScanIncidentTextRefs(m_context, from, to, false, refs, kind, amount);
        if ((found = int(refs.size())) > 0)
            return found;
        ScanScriptTextRefs(m_context, from, to, refs, kind, amount);
        if ((found = int(refs.size())) > 0)
            return found;
        ScanMapEventTextRefs(m_context, from, to, refs, kind, amount);
        return int(refs.size());
    }
    ScanMapEventTextRefs(m_context, from, to, refs, kind, amount);
    // Each scan empties the list before filling it, so its size has to be added before the next
    // one runs.
    found += int(refs.size());
    ScanItemTextRefs(m_context, from, to, refs, kind, amount);
    found += int(refs.size());
    ScanScriptTextRefs(m_context, from, to, refs, kind, amount);
    found += int(refs.size());
    ScanIncidentTextRefs(m_context, from, to, false, refs, kind, amount);
    found += int(refs.size());
    return found;
}

// Each stored code is looked up once by its old value, so the shifts cannot act on each other's
// results. Suppose texts at 10 to 14 and 15 to 17 swap places, with shifts of +3 and -5: code 12
// becomes 15. Separate passes would then take that 15 on to 10.
int CW7TextReferenceUpdater::ApplyTextShifts(const std::vector<TextCodeShift>& shifts) {
    const TextRefChange change(m_context, shifts);
    std::vector<int> refs;
    int found = 0;
    ScanMapEvents(m_context, change, refs);
    found += int(refs.size());
    ScanItems(m_context, change, refs);
    found += int(refs.size());
    ScanScripts(m_context, change, refs);
    found += int(refs.size());
    ScanIncidents(m_context, change, false, refs);
    found += int(refs.size());
    return found;
}

bool CW7TextReferenceUpdater::CanMoveText(const W7TextGroup& group) {
    // Inside the class the plain name finds the member, so the :: is needed to reach the free
    // function.
    return ::CanMoveText(m_context, group);
}

bool CW7TextReferenceUpdater::CanInsertTextAtCode(std::uint16_t code) {
    return ::CanInsertTextAtCode(m_context, code);
}
