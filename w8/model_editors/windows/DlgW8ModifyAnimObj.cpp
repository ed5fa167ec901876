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

CDlgW8ModifyAnimObj::Prompts& CurrentPrompts() {
    static CDlgW8ModifyAnimObj::Prompts prompts = CDlgW8ModifyAnimObj::DefaultPrompts();
    return prompts;
}

void SetFloat(wxWindow* page, int id, float value) {
    SetDlgItemTextStr(page, id, vl::FormatW(L"%.6f", double(value)));
}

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

CDlgW8ModifyAnimObj::Prompts CDlgW8ModifyAnimObj::SetPrompts(Prompts prompts) {
    return std::exchange(CurrentPrompts(), std::move(prompts));
}

CDlgW8ModifyAnimObj::CDlgW8ModifyAnimObj(wxWindow* parent)
    : wxPanel(parent, kIdd), mTransform(std::make_unique<ModelTransformController>(mEdit, NowMs)),
      mBitmap(std::make_unique<FreeImageBitmap>()), mNudgeTimer(this) {}

CDlgW8ModifyAnimObj::~CDlgW8ModifyAnimObj() {
    mNudgeTimer.Stop();
    if (HasCapture())
        ReleaseMouse();
    // The canvas lets go of the render window before the window goes.
    if (wxWindow* canvas = FindWindow(kIdcPreview); canvas && mOwnRender)
        delete canvas;
}

bool CDlgW8ModifyAnimObj::SetObject(vl::Vec3 position, const std::uint8_t* pao, std::size_t size,
                                    std::int32_t kind, const std::wstring& textureFolder,
                                    std::wstring* error) {
    if (!mEdit.SetObject(pao, size, kind, error))
        return false;
    mPosition = position;
    const std::wstring own = GetModelTextureFolder(kind);
    mTextureFolder = own.empty() ? textureFolder : own;
    return true;
}

std::wstring CDlgW8ModifyAnimObj::Archive() const {
    const wchar_t* archive = GetW8ResourceArchive(mEdit.Kind());
    return archive ? archive : kLevelArchive;
}

CExtListCtrl* CDlgW8ModifyAnimObj::GetList(int id) const {
    return dynamic_cast<CExtListCtrl*>(FindWindow(id));
}

// ---- layout ----

void CDlgW8ModifyAnimObj::CreateControls() {
    CreateIconImageList(mEditIcons);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    // A hosted page draws on its owner's render window, which stays beside the owner's tabs.
    if (!mOwner) {
        mPlaceholder = new wxPanel(this, kIdcPreview, wxDefaultPosition, wxSize(360, 360));
        columns->Add(mPlaceholder, 0, wxALL, 6);
    }

    auto* lists = new wxBoxSizer(wxVERTICAL);
    auto list = [&](int labelId, const std::wstring& label, int id, int height, bool header) {
        lists->Add(new wxStaticText(this, labelId, label), 0, wxTOP, 4);
        auto* control = new CExtListCtrl(this, id, false, header);
        control->SetMinSize(wxSize(200, height));
        lists->Add(control, 0, wxEXPAND | wxTOP, 2);
        return control;
    };
    mSubModels = list(kIdcSubModelsLabel, Text(0), kIdcSubModels, 60, false);
    mFrames = list(kIdcFramesLabel, Text(1), kIdcFrames, 110, false);
    mFaces = list(kIdcFacesLabel, Text(2), kIdcFaces, 130, true);
    mFaceVertices = list(wxID_ANY, Text(3), kIdcFaceVertices, 62, false);
    columns->Add(lists, 0, wxEXPAND | wxTOP | wxBOTTOM, 6);

    mTabs = new wxNotebook(this, kIdcTabs);
    const bool animated = mEdit.HasAnimationPages();
    for (int tab : {0, 1, 2, 3})
        if (tab < 2 || animated)
            mTabs->AddPage(BuildTab(mTabs, tab), LoadResStringPart(kIdsTabs, tab));
    // Beside the owner's canvas the page has the room to show every tab's title.
    if (mOwner)
        mTabs->SetMinSize(wxSize(500, -1));
    columns->Add(mTabs, 0, wxEXPAND | wxALL, 6);
    SetSizer(columns);

    // One sub-model: the faces list takes the place of the sub-models list; a model whose blocks are its
    // frames picks the frame in the sub-models list.
    if (!mEdit.ShowsSubModels()) {
        lists->Hide(FindWindow(kIdcSubModelsLabel));
        lists->Hide(mSubModels);
        mFaces->SetMinSize(wxSize(200, 210));
    }
    if (mEdit.FramesFromSubModels()) {
        lists->Hide(FindWindow(kIdcFramesLabel));
        lists->Hide(mFrames);
    }
}

wxWindow* CDlgW8ModifyAnimObj::BuildTab(wxNotebook* tabs, int tab) {
    auto* page = new wxPanel(tabs);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto edit = [page](int id, int width = 90) {
        return new wxTextCtrl(page, id, "", wxDefaultPosition, wxSize(width, -1));
    };
    auto labelled = [&](wxFlexGridSizer* grid, int labelId, const std::wstring& label, wxWindow* control) {
        grid->Add(new wxStaticText(page, labelId, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control);
    };
    switch (tab) {
    case 0:
        sizer->Add(new wxStaticText(page, kIdcMaterialsLabel, Text(4)), 0);
        mMaterials = new CExtListCtrl(page, kIdcMaterials);
        mMaterials->SetMinSize(wxSize(290, 150));
        sizer->Add(mMaterials, 1, wxEXPAND | wxTOP, 2);
        mMaterialPreview = new CImageViewer(page, kIdcMaterialPreview, wxDefaultPosition, wxSize(290, 110));
        mMaterialPreview->m_uFlags = 64;
        sizer->Add(mMaterialPreview, 0, wxEXPAND | wxTOP, 4);
        break;
    case 1:
        model_pages::BuildTexturingControls(page, sizer, mEditIcons, 70);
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
            const int cells[12] = {-1, ids[1], -1, ids[4], ids[0], -1, ids[2], -1, -1, ids[3], -1, ids[5]};
            for (int id : cells) {
                if (id < 0) {
                    grid->AddSpacer(1);
                    continue;
                }
                const int icon =
                    firstIcon + int(std::find(std::begin(ids), std::end(ids), id) - std::begin(ids));
                auto* picture = new wxStaticBitmap(
                    page, id, mEditIcons.IsCreated() ? mEditIcons.GetBitmap(icon) : wxBitmap(16, 16));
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

void CDlgW8ModifyAnimObj::BindEvents() {
    // The page's notifications end here; the owner's own controls reuse some of the edits' ids.
    auto command = [this](int code) {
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
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { mTransform->Tick(); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent&) {
        if (!HasCapture() || mTransform->GetNudgeState() == ModelTransformController::NudgeState::kIdle)
            return;
        const wxWindow* picture = FindWindow(mTransform->HeldPicture());
        MovePointer(picture && picture->GetScreenRect().Contains(wxGetMousePosition()));
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { ReleasePicture(); });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { ReleasePicture(); });
    mTransform->SetStepListener([this] { RefreshPreview(false); });

    mSubModels->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        FillFaces();
        FillMaterials();
        const int layout = mEdit.Pao().LayoutNumber();
        if (layout == 1 || mEdit.FramesFromSubModels())
            RefreshPreview(false);
    });
    mFrames->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) { RefreshPreview(false); });
    mFaces->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        if (mSelectingFaces || mSelectionPending)
            return;
        mSelectionPending = true;
        vl::PostAppMessage(this, kWmAppFaceSelection);
    });
    mMaterials->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) { LoadMaterialPreview(); });
    mMaterials->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED,
                     [this](wxDataViewEvent&) { RunCommand(kCmdModifyMaterial); });
    for (CExtListCtrl* list : {mFaces, mMaterials, mFrames})
        list->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this, list](wxDataViewEvent&) { ShowMenu(list); });
    mFaces->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_DELETE)
            RunCommand(kCmdDeleteFaces);
        else
            event.Skip();
    });
    mFrames->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_DELETE)
            RunCommand(kCmdRemoveFrame);
        else if (event.GetKeyCode() == WXK_INSERT)
            RunCommand(kCmdInsertFrames);
        else
            event.Skip();
    });
    mMaterials->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_INSERT)
            RunCommand(kCmdAddMaterial);
        else if (event.GetKeyCode() == 'E' && event.ControlDown())
            RunCommand(kCmdModifyMaterial);
        else
            event.Skip();
    });
}

void CDlgW8ModifyAnimObj::Initialize() {
    CreateControls();
    if (BuildW8ImageList(mEntityImages))
        for (CExtListCtrl* list : {mSubModels, mFrames, mFaces, mMaterials})
            list->SetImageList(mEntityImages.Get());
    if (mCornerImages.Create(16, 16)) {
        for (int corner = 0; corner < 3; ++corner)
            mCornerImages.Add(model_pages::CornerIcon(corner));
        mFaceVertices->SetImageList(mCornerImages.Get());
    }
    SetFloat(this, kIdcMoveStep, 0.01f);
    SetFloat(this, kIdcRotationStep, 4);
    for (int id : {kIdcMoveStep, kIdcRotationStep})
        GuardFloatField(this, id, {-FLT_MAX, FLT_MAX});
    mFaces->InsertColumn(0, LoadResString(kIdsIndex));
    mFaces->InsertColumn(1, GetEntityKindName(EntityKind(39), false));
    mMaterials->InsertColumn(0, LoadResString(kIdsName));
    mMaterials->InsertColumn(1, LoadResString(kIdsTexture));
    mMaterials->InsertColumn(2, LoadResString(kIdsAlpha));
    for (CExtListCtrl* list : {mFaceVertices, mSubModels, mFrames})
        list->InsertColumn(0, L"", wxALIGN_LEFT, 180);
    ShowAnimationFields();
    BindEvents();

    if (!mOwner) {
        mOwnRender.reset(CreateRenderWindow(this, mPlaceholder));
        mRender = mOwnRender.get();
    }
    mPlaceholder = nullptr;
    if (mRender) {
        mRender->SetGameStore(GetW8GameStore());
        mRender->ModifyFlags(kRenderFlags | (IsMonModelKind(mEdit.Kind()) ? kParticleFlag : 0), 0);
        mRender->ToggleSelectionHighlight();
        // The owner routes its window's notifications to the page it shows.
        if (!mOwner)
            mRender->SetCallback(
                [this](int code, const void* argument, int) { OnRenderNotify(code, argument); });
        mRender->SetFocusLayer(Layer(), mEdit.Kind() == kSpellModel);
        mRender->ResetCamera(true, false);
        mRender->ShowFloorAndSky(100, 100, 1.0f, 1.0f, 0.5f, true);
        mRender->SetLayerVisible(kFloorLayer, false);
        // The floor takes its textures from the test level's folder; the model's come from its own.
        mRender->SetModelSource(nullptr, nullptr, &mTextureFolder);
    }
    FillSubModels();
    FillFrames(1);
    FillFaces();
    FillMaterials();
    RefreshPreview(false);
    if (mRender) {
        mRender->FocusOnItem(0, Layer(), true);
        mRender->Render();
    }
    ShowParameters();
    ShowRaw();
}

// ---- lists ----

void CDlgW8ModifyAnimObj::FillSubModels() {
    mSubModels->DeleteAllItems();
    for (std::int32_t k = 0; k < mEdit.SubModelCount(); ++k)
        mSubModels->InsertItem(int(k), vl::FormatW(LoadResString(kIdsSubModel), int(k + 1)), kSubModelImage);
    if (mSubModels->GetItemCount() > 0)
        mSubModels->SelectItem(0);
}

void CDlgW8ModifyAnimObj::FillFrames(int selectRow) {
    mFrames->DeleteAllItems();
    mFrames->InsertItem(0, LoadResString(kIdsAllFrames), kFrameImage);
    for (std::int32_t f = 0; f < mEdit.ListedFrameCount(); ++f)
        mFrames->InsertItem(int(f + 1), vl::FormatW(LoadResString(kIdsFrameRow), int(f + 1)), kFrameImage);
    mFrames->SelectItem(std::clamp(selectRow, 0, mFrames->GetItemCount() - 1));
}

void CDlgW8ModifyAnimObj::FillFaces() {
    mSelectingFaces = true;
    mFaces->DeleteAllItems();
    const std::int32_t model = SelectedSubModel();
    const std::vector<W8Material> materials = mEdit.Materials(model);
    for (std::int32_t f = 0; f < mEdit.Pao().GetFaceCount(model); ++f) {
        mFaces->InsertItem(int(f), L"", kFaceImage);
        SetFaceRow(int(f), f, materials);
    }
    mFaces->AutoSizeColumns();
    mSelectingFaces = false;
    if (!mSelectionPending) {
        mSelectionPending = true;
        vl::PostAppMessage(this, kWmAppFaceSelection);
    }
}

void CDlgW8ModifyAnimObj::SetFaceRow(int row, std::int32_t face, const std::vector<W8Material>& materials) {
    const std::int32_t m = mEdit.FaceMaterial(SelectedSubModel(), face);
    const W8Material material =
        m >= 0 && std::size_t(m) < materials.size() ? materials[std::size_t(m)] : W8Material();
    mFaces->SetItemText(row, 0, std::to_wstring(face));
    mFaces->SetItemText(row, 1,
                        vl::FormatW(L"%s (%s)",
                                    vl::AnsiToWide(material.GetText(W8MaterialLayout::kName)).c_str(),
                                    GetMaterialTextureList(material).c_str()));
    mFaces->SetItemData(row, face);
}

void CDlgW8ModifyAnimObj::FillMaterials() {
    mMaterials->DeleteAllItems();
    const std::vector<W8Material> materials = mEdit.Materials(SelectedSubModel());
    for (std::size_t m = 0; m < materials.size(); ++m) {
        mMaterials->InsertItem(int(m), L"", kMaterialImage);
        SetMaterialRow(int(m), std::int32_t(m), materials);
    }
    mMaterials->AutoSizeColumns();
}

void CDlgW8ModifyAnimObj::SetMaterialRow(int row, std::int32_t material,
                                         const std::vector<W8Material>& materials) {
    if (material < 0 || std::size_t(material) >= materials.size())
        return;
    const W8Material& m = materials[std::size_t(material)];
    mMaterials->SetItemText(row, 0, vl::AnsiToWide(m.GetText(W8MaterialLayout::kName)));
    mMaterials->SetItemText(row, 1, GetMaterialTextureList(m));
    W8MaterialForm form;
    form.SetMaterial(m, mTextureFolder, Archive());
    FreeImageBitmap bitmap;
    const bool alpha = form.LoadPreview(bitmap, GetW8GameStore()) && bitmap.IsTransparent();
    mMaterials->SetItemText(row, 2, alpha ? LoadResString(kIdsYes) : L"");
    mMaterials->SetItemData(row, material);
}

void CDlgW8ModifyAnimObj::FillFaceVertices(const std::vector<std::int32_t>& faces) {
    if (mOwner)
        mOwner->ShowParticleFaceVertices(mEdit.ToViewFaces(SelectedSubModel(), faces));
    mFaceVertices->DeleteAllItems();
    if (faces.size() != 1)
        return;
    // A face of a later sub-model lists that sub-model's own vertices.
    const auto v = mEdit.FaceVertices(SelectedSubModel(), faces.front());
    if (v[0] < 0)
        return;
    for (int k = 0; k < 3; ++k) {
        mFaceVertices->InsertItem(k, std::to_wstring(v[std::size_t(k)]), k);
        mFaceVertices->SetItemData(k, v[std::size_t(k)]);
    }
}

void CDlgW8ModifyAnimObj::SelectMaterialOfFace(std::int32_t face) {
    const std::int32_t material = mEdit.FaceMaterial(SelectedSubModel(), face);
    const int row = mMaterials->FindItemByData(material);
    if (row < 0)
        return;
    mMaterials->UnselectAll();
    mMaterials->SelectItem(row);
    LoadMaterialPreview();
}

std::int32_t CDlgW8ModifyAnimObj::SelectedSubModel() const {
    return mEdit.SubModelOfRow(mSubModels ? mSubModels->GetFirstSelectedItem() : -1);
}

std::int32_t CDlgW8ModifyAnimObj::SelectedFrame() const {
    return PaoEditController::FrameOfRow(mFrames ? mFrames->GetFirstSelectedItem() : -1);
}

std::int32_t CDlgW8ModifyAnimObj::PreviewFrame() const {
    if (mEdit.FramesFromSubModels())
        return std::max(0, mSubModels->GetFirstSelectedItem());
    return SelectedFrame();
}

std::vector<std::int32_t> CDlgW8ModifyAnimObj::SelectedFaces() const {
    std::vector<std::int32_t> faces;
    mFaces->GetSelectedItemsData(faces);
    return faces;
}

void CDlgW8ModifyAnimObj::SelectFaces(const std::vector<std::int32_t>& faces) {
    mSelectingFaces = true;
    mFaces->UnselectAll();
    for (std::int32_t face : faces)
        if (const int row = mFaces->FindItemByData(face); row >= 0)
            mFaces->SelectItem(row);
    mSelectingFaces = false;
    OnAppMessage(kWmAppFaceSelection, 0, 0);
}

void CDlgW8ModifyAnimObj::SyncFaceSelectionTo3D() {
    if (!mRender)
        return;
    mRender->SetModelSelection(Layer(), mEdit.ToViewFaces(SelectedSubModel(), SelectedFaces()));
}

std::intptr_t CDlgW8ModifyAnimObj::OnAppMessage(unsigned message, std::uintptr_t, std::intptr_t) {
    if (message != kWmAppFaceSelection)
        return 0;
    mSelectionPending = false;
    const std::vector<std::int32_t> faces = SelectedFaces();
    SyncFaceSelectionTo3D();
    if (mRender)
        mRender->Render();
    FillFaceVertices(faces);
    if (!faces.empty())
        SelectMaterialOfFace(faces.front());
    ShowRaw();
    return 1;
}

void CDlgW8ModifyAnimObj::OnFacesPicked(int layer, const std::vector<std::int32_t>& viewFaces) {
    if (layer != Layer()) {
        SyncFaceSelectionTo3D();
        if (mRender)
            mRender->Render();
        return;
    }
    const PaoEditController::PickedFaces picked = mEdit.FromViewFaces(SelectedSubModel(), viewFaces);
    if (picked.model != SelectedSubModel() && picked.model < mSubModels->GetItemCount()) {
        mSubModels->UnselectAll();
        mSubModels->SelectItem(picked.model);
        FillFaces();
        FillMaterials();
    }
    SelectFaces(picked.faces);
    if (picked.converted && mRender)
        mRender->Render();
}

// ---- what the edits show ----

void CDlgW8ModifyAnimObj::ShowParameters() {
    mFillingParameters = true;
    model_pages::ShowParameters(this, mEdit.Texturing());
    mFillingParameters = false;
}

void CDlgW8ModifyAnimObj::ShowRaw() {
    mFillingRaw = true;
    model_pages::ShowRaw(this, mEdit.Surface(SelectedSubModel()), SelectedFaces());
    mFillingRaw = false;
}

void CDlgW8ModifyAnimObj::ShowAnimationFields() {
    if (!mEdit.HasAnimationPages())
        return;
    const PaoEditController::AnimationFields f = mEdit.ReadAnimationFields();
    SetFloat(this, kIdcFps, f.fps);
    SetDlgItemTextStr(this, kIdcPao14, std::to_wstring(f.pao14));
    EnableDlgItem(this, kIdcPao15, mEdit.HasPao15());
    EnableDlgItem(this, kIdcPao0C, mEdit.HasScalePart());
    EnableDlgItem(this, kIdcPao10, mEdit.HasScalePart());
    if (mEdit.HasPao15())
        SetDlgItemTextStr(this, kIdcPao15, std::to_wstring(f.pao15));
    if (mEdit.HasScalePart()) {
        SetDlgItemTextStr(this, kIdcPao0C, std::to_wstring(f.pao0C));
        SetFloat(this, kIdcPao10, f.pao10);
    }
    for (int id : {kIdcFps, kIdcPao10})
        GuardFloatField(this, id, {-FLT_MAX, FLT_MAX});
    for (int id : {kIdcPao14, kIdcPao15, kIdcPao0C})
        GuardIntField(this, id, {PaoEditController::kAnimationByteMin, PaoEditController::kAnimationByteMax});
}

void CDlgW8ModifyAnimObj::SaveAnimationFields() {
    if (!mEdit.HasAnimationPages() || !FindWindow(kIdcFps))
        return;
    // A field whose text is refused keeps the stored value (the owner's OK refuses it first).
    PaoEditController::AnimationFields f = mEdit.ReadAnimationFields();
    f.fps = TypedFloatField(this, kIdcFps).value_or(f.fps);
    f.pao14 = TypedIntField(this, kIdcPao14).value_or(f.pao14);
    if (mEdit.HasPao15())
        f.pao15 = TypedIntField(this, kIdcPao15).value_or(f.pao15);
    if (mEdit.HasScalePart()) {
        f.pao0C = TypedIntField(this, kIdcPao0C).value_or(f.pao0C);
        f.pao10 = TypedFloatField(this, kIdcPao10).value_or(f.pao10);
    }
    mEdit.SaveAnimationFields(f);
}

bool CDlgW8ModifyAnimObj::IsModelModified() {
    SaveAnimationFields();
    return mEdit.IsModified();
}

std::vector<std::uint8_t> CDlgW8ModifyAnimObj::CollectModel() {
    SaveAnimationFields();
    // Moves the model's blocks could not take are kept beside it until now; the stored object takes them
    // into its points, so what the preview showed is what the location gets.
    mTransform->CommitPendingTransforms();
    return mEdit.Bytes();
}

float CDlgW8ModifyAnimObj::ViewScale() const {
    // A model dialog's view shows its model in stored units, as its other views do, so that its particle
    // systems and lights (kept in those units) stand where they belong.
    if (!mOwner)
        return 1.0f;
    return GetEntityUnitScale(std::uint32_t(mEdit.Kind()));
}

void CDlgW8ModifyAnimObj::CommitPendingTransforms() {
    mTransform->CommitPendingTransforms();
}

void CDlgW8ModifyAnimObj::SetOwnerModelDialog(IW8ModelPageOwner* owner, CRenderWindow* render) {
    mOwner = owner;
    mRender = render;
}

bool CDlgW8ModifyAnimObj::ReplaceObject(const std::vector<std::uint8_t>& pao) {
    const W8TCAutogenParams params = mEdit.Texturing().Params();
    const bool modified = mEdit.IsModified();
    if (!mEdit.SetObject(pao, mEdit.Kind()))
        return false;
    mEdit.Texturing().Params() = params;
    if (modified)
        mEdit.SetModified();
    // The lists keep their rows: the owner changed lights, particle attachments or unused materials.
    const int material = mMaterials ? mMaterials->GetFirstSelectedItem() : -1;
    FillMaterials();
    if (material >= 0 && material < mMaterials->GetItemCount())
        mMaterials->SelectItem(material);
    return true;
}

void CDlgW8ModifyAnimObj::RefreshPreview(bool updateOnly) {
    if (!mRender)
        return;
    if (mOwner && mEdit.IsModified())
        mOwner->CommitObjectPage();
    const std::int32_t frame = PreviewFrame();
    const std::int32_t model = mEdit.Pao().LayoutNumber() == 1 ? SelectedSubModel() : -1;
    W8Model geometry;
    W83DMesh mesh;
    const float scale = ViewScale();
    if (mEdit.PreviewGeometry(frame, model, geometry)) {
        // The preview shows the object at the origin.
        if (!IsMonModelKind(mEdit.Kind()))
            for (vl::Vec3& p : geometry.positions)
                p = p - mPosition;
        if (scale != 1.0f)
            for (vl::Vec3& p : geometry.positions)
                p = p * scale;
        MeshFromModel(mesh, geometry, -1);
        const float fps = mEdit.Pao().MotionSpeed();
        if (mesh.frameCount > 1 && fps > 0 && std::isfinite(fps))
            mesh.frameTime = std::uint32_t(std::lround(1000.0 / double(fps)));
        if (const std::vector<W8Transform>* pending = mTransform->PendingTransforms()) {
            std::vector<W8Transform> shown = *pending;
            for (W8Transform& t : shown)
                t.vShift = t.vShift * scale;
            mesh.ApplyFrameTransforms(shown, mEdit.FramesFromSubModels() ? -1 : SelectedFrame());
        }
        if (mEdit.Kind() == kW8KindCelestialBody)
            mesh.FaceTowards({0, 0, -mesh.radius});
        mesh.ComputeBounds();
    }
    const auto* items = mRender->GetLayerItems(Layer());
    const bool update = updateOnly && items && !items->empty();
    if (mOwner)
        mOwner->PreparePreview(mesh, Layer(), frame, !update);
    if (update) {
        mRender->UpdateItemMesh(0, Layer(), mesh);
    } else {
        mRender->SetItemMesh(mesh, geometry.materials, Layer(), 0);
        if (mOwner)
            mOwner->AddPreviewMarkers(Layer());
        SyncFaceSelectionTo3D();
    }
    ApplyGizmo();
    if (mEdit.Kind() == kW8KindHalo || mEdit.Kind() == kW8KindCelestialBody)
        mRender->SetCameraPosition(0, 0, -2 * mesh.radius);
    mRender->Render();
}

void CDlgW8ModifyAnimObj::ApplyGizmo() {
    if (!mRender)
        return;
    auto* combo = dynamic_cast<wxChoice*>(FindWindow(kIdcGizmo));
    const int mode = combo ? std::max(0, combo->GetSelection()) : 0;
    W8Transform t;
    if (const auto own = mTransform->GizmoTransform(SelectedSubModel(), SelectedFrame())) {
        t = *own;
        t.vShift = t.vShift * ViewScale();
    } else if (mRender->GetLayerItems(Layer()) && !mRender->GetLayerItems(Layer())->empty()) {
        const vl::Vec3 at = mRender->GetItemPosition(Layer(), 0);
        t.vShift = {at.x, 0, at.z};
    }
    mRender->SetGizmo(t.vShift, t.fRAngle, t.vRAxis, t.vScale, mode, 255);
}

void CDlgW8ModifyAnimObj::LoadMaterialPreview() {
    const int row = mMaterials->GetFirstSelectedItem();
    const std::vector<W8Material> materials = mEdit.Materials(SelectedSubModel());
    const std::int32_t m = row >= 0 ? mMaterials->GetItemData(row) : -1;
    W8MaterialForm form;
    if (m >= 0 && std::size_t(m) < materials.size())
        form.SetMaterial(materials[std::size_t(m)], mTextureFolder, Archive());
    if (m >= 0 && form.LoadPreview(*mBitmap, GetW8GameStore())) {
        mBitmap->ConvertForDisplay(false, vl::Rgb{0, 0, 0});
        mMaterialPreview->SetBitmap(vl::MakeBitmap(mBitmap->GetDisplayPixels()));
    } else {
        mMaterialPreview->SetBitmap(wxBitmap());
    }
    mMaterialPreview->Refresh();
}

// ---- commands ----

void CDlgW8ModifyAnimObj::OnSpin(wxSpinEvent& event) {
    if (!model_pages::SpinTexturingControl(this, event.GetId(),
                                           event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1))
        event.Skip();
}

bool CDlgW8ModifyAnimObj::OnCommand(int id, int code) {
    const std::int32_t model = SelectedSubModel();
    if (code == vl::kEnChange) {
        // A text an edit refuses changes nothing; leaving the edit says why.
        if (model_pages::IsParameterEdit(id)) {
            const auto typed = mFillingParameters ? std::nullopt : model_pages::ReadParameters(this);
            if (typed) {
                mEdit.TypeTexParameters(model, SelectedFaces(), *typed);
                RefreshPreview(true);
                ShowRaw();
            }
        } else if (model_pages::IsRawEdit(id)) {
            const std::vector<std::int32_t> faces = SelectedFaces();
            const auto typed = mFillingRaw || faces.size() != 1 ? std::nullopt : model_pages::ReadRaw(this);
            if (typed && mEdit.SetRawTexCoords(model, faces.front(), *typed))
                RefreshPreview(true);
        }
        return true;
    }
    switch (id) {
    case model_pages::kIdcGenerate: {
        W8TCAutogenParams params = mEdit.Texturing().Params();
        if (!CurrentPrompts().generation(this, params, mEdit.Pao().GetVertexCount(model),
                                         mEdit.Pao().GetFaceCount(model)))
            return true;
        mEdit.Texturing().Params() = params;
        if (!mEdit.GenerateTexCoords(model, SelectedFaces()))
            wxBell(); // a vertex or face the parameters name is not in the sub-model
        RefreshPreview(true);
        ShowParameters();
        ShowRaw();
        return true;
    }
    case model_pages::kIdcMirrorU:
    case model_pages::kIdcMirrorV:
        if (mEdit.MirrorTexCoords(model, SelectedFaces(), id == model_pages::kIdcMirrorV)) {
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
        if (const int chosen = CurrentPrompts().menu(this, menu); chosen > 0)
            RunCommand(chosen);
        return true;
    }
    case kIdcMirrorNote:
        vl::ShowMessageBox(LoadResString(kIdsMirrorNote), vl::kMbOk | vl::kMbIconInformation);
        return true;
    case kIdcPivot: {
        std::vector<std::int32_t> vertices;
        mFaceVertices->GetSelectedItemsData(vertices);
        std::int32_t vertex1 = vertices.size() > 0 ? vertices[0] : -1;
        std::int32_t vertex2 = vertices.size() > 1 ? vertices[1] : -1;
        float position = 0.5f;
        // The vertices are the selected sub-model's, and so is the count they are checked against.
        if (CurrentPrompts().pivot(this, vertex1, vertex2, position, mEdit.Pao().GetVertexCount(model)) &&
            mTransform->SetPivot(model, vertex1, vertex2, position))
            RefreshPreview(false);
        return true;
    }
    case kIdcFloorPlane:
        if (mRender) {
            auto* check = dynamic_cast<wxCheckBox*>(FindWindow(kIdcFloorPlane));
            mRender->SetLayerVisible(kFloorLayer, check && check->GetValue());
            mRender->Render();
        }
        return true;
    case kIdcGizmo:
        ApplyGizmo();
        if (mRender)
            mRender->Render();
        return true;
    default:
        return false;
    }
}

void CDlgW8ModifyAnimObj::ShowMenu(CExtListCtrl* list) {
    wxMenu menu;
    if (list == mMaterials) {
        const int row = mMaterials->GetFirstSelectedItem();
        if (row >= 0 && PaoEditController::CanModifyMaterial(mMaterials->GetItemData(row)))
            menu.Append(vl::MenuIdFromCommand(kCmdModifyMaterial), Text(21));
        menu.Append(vl::MenuIdFromCommand(kCmdAddMaterial), Text(22));
    } else if (list == mFaces) {
        if (SelectedFaces().empty())
            return;
        menu.Append(vl::MenuIdFromCommand(kCmdChangeMaterial), Text(23));
        menu.Append(vl::MenuIdFromCommand(kCmdReverseFaces), Text(24));
        menu.Append(vl::MenuIdFromCommand(kCmdDeleteFaces), Text(25));
    } else {
        const int row = mFrames->GetFirstSelectedItem();
        if (row < 0)
            return;
        menu.Append(vl::MenuIdFromCommand(kCmdInsertFrames), Text(26));
        menu.Append(vl::MenuIdFromCommand(kCmdInsertDuplicates), Text(27));
        if (row > 0)
            menu.Append(vl::MenuIdFromCommand(kCmdRemoveFrame), Text(28));
    }
    if (const int chosen = CurrentPrompts().menu(this, menu); chosen > 0)
        RunCommand(chosen);
}

void CDlgW8ModifyAnimObj::RunCommand(int command) {
    const std::int32_t model = SelectedSubModel();
    const std::vector<std::int32_t> faces = SelectedFaces();
    const int frameRow = mFrames->GetFirstSelectedItem();
    const std::int32_t frame = PaoEditController::FrameOfRow(frameRow);
    switch (command) {
    case kCmdModifyMaterial: {
        const std::int32_t m = mMaterials->GetSelectedItemData();
        const std::vector<W8Material> materials = mEdit.Materials(model);
        if (!PaoEditController::CanModifyMaterial(m) || std::size_t(m) >= materials.size())
            return;
        W8Material material = materials[std::size_t(m)];
        if (!CurrentPrompts().material(this, material, mTextureFolder, Archive()) ||
            !mEdit.SetMaterial(model, m, material))
            return;
        const std::vector<W8Material> changed = mEdit.Materials(model);
        SetMaterialRow(mMaterials->FindItemByData(m), m, changed);
        mMaterials->AutoSizeColumns();
        RefreshPreview(false);
        LoadMaterialPreview();
        for (int row = 0; row < mFaces->GetItemCount(); ++row)
            if (mEdit.FaceMaterial(model, mFaces->GetItemData(row)) == m)
                SetFaceRow(row, mFaces->GetItemData(row), changed);
        mFaces->AutoSizeColumns();
        return;
    }
    case kCmdAddMaterial: {
        const int row = mMaterials->GetFirstSelectedItem();
        const std::vector<W8Material> materials = mEdit.Materials(model);
        const std::int32_t from = row >= 0 ? mMaterials->GetItemData(row) : 0;
        W8Material material =
            std::size_t(from) < materials.size() ? materials[std::size_t(from)] : W8Material();
        if (!CurrentPrompts().material(this, material, mTextureFolder, Archive()))
            return;
        const std::int32_t added = mEdit.AddMaterial(model, material);
        if (added < 0)
            return;
        FillMaterials();
        mMaterials->UnselectAll();
        mMaterials->SelectItem(mMaterials->FindItemByData(added));
        return;
    }
    case kCmdChangeMaterial: {
        if (faces.empty())
            return;
        std::int32_t index = mEdit.FaceMaterial(model, faces.front());
        if (!CurrentPrompts().chooseMaterial(this, mEdit.Materials(model), index) ||
            !mEdit.SetFacesMaterial(model, faces, index))
            return;
        const std::vector<W8Material> materials = mEdit.Materials(model);
        for (int row = 0; row < mFaces->GetItemCount(); ++row)
            if (mFaces->IsItemSelected(row))
                SetFaceRow(row, mFaces->GetItemData(row), materials);
        mFaces->AutoSizeColumns();
        RefreshPreview(false);
        return;
    }
    case kCmdReverseFaces:
        if (mEdit.FlipFaces(model, faces)) {
            ShowRaw();
            RefreshPreview(false);
        }
        return;
    case kCmdDeleteFaces:
        if (faces.empty() || vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsConfirmDelete),
                                                            LoadResString(kIdsFaces).c_str()),
                                                vl::kMbYesNoCancel | vl::kMbIconQuestion) != vl::kIdYes)
            return;
        {
            // The particle systems' bonds name vertices, which the deletion renumbers.
            std::vector<std::int16_t> bonds =
                mOwner ? mOwner->GetParticleVertexBonds() : std::vector<std::int16_t>{};
            if (!mEdit.DeleteFaces(model, faces, mOwner ? &bonds : nullptr))
                return;
            if (mOwner)
                mOwner->SetParticleVertexBonds(bonds);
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
            std::int32_t number = frame + 1 < 1 ? 1 : frame + 1;
            if (!CurrentPrompts().number(this, number, 1, mEdit.Pao().GetFrameCount(), kIdsFrameToCopy))
                return;
            source = number - 1;
        }
        std::int32_t count = 1;
        if (!CurrentPrompts().number(this, count, 1, PaoEditController::kMaxInsertedFrames, kIdsFrameCount))
            return;
        const bool inserted =
            source < 0 ? mEdit.InsertFrames(frame, count) : mEdit.InsertDuplicates(frame, count, source);
        if (inserted)
            FillFrames(frameRow + 1);
        return;
    }
    case kCmdRemoveFrame:
        if (frameRow <= 0 || vl::ShowMessageBox(LoadResString(kIdsRemoveFrame),
                                                vl::kMbYesNoCancel | vl::kMbIconQuestion) != vl::kIdYes)
            return;
        if (mEdit.RemoveFrame(frame))
            FillFrames(std::min(frameRow, mEdit.ListedFrameCount()));
        return;
    case kCmdMirrorBackForward:
    case kCmdMirrorLeftRight:
    case kCmdMirrorUpDown: {
        const int axis = command == kCmdMirrorLeftRight ? 1 : command == kCmdMirrorUpDown ? 2 : 3;
        if (mTransform->Mirror(axis))
            RefreshPreview(false);
        return;
    }
    case kCmdSwapXY:
    case kCmdSwapXZ:
    case kCmdSwapYZ:
        if (mTransform->SwapAxes(command - kCmdSwapXY + 1))
            RefreshPreview(false);
        return;
    default:
        return;
    }
}

void CDlgW8ModifyAnimObj::OnRenderNotify(int code, const void* argument) {
    switch (code) {
    case kNoticeDelete:
        RunCommand(kCmdDeleteFaces);
        break;
    case kNoticeGroupAPicked:
    case kNoticeGroupBPicked:
        if (mOwner && argument) {
            const std::int32_t index = *static_cast<const std::int32_t*>(argument);
            code == kNoticeGroupAPicked ? mOwner->SelectParticleSystem(index) : mOwner->SelectLight(index);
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
            mTransform->Move(record->delta * (1.0f / ViewScale()), SelectedSubModel(), SelectedFrame());
            RefreshPreview(false);
        }
        break;
    case kNoticeRotate:
        if (const auto* record = static_cast<const W83DRotateRecord*>(argument)) {
            auto* check = dynamic_cast<wxCheckBox*>(FindWindow(kIdcAlsoShifts));
            mTransform->Rotate(record->axis, record->angle, SelectedSubModel(), SelectedFrame(),
                               check && check->GetValue());
            RefreshPreview(false);
        }
        break;
    case kNoticeGizmoMode:
        if (auto* combo = dynamic_cast<wxChoice*>(FindWindow(kIdcGizmo))) {
            const int mode = int(reinterpret_cast<std::intptr_t>(argument));
            if (mode >= 0 && mode < int(combo->GetCount()))
                combo->SetSelection(mode);
            ApplyGizmo();
            if (mRender)
                mRender->Render();
        }
        break;
    default:
        break;
    }
}

// ---- press and hold ----

void CDlgW8ModifyAnimObj::PressPicture(int id) {
    // A step needs a frame row: "All Frames" or one frame.
    if (mFrames->GetFirstSelectedItem() < 0 && !mEdit.FramesFromSubModels())
        return;
    // A step the field refuses moves nothing: the refusal says what it takes.
    const bool rotation =
        std::find(std::begin(kPictures) + 6, std::end(kPictures), id) != std::end(kPictures);
    const std::optional<float> step = AcceptTypedFloatField(this, rotation ? kIdcRotationStep : kIdcMoveStep);
    if (!step)
        return;
    ModelTransformController::Target target;
    target.model = SelectedSubModel();
    target.frame = SelectedFrame();
    target.moveStep = rotation ? 0.0f : *step;
    target.rotationStep = rotation ? *step : 0.0f;
    auto* check = dynamic_cast<wxCheckBox*>(FindWindow(kIdcAlsoShifts));
    target.alsoShifts = check && check->GetValue();
    if (!HasCapture())
        CaptureMouse();
    mTransform->StartNudge(id, target);
    if (!mNudgeTimer.IsRunning())
        mNudgeTimer.Start(int(ModelTransformController::kNudgeRepeat));
}

void CDlgW8ModifyAnimObj::MovePointer(bool insideHeldPicture) {
    const auto before = mTransform->GetNudgeState();
    mTransform->PointerInside(insideHeldPicture);
    const auto after = mTransform->GetNudgeState();
    if (before == after)
        return;
    // Outside the picture the timer rests while the mouse stays captured.
    if (after == ModelTransformController::NudgeState::kPaused)
        mNudgeTimer.Stop();
    else if (after == ModelTransformController::NudgeState::kRunning)
        mNudgeTimer.Start(int(ModelTransformController::kNudgeRepeat));
}

void CDlgW8ModifyAnimObj::ReleasePicture() {
    mNudgeTimer.Stop();
    if (HasCapture())
        ReleaseMouse();
    mTransform->StopNudge();
}

// ---- the location object dialog's page ----

namespace {

IW8ObjectModelPage* MakeObjectModelPage(wxWindow* parent, const W8LocationObject& object, int level) {
    if (object.IsEmpty())
        return nullptr;
    auto* page = new CDlgW8ModifyAnimObj(parent);
    std::wstring error;
    if (!page->SetObject(object.GetEditPosition(), object.Data() + object.ModelOffset(),
                         object.Model().Size(), std::int32_t(object.GetKind()), BuildLevelBitmapsPath(level),
                         &error)) {
        page->Destroy();
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsModelUnavailable), error.c_str()),
                           vl::kMbIconWarning);
        return nullptr;
    }
    page->Initialize();
    return page;
}

} // namespace

void RegisterW8ObjectModelPage() {
    CDlgW8ModifyLocationObject::SetModelPageMaker(MakeObjectModelPage);
}
