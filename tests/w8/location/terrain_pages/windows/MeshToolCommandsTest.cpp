/*
 * Drives the mesh tool commands without a terrain page: the tests build a bare frame, an editor
 * fixture and the command object, call Run with a mesh index and a face list, and count the undo
 * steps that result. Commands that ask open a modal dialog, so its answer is scripted before Run
 * is called. Texture coordinate edits take another path: they stay pending, change the faces at
 * once, and become one step when a timer, an undo or an explicit commit ends them.
 */
#include "w8/location/terrain_pages/windows/MeshToolCommands.h"

#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w8/location/terrain_pages/TerrainToolsFixture.h"
#include "ui/windows/DialogHelpers.h"
#include "w8/location/terrain_pages/windows/DlgW8AdjoinMeshes.h"
#include "w8/location/terrain_pages/windows/DlgW8ParamsMeshCarving.h"
#include "w8/location/terrain_pages/windows/DlgW8TexturingLandscape.h"

#include <wx/frame.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

using fixtures::Click;
using fixtures::TypeText;
using C = CW8MeshToolCommands;

namespace {
// The frame is declared before the commands because members are initialised in that order and the
// command object takes the frame. The destructor hands the frame to Destroy, as wx expects for a
// top-level window.
struct Commands : TerrainToolsFixture {
    explicit Commands(const std::string& name)
        : TerrainToolsFixture(name), frame(new wxFrame(nullptr, wxID_ANY, "page")),
          commands(frame, editor, editor.model) {}
    ~Commands() { frame->Destroy(); }
    wxFrame* frame;
    CW8MeshToolCommands commands;
};
} // namespace

TEST(MeshToolCommands, DialogsAskAndTheToolsRunAsOneStepEach) {
    Commands t("mesh-tool-commands");
    const std::int32_t surface = t.AddSurface(6, 6, 2.0f, {-6, 0, -6});
    const std::int32_t box = t.AddBox(4.0f);
    // What a command needs decides whether it is enabled: carving needs a mesh, so index -1
    // refuses it, and mirroring U needs faces, so an empty face list refuses it. Detaching
    // coordinates is offered with a mesh and no faces.
    EXPECT_FALSE(C::IsEnabled(C::kCmdCarve, -1, {}));
    EXPECT_FALSE(C::IsEnabled(C::kIdcUMirror, surface, {}));
    EXPECT_TRUE(C::IsEnabled(C::kIdcDetachTCs, surface, {}));
    EXPECT_FALSE(C::Handles(33172)) << "replicating belongs to the page";

    // Carve with the box.
    auto carving = fixtures::WhenModal<CDlgW8ParamsMeshCarving>([&](CDlgW8ParamsMeshCarving& dialog) {
        TypeText(&dialog, CDlgW8ParamsMeshCarving::kIdcCarving, std::to_wstring(box));
        Click(&dialog, vl::kIdcOk);
    });
    // Run blocks until the dialog ends, which is why the script above is registered first. The
    // mesh passed here is the one being carved; the dialog names the carving one.
    EXPECT_TRUE(t.commands.Run(C::kCmdCarve, surface, {}));
    EXPECT_EQ(t.commands.WholeMesh().CarvingParams().nCarvingMesh, box) << "remembered for the next carve";
    EXPECT_EQ(t.Steps(), 1u);

    // Adjoin: Cancel changes nothing.
    auto cancelled = fixtures::WhenModal<CDlgW8AdjoinMeshes>(
        [](CDlgW8AdjoinMeshes& dialog) { Click(&dialog, vl::kIdcCancel); });
    // A cancelled dialog makes Run return false, and the count stays at the one step of the carve.
    EXPECT_FALSE(t.commands.Run(C::kCmdAdjoin, box, {}));
    EXPECT_EQ(t.Steps(), 1u);
    auto adjoin = fixtures::WhenModal<CDlgW8AdjoinMeshes>([&](CDlgW8AdjoinMeshes& dialog) {
        TypeText(&dialog, CDlgW8AdjoinMeshes::kIdcMesh2, std::to_wstring(surface));
        Click(&dialog, vl::kIdcOk);
    });
    // The box passed to Run is the first mesh and the dialog supplies the second, so the surface
    // index must come back in nMesh2.
    EXPECT_TRUE(t.commands.Run(C::kCmdAdjoin, box, {}));
    EXPECT_EQ(t.commands.WholeMesh().AdjoinParams().nMesh2, surface);
    EXPECT_EQ(t.Steps(), 2u);
    // Mirroring has no script registered: it runs without asking and still adds its own step.
    EXPECT_TRUE(t.commands.Run(C::kCmdMirrorUpDown, box, {}));
    EXPECT_EQ(t.Steps(), 3u);
}

TEST(MeshToolCommands, ThePendingTexCoordStepEndsASecondAfterTheLastEdit) {
    Commands t("mesh-tool-timer");
    ASSERT_TRUE(t.commands.Run(C::kIdcUMirror, 0, {0, 1}));
    EXPECT_TRUE(t.commands.TexCoords().IsPending());
    EXPECT_TRUE(t.commands.IsTimerRunning());
    // The mirror has already run, but a pending edit is not counted as a step yet.
    EXPECT_EQ(t.Steps(), 0u);
    // The editor's clock moves on; the timer ends the step once a second has passed.
    t.editor.clock += 1000;
    // Two clocks are involved: the editor's own was moved by hand above, while the wx timer needs
    // real time and a running event loop. Pumping for 1300 ms leaves room for a timer of about a
    // second to fire.
    fixtures::PumpEvents(1300);
    EXPECT_FALSE(t.commands.TexCoords().IsPending());
    EXPECT_EQ(t.Steps(), 1u);

    // An undo while an edit is pending ends it first and undoes it whole.
    const auto before = t.editor.Files();
    // Both mirrors run before anything ends the first, so they share one pending step. A single
    // undo must then bring back the exact bytes saved above, not just the state between the two.
    ASSERT_TRUE(t.commands.Run(C::kIdcVMirror, 0, {0, 1}));
    ASSERT_TRUE(t.commands.Run(C::kIdcUMirror, 0, {0, 1}));
    ASSERT_TRUE(t.Replay(true));
    EXPECT_FALSE(t.commands.TexCoords().IsPending());
    EXPECT_TRUE(t.editor.Files() == before);
}

// Clicks a spin with the real pointer: it runs on a screen of its own.
TEST(MeshToolCommandsOn1366, TypedAndSpunCoordinatesMoveTheSelectedFaces) {
    Commands t("mesh-tool-edits");
    auto* u = new wxTextCtrl(t.frame, C::kIdcUEdit, "", wxPoint(10, 10), wxSize(120, -1));
    new wxTextCtrl(t.frame, C::kIdcVEdit, "", wxPoint(10, 60), wxSize(120, -1));
    wxSpinButton* spin = MakeSpinButton(t.frame, C::kIdcUSpin);
    spin->SetPosition(wxPoint(150, 10));
    t.frame->SetClientSize(300, 120);
    // A real pointer click needs a window that is on the screen and not covered, so the frame is
    // raised, shown and given time to appear.
    t.frame->Raise();
    t.frame->Show();
    fixtures::PumpEvents(100);
    const std::vector<std::int32_t> faces{4, 5};
    // The callback tells the edit fields which mesh and faces a typed value applies to, here faces
    // 4 and 5 of mesh 0.
    t.commands.AttachTexCoordEdits([&] { return std::pair{std::int32_t(0), faces}; });
    // Filling comes after attaching, so the fields are already being listened to. The checks below
    // prove that values written by the program are not taken for typing.
    t.commands.FillTexCoordEdits();
    vl::Vec2 first;
    ASSERT_TRUE(t.commands.TexCoords().GetFirstTexCoord(0, faces, first));
    EXPECT_FLOAT_EQ(GetDlgItemFloat(t.frame, C::kIdcUEdit), first.x);
    EXPECT_EQ(t.Steps(), 0u) << "showing the values moves nothing";
    EXPECT_FALSE(t.commands.TexCoords().IsPending());

    // SetValue sends a text event, unlike ChangeValue, so this reaches the edit handler just as
    // typing does.
    u->SetValue(L"0.5");
    vl::Vec2 now;
    ASSERT_TRUE(t.commands.TexCoords().GetFirstTexCoord(0, faces, now));
    EXPECT_FLOAT_EQ(now.x, 0.5f);
    EXPECT_TRUE(t.commands.TexCoords().IsPending());
    // One click up should take 0.5 to 0.51. The loop below waits for 0.505, halfway between, so
    // float rounding cannot confuse the two, and gives up after 40 rounds of 50 ms.
    fixtures::SimulatedSpinClick(spin, true);
    // The click arrives through the X server; a loaded machine may take a while.
    for (int wait = 0; wait < 40 && GetDlgItemFloat(t.frame, C::kIdcUEdit) < 0.505f; ++wait)
        fixtures::PumpEvents(50);
    ASSERT_TRUE(t.commands.TexCoords().GetFirstTexCoord(0, faces, now));
    EXPECT_NEAR(now.x, 0.51f, 1e-5f);
    // Committing by hand ends the pending step without waiting for the timer, so the count below
    // does not depend on timing.
    t.commands.TexCoords().Commit();
    EXPECT_EQ(t.Steps(), 1u) << "typing and the spin click are one step";
}
