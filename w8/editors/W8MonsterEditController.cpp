/*
 * Turns the monster record into texts and values for an editor and writes typed input back within
 * fixed limits. The typed numbers share one path: the kRules table gives field, range and display
 * form, Element finds the bytes, and Clamp limits the value both when it is shown and when it is
 * stored. Edits change the working record and its modified flag, and Apply checks the body-part
 * chances before handing over to the base class. A loot entry travels as a byte copy: GetLootEntry
 * hands it out, CW8MonsterLootEntryEdit changes it, and SetLootEntry copies it back.
 */
#include "w8/editors/W8MonsterEditController.h"

#include "app/DiceValue.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "browsers/MonsterRecords.h"
#include "browsers/RecordCreation.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/TextFormatters.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/models/ModelFiles.h"
#include "w8/models/W8AnimationDescriptor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using namespace W8MonsterLayout;

// How a number's box shows its value.
enum class Shown {
    Plain,          // "%i"
    Percent,        // "%i%%", rewritten after every edit
    PercentOrBlank, // "%i%%", empty for 0, rewritten after every edit
    WhileUsed,      // "%i" while the attack is used, else empty; rewritten after every edit
    WhileSpecial,   // the value (per cent for the chance) while the monster has a special attack
};

// Describes where a number is stored and how it is limited and shown. With sub set, field is the
// group and sub the member inside each group element; otherwise field itself has the elements.
struct NumberRule {
    W8MonsterNumber number;
    const RecordField* field; // the field, or the group of the sub-field
    const RecordField* sub;   // the field inside each group element, or null
    int elements;
    W8MonsterRange range;
    Shown shown;
};

// Each W8MonsterNumber needs a row here, because RuleOf dereferences its search result without
// testing for the end. The order of the rows does not matter, since the lookup goes by number.
const NumberRule kRules[] = {
    {W8MonsterNumber::Level, &kLevels, nullptr, 4, {0, 100, false}, Shown::Plain},
    {W8MonsterNumber::Attribute, &kAttributes, nullptr, 5, {0, 255, true}, Shown::Plain},
    {W8MonsterNumber::Initiative, &kInitiative, nullptr, 1, {1, 255, false}, Shown::Plain},
    {W8MonsterNumber::FleeChance, &kFleeChance, nullptr, 1, {0, 100, false}, Shown::Percent},
    {W8MonsterNumber::HpRegen, &kHpRegen, nullptr, 1, {-128, 127, false}, Shown::Plain},
    {W8MonsterNumber::StaminaRegen, &kStaminaRegen, nullptr, 1, {-128, 127, false}, Shown::Plain},
    {W8MonsterNumber::Camouflage, &kCamouflage, nullptr, 1, {0, 10, false}, Shown::Plain},
    {W8MonsterNumber::AttacksPerRound, &kAttacksPerRound, nullptr, 1, {1, 50, true}, Shown::Plain},
    {W8MonsterNumber::SwingsPerAttack, &kSwingsPerAttack, nullptr, 1, {1, 50, true}, Shown::Plain},
    {W8MonsterNumber::CompanionChance,
     &kCompanions,
     &W8MonsterCompanionLayout::kChance,
     2,
     {0, 100, false},
     Shown::PercentOrBlank},
    {W8MonsterNumber::EvasionAC, &kEvasionAC, nullptr, 1, {-99, 15, false}, Shown::Plain},
    {W8MonsterNumber::DamageResistance, &kDamageResistance, nullptr, 1, {0, 100, false}, Shown::Percent},
    {W8MonsterNumber::EnemyBodyPart, &kEnemyBodyPartChances, nullptr, 5, {0, 100, false}, Shown::Percent},
    {W8MonsterNumber::MissChance,
     &kAttacks,
     &W8MonsterAttackLayout::kMissChance,
     3,
     {0, 255, true},
     Shown::WhileUsed},
    {W8MonsterNumber::CastChance, &kCastChance, nullptr, 1, {0, 100, false}, Shown::PercentOrBlank},
    {W8MonsterNumber::CastingPower, &kCastingPower, nullptr, 1, {0, 255, false}, Shown::Plain},
    {W8MonsterNumber::SpecialAttackChance,
     &kSpecialAttackChance,
     nullptr,
     1,
     {0, 100, false},
     Shown::WhileSpecial},
    {W8MonsterNumber::SpecialAttackCooldown,
     &kSpecialAttackCooldown,
     nullptr,
     1,
     {0, 255, false},
     Shown::WhileSpecial},
};

const NumberRule& RuleOf(W8MonsterNumber number) {
    return *std::find_if(std::begin(kRules), std::end(kRules),
                         [number](const NumberRule& r) { return r.number == number; });
}

// One element of a field (or of a sub-field of a group) as a field of its own.
RecordField Element(const RecordField& field, const RecordField* sub, int element) {
    RecordField one = sub ? *sub : field;
    // The element's start plus the member's offset inside it. For a group at 100 with elements of
    // 10 bytes, element 2 and a member at 4 give 100 + 20 + 4 = 124. The count then becomes 1, so
    // callers use the result without an element index.
    one.offset = std::uint16_t(field.At(element) + (sub ? sub->offset : 0));
    one.count = 1;
    return one;
}

// For an unsigned range a negative value goes to the top, not the bottom: with {1, 50, true}, -3
// gives 50 but 0 gives 1. With {0, 100, false}, -3 gives 0.
int Clamp(long long value, const W8MonsterRange& range) {
    if (range.isUnsigned && value < 0)
        return range.high;
    return int(std::clamp<long long>(value, range.low, range.high));
}

std::wstring NoneText() {
    return LoadResString(kIdsNone);
}

} // namespace

W8MonsterRange GetW8MonsterRange(W8MonsterNumber number) {
    return RuleOf(number).range;
}

int GetW8MonsterElementCount(W8MonsterNumber number) {
    return RuleOf(number).elements;
}

RecordField GetW8MonsterNumberField(W8MonsterNumber number, int element) {
    const NumberRule& rule = RuleOf(number);
    // An element out of range is moved to the nearest valid one, so a read never leaves the field:
    // attribute 7 reads attribute 4. SetNumber refuses such an element before it gets here.
    return Element(*rule.field, rule.sub, std::clamp(element, 0, rule.elements - 1));
}

// Skips blanks, takes one optional sign and then digits up to the first other character. " -12%"
// reads -12, "+5" reads 5, and "abc" or a lone "-" reads 0. The result is not yet limited to a
// field's range; SetNumber does that.
long long ParseW8MonsterTypedNumber(const std::wstring& text) {
    std::size_t at = 0;
    while (at < text.size() && std::iswspace(wint_t(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+'))
        negative = text[at++] == L'-';
    long long value = 0;
    // Enough digits to pass every range; more only keep the value far outside.
    for (; at < text.size() && std::iswdigit(wint_t(text[at])); ++at)
        value = std::min<long long>(value * 10 + (text[at] - L'0'), std::numeric_limits<int>::max() * 4LL);
    return negative ? -value : value;
}

const RecordField& GetW8MonsterCheckField(W8MonsterCheck check) {
    switch (check) {
    case W8MonsterCheck::SignificantKill:
        return kSignificantKill;
    case W8MonsterCheck::Unborn:
        return kUnborn;
    case W8MonsterCheck::CannotBeFoughtWith:
        return kCannotBeFoughtWith;
    case W8MonsterCheck::CanOpenDoors:
        return kCanOpenDoors;
    case W8MonsterCheck::PreferRangedActions:
        return kPreferRangedActions;
    case W8MonsterCheck::AttackMultipleTargets:
        return kAttackMultipleTargets;
    case W8MonsterCheck::InstantDeathImmunity:
        // Leaves the switch for the return below it, which also gives the function a result after
        // the switch.
        break;
    }
    return kInstantDeathImmunity;
}

// Built once on the first call and shared afterwards. The position in the list is the row number
// that GetUnknown and SetUnknown take, so a reordering changes which field a row edits.
const std::vector<W8MonsterUnknown>& GetW8MonsterUnknowns() {
    static const std::vector<W8MonsterUnknown> rows = [] {
        std::vector<W8MonsterUnknown> list;
        auto add = [&list](const std::wstring& label, const RecordField& field, int element, bool isShort) {
            list.push_back({label, Element(field, nullptr, element), isShort});
        };
        add(L"shDE", kShDE, 0, true);
        add(L"sh17D", kSh17D, 0, true);
        add(L"sh17F", kSh17F, 0, true);
        add(L"sh185", kSh185, 0, true);
        add(L"bt1C1", kBt1C1, 0, false);
        add(L"bt1C2", kBt1C2, 0, false);
        add(L"bt249", kBt249, 0, false);
        for (int i = 0; i < 4; ++i)
            add(vl::FormatW(L"bt24B_%i", i), kBt24B, i, false);
        for (int i = 0; i < 8; ++i)
            add(vl::FormatW(L"bt253_%i", i), kBt253, i, false);
        add(L"bt269", kBt269, 0, false);
        add(L"bt26B", kBt26B, 0, false);
        add(L"bt26C", kBt26C, 0, false);
        add(L"bt26D", kBt26D, 0, false);
        add(L"bt26E", kBt26E, 0, false);
        return list;
    }();
    return rows;
}

// Collects the distinct models in the descriptor's order and remembers which one WALK names. If
// the animations name a, b, a and WALK uses b, the models are a, b and selected is 1. Without a
// WALK model the first is selected; without any models selected keeps its -1.
W8MonsterModelChoice GetW8MonsterModelChoice(const W8AnimationDescriptor& descriptor) {
    W8MonsterModelChoice choice;
    std::string walk;
    for (const auto& [animation, model] : descriptor.Animations()) {
        if (std::find(choice.models.begin(), choice.models.end(), model) == choice.models.end())
            choice.models.push_back(model);
        if (animation == "WALK")
            walk = model;
    }
    if (choice.models.empty())
        return choice;
    const auto found = std::find(choice.models.begin(), choice.models.end(), walk);
    choice.selected = walk.empty() || found == choice.models.end() ? 0 : int(found - choice.models.begin());
    return choice;
}

// ---- the controller ----

CW8MonsterEditController::CW8MonsterEditController(CGameData& data)
    : CW8RecordEditController(data, W8Database::Monsters, kEntityMonster, NewW8MonsterFrom) {
    // The editor reads the monster's fields up to its own size; a shorter table is not edited.
    if (RecordSize() < kSize)
        m_record.clear();
}

// Only the returned value is clamped. The record keeps the stored one until SetNumber writes the
// field.
int CW8MonsterEditController::GetNumber(W8MonsterNumber number, int element) const {
    return Clamp(Get(GetW8MonsterNumberField(number, element)), RuleOf(number).range);
}

std::wstring CW8MonsterEditController::GetNumberText(W8MonsterNumber number, int element) const {
    const int value = GetNumber(number, element);
    switch (RuleOf(number).shown) {
    case Shown::Plain:
        break;
    case Shown::Percent:
        return vl::FormatW(L"%i%%", value);
    case Shown::PercentOrBlank:
        return value ? vl::FormatW(L"%i%%", value) : std::wstring();
    case Shown::WhileUsed:
        // For this form the element is the attack number, and an attack out of range counts as
        // unused, so its text is empty.
        if (!IsAttackUsed(element))
            return {};
        break;
    case Shown::WhileSpecial:
        // Both fields must be non-zero, so a chance of 0 also blanks the cooldown box, even though
        // a cooldown is stored.
        if (Get(kSpecialAttack) == 0 || Get(kSpecialAttackChance) == 0)
            return {};
        if (number == W8MonsterNumber::SpecialAttackChance)
            return vl::FormatW(L"%i%%", value);
        break;
    }
    return std::to_wstring(value);
}

// Stores the clamped number and marks the record modified even when the value equals the old one.
// An element out of range stores nothing and returns false, which then means only that the box
// needs no rewriting.
bool CW8MonsterEditController::SetNumber(W8MonsterNumber number, const std::wstring& typed, int element) {
    const NumberRule& rule = RuleOf(number);
    if (element < 0 || element >= rule.elements)
        return false;
    const long long read = ParseW8MonsterTypedNumber(typed);
    const int value = Clamp(read, rule.range);
    Set(GetW8MonsterNumberField(number, element), value);
    m_modified = true;
    // A plain number within its range leaves the user's text alone: "40" as a level returns false.
    // "150" is stored as 100 and returns true, and a flee chance of "40" returns true so that the
    // box becomes "40%".
    return read != value || rule.shown != Shown::Plain;
}

int CW8MonsterEditController::GetEvasionSign() const {
    const int value = GetNumber(W8MonsterNumber::EvasionAC);
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

int CW8MonsterEditController::GetEnemyBodyPartSum() const {
    int sum = 0;
    for (int part = 0; part < int(kEnemyBodyPartChances.count); ++part)
        sum += int(Get(kEnemyBodyPartChances, part));
    return sum;
}

std::wstring CW8MonsterEditController::GetMoveRangeText() const {
    return vl::FormatW(L"%.6f", double(View().GetFloat(kCombatMoveRange)));
}

void CW8MonsterEditController::TypeMoveRange(const std::wstring& text) {
    // The decimal point whatever the locale, as every number the program reads.
    const std::string narrow = vl::WideToAnsi(text);
    char* end = nullptr;
    double value = std::strtod(narrow.c_str(), &end);
    // An unmoved end pointer means that no number was read. That case, infinity and NaN are all
    // stored as 0, while "2.5abc" keeps its leading 2.5.
    if (end == narrow.c_str() || !std::isfinite(value))
        value = 0;
    Edit().SetFloat(kCombatMoveRange, float(value));
    m_modified = true;
}

std::wstring CW8MonsterEditController::GetExperienceText() const {
    return FormatIntWithSpaces(std::int32_t(Get(kExperience)));
}

void CW8MonsterEditController::SetExperience(int experience) {
    Set(kExperience, std::clamp(experience, 0, kW8MonsterExperienceLimit));
}

void CW8MonsterEditController::SetHostilityRadius(int radius) {
    Set(kHostilityRadius, std::clamp(radius, 0, 100));
}

void CW8MonsterEditController::SetChecked(W8MonsterCheck check, bool on) {
    Set(GetW8MonsterCheckField(check), on ? 1 : 0);
}

// The range test comes first because Element does not check its index. An attack that does not
// exist is reported as unused.
bool CW8MonsterEditController::IsAttackUsed(int attack) const {
    return attack >= 0 && attack < int(kAttacks.count) &&
           Get(Element(kAttacks, &W8MonsterAttackLayout::kUsed, attack)) != 0;
}

void CW8MonsterEditController::SetAttackUsed(int attack, bool used) {
    if (attack >= 0 && attack < int(kAttacks.count))
        Set(Element(kAttacks, &W8MonsterAttackLayout::kUsed, attack), used ? 1 : 0);
}

// ---- names ----

std::wstring CW8MonsterEditController::GetName(int name) const {
    // A name number out of range reads the nearest existing name, and SetName writes by the same
    // rule.
    return GetText(kNames, std::clamp(name, 0, int(kNames.count) - 1));
}

void CW8MonsterEditController::SetName(int name, const std::wstring& text) {
    SetText(kNames, text.substr(0, kW8MonsterNameLength), std::clamp(name, 0, int(kNames.count) - 1));
}

std::wstring CW8MonsterEditController::GetModelScript() const {
    return GetW8MonsterModelScript(View());
}

// The script name is stored as narrow text, so it is converted first, and SetNarrow's answer is
// passed on to the caller.
bool CW8MonsterEditController::SetModelScript(const std::wstring& name) {
    return SetNarrow(kModelScript, vl::WideToAnsi(name));
}

bool CW8MonsterEditController::LoadModelScript(W8AnimationDescriptor& descriptor) const {
    // Reset comes first, so a missing store cannot leave the animations of an earlier monster in
    // the caller's descriptor.
    descriptor.Reset();
    return m_store &&
           LoadGameAnimationDescriptor(*m_store, GetModelScript(), kW8KindMonsterModelScript, descriptor);
}

// The start itself is tested, so a search for the next match has to begin one step past the
// current monster. A step of -1 searches backwards. The step must not be 0, because the index
// would then never move on from a monster that does not match.
int CW8MonsterEditController::Find(const std::wstring& mask, int start, int step) const {
    auto upper = [](std::wstring text) {
        for (wchar_t& c : text)
            c = wchar_t(std::towupper(wint_t(c)));
        return text;
    };
    // Mask and names are both put in upper case, which makes the comparison ignore case. An empty
    // mask is found in every text, so it matches the first record that can be read.
    const std::wstring wanted = upper(mask);
    for (int index = start; m_store && index >= 0 && index < GetCount(); index += step) {
        const std::uint8_t* stored = StoredRecord(index);
        // An index without a stored record is passed over and does not end the search.
        if (!stored)
            continue;
        const RecordView view(stored, StoredLength(index));
        for (int name = 0; name < int(kNames.count); ++name)
            if (upper(view.GetText(kNames, m_store->Settings().text, name)).find(wanted) !=
                std::wstring::npos)
                return index;
    }
    return -1;
}

// ---- companions ----

int CW8MonsterEditController::GetCompanion(int companion) const {
    return int(Get(Element(kCompanions, &W8MonsterCompanionLayout::kMonster, std::clamp(companion, 0, 1))));
}

void CW8MonsterEditController::SetCompanion(int companion, int monster) {
    // A negative monster means no companion, so the lower limit keeps -1 available. SetCompanion
    // leaves the chance alone, and GetCompanionName stays empty while that is 0.
    Set(Element(kCompanions, &W8MonsterCompanionLayout::kMonster, std::clamp(companion, 0, 1)),
        std::clamp(monster, -1, 32767));
}

std::wstring CW8MonsterEditController::GetCompanionChanceText(int companion) const {
    return GetNumberText(W8MonsterNumber::CompanionChance, companion);
}

std::wstring CW8MonsterEditController::GetCompanionName(int companion) const {
    if (GetNumber(W8MonsterNumber::CompanionChance, companion) == 0)
        return {};
    const int monster = GetCompanion(companion);
    if (monster < 0)
        return NoneText();
    const std::uint8_t* stored = StoredRecord(monster);
    // A link to a monster that has no record gives an empty text, unlike the none text for a
    // negative link, so the two cases can be told apart.
    if (!stored || !m_store)
        return {};
    const std::wstring name =
        RecordView(stored, StoredLength(monster)).GetText(kNames, m_store->Settings().text, 1);
    return vl::FormatW(L"%s {id %i}", name.c_str(), monster);
}

// ---- the NPC ----

void CW8MonsterEditController::SetNpc(bool npc) {
    const int flags = int(Get(kNpcFlags));
    // Only bit 0 says that the monster is an NPC, and the other flags are kept: 6 becomes 7 when
    // ticked and 6 again when unticked.
    Set(kNpcFlags, npc ? flags | 1 : flags & ~1);
    // Only the placeholder is replaced, so an NPC chosen earlier survives unticking and ticking
    // again.
    if (npc && GetNpc() == kW8MonsterNoNpc)
        Set(kNpc, 0);
    m_modified = true;
}

// A number outside 0 to 255 is refused, not clamped, since a clamped index would silently pick a
// different NPC.
bool CW8MonsterEditController::SetNpcIndex(int npc) {
    if (npc < 0 || npc > 255)
        return false;
    Set(kNpc, npc);
    m_modified = true;
    return true;
}

// ---- loot ----

bool CW8MonsterEditController::IsLootEntryValid(const std::uint8_t* entry) {
    const RecordView view(entry, W8MonsterLootLayout::kSize);
    // The pointer must lead to a whole entry of kSize bytes. A chance of 0 makes an entry invalid
    // whatever its kind, and so does a kind above 1: kind 1 with chance 30 is valid, kind 2 with
    // chance 30 is not.
    return view.GetInt(W8MonsterLootLayout::kChance) != 0 && view.GetInt(W8MonsterLootLayout::kKind) <= 1;
}

std::vector<W8MonsterLootRow> CW8MonsterEditController::GetLootRows() const {
    std::vector<W8MonsterLootRow> rows;
    // For an NPC monster the loot comes from the NPC's record, and the monster's own entries are
    // not listed, though they stay in the record.
    if (IsNpc()) {
        const std::uint8_t* npc = m_store ? m_store->GetW8Npc(GetNpc()) : nullptr;
        if (!npc)
            return rows;
        const RecordView view(npc, m_store->GetRecordLength(W8Database::Npcs, GetNpc()));
        // The NPC stores its loot table one higher than its index, with 0 for none: a stored 5
        // means table 4, and a stored 0 gives -1 and a row of kind kEntityNone.
        const int loot = int(view.GetInt(W8NpcLayout::kLoot)) - 1;
        W8MonsterLootRow row;
        row.kind = loot >= 0 ? kEntityLoot : kEntityNone;
        row.id = std::max(loot, -1);
        rows.push_back(row);
        return rows;
    }
    for (int entry = 0; entry < int(kLoot.count); ++entry) {
        const RecordView view = View().Group(kLoot, entry);
        W8MonsterLootRow row;
        row.entry = entry;
        // The address of the kind field is passed as the start of the entry, which relies on the
        // kind being the entry's first field.
        if (IsLootEntryValid(view.GetBytes(W8MonsterLootLayout::kKind))) {
            row.kind = view.GetInt(W8MonsterLootLayout::kKind) == 0 ? kEntityItem : kEntityLoot;
            row.id = int(view.GetInt(W8MonsterLootLayout::kId));
            row.chance = vl::FormatW(L"%i%%", int(view.GetInt(W8MonsterLootLayout::kChance)));
            row.amount = FormatDice(view.GetDice(W8MonsterLootLayout::kAmount), true);
        }
        // Invalid entries are added too, with the row's default values, so that the row number
        // equals the entry number.
        rows.push_back(row);
    }
    return rows;
}

// Returns a copy, so editing it does not touch the record before SetLootEntry. If the record has
// no such bytes, the result is an all-zero entry of the usual size.
std::vector<std::uint8_t> CW8MonsterEditController::GetLootEntry(int entry) const {
    const std::uint8_t* bytes = View().GetBytes(kLoot, std::clamp(entry, 0, int(kLoot.count) - 1));
    return bytes ? std::vector<std::uint8_t>(bytes, bytes + W8MonsterLootLayout::kSize)
                 : std::vector<std::uint8_t>(W8MonsterLootLayout::kSize, 0);
}

// Copies straight into m_record without the field setters, so every check must stand here. The
// size has to match exactly, or the copy would run into the next entry or leave old bytes behind.
// A refused call changes nothing.
void CW8MonsterEditController::SetLootEntry(int entry, const std::vector<std::uint8_t>& bytes) {
    if (entry < 0 || entry >= int(kLoot.count) || bytes.size() != W8MonsterLootLayout::kSize || !IsUsable())
        return;
    std::copy(bytes.begin(), bytes.end(), m_record.begin() + std::ptrdiff_t(kLoot.At(entry)));
    m_modified = true;
}

// ---- uninterpreted parameters ----

int CW8MonsterEditController::GetUnknown(int row) const {
    const auto& rows = GetW8MonsterUnknowns();
    return row >= 0 && row < int(rows.size()) ? int(Get(rows[std::size_t(row)].field)) : 0;
}

void CW8MonsterEditController::SetUnknown(int row, int value) {
    const auto& rows = GetW8MonsterUnknowns();
    if (row < 0 || row >= int(rows.size()))
        return;
    const W8MonsterUnknown& unknown = rows[std::size_t(row)];
    // The limits follow the field's width: 70000 becomes 32767 in a short row and 255 in a byte
    // row, and -5 stays -5 in the first but becomes 0 in the second.
    Set(unknown.field, unknown.isShort ? std::clamp(value, -32768, 32767) : std::clamp(value, 0, 255));
    m_modified = true;
}

// ---- record commands ----

bool CW8MonsterEditController::Apply() {
    const int sum = GetEnemyBodyPartSum();
    // All zero is allowed as well as a full split. Five chances of 20 pass; 20, 20, 20, 20 and 10
    // give 90, which is kept in m_badTargetSum while the base class is not called.
    if (sum != 0 && sum != 100) {
        m_badTargetSum = sum;
        return false;
    }
    // Clears the sum of an earlier refusal, so that it is not reported after the chances have been
    // corrected.
    m_badTargetSum = 0;
    return CW8RecordEditController::Apply();
}

void CW8MonsterEditController::ResetCopiedLinks(RecordView monster) {
    // Writes the index being edited into the record, so bytes copied from another monster do not
    // keep that monster's index.
    monster.SetInt(kOwnIndex, m_index);
}

// ---- the loot entry ----

CW8MonsterLootEntryEdit::CW8MonsterLootEntryEdit(std::vector<std::uint8_t> entry)
    : m_entry(std::move(entry)) {
    // A short entry is filled with zeros and a long one is cut. Every later access, and the size
    // test in SetLootEntry, depends on exactly kSize bytes.
    m_entry.resize(W8MonsterLootLayout::kSize, 0);
}

std::int64_t CW8MonsterLootEntryEdit::Get(const RecordField& field) const {
    return RecordView(m_entry.data(), m_entry.size()).GetInt(field);
}

void CW8MonsterLootEntryEdit::Set(const RecordField& field, std::int64_t value) {
    // The view is temporary but refers to m_entry's bytes, so the write lands in the entry itself.
    RecordView(m_entry.data(), m_entry.size()).SetInt(field, value);
}

void CW8MonsterLootEntryEdit::SetLoot(bool loot) {
    Set(W8MonsterLootLayout::kKind, loot ? 1 : 0);
}

void CW8MonsterLootEntryEdit::SetId(int id) {
    // As with a companion, -1 can be stored as no selection, and larger values stop at 32767.
    Set(W8MonsterLootLayout::kId, std::clamp(id, -1, 32767));
}

void CW8MonsterLootEntryEdit::StepParameter(int delta) {
    // Stops at the ends without wrapping round. A stored parameter of 40 stepped by -1 becomes 39
    // and is then clamped to 10.
    Set(W8MonsterLootLayout::kParameter, std::clamp(GetParameter() + delta, 0, 10));
}

void CW8MonsterLootEntryEdit::StepChance(int delta) {
    // Stepping down to 0 is allowed, and IsLootEntryValid then treats the entry as empty.
    Set(W8MonsterLootLayout::kChance, std::clamp(GetChance() + delta, 0, 100));
}

std::wstring CW8MonsterLootEntryEdit::GetChanceText() const {
    return vl::FormatW(L"%i%%", GetChance());
}

DiceValue CW8MonsterLootEntryEdit::GetAmount() const {
    return RecordView(m_entry.data(), m_entry.size()).GetDice(W8MonsterLootLayout::kAmount);
}

void CW8MonsterLootEntryEdit::SetAmount(const DiceValue& amount) {
    RecordView(m_entry.data(), m_entry.size()).SetDice(W8MonsterLootLayout::kAmount, amount);
}

std::wstring CW8MonsterLootEntryEdit::GetAmountText() const {
    return FormatDice(GetAmount(), false);
}

std::wstring CW8MonsterLootEntryEdit::GetGeneratedText() const {
    const std::wstring amount = GetAmountText();
    if (amount.empty())
        return LoadResString(kIdsNothingGenerated);
    // The loot text receives the amount twice and the item text once, so the placeholders in the
    // two resource strings must match these arguments.
    if (IsLoot())
        return vl::FormatW(LoadResString(kIdsLootGenerated), amount.c_str(), amount.c_str());
    return vl::FormatW(LoadResString(kIdsItemGenerated), amount.c_str());
}

void CW8MonsterLootEntryEdit::Accept(int itemType) {
    // Only items carry their type here, shifted by one: type 3 gives 4, and 255 + 1 = 256 is
    // masked to 0. A loot table keeps the parameter it had.
    if (!IsLoot())
        Set(W8MonsterLootLayout::kParameter, (itemType + 1) & 0xFF);
    const DiceValue amount = GetAmount();
    // Tests the highest possible roll, not each part: 2d6-12 gives 12 - 12 = 0 and is replaced,
    // while 0d0+5 gives 5 and stays.
    if (amount.count * amount.sides + amount.bonus == 0) {
        DiceValue one;
        one.count = 1;
        one.sides = 1;
        SetAmount(one);
    }
}

void CW8MonsterLootEntryEdit::Clear() {
    // The size stays the same and the chance becomes 0, so the cleared entry can go back through
    // SetLootEntry and is then listed as an empty row.
    std::fill(m_entry.begin(), m_entry.end(), std::uint8_t(0));
}
