#pragma once
// The game words that record texts name: the lists the game vocabulary keeps. The record texts ask for
// them through one lookup, so they do not depend on how the vocabulary is built; the vocabulary installs
// the lookup once the game's texts are loaded. Without one, every word is empty.

#include <functional>
#include <string>

enum class VocabularyList : int {
    ItemType,
    Skill,
    Spell,
    Resistance,
    AttackMode,
    Attribute,
    CommonWord, // index: the word's position in the common word list
    CursedWord, // index unused
    MonsterAttackAction,
    AttackActionMask,
    MonsterWeapon,
    MonsterBodyPart, // index: body type * 16 + part
    ConditionLabel,
    HitPointsWord, // index 0 long, 1 short
    StaminaWord,   // index 0 long, 1 short
    ManaWord,      // index 0 long, 1 short
};

using VocabularyLookup = std::function<std::wstring(VocabularyList list, int index)>;

void SetRecordVocabulary(VocabularyLookup lookup);
std::wstring VocabularyWord(VocabularyList list, int index);

class CTextHelper;
// Makes the record texts read their words from the game vocabulary, which must outlive the lookup (or
// be replaced first).
void InstallTextHelperVocabulary(const CTextHelper& text);
