/*
 * Checks the parsing of the text that gives a model its scale, animation roles and skin swaps.
 * Each case parses a short text and compares the values left after defaults and conflicting scale
 * lines are resolved. The random draw is passed in as a function, which keeps the scale
 * predictable.
 */
#include "w8/models/W8AnimationDescriptor.h"

#include <gtest/gtest.h>

namespace {

W8AnimationDescriptor Parsed(const std::string& text, int draw = 50) {
    W8AnimationDescriptor d;
    d.Parse(text, [draw] { return draw; });
    return d;
}

} // namespace

TEST(W8AnimationDescriptor, ScaleResolution) {
    struct Case {
        const char* text;
        float f, s, e;
    };
    // A range without a factor collapses to its end, or to its start if no end is given. With a
    // factor, a draw of 50 gives 0.5 + 0.01 x 50 = 1. An end below the start is raised to it and
    // the factor stays.
    const Case cases[] = {
        {"", 1, 1, 1},
        {"scalefactor 2\r\n", 2, 2, 2},
        {"scalerangestart 0.8\r\nscalerangeend 1.2\r\n", 1.2f, 1.2f, 1.2f},
        {"scalefactor 1\r\nscalerangestart 0.5\r\nscalerangeend 1.5\r\n", 0.5f + 0.01f * 50, 0.5f, 1.5f},
        {"scalefactor 1\r\nscalerangestart 3\r\nscalerangeend 2\r\n", 1, 3, 3},
        {"scalerangestart 0.7", 0.7f, 0.7f, 0.7f},
    };
    for (const auto& c : cases) {
        const auto d = Parsed(c.text);
        EXPECT_FLOAT_EQ(d.scalefactor, c.f) << c.text;
        EXPECT_FLOAT_EQ(d.scalerangestart, c.s) << c.text;
        EXPECT_FLOAT_EQ(d.scalerangeend, c.e) << c.text;
    }
}

TEST(W8AnimationDescriptor, RolesAndIdle) {
    // The first of two equal roles wins, upper and lower case are different roles, and words after
    // the name are ignored.
    const auto d = Parsed("# comment\r\n  IDLE stand1\r\nIDLE stand2\r\nDIE3 nope\r\nDIE2\tfall\r\n"
                          "idle lower\r\nWALK\r\nATTACK_CLOSE1 hit x\r\n");
    EXPECT_EQ(d.Animations().at("IDLE"), "stand1");
    EXPECT_EQ(d.Animations().at("DIE2"), "fall");
    EXPECT_EQ(d.Animations().at("idle"), "lower");
    EXPECT_EQ(d.Animations().at("WALK"), "");
    EXPECT_EQ(d.Animations().at("ATTACK_CLOSE1"), "hit");
    EXPECT_EQ(d.Animations().count("DIE"), 0u);
    EXPECT_EQ(d.GetIdleAnimation(), "stand1");
    EXPECT_EQ(Parsed("WALK w\r\nSPICE2 s2\r\n").GetIdleAnimation(), "s2");
    EXPECT_EQ(Parsed("idle low\r\nWALK w\r\n").GetIdleAnimation(), "w"); // "WALK" sorts before "idle"
    EXPECT_EQ(Parsed("idle low\r\n").GetIdleAnimation(), "low");
    EXPECT_EQ(Parsed("# nothing").GetIdleAnimation(), "");
}

TEST(W8AnimationDescriptor, SkinsAndNumbers) {
    // Swaps before any SKIN line belong to the default skin, as do those after SKIN DEFAULT.
    // Targets are collected from every skin, in lower case.
    const auto d = Parsed("SKINSWAP Body Body2\r\nSKIN red\r\nSKINSWAP arm ARM_RED\r\nSKIN DEFAULT\r\n"
                          "SKINSWAP leg leg2\r\nSKINSWAP lonely\r\nmovementrate 2.5\r\ncameraheight x\r\n");
    EXPECT_EQ(d.DefaultSkinSwaps(), (std::map<std::string, std::string>{{"body", "body2"}, {"leg", "leg2"}}));
    EXPECT_EQ(d.SwapTargets(), (std::set<std::string>{"arm_red", "body2", "leg2"}));
    EXPECT_FLOAT_EQ(d.movementrate, 2.5f);
    EXPECT_FLOAT_EQ(d.cameraheight, 0.0f);
}

TEST(W8AnimationDescriptor, ClampScale) {
    auto d = Parsed("scalefactor 1\r\nscalerangestart 0.9\r\nscalerangeend 1.1\r\n");
    float big = 5, inside = 1.0f;
    // A value outside 0.9 to 1.1 is replaced by the scale factor, not by the nearest limit, and
    // the caller's variable changes too.
    EXPECT_FLOAT_EQ(d.ClampScale(big), 1.0f);
    EXPECT_FLOAT_EQ(big, 1.0f);
    EXPECT_FLOAT_EQ(d.ClampScale(inside), 1.0f);
}
