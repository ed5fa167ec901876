#pragma once
// What uses the event IDs of one map: the events carrying an ID, the events of the map that switch it or
// depend on it, the Event Manager events of other maps aimed at it, and the script commands of the map's
// incidents that switch or test it. The other maps and the incidents' scripts are read once, when the
// usage is made, so asking about every ID stays quick.

#include "w7/maps/DescriberContext.h"
#include "w7/maps/ScriptCommandDescriber.h"
#include "w7/maps/W7Map.h"
#include "w7/maps/W7ScenarioRecords.h"

#include <cstdint>
#include <vector>

struct EventIdMapEvent {
    int map = 0;
    int slot = 0;
    bool operator==(const EventIdMapEvent&) const = default;
};

struct EventIdCommand {
    int slot = 0; // the Incident event of the map
    int block = 0;
    int position = 0;
    ScriptCommand command;
};

class EventIdUsage {
public:
    EventIdUsage(const IW7DescriberContext& context, const IW7ScenarioRecords& records, const W7Map& map);

    // Whether anything carries, switches or tests the ID (the usage column).
    bool IsUsed(int id) const;
    // Slots of the map whose EventId is the ID.
    std::vector<int> EventsHaving(int id) const;
    // Slots of the map that switch or test the ID; Incident events list their commands instead.
    std::vector<int> EventsAffecting(int id, std::vector<EventIdCommand>* commands) const;
    // Event Manager events of other maps aimed at this map's ID, by map and slot.
    std::vector<EventIdMapEvent> OtherMapsAffecting(int id) const;

private:
    struct AimedManager {
        EventIdMapEvent where;
        int low, data1, data2;
    };
    // Script commands of an incident that switch or test an event ID.
    std::vector<EventIdCommand> CommandsOfIncident(int incident) const;
    bool SlotUses(int slot, int id, std::vector<EventIdCommand>* commands) const;

    const IW7DescriberContext& m_context;
    const W7Map& m_map;
    std::vector<AimedManager> m_aimed;
    std::vector<std::vector<EventIdCommand>> m_incidentCommands;
};
