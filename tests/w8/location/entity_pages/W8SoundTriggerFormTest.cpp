/*
 * Checks how the sound trigger form reads a trigger's record and writes it back. Each case takes a
 * new sound trigger, reads a form from it, edits the form, applies it and looks at the raw fields
 * of the record. The last test covers a stored box the form cannot keep as it is, and the limits
 * of a coordinate.
 */
#include "w8/location/entity_pages/W8SoundTriggerForm.h"

#include "w8/levels/W8LocationTrigger.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace T = W8TriggerLayout;

// A zero from CreateNewSound marks the calling test as failed but does not stop it, since
// EXPECT_NE only records the failure.
W8LocationTrigger NewSound() {
    W8LocationTrigger trigger;
    EXPECT_NE(trigger.CreateNewSound(), 0u);
    return trigger;
}

TEST(W8SoundTriggerForm, OkWritesTheRulesOfTheDialog) {
    const struct {
        const char* what;
        std::function<void(W8SoundTriggerForm&)> edit;
        std::function<bool(const W8LocationTrigger&)> check;
    } cases[] = {
        {"volume 80 to 40 is 80 to 80", [](W8SoundTriggerForm& f) { f.volumeMin = 80, f.volumeMax = 40; },
         [](const W8LocationTrigger& t) {
             // A maximum below the minimum is raised to it; the two are not swapped.
             return t.GetI32(T::kSndVolumeMin) == 80 && t.GetI32(T::kSndVolumeMax) == 80;
         }},
        {"not periodical: both periods -1",
         [](W8SoundTriggerForm& f) { f.periodical = false, f.periodMin = 100, f.periodMax = 200; },
         [](const W8LocationTrigger& t) {
             // The typed 100 and 200 are dropped, since the periods count only for a periodical
             // sound.
             return t.GetI32(T::kSndPeriodical) == 0 && t.GetI32(T::kSndPeriodMin) == -1 &&
                    t.GetI32(T::kSndPeriodMax) == -1;
         }},
        {"periodical 5000 to 2000 is 5000 to 5000",
         [](W8SoundTriggerForm& f) { f.periodical = true, f.periodMin = 5000, f.periodMax = 2000; },
         [](const W8LocationTrigger& t) {
             return t.GetI32(T::kSndPeriodical) == 1 && t.GetI32(T::kSndPeriodMin) == 5000 &&
                    t.GetI32(T::kSndPeriodMax) == 5000;
         }},
        {"a box W4 D6 H3 stands on the position",
         [](W8SoundTriggerForm& f) {
             // The dimensions are in x, y, z order, so W4 D6 H3 is {4, 3, 6}. The box is stored
             // relative to the position: half the width and depth to either side, -2 to 2 and -3
             // to 3, and the height from 0 up to 3.
             f.box = true, f.dimensions = {4, 3, 6}, f.position = {10, 1, 5};
         },
         [](const W8LocationTrigger& t) {
             const vl::Vec3 lo = t.GetVec3(T::kSndBoxMin), hi = t.GetVec3(T::kSndBoxMax);
             return t.GetU8(T::kSndRectangle) == 1 && lo.x == -2 && lo.y == 0 && lo.z == -3 && hi.x == 2 &&
                    hi.y == 3 && hi.z == 3 && t.GetVec3(T::kSndPos).x == 10;
         }},
        {"not 3D", [](W8SoundTriggerForm& f) { f.threeD = false; },
         [](const W8LocationTrigger& t) { return t.GetU8(T::kSndNon3D) == 1 && t.GetI32(T::kSndN1) == -1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        W8LocationTrigger trigger = NewSound();
        W8SoundTriggerForm form = W8SoundTriggerForm::Read(trigger);
        c.edit(form);
        form.Apply(trigger);
        EXPECT_TRUE(c.check(trigger));
        EXPECT_EQ(W8SoundTriggerForm::Read(trigger).box, form.box);
    }
}

TEST(W8SoundTriggerForm, ABoxNotStandingOnItsPositionIsShownWithItsFullHeight) {
    W8LocationTrigger trigger = NewSound();
    trigger.SetVec3(T::kSndBoxMin, {-1, -2, -1});
    trigger.SetVec3(T::kSndBoxMax, {1, 2, 1});
    W8SoundTriggerForm form = W8SoundTriggerForm::Read(trigger);
    // From -2 to 2 the height is 4. The form keeps the size but not the offset, so applying it
    // unedited moves the box up to 0 to 4.
    EXPECT_EQ(form.dimensions.y, 4);
    form.Apply(trigger);
    EXPECT_EQ(trigger.GetVec3(T::kSndBoxMin).y, 0);
    EXPECT_EQ(trigger.GetVec3(T::kSndBoxMax).y, 4);
    EXPECT_EQ(W8SoundTriggerForm::ClampCoordinate(7000), 5000);
    EXPECT_EQ(W8SoundTriggerForm::ClampCoordinate(-7000), -5000);
}

} // namespace
