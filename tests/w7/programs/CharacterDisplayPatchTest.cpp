// Character Display on synthetic W6 and W7 DOS programs: the percentage fix, the condition code and
// tables, and our own icons in the game's font; an overlay without its code or a font the icons do not
// fit ends the run with nothing written.

#include "w7/programs/CharacterDisplayPatch.h"
#include "w7/programs/ConditionGlyphs.h"

#include "platform/ByteOrder.h"
#include "tests/fixtures/W7DisplayGame.h"
#include "tests/w7/programs/SyntheticPatchTables.h"

#include <cstring>

namespace {

using fixtures::Bytes;
using fixtures::Step;

using fixtures::Entries;

// W6 and W7 share the percentage step, the table steps and their planting with the W7 display game.
class CharacterDisplay : public fixtures::SyntheticPatchTest {
protected:
    static constexpr std::size_t kPercent = fixtures::W7DisplayGame::kPercent, kSecondPercent = 100;
    static constexpr std::size_t kCode = fixtures::W7DisplayGame::kCode;

    void WriteAll() { display.WriteImages(folder, images); }
    std::map<std::string, Bytes> Read() const {
        std::map<std::string, Bytes> files;
        for (const auto& [name, bytes] : images)
            files[name] = fixtures::ReadFile(path(name));
        return files;
    }
    fixtures::W7DisplayGame display;
    std::map<std::string, Bytes> images;
};

class W6CharacterDisplay : public CharacterDisplay {
protected:
    void SetUp() override {
        SetUpGame(kGameW6);
        Step& percentStep = display.PercentStep();
        Step& portrait =
            AddStep(kPatchOnW6, L"\\wpcvw.ovr", kPortraitConditionsSearchSize,
                    kPortraitConditionsTemplateSize, {5, 10, 11, 14, 20, 21, 30, 32, 33}, {5}, 0xC4);
        Step& w6Table = display.TableStep(Entries({-1, -1, -1, -1, 6, 7, 8, 8, 7, 5}),
                                          Entries({78, 79, -1, -1, 6, 7, -1, 8, 9, 5}));
        std::vector<const Step*> steps = {&percentStep, &portrait, &w6Table};
        for (const char* name : kOverlays) {
            const std::string file = std::string("\\") + name;
            overlayFiles.push_back(std::wstring(file.begin(), file.end()));
            Step& o = AddStep(kPatchOnW6, overlayFiles.back().c_str(), kOverlayConditionsSearchSize,
                              kOverlayConditionsTemplateSize, {6, 15, 17, 18, 35},
                              {5, 11, 13, 14, 23, 32, 33}, 0xC6);
            if (!overlays.empty())
                ShareTemplate(o, *overlays.front());
            overlays.push_back(&o);
            steps.push_back(&o);
        }
        bodies.push_back({25, PatchRepeat::Once, nullptr, 0, false});
        auto& list = tables.emplace_back();
        for (const Step* s : steps)
            list.push_back(s->data);
        bodies.back().steps = list.data();
        bodies.back().stepCount = int(list.size());
        SetPatchBodyOverride(25, &bodies.back());

        Bytes& view = images["wpcvw.ovr"] = fixtures::PlainCode(800);
        display.PlantPercent(view, kPercent, percentStep, 432);
        display.PlantPercent(view, kSecondPercent, percentStep, 432);
        Plant(view, kCode, portrait,
              {{5, 0xE5},
               {10, 0x40},
               {11, 0x01},
               {14, 20},
               {20, 0x60},
               {21, 0x01},
               {30, 0xEB},
               {32, 0x00},
               {33, 0x01}});
        view[kCode + 49] = 10; // the second jump of the region
        view[kCode + 88] = 30; // the third: the region ends 147 bytes on
        for (std::size_t i = 0; i < overlays.size(); ++i) {
            Bytes& o = images[kOverlays[i]];
            if (o.empty())
                o = fixtures::PlainCode(600);
            Plant(o, kOverlay, *overlays[i],
                  {{6, 0xE6}, {15, 0xEF}, {17, 0x00}, {18, 0x01}, {35, 0xE3}, {42, 0x34}, {43, 0x12}});
        }
        Bytes& exe = images["wroot.exe"] = fixtures::PlainCode(300);
        std::copy(w6Table.search.begin(), w6Table.search.end(), exe.begin() + 100);
        images["wfont1.ega"] = Bytes(4000, 0);
        WriteAll();
    }
    static constexpr const char* kOverlays[7] = {"wmaze.ovr", "wtrea.ovr", "wmnpc.ovr", "wmexe.ovr",
                                                 "wpcvw.ovr", "wmele.ovr", "wbase.ovr"};
    static constexpr std::size_t kOverlay = 450;
    std::deque<std::wstring> overlayFiles;
    std::vector<Step*> overlays;
};

TEST_F(W6CharacterDisplay, EveryStepAndTheEightIcons) {
    EXPECT_EQ(ApplyPatch(25, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(Read(), images);
    EXPECT_EQ(ApplyPatch(25, kPatchFlagApply), kPatchApplied);
    auto r = Read();
    const Bytes& v = r["wpcvw.ovr"];
    EXPECT_EQ(v[kPercent + 21], 0x90);
    EXPECT_EQ(v[kSecondPercent + 21], 0x90);
    EXPECT_EQ(v[kCode + 5], 0xE5);
    EXPECT_EQ(vl::LoadU16(&v[kCode + 48]), 0x0140 - 9);
    EXPECT_EQ(vl::LoadU16(&v[kCode + 62]), 0x0160 - 18);
    EXPECT_EQ(v[kCode + 87], 0xEB);
    // The CALL at 77 reaches the game's drawing routine, the target of the CALL at 31.
    EXPECT_EQ(kCode + 80 + vl::LoadU16(&v[kCode + 78]), kCode + 34 + 0x100);
    EXPECT_EQ(v[kCode + 99], 0xEB) << "the rest of the region is jumped over";
    fixtures::ExpectBytesUnchangedOutside(images["wpcvw.ovr"], v, kPercent,
                                          kOverlay + kOverlayConditionsTemplateSize);
    EXPECT_EQ(Bytes(r["wroot.exe"].begin() + 100, r["wroot.exe"].begin() + 120),
              Entries({78, 79, -1, -1, 6, 7, -1, 8, 9, 5}));
    for (const char* name : kOverlays) {
        const Bytes& o = r[name];
        EXPECT_EQ(o[kOverlay + 5], 0xE6) << name;
        EXPECT_EQ(o[kOverlay + 110], 0xEF) << name;
        EXPECT_EQ(vl::LoadU16(&o[kOverlay + 83]), 0x1234) << name;
        EXPECT_EQ(kOverlay + 114 + vl::LoadU16(&o[kOverlay + 112]), kOverlay + 19 + 0x100) << name;
    }
    for (int i = 0; i < kEgaPatchGlyphCount; ++i)
        EXPECT_EQ(std::memcmp(&r["wfont1.ega"][std::size_t(kEgaPatchGlyphOffsets[i])], GetEgaPatchGlyph(i),
                              kConditionGlyphSize),
                  0)
            << i;
    EXPECT_EQ(ApplyPatch(25, kPatchFlagQuery), kPatchAlreadyApplied);
    EXPECT_EQ(ApplyPatch(25, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(Read(), r);
}

TEST_F(W6CharacterDisplay, AnOverlayWithoutItsCodeOrAShortFontWritesNothing) {
    Bytes base = images["wbase.ovr"];
    base[kOverlay + 1] ^= 0x55;
    fixtures::WriteFile(path("wbase.ovr"), base);
    EXPECT_EQ(ApplyPatch(25, kPatchFlagApply), kPatchPatchError);
    images["wbase.ovr"] = base;
    EXPECT_EQ(Read(), images);

    WriteAll();
    images["wbase.ovr"][kOverlay + 1] ^= 0x55;
    WriteAll();
    fixtures::WriteFile(path("wfont1.ega"), Bytes(kW6IconFontMinimumSize - 1, 0));
    EXPECT_EQ(ApplyPatch(25, kPatchFlagApply), kPatchPatchError);
    images["wfont1.ega"] = Bytes(kW6IconFontMinimumSize - 1, 0);
    EXPECT_EQ(Read(), images);

    // A font that has its icons already is left alone while the code is patched.
    Bytes drawn(4000, 0);
    drawn[3690] = 1;
    fixtures::WriteFile(path("wfont1.ega"), drawn);
    EXPECT_EQ(ApplyPatch(25, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(fixtures::ReadFile(path("wfont1.ega")), drawn);
}

class W7CharacterDisplay : public CharacterDisplay {
protected:
    void SetUp() override {
        SetUpGame(kGameW7Dos);
        display.Install25();
        images = display.Images();
        WriteAll();
    }
};

TEST_F(W7CharacterDisplay, PrioritiesTablesAndTheTwoIcons) {
    EXPECT_EQ(ApplyPatch(25, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(Read(), images);
    EXPECT_EQ(ApplyPatch(25, kPatchFlagApply), kPatchApplied);
    auto r = Read();
    for (const char* name : {"vpcvw.ovr", "vpclv.ovr"}) {
        const Bytes& b = r[name];
        EXPECT_EQ(b[kPercent + 21], 0x90) << name;
        EXPECT_EQ(b[kCode + 40], 0xE2) << name;
        EXPECT_EQ(b[kCode + 12], 0xEC) << name;
        EXPECT_EQ(b[kCode + 22], 0xE5) << name;
        EXPECT_EQ(b[kCode + 32], 0xEA) << name;
        EXPECT_EQ(b[kCode + 41], 0xEB) << name << ": the rest of 57 bytes jumped over";
        const std::size_t g = kCode + 76;
        EXPECT_EQ(vl::LoadU16(&b[g + 7]), 8) << name;
        EXPECT_EQ(g + 14 + std::int16_t(vl::LoadU16(&b[g + 12])), kCode + 30) << name;
    }
    EXPECT_EQ(Bytes(r["ds.exe"].begin() + 100, r["ds.exe"].begin() + 140),
              Entries({12, 3, -1, -1, 9, 8, 7, 4, 2, 5, 1, 2, -1, -1, 5, 6, 0, 7, 4, 3}));
    const Bytes& font = r["vcfont2.vga"];
    ASSERT_EQ(font.size(), images["vcfont2.vga"].size() + kVgaConditionGlyphSize);
    EXPECT_EQ(font[5], 13);
    EXPECT_EQ(vl::LoadU16(&font[12]), font.size());
    EXPECT_EQ(std::memcmp(&font[272 + 7 * 81], GetReplacedConditionGlyph(), 81), 0);
    EXPECT_EQ(std::memcmp(&font[272 + 12 * 81], GetAddedConditionGlyph(0), 81), 0);
    EXPECT_EQ(GetAddedConditionGlyph(1), nullptr);
    EXPECT_EQ(ApplyPatch(25, kPatchFlagQuery), kPatchAlreadyApplied);
    EXPECT_EQ(ApplyPatch(25, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(Read(), r);
    // The patch cannot be taken back, not even its tables alone.
    EXPECT_EQ(ApplyPatch(25, kPatchFlagRevert), kPatchAlreadyApplied);
    EXPECT_EQ(Read(), r);
}

TEST_F(W7CharacterDisplay, AFontWithThirteenGlyphsIsLeftAloneAndOneOfOtherGlyphsRefused) {
    const Bytes thirteen = fixtures::IconFont(13, kVgaConditionGlyphSize);
    fixtures::WriteFile(path("vcfont2.vga"), thirteen);
    EXPECT_EQ(ApplyPatch(25, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(fixtures::ReadFile(path("vcfont2.vga")), thirteen);

    WriteAll();
    const Bytes otherGlyphs = fixtures::IconFont(12, 64);
    fixtures::WriteFile(path("vcfont2.vga"), otherGlyphs);
    EXPECT_EQ(ApplyPatch(25, kPatchFlagApply), kPatchPatchError);
    images["vcfont2.vga"] = otherGlyphs;
    EXPECT_EQ(Read(), images);
}

} // namespace
