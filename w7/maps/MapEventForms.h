#pragma once
// What the dialog of each map event kind shows and writes: its controls (by the ids the dialogs give
// them), the values they start with when read from a slot, the rules that tie one control to another
// while the user edits, and the fields OK writes. The dialogs only move values between their controls and
// a MapEventForm; everything a kind means lives here.
//
// Values by control:
//   check box, radio button, side box   0 or 1
//   number (spin or typed edit)         the number
//   combo of a list                     the entry's value (ListValues gives them); -1 when the stored value
//                                       has none, and OK then keeps the stored bits of that control
//   event combo                         the event ID; -1 for a stored ID the map cannot have
//   text row                            the text number; the offset rows hold the 8-bit offset
//   record row                          the record index
//
// Every written value fits its field: numbers stay in their ranges, a record index too large for a
// one-byte field is refused, Event Manager target maps fit 4 (W6) or 5 (W7) bits.

#include "w7/maps/EventFieldCodec.h"
#include "w7/maps/W7Map.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

enum class EventFormControlType : std::uint8_t {
    Check,
    Radio,   // one of a group; exactly one of the group is 1
    SideBox, // 1551..1554: north, east, south, west
    Number,  // read-only edit with a spin
    TypedNumber,
    Combo, // entries of a list
    EventCombo,
    TextRow,   // label edit, pick button, preview
    OffsetRow, // a text given as an offset from another text row
    RecordRow, // name edit, pick button, open button
    Sound,     // number 0..99 with a play button
    Button,
    View, // lists, trees, previews and read-only texts the dialog fills itself
};

// The lists combos take their entries from.
enum class EventFormList : std::uint8_t {
    None,
    Maps,                  // every map of the game
    MapsAndEnding,         // every map, then the ending sequence (value 99)
    EventManagerMaps,      // the maps whose number fits the target-map bits
    EndingSequences,       // 0..5
    TeleporterModes,       // 0, 1, 2, 6
    LadderFacings,         // 0..2
    LadderLeads,           // 0 down, 1 up
    PartyMoverActions,     // 0 turn, 1 move
    WallTypes,             // the game's wall types
    EventManagerActions,   // 0 activate, 1 deactivate
    EventManagerCondition, // 0 active, 1 inactive, 2 nevermind
    NegativeEffects,       // 0..15
    Resistances,           // 0..12, W7 also 13 (skill 11) and 14 (skill 23)
    DisplayFeatures,       // 0 .. last display feature
    TheftItems,            // 0..10: items 400..410
    SkillTestSubjects,     // attributes 0..7, W7 255 (skill 11) and 254 (skill 18), 256 a static number
    PortcullisActions,     // 0 open, 1 close
};

struct EventFormControl {
    int id = 0;
    EventFormControlType type = EventFormControlType::Check;
    const wchar_t* caption = L"";
    int minimum = 0;
    int maximum = 0;
    EventFormList list = EventFormList::None;
    int entity = 0; // record rows: the EntityKind
    int group = 0;  // radios: the group
    // Where the control's value lives when it maps straight onto bits of one field (bound); other
    // controls are read and written by their kind's own rules.
    bool bound = false;
    W7EventField field = W7EventField::Param;
    std::uint16_t mask = 0;
    bool inverted = false; // a check box that is checked while its bit is clear
    int button = 0;        // the spin of a number, the pick button of a row, the play button of a sound
    int button2 = 0;       // the open button of a record row; the spin of a sound
    int preview = 0;       // the preview placeholder of a text row
    const wchar_t* groupCaption = nullptr; // check boxes shown framed together under this caption
};

// What the game offers beyond the map's own sizes.
struct EventFormLimits {
    int mapCount = 0;
    int wallTypes = 4;
    int lastDisplayFeature = 15;
};

enum class EventFormWrite : std::uint8_t { Written, NeedsDirection };

class MapEventForm {
public:
    // The controls of the base dialog's one combo.
    static constexpr int kEventIdCombo = 1545;
    static constexpr int kSkillTestStaticNumber = 256;
    static constexpr int kEndingSequenceMap = 99;

    // Reads the slot's fields; a kind without a dialog gives a form with no controls (HasDialog false).
    MapEventForm(int kind, W7Layout layout, const W7MapEventRecord& record, const EventFormLimits& limits);

    static bool KindHasDialog(int kind);

    int Kind() const { return m_kind; }
    W7Layout Layout() const { return m_layout; }
    bool HasDialog() const { return m_hasDialog; }
    const std::vector<EventFormControl>& Controls() const { return m_controls; }
    const EventFormControl* Control(int id) const;
    bool Has(int id) const { return Control(id) != nullptr; }
    const W7MapEventRecord& Stored() const { return m_stored; }
    const EventFormLimits& Limits() const { return m_limits; }

    int Value(int id) const;
    // The user set a control: the value is kept within its range (a record too large for its field, an
    // entry the list does not have, or a disabled control is refused: false), then the rules between
    // controls run.
    bool Change(int id, int value);
    // One spin step of a number: up raises it (the dependent text's step spin is the other way round).
    void Step(int id, bool up);
    bool IsEnabled(int id) const;
    // The controls a game does not use are hidden (the W7 No Path Anomalies has no text).
    bool IsShown(int id) const;

    // The entries of a list, in the order the combo shows them.
    std::vector<int> ListValues(EventFormList list) const;

    // OK: the kind's fields with the control values; a kind that needs a side and has none writes
    // nothing. EventId is written too unless its combo has no selection.
    EventFormWrite Write(W7MapEventRecord& record) const;

    // The text number an offset row shows (its base row's text plus the offset).
    std::uint16_t OffsetTarget(int offsetRowId) const;
    int OffsetBase(int offsetRowId) const;

private:
    void Add(EventFormControl control, int value);
    void Build();
    void ReadSpecial();
    void WriteSpecial(W7MapEventRecord& r) const;
    int SideOf(int id) const { return id - 1551; }
    int CheckedSide() const; // -1 when none
    int SideMask() const;    // bit per checked side, north 1
    void SetSideMask(int mask);
    bool SidesExclusive() const;
    bool NeedsSide() const;
    void ApplyRules(int id);

    int m_kind;
    W7Layout m_layout;
    W7MapEventRecord m_stored;
    EventFormLimits m_limits;
    bool m_hasDialog = false;
    std::vector<EventFormControl> m_controls;
    std::map<int, int> m_values;
};

// Stores the fields that differ from the slot's through the map's setters (the raw type and the cell are
// never touched); true when any did.
bool ApplyMapEventRecord(W7Map& map, int slot, const W7MapEventRecord& record);

// The range an offset text may be picked from: from the first text after the base text's block, to no
// further than base + 255 (the offset is one byte). False when the base has no block or the range is
// empty.
bool GetOffsetPickRange(int base, int blockFirst, int blockCount, int& fromCode, int& toCode);

// The monsters of a set with their share in percent, largest share first (equal shares in order of first
// appearance).
std::vector<std::pair<int, double>> GetMonsterSetShares(const std::uint8_t* monsters, int count = 12);

// The caption of the dependent text's step: which string and its numbers (string id, then values).
std::pair<unsigned, std::vector<int>> GetDependentTextStepCaption(int step, int amount);
