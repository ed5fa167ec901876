#pragma once
// The vocabulary of the loaded game: the names of races, classes, skills, spells, item types, conditions,
// monster types and the like as the game itself spells them, plus a few fixed words. Editors never read
// these names from the game files; they ask here by list and index.
//
// W6/W7 lists come from the message texts (read through the store's IW7GameTexts); W8 lists are read
// from the interface strings ("strings\stringdata.dat") where each list starts at its string role
// (W8StringRoles.h), so a moved role or an edited string shows at the next call. A getter never fails:
// an index without an entry gives the empty text (or the fall-back its comment names), and no index
// reads outside a list.

#include "app/GameConstants.h"
#include "app/W8StringRoles.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGameData;

// The lists the vocabulary keeps, one slot each.
enum class VocabList : int {
    IncidentActions,
    SpellNames,
    Resistances,
    Races,
    Classes,
    Sexes,
    Skills,
    CommonWords,
    Attributes,
    InventoryActions,
    AttackModes,
    List3200,
    ItemTypes,
    MonsterWeapons,
    Factions,
    AppearPlaces,
    List1700,
    BodyPartsA,
    BodyPartsB,
    BodyPartsC,
    Conditions,
    SpecialAttackWords2,
    SpecialAttackWords1,
    AttackActionMasks,
    MonsterAttackActions,
    ConditionLabels,
    List2020,
    List3500,
    Realms,
    List5300,
    UnidentifiedItemNames,
    List800,
    SkillGroups,
    Materials,
    WeaponMatters,
    Unused,
    Count
};

// The fixed words: 0..5 the long and short names of hit points, stamina and spell points, 6 one more game
// word of W6/W7, then the program's own words.
enum VocabWord : int {
    kWordHitPoints = 0,
    kWordHitPointsShort = 1,
    kWordStamina = 2,
    kWordStaminaShort = 3,
    kWordMana = 4,
    kWordManaShort = 5,
    kWordGame6 = 6,
    kWordInfinite = 7,
    kWordNone = 8,
    kWordNotAvailable = 9,
    kWordEntry = 10,
    kWordEntries = 11,
    kWordAny = 12,
    kWordActive = 13,
    kWordInactive = 14,
    kWordIgnore = 15,
    kWordUnknown = 16,
    kWordYes = 17,
    kWordSpecimen = 18,
    kWordSpecimens = 19,
    kWordCount = 20
};

class CTextHelper {
public:
    static constexpr int kSpellNamesTextCode = 4000;

    CTextHelper() = default;

    // Builds every list of the loaded game. Called once the store has loaded the game; the no-argument
    // form uses the application's store.
    void LoadStringArrays(CGameData& data);
    void LoadStringArrays();
    // Rebuilds the W6/W7 list fed by a text code (nothing for W8 or a code that feeds no list). The text
    // code calls it after a text changed.
    void ReloadTextList(int textCode);
    int GetSpellNamesTextCode() const { return kSpellNamesTextCode; }
    // The W8 level number among the location names; the level catalogue installs it (without it every
    // level is unknown and has no name).
    void SetLevelNumberLookup(std::function<int(int level)> lookup) { m_levelNumber = std::move(lookup); }
    // The category of a W6/W7 spell's effect, which stands in for a spell without notes (the effect
    // records live in the game programs).
    void SetSpellCategoryLookup(std::function<std::wstring(int spell)> lookup) {
        m_spellCategory = std::move(lookup);
    }

    GameKind Game() const { return m_game; }
    const std::wstring& GetWord(int word) const;
    const std::vector<std::wstring>& GetList(VocabList list) const { return m_lists[std::size_t(list)]; }

    // W6/W7 stored record names: to display text and back (German glyphs kept in their stored bytes).
    std::wstring StoredNameToText(const std::string& stored) const;
    std::string TextToStoredName(const std::wstring& text) const;

    // ----- Getters -----
    std::wstring GetSpellName(int n) const;
    std::wstring GetResistanceName(int n) const;
    std::wstring GetWeaponEffectName(int n) const;
    std::wstring GetRaceName(int n) const;
    std::wstring GetClassName(int n) const;
    std::wstring GetSexName(int n) const;
    std::wstring GetSkillName(int n, bool lowerCase = false) const;
    std::wstring GetCommonWord(int n) const;
    std::wstring GetCharacterBodyPartName(int n) const;
    std::wstring GetAttributeName(int n) const;
    std::wstring GetAttackRangeName(int n) const;
    std::wstring GetIncidentActionName(int n) const;
    std::wstring GetMonsterKindName(int n) const;
    std::wstring GetInventoryActionName(int n) const;
    std::wstring GetAttackModeName(int n) const;
    std::wstring GetList3200Entry(int n) const;
    std::wstring GetMonsterBodyPartAName(int n) const;
    std::wstring GetItemTypeName(int n) const;
    std::wstring GetMonsterWeaponName(int n) const;
    std::wstring GetFactionName(int n) const;
    std::wstring GetAppearPlaceName(int n) const;
    std::wstring GetList1700Entry(int n) const;
    std::wstring GetMonsterBodyPartName(int kind, int part) const;
    std::wstring GetConditionName(int n) const;
    std::wstring GetSpecialAttackWord2(int n) const;
    std::wstring GetSpecialAttackWord1(int n) const;
    std::wstring GetAttackActionMaskName(int n) const;
    std::wstring GetMonsterAttackActionName(int n) const;
    std::wstring GetConditionLabel(int n) const;
    std::wstring GetList2020Entry(int n) const;
    std::wstring GetCasterClassName(int n) const;
    std::wstring GetList3500Entry(int n) const;
    std::wstring GetRealmName(int n) const;
    std::wstring GetMagicSchoolName(int n) const;
    std::wstring GetSpellUsageTimeName(int n) const;
    std::wstring GetSpellTargetName(int n) const;
    std::wstring GetList5300Entry(int n) const;
    std::wstring GetUnidentifiedItemName(int n) const;
    std::wstring GetList800Entry(int group, int n) const;
    std::wstring GetSkillGroupName(int n) const;
    std::wstring GetCursedWord() const;
    std::wstring GetSkillWord() const;
    std::wstring GetSpellDescription(int n) const;
    std::wstring GetArmorWeightClassName(int n) const;
    std::wstring GetMaterialName(int n) const;
    std::wstring GetPCVoiceName(int n) const;
    std::wstring GetWeaponMatterName(int n) const;
    std::wstring GetItemDescription(int n) const;
    std::wstring GetAbilityName(int n) const;
    std::wstring GetSkillDescription(int n) const;
    std::wstring GetCombatBehaviourName(int n) const;
    std::wstring GetCombatMoraleName(int n) const;
    std::wstring GetLevelName(int level) const;
    int GetLevelNameStringIndex(int level) const;
    std::wstring GetMonsterTypeName(int n) const;
    std::wstring GetSpecialAttackName(int n, bool lowerCase = false) const;

private:
    bool IsW8() const { return m_game == GameKind::W8; }
    const std::wstring& Entry(VocabList list, int index) const;
    // The W8 string at the start of a role plus n; empty outside the string list.
    std::wstring RoleString(int role, int n) const;
    // The string-role starts of the loaded game (the built-in ones while none is loaded).
    const W8StringRoleTable& RoleStarts() const;
    void ClearAll();
    void LoadW8();
    void LoadW6W7();
    bool ReadList(VocabList list, int code);
    void RebuildIncidentActions();
    void ApplyText200();
    void ApplyText3750();
    void AdjustCommonWords();

    CGameData* m_data = nullptr;
    GameKind m_game = GameKind::W7Dos;
    int m_language = 0;
    std::array<std::wstring, kWordCount> m_words;
    std::array<std::vector<std::wstring>, std::size_t(VocabList::Count)> m_lists;
    std::function<int(int)> m_levelNumber;
    std::function<std::wstring(int)> m_spellCategory;
};

// Entry index of the list when it has one; else string 87 "<String %i is Missing>" with the index when
// missingText is set, or the empty text.
std::wstring GetListEntry(const std::vector<std::wstring>& list, int index, bool missingText);
// The text lower-cased whole with its first character kept.
void LowerAllButFirstInPlace(std::wstring& text);
std::wstring LowerAllButFirstCopy(const std::wstring& text);
// The W8 order of the unidentified item names.
int MapUnidentifiedItemIndex(int n);
