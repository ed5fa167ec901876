/*
 * Feeds the light dialog a record of version 2 or 3, edits it through the controls and reads the
 * stored bytes back at their layout offsets. The records carry values the dialog does not show, so
 * the tests also catch a store that loses them.
 */
#include "w8/model_editors/windows/DlgW8ModifyMONModelLight.h"

#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/CtrlRGB.h"
#include "w8/model_editors/MonModelEditController.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

namespace L = W8ModelLightLayout;
using D = CDlgW8ModifyMONModelLight;
using fixtures::PumpEvents;

// The three coordinates differ so that a swap of y and z is noticed. The view writes into the
// vector's own storage, so the vector must not be resized while it is in use.
std::vector<std::uint8_t> Light(int version) {
    std::vector<std::uint8_t> light = MonModelEditController::NewLight(version);
    RecordView view(light.data(), light.size());
    w8model::SetVec3(view, L::kPosition, {1, 2, 3});
    if (version == 2)
        view.SetInt(L::kFlags, 0xFF);
    if (version == 3)
        view.SetInt(L::kKept33, 0x5A);
    return light;
}

TEST(DlgW8ModifyMONModelLight, Version2ClearsAnUncheckedFlagAndStoresTheTypedPosition) {
    D dialog(2, nullptr);
    dialog.SetLight(Light(2));
    const int result = fixtures::RunModal(dialog, [&]() {
        PumpEvents(20);
        // "Y:" holds z and "Z:" holds y.
        EXPECT_EQ(fixtures::TextOf(&dialog, D::kIdcY), L"3.000000");
        EXPECT_EQ(fixtures::TextOf(&dialog, D::kIdcZ), L"2.000000");
        fixtures::Click(&dialog, D::kFlagIds[2]); // "Flag 3"
        fixtures::TypeText(&dialog, D::kIdcY, L"5000");
        fixtures::TypeText(&dialog, D::kIdcN3, L"-12");
        fixtures::Click(&dialog, vl::kIdcOk);
    });
    ASSERT_EQ(result, vl::kIdcOk);
    const std::vector<std::uint8_t>& light = dialog.GetLight();
    const RecordView view(light.data(), light.size());
    // Unchecking the third flag clears bit 2: 0xFF less 0x04 is 0xFB.
    EXPECT_EQ(view.GetInt(L::kFlags), 0xFB) << "bit 2 cleared; bits 4 and 7, not shown, kept";
    // The text typed into "Y:" lands in component 2, while component 1 keeps its 2.
    EXPECT_FLOAT_EQ(view.GetFloat(L::kPosition, 2), 5000.0f);
    EXPECT_FLOAT_EQ(view.GetFloat(L::kPosition, 1), 2.0f);
    EXPECT_EQ(view.GetInt(L::kN3), -12);
}

TEST(DlgW8ModifyMONModelLight, Version3SynchronisesStepColoursOnlyWhileChecked) {
    for (bool synchronise : {true, false}) {
        D dialog(3, nullptr);
        dialog.SetLight(Light(3));
        const ColorRef picked = MakeColorRef(255, 0, 0);
        fixtures::RunModal(dialog, [&]() {
            PumpEvents(20);
            EXPECT_FALSE(fixtures::FindControl(&dialog, D::kIdcColour)->IsShown());
            // The box starts out checked, so only the pass without synchronising clicks it.
            if (!synchronise)
                fixtures::Click(&dialog, D::kIdcSynchronize);
            // The swatch of step 3 takes the picked colour and tells the dialog.
            fixtures::FindControl<CCtrlRGB>(&dialog, D::kIdcFirstStepColour + 2)->SetColor(picked);
            // Setting the swatch is followed by the message a pick would send, which makes the
            // dialog act on the colour.
            dialog.OnAppMessage(vl::kWmAppColorPicked, picked, 0);
            fixtures::TypeText(&dialog, D::kIdcBt1, L"200");
            if (synchronise)
                std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "w8-model-light-v3") << "\n";
            fixtures::Click(&dialog, vl::kIdcOk);
        });
        const std::vector<std::uint8_t>& light = dialog.GetLight();
        const RecordView view(light.data(), light.size());
        // Red 255 is stored as 1.0. Synchronised, every step has it; otherwise only index 2, the
        // third step, does.
        for (int k = 0; k < L::kStepCount; ++k)
            EXPECT_FLOAT_EQ(view.GetFloat(L::StepColour(k), 0), synchronise || k == 2 ? 1.0f : 0.0f)
                << synchronise << " step " << k;
        // A value above 127 shows that the byte is read back unsigned.
        EXPECT_EQ(view.GetInt(L::kBt1), 200);
        EXPECT_EQ(view.GetInt(L::kKept33), 0x5A);
    }
}

} // namespace
