#pragma once
// One line of text for every W6/W7 map event, "[EventId] sentence", and the small naming functions the map
// dialogs, the event dialogs, the script command texts and the saved-game viewers share: directions, wall
// types, display features, map kinds, maps and cells, and the readers of an Action Fork's content text.
//
// The viewing context decides how places read: the event's own map and cell give "This Map" and
// "This Cell"; without a current map (-1) every place is named in full. With activations off the sentence
// leaves out the events it activates (the event tree shows those as effects instead).
//
// Every function returns a new text and changes nothing; values outside a list give an empty piece.

#include "w7/maps/DescriberContext.h"
#include "w7/maps/W7Map.h"

#include <cstdint>
#include <string>
#include <vector>

// The line of the event in slot; empty for a slot outside the table.
std::wstring DescribeMapEvent(const IW7DescriberContext& context, const std::uint8_t* partA,
                              const std::uint8_t* partB, int map, int slot, int currentMap,
                              const W7MapCellPos& currentCell, bool activations);
// The line as the map's own lists show it: the map itself as the current map, the slot's own cell.
std::wstring DescribeMapEventOfMap(const IW7DescriberContext& context, const W7Map& map, int slot,
                                   bool activations);
// The sentence of the raw-type-7 kinds (No Path Anomalies, Secret Button, Locked Door, Wall Inverter).
std::wstring DescribeMapEventParams(const IW7DescriberContext& context, const std::uint8_t* partA,
                                    const std::uint8_t* partB, int map, int slot, int sides, int kind,
                                    bool activations);

// Side masks: north 1, east 2, south 4, west 8. Directions: 0 north, 1 east, 2 south, 3 west, 4 any.
int GetRawSevenSides(const std::uint8_t* partB, W7Layout layout, int slot, int kind);
bool IsLockedDoorPickable(const std::uint8_t* partB, W7Layout layout, int slot);
// "ANY" for mask 0, else the sides' names joined by ", "; plural (when given) tells whether there are two
// or more.
std::wstring FormatDirectionList(int mask, bool* plural = nullptr);
std::wstring GetDirectionName(int direction);
std::wstring GetWallTypeName(W7Layout layout, int code);
std::wstring GetEndingSequenceName(int sequence);
std::wstring GetDisplayFeatureName(W7Layout layout, int code, int map);
std::wstring GetPartyMoverActionName(int moves);
std::wstring GetNegativeEffectName(const IW7DescriberContext& context, int effect);
std::wstring GetMapKindName(W7Layout layout, int kind);
std::wstring FormatMapName(const IW7DescriberContext& context, int map, int currentMap, bool shortForm);
std::wstring FormatCellPosition(int quadrant, int x, int y, const W7MapCellPos& currentCell, bool check,
                                bool shortForm);
std::wstring FormatCellCode(std::uint16_t code, const W7MapCellPos& currentCell, bool check, bool shortForm);

// Action Fork content texts. Code input: the first string is the caption, the second the correct sequence
// (one digit per click), then the button names. Party options: the first string holds a two-digit event
// number per button, then the button names. The readers return the number of entries of list, 0 when the
// event is of the other form, or -1 with the reason in list.
int ReadActionForkCode(const IW7DescriberContext& context, const std::uint8_t* partB, W7Layout layout,
                       int slot, std::wstring& caption, std::vector<std::wstring>& list);
int ParseActionForkCode(const IW7DescriberContext& context, std::uint16_t text, int clicks,
                        std::wstring& caption, std::vector<std::wstring>& list);
int ReadActionForkOptions(const IW7DescriberContext& context, const std::uint8_t* partB, W7Layout layout,
                          int slot, std::vector<std::wstring>& list, std::vector<int>& events);
int ParseActionForkOptions(const IW7DescriberContext& context, std::uint16_t text, int buttons,
                           std::vector<std::wstring>& list, std::vector<int>& events);
