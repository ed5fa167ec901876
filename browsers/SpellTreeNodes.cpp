/*
 * Builds the realm and spell nodes of the spell trees as plain data. For W6/W7 the realms and the
 * spells come from separate calls, which combine the program's spell entries with an optional
 * character record read at fixed offsets. For W8 one call makes both from the spell database. The
 * flags and the character decide which W6/W7 spells are listed and how they are marked.
 */
#include "browsers/SpellTreeNodes.h"

#include "app/GameData.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "browsers/VocabularyTexts.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"

namespace {

constexpr int kSpell100 = 100;
constexpr std::size_t kManaOffset = 40;

struct CharacterLayout {
    std::size_t knownSpells;
    std::size_t classByte;
};

// Both games use the same code with different offsets; any game other than W6 gets the second
// pair.
CharacterLayout LayoutOf(GameKind game) {
    return game == GameKind::W6 ? CharacterLayout{392, 415} : CharacterLayout{542, 569};
}

// With no character or a short record the read is refused, and the callers fall back to mana 0,
// spell not known and no caster bits.
bool Reads(const SpellTreeCharacter& character, std::size_t offset, std::size_t count) {
    return character.data && offset + count <= character.size;
}

int Mana(const SpellTreeCharacter& character, int realm, bool maximum) {
    // Each realm takes four bytes, the current value and then the maximum, both 16-bit. The
    // maximum of realm 2 is at 40 + 8 + 2 = 50.
    std::size_t offset = kManaOffset + 4 * std::size_t(realm) + (maximum ? 2 : 0);
    return Reads(character, offset, 2) ? std::int16_t(vl::LoadU16(character.data + offset)) : 0;
}

bool KnowsSpell(GameKind game, const SpellTreeCharacter& character, int spell) {
    // One bit per spell, lowest bit first: spell 13 is bit 5 of the second byte, which is offset
    // 393 in W6.
    std::size_t offset = LayoutOf(game).knownSpells + std::size_t(spell) / 8;
    return Reads(character, offset, 1) && (character.data[offset] >> (spell % 8) & 1);
}

// The caster bits of the character's class, from the class table's skill identifiers 34 to 37.
int CasterBits(const W7SpellSource& source, const SpellTreeCharacter& character) {
    std::size_t offset = LayoutOf(source.game).classByte;
    if (!source.classDigit || !Reads(character, offset, 1))
        return 0;
    const int cls = character.data[offset];
    int bits = 0;
    if (source.classDigit(cls, 34))
        bits |= 1;
    // The identifiers do not follow the bit order: 36 gives bit 2 and 35 gives bit 4. The bits
    // must match byte 5 of the spell entries, which BuildW7SpellNodes tests against them.
    if (source.classDigit(cls, 36))
        bits |= 2;
    if (source.classDigit(cls, 35))
        bits |= 4;
    if (source.classDigit(cls, 37))
        bits |= 8;
    return bits;
}

} // namespace

std::vector<SpellTreeRealm> BuildW7SpellRealms(const CTextHelper& text, const W7SpellSource& source,
                                               const SpellTreeCharacter& character) {
    std::vector<SpellTreeRealm> realms;
    for (int r = 0; r < kSpellRealms; ++r) {
        SpellTreeRealm realm{r, text.GetRealmName(r), GetRealmImageOfRealm(source.game, r)};
        // Mana returns 0 without a character, so the realm then keeps its bare name. Otherwise a
        // current value of 3 and a maximum of 12 add "(MP 3 / 12)".
        if (int maximum = Mana(character, r, true); maximum != 0)
            realm.text = vl::FormatW(L"%s  (MP %i / %i)", realm.text, Mana(character, r, false), maximum);
        realms.push_back(std::move(realm));
    }
    return realms;
}

std::vector<SpellTreeSpell> BuildW7SpellNodes(const CTextHelper& text, const W7SpellSource& source,
                                              const SpellTreeCharacter& character, int imageBase, int flags,
                                              bool includeSpell100) {
    std::vector<SpellTreeSpell> spells;
    const bool hasCharacter = character.data != nullptr;
    const int casterBits = (flags & kSpellTreeClassOnly) && hasCharacter ? CasterBits(source, character) : 0;
    for (int i = 0; i < source.spellCount; ++i) {
        // Index 100 is special outside W6 only; in W6 it is listed like its neighbours.
        if (source.game != GameKind::W6 && i == kSpell100 && !includeSpell100)
            continue;
        const std::uint8_t* entry = source.entry ? source.entry(i) : nullptr;
        if (!entry)
            continue;
        SpellTreeSpell node;
        node.spell = i;
        node.realm = entry[0];
        // A damaged entry names a realm the tree does not have; such a spell has no place in it.
        if (node.realm >= kSpellRealms)
            continue;
        node.image = GetRealmImageOfRealm(source.game, node.realm);
        node.text = vl::FormatW(L"%s [%i/%i]", text.GetSpellName(i), int(entry[1]), int(entry[2]));
        // The caster picture replaces the realm picture. Bits 5 give imageBase + 6; the extra 1
        // keeps imageBase itself free for the unknown spells below.
        if (flags & kSpellTreeCasterMarks)
            node.image = imageBase + entry[5] + 1;
        // One shared bit is enough: a spell with bits 6 passes for a class with bits 2. If the
        // class has no caster bits, no spell passes.
        if ((flags & kSpellTreeClassOnly) && hasCharacter && (entry[5] & casterBits) == 0)
            continue;
        // Without a character every spell counts as known, so kSpellTreeKnown must be set for
        // anything to be listed.
        const bool known = !hasCharacter || KnowsSpell(source.game, character, i);
        if (known && !(flags & kSpellTreeKnown))
            continue;
        if (!known && !(flags & kSpellTreeUnknown))
            continue;
        if (!known) {
            // With caster marks the picture already shows the bits, so an unknown spell is marked
            // in its text; without them the picture is free to show it.
            if (flags & kSpellTreeCasterMarks)
                node.text = L"?" + node.text;
            else
                node.image = imageBase;
        }
        spells.push_back(std::move(node));
    }
    return spells;
}

SpellTreeNodes BuildW8SpellTreeNodes(CGameData& data, const CTextHelper& text, int realm) {
    namespace S = W8SpellLayout;
    SpellTreeNodes nodes;
    // Remembers which realms got a node, so that no spell is listed without its parent. A realm
    // argument other than -1 or 0 to 5 yields no nodes at all.
    bool shown[kSpellRealms] = {};
    for (int r = 0; r < kSpellRealms; ++r) {
        if (realm != -1 && realm != r)
            continue;
        // The W8 realms are named like the resistances.
        nodes.realms.push_back({r, text.GetResistanceName(r), r});
        shown[r] = true;
    }
    CW8GameStore* store = data.GetW8Store().get();
    const int count = data.GetW8SpellCount();
    // The store is tested in the loop condition, so without one the realm nodes are still
    // returned, with no spells.
    for (int i = 0; store && i < count; ++i) {
        const std::uint8_t* record = store->GetRecord(W8Database::Spells, i);
        if (!record)
            continue;
        RecordView spell(record, store->GetRecordLength(W8Database::Spells, i));
        const std::uint8_t* name = spell.GetBytes(S::kName);
        // The record's own name decides whether the spell is listed, though the text shown comes
        // from the text helper.
        if (!name || name[0] == 0)
            continue;
        const int level = int(spell.GetInt(S::kLevel));
        const int mana = int(spell.GetInt(S::kManaCost));
        // Both values must be 0 to drop a spell; level 0 with mana 3 stays.
        if (level == 0 && mana == 0)
            continue;
        const int r = int(spell.GetInt(S::kSphere));
        // The range tests must come before shown[r], since the realm is read from the record and
        // could lie outside the array.
        if (r < 0 || r >= kSpellRealms || !shown[r])
            continue;
        nodes.spells.push_back({i, r, vl::FormatW(L"%s [%i/%i]", text.GetSpellName(i), level, mana), r});
    }
    return nodes;
}
