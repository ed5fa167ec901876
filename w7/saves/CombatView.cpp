/*
 * Turns the live memory of a running game into display rows for a fight: one list of groups, one
 * for the party and group 6, and one for the other monsters. Refresh first makes sure that there
 * is an image and that the game is in a combat state; otherwise ShowNotice replaces the result
 * with a message. It then collects the values of this moment in a Frame, builds fresh rows from it
 * and compares them with those kept from the last call. Only the latch and the previous rows carry
 * over between calls, so Refresh is meant to be called repeatedly on the same object.
 */
#include "w7/saves/CombatView.h"

#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w7/saves/SaveFieldFormat.h"
#include "w7/saves/SaveFormats.h"
#include "w7/saves/SaveViewerSession.h"

#include <algorithm>

namespace saves {

namespace {

// What the game's memory holds of the fight, from the start of the live image.
namespace LiveLayout {
// The numbers of a field are its offset, the size of one element and the number of elements, then
// comes the way to read it. Hit points, for example, start at 2 and hold two elements of two
// bytes, so stamina follows at 6.
inline constexpr RecordField kState{"state", 11464, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kInitiative{"initiative", 11806, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kActingMember{"actingMember", 11808, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kActingGroup{"actingGroup", 11810, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kExperience{"experience", 11872, 4, 1, RecordFieldKind::U32};
// The experience field lies last, so its end, 11872 + 4 = 11876, is the smallest image that
// Refresh accepts.
inline constexpr std::size_t kSize = kExperience.End();
inline constexpr RecordField kFields[] = {kState, kInitiative, kActingMember, kActingGroup, kExperience};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace LiveLayout

// One combatant of a group.
namespace MemberLayout {
inline constexpr std::size_t kSize = kCombatMemberSize;
inline constexpr RecordField kLevel{"level", 0, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kHitPoints{"hitPoints", 2, 2, 2, RecordFieldKind::I16}; // current, maximum
inline constexpr RecordField kStamina{"stamina", 6, 2, 2, RecordFieldKind::I16};
// The action's two numbers (the weapon attacks, an action's entry, a special attack, a member); a spell
// action holds its spell and power in the first one's bytes, an item use the entry's tens and units.
inline constexpr RecordField kActionNumbers{"actionNumbers", 10, 2, 2, RecordFieldKind::I16};
// Spell and power lie on the two bytes of the first action number. They are a second reading of
// the same memory, valid only for some action kinds, and are therefore not listed in kFields.
inline constexpr RecordField kSpell{"spell", 10, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kPower{"power", 11, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kConditions{"conditions", 14, 1, 10, RecordFieldKind::U8}; // durations
inline constexpr RecordField kAttackInitiatives{"attackInitiatives", 24, 1, 4, RecordFieldKind::U8};
inline constexpr RecordField kHandAttacks{"handAttacks", 28, 1, 2, RecordFieldKind::U8}; // primary, secondary
inline constexpr RecordField kActionKind{"actionKind", 30, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kTargetGroup{"targetGroup", 31, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kTargetMember{"targetMember", 32, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kAttacksDone{"attacksDone", 33, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kState{"state", 34, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kConditionStrength{"conditionStrength", 35, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBlink{"blink", 36, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBlinkInitiative{"blinkInitiative", 37, 1, 1, RecordFieldKind::U8};
// Armour class, to hit (stored with the opposite sign), damage and initiative.
inline constexpr RecordField kModifiers{"modifiers", 38, 1, 4, RecordFieldKind::I8};
inline constexpr RecordField kHiding{"hiding", 43, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kLevel,
                                          kHitPoints,
                                          kStamina,
                                          kActionNumbers,
                                          kConditions,
                                          kAttackInitiatives,
                                          kHandAttacks,
                                          kActionKind,
                                          kTargetGroup,
                                          kTargetMember,
                                          kAttacksDone,
                                          kState,
                                          kConditionStrength,
                                          kBlink,
                                          kBlinkInitiative,
                                          kModifiers,
                                          kHiding};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace MemberLayout

// A group: its members, then its header.
namespace GroupLayout {
inline constexpr std::size_t kSize = kCombatGroupSize;
inline constexpr RecordField kMembers{"members", 0, kCombatMemberSize, kCombatMaxMembers,
                                      RecordFieldKind::Group};
inline constexpr RecordField kShields{"shields", 396, 1, 5, RecordFieldKind::U8};
inline constexpr RecordField kAntimagic{"antimagic", 401, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kClouds{"clouds", 402, 1, 6, RecordFieldKind::U8};
inline constexpr RecordField kCloudInitiatives{"cloudInitiatives", 408, 1, 6, RecordFieldKind::U8};
inline constexpr RecordField kMonsterNumber{"monsterNumber", 414, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kUnidentified{"unidentified", 416, 1, 1, RecordFieldKind::U8};
// Read as signed, so that a stored 255 arrives as -1 and Frame::Count can reject it.
inline constexpr RecordField kCount{"count", 417, 1, 1, RecordFieldKind::I8};
inline constexpr RecordField kSecondCount{"secondCount", 418, 1, 1, RecordFieldKind::I8};
inline constexpr RecordField kBt02{"bt02", 419, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kMembers,          kShields,       kAntimagic,    kClouds,
                                          kCloudInitiatives, kMonsterNumber, kUnidentified, kCount,
                                          kSecondCount,      kBt02};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace GroupLayout

namespace M = MemberLayout;
namespace G = GroupLayout;

int Get(const RecordView& view, const RecordField& field, int element = 0) {
    return int(view.GetInt(field, element));
}
// Spell numbers in the order of the group's shield bytes, and below in the order of its cloud
// bytes. The loops in Refresh use one index for both, so the lengths must stay equal to the counts
// of kShields and kClouds.
constexpr int kShieldSpells[5] = {4, 18, 27, 30, 84};
constexpr int kCloudSpells[6] = {9, 32, 38, 52, 24, 42};
constexpr std::size_t kMonsterNameSize = 16;

bool IsCombatState(int state) {
    return state >= 11 && state <= 14;
}

std::wstring Join(const std::vector<std::wstring>& parts) {
    std::wstring text;
    for (const std::wstring& part : parts) {
        if (!text.empty())
            text += L", ";
        text += part;
    }
    return text;
}

std::wstring Entry(const std::vector<std::wstring>& list, int i) {
    // The sign is tested before the cast, because -1 as size_t would be a huge index. An index
    // outside the list gives an empty text.
    return i >= 0 && std::size_t(i) < list.size() ? list[std::size_t(i)] : std::wstring();
}

std::wstring Call(const std::function<std::wstring(int)>& f, int n) {
    // Calling an empty std::function throws, so a callback that was not supplied gives an empty
    // text instead.
    return f ? f(n) : std::wstring();
}

std::wstring ShownName(const std::string& stored, const CombatTexts& texts) {
    if (texts.storedName)
        return texts.storedName(stored);
    std::wstring text;
    // The cast to unsigned char keeps bytes above 127 positive: 0xE9 becomes character 233, where
    // a signed char would give a negative value.
    for (char c : stored)
        text += wchar_t(static_cast<unsigned char>(c));
    return text;
}

// A monster record begins with four names of 16 bytes. As GroupName picks them, 0 and 1 are the
// identified name for one and for several, 2 and 3 the unidentified ones.
std::wstring MonsterName(const std::uint8_t* monster, int which, const CombatTexts& texts) {
    if (!monster)
        return {};
    const char* name = reinterpret_cast<const char*>(monster + std::size_t(which) * kMonsterNameSize);
    // A name that fills all 16 bytes has no terminator, so the length is limited to the slot.
    return ShownName(std::string(name, strnlen(name, kMonsterNameSize)), texts);
}

std::wstring SignedOrBlank(int value) {
    // 3 is shown as +3 and -2 as -2, while 0 leaves the cell blank.
    return value ? vl::FormatW(L"%+i", value) : std::wstring();
}

} // namespace

// Compares what decides how a row is drawn. The rewrite flag is left out, since Refresh derives it
// from this answer.
bool CombatRow::SameLook(const CombatRow& other) const {
    return cells == other.cells && picture == other.picture && portrait == other.portrait &&
           shaded == other.shaded && acting == other.acting && actingColumn == other.actingColumn &&
           tone == other.tone && identified == other.identified && monsterNumber == other.monsterNumber;
}

// What one refresh reads of the game: the acting combatant, the round's counter and the seven groups.
struct CombatView::Frame {
    const CW6W7SaveFileBase& save;
    const CombatTexts& texts;
    int state = 0;
    bool latch = false;
    int initiative = 0;
    int actingGroup = -1, actingMember = -1;
    std::array<const std::uint8_t*, kW7CombatGroups> groups{};
    std::array<const std::uint8_t*, kW7CombatGroups> monsters{};

    RecordView Group(int g) const {
        const std::uint8_t* group = groups[std::size_t(g)];
        return group ? RecordView(group, kCombatGroupSize) : RecordView();
    }
    int Count(int g) const {
        // A count the game never writes (negative or past nine members) makes the group show empty.
        const int count = Get(Group(g), G::kCount);
        return count >= 0 && count <= kCombatMaxMembers ? count : 0;
    }
    bool Unidentified(int g) const { return Get(Group(g), G::kUnidentified) != 0; }
    RecordView Member(int g, int m) const { return Group(g).Group(G::kMembers, m); }
    const std::uint8_t* Character(int m) const { return save.GetCharacter(std::size_t(m)); }

    // Column 0 of the groups list; without the monster number for target texts.
    std::wstring GroupName(int g, bool withNumber) const {
        if (g == 0)
            return LoadResString(kIdsParty);
        if (g < 0 || g >= kW7CombatGroups || !groups[std::size_t(g)])
            return {};
        const RecordView group = Group(g);
        const std::uint8_t* monster = monsters[std::size_t(g)];
        // The stored count chooses between the singular and the plural name. With one identified
        // monster in group 3 and no number wanted, the text is [3] followed by name 0.
        const bool one = Get(group, G::kCount) == 1;
        std::wstring name;
        if (Unidentified(g))
            name = MonsterName(monster, one ? 2 : 3, texts);
        else if (withNumber)
            name =
                vl::FormatW(LoadResString(kIdsEntityName).c_str(),
                            MonsterName(monster, one ? 0 : 1, texts).c_str(), Get(group, G::kMonsterNumber));
        else
            name = MonsterName(monster, one ? 0 : 1, texts);
        return vl::FormatW(L"[%i] %ls", g, name.c_str());
    }

    std::wstring CharacterName(int m) const {
        return Character(m) ? ShownName(SavedCharacterName(Character(m)), texts) : std::wstring();
    }

    // For group 0 the target is a character's name; for the others it is the group's name with the
    // member number, which counts from 0, as in [2] Name : <1>.
    std::wstring SingleTarget(int g, int m) const {
        if (g == 0)
            return CharacterName(m);
        if (g < 0 || g >= kW7CombatGroups)
            return {};
        return vl::FormatW(L"%ls : <%i>", GroupName(g, false).c_str(), m);
    }

    // The item of a character's inventory entry; -1 when the entry is outside the inventory or empty.
    int InventoryItem(int m, int entry) const {
        const int item = GetInventorySlotItem(Character(m), entry, false);
        return item > 0 ? item : -1;
    }

    // Tells whether a combatant has no attack left in this round. The latest attack is the filled
    // slot with the highest index, and it is compared with the round's counter, which runs
    // downwards: a value above the counter has had its turn.
    bool HasActed(const RecordView& rec, int g, int m) const {
        // Before the round starts nobody has acted. In state 13 the counter can still be 0, and
        // without the latch an initiative of 7 would count as past, since 7 > 0.
        if (state == 12 || (state == 13 && !latch))
            return false;
        // With initiatives 9, 0, 5, 0 slot 2 is the last one. At counter 6 the 5 is still to come;
        // at counter 4 it is over.
        int last = Get(rec, M::kAttackInitiatives, 0);
        for (int k : {3, 2, 1})
            if (Get(rec, M::kAttackInitiatives, k)) {
                last = Get(rec, M::kAttackInitiatives, k);
                break;
            }
        if (last == 0 || last > initiative)
            return true;
        // On a tie the turn goes by group and then by member. If member 1 of group 2 is acting,
        // group 1 and member 0 of group 2 are done, while the acting member itself is not.
        if (last == initiative)
            return g < actingGroup || (g == actingGroup && m < actingMember);
        return false;
    }

    // Describes whom a spell reaches. The effect's kind selects the target: the caster's own
    // group, the caster, or the target stored with the action; a kind not handled gives an empty
    // text. The flags then select the form of the text.
    std::wstring SpellTarget(int spell, int power, int g, int m, const RecordView& rec) const {
        CombatTexts::SpellTarget effect;
        if (!texts.spellTarget || !texts.spellTarget(spell, effect))
            return {};
        const int kind = effect.kind;
        if (kind == 3 || kind == 4)
            return GroupName(g, false);
        const bool ownGroup = kind == 7 || kind == 8 || kind == 9;
        if (!ownGroup && kind != 0 && kind != 1 && kind != 2 && kind != 10 && kind != 11)
            return {};
        const int targetGroup = ownGroup ? g : Get(rec, M::kTargetGroup);
        const int targetMember = ownGroup ? m : Get(rec, M::kTargetMember);
        const std::uint32_t flags = effect.flags;
        const int count = effect.count;
        // The flags are tested in this order and the first match wins, so the order matters when
        // several are set. For 0x2 with a count of 2 and power 3, the text ends in 5.
        if (flags & 0x4)
            return vl::FormatW(L"%ls : %i", GroupName(targetGroup, false).c_str(), count);
        if (flags & 0x2)
            return vl::FormatW(L"%ls : %i", GroupName(targetGroup, false).c_str(), count + power);
        if (flags & 0x1)
            return SingleTarget(targetGroup, targetMember);
        // Groups 0 and 6 share one wording for all targets, the other groups have another.
        if (flags & 0x8)
            return LoadResStringPart(kIdsAllTargets, targetGroup == 0 || targetGroup == 6 ? 0 : 1);
        if (flags & 0x10)
            return GroupName(targetGroup, false);
        if (flags & 0x20)
            return SingleTarget(g, m);
        return {};
    }
};

// Clearing the kept rows makes the next Refresh mark each of its rows for rewriting, because there
// is nothing left to compare with.
void CombatView::Reset() {
    m_state = -1;
    m_latch = false;
    m_groups.clear();
    m_party.clear();
    m_monsters.clear();
}

void CombatView::ShowNotice(CombatNotice notice) {
    // Leaving a fight, or losing the game, hides the lists and forgets the fight.
    if (IsCombatState(m_state) || m_result.listsShown)
        Reset();
    m_state = -1;
    // A fresh Result also clears the texts and change flags of the last fight.
    m_result = Result{};
    m_result.notice = notice;
}

const CombatView::Result& CombatView::Refresh(const CW6W7SaveFileBase* current, const CombatTexts& texts) {
    const std::uint8_t* image = current ? current->GetLiveImage() : nullptr;
    // Without a game the image is null and the test stops there, so current is not used. An image
    // too short for the last field counts as not attached.
    if (!image || current->GetImage().size() < LiveLayout::kSize) {
        ShowNotice(CombatNotice::NotAttached);
        return m_result;
    }
    const RecordView live(image, LiveLayout::kSize);
    const int state = Get(live, LiveLayout::kState);
    if (!IsCombatState(state)) {
        ShowNotice(CombatNotice::NotInCombat);
        return m_result;
    }
    m_state = state;

    Frame frame{*current, texts};
    frame.state = state;
    frame.initiative = Get(live, LiveLayout::kInitiative);
    frame.actingMember = Get(live, LiveLayout::kActingMember);
    frame.actingGroup = Get(live, LiveLayout::kActingGroup);
    // The latch is set once the counter has been above 0 in state 13, and it holds until that
    // state ends. A counter that falls back to 0 thus means the end of the round and not its
    // beginning.
    m_latch = state == 13 && (m_latch || frame.initiative > 0);
    frame.latch = m_latch;
    for (int g = 0; g < kW7CombatGroups; ++g)
        frame.groups[std::size_t(g)] =
            current->GetLiveCombatGroup(g, kCombatGroupSize, &frame.monsters[std::size_t(g)]);

    m_result.notice = CombatNotice::None;
    m_result.listsShown = true;
    m_result.initiative = vl::FormatW(L"%i", frame.initiative);
    m_result.experience = vl::FormatW(L"%i", std::int32_t(live.GetInt(LiveLayout::kExperience)));

    // New rows go into separate vectors, since the old ones are still needed for the comparison at
    // the end.
    std::vector<CombatRow> groups, party, monsters;
    for (int g = 0; g < kW7CombatGroups; ++g) {
        // An empty group gets no row, so a row's position is not its group number; row.group keeps
        // that.
        const int count = frame.Count(g);
        if (count == 0)
            continue;
        const RecordView header = frame.Group(g);
        const std::uint8_t* monster = frame.monsters[std::size_t(g)];
        const bool monsterRecord = monster != nullptr;

        CombatRow row;
        row.group = g;
        row.identified = !frame.Unidentified(g);
        row.monsterNumber = Get(header, G::kMonsterNumber);
        row.portrait = g == 0 ? 0 : -1;
        // The picture stays -1 for the party, for a group without a monster record, and when no
        // picture callback was supplied.
        row.picture = g != 0 && monsterRecord && texts.monsterPicture ? texts.monsterPicture(monster) : -1;
        row.cells.resize(kCombatGroupColumns);
        row.cells[0] = frame.GroupName(g, true);
        // Groups 0 and 6 show the plain count; the others add the second count, as in 5 (3).
        row.cells[1] = g == 0 || g == 6 ? vl::FormatW(L"%i", count)
                                        : vl::FormatW(L"%i (%i)", count, Get(header, G::kSecondCount));
        std::vector<std::wstring> shields, clouds;
        for (int k = 0; k < G::kShields.count; ++k)
            if (const int shield = Get(header, G::kShields, k))
                shields.push_back(
                    vl::FormatW(L"%ls (%i)", Call(texts.spellName, kShieldSpells[k]).c_str(), shield));
        // A cloud is shown with its value and its initiative: value 4 at initiative 7 reads as the
        // spell name, (4) @ 7.
        for (int k = 0; k < G::kClouds.count; ++k)
            if (const int cloud = Get(header, G::kClouds, k))
                clouds.push_back(vl::FormatW(L"%ls (%i) @ %i", Call(texts.spellName, kCloudSpells[k]).c_str(),
                                             cloud, Get(header, G::kCloudInitiatives, k)));
        row.cells[2] = Join(shields);
        const int antimagic = Get(header, G::kAntimagic);
        row.cells[3] = antimagic ? vl::FormatW(L"%i", antimagic) : std::wstring();
        row.cells[4] = Join(clouds);
        row.cells[5] = vl::FormatW(L"%i", Get(header, G::kBt02));
        groups.push_back(std::move(row));

        const bool partyList = g == 0 || g == 6;
        for (int m = 0; m < count; ++m) {
            const RecordView rec = frame.Member(g, m);
            const bool character = g == 0;
            CombatRow member;
            member.group = g;
            member.member = m;
            member.identified = !frame.Unidentified(g);
            member.monsterNumber = Get(header, G::kMonsterNumber);
            if (character)
                member.portrait = m;
            else
                member.picture = groups.back().picture;
            member.cells.resize(kCombatMemberColumns);
            std::vector<std::wstring>& c = member.cells;
            c[0] = character
                       ? frame.CharacterName(m)
                       : vl::FormatW(L"[%i] %ls : <%i>", g,
                                     MonsterName(monster, frame.Unidentified(g) ? 2 : 0, texts).c_str(), m);
            c[1] = vl::FormatW(L"%i", Get(rec, M::kLevel));
            c[2] = vl::FormatW(L"%i / %i", Get(rec, M::kHitPoints, 0), Get(rec, M::kHitPoints, 1));
            c[3] = vl::FormatW(L"%i / %i", Get(rec, M::kStamina, 0), Get(rec, M::kStamina, 1));
            c[9] = SignedOrBlank(Get(rec, M::kModifiers, 0));
            // This modifier is stored with the opposite sign, so a stored -2 appears as +2.
            c[10] = SignedOrBlank(-Get(rec, M::kModifiers, 1));
            c[11] = SignedOrBlank(Get(rec, M::kModifiers, 2));
            c[12] = SignedOrBlank(Get(rec, M::kModifiers, 3));

            // Initiative of the attacks still to come.
            const bool acted = frame.HasActed(rec, g, m);
            const int done = Get(rec, M::kAttacksDone);
            const bool sameHands = Get(rec, M::kHandAttacks, 0) == Get(rec, M::kHandAttacks, 1);
            // When both hands hold the same attack value and the initiative patch is in use, a
            // character's four slots count as one sequence for the primary columns.
            const bool oneHand = character && texts.initiativePatch && sameHands;
            auto attackInitiative = [&rec](int k) { return Get(rec, M::kAttackInitiatives, k); };
            std::vector<std::wstring> primary, secondary;
            if (!acted) {
                if (oneHand) {
                    for (int k = std::max(done, 0); k <= 3; ++k)
                        if (attackInitiative(k))
                            primary.push_back(vl::FormatW(L"%i", attackInitiative(k)));
                } else {
                    // Even slots belong to the primary attack and odd ones to the secondary. With
                    // initiatives 9, 8, 5, 4 and one attack done, the primary text is 5 and the
                    // secondary 8, 4.
                    for (int k : {0, 2})
                        if (attackInitiative(k) && k >= done)
                            primary.push_back(vl::FormatW(L"%i", attackInitiative(k)));
                    for (int k : {1, 3})
                        if (attackInitiative(k) && k >= done)
                            secondary.push_back(vl::FormatW(L"%i", attackInitiative(k)));
                }
            }
            const std::wstring primaryText = Join(primary), secondaryText = Join(secondary);
            // The initiatives are shown only in state 13, but in the other states the texts still
            // decide below whether an action is listed.
            if (state == 13) {
                c[5] = primaryText;
                c[7] = secondaryText;
            }

            // Actions and target.
            const int kind = Get(rec, M::kActionKind);
            const int primaryNumber = Get(rec, M::kActionNumbers, 0),
                      secondaryNumber = Get(rec, M::kActionNumbers, 1);
            // Monsters show their actions only in state 13, characters in each combat state.
            // Nobody without an attack still to come shows one.
            if ((character || state == 13) && (!primaryText.empty() || !secondaryText.empty())) {
                auto weaponAction = [&](int number, int slot) {
                    std::wstring word = Entry(texts.attackActions, number);
                    const std::uint8_t* who = frame.Character(m);
                    // The equipment slot holds an inventory entry as a signed byte, so 255 reads
                    // as -1. InventoryItem then finds no item and the action word stands alone.
                    const int entry =
                        who ? std::int8_t(who[std::size_t(CharacterLayout(false).equipment + slot)]) : -1;
                    const int item = frame.InventoryItem(m, entry);
                    if (item > 0 && texts.itemName)
                        word = vl::FormatW(L"%ls '%ls'", word.c_str(), texts.itemName(item).c_str());
                    return word;
                };
                switch (kind) {
                case 0:
                    if (character) {
                        if (!primaryText.empty() && primaryNumber >= 0)
                            c[4] = weaponAction(primaryNumber, 0);
                        // With equal hands the secondary action is left out.
                        if (!secondaryText.empty() && !sameHands && secondaryNumber >= 0)
                            c[6] = weaponAction(secondaryNumber, 1);
                    } else if (monsterRecord && texts.monsterAttack) {
                        // A monster's attack number of -1 means no attack, and one of the hand's
                        // two slots must be filled. The stored hand value goes to the callback
                        // plus one, so 0 is passed as 1.
                        if (primaryNumber != -1 && (attackInitiative(0) || attackInitiative(2)))
                            c[4] =
                                texts.monsterAttack(monster, Get(rec, M::kHandAttacks, 0) + 1, primaryNumber);
                        if (secondaryNumber != -1 && (attackInitiative(1) || attackInitiative(3)))
                            c[6] = texts.monsterAttack(monster, Get(rec, M::kHandAttacks, 1) + 1,
                                                       secondaryNumber);
                    }
                    c[8] = frame.SingleTarget(Get(rec, M::kTargetGroup), Get(rec, M::kTargetMember));
                    break;
                case 1:
                    c[4] = Entry(texts.actions3100, primaryNumber);
                    break;
                case 2:
                case 6:
                case 8:
                    c[4] = Entry(texts.actions3000, kind);
                    break;
                case 7:
                    c[4] = Entry(texts.actions3000, kind);
                    // For this action the first number is a member of the actor's own group.
                    c[8] = frame.SingleTarget(g, primaryNumber);
                    break;
                case 3:
                    // The last entry of attackActions is the word used for casting, so the order
                    // of that list matters.
                    c[4] = vl::FormatW(L"%ls '%ls', %ls %i",
                                       texts.attackActions.empty() ? L"" : texts.attackActions.back().c_str(),
                                       Call(texts.spellName, Get(rec, M::kSpell)).c_str(),
                                       LoadResString(kIdsPower).c_str(), Get(rec, M::kPower));
                    c[8] = frame.SpellTarget(Get(rec, M::kSpell), Get(rec, M::kPower), g, m, rec);
                    break;
                case 4: {
                    // Using an item: only a character has an inventory to take it from.
                    const int item =
                        character ? frame.InventoryItem(m, Get(rec, M::kPower) * 10 + Get(rec, M::kSpell))
                                  : -1;
                    if (item > 0) {
                        c[4] = vl::FormatW(L"%ls '%ls'", Entry(texts.actions3000, 4).c_str(),
                                           texts.itemName ? texts.itemName(item).c_str() : L"");
                        int spell = 0, power = 0;
                        // An item's target is known only through the spell it casts; without one
                        // the target column stays blank.
                        if (texts.itemSpell && texts.itemSpell(item, spell, power))
                            c[8] = frame.SpellTarget(spell, power, g, m, rec);
                    }
                    break;
                }
                case 5:
                    // The same kind is a fixed action for a character but a numbered special
                    // attack for a monster. Either way the target is a whole group.
                    c[4] = character ? Entry(texts.actions3000, 5)
                                     : Call(texts.specialAttackName, primaryNumber);
                    c[8] = frame.GroupName(Get(rec, M::kTargetGroup), false);
                    break;
                default:
                    break;
                }
            }

            const int hidden = Get(rec, M::kHiding);
            // A monster with the value 2 gets the text with number 4; the other values serve
            // directly as the number, and 0 shows nothing.
            const int hiding = !character && hidden == 2 ? 4 : hidden;
            c[13] = hiding ? LoadResStringPart(kIdsCombatViewHiding, hiding) : std::wstring();
            const int blink = Get(rec, M::kBlink), blinkInitiative = Get(rec, M::kBlinkInitiative);
            if (blink)
                c[14] = state == 13 && blinkInitiative ? vl::FormatW(L"(%i) @ %i", blink, blinkInitiative)
                                                       : vl::FormatW(L"(%i)", blink);
            const int memberState = Get(rec, M::kState);
            std::vector<std::wstring> ailments;
            if (memberState)
                ailments.push_back(LoadResStringPart(kIdsIncapacitations, memberState));
            // The position of the byte is the number of the condition, and the byte itself is the
            // duration. Only condition 5 also shows its strength.
            for (int k = 0; k < M::kConditions.count; ++k) {
                const int duration = Get(rec, M::kConditions, k);
                if (!duration)
                    continue;
                std::wstring name = Call(texts.conditionName, k);
                if (k == 5)
                    name += L" " +
                            vl::FormatW(LoadResString(kIdsStrength).c_str(), Get(rec, M::kConditionStrength));
                ailments.push_back(vl::FormatW(L"%ls (%i)", name.c_str(), duration));
            }
            c[15] = Join(ailments);

            member.acting = state == 13 && g == frame.actingGroup && m == frame.actingMember;
            // The highlighted column follows the number of attacks done: after none or two it is
            // the primary action, column 4, after one or three the secondary, column 6. A
            // character whose hands count as one stays in column 4.
            if (member.acting)
                member.actingColumn =
                    (frame.actingGroup == 0 && texts.initiativePatch && sameHands) || done % 2 == 0 ? 4 : 6;
            member.shaded = g == 0 ? m >= 3 : (g == 2 || g == 4);
            // Being out of the fight is tested first, so a member with no hit points is not shown
            // as merely hindered, whatever its conditions.
            if (Get(rec, M::kHitPoints, 0) < 1 || memberState > 2)
                member.tone = CombatTone::OutOfFight;
            else if (memberState != 0 || Get(rec, M::kConditions, 2) || Get(rec, M::kConditions, 3))
                member.tone = CombatTone::Hindered;
            (partyList ? party : monsters).push_back(std::move(member));
        }
    }

    // Rows are rewritten only where something they show changed.
    auto settle = [](std::vector<CombatRow>& rows, std::vector<CombatRow>& shown) {
        // A shorter list counts as changed even when each remaining row looks as before. If five
        // rows become four equal ones, none is marked for rewriting, but the caller still learns
        // of the change.
        bool changed = rows.size() != shown.size();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Rows are compared by position, so when one disappears the rows behind it are
            // compared with their former neighbours and usually rewritten.
            rows[i].rewrite = i >= shown.size() || !rows[i].SameLook(shown[i]);
            changed = changed || rows[i].rewrite;
        }
        shown = std::move(rows);
        return changed;
    };
    m_result.groupsChanged = settle(groups, m_groups);
    m_result.partyChanged = settle(party, m_party);
    m_result.monstersChanged = settle(monsters, m_monsters);
    // The caller receives a reference to the member, which the next Refresh overwrites.
    return m_result;
}

} // namespace saves
