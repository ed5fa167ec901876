#pragma once
// The rules of the script command dialog without a window: one 4-byte command of an incident script taken
// apart into the values of every control the dialog has, whatever the command's type, so that switching
// the type shows sensible values; which controls and framed headings each type shows; the limits of the
// typed numbers; and packing the values of the chosen type back into 4 bytes, with the fields the type does
// not name stored as 0. The dialog maps its controls to these values; tests and the fuzz target use it
// directly.

#include "app/GameConstants.h"
#include "w7/maps/ScriptCommandDescriber.h"

#include <array>
#include <cstdint>
#include <string>

// One value of the dialog; combos and radio pairs hold their selection.
enum class ScriptControl : int {
    Text,          // text code
    DelayMode,     // "&Delay:" combo: no delay, wait for a button, delay
    Answer,        // unexpected answer combo
    MonsterChoice, // 0 the incident's monster, 1 a specific monster
    Monster,
    Leaving, // check box
    Position,
    Row, // W7
    Group,
    Picture,
    DelayNumber,
    Param1,
    Param2,
    Item,
    Notification, // combo: none, notify, "Unknown"
    Amount,
    Multiplier,
    GoldChoice, // 1 a certain amount of gold, 0 a fraction (W7)
    TakeAmount,
    NotEnoughSlot,
    Fraction,
    EventId,
    EventAction,
    Flag,
    FlagAction,
    SearchAll, // check box
    Chance,
    Slot,
    Npc, // an NPC, or the incident of type 48
    AppearsAt,
    ItemSlot, // W6 type 31
    Attitude,
    Clamp,
    Attribute, // combo selection: the attributes, then "Random Attribute"
    NewPosition,
    NewRow,
    Sound,
    Direction,
    Cells,
    Random,
    Ending,
    ReplacedItem,
    SlideShow,
    ScriptBlock,
    Flag2,
    CheckFor,
    Count
};
inline constexpr int kScriptControlCount = int(ScriptControl::Count);

enum class ScriptHeading : int {
    Text,
    Gold,
    Picture,
    Attack,
    Item,
    Npc,
    Event,
    Alliance,
    Flag,
    Assorted,
    Count
};

struct ScriptLimit {
    int low, high;
};

class CScriptCommandForm {
public:
    // attributeCount: the game's attributes (the combo adds "Random Attribute" after them); scriptCount: the
    // script blocks of the scenario.
    CScriptCommandForm(GameKind game, int attributeCount, int scriptCount);

    bool IsW6() const { return m_game == GameKind::W6; }
    // W6 defines types 0..44, W7 0..49.
    int TypeCount() const { return IsW6() ? 45 : 50; }
    bool IsDefinedType(int type) const { return type >= 0 && type < TypeCount(); }

    // Takes every value from the command; the command's type becomes the chosen type.
    void Unpack(const ScriptCommand& command);
    // The chosen type's values in 4 bytes. A type the game does not define stays as it was.
    ScriptCommand Pack() const;

    int Type() const { return m_type; }
    // The type the user chose in the combo; a type the game does not define is refused (false).
    bool SetType(int type);

    int Get(ScriptControl control) const { return m_values[std::size_t(control)]; }
    // A value the user gave, clamped into its limit for the chosen type; returns what is kept.
    int Set(ScriptControl control, int value);
    ScriptLimit Limit(ScriptControl control) const;

    // What the chosen type shows.
    bool Shows(ScriptControl control) const { return Shows(m_type, control); }
    bool Shows(int type, ScriptControl control) const;
    bool ShowsHeading(ScriptHeading heading) const;
    // "Script Slot", "Command" or "Script Slot to Jump", then ":".
    std::wstring SlotLabel() const;
    // The gold-taking amount controls are enabled while the amount radio is chosen (always in W6); the
    // fraction controls otherwise.
    bool IsTakeAmountEnabled() const { return IsW6() || Get(ScriptControl::GoldChoice) != 0; }
    // The monster pick button is enabled only for a specific monster.
    bool IsMonsterPickEnabled() const { return Get(ScriptControl::MonsterChoice) != 0; }

private:
    int& Value(ScriptControl control) { return m_values[std::size_t(control)]; }
    // The type whose fields layout and packing follow: types the game does not define, and 40, carry raw
    // parameters.
    int LayoutType(int type) const;
    int PackPicturePlace() const;

    GameKind m_game;
    int m_attributeCount;
    int m_scriptCount;
    int m_type = 0;
    // What "Unknown" stores for an Item Giving command: the stored parameter when it was not 0 or 1.
    int m_unknownNotification = 2;
    std::array<int, kScriptControlCount> m_values{};
};
