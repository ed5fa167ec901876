// The Weapon Effects body on synthetic W6 and W7 combat overlays: the call and the routine are filled
// from the places found, and the effects' game texts are renamed only by a run that wrote the overlay.

#include "w7/programs/WeaponEffectsPatch.h"

#include "platform/ByteOrder.h"
#include "tests/w7/programs/SyntheticPatchTables.h"

#include <sys/stat.h>

namespace {

using fixtures::Bytes;
using fixtures::Step;

// Lays out one overlay image with a call, a second call and a routine at fixed offsets, installs
// the matching steps as patch 23 and collects the texts the patch sets. The tests keep image as
// the original bytes to compare the file with.
class WeaponEffects : public fixtures::SyntheticPatchTest {
protected:
    // Can run more than once in a test: each run replaces the step pointers, the image and the
    // game callback but leaves texts as it is. The pointers are read after later AddStep calls, so
    // the references AddStep returns must stay valid.
    void SetUpWeaponGame(int kind) {
        SetUpGame(kind);
        w6 = kind == kGameW6;
        W7ProgramGame game;
        game.gameFolder = std::wstring(folder.begin(), folder.end());
        game.kind = kind;
        game.exeName = w6 ? L"\\wroot.exe" : L"\\ds.exe";
        // Records each rename instead of changing a game and reports success. It captures the
        // fixture, so it may be called only while the test lives.
        game.setGameText = [this](int code, const std::wstring& text) {
            texts[code] = text;
            return true;
        };
        SetPatcherGame(game);
        const int games = w6 ? kPatchOnW6 : kPatchOnW7Dos;
        const wchar_t* file = w6 ? L"\\wmexe.ovr" : L"\\vmexe.ovr";
        call = &AddStep(games, file, kWeaponEffectSearchSize, kWeaponEffectSearchSize, {10, 20}, {8, 14, 17},
                        0xC4);
        second = &AddStep(games, file, kWeaponEffectCallPatternSize, 0, {}, {}, 0xC6);
        routine = &AddStep(games, file, w6 ? kW6WeaponEffectRoutineSize : kW7WeaponEffectRoutineSize,
                           w6 ? kW6WeaponEffectTemplateSize : kW7WeaponEffectTemplateSize, {10}, {8}, 0xC8);
        Install(23, {call, second, routine});
        image = Filler(800, 0xC4, 0xC8);
        Plant(image, kCall, *call, {{10, 0xA0}, {20, 0xB0}, {32, 0xC0}, {35, 0xD0}});
        // The displacement counts from the byte behind it: 100 + 39 + 200 = 339. The W7 routine's
        // own jump has to reach the same place.
        vl::StoreU16(&image[kCall + 37], 200); // the jump at 36 leads to 339
        Plant(image, kSecond, *second, {{11, w6 ? 20 : 16}});
        Plant(image, kRoutine, *routine, {{10, 0xE0}});
        fixtures::WriteFile(path(name()), image);
    }
    std::string name() const { return w6 ? "wmexe.ovr" : "vmexe.ovr"; }

    static constexpr std::size_t kCall = 100, kSecond = 300, kRoutine = 500;
    bool w6 = false;
    Step *call = nullptr, *second = nullptr, *routine = nullptr;
    Bytes image;
    std::map<int, std::wstring> texts;
};

TEST_F(WeaponEffects, FillsTheCallAndTheRoutineThenRenamesTheEffects) {
    for (int kind : {kGameW6, kGameW7Dos}) {
        // Both kinds run in one fixture, so renames left by the W6 pass would spoil the W7 checks.
        texts.clear();
        SetUpWeaponGame(kind);
        EXPECT_EQ(ApplyPatch(23, kPatchFlagQuery), kPatchCanApply);
        EXPECT_TRUE(texts.empty());
        EXPECT_EQ(ApplyPatch(23, kPatchFlagApply), kPatchApplied) << kind;
        const Bytes c = fixtures::ReadFile(path(name()));
        // The bytes planted at 10 and 20 of the found call belong at 8 and 17 of the written one.
        EXPECT_EQ(c[kCall + 8], 0xA0);
        EXPECT_EQ(c[kCall + 17], 0xB0);
        if (w6) {
            EXPECT_EQ(c[kRoutine + 8], 0xE0);
            EXPECT_EQ(c[kRoutine + 81], 0xA0);
            EXPECT_EQ(c[kRoutine + 84], 0xB0);
            // Relative targets count from the end of the two-byte displacement: the one leading to
            // 130 ends at 538 and holds 130 - 538 = -408, the one to the second call ends at 565
            // and holds 300 - 565 = -265.
            EXPECT_EQ(std::int16_t(vl::LoadU16(&c[kRoutine + 36])), int(kCall + 30) - int(kRoutine) - 38);
            EXPECT_EQ(std::int16_t(vl::LoadU16(&c[kRoutine + 63])), int(kSecond) - int(kRoutine) - 65);
            EXPECT_EQ(texts, (std::map<int, std::wstring>{{470, L"Insanity"}, {474, L"Nausea"}}));
        } else {
            EXPECT_EQ(c[kRoutine + 52], 0xB0);
            EXPECT_EQ(c[kRoutine + 63], 0xC0);
            EXPECT_EQ(c[kRoutine + 66], 0xD0);
            // The planted jump's target, now seen from the routine: 339 - 570 = -231.
            EXPECT_EQ(std::int16_t(vl::LoadU16(&c[kRoutine + 68])), 339 - int(kRoutine) - 70);
            EXPECT_EQ(std::int16_t(vl::LoadU16(&c[kRoutine + 19])), int(kSecond) - int(kRoutine) - 21);
            EXPECT_EQ(texts, (std::map<int, std::wstring>{{475, L"Insanity"}}));
        }
        ExpectUnchangedOutside(image, c, kCall, kRoutine + routine->templ.size());
        EXPECT_EQ(ApplyPatch(23, kPatchFlagApply), kPatchAlreadyApplied);
        EXPECT_EQ(fixtures::ReadFile(path(name())), c);
    }
}

TEST_F(WeaponEffects, ARunThatWritesNothingRenamesNothing) {
    SetUpWeaponGame(kGameW7Dos);
    // The second call is missing: Patch Error.
    Bytes without = image;
    // One flipped byte keeps this pattern from matching, while the call and the routine are still
    // in place.
    without[kSecond] ^= 0xFF;
    fixtures::WriteFile(path(name()), without);
    EXPECT_EQ(ApplyPatch(23, kPatchFlagApply), kPatchPatchError);
    EXPECT_EQ(fixtures::ReadFile(path(name())), without);
    // The overlay cannot be written: Write Error, and the texts stay.
    fixtures::WriteFile(path(name()), image);
    ::chmod(path(name()).c_str(), 0444);
    EXPECT_EQ(ApplyPatch(23, kPatchFlagApply), kPatchWriteError);
    ::chmod(path(name()).c_str(), 0644);
    EXPECT_EQ(fixtures::ReadFile(path(name())), image);
    // Covers both failed runs, as texts is not cleared between them.
    EXPECT_TRUE(texts.empty());
}

} // namespace
