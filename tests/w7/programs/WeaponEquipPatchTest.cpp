// Weapon Equip on synthetic programs: W7 DOS puts the caps in front of its bonus routines and aims their
// calls at the view's routine (without it the patch fails, queried or not); W6 fills its two view places
// and the NOPs behind them.

#include "w7/programs/WeaponEquipPatch.h"
#include "w7/programs/CodePatchRoutines.h"

#include "platform/ByteOrder.h"
#include "tests/w7/programs/SyntheticPatchTables.h"

namespace {

using fixtures::Bytes;
using fixtures::Step;

// Adds to the synthetic patch game a made-up search pattern for the character view routine, which
// the W7 patch needs to aim its calls. The W6 test does not set it.
class WeaponEquip : public fixtures::SyntheticPatchTest {
protected:
    void TearDown() override {
        // The override points into this fixture, so it is taken back before the fixture dies;
        // otherwise the next test would search with a dangling pointer.
        SetOverlayRoutineLocatorOverride(OverlayRoutine::CharacterView, nullptr);
        SyntheticPatchTest::TearDown();
    }
    // Follows a near call of three bytes: the signed displacement counts from the next
    // instruction. A call at 37 with displacement 40 leads to 37 + 3 + 40 = 80. A negative
    // displacement wraps in std::size_t and the sum wraps back to the right offset.
    static std::size_t CallTarget(const Bytes& image, std::size_t at) {
        return at + 3 + std::size_t(std::int16_t(vl::LoadU16(&image[at + 1])));
    }
    // viewLocator keeps raw pointers into the two vectors, so they must not be resized or
    // reassigned while the override is set.
    Bytes viewSearch, viewMask;
    RoutineLocatorData viewLocator{};
};

TEST_F(WeaponEquip, W7PutsTheCapsFirstAndCallsTheViewRoutine) {
    SetUpGame(kGameW7Dos);
    viewSearch = fixtures::Pattern(23, 0xB0, 9);
    // Byte 17 is the opcode of a near call and the two bytes behind it are its displacement. The
    // mask leaves these out of the comparison, because the test stores a real displacement there
    // that the pattern does not have.
    viewSearch[17] = 0xE8;
    viewMask.assign(23, 1);
    viewMask[18] = viewMask[19] = 0;
    viewLocator = {viewSearch.data(), viewMask.data(), 23, 17};
    SetOverlayRoutineLocatorOverride(OverlayRoutine::CharacterView, &viewLocator);
    const std::set<int> routineFilled = {10, 31, 32};
    Step& view = AddStep(kPatchOnW7Dos, L"\\vpcvw.ovr", kW7EquipSearchSize, kW7EquipTemplateSize, {30, 31},
                         routineFilled, 0xC4);
    Step& level = AddStep(kPatchOnW7Dos, L"\\vpclv.ovr", kW7EquipSearchSize, kW7EquipTemplateSize, {30, 31},
                          routineFilled, 0xC6);
    // Both overlays are to receive the same routine, so the two steps use one template.
    ShareTemplate(level, view);
    Step& exe = AddStep(kPatchOnW7Dos, nullptr, kW7EquipExeSearchSize, kW7EquipExeTemplateSize,
                        {2, 11, 16, 17}, {5, 12, 21, 22, 31}, 0xC8);
    Install(7, {&view, &level, &exe});
    constexpr std::size_t kAt = 100, kViewRoutine = 0x50;
    std::map<std::string, Bytes> before;
    for (const Step* step : {&view, &level}) {
        Bytes image = Filler(900, 0xC4, 0xC3);
        Plant(image, kAt, *step, {{30, 0x00}, {31, 0x20}});
        // This RET marks where the room for the new code ends: it must still be there afterwards,
        // and so must the bytes from it on.
        image[700] = 0xC3;
        const std::string name = step == &view ? "vpcvw.ovr" : "vpclv.ovr";
        if (step == &view) {
            std::copy(viewSearch.begin(), viewSearch.end(), image.begin() + 20);
            // Aims the call at 0x50: the instruction ends at 40, so the displacement is 80 - 40 =
            // 40. Only vpcvw.ovr gets this call, yet the code written into vpclv.ovr has to call
            // the same offset.
            vl::StoreU16(&image[20 + 18], std::uint16_t(kViewRoutine - (20 + 17 + 3)));
        }
        fixtures::WriteFile(path(name), image);
        before[name] = image;
    }
    Bytes ds = Filler(400, 0xC8, 0xC3);
    Plant(ds, kAt, exe, {{2, 0xF2}, {11, 0xF1}, {16, 0x34}, {17, 0x12}});
    ds[250] = 0xC3;
    fixtures::WriteFile(path("ds.exe"), ds);

    EXPECT_EQ(ApplyPatch(7, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(7, kPatchFlagApply), kPatchApplied);
    for (const auto& [name, image] : before) {
        const Bytes r = fixtures::ReadFile(path(name));
        // The cap block pushes the template back by its own size, so offsets in the template are
        // counted from here and offsets in the cap block from kAt.
        const std::size_t t = kAt + kStatCapBlockSize;
        EXPECT_EQ(r[kAt], 0xB8) << "the cap block with its index load comes first";
        EXPECT_EQ(vl::LoadU16(&r[kAt + 1]), 584);
        // The cap block has no planted bytes of its own to check against; it must agree with the
        // places in the routine behind it that use the same values.
        EXPECT_EQ(r[kAt + 5], r[t + 10]);
        EXPECT_EQ(vl::LoadU16(&r[kAt + 16]), vl::LoadU16(&r[t + 142]));
        // The planted bytes 0x00 and 0x20 form the little-endian word 0x2000.
        EXPECT_EQ(vl::LoadU16(&r[t + 31]), 0x2000) << "the data addresses follow the found code";
        EXPECT_EQ(CallTarget(r, t + 300), kViewRoutine) << name;
        EXPECT_EQ(CallTarget(r, t + 530), kViewRoutine) << name;
        EXPECT_EQ(r[700], 0xC3);
        ExpectUnchangedOutside(image, r, kAt, 700);
    }
    const Bytes e = fixtures::ReadFile(path("ds.exe"));
    EXPECT_EQ(vl::LoadU16(&e[kAt + 16]), 0x1234) << "the cap block reads the found record displacement";
    EXPECT_EQ(e[kAt + 5], 0xF1);
    const std::size_t t = kAt + kStatCapBlockSize;
    EXPECT_EQ(e[t + 12], 0xF2);
    // Other fields of the record are reached from the found displacement: 4660 + 199 = 4859 here
    // and 4660 - 50 = 4610 below.
    EXPECT_EQ(vl::LoadU16(&e[t + 78]), 0x1234 + 199);
    EXPECT_EQ(vl::LoadU16(&e[t + 47]), 0x1234 - 50);
    EXPECT_EQ(ApplyPatch(7, kPatchFlagQuery), kPatchAlreadyApplied);

    // Without the view's routine nothing can be asked or written.
    for (const auto& [name, image] : before)
        fixtures::WriteFile(path(name), image);
    Bytes noRoutine = before["vpcvw.ovr"];
    // Spoils the first byte of the view pattern, so the locator finds no match although the steps'
    // own code is intact.
    noRoutine[20] ^= 0xFF;
    fixtures::WriteFile(path("vpcvw.ovr"), noRoutine);
    SetUpGame(kGameW7Dos); // a patcher that has not found the routine yet
    // The files are written again for the game just set up; only the view overlay differs from the
    // first run.
    for (const auto& [name, image] : before)
        fixtures::WriteFile(path(name), name == "vpcvw.ovr" ? noRoutine : image);
    fixtures::WriteFile(path("ds.exe"), ds);
    EXPECT_EQ(ApplyPatch(7, kPatchFlagQuery), kPatchPatchError);
    EXPECT_EQ(ApplyPatch(7, kPatchFlagApply), kPatchPatchError);
    EXPECT_EQ(fixtures::ReadFile(path("vpcvw.ovr")), noRoutine);
}

TEST_F(WeaponEquip, W6FillsItsTwoViewPlaces) {
    SetUpGame(kGameW6);
    Step& bonus = AddStep(kPatchOnW6, L"\\wpcvw.ovr", kW6EquipSearchSize, kW6EquipTemplateSize,
                          {2, 3, 10, 24, 36, 37}, {5, 10, 18, 19, 25, 26, 32, 33}, 0xC4);
    Step& hand = AddStep(kPatchOnW6, L"\\wpcvw.ovr", kW6EquipHandSearchSize, kW6EquipHandTemplateSize,
                         {9, 17, 34, 35}, {12, 14, 15, 25, 27, 28, 37}, 0xC6);
    Step& first = AddStep(kPatchOnW6, L"\\wpcvw.ovr", kW6EquipHandFirstPatternSize, 0, {}, {}, 0xC8);
    Step& second = AddStep(kPatchOnW6, L"\\wpcvw.ovr", kW6EquipHandSecondPatternSize, 0, {}, {}, 0xCA);
    Install(7, {&bonus, &hand, &first, &second});
    // The hand code at kF lies between the two other patterns, so one of its relative targets has
    // to come out negative and the other positive.
    constexpr std::size_t kBonus = 100, kA = 500, kF = 600, kB = 800;
    Bytes image = Filler(1000, 0xC4, 0xC6);
    Plant(image, kBonus, bonus, {{2, 0x00}, {3, 0x11}, {10, 0xF0}, {24, 0xF4}});
    Plant(image, kA, first, {});
    Plant(image, kF, hand, {{9, 0xE9}, {17, 0xE7}, {34, 0x00}, {35, 0x10}});
    Plant(image, kB, second, {});
    fixtures::WriteFile(path("wpcvw.ovr"), image);

    EXPECT_EQ(ApplyPatch(7, kPatchFlagApply), kPatchApplied);
    const Bytes r = fixtures::ReadFile(path("wpcvw.ovr"));
    EXPECT_EQ(r[kBonus + 5], 0xF0);
    // The planted word is 0x1100, and the template wants the address 70 below it: 4352 - 70 =
    // 4282.
    EXPECT_EQ(vl::LoadU16(&r[kBonus + 18]), 0x1100 - 70);
    // The template is shorter than the code it replaces; the rest must be NOPs, or leftover bytes
    // would run as instructions.
    EXPECT_EQ(r[kBonus + kW6EquipTemplateSize + 31], 0x90);
    EXPECT_EQ(r[kF + 7 + 5], 0xE7);
    EXPECT_EQ(r[kF + 7 + 105], 0xE9);
    // The hand template starts 7 bytes into the found code. This displacement ends at 616, giving
    // 500 - 616 = -116; the next one ends at 719, giving 800 - 719 = 81.
    EXPECT_EQ(std::int16_t(vl::LoadU16(&r[kF + 7 + 7])), int(kA) - int(kF) - 16);
    EXPECT_EQ(std::int16_t(vl::LoadU16(&r[kF + 7 + 110])), int(kB) - int(kF) - 119);
    // The NOPs run right up to the second pattern, whose first byte must survive as a jump target.
    EXPECT_EQ(r[kB - 1], 0x90);
    EXPECT_EQ(r[kB], second.search[0]);
    ExpectUnchangedOutside(image, r, kBonus, kB);
    EXPECT_EQ(ApplyPatch(7, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(fixtures::ReadFile(path("wpcvw.ovr")), r);
}

} // namespace
