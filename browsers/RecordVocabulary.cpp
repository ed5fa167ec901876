/*
 * Looks up game words through a function held in the connected services. VocabularyWord calls that
 * function, and InstallTextHelperVocabulary supplies one that sends each list to the matching
 * getter of the text helper. Lookups give empty words until a function is installed in the
 * services that are connected.
 */
#include "browsers/RecordVocabulary.h"

#include "app/GameDataServices.h"
#include "app/TextHelper.h"

#include <utility>

std::wstring VocabularyWord(VocabularyList list, int index) {
    const auto& vocabulary = ConnectedServices().vocabulary;
    return vocabulary ? vocabulary(list, index) : std::wstring();
}

void InstallTextHelperVocabulary(GameDataServices& services, const CTextHelper& text) {
    // The lambda keeps a reference, not a copy, and asks the helper anew at each lookup.
    services.vocabulary = [&text](VocabularyList list, int index) -> std::wstring {
        switch (list) {
        case VocabularyList::ItemType:
            return text.GetItemTypeName(index);
        case VocabularyList::Skill:
            return text.GetSkillName(index);
        case VocabularyList::Spell:
            return text.GetSpellName(index);
        case VocabularyList::Resistance:
            return text.GetResistanceName(index);
        case VocabularyList::AttackMode:
            return text.GetAttackModeName(index);
        case VocabularyList::Attribute:
            return text.GetAttributeName(index);
        case VocabularyList::CommonWord:
            return text.GetCommonWord(index);
        case VocabularyList::CursedWord:
            // This list has a single word, so index is ignored.
            return text.GetCursedWord();
        case VocabularyList::MonsterAttackAction:
            return text.GetMonsterAttackActionName(index);
        case VocabularyList::AttackActionMask:
            return text.GetAttackActionMaskName(index);
        case VocabularyList::MonsterWeapon:
            return text.GetMonsterWeaponName(index);
        case VocabularyList::MonsterBodyPart:
            // The index packs two numbers, the first counted in steps of 16: 37 asks for 2 and 5.
            // Negative values are stopped first, because -1 % 16 is -1 in C++.
            return index < 0 ? std::wstring() : text.GetMonsterBodyPartName(index / 16, index % 16);
        case VocabularyList::ConditionLabel:
            return text.GetConditionLabel(index);
        case VocabularyList::HitPointsWord:
            // Each of these three lists is two neighbouring entries of the word table, so an index
            // other than 0 or 1 would read a word of another meaning.
            return index == 0 || index == 1 ? text.GetWord(kWordHitPoints + index) : std::wstring();
        case VocabularyList::StaminaWord:
            return index == 0 || index == 1 ? text.GetWord(kWordStamina + index) : std::wstring();
        case VocabularyList::ManaWord:
            return index == 0 || index == 1 ? text.GetWord(kWordMana + index) : std::wstring();
        }
        return {};
    };
}
