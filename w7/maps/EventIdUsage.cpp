/*
 * Finds what refers to an event ID of one map: its own events, the script commands its incidents
 * run, and Event Manager events on other maps. The constructor scans the other maps and all
 * incident scripts once and keeps the matches, so later edits to those records show only in a new
 * object. The queries combine these stored matches with the map's own slots, which they read anew
 * on each call. SlotUses is the shared test for a single slot and behaves differently when it is
 * asked to list commands.
 */
#include "w7/maps/EventIdUsage.h"

#include "w7/maps/MapEventEffects.h"

namespace {

constexpr int kScriptCommands = 8;

// The script commands that switch an event ID on or off or test it.
bool IsEventIdCommand(int code) {
    return code == 14 || code == 15 || code == 18 || code == 19 || code == 25 || code == 26;
}

} // namespace

EventIdUsage::EventIdUsage(const IW7DescriberContext& context, const IW7ScenarioRecords& records,
                           const W7Map& map)
    : m_context(context), m_map(map) {
    const W7Layout layout = map.Layout();
    const int slots = map.Dims().slots;
    const int partBSize = map.Dims().partBSize;
    // Event Manager events of the other maps that are aimed at this map.
    const int maps = records.Count(W7Table::MapsB);
    for (int m = 0; m < maps; ++m) {
        // This map is left out because the queries read its slots directly. A record size smaller
        // than the part B this layout needs would let the slot reads run past the record.
        if (m == map.MapIndex() || records.RecordSize(W7Table::MapsB) < partBSize)
            continue;
        const std::uint8_t* partB = records.Record(W7Table::MapsB, m);
        if (!partB)
            continue;
        // The slot view wants a writable pointer, but only its getters are used here and the
        // record is not changed.
        const W7EventSlots t{const_cast<std::uint8_t*>(partB), layout};
        // Asked with its own low byte, the test answers whether the event's target map is this map.
        for (int s = 0; s < slots; ++s)
            if (GetMapEventKind(partB, layout, s) == kEventEventManager &&
                IsEventManagerAimedAtId(partB, layout, s, map.MapIndex(), t.Param(s) & 0xFF))
                m_aimed.push_back({{m, s}, t.Param(s) & 0xFF, t.Data1(s), t.Data2(s)});
    }
    // The event-ID commands of every incident, read once. An incident or script number outside the
    // store's records is skipped.
    const int incidents = records.Count(W7Table::Incidents);
    const int incidentSize = records.RecordSize(W7Table::Incidents);
    const int scripts = records.Count(W7Table::Scripts);
    const int scriptSize = records.RecordSize(W7Table::Scripts);
    const W7Field& slotsField = W7Incident::kScriptSlots;
    // One list per incident number, so an incident that is skipped below keeps an empty list and
    // the numbering holds.
    m_incidentCommands.resize(std::size_t(std::max(incidents, 0)));
    for (int n = 0; n < incidents; ++n) {
        const W7RecordRef incident(records.Record(W7Table::Incidents, n),
                                   std::size_t(std::max(incidentSize, 0)), layout);
        if (!incident.IsValid())
            continue;
        for (int i = 0; i < slotsField[int(layout)].count; ++i) {
            // The signed cast turns 0xFFFF into -1, which the range test then drops along with the
            // other numbers outside the table.
            const int block = std::int16_t(incident.Get(slotsField, i));
            if (block < 0 || block >= scripts || scriptSize < kScriptCommands * 4)
                continue;
            const std::uint8_t* script = records.Record(W7Table::Scripts, block);
            if (!script)
                continue;
            for (int c = 0; c < kScriptCommands; ++c) {
                const ScriptCommand command = ScriptCommand::FromBytes(script + c * 4);
                if (IsEventIdCommand(command.code))
                    m_incidentCommands[std::size_t(n)].push_back({0, block, c, command});
            }
        }
    }
}

std::vector<EventIdCommand> EventIdUsage::CommandsOfIncident(int incident) const {
    // The number comes from an event's Extra, which may name an incident the store does not have;
    // that counts as one without commands.
    if (incident < 0 || incident >= int(m_incidentCommands.size()))
        return {};
    return m_incidentCommands[std::size_t(incident)];
}

// Without a command list this is a yes or no test that stops at the first match. With one, the
// matching commands of an incident are appended and the result is false even when some were found.
bool EventIdUsage::SlotUses(int slot, int id, std::vector<EventIdCommand>* commands) const {
    const W7EventSlots t = m_map.Slots();
    if (m_map.GetEventKind(slot) != kEventIncident)
        return SlotUsesEventId(m_context, m_map.PartB(), m_map.MapIndex(), slot, id);
    bool found = false;
    for (EventIdCommand c : CommandsOfIncident(t.Extra(slot)))
        if (c.command.value == id) {
            if (!commands)
                return true;
            // Several slots can run the same incident, so the slot is written into this copy and
            // not into the stored command.
            c.slot = slot;
            commands->push_back(c);
            found = true;
        }
    // Listing: the event itself does not count, its commands do.
    return !commands && found;
}

bool EventIdUsage::IsUsed(int id) const {
    const W7EventSlots t = m_map.Slots();
    // Raw type 0 marks an empty slot, whose leftover fields must not keep an ID in use.
    for (int s = 0; s < m_map.Dims().slots; ++s)
        if (t.RawType(s) != 0 && (t.EventId(s) == id || SlotUses(s, id, nullptr)))
            return true;
    // The two data fields hold the manager's condition events. A manager elsewhere with low byte
    // 12 and 7 in both data fields keeps 12 and 7 in use.
    for (const AimedManager& a : m_aimed)
        if (a.low == id || a.data1 == id || a.data2 == id)
            return true;
    return false;
}

std::vector<int> EventIdUsage::EventsHaving(int id) const {
    std::vector<int> slots;
    const W7EventSlots t = m_map.Slots();
    for (int s = 0; s < m_map.Dims().slots; ++s)
        if (t.RawType(s) != 0 && t.EventId(s) == id)
            slots.push_back(s);
    return slots;
}

std::vector<int> EventIdUsage::EventsAffecting(int id, std::vector<EventIdCommand>* commands) const {
    std::vector<int> slots;
    std::vector<EventIdCommand> none;
    // A null pointer would make SlotUses report incident slots as well. The throwaway list keeps
    // the returned slots the same whether or not the caller wants the commands.
    for (int s = 0; s < m_map.Dims().slots; ++s)
        if (m_map.Slots().RawType(s) != 0 && SlotUses(s, id, commands ? commands : &none))
            slots.push_back(s);
    return slots;
}

std::vector<EventIdMapEvent> EventIdUsage::OtherMapsAffecting(int id) const {
    std::vector<EventIdMapEvent> found;
    // A manager is added once even if several of its fields match, in order of map and then slot.
    for (const AimedManager& a : m_aimed)
        if (a.low == id || a.data1 == id || a.data2 == id)
            found.push_back(a.where);
    return found;
}
