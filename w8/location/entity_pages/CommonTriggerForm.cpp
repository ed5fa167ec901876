/*
 * Converts a trigger record into the values a dialog edits, and back. The meaning of the record's
 * three parameters depends on the trigger type: Read decodes them in several ways at once, and
 * Apply uses the type's table row to choose which decoded field goes back into each. Names, link
 * lists and sounds are stored as text, while loot tables are turned into indices through the
 * callbacks of the context. Apply checks as it writes, so after a refusal the values written
 * before it stay in the trigger.
 */
#include "w8/location/entity_pages/CommonTriggerForm.h"

#include "app/EntityKinds.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "platform/CodePage.h"
#include "resources/StringIds.h"
#include "w8/levels/LevelRecordBytes.h"
#include "w8/levels/W8LocationTrigger.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <set>

namespace {

namespace T = W8TriggerLayout;
using P = TriggerParam;
using TypeRow = CommonTriggerForm::TypeRow;

constexpr std::int32_t kHighestType = 99;
// Type 82 edits its distance in units of 500 and stores it as the bits of a float: an edit of 3 is
// stored as 1500.0, and the factor 0.002 in Read gives 3 again.
constexpr float kDistanceScale = 500.0f;
constexpr std::uint8_t kBehaviourOnce = 0x4;

constexpr unsigned kRows = kShowRow1 | kShowRow2 | kShowRow3;
// Row labels, as parts of the row-label string counted from 1.
enum : int { kUsageCount = 1, kCoolDown, kPower, kQuantity, kDistance, kChance, kTransform };

// A row holds the type, the controls shown, the labels of the three value rows, the field that
// feeds each parameter and the entity kind. This one is the fallback and stores the three edits as
// typed.
constexpr TypeRow kAnyType{-1, kRows | kShowAffects, {}, {P::Edit, P::Edit, P::Edit}, 0};
constexpr TypeRow kEffect{-1,
                          kRows | kShowInfinite | kShowAffects,
                          {kUsageCount, kCoolDown, kPower},
                          {P::EditInfinite, P::Edit, P::Edit},
                          0};

const TypeRow kTypeRows[] = {
    {36, kShowDamage | kShowAffects, {}, {P::DiceCount, P::DiceSides, P::DiceBonus}, 0},
    {40,
     kEffect.shown | kShowEntity | kShowSpellInfo,
     kEffect.labels,
     {P::EditInfinite, P::SpellLow16, P::Edit},
     kEntitySpell},
    {52, kShowRow2 | kShowRow3 | kShowAskTeleport | kShowTeleport, {}, {P::AskTeleport, P::Edit, P::Edit}, 0},
    {80,
     kShowRow2 | kShowDisposition | kShowEntity | kShowNoteCreateNpp | kShowAffects,
     {0, kQuantity, 0},
     {P::Monster, P::Edit, P::Disposition},
     kEntityMonster},
    {81,
     kShowDisposition | kShowGiveBirth | kShowEntity | kShowNoteMonsters | kShowAffects,
     {},
     {P::Monster, P::GiveBirth, P::Disposition},
     kEntityMonster},
    {82,
     kShowRow3 | kShowDamage | kShowMissileSound | kShowEntity | kShowNoteCreateNpp | kShowAffects,
     {0, 0, kDistance},
     {P::PackedDice, P::Missile, P::Distance},
     kEntityMissile},
    {83,
     kShowRow3 | kShowItemRotates | kShowEntity | kShowNoteCreateNpp | kShowAffects,
     {0, 0, kChance},
     {P::SpawnedItem, P::ItemRotates, P::Chance},
     kEntityItem},
    {84,
     kShowTransformList | kShowRow3Label | kShowEntity | kShowSecondEntity | kShowAffects,
     {0, 0, kTransform},
     {P::SourceItem, P::Target, P::TransformList},
     kEntityItem},
};

// Type 40 lies inside the range but has a table row of its own, because its second parameter
// carries a spell as well as a typed value.
bool IsEffectType(std::int32_t type) {
    return type >= 37 && type <= 43 && type != 40;
}

// Reads the leading number and ignores what follows it: "12ab" gives 12. Empty text, text that
// starts with something else (a space included) and a number too large for 32 bits all give -1.
std::int32_t ReadDecimal(const std::string& text) {
    std::int32_t value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end != text.data() ? value : -1;
}

// Type 82 keeps its dice whole in the first parameter, in the bytes' order of a stored die.
DiceValue UnpackDice(std::int32_t packed) {
    std::uint8_t bytes[DiceValue::kSize];
    vl::StoreU32(bytes, std::uint32_t(packed));
    return DiceValue::FromBytes(bytes);
}

// The reverse of UnpackDice. Both go through the byte form of a stored die, so a change to the
// byte order in one must be made in the other.
std::int32_t PackDice(const DiceValue& dice) {
    std::uint8_t bytes[DiceValue::kSize];
    dice.ToBytes(bytes);
    return std::int32_t(vl::LoadU32(bytes));
}

std::vector<TriggerLinkRow> NameRows(const std::string& list, int kind) {
    std::vector<TriggerLinkRow> rows;
    for (const std::string& name : ParseNameList(list.c_str(), list.size()))
        rows.push_back({name, name, kind, -1});
    return rows;
}

} // namespace

const TypeRow& CommonTriggerForm::RowFor(std::int32_t type) {
    for (const TypeRow& row : kTypeRows)
        if (row.type == type)
            return row;
    return IsEffectType(type) ? kEffect : kAnyType;
}

// Each entry carries its type number because skipped types leave gaps, so a position in the list
// is not the type. The second string is tried only when the first is empty.
std::vector<std::pair<std::int32_t, std::wstring>> CommonTriggerForm::TypeListEntries() {
    std::vector<std::pair<std::int32_t, std::wstring>> entries;
    for (std::int32_t type = 0; type <= kHighestType; ++type) {
        std::wstring text = LoadResStringValueByKey(kIdsTypesLow, type);
        if (text.empty())
            text = LoadResStringValueByKey(kIdsTypesHigh, type);
        // A missing key reads as the "z?" text or a single character; neither is a type.
        if (text.size() <= 1 || text.starts_with(L"z?"))
            continue;
        // The marked types are the ones whose table row has kShowEntity; a new row with that flag
        // needs adding here to be marked too.
        if (type == 40 || (type >= 80 && type <= 84))
            text += L" **";
        entries.emplace_back(type, text);
    }
    return entries;
}

int CommonTriggerForm::EntityKind() const {
    // The kind of type 84 follows the form's state, which a fixed table row cannot express: the
    // same target number is an index of a loot table or of an item, depending on transformList.
    if (type == 84)
        return transformList == 1 ? kEntityLoot : kEntityItem;
    return Row().entityKind;
}

// Gives the field that holds the number of the entity whose kind EntityKind reports. The reference
// belongs to the type at the time of the call, so it must be fetched again once the type changes.
// Type 84 uses the default, target.
std::int32_t& CommonTriggerForm::Entity() {
    switch (type) {
    case 40:
        return spell;
    case 80:
    case 81:
        return monster;
    case 82:
        return missile;
    case 83:
        return spawnedItem;
    default:
        return target;
    }
}

// Point 0 is the centre and points 1 to 4 go round the square at the same height; r is half a
// side. Centre (10, 0, 10) with r 5 gives (15, 0, 15), (15, 0, 5), (5, 0, 5) and (5, 0, 15).
void CommonTriggerForm::SquareAroundCentre(vl::Vec3 c, float r) {
    points[0] = c;
    points[1] = {c.x + r, c.y, c.z + r};
    points[2] = {c.x + r, c.y, c.z - r};
    points[3] = {c.x - r, c.y, c.z - r};
    points[4] = {c.x - r, c.y, c.z + r};
}

CommonTriggerForm CommonTriggerForm::Read(W8LocationTrigger& trigger, const Context& context) {
    CommonTriggerForm f;
    f.type = trigger.GetI32(T::kType);
    f.type2 = trigger.GetI32(T::kType2);
    f.type3 = trigger.GetI32(T::kType3);
    // A negative chance is replaced in the trigger itself before the parameters are fetched, so
    // the form and the record both hold 100. Reading can therefore change the trigger.
    if (f.type == 83 && trigger.GetI32(T::kParam3) < 0)
        trigger.SetI32(T::kParam3, 100);
    const std::int32_t p1 = trigger.GetI32(T::kParam1), p2 = trigger.GetI32(T::kParam2),
                       p3 = trigger.GetI32(T::kParam3);
    f.name = trigger.GetText(T::kName);
    const std::uint8_t behaviour = trigger.GetU8(T::kBehaviour);
    f.inherited = (behaviour & T::kBehaviourNoShape) != 0;
    f.messages = (behaviour & T::kBehaviourMessage) != 0;
    f.worksOnce = (behaviour & kBehaviourOnce) != 0;
    f.palpable = trigger.GetU8(T::kPalpable) != 0;
    f.affectsOthers = trigger.GetU8(T::kAffectsOthers) != 0;
    f.bt23 = trigger.GetU8(T::kBt23);
    // Elements 1 and 3 of the kBt23 field are reached through one-byte fields made on the spot.
    // Apply builds the same two, and the offsets must agree.
    f.bt24 = trigger.GetU8({"bt24", T::kBt23.At(1), 1, 1, RecordFieldKind::U8});
    f.bt26 = trigger.GetU8({"bt26", T::kBt23.At(3), 1, 1, RecordFieldKind::U8});
    f.bt3 = trigger.GetU8(T::kBt3);
    f.bt511 = trigger.GetU8(T::kBt511);
    f.bt513 = trigger.GetU8(T::kBt513);
    f.f6 = trigger.GetF32(T::kF6);
    f.radius = trigger.GetF32(T::kSphereRadius);
    f.consumeItem = trigger.GetU8(T::kConsumeItem) != 0;
    f.openSnd = trigger.GetU8(T::kOpenSnd) != 0;
    f.closSnd = trigger.GetU8(T::kClosSnd) != 0;
    f.openSound = trigger.GetText(T::kOpenSound);
    f.closeSound = trigger.GetText(T::kCloseSound);
    // The byte is taken as signed, so 0xFF reads as -1.
    f.soundVolume = std::int8_t(trigger.GetU8(T::kSndVol));
    f.affectsVariables = trigger.GetU8(T::kAffectsVariables);

    // From here the same three numbers are decoded under several meanings, whatever the type.
    // Fields that the current type does not use can hold meaningless values, which is harmless as
    // long as the type's row does not select them for storing.
    f.edit1 = p1;
    f.edit2 = f.type == 40 ? (p2 & 0xFFFF) : p2;
    f.edit3 = f.type == 82 ? std::int32_t(std::bit_cast<float>(p3) * 0.002f) : p3;
    f.infinite = p1 == -1;
    f.askTeleport = p1 >= 1;
    f.giveBirth = (p2 & 1) != 0;
    f.itemRotates = (p2 & 2) != 0;
    f.disposition = p3;
    f.transformList = p3 != 0 ? 1 : 0;
    // Type 82 has the whole die in the first parameter. Otherwise the count, sides and bonus come
    // from parameters 1, 2 and 3, cut to 8, 8 and 16 bits.
    f.dice = f.type == 82 ? UnpackDice(p1)
                          : DiceValue{std::int16_t(p3 & 0xFFFF), std::uint8_t(p1), std::uint8_t(p2)};
    f.openMessage = p1;
    f.closeMessage = p2;
    f.monster = f.spawnedItem = f.sourceItem = p1;
    // The spell is the high half of the second parameter and edit2 the low half: 0x00070005 gives
    // spell 7 and edit2 5. The shift keeps the sign, so a high half of 0xFFFF gives -1.
    f.spell = p2 >> 16;
    f.missile = f.target = p2;

    const std::string itemId = trigger.GetText(T::kItemId);
    f.requiredItem = itemId.empty() ? -1 : ReadDecimal(itemId);
    const std::string lootName = trigger.GetText(T::kLootName);
    // The record keeps the table's name, the form its index. Without the findLootTable callback
    // the index is -1, and Apply then stores an empty name.
    f.loot = !lootName.empty() && context.findLootTable ? context.findLootTable(lootName) : -1;

    f.affected = NameRows(trigger.GetText(T::kAffectedEntities), 0);
    f.expected = NameRows(trigger.GetText(T::kExpectedVariables), 42);
    f.modified = NameRows(trigger.GetText(T::kAffectedVariables), 42);
    // Type 52 uses the affected-entities text for a single target name instead of a list. Empty
    // text means it leads nowhere, which is also the test in IsPlaceOfArrival.
    f.teleportsTo = !trigger.GetText(T::kAffectedEntities).empty();
    if (f.type == 52)
        f.teleportTarget = trigger.GetText(T::kAffectedEntities);

    switch (trigger.GetShapeType()) {
    case kTriggerSphere:
        // Needs the radius read above. The corners give a form switched from sphere to plane
        // something to store.
        f.SquareAroundCentre(trigger.GetSphere().vPos, f.radius);
        break;
    case kTriggerPlane: {
        std::array<vl::Vec3, 4> corners{};
        trigger.GetPlane(corners, 21);
        vl::Vec3 sum{};
        for (std::size_t k = 0; k < 4; ++k) {
            f.points[k + 1] = corners[k];
            sum = sum + corners[k];
        }
        // The centre of a plane is derived as the mean of its corners; Apply stores the corners
        // alone.
        f.points[0] = sum * 0.25f;
        f.sphere = false;
        break;
    }
    default:
        break;
    }
    f.doorLike = trigger.IsDoorLike();
    if (const std::uint8_t* door = trigger.DoorPart()) {
        std::copy_n(door + T::Door::kBt10.offset, f.door.size(), f.door.begin());
        // Sign extension makes a stored 0xFFFF read as -1; Apply narrows it the same way.
        f.doorItem = std::int16_t(vl::LoadU16(door + T::Door::kItemId.offset));
    }
    return f;
}

// The set sorts the names and drops duplicates, including names that become equal once cut to
// kNameLength, so the order of the rows is not kept. When the list does not fit, joined is left as
// it was.
bool CommonTriggerForm::JoinLinks(const std::vector<TriggerLinkRow>& rows, std::string& joined) {
    std::set<std::string> names;
    for (const TriggerLinkRow& row : rows)
        names.insert(row.stored.substr(0, kNameLength));
    std::vector<char> text(T::kListSize, 0);
    if (!WriteNameList(names, text.data(), text.size()))
        return false;
    joined = text.data();
    return true;
}

// The level code replaces the first three characters, and short names are padded to five. With the
// code "AB1", "Gateway" becomes "AB1eway", "Gate" becomes "AB1e1" and an empty name "AB101",
// before the cut to kTeleporterNameLength.
std::string CommonTriggerForm::TeleporterName(const std::string& name, const std::string& levelCode) {
    std::string result = name;
    if (result.size() < 3)
        result.resize(3, ' ');
    result.replace(0, 3, levelCode.substr(0, 3));
    if (result.size() < 4)
        result += '0';
    if (result.size() < 5)
        result += '1';
    return result.substr(0, kTeleporterNameLength);
}

bool CommonTriggerForm::IsPlaceOfArrival(const W8LocationTrigger& trigger) {
    return trigger.GetKind() == T::kCommon && trigger.GetType() == 52 &&
           trigger.GetText(T::kAffectedEntities).empty();
}

std::string CommonTriggerForm::LootTableName(const CW8GameStore& store, int index) {
    // An index of -1, meaning no table, also ends here and gives an empty name.
    if (index < 0 || index >= store.GetCount(W8Database::ItemTables))
        return {};
    const W8DatabaseFile& tables = store.Database(W8Database::ItemTables);
    return RecordView(tables.Record(index), tables.RecordLength(index)).GetNarrow(W8LootTableLayout::kName);
}

// Accepts a bare file name only: separators, a colon or ".." anywhere in it are refused. The
// folder is joined as it stands, so it must end with its separator.
bool CommonTriggerForm::SoundFieldFor(const std::wstring& folder, const std::wstring& fileName,
                                      std::string& field) {
    if (fileName.empty() || fileName.find_first_of(L"\\/:") != std::wstring::npos ||
        fileName.find(L"..") != std::wstring::npos)
        return false;
    // The length is checked after conversion because the field stores narrow characters, whose
    // count can differ from that of the wide text.
    const std::string path = vl::WideToAnsi(folder + fileName);
    if (path.size() > kNameLength)
        return false;
    field = path;
    return true;
}

float CommonTriggerForm::ClampCoordinate(float value) {
    return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

CommonTriggerForm::Refusal CommonTriggerForm::Apply(W8LocationTrigger& trigger, const Context& context) {
    // The shape comes first, since the sphere, plane and door parts filled in at the end are
    // looked up in the record as this call leaves it.
    if (!trigger.SetShape(inherited, sphere ? T::kShapeSphere : T::kShapePlane, doorLike))
        return Refusal::Shape;
    trigger.SetU8(T::kAffectsVariables, affectsVariables);
    trigger.SetU8(T::kAffectsOthers, affectsOthers ? 1 : 0);
    std::string joined;
    if (type == 52) {
        trigger.SetText(T::kAffectedEntities, teleportsTo ? teleportTarget : std::string());
    } else {
        if (!JoinLinks(affected, joined))
            return Refusal::TooManyLinks;
        trigger.SetText(T::kAffectedEntities, joined);
    }
    if (!JoinLinks(expected, joined))
        return Refusal::TooManyVariables;
    trigger.SetText(T::kExpectedVariables, joined);
    if (!JoinLinks(modified, joined))
        return Refusal::TooManyVariables;
    trigger.SetText(T::kAffectedVariables, joined);
    trigger.SetI32(T::kType, type);
    trigger.SetI32(T::kType2, type2);
    trigger.SetI32(T::kType3, type3);

    // Changes the form's own name as well, so the caller can show the name that was stored. The
    // name is tested only after the cut and the level prefix, because these can make two different
    // typed names equal.
    name = name.substr(0, kNameLength);
    if (type == 52)
        name = TeleporterName(name, context.levelCode);
    trigger.SetText(T::kName, name);
    if (name.empty() || (context.nameTaken && context.nameTaken(name)))
        return Refusal::Name;

    // The byte is rebuilt whole from three flags; a new behaviour bit has to be added here and in
    // Read to survive an edit.
    trigger.SetU8(T::kBehaviour,
                  std::uint8_t((inherited ? T::kBehaviourNoShape : 0) |
                               (messages ? T::kBehaviourMessage : 0) | (worksOnce ? kBehaviourOnce : 0)));
    trigger.SetU8(T::kPalpable, palpable ? 1 : 0);
    trigger.SetU8(T::kBt23, bt23);
    trigger.SetU8({"bt24", T::kBt23.At(1), 1, 1, RecordFieldKind::U8}, bt24);
    trigger.SetU8({"bt26", T::kBt23.At(3), 1, 1, RecordFieldKind::U8}, bt26);
    trigger.SetU8(T::kBt3, bt3);
    trigger.SetText(T::kItemId, requiredItem >= 0 ? std::to_string(requiredItem) : std::string());
    trigger.SetU8(T::kConsumeItem, consumeItem ? 1 : 0);
    trigger.SetU8(T::kOpenSnd, openSnd ? 1 : 0);
    trigger.SetU8(T::kClosSnd, closSnd ? 1 : 0);
    trigger.SetText(T::kOpenSound, openSnd ? openSound : std::string());
    trigger.SetText(T::kCloseSound, closSnd ? closeSound : std::string());

    std::array<std::int32_t, 3> params{edit1, edit2, edit3};
    // A trigger with messages stores the message numbers in the first two parameters and edit3 in
    // the third, and the type's row is not consulted.
    if (messages) {
        params[0] = openMessage;
        params[1] = closeMessage;
    } else {
        for (std::size_t k = 0; k < 3; ++k)
            params[k] = ParamValue(Row().params[k], k);
        // Type 82 stores its sound whatever openSnd says, so this must come after the general
        // write above, which clears the text when the flag is off.
        if (type == 82)
            trigger.SetText(T::kOpenSound, openSound.substr(0, kNameLength));
    }
    trigger.SetI32(T::kParam1, params[0]);
    trigger.SetI32(T::kParam2, params[1]);
    trigger.SetI32(T::kParam3, params[2]);

    trigger.SetU8(T::kBt511, bt511);
    trigger.SetU8(T::kBt513, bt513);
    trigger.SetF32(T::kF6, f6);
    trigger.SetF32(T::kSphereRadius, radius);
    trigger.SetText(T::kLootName,
                    loot >= 0 && context.lootTableName ? context.lootTableName(loot) : std::string());

    if (!inherited && sphere) {
        // Starts from the present placement so that only the position changes.
        W8Placement placement = trigger.GetSphere();
        placement.vPos = points[0];
        trigger.SetSphere(placement);
    } else if (!inherited) {
        // The corners field counts single floats, three a corner, so corner 2 starts at element 6.
        // Point 0, the centre, is skipped.
        if (std::uint8_t* plane = trigger.PlanePart())
            for (std::size_t k = 0; k < 4; ++k)
                w8rec::StoreVec3(plane + T::Plane::kCorners.At(int(3 * k)), points[k + 1]);
    }
    if (std::uint8_t* part = trigger.DoorPart()) {
        // The byte just before the door part marks it as present.
        part[-1] = T::Door::kWithPart;
        std::copy(door.begin(), door.end(), part + T::Door::kBt10.offset);
        vl::StoreU16(part + T::Door::kItemId.offset, std::uint16_t(std::int16_t(doorItem)));
    }
    return Refusal::None;
}

// The index k matters only where an edit is stored as typed. EditInfinite returns edit1 whatever k
// is, so a table row can use it for the first parameter only.
std::int32_t CommonTriggerForm::ParamValue(TriggerParam rule, std::size_t k) const {
    const std::int32_t edits[3] = {edit1, edit2, edit3};
    switch (rule) {
    case P::Edit:
        return edits[k];
    case P::EditInfinite:
        return infinite ? -1 : edit1;
    case P::SpellLow16:
        // The mask and the unsigned shift keep each half to its own 16 bits, so a spell of -1
        // fills the high half and leaves edit2 intact.
        return std::int32_t((std::uint32_t(edit2) & 0xFFFF) | std::uint32_t(spell) << 16);
    case P::DiceCount:
        return dice.count;
    case P::DiceSides:
        return dice.sides;
    case P::DiceBonus:
        return dice.bonus;
    case P::PackedDice:
        return PackDice(dice);
    case P::AskTeleport:
        // Stored as 1 or -1, while Read takes any value from 1 up as yes.
        return askTeleport ? 1 : -1;
    case P::Monster:
        return monster;
    case P::SpawnedItem:
        return spawnedItem;
    case P::SourceItem:
        return sourceItem;
    case P::Target:
        return target;
    case P::Missile:
        return missile;
    case P::Disposition:
        return disposition;
    case P::GiveBirth:
        return giveBirth ? 1 : 0;
    case P::ItemRotates:
        // Bit 1 carries the rotation, the bit Read tests; bit 0 is set either way.
        return itemRotates ? 3 : 1;
    case P::Distance:
        return std::bit_cast<std::int32_t>(float(std::uint32_t(edit3)) * kDistanceScale);
    case P::Chance:
        // A typed 0 is stored as 1 and 250 as 100.
        return std::clamp(edit3, 1, 100);
    case P::TransformList:
        return transformList;
    }
    return edits[k];
}
