/*
 * Runs the face reduction dialog modally with scripted input and checks what it shows, refuses and
 * returns. SetParams fills the controls before the run, a refused OK leaves the dialog open with a
 * message, and an accepted OK makes the choices available through Params().
 */
#include "w8/geometry/windows/DlgW8ParamsFaceCountReduction.h"

#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DialogHelpers.h"

#include <wx/radiobut.h>

using fixtures::Click;
using fixtures::MessageBoxScript;
using fixtures::TextOf;
using fixtures::TypeText;

TEST(DlgW8ParamsFaceCountReduction, DesiredCountBelowTheCurrentOneAndOptions) {
    FaceReductionParams given;
    given.nCurrentFaceCount = 100;
    // Although 3 is within the range, the field opens on 99, one less than the current count.
    given.nDesiredFaceCount = 3;
    given.bUniformTexCoords = 0;
    CDlgW8ParamsFaceCountReduction dialog;
    dialog.SetParams(given);
    MessageBoxScript boxes;
    const int result = fixtures::RunModal(dialog, [&] {
        using D = CDlgW8ParamsFaceCountReduction;
        EXPECT_EQ(TextOf(&dialog, D::kIdcRange), L"Allowed range :  [1, 99]");
        EXPECT_EQ(TextOf(&dialog, D::kIdcDesired), L"99");
        EXPECT_TRUE(fixtures::FindControl<wxRadioButton>(&dialog, D::kIdcIndividual)->GetValue());
        EXPECT_FALSE(fixtures::SaveScreenshot(&dialog, "face-count-reduction").empty());
        // Without keeping the geometry the error does not apply.
        Click(&dialog, D::kIdcKeepGeometry);
        EXPECT_FALSE(IsDlgItemEnabled(&dialog, D::kIdcError));
        // 100 is the current count itself, just past the upper limit of 99; -1 lies below the
        // range.
        for (const wchar_t* refused : {L"100", L"-1"}) {
            TypeText(&dialog, D::kIdcDesired, refused);
            Click(&dialog, vl::kIdcOk);
            EXPECT_FALSE(dialog.HasEnded()) << refused;
        }
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[0].text, L"New desired Face count is invalid.");
        TypeText(&dialog, D::kIdcDesired, L"0");
        // SetValue sends no event in wxWidgets, so the dialog has to read the button's state
        // itself.
        fixtures::FindControl<wxRadioButton>(&dialog, D::kIdcUniform)->SetValue(true);
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    const FaceReductionParams& p = dialog.Params();
    EXPECT_EQ(p.nDesiredFaceCount, 0);
    EXPECT_EQ(p.nCurrentFaceCount, 100);
    EXPECT_EQ(p.bKeepGeometry, 0);
    EXPECT_EQ(p.bUniformTexCoords, 1);
    // Nothing touched this option, so it keeps its initial value.
    EXPECT_EQ(p.bTwoSided, 1);
}
