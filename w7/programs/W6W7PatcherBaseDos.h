#pragma once
// The patches the W6 and W7 DOS games share.

#include "w7/programs/W6W7PatcherBase.h"

class CW6W7PatcherBaseDos : public CW6W7PatcherBase {
public:
    using CW6W7PatcherBase::CW6W7PatcherBase;
    void Apply(int patchId, int flags) override;
    const std::uint8_t* GetPatchData(int patchId) override;

    // Drops the sign extension (CWD) in front of the first percentage division of the file that still has
    // it, so current * 100 / maximum no longer overflows. The 37-byte pattern has CWD at 21 and the record
    // size at word 1; its mask marks compared bytes with 1.
    int ApplyPercentDivisionFix(const std::wstring& file, const std::uint8_t* pattern,
                                const std::uint8_t* mask, int flags);

    // The file offset of the melee overlay's random-number routine, 0 when it cannot be found. Found once
    // for this game; a patcher made for another game looks again.
    std::uint16_t GetRandomRoutineOffset();
    // The file offsets of the W7 combat overlay's routine that the monster set-up calls and of the
    // character view's routine that Weapon Equip calls; 0 when not found. Kept like the random routine.
    std::uint16_t LocateCombatRoutine();
    std::uint16_t LocateCharacterViewRoutine();
    // The word Extra Class/Race Features takes from the first NPC feature code it writes and uses again
    // afterwards (in both forms, in later runs) while this game is loaded; returns the word to use.
    int RememberFeatureWord(int found);

private:
    int ApplyLevelUpMagicPatch(int flags);
    std::uint16_t m_randomRoutine = 0;
    std::uint16_t m_combatRoutine = 0;
    std::uint16_t m_characterViewRoutine = 0;
    bool m_featureWordSet = false;
    std::uint16_t m_featureWord = 0;
};
