#include "w7/saves/CombatView.h"

#include "app/StringTable.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"
#include "w7/saves/SaveFieldFormat.h"
#include "w7/saves/SaveFormats.h"
#include "w7/saves/SaveViewerSession.h"

#include <algorithm>

namespace saves {

namespace {

constexpr std::size_t kStateOffset = 11464;
constexpr std::size_t kInitiativeOffset = 11806;
constexpr std::size_t kActingMemberOffset = 11808;
constexpr std::size_t kActingGroupOffset = 11810;
constexpr std::size_t kExperienceOffset = 11872;

constexpr std::size_t kHeader = 396;
constexpr std::size_t kMonsterNumber = 414, kUnidentified = 416, kMembers = 417, kSecondCount = 418,
                      kBt02 = 419;
constexpr int kShieldSpells[5] = {4, 18, 27, 30, 84};
constexpr int kCloudSpells[6] = {9, 32, 38, 52, 24, 42};
constexpr std::size_t kMonsterNameSize = 16;

constexpr unsigned kStrState = 749;
constexpr unsigned kStrHiding = 1517;
constexpr unsigned kStrParty = 1518;
constexpr unsigned kStrAllTargets = 1519;
constexpr unsigned kStrIdentifiedName = 114;
constexpr unsigned kStrStrength = 178;
constexpr unsigned kStrPower = 361;

int S8(const std::uint8_t* p, std::size_t at) {
    return std::int8_t(p[at]);
}
int S16(const std::uint8_t* p, std::size_t at) {
    return std::int16_t(vl::LoadU16(p + at));
}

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
    return i >= 0 && std::size_t(i) < list.size() ? list[std::size_t(i)] : std::wstring();
}

std::wstring Call(const std::function<std::wstring(int)>& f, int n) {
    return f ? f(n) : std::wstring();
}

std::wstring ShownName(const std::string& stored, const CombatTexts& texts) {
    if (texts.storedName)
        return texts.storedName(stored);
    std::wstring text;
    for (char c : stored)
        text += wchar_t(static_cast<unsigned char>(c));
    return text;
}

std::wstring MonsterName(const std::uint8_t* monster, int which, const CombatTexts& texts) {
    if (!monster)
        return {};
    const char* name = reinterpret_cast<const char*>(monster + std::size_t(which) * kMonsterNameSize);
    return ShownName(std::string(name, strnlen(name, kMonsterNameSize)), texts);
}

std::wstring SignedOrBlank(int value) {
    return value ? vl::FormatW(L"%+i", value) : std::wstring();
}

} // namespace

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

    int Count(int g) const {
        const std::uint8_t* group = groups[std::size_t(g)];
        if (!group)
            return 0;
        // A count the game never writes (negative or past nine members) makes the group show empty.
        const int count = S8(group, kMembers);
        return count >= 0 && count <= kCombatMaxMembers ? count : 0;
    }
    bool Unidentified(int g) const {
        const std::uint8_t* group = groups[std::size_t(g)];
        return group && group[kUnidentified] != 0;
    }
    const std::uint8_t* Member(int g, int m) const {
        return groups[std::size_t(g)] + std::size_t(m) * kCombatMemberSize;
    }
    const std::uint8_t* Character(int m) const { return save.GetCharacter(std::size_t(m)); }

    // Column 0 of the groups list; without the monster number for target texts.
    std::wstring GroupName(int g, bool withNumber) const {
        if (g == 0)
            return LoadResString(kStrParty);
        if (g < 0 || g >= kW7CombatGroups || !groups[std::size_t(g)])
            return {};
        const std::uint8_t* group = groups[std::size_t(g)];
        const std::uint8_t* monster = monsters[std::size_t(g)];
        const bool one = S8(group, kMembers) == 1;
        std::wstring name;
        if (Unidentified(g))
            name = MonsterName(monster, one ? 2 : 3, texts);
        else if (withNumber)
            name = vl::FormatW(LoadResString(kStrIdentifiedName).c_str(),
                               MonsterName(monster, one ? 0 : 1, texts).c_str(), int(group[kMonsterNumber]));
        else
            name = MonsterName(monster, one ? 0 : 1, texts);
        return vl::FormatW(L"[%i] %ls", g, name.c_str());
    }

    std::wstring CharacterName(int m) const {
        return Character(m) ? ShownName(SavedCharacterName(Character(m)), texts) : std::wstring();
    }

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

    bool HasActed(const std::uint8_t* rec, int g, int m) const {
        if (state == 12 || (state == 13 && !latch))
            return false;
        int last = rec[24];
        for (std::size_t at : {27u, 26u, 25u})
            if (rec[at]) {
                last = rec[at];
                break;
            }
        if (last == 0 || last > initiative)
            return true;
        if (last == initiative)
            return g < actingGroup || (g == actingGroup && m < actingMember);
        return false;
    }

    std::wstring SpellTarget(int spell, int power, int g, int m, const std::uint8_t* rec) const {
        CombatTexts::SpellTarget effect;
        if (!texts.spellTarget || !texts.spellTarget(spell, effect))
            return {};
        const int kind = effect.kind;
        if (kind == 3 || kind == 4)
            return GroupName(g, false);
        const bool ownGroup = kind == 7 || kind == 8 || kind == 9;
        if (!ownGroup && kind != 0 && kind != 1 && kind != 2 && kind != 10 && kind != 11)
            return {};
        const int targetGroup = ownGroup ? g : rec[31];
        const int targetMember = ownGroup ? m : rec[32];
        const std::uint32_t flags = effect.flags;
        const int count = effect.count;
        if (flags & 0x4)
            return vl::FormatW(L"%ls : %i", GroupName(targetGroup, false).c_str(), count);
        if (flags & 0x2)
            return vl::FormatW(L"%ls : %i", GroupName(targetGroup, false).c_str(), count + power);
        if (flags & 0x1)
            return SingleTarget(targetGroup, targetMember);
        if (flags & 0x8)
            return LoadResStringPart(kStrAllTargets, targetGroup == 0 || targetGroup == 6 ? 0 : 1);
        if (flags & 0x10)
            return GroupName(targetGroup, false);
        if (flags & 0x20)
            return SingleTarget(g, m);
        return {};
    }
};

void CombatView::Reset() {
    mState = -1;
    mLatch = false;
    mGroups.clear();
    mParty.clear();
    mMonsters.clear();
}

void CombatView::ShowNotice(CombatNotice notice) {
    // Leaving a fight, or losing the game, hides the lists and forgets the fight.
    if (IsCombatState(mState) || mResult.listsShown)
        Reset();
    mState = -1;
    mResult = Result{};
    mResult.notice = notice;
}

const CombatView::Result& CombatView::Refresh(const CW6W7SaveFileBase* current, const CombatTexts& texts) {
    const std::uint8_t* image = current ? current->GetLiveImage() : nullptr;
    if (!image || current->GetImage().size() < kExperienceOffset + 4) {
        ShowNotice(CombatNotice::NotAttached);
        return mResult;
    }
    const int state = S16(image, kStateOffset);
    if (!IsCombatState(state)) {
        ShowNotice(CombatNotice::NotInCombat);
        return mResult;
    }
    mState = state;

    Frame frame{*current, texts};
    frame.state = state;
    frame.initiative = S16(image, kInitiativeOffset);
    frame.actingMember = vl::LoadU16(image + kActingMemberOffset);
    frame.actingGroup = vl::LoadU16(image + kActingGroupOffset);
    mLatch = state == 13 && (mLatch || frame.initiative > 0);
    frame.latch = mLatch;
    for (int g = 0; g < kW7CombatGroups; ++g)
        frame.groups[std::size_t(g)] =
            current->GetLiveCombatGroup(g, kCombatGroupSize, &frame.monsters[std::size_t(g)]);

    mResult.notice = CombatNotice::None;
    mResult.listsShown = true;
    mResult.initiative = vl::FormatW(L"%i", frame.initiative);
    mResult.experience = vl::FormatW(L"%i", std::int32_t(vl::LoadU32(image + kExperienceOffset)));

    std::vector<CombatRow> groups, party, monsters;
    for (int g = 0; g < kW7CombatGroups; ++g) {
        const int count = frame.Count(g);
        if (count == 0)
            continue;
        const std::uint8_t* header = frame.groups[std::size_t(g)];
        const std::uint8_t* monster = frame.monsters[std::size_t(g)];
        const bool monsterRecord = monster != nullptr;

        CombatRow row;
        row.group = g;
        row.identified = !frame.Unidentified(g);
        row.monsterNumber = header[kMonsterNumber];
        row.portrait = g == 0 ? 0 : -1;
        row.picture = g != 0 && monsterRecord && texts.monsterPicture ? texts.monsterPicture(monster) : -1;
        row.cells.resize(kCombatGroupColumns);
        row.cells[0] = frame.GroupName(g, true);
        row.cells[1] = g == 0 || g == 6 ? vl::FormatW(L"%i", count)
                                        : vl::FormatW(L"%i (%i)", count, S8(header, kSecondCount));
        std::vector<std::wstring> shields, clouds;
        for (std::size_t k = 0; k < 5; ++k)
            if (header[kHeader + k])
                shields.push_back(vl::FormatW(L"%ls (%i)", Call(texts.spellName, kShieldSpells[k]).c_str(),
                                              int(header[kHeader + k])));
        for (std::size_t k = 0; k < 6; ++k)
            if (header[402 + k])
                clouds.push_back(vl::FormatW(L"%ls (%i) @ %i", Call(texts.spellName, kCloudSpells[k]).c_str(),
                                             int(header[402 + k]), int(header[408 + k])));
        row.cells[2] = Join(shields);
        row.cells[3] = header[401] ? vl::FormatW(L"%i", int(header[401])) : std::wstring();
        row.cells[4] = Join(clouds);
        row.cells[5] = vl::FormatW(L"%i", int(header[kBt02]));
        groups.push_back(std::move(row));

        const bool partyList = g == 0 || g == 6;
        for (int m = 0; m < count; ++m) {
            const std::uint8_t* rec = frame.Member(g, m);
            const bool character = g == 0;
            CombatRow member;
            member.group = g;
            member.member = m;
            member.identified = !frame.Unidentified(g);
            member.monsterNumber = header[kMonsterNumber];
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
            c[1] = vl::FormatW(L"%i", S16(rec, 0));
            c[2] = vl::FormatW(L"%i / %i", S16(rec, 2), S16(rec, 4));
            c[3] = vl::FormatW(L"%i / %i", S16(rec, 6), S16(rec, 8));
            c[9] = SignedOrBlank(S8(rec, 38));
            c[10] = SignedOrBlank(-S8(rec, 39));
            c[11] = SignedOrBlank(S8(rec, 40));
            c[12] = SignedOrBlank(S8(rec, 41));

            // Initiative of the attacks still to come.
            const bool acted = frame.HasActed(rec, g, m);
            const int done = rec[33];
            const bool oneHand = character && texts.initiativePatch && rec[28] == rec[29];
            std::vector<std::wstring> primary, secondary;
            if (!acted) {
                if (oneHand) {
                    for (int k = std::max(done, 0); k <= 3; ++k)
                        if (rec[24 + std::size_t(k)])
                            primary.push_back(vl::FormatW(L"%i", int(rec[24 + std::size_t(k)])));
                } else {
                    for (int k : {0, 2})
                        if (rec[24 + std::size_t(k)] && k >= done)
                            primary.push_back(vl::FormatW(L"%i", int(rec[24 + std::size_t(k)])));
                    for (int k : {1, 3})
                        if (rec[24 + std::size_t(k)] && k >= done)
                            secondary.push_back(vl::FormatW(L"%i", int(rec[24 + std::size_t(k)])));
                }
            }
            const std::wstring primaryText = Join(primary), secondaryText = Join(secondary);
            if (state == 13) {
                c[5] = primaryText;
                c[7] = secondaryText;
            }

            // Actions and target.
            const int kind = rec[30];
            const int primaryNumber = S16(rec, 10), secondaryNumber = S16(rec, 12);
            if ((character || state == 13) && (!primaryText.empty() || !secondaryText.empty())) {
                auto weaponAction = [&](int number, int slot) {
                    std::wstring word = Entry(texts.attackActions, number);
                    const std::uint8_t* who = frame.Character(m);
                    const int entry =
                        who ? S8(who, std::size_t(CharacterLayout(false).equipment + slot)) : -1;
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
                        if (!secondaryText.empty() && rec[28] != rec[29] && secondaryNumber >= 0)
                            c[6] = weaponAction(secondaryNumber, 1);
                    } else if (monsterRecord && texts.monsterAttack) {
                        if (primaryNumber != -1 && (rec[24] || rec[26]))
                            c[4] = texts.monsterAttack(monster, rec[28] + 1, primaryNumber);
                        if (secondaryNumber != -1 && (rec[25] || rec[27]))
                            c[6] = texts.monsterAttack(monster, rec[29] + 1, secondaryNumber);
                    }
                    c[8] = frame.SingleTarget(rec[31], rec[32]);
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
                    c[8] = frame.SingleTarget(g, primaryNumber);
                    break;
                case 3:
                    c[4] = vl::FormatW(L"%ls '%ls', %ls %i",
                                       texts.attackActions.empty() ? L"" : texts.attackActions.back().c_str(),
                                       Call(texts.spellName, rec[10]).c_str(),
                                       LoadResString(kStrPower).c_str(), int(rec[11]));
                    c[8] = frame.SpellTarget(rec[10], rec[11], g, m, rec);
                    break;
                case 4: {
                    // Using an item: only a character has an inventory to take it from.
                    const int item = character ? frame.InventoryItem(m, rec[11] * 10 + rec[10]) : -1;
                    if (item > 0) {
                        c[4] = vl::FormatW(L"%ls '%ls'", Entry(texts.actions3000, 4).c_str(),
                                           texts.itemName ? texts.itemName(item).c_str() : L"");
                        int spell = 0, power = 0;
                        if (texts.itemSpell && texts.itemSpell(item, spell, power))
                            c[8] = frame.SpellTarget(spell, power, g, m, rec);
                    }
                    break;
                }
                case 5:
                    c[4] = character ? Entry(texts.actions3000, 5)
                                     : Call(texts.specialAttackName, primaryNumber);
                    c[8] = frame.GroupName(rec[31], false);
                    break;
                default:
                    break;
                }
            }

            const int hiding = !character && rec[43] == 2 ? 4 : rec[43];
            c[13] = hiding ? LoadResStringPart(kStrHiding, hiding) : std::wstring();
            if (rec[36])
                c[14] = state == 13 && rec[37] ? vl::FormatW(L"(%i) @ %i", int(rec[36]), int(rec[37]))
                                               : vl::FormatW(L"(%i)", int(rec[36]));
            std::vector<std::wstring> ailments;
            if (rec[34])
                ailments.push_back(LoadResStringPart(kStrState, rec[34]));
            for (int k = 0; k < 10; ++k) {
                const int duration = rec[14 + std::size_t(k)];
                if (!duration)
                    continue;
                std::wstring name = Call(texts.conditionName, k);
                if (k == 5)
                    name += L" " + vl::FormatW(LoadResString(kStrStrength).c_str(), int(rec[35]));
                ailments.push_back(vl::FormatW(L"%ls (%i)", name.c_str(), duration));
            }
            c[15] = Join(ailments);

            member.acting = state == 13 && g == frame.actingGroup && m == frame.actingMember;
            if (member.acting)
                member.actingColumn =
                    (frame.actingGroup == 0 && texts.initiativePatch && rec[28] == rec[29]) || done % 2 == 0
                        ? 4
                        : 6;
            member.shaded = g == 0 ? m >= 3 : (g == 2 || g == 4);
            if (S16(rec, 2) < 1 || rec[34] > 2)
                member.tone = CombatTone::OutOfFight;
            else if (rec[34] != 0 || rec[14 + 2] || rec[14 + 3])
                member.tone = CombatTone::Hindered;
            (partyList ? party : monsters).push_back(std::move(member));
        }
    }

    // Rows are rewritten only where something they show changed.
    auto settle = [](std::vector<CombatRow>& rows, std::vector<CombatRow>& shown) {
        bool changed = rows.size() != shown.size();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].rewrite = i >= shown.size() || !rows[i].SameLook(shown[i]);
            changed = changed || rows[i].rewrite;
        }
        shown = std::move(rows);
        return changed;
    };
    mResult.groupsChanged = settle(groups, mGroups);
    mResult.partyChanged = settle(party, mParty);
    mResult.monstersChanged = settle(monsters, mMonsters);
    return mResult;
}

} // namespace saves
