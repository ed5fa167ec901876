/*
 * Turns one map event record into a localized sentence for display. DescribeMapEvent checks its
 * pointers and the slot, then builds a Describer, which reads the record once and picks a method
 * by event kind; that method unpacks param, data1, data2 and extra and fills resource format
 * strings. Four kinds go through DescribeMapEventParams instead, which takes the wall sides and
 * the kind as arguments. The functions after it supply names for directions, maps and cells, and
 * parse the texts behind action forks. Bad pointers or slots give an empty string or zero, so
 * these checks must stay ahead of any slot access.
 */
#include "w7/maps/MapEventDescriber.h"

#include "app/DiceValue.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w7/maps/CellPictures.h"
#include "w7/maps/EventFieldCodec.h"

#include <cwctype>

namespace {

std::wstring S(unsigned id) {
    return LoadResString(id);
}
// Picks entry n of a string resource that holds several names. Callers use the raw field value as
// the index, so the order of entries in the resource is part of the data format.
std::wstring Part(unsigned id, int n) {
    return LoadResStringPart(id, n);
}

// The text so far gets ", " and the piece.
void Append(std::wstring& text, const std::wstring& piece) {
    text += L", ";
    text += piece;
}
// Callers pass masked bits such as p & kDeactivate. The conversion to bool makes any nonzero
// result true, so the position of the bit does not matter.
void AppendIf(std::wstring& text, bool condition, unsigned id) {
    if (condition)
        Append(text, S(id));
}
// A bit whose meaning is not named: "?Flag<n>".
void AppendFlagIf(std::wstring& text, bool condition, int n) {
    // The number n is just the label the user sees, not a bit position: the portcullis bit 0x100
    // is shown as flag 5.
    if (condition)
        Append(text, vl::FormatW(S(kIdsUnknownFlag), n));
}

std::wstring Act(int event) {
    return vl::FormatW(S(kIdsActivates), event);
}
std::wstring Deact(int event) {
    return vl::FormatW(S(kIdsDeactivates), event);
}

// "Activates event [e] <how>" when the activations are shown and the event is given.
void AppendActivation(std::wstring& text, bool activations, int event, unsigned how = 0) {
    // Event 0 stands for no event, so it adds nothing even when activations are shown.
    if (!activations || event == 0)
        return;
    std::wstring piece = Act(event);
    // A resource id of 0 means no qualifier; otherwise the separating space is added here.
    if (how)
        piece += L" " + S(how);
    Append(text, piece);
}

std::wstring Labelled(unsigned caption, const std::wstring& label) {
    return vl::FormatW(L"%s: '%s'", S(caption), label);
}

std::wstring Trim(const std::wstring& text) {
    std::size_t first = 0, last = text.size();
    // For text made up of blanks, first reaches last here, the second loop then stops at once and
    // the result is empty.
    while (first < last && std::iswspace(text[first]))
        ++first;
    while (last > first && std::iswspace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// The two characters read as a decimal number the way the C library reads one: leading blanks, a sign,
// then digits up to the first other character.
int ReadTwoDigitNumber(const std::wstring& pair) {
    // Examples: " 7" gives 7, "1x" gives 1, "-5" gives -5, and "ab" or an empty string gives 0. No
    // input is reported as an error.
    std::size_t i = 0;
    while (i < pair.size() && std::iswspace(pair[i]))
        ++i;
    bool negative = false;
    // The index moves past a plus as well as a minus, and just one sign is accepted: "+-" gives 0.
    if (i < pair.size() && (pair[i] == L'-' || pair[i] == L'+'))
        negative = pair[i++] == L'-';
    int value = 0;
    for (; i < pair.size() && pair[i] >= L'0' && pair[i] <= L'9'; ++i)
        value = value * 10 + (pair[i] - L'0');
    return negative ? -value : value;
}

// The state shared by the sentence methods. It is an aggregate: DescribeMapEvent fills the first
// eight members by position, and the remaining ones are computed from them in declaration order.
// Reordering members would therefore break both the braces there and the initializers below. It
// holds the context by reference, so the context must outlive it.
struct Describer {
    const IW7DescriberContext& ctx;
    const std::uint8_t* partA;
    const std::uint8_t* partB;
    int map;
    int slot;
    int currentMap;
    W7MapCellPos currentCell;
    bool activations;

    // These initializers form a chain: layout feeds w6, the slot accessor t and the kind, and t
    // gives the record e. They touch part B during construction, so partB and slot must already
    // have been checked.
    W7Layout layout = ctx.Layout();
    bool w6 = layout == W7Layout::W6;
    // The accessor is constructed from a non-const pointer, hence the cast. The Describer uses it
    // just to read the record.
    W7EventSlots t{const_cast<std::uint8_t*>(partB), layout};
    W7MapEventRecord e = t.Read(slot);
    int kind = GetMapEventKind(partB, layout, slot);
    std::wstring kindName = GetMapEventKindName(kind, layout);

    std::wstring Label(std::uint16_t code) const { return ctx.TextLabel(code, 40); }
    // When check is true, a code that matches currentCell is written as "this cell". Callers pass
    // true only if the cell belongs to the current map, because the same coordinates on another
    // map are a different place.
    std::wstring Cell(std::uint16_t code, bool check) const {
        return FormatCellCode(code, currentCell, check, false);
    }
    std::wstring Map(int m) const { return FormatMapName(ctx, m, currentMap, false); }
    std::wstring Entity(EntityKind k, int index) const { return ctx.EntityName(index, k); }

    std::wstring Sentence() const;

private:
    std::wstring Teleporter() const;
    std::wstring PartyMover() const;
    std::wstring Loot() const;
    std::wstring Fight() const;
    std::wstring Ladder() const;
    std::wstring Incident() const;
    std::wstring ItemEquipCheck() const;
    std::wstring NegativeEffect() const;
    std::wstring WallChange() const;
    std::wstring EventManager() const;
    std::wstring ActionFork() const;
    std::wstring QuestionOrTimeCheck() const;
    std::wstring NpcTheft() const;
    std::wstring Text() const;
    std::wstring ItemUsage() const;
    std::wstring ManagePortcullis() const;
    std::wstring DisplayFeatureChange() const;
    std::wstring Fountain() const;
    std::wstring HiddenThing() const;
    std::wstring SkillTest() const;
    std::wstring CheckNpcAlive() const;
    std::wstring DependentText() const;
};

// The fields of each event kind as the game packs them: bits of the param word unless a name says data1,
// data2 or extra. Bits the game uses but the editor cannot name are shown as numbered flags.
namespace TeleporterBits {
constexpr int kDeactivate = 0x800;
constexpr int kEndingSequenceMap = 99; // extra: the "map" that plays an ending sequence instead
} // namespace TeleporterBits

namespace PartyMoverBits {
// Example: param 0x0503 means 3 cells and direction mask 5, which is sides 0 and 2.
constexpr int kCells = 0xFF;
constexpr int kDirectionsShift = 8;
constexpr int kDirections = 0xF;
constexpr int kFlag1 = 0x1000, kFlag2 = 0x2000, kFlag3 = 0x4000;
} // namespace PartyMoverBits

namespace LootBits {
constexpr int kEvent = 0xFF;
constexpr int kInTheChest = 0x100;
constexpr int kNotAvailable = 0x200;
constexpr int kDeactivate = 0x400;
constexpr int kFlag2 = 0x800;
constexpr int kFacingShift = 12;
constexpr int kFacing = 3;
constexpr int kOnlyFacing = 0x4000;
} // namespace LootBits

namespace IncidentBits {
constexpr int kFacing = 3;
constexpr int kOnlyFacing = 4;
constexpr int kSkipMusic = 8;
} // namespace IncidentBits

namespace EquipCheckBits {
constexpr int kDeactivate = 1;
constexpr int kFlag2 = 2;
constexpr int kInInventory = 4;
constexpr int kFlag3 = 8;
} // namespace EquipCheckBits

namespace NegativeEffectBits {
constexpr int kSides = 0xF;
constexpr int kPowerShift = 4; // also the dice count
// Example: param 0x0234 holds effect 2, power 3 and 4 sides, so the damage reads 3d4.
constexpr int kPower = 0xF;
constexpr int kEffectShift = 8;
constexpr int kEffect = 0xF;
constexpr int kFlag3 = 0x1000;
constexpr int kDeactivate = 0x4000;
constexpr int kNoDamage = 0x8000;
constexpr int kLastResistance = 12; // data2: resistances 0-12, then two W7 skills
constexpr int kSkillResistance1 = 13, kSkillResistance2 = 14;
constexpr int kSkill1 = 11, kSkill2 = 23;
} // namespace NegativeEffectBits

namespace WallChangeBits {
constexpr int kFlag4 = 0x400;
constexpr int kDeactivate = 0x1000;
constexpr int kData1Flag1 = 1, kData1Flag2 = 4, kData1Flag3 = 8;
} // namespace WallChangeBits

namespace EventManagerBits {
constexpr int kWhenInactive = 0x8000;
constexpr int kExtraFlag4 = 1, kExtraFlag5 = 4, kExtraFlag6 = 8;
} // namespace EventManagerBits

namespace ActionForkBits {
constexpr int kFirst = 0xF; // first button or party option
constexpr int kCountShift = 4;
constexpr int kCount = 0xF;
constexpr int kFlag1 = 0x100;
constexpr int kLastButtonDoesNotAbort = 0x200;
constexpr int kFlag3 = 0x400;
constexpr int kPartyOptions = 0x2000;
constexpr int kRemovePressed = 0x4000;
} // namespace ActionForkBits

namespace TimeCheckBits {
// Two five-bit numbers side by side. Example: param 0x0288 gives from 8 (0x288 & 0x1F) and to 20
// (0x288 >> 5).
constexpr int kFrom = 0x1F;
constexpr int kToShift = 5;
constexpr int kTo = 0x1F;
constexpr int kDeactivate = 0x800; // also of the W6 question
constexpr int kFlag2 = 0x1000;
} // namespace TimeCheckBits

namespace NpcTheftBits {
constexpr int kDeactivate = 2;
constexpr int kFirstNpcItem = 400; // extra counts from the first NPC item
} // namespace NpcTheftBits

namespace TextBits {
constexpr int kDeactivate = 2;
constexpr int kAutoVanish = 4;
constexpr int kFacingShift = 4;
constexpr int kFacing = 3;
constexpr int kOnlyFacing = 0x40;
} // namespace TextBits

namespace ItemUsageBits {
// The low byte is the event to activate, the bits above it the event to deactivate: 0x0C05
// activates 5 and deactivates 12.
constexpr int kEvent = 0xFF;
constexpr int kDeactivatedShift = 8;
} // namespace ItemUsageBits

namespace PortcullisBits {
constexpr int kChainsSound = 0x400;
constexpr int kCloses = 0x800;
constexpr int kFlag10 = 0x1000;
constexpr int kData2Direction = 0xF;
constexpr int kData1AnimateOpening = 0x200;
// data1 bits shown as numbered flags.
constexpr std::pair<int, int> kData1Flags[] = {{1, 1},     {2, 2},     {4, 3},    {8, 4},
                                               {0x100, 5}, {0x400, 7}, {0x800, 8}};
} // namespace PortcullisBits

namespace FeatureChangeBits {
constexpr int kMessage = 0x400;
constexpr int kDeactivate = 0x1000;
} // namespace FeatureChangeBits

namespace FountainBits {
// The harm bits are the benefit bits moved up by eight, in the same order, so bit 0x01 raises what
// bit 0x100 lowers.
constexpr int kBenefits = 0x7F;
constexpr int kHarms = 0x7F00;
constexpr int kDiceShift = 4; // data2: count (and bonus) above, sides below
constexpr int kDiceSides = 0xF;
} // namespace FountainBits

namespace HiddenThingBits {
constexpr int kEvent = 0xFF;
constexpr int kDeactivate = 0x200;
constexpr int kTrulyHidden = 0x800;
constexpr int kFacingShift = 12;
constexpr int kFacing = 3;
constexpr int kOnlyFacing = 0x4000;
constexpr int kExtraSpecial = 4;
} // namespace HiddenThingBits

namespace SkillTestBits {
constexpr int kTarget = 0xFF;
constexpr int kFlag1 = 0x100;
constexpr int kDeactivate = 0x400;
constexpr int kAttributeShift = 11;
constexpr int kAttribute = 7;
// extra: 0 tests the attribute, these two a skill of a skill group, any other value is the number itself.
constexpr int kExtraAttribute = 0, kExtraSkillGroup1 = 255, kExtraSkillGroup2 = 254;
} // namespace SkillTestBits

namespace NpcAliveBits {
constexpr int kDeactivate = 2;
constexpr int kFlag2 = 4;
} // namespace NpcAliveBits

namespace DependentTextBits {
constexpr int kFirst = 0xFF;
constexpr int kCountShift = 8;
constexpr int kCount = 0xF;
constexpr int kFlag1 = 0x4000, kFlag2 = 0x8000;
} // namespace DependentTextBits

// Chooses the method by the kind found when the Describer was built. A kind without its own method
// is shown by its bare name, so a newly added kind still gives some text until a case is written
// for it.
std::wstring Describer::Sentence() const {
    switch (kind) {
    case kEventTeleporter:
        return Teleporter();
    case kEventPartyMover:
        return PartyMover();
    case kEventLoot:
        return Loot();
    case kEventFight:
        return Fight();
    case kEventLadder:
        return Ladder();
    case kEventIncident:
        return Incident();
    case kEventItemEquipCheck:
        return ItemEquipCheck();
    case kEventNegativeEffect:
        return NegativeEffect();
    case kEventWallChange:
        return WallChange();
    case kEventEventManager:
        return EventManager();
    case kEventActionFork:
        return ActionFork();
    case kEventQuestionOrTimeCheck:
        return QuestionOrTimeCheck();
    case kEventNpcTheft:
        return NpcTheft();
    case kEventText:
        return Text();
    case kEventItemUsage:
        return ItemUsage();
    case kEventManagePortcullis:
        return ManagePortcullis();
    case kEventDisplayFeatureChange:
        return DisplayFeatureChange();
    case kEventFountain:
        return Fountain();
    case kEventNoPathAnomalies:
    case kEventSecretButton:
    case kEventLockedDoor:
    case kEventWallInverter:
        // These kinds depend on wall sides, which GetRawSevenSides extracts from param. For
        // kEventNoPathAnomalies it returns 0, which does no harm because that branch does not use
        // the sides.
        return DescribeMapEventParams(ctx, partA, partB, map, slot,
                                      GetRawSevenSides(partB, layout, slot, kind), kind, activations);
    case kEventHiddenThing:
        return HiddenThing();
    case kEventSkillTest:
        return SkillTest();
    case kEventCheckNpcAlive:
        return CheckNpcAlive();
    case kEventDependentText:
        return DependentText();
    default:
        return kindName;
    }
}

std::wstring Describer::Teleporter() const {
    using namespace TeleporterBits;
    // Map 99 is a marker and not a destination. In that case data2 selects the sequence, and the
    // method returns before the cell, the map or the deactivate flag is looked at.
    if (e.extra == kEndingSequenceMap)
        return vl::FormatW(S(kIdsEndingSequence), GetEndingSequenceName(e.data2));
    // The cell code shares param with the deactivate bit. FormatCellCode masks the flag away, so
    // the whole word can be passed.
    std::wstring s = vl::FormatW(S(kIdsTeleporter), Part(kIdsTeleporterModes, e.data1),
                                 Cell(e.param, e.extra == currentMap), Map(e.extra));
    AppendIf(s, e.param & kDeactivate, kIdsDeactivateFlag);
    return s;
}

std::wstring Describer::PartyMover() const {
    using namespace PartyMoverBits;
    const int p = e.param;
    // A nonzero extra means the party moves, and the distance is shown. With 0 it turns, and the
    // cell count is left out of the sentence.
    std::wstring distance = e.extra ? L" " + vl::FormatW(S(kIdsForCells), p & kCells) : std::wstring();
    std::wstring s =
        vl::FormatW(S(kIdsPartyMover), GetPartyMoverActionName(e.extra),
                    FormatDirectionList((p >> kDirectionsShift) & kDirections), distance, int(e.data2));
    AppendFlagIf(s, p & kFlag1, 1);
    AppendFlagIf(s, p & kFlag2, 2);
    AppendFlagIf(s, p & kFlag3, 3);
    return s;
}

std::wstring Describer::Loot() const {
    using namespace LootBits;
    // Example: param 0x5007 activates event 7 and is accessible facing direction 1, since 0x4000
    // is set and (0x5000 >> 12) & 3 is 1. Without 0x4000 the facing bits are ignored.
    const int p = e.param;
    std::wstring s = vl::FormatW(L"%s '%s'", kindName, ctx.LootName(e.extra));
    AppendIf(s, p & kInTheChest, kIdsInTheChest);
    AppendIf(s, p & kDeactivate, kIdsDeactivateFlag);
    AppendIf(s, p & kNotAvailable, kIdsLootNotAvailable);
    if (p & kOnlyFacing)
        Append(s, vl::FormatW(S(kIdsAccessibleFacing), GetDirectionName((p >> kFacingShift) & kFacing)));
    AppendFlagIf(s, p & kFlag2, 2);
    AppendActivation(s, activations, p & kEvent);
    // In data1 and data2, 0 means there is no text, so no label is printed for it.
    if (e.data1)
        Append(s, Labelled(kIdsPreambleText, Label(e.data1)));
    if (e.data2)
        Append(s, Labelled(kIdsActivationText, Label(e.data2)));
    return s;
}

std::wstring Describer::Fight() const {
    // The decoder hides where each layout keeps these fields. monsterOrSet has two meanings: the
    // number of a monster set when random is true, otherwise the index of a monster whose name is
    // looked up.
    W7FightFields f = DecodeFightFields(e, layout);
    std::wstring s = f.random ? vl::FormatW(S(kIdsFightRandom), f.monsterOrSet)
                              : vl::FormatW(S(kIdsFightSpecific), Entity(kEntityMonster, f.monsterOrSet));
    AppendIf(s, f.deactivate, kIdsDeactivateFlag);
    return s;
}

std::wstring Describer::Ladder() const {
    // data2: 0 north-south, 1 east-west, anything else any facing.
    std::wstring facing = e.data2 == 0   ? vl::FormatW(L"%s-%s", GetDirectionName(2), GetDirectionName(0))
                          : e.data2 == 1 ? vl::FormatW(L"%s-%s", GetDirectionName(3), GetDirectionName(1))
                                         : S(kIdsAny);
    // Any nonzero data1 is reduced to 1, so the lookup stays within the first two entries. The
    // cell may read as "this cell" only when extra names the current map.
    return vl::FormatW(S(kIdsLadder), facing, Part(kIdsLadderDirections, e.data1 ? 1 : 0),
                       Cell(e.param, e.extra == currentMap), Map(e.extra));
}

std::wstring Describer::Incident() const {
    using namespace IncidentBits;
    const int p = e.param;
    // The two facing bits mean something only when kOnlyFacing is set. Facing 0 is a real
    // direction, so it cannot serve as "none".
    std::wstring facing =
        p & kOnlyFacing ? L" " + vl::FormatW(S(kIdsTo), GetDirectionName(p & kFacing)) : std::wstring();
    std::wstring s = vl::FormatW(L"%s '%s'%s", kindName, Entity(kEntityIncident, e.extra), facing);
    AppendIf(s, p & kSkipMusic, kIdsSkipMusic);
    return s;
}

std::wstring Describer::ItemEquipCheck() const {
    using namespace EquipCheckBits;
    const int p = e.param;
    std::wstring s = vl::FormatW(S(kIdsEquipCheck), Entity(kEntityItem, e.data1),
                                 S(p & kInInventory ? kIdsInInventory : kIdsMapEventDescriberEquipped));
    // Here data2 holds the event for success and extra the one for failure. Other tests use
    // different fields for the pair, so do not copy these lines between kinds.
    AppendActivation(s, activations, e.data2, kIdsOnSuccess);
    AppendActivation(s, activations, e.extra, kIdsOnFailure);
    AppendIf(s, p & kDeactivate, kIdsDeactivateFlag);
    AppendFlagIf(s, p & kFlag2, 2);
    AppendFlagIf(s, p & kFlag3, 3);
    return s;
}

std::wstring Describer::NegativeEffect() const {
    using namespace NegativeEffectBits;
    const int p = e.param;
    // The value p1 serves twice: as the power of the effect and as the number of dice. The
    // sentence can therefore show it in both places.
    int effect = (p >> kEffectShift) & kEffect, p1 = (p >> kPowerShift) & kPower, p2 = p & kSides;
    // With effect 0 there is nothing for the power to apply to, so it is left out.
    std::wstring power = effect ? L", " + vl::FormatW(S(kIdsMapEventDescriberPower), p1) : std::wstring();
    // Damage needs both a dice count and a number of sides, and kNoDamage suppresses it even if
    // both are present. Param 0x8034 has 3d4 stored but shows no damage.
    std::wstring damage = !(p & kNoDamage) && p1 && p2
                              ? L", " + vl::FormatW(L"%s %id%i", S(kIdsDeliversDamage), p1, p2)
                              : std::wstring();
    // Stays empty for a data2 value above 14, and in the W6 layout for 13 and 14 too, as those two
    // name skills in W7 only.
    std::wstring resistance;
    if (e.data2 <= kLastResistance)
        resistance = ctx.ResistanceName(e.data2);
    else if (!w6 && e.data2 == kSkillResistance1)
        resistance = ctx.SkillName(kSkill1);
    else if (!w6 && e.data2 == kSkillResistance2)
        resistance = ctx.SkillName(kSkill2);
    std::wstring s = vl::FormatW(S(kIdsNegativeEffect), kindName, GetNegativeEffectName(ctx, effect), power,
                                 damage, resistance, int(e.extra));
    AppendIf(s, p & kDeactivate, kIdsDeactivateFlag);
    AppendFlagIf(s, p & kFlag3, 3);
    if (e.data1)
        Append(s, Labelled(kIdsText, Label(e.data1)));
    return s;
}

std::wstring Describer::WallChange() const {
    using namespace WallChangeBits;
    W7WallChangeFields w = DecodeWallChangeFields(e, layout);
    // The record is described without a map of its own, so the cell is compared with the current
    // one unconditionally. The four walls come from the decoder because their packing depends on
    // the layout.
    std::wstring s = vl::FormatW(S(kIdsWallChange), Cell(e.param, true), GetWallTypeName(layout, w.north),
                                 GetWallTypeName(layout, w.east), GetWallTypeName(layout, w.south),
                                 GetWallTypeName(layout, w.west));
    AppendIf(s, e.param & kDeactivate, kIdsDeactivateFlag);
    AppendFlagIf(s, e.data1 & kData1Flag1, 1);
    AppendFlagIf(s, e.data1 & kData1Flag2, 2);
    AppendFlagIf(s, e.data1 & kData1Flag3, 3);
    AppendFlagIf(s, e.param & kFlag4, 4);
    return s;
}

std::wstring Describer::EventManager() const {
    using namespace EventManagerBits;
    W7EventManagerFields f = DecodeEventManagerFields(e, layout);
    std::wstring condition;
    // Both fields at 0 mean the change is unconditional. Equal values name a single event: 7 and 7
    // use the wording for one event, 3 and 7 the wording for two.
    if (e.data1 != 0 || e.data2 != 0) {
        std::wstring state = S(e.param & kWhenInactive ? kIdsInactive : kIdsActive);
        condition = L" " + (e.data1 == e.data2
                                ? vl::FormatW(S(kIdsWhenEventIs), int(e.data1), state)
                                : vl::FormatW(S(kIdsWhenEventsAre), int(e.data1), int(e.data2), state));
    }
    // Switching events is the whole point of this kind, so the target is shown even when
    // activations is false, unlike the events added by AppendActivation.
    std::wstring s =
        vl::FormatW(S(kIdsEventManager), f.deactivates ? Deact(f.targetEvent) : Act(f.targetEvent),
                    Map(f.targetMap), condition);
    AppendFlagIf(s, e.extra & kExtraFlag4, 4);
    AppendFlagIf(s, e.extra & kExtraFlag5, 5);
    AppendFlagIf(s, e.extra & kExtraFlag6, 6);
    return s;
}

std::wstring Describer::ActionFork() const {
    using namespace ActionForkBits;
    const int p = e.param;
    // The preamble is found by adding extra to data1. The sum is cut to 16 bits because text codes
    // have that width.
    std::wstring preamble = Labelled(kIdsPreambleText, Label(std::uint16_t(e.data1 + e.extra)));
    std::wstring s;
    // This bit divides the kind in two: a choice among party options, or a code entered with
    // buttons. ReadActionForkCode handles the second form alone and returns 0 for the first.
    if (p & kPartyOptions) {
        s = vl::FormatW(S(kIdsPartyOptions), p & kFirst, (p >> kCountShift) & kCount, preamble);
    } else {
        std::wstring caption;
        std::vector<std::wstring> buttons;
        // A negative result means the code length disagrees with the click count. The detailed
        // message left in buttons is not used here; the sentence becomes the general text for an
        // invalid code. A result of 0 goes on with an empty sequence.
        if (ReadActionForkCode(ctx, partB, layout, slot, caption, buttons) < 0)
            return S(kIdsInvalidCodeInput);
        std::wstring sequence;
        for (std::size_t i = 0; i < buttons.size(); ++i)
            sequence += (i ? L", " : L"") + buttons[i];
        s = vl::FormatW(S(kIdsCodeInput), caption, p & kFirst, (p >> kCountShift) & kCount, sequence);
        Append(s, preamble);
    }
    // This bit works in reverse: the abort note appears when it is clear. It applies to both forms
    // of the fork.
    AppendIf(s, !(p & kLastButtonDoesNotAbort), kIdsLastButtonAbort);
    AppendIf(s, p & kRemovePressed, kIdsRemovePressed);
    AppendFlagIf(s, p & kFlag1, 1);
    AppendFlagIf(s, p & kFlag3, 3);
    return s;
}

std::wstring Describer::QuestionOrTimeCheck() const {
    using namespace TimeCheckBits;
    const int p = e.param;
    std::wstring s;
    // One event kind has two meanings. In the W6 layout it is a question, with its text in data1
    // and the events in data2 and extra; otherwise it is a time check with the events in data1 and
    // data2. The deactivate bit and flag 2 are shared.
    if (w6) {
        s = vl::FormatW(S(kIdsQuestion), Label(e.data1));
        AppendActivation(s, activations, e.data2, kIdsOnCorrectAnswer);
        AppendActivation(s, activations, e.extra, kIdsOnWrongAnswer);
    } else {
        s = vl::FormatW(S(kIdsTimeCheck), p & kFrom, (p >> kToShift) & kTo);
        AppendActivation(s, activations, e.data1, kIdsOnSuccess);
        AppendActivation(s, activations, e.data2, kIdsOnFailure);
    }
    AppendIf(s, p & kDeactivate, kIdsDeactivateFlag);
    AppendFlagIf(s, p & kFlag2, 2);
    return s;
}

std::wstring Describer::NpcTheft() const {
    using namespace NpcTheftBits;
    // These fragments go into the middle of the format string, not at the end of the text, so
    // AppendActivation cannot be used and its two conditions are repeated here.
    std::wstring npcs = activations && e.data2 ? L", " + vl::FormatW(S(kIdsNpcsActivate), int(e.data2)) : L"";
    std::wstring party =
        activations && e.data1 ? L", " + vl::FormatW(S(kIdsPartyActivates), int(e.data1)) : L"";
    // extra is an offset and not an item index: 0 means item 400 and 5 means item 405.
    std::wstring s = vl::FormatW(S(kIdsNpcTheft), npcs, party, Entity(kEntityItem, e.extra + kFirstNpcItem));
    AppendIf(s, e.param & kDeactivate, kIdsDeactivateFlag);
    return s;
}

std::wstring Describer::Text() const {
    using namespace TextBits;
    const int p = e.param;
    std::wstring s = vl::FormatW(L"%s '%s'", kindName, Label(e.data1));
    AppendIf(s, p & kAutoVanish, kIdsAutoVanish);
    AppendIf(s, p & kDeactivate, kIdsDeactivateFlag);
    if (p & kOnlyFacing)
        Append(s, vl::FormatW(S(kIdsVisibleFacing), GetDirectionName((p >> kFacingShift) & kFacing)));
    return s;
}

std::wstring Describer::ItemUsage() const {
    using namespace ItemUsageBits;
    const int p = e.param;
    // data2 is a mask of directions here, so several can be listed; 0 means no facing is required
    // and the phrase is dropped.
    std::wstring facing = e.data2 ? L" " + vl::FormatW(S(kIdsFacing), FormatDirectionList(e.data2)) : L"";
    std::wstring s = vl::FormatW(S(kIdsItemUsage), Entity(kEntityItem, e.data1), facing, int(e.extra));
    AppendActivation(s, activations, p & kEvent);
    if (activations && (p >> kDeactivatedShift) != 0)
        Append(s, Deact(p >> kDeactivatedShift));
    return s;
}

std::wstring Describer::ManagePortcullis() const {
    using namespace PortcullisBits;
    const int p = e.param;
    // data2 also feeds the direction through its low four bits, so higher bits do not disturb the
    // name.
    std::wstring s = vl::FormatW(S(kIdsPortcullis), S(p & kCloses ? kIdsCloses : kIdsOpens),
                                 GetDirectionName(e.data2 & kData2Direction), Cell(e.param, true));
    Append(s, S(e.extra ? kIdsPlaysSound : kIdsSilent));
    AppendIf(s, p & kChainsSound, kIdsChainsSound);
    AppendIf(s, e.data1 & kData1AnimateOpening, kIdsAnimateOpening);
    // The numbering in the table skips 6 because data1 bit 0x200, which lies between flags 5 and
    // 7, has its own wording above.
    for (const auto& [bit, number] : kData1Flags)
        AppendFlagIf(s, e.data1 & bit, number);
    AppendFlagIf(s, p & kFlag10, 10);
    return s;
}

std::wstring Describer::DisplayFeatureChange() const {
    using namespace FeatureChangeBits;
    // The current map is passed along because one W7 feature code has a different name on certain
    // maps.
    std::wstring s = vl::FormatW(S(kIdsFeatureChange), GetDisplayFeatureName(layout, e.data1, currentMap),
                                 GetDirectionName(e.extra), Cell(e.param, true), int(e.data2));
    AppendIf(s, e.param & kMessage, kIdsMessageFlag);
    AppendIf(s, e.param & kDeactivate, kIdsDeactivateFlag);
    return s;
}

std::wstring Describer::Fountain() const {
    using namespace FountainBits;
    const int p = e.param;
    DiceValue dice;
    // The upper part of data2 supplies both the bonus and the dice count. Example: 0x36 means 3
    // dice with 6 sides and a bonus of 3.
    dice.bonus = std::int16_t(e.data2 >> kDiceShift);
    dice.count = std::uint8_t(e.data2 >> kDiceShift);
    dice.sides = std::uint8_t(e.data2 & kDiceSides);
    // Each bit raises or lowers a pool or a condition.
    struct Piece {
        int bit;
        const wchar_t* sign;
        // Decides which word list the index in which refers to: PoolWord when true, ConditionWord
        // when false. The same index therefore names two different things.
        bool pool;
        int which;
    };
    // A benefit raises a pool or lowers a condition; the harm table reverses both signs. The sign
    // strings are format strings, so each needs its %s.
    static constexpr Piece kBenefit[] = {{0x01, L"+%s ", true, 0},  {0x02, L"+%s ", true, 1},
                                         {0x04, L"+%s ", true, 2},  {0x08, L"-%s ", false, 2},
                                         {0x10, L"-%s ", false, 1}, {0x20, L"-%s ", false, 3},
                                         {0x40, L"-%s ", false, 0}};
    static constexpr Piece kHarm[] = {{0x100, L"-%s ", true, 0},   {0x200, L"-%s ", true, 1},
                                      {0x400, L"-%s ", true, 2},   {0x800, L"+%s ", false, 2},
                                      {0x1000, L"+%s ", false, 1}, {0x2000, L"+%s ", false, 3},
                                      {0x4000, L"+%s ", false, 0}};
    auto pieces = [&](const auto& list, unsigned caption) {
        std::wstring text = vl::FormatW(L", %s: ", S(caption));
        for (const Piece& piece : list)
            if (p & piece.bit)
                text += vl::FormatW(piece.sign,
                                    piece.pool ? ctx.PoolWord(piece.which) : ctx.ConditionWord(piece.which));
        return text;
    };
    // The caption is printed only if at least one bit of the group is set; otherwise the whole
    // fragment is empty.
    std::wstring benefit = p & kBenefits ? pieces(kBenefit, kIdsBenefit) : L"";
    std::wstring harm = p & kHarms ? pieces(kHarm, kIdsHarm) : L"";
    return vl::FormatW(S(kIdsFountain), GetDirectionName(e.extra), FormatDice(dice, false), benefit, harm);
}

std::wstring Describer::HiddenThing() const {
    using namespace HiddenThingBits;
    const int p = e.param;
    std::wstring facing = p & kOnlyFacing
                              ? L" " + vl::FormatW(S(kIdsTo), GetDirectionName((p >> kFacingShift) & kFacing))
                              : L"";
    std::wstring s = kindName + facing;
    // One record can activate two events, one in the low byte of param and one in data2. Either is
    // left out when it is 0.
    AppendActivation(s, activations, p & kEvent);
    AppendActivation(s, activations, e.data2);
    if (e.data1)
        Append(s, Labelled(kIdsText, Label(e.data1)));
    AppendIf(s, p & kDeactivate, kIdsDeactivateFlag);
    AppendIf(s, e.extra & kExtraSpecial, kIdsSpecialFlag);
    AppendIf(s, p & kTrulyHidden, kIdsTrulyHidden);
    return s;
}

std::wstring Describer::SkillTest() const {
    using namespace SkillTestBits;
    const int p = e.param;
    const GameConstantSet& constants = GameConstantsFor(ctx.Game());
    std::wstring subject;
    // extra selects what is tested. At 0 the attribute index sits in bits 11 to 13 of param:
    // 0x1800 gives attribute 3. At 255 it is the second skill of group 1, at 254 the first skill
    // of group 2, and for other values extra is the number itself.
    if (e.extra == kExtraAttribute)
        subject = ctx.AttributeName((p >> kAttributeShift) & kAttribute);
    else if (e.extra == kExtraSkillGroup1)
        subject = ctx.SkillName(constants.skillGroups[1].first + 1);
    else if (e.extra == kExtraSkillGroup2)
        subject = ctx.SkillName(constants.skillGroups[2].first);
    else
        subject = vl::FormatW(S(kIdsStaticNumber), int(e.extra));
    std::wstring s = vl::FormatW(S(kIdsSkillTest), subject, p & kTarget);
    AppendActivation(s, activations, e.data1, kIdsOnSuccess);
    AppendActivation(s, activations, e.data2, kIdsOnFailure);
    AppendIf(s, p & kDeactivate, kIdsDeactivateFlag);
    AppendFlagIf(s, p & kFlag1, 1);
    return s;
}

std::wstring Describer::CheckNpcAlive() const {
    using namespace NpcAliveBits;
    W7NpcAliveFields f = DecodeNpcAliveFields(e, layout);
    // The NPC is looked up in the incident names, so f.npc is an index into that list.
    std::wstring s = vl::FormatW(S(kIdsNpcAlive), Entity(kEntityIncident, f.npc));
    AppendActivation(s, activations, f.aliveEvent, kIdsIfAlive);
    AppendActivation(s, activations, f.deadEvent, kIdsIfDead);
    AppendIf(s, e.param & kDeactivate, kIdsDeactivateFlag);
    AppendFlagIf(s, e.param & kFlag2, 2);
    return s;
}

std::wstring Describer::DependentText() const {
    using namespace DependentTextBits;
    const int p = e.param;
    int first = p & kFirst, count = (p >> kCountShift) & kCount;
    // Prints the first and last number of the run, then count + 1. Example: param 0x0305 has first
    // 5 and count 3, so it shows 5, 7 and 4.
    std::wstring s = vl::FormatW(S(kIdsDependentText), kindName, first, first + count - 1, count + 1,
                                 int(e.extra), Label(e.data1));
    AppendFlagIf(s, p & kFlag1, 1);
    AppendFlagIf(s, p & kFlag2, 2);
    return s;
}

// The number of slots depends on the layout, so a slot has to be checked against the layout it
// will be read with.
bool ValidSlot(W7Layout layout, int slot) {
    return slot >= 0 && slot < GetMapDims(layout).slots;
}

} // namespace

std::wstring DescribeMapEvent(const IW7DescriberContext& context, const std::uint8_t* partA,
                              const std::uint8_t* partB, int map, int slot, int currentMap,
                              const W7MapCellPos& currentCell, bool activations) {
    // The check must come before the Describer is built, since its member initializers already
    // read the slot.
    if (!partA || !partB || !ValidSlot(context.Layout(), slot))
        return {};
    // The values are matched to the members by position, so their order must follow the
    // declaration of Describer.
    Describer d{context, partA, partB, map, slot, currentMap, currentCell, activations};
    return vl::FormatW(L"[%i] %s", int(d.e.eventId), d.Sentence());
}

std::wstring DescribeMapEventOfMap(const IW7DescriberContext& context, const W7Map& map, int slot,
                                   bool activations) {
    // Checked here as well as in DescribeMapEvent, because the Cell(slot) argument is evaluated
    // before that function gets to run its own check.
    if (!ValidSlot(map.Layout(), slot))
        return {};
    // The map counts as its own current map and the event's cell as the current cell, so targets
    // inside it read as "this map" and "this cell".
    return DescribeMapEvent(context, map.PartA(), map.PartB(), map.MapIndex(), slot, map.MapIndex(),
                            map.Slots().Cell(slot), activations);
}

// Describes the kinds whose text depends on wall sides. The sides and the kind come from the
// caller, while data1, data2 and extra are still read from the slot, so the caller must pass a
// kind that fits the record. No event number is put in front, and other kinds give an empty
// string.
std::wstring DescribeMapEventParams(const IW7DescriberContext& context, const std::uint8_t* partA,
                                    const std::uint8_t* partB, int map, int slot, int sides, int kind,
                                    bool activations) {
    const W7Layout layout = context.Layout();
    if (!partA || !partB || !ValidSlot(layout, slot))
        return {};
    W7EventSlots t{const_cast<std::uint8_t*>(partB), layout};
    const W7MapEventRecord e = t.Read(slot);
    const std::wstring kindName = GetMapEventKindName(kind, layout);
    bool plural = false;
    std::wstring s;
    switch (kind) {
    case kEventNoPathAnomalies:
        s = vl::FormatW(S(kIdsAtThisCell), kindName);
        AppendIf(s, e.extra & 0x20, kIdsDeactivateFlag);
        AppendFlagIf(s, e.extra & 0x40, 1);
        return s;
    case kEventSecretButton: {
        // FormatDirectionList sets plural when it lists more than one side, and the format string
        // with the matching grammar is chosen from that.
        std::wstring directions = FormatDirectionList(sides, &plural);
        return vl::FormatW(S(plural ? kIdsOnWalls : kIdsOnWall), kindName, directions);
    }
    case kEventLockedDoor: {
        std::wstring lock;
        // The lockpicking number is shown only if some side can be picked and the number is not 0.
        // A key item in data2 is added on its own, or joined with "or by" when both ways exist.
        if (IsLockedDoorPickable(partB, layout, slot) && e.extra != 0)
            lock = vl::FormatW(S(kIdsLockpicking), int(e.extra));
        if (e.data2 != 0) {
            if (!lock.empty())
                lock += S(kIdsOrBy);
            lock += context.EntityName(e.data2, kEntityItem);
        }
        std::wstring directions = FormatDirectionList(sides, &plural);
        s = vl::FormatW(S(plural ? kIdsLockedDoors : kIdsLockedDoor), directions);
        if (!lock.empty())
            s += L"; " + lock;
        AppendActivation(s, activations, e.data1);
        return s;
    }
    case kEventWallInverter: {
        // The walls are looked up at the event's own cell, taken from the slot. This is the one
        // branch that reads part A.
        const W7MapCellPos cell = t.Cell(slot);
        const W7MapCellWalls walls = GetCellWalls(partA, layout, map, cell.quadrant, cell.x, cell.y);
        // The order north, east, south, west matches side bits 0 to 3, so bySide[side] and 1 <<
        // side refer to the same wall.
        const int bySide[4] = {walls.north, walls.east, walls.south, walls.west};
        s = vl::FormatW(L"%s: ", kindName);
        bool first = true;
        for (int side = 0; side < 4; ++side) {
            if (!(sides & (1 << side)))
                continue;
            if (!first)
                s += L", ";
            first = false;
            // The present picture decides the wording: an open side is reported as an invisible
            // wall, a side with a visible picture as an illusion.
            const bool open = IsOpenWallPicture(GetWallPicture(layout, map, bySide[side]), layout);
            const unsigned id = open ? kIdsInvisibleWall : kIdsIllusionWall;
            s += vl::FormatW(S(id), FormatDirectionList(1 << side));
        }
        return s;
    }
    default:
        return s;
    }
}

// Returns a mask with bit 0 for north, 1 for east, 2 for south and 3 for west. Bad input, and
// kinds that store no sides in param, give 0.
int GetRawSevenSides(const std::uint8_t* partB, W7Layout layout, int slot, int kind) {
    if (!partB || !ValidSlot(layout, slot))
        return 0;
    const int param = W7EventSlots{const_cast<std::uint8_t*>(partB), layout}.Param(slot);
    int sides = 0;
    switch (kind) {
    case kEventSecretButton:
        // The high byte must be exactly one of these values, which are the upper bits of four
        // two-bit groups. Example: param 0x2000 has high byte 32 and gives mask 4, south. Two bits
        // set together match no case and give 0.
        switch (param >> 8) {
        case 2:
            return 1;
        case 8:
            return 2;
        case 32:
            return 4;
        case 128:
            return 8;
        default:
            return 0;
        }
    case kEventLockedDoor:
    case kEventWallInverter:
        for (int side = 0; side < 4; ++side) {
            // Two bits of param belong to each side. A locked door counts any nonzero group, a
            // wall inverter only the value 3. Example: param 0x0D has groups 1 and 3 for sides 0
            // and 1, so the door gives mask 3 and the inverter mask 2.
            int group = (param >> (2 * side)) & 3;
            if (kind == kEventLockedDoor ? group != 0 : group == 3)
                sides |= 1 << side;
        }
        return sides;
    default:
        return 0;
    }
}

bool IsLockedDoorPickable(const std::uint8_t* partB, W7Layout layout, int slot) {
    if (!partB || !ValidSlot(layout, slot))
        return false;
    // 0x55 covers the lower bit of the four side groups. A group of 1 or 3 makes the door
    // pickable, while a group of 2 marks a locked side that cannot be picked. One pickable side is
    // enough.
    return (W7EventSlots{const_cast<std::uint8_t*>(partB), layout}.Param(slot) & 0x55) != 0;
}

std::wstring FormatDirectionList(int mask, bool* plural) {
    // The flag is optional and is cleared first, so a caller may reuse one variable for several
    // calls.
    if (plural)
        *plural = false;
    // An empty mask has its own entry, number 4, after the four directions. A mask with only bits
    // above the fourth set passes this test but gives an empty string.
    if (mask == 0)
        return GetDirectionName(4);
    std::wstring text;
    for (int side = 0; side < 4; ++side) {
        if (!(mask & (1 << side)))
            continue;
        if (!text.empty()) {
            text += L", ";
            // Reached at the second listed side, which is exactly when plural wording is needed.
            if (plural)
                *plural = true;
        }
        text += GetDirectionName(side);
    }
    return text;
}

std::wstring GetDirectionName(int direction) {
    return Part(kIdsDirections, direction & 0xFF);
}

std::wstring GetWallTypeName(W7Layout layout, int code) {
    return Part(layout == W7Layout::W6 ? kIdsW6WallTypes : kIdsW7WallTypes, code);
}

std::wstring GetEndingSequenceName(int sequence) {
    // 0 is reserved for none, so the resource entries start with sequence 1, and 1 is subtracted
    // to find the entry.
    return sequence == 0 ? S(kIdsNone) : Part(kIdsEndingSequences, sequence - 1);
}

std::wstring GetDisplayFeatureName(W7Layout layout, int code, int map) {
    if (code == 0)
        return S(kIdsNone);
    // W7 uses feature code 12 for two things, and the map number tells them apart. The test on the
    // layout keeps W6 code 12 on the ordinary table.
    if (layout == W7Layout::W7 && code == 12)
        return S(map == 22 || map == 25 || map == 28 ? kIdsEggs : kIdsStatue);
    return Part(layout == W7Layout::W6 ? kIdsW6Features : kIdsW7Features, code);
}

std::wstring GetPartyMoverActionName(int moves) {
    return S(moves ? kIdsMove : kIdsTurn);
}

// The effect numbers in events do not follow the order of the names: 1 to 3 map to names 12 to 14,
// 4 to 10, 5 to 16, and 6 to 15 to names 0 to 9. NegativeEffect passes four bits, so its values
// are covered; anything outside 0 to 15 gives an empty string.
std::wstring GetNegativeEffectName(const IW7DescriberContext& context, int effect) {
    if (effect == 0)
        return S(kIdsNone);
    if (effect >= 1 && effect <= 3)
        return context.EffectName(effect + 11);
    if (effect == 4)
        return context.EffectName(10);
    if (effect == 5)
        return context.EffectName(16);
    if (effect >= 6 && effect <= 15)
        return context.EffectName(effect - 6);
    return {};
}

std::wstring GetMapKindName(W7Layout layout, int kind) {
    if (kind >= 0 && kind <= 20) {
        std::wstring name = Part(kIdsDisplayKinds, kind);
        // An empty entry means the number has no display name, so the lookup falls through to the
        // event kind names, as it does for numbers outside 0 to 20.
        if (!name.empty())
            return name + S(kIdsDisplaySuffix);
    }
    return GetMapEventKindName(kind, layout);
}

std::wstring FormatMapName(const IW7DescriberContext& context, int map, int currentMap, bool shortForm) {
    // Tested before the short form, so the current map reads as "this map" in both forms.
    if (map == currentMap)
        return S(kIdsThisMap);
    if (shortForm)
        return vl::FormatW(S(kIdsMapShort), map);
    return vl::FormatW(S(kIdsMapLong), map, context.MapName(map));
}

std::wstring FormatCellPosition(int quadrant, int x, int y, const W7MapCellPos& currentCell, bool check,
                                bool shortForm) {
    // The comparison is skipped when check is false, because the cell may then be on another map.
    if (check && quadrant == currentCell.quadrant && x == currentCell.x && y == currentCell.y)
        return S(kIdsThisCell);
    return vl::FormatW(S(shortForm ? kIdsCellShort : kIdsQuadrantCell), quadrant, x, y);
}

std::wstring FormatCellCode(std::uint16_t code, const W7MapCellPos& currentCell, bool check, bool shortForm) {
    // The cell takes up the low ten bits. Event records keep flags above them in the same word,
    // and without the mask those would change the cell: 0x1005 must decode as 0x005.
    W7MapCellPos cell = DecodeMapCellCode(std::uint16_t(code & 0x3FF));
    return FormatCellPosition(cell.quadrant, cell.x, cell.y, currentCell, check, shortForm);
}

// Gives the button names of a code input fork in the order they are pressed. The result is the
// number of presses, 0 if there is no code to read, or -1 for a wrong length. An early return
// empties list but leaves caption as it was.
int ReadActionForkCode(const IW7DescriberContext& context, const std::uint8_t* partB, W7Layout layout,
                       int slot, std::wstring& caption, std::vector<std::wstring>& list) {
    list.clear();
    if (!partB || !ValidSlot(layout, slot))
        return 0;
    W7EventSlots t{const_cast<std::uint8_t*>(partB), layout};
    if (t.Param(slot) & 0x2000)
        return 0;
    return ParseActionForkCode(context, t.Data1(slot), (t.Param(slot) >> 4) & 0xF, caption, list);
}

// The text holds the caption first, then the sequence as digits, then the button names. Example:
// with 3 clicks, the sequence "201" and names A, B and C, the list becomes C, A, B.
int ParseActionForkCode(const IW7DescriberContext& context, std::uint16_t text, int clicks,
                        std::wstring& caption, std::vector<std::wstring>& list) {
    list.clear();
    std::vector<std::wstring> strings;
    context.TextStrings(text, strings);
    if (!strings.empty())
        caption = strings[0];
    // The caption has been stored by now, so a text without a sequence still gives its heading
    // along with the result 0.
    if (strings.size() < 2)
        return 0;
    const std::wstring& sequence = strings[1];
    // On a mismatch the list holds one message instead of buttons, so callers must look at the
    // sign of the result before treating the entries as names.
    if (sequence.size() != std::size_t(clicks)) {
        int length = int(sequence.size());
        list.push_back(vl::FormatW(S(kIdsWrongClicks), length, clicks, length));
        return -1;
    }
    const std::size_t names = strings.size() - 2;
    for (wchar_t c : sequence) {
        // Digits count button names from 0, and a character that is not a digit counts as 0. A
        // digit beyond the last name gives the placeholder text, so the list keeps one entry per
        // press.
        std::size_t digit = c >= L'0' && c <= L'9' ? std::size_t(c - L'0') : 0;
        list.push_back(digit < names ? strings[digit + 2] : S(kIdsNoButtonName));
    }
    return int(list.size());
}

// The counterpart of ReadActionForkCode for forks with bit 0x2000 set; for other forks it returns
// 0. The low four bits of param give the number of options, at most 15.
int ReadActionForkOptions(const IW7DescriberContext& context, const std::uint8_t* partB, W7Layout layout,
                          int slot, std::vector<std::wstring>& list, std::vector<int>& events) {
    list.clear();
    if (!partB || !ValidSlot(layout, slot))
        return 0;
    W7EventSlots t{const_cast<std::uint8_t*>(partB), layout};
    if (!(t.Param(slot) & 0x2000))
        return 0;
    return ParseActionForkOptions(context, t.Data1(slot), t.Param(slot) & 0xF, list, events);
}

// The first string packs the event numbers as two characters per option, and the strings after it
// are the option names in the same order. If the text is empty or too short, list gets one message
// and the result is -1.
int ParseActionForkOptions(const IW7DescriberContext& context, std::uint16_t text, int buttons,
                           std::vector<std::wstring>& list, std::vector<int>& events) {
    list.clear();
    std::vector<std::wstring> strings;
    context.TextStrings(text, strings);
    if (strings.empty()) {
        list.push_back(S(kIdsEmptyText));
        return -1;
    }
    // Integer division drops an odd last character: "05123" holds two numbers.
    const int half = int(strings[0].size() / 2);
    if (buttons > half) {
        list.push_back(vl::FormatW(S(kIdsTooFewEventIds), buttons, half, half));
        return -1;
    }
    for (int i = 0; i < buttons; ++i) {
        // Example: for "0512" and i = 1, the substring at position 2 is "12", so the event is 12.
        // The cast keeps the value in 0 to 255, so "-1" becomes 255.
        const int event = std::uint8_t(ReadTwoDigitNumber(strings[0].substr(std::size_t(2 * i), 2)));
        events.push_back(event);
        // The event has been added already, so a missing name gets placeholder text and both lists
        // still grow by one entry per option.
        if (std::size_t(i + 1) < strings.size()) {
            std::wstring name = Trim(strings[std::size_t(i + 1)]);
            list.push_back(event ? vl::FormatW(S(kIdsButtonActivates), name, event)
                                 : vl::FormatW(S(kIdsButtonDoesNothing), name));
        } else {
            list.push_back(S(kIdsNoButtonName));
        }
    }
    // A negative count passes the length test and skips the loop; it is reported as 0 so that it
    // is not mistaken for an error.
    return buttons < 0 ? 0 : buttons;
}
