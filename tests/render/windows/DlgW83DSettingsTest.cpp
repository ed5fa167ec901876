/*
 * Runs the 3D settings dialog modally and checks what it shows, when it stores and when it
 * refuses. RunModal runs a lambda against the open dialog, and the checks after it read the result
 * through GetW83DSettings. Those settings are shared by the whole process, so a test that changes
 * them sets its starting values first and writes 64, 75, 0 back at its end. The device test is
 * passed in as a callback, which lets a test count the calls and decide the outcome.
 */
#include "render/windows/DlgW83DSettings.h"

#include "render/W83DDeviceManager.h"
#include "render/W83DSettings.h"
#include "render/windows/RenderCanvas.h"
#include "render/windows/W83DGLContext.h"
#include "tests/fixtures/windows/WindowHarness.h"

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <memory>

namespace {

using fixtures::Click;
using fixtures::FindControl;

wxChoice* Choice(CDialog& d, int id) {
    return FindControl<wxChoice>(&d, id);
}

} // namespace

TEST(DlgW83DSettings, ShowsTheSettingsAndStoresThemAfterADeviceTest) {
    // The first three values are the vertex processing, the depth format and the render system:
    // 128 opens with Mixed checked, 77 with the 24-bit depth entry and 0 with the first render
    // system.
    SetW83DSettings(128, 77, 0, 0.3f, 0.0f, 0.3f, 1.0f);
    int tests = 0;
    bool pass = false;
    // The callback holds pass by reference, so setting it to true later makes the next device test
    // of the same open dialog succeed.
    CDlgW83DSettings dialog(nullptr, [&] {
        ++tests;
        return pass;
    });
    const int result = fixtures::RunModal(dialog, [&] {
        EXPECT_EQ(dialog.GetTitle(), L"3D Settings");
        EXPECT_EQ(Choice(dialog, CDlgW83DSettings::kIdcRenderSystem)->GetSelection(), 0);
        EXPECT_EQ(Choice(dialog, CDlgW83DSettings::kIdcRenderSystem)->GetString(1), L"OpenGL");
        wxChoice* depth = Choice(dialog, CDlgW83DSettings::kIdcDepthFormat);
        EXPECT_EQ(depth->GetCount(), 9u);
        EXPECT_EQ(depth->GetString(depth->GetSelection()), L"32-bit z-buffer bit depth (24 bits depth)");
        EXPECT_TRUE(FindControl<wxRadioButton>(&dialog, CDlgW83DSettings::kIdcMixed)->GetValue());
        EXPECT_FALSE(FindControl(&dialog, CDlgW83DSettings::kIdcInUse)->IsShown());
        EXPECT_TRUE(FindControl(&dialog, vl::kIdcOk)->IsEnabled());
        fixtures::SaveScreenshot(&dialog, "render-3d-settings");

        // A failed device test keeps the dialog open and the stored settings as they were.
        fixtures::Choose(&dialog, CDlgW83DSettings::kIdcRenderSystem, 1);
        fixtures::Choose(&dialog, CDlgW83DSettings::kIdcDepthFormat, 0);
        Click(&dialog, vl::kIdcOk);
        EXPECT_EQ(tests, 1);
        EXPECT_FALSE(dialog.HasEnded());
        EXPECT_EQ(GetW83DSettings().renderSystem, 0);
        EXPECT_EQ(GetW83DSettings().depthFormat, 77);
        pass = true;
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    EXPECT_EQ(GetW83DSettings().renderSystem, 1);
    // Entry 0 of the depth list is stored as 70. It was chosen before the failed attempt, so the
    // dialog kept the choices for the second click.
    EXPECT_EQ(GetW83DSettings().depthFormat, 70);

    // Cancel puts back what the dialog opened with.
    CDlgW83DSettings again(nullptr, [] { return true; });
    fixtures::RunModal(again, [&] {
        fixtures::Choose(&again, CDlgW83DSettings::kIdcRenderSystem, 0);
        Click(&again, vl::kIdcCancel);
    });
    EXPECT_EQ(GetW83DSettings().renderSystem, 1);
    SetW83DSettings(64, 75, 0, 0.3f, 0.0f, 0.3f, 1.0f);
}

// A vertex processing of no radio opens with none checked and Save stores 16 for it.
TEST(DlgW83DSettings, NoVertexProcessingCheckedStores16) {
    SetW83DSettings(16, 75, 0, 0.3f, 0.0f, 0.3f, 1.0f);
    CDlgW83DSettings dialog(nullptr, [] { return true; });
    const int result = fixtures::RunModal(dialog, [&] {
        const int radios[] = {CDlgW83DSettings::kIdcHardware, CDlgW83DSettings::kIdcMixed,
                              CDlgW83DSettings::kIdcSoftware};
        for (int id : radios)
            EXPECT_FALSE(FindControl<wxRadioButton>(&dialog, id)->GetValue()) << id;
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    EXPECT_EQ(GetW83DSettings().vertexProcessing, 16);

    // The pointer checks one radio at a time.
    CDlgW83DSettings again(nullptr, [] { return true; });
    fixtures::RunModal(again, [&] {
        fixtures::SimulatedClick(FindControl(&again, CDlgW83DSettings::kIdcMixed), 0.1);
        fixtures::SimulatedClick(FindControl(&again, CDlgW83DSettings::kIdcSoftware), 0.1);
        EXPECT_FALSE(FindControl<wxRadioButton>(&again, CDlgW83DSettings::kIdcMixed)->GetValue());
        EXPECT_TRUE(FindControl<wxRadioButton>(&again, CDlgW83DSettings::kIdcSoftware)->GetValue());
        Click(&again, vl::kIdcOk);
    });
    EXPECT_EQ(GetW83DSettings().vertexProcessing, 32);
    SetW83DSettings(64, 75, 0, 0.3f, 0.0f, 0.3f, 1.0f);
}

TEST(DlgW83DSettings, RefusesWhileARenderWindowIsOpen) {
    auto* owner = new wxDialog(nullptr, wxID_ANY, "owner");
    auto* placeholder = new wxStaticText(owner, 1300, "", wxDefaultPosition, wxSize(100, 100));
    std::unique_ptr<CRenderWindow> window(CreateRenderWindow(owner, placeholder));
    ASSERT_EQ(GetW83DDeviceManagerGL().GetUserCount(), 1);
    int tests = 0;
    CDlgW83DSettings dialog(nullptr, [&] {
        ++tests;
        return true;
    });
    fixtures::RunModal(dialog, [&] {
        EXPECT_TRUE(FindControl(&dialog, CDlgW83DSettings::kIdcInUse)->IsShown());
        EXPECT_FALSE(FindControl(&dialog, vl::kIdcOk)->IsEnabled());
        // The command goes straight to the dialog, past the disabled button, so the dialog itself
        // has to refuse it, and without running the device test.
        dialog.SendCommand(vl::kIdcOk); // Enter
        EXPECT_FALSE(dialog.HasEnded());
        fixtures::SaveScreenshot(&dialog, "render-3d-settings-in-use");
        Click(&dialog, vl::kIdcCancel);
    });
    EXPECT_EQ(tests, 0);
    // The render window goes before the owner it was created on. Destroy only queues a top-level
    // window for deletion, so events are pumped before the user count is read.
    window.reset();
    owner->Destroy();
    fixtures::PumpEvents(20);
    EXPECT_EQ(GetW83DDeviceManagerGL().GetUserCount(), 0);
}

// The count of 0 afterwards shows that the device test gives back any device use it took.
TEST(DlgW83DSettings, TheProgramsDeviceTestPasses) {
    EXPECT_TRUE(TestW83DDevice());
    EXPECT_EQ(GetW83DDeviceManagerGL().GetUserCount(), 0);
}
