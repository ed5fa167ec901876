#pragma once
// The lists of game words the game vocabulary keeps, as record texts ask for them.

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
