/*
 * Answers the terrain mesh commands of a page: Run checks a command with IsEnabled and hands it to
 * a tool, after a question where one is needed. Methods that ask first commit the pending
 * texture-coordinate step, and the cursor turns busy only once the question is answered. The
 * coordinate edits run in a loop: a text notice goes to the tool, whose change listener fills the
 * edits again, and m_filling keeps that fill from counting as typing. The remembered parameters
 * live in the tools and outlast the dialogs.
 */
#include "w8/location/terrain_pages/windows/MeshToolCommands.h"

#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/geometry/windows/DlgW8ParamsFaceCountReduction.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8LocationEditorModel.h"
#include "w8/location/W8LocationPageController.h"
#include "w8/location/terrain_pages/windows/DlgW8AdjoinMeshes.h"
#include "w8/location/terrain_pages/windows/DlgW8ParamsMeshCarving.h"
#include "w8/location/terrain_pages/windows/DlgW8TCAutogenParams.h"
#include "w8/location/terrain_pages/windows/DlgW8TexturingLandscape.h"

#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <chrono>

namespace {
constexpr int kRecheckMilliseconds = 50;

// The steady clock does not jump when the system time is set. Cut to 32 bits, its milliseconds
// wrap after about 49.7 days, so a reading has meaning only as a difference from another one.
std::uint32_t WallClock() {
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
}

// Ends the pending step when its second has passed; checks again shortly while it is still open.
class PendingTimer : public wxTimer {
public:
    explicit PendingTimer(W8TexCoordTool& tool) : m_tool(tool) {}
    // The timer is started as a one-shot, so it has to be armed again by hand. If Tick finds the
    // wait not quite over, the step is still pending and is looked at again 50 ms later; once it
    // has ended, nothing restarts the timer.
    void Notify() override {
        m_tool.Tick();
        if (m_tool.IsPending())
            StartOnce(kRecheckMilliseconds);
    }

private:
    W8TexCoordTool& m_tool;
};
} // namespace

// The coordinate tool has to be made first: the whole-mesh tool's callback, the timer and both
// listeners refer to it. The members are declared in the same order, so on destruction the timer
// goes before the tool it holds by reference.
CW8MeshToolCommands::CW8MeshToolCommands(wxWindow* page, ILocationEditor& editor,
                                         W8LocationEditorModel* model)
    : m_page(page), m_editor(editor), m_model(model) {
    W8TexCoordTool::Clock clock = model ? model->GetClock() : W8TexCoordTool::Clock(WallClock);
    m_texCoords = std::make_unique<W8TexCoordTool>(editor, clock);
    m_wholeMesh = std::make_unique<W8WholeMeshTool>(editor, [this] { m_texCoords->Commit(); });
    m_timer = std::make_unique<PendingTimer>(*m_texCoords);
    // Starting a running wxTimer restarts it, so each report of a pending step begins the whole
    // wait anew and a run of small edits stays one step.
    m_texCoords->SetPendingListener([this] { m_timer->StartOnce(int(W8TexCoordTool::kPendingWait)); });
    // The edits show what an edit made of the coordinates (a shift moves the raw values too).
    m_texCoords->SetMeshChangedListener([this](std::int32_t, int) { FillTexCoordEdits(); });
    if (m_model)
        m_model->SetPageEditCommit([this] { m_texCoords->Commit(); });
}

// The model's callback captures this object, so it is taken back first. The timer is then stopped,
// and the step still open is committed while both tools are alive, which keeps the last edits as a
// finished step.
CW8MeshToolCommands::~CW8MeshToolCommands() {
    if (m_model)
        m_model->SetPageEditCommit({});
    m_timer->Stop();
    m_texCoords->Commit();
}

bool CW8MeshToolCommands::IsTimerRunning() const {
    return m_timer->IsRunning();
}

// The target is asked in the range 0 to count - 1, so 0 to 4 for five meshes. Naming the mesh
// itself is treated like Cancel and gives -1, since a mesh cannot be merged into itself.
std::int32_t CW8MeshToolCommands::MergeIntoAskedMesh(std::int32_t mesh) {
    m_texCoords->Commit();
    std::int32_t target = 0;
    const std::int32_t count = std::int32_t(m_editor.GetPVL().Meshes().size());
    if (!EditNumberInt(m_page, target, 0, count - 1, kIdsTargetMesh) || target == mesh)
        return -1;
    wxBusyCursor wait;
    return m_wholeMesh->Merge(mesh, target);
}

std::optional<W8AdjoinParams> CW8MeshToolCommands::AskAdjoinParams(std::int32_t mesh, bool mergeVertices) {
    m_texCoords->Commit();
    W8AdjoinParams params = m_wholeMesh->AdjoinParams();
    params.nMesh = mesh;
    // Both forms of the dialog share one remembered set of parameters. The vertex form forces its
    // own method, and the plain form falls back to method 0 if the vertex form was used last;
    // otherwise the plain dialog would open on a method that belongs to the other form.
    if (mergeVertices)
        params.nMethod = W8AdjoinParams::kMergeTwoVertices;
    else if (params.nMethod == W8AdjoinParams::kMergeTwoVertices)
        params.nMethod = 0;
    CDlgW8AdjoinMeshes dialog(m_page);
    dialog.SetParams(params, m_editor.GetPVL());
    if (dialog.DoModal() != vl::kIdcOk)
        return std::nullopt;
    // Reached only after OK, so Cancel leaves the parameters of the last accepted dialog as they
    // were.
    m_wholeMesh->AdjoinParams() = dialog.Params();
    return dialog.Params();
}

bool CW8MeshToolCommands::AdjoinMesh(std::int32_t mesh) {
    const std::optional<W8AdjoinParams> params = AskAdjoinParams(mesh, false);
    if (!params)
        return false;
    wxBusyCursor wait;
    return m_wholeMesh->Adjoin(*params);
}

// Only asks for the two vertices and leaves the merge to the caller. The vertices come back in the
// dialog's order, A before B, and that order matters because the first is merged into the second.
std::optional<std::pair<std::int32_t, std::int32_t>>
CW8MeshToolCommands::AskVerticesToMerge(std::int32_t mesh) {
    const std::optional<W8AdjoinParams> params = AskAdjoinParams(mesh, true);
    if (!params)
        return std::nullopt;
    return std::pair{params->nVertexA, params->nVertexB};
}

bool CW8MeshToolCommands::CarveMesh(std::int32_t mesh) {
    m_texCoords->Commit();
    CDlgW8ParamsMeshCarving dialog(m_page);
    dialog.SetParams(m_wholeMesh->CarvingParams(), mesh, std::int32_t(m_editor.GetPVL().Meshes().size()));
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    m_wholeMesh->CarvingParams() = dialog.Params();
    wxBusyCursor wait;
    return m_wholeMesh->Carve(mesh, dialog.Params());
}

bool CW8MeshToolCommands::ChangeMeshAxis(std::int32_t mesh) {
    m_texCoords->Commit();
    const W8LevelMesh* m = m_editor.GetPVL().GetTerrainMesh(mesh);
    if (!m)
        return false;
    // Vertices 0 and 1 are the suggestions. Both answers are limited to the mesh's own vertex
    // indices, and a Cancel at either question ends the command before anything has changed.
    std::int32_t first = 0, second = 1;
    if (!EditNumberInt(m_page, first, 0, m->VertexCount() - 1, kIdsFirstVertex) ||
        !EditNumberInt(m_page, second, 0, m->VertexCount() - 1, kIdsSecondVertex))
        return false;
    return m_wholeMesh->ChangeAxis(mesh, first, second);
}

bool CW8MeshToolCommands::ReduceFaceCount(std::int32_t mesh) {
    m_texCoords->Commit();
    W8LevelMesh welded;
    // A reference to the remembered parameters, not a copy: PrepareReduction works on them before
    // the dialog opens, and the dialog's values are written back through it. The mesh prepared in
    // welded is the one Reduce gets later, so the dialog and the reduction speak of the same mesh.
    FaceReductionParams& params = m_wholeMesh->ReductionParams();
    if (!m_wholeMesh->PrepareReduction(mesh, welded, params))
        return false;
    CDlgW8ParamsFaceCountReduction dialog(m_page);
    dialog.SetParams(params);
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    params = dialog.Params();
    wxBusyCursor wait;
    return m_wholeMesh->Reduce(mesh, welded, params);
}

bool CW8MeshToolCommands::GenerateTexCoords(std::int32_t mesh, const std::vector<std::int32_t>& faces) {
    m_texCoords->Commit();
    const W8LevelMesh* m = m_editor.GetPVL().GetTerrainMesh(mesh);
    if (!m || faces.empty())
        return false;
    CDlgW8TCAutogenParams dialog(CDlgW8TCAutogenParams::kIddMesh, m_page);
    dialog.Params() = m_texCoords->Params();
    // The dialog gets counts, not last indices: the number of meshes, then the vertices and faces
    // of this mesh.
    dialog.SetLimits(std::int32_t(m_editor.GetPVL().Meshes().size()), m->VertexCount(), m->FaceCount());
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    m_texCoords->Params() = dialog.Params();
    return m_texCoords->Generate(mesh, faces, m_texCoords->Params());
}

bool CW8MeshToolCommands::ShareTexCoords(std::int32_t mesh, const std::vector<std::int32_t>& faces) {
    m_texCoords->Commit();
    const W8LevelMesh* m = m_editor.GetPVL().GetTerrainMesh(mesh);
    if (!m)
        return false;
    std::int32_t source = 0;
    if (!EditNumberInt(m_page, source, 0, m->FaceCount() - 1, kIdsShareSource))
        return false;
    // Share returns how many it changed, so sharing that touched nothing is reported as no change
    // of the level.
    return m_texCoords->Share(mesh, faces, source) > 0;
}

bool CW8MeshToolCommands::RetextureLandscape(std::int32_t mesh) {
    m_texCoords->Commit();
    CDlgW8TexturingLandscape dialog(m_page, m_texCoords->LastRuleFile(), &m_editor.GetPVL(),
                                    m_editor.GetGameStore());
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    // The rule file is remembered as soon as OK is pressed, whatever Retexture then returns, so
    // the next dialog opens with the same file.
    m_texCoords->LastRuleFile() = dialog.Model().Rules().strPath;
    wxBusyCursor wait;
    return m_texCoords->Retexture(mesh, dialog.Model().Rules());
}

// This list has to agree with the cases of Run: a command missing here is refused by IsEnabled
// before Run reaches its switch.
bool CW8MeshToolCommands::Handles(int command) {
    switch (command) {
    case kCmdAdjoin:
    case kCmdMirrorSouthNorth:
    case kCmdMirrorWestEast:
    case kCmdMirrorUpDown:
    case kCmdReduceFaces:
    case kCmdMergeInto:
    case kCmdCarve:
    case kCmdSplitHalf:
    case kCmdChangeAxis:
    case kCmdRetextureLandscape:
    case kIdcRelight:
    case kIdcGenerateTCs:
    case kIdcRetexture:
    case kIdcDetachTCs:
    case kIdcShareTCs:
    case kIdcUMirror:
    case kIdcVMirror:
        return true;
    default:
        return false;
    }
}

// Lists the exceptions: five coordinate commands leave the rows alone. Retexturing is not among
// them, so it counts as a change of the whole mesh, and an unknown command gives false through
// Handles.
bool CW8MeshToolCommands::ChangesMeshes(int command) {
    switch (command) {
    case kIdcGenerateTCs:
    case kIdcDetachTCs:
    case kIdcShareTCs:
    case kIdcUMirror:
    case kIdcVMirror:
        return false;
    default:
        return Handles(command);
    }
}

bool CW8MeshToolCommands::IsEnabled(int command, std::int32_t mesh, const std::vector<std::int32_t>& faces) {
    if (!Handles(command) || mesh < 0)
        return false;
    switch (command) {
    case kIdcGenerateTCs:
    case kIdcUMirror:
    case kIdcVMirror:
        return !faces.empty();
    default:
        return true;
    }
}

bool CW8MeshToolCommands::Run(int command, std::int32_t mesh, const std::vector<std::int32_t>& faces) {
    // Set before the check, so SelectAfter names the given mesh even when the command is refused
    // or cancelled. Only a successful merge replaces it, with the index of the mesh that was kept.
    m_selectAfter = mesh;
    if (!IsEnabled(command, mesh, faces))
        return false;
    switch (command) {
    case kCmdAdjoin:
        return AdjoinMesh(mesh);
    case kCmdMirrorSouthNorth:
        return m_wholeMesh->Mirror(mesh, 3);
    case kCmdMirrorWestEast:
        return m_wholeMesh->Mirror(mesh, 1);
    case kCmdMirrorUpDown:
        return m_wholeMesh->Mirror(mesh, 2);
    case kCmdReduceFaces:
        return ReduceFaceCount(mesh);
    case kCmdMergeInto: {
        const std::int32_t kept = MergeIntoAskedMesh(mesh);
        if (kept < 0)
            return false;
        m_selectAfter = kept;
        return true;
    }
    case kCmdCarve:
        return CarveMesh(mesh);
    case kCmdSplitHalf: {
        wxBusyCursor wait;
        return m_wholeMesh->SplitInHalf(mesh) >= 0;
    }
    case kCmdChangeAxis:
        return ChangeMeshAxis(mesh);
    case kCmdRetextureLandscape:
    case kIdcRetexture:
        return RetextureLandscape(mesh);
    case kIdcRelight: {
        wxBusyCursor wait;
        return m_wholeMesh->RecalculateLighting(mesh);
    }
    case kIdcGenerateTCs:
        return GenerateTexCoords(mesh, faces);
    case kIdcDetachTCs:
        return m_texCoords->Detach(mesh, faces) > 0;
    case kIdcShareTCs:
        return ShareTexCoords(mesh, faces);
    case kIdcUMirror:
    case kIdcVMirror:
        return m_texCoords->Mirror(mesh, faces, command == kIdcUMirror);
    default:
        return false;
    }
}

void CW8MeshToolCommands::AttachTexCoordEdits(Selection selection) {
    // The function is kept and not its result, so each edit asks for the selection that holds at
    // that moment.
    m_selection = std::move(selection);
    auto apply = [this] {
        if (m_filling || !m_selection)
            return;
        // A text its field refuses moves nothing; leaving the field says why.
        const auto u = TypedFloatField(m_page, kIdcUEdit), v = TypedFloatField(m_page, kIdcVEdit);
        // ShiftTo needs both numbers. With "0.5" in U and a lone "-" in V nothing moves until V
        // reads as a number too.
        if (!u || !v)
            return;
        const auto [mesh, faces] = m_selection();
        m_texCoords->ShiftTo(mesh, faces, *u, *v);
    };
    for (int id : {kIdcUEdit, kIdcVEdit})
        GuardFloatField(m_page, id, {-1024, 1024});
    for (int id : {kIdcUEdit, kIdcVEdit})
        if (auto* edit = dynamic_cast<wxTextCtrl*>(m_page->FindWindow(id)))
            edit->Bind(wxEVT_TEXT, [apply](wxCommandEvent& event) {
                event.Skip();
                apply();
            });
    // A spin click steps its edit by 0.01 and applies the value as typing would.
    for (auto [spinId, editId] :
         {std::pair{int(kIdcUSpin), int(kIdcUEdit)}, {int(kIdcVSpin), int(kIdcVEdit)}})
        if (auto* spin = dynamic_cast<wxSpinButton*>(m_page->FindWindow(spinId))) {
            const int edit = editId;
            auto step = [this, edit, apply](int delta) {
                // Writing the stepped value raises a text notice of its own. The flag holds that
                // one back, and the explicit apply afterwards moves the coordinates once, for
                // example from 0.25 to 0.26.
                m_filling = true;
                SpinDlgItemFloat(m_page, edit, delta, -1024, 1024, 0.01f);
                m_filling = false;
                apply();
            };
            spin->Bind(wxEVT_SPIN_UP, [step](wxSpinEvent&) { step(1); });
            spin->Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent&) { step(-1); });
        }
}

// Shows the state of the selection and moves nothing, because m_filling is set while the fields
// are written. The edits are disabled when the selection has no coordinate to show.
void CW8MeshToolCommands::FillTexCoordEdits() {
    if (!m_selection)
        return;
    const auto [mesh, faces] = m_selection();
    vl::Vec2 uv;
    const bool has = m_texCoords->GetFirstTexCoord(mesh, faces, uv);
    m_filling = true;
    for (int id : {kIdcUEdit, kIdcVEdit})
        EnableDlgItem(m_page, id, has);
    if (has) {
        SetDlgItemFloat(m_page, kIdcUEdit, uv.x);
        SetDlgItemFloat(m_page, kIdcVEdit, uv.y);
    }
    if (m_rawPanel) {
        vl::Vec2 three[3];
        const bool single = faces.size() == 1 && m_texCoords->GetFaceTexCoords(mesh, faces.front(), three);
        // The six raw fields run u, v for corner 0, then 1, then 2. Field 3 has i / 2 = 1 and i %
        // 2 = 1, so it shows the v of corner 1. Without exactly one face the fields keep their
        // text but are disabled.
        for (int i = 0; i < 6; ++i) {
            EnableDlgItem(m_rawPanel, kRawEdits[i], single);
            EnableDlgItem(m_rawPanel, kRawSpins[i], single);
            if (single)
                SetDlgItemFloat(m_rawPanel, kRawEdits[i], i % 2 ? three[i / 2].y : three[i / 2].x);
        }
    }
    m_filling = false;
}

void CW8MeshToolCommands::BuildRawTexCoordPanel(wxWindow* panel) {
    // Stored before anything else, since the apply function and the closing fill both look up
    // their fields through it.
    m_rawPanel = panel;
    auto* grid = new wxFlexGridSizer(5, 2, 4);
    auto apply = [this] {
        if (m_filling || !m_selection)
            return;
        const auto [mesh, faces] = m_selection();
        // The panel edits the corners of one face, so a selection that has since grown or emptied
        // is ignored.
        if (faces.size() != 1)
            return;
        vl::Vec2 three[3];
        for (int i = 0; i < 3; ++i) {
            const auto u = TypedFloatField(m_rawPanel, kRawEdits[2 * i]),
                       v = TypedFloatField(m_rawPanel, kRawEdits[2 * i + 1]);
            // All six fields must read as numbers before anything is written, so a half-typed
            // value never mixes with the other corners.
            if (!u || !v)
                return;
            three[i] = {*u, *v};
        }
        m_texCoords->SetRaw(mesh, faces.front(), three);
    };
    for (int corner = 0; corner < 3; ++corner) {
        grid->Add(new wxStaticText(panel, wxID_ANY, std::to_wstring(corner + 1) + L":"), 0,
                  wxALIGN_CENTER_VERTICAL);
        for (int axis = 0; axis < 2; ++axis) {
            // The same index picks the edit and its spin: corner 2, axis 1 gives 5, hence edit
            // 2482 and spin 2483. The grid has five columns: the label, then an edit and a spin
            // for each axis.
            const int i = 2 * corner + axis;
            auto* edit = new wxTextCtrl(panel, kRawEdits[i], "", wxDefaultPosition, wxSize(70, -1));
            GuardFloatField(panel, kRawEdits[i], {-1024, 1024});
            edit->Bind(wxEVT_TEXT, [apply](wxCommandEvent& event) {
                event.Skip();
                apply();
            });
            grid->Add(edit);
            wxSpinButton* spin = MakeSpinButton(panel, kRawSpins[i]);
            auto step = [this, i, apply](int delta) {
                m_filling = true;
                SpinDlgItemFloat(m_rawPanel, kRawEdits[i], delta, -1024, 1024, 0.01f);
                m_filling = false;
                apply();
            };
            spin->Bind(wxEVT_SPIN_UP, [step](wxSpinEvent&) { step(1); });
            spin->Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent&) { step(-1); });
            grid->Add(spin);
        }
    }
    panel->SetSizer(grid);
    // Shows the current selection at once if AttachTexCoordEdits has already supplied one; without
    // it the call returns immediately.
    FillTexCoordEdits();
}
