/*
 * Shows the meshes of a location as a list with a panel of face, buffer, texture, vertex and
 * transform controls beneath, and turns input into editing commands. The page controller m_meshes
 * holds the selection and does most of the edits, while m_tools runs the terrain tools. Buttons,
 * menus and the Delete key meet in RunCommand, and IsCommandEnabled decides what is greyed.
 * InstallHooks lends the controller the dialogs it needs to ask the user, and UpdatePanel copies
 * its state back into the controls. The tools object must exist before BuildControls, which lets
 * it fill one of the tabs.
 */
#include "w8/location/terrain_pages/windows/DlgW8LocationMeshes.h"

#include "app/AppObjects.h"
#include "app/GameDataServices.h"
#include "app/StringTable.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "platform/FormatW.h"
#include "platform/windows/Dialog.h"
#include "render/RenderWindow.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgChoice.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/terrain_pages/MeshesPageSteps.h"
#include "w8/location/terrain_pages/windows/DlgW8GeometricFigureParams.h"
#include "w8/location/terrain_pages/windows/MeshToolCommands.h"
#include "w8/location/windows/DlgW8EditLocation.h"
#include "w8/location/windows/DlgW8SelectMaterial.h"
#include "w8/location/windows/DlgW8SelectMeshFace.h"
#include "w8/models/W8Model.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/wrapsizer.h>

namespace {

const unsigned kColumns[] = {694, 938, 1141, 965, 1140};
constexpr int kDeleteChoiceIdd = 334;
constexpr int kDeleteMeshButton = 2776;
constexpr int kDeleteFacesButton = 2777;
// How often the mouse button is polled while a mesh is lit by a drag. It bounds how long the light
// can stay on after a drag is dropped outside the list.
constexpr int kHoverCheckMilliseconds = 100;

std::wstring Label(int part) {
    return LoadResStringPart(kIdsW8LocationMeshesLabels, part);
}

// The position in this table is the method number passed to SplitFaces and also the part of the
// split menu's text. Reordering it changes both what a command does and what it is called.
const int kSplitCommands[] = {CDlgW8LocationMeshes::kCmdSplitMidlines, CDlgW8LocationMeshes::kCmdSplitCentre,
                              CDlgW8LocationMeshes::kCmdSplitLongest, CDlgW8LocationMeshes::kCmdSplitForeign};
// The position is the figure type handed to CreateMeshFromFigure and the text part in the Add
// menu. It follows the same order as the type list of the figure dialog: the sphere is 3 in both.
const int kFigureCommands[] = {CDlgW8LocationMeshes::kCmdPrism,
                               CDlgW8LocationMeshes::kCmdPyramid,
                               CDlgW8LocationMeshes::kCmdTruncatedPyramid,
                               CDlgW8LocationMeshes::kCmdSphere,
                               CDlgW8LocationMeshes::kCmdBox,
                               CDlgW8LocationMeshes::kCmdSurface};
// Entry i takes part 6 + i of the Add menu's text, after the six figures. The first three import
// from files and the other four from game models; BuildButtonMenu puts a separator between them at
// index 3.
const int kImportCommands[] = {CDlgW8LocationMeshes::kCmdFrom3ds,     CDlgW8LocationMeshes::kCmdFromMs3d,
                               CDlgW8LocationMeshes::kCmdFromObj,     CDlgW8LocationMeshes::kCmdFromItem,
                               CDlgW8LocationMeshes::kCmdFromMonster, CDlgW8LocationMeshes::kCmdFromSpell,
                               CDlgW8LocationMeshes::kCmdFromMissile};

// The game model kind of a "From ... Model" command, 0 for other commands.
int ModelKind(int command) {
    switch (command) {
    case CDlgW8LocationMeshes::kCmdFromItem:
        return 43;
    case CDlgW8LocationMeshes::kCmdFromMonster:
        return 44;
    case CDlgW8LocationMeshes::kCmdFromSpell:
        return 45;
    case CDlgW8LocationMeshes::kCmdFromMissile:
        return 46;
    default:
        return 0;
    }
}

// Gives the table position, or -1 when the command is no split. Callers also use it on a command
// with kCmdSplitAllBase taken off, to recognise the variants that split a whole mesh.
int SplitMethod(int command) {
    for (int i = 0; i < 4; ++i)
        if (kSplitCommands[i] == command)
            return i;
    return -1;
}

// Menu items carry a mapped id, not the raw command, so the same mapping has to be used to add the
// item and to enable it. The item must exist before it can be enabled or greyed.
void Append(wxMenu& menu, int command, const std::wstring& text, bool enabled) {
    menu.Append(vl::MenuIdFromCommand(command), text);
    menu.Enable(vl::MenuIdFromCommand(command), enabled);
}

// The model importer belongs to the model editors, above the location pages: the program lends it to the
// store's services. Null without one.
const decltype(GameDataServices::w8ModelImporter)* ModelImporter() {
    // Returns a pointer to the function held by the services and not a copy, so the caller must
    // not keep it beyond the call. An empty function counts as no importer.
    const GameDataServices* services = GetAppServices();
    return services && services->w8ModelImporter ? &services->w8ModelImporter : nullptr;
}

} // namespace

CDlgW8LocationMeshes::CDlgW8LocationMeshes(wxWindow* parent, CDlgW8EditLocation& editor,
                                           MeshesPageController& page)
    : CDlgW8LocationBase(parent, kIdd, page), m_editor(editor), m_meshes(page), m_wholeMesh(editor) {
    // Created before BuildControls, which calls on it to fill the raw coordinates tab. The text
    // fields it edits are attached only after the controls have been built.
    m_tools = std::make_unique<CW8MeshToolCommands>(this, editor, &editor.Model());
    m_tools->WholeMesh().SetFollowPhysical([this] { return m_meshes.AskTransformPhysFaces(); });
    BuildControls();
    InstallHooks();
    // The tools fetch the mesh and its faces through this function each time, so they follow the
    // current selection instead of the one at construction.
    m_tools->AttachTexCoordEdits([this] { return std::pair{m_meshes.SingleMesh(), m_meshes.Faces()}; });
    BindMeshDrag();
    m_meshes.SetPanelListener([this] { UpdatePanel(); });
    // The face buffer is shared beyond this page, so changes to it arrive through this callback.
    // The callback holds this window's pointer, which is why the destructor has to unregister it.
    GetW8EntityClipboard().RegisterStatusWindow(this, [this](const std::wstring& text, bool enabled) {
        SetDlgItemTextStr(this, kIdcFaceBuffer, text);
        EnableDlgItem(this, kIdcClearBuffer, enabled);
        EnableDlgItem(this, kIdcCreateFromBuffer, enabled);
    });
    // Shows the starting state, now that the controls, hooks and listeners are in place.
    UpdatePanel();
}

// Both the timer and the clipboard hold a reference to this window, so they are released before
// its members go away.
CDlgW8LocationMeshes::~CDlgW8LocationMeshes() {
    m_hoverCheck.Stop();
    GetW8EntityClipboard().UnregisterStatusWindow(this);
}

// The controls end up under three kinds of parent: the page itself, the scrolled area and the tab
// panels. FindWindow searches nested children too, so the rest of the class can reach a control by
// id wherever it sits, provided the ids stay unique within the page.
void CDlgW8LocationMeshes::BuildControls() {
    std::vector<std::wstring> titles;
    for (unsigned id : kColumns)
        titles.push_back(LoadResString(id));
    wxBoxSizer* sizer = CreateListLayout(titles, false, kIdcMeshList);
    GetList()->SetMinSize(wxSize(-1, 110));

    // The icon buttons of the mesh list.
    auto* icons = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, const wchar_t*> iconButtons[] = {{kIdcAddMesh, L"+"},
                                                          {kIdcDeleteMesh, L"-"},
                                                          {kIdcParent, L"\u2191"},
                                                          {kIdcChild, L"\u2193"},
                                                          {kIdcRelight, L"\u2600"}};
    // Runs parallel to iconButtons: the loop gives button i the tooltip with id tips[i], so a new
    // button needs an entry in both.
    const unsigned tips[] = {1183, 1214, 1257, 1314, 1391};
    for (std::size_t i = 0; i < std::size(iconButtons); ++i) {
        wxButton* button = MakeSmallButton(this, iconButtons[i].first, iconButtons[i].second);
        button->SetToolTip(LoadResString(tips[i]));
        icons->Add(button, 0, wxRIGHT, 2);
    }
    // Position 1 puts the icon row directly after the first item of the layout that
    // CreateListLayout returned.
    sizer->Insert(1, icons, 0, wxLEFT | wxRIGHT, 4);

    // Everything below the icon row scrolls vertically, so a low window can still reach the tabs.
    // The horizontal scroll rate set at the end is 0, and the wrapping rows fold the buttons to
    // the width instead.
    auto* scroller = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    auto* body = new wxBoxSizer(wxVERTICAL);
    const auto button = [scroller](int id, const std::wstring& text) {
        return new wxButton(scroller, id, text, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    };
    const auto iconButton = [scroller](int id, const wchar_t* text, unsigned tip) {
        wxButton* b = MakeSmallButton(scroller, id, text);
        b->SetToolTip(LoadResString(tip));
        return b;
    };

    // The faces of the selected mesh.
    auto* faces = new wxStaticBoxSizer(wxVERTICAL, scroller, Label(13));
    auto* info = new wxTextCtrl(scroller, kIdcFaceInfo, "", wxDefaultPosition, wxSize(-1, 36),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_NO_VSCROLL);
    faces->Add(info, 0, wxEXPAND | wxALL, 2);
    auto* selectRow = new wxWrapSizer(wxHORIZONTAL);
    selectRow->Add(button(kIdcSelectAll, Label(0)), 0, wxALL, 1);
    selectRow->Add(button(kIdcCustomSelection, Label(1)), 0, wxALL, 1);
    selectRow->Add(button(kIdcSiblings, Label(2)), 0, wxALL, 1);
    selectRow->Add(button(kIdcByTexture, Label(3)), 0, wxALL, 1);
    selectRow->Add(button(kIdcByMaterial, Label(4)), 0, wxALL, 1);
    selectRow->Add(iconButton(kIdcFromList, L"\u2630", 1409), 0, wxALL, 1);
    faces->Add(selectRow, 0, wxEXPAND);
    faces->Add(new wxCheckBox(scroller, kIdcKeep, Label(11)), 0, wxALL, 2);
    auto* editRow = new wxWrapSizer(wxHORIZONTAL);
    editRow->Add(iconButton(kIdcGoToTexture, L"T", 1410), 0, wxALL, 1);
    editRow->Add(iconButton(kIdcGoToMaterial, L"M", 1411), 0, wxALL, 1);
    editRow->Add(button(kIdcChangeTexture, Label(5)), 0, wxALL, 1);
    editRow->Add(button(kIdcChangeMaterial, Label(6)), 0, wxALL, 1);
    editRow->Add(button(kIdcReverse, Label(7)), 0, wxALL, 1);
    editRow->Add(button(kIdcSplit, Label(8)), 0, wxALL, 1);
    editRow->Add(iconButton(kIdcDeleteFaces, L"\u2716", 1412), 0, wxALL, 1);
    editRow->Add(button(kIdcCreateFromFaces, Label(9)), 0, wxALL, 1);
    faces->Add(editRow, 0, wxEXPAND);
    body->Add(faces, 0, wxEXPAND | wxALL, 2);

    // The Face Buffer.
    auto* buffer = new wxStaticBoxSizer(wxHORIZONTAL, scroller, Label(14));
    buffer->Add(MakeReadOnlyEdit(scroller, kIdcFaceBuffer, 120), 1, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    buffer->Add(iconButton(kIdcAddToBuffer, L"+", 1413), 0, wxALL, 1);
    buffer->Add(iconButton(kIdcClearBuffer, L"\u2716", 1414), 0, wxALL, 1);
    buffer->Add(button(kIdcCreateFromBuffer, Label(10)), 0, wxALL, 1);
    body->Add(buffer, 0, wxEXPAND | wxALL, 2);

    // The sub-tabs.
    m_tabs = new wxNotebook(scroller, kIdcSubTabs);
    // Tabs are appended in the order of the calls, and the number passed only picks the title. The
    // blocks below therefore have to stay in the order 0 to 4 for the tabs to follow the order of
    // the resource.
    const auto tabPanel = [this](int part) {
        auto* panel = new wxPanel(m_tabs);
        m_tabs->AddPage(panel, LoadResStringPart(kIdsSubTabs, part));
        return panel;
    };
    {
        wxPanel* panel = tabPanel(0);
        auto* row = new wxWrapSizer(wxHORIZONTAL);
        // The order matches the first four parts of the texturing string. Parts 4 and 5 of the
        // same string label the two mirror buttons on the next tab.
        const int ids[] = {kIdcGenerateTCs, kIdcRetexture, kIdcDetachTCs, kIdcShareTCs};
        for (int i = 0; i < 4; ++i)
            row->Add(new wxButton(panel, ids[i], LoadResStringPart(kIdsTexturing, i)), 0, wxALL, 2);
        panel->SetSizer(row);
    }
    {
        wxPanel* panel = tabPanel(1);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(MakeLabel(panel, L"U:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        row->Add(new wxTextCtrl(panel, kIdcUEdit, "", wxDefaultPosition, wxSize(60, -1)), 0, wxALL, 2);
        row->Add(MakeLabel(panel, L"V:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        row->Add(new wxTextCtrl(panel, kIdcVEdit, "", wxDefaultPosition, wxSize(60, -1)), 0, wxALL, 2);
        row->Add(new wxButton(panel, kIdcUMirror, LoadResStringPart(kIdsTexturing, 4)), 0, wxALL, 2);
        row->Add(new wxButton(panel, kIdcVMirror, LoadResStringPart(kIdsTexturing, 5)), 0, wxALL, 2);
        panel->SetSizer(row);
    }
    // The tools build this tab's contents themselves, which is why m_tools has to exist before
    // this method runs.
    m_tools->BuildRawTexCoordPanel(tabPanel(2));
    {
        wxPanel* panel = tabPanel(3);
        // Two rows of three cells: the captions with a spacer between them, then the two lists
        // with the add button between them. Only the last column grows, so extra width goes to the
        // vertex set, whose rows are longer.
        auto* grid = new wxFlexGridSizer(3, 2, 2);
        grid->Add(MakeLabel(panel, Label(15)), 0);
        grid->AddSpacer(1);
        grid->Add(MakeLabel(panel, Label(16)), 0);
        m_faceVertices = new CExtListCtrl(panel, kIdcFaceVertices, false);
        m_faceVertices->InsertColumn(0, LoadResString(kIdsIndex));
        m_faceVertices->SetMinSize(wxSize(90, 80));
        grid->Add(m_faceVertices, 1, wxEXPAND);
        grid->Add(new wxButton(panel, kIdcAddToSet, Label(17), wxDefaultPosition, wxSize(28, -1)), 0,
                  wxALIGN_CENTER_VERTICAL);
        m_vertexSet = new CExtListCtrl(panel, kIdcVertexSet, true);
        m_vertexSet->InsertColumn(0, LoadResString(kIdsIndex));
        m_vertexSet->SetMinSize(wxSize(170, 80));
        grid->Add(m_vertexSet, 1, wxEXPAND);
        grid->AddGrowableCol(2);
        panel->SetSizer(grid);
    }
    {
        wxPanel* panel = tabPanel(4);
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* scope = new wxChoice(panel, kIdcScope);
        for (int i = 0; i < 3; ++i)
            scope->Append(LoadResStringPart(kIdsScope, i));
        scope->SetSelection(0);
        auto* centre = new wxChoice(panel, kIdcCentre);
        for (int i = 0; i < 2; ++i)
            centre->Append(LoadResStringPart(kIdsCentre, i));
        // Selecting a row from code sends no event, so the controller hears about the scope and
        // the centre only when the user changes them. The centre starts greyed because scope 0 is
        // selected.
        centre->SetSelection(1);
        centre->Enable(false);
        column->Add(scope, 0, wxEXPAND | wxALL, 2);
        column->Add(centre, 0, wxEXPAND | wxALL, 2);
        column->Add(new wxCheckBox(panel, kIdcPhysical, Label(12)), 0, wxALL, 2);
        panel->SetSizer(column);
        scope->Bind(wxEVT_CHOICE, [this, centre](wxCommandEvent& event) {
            m_meshes.SetScope(event.GetSelection());
            // The choice of centre is open for scopes 1 and 2 only.
            centre->Enable(event.GetSelection() != 0);
        });
        // Row 0 means the centre of the mesh and row 1 does not, hence the comparison: the
        // controller is given a flag, not the row.
        centre->Bind(wxEVT_CHOICE,
                     [this](wxCommandEvent& event) { m_meshes.SetUseMeshCentre(event.GetSelection() == 0); });
    }
    body->Add(m_tabs, 0, wxEXPAND | wxALL, 2);
    scroller->SetSizer(body);
    scroller->SetScrollRate(0, 10);
    sizer->Add(scroller, 2, wxEXPAND);

    FindWindow(kIdcPhysical)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        m_meshes.SetTransformPhysicalFaces(event.IsChecked());
    });

    // Button clicks travel up from the scrolled area and the tab panels, so one handler on the
    // page serves them all. Five of the buttons only open a menu, whose choice then goes to
    // RunCommand; the others carry their command in their own id.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        const int id = event.GetId();
        switch (id) {
        case kIdcCustomSelection:
        case kIdcSplit:
        case kIdcCreateFromFaces:
        case kIdcCreateFromBuffer:
        case kIdcAddMesh: {
            wxMenu menu;
            BuildButtonMenu(id, menu);
            ShowMenu(menu, FindWindow(id));
            break;
        }
        default:
            RunCommand(id);
            break;
        }
    });
    FindWindow(kIdcKeep)->Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent& event) { m_meshes.SetKeepSelection(event.IsChecked()); });
    // UpdatePanel refills this list and selects rows in it, which can raise this same event.
    // Without the m_updating test, the refill would be taken for a choice by the user and passed
    // back to the controller.
    m_faceVertices->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        if (m_updating)
            return;
        std::vector<std::int32_t> rows;
        m_faceVertices->GetSelectedItems(rows);
        m_meshes.SelectVertexRows(std::vector<int>(rows.begin(), rows.end()));
    });
    // One handler serves both lists, and the captured list's id selects the menu. BuildVertexMenu
    // may add nothing, as when no vertex is selected, and then no menu is shown.
    for (CExtListCtrl* list : {m_faceVertices, m_vertexSet})
        list->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this, list](wxDataViewEvent&) {
            wxMenu menu;
            BuildVertexMenu(list->GetId(), menu);
            if (menu.GetMenuItemCount() > 0)
                ShowMenu(menu, nullptr);
        });
}

// A mesh row dragged onto another row merges the two meshes.
void CDlgW8LocationMeshes::BindMeshDrag() {
    // The rows travel through m_draggedRow and not through the dragged text: the text is there
    // because a drag needs a data object, and these handlers never read it. Both the drop test and
    // the drop itself need the source row, so it is kept from the start of the drag.
    CExtListCtrl* list = GetList();
    list->EnableDragSource(wxDF_UNICODETEXT);
    list->EnableDropTarget(wxDF_UNICODETEXT);
    // Gives -1 when the pointer is over no row, for instance below the last one. The handlers pass
    // that on to the controller as a row that does not exist.
    const auto rowOf = [list](const wxDataViewItem& item) {
        const auto* model = dynamic_cast<const wxDataViewListModel*>(list->GetModel());
        return item.IsOk() && model ? int(model->GetRow(item)) : -1;
    };
    list->Bind(wxEVT_DATAVIEW_ITEM_BEGIN_DRAG, [this, rowOf](wxDataViewEvent& event) {
        m_draggedRow = rowOf(event.GetItem());
        if (m_draggedRow < 0) {
            event.Veto();
            return;
        }
        event.SetDataObject(new wxTextDataObject(std::to_wstring(m_draggedRow)));
        event.SetDragFlags(wxDrag_DefaultMove);
    });
    list->Bind(wxEVT_DATAVIEW_ITEM_DROP_POSSIBLE, [this, rowOf](wxDataViewEvent& event) {
        // The controller decides whether the two rows may be merged and answers with the mesh to
        // light up, or a negative number for a refusal. The negative number also puts out the
        // light of the previous target.
        const std::int32_t target = m_meshes.DropTargetMesh(m_draggedRow, rowOf(event.GetItem()));
        SetHoveredMesh(target);
        if (target < 0)
            event.Veto();
    });
    list->Bind(wxEVT_DATAVIEW_ITEM_DROP, [this, rowOf](wxDataViewEvent& event) {
        // The row is copied and the drag state and light are cleared before the merge, so whatever
        // the merge refreshes already sees the drag as finished.
        const int dragged = m_draggedRow;
        m_draggedRow = -1;
        SetHoveredMesh(-1);
        m_meshes.DropMeshOnMesh(dragged, rowOf(event.GetItem()));
        UpdatePanel();
    });
    // A drag that ends without a drop on the list sends nothing: the light goes out once the button is up.
    m_hoverCheck.SetOwner(this);
    // Bound to this timer's id, so that other timers owned by the window do not end up here.
    // SetHoveredMesh(-1) stops the timer as well, so the polling ends by itself.
    Bind(
        wxEVT_TIMER,
        [this](wxTimerEvent&) {
            if (!wxGetMouseState().LeftIsDown())
                SetHoveredMesh(-1);
        },
        m_hoverCheck.GetId());
    // The controller decides when a drop becomes a merge, but the work on the two meshes is done
    // by m_wholeMesh through this hook.
    m_meshes.SetMergeMeshes(
        [this](std::int32_t first, std::int32_t second) { return m_wholeMesh.Merge(first, second); });
}

// Keeps the timer running just as long as a mesh is lit. The early return matters during a drag,
// where the drop test keeps asking for the same mesh: without it, each request would restart the
// timer and redraw the 3D view.
void CDlgW8LocationMeshes::SetHoveredMesh(std::int32_t mesh) {
    CRenderWindow* render = m_editor.GetRenderWindow();
    if (!render || render->HoveredTerrainMesh() == mesh)
        return;
    render->SetHoveredTerrainMesh(mesh);
    if (mesh >= 0)
        m_hoverCheck.Start(kHoverCheckMilliseconds);
    else
        m_hoverCheck.Stop();
    m_editor.Redraw3D();
}

// The controller does not open dialogs itself but asks through these functions. Each has its own
// way of saying that the user backed out: no value for numbers and model names, -1 for materials,
// false for the figure and the faces, 0 for the delete choice.
void CDlgW8LocationMeshes::InstallHooks() {
    // The value parameter is a private copy that the edit dialog changes in place, so a cancelled
    // dialog leaves the controller's number alone.
    m_meshes.SetAskInt([this](std::int32_t value, std::int32_t minimum, std::int32_t maximum,
                              unsigned caption) -> std::optional<std::int32_t> {
        if (!EditNumberInt(this, value, minimum, maximum, caption))
            return std::nullopt;
        return value;
    });
    m_meshes.SetAskFloat(
        [this](float value, float minimum, float maximum, unsigned caption) -> std::optional<float> {
            if (!EditNumberFloat(this, value, minimum, maximum, caption))
                return std::nullopt;
            return value;
        });
    m_meshes.SetChooseMaterial([this](const std::set<std::int32_t>& indices, bool textures) {
        wxMenu menu;
        const CW8LevelPVL& pvl = m_editor.GetPVL();
        for (std::int32_t index : indices) {
            const W8Material* material = pvl.GetMaterial(index);
            const std::wstring text = textures ? MeshesPageSteps::FirstTextureName(material)
                                               : MeshesPageSteps::MaterialName(material);
            // Commands are the material index plus one, because 0 is the answer for a dismissed
            // menu. Material 4 is added as 5 and comes back as 4, while a dismissed menu gives 0 -
            // 1 = -1. A material without a name is listed by its index.
            menu.Append(vl::MenuIdFromCommand(index + 1), text.empty() ? std::to_wstring(index) : text);
        }
        return TrackPopupMenuAt(this, menu) - 1;
    });
    m_meshes.SetPickMaterial([this](std::int32_t current, bool texture) {
        (void)texture;
        CDlgW8SelectMaterial picker(this);
        const CW8LevelPVL& pvl = m_editor.GetPVL();
        picker.SetMaterials(pvl.Materials().data(), std::int32_t(pvl.Materials().size()), current);
        return picker.DoModal() == vl::kIdcOk ? picker.GetIndex() : -1;
    });
    m_meshes.SetPickModel([this](int kind) -> std::optional<std::wstring> {
        std::wstring name;
        // An empty name is treated like a cancelled dialog, so the controller never receives a
        // model without a name.
        if (!SelectW8Resource(this, kind, false, name) || name.empty())
            return std::nullopt;
        return name;
    });
    m_meshes.SetEditFigure([this](W8GeometricFigure& figure) {
        CDlgW8GeometricFigureParams dialog(this);
        // The dialog edits its own copy of the figure. The controller's figure is overwritten only
        // after OK, so cancelling discards every change, including a height map chosen with
        // Browse.
        dialog.Figure() = figure;
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        figure = dialog.Figure();
        return true;
    });
    m_meshes.SetPickFaces([this](std::vector<std::int32_t>& faces) {
        CDlgW8SelectMeshFace picker(this);
        // The picker receives the address of the controller's face list, and the hook itself
        // reports only whether OK was pressed.
        picker.Init(&m_editor.GetPVL(), m_editor.GetPVL().GetTerrainMesh(m_meshes.SingleMesh()), &faces);
        return picker.DoModal() == vl::kIdcOk;
    });
    m_meshes.SetChooseDelete([this] {
        CDlgChoice choice(this, kDeleteChoiceIdd, [](CDlgChoice& dialog) {
            auto* column = new wxBoxSizer(wxVERTICAL);
            column->Add(MakeLabel(&dialog, LoadResStringPart(kIdsDeleteChoice, 0)), 0, wxALL, 8);
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            row->Add(new wxButton(&dialog, kDeleteMeshButton, LoadResStringPart(kIdsDeleteChoice, 1)), 0,
                     wxALL, 4);
            row->Add(new wxButton(&dialog, kDeleteFacesButton, LoadResStringPart(kIdsDeleteChoice, 2)), 0,
                     wxALL, 4);
            row->Add(new wxButton(&dialog, vl::kIdcCancel, LoadResString(kIdsCancel)), 0, wxALL, 4);
            column->Add(row, 0, wxALIGN_RIGHT);
            dialog.SetSizerAndFit(column);
        });
        // The dialog ends with the id of the pressed button: 1 stands for deleting the mesh and 2
        // for deleting its faces. Anything else, Cancel included, becomes 0.
        const int pressed = choice.DoModal();
        return pressed == kDeleteMeshButton ? 1 : pressed == kDeleteFacesButton ? 2 : 0;
    });
}

// ---- showing the page's state ----

void CDlgW8LocationMeshes::OnRowsChanged() {
    // The base class deals with the new row first, so the panel is refreshed after it and not
    // before.
    CDlgW8LocationBase::OnRowsChanged();
    UpdatePanel();
}

// Rebuilds the whole panel from the controller and the clipboard instead of tracking single
// changes, so it can be called after any command. The controls it sets are only a view and hold no
// state that would be lost.
void CDlgW8LocationMeshes::UpdatePanel() {
    // A notification can come before BuildControls has created the lists; there is nothing to fill
    // yet.
    if (!m_faceVertices)
        return;
    // Stays set for the whole refill, so that selection events caused by it are not mistaken for
    // the user's. A return added in between would have to reset it, or the vertex list would stop
    // responding.
    m_updating = true;
    SetDlgItemTextStr(this, kIdcFaceInfo, m_meshes.FaceInfoText());
    std::vector<W8PageRow> rows;
    for (std::int32_t vertex : m_meshes.FaceVertices())
        rows.push_back({{std::to_wstring(vertex)}, -1, vertex});
    FillList(*m_faceVertices, rows, m_meshes.SelectedVertexRows());
    rows.clear();
    for (const MeshesPageController::VertexSetEntry& entry : m_meshes.VertexSet())
        rows.push_back({{vl::FormatW(LoadResString(kIdsVertexRow), entry.vertex, entry.face, entry.mesh)},
                        -1,
                        entry.vertex});
    // The last entry is selected after every refresh: with three entries that is row 2, and with
    // none nothing is selected. Removing an entry acts on the selected row, so repeated removals
    // work from the end of the set.
    FillList(*m_vertexSet, rows, rows.empty() ? std::vector<int>{} : std::vector<int>{int(rows.size()) - 1});
    const bool single = m_meshes.FaceCommandsEnabled();
    for (int id : {kIdcSelectAll, kIdcCustomSelection, kIdcSiblings, kIdcByTexture, kIdcByMaterial,
                   kIdcCreateFromFaces, kIdcGoToTexture, kIdcFromList, kIdcGoToMaterial, kIdcChangeTexture,
                   kIdcChangeMaterial, kIdcReverse, kIdcSplit, kIdcDeleteFaces, kIdcAddToBuffer})
        EnableDlgItem(this, id, single);
    EnableDlgItem(this, kIdcParent, m_meshes.SelectedParent() >= 0);
    EnableDlgItem(this, kIdcChild, m_meshes.SelectedChild() >= 0);
    EnableDlgItem(this, kIdcDeleteMesh, m_meshes.SelectedMesh() >= 0);
    EnableDlgItem(this, kIdcAddToSet, !m_meshes.SelectedVertexRows().empty());
    const W8EntityClipboard& clipboard = GetW8EntityClipboard();
    SetDlgItemTextStr(this, kIdcFaceBuffer, clipboard.GetFaceBufferText());
    EnableDlgItem(this, kIdcClearBuffer, !clipboard.IsFaceBufferEmpty());
    EnableDlgItem(this, kIdcCreateFromBuffer, !clipboard.IsFaceBufferEmpty());
    // These buttons use tool commands as their ids, so their state comes from IsCommandEnabled,
    // the same test the menus use.
    for (int id :
         {kIdcGenerateTCs, kIdcRetexture, kIdcDetachTCs, kIdcShareTCs, kIdcUMirror, kIdcVMirror, kIdcRelight})
        EnableDlgItem(this, id, IsCommandEnabled(id));
    // Setting the box from code raises no event, so the value is not sent back to the controller.
    if (auto* physical = dynamic_cast<wxCheckBox*>(FindWindow(kIdcPhysical)))
        physical->SetValue(m_meshes.GetTransformPhysicalFaces());
    if (m_tools)
        m_tools->FillTexCoordEdits();
    m_updating = false;
}

// ---- menus ----

void CDlgW8LocationMeshes::ShowMenu(wxMenu& menu, wxWindow* below) {
    int chosen = 0;
    if (below) {
        const wxPoint at = ScreenToClient(below->GetScreenRect().GetBottomLeft());
        chosen = TrackPopupMenuAt(this, menu, &at);
    } else {
        chosen = TrackPopupMenuAt(this, menu);
    }
    if (chosen)
        RunCommand(chosen);
}

// Used to grey menu items and buttons and, for many commands, checked again in RunCommand before
// acting. The tests go from the split tables through the switch to the figures, importers and
// terrain tools, and a command that none of them knows is disabled.
bool CDlgW8LocationMeshes::IsCommandEnabled(int command) const {
    const bool single = m_meshes.FaceCommandsEnabled();
    const bool faces = single && !m_meshes.Faces().empty();
    if (SplitMethod(command) >= 0)
        return faces;
    // The same four split commands, shifted up by kCmdSplitAllBase, act on the whole mesh. They
    // need a mesh to work on but no selected faces.
    if (command > kCmdSplitAllBase && SplitMethod(command - kCmdSplitAllBase) >= 0)
        return single;
    switch (command) {
    case kCmdFaceByIndex:
    case kCmdFacesUsingVertex:
        return single;
    case kCmdFacesWithTexture:
        return faces;
    case kCmdObjectFromFaces:
    case kCmdMeshFromFaces:
    case kCmdWallsFromFaces:
    case kCmdBoxFromFaces:
        return faces;
    case kCmdObjectFromBuffer:
    case kCmdMeshFromBuffer:
    case kCmdWallsFromBuffer:
    case kCmdBoxFromBuffer:
        return m_meshes.CanBuildFromFaceBuffer();
    case kCmdReplicate:
        return m_meshes.SelectedMesh() >= 0;
    case kCmdAddFaceFromSet:
        return single;
    case kCmdRemoveFromSet:
    case kCmdClearSet:
        return !m_meshes.VertexSet().empty();
    case kCmdMergeVertices:
    case kCmdMergeVerticesBack:
        // Exactly two rows are required. RunCommand relies on this test before it reads the first
        // and second selected row.
        return single && m_meshes.SelectedVertexRows().size() == 2;
    case kCmdMergeMeshVertices:
        return single;
    default:
        break;
    }
    for (int i = 0; i < 6; ++i)
        if (command == kFigureCommands[i])
            return m_meshes.CanEditFigure();
    if (command == kCmdFrom3ds || command == kCmdFromMs3d || command == kCmdFromObj)
        return ModelImporter() != nullptr;
    if (ModelKind(command) != 0)
        return m_meshes.CanPickModel();
    if (CW8MeshToolCommands::Handles(command))
        return CW8MeshToolCommands::IsEnabled(command, m_meshes.SingleMesh(), m_meshes.Faces());
    return false;
}

void CDlgW8LocationMeshes::BuildButtonMenu(int button, wxMenu& menu) {
    switch (button) {
    case kIdcCustomSelection: {
        // The loop index selects both the command and its text part, so the two orders are tied.
        // The texture command is left out entirely when no face is selected, not greyed, and the
        // items after it still get their own text because the index keeps counting.
        const int commands[] = {kCmdFaceByIndex, kCmdFacesWithTexture, kCmdFacesUsingVertex};
        for (int i = 0; i < 3; ++i)
            if (commands[i] != kCmdFacesWithTexture || !m_meshes.Faces().empty())
                Append(menu, commands[i], LoadResStringPart(kIdsW8LocationMeshesCustomMenu, i),
                       IsCommandEnabled(commands[i]));
        break;
    }
    case kIdcSplit:
        for (int i = 0; i < 4; ++i)
            Append(menu, kSplitCommands[i], LoadResStringPart(kIdsSplitMenu, i),
                   IsCommandEnabled(kSplitCommands[i]));
        break;
    case kIdcCreateFromFaces: {
        // Listed in the order of the menu text: object, walls, mesh, box. The buffer menu below
        // uses the same order with its own commands.
        const int commands[] = {kCmdObjectFromFaces, kCmdWallsFromFaces, kCmdMeshFromFaces, kCmdBoxFromFaces};
        for (int i = 0; i < 4; ++i)
            Append(menu, commands[i], LoadResStringPart(kIdsFacesMenu, i), IsCommandEnabled(commands[i]));
        break;
    }
    case kIdcCreateFromBuffer: {
        const int commands[] = {kCmdObjectFromBuffer, kCmdWallsFromBuffer, kCmdMeshFromBuffer,
                                kCmdBoxFromBuffer};
        for (int i = 0; i < 4; ++i)
            Append(menu, commands[i], LoadResStringPart(kIdsBufferMenu, i), IsCommandEnabled(commands[i]));
        break;
    }
    case kIdcAddMesh:
        for (int i = 0; i < 6; ++i)
            Append(menu, kFigureCommands[i], LoadResStringPart(kIdsW8LocationMeshesAddMenu, i),
                   IsCommandEnabled(kFigureCommands[i]));
        menu.AppendSeparator();
        // The imports continue the text of the figures: index 0 takes part 6, index 3 takes part 9
        // after the second separator, and index 6 takes part 12.
        for (int i = 0; i < 7; ++i) {
            if (i == 3)
                menu.AppendSeparator();
            Append(menu, kImportCommands[i], LoadResStringPart(kIdsW8LocationMeshesAddMenu, 6 + i),
                   IsCommandEnabled(kImportCommands[i]));
        }
        break;
    default:
        break;
    }
}

// The vertex set always gets its three commands, greyed as needed. The face's vertex list gets a
// menu only when something is selected in it.
void CDlgW8LocationMeshes::BuildVertexMenu(int list, wxMenu& menu) {
    if (list == kIdcVertexSet) {
        const int commands[] = {kCmdAddFaceFromSet, kCmdRemoveFromSet, kCmdClearSet};
        for (int i = 0; i < 3; ++i)
            Append(menu, commands[i], LoadResStringPart(kIdsSetMenu, i), IsCommandEnabled(commands[i]));
        return;
    }
    if (m_meshes.SelectedVertexRows().empty())
        return;
    if (m_meshes.SelectedVertexRows().size() == 2) {
        // The selection holds rows of the list, which are translated into vertex indices of the
        // mesh for the menu text.
        const std::int32_t a = m_meshes.FaceVertices()[std::size_t(m_meshes.SelectedVertexRows()[0])];
        const std::int32_t b = m_meshes.FaceVertices()[std::size_t(m_meshes.SelectedVertexRows()[1])];
        // Both directions are offered because the order of the pair matters to the merge. With
        // vertices 12 and 30 selected, one item names 12 then 30 and the other 30 then 12.
        Append(menu, kCmdMergeVertices, vl::FormatW(LoadResString(kIdsMergeVertices), a, b), true);
        Append(menu, kCmdMergeVerticesBack, vl::FormatW(LoadResString(kIdsMergeVertices), b, a), true);
    } else {
        // For one row, or more than two, a single greyed item tells the user what to select.
        Append(menu, kCmdMergeVertices, LoadResString(kIdsSelectTwoVertices), false);
    }
}

// The text parts run through the submenus: 2 is the title of the mirror menu and 3 to 5 are its
// items, 8 is the title of the split menu, and 9 to 13 belong to the last five commands. A submenu
// passes to its parent menu when it is appended, so it is not deleted here.
void CDlgW8LocationMeshes::BuildMeshListMenu(wxMenu& menu) {
    const auto part = [](int i) { return LoadResStringPart(kIdsMeshMenu, i); };
    Append(menu, kCmdReplicate, part(0), IsCommandEnabled(kCmdReplicate));
    Append(menu, kCmdAdjoin, part(1), IsCommandEnabled(kCmdAdjoin));
    auto* mirror = new wxMenu;
    Append(*mirror, kCmdMirrorSouthNorth, part(3), IsCommandEnabled(kCmdMirrorSouthNorth));
    Append(*mirror, kCmdMirrorWestEast, part(4), IsCommandEnabled(kCmdMirrorWestEast));
    Append(*mirror, kCmdMirrorUpDown, part(5), IsCommandEnabled(kCmdMirrorUpDown));
    menu.AppendSubMenu(mirror, part(2));
    Append(menu, kCmdMergeMeshVertices, part(6), IsCommandEnabled(kCmdMergeMeshVertices));
    Append(menu, kCmdReduceFaces, part(7), IsCommandEnabled(kCmdReduceFaces));
    auto* split = new wxMenu;
    // Reuses the texts of the face split menu, but adds kCmdSplitAllBase to each command so that
    // RunCommand splits the whole mesh instead of the selected faces.
    for (int i = 0; i < 4; ++i)
        Append(*split, kCmdSplitAllBase + kSplitCommands[i], LoadResStringPart(kIdsSplitMenu, i),
               IsCommandEnabled(kCmdSplitAllBase + kSplitCommands[i]));
    menu.AppendSubMenu(split, part(8));
    const int rest[] = {kCmdMergeInto, kCmdCarve, kCmdSplitHalf, kCmdChangeAxis, kCmdRetextureLandscape};
    for (int i = 0; i < 5; ++i)
        Append(menu, rest[i], part(9 + i), IsCommandEnabled(rest[i]));
}

void CDlgW8LocationMeshes::OnListMenu() {
    if (m_meshes.SelectedMesh() < 0)
        return;
    wxMenu menu;
    BuildMeshListMenu(menu);
    ShowMenu(menu, nullptr);
}

// Delete takes the same path as the delete button. The return value tells the caller whether the
// key was used up.
bool CDlgW8LocationMeshes::OnListKey(int key, bool control) {
    (void)control;
    if (key != WXK_DELETE)
        return false;
    RunCommand(kIdcDeleteMesh);
    return true;
}

// ---- commands ----

void CDlgW8LocationMeshes::RunCommand(int command) {
    const int split = SplitMethod(command);
    if (split >= 0) {
        if (IsCommandEnabled(command))
            m_meshes.SplitFaces(false, split);
        return;
    }
    // Taking the base off gives the plain split command, whose table position is the method. The
    // first argument of SplitFaces is what separates the whole mesh from the selected faces.
    if (command > kCmdSplitAllBase && SplitMethod(command - kCmdSplitAllBase) >= 0) {
        if (IsCommandEnabled(command))
            m_meshes.SplitFaces(true, SplitMethod(command - kCmdSplitAllBase));
        return;
    }
    for (int i = 0; i < 6; ++i)
        if (command == kFigureCommands[i]) {
            // The table position doubles as the figure type, so kCmdBox at position 4 creates
            // figure type 4.
            m_meshes.CreateMeshFromFigure(i);
            return;
        }
    if (ModelKind(command) != 0) {
        m_meshes.CreateMeshFromModel(ModelKind(command));
        return;
    }
    MeshesPageController::DeleteOptions options;
    switch (command) {
    case kCmdFrom3ds:
    case kCmdFromMs3d:
    case kCmdFromObj: {
        // The number tells the importer which file format to read: 1 for MS3D, 2 for OBJ and 3 for
        // 3DS. OBJ is also singled out in the last argument of AddMeshFromModel.
        const int kind = command == kCmdFromMs3d ? 1 : command == kCmdFromObj ? 2 : 3;
        const auto* importer = ModelImporter();
        W8Model model;
        std::int32_t frame = 0;
        // The importer fills in the model and the frame, and a false result means there is nothing
        // to add. The test for a null importer has to come first.
        if (importer && (*importer)(this, kind, MeshesPageController::kKind, model, frame))
            m_meshes.AddMeshFromModel(model, frame, kind != 2);
        break;
    }
    case kIdcSelectAll:
        m_meshes.SelectAllFaces();
        break;
    case kCmdFaceByIndex:
        m_meshes.SelectFaceByIndex();
        break;
    case kCmdFacesWithTexture:
        m_meshes.SelectFacesWithSelectedTexture();
        break;
    case kCmdFacesUsingVertex:
        m_meshes.SelectFacesUsingVertex();
        break;
    case kIdcSiblings:
        m_meshes.SelectSiblingFaces();
        break;
    case kIdcByTexture:
        m_meshes.SelectFacesByTexture();
        break;
    case kIdcByMaterial:
        m_meshes.SelectFacesByMaterial();
        break;
    case kIdcFromList:
        m_meshes.SelectFacesFromList();
        break;
    case kIdcGoToTexture:
        m_meshes.GoToFaceMaterial(true);
        break;
    case kIdcGoToMaterial:
        m_meshes.GoToFaceMaterial(false);
        break;
    case kIdcChangeTexture:
        m_meshes.ChangeFacesTexture();
        break;
    case kIdcChangeMaterial:
        m_meshes.ChangeFacesMaterial();
        break;
    case kIdcReverse:
        m_meshes.ReverseFaces();
        break;
    case kIdcDeleteFaces:
        m_meshes.DeleteSelectedFaces(options);
        break;
    case kIdcAddToSet:
        m_meshes.AddToVertexSet();
        break;
    case kCmdAddFaceFromSet:
        m_meshes.AddFaceFromVertexSet();
        break;
    case kCmdRemoveFromSet:
        // The entry to remove is the one selected in the list itself, where UpdatePanel leaves the
        // last row selected unless the user picks another. Without a list, -1 is passed.
        m_meshes.RemoveFromVertexSet(m_vertexSet ? m_vertexSet->GetFirstSelectedItem() : -1);
        break;
    case kCmdClearSet:
        m_meshes.ClearVertexSet();
        break;
    case kCmdMergeVertices:
    case kCmdMergeVerticesBack:
        // This test guarantees the two rows read below; without it, rows[1] could lie past the end
        // of the selection.
        if (IsCommandEnabled(command)) {
            const auto& rows = m_meshes.SelectedVertexRows();
            std::int32_t a = m_meshes.FaceVertices()[std::size_t(rows[0])];
            std::int32_t b = m_meshes.FaceVertices()[std::size_t(rows[1])];
            // Both commands share the lookup and differ only in the order of the pair: with
            // vertices 12 and 30, the second command merges 30 and 12. The indices are copied out
            // first, so the merge may change the selection freely.
            if (command == kCmdMergeVerticesBack)
                std::swap(a, b);
            m_meshes.MergeTwoVertices(a, b);
        }
        break;
    case kCmdMergeMeshVertices:
        if (IsCommandEnabled(command))
            if (const auto vertices = m_tools->AskVerticesToMerge(m_meshes.SingleMesh()))
                m_meshes.MergeTwoVertices(vertices->first, vertices->second);
        break;
    case kIdcAddToBuffer:
        m_meshes.AddSelectedFacesToBuffer(GetW8EntityClipboard());
        break;
    case kIdcClearBuffer:
        m_meshes.ClearFaceBuffer();
        // The clear button is greyed once the buffer is empty, and a greyed button cannot keep the
        // keyboard focus. Moving it to the add button keeps the keyboard in the same group.
        if (wxWindow* add = FindWindow(kIdcAddToBuffer))
            add->SetFocus();
        break;
    case kCmdMeshFromFaces:
        // Here true stands for the selected faces and false for the buffer. The calls for walls,
        // boxes and objects use the opposite sense, where true stands for the buffer, so the flags
        // must not be made alike without changing the controller.
        m_meshes.CreateMeshFromFaceBuffer(true);
        break;
    case kCmdWallsFromFaces:
        m_meshes.CreatePhysWalls(false);
        break;
    case kCmdObjectFromFaces:
    case kCmdObjectFromBuffer:
        if (IsCommandEnabled(command)) {
            // The wait cursor lasts until the end of this block, so it covers the whole creation
            // and is restored on every way out.
            wxBusyCursor busy;
            m_meshes.CreateObjectFromFaces(command == kCmdObjectFromBuffer);
        }
        break;
    case kCmdWallsFromBuffer:
        if (IsCommandEnabled(command))
            m_meshes.CreatePhysWalls(true);
        break;
    case kCmdBoxFromFaces:
    case kCmdBoxFromBuffer:
        if (IsCommandEnabled(command))
            m_meshes.CreatePhysWallsBox(command == kCmdBoxFromBuffer);
        break;
    case kCmdMeshFromBuffer:
        if (IsCommandEnabled(command))
            m_meshes.CreateMeshFromFaceBuffer(false);
        break;
    // The add button only opens its menu, so its own id has nothing to do here.
    case kIdcAddMesh:
        break;
    case kIdcDeleteMesh:
        // Takes the row of the list, not the index of the mesh; the controller translates it.
        m_meshes.DeleteMesh(SelectedRow(), options);
        break;
    case kIdcParent:
        m_meshes.GoToParent();
        break;
    case kIdcChild:
        m_meshes.GoToChild();
        break;
    case kCmdReplicate:
        m_meshes.ReplicateMesh(SelectedRow());
        break;
    default:
        // The terrain tools; those that change whole meshes show the list again at the mesh they leave.
        if (CW8MeshToolCommands::Handles(command) &&
            m_tools->Run(command, m_meshes.SingleMesh(), m_meshes.Faces()) &&
            CW8MeshToolCommands::ChangesMeshes(command)) {
            // Reached only when the tool ran and reported success, and only for tools that change
            // whole meshes. The order matters: the list is marked for reloading, then rebuilt, and
            // only then can the mesh named by SelectAfter be found and selected in it.
            m_meshes.SetReload();
            m_meshes.UpdateContents();
            m_meshes.SelectEntity(m_tools->SelectAfter(), MeshesPageController::kKind, -1, -1);
        }
        break;
    }
    // Refreshes the panel after any command of the switch, including one that was cancelled, so
    // the buttons and lists match the controller again.
    UpdatePanel();
}
