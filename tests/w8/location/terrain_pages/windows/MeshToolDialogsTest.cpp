/*
 * Runs the dialogs of the mesh tools one at a time, without the page that opens them. Each test
 * builds a dialog, in most cases hands it parameters or limits, and lets RunModal run a lambda
 * that types, clicks and checks while the dialog is open. OK validates the fields: a refusal shows
 * a message box, which MessageBoxScript records, and leaves the dialog open for another try. After
 * an accepted OK the tests read the result back from the dialog object.
 */
#include "w8/location/terrain_pages/windows/DlgW8AdjoinMeshes.h"
#include "w8/location/terrain_pages/windows/DlgW8GeometricFigureParams.h"
#include "w8/location/terrain_pages/windows/DlgW8ParamsMeshCarving.h"
#include "w8/location/terrain_pages/windows/DlgW8TCAutogenParams.h"

#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w8/location/terrain_pages/TerrainToolsFixture.h"
#include "ui/windows/DialogHelpers.h"

#include <wx/choice.h>

#include <algorithm>
#include <wx/radiobut.h>

using fixtures::Click;
using fixtures::MessageBoxScript;
using fixtures::TextOf;
using fixtures::TypeText;

namespace {
// The text of a label as one line (the window wraps long texts).
std::wstring OneLine(wxWindow* dialog, int id) {
    // A line break may fall inside a phrase that a test searches for, so breaks are turned into
    // spaces first.
    std::wstring text = TextOf(dialog, id);
    std::replace(text.begin(), text.end(), L'\n', L' ');
    return text;
}
} // namespace

TEST(AdjoinMeshesDialog, MethodsShowTheirIndicesAndOkChecksThem) {
    TerrainToolsFixture t("adjoin-dialog");
    const std::int32_t box = t.AddBox(2.0f); // 8 vertices, 12 faces
    t.AddBox(2.0f, {4, 0, 0});
    t.AddSurface(2, 2); // five meshes
    // The fixture starts with two meshes and three were added, so valid indices run from 0 to 4
    // and the surface, added last, is mesh 4.
    ASSERT_EQ(t.MeshCount(), 5);
    W8AdjoinParams given;
    given.nMethod = W8AdjoinParams::kShiftVertex;
    given.nMesh = box;
    given.nVertexA = 3; // cleared by SetParams
    given.fEpsilon = 0.5f;
    CDlgW8AdjoinMeshes dialog;
    dialog.SetParams(given, t.editor.GetPVL());
    MessageBoxScript boxes;
    using D = CDlgW8AdjoinMeshes;
    const int result = fixtures::RunModal(dialog, [&] {
        // The merge form tested further down lists 8 methods; here the list is one shorter.
        EXPECT_EQ(GetComboControl(&dialog, D::kIdcMethod)->GetCount(), 7u)
            << "the vertex merge is not offered";
        // Ranges are shown with both ends included: five meshes give [0, 4], and the box with 8
        // vertices and 12 faces gives [0, 7] and [0, 11].
        EXPECT_EQ(TextOf(&dialog, D::kIdcMesh2Range), L"[0, 4]");
        EXPECT_EQ(TextOf(&dialog, D::kIdcVertexARange), L"[0, 7]");
        EXPECT_EQ(TextOf(&dialog, D::kIdcFaceARange), L"[0, 11]");
        EXPECT_EQ(TextOf(&dialog, D::kIdcMesh2), L"") << "M2 starts empty";
        // The chosen method decides which index fields are visible. Shifting a vertex uses A, but
        // neither B nor the epsilon.
        EXPECT_TRUE(IsDlgItemVisible(&dialog, D::kIdcVertexA));
        EXPECT_FALSE(IsDlgItemVisible(&dialog, D::kIdcVertexB));
        EXPECT_FALSE(IsDlgItemVisible(&dialog, D::kIdcEpsilon));
        EXPECT_NE(OneLine(&dialog, D::kIdcDescription).find(L"shifted so Vertex 'A'"), std::wstring::npos);
        // Method 3 names face 'C', as its controls do.
        fixtures::Choose(&dialog, D::kIdcMethod, 3);
        EXPECT_TRUE(IsDlgItemVisible(&dialog, D::kIdcFaceC));
        EXPECT_NE(OneLine(&dialog, D::kIdcDescription).find(L"parallel to the Face 'C'"), std::wstring::npos);
        // M2 names the surface: its ranges follow.
        TypeText(&dialog, D::kIdcMesh2, L"4");
        // The 2 by 2 surface has 3 * 3 = 9 vertices and 2 * 2 * 2 = 8 faces, so typing its index
        // must change these ranges to [0, 8] and [0, 7] at once, before OK.
        EXPECT_EQ(TextOf(&dialog, D::kIdcVertexCRange), L"[0, 8]");
        EXPECT_EQ(TextOf(&dialog, D::kIdcFaceCRange), L"[0, 7]");
        // Entry 6 is the method that comes back as kShiftNearVertices, the one that uses the
        // epsilon.
        fixtures::Choose(&dialog, D::kIdcMethod, 6);
        EXPECT_FALSE(fixtures::SaveScreenshot(&dialog, "adjoin-meshes").empty());
        // Index 5 is one past the last mesh, the nearest wrong value, so this tests the upper
        // bound itself.
        TypeText(&dialog, D::kIdcMesh2, L"5");
        Click(&dialog, vl::kIdcOk);
        EXPECT_FALSE(dialog.HasEnded());
        // The count is asserted before the first box is read, because indexing an empty list would
        // be undefined.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, L"Mesh 'M2' is invalid!");
        TypeText(&dialog, D::kIdcMesh2, L"4");
        TypeText(&dialog, D::kIdcVertexA, L"2"); // hidden: not used
        // A tolerance of 0 is not refused; it comes back raised to 0.000001, as checked below.
        TypeText(&dialog, D::kIdcEpsilon, L"0");
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    const W8AdjoinParams& p = dialog.Params();
    EXPECT_EQ(p.nMethod, W8AdjoinParams::kShiftNearVertices);
    EXPECT_EQ(p.nMesh2, 4);
    // The 2 typed into vertex A must not leak out: a field hidden by the chosen method gives -1,
    // whatever text it holds.
    EXPECT_EQ(p.nVertexA, -1);
    EXPECT_FLOAT_EQ(p.fEpsilon, 0.000001f);
}

TEST(AdjoinMeshesDialog, TheVertexMergeStaysInsideItsMesh) {
    TerrainToolsFixture t("adjoin-merge-dialog");
    const std::int32_t box = t.AddBox(2.0f);
    W8AdjoinParams given;
    given.nMethod = W8AdjoinParams::kMergeTwoVertices;
    given.nMesh = box;
    CDlgW8AdjoinMeshes dialog;
    dialog.SetParams(given, t.editor.GetPVL());
    MessageBoxScript boxes;
    using D = CDlgW8AdjoinMeshes;
    const int result = fixtures::RunModal(dialog, [&] {
        // The method is fixed in this form. The list holds all 8 entries, the merge included, but
        // the user cannot switch to another one.
        EXPECT_FALSE(IsDlgItemEnabled(&dialog, D::kIdcMethod));
        EXPECT_EQ(GetComboControl(&dialog, D::kIdcMethod)->GetCount(), 8u);
        EXPECT_FALSE(IsDlgItemVisible(&dialog, D::kIdcMesh2));
        for (int shown : {D::kIdcVertexA, D::kIdcVertexB})
            EXPECT_TRUE(IsDlgItemVisible(&dialog, shown));
        for (int hidden : {D::kIdcVertexC, D::kIdcVertexD, D::kIdcFaceA, D::kIdcFaceC, D::kIdcEpsilon})
            EXPECT_FALSE(IsDlgItemVisible(&dialog, hidden));
        // Both vertices lie in the same mesh, so M2 is hidden but still filled with the box's own
        // index. That is why nMesh2 equals the box after OK.
        EXPECT_EQ(TextOf(&dialog, D::kIdcMesh2), std::to_wstring(box));
        TypeText(&dialog, D::kIdcVertexA, L"1");
        // The box has vertices 0 to 7, so 8 is the first invalid index and 7, typed at the end,
        // the last valid one.
        TypeText(&dialog, D::kIdcVertexB, L"8");
        Click(&dialog, vl::kIdcOk);
        EXPECT_FALSE(dialog.HasEnded());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, L"Vertex is invalid!");
        // Clearing the field checks that an empty index does not pass as a default in a form that
        // needs both vertices.
        TypeText(&dialog, D::kIdcVertexB, L"");
        Click(&dialog, vl::kIdcOk);
        EXPECT_FALSE(dialog.HasEnded()) << "an empty index is invalid";
        TypeText(&dialog, D::kIdcVertexB, L"7");
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    EXPECT_EQ(dialog.Params().nMesh2, box);
    EXPECT_EQ(dialog.Params().nVertexB, 7);
}

TEST(MeshCarvingDialog, TheCarvingMeshIsAnotherMesh) {
    W8CarvingParams given;
    given.nCarvingMesh = 2;
    given.bMutual = 0;
    CDlgW8ParamsMeshCarving dialog;
    // The mesh being carved is 2 and there are 3 meshes. The given carving mesh is also 2, which
    // the dialog takes without complaint here and refuses on OK.
    dialog.SetParams(given, 2, 3);
    MessageBoxScript boxes;
    using D = CDlgW8ParamsMeshCarving;
    const int result = fixtures::RunModal(dialog, [&] {
        EXPECT_EQ(TextOf(&dialog, D::kIdcRange), L"[0, 2]");
        EXPECT_FALSE(IsDlgItemEnabled(&dialog, D::kIdcCarvingInside))
            << "only a mutual carve keeps carving pieces";
        // The parameters started with bMutual at 0, so one click turns the option on, and the
        // dependent field must follow right away.
        Click(&dialog, D::kIdcMutual);
        EXPECT_TRUE(IsDlgItemEnabled(&dialog, D::kIdcCarvingInside));
        EXPECT_FALSE(fixtures::SaveScreenshot(&dialog, "mesh-carving").empty());
        // Each entry fails for its own reason: 2 is the carved mesh itself, 3 is past the last
        // index, -1 is below the first, the empty text names no mesh, and "abc" is not a number.
        for (const wchar_t* refused : {L"2", L"3", L"-1", L"", L"abc"}) {
            TypeText(&dialog, D::kIdcCarving, refused);
            Click(&dialog, vl::kIdcOk);
            EXPECT_FALSE(dialog.HasEnded());
        }
        // Each of the five refusals shows exactly one box. The last has a different text because
        // "abc" already fails when the number is read, before its range as a mesh index matters.
        ASSERT_EQ(boxes.shown.size(), 5u);
        EXPECT_EQ(boxes.shown[0].text, L"Carving Mesh is invalid.");
        EXPECT_EQ(boxes.shown[4].text, L"\"abc\" is not accepted: give a whole number from -2147483648 to "
                                       L"2147483647, or leave the field empty.");
        TypeText(&dialog, D::kIdcCarving, L"0");
        // SetValue sends no radio button event in wx, so the choice is picked up when OK reads the
        // controls.
        fixtures::FindControl<wxRadioButton>(&dialog, D::kIdcCarvingTexture)->SetValue(true);
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    EXPECT_EQ(dialog.Params().nCarvingMesh, 0);
    EXPECT_EQ(dialog.Params().bMutual, 1);
    // Choosing the carving mesh's texture comes back as bTargetTexture 0. The test never touches
    // bReduce, so its 1 is the value used when the user leaves it alone.
    EXPECT_EQ(dialog.Params().bTargetTexture, 0);
    EXPECT_EQ(dialog.Params().bReduce, 1);
}

// Clicks the angle spin with the real pointer: it runs on a screen of its own.
TEST(TCAutogenDialogOn1366, ChoicesEnableTheirFieldsAndComeBackAsNumbers) {
    CDlgW8TCAutogenParams dialog(CDlgW8TCAutogenParams::kIddMesh);
    dialog.SetLimits(3, 10, 20);
    using D = CDlgW8TCAutogenParams;
    const int result = fixtures::RunModal(dialog, [&] {
        // Ground, world anchor, no rotation.
        EXPECT_TRUE(fixtures::FindControl<wxRadioButton>(&dialog, D::kIdcGround)->GetValue());
        // Fields that belong to choices not taken are disabled, so the default choices leave all
        // of these off.
        for (int id : {D::kIdcAnchorMesh, D::kIdcAnchorVertex, D::kIdcAngle, D::kIdcEdgeVertex1,
                       D::kIdcOrientationFace})
            EXPECT_FALSE(IsDlgItemEnabled(&dialog, id)) << id;
        // SetValue changes the button's state without sending an event. The Click that follows is
        // what makes the dialog enable the fields of the new choice, so both calls are needed, in
        // this order.
        fixtures::FindControl<wxRadioButton>(&dialog, D::kIdcAnchorOther)->SetValue(true);
        Click(&dialog, D::kIdcAnchorOther);
        fixtures::FindControl<wxRadioButton>(&dialog, D::kIdcThisFace)->SetValue(true);
        Click(&dialog, D::kIdcThisFace);
        fixtures::FindControl<wxRadioButton>(&dialog, D::kIdcAngleRotation)->SetValue(true);
        Click(&dialog, D::kIdcAngleRotation);
        for (int id : {D::kIdcAnchorMesh, D::kIdcAnchorMeshVertex, D::kIdcOrientationFace, D::kIdcAngle})
            EXPECT_TRUE(IsDlgItemEnabled(&dialog, id)) << id;
        // This field belongs to a different anchor choice, so naming another mesh must leave it
        // disabled.
        EXPECT_FALSE(IsDlgItemEnabled(&dialog, D::kIdcAnchorVertex));
        fixtures::SimulatedSpinClick(fixtures::FindControl(&dialog, D::kIdcAngleSpin), true);
        // The click goes through the real pointer and may arrive late. One step takes the angle
        // from 0 to 1, so 0.5 tells the two apart, and the wait ends after about two seconds.
        for (int wait = 0; wait < 40 && GetDlgItemFloat(&dialog, D::kIdcAngle) < 0.5f; ++wait)
            fixtures::PumpEvents(50);
        TypeText(&dialog, D::kIdcUTiling, L"2.5");
        // The third limit given above is 20, so 19 is the highest face index that fits under it.
        TypeText(&dialog, D::kIdcOrientationFace, L"19");
        EXPECT_FALSE(fixtures::SaveScreenshot(&dialog, "tc-generation").empty());
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    const W8TCAutogenParams& p = dialog.Params();
    // Each radio group comes back as one number: kIdcAnchorOther as 2, kIdcThisFace as 3 and
    // kIdcAngleRotation as 1.
    EXPECT_EQ(p.nAnchor, 2);
    EXPECT_EQ(p.nOrientation, 3);
    EXPECT_EQ(p.nRotation, 1);
    EXPECT_EQ(p.nOrientationFace, 19);
    EXPECT_FLOAT_EQ(p.fUTiling, 2.5f);
    EXPECT_FLOAT_EQ(p.fAngle, 1.0f);
}

TEST(GeometricFigureDialog, SidesAndFaceCountsAreCheckedOnOk) {
    // One row of the table: the figure type, the two typed counts and the start of the expected
    // message.
    struct Case {
        int type;
        const wchar_t* sides;
        const wchar_t* stacks;
        const wchar_t* message; // null: accepted
    };
    // The rows sit on either side of a limit. A prism of 7 sides is refused because 360 / 7 is not
    // whole, while 8 gives 45. A surface has two faces per cell, so 100 by 151 makes 30200 faces
    // and is refused, while 100 by 150 makes exactly 30000 and passes. For the sphere, 44 and 41
    // stacks lie clearly over and under the limit without pinning it. Values outside 1 to 360 fail
    // earlier, when the number is read.
    const Case cases[] = {
        {W8GeometricFigure::kPrism, L"7", L"10", L"Inappropriate Sides/Slices/Stacks Count"},
        {W8GeometricFigure::kPrism, L"8", L"10", nullptr},
        {W8GeometricFigure::kSphere, L"360", L"44", L"There will be more than 30000 Faces"},
        {W8GeometricFigure::kSphere, L"360", L"41", nullptr},
        {W8GeometricFigure::kSurface, L"100", L"151", L"There will be more than 30000 Faces"},
        {W8GeometricFigure::kSurface, L"100", L"150", nullptr},
        {W8GeometricFigure::kPrism, L"361", L"10",
         L"\"361\" is not accepted: give a whole number from 1 to 360."},
        {W8GeometricFigure::kSphere, L"8", L"abc",
         L"\"abc\" is not accepted: give a whole number from 1 to 360."},
    };
    // Each row gets a new dialog and a new message script, so text or boxes from one case cannot
    // affect the next.
    for (const Case& c : cases) {
        CDlgW8GeometricFigureParams dialog;
        MessageBoxScript boxes;
        using D = CDlgW8GeometricFigureParams;
        fixtures::RunModal(dialog, [&] {
            fixtures::Choose(&dialog, D::kIdcType, c.type);
            TypeText(&dialog, D::kIdcSides, c.sides);
            TypeText(&dialog, D::kIdcStacks, c.stacks);
            Click(&dialog, vl::kIdcOk);
            EXPECT_EQ(dialog.HasEnded(), c.message == nullptr) << c.type << " " << c.sides;
            // A refused OK leaves the dialog open, and RunModal would not return, so the test ends
            // it with Cancel.
            if (!dialog.HasEnded())
                dialog.EndDialog(vl::kIdcCancel);
        });
        if (c.message) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            // Calling rfind from position 0 matches at the very start of the text, so this is a
            // prefix test: the message may go on after the expected words.
            EXPECT_EQ(boxes.shown[0].text.rfind(c.message, 0), 0u);
        } else {
            EXPECT_TRUE(boxes.shown.empty());
        }
    }
}

// Clicks the sides spin with the real pointer: it runs on a screen of its own.
TEST(GeometricFigureDialogOn1366, TypesShowTheirInputsAndSideLengthsGiveRadii) {
    CDlgW8GeometricFigureParams dialog;
    using D = CDlgW8GeometricFigureParams;
    const int result = fixtures::RunModal(dialog, [&] {
        fixtures::Choose(&dialog, D::kIdcType, W8GeometricFigure::kSurface);
        EXPECT_TRUE(IsDlgItemVisible(&dialog, D::kIdcHeightMap));
        EXPECT_FALSE(IsDlgItemVisible(&dialog, D::kIdcBaseRadius));
        // A field's label has the field's id plus kLabelOffset. The height field is reused for
        // surfaces, so its label changes with the type.
        EXPECT_EQ(TextOf(&dialog, D::kIdcHeight + D::kLabelOffset), L"&Length of Side:");
        fixtures::Choose(&dialog, D::kIdcType, W8GeometricFigure::kBox);
        for (int id : {D::kIdcWidth, D::kIdcDepth, D::kIdcHeight})
            EXPECT_TRUE(IsDlgItemVisible(&dialog, id));
        // A box is given by width, depth and height, so the count of sides has no meaning and is
        // hidden.
        EXPECT_FALSE(IsDlgItemVisible(&dialog, D::kIdcSides));
        fixtures::Choose(&dialog, D::kIdcType, W8GeometricFigure::kTruncatedPyramid);
        EXPECT_TRUE(IsDlgItemVisible(&dialog, D::kIdcTopSide));
        EXPECT_TRUE(IsDlgItemVisible(&dialog, D::kIdcMethod));
        // "Use Side Length" is the default: the radii are computed.
        EXPECT_FALSE(IsDlgItemEnabled(&dialog, D::kIdcBaseRadius));
        // The spin steps to the next count that divides 360: 10 -> 12.
        fixtures::SimulatedSpinClick(fixtures::FindControl(&dialog, D::kIdcSidesSpin), true);
        // Waits for the text to leave "10", for at most 40 rounds of 50 ms, since the click
        // arrives through the window system.
        for (int wait = 0; wait < 40 && TextOf(&dialog, D::kIdcSides) == L"10"; ++wait)
            fixtures::PumpEvents(50);
        EXPECT_EQ(TextOf(&dialog, D::kIdcSides), L"12");
        TypeText(&dialog, D::kIdcSides, L"4");
        TypeText(&dialog, D::kIdcBaseSide, L"2");
        TypeText(&dialog, D::kIdcTopSide, L"1");
        EXPECT_FALSE(fixtures::SaveScreenshot(&dialog, "geometric-figure").empty());
        Click(&dialog, vl::kIdcOk);
    });
    ASSERT_EQ(result, vl::kIdcOk);
    // The radius is that of the circle through the corners: side / (2 * sin(180 / sides)). With 4
    // sides the sine is 0.7071, so a base side of 2 gives 1.4142 and a top side of 1 gives 0.7071.
    EXPECT_NEAR(dialog.Figure().fBaseRadius, 1.4142f, 1e-4f);
    EXPECT_NEAR(dialog.Figure().fTopRadius, 0.7071f, 1e-4f);
    EXPECT_EQ(dialog.Figure().nSides, 4);
}
