/*
 * Models the edit dialogs of the map events without any window code: controls, their values, and
 * the way back to a record. The constructor builds the controls for a kind, fills bound ones from
 * their field and mask, and lets ReadSpecial handle what a mask cannot express. User input enters
 * through Change, which checks it and runs ApplyRules. Write starts from the stored record, clears
 * the fields the kind owns, ORs the values back in and ends with WriteSpecial. A value of -1 means
 * the stored data has no entry in the list, and Write then keeps the stored data.
 */
#include "w7/maps/MapEventForms.h"

#include "app/EntityKinds.h"

#include <algorithm>
#include <bit>

namespace {

using T = EventFormControlType;
using L = EventFormList;
using F = W7EventField;

// One bit per record field, combined in Write into the set of fields a kind owns.
constexpr unsigned kD1 = 1, kD2 = 2, kP = 4, kE = 8;

// Ids shared by many dialogs.
enum : int {
    // Ids are unique only within one dialog. 1148 is both the cell's X and the text row, and
    // values are stored by id, so a kind must not use both.
    kQuadrant = 1147,
    kCellX = 1148,
    kCellY = 1149,
    // The four side ids must stay consecutive and in this order, because the code addresses them
    // as kNorth + side.
    kNorth = 1551,
    kEast = 1552,
    kSouth = 1553,
    kWest = 1554,
    kDeactivate = 1578,
    kTextRow = 1148,
    kTextPick = 2124,
    kTextPreview = 1154,
    kSound = 1172,
    kSoundSpin = 1799,
    kSoundPlay = 1760,
    kDirectionAware = 1580,
};

int Shift(std::uint16_t mask) {
    // An empty mask needs its own answer: countr_zero would give 16 for it, and the unbound side
    // boxes and wall lists carry mask 0. For 0x03C0 the result is 6.
    return mask ? std::countr_zero(mask) : 0;
}

std::uint16_t FieldOf(const W7MapEventRecord& r, F field) {
    switch (field) {
    case F::Data1:
        return r.data1;
    case F::Data2:
        return r.data2;
    case F::Param:
        return r.param;
    case F::Extra:
        return r.extra;
    }
    return 0;
}

// Only sets bits, so the target bits must have been cleared before; Write does that for the fields
// it owns. For Extra the bits above the low byte are lost.
void OrInto(W7MapEventRecord& r, F field, std::uint16_t bits) {
    switch (field) {
    case F::Data1:
        r.data1 = std::uint16_t(r.data1 | bits);
        break;
    case F::Data2:
        r.data2 = std::uint16_t(r.data2 | bits);
        break;
    case F::Param:
        r.param = std::uint16_t(r.param | bits);
        break;
    case F::Extra:
        r.extra = std::uint8_t(r.extra | bits);
        break;
    }
}

unsigned FieldBit(F field) {
    switch (field) {
    case F::Data1:
        return kD1;
    case F::Data2:
        return kD2;
    case F::Param:
        return kP;
    case F::Extra:
        return kE;
    }
    return 0;
}

// With inverted set, the box is checked while the bit is clear; both the constructor and Write
// apply the flip.
EventFormControl Bit(int id, const wchar_t* caption, F field, std::uint16_t mask, bool inverted = false) {
    EventFormControl c{id, T::Check, caption};
    c.bound = true;
    c.field = field;
    c.mask = mask;
    c.maximum = 1;
    c.inverted = inverted;
    return c;
}

// Leaves the control unbound, so the constructor's loop and Write pass over it; its value comes
// from ReadSpecial or from the user.
EventFormControl Plain(int id, T type, const wchar_t* caption = L"") {
    EventFormControl c{id, type, caption};
    if (type == T::Check || type == T::SideBox || type == T::Radio)
        c.maximum = 1;
    return c;
}

// The limits apply to input through Change. A stored number outside them is still read and written
// back as it is, cut to the mask.
EventFormControl Number(int id, int spin, const wchar_t* caption, F field, std::uint16_t mask, int minimum,
                        int maximum) {
    EventFormControl c{id, T::Number, caption, minimum, maximum};
    c.bound = true;
    c.field = field;
    c.mask = mask;
    c.button = spin;
    return c;
}

// No minimum or maximum is set: ListValues decides which values are allowed, both when reading and
// in Change.
EventFormControl ListCombo(int id, const wchar_t* caption, L list, F field, std::uint16_t mask) {
    EventFormControl c{id, T::Combo, caption};
    c.list = list;
    c.bound = true;
    c.field = field;
    c.mask = mask;
    return c;
}

// Valid values are 0 up to the layout's eventIdBits minus 1, with 0 for no event.
EventFormControl EventCombo(int id, const wchar_t* caption, F field, std::uint16_t mask) {
    EventFormControl c{id, T::EventCombo, caption};
    c.bound = true;
    c.field = field;
    c.mask = mask;
    return c;
}

EventFormControl TextRow(int id, int pick, int preview, const wchar_t* caption, F field) {
    EventFormControl c{id, T::TextRow, caption, 0, 0xFFFF};
    c.bound = true;
    c.field = field;
    c.mask = 0xFFFF;
    c.button = pick;
    c.preview = preview;
    return c;
}

EventFormControl RecordRow(int id, int pick, int open, const wchar_t* caption, EntityKind entity, F field,
                           std::uint16_t mask) {
    // The maximum comes from the mask moved down to bit 0, so 0xFF allows 255 and 0xFFFF allows
    // 65535.
    EventFormControl c{id, T::RecordRow, caption, 0, mask >> Shift(mask)};
    c.entity = entity;
    c.bound = true;
    c.field = field;
    c.mask = mask;
    c.button = pick;
    c.button2 = open;
    return c;
}

EventFormControl SoundRow(F field, std::uint16_t mask) {
    EventFormControl c{kSound, T::Sound, L"Sound Effect:", 0, 99};
    c.bound = true;
    c.field = field;
    c.mask = mask;
    c.button = kSoundPlay;
    c.button2 = kSoundSpin;
    return c;
}

// Unbound by default, since many kinds store the side as a number from 0 to 3 and not as one bit
// per side.
EventFormControl Side(int side, bool bound = false, F field = F::Param, std::uint16_t mask = 0) {
    static const wchar_t* const kNames[] = {L"&North", L"E&ast", L"&South", L"&West"};
    EventFormControl c{kNorth + side, T::SideBox, kNames[side], 0, 1};
    c.bound = bound;
    c.field = field;
    c.mask = mask;
    return c;
}

// Radios with the same group number exclude each other in ApplyRules. They are unbound, so
// ReadSpecial sets them and WriteSpecial turns them into bits.
EventFormControl Radio(int id, const wchar_t* caption, int group) {
    EventFormControl c{id, T::Radio, caption, 0, 1};
    c.group = group;
    return c;
}

EventFormControl Button(int id, const wchar_t* caption) {
    return EventFormControl{id, T::Button, caption};
}

EventFormControl View(int id, const wchar_t* caption = L"") {
    return EventFormControl{id, T::View, caption};
}

bool Contains(const std::vector<int>& values, int value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

// ----- Building the forms -----

bool MapEventForm::KindHasDialog(int kind) {
    // Relies on the kind constants from teleporter to dependent text being one unbroken run.
    return kind >= kEventTeleporter && kind <= kEventDependentText;
}

// The order matters: Build gives every control a default, the loop replaces it for bound controls,
// and ReadSpecial comes last because some of its rules look at values the loop has read, such as
// the teleporter's map. The record is kept in m_stored, so that Write can bring back what the
// dialog cannot show.
MapEventForm::MapEventForm(int kind, W7Layout layout, const W7MapEventRecord& record,
                           const EventFormLimits& limits)
    : m_kind(kind), m_layout(layout), m_stored(record), m_limits(limits) {
    m_hasDialog = KindHasDialog(kind);
    // Without a dialog there are no controls, and Write later leaves the caller's record
    // untouched.
    if (!m_hasDialog)
        return;
    Build();
    const int ids = GetMapDims(layout).eventIdBits;
    for (EventFormControl& c : m_controls) {
        if (!c.bound)
            continue;
        int v = (FieldOf(record, c.field) & c.mask) >> Shift(c.mask);
        switch (c.type) {
        case T::Check:
        case T::SideBox:
            // Comparing with inverted flips the bit when the flag is set: a stored 1 with inverted
            // true gives an unchecked box.
            v = (v != 0) != c.inverted ? 1 : 0;
            break;
        case T::Combo:
            // An unlisted value becomes -1 instead of the nearest entry, so saving without
            // touching the control does not alter it.
            if (!Contains(ListValues(c.list), v))
                v = -1;
            break;
        case T::EventCombo:
            if (v >= ids)
                v = -1;
            break;
        default:
            break;
        }
        m_values[c.id] = v;
    }
    // The event's own ID is no entry of m_controls, so it is treated separately here, in Change
    // and in Write.
    m_values[kEventIdCombo] = record.eventId < ids ? record.eventId : -1;
    ReadSpecial();
}

// Appends the control and sets its starting value; Build relies on the new control being
// m_controls.back() when it adjusts it afterwards.
void MapEventForm::Add(EventFormControl control, int value) {
    m_values[control.id] = value;
    m_controls.push_back(control);
}

// Only the kind, the layout and its dimensions decide what is added. Several cases change
// m_controls.back() right after an Add, so nothing may be inserted between the two lines.
void MapEventForm::Build() {
    const bool w6 = m_layout == W7Layout::W6;
    const int quadrants = GetMapDims(m_layout).quadrants;
    // Packs a cell into ten bits: X in bits 0 to 2, Y in 3 to 5, quadrant from 6 up. 0x0195 is
    // quadrant 6, X 5, Y 2.
    auto cellRow = [&](F field) {
        Add(Number(kQuadrant, 1539, L"&Quadrant:", field, 0x03C0, 0, quadrants - 1), 0);
        Add(Number(kCellX, 1540, L"&X:", field, 0x0007, 0, 7), 0);
        Add(Number(kCellY, 1541, L"&Y:", field, 0x0038, 0, 7), 0);
    };
    // With bound set, side s gets the mask first << (s * step); 0x0100 gives 0x0100, 0x0200,
    // 0x0400 and 0x0800 for north to west. Unbound sides get mask 0 and are left to the special
    // rules.
    auto sides = [&](bool bound = false, F field = F::Param, std::uint16_t first = 0, int step = 1) {
        for (int s = 0; s < 4; ++s)
            Add(Side(s, bound, field, std::uint16_t(first << (s * step))), 0);
    };
    auto text = [&](const wchar_t* caption) {
        Add(TextRow(kTextRow, kTextPick, kTextPreview, caption, F::Data1), 0);
    };
    auto deactivate = [&](F field, std::uint16_t mask) {
        Add(Bit(kDeactivate, L"&Deactivate me", field, mask), 0);
    };

    switch (m_kind) {
    case kEventTeleporter:
        Add(ListCombo(1538, L"&Map:", L::MapsAndEnding, F::Extra, 0xFF), 0);
        cellRow(F::Param);
        Add(Button(2809, L"Go to Destination..."), 0);
        deactivate(F::Param, 0x0800);
        Add(ListCombo(1549, L"Ending &sequence:", L::EndingSequences, F::Data2, 0xFFFF), 0);
        Add(ListCombo(1546, L"&Additional parameter:", L::TeleporterModes, F::Data1, 0xFFFF), 0);
        break;
    case kEventLadder:
        Add(ListCombo(1538, L"&Map:", L::Maps, F::Extra, 0xFF), 0);
        cellRow(F::Param);
        Add(Button(2809, L"Go to Destination..."), 0);
        Add(ListCombo(1543, L"Ladder's &facing (climbable sides):", L::LadderFacings, F::Data2, 0xFFFF), 0);
        Add(ListCombo(1542, L"Ladder &leads:", L::LadderLeads, F::Data1, 0xFFFF), 0);
        break;
    case kEventPartyMover:
        sides(true, F::Param, 0x0100);
        Add(ListCombo(1562, L"A&ction:", L::PartyMoverActions, F::Extra, 0xFF), 0);
        Add(Number(1564, 1565, L"&Distance:", F::Param, 0x00FF, 1, 255), 0);
        Add(Number(1557, 1571, L"&Movement delay:", F::Data2, 0xFFFF, 0, 10), 0);
        Add(Bit(1566, L"&Gradual Turning", F::Param, 0x1000), 0);
        Add(Bit(1567, L"Flag &2", F::Param, 0x2000), 0);
        Add(Bit(1568, L"Flag &3", F::Param, 0x4000), 0);
        break;
    case kEventLoot:
        Add(TextRow(kTextRow, kTextPick, kTextPreview, L"&Preamble text:", F::Data1), 0);
        Add(TextRow(1149, 2125, 1155, L"Activation &text:", F::Data2), 0);
        Add(RecordRow(1561, 1562, 1560, L"&Loot:", kEntityLoot, F::Extra, 0xFF), 0);
        Add(View(1166), 0);
        // Unbound: the loot event keeps its side as a number in bits 12 and 13 of param, just
        // below the direction bit 0x4000.
        sides();
        Add(EventCombo(1546, L"Activates &following event when picked:", F::Param, 0x00FF), 0);
        Add(Bit(1581, L"&Chest dialog option", F::Param, 0x0100), 0);
        Add(Bit(2595, L"Make Loot Not Available Ever Again", F::Param, 0x0200), 0);
        deactivate(F::Param, 0x0400);
        Add(Bit(1569, L"Flag &2", F::Param, 0x0800), 0);
        Add(Bit(kDirectionAware, L"Di&rection aware", F::Param, 0x4000), 0);
        break;
    case kEventFight:
        Add(Radio(1541, L"&Specific Monster", 1), 0);
        Add(Radio(1540, L"&Random Monster on this map", 1), 0);
        Add(RecordRow(1147, 1222, 1223, L"", kEntityMonster, F::Extra, 0xFF), 0);
        // Both rows name all of extra, though only one applies at a time. Unbinding them keeps
        // Write from ORing both numbers together; the fight codec stores the chosen one.
        m_controls.back().bound = false;
        Add(Number(1148, 1544, L"Monster se&t:", F::Extra, 0xFF, 0, GetMapDims(m_layout).monsterSets - 1), 0);
        m_controls.back().bound = false;
        Add(View(1851), 0);
        Add(Plain(kDeactivate, T::Check, L"&Deactivate me"), 0);
        break;
    case kEventIncident:
        Add(RecordRow(1866, 2120, 1868, L"&Incident:", kEntityIncident, F::Extra, 0xFF), 0);
        // The side is a number in the two lowest bits of param, and it counts only with the
        // direction bit 0x04 set.
        sides();
        Add(Bit(kDirectionAware, L"Di&rection aware", F::Param, 0x04), 0);
        Add(Bit(2584, L"Ski&p Encounter Music", F::Param, 0x08), 0);
        break;
    case kEventItemEquipCheck:
        Add(RecordRow(1558, 1559, 1563, L"Check for &item:", kEntityItem, F::Data1, 0xFFFF), 0);
        Add(EventCombo(1588, L"Activates following event when check &succeeded:", F::Data2, 0xFFFF), 0);
        Add(EventCombo(1587, L"Activates following event when check &failed:", F::Extra, 0xFF), 0);
        Add(Bit(1568, L"Enough to have in &bagpack", F::Param, 0x04), 0);
        deactivate(F::Param, 0x01);
        Add(Bit(1567, L"Flag &2", F::Param, 0x02), 0);
        Add(Bit(1569, L"Flag &3", F::Param, 0x08), 0);
        break;
    case kEventNegativeEffect:
        // One param holds three numbers: 0x0325 is effect 3, power 2 and power 5.
        Add(ListCombo(1577, L"E&ffect:", L::NegativeEffects, F::Param, 0x0F00), 0);
        Add(Number(1571, 1572, L"Power &1:", F::Param, 0x00F0, 0, 15), 0);
        Add(Number(1573, 1574, L"Power &2:", F::Param, 0x000F, 0, 15), 0);
        text(L"&Text:");
        Add(SoundRow(F::Extra, 0xFF), 0);
        deactivate(F::Param, 0x4000);
        Add(Bit(1575, L"Su&ppress damage", F::Param, 0x8000), 0);
        Add(Bit(1566, L"Flag &3", F::Param, 0x1000), 0);
        Add(ListCombo(3082, L"&Resist with:", L::Resistances, F::Data2, 0xFFFF), 0);
        break;
    case kEventWallChange:
        cellRow(F::Param);
        Add(ListCombo(1593, L"New &North wall:", L::WallTypes, F::Extra, 0), 0);
        Add(ListCombo(1594, L"New E&ast wall:", L::WallTypes, F::Extra, 0), 0);
        Add(ListCombo(1595, L"New &South wall:", L::WallTypes, F::Extra, 0), 0);
        Add(ListCombo(1596, L"New &West wall:", L::WallTypes, F::Extra, 0), 0);
        // The walls are split over the record differently in each layout, so these last four
        // controls are unbound and go through the wall change codec. It must run before anything
        // else is added.
        for (int i = 0; i < 4; ++i)
            m_controls[m_controls.size() - 1 - i].bound = false;
        deactivate(F::Param, 0x1000);
        Add(Bit(1566, L"Flag &1", F::Data1, 0x01), 0);
        Add(Bit(1567, L"Flag &2", F::Data1, 0x04), 0);
        Add(Bit(1568, L"Flag &3", F::Data1, 0x08), 0);
        Add(Bit(1569, L"Flag &4", F::Param, 0x0400), 0);
        break;
    case kEventEventManager:
        // The controls down to the two condition events are unbound, because the codec places
        // their values by layout; only the three flag boxes below map straight to bits of extra.
        Add(Plain(1538, T::Combo, L"&Map:"), 0);
        m_controls.back().list = L::EventManagerMaps;
        Add(Plain(1562, T::Combo, L""), 0);
        m_controls.back().list = L::EventManagerActions;
        Add(Plain(1599, T::EventCombo, L"&following event:"), 0);
        Add(Plain(1563, T::Combo, L"Only if both of the following events &are..."), 0);
        m_controls.back().list = L::EventManagerCondition;
        Add(Plain(1600, T::EventCombo, L"Event &1:"), 0);
        Add(Plain(1601, T::EventCombo, L"Event &2:"), 0);
        Add(Bit(1569, L"Flag &4", F::Extra, 0x01), 0);
        Add(Bit(1570, L"Flag &5", F::Extra, 0x04), 0);
        Add(Bit(1571, L"Flag &6", F::Extra, 0x08), 0);
        break;
    case kEventActionFork:
        text(L"Action Fork Content &Text:");
        // The preview control belongs to the preamble row that follows, so the content row gives
        // up the one the helper assigned.
        m_controls.back().preview = 0;
        {
            // Stores a distance from the content text's number and not a text number of its own;
            // OffsetTarget adds the two.
            EventFormControl preamble{2128, T::OffsetRow, L"&Preamble Text:", 0, 255};
            preamble.bound = true;
            preamble.field = F::Extra;
            preamble.mask = 0xFF;
            preamble.button = 2129;
            preamble.preview = kTextPreview;
            Add(preamble, 0);
        }
        Add(Radio(1614, L"Party &Options (usually when you have to select one of the given options)", 1), 0);
        Add(Radio(1615, L"Code &Input (usually when you have to compose the  correct sequence)", 1), 0);
        // Both events share data2, the right code's in the low byte and the wrong code's in the
        // high byte.
        Add(EventCombo(1588, L"Activates following event when &Correct code entered:", F::Data2, 0x00FF), 0);
        Add(EventCombo(1587, L"Activates following event when &Wrong code entered:", F::Data2, 0xFF00), 0);
        Add(View(2130, L"Action Fork Content I&nterpretation"), 0);
        // Buttons and clicks are neighbouring half bytes: 0x0034 means 4 buttons and 3 clicks.
        Add(Number(1616, 1617, L"Amount of &buttons available:", F::Param, 0x000F, 1, 9), 0);
        Add(Number(1618, 1619, L"Amount of clic&ks expected:", F::Param, 0x00F0, 1, 9), 0);
        // Inverted: the box is checked while bit 0x0200 is clear.
        Add(Bit(1621, L"Consider last button as '&Abort'", F::Param, 0x0200, true), 0);
        Add(Bit(1566, L"Flag &1", F::Param, 0x0100), 0);
        Add(Bit(1620, L"&Remove used buttons", F::Param, 0x4000), 0);
        Add(Bit(1568, L"Flag &3", F::Param, 0x0400), 0);
        break;
    case kEventQuestionOrTimeCheck:
        if (w6) {
            text(L"&Question:");
            EventFormControl answers{2127, T::OffsetRow, L"Correct &answer(s) text:", 0, 255};
            answers.bound = true;
            answers.field = F::Param;
            answers.mask = 0x00FF;
            answers.button = 2127;
            Add(answers, 0);
            Add(View(2126), 0);
            Add(EventCombo(1588, L"The answer is &Correct:", F::Data2, 0xFFFF), 0);
            Add(EventCombo(1587, L"The answer is &Wrong:", F::Extra, 0xFF), 0);
            deactivate(F::Param, 0x0800);
            Add(Bit(1566, L"Flag &1", F::Param, 0x0100), 0);
            Add(Bit(1567, L"Flag &2", F::Param, 0x0200), 0);
            Add(Bit(1568, L"Flag &3", F::Param, 0x0400), 0);
        } else {
            Add(EventCombo(1588, L"Activates following event when check &succeeded:", F::Data1, 0xFFFF), 0);
            Add(EventCombo(1587, L"Activates following event when check &failed:", F::Data2, 0xFFFF), 0);
            // Each hour has five bits: 0x0128 is from 8 till 9. Five bits could hold 31, but input
            // is limited to 23.
            Add(Number(1589, 1591, L"Hour fr&om:", F::Param, 0x001F, 0, 23), 0);
            Add(Number(1590, 1592, L"Hour &till:", F::Param, 0x03E0, 0, 23), 0);
            deactivate(F::Param, 0x0800);
            Add(Bit(1567, L"Flag &2", F::Param, 0x1000), 0);
        }
        break;
    case kEventNpcTheft:
        Add(EventCombo(1600, L"Activates event when &NPC first comes:", F::Data2, 0xFFFF), 0);
        Add(EventCombo(1601, L"Activates event when &Party first comes:", F::Data1, 0xFFFF), 0);
        Add(ListCombo(1602, L"Relation to the item:", L::TheftItems, F::Extra, 0xFF), 0);
        deactivate(F::Param, 0x02);
        break;
    case kEventText:
        text(L"&Text:");
        // The side is a number in bits 4 and 5 of param, valid only together with the direction
        // bit 0x40.
        sides();
        deactivate(F::Param, 0x02);
        Add(Bit(1579, L"Automatically &vanish", F::Param, 0x04), 0);
        Add(Bit(kDirectionAware, L"Di&rection aware", F::Param, 0x40), 0);
        break;
    case kEventNoMonstersZone:
        // No fields to edit, yet the dialog exists, because the event's ID can still be changed.
        break;
    case kEventItemUsage:
        Add(RecordRow(1558, 1559, 1563, L"&Item:", kEntityItem, F::Data1, 0xFFFF), 0);
        // Bound one bit per side in data2, so several sides or none at all can be stored.
        sides(true, F::Data2, 0x01);
        Add(SoundRow(F::Extra, 0xFF), 0);
        Add(EventCombo(1546, L"A&ctivates following event:", F::Param, 0x00FF), 0);
        Add(EventCombo(1547, L"&Deactivates following event:", F::Param, 0xFF00), 0);
        break;
    case kEventManagePortcullis:
        cellRow(F::Param);
        Add(ListCombo(1562, L"A&ction:", L::PortcullisActions, F::Param, 0x0800), 0);
        sides();
        {
            EventFormControl distance{1564, T::TypedNumber, L"Distance from the Portcullis cell (0 to 7):", 0,
                                      255};
            distance.bound = true;
            distance.field = F::Data1;
            distance.mask = 0x00FF;
            Add(distance, 0);
        }
        // This and the two other parameter groups show the flag boxes as one number. They are
        // unbound, so the record gets its bits from the boxes alone; ApplyRules keeps both views
        // equal.
        Add(EventFormControl{1565, T::TypedNumber, L"Parameter Group 1 (text)", 0, 255}, 0);
        Add(Bit(1570, L"Flag &5", F::Data1, 0x0100), 0);
        Add(Bit(2585, L"Play Open/Close Animation", F::Data1, 0x0200), 0);
        Add(Bit(1572, L"Flag &7", F::Data1, 0x0400), 0);
        Add(Bit(1573, L"Flag &8", F::Data1, 0x0800), 0);
        Add(Bit(1574, L"Play 'Chains' Sound", F::Param, 0x0400), 0);
        Add(EventFormControl{1566, T::TypedNumber, L"Parameter Group 2 (data)", 0, 255}, 0);
        Add(Bit(1575, L"Flag 1&0", F::Param, 0x1000), 0);
        Add(EventFormControl{1567, T::TypedNumber, L"Parameter Group 3 (data2)", 0, 255}, 0);
        Add(Bit(2583, L"Play Portcullis Sound", F::Extra, 0x01), 0);
        Add(Bit(2584, L"Unknown Sound Flag", F::Extra, 0x02), 0);
        break;
    case kEventDisplayFeatureChange:
        Add(ListCombo(1594, L"New Display &Feature:", L::DisplayFeatures, F::Data1, 0xFFFF), 0);
        cellRow(F::Param);
        sides();
        Add(Bit(1597, L"&Message", F::Param, 0x0400), 0);
        deactivate(F::Param, 0x1000);
        Add(SoundRow(F::Data2, 0xFFFF), 0);
        break;
    case kEventFountain: {
        sides();
        // X takes the upper twelve bits of data2 and Y the lowest four: 0x0123 is X 18, Y 3.
        Add(Number(1148, 1540, L"&X:", F::Data2, 0xFFF0, 1, 255), 0);
        Add(Number(1149, 1541, L"&Y:", F::Data2, 0x000F, 1, 15), 0);
        Add(View(1147), 0);
        const int ids[] = {1582, 1583, 1584, 1585, 1586, 1587, 1588,
                           1589, 1590, 1591, 1592, 1593, 1594, 1595};
        // Runs parallel to ids. Bit 7 is skipped, so the eighth box, 1589, uses bit 8.
        const int bits[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14};
        const wchar_t* const groups[] = {L"Restores", L"Cures", L"Drains", L"Inflicts"};
        for (int i = 0; i < 14; ++i) {
            Add(Bit(ids[i], L"", F::Param, std::uint16_t(1u << bits[i])), 0);
            // Splits the boxes by index: 0 to 2 restore, 3 to 6 cure, 7 to 9 drain, 10 to 13
            // inflict.
            m_controls.back().groupCaption = groups[i < 3 ? 0 : i < 7 ? 1 : i < 10 ? 2 : 3];
        }
        break;
    }
    case kEventNoPathAnomalies:
        // Added in both layouts; IsShown hides the row outside W6, and Write then skips it.
        text(L"&Text:");
        deactivate(F::Extra, 0x20);
        Add(Bit(1566, L"Flag &1", F::Extra, 0x40), 0);
        break;
    case kEventSecretButton:
    case kEventWallInverter:
        sides();
        break;
    case kEventLockedDoor:
        sides();
        // One box for the whole door, although the record repeats the answer in the bit pair of
        // every locked side.
        Add(Plain(1557, T::Check, L"Can be lockpicked"), 0);
        Add(RecordRow(1558, 1559, 1563, L"Can be opened by the &Item:", kEntityItem, F::Data2, 0xFFFF), 0);
        Add(EventCombo(1546, L"&Activates following event:", F::Data1, 0xFFFF), 0);
        Add(Number(1555, 1556, L"&Lockpicking\\Force difficulty:", F::Extra, 0xFF, 0, 30), 0);
        break;
    case kEventHiddenThing:
        text(L"&Text:");
        sides();
        Add(Bit(kDirectionAware, L"Di&rection aware", F::Param, 0x4000), 0);
        deactivate(F::Param, 0x0200);
        Add(Bit(1598, L"Truly &hidden", F::Param, 0x0800), 0);
        Add(Bit(1568, L"S&pecial", F::Extra, 0x04), 0);
        // Which field holds which event depends on whether there are one or two, so these three
        // stay unbound.
        Add(Plain(1546, T::EventCombo, L"Activates &following event:"), 0);
        Add(Plain(1595, T::Check, L"Allow an&other event to be activated"), 0);
        Add(Plain(1547, T::EventCombo, L"Also acti&vates event:"), 0);
        break;
    case kEventSkillTest:
        // The subject is either three bits of param or a value in extra, which no single mask can
        // describe.
        Add(Plain(1612, T::Combo, L"Su&bject:"), 0);
        m_controls.back().list = L::SkillTestSubjects;
        {
            EventFormControl number{1148, T::Number, L"N&umber:", 0, 250};
            number.button = 1610;
            Add(number, 0);
        }
        Add(Number(1147, 1609, L"&N:", F::Param, 0x00FF, 0, 250), 0);
        Add(EventCombo(1588, L"Activates following event when test &succeeded:", F::Data1, 0xFFFF), 0);
        Add(EventCombo(1587, L"Activates following event when test &failed:", F::Data2, 0xFFFF), 0);
        deactivate(F::Param, 0x0400);
        Add(Bit(1566, L"Flag &1", F::Param, 0x0100), 0);
        Add(Bit(1567, L"Flag &2", F::Param, 0x0200), 0);
        break;
    case kEventCheckNpcAlive:
        Add(RecordRow(1866, 2120, 1868, L"&NPC:", kEntityNpc, w6 ? F::Data1 : F::Extra, w6 ? 0xFFFF : 0xFF),
            0);
        // The codec writes the NPC number, so the generic loop must not add it a second time.
        m_controls.back().bound = false;
        Add(Plain(1588, T::EventCombo, L"Activates following event when NPC ali&ve:"), 0);
        Add(Plain(1587, T::EventCombo, L"Activates following event when NPC is de&ad:"), 0);
        deactivate(F::Param, 0x02);
        Add(Bit(1567, L"Flag &2", F::Param, 0x04), 0);
        break;
    case kEventDependentText:
        Add(TextRow(kTextRow, kTextPick, kTextPreview, L"First &Text:", F::Data1), 0);
        Add(Number(2199, 2201, L"&Interval between Texts:", F::Extra, 0xFF, 2, 250), 0);
        Add(EventCombo(2196, L"&First Event to consider:", F::Param, 0x00FF), 0);
        Add(Number(2198, 2200, L"&Amount of Events to consider:", F::Param, 0x0F00, 2, 15), 0);
        Add(Bit(1566, L"Flag &1", F::Param, 0x4000), 0);
        Add(Bit(1567, L"Flag &2", F::Param, 0x8000), 0);
        {
            // Exists only in the dialog: it is unbound and WriteSpecial has no case for it, so it
            // picks the caption to look at and never reaches the record.
            EventFormControl step{2202, T::Number, L"This Text is shown when:", 0, 15};
            step.button = 2203;
            Add(step, 0);
        }
        break;
    default:
        break;
    }
}

// ----- Reading the kinds' own rules -----

void MapEventForm::ReadSpecial() {
    const W7MapEventRecord& r = m_stored;
    const bool w6 = m_layout == W7Layout::W6;
    const int ids = GetMapDims(m_layout).eventIdBits;
    // Applies the constructor's limit for event lists to numbers that come out of a codec.
    auto eventOrNone = [&](int v) { return v >= 0 && v < ids ? v : -1; };
    // Keeps the two lowest bits, so callers may pass a field with other bits above the side:
    // 0x6000 >> 12 is 6, which checks south. The other sides are already 0 from Build.
    auto checkSide = [&](int side) { m_values[kNorth + (side & 3)] = 1; };
    switch (m_kind) {
    case kEventTeleporter:
        // The ending sequence has meaning only for the ending map. For any other map it is shown
        // as 0, and saving then stores 0.
        if (m_values[1538] != kEndingSequenceMap)
            m_values[1549] = 0;
        break;
    case kEventLoot:
        // Checked even without the direction bit, so a loot event shows one side in every case.
        checkSide(r.param >> 12);
        break;
    case kEventFight: {
        const W7FightFields f = DecodeFightFields(r, m_layout);
        m_values[1540] = f.random;
        m_values[1541] = !f.random;
        // Both controls receive the number, whichever radio is on; the set falls back to 0 when
        // the number is no valid set.
        m_values[1147] = f.monsterOrSet;
        m_values[1148] = f.monsterOrSet < GetMapDims(m_layout).monsterSets ? f.monsterOrSet : 0;
        m_values[kDeactivate] = f.deactivate;
        break;
    }
    case kEventIncident:
        if (r.param & 0x04)
            checkSide(r.param);
        break;
    case kEventWallChange: {
        const W7WallChangeFields f = DecodeWallChangeFields(r, m_layout);
        // A wall code outside the list becomes -1, and WriteSpecial then puts the stored wall
        // back.
        const std::vector<int> types = ListValues(L::WallTypes);
        const int walls[] = {f.north, f.east, f.south, f.west};
        for (int i = 0; i < 4; ++i)
            m_values[1593 + i] = Contains(types, walls[i]) ? walls[i] : -1;
        break;
    }
    case kEventEventManager: {
        const W7EventManagerFields f = DecodeEventManagerFields(r, m_layout);
        m_values[1538] = Contains(ListValues(L::EventManagerMaps), f.targetMap) ? f.targetMap : -1;
        m_values[1562] = f.deactivates;
        m_values[1599] = eventOrNone(f.targetEvent);
        // 2 stands for no condition, 0 for both events active and 1 for both inactive. If neither
        // flag is set it stays 2, even when condition events are named.
        int condition = 2;
        if (f.conditionEvent1 || f.conditionEvent2)
            condition = f.onlyIfInactive ? 1 : f.onlyIfActive ? 0 : 2;
        m_values[1563] = condition;
        m_values[1600] = eventOrNone(f.conditionEvent1);
        m_values[1601] = eventOrNone(f.conditionEvent2);
        break;
    }
    case kEventActionFork:
        // Exactly one radio is on, chosen by bit 0x2000.
        m_values[1614] = (r.param & 0x2000) != 0;
        m_values[1615] = !m_values[1614];
        break;
    case kEventText:
        if (r.param & 0x40)
            checkSide(r.param >> 4);
        break;
    case kEventManagePortcullis:
        // The low byte of data2 is enough, because WriteSpecial puts the same side in both bytes.
        checkSide(r.data2 & 0x0F);
        // These numbers begin at the bit of their first box: data1 from bit 8, param from bit 12,
        // extra from bit 0.
        m_values[1565] = r.data1 >> 8;
        m_values[1566] = r.param >> 12;
        m_values[1567] = r.extra;
        break;
    case kEventDisplayFeatureChange:
    case kEventFountain:
        checkSide(r.extra);
        break;
    case kEventNoPathAnomalies:
        break;
    case kEventSecretButton:
    case kEventWallInverter:
    case kEventLockedDoor: {
        int mask = 0;
        const int low = r.param & 0xFF;
        if (m_kind == kEventSecretButton) {
            const int high = r.param >> 8;
            // The high byte marks the side with one bit out of a pair: 2 north, 8 east, 32 south,
            // 128 west. Other patterns give no side, and Write then asks for one.
            mask = high == 2 ? 1 : high == 8 ? 2 : high == 32 ? 4 : high == 128 ? 8 : 0;
        } else {
            for (int s = 0; s < 4; ++s) {
                // Each side has two bits, north lowest. An inverter needs both bits set, a lock
                // either one: 0x09 on a door has pairs 1 and 2, so north and east are locked.
                const int group = (low >> (2 * s)) & 3;
                if (m_kind == kEventWallInverter ? group == 3 : group != 0)
                    mask |= 1 << s;
            }
        }
        SetSideMask(mask);
        // 0x55 picks the lower bit of each pair, which WriteSpecial sets when the lock can be
        // picked.
        if (m_kind == kEventLockedDoor)
            m_values[1557] = (r.param & 0x55) != 0;
        break;
    }
    case kEventHiddenThing:
        if (r.param & 0x4000)
            checkSide(r.param >> 12);
        // A nonzero data2 means two events, and then data2 is the first and the low byte of param
        // the second. With data2 7 and low byte 4, the main list shows 7 and the other 4; with
        // data2 0 the low byte is the main event.
        if (r.data2) {
            m_values[1595] = 1;
            m_values[1546] = eventOrNone(r.data2);
            m_values[1547] = eventOrNone(r.param & 0xFF);
        } else {
            m_values[1595] = 0;
            m_values[1546] = eventOrNone(r.param & 0xFF);
            m_values[1547] = 0;
        }
        break;
    case kEventSkillTest:
        // An extra of 0 sends the reader to the subject in bits 11 to 13 of param. 254 and 255 are
        // list entries only outside W6, so in W6 they read as -1. Any other extra is a fixed
        // number.
        if (r.extra == 0)
            m_values[1612] = (r.param >> 11) & 7;
        else if (r.extra == 255 || r.extra == 254)
            m_values[1612] = w6 ? -1 : r.extra;
        else
            m_values[1612] = kSkillTestStaticNumber;
        m_values[1148] = std::min<int>(r.extra, 250);
        break;
    // The codec finds the three numbers by layout. The NPC number is taken without a range test,
    // so it is never turned into -1 here.
    case kEventCheckNpcAlive: {
        const W7NpcAliveFields f = DecodeNpcAliveFields(r, m_layout);
        m_values[1866] = f.npc;
        m_values[1588] = eventOrNone(f.aliveEvent);
        m_values[1587] = eventOrNone(f.deadEvent);
        break;
    }
    default:
        break;
    }
}

// ----- Values and rules -----

const EventFormControl* MapEventForm::Control(int id) const {
    // The pointer leads into m_controls, so it holds as long as that list does not change.
    // Companion ids such as spin or pick buttons are not found.
    for (const EventFormControl& c : m_controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

int MapEventForm::Value(int id) const {
    auto it = m_values.find(id);
    // An id the form does not have reads as 0, so rules may ask for a control without checking
    // that it exists.
    return it == m_values.end() ? 0 : it->second;
}

// These are the values a list offers and also the test for valid ones: the constructor turns a
// stored value outside them into -1, and Change refuses it.
std::vector<int> MapEventForm::ListValues(EventFormList list) const {
    std::vector<int> v;
    auto range = [&](int first, int last) {
        for (int i = first; i <= last; ++i)
            v.push_back(i);
    };
    const bool w6 = m_layout == W7Layout::W6;
    switch (list) {
    case L::None:
        break;
    case L::Maps:
        range(0, m_limits.mapCount - 1);
        break;
    case L::MapsAndEnding:
        range(0, m_limits.mapCount - 1);
        v.push_back(kEndingSequenceMap);
        break;
    case L::EventManagerMaps:
        // Ends at the smaller of the map count and what the mask can store: with 40 maps and a
        // mask of 31 the entries run from 0 to 31.
        range(0, std::min(m_limits.mapCount, GetEventManagerMapMask(m_layout) + 1) - 1);
        break;
    case L::EndingSequences:
        range(0, 5);
        break;
    case L::TeleporterModes:
        // The gap is intended by the list: a stored 3 shows as no entry and survives saving.
        v = {0, 1, 2, 6};
        break;
    case L::LadderFacings:
    case L::EventManagerCondition:
        range(0, 2);
        break;
    case L::LadderLeads:
    case L::PartyMoverActions:
    case L::EventManagerActions:
    case L::PortcullisActions:
        range(0, 1);
        break;
    case L::WallTypes:
        // The layout caps the codes at 4 for W6 and 16 otherwise, even if more wall types are
        // known.
        range(0, std::min(m_limits.wallTypes, w6 ? 4 : 16) - 1);
        break;
    case L::NegativeEffects:
        range(0, 15);
        break;
    case L::Resistances:
        range(0, w6 ? 12 : 14);
        break;
    case L::DisplayFeatures:
        range(0, m_limits.lastDisplayFeature);
        break;
    case L::TheftItems:
        range(0, 10);
        break;
    case L::SkillTestSubjects:
        range(0, 7);
        if (!w6) {
            v.push_back(255);
            v.push_back(254);
        }
        v.push_back(kSkillTestStaticNumber);
        break;
    }
    return v;
}

// Returns false and changes nothing for an unknown id, a disabled control or a value its type
// refuses. Lists and text rows refuse bad values, while numbers are moved to the nearest limit.
// True means accepted, even if the value is the same as before.
bool MapEventForm::Change(int id, int value) {
    const EventFormControl* c = Control(id);
    if ((!c && id != kEventIdCombo) || !IsEnabled(id))
        return false; // the dialog lets no disabled control change
    const int ids = GetMapDims(m_layout).eventIdBits;
    // The id test must come first: for the event's own ID c is null, and the short circuit keeps
    // it from being read.
    if (id == kEventIdCombo || c->type == T::EventCombo) {
        // -1 is refused as well, so it can only come from reading a record, never from input.
        if (value < 0 || value >= ids)
            return false;
    } else {
        switch (c->type) {
        case T::Combo:
            if (!Contains(ListValues(c->list), value))
                return false;
            break;
        case T::RecordRow:
        case T::TextRow:
        case T::OffsetRow:
            if (value < c->minimum || value > c->maximum)
                return false;
            break;
        case T::Radio:
            if (!value)
                return false; // a radio button is unchecked only by checking another
            break;
        case T::Number:
        case T::TypedNumber:
        case T::Sound:
            // The shown step of a dependent text is limited by the current amount in 2198 and not
            // by its fixed maximum of 15.
            value = std::clamp(value, c->minimum, id == 2202 ? Value(2198) : c->maximum);
            break;
        default:
            value = value ? 1 : 0;
            break;
        }
    }
    // Stored before the rules run, because they read the new value through Value.
    m_values[id] = value;
    ApplyRules(id);
    return true;
}

void MapEventForm::Step(int id, bool up) {
    const EventFormControl* c = Control(id);
    if (!c)
        return;
    // The step control runs backwards: up from 3 gives 2. For other controls up adds 1. Going
    // through Change keeps the limits and the enabled test.
    const int delta = (up ? 1 : -1) * (id == 2202 ? -1 : 1);
    Change(id, Value(id) + delta);
}

// Carries one change over to the controls that depend on it. It writes m_values directly and not
// through Change, so one rule cannot set off another.
void MapEventForm::ApplyRules(int id) {
    const EventFormControl* c = Control(id);
    if (!c)
        return;
    // Checking a side clears the other three; unchecking one leaves no side at all.
    if (c->type == T::SideBox && Value(id) && SidesExclusive())
        for (int s = kNorth; s <= kWest; ++s)
            if (s != id)
                m_values[s] = 0;
    if (c->type == T::Radio)
        for (const EventFormControl& other : m_controls)
            if (other.type == T::Radio && other.group == c->group && other.id != id)
                m_values[other.id] = 0;
    switch (m_kind) {
    case kEventTeleporter:
        if (id == 1538 && Value(1538) != kEndingSequenceMap)
            m_values[1549] = 0;
        break;
    case kEventManagePortcullis: {
        struct Mirror {
            int edit;
            std::vector<int> boxes;
        };
        // A box's place in its list is its bit in the number. Typing 5 in 1565 checks 1570 and
        // 1572 and clears 2585 and 1573.
        const Mirror mirrors[] = {{1565, {1570, 2585, 1572, 1573}}, {1566, {1575}}, {1567, {2583, 2584}}};
        for (const Mirror& m : mirrors) {
            if (id == m.edit) {
                for (std::size_t b = 0; b < m.boxes.size(); ++b)
                    m_values[m.boxes[b]] = (Value(id) >> b) & 1;
            } else if (Contains(m.boxes, id)) {
                // In the other direction the number is rebuilt from the boxes, so bits without a
                // box drop out of it.
                int v = 0;
                for (std::size_t b = 0; b < m.boxes.size(); ++b)
                    v |= Value(m.boxes[b]) << b;
                m_values[m.edit] = v;
            }
        }
        break;
    }
    case kEventDependentText:
        // Lowering the amount pulls the shown step down with it: step 6 becomes 4 when the amount
        // goes to 4.
        if (id == 2198)
            m_values[2202] = std::min(Value(2202), Value(2198));
        break;
    default:
        break;
    }
}

// Depends on current values alone, so the dialog can ask again after any change. It also answers
// for companion ids, such as spin and pick buttons, that are not in m_controls. Write does not ask
// it: a disabled bound control is still written.
bool MapEventForm::IsEnabled(int id) const {
    switch (m_kind) {
    case kEventTeleporter:
        if (id == 1549)
            return Value(1538) == kEndingSequenceMap;
        // Needs a real map to go to, so it is off for -1 and for an index past the map list.
        if (id == 2809)
            return Value(1538) >= 0 && Value(1538) < m_limits.mapCount;
        break;
    case kEventLadder:
        if (id == 2809)
            return Value(1538) >= 0;
        break;
    case kEventFight:
        if (id == 1147 || id == 1222 || id == 1223)
            return Value(1541) != 0;
        if (id == 1148 || id == 1544 || id == 1851)
            return Value(1540) != 0;
        break;
    case kEventEventManager:
        // Condition 2 means no condition, so the two events would have no effect.
        if (id == 1600 || id == 1601)
            return Value(1563) != 2;
        break;
    case kEventActionFork:
        if (id == 1588 || id == 1587 || id == 2131 || id == 1831)
            return Value(1615) != 0;
        break;
    case kEventHiddenThing:
        if (id == 1547)
            return Value(1595) != 0;
        break;
    case kEventSkillTest:
        if (id == 1148 || id == 1610)
            return Value(1612) == kSkillTestStaticNumber;
        break;
    default:
        break;
    }
    return true;
}

bool MapEventForm::IsShown(int id) const {
    // Outside W6 this kind has no text; Write also leaves data1 out of its fields there.
    if (m_kind == kEventNoPathAnomalies && m_layout != W7Layout::W6)
        return id != kTextRow;
    return true;
}

std::uint16_t MapEventForm::OffsetTarget(int offsetRowId) const {
    // Base text 300 with offset 12 gives 312. The sum is cut to 16 bits like the text numbers
    // themselves.
    return std::uint16_t(OffsetBase(offsetRowId) + Value(offsetRowId));
}

int MapEventForm::OffsetBase(int /*offsetRowId*/) const {
    // Offset rows count from the form's main text row, whichever row asks.
    return Value(kTextRow);
}

// ----- Sides -----

bool MapEventForm::SidesExclusive() const {
    // These kinds store a separate group of bits for each side, so several can be checked. For the
    // others a new side replaces the old one.
    switch (m_kind) {
    case kEventPartyMover:
    case kEventItemUsage:
    case kEventLockedDoor:
    case kEventWallInverter:
        return false;
    default:
        return true;
    }
}

bool MapEventForm::NeedsSide() const {
    // For these kinds Write refuses to go on without a side. The secret button depends on it: its
    // shift would be negative with CheckedSide at -1.
    return m_kind == kEventPartyMover || m_kind == kEventLockedDoor || m_kind == kEventWallInverter ||
           m_kind == kEventSecretButton;
}

int MapEventForm::CheckedSide() const {
    // Returns the first checked side in the order north to west, or -1 for none; meant for kinds
    // that allow one side.
    for (int s = 0; s < 4; ++s)
        if (Value(kNorth + s))
            return s;
    return -1;
}

int MapEventForm::SideMask() const {
    // North is bit 0 and west bit 3, so east and south together give 6.
    int mask = 0;
    for (int s = 0; s < 4; ++s)
        if (Value(kNorth + s))
            mask |= 1 << s;
    return mask;
}

void MapEventForm::SetSideMask(int mask) {
    for (int s = 0; s < 4; ++s)
        m_values[kNorth + s] = (mask >> s) & 1;
}

// ----- Writing -----

EventFormWrite MapEventForm::Write(W7MapEventRecord& record) const {
    if (!m_hasDialog)
        return EventFormWrite::Written;
    // Tested before anything is written, so the caller's record is unchanged when a direction is
    // missing.
    if (NeedsSide() && Has(1551) && SideMask() == 0)
        return EventFormWrite::NeedsDirection;
    const bool w6 = m_layout == W7Layout::W6;
    // Collects the fields this kind owns. The rest of the record keeps its stored values, and a
    // control bound to a field not listed is skipped.
    unsigned written = 0;
    switch (m_kind) {
    case kEventPartyMover:
        written = kD2 | kP | kE;
        break;
    case kEventIncident:
        written = kP | kE;
        break;
    case kEventWallChange:
        // The codec's layout split shows here: W6 needs extra for the walls, the other layout
        // data2.
        written = kD1 | kP | (w6 ? kE : kD2);
        break;
    case kEventQuestionOrTimeCheck:
        written = w6 ? kD1 | kD2 | kP | kE : kD1 | kD2 | kP;
        break;
    case kEventText:
        written = kD1 | kP;
        break;
    case kEventNoMonstersZone:
        // Nothing but the event ID can change for this kind.
        written = 0;
        break;
    case kEventFountain:
        written = kD2 | kP | kE;
        break;
    case kEventNoPathAnomalies:
        written = w6 ? kD1 | kE : kE;
        break;
    case kEventSecretButton:
    case kEventWallInverter:
        written = kP;
        break;
    case kEventDependentText:
        written = kD1 | kP | kE;
        break;
    default:
        written = kD1 | kD2 | kP | kE;
        break;
    }
    // Owned fields start at 0, because the controls are ORed in. Bits of such a field that neither
    // a control nor WriteSpecial covers therefore end up 0.
    W7MapEventRecord r = m_stored;
    if (written & kD1)
        r.data1 = 0;
    if (written & kD2)
        r.data2 = 0;
    if (written & kP)
        r.param = 0;
    if (written & kE)
        r.extra = 0;
    for (const EventFormControl& c : m_controls) {
        if (!c.bound || !(written & FieldBit(c.field)) || !IsShown(c.id))
            continue;
        const int v = Value(c.id);
        if (v < 0) {
            // No entry for what is stored: keep it.
            OrInto(r, c.field, std::uint16_t(FieldOf(m_stored, c.field) & c.mask));
            continue;
        }
        int bits = v;
        if (c.type == T::Check || c.type == T::SideBox)
            bits = (v != 0) != c.inverted ? 1 : 0;
        // The mask cuts off anything too large, so one control cannot spill into its neighbour's
        // bits.
        OrInto(r, c.field, std::uint16_t((bits << Shift(c.mask)) & c.mask));
    }
    // Must follow the loop: several cases add to or replace what the bound controls have put in
    // the fields.
    WriteSpecial(r);
    // With -1 the copy keeps the stored event ID.
    if (Value(kEventIdCombo) >= 0)
        r.eventId = std::uint8_t(Value(kEventIdCombo));
    record = r;
    return EventFormWrite::Written;
}

void MapEventForm::WriteSpecial(W7MapEventRecord& r) const {
    // No checked side counts as north, so the shifts below never get a negative number.
    const int side = std::max(CheckedSide(), 0);
    // Falls back to the stored number when the list has no entry for it.
    auto eventOr = [&](int id, int stored) { return Value(id) >= 0 ? Value(id) : stored; };
    switch (m_kind) {
    case kEventLoot:
        r.param = std::uint16_t(r.param | side << 12);
        break;
    case kEventFight: {
        W7FightFields f;
        f.random = Value(1540) != 0;
        f.deactivate = Value(kDeactivate) != 0;
        // The radio decides which of the two numbers is saved; the other is dropped.
        f.monsterOrSet = f.random ? Value(1148) : Value(1147);
        EncodeFightFields(r, m_layout, f);
        break;
    }
    case kEventIncident:
        // Without the direction bit the side bits stay 0, whatever side is checked.
        if (Value(kDirectionAware))
            r.param = std::uint16_t(r.param | side);
        break;
    case kEventWallChange: {
        const W7WallChangeFields stored = DecodeWallChangeFields(m_stored, m_layout);
        W7WallChangeFields f;
        f.north = eventOr(1593, stored.north);
        f.east = eventOr(1594, stored.east);
        f.south = eventOr(1595, stored.south);
        f.west = eventOr(1596, stored.west);
        EncodeWallChangeFields(r, m_layout, f);
        break;
    }
    case kEventEventManager: {
        const W7EventManagerFields stored = DecodeEventManagerFields(m_stored, m_layout);
        W7EventManagerFields f;
        f.targetEvent = eventOr(1599, stored.targetEvent);
        f.targetMap = eventOr(1538, stored.targetMap);
        f.deactivates = Value(1562) == 1;
        // For "no condition" the two events and flags keep the defaults of the struct, so the
        // numbers left in the disabled lists are not saved.
        if (Value(1563) != 2) {
            f.conditionEvent1 = eventOr(1600, stored.conditionEvent1);
            f.conditionEvent2 = eventOr(1601, stored.conditionEvent2);
            f.onlyIfActive = Value(1563) == 0;
            f.onlyIfInactive = Value(1563) == 1;
        }
        // At this point extra holds just the three flag boxes. It is set aside and put back, so
        // these bits alone remain after the codec has run.
        const std::uint8_t flags = r.extra;
        EncodeEventManagerFields(r, m_layout, f);
        r.extra = flags;
        break;
    }
    case kEventActionFork:
        if (Value(1614))
            r.param = std::uint16_t(r.param | 0x2000);
        break;
    case kEventText:
        if (Value(kDirectionAware))
            r.param = std::uint16_t(r.param | side << 4);
        break;
    case kEventManagePortcullis:
        // Puts the side into both bytes: west, 3, gives 0x0303.
        r.data2 = std::uint16_t(side * 257);
        break;
    case kEventDisplayFeatureChange:
    case kEventFountain:
        r.extra = std::uint8_t(side);
        break;
    case kEventSecretButton:
        // Gives the pattern ReadSpecial looks for: north 0x0200, east 0x0800, south 0x2000, west
        // 0x8000. Write has made sure that a side is checked.
        r.param = std::uint16_t(0x0200 << (2 * CheckedSide()));
        break;
    case kEventWallInverter:
    case kEventLockedDoor: {
        // The pair is 3 for an inverter, 1 for a lock that can be picked and 2 for one that
        // cannot. A pickable door locked north and west gives 0x41.
        const int group = m_kind == kEventWallInverter ? 3 : Value(1557) ? 1 : 2;
        int low = 0;
        for (int s = 0; s < 4; ++s)
            if (Value(kNorth + s))
                low |= group << (2 * s);
        r.param = std::uint16_t(low);
        break;
    }
    case kEventHiddenThing: {
        // If the main list has no entry, the stored main event is taken from the same place
        // ReadSpecial found it: data2 when nonzero, else the low byte of param.
        const int first = eventOr(1546, m_stored.data2 ? m_stored.data2 : m_stored.param & 0xFF);
        const int second = eventOr(1547, m_stored.param & 0xFF);
        int low = first;
        r.data2 = 0;
        // Two events are stored only when the box is checked and the second is not 0: first 7 and
        // second 4 give data2 7 and low byte 4. Otherwise data2 stays 0 and the first goes to the
        // low byte, which is how the reader tells the cases apart.
        if (Value(1595) && second > 0) {
            r.data2 = std::uint16_t(first);
            low = second;
        }
        r.param = std::uint16_t(r.param | (low & 0xFF));
        if (Value(kDirectionAware))
            r.param = std::uint16_t(r.param | side << 12);
        break;
    }
    case kEventSkillTest: {
        const int subject = Value(1612);
        // The stored subject is not in the list, so its three bits 0x3800 and the whole extra byte
        // are carried over.
        if (subject < 0) {
            r.param = std::uint16_t(r.param | (m_stored.param & 0x3800));
            r.extra = m_stored.extra;
        } else if (subject < 8) {
            // Subject 5 becomes 0x2800. Extra must be 0 here, since the reader looks at these bits
            // only then.
            r.param = std::uint16_t(r.param | subject << 11);
            r.extra = 0;
        } else {
            r.extra = std::uint8_t(subject == kSkillTestStaticNumber ? Value(1148) : subject);
        }
        break;
    }
    case kEventCheckNpcAlive: {
        const W7NpcAliveFields stored = DecodeNpcAliveFields(m_stored, m_layout);
        W7NpcAliveFields f;
        // Needs no fallback, because ReadSpecial keeps the NPC number even if it is out of range.
        f.npc = Value(1866);
        f.aliveEvent = eventOr(1588, stored.aliveEvent);
        f.deadEvent = eventOr(1587, stored.deadEvent);
        EncodeNpcAliveFields(r, m_layout, f);
        break;
    }
    default:
        break;
    }
}

// Calls the map's setters only for fields that differ, and returns whether there were any. The old
// record is a copy taken first, so the final comparison still sees the values from before the
// setters.
bool ApplyMapEventRecord(W7Map& map, int slot, const W7MapEventRecord& record) {
    const W7MapEventRecord old = map.Slots().Read(slot);
    if (record.data1 != old.data1)
        map.SetEventData1(slot, record.data1);
    if (record.data2 != old.data2)
        map.SetEventData2(slot, record.data2);
    if (record.param != old.param)
        map.SetEventParam(slot, record.param);
    if (record.extra != old.extra)
        map.SetEventExtra(slot, record.extra);
    if (record.eventId != old.eventId)
        map.SetEventID(slot, record.eventId);
    return record.data1 != old.data1 || record.data2 != old.data2 || record.param != old.param ||
           record.extra != old.extra || record.eventId != old.eventId;
}

// ----- Helpers of the dialogs -----

bool GetOffsetPickRange(int base, int blockFirst, int blockCount, int& fromCode, int& toCode) {
    // Offsets count from a real text number and need a known block; otherwise both outputs stay as
    // they were.
    if (base <= 0 || blockCount <= 0)
        return false;
    // The range starts after the block and ends, exclusive, where an offset would pass 255. Base
    // 1000 with a block of 20 from 990 gives 1010 to 1256; a block ending at 1300 leaves nothing
    // and returns false.
    fromCode = std::max(blockFirst + blockCount, base);
    toCode = std::min(fromCode + 256, base + 256);
    // Text numbers have 16 bits, so the exclusive end cannot pass 0x10000.
    toCode = std::min(toCode, 0x10000);
    return fromCode < toCode;
}

std::vector<std::pair<int, double>> GetMonsterSetShares(const std::uint8_t* monsters, int count) {
    std::vector<std::pair<int, int>> counts;
    // A null pointer or a count of 0 leaves the list empty, so the division by count below is
    // never reached with 0.
    for (int i = 0; monsters && i < count; ++i) {
        auto it =
            std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == monsters[i]; });
        if (it == counts.end())
            counts.push_back({monsters[i], 1});
        else
            ++it->second;
    }
    std::vector<std::pair<int, double>> shares;
    for (const auto& c : counts)
        shares.push_back({c.first, c.second * 100.0 / count});
    // The stable sort keeps equal shares in order of first appearance: sets 3, 5, 3, 7 give 3 with
    // 50, then 5 and 7 with 25 each.
    std::stable_sort(shares.begin(), shares.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return shares;
}

// Returns a string id and the numbers to put into it. With amount 4, step 0 gives 920, step 1
// gives 923 with 4, step 2 gives 922 with 2 and 4, and step 4 gives 921. The test for the full
// amount comes before the one for 1, so step 1 of 1 counts as the full amount.
std::pair<unsigned, std::vector<int>> GetDependentTextStepCaption(int step, int amount) {
    if (step == 0)
        return {920, {}};
    if (step == amount)
        return {921, {}};
    if (step == 1)
        return {923, {amount}};
    return {922, {step, amount}};
}
