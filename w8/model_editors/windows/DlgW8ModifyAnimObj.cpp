/*
 * Lets the user view and edit the model of one stored W8 object: its faces, materials, texture
 * coordinates, frames and placement. The object lives in m_edit and the moves in m_transform; a
 * command changes one of them first and then refills the lists and the 3D preview from it. The
 * page runs alone with its own render window, or hosted by an owner whose render window it
 * borrows. SetObject, and SetOwnerModelDialog for a hosted page, have to come before Initialize,
 * which builds the controls to suit both. Face selections made in the list and in the 3D view meet
 * in OnAppMessage.
 */
#include "w8/model_editors/windows/DlgW8ModifyAnimObj.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "render/RenderWindow.h"
#include "render/TextureLookup.h"
#include "render/W83DMesh.h"
#include "render/W83DScene.h"
#include "render/windows/EditHelpers3D.h"
#include "render/windows/RenderCanvas.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/SharedImageLists.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/geometry/FreeImageBitmap.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/materials/W8MaterialForm.h"
#include "w8/model_editors/windows/DlgW8Modify3DObjectPivot.h"
#include "w8/model_editors/windows/ModelPageHelpers.h"
#include "w8/models/TextureFileCopy.h"
#include "w8/models/W8Model.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <utility>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8ModifyAnimObjTexts, n);
}

constexpr int kFaceImage = 32, kMaterialImage = 14, kSubModelImage = 31, kFrameImage = 36;
constexpr int kFloorLayer = 18;
// Right-drag look, keyboard camera, turning, fill toggle, picking, animation, texture lists, reset,
// highlight, faces, gizmo.
constexpr std::uint32_t kRenderFlags = 0xD2DF;
constexpr std::uint32_t kParticleFlag = 0x100;
const wchar_t* const kLevelArchive = L"\\levels\\levels.slf";

// The set is built on first use, so code that runs during static initialisation can already ask
// for it.
CDlgW8ModifyAnimObj::Prompts& CurrentPrompts() {
    static CDlgW8ModifyAnimObj::Prompts prompts = CDlgW8ModifyAnimObj::DefaultPrompts();
    return prompts;
}

void SetFloat(wxWindow* page, int id, float value) {
    SetDlgItemTextStr(page, id, vl::FormatW(L"%.6f", double(value)));
}

// The steady clock never jumps back when the system time is changed. The 32-bit count wraps after
// about 49.7 days, so readings should be compared by unsigned subtraction and not by size.
std::uint32_t NowMs() {
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

CDlgW8ModifyAnimObj::Prompts CDlgW8ModifyAnimObj::DefaultPrompts() {
    Prompts p;
    p.number = [](wxWindow* owner, std::int32_t& value, std::int32_t minimum, std::int32_t maximum,
                  unsigned caption) { return EditNumberInt(owner, value, minimum, maximum, caption); };
    p.material = model_pages::EditModelMaterial;
    p.chooseMaterial = model_pages::ChooseModelMaterial;
    p.generation = model_pages::EditTexGenParams;
    // The three outputs are written after OK only, so a cancelled dialog leaves the caller's
    // values alone.
    p.pivot = [](wxWindow* owner, std::int32_t& vertex1, std::int32_t& vertex2, float& position,
                 std::int32_t vertexCount) {
        CDlgW8Modify3DObjectPivot dialog(owner);
        dialog.SetVertices(vertex1, vertex2, vertexCount);
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        vertex1 = dialog.GetVertex1();
        vertex2 = dialog.GetVertex2();
        position = dialog.GetPosition();
        return true;
    };
    p.menu = [](wxWindow* owner, wxMenu& menu) { return TrackPopupMenuAt(owner, menu); };
    return p;
}

// Returns the set that was in place, so a test can put it back when it is done.
CDlgW8ModifyAnimObj::Prompts CDlgW8ModifyAnimObj::SetPrompts(Prompts prompts) {
    return std::exchange(CurrentPrompts(), std::move(prompts));
}

CDlgW8ModifyAnimObj::CDlgW8ModifyAnimObj(wxWindow* parent)
    : wxPanel(parent, kIdd), m_transform(std::make_unique<ModelTransformController>(m_edit, NowMs)),
      m_bitmap(std::make_unique<FreeImageBitmap>()), m_nudgeTimer(this) {}

// The timer and the mouse capture go first: a tick must not reach a page that is being torn down,
// and a window must not be destroyed while it holds the capture.
CDlgW8ModifyAnimObj::~CDlgW8ModifyAnimObj() {
    m_nudgeTimer.Stop();
    if (HasCapture())
        ReleaseMouse();
    // The canvas lets go of the render window before the window goes.
    if (wxWindow* canvas = FindWindow(kIdcPreview); canvas && m_ownRender)
        delete canvas;
}

// When m_edit refuses the bytes, the position and texture folder stay as they were and false is
// returned. The textureFolder argument is a fallback: a kind that has its own folder uses that
// one.
bool CDlgW8ModifyAnimObj::SetObject(vl::Vec3 position, const std::uint8_t* pao, std::size_t size,
                                    std::int32_t kind, const std::wstring& textureFolder,
                                    std::wstring* error) {
    if (!m_edit.SetObject(pao, size, kind, error))
        return false;
    m_position = position;
    const std::wstring own = GetModelTextureFolder(kind);
    m_textureFolder = own.empty() ? textureFolder : own;
    return true;
}

// A kind without an archive of its own takes its textures from the level archive.
std::wstring CDlgW8ModifyAnimObj::Archive() const {
    const wchar_t* archive = GetW8ResourceArchive(m_edit.Kind());
    return archive ? archive : kLevelArchive;
}

CExtListCtrl* CDlgW8ModifyAnimObj::GetList(int id) const {
    return dynamic_cast<CExtListCtrl*>(FindWindow(id));
}

// ---- layout ----

void CDlgW8ModifyAnimObj::CreateControls() {
    CreateIconImageList(m_editIcons);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    // A hosted page draws on its owner's render window, which stays beside the owner's tabs.
    if (!m_owner) {
        m_placeholder = new wxPanel(this, kIdcPreview, wxDefaultPosition, wxSize(360, 360));
        columns->Add(m_placeholder, 0, wxALL, 6);
    }

    auto* lists = new wxBoxSizer(wxVERTICAL);
    auto list = [&](int labelId, const std::wstring& label, int id, int height, bool header) {
        lists->Add(new wxStaticText(this, labelId, label), 0, wxTOP, 4);
        auto* control = new CExtListCtrl(this, id, false, header);
        control->SetMinSize(wxSize(200, height));
        lists->Add(control, 0, wxEXPAND | wxTOP, 2);
        return control;
    };
    m_subModels = list(kIdcSubModelsLabel, Text(0), kIdcSubModels, 60, false);
    m_frames = list(kIdcFramesLabel, Text(1), kIdcFrames, 110, false);
    m_faces = list(kIdcFacesLabel, Text(2), kIdcFaces, 130, true);
    m_faceVertices = list(wxID_ANY, Text(3), kIdcFaceVertices, 62, false);
    columns->Add(lists, 0, wxEXPAND | wxTOP | wxBOTTOM, 6);

    m_tabs = new wxNotebook(this, kIdcTabs);
    // The object decides the tabs once, here: the last two exist only for an animated one. The
    // gizmo choice and the check boxes sit on the last tab, so lookups of them elsewhere have to
    // cope with a missing control.
    const bool animated = m_edit.HasAnimationPages();
    for (int tab : {0, 1, 2, 3})
        if (tab < 2 || animated)
            m_tabs->AddPage(BuildTab(m_tabs, tab), LoadResStringPart(kIdsTabs, tab));
    // Beside the owner's canvas the page has the room to show every tab's title.
    if (m_owner)
        m_tabs->SetMinSize(wxSize(500, -1));
    columns->Add(m_tabs, 0, wxEXPAND | wxALL, 6);
    SetSizer(columns);

    // One sub-model: the faces list takes the place of the sub-models list; a model whose blocks are its
    // frames picks the frame in the sub-models list.
    if (!m_edit.ShowsSubModels()) {
        // The list is hidden and not left out, so the selection helpers can still ask it.
        // FillSubModels fills it and selects row 0 all the same.
        lists->Hide(FindWindow(kIdcSubModelsLabel));
        lists->Hide(m_subModels);
        m_faces->SetMinSize(wxSize(200, 210));
    }
    if (m_edit.FramesFromSubModels()) {
        lists->Hide(FindWindow(kIdcFramesLabel));
        lists->Hide(m_frames);
    }
}

wxWindow* CDlgW8ModifyAnimObj::BuildTab(wxNotebook* tabs, int tab) {
    auto* page = new wxPanel(tabs);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto edit = [page](int id, int width = 90) {
        return new wxTextCtrl(page, id, "", wxDefaultPosition, wxSize(width, -1));
    };
    // Adds two cells at a time, which keeps label and control side by side in the two-column grid.
    auto labelled = [&](wxFlexGridSizer* grid, int labelId, const std::wstring& label, wxWindow* control) {
        grid->Add(new wxStaticText(page, labelId, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control);
    };
    switch (tab) {
    case 0:
        sizer->Add(new wxStaticText(page, kIdcMaterialsLabel, Text(4)), 0);
        m_materials = new CExtListCtrl(page, kIdcMaterials);
        m_materials->SetMinSize(wxSize(290, 150));
        sizer->Add(m_materials, 1, wxEXPAND | wxTOP, 2);
        m_materialPreview = new CImageViewer(page, kIdcMaterialPreview, wxDefaultPosition, wxSize(290, 110));
        m_materialPreview->m_uFlags = 64;
        sizer->Add(m_materialPreview, 0, wxEXPAND | wxTOP, 4);
        break;
    case 1:
        model_pages::BuildTexturingControls(page, sizer, m_editIcons, 70);
        break;
    case 2: {
        auto* grid = new wxFlexGridSizer(2, 6, 8);
        labelled(grid, 3069, Text(5), edit(kIdcFps));
        grid->Add(new wxStaticText(page, 3070, Text(6)));
        grid->AddSpacer(1);
        labelled(grid, 3071, L"Pao14:", edit(kIdcPao14));
        labelled(grid, 3072, L"Pao15:", edit(kIdcPao15));
        labelled(grid, 3073, L"Pao0C:", edit(kIdcPao0C));
        labelled(grid, 3074, L"Pao10:", edit(kIdcPao10));
        sizer->Add(grid, 0);
        break;
    }
    default: {
        // The arrows stand as on a compass: x across, z up and down, y on the side.
        auto arrows = [&](const int(&ids)[6], int firstIcon, int stepLabel, const std::wstring& label,
                          int stepId) {
            auto* grid = new wxGridSizer(3, 4, 2, 2);
            // Reads as three rows of four cells, -1 being a gap. For the moves the top row holds
            // 2213 and 2216, the middle row 2212 and 2214, and the bottom row 2215 and 2217.
            const int cells[12] = {-1, ids[1], -1, ids[4], ids[0], -1, ids[2], -1, -1, ids[3], -1, ids[5]};
            for (int id : cells) {
                if (id < 0) {
                    grid->AddSpacer(1);
                    continue;
                }
                // The icon follows the id's place in ids, not its cell: 2224 is at index 2 of the
                // rotations, so it gets icon 9 + 2 = 11.
                const int icon =
                    firstIcon + int(std::find(std::begin(ids), std::end(ids), id) - std::begin(ids));
                auto* picture = new wxStaticBitmap(
                    page, id, m_editIcons.IsCreated() ? m_editIcons.GetBitmap(icon) : wxBitmap(16, 16));
                // Only the press is bound to the picture. PressPicture captures the mouse for the
                // page, so the moves and the release that follow arrive at the page's own
                // handlers.
                picture->Bind(wxEVT_LEFT_DOWN, [this, id](wxMouseEvent&) { PressPicture(id); });
                grid->Add(picture, 0, wxALIGN_CENTER);
            }
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            row->Add(grid, 0);
            auto* step = new wxBoxSizer(wxVERTICAL);
            step->Add(new wxStaticText(page, stepLabel, label), 0);
            step->Add(edit(stepId, 80), 0, wxTOP, 2);
            row->Add(step, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 10);
            sizer->Add(row, 0, wxBOTTOM, 8);
        };
        static const int kMoves[6] = {2212, 2213, 2214, 2215, 2216, 2217};
        static const int kRotations[6] = {2222, 2223, 2224, 2225, 2226, 2227};
        arrows(kMoves, 0, 2117, Text(7), kIdcMoveStep);
        arrows(kRotations, 9, 2118, Text(8), kIdcRotationStep);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(new wxButton(page, kIdcMirror, Text(9)), 0);
        buttons->Add(MakeSmallButton(page, kIdcMirrorNote, SmallButtonRole::Help), 0, wxLEFT, 2);
        buttons->Add(new wxButton(page, kIdcSwapAxes, Text(10)), 0, wxLEFT, 6);
        sizer->Add(buttons, 0);
        sizer->Add(new wxButton(page, kIdcPivot, Text(11)), 0, wxTOP, 4);
        sizer->Add(new wxCheckBox(page, kIdcFloorPlane, Text(12)), 0, wxTOP, 8);
        auto* gizmo = new wxBoxSizer(wxHORIZONTAL);
        gizmo->Add(new wxStaticText(page, 3079, Text(13)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        auto* choice = new wxChoice(page, kIdcGizmo);
        std::vector<std::wstring> gizmos;
        LoadResStringList(kIdsGizmos, gizmos);
        for (const std::wstring& entry : gizmos)
            choice->Append(entry);
        choice->SetSelection(0);
        gizmo->Add(choice, 0);
        sizer->Add(gizmo, 0, wxTOP, 4);
        sizer->Add(new wxCheckBox(page, kIdcAlsoShifts, Text(14)), 0, wxTOP, 6);
        break;
    }
    }
    return model_pages::SetTabPageSizer(page, sizer);
}

// Connects the controls to OnCommand, RunCommand and the press-and-hold methods. Command events
// climb from the tab pages to this panel, so one binding per event type serves the controls of all
// tabs.
void CDlgW8ModifyAnimObj::BindEvents() {
    // The page's notifications end here; the owner's own controls reuse some of the edits' ids.
    auto command = [this](int code) {
        // The returned handler keeps its own copy of code, since the outer call is over by the
        // time an event arrives. An event that OnCommand does not handle is skipped and travels on
        // to the owner.
        return [this, code](wxCommandEvent& event) {
            if (!OnCommand(event.GetId(), code))
                event.Skip();
        };
    };
    Bind(wxEVT_BUTTON, command(vl::kBnClicked));
    Bind(wxEVT_CHECKBOX, command(vl::kBnClicked));
    Bind(wxEVT_CHOICE, command(vl::kCbnSelEndOk));
    Bind(wxEVT_TEXT, command(vl::kEnChange));
    Bind(wxEVT_SPIN_UP, &CDlgW8ModifyAnimObj::OnSpin, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW8ModifyAnimObj::OnSpin, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_transform->Tick(); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent&) {
        // Without the capture and a nudge in progress, a mouse move over the page means nothing
        // here.
        if (!HasCapture() || m_transform->GetNudgeState() == ModelTransformController::NudgeState::kIdle)
            return;
        const wxWindow* picture = FindWindow(m_transform->HeldPicture());
        MovePointer(picture && picture->GetScreenRect().Contains(wxGetMousePosition()));
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { ReleasePicture(); });
    // The system can take the capture away in the middle of a press, for instance when another
    // window comes up. Without this the nudge would go on with no button release to end it.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { ReleasePicture(); });
    // Each step the controller takes, whether on the press or on a timer tick, shows up in the
    // preview through this listener.
    m_transform->SetStepListener([this] { RefreshPreview(false); });

    m_subModels->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        FillFaces();
        FillMaterials();
        // In layout 1 the preview shows the selected sub-model alone, and with frames from
        // sub-models the row is the frame. Otherwise the picture does not depend on this list and
        // needs no rebuild.
        const int layout = m_edit.Pao().LayoutNumber();
        if (layout == 1 || m_edit.FramesFromSubModels())
            RefreshPreview(false);
    });
    m_frames->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) { RefreshPreview(false); });
    m_faces->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        // Selecting 200 rows can raise as many events. The first one posts a message and the rest
        // find m_selectionPending set, so the slow work in OnAppMessage runs once for the burst.
        // m_selectingFaces mutes events that the page causes itself.
        if (m_selectingFaces || m_selectionPending)
            return;
        m_selectionPending = true;
        vl::PostAppMessage(this, kWmAppFaceSelection);
    });
    m_materials->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) { LoadMaterialPreview(); });
    m_materials->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED,
                      [this](wxDataViewEvent&) { RunCommand(kCmdModifyMaterial); });
    for (CExtListCtrl* list : {m_faces, m_materials, m_frames})
        list->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this, list](wxDataViewEvent&) { ShowMenu(list); });
    // Keys without a command are skipped so that the list keeps its own navigation and selection
    // keys.
    m_faces->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_DELETE)
            RunCommand(kCmdDeleteFaces);
        else
            event.Skip();
    });
    m_frames->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_DELETE)
            RunCommand(kCmdRemoveFrame);
        else if (event.GetKeyCode() == WXK_INSERT)
            RunCommand(kCmdInsertFrames);
        else
            event.Skip();
    });
    m_materials->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_INSERT)
            RunCommand(kCmdAddMaterial);
        else if (event.GetKeyCode() == 'E' && event.ControlDown())
            RunCommand(kCmdModifyMaterial);
        else
            event.Skip();
    });
}

// Call once, after SetObject. Controls come first, then their images, columns and start values,
// then the event handlers, then the render window, and the object's contents last, because each
// stage uses what the one before it made.
void CDlgW8ModifyAnimObj::Initialize() {
    CreateControls();
    if (BuildW8ImageList(m_entityImages))
        for (CExtListCtrl* list : {m_subModels, m_frames, m_faces, m_materials})
            list->SetImageList(m_entityImages.Get());
    if (m_cornerImages.Create(16, 16)) {
        for (int corner = 0; corner < 3; ++corner)
            m_cornerImages.Add(model_pages::CornerIcon(corner));
        m_faceVertices->SetImageList(m_cornerImages.Get());
    }
    SetFloat(this, kIdcMoveStep, 0.01f);
    SetFloat(this, kIdcRotationStep, 4);
    for (int id : {kIdcMoveStep, kIdcRotationStep})
        GuardFloatField(this, id, {-FLT_MAX, FLT_MAX});
    m_faces->InsertColumn(0, LoadResString(kIdsIndex));
    m_faces->InsertColumn(1, GetEntityKindName(EntityKind(39), false));
    m_materials->InsertColumn(0, LoadResString(kIdsName));
    m_materials->InsertColumn(1, LoadResString(kIdsTexture));
    m_materials->InsertColumn(2, LoadResString(kIdsAlpha));
    for (CExtListCtrl* list : {m_faceVertices, m_subModels, m_frames})
        list->InsertColumn(0, L"", wxALIGN_LEFT, 180);
    ShowAnimationFields();
    // The step and animation fields are filled before this, so their first texts do not arrive in
    // OnCommand as typing. Fields filled later need the m_fillingParameters and m_fillingRaw flags
    // for that.
    BindEvents();

    if (!m_owner) {
        // m_ownRender owns the window and m_render only points to it. On a hosted page m_ownRender
        // stays empty and m_render is the owner's, which is how the destructor knows whether the
        // canvas is its own to delete.
        m_ownRender.reset(CreateRenderWindow(this, m_placeholder));
        m_render = m_ownRender.get();
    }
    m_placeholder = nullptr;
    if (m_render) {
        m_render->SetGameStore(GetW8GameStore());
        m_render->ModifyFlags(kRenderFlags | (IsMonModelKind(m_edit.Kind()) ? kParticleFlag : 0), 0);
        m_render->ToggleSelectionHighlight();
        // The owner routes its window's notifications to the page it shows.
        if (!m_owner)
            m_render->SetCallback(
                [this](int code, const void* argument, int) { OnRenderNotify(code, argument); });
        m_render->SetFocusLayer(Layer(), m_edit.Kind() == kSpellModel);
        m_render->ResetCamera(true, false);
        m_render->ShowFloorAndSky(100, 100, 1.0f, 1.0f, 0.5f, true);
        // The floor is built now but starts hidden, in step with the unticked check box; the
        // kIdcFloorPlane command switches the layer.
        m_render->SetLayerVisible(kFloorLayer, false);
        // The floor takes its textures from the test level's folder; the model's come from its own.
        m_render->SetModelSource(nullptr, nullptr, &m_textureFolder);
    }
    FillSubModels();
    // Row 0 stands for all frames, so row 1 opens the page on the first frame. With no frames
    // listed, FillFrames falls back to row 0.
    FillFrames(1);
    FillFaces();
    FillMaterials();
    RefreshPreview(false);
    // The camera can be aimed only after RefreshPreview has put the model into the layer as item
    // 0.
    if (m_render) {
        m_render->FocusOnItem(0, Layer(), true);
        m_render->Render();
    }
    ShowParameters();
    ShowRaw();
}

// ---- lists ----

void CDlgW8ModifyAnimObj::FillSubModels() {
    // Rows count from 0 and the shown names from 1, so the first sub-model is listed with the
    // number 1. Row 0 is selected so that the other lists have a sub-model to show.
    m_subModels->DeleteAllItems();
    for (std::int32_t k = 0; k < m_edit.SubModelCount(); ++k)
        m_subModels->InsertItem(int(k), vl::FormatW(LoadResString(kIdsSubModel), int(k + 1)), kSubModelImage);
    if (m_subModels->GetItemCount() > 0)
        m_subModels->SelectItem(0);
}

void CDlgW8ModifyAnimObj::FillFrames(int selectRow) {
    m_frames->DeleteAllItems();
    m_frames->InsertItem(0, LoadResString(kIdsAllFrames), kFrameImage);
    for (std::int32_t f = 0; f < m_edit.ListedFrameCount(); ++f)
        m_frames->InsertItem(int(f + 1), vl::FormatW(LoadResString(kIdsFrameRow), int(f + 1)), kFrameImage);
    // The "all frames" row is always there, so the upper limit is never below 0. With three frames
    // there are four rows, and a request for row 5 selects row 3.
    m_frames->SelectItem(std::clamp(selectRow, 0, m_frames->GetItemCount() - 1));
}

// Rebuilds the list for the selected sub-model. Selection events are muted meanwhile, as the rows
// are incomplete, and one message is posted at the end so that the 3D view, the vertex list and
// the raw fields drop the old selection.
void CDlgW8ModifyAnimObj::FillFaces() {
    m_selectingFaces = true;
    m_faces->DeleteAllItems();
    const std::int32_t model = SelectedSubModel();
    // Fetched once for the whole list and handed to SetFaceRow, which would otherwise have to ask
    // for it on each row.
    const std::vector<W8Material> materials = m_edit.Materials(model);
    for (std::int32_t f = 0; f < m_edit.Pao().GetFaceCount(model); ++f) {
        m_faces->InsertItem(int(f), L"", kFaceImage);
        SetFaceRow(int(f), f, materials);
    }
    m_faces->AutoSizeColumns();
    m_selectingFaces = false;
    if (!m_selectionPending) {
        m_selectionPending = true;
        vl::PostAppMessage(this, kWmAppFaceSelection);
    }
}

// The face number is stored as row data, which is what SelectedFaces and SelectFaces go by. A face
// whose material index is outside the list is described by a blank material, so it still gets its
// row.
void CDlgW8ModifyAnimObj::SetFaceRow(int row, std::int32_t face, const std::vector<W8Material>& materials) {
    const std::int32_t m = m_edit.FaceMaterial(SelectedSubModel(), face);
    const W8Material material =
        m >= 0 && std::size_t(m) < materials.size() ? materials[std::size_t(m)] : W8Material();
    m_faces->SetItemText(row, 0, std::to_wstring(face));
    m_faces->SetItemText(row, 1,
                         vl::FormatW(L"%s (%s)",
                                     vl::AnsiToWide(material.GetText(W8MaterialLayout::kName)).c_str(),
                                     GetMaterialTextureList(material).c_str()));
    m_faces->SetItemData(row, face);
}

void CDlgW8ModifyAnimObj::FillMaterials() {
    m_materials->DeleteAllItems();
    const std::vector<W8Material> materials = m_edit.Materials(SelectedSubModel());
    for (std::size_t m = 0; m < materials.size(); ++m) {
        m_materials->InsertItem(int(m), L"", kMaterialImage);
        SetMaterialRow(int(m), std::int32_t(m), materials);
    }
    m_materials->AutoSizeColumns();
}

// Also used to rewrite a single row after an edit. An index outside the list leaves the row as it
// is.
void CDlgW8ModifyAnimObj::SetMaterialRow(int row, std::int32_t material,
                                         const std::vector<W8Material>& materials) {
    if (material < 0 || std::size_t(material) >= materials.size())
        return;
    const W8Material& m = materials[std::size_t(material)];
    m_materials->SetItemText(row, 0, vl::AnsiToWide(m.GetText(W8MaterialLayout::kName)));
    m_materials->SetItemText(row, 1, GetMaterialTextureList(m));
    W8MaterialForm form;
    form.SetMaterial(m, m_textureFolder, Archive());
    FreeImageBitmap bitmap;
    // The alpha column comes from the texture itself: the preview is loaded and asked for
    // transparency, so filling the list loads a texture for each material. A texture that cannot
    // be loaded leaves the cell empty.
    const bool alpha = form.LoadPreview(bitmap, GetW8GameStore()) && bitmap.IsTransparent();
    m_materials->SetItemText(row, 2, alpha ? LoadResString(kIdsYes) : L"");
    m_materials->SetItemData(row, material);
}

void CDlgW8ModifyAnimObj::FillFaceVertices(const std::vector<std::int32_t>& faces) {
    // The owner hears of each selection, also an empty one or one of several faces, so this stands
    // before the early returns. It gets the numbers of the 3D view and not those of the sub-model.
    if (m_owner)
        m_owner->ShowParticleFaceVertices(m_edit.ToViewFaces(SelectedSubModel(), faces));
    m_faceVertices->DeleteAllItems();
    if (faces.size() != 1)
        return;
    // A face of a later sub-model lists that sub-model's own vertices.
    const auto v = m_edit.FaceVertices(SelectedSubModel(), faces.front());
    // A negative first vertex means there is no such face to list.
    if (v[0] < 0)
        return;
    // The row number doubles as the corner's icon index, 0 to 2, and the row data is the vertex
    // number that the pivot command reads back.
    for (int k = 0; k < 3; ++k) {
        m_faceVertices->InsertItem(k, std::to_wstring(v[std::size_t(k)]), k);
        m_faceVertices->SetItemData(k, v[std::size_t(k)]);
    }
}

// Shows which material a face uses. If no row carries that material, the present selection and its
// preview stay.
void CDlgW8ModifyAnimObj::SelectMaterialOfFace(std::int32_t face) {
    const std::int32_t material = m_edit.FaceMaterial(SelectedSubModel(), face);
    const int row = m_materials->FindItemByData(material);
    if (row < 0)
        return;
    m_materials->UnselectAll();
    m_materials->SelectItem(row);
    LoadMaterialPreview();
}

std::int32_t CDlgW8ModifyAnimObj::SelectedSubModel() const {
    // Row -1 is passed on when the list does not exist yet or has no selection; SubModelOfRow
    // settles which sub-model that means.
    return m_edit.SubModelOfRow(m_subModels ? m_subModels->GetFirstSelectedItem() : -1);
}

std::int32_t CDlgW8ModifyAnimObj::SelectedFrame() const {
    return PaoEditController::FrameOfRow(m_frames ? m_frames->GetFirstSelectedItem() : -1);
}

std::int32_t CDlgW8ModifyAnimObj::PreviewFrame() const {
    // Here the sub-model rows are the frames, and having none selected counts as frame 0.
    if (m_edit.FramesFromSubModels())
        return std::max(0, m_subModels->GetFirstSelectedItem());
    return SelectedFrame();
}

std::vector<std::int32_t> CDlgW8ModifyAnimObj::SelectedFaces() const {
    std::vector<std::int32_t> faces;
    m_faces->GetSelectedItemsData(faces);
    return faces;
}

// Faces that have no row are passed over. The follow-up runs at once and not through a posted
// message, so the 3D view, vertex list and raw fields agree with the list when this returns.
void CDlgW8ModifyAnimObj::SelectFaces(const std::vector<std::int32_t>& faces) {
    m_selectingFaces = true;
    m_faces->UnselectAll();
    for (std::int32_t face : faces)
        if (const int row = m_faces->FindItemByData(face); row >= 0)
            m_faces->SelectItem(row);
    m_selectingFaces = false;
    OnAppMessage(kWmAppFaceSelection, 0, 0);
}

// The list counts faces within one sub-model while the render window has its own numbering, hence
// the conversion. OnFacesPicked converts the other way.
void CDlgW8ModifyAnimObj::SyncFaceSelectionTo3D() {
    if (!m_render)
        return;
    m_render->SetModelSelection(Layer(), m_edit.ToViewFaces(SelectedSubModel(), SelectedFaces()));
}

std::intptr_t CDlgW8ModifyAnimObj::OnAppMessage(unsigned message, std::uintptr_t, std::intptr_t) {
    if (message != kWmAppFaceSelection)
        return 0;
    // Cleared before the work starts, so that a selection change from here on can post a message
    // of its own.
    m_selectionPending = false;
    const std::vector<std::int32_t> faces = SelectedFaces();
    SyncFaceSelectionTo3D();
    if (m_render)
        m_render->Render();
    FillFaceVertices(faces);
    // Several faces may use different materials; the first selected one decides which material row
    // is shown.
    if (!faces.empty())
        SelectMaterialOfFace(faces.front());
    ShowRaw();
    return 1;
}

void CDlgW8ModifyAnimObj::OnFacesPicked(int layer, const std::vector<std::int32_t>& viewFaces) {
    // A pick on another layer is not a selection of this model, so the page puts its own highlight
    // back.
    if (layer != Layer()) {
        SyncFaceSelectionTo3D();
        if (m_render)
            m_render->Render();
        return;
    }
    const PaoEditController::PickedFaces picked = m_edit.FromViewFaces(SelectedSubModel(), viewFaces);
    // In a view that shows several sub-models the pick can land in one that is not selected. The
    // lists then have to switch to it first, because SelectFaces looks the picked numbers up among
    // the listed rows.
    if (picked.model != SelectedSubModel() && picked.model < m_subModels->GetItemCount()) {
        m_subModels->UnselectAll();
        m_subModels->SelectItem(picked.model);
        FillFaces();
        FillMaterials();
    }
    SelectFaces(picked.faces);
    if (picked.converted && m_render)
        m_render->Render();
}

// ---- what the edits show ----

void CDlgW8ModifyAnimObj::ShowParameters() {
    // While the flag is set OnCommand ignores changes in these edits. Otherwise showing the
    // parameters would count as typing them and apply them to the selected faces.
    m_fillingParameters = true;
    model_pages::ShowParameters(this, m_edit.Texturing());
    m_fillingParameters = false;
}

void CDlgW8ModifyAnimObj::ShowRaw() {
    // The same guard for the raw fields, which OnCommand would otherwise write back to the
    // selected face.
    m_fillingRaw = true;
    model_pages::ShowRaw(this, m_edit.Surface(SelectedSubModel()), SelectedFaces());
    m_fillingRaw = false;
}

void CDlgW8ModifyAnimObj::ShowAnimationFields() {
    if (!m_edit.HasAnimationPages())
        return;
    const PaoEditController::AnimationFields f = m_edit.ReadAnimationFields();
    SetFloat(this, kIdcFps, f.fps);
    SetDlgItemTextStr(this, kIdcPao14, std::to_wstring(f.pao14));
    // Not every object has these values. The fields of absent ones are disabled and left empty,
    // and SaveAnimationFields makes the same tests before it reads them.
    EnableDlgItem(this, kIdcPao15, m_edit.HasPao15());
    EnableDlgItem(this, kIdcPao0C, m_edit.HasScalePart());
    EnableDlgItem(this, kIdcPao10, m_edit.HasScalePart());
    if (m_edit.HasPao15())
        SetDlgItemTextStr(this, kIdcPao15, std::to_wstring(f.pao15));
    if (m_edit.HasScalePart()) {
        SetDlgItemTextStr(this, kIdcPao0C, std::to_wstring(f.pao0C));
        SetFloat(this, kIdcPao10, f.pao10);
    }
    for (int id : {kIdcFps, kIdcPao10})
        GuardFloatField(this, id, {-FLT_MAX, FLT_MAX});
    for (int id : {kIdcPao14, kIdcPao15, kIdcPao0C})
        GuardIntField(this, id, {PaoEditController::kAnimationByteMin, PaoEditController::kAnimationByteMax});
}

// Copies the typed values into the object. It starts from the stored fields, so values the object
// does not offer for editing pass through unchanged. The window test covers a call made before the
// controls exist.
void CDlgW8ModifyAnimObj::SaveAnimationFields() {
    if (!m_edit.HasAnimationPages() || !FindWindow(kIdcFps))
        return;
    // A field whose text is refused keeps the stored value (the owner's OK refuses it first).
    PaoEditController::AnimationFields f = m_edit.ReadAnimationFields();
    f.fps = TypedFloatField(this, kIdcFps).value_or(f.fps);
    f.pao14 = TypedIntField(this, kIdcPao14).value_or(f.pao14);
    if (m_edit.HasPao15())
        f.pao15 = TypedIntField(this, kIdcPao15).value_or(f.pao15);
    if (m_edit.HasScalePart()) {
        f.pao0C = TypedIntField(this, kIdcPao0C).value_or(f.pao0C);
        f.pao10 = TypedFloatField(this, kIdcPao10).value_or(f.pao10);
    }
    m_edit.SaveAnimationFields(f);
}

// Not a mere query: the animation fields are not saved as they are typed, so they have to be
// stored first or a change in them would go unnoticed.
bool CDlgW8ModifyAnimObj::IsModelModified() {
    SaveAnimationFields();
    return m_edit.IsModified();
}

// The caller gets the bytes with everything the user did in them. Bytes() has to come last, after
// the typed fields and the pending moves have been written into the object.
std::vector<std::uint8_t> CDlgW8ModifyAnimObj::CollectModel() {
    SaveAnimationFields();
    // Moves the model's blocks could not take are kept beside it until now; the stored object takes them
    // into its points, so what the preview showed is what the location gets.
    m_transform->CommitPendingTransforms();
    return m_edit.Bytes();
}

// The factor from stored units to view units. RefreshPreview and ApplyGizmo multiply by it, and
// the move notice divides by it on the way back.
float CDlgW8ModifyAnimObj::ViewScale() const {
    // A model dialog's view shows its model in stored units, as its other views do, so that its particle
    // systems and lights (kept in those units) stand where they belong.
    if (!m_owner)
        return 1.0f;
    return GetEntityUnitScale(std::uint32_t(m_edit.Kind()));
}

void CDlgW8ModifyAnimObj::CommitPendingTransforms() {
    m_transform->CommitPendingTransforms();
}

// Has to be called before Initialize, where a set owner keeps the page from making a canvas and
// render window of its own. The page does not own either pointer.
void CDlgW8ModifyAnimObj::SetOwnerModelDialog(IW8ModelPageOwner* owner, CRenderWindow* render) {
    m_owner = owner;
    m_render = render;
}

// Takes in the object after the owner has changed it. The texturing parameters and the modified
// mark belong to the editing session and not to the bytes, so both are carried over the reload.
bool CDlgW8ModifyAnimObj::ReplaceObject(const std::vector<std::uint8_t>& pao) {
    const W8TCAutogenParams params = m_edit.Texturing().Params();
    const bool modified = m_edit.IsModified();
    if (!m_edit.SetObject(pao, m_edit.Kind()))
        return false;
    m_edit.Texturing().Params() = params;
    if (modified)
        m_edit.SetModified();
    // The lists keep their rows: the owner changed lights, particle attachments or unused materials.
    const int material = m_materials ? m_materials->GetFirstSelectedItem() : -1;
    FillMaterials();
    // The new object may have fewer materials, so the old row is selected again only if it still
    // exists.
    if (material >= 0 && material < m_materials->GetItemCount())
        m_materials->SelectItem(material);
    return true;
}

// Rebuilds the shown mesh from m_edit. With updateOnly the item in the layer keeps its materials
// and just gets new mesh data, which suits texture coordinate edits; a change of materials, faces
// or frames needs the full path.
void CDlgW8ModifyAnimObj::RefreshPreview(bool updateOnly) {
    if (!m_render)
        return;
    // The owner is told about a changed object before any geometry is read for the picture.
    if (m_owner && m_edit.IsModified())
        m_owner->CommitObjectPage();
    const std::int32_t frame = PreviewFrame();
    // -1 asks for the whole object; only layout 1 is previewed one sub-model at a time.
    const std::int32_t model = m_edit.Pao().LayoutNumber() == 1 ? SelectedSubModel() : -1;
    W8Model geometry;
    W83DMesh mesh;
    const float scale = ViewScale();
    // If no geometry can be made, the mesh stays empty and still goes to the render window below,
    // in place of the previous picture.
    if (m_edit.PreviewGeometry(frame, model, geometry)) {
        // The preview shows the object at the origin.
        if (!IsMonModelKind(m_edit.Kind()))
            for (vl::Vec3& p : geometry.positions)
                p = p - m_position;
        if (scale != 1.0f)
            for (vl::Vec3& p : geometry.positions)
                p = p * scale;
        MeshFromModel(mesh, geometry, -1);
        const float fps = m_edit.Pao().MotionSpeed();
        // A speed in frames per second becomes milliseconds per frame: 15 gives 1000 / 15 = 66.67,
        // rounded to 67. The tests keep a zero, negative or non-finite speed away from the
        // division; such a mesh keeps its default frame time.
        if (mesh.frameCount > 1 && fps > 0 && std::isfinite(fps))
            mesh.frameTime = std::uint32_t(std::lround(1000.0 / double(fps)));
        if (const std::vector<W8Transform>* pending = m_transform->PendingTransforms()) {
            // Works on a copy, because the pending transforms must stay in stored units. The
            // points are already scaled here, so the shifts need the same factor; rotations and
            // scales do not depend on the unit.
            std::vector<W8Transform> shown = *pending;
            for (W8Transform& t : shown)
                t.vShift = t.vShift * scale;
            mesh.ApplyFrameTransforms(shown, m_edit.FramesFromSubModels() ? -1 : SelectedFrame());
        }
        if (m_edit.Kind() == kW8KindCelestialBody)
            mesh.FaceTowards({0, 0, -mesh.radius});
        // The transforms have moved points, and the camera distance further down relies on the
        // radius.
        mesh.ComputeBounds();
    }
    const auto* items = m_render->GetLayerItems(Layer());
    // An update needs an item to update. With an empty layer the full path runs even when
    // updateOnly was asked for.
    const bool update = updateOnly && items && !items->empty();
    if (m_owner)
        m_owner->PreparePreview(mesh, Layer(), frame, !update);
    if (update) {
        m_render->UpdateItemMesh(0, Layer(), mesh);
    } else {
        m_render->SetItemMesh(mesh, geometry.materials, Layer(), 0);
        if (m_owner)
            m_owner->AddPreviewMarkers(Layer());
        // Setting a new mesh calls for the highlight to be sent again; an update in place leaves
        // it alone.
        SyncFaceSelectionTo3D();
    }
    ApplyGizmo();
    // These kinds are viewed from a fixed spot in front, at twice their radius: a radius of 3 puts
    // the camera at z = -6.
    if (m_edit.Kind() == kW8KindHalo || m_edit.Kind() == kW8KindCelestialBody)
        m_render->SetCameraPosition(0, 0, -2 * mesh.radius);
    m_render->Render();
}

// Places the gizmo at the transform that the controller reports for the selection. Without one it
// stands below the shown item, at the item's x and z with a height of 0. A missing or unselected
// choice box counts as mode 0.
void CDlgW8ModifyAnimObj::ApplyGizmo() {
    if (!m_render)
        return;
    auto* combo = dynamic_cast<wxChoice*>(FindWindow(kIdcGizmo));
    const int mode = combo ? std::max(0, combo->GetSelection()) : 0;
    W8Transform t;
    if (const auto own = m_transform->GizmoTransform(SelectedSubModel(), SelectedFrame())) {
        t = *own;
        // The controller works in stored units and the view may not, so the shift is scaled like
        // the mesh.
        t.vShift = t.vShift * ViewScale();
    } else if (m_render->GetLayerItems(Layer()) && !m_render->GetLayerItems(Layer())->empty()) {
        const vl::Vec3 at = m_render->GetItemPosition(Layer(), 0);
        t.vShift = {at.x, 0, at.z};
    }
    m_render->SetGizmo(t.vShift, t.fRAngle, t.vRAxis, t.vScale, mode, 255);
}

void CDlgW8ModifyAnimObj::LoadMaterialPreview() {
    const int row = m_materials->GetFirstSelectedItem();
    const std::vector<W8Material> materials = m_edit.Materials(SelectedSubModel());
    // -1 stands for no selection and leads to the empty bitmap below, which clears the picture of
    // the material shown before.
    const std::int32_t m = row >= 0 ? m_materials->GetItemData(row) : -1;
    W8MaterialForm form;
    if (m >= 0 && std::size_t(m) < materials.size())
        form.SetMaterial(materials[std::size_t(m)], m_textureFolder, Archive());
    if (m >= 0 && form.LoadPreview(*m_bitmap, GetW8GameStore())) {
        m_bitmap->ConvertForDisplay(false, vl::Rgb{0, 0, 0});
        m_materialPreview->SetBitmap(vl::MakeBitmap(m_bitmap->GetDisplayPixels()));
    } else {
        m_materialPreview->SetBitmap(wxBitmap());
    }
    m_materialPreview->Refresh();
}

// ---- commands ----

void CDlgW8ModifyAnimObj::OnSpin(wxSpinEvent& event) {
    // An up or down event becomes +1 or -1. A spin button that is not one of the texturing
    // controls is passed on.
    if (!model_pages::SpinTexturingControl(this, event.GetId(),
                                           event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1))
        event.Skip();
}

// Handles the page's buttons, check boxes, choice and edits. True means the event ends here; false
// lets it go on to the owner, as BindEvents arranges.
bool CDlgW8ModifyAnimObj::OnCommand(int id, int code) {
    const std::int32_t model = SelectedSubModel();
    if (code == vl::kEnChange) {
        // A text an edit refuses changes nothing; leaving the edit says why.
        if (model_pages::IsParameterEdit(id)) {
            // Empty while the page fills the fields itself, and also when the typed text is
            // refused, so half-typed numbers do not reach the model.
            const auto typed = m_fillingParameters ? std::nullopt : model_pages::ReadParameters(this);
            if (typed) {
                m_edit.TypeTexParameters(model, SelectedFaces(), *typed);
                RefreshPreview(true);
                ShowRaw();
            }
        } else if (model_pages::IsRawEdit(id)) {
            const std::vector<std::int32_t> faces = SelectedFaces();
            // Raw coordinates belong to one face, so typing counts only while exactly one is
            // selected.
            const auto typed = m_fillingRaw || faces.size() != 1 ? std::nullopt : model_pages::ReadRaw(this);
            if (typed && m_edit.SetRawTexCoords(model, faces.front(), *typed))
                RefreshPreview(true);
        }
        // Text changes end here whichever edit they come from, so none of them reaches the owner,
        // where the same id may mean another control.
        return true;
    }
    switch (id) {
    case model_pages::kIdcGenerate: {
        // The prompt works on a copy, and cancelling it leaves the stored parameters untouched.
        // Once accepted they are kept even if generating fails, so the user can correct them on
        // the next try.
        W8TCAutogenParams params = m_edit.Texturing().Params();
        if (!CurrentPrompts().generation(this, params, m_edit.Pao().GetVertexCount(model),
                                         m_edit.Pao().GetFaceCount(model)))
            return true;
        m_edit.Texturing().Params() = params;
        if (!m_edit.GenerateTexCoords(model, SelectedFaces()))
            wxBell(); // a vertex or face the parameters name is not in the sub-model
        RefreshPreview(true);
        ShowParameters();
        ShowRaw();
        return true;
    }
    case model_pages::kIdcMirrorU:
    case model_pages::kIdcMirrorV:
        if (m_edit.MirrorTexCoords(model, SelectedFaces(), id == model_pages::kIdcMirrorV)) {
            RefreshPreview(true);
            ShowRaw();
        }
        return true;
    case kIdcMirror:
    case kIdcSwapAxes: {
        wxMenu menu;
        if (id == kIdcMirror) {
            menu.Append(vl::MenuIdFromCommand(kCmdMirrorBackForward), Text(15));
            menu.Append(vl::MenuIdFromCommand(kCmdMirrorLeftRight), Text(16));
            menu.Append(vl::MenuIdFromCommand(kCmdMirrorUpDown), Text(17));
        } else {
            menu.Append(vl::MenuIdFromCommand(kCmdSwapXY), Text(18));
            menu.Append(vl::MenuIdFromCommand(kCmdSwapXZ), Text(19));
            menu.Append(vl::MenuIdFromCommand(kCmdSwapYZ), Text(20));
        }
        // A result of 0 or less means the menu was closed without a choice.
        if (const int chosen = CurrentPrompts().menu(this, menu); chosen > 0)
            RunCommand(chosen);
        return true;
    }
    case kIdcMirrorNote:
        vl::ShowMessageBox(LoadResString(kIdsMirrorNote), vl::kMbOk | vl::kMbIconInformation);
        return true;
    case kIdcPivot: {
        std::vector<std::int32_t> vertices;
        m_faceVertices->GetSelectedItemsData(vertices);
        // Vertices selected in the vertex list prefill the dialog. With one selected the second
        // stays -1 and the dialog opens in its one-vertex mode; with two it opens in the
        // two-vertex mode.
        std::int32_t vertex1 = vertices.size() > 0 ? vertices[0] : -1;
        std::int32_t vertex2 = vertices.size() > 1 ? vertices[1] : -1;
        float position = 0.5f;
        // The vertices are the selected sub-model's, and so is the count they are checked against.
        if (CurrentPrompts().pivot(this, vertex1, vertex2, position, m_edit.Pao().GetVertexCount(model)) &&
            m_transform->SetPivot(model, vertex1, vertex2, position))
            RefreshPreview(false);
        return true;
    }
    case kIdcFloorPlane:
        if (m_render) {
            auto* check = dynamic_cast<wxCheckBox*>(FindWindow(kIdcFloorPlane));
            m_render->SetLayerVisible(kFloorLayer, check && check->GetValue());
            m_render->Render();
        }
        return true;
    case kIdcGizmo:
        // Choosing another gizmo does not touch the mesh, so the scene is drawn again without
        // rebuilding the preview.
        ApplyGizmo();
        if (m_render)
            m_render->Render();
        return true;
    default:
        return false;
    }
}

void CDlgW8ModifyAnimObj::ShowMenu(CExtListCtrl* list) {
    wxMenu menu;
    if (list == m_materials) {
        const int row = m_materials->GetFirstSelectedItem();
        // Adding is offered even with no row selected, but modifying needs a row whose material
        // allows it.
        if (row >= 0 && PaoEditController::CanModifyMaterial(m_materials->GetItemData(row)))
            menu.Append(vl::MenuIdFromCommand(kCmdModifyMaterial), Text(21));
        menu.Append(vl::MenuIdFromCommand(kCmdAddMaterial), Text(22));
    } else if (list == m_faces) {
        // The face commands all work on the selection, so without one there is no menu.
        if (SelectedFaces().empty())
            return;
        menu.Append(vl::MenuIdFromCommand(kCmdChangeMaterial), Text(23));
        menu.Append(vl::MenuIdFromCommand(kCmdReverseFaces), Text(24));
        menu.Append(vl::MenuIdFromCommand(kCmdDeleteFaces), Text(25));
    } else {
        const int row = m_frames->GetFirstSelectedItem();
        if (row < 0)
            return;
        menu.Append(vl::MenuIdFromCommand(kCmdInsertFrames), Text(26));
        menu.Append(vl::MenuIdFromCommand(kCmdInsertDuplicates), Text(27));
        // Row 0 stands for all frames and cannot be removed. RunCommand tests this again, since
        // the Delete key gets there without the menu.
        if (row > 0)
            menu.Append(vl::MenuIdFromCommand(kCmdRemoveFrame), Text(28));
    }
    if (const int chosen = CurrentPrompts().menu(this, menu); chosen > 0)
        RunCommand(chosen);
}

// Runs a command from a menu, a key, a double click or the render window, so each case checks its
// own conditions and does not count on the menu having done so. The selection is read once at the
// start, because several cases refill the lists it comes from.
void CDlgW8ModifyAnimObj::RunCommand(int command) {
    const std::int32_t model = SelectedSubModel();
    const std::vector<std::int32_t> faces = SelectedFaces();
    const int frameRow = m_frames->GetFirstSelectedItem();
    const std::int32_t frame = PaoEditController::FrameOfRow(frameRow);
    switch (command) {
    case kCmdModifyMaterial: {
        const std::int32_t m = m_materials->GetSelectedItemData();
        const std::vector<W8Material> materials = m_edit.Materials(model);
        // This also catches an empty selection, and an index beyond the sub-model's materials.
        if (!PaoEditController::CanModifyMaterial(m) || std::size_t(m) >= materials.size())
            return;
        // The prompt edits a copy; the object changes only when the prompt is accepted and m_edit
        // takes the result.
        W8Material material = materials[std::size_t(m)];
        if (!CurrentPrompts().material(this, material, m_textureFolder, Archive()) ||
            !m_edit.SetMaterial(model, m, material))
            return;
        const std::vector<W8Material> changed = m_edit.Materials(model);
        SetMaterialRow(m_materials->FindItemByData(m), m, changed);
        m_materials->AutoSizeColumns();
        RefreshPreview(false);
        LoadMaterialPreview();
        // Face rows show the name and textures of their material, so the rows that use the edited
        // one have to be rewritten as well.
        for (int row = 0; row < m_faces->GetItemCount(); ++row)
            if (m_edit.FaceMaterial(model, m_faces->GetItemData(row)) == m)
                SetFaceRow(row, m_faces->GetItemData(row), changed);
        m_faces->AutoSizeColumns();
        return;
    }
    case kCmdAddMaterial: {
        const int row = m_materials->GetFirstSelectedItem();
        const std::vector<W8Material> materials = m_edit.Materials(model);
        // A new material starts as a copy of the selected one, or of the first when none is
        // selected. A negative index turns into a huge size_t in the next test and so ends in a
        // blank material, as does an empty list.
        const std::int32_t from = row >= 0 ? m_materials->GetItemData(row) : 0;
        W8Material material =
            std::size_t(from) < materials.size() ? materials[std::size_t(from)] : W8Material();
        if (!CurrentPrompts().material(this, material, m_textureFolder, Archive()))
            return;
        const std::int32_t added = m_edit.AddMaterial(model, material);
        if (added < 0)
            return;
        FillMaterials();
        m_materials->UnselectAll();
        m_materials->SelectItem(m_materials->FindItemByData(added));
        return;
    }
    case kCmdChangeMaterial: {
        if (faces.empty())
            return;
        // The chooser opens on the material of the first selected face, and its answer goes to all
        // selected faces.
        std::int32_t index = m_edit.FaceMaterial(model, faces.front());
        if (!CurrentPrompts().chooseMaterial(this, m_edit.Materials(model), index) ||
            !m_edit.SetFacesMaterial(model, faces, index))
            return;
        const std::vector<W8Material> materials = m_edit.Materials(model);
        for (int row = 0; row < m_faces->GetItemCount(); ++row)
            if (m_faces->IsItemSelected(row))
                SetFaceRow(row, m_faces->GetItemData(row), materials);
        m_faces->AutoSizeColumns();
        RefreshPreview(false);
        return;
    }
    case kCmdReverseFaces:
        if (m_edit.FlipFaces(model, faces)) {
            ShowRaw();
            RefreshPreview(false);
        }
        return;
    case kCmdDeleteFaces:
        // With no face selected the condition is already true, so the question is not asked.
        if (faces.empty() || vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsConfirmDelete),
                                                            LoadResString(kIdsFaces).c_str()),
                                                vl::kMbYesNoCancel | vl::kMbIconQuestion) != vl::kIdYes)
            return;
        {
            // The particle systems' bonds name vertices, which the deletion renumbers.
            std::vector<std::int16_t> bonds =
                m_owner ? m_owner->GetParticleVertexBonds() : std::vector<std::int16_t>{};
            // The bonds go in by pointer so that they can be renumbered together with the
            // vertices, and are then handed back to the owner. A page without an owner has none
            // and passes null.
            if (!m_edit.DeleteFaces(model, faces, m_owner ? &bonds : nullptr))
                return;
            if (m_owner)
                m_owner->SetParticleVertexBonds(bonds);
            // The rows are rebuilt before the preview, because RefreshPreview sends the selected
            // rows to the 3D view and the old ones would name faces that are gone or renumbered.
            FillFaces();
            RefreshPreview(false);
            return;
        }
    case kCmdInsertFrames:
    case kCmdInsertDuplicates: {
        if (frameRow < 0)
            return;
        std::int32_t source = -1;
        if (command == kCmdInsertDuplicates) {
            // The user counts frames from 1. Frame 4 is offered as 5 and becomes source 4 again
            // below; a frame of -1 is offered as 1.
            std::int32_t number = frame + 1 < 1 ? 1 : frame + 1;
            if (!CurrentPrompts().number(this, number, 1, m_edit.Pao().GetFrameCount(), kIdsFrameToCopy))
                return;
            source = number - 1;
        }
        std::int32_t count = 1;
        if (!CurrentPrompts().number(this, count, 1, PaoEditController::kMaxInsertedFrames, kIdsFrameCount))
            return;
        // The source is still -1 for a plain insert, and that alone picks the call.
        const bool inserted =
            source < 0 ? m_edit.InsertFrames(frame, count) : m_edit.InsertDuplicates(frame, count, source);
        // Refills the list and selects the row after the one the command started from.
        if (inserted)
            FillFrames(frameRow + 1);
        return;
    }
    case kCmdRemoveFrame:
        if (frameRow <= 0 || vl::ShowMessageBox(LoadResString(kIdsRemoveFrame),
                                                vl::kMbYesNoCancel | vl::kMbIconQuestion) != vl::kIdYes)
            return;
        // The row number is kept, so the next frame moves under the selection. Removing row 5 of
        // five frames leaves four, and min(5, 4) selects row 4, the new last one.
        if (m_edit.RemoveFrame(frame))
            FillFrames(std::min(frameRow, m_edit.ListedFrameCount()));
        return;
    case kCmdMirrorBackForward:
    case kCmdMirrorLeftRight:
    case kCmdMirrorUpDown: {
        // Mirror takes an axis number: left and right is 1, up and down is 2, back and forward is
        // 3.
        const int axis = command == kCmdMirrorLeftRight ? 1 : command == kCmdMirrorUpDown ? 2 : 3;
        if (m_transform->Mirror(axis))
            RefreshPreview(false);
        return;
    }
    case kCmdSwapXY:
    case kCmdSwapXZ:
    case kCmdSwapYZ:
        // Relies on the three swap commands having consecutive numbers in this order, which turns
        // XY, XZ and YZ into 1, 2 and 3. Another command put between them would break this.
        if (m_transform->SwapAxes(command - kCmdSwapXY + 1))
            RefreshPreview(false);
        return;
    default:
        return;
    }
}

void CDlgW8ModifyAnimObj::OnRenderNotify(int code, const void* argument) {
    // The code decides what argument points to, so each case casts it to its own type. On a hosted
    // page the owner passes these notices on.
    switch (code) {
    case kNoticeDelete:
        RunCommand(kCmdDeleteFaces);
        break;
    case kNoticeGroupAPicked:
    case kNoticeGroupBPicked:
        // The picked markers are the owner's particle systems and lights, so a page on its own
        // ignores them.
        if (m_owner && argument) {
            const std::int32_t index = *static_cast<const std::int32_t*>(argument);
            code == kNoticeGroupAPicked ? m_owner->SelectParticleSystem(index) : m_owner->SelectLight(index);
        }
        break;
    case kNoticeRebuild:
        RefreshPreview(false);
        break;
    case kNoticeSelection:
        if (const auto* record = static_cast<const W83DSelectionRecord*>(argument); record && record->faces)
            OnFacesPicked(record->layer, *record->faces);
        break;
    case kNoticeMove:
        if (const auto* record = static_cast<const W83DMoveRecord*>(argument)) {
            // The drag is measured in view units and the model is kept in stored ones: with a
            // scale of 4, a drag of 2 in the view moves the model by 0.5.
            m_transform->Move(record->delta * (1.0f / ViewScale()), SelectedSubModel(), SelectedFrame());
            RefreshPreview(false);
        }
        break;
    case kNoticeRotate:
        if (const auto* record = static_cast<const W83DRotateRecord*>(argument)) {
            auto* check = dynamic_cast<wxCheckBox*>(FindWindow(kIdcAlsoShifts));
            m_transform->Rotate(record->axis, record->angle, SelectedSubModel(), SelectedFrame(),
                                check && check->GetValue());
            RefreshPreview(false);
        }
        break;
    case kNoticeGizmoMode:
        if (auto* combo = dynamic_cast<wxChoice*>(FindWindow(kIdcGizmo))) {
            // Here the mode number itself travels in the pointer, so it is converted and not
            // dereferenced.
            const int mode = int(reinterpret_cast<std::intptr_t>(argument));
            if (mode >= 0 && mode < int(combo->GetCount()))
                combo->SetSelection(mode);
            // Selecting an entry from code raises no choice event, so the gizmo has to be applied
            // by hand.
            ApplyGizmo();
            if (m_render)
                m_render->Render();
        }
        break;
    default:
        break;
    }
}

// ---- press and hold ----

void CDlgW8ModifyAnimObj::PressPicture(int id) {
    // A step needs a frame row: "All Frames" or one frame.
    if (m_frames->GetFirstSelectedItem() < 0 && !m_edit.FramesFromSubModels())
        return;
    // A step the field refuses moves nothing: the refusal says what it takes.
    const bool rotation =
        std::find(std::begin(kPictures) + 6, std::end(kPictures), id) != std::end(kPictures);
    // The second half of kPictures, from index 6 on, holds the rotation pictures, and this decides
    // which step field is read. The moves must therefore stay the first six entries.
    const std::optional<float> step = AcceptTypedFloatField(this, rotation ? kIdcRotationStep : kIdcMoveStep);
    if (!step)
        return;
    ModelTransformController::Target target;
    target.model = SelectedSubModel();
    target.frame = SelectedFrame();
    // One of the two steps is always 0, so a press either moves or turns the model and never does
    // both.
    target.moveStep = rotation ? 0.0f : *step;
    target.rotationStep = rotation ? *step : 0.0f;
    auto* check = dynamic_cast<wxCheckBox*>(FindWindow(kIdcAlsoShifts));
    target.alsoShifts = check && check->GetValue();
    // With the capture the page hears of the release even when it happens outside the picture or
    // the window.
    if (!HasCapture())
        CaptureMouse();
    m_transform->StartNudge(id, target);
    // While the button is held, the timer calls the controller's Tick, which takes the further
    // steps.
    if (!m_nudgeTimer.IsRunning())
        m_nudgeTimer.Start(int(ModelTransformController::kNudgeRepeat));
}

// Pauses the repeat when the pointer leaves the held picture and resumes it on return. The button
// is still down, so sliding back continues the same nudge without a new press.
void CDlgW8ModifyAnimObj::MovePointer(bool insideHeldPicture) {
    const auto before = m_transform->GetNudgeState();
    m_transform->PointerInside(insideHeldPicture);
    const auto after = m_transform->GetNudgeState();
    // Mouse moves arrive in quick succession. Starting the timer again on each of them would reset
    // its interval, and the next step would keep being put off.
    if (before == after)
        return;
    // Outside the picture the timer rests while the mouse stays captured.
    if (after == ModelTransformController::NudgeState::kPaused)
        m_nudgeTimer.Stop();
    else if (after == ModelTransformController::NudgeState::kRunning)
        m_nudgeTimer.Start(int(ModelTransformController::kNudgeRepeat));
}

// Serves the button release as well as a lost capture. In the second case the capture is already
// gone and must not be released again, hence the test.
void CDlgW8ModifyAnimObj::ReleasePicture() {
    m_nudgeTimer.Stop();
    if (HasCapture())
        ReleaseMouse();
    m_transform->StopNudge();
}

// ---- the location object dialog's page ----

namespace {

// Builds the page for a location object. Null tells the caller there is no page to show: silently
// for an empty object, after a warning when its model cannot be read.
IW8ObjectModelPage* MakeObjectModelPage(wxWindow* parent, const W8LocationObject& object, int level) {
    if (object.IsEmpty())
        return nullptr;
    auto* page = new CDlgW8ModifyAnimObj(parent);
    std::wstring error;
    if (!page->SetObject(object.GetEditPosition(), object.Data() + object.ModelOffset(),
                         object.Model().Size(), std::int32_t(object.GetKind()), BuildLevelBitmapsPath(level),
                         &error)) {
        // The page was created as a child of parent but has no controls yet, so it is removed
        // before the message appears.
        page->Destroy();
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsModelUnavailable), error.c_str()),
                           vl::kMbIconWarning);
        return nullptr;
    }
    // Comes only after SetObject has succeeded, since the tabs, lists and preview are built from
    // the object.
    page->Initialize();
    return page;
}

} // namespace

// Has to run before a location object dialog needs its model page, because the dialog gets the
// maker through this registration.
void RegisterW8ObjectModelPage() {
    CDlgW8ModifyLocationObject::SetModelPageMaker(MakeObjectModelPage);
}
