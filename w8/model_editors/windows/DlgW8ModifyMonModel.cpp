/*
 * Runs the editor for a model with an animated object, particle systems and, for some models,
 * lights. OpenMonModelEditor loads the model into m_edit before the window runs. The object page
 * works on its own copy of the PAO and draws on the dialog's canvas; CommitPages carries changes
 * between that copy and m_edit, so it must run before a preview or a save that should show them.
 * List rows carry record indexes as item data, and commands follow one path: prompt, change
 * m_edit, mend the row, set m_highlight, UpdatePreview. PreparePreview and AddPreviewMarkers add
 * the emitters and marks to the page's drawing.
 */
#include "w8/model_editors/windows/DlgW8ModifyMonModel.h"
#include "w8/model_editors/windows/ModelPageHelpers.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "app/windows/FileDialogs.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/windows/WxMessageBox.h"
#include "render/EditButtons.h"
#include "render/RenderWindow.h"
#include "render/W83DMesh.h"
#include "render/W83DMeshBuilders.h"
#include "render/W83DScene.h"
#include "render/windows/EditHelpers3D.h"
#include "render/windows/RenderCanvas.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/SharedImageLists.h"
#include "ui/windows/ValueEditHelpers.h"
#include "ui/windows/W8GameIcons.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/windows/DlgW8SelectLocationEntity.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationParticle.h"
#include "w8/location/windows/DlgW8SelectMONParticle.h"
#include "w8/model_editors/windows/DlgW8ModifyMONModelLight.h"
#include "w8/models/ModelBytes.h"
#include "w8/models/ObjModelReader.h"
#include "w8/models/W8Model.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cfloat>
#include <utility>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8ModifyMonModelTexts, n);
}

namespace L = W8ModelLightLayout;
using Controller = MonModelEditController;

constexpr int kTabImages[3] = {31, 23, 5};
constexpr int kParticleImage = 23, kLightImage = 5;
// A held button steps every 100 ms, about ten steps a second.
constexpr int kHoldPeriodMs = 100;
constexpr int kResetIcon = 8;

// Built from the defaults on first use and shared by all dialogs of this kind; commands look it up
// each time they ask something.
CDlgW8ModifyMonModel::Prompts& CurrentPrompts() {
    static CDlgW8ModifyMonModel::Prompts prompts = CDlgW8ModifyMonModel::DefaultPrompts();
    return prompts;
}

// Corner numbers count from 0 while the number handed to the icon counts from 1, so corner 0 gets
// "1".
wxBitmap CornerIcon(int corner) {
    static const int kJewels[3] = {3, 5, 1};
    return LoadW8StiIcon({kJewelIconsPicture, kJewels[corner], std::to_wstring(corner + 1)}, 16, 16);
}

// Only Yes counts as consent; No and Cancel both return false.
bool AskDelete(std::uint32_t kind) {
    return vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsConfirmDelete),
                                          GetEntityKindName(EntityKind(kind), false).c_str()),
                              vl::kMbYesNoCancel | vl::kMbIconQuestion) == vl::kIdYes;
}

// Lets the user pick the particle system to copy and describes it in source. A location source is
// named by level and index, the other kinds by model name and index. The result is reset first, so
// after a cancelled pick it holds nothing but the kind.
bool PickParticleSource(wxWindow* owner, int sourceKind, const std::wstring& model,
                        Controller::ParticleSource& source) {
    source = {};
    source.kind = sourceKind;
    if (sourceKind == Controller::kLocationSource) {
        CDlgW8SelectLocationEntity picker(owner);
        picker.SetCloneTitle(true);
        picker.ShowNone(false);
        picker.Init(-1, "", -1, int(kW8KindParticleSystem));
        // A confirmed dialog without a chosen entry has a negative index and counts as cancelled.
        if (picker.DoModal() != vl::kIdcOk || picker.GetIndex() < 0)
            return false;
        source.level = picker.GetLevel();
        source.index = picker.GetIndex();
        return true;
    }
    CDlgW8SelectMONParticle picker(owner);
    picker.Init(sourceKind, model, -1);
    if (picker.DoModal() != vl::kIdcOk || picker.GetIndex() < 0 || picker.GetModelName().empty())
        return false;
    source.model = picker.GetModelName();
    source.index = picker.GetIndex();
    return true;
}

} // namespace

CDlgW8ModifyMonModel::Prompts CDlgW8ModifyMonModel::DefaultPrompts() {
    Prompts p;
    p.modelName = [](wxWindow* owner, std::wstring& name) {
        // One character more than the limit, all zeroed: a name cut to kNameMax characters still
        // ends in a null.
        std::vector<wchar_t> buffer(Controller::kNameMax + 1, L'\0');
        std::copy_n(name.begin(), std::min(name.size(), Controller::kNameMax), buffer.begin());
        const std::wstring title = LoadResString(kIdsNewName);
        if (!ModifyName(owner, buffer.data(), int(Controller::kNameMax), NameForm::kWide, 0, false,
                        title.c_str()))
            return false;
        name = buffer.data();
        return true;
    };
    // The record is overwritten only when the dialog is confirmed, so callers can pass a working
    // copy and drop it on false. AddParticle passes index -1 for a system that the model does not
    // hold yet.
    p.particle = [](wxWindow* owner, Controller::ParticleRecord& record, std::int32_t index, int kind) {
        CDlgW8ModifyLocationParticle dialog(owner, GetW8GameStore());
        dialog.SetParticleSystem(index, record, kind, nullptr);
        dialog.SetTextureFolder(GetModelTextureFolder(kind));
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        record = dialog.GetRecord();
        return true;
    };
    p.light = [](wxWindow* owner, Controller::LightRecord& record) {
        // The dialog is constructed from the record's first element, or from 3 when the record is
        // empty, before SetLight gives it the whole record.
        CDlgW8ModifyMONModelLight dialog(record.empty() ? 3 : record[0], owner);
        dialog.SetLight(record);
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        record = dialog.GetLight();
        return true;
    };
    // Vertex numbers count from 0, so a model with 120 vertices takes 0 to 119.
    p.vertexNumber = [](wxWindow* owner, std::int16_t& vertex, std::int32_t vertices) {
        return EditNumberShort(owner, vertex, 0, vertices - 1, kIdsVertexNumber);
    };
    p.particleSource = PickParticleSource;
    p.exportPath = [](wxWindow* owner) {
        return BrowseForFileName(owner, LoadResString(kIdsExportTitle), LoadResString(kIdsObjFilter), L"obj",
                                 L"", true, false);
    };
    return p;
}

// Returns the previous prompts, so that the caller can put them back later.
CDlgW8ModifyMonModel::Prompts CDlgW8ModifyMonModel::SetPrompts(Prompts prompts) {
    return std::exchange(CurrentPrompts(), std::move(prompts));
}

// The three preview choices live in a static: a second editor opened in the same run starts with
// the boxes as they were last set.
CDlgW8ModifyMonModel::PreviewOptions& CDlgW8ModifyMonModel::Options() {
    static PreviewOptions options;
    return options;
}

CDlgW8ModifyMonModel::CDlgW8ModifyMonModel(wxWindow* parent)
    : CDialog(kIdd, parent, true), m_holdTimer(std::make_unique<wxTimer>()) {
    // Each tick repeats the step of the button that is being held; StartHold and EndHold set and
    // clear m_heldButton.
    m_holdTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { NudgeStep(m_heldButton); });
}

// The timer is stopped first so that no tick can step a dialog that is being taken apart. The
// canvas is deleted by hand because m_render, a member, would otherwise be destroyed before the
// base class destroys the child windows.
CDlgW8ModifyMonModel::~CDlgW8ModifyMonModel() {
    m_holdTimer->Stop();
    // The page outlives these members (its window goes with the dialog's): it lets go of them first.
    if (m_object)
        m_object->SetOwnerModelDialog(nullptr, nullptr);
    // The canvas lets go of the render window before the window goes.
    if (wxWindow* canvas = FindWindow(kIdcPreview); canvas && m_render)
        delete canvas;
}

// Returns false when there is no game store or the model cannot be loaded. It has to come before
// the controls are built, since CreateControls passes m_edit's PAO bytes to the object page.
bool CDlgW8ModifyMonModel::LoadModel(std::int32_t kind, const std::wstring& name, std::wstring* error) {
    CW8GameStore* store = GetW8GameStore();
    return store && m_edit.Load(*store, kind, name, error);
}

// ---- layout ----

void CDlgW8ModifyMonModel::CreateControls() {
    CreateIconImageList(m_editIcons);
    auto* left = new wxBoxSizer(wxVERTICAL);
    m_placeholder = new wxPanel(this, kIdcPreview, wxDefaultPosition, wxSize(440, 440));
    left->Add(m_placeholder, 0);
    left->Add(new wxCheckBox(this, kIdcShowParticles, Text(0)), 0, wxTOP, 6);
    left->Add(new wxCheckBox(this, kIdcShowDimensions, Text(1)), 0, wxTOP, 2);
    left->Add(new wxCheckBox(this, kIdcShowLightSpheres, Text(2)), 0, wxTOP, 2);

    m_tabs = new wxNotebook(this, kIdcTabs);
    m_tabs->SetMinSize(wxSize(440, -1)); // every tab's title in view
    // The 3D Object page: the animated object page on a copy of the model's PAO, drawn on this dialog's
    // canvas once that exists.
    m_object = new CDlgW8ModifyAnimObj(m_tabs);
    m_object->SetObject({0, 0, 0}, m_edit.PaoBytes().data(), m_edit.PaoBytes().size(), m_edit.Kind(), L"");
    m_pages[kPageObject] = m_object;
    m_pages[kPageParticles] = BuildParticlesPage(m_tabs);
    m_pages[kPageLights] = BuildLightsPage(m_tabs);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 0, wxALL, 8);
    columns->Add(m_tabs, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdcExport, Text(3)), 0);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, vl::kIdcOk, Text(4)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, kIdcSaveAs, Text(5)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, vl::kIdcCancel, Text(6)), 0);
    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(columns, 1, wxEXPAND);
    whole->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(whole);
    // A page chosen by the user goes through ShowPage too, so that the highlight in the preview
    // changes with the page.
    m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        ShowPage(ShownPage());
        event.Skip();
    });
}

// Makes a button that repeats its step while it is pressed. Work starts on the press itself, with
// StartHold taking the mouse capture, so the button's click is not used.
void CDlgW8ModifyMonModel::AddHoldButton(wxWindow* page, wxSizer* sizer, int id, int icon) {
    auto* button =
        new wxBitmapButton(page, id, m_editIcons.IsCreated() ? m_editIcons.GetBitmap(icon) : wxBitmap());
    button->Bind(wxEVT_LEFT_DOWN, [this, id](wxMouseEvent&) {
        // Resetting twice gives nothing more than resetting once, so this button acts once per
        // press, without capture or timer.
        if (id == kIdcResetRotation) {
            NudgeStep(id);
            return;
        }
        StartHold(id);
    });
    // With the mouse captured, motion events arrive even when the pointer is outside the button.
    // m_holdPaused makes the code act only when the edge is crossed, not on each movement.
    button->Bind(wxEVT_MOTION, [this, button](wxMouseEvent& event) {
        if (m_heldButton != button->GetId())
            return;
        // Off the button the steps pause; back over it they resume at once.
        const bool over = wxRect(button->GetClientSize()).Contains(event.GetPosition());
        if (over && m_holdPaused) {
            m_holdPaused = false;
            NudgeStep(m_heldButton);
            m_holdTimer->Start(kHoldPeriodMs);
        } else if (!over && !m_holdPaused) {
            m_holdPaused = true;
            m_holdTimer->Stop();
        }
    });
    button->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { EndHold(); });
    // wxWidgets expects a window that captures the mouse to handle losing it. Without this the
    // timer would go on stepping after, say, another window took the capture.
    button->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndHold(); });
    sizer->Add(button, 0, wxALL, 1);
}

wxWindow* CDlgW8ModifyMonModel::BuildParticlesPage(wxNotebook* tabs) {
    auto* page = new wxPanel(tabs);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(page, wxID_ANY, Text(7)), 0);
    m_particles = new CExtListCtrl(page, kIdcParticles);
    m_particles->SetMinSize(wxSize(320, 150));
    sizer->Add(m_particles, 1, wxEXPAND | wxTOP, 2);
    sizer->Add(new wxStaticText(page, wxID_ANY, Text(8)), 0, wxTOP, 6);
    m_faceVertices = new CExtListCtrl(page, kIdcFaceVertices, false, false);
    m_faceVertices->SetMinSize(wxSize(320, 70));
    sizer->Add(m_faceVertices, 0, wxEXPAND | wxTOP, 2);

    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    auto* positioning = new wxStaticBoxSizer(wxVERTICAL, page, Text(9));
    positioning->GetStaticBox()->SetId(kIdcPositioning);
    auto* moves = new wxGridSizer(3, 1, 1);
    // The icon number is the position in kMoveIds, so the ids and icons 0 to 5 must stay in the
    // same order.
    for (int i = 0; i < 6; ++i)
        AddHoldButton(page, moves, kMoveIds[i], i);
    positioning->Add(moves, 0, wxALL, 2);
    auto* moveStep = new wxBoxSizer(wxHORIZONTAL);
    // This label and the one with id 2118 have fixed ids so that UpdateTransformGroups can hide
    // them with their groups.
    moveStep->Add(new wxStaticText(page, 2117, Text(10)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    moveStep->Add(new wxTextCtrl(page, kIdcMoveStep, L"0.01", wxDefaultPosition, wxSize(70, -1)), 0);
    positioning->Add(moveStep, 0, wxALL, 2);
    positioning->Add(new wxCheckBox(page, kIdcAlignMove, Text(11)), 0, wxALL, 2);
    groups->Add(positioning, 0, wxRIGHT, 6);

    auto* rotation = new wxStaticBoxSizer(wxVERTICAL, page, Text(12));
    rotation->GetStaticBox()->SetId(kIdcRotation);
    auto* turns = new wxGridSizer(3, 1, 1);
    // The turning icons follow the reset icon, number 8: kTurnIds[0] gets icon 9 and kTurnIds[5]
    // gets icon 14.
    for (int i = 0; i < 6; ++i)
        AddHoldButton(page, turns, kTurnIds[i], 9 + i);
    rotation->Add(turns, 0, wxALL, 2);
    auto* turnStep = new wxBoxSizer(wxHORIZONTAL);
    AddHoldButton(page, turnStep, kIdcResetRotation, kResetIcon);
    turnStep->Add(new wxStaticText(page, 2118, Text(13)), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    turnStep->Add(new wxTextCtrl(page, kIdcTurnStep, L"4", wxDefaultPosition, wxSize(50, -1)), 0);
    rotation->Add(turnStep, 0, wxALL, 2);
    groups->Add(rotation, 0);
    sizer->Add(groups, 0, wxTOP, 6);
    // The range is that of a float, so negative steps lie within it as well.
    for (int id : {int(kIdcMoveStep), int(kIdcTurnStep)})
        GuardFloatField(page, id, {-FLT_MAX, FLT_MAX});

    // While code changes the rows, the highlight is left to that code; otherwise each intermediate
    // selection would redraw the preview. Which transform groups are shown is updated either way.
    m_particles->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        if (!m_selectingRows)
            HighlightIn3D(SelectedParticle(), true);
        UpdateTransformGroups();
    });
    m_particles->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { RunCommand(kCmdModify); });
    m_particles->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        wxMenu menu;
        // With no system selected the menu offers only the ways to add one. Unbind is enabled only
        // for a system that is bound to a vertex.
        const std::int32_t selected = SelectedParticle();
        if (selected >= 0)
            menu.Append(vl::MenuIdFromCommand(kCmdModify), Text(14));
        auto* add = new wxMenu;
        add->Append(vl::MenuIdFromCommand(kCmdFromLocation), Text(15));
        add->Append(vl::MenuIdFromCommand(kCmdFromMonster), Text(16));
        add->Append(vl::MenuIdFromCommand(kCmdFromSpell), Text(17));
        add->Append(vl::MenuIdFromCommand(kCmdFromMissile), Text(18));
        menu.AppendSubMenu(add, Text(19));
        if (selected >= 0) {
            menu.Append(vl::MenuIdFromCommand(kCmdDelete), Text(20));
            menu.Append(vl::MenuIdFromCommand(kCmdClone), Text(21));
            menu.AppendSeparator();
            menu.Append(vl::MenuIdFromCommand(kCmdBindToNumber), Text(22));
            menu.Append(vl::MenuIdFromCommand(kCmdBindToSelected), Text(23));
            menu.Append(vl::MenuIdFromCommand(kCmdUnbind), Text(24));
            menu.Enable(vl::MenuIdFromCommand(kCmdUnbind), m_edit.GetBond(selected) >= 0);
        }
        if (const int chosen = TrackPopupMenuAt(this, menu); chosen > 0)
            RunCommand(chosen);
    });
    m_particles->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_DELETE)
            RunCommand(kCmdDelete);
        else if (event.ControlDown() && event.GetKeyCode() == 'E')
            RunCommand(kCmdModify);
        else
            event.Skip();
    });
    // Binding from this list needs a chosen corner, so without a selected row no menu opens.
    m_faceVertices->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        if (m_faceVertices->GetFirstSelectedItem() < 0)
            return;
        wxMenu menu;
        menu.Append(vl::MenuIdFromCommand(kCmdBindToSelected), Text(25));
        if (const int chosen = TrackPopupMenuAt(this, menu); chosen > 0)
            RunCommand(chosen);
    });
    return model_pages::SetTabPageSizer(page, sizer);
}

// Built for models without lights as well, so m_lights is never null once the controls exist;
// OnInitDialog then hides the page instead of adding it.
wxWindow* CDlgW8ModifyMonModel::BuildLightsPage(wxNotebook* tabs) {
    auto* page = new wxPanel(tabs);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(page, wxID_ANY, Text(26)), 0);
    m_lights = new CExtListCtrl(page, kIdcLights);
    m_lights->SetMinSize(wxSize(320, 300));
    sizer->Add(m_lights, 1, wxEXPAND | wxTOP, 2);
    // As on the particle page, selections made by code do not redraw the preview from here.
    m_lights->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        if (!m_selectingRows)
            HighlightIn3D(SelectedLight(), false);
    });
    m_lights->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { RunCommand(kCmdModify); });
    m_lights->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        wxMenu menu;
        const bool selected = SelectedLight() >= 0;
        if (selected)
            menu.Append(vl::MenuIdFromCommand(kCmdModify), Text(27));
        menu.Append(vl::MenuIdFromCommand(kCmdAdd), Text(28));
        if (selected)
            menu.Append(vl::MenuIdFromCommand(kCmdDelete), Text(29));
        if (const int chosen = TrackPopupMenuAt(this, menu); chosen > 0)
            RunCommand(chosen);
    });
    m_lights->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_DELETE)
            RunCommand(kCmdDelete);
        else if (event.ControlDown() && event.GetKeyCode() == 'E')
            RunCommand(kCmdModify);
        else
            event.Skip();
    });
    return model_pages::SetTabPageSizer(page, sizer);
}

// Puts images and columns in place, fills the lists, then makes the canvas and starts the object
// page. The page comes last because its first drawing calls for the canvas and for the records
// this dialog adds.
bool CDlgW8ModifyMonModel::OnInitDialog() {
    CDialog::OnInitDialog();
    SetCaption();
    if (BuildW8ImageList(m_entityImages)) {
        m_particles->SetImageList(m_entityImages.Get());
        m_lights->SetImageList(m_entityImages.Get());
        m_tabs->SetImageList(m_entityImages.Get());
    }
    if (m_cornerImages.Create(16, 16)) {
        for (int corner = 0; corner < 3; ++corner)
            m_cornerImages.Add(CornerIcon(corner));
        m_faceVertices->SetImageList(m_cornerImages.Get());
    }
    m_tabs->AddPage(m_pages[kPageObject], LoadResString(kIdsObjectTab), true, kTabImages[0]);
    m_tabs->AddPage(m_pages[kPageParticles], LoadResString(kIdsParticlesTab), false, kTabImages[1]);
    if (m_edit.HasLightsTab())
        m_tabs->AddPage(m_pages[kPageLights], LoadResString(kIdsLightsTab), false, kTabImages[2]);
    else
        m_pages[kPageLights]->Hide();
    CheckDlgButton(this, kIdcShowParticles, Options().particles);
    CheckDlgButton(this, kIdcShowDimensions, Options().dimensions);
    CheckDlgButton(this, kIdcShowLightSpheres, Options().lightSpheres);

    m_particles->InsertColumn(0, LoadResString(kIdsName));
    m_particles->InsertColumn(
        1, vl::FormatW(L"%s/%s", LoadResString(kIdsVertex).c_str(), LoadResString(kIdsCoordinates).c_str()));
    m_particles->InsertColumn(2, LoadResString(kIdsTexture));
    m_particles->InsertColumn(3, LoadResString(kIdsActivityPeriod));
    m_particles->InsertColumn(4, LoadResString(kIdsBirthArea));
    m_faceVertices->InsertColumn(0, L"", wxALIGN_LEFT, 200);
    m_lights->InsertColumn(0, LoadResString(kIdsName));
    m_lights->InsertColumn(1, LoadResString(kIdsCoordinates));
    m_lights->InsertColumn(2, LoadResString(kIdsColour));
    FillRecordRows(*m_particles, m_edit.ParticleCount(), kParticleImage);
    FillRecordRows(*m_lights, m_edit.LightCount(), kLightImage);
    UpdateTransformGroups();

    // The render window may fail to be made. The preview methods test m_render for null, and the
    // lists can still be edited.
    m_render.reset(CreateRenderWindow(this, m_placeholder));
    m_placeholder = nullptr;
    if (m_render) {
        m_render->SetGameStore(GetW8GameStore());
        m_render->SetCallback(
            [this](int code, const void* argument, int value) { OnRenderNotify(code, argument, value); });
    }
    // The page sets the canvas up for the model and draws the first preview.
    m_object->SetOwnerModelDialog(this, m_render.get());
    m_object->Initialize();
    // Its controls came after the dialog was measured.
    m_object->InvalidateBestSize();
    // The notebook is widened to fit the finished page but never made narrower than before: with a
    // minimum of 440, a best width of 520 gives 520 and one of 400 gives 440.
    const int width = m_tabs->GetMinWidth();
    m_tabs->SetMinSize(wxDefaultSize);
    m_tabs->InvalidateBestSize();
    m_tabs->SetMinSize(wxSize(std::max(width, m_tabs->GetBestSize().x), -1));
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    return true;
}

// Built from the current name and kind; FileButtons hands it on as a callback, so the title can
// follow a change of name.
void CDlgW8ModifyMonModel::SetCaption() {
    SetTitle(vl::FormatW(L"%s  [%s]", LoadResString(kIdsW8ModifyMonModelCaption).c_str(),
                         BuildW8ResourceLoosePath(m_edit.Name(), m_edit.Kind()).c_str()));
}

// ---- pages ----

int CDlgW8ModifyMonModel::ShownPage() const {
    const int selection = m_tabs->GetSelection();
    if (selection < 0)
        return kPageObject;
    wxWindow* shown = m_tabs->GetPage(std::size_t(selection));
    return int(std::find(std::begin(m_pages), std::end(m_pages), shown) - std::begin(m_pages));
}

// Brings a page to the front and sets the highlight that belongs to it. It is called for the
// user's tab changes and for picks in the preview.
void CDlgW8ModifyMonModel::ShowPage(int page) {
    // ChangeSelection, unlike SetSelection, sends no page-changed event, so the notebook's handler
    // does not call back into ShowPage. A page that was not added as a tab is simply not found.
    for (std::size_t tab = 0; tab < m_tabs->GetPageCount(); ++tab)
        if (m_tabs->GetPage(tab) == m_pages[page] && int(tab) != m_tabs->GetSelection())
            m_tabs->ChangeSelection(tab);
    // The one canvas stays put; what it highlights follows the page shown.
    if (page == kPageParticles)
        HighlightIn3D(SelectedParticle(), true);
    else if (page == kPageLights)
        HighlightIn3D(SelectedLight(), false);
    else
        HighlightIn3D(-1, true);
}

std::vector<std::int32_t> CDlgW8ModifyMonModel::SelectedFaces() const {
    return m_object ? m_object->SelectedFaces() : std::vector<std::int32_t>{};
}

void CDlgW8ModifyMonModel::SelectFaces(const std::vector<std::int32_t>& faces) {
    if (m_object)
        m_object->SelectFaces(faces);
}

// Row i gets record i. m_selectingRows is set because clearing and filling the list may raise
// selection events that must not move the highlight.
void CDlgW8ModifyMonModel::FillRecordRows(CExtListCtrl& list, std::int32_t count, int image) {
    m_selectingRows = true;
    list.DeleteAllItems();
    for (std::int32_t i = 0; i < count; ++i) {
        list.InsertItem(int(i), L"", image);
        SetRecordRow(list, int(i), i);
    }
    list.AutoSizeColumns();
    m_selectingRows = false;
}

// Adds the row of a new record and makes it the only selected one. No other row is renumbered, so
// the record must be the last of its kind. The caller sets the highlight, as the list's handler is
// silenced.
void CDlgW8ModifyMonModel::InsertRecordRow(CExtListCtrl& list, std::int32_t index, int image) {
    m_selectingRows = true;
    list.UnselectAll();
    const int row = list.InsertItem(int(index), L"", image);
    SetRecordRow(list, row, index);
    list.SelectItem(row);
    list.AutoSizeColumns();
    m_selectingRows = false;
}

// Call it after the record is gone from m_edit. With record 2 of 0 to 4 deleted, the rows for 3
// and 4 become 2 and 3. The shift precedes the removal, so a selection event raised by the removal
// already reads indexes that match m_edit.
void CDlgW8ModifyMonModel::RemoveRecordRow(CExtListCtrl& list, int row, std::int32_t index) {
    // The later rows name records one place further up.
    list.ShiftItemData(index, -1);
    DeleteListItem(list, row);
}

// Writes as many cells as the controller returns for the record, and stores the record's index in
// the row. The list passed in decides whether the index means a light or a particle system.
void CDlgW8ModifyMonModel::SetRecordRow(CExtListCtrl& list, int row, std::int32_t index) {
    auto put = [&](const auto& cells) {
        for (std::size_t column = 0; column < cells.size(); ++column)
            list.SetItemText(row, int(column), cells[column]);
    };
    if (&list == m_lights)
        put(m_edit.LightRow(index));
    else
        put(m_edit.ParticleRow(index));
    list.SetItemData(row, index);
}

// Gives the record index kept in the row's data, not the row number, and -1 when nothing is
// selected.
std::int32_t CDlgW8ModifyMonModel::SelectedParticle() const {
    const int row = m_particles->GetFirstSelectedItem();
    return row >= 0 ? m_particles->GetItemData(row) : -1;
}

std::int32_t CDlgW8ModifyMonModel::SelectedLight() const {
    const int row = m_lights->GetFirstSelectedItem();
    return row >= 0 ? m_lights->GetItemData(row) : -1;
}

// Turning is offered for any selected system, moving only for an unbound one, because a bound
// system takes its place from its vertex. With no selection both groups are hidden. The page is
// laid out again to take up the changed space.
void CDlgW8ModifyMonModel::UpdateTransformGroups() {
    const std::int32_t selected = SelectedParticle();
    const bool rotation = selected >= 0;
    const bool positioning = rotation && m_edit.GetBond(selected) < 0;
    wxWindow* page = m_pages[kPageParticles];
    for (int id : kMoveIds)
        ShowDlgItem(page, id, positioning);
    for (int id : {int(kIdcPositioning), 2117, int(kIdcMoveStep), int(kIdcAlignMove)})
        ShowDlgItem(page, id, positioning);
    for (int id : kTurnIds)
        ShowDlgItem(page, id, rotation);
    for (int id : {int(kIdcRotation), 2118, int(kIdcTurnStep), int(kIdcResetRotation)})
        ShowDlgItem(page, id, rotation);
    page->Layout();
}

// Follows a pick in the preview: selects the system's row and shows the particle page. The list's
// handler is silenced, so ShowPage sets the highlight and the transform groups are updated here.
// An unknown index leaves no row selected, and so no highlight.
void CDlgW8ModifyMonModel::SelectParticleSystem(std::int32_t index) {
    m_selectingRows = true;
    m_particles->UnselectAll();
    if (const int row = m_particles->FindItemByData(index); row >= 0) {
        m_particles->SelectItem(row);
    }
    m_selectingRows = false;
    ShowPage(kPageParticles);
    UpdateTransformGroups();
}

// Models without a Lights tab ignore the pick, as there is no page to show.
void CDlgW8ModifyMonModel::SelectLight(std::int32_t index) {
    if (!m_edit.HasLightsTab())
        return;
    m_selectingRows = true;
    m_lights->UnselectAll();
    if (const int row = m_lights->FindItemByData(index); row >= 0)
        m_lights->SelectItem(row);
    m_selectingRows = false;
    ShowPage(kPageLights);
}

// Remembers what is to stand out and redraws only if it changed. The redraw ends in
// AddPreviewMarkers, which passes m_highlight on. Callers that need a redraw for the same index
// first put another value into m_highlight.
void CDlgW8ModifyMonModel::HighlightIn3D(std::int32_t index, bool particleSystem) {
    if (index == m_highlight && particleSystem == m_highlightParticle)
        return;
    m_highlight = index;
    m_highlightParticle = particleSystem;
    RefreshPreview();
}

// Keeps the faces selected in the view, so that the corner list can be built again later without
// asking for them.
void CDlgW8ModifyMonModel::ShowParticleFaceVertices(const std::vector<std::int32_t>& viewFaces) {
    m_viewFaces = viewFaces;
    ShowParticleFaceVertices();
}

// Lists the corners of the one face selected in the view, and nothing for none or several.
void CDlgW8ModifyMonModel::ShowParticleFaceVertices() {
    m_faceVertices->DeleteAllItems();
    const std::vector<std::int32_t>& faces = m_viewFaces;
    // Bonds name vertices of the first mesh block: only its faces offer them.
    if (faces.size() != 1 || faces.front() >= m_edit.Pao().GetFaceCount(0))
        return;
    const std::array<std::int32_t, 3> v = m_edit.GetFaceVertices(faces.front());
    if (v[0] < 0)
        return;
    const std::int32_t selected = SelectedParticle();
    for (int k = 0; k < 3; ++k) {
        m_faceVertices->InsertItem(k, std::to_wstring(v[std::size_t(k)]), k);
        m_faceVertices->SetItemData(k, v[std::size_t(k)]);
        // When the selected system is bound to one of these corners, that row is marked.
        if (selected >= 0 && m_edit.GetBond(selected) == v[std::size_t(k)])
            m_faceVertices->SelectItem(k);
    }
    m_faceVertices->AutoSizeColumns();
}

// ---- preview ----

void CDlgW8ModifyMonModel::CommitPages(unsigned flags) {
    if (m_object) {
        if (flags & Controller::kCommitObject)
            m_object->SaveAnimationFields();
        if (flags & Controller::kCommitTransforms)
            m_object->CommitPendingTransforms();
        // The page's copy is the working PAO: the lights go into it, and it into the model.
        if (m_object->Edit().IsModified() && m_object->Edit().Bytes() != m_edit.PaoBytes())
            m_edit.SetPaoBytes(m_object->Edit().Bytes());
    }
    m_edit.CommitPages(flags);
    // Lights and particle systems (their attachments) changed the model's PAO: the page takes it back.
    if (m_object && (flags & (Controller::kCommitLights | Controller::kCommitParticles)))
        m_object->ReplaceObject(m_edit.PaoBytes());
}

// The preview shows the committed model, so a change to a record has to be committed before it can
// be seen.
void CDlgW8ModifyMonModel::UpdatePreview(unsigned flags) {
    CommitPages(flags);
    RefreshPreview();
}

void CDlgW8ModifyMonModel::RefreshPreview() {
    // The 3D Object page draws the model; this dialog adds its particle systems and markers.
    if (m_object && m_render)
        m_object->RefreshPreview(false);
}

// Adds this dialog's share to a mesh about to be drawn and keeps the radius and marks for
// AddPreviewMarkers, which has to follow it. The mesh's own emitters are dropped first, so none
// are shown when the particles box is off.
void CDlgW8ModifyMonModel::PreparePreview(W83DMesh& mesh, int layer, std::int32_t frame, bool clearLayer) {
    if (!m_render)
        return;
    if (clearLayer)
        m_render->ClearLayer(1, layer);
    m_previewRadius = mesh.radius;
    mesh.emitters.clear();
    // The emitters of the committed model as the page draws it: in stored units, standing where they do
    // in the frame shown.
    std::vector<W83DParticleEmitter> emitters = MonModelEmitters(m_edit.Model(), frame);
    // The marks are computed before the emitters are moved into the mesh, and whether or not the
    // emitters are shown.
    m_particleMarks = ParticleMarks(emitters);
    if (Options().particles)
        mesh.emitters = std::move(emitters);
}

// Places the marks on the drawn layer and selects the highlighted record in the render window.
void CDlgW8ModifyMonModel::AddPreviewMarkers(int layer) {
    if (!m_render)
        return;
    // Marks keep a size the eye finds whatever the model's size.
    m_render->SetModelMarks(layer, std::move(m_particleMarks), Options().dimensions, LightMarks(),
                            std::max(m_previewRadius * 0.05f, 0.001f));
    // The marks were moved from, which leaves the vector in an unspecified state; clearing makes
    // it empty for the next drawing.
    m_particleMarks.clear();
    if (m_highlightParticle)
        m_render->SetSelectedModelParticleSystem(m_highlight);
    else
        m_render->SetSelectedModelLight(m_highlight);
}

// Takes over a complete list of bonds. Equal lists return at once, so no commit is made for
// nothing. Otherwise the rows are rewritten, as their place column can change, and the moving
// group is shown or hidden anew.
void CDlgW8ModifyMonModel::SetParticleVertexBonds(const std::vector<std::int16_t>& bonds) {
    if (bonds == m_edit.GetVertexBonds())
        return;
    m_edit.SetVertexBonds(bonds);
    for (int row = 0; row < m_particles->GetItemCount(); ++row)
        SetRecordRow(*m_particles, row, m_particles->GetItemData(row));
    UpdateTransformGroups();
    CommitPages(Controller::kCommitObject | Controller::kCommitParticles);
}

// Where each particle system gives birth, as the preview's emitters have it (a bound system at its vertex
// in the frame shown, or in the first frame while every frame plays).
std::vector<W83DParticleMark>
CDlgW8ModifyMonModel::ParticleMarks(const std::vector<W83DParticleEmitter>& emitters) const {
    std::vector<W83DParticleMark> marks;
    for (std::int32_t i = 0; i < m_edit.ParticleCount(); ++i) {
        W83DParticleMark& mark = marks.emplace_back();
        // Emitter i stands for system i only if there is one emitter for each system. When the
        // counts differ, the position from the record is used instead.
        mark.centre = std::size_t(m_edit.ParticleCount()) == emitters.size()
                          ? emitters[std::size_t(i)].BirthCentre()
                          : m_edit.ParticlePosition(i);
        mark.edges = ParticleBirthBoxEdges(m_edit.Particle(i));
    }
    return marks;
}

// Returns no marks when the box is off or the model has no Lights tab. Each mark takes its
// position and colour straight from the bytes of the record.
std::vector<W83DLightMark> CDlgW8ModifyMonModel::LightMarks() const {
    std::vector<W83DLightMark> marks;
    if (!Options().lightSpheres || !m_edit.HasLightsTab())
        return marks;
    // The preview draws the model in its stored units, where the lights' positions are.
    for (std::int32_t i = 0; i < m_edit.LightCount(); ++i) {
        const Controller::LightRecord& light = m_edit.Light(i);
        const RecordView view(light.data(), light.size());
        // A record whose first element is 3 gives the colour of its first step, provided it is
        // long enough to hold one; the length is tested first so that nothing is read past the
        // end.
        const bool stepped = light.size() >= L::StepColour(0).End() && light[0] == 3;
        marks.push_back({w8model::GetVec3(view, L::kPosition),
                         w8model::GetVec3(view, stepped ? L::StepColour(0) : L::kColour)});
    }
    return marks;
}

// ---- commands ----

bool CDlgW8ModifyMonModel::OnCommand(int id, int code) {
    if (code != vl::kBnClicked)
        return CDialog::OnCommand(id, code);
    switch (id) {
    case kIdcShowParticles:
    case kIdcShowDimensions:
    case kIdcShowLightSpheres:
        // Whichever box was clicked, all three are read, so the shared options match what the
        // window shows.
        Options().particles = IsDlgButtonChecked(this, kIdcShowParticles);
        Options().dimensions = IsDlgButtonChecked(this, kIdcShowDimensions);
        Options().lightSpheres = IsDlgButtonChecked(this, kIdcShowLightSpheres);
        // No record changed, so no flag is passed; the call serves to draw the preview with the
        // new options.
        UpdatePreview(0);
        return true;
    case kIdcSaveAs:
        FileButtons().SaveAs(CurrentPrompts().modelName);
        return true;
    case kIdcExport:
        Export();
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}

// Runs a command from a menu, key or double click. Modify and Delete mean lights on the Lights
// page and particle systems on the others.
void CDlgW8ModifyMonModel::RunCommand(int command) {
    const int page = ShownPage();
    switch (command) {
    case kCmdModify:
        page == kPageLights ? ModifyLight() : ModifyParticle();
        return;
    case kCmdAdd:
        if (page == kPageLights)
            AddLight();
        return;
    case kCmdDelete:
        page == kPageLights ? DeleteLight() : DeleteParticle();
        return;
    case kCmdClone:
        // A clone goes through the same prompt as a new system, so cancelling there adds nothing.
        if (const std::int32_t selected = SelectedParticle(); selected >= 0)
            AddParticle(m_edit.Particle(selected));
        return;
    case kCmdFromLocation:
    case kCmdFromMonster:
    case kCmdFromSpell:
    case kCmdFromMissile: {
        // The three model commands and the three model kinds must be numbered in the same order:
        // the command one after kCmdFromMonster gives kMonsterModel + 1.
        const int kind = command == kCmdFromLocation ? Controller::kLocationSource
                                                     : kMonsterModel + (command - kCmdFromMonster);
        Controller::ParticleSource source;
        Controller::ParticleRecord record{};
        CW8GameStore* store = GetW8GameStore();
        // Nothing is added unless there is a store, a source was picked and its record could be
        // imported. The imported record then opens in the particle prompt.
        if (store && CurrentPrompts().particleSource(this, kind, m_edit.Name(), source) &&
            m_edit.ImportParticle(*store, source, record, vl::BoxAsk()))
            AddParticle(record);
        return;
    }
    case kCmdBindToNumber: {
        static std::int16_t lastVertex = 0; // the number entered last, for this run of the program
        // Without a selected system no number is asked for; BindParticle reports the missing
        // selection.
        if (SelectedParticle() < 0) {
            BindParticle(-1, true);
            return;
        }
        std::int16_t vertex = lastVertex;
        if (!CurrentPrompts().vertexNumber(this, vertex, m_edit.BondVertexCount()))
            return;
        // Remembered only after the prompt was accepted, so a cancelled entry does not become the
        // next suggestion.
        lastVertex = vertex;
        BindParticle(vertex, true);
        return;
    }
    case kCmdBindToSelected: {
        const int row = m_faceVertices->GetFirstSelectedItem();
        // Without a chosen corner -1 is passed, and BindParticle tells the user that a vertex is
        // missing.
        BindParticle(row >= 0 ? m_faceVertices->GetItemData(row) : -1, true);
        return;
    }
    case kCmdUnbind:
        BindParticle(-1, false);
        return;
    default:
        return;
    }
}

// Edits a copy and puts it back only if the prompt was confirmed and m_edit accepts it. Texts and
// bond may differ afterwards, so the row and the transform groups are both renewed.
void CDlgW8ModifyMonModel::ModifyParticle() {
    const std::int32_t index = SelectedParticle();
    if (index < 0)
        return;
    Controller::ParticleRecord record = m_edit.Particle(index);
    if (!CurrentPrompts().particle(this, record, index, m_edit.Kind()) ||
        !m_edit.ReplaceParticle(index, record))
        return;
    SetRecordRow(*m_particles, m_particles->FindItemByData(index), index);
    UpdateTransformGroups();
    UpdatePreview(Controller::kCommitParticles);
}

// The prompt works on a copy of the record, and the system joins the model only once that is
// confirmed.
void CDlgW8ModifyMonModel::AddParticle(const Controller::ParticleRecord& record) {
    Controller::ParticleRecord added = record;
    if (!CurrentPrompts().particle(this, added, -1, m_edit.Kind()))
        return;
    const std::int32_t index = m_edit.AddParticle(added);
    InsertRecordRow(*m_particles, index, kParticleImage);
    UpdateTransformGroups();
    // Set directly instead of through HighlightIn3D, because UpdatePreview redraws anyway.
    m_highlight = index;
    UpdatePreview(Controller::kCommitParticles);
}

void CDlgW8ModifyMonModel::DeleteParticle() {
    const int row = m_particles->GetFirstSelectedItem();
    if (row < 0 || !AskDelete(kW8KindParticleSystem))
        return;
    // The index is read before the row goes, since the row's data goes with it.
    const std::int32_t index = m_particles->GetItemData(row);
    if (!m_edit.DeleteParticle(index))
        return;
    RemoveRecordRow(*m_particles, row, index);
    UpdateTransformGroups();
    // The deletion may leave another row selected or none; the highlight follows whatever the list
    // now says.
    m_highlight = SelectedParticle();
    UpdatePreview(Controller::kCommitParticles);
}

// Binds the selected system to a vertex, or releases it when bind is false. In that case vertex is
// not looked at and m_edit gets -1. A missing system or vertex is reported to the user, and
// nothing changes.
void CDlgW8ModifyMonModel::BindParticle(std::int32_t vertex, bool bind) {
    const std::int32_t index = SelectedParticle();
    if (index < 0) {
        vl::ShowMessageBox(LoadResString(kIdsNoParticle), vl::kMbIconInformation);
        return;
    }
    if (bind && vertex < 0) {
        vl::ShowMessageBox(LoadResString(kIdsNoVertex), vl::kMbIconInformation);
        return;
    }
    if (!m_edit.BindParticle(index, bind ? vertex : -1))
        return;
    SetRecordRow(*m_particles, m_particles->GetFirstSelectedItem(), index);
    UpdateTransformGroups();
    m_highlight = -1; // the marker moves to the new place
    HighlightIn3D(index, true);
    UpdatePreview(Controller::kCommitParticles);
}

// Works like ModifyParticle: cancelling, or a refusal by m_edit, leaves the light, its row and the
// preview as they were.
void CDlgW8ModifyMonModel::ModifyLight() {
    const std::int32_t index = SelectedLight();
    if (index < 0)
        return;
    Controller::LightRecord record = m_edit.Light(index);
    if (!CurrentPrompts().light(this, record) || !m_edit.ReplaceLight(index, record))
        return;
    SetRecordRow(*m_lights, m_lights->FindItemByData(index), index);
    UpdatePreview(Controller::kCommitLights);
}

void CDlgW8ModifyMonModel::AddLight() {
    const std::int32_t selected = SelectedLight();
    // The new light starts as a copy of the selected one, or as a fresh record of the model's
    // light version when none is selected.
    Controller::LightRecord record =
        selected >= 0 ? m_edit.Light(selected) : Controller::NewLight(m_edit.LightVersion());
    if (!CurrentPrompts().light(this, record))
        return;
    const std::int32_t index = m_edit.AddLight(record);
    if (index < 0) {
        wxBell(); // the model holds as many lights as its file can count
        return;
    }
    InsertRecordRow(*m_lights, index, kLightImage);
    // -1 differs from the index just added, so HighlightIn3D cannot take the highlight for
    // unchanged and return early.
    m_highlight = -1;
    HighlightIn3D(index, false);
    UpdatePreview(Controller::kCommitLights);
}

void CDlgW8ModifyMonModel::DeleteLight() {
    const int row = m_lights->GetFirstSelectedItem();
    if (row < 0 || !AskDelete(kW8KindLight))
        return;
    const std::int32_t index = m_lights->GetItemData(row);
    if (!m_edit.DeleteLight(index))
        return;
    RemoveRecordRow(*m_lights, row, index);
    // After the deletion SelectedLight can return -1, so -1 would not be sure to differ; -2
    // matches no result and forces the redraw.
    m_highlight = -2;
    HighlightIn3D(SelectedLight(), false);
    UpdatePreview(Controller::kCommitLights);
}

// Makes one step for the selected system: reset, turn or move, depending on the button. It runs
// once at the press and then from the timer, and does nothing without a selection.
void CDlgW8ModifyMonModel::NudgeStep(int button) {
    const std::int32_t index = SelectedParticle();
    if (index < 0)
        return;
    wxWindow* page = m_pages[kPageParticles];
    if (button == kIdcResetRotation) {
        m_edit.ResetParticleRotation(index);
        UpdatePreview(Controller::kCommitParticles);
        return;
    }
    if (std::find(std::begin(kTurnIds), std::end(kTurnIds), button) != std::end(kTurnIds)) {
        vl::Vec3 axis;
        // A step that cannot be read counts as 0. StartHold has checked the field already, so this
        // covers a text that changed during the hold.
        const float angle =
            RotationFromAxisButton(TypedFloatField(page, kIdcTurnStep).value_or(0.0f), button, axis);
        m_edit.RotateParticle(index, axis, angle);
        UpdatePreview(Controller::kCommitParticles);
        return;
    }
    // The place of a bound system comes from its vertex, so only turning and resetting act on it.
    if (m_edit.GetBond(index) >= 0)
        return;
    // The moving buttons follow the direction of the view; without a render window a view along Z
    // is assumed.
    const vl::Vec3 view = m_render ? m_render->Direction() : vl::Vec3{0, 0, 1};
    const vl::Vec3 offset = MoveVectorFromButton(view, TypedFloatField(page, kIdcMoveStep).value_or(0.0f),
                                                 button, IsDlgButtonChecked(page, kIdcAlignMove));
    m_edit.MoveParticle(index, offset);
    m_edit.CommitPages(Controller::kCommitParticles);
    // The row shows the coordinates, so it is rewritten at each step.
    SetRecordRow(*m_particles, m_particles->FindItemByData(index), index);
    RefreshPreview();
}

// Begins a hold: checks the step field, captures the mouse, makes the first step at once and
// starts the timer. Holding for half a second thus gives the first step and about five more.
void CDlgW8ModifyMonModel::StartHold(int button) {
    wxWindow* held = m_pages[kPageParticles]->FindWindow(button);
    if (!held || !held->IsShown())
        return;
    // A step the field refuses moves nothing: the refusal says what it takes.
    const bool turn = std::find(std::begin(kTurnIds), std::end(kTurnIds), button) != std::end(kTurnIds);
    const bool move = std::find(std::begin(kMoveIds), std::end(kMoveIds), button) != std::end(kMoveIds);
    // The field is checked once per hold, before the capture, so that a refusal does not come up
    // again at each tick.
    if ((turn || move) && !AcceptTypedFloatField(m_pages[kPageParticles], turn ? kIdcTurnStep : kIdcMoveStep))
        return;
    m_heldButton = button;
    m_holdPaused = false;
    held->CaptureMouse();
    NudgeStep(button);
    m_holdTimer->Start(kHoldPeriodMs);
}

// Ends a hold after the button is released, the capture is lost or the window is cancelled. It may
// be called with no hold running. When the capture is already gone, HasCapture keeps ReleaseMouse
// from being called without one.
void CDlgW8ModifyMonModel::EndHold() {
    m_holdTimer->Stop();
    if (wxWindow* held = m_heldButton ? m_pages[kPageParticles]->FindWindow(m_heldButton) : nullptr;
        held && held->HasCapture())
        held->ReleaseMouse();
    m_heldButton = 0;
    m_holdPaused = false;
}

// Sorts the render window's notices. Picked systems and lights are handled here and bring their
// page to the front; notices about the object go on to the object page.
void CDlgW8ModifyMonModel::OnRenderNotify(int code, const void* argument, int value) {
    const bool objectShown = ShownPage() == kPageObject;
    switch (code) {
    case kNoticeGroupAPicked:
        SelectParticleSystem(value);
        break;
    case kNoticeGroupBPicked:
        SelectLight(value);
        break;
    case kNoticeRebuild:
        RefreshPreview();
        break;
    case kNoticeSelection:
        // Picked faces are the 3D Object page's selection whichever page is shown: the particle page
        // binds to their vertices.
        if (m_object)
            m_object->OnRenderNotify(code, argument);
        break;
    case kNoticeDelete:
    case kNoticeMove:
    case kNoticeRotate:
    case kNoticeGizmoMode:
        // Deleting, moving and turning act on the object's faces, so they are passed on only while
        // its page is shown.
        if (m_object && objectShown)
            m_object->OnRenderNotify(code, argument);
        break;
    default:
        break;
    }
}

// ---- saving ----

ModelFileButtons CDlgW8ModifyMonModel::FileButtons() {
    return ModelFileButtons(
        *this,
        {[this] { return (m_object && m_object->IsModelModified()) || m_edit.IsModified(); },
         [this] { return m_edit.Name(); }, [this](const std::wstring& name) { return m_edit.Rename(name); },
         [this](const std::wstring& folder, std::wstring* error) {
             // Everything pending on the pages must be in m_edit before it is written, or the file
             // would lack the latest edits.
             CommitPages(Controller::kCommitAll);
             return m_edit.Save(folder, error);
         },
         [this] { SetCaption(); }});
}

void CDlgW8ModifyMonModel::OnOK() {
    FileButtons().Save();
}

// A hold still running is ended first, so that no timer step changes the model while the
// cancelling is dealt with.
void CDlgW8ModifyMonModel::OnCancel() {
    EndHold();
    FileButtons().Cancel();
}

// Does nothing if the model yields no geometry. The path is asked for through the current prompts.
void CDlgW8ModifyMonModel::Export() {
    // What the pages committed so far.
    W8Model model;
    if (m_edit.Model().ToGeometry(model))
        ExportModelGeometry(this, model, CurrentPrompts().exportPath);
}

// Loads the model, runs the editor and reports whether it ended with OK. After a failed load name
// is unchanged. Otherwise it receives the editor's current name even when the window was
// cancelled, because the model can have been renamed meanwhile.
bool OpenMonModelEditor(wxWindow* parent, int kind, std::wstring& name) {
    CDlgW8ModifyMonModel dialog(parent);
    std::wstring error;
    if (!dialog.LoadModel(kind, name, &error)) {
        ReportModelLoadFailure(error);
        return false;
    }
    const bool saved = dialog.DoModal() == vl::kIdcOk;
    name = dialog.GetModelName();
    return saved;
}
