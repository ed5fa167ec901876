/*
 * Translates a script command, which is a type, a 16-bit operand and an 8-bit parameter, into
 * values for editor controls and back. Unpack reads the same two numbers in many ways at once, one
 * per control, whatever the type is. Shows and ShowsHeading then pick the controls that matter for
 * a type and game, Set clamps an edit to the range from Limit, and Pack rebuilds the two numbers
 * from the controls of the current type. Unpack, Shows and Pack have to agree on where each type
 * keeps its data, so a change to one usually needs the others changed as well.
 */
#include "w7/editors/ScriptCommandForm.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <initializer_list>

namespace {

using C = ScriptControl;

// Types that carry two raw parameters.
constexpr int kRawType = 7;
constexpr int kNpcPlaces = 27;

bool In(int type, std::initializer_list<int> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace

// The lower bounds keep the ranges in Limit valid: std::clamp needs low <= high, and a script
// count of 0 would otherwise give the range 0 to -1.
CScriptCommandForm::CScriptCommandForm(GameKind game, int attributeCount, int scriptCount)
    : m_game(game), m_attributeCount(std::max(attributeCount, 0)), m_scriptCount(std::max(scriptCount, 1)) {}

// Undefined types and types 40 and 45 are edited as two plain numbers. Only the layout is
// replaced: m_type keeps the real type, and Pack writes that one.
int CScriptCommandForm::LayoutType(int type) const {
    if (!IsDefinedType(type) || type == 40 || type == 45)
        return kRawType;
    return type;
}

// Fills the controls without clamping, so a stored number outside a control's limit can remain
// until the user edits it. Controls that the type doesn't show are filled too and hold usable
// values if the type is changed later.
void CScriptCommandForm::Unpack(const ScriptCommand& command) {
    // Read as unsigned, so a stored -1 becomes 65535. Attitude below takes the signed value
    // instead, because it may be negative.
    const int operand = std::uint16_t(command.value);
    const int param = command.arg;
    const int type = command.code;
    m_type = type;
    Value(C::Text) = operand;
    Value(C::DelayMode) = param <= 1 ? param : 2;
    Value(C::Answer) = param != 0;
    Value(C::Monster) = IsW6() ? 0 : operand;
    // Uses the Monster value set just above, so the order matters. Monster 0 means that no
    // particular one is chosen.
    Value(C::MonsterChoice) = Get(C::Monster) != 0;
    Value(C::Leaving) = param != 0;
    // Limited to the two types that have this box, so another type's parameter can't tick it when
    // the user switches to 22 or 23.
    Value(C::SearchAll) = (type == 22 || type == 23) && param != 0;
    Value(C::Item) = operand;
    Value(C::ReplacedItem) = param;
    Value(C::Notification) = param <= 1 ? param : 2;
    // Parameters above 1 all appear as choice 2, and the real number is remembered here for Pack.
    // A stored 7 shows as 2 and is written back as 7; if 0 or 1 was stored, picking choice 2
    // writes 2.
    m_unknownNotification = param <= 1 ? 2 : param;
    // Type 47 keeps its slot in the operand, the other types with a slot in the parameter.
    Value(C::Slot) = type == 47 ? operand : param;
    Value(C::ItemSlot) = operand;
    Value(C::EventId) = operand;
    Value(C::Flag) = operand;
    Value(C::Flag2) = param;
    Value(C::FlagAction) = param != 0;
    Value(C::Chance) = operand;
    Value(C::EventAction) = param;
    Value(C::DelayNumber) = param;
    // Stored from 1, held from 0: operand 3 becomes index 2, and Pack adds the 1 again. An operand
    // outside the list selects the first entry.
    Value(C::Attribute) = operand >= 1 && operand <= m_attributeCount + 1 ? operand - 1 : 0;
    // Shown from 1 but stored from 0, so parameter 0 is slide show 1.
    Value(C::SlideShow) = param + 1;
    Value(C::Npc) = operand;
    Value(C::CheckFor) = param;
    Value(C::Attitude) = command.value;
    // Stored with 100 added so that a negative number fits the unsigned parameter: 70 means -30.
    Value(C::Clamp) = param - 100;
    // A picture place uses four bits each for position, row and group, from the lowest up. Operand
    // 0x0512 gives position 2, row 1 and group 5. W6 counts its groups from 4, so there the same
    // operand shows group 1.
    Value(C::Row) = operand >> 4 & 0xF;
    Value(C::NewRow) = param >> 4 & 0xF;
    Value(C::Position) = operand & 0xF;
    Value(C::NewPosition) = param & 0xF;
    Value(C::Group) = (operand >> 8 & 0xF) - (IsW6() ? 4 : 0);
    Value(C::Picture) = param;
    Value(C::Amount) = operand;
    Value(C::Multiplier) = param;
    Value(C::TakeAmount) = operand;
    Value(C::GoldChoice) = operand != 0;
    Value(C::NotEnoughSlot) = param;
    Value(C::Fraction) = param;
    Value(C::AppearsAt) = param;
    Value(C::ScriptBlock) = operand;
    Value(C::Cells) = operand;
    // Type 36 has the direction in the operand, while type 37 needs the operand for the cells and
    // has it in the parameter.
    Value(C::Direction) = type == 36 ? operand : param;
    Value(C::Ending) = param;
    Value(C::Random) = param;
    Value(C::Sound) = operand;
    Value(C::Param1) = operand;
    Value(C::Param2) = param;
}

// Changes the type alone. The control values stay, so the numbers entered so far are carried over
// wherever the new type uses the same controls. An undefined type is refused and the old one kept.
bool CScriptCommandForm::SetType(int type) {
    if (!IsDefinedType(type))
        return false;
    m_type = type;
    return true;
}

ScriptLimit CScriptCommandForm::Limit(ScriptControl control) const {
    switch (control) {
    case C::Slot:
        // The slot range depends on the current type, so the type must be set before the slot.
        return {0, m_type == 47 ? 7 : 19};
    case C::NotEnoughSlot:
    case C::ItemSlot:
        return {0, 19};
    case C::Flag:
    case C::Flag2:
        return {0, 14};
    case C::Chance:
    case C::Fraction:
        return {0, 100};
    case C::DelayNumber:
    case C::Param2:
    case C::ReplacedItem:
        return {0, 255};
    case C::SlideShow:
        return {1, 40};
    case C::Group:
        return {0, 10};
    case C::Picture:
    case C::Sound:
        return {0, 99};
    case C::Multiplier:
        return {0, 250};
    case C::Cells:
        return {0, 64};
    case C::Random:
        return {0, 16};
    case C::Amount:
    case C::TakeAmount:
        return {0, 65000};
    case C::Attitude:
    case C::Clamp:
        return {-100, 100};
    case C::ScriptBlock:
        return {0, m_scriptCount - 1};
    case C::DelayMode:
    case C::Notification:
    case C::Row:
    case C::NewRow:
        return {0, 2};
    case C::Position:
    case C::NewPosition:
        return {0, IsW6() ? 4 : 2};
    case C::Direction:
    case C::Ending:
        return {0, 3};
    case C::Attribute:
        // The upper end is included, so there is one choice more than there are attributes,
        // matching the check in Unpack.
        return {0, m_attributeCount};
    case C::AppearsAt:
        return {0, kNpcPlaces - 1};
    case C::Answer:
    case C::MonsterChoice:
    case C::Leaving:
    case C::GoldChoice:
    case C::EventAction:
    case C::FlagAction:
    case C::SearchAll:
    case C::CheckFor:
        return {0, 1};
    default:
        // Everything else may use the full unsigned 16-bit operand.
        return {0, 65535};
    }
}

// Returns the value kept, which the caller can show in place of what was typed: a Chance of 150
// comes back as 100.
int CScriptCommandForm::Set(ScriptControl control, int value) {
    const ScriptLimit limit = Limit(control);
    return Value(control) = std::clamp(value, limit.low, limit.high);
}

// Takes the type as an argument, so it can answer for a type other than the current one. Several
// numbers mean different things in the two games: type 35 has a text and a random number in W6 but
// a sound in W7, so its controls test the game as well.
bool CScriptCommandForm::Shows(int type, ScriptControl control) const {
    const bool w6 = IsW6();
    const int t = LayoutType(type);
    switch (control) {
    case C::Text:
        return In(t, {1, 6}) || (w6 && In(t, {35, 41}));
    case C::DelayMode:
        return t == 1;
    case C::Answer:
        return t == 6;
    case C::MonsterChoice:
    case C::Monster:
        return !w6 && t == 2;
    case C::Leaving:
        return t == 3;
    case C::Position:
    case C::Group:
        return In(t, {4, 33, 43}) || (!w6 && t == 36);
    case C::Row:
        return !w6 && In(t, {4, 33, 36, 43});
    case C::Picture:
        return t == 4 || (!w6 && t == 36);
    case C::DelayNumber:
        return t == 5;
    case C::Param1:
    case C::Param2:
        return t == kRawType;
    case C::Item:
        return In(t, {9, 10, 22, 23, 42});
    case C::Notification:
        return t == 9;
    case C::Amount:
    case C::Multiplier:
        return t == 11;
    case C::TakeAmount:
    case C::NotEnoughSlot:
        return t == 12;
    case C::GoldChoice:
    case C::Fraction:
        return !w6 && t == 12;
    case C::EventId:
        return In(t, {14, 15, 18, 19, 25, 26});
    case C::EventAction:
        return In(t, {14, 15});
    case C::Flag:
        return In(t, {16, 17, 20, 21, 27, 28});
    case C::FlagAction:
        return In(t, {16, 17});
    case C::SearchAll:
        return In(t, {22, 23});
    case C::Chance:
        return In(t, {24, 29});
    case C::Slot:
        // Type 31 has a slot only in W6 and type 41 only in W7, because the other game uses that
        // parameter for something else.
        return In(t, {25, 26, 27, 28, 29, 34, 38, 46, 47}) || (w6 && t == 31) || (!w6 && t == 41);
    case C::Npc:
        return (!w6 && t == 30) || In(t, {48, 49});
    case C::AppearsAt:
        return !w6 && t == 30;
    case C::ItemSlot:
        return w6 && t == 31;
    case C::Attitude:
        return !w6 && In(t, {31, 41});
    case C::Clamp:
        return !w6 && t == 31;
    case C::Attribute:
        return t == 32;
    case C::NewPosition:
        return t == 33;
    case C::NewRow:
        return !w6 && t == 33;
    case C::Sound:
        return !w6 && t == 35;
    case C::Direction:
        return w6 && In(t, {36, 37});
    case C::Cells:
        return w6 && t == 37;
    case C::Random:
        return w6 && t == 35;
    case C::Ending:
        return w6 && t == 41;
    case C::ReplacedItem:
        return t == 42;
    case C::SlideShow:
        return In(t, {43, 44});
    case C::ScriptBlock:
        return t == 46;
    case C::Flag2:
        return t == 48;
    case C::CheckFor:
        return t == 49;
    case C::Count:
        break;
    }
    return false;
}

// A heading appears when at least one of its listed controls does. Controls that only appear
// beside a listed one are left out, such as Group and Row beside Position. Several headings can
// show together: type 25 brings up Event for its event and Assorted for its slot.
bool CScriptCommandForm::ShowsHeading(ScriptHeading heading) const {
    auto any = [this](std::initializer_list<C> controls) {
        return std::any_of(controls.begin(), controls.end(), [this](C c) { return Shows(c); });
    };
    switch (heading) {
    case ScriptHeading::Text:
        return any({C::Text});
    case ScriptHeading::Gold:
        return any({C::Amount, C::TakeAmount});
    case ScriptHeading::Picture:
        return any({C::Picture, C::Position, C::SlideShow});
    case ScriptHeading::Attack:
        return any({C::MonsterChoice});
    case ScriptHeading::Item:
        return any({C::Item, C::ReplacedItem});
    case ScriptHeading::Npc:
        return any({C::Npc});
    case ScriptHeading::Event:
        return any({C::EventId});
    case ScriptHeading::Alliance:
        return any({C::Attitude});
    case ScriptHeading::Flag:
        return any({C::Flag});
    case ScriptHeading::Assorted:
        return any({C::Slot, C::ScriptBlock, C::Attribute, C::Leaving, C::Sound, C::Chance, C::Param1,
                    C::Direction, C::Cells, C::DelayNumber, C::ItemSlot});
    case ScriptHeading::Count:
        break;
    }
    return false;
}

std::wstring CScriptCommandForm::SlotLabel() const {
    return LoadResStringPart(kIdsSlotLabels, m_type == 46 ? 1 : m_type == 47 ? 2 : 0);
}

// The reverse of the split in Unpack: position 2, row 1 and group 5 give 0x0512 in W7. W6 has no
// rows and gets 4 added to its group, with 4 as the lowest group written even if the held value is
// negative.
int CScriptCommandForm::PackPicturePlace() const {
    const int group = IsW6() ? std::max(Get(C::Group) + 4, 4) : Get(C::Group);
    const int row = IsW6() ? 0 : Get(C::Row) & 0xF;
    return (Get(C::Position) & 0xF) | row << 4 | (group & 0xF) << 8;
}

// Operand and parameter start at 0 and only the current type's controls fill them, so values left
// in hidden controls are not written.
ScriptCommand CScriptCommandForm::Pack() const {
    const bool w6 = IsW6();
    int operand = 0;
    int param = 0;
    switch (LayoutType(m_type)) {
    case 1:
        operand = Get(C::Text);
        param = Get(C::DelayMode);
        break;
    case 6:
        operand = Get(C::Text);
        param = Get(C::Answer);
        break;
    case 2:
        // With the choice off the operand stays 0, which Unpack reads as off again.
        if (!w6 && Get(C::MonsterChoice))
            operand = Get(C::Monster);
        break;
    case 3:
        param = Get(C::Leaving) ? 1 : 0;
        break;
    case 4:
        operand = PackPicturePlace();
        param = Get(C::Picture);
        break;
    case 33:
        operand = PackPicturePlace();
        // In W7 the new row goes above the new position, so position 1 in row 2 gives 0x21. W6
        // stores the position alone.
        param = (Get(C::NewPosition) & 0xF) | (w6 ? 0 : (Get(C::NewRow) & 0xF) << 4);
        break;
    case 43:
        operand = PackPicturePlace();
        param = Get(C::SlideShow) - 1;
        break;
    case 5:
        param = Get(C::DelayNumber);
        break;
    case 44:
        param = Get(C::SlideShow) - 1;
        break;
    case 9:
        operand = Get(C::Item);
        param = Get(C::Notification) == 2 ? m_unknownNotification : Get(C::Notification);
        break;
    case 10:
        operand = Get(C::Item);
        break;
    case 22:
    case 23:
        operand = Get(C::Item);
        param = Get(C::SearchAll) ? 1 : 0;
        break;
    case 11:
        operand = Get(C::Amount);
        param = Get(C::Multiplier);
        break;
    case 12:
        // W7 has two forms, told apart by the operand. The fraction form must leave it at 0, since
        // Unpack takes a non-zero operand as a fixed amount.
        if (w6 || Get(C::GoldChoice)) {
            operand = Get(C::TakeAmount);
            param = Get(C::NotEnoughSlot);
        } else {
            param = Get(C::Fraction);
        }
        break;
    case 14:
    case 15:
        operand = Get(C::EventId);
        param = Get(C::EventAction);
        break;
    case 18:
    case 19:
        operand = Get(C::EventId);
        break;
    case 16:
    case 17:
        operand = Get(C::Flag);
        param = Get(C::FlagAction) ? 1 : 0;
        break;
    case 20:
    case 21:
        operand = Get(C::Flag);
        break;
    case 24:
        operand = Get(C::Chance);
        break;
    case 25:
    case 26:
        operand = Get(C::EventId);
        param = Get(C::Slot);
        break;
    case 27:
    case 28:
        operand = Get(C::Flag);
        param = Get(C::Slot);
        break;
    case 29:
        operand = Get(C::Chance);
        param = Get(C::Slot);
        break;
    case 34:
    case 38:
        param = Get(C::Slot);
        break;
    case 30:
        if (!w6) {
            operand = Get(C::Npc);
            param = Get(C::AppearsAt);
        }
        break;
    case 49:
        operand = Get(C::Npc);
        param = Get(C::CheckFor);
        break;
    case 31:
        if (w6) {
            operand = Get(C::ItemSlot);
            param = Get(C::Slot);
        } else {
            operand = Get(C::Attitude);
            // Clamped again because Unpack can leave up to 155 here, from a parameter of 255. The
            // result is 0 to 200, which fits the byte.
            param = std::clamp(Get(C::Clamp), -100, 100) + 100;
        }
        break;
    case 32:
        operand = Get(C::Attribute) + 1;
        break;
    case 35:
        if (w6) {
            operand = Get(C::Text);
            param = Get(C::Random);
        } else {
            operand = Get(C::Sound);
        }
        break;
    case 36:
        if (w6) {
            operand = Get(C::Direction);
        } else {
            // The same bit layout as a W7 place from PackPicturePlace, which the W6 meaning of
            // this type doesn't use.
            operand = (Get(C::Position) & 0xF) | (Get(C::Row) & 0xF) << 4 | (Get(C::Group) & 0xF) << 8;
            param = Get(C::Picture);
        }
        break;
    case 37:
        if (w6) {
            operand = Get(C::Cells);
            param = Get(C::Direction);
        }
        break;
    case 41:
        if (w6) {
            operand = Get(C::Text);
            param = Get(C::Ending);
        } else {
            operand = Get(C::Attitude);
            param = Get(C::Slot);
        }
        break;
    case 42:
        operand = Get(C::Item);
        param = Get(C::ReplacedItem);
        break;
    case 46:
        operand = Get(C::ScriptBlock);
        param = Get(C::Slot);
        break;
    case 47:
        operand = Get(C::Slot);
        break;
    case 48:
        operand = Get(C::Npc);
        param = Get(C::Flag2);
        break;
    case kRawType:
        operand = Get(C::Param1);
        param = Get(C::Param2);
        break;
    // These types carry no data, so only the type is written, with both numbers 0.
    default: // 0, 8, 13, 39
        break;
    }
    ScriptCommand command;
    // Operands above 32767 become negative in the signed field, and Unpack restores them: 40000 is
    // stored as -25536 and read as 40000 again. A negative Attitude keeps its value on the way
    // through.
    command.value = std::int16_t(std::uint16_t(operand & 0xFFFF));
    command.arg = std::uint8_t(param & 0xFF);
    // The real type is written here, not the layout type, so a command of type 40 stays type 40
    // after being edited as raw numbers.
    command.code = std::uint8_t(m_type);
    return command;
}
