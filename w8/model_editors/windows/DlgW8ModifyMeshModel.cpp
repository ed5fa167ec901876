/*
 * Runs the editing window for a model with one mesh. Input from lists, fields, spins and menus
 * reaches RunCommand, OnCommand, OnSpin or ApplyDimensionEdits, which change data through the
 * controller that Mesh() returns, then refill the lists and fields concerned and call
 * RefreshPreview. The face list owns the selection: list events, SelectFaces and picks in the
 * mesh's own layer end in OnAppMessage, which hands it to the preview, the vertex list, the
 * material list and the raw coordinates. Flags such as m_selectingFaces and m_fillingRaw are set
 * while code fills controls, so its own writes are not taken for user edits.
 */
#include "w8/model_editors/windows/DlgW8ModifyMeshModel.h"
#include "w8/model_editors/windows/ModelPageHelpers.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "app/windows/FileDialogs.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/windows/Bitmaps.h"
#include "render/RenderWindow.h"
#include "render/TextureLookup.h"
#include "render/W83DMesh.h"
#include "render/W83DScene.h"
#include "render/windows/EditHelpers3D.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/SharedImageLists.h"
#include "ui/windows/ValueEditHelpers.h"
#include "ui/windows/W8GameIcons.h"
#include "w8/geometry/FreeImageBitmap.h"
#include "w8/materials/W8MaterialForm.h"
#include "w8/models/W8Model.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <utility>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8ModifyMeshModelTexts, n);
}

// Right-drag look, keyboard camera, turning, fill toggle, picking, animation, reset, highlight, faces.
constexpr std::uint32_t kRenderFlags = 0x52DF;

constexpr int kFaceImage = 32, kMaterialImage = 14;

// Six decimals are written, so a size of 1.5 appears as 1.500000.
std::wstring FloatText(float value) {
    return vl::FormatW(L"%.6f", double(value));
}

void SetFloatGuarded(wxWindow* dialog, int id, float value) {
    SetDlgItemTextStr(dialog, id, FloatText(value));
}

} // namespace

// One set of prompts serves all dialogs of this class. The static is built from DefaultPrompts on
// first use, and each command looks it up when it runs, so a set installed by SetPrompts takes
// effect at the next command.
CDlgW8ModifyMeshModel::Prompts& CDlgW8ModifyMeshModel::CurrentPrompts() {
    static Prompts prompts = DefaultPrompts();
    return prompts;
}

CDlgW8ModifyMeshModel::Prompts CDlgW8ModifyMeshModel::DefaultPrompts() {
    Prompts p;
    p.modelName = [](wxWindow* owner, std::wstring& name) {
        // The buffer has one character more than the longest name and starts zeroed. A name of 300
        // characters is cut to 255 and still ends in a null; name itself is written only when the
        // prompt is accepted.
        std::vector<wchar_t> buffer(kModelNameMax + 1, L'\0');
        std::copy_n(name.begin(), std::min(name.size(), kModelNameMax), buffer.begin());
        const std::wstring title = LoadResString(kIdsNewName);
        if (!ModifyName(owner, buffer.data(), int(kModelNameMax), NameForm::kWide, 0, false, title.c_str()))
            return false;
        name = buffer.data();
        return true;
    };
    p.scale = [](wxWindow* owner, float& coefficient) {
        return EditNumberFloat(owner, coefficient, MeshEditController::kCoefficientMin,
                               MeshEditController::kCoefficientMax, kIdsScaleCaption);
    };
    p.material = model_pages::EditModelMaterial;
    p.chooseMaterial = model_pages::ChooseModelMaterial;
    p.exportPath = [](wxWindow* owner) {
        return BrowseForFileName(owner, LoadResString(kIdsExportTitle), LoadResString(kIdsObjFilter), L"obj",
                                 L"", true, false);
    };
    p.generation = model_pages::EditTexGenParams;
    return p;
}

// Hands back the prompts that were in use, so the caller can restore them with a second call.
CDlgW8ModifyMeshModel::Prompts CDlgW8ModifyMeshModel::SetPrompts(Prompts prompts) {
    return std::exchange(CurrentPrompts(), std::move(prompts));
}

CDlgW8ModifyMeshModel::CDlgW8ModifyMeshModel(int dialogId, wxWindow* parent)
    : CDialog(dialogId, parent, true), m_bitmap(std::make_unique<FreeImageBitmap>()) {}

// Members are destroyed after this body but before the base class destroys the child windows, so a
// canvas left to the base would outlive m_render. Without a render window the control under this
// id is still the plain placeholder, which can go with the other children.
CDlgW8ModifyMeshModel::~CDlgW8ModifyMeshModel() {
    // The canvas lets go of the render window before the window goes.
    if (wxWindow* canvas = FindWindow(kIdcPreview); canvas && m_render)
        delete canvas;
}

// ---- layout ----

void CDlgW8ModifyMeshModel::CreateControls() {
    // The icons are made first because BuildTab passes m_editIcons to the texturing controls.
    CreateIconImageList(m_editIcons);
    auto* left = new wxBoxSizer(wxVERTICAL);
    m_placeholder = new wxPanel(this, kIdcPreview, wxDefaultPosition, wxSize(420, 420));
    // The render canvas keeps the size the placeholder has when it takes its place.
    left->Add(m_placeholder, 0);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, Text(0)), 0);
    m_faces = new CExtListCtrl(this, kIdcFaces);
    // Low enough that the window with a window manager's title bar fits a 1366 x 768 screen with a task bar.
    m_faces->SetMinSize(wxSize(300, 118));
    right->Add(m_faces, 1, wxEXPAND | wxTOP, 2);
    right->Add(new wxStaticText(this, wxID_ANY, Text(1)), 0, wxTOP, 6);
    m_faceVertices = new CExtListCtrl(this, kIdcFaceVertices, false, false);
    m_faceVertices->SetMinSize(wxSize(300, 62));
    right->Add(m_faceVertices, 0, wxEXPAND | wxTOP, 2);
    m_tabs = new wxNotebook(this, kIdcTabs);
    // The number selects both the page BuildTab makes and the caption's part in the string
    // resource. 4 has no case of its own in BuildTab and takes the default branch, the dimensions.
    for (int tab : {0, 1, 4})
        m_tabs->AddPage(BuildTab(m_tabs, tab), LoadResStringPart(kIdsTabs, tab));
    right->Add(m_tabs, 0, wxEXPAND | wxTOP, 6);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 1, wxEXPAND | wxALL, 8);
    columns->Add(right, 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdcExport, Text(2)), 0);
    buttons->AddStretchSpacer();
    AddButtons(*buttons);
    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(columns, 1, wxEXPAND);
    whole->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(whole);

    // Selecting many rows can raise many events, so the first one posts a message and the rest are
    // dropped until OnAppMessage clears m_selectionPending. Ten events in a row thus cost one
    // preview update. Selections made by code are ignored here, since SelectFaces runs the update
    // itself.
    m_faces->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        if (m_selectingFaces || m_selectionPending)
            return;
        m_selectionPending = true;
        vl::PostAppMessage(this, kWmAppFaceSelection);
    });
    m_faces->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        if (SelectedFaces().empty())
            return;
        wxMenu menu;
        menu.Append(vl::MenuIdFromCommand(kCmdChangeMaterial), Text(3));
        menu.Append(vl::MenuIdFromCommand(kCmdReverseFaces), Text(4));
        menu.Append(vl::MenuIdFromCommand(kCmdDeleteFaces), Text(5));
        // A menu closed without a choice gives no positive number, and nothing runs.
        if (const int chosen = TrackPopupMenuAt(this, menu); chosen > 0)
            RunCommand(chosen);
    });
    // Keys other than Delete are skipped on to the list, which needs them for its own navigation.
    m_faces->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_DELETE)
            RunCommand(kCmdDeleteFaces);
        else
            event.Skip();
    });
    // m_materials can be bound only here, after the loop above has had BuildTab create it.
    m_materials->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) { LoadMaterialPreview(); });
    // Activation and the context menu test CanModifyMaterial before they offer the edit, and
    // RunCommand tests it again because it can be called directly.
    m_materials->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        if (MeshEditController::CanModifyMaterial(m_materials->GetSelectedItemData()))
            RunCommand(kCmdModifyMaterial);
    });
    m_materials->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        wxMenu menu;
        const int first = m_materials->GetFirstSelectedItem();
        if (first >= 0 && MeshEditController::CanModifyMaterial(m_materials->GetItemData(first)))
            menu.Append(vl::MenuIdFromCommand(kCmdModifyMaterial), Text(6));
        menu.Append(vl::MenuIdFromCommand(kCmdAddMaterial), Text(7));
        if (const int chosen = TrackPopupMenuAt(this, menu); chosen > 0)
            RunCommand(chosen);
    });
    m_materials->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_INSERT)
            RunCommand(kCmdAddMaterial);
        else
            event.Skip();
    });
    // Spin events travel up from the tab pages to the dialog, so these two bindings serve the
    // texturing and the dimension spins alike.
    Bind(wxEVT_SPIN_UP, &CDlgW8ModifyMeshModel::OnSpin, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW8ModifyMeshModel::OnSpin, this);
}

// Builds one page as a child of the notebook and stores the controls it needs later in members.
// The caller adds the page to the notebook.
wxWindow* CDlgW8ModifyMeshModel::BuildTab(wxNotebook* tabs, int tab) {
    auto* page = new wxPanel(tabs);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    switch (tab) {
    case 0:
        sizer->Add(new wxStaticText(page, wxID_ANY, Text(8)), 0);
        m_materials = new CExtListCtrl(page, kIdcMaterials);
        m_materials->SetMinSize(wxSize(290, 90));
        sizer->Add(m_materials, 1, wxEXPAND | wxTOP, 2);
        m_materialPreview = new CImageViewer(page, kIdcMaterialPreview, wxDefaultPosition, wxSize(290, 80));
        m_materialPreview->m_uFlags = 64;
        sizer->Add(m_materialPreview, 0, wxEXPAND | wxTOP, 4);
        break;
    case 1:
        model_pages::BuildTexturingControls(page, sizer, m_editIcons, 86);
        break;
    default: {
        auto* grid = new wxFlexGridSizer(2, 4, 4);
        model_pages::AddSpinRow(page, grid, L"X:", kIdcDimX);
        model_pages::AddSpinRow(page, grid, L"Y:", kIdcDimY);
        model_pages::AddSpinRow(page, grid, L"Z:", kIdcDimZ);
        sizer->Add(grid, 0);
        sizer->Add(new wxButton(page, kIdcScale, Text(9)), 0, wxTOP, 6);
        // A size is taken when the user presses Enter or leaves the box, never at each keystroke.
        for (int id : kDimensionEdits) {
            // The cast relies on AddSpinRow having created a text control under each dimension id.
            auto* box = dynamic_cast<wxTextCtrl*>(page->FindWindow(id));
            // wxWidgets sends wxEVT_TEXT_ENTER only to a text control that has wxTE_PROCESS_ENTER.
            box->SetWindowStyleFlag(box->GetWindowStyleFlag() | wxTE_PROCESS_ENTER);
            box->Bind(wxEVT_TEXT_ENTER, [this, id](wxCommandEvent&) {
                if (AcceptTypedFloatField(this, id))
                    ApplyDimensionEdits();
            });
            // ApplyDimensionEdits reads all three boxes, whichever one lost the focus. The event
            // is then skipped because the native control has to see it too.
            box->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
                ApplyDimensionEdits();
                event.Skip();
            });
        }
        break;
    }
    }
    return model_pages::SetTabPageSizer(page, sizer);
}

// Prepares the lists before the preview: images and columns must be there before rows are filled
// in. The first fills run while m_render is still null, which the preview methods allow for.
bool CDlgW8ModifyMeshModel::OnInitDialog() {
    CDialog::OnInitDialog();
    UpdateCaption();
    if (BuildW8ImageList(m_entityImages)) {
        m_faces->SetImageList(m_entityImages.Get());
        m_materials->SetImageList(m_entityImages.Get());
    }
    if (m_cornerImages.Create(16, 16)) {
        // Images are added in corner order, so image k belongs to corner k when FillFaceVertices
        // inserts its rows.
        for (int corner = 0; corner < 3; ++corner)
            m_cornerImages.Add(model_pages::CornerIcon(corner));
        m_faceVertices->SetImageList(m_cornerImages.Get());
    }
    m_faces->InsertColumn(0, LoadResString(kIdsIndex));
    m_faces->InsertColumn(1, GetEntityKindName(EntityKind(39), false));
    m_faceVertices->InsertColumn(0, L"", wxALIGN_LEFT, 200);
    m_materials->InsertColumn(0, LoadResString(kIdsName));
    m_materials->InsertColumn(1, LoadResString(kIdsTexture));
    if (ShowsAlpha())
        m_materials->InsertColumn(2, LoadResString(kIdsAlpha));
    ShowDimensions();
    FillFaces();
    FillMaterials();
    ShowParameters();
    ShowRaw();

    // The preview's callbacks lead into the same methods as the lists, so a deletion asked for in
    // the 3D view gets the same question and refresh as one from the face list.
    m_render = model_pages::CreateFacePreview(
        this, m_placeholder, kRenderFlags,
        {.deleteFaces = [this] { RunCommand(kCmdDeleteFaces); },
         .rebuild = [this] { RefreshPreview(false); },
         .facesPicked = [this](int layer,
                               const std::vector<std::int32_t>& faces) { OnFacesPicked(layer, faces); }});
    // m_render can be null, and the window then works without a preview. Otherwise the derived
    // dialog sets the render window up first, and the mesh must be in its layer before the view
    // can focus on item 0.
    if (m_render) {
        PrepareRender(*m_render);
        RefreshPreview(false);
        m_render->FocusOnItem(0, Layer(), true);
        m_render->Render();
    }
    return true;
}

// ---- lists ----

void CDlgW8ModifyMeshModel::FillFaces() {
    m_selectingFaces = true;
    m_faces->DeleteAllItems();
    for (std::int32_t f = 0; f < Mesh().FaceCount(); ++f) {
        m_faces->InsertItem(int(f), L"", kFaceImage);
        SetFaceRow(int(f), f);
    }
    m_faces->AutoSizeColumns();
    m_selectingFaces = false;
    FillFaceVertices();
}

// Writes the face number, its material's name and textures, and stores the face number as the
// row's data, which is what SelectedFaces returns.
void CDlgW8ModifyMeshModel::SetFaceRow(int row, std::int32_t face) {
    const std::int32_t m = Mesh().FaceMaterial(face);
    const W8Material material = Mesh().GetMaterial(m);
    m_faces->SetItemText(row, 0, std::to_wstring(face));
    m_faces->SetItemText(row, 1,
                         vl::FormatW(L"%s (%s)",
                                     vl::AnsiToWide(material.GetText(W8MaterialLayout::kName)).c_str(),
                                     GetMaterialTextureList(material).c_str()));
    m_faces->SetItemData(row, face);
}

// Puts material m in row m. kCmdAddMaterial relies on this when it selects a new material by its
// index.
void CDlgW8ModifyMeshModel::FillMaterials() {
    m_materials->DeleteAllItems();
    for (std::int32_t m = 0; m < Mesh().MaterialCount(); ++m) {
        m_materials->InsertItem(int(m), L"", kMaterialImage);
        SetMaterialRow(int(m), m);
    }
    m_materials->AutoSizeColumns();
}

void CDlgW8ModifyMeshModel::SetMaterialRow(int row, std::int32_t material) {
    const W8Material m = Mesh().GetMaterial(material);
    m_materials->SetItemText(row, 0, vl::AnsiToWide(m.GetText(W8MaterialLayout::kName)));
    m_materials->SetItemText(row, 1, GetMaterialTextureList(m));
    m_materials->SetItemData(row, material);
    if (!ShowsAlpha())
        return;
    // Whether a texture is transparent is known only by loading it, so each row costs a picture
    // load. That is done only for dialogs that show the Alpha column; a texture that fails to load
    // leaves the cell empty.
    W8MaterialForm form;
    form.SetMaterial(m, TextureFolder(), Archive());
    FreeImageBitmap bitmap;
    const bool alpha = form.LoadPreview(bitmap, GetW8GameStore()) && bitmap.IsTransparent();
    m_materials->SetItemText(row, 2, alpha ? LoadResString(kIdsYes) : L"");
}

// Lists the three corners only when exactly one face is selected; with none or several the list
// stays empty. A negative first vertex means the controller has no corners to give for this face.
void CDlgW8ModifyMeshModel::FillFaceVertices() {
    m_faceVertices->DeleteAllItems();
    const std::vector<std::int32_t> faces = SelectedFaces();
    if (faces.size() != 1)
        return;
    const auto v = Mesh().FaceVertices(faces.front());
    if (v[0] < 0)
        return;
    for (int k = 0; k < 3; ++k) {
        m_faceVertices->InsertItem(k, std::to_wstring(v[std::size_t(k)]), k);
        m_faceVertices->SetItemData(k, v[std::size_t(k)]);
    }
}

std::vector<std::int32_t> CDlgW8ModifyMeshModel::SelectedFaces() const {
    std::vector<std::int32_t> faces;
    m_faces->GetSelectedItemsData(faces);
    return faces;
}

// Replaces the list selection from code. The flag silences the list's handler, and the follow-up
// that the handler would have posted runs once, directly, so preview and fields are up to date on
// return.
void CDlgW8ModifyMeshModel::SelectFaces(const std::vector<std::int32_t>& faces) {
    m_selectingFaces = true;
    m_faces->UnselectAll();
    for (int row = 0; row < m_faces->GetItemCount(); ++row)
        if (std::find(faces.begin(), faces.end(), m_faces->GetItemData(row)) != faces.end()) {
            m_faces->SelectItem(row);
        }
    m_selectingFaces = false;
    OnAppMessage(kWmAppFaceSelection, 0, 0);
}

// Brings everything that depends on the face selection in line with the list. It runs from the
// posted message and from SelectFaces. Clearing m_selectionPending first lets the next change post
// again.
std::intptr_t CDlgW8ModifyMeshModel::OnAppMessage(unsigned message, std::uintptr_t wParam,
                                                  std::intptr_t lParam) {
    if (message != kWmAppFaceSelection)
        return CDialog::OnAppMessage(message, wParam, lParam);
    m_selectionPending = false;
    const std::vector<std::int32_t> faces = SelectedFaces();
    if (m_render) {
        m_render->SetModelSelection(Layer(), faces);
        m_render->Render();
    }
    FillFaceVertices();
    // The first selected face decides which material is shown. With no face selected the material
    // list keeps the selection it has.
    if (!faces.empty()) {
        const std::int32_t material = Mesh().FaceMaterial(faces.front());
        for (int row = 0; row < m_materials->GetItemCount(); ++row)
            if (m_materials->GetItemData(row) == material) {
                m_materials->UnselectAll();
                m_materials->SelectItem(row);
                LoadMaterialPreview();
            }
    }
    ShowRaw();
    return 1;
}

// A pick in the mesh's own layer becomes the list selection. A pick in another layer must not
// change it, so the highlight is set back to what the list holds.
void CDlgW8ModifyMeshModel::OnFacesPicked(int layer, const std::vector<std::int32_t>& faces) {
    if (layer == Layer())
        SelectFaces(faces);
    else if (m_render) {
        m_render->SetModelSelection(Layer(), SelectedFaces());
        m_render->Render();
    }
}

// ---- edits shown ----

void CDlgW8ModifyMeshModel::ShowParameters() {
    m_fillingParameters = true;
    model_pages::ShowParameters(this, Mesh().Texturing());
    m_fillingParameters = false;
}

void CDlgW8ModifyMeshModel::ShowRaw() {
    m_fillingRaw = true;
    model_pages::ShowRaw(this, Mesh().TexturingSurface(), SelectedFaces());
    m_fillingRaw = false;
}

// Shows the controller's sizes and renews each box's accepted range, from 0 to kDimensionMax.
// ApplyDimensionEdits does nothing while the flag is set, so boxes that are only partly filled
// cannot resize the model.
void CDlgW8ModifyMeshModel::ShowDimensions() {
    m_fillingDimensions = true;
    const std::array<float, 3> d = Mesh().Dimensions();
    for (std::size_t i = 0; i < 3; ++i) {
        SetFloatGuarded(this, kDimensionEdits[i], d[i]);
        GuardFloatField(this, kDimensionEdits[i], {0.0f, MeshEditController::kDimensionMax});
    }
    m_fillingDimensions = false;
}

// Converts the controller's mesh to geometry and gives it to the render window. If the conversion
// fails, an empty mesh is passed. Pass true only when texture coordinates alone changed; new
// faces, positions or materials need false.
void CDlgW8ModifyMeshModel::RefreshPreview(bool texCoordsOnly) {
    if (!m_render)
        return;
    wxBusyCursor busy;
    W8Model model;
    W83DMesh mesh;
    if (Mesh().ToGeometry(model))
        MeshFromModel(mesh, model, 0);
    // Updating in place keeps the item with its materials and selection, but needs an item to
    // update. When the layer is still empty the full path is taken, which sets the materials and
    // selects the list's faces again.
    if (texCoordsOnly && m_render->GetLayerItems(Layer()) && !m_render->GetLayerItems(Layer())->empty()) {
        m_render->UpdateItemMesh(0, Layer(), mesh);
    } else {
        m_render->SetItemMesh(mesh, model.materials, Layer(), 0);
        m_render->SetModelSelection(Layer(), SelectedFaces());
    }
    m_render->Render();
}

// Shows the texture of the first selected material. With nothing selected, or a texture that
// cannot be loaded, the viewer gets an empty bitmap so that the previous picture does not stay.
void CDlgW8ModifyMeshModel::LoadMaterialPreview() {
    const int row = m_materials->GetFirstSelectedItem();
    W8MaterialForm form;
    if (row >= 0)
        form.SetMaterial(Mesh().GetMaterial(m_materials->GetItemData(row)), TextureFolder(), Archive());
    if (row >= 0 && form.LoadPreview(*m_bitmap, GetW8GameStore())) {
        m_bitmap->ConvertForDisplay(false, vl::Rgb{0, 0, 0});
        m_materialPreview->SetBitmap(vl::MakeBitmap(m_bitmap->GetDisplayPixels()));
    } else {
        m_materialPreview->SetBitmap(wxBitmap());
    }
    m_materialPreview->Refresh();
}

// ---- commands ----

void CDlgW8ModifyMeshModel::OnSpin(wxSpinEvent& event) {
    const int delta = event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1;
    const int id = event.GetId();
    if (model_pages::SpinTexturingControl(this, id, delta))
        return;
    // Each dimension spin has its edit's id plus one: spin 2332 changes edit 2331, the Y size.
    // Setting the text by a spin is not an Enter or a focus change, so the new size is applied
    // explicitly.
    if (id == kIdcDimX + 1 || id == kIdcDimY + 1 || id == kIdcDimZ + 1) {
        SpinDlgItemFloat(this, id - 1, delta, 0.0f, MeshEditController::kDimensionMax,
                         TexturingLimits::kStep);
        ApplyDimensionEdits();
    } else
        event.Skip();
}

// Applies the three sizes together, and only if all of them can be read and at least one differs
// from the mesh. The boxes are refilled at the end in either case, so a refused size gives way to
// the real one.
void CDlgW8ModifyMeshModel::ApplyDimensionEdits() {
    if (m_fillingDimensions)
        return;
    // A size an edit refuses resizes nothing; leaving the edit or pressing Enter in it says why.
    std::array<float, 3> d{};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::optional<float> typed = TypedFloatField(this, kDimensionEdits[i]);
        if (!typed)
            return;
        d[i] = *typed;
    }
    if (d == Mesh().Dimensions())
        return;
    if (Mesh().ApplyDimensions(d))
        RefreshPreview(false);
    else
        wxBell(); // a size of 0 or out of range: the model keeps its size
    ShowDimensions();
}

// Text changes act at once on the parameter and raw fields. The fields being typed in are not
// refilled from here, as that would replace the text under the user's caret.
bool CDlgW8ModifyMeshModel::OnCommand(int id, int code) {
    if (code == vl::kEnChange) {
        // A text an edit refuses changes nothing; leaving the edit says why.
        if (model_pages::IsParameterEdit(id)) {
            const auto typed = m_fillingParameters ? std::nullopt : model_pages::ReadParameters(this);
            if (typed) {
                // Applies the parameters to the selected faces; the raw coordinates are shown
                // again because they follow from them.
                Mesh().TypeTexParameters(SelectedFaces(), *typed);
                RefreshPreview(true);
                ShowRaw();
            }
            return true;
        }
        if (model_pages::IsRawEdit(id)) {
            // The raw fields show the corners of one face, so typing is taken only while exactly
            // one face is selected.
            const std::vector<std::int32_t> faces = SelectedFaces();
            const auto typed = m_fillingRaw || faces.size() != 1 ? std::nullopt : model_pages::ReadRaw(this);
            if (typed && Mesh().SetRawTexCoords(faces.front(), *typed))
                RefreshPreview(true);
            return true;
        }
        return CDialog::OnCommand(id, code);
    }
    if (code != vl::kBnClicked)
        return CDialog::OnCommand(id, code);
    switch (id) {
    case kIdcSave:
        OnSaveButton();
        return true;
    case kIdcExport:
        OnExportButton();
        return true;
    case kIdcGenerate: {
        // The prompt edits a copy, so cancelling leaves the stored parameters alone. Accepted
        // parameters stay stored even when the generation is refused.
        W8TCAutogenParams params = Mesh().Texturing().Params();
        if (!CurrentPrompts().generation(this, params, Mesh().VertexCount(), Mesh().FaceCount()))
            return true;
        Mesh().Texturing().Params() = params;
        if (!Mesh().GenerateTexCoords(SelectedFaces()))
            wxBell(); // a vertex or face the parameters name is not in the model
        RefreshPreview(true);
        ShowParameters();
        ShowRaw();
        return true;
    }
    case kIdcMirrorU:
    case kIdcMirrorV:
        if (Mesh().MirrorTexCoords(SelectedFaces(), id == kIdcMirrorV)) {
            RefreshPreview(true);
            ShowRaw();
        }
        return true;
    case kIdcScale: {
        // The prompt starts from the controller's present coefficient. The sizes and the whole
        // mesh are shown again only when the scaling was accepted.
        float coefficient = Mesh().ScaleCoefficient();
        if (CurrentPrompts().scale(this, coefficient) && Mesh().Scale(coefficient)) {
            ShowDimensions();
            RefreshPreview(false);
        }
        return true;
    }
    default:
        return CDialog::OnCommand(id, code);
    }
}

// Carries out the menu, key and preview commands. The selected faces are read once at the start,
// because refilling the face list would empty the selection.
void CDlgW8ModifyMeshModel::RunCommand(int command) {
    const std::vector<std::int32_t> faces = SelectedFaces();
    switch (command) {
    case kCmdModifyMaterial: {
        const std::int32_t m = m_materials->GetSelectedItemData();
        if (!MeshEditController::CanModifyMaterial(m) || m >= Mesh().MaterialCount())
            return;
        W8Material material = Mesh().GetMaterial(m);
        if (!CurrentPrompts().material(this, material, TextureFolder(), Archive()) ||
            !Mesh().SetMaterial(m, material))
            return;
        FillMaterials();
        // Only the faces that use material m show its name and textures, so only their rows are
        // rewritten and the face selection survives.
        for (int row = 0; row < m_faces->GetItemCount(); ++row)
            if (Mesh().FaceMaterial(m_faces->GetItemData(row)) == m)
                SetFaceRow(row, m_faces->GetItemData(row));
        RefreshPreview(false);
        return;
    }
    case kCmdAddMaterial: {
        const int row = m_materials->GetFirstSelectedItem();
        // The new material starts as a copy of the selected one, or of material 0 when no row is
        // selected.
        W8Material material = Mesh().GetMaterial(row >= 0 ? m_materials->GetItemData(row) : 0);
        if (!CurrentPrompts().material(this, material, TextureFolder(), Archive()))
            return;
        // A negative index means that the material was not added, and the list is left as it was.
        const std::int32_t added = Mesh().AddMaterial(material);
        if (added < 0)
            return;
        FillMaterials();
        m_materials->UnselectAll();
        m_materials->SelectItem(int(added));
        return;
    }
    case kCmdChangeMaterial: {
        if (faces.empty())
            return;
        std::vector<W8Material> materials;
        for (std::int32_t m = 0; m < Mesh().MaterialCount(); ++m)
            materials.push_back(Mesh().GetMaterial(m));
        // The chooser opens on the material of the first selected face, and the chosen one then
        // goes to all selected faces.
        std::int32_t index = Mesh().FaceMaterial(faces.front());
        if (!CurrentPrompts().chooseMaterial(this, materials, index) ||
            !Mesh().SetFacesMaterial(faces, index))
            return;
        FillFaces();
        RefreshPreview(false);
        return;
    }
    case kCmdReverseFaces:
        // Reversing changes neither face numbers nor materials, so the face list stays as it is,
        // while the raw coordinates are read again.
        if (Mesh().FlipFaces(faces)) {
            RefreshPreview(false);
            ShowRaw();
        }
        return;
    case kCmdDeleteFaces:
        // Only Yes deletes; No and Cancel both leave the mesh as it is.
        if (faces.empty() || vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsConfirmDelete),
                                                            LoadResString(kIdsFaces).c_str()),
                                                vl::kMbYesNoCancel | vl::kMbIconQuestion) != vl::kIdYes)
            return;
        if (Mesh().DeleteFaces(faces)) {
            // Rows are numbered by face index, so after a deletion the whole list is built again.
            FillFaces();
            RefreshPreview(false);
            ShowRaw();
        }
        return;
    default:
        return;
    }
}
