#pragma once
// The names of the loaded game that the game-program texts insert (classes, races, skills, spells,
// resistances, conditions, monster types). The vocabulary of the data store is installed here once it is
// built; until then every name is empty.

#include <string>

class W7ProgramVocabulary {
public:
    virtual ~W7ProgramVocabulary() = default;
    virtual std::wstring GetClassName(int) const { return {}; }
    virtual std::wstring GetRaceName(int) const { return {}; }
    virtual std::wstring GetSkillName(int) const { return {}; }
    // The display name of the skill at entry k of the game's skill index table.
    virtual std::wstring GetGameSkillName(int) const { return {}; }
    virtual std::wstring GetSpellName(int) const { return {}; }
    virtual std::wstring GetResistanceName(int) const { return {}; }
    virtual std::wstring GetConditionName(int) const { return {}; }
    virtual std::wstring GetMonsterTypeName(int) const { return {}; }
    virtual std::wstring GetAttackEffectName(int) const { return {}; }
    virtual std::wstring GetAttributeName(int) const { return {}; }
    virtual std::wstring GetMagicSchoolName(int) const { return {}; }
    virtual std::wstring GetVocabularyTerm(int) const { return {}; }
};

// The installed vocabulary (never null) and the game kind the texts are built for.
const W7ProgramVocabulary& GetProgramVocabulary();
void SetProgramVocabulary(const W7ProgramVocabulary* vocabulary, int gameKind);
int GetProgramVocabularyGame();
